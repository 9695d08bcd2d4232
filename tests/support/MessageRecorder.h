#pragma once
// A MessageService for tests: logs every message (channel, title, text) and
// answers questions from a script, so no test blocks on a modal dialog.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <QStringList>

#include "core/MessageService.h"

namespace tv::test {

struct Registro {
    Canal canal;
    QString titulo;   // empty for the platform boxes
    QString texto;
    Mensagem dialogo; // the full dialog contents for Canal::Dialogo
    QPointer<QWidget> dono = nullptr;  // the asking screen declared then (donoMensagens)
};

class MessageRecorder : public MessageService {
public:
    MessageRecorder();   // installs itself as the process-wide service
    ~MessageRecorder() override;

    void ShowMessage(const QString& texto) override;
    bool Confirma(const QString& texto) override;
    QString MostraDialogo(const Mensagem& m) override;
    void Status(const QString& texto) override;

    // Answers for the next questions, in order ("1", "2", or "" for a close
    // by the window frame). When the script runs out, questions get "2"
    // (the safe "Não"); Confirma gets false.
    void responde(const QStringList& respostas) { respostas_ += respostas; }

    const QList<Registro>& registros() const { return registros_; }
    QStringList textos() const;          // every message text, in order
    QStringList status() const { return status_; }
    bool contem(const QString& trecho) const;  // any text contains `trecho`
    void limpa() { registros_.clear(); status_.clear(); }

private:
    QString proximaResposta();
    QList<Registro> registros_;
    QStringList respostas_;
    QStringList status_;
    MessageService* anterior_;
};

}  // namespace tv::test
