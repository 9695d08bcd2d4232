/*
 * Gives tests access to real MariaDB servers: reads the key=value coordinates file written by the
 * server script, opens administrator sessions through the MySQL C API, creates a throwaway
 * database and user per test, loads generated demo data and runs private server instances.
 * BancoServidor creates its database and user through a short-lived session without a default
 * database, then keeps a second session bound to the new database that serves executa, valor and
 * coluna. ServidorProprio runs the script's start on its temporary directory and only then reads
 * the coords.env the script left there.
 */
#include "ServidorTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <atomic>
#include <csignal>
#include <stdexcept>

#include <mysql.h>

#include "TestDirs.h"

namespace tv::test {

namespace {

std::runtime_error erro(const QString& t) { return std::runtime_error(t.toStdString()); }

QString erroMysql(MYSQL* h) { return QString::fromUtf8(mysql_error(h)); }

// Builds prefix_pid_counter_random, e.g. "tv_4242_1_731". The atomic counter separates names made
// by one process, the pid separates concurrent processes, and the random part (0 to 99999)
// separates runs that reuse a pid.
QString unico(const QString& prefixo) {
    static std::atomic<int> n{0};
    return QStringLiteral("%1_%2_%3_%4")
        .arg(prefixo)
        .arg(QCoreApplication::applicationPid())
        .arg(++n)
        .arg(QRandomGenerator::global()->bounded(100000));
}

}  // namespace

CoordsServidor leCoords(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw erro(QStringLiteral("MariaDB coordinates not found at %1: the mariadb_start fixture did not "
                                  "start the server (is mariadb-server installed? run scripts/setup.sh)")
                       .arg(arquivo));
    CoordsServidor c;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        // Splits at the first '=', so a value may itself contain '='. Lines without '=' (index -1)
        // or with an empty key (index 0) are skipped, and unknown keys are ignored.
        const qsizetype p = linha.indexOf(QLatin1Char('='));
        if (p <= 0)
            continue;
        const QString k = linha.left(p), v = linha.mid(p + 1);
        if (k == QLatin1String("TV_MARIADB_HOST")) c.host = v;
        else if (k == QLatin1String("TV_MARIADB_PORT")) c.porta = v.toInt();
        else if (k == QLatin1String("TV_MARIADB_SOCKET")) c.socket = v;
        else if (k == QLatin1String("TV_MARIADB_ADMIN_USER")) c.usuario = v;
        else if (k == QLatin1String("TV_MARIADB_ADMIN_PASSWORD")) c.senha = v;
        else if (k == QLatin1String("TV_MARIADB_DIR")) c.dir = v;
        else if (k == QLatin1String("TV_MARIADB_PID")) c.pid = v.toLongLong();
    }
    // toInt yields 0 for a missing or non-numeric port, so a damaged port line is rejected here
    // along with a missing user.
    if (c.porta <= 0 || c.usuario.isEmpty())
        throw erro(QStringLiteral("incomplete MariaDB coordinates in %1").arg(arquivo));
    return c;
}

CoordsServidor servidorCompartilhado() {
    return leCoords(binaryDir() + QStringLiteral("/mariadb-test/coords.env"));
}

SessaoAdmin::SessaoAdmin(const CoordsServidor& c, const QString& banco) {
    h_ = mysql_init(nullptr);
    unsigned int timeout = 20;
    mysql_options(h_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const QByteArray host = c.host.toUtf8(), user = c.usuario.toUtf8(), pw = c.senha.toUtf8(),
                     db = banco.toUtf8();
    // CLIENT_MULTI_STATEMENTS lets executa take semicolon-separated scripts. An empty banco
    // connects with no default database.
    if (!mysql_real_connect(h_, host.constData(), user.constData(), pw.constData(),
                            banco.isEmpty() ? nullptr : db.constData(), unsigned(c.porta), nullptr,
                            CLIENT_MULTI_STATEMENTS)) {
        const QString e = erroMysql(h_);
        mysql_close(h_);
        h_ = nullptr;
        throw erro(QStringLiteral("admin connection to %1:%2 failed: %3").arg(c.host).arg(c.porta).arg(e));
    }
    // QString text is sent as UTF-8, so the connection charset must match for accented values to
    // round-trip.
    mysql_set_character_set(h_, "utf8mb4");
}

SessaoAdmin::~SessaoAdmin() {
    if (h_)
        mysql_close(h_);
}

void SessaoAdmin::executa(const QString& sql) {
    const QByteArray u = sql.toUtf8();
    int rc = mysql_real_query(h_, u.constData(), static_cast<unsigned long>(u.size()));
    // Each statement's result must be stored and freed before mysql_next_result is called. That
    // call returns -1 when no statements remain, 0 when another result follows and a positive
    // value when a later statement failed.
    for (;;) {
        if (rc != 0)
            throw erro(QStringLiteral("SQL failed: %1").arg(erroMysql(h_)));
        if (MYSQL_RES* r = mysql_store_result(h_))
            mysql_free_result(r);
        rc = mysql_next_result(h_);
        if (rc == -1)
            break;
        if (rc > 0)
            throw erro(QStringLiteral("SQL failed: %1").arg(erroMysql(h_)));
    }
}

QStringList SessaoAdmin::coluna(const QString& sql) {
    const QByteArray u = sql.toUtf8();
    if (mysql_real_query(h_, u.constData(), static_cast<unsigned long>(u.size())) != 0)
        throw erro(QStringLiteral("SQL failed: %1").arg(erroMysql(h_)));
    QStringList r;
    // Returns null for statements without a result set. A NULL cell becomes a null QString.
    if (MYSQL_RES* res = mysql_store_result(h_)) {
        while (MYSQL_ROW row = mysql_fetch_row(res))
            r << (row[0] ? QString::fromUtf8(row[0]) : QString());
        mysql_free_result(res);
    }
    return r;
}

QString SessaoAdmin::valor(const QString& sql) {
    const QStringList c = coluna(sql);
    return c.isEmpty() ? QString() : c.first();
}

BancoServidor::BancoServidor(const CoordsServidor& c, const QString& prefixo) : c_(c) {
    nome_ = unico(prefixo);
    // The user name is "u" plus at most the last 30 characters of the database name.
    usuario_ = QStringLiteral("u") + nome_.right(30);
    // The password is "Pw", a random 64-bit number in base 36, then "x".
    senha_ = QStringLiteral("Pw%1x").arg(QRandomGenerator::global()->generate64(), 0, 36);
    SessaoAdmin adm(c_);
    adm.executa(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4;"
                               "CREATE USER '%2'@'127.0.0.1' IDENTIFIED BY '%3';"
                               "GRANT ALL PRIVILEGES ON `%1`.* TO '%2'@'127.0.0.1';")
                    .arg(nome_, usuario_, senha_));
    admin_ = std::make_unique<SessaoAdmin>(c_, nome_);
}

