#pragma once
// Every message of the program goes through one MessageService. The main window
// installs the dialog-backed service; tests install a recorder; the headless
// import installs a console service. Nothing else shows a message box.
#include <QPointer>
#include <QRgb>
#include <QString>

class QWidget;

namespace tv {

inline constexpr QRgb kCorCinza = 0xFFABABAB;     // grey button
inline constexpr QRgb kCorVermelho = 0xFFDF5447;  // red button
inline constexpr QRgb kCorVerde = 0xFF31B824;     // designed colour of the first button

// The contents of the program's own dialog (TFrm_Mensagem / TFrm_Mensagem2).
struct Mensagem {
    QString icone;      // "ALERTA", "PERGUNTA", "ERRO"; anything else shows the success icon
    QString tipo;       // "PERGUNTA" shows two buttons, anything else one centred button
    QString titulo;
    QString texto;
    QString textoBtn1;
    QString textoBtn2;
    QRgb corBtn1 = kCorCinza;
    QRgb corBtn2 = kCorCinza;
    bool compacta = false;  // true: TFrm_Mensagem2 (the shorter layout)
};

enum class Canal {
    Plataforma,   // the platform's plain message box
    Confirmacao,  // the platform's Yes/No box
    Dialogo,      // the program's own dialog
};

class MessageService {
public:
    virtual ~MessageService() = default;

    // Platform message box with an OK button.
    virtual void ShowMessage(const QString& texto) = 0;
    // Platform Yes/No confirmation; true when the answer is Yes.
    virtual bool Confirma(const QString& texto) = 0;
    // The program's own dialog, shown modally. Returns `retorno`: "1" for the
    // first button, "2" for the second, "" when closed any other way.
    virtual QString MostraDialogo(const Mensagem& m) = 0;
    // Status line of long work (headless runs print it; windows ignore it).
    virtual void Status(const QString& /*texto*/) {}

    // Alert: icon and type "ALERTA", title "AVISO", one grey "OK".
    void eShowMessage(const QString& sMsg);
    // Alert with the caller's icon, type and title; one grey "OK".
    void eShowMessageA(const QString& icone, const QString& tipoMsg, const QString& sTitulo,
                       const QString& sMsg);
    // The program's question: "PERGUNTA", red "Sim", grey "Não"; true on "Sim".
    bool Pergunta(const QString& titulo, const QString& texto, bool compacta = false);
};

// The process-wide service. Before any is installed a console service answers.
MessageService& mensagens();
// Installs `s` (not owned) and returns the previous one; nullptr restores the console.
MessageService* instalaMensagens(MessageService* s);

// Installs a service for the lifetime of a scope (tests, headless runs).
class MensagensScope {
public:
    explicit MensagensScope(MessageService& s) : anterior_(instalaMensagens(&s)) {}
    ~MensagensScope() { instalaMensagens(anterior_); }
    MensagensScope(const MensagensScope&) = delete;
    MensagensScope& operator=(const MensagensScope&) = delete;

private:
    MessageService* anterior_;
};

// The window a message belongs to. A dialog is owned by the modal window in
// use, else by the screen that declared itself the asker (MensagensDono),
// else by the active window; only without any of these by the main window.
// Owning it right keeps the screen in use in front under a window manager.
QWidget* donoMensagens();

// Declares `tela` the asker of every message shown while the scope lives
// (an operation's question, progress and final message; a notice about a
// screen the program has just brought up).
class MensagensDono {
public:
    explicit MensagensDono(QWidget* tela);
    ~MensagensDono();
    MensagensDono(const MensagensDono&) = delete;
    MensagensDono& operator=(const MensagensDono&) = delete;

private:
    QPointer<QObject> anterior_;
};

// Writes every message to stderr; questions get `respostaPadrao`. Used by the
// headless import, which must never block on a question.
class ConsoleMessageService : public MessageService {
public:
    explicit ConsoleMessageService(bool respostaPadrao = false) : resposta_(respostaPadrao) {}
    void ShowMessage(const QString& texto) override;
    bool Confirma(const QString& texto) override;
    QString MostraDialogo(const Mensagem& m) override;
    void Status(const QString& texto) override;

private:
    bool resposta_;
};

// Error-text conventions shared by every module. An error without a text of
// its own still says so: an alert never ends at its headline.
inline const QString kErroSemDescricao = QStringLiteral("Erro sem descrição");
inline QString textoSituacaoAtipica(const QString& erro) {
    return QStringLiteral("Situação Atípica encontrado no Sistema\r\r") +
           (erro.trimmed().isEmpty() ? kErroSemDescricao : erro);
}
inline QString textoErroDm(const QString& erro) {
    return QStringLiteral("=>") + (erro.trimmed().isEmpty() ? kErroSemDescricao : erro);
}

}  // namespace tv
