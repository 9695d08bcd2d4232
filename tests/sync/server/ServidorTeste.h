#pragma once
// Test access to real MariaDB servers started by scripts/mariadb-server.sh:
// the run's shared server (ctest fixture "mariadb"), throwaway databases and
// users on it, the demo company, and private instances a test may kill.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "data/SettingsService.h"

struct st_mysql;

namespace tv::test {

struct CoordsServidor {
    QString host;
    int porta = 0;
    QString socket;
    QString usuario;  // administrator
    QString senha;
    QString dir;
    qint64 pid = 0;
};

// Reads a coords.env; throws std::runtime_error naming the file when absent.
CoordsServidor leCoords(const QString& arquivo);
// The server of this ctest run (started by the mariadb_start fixture).
CoordsServidor servidorCompartilhado();

// An administrator session through the C API; statements may be scripts.
class SessaoAdmin {
public:
    explicit SessaoAdmin(const CoordsServidor& c, const QString& banco = QString());
    ~SessaoAdmin();
    SessaoAdmin(const SessaoAdmin&) = delete;
    SessaoAdmin& operator=(const SessaoAdmin&) = delete;
    void executa(const QString& sql);           // throws on the first failing statement
    QString valor(const QString& sql);          // first column of the first row ("" for none/NULL)
    QStringList coluna(const QString& sql);     // first column of every row

private:
    st_mysql* h_ = nullptr;
};

// A database and a user of its own on a server, dropped at the end.
class BancoServidor {
public:
    explicit BancoServidor(const CoordsServidor& c, const QString& prefixo = QStringLiteral("tv"));
    ~BancoServidor();
    BancoServidor(const BancoServidor&) = delete;
    BancoServidor& operator=(const BancoServidor&) = delete;

    const QString& nome() const { return nome_; }
    const QString& usuario() const { return usuario_; }
    const QString& senha() const { return senha_; }
    const CoordsServidor& coords() const { return c_; }
    QString hostPorta() const;  // "127.0.0.1:port"

    void executa(const QString& sql);
    QString valor(const QString& sql);
    QStringList coluna(const QString& sql);

    // The demo company of scripts/demo/gera_empresa.py (or a scaled one).
    void carregaDemo();
    void carregaEscalada(int clientes, int produtos, int precos, int vendedor = 3);

    // A provisioning record pointing at this database with this user.
    RegistroProvisionamento provisionamento(int vendedor = 3,
                                            const QString& nomeVen = QStringLiteral("Carlos Andrade")) const;

private:
    void carregaGerador(const QStringList& args);
    CoordsServidor c_;
    QString nome_;
    QString usuario_;
    QString senha_;
    std::unique_ptr<SessaoAdmin> admin_;
};

// A private server instance, for tests that stop or kill it.
class ServidorProprio {
public:
    ServidorProprio();   // starts it (throws with the script's output on failure)
    ~ServidorProprio();  // stops it
    const CoordsServidor& coords() const { return c_; }
    void mata();         // SIGKILL, as a crash or a pulled cable would

private:
    QTemporaryDir dir_;
    CoordsServidor c_;
};

// Runs scripts/mariadb-server.sh with `args`; returns its exit code, output in `saida`.
int executaScriptServidor(const QStringList& args, QString* saida);

}  // namespace tv::test