BancoServidor::~BancoServidor() {
    // The bound session is closed first, so no session of this object is still using the database
    // when it is dropped.
    admin_.reset();
    try {
        SessaoAdmin adm(c_);
        adm.executa(QStringLiteral("DROP DATABASE IF EXISTS `%1`; DROP USER IF EXISTS '%2'@'127.0.0.1';")
                        .arg(nome_, usuario_));
    } catch (const std::exception&) {
        // The server may be gone on purpose (a test killed it).
    }
}

QString BancoServidor::hostPorta() const { return QStringLiteral("%1:%2").arg(c_.host).arg(c_.porta); }

void BancoServidor::executa(const QString& sql) { admin_->executa(sql); }
QString BancoServidor::valor(const QString& sql) { return admin_->valor(sql); }
QStringList BancoServidor::coluna(const QString& sql) { return admin_->coluna(sql); }

void BancoServidor::carregaGerador(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("python3"),
            QStringList{sourceDir() + QStringLiteral("/scripts/demo/gera_empresa.py")} + args);
    // Waits up to 120 s. A timeout or a nonzero exit throws with the generator's stderr; otherwise
    // stdout is run as one SQL script.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        throw erro(QStringLiteral("demo generator failed: %1").arg(QString::fromUtf8(p.readAllStandardError())));
    executa(QString::fromUtf8(p.readAllStandardOutput()));
}

void BancoServidor::carregaDemo() { carregaGerador({QStringLiteral("--demo")}); }

void BancoServidor::carregaEscalada(int clientes, int produtos, int precos, int vendedor) {
    carregaGerador({QStringLiteral("--clients"), QString::number(clientes), QStringLiteral("--products"),
                    QString::number(produtos), QStringLiteral("--prices"), QString::number(precos),
                    QStringLiteral("--vendedor"), QString::number(vendedor)});
}

RegistroProvisionamento BancoServidor::provisionamento(int vendedor, const QString& nomeVen) const {
    RegistroProvisionamento r;
    r.COPIA = QStringLiteral("T00001");
    r.EMPRESA = QStringLiteral("Distribuidora Serra Azul Ltda");
    r.VENDEDOR = QString::number(vendedor);
    r.NOME_VEN = nomeVen;
    r.SERVER_VEN = hostPorta();
    r.BD_VEN = nome_;
    r.BD_USER = usuario_;
    r.BD_SENHA = senha_;
    return r;
}

int executaScriptServidor(const QStringList& args, QString* saida) {
    QProcess p;
    // Merged channels put stdout and stderr together in saida.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), QStringList{sourceDir() + QStringLiteral("/scripts/mariadb-server.sh")} + args);
    // Waits up to 180 s. On timeout the script is killed and reaped, saida becomes "timeout" and
    // -1 is returned.
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        if (saida)
            *saida = QStringLiteral("timeout");
        return -1;
    }
    if (saida)
        *saida = QString::fromUtf8(p.readAll());
    return p.exitCode();
}

ServidorProprio::ServidorProprio() {
    QString saida;
    // dir_ already exists as a member when the body runs, and the script writes coords.env into
    // it.
    if (executaScriptServidor({QStringLiteral("start"), dir_.path()}, &saida) != 0)
        throw erro(QStringLiteral("private MariaDB did not start: %1").arg(saida));
    c_ = leCoords(dir_.filePath(QStringLiteral("coords.env")));
}

// The exit code is ignored, because a destructor cannot report a failed stop.
ServidorProprio::~ServidorProprio() { executaScriptServidor({QStringLiteral("stop"), dir_.path()}, nullptr); }

void ServidorProprio::mata() {
    // Pid 0 means coords.env had no pid, and kill(0, …) would signal the whole process group.
    if (c_.pid > 0)
        ::kill(pid_t(c_.pid), SIGKILL);
}

}  // namespace tv::test
