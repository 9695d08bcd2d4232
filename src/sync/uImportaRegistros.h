#pragma once
// Server connection and the all-or-nothing import of the company's master data.
//
// The import runs inside one transaction of the local connection conLite. Rows
// stream from the server (MariaDB C API, mysql_use_result on conMysql's own
// handle) into prepared inserts on conLite's own sqlite3 handle, so a table never
// has to fit in memory and every write belongs to the same transaction.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "core/Settings.h"
#include "sync/StatusSincronismo.h"

namespace tv {

class Tdm;
class MessageService;

// Server coordinates actually used for a connection (host blank -> built-in default).
struct CoordenadasServidor {
    QString host;      // without the port
    int porta = 0;     // 0 = the client library's default
    QString banco;
    QString usuario;
    QString senha;
};

// Resolves the settings' coordinates: "host:port" and "[v6]:port" accepted; an
// empty host selects the built-in default host, user = database, default password.
CoordenadasServidor coordenadasServidor(const Settings& s);

// Opens conMysql from the settings (compression on). Reports failures itself
// ("Houve um problema ao Conectar ao Servidor: ..."). The local connection is
// left open (reopened if it was closed), so the local screens keep working.
// True when connected.
bool ConfiguraBDMysqlWebInicial(Tdm& dm, const Settings& s);

// True when the company is not publishing data (STATUS.EXPORTANDO <> 'S').
bool ChecaStatusImportaTabela(Tdm& dm);

// True when the server table has a column named exactly `campo` (case-sensitive).
bool ChecaCampoTabelaWeb(Tdm& dm, const QString& tabela, const QString& campo);

// "delete from " + tabela on the local connection; false on any error (no message).
bool ibExcluidadosBD(Tdm& dm, const QString& tabela);

// The steps of one import run. Each step catches, reports and counts its own
// errors in `ierros`; the driver commits only when the count stays at zero.
class ImportacaoRegistros {
public:
    ImportacaoRegistros(Tdm& dm, Settings& s, StatusSincronismo& status);

    // The whole import (ImportaRegistros). True when committed.
    bool executa();

    void ImportaDadossis();
    void ImportaWebClientes(qint64& linhasInseridas);
    void ImportaWebTabela(const QString& tabela);

    int ierros() const { return ierros_; }
    // Pause after "Importando Outras Tabelas" (the window repaints meanwhile).
    void definePausaMs(int ms) { pausaMs_ = ms; }

private:
    // Marks the server as lost when the error says so or a ping fails; the
    // driver then skips the remaining server steps instead of failing each.
    void notaFalhaServidor(bool perdida);
    void contaErro() { ++ierros_; }

    Tdm& dm_;
    Settings& s_;
    StatusSincronismo& status_;
    int ierros_ = 0;
    int pausaMs_ = 1000;
    bool servidorPerdido_ = false;
};

// The whole import (ImportaRegistros): all or nothing, reports via `status` and
// the message service. True when committed.
bool ImportaRegistros(Tdm& dm, Settings& s, StatusSincronismo& status);

// Status of a run without a window: every text goes to the message service's
// status line (the terminal in a headless run).
class StatusConsole : public StatusSincronismo {
public:
    void AtivaCirculoProcessando(const QString& texto) override;
    void AtivaCirculoErro(const QString& texto) override;
    void AtivaCirculoFinalizou(const QString& texto) override;
    void Progresso(qint64 feitos, qint64 total) override;

private:
    qint64 ultimoPct_ = -1;
};

// tarvelle --import: runs in `workDir` with no window. Saves the settings from
// the provisioning record first when the installation has no settings row
// (`arquivoProvisionamento` empty -> provision.ini in workDir). Messages and
// status texts go to the terminal; never asks. Returns 0 when the import was
// committed, 1 otherwise.
int ImportacaoHeadless(const QString& workDir, const QString& arquivoProvisionamento);
// The same with an explicit message service (tests record the messages).
int ImportacaoHeadless(const QString& workDir, const QString& arquivoProvisionamento,
                       MessageService& mensagensRun);

}  // namespace tv
