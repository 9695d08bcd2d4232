#pragma once
// One salesperson's installation (a fresh working directory with its local
// database and settings row) next to a throwaway company database on a real
// MariaDB server, plus what import tests inspect afterwards.
#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>

#include "MessageRecorder.h"
#include "ServidorTeste.h"
#include "TestDirs.h"
#include "core/Settings.h"
#include "data/sdm.h"
#include "sync/StatusSincronismo.h"

// Readable QString values in assertion failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tv::test {

// Records every status call ("P:" processing, "E:" error, "F:" finished) and
// lets a test act at a chosen moment (kill the server, drop the connection).
class StatusGravado : public StatusSincronismo {
public:
    void AtivaCirculoProcessando(const QString& t) override { grava(QStringLiteral("P:") + t); }
    void AtivaCirculoErro(const QString& t) override { grava(QStringLiteral("E:") + t); }
    void AtivaCirculoFinalizou(const QString& t) override { grava(QStringLiteral("F:") + t); }
    void Progresso(qint64 feitos, qint64 total) override {
        ++progressos;
        if (aoProgresso)
            aoProgresso(atual, feitos, total);
    }

    QStringList textos;
    QString atual;  // the last status text, without its prefix
    int progressos = 0;
    std::function<void(const QString&)> aoStatus;
    std::function<void(const QString& etapa, qint64 feitos, qint64 total)> aoProgresso;

private:
    void grava(const QString& t) {
        textos << t;
        atual = t.mid(2);
        if (aoStatus)
            aoStatus(atual);
    }
};

class AmbienteImportacao {
public:
    explicit AmbienteImportacao(const CoordsServidor& servidor);
    ~AmbienteImportacao();

    // Saves the settings row from the database's provisioning record ("Salvar").
    void configura(int vendedor = 3);
    // ConfiguraBDMysqlWebInicial + ImportaRegistros, as the screen runs them.
    bool importa();

    // The first column of every row of a local query.
    QStringList coluna(const QString& sql);
    QString valor(const QString& sql);
    // Every table of the local file, schema and rows in a stable order.
    QStringList retrato();
    QByteArray bytesArquivo() const;

    WorkDir dir;
    MessageRecorder msgs;
    BancoServidor banco;
    std::unique_ptr<Tdm> dm;
    Settings s;
    StatusGravado status;
};

// The text of a status list or message list, one per line, for failure output.
QString junta(const QStringList& l);

}  // namespace tv::test
