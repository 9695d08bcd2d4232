/*
 * Copies the company's server tables into the local SQLite database inside one local transaction,
 * so an import either lands whole or leaves the old data in place. executa reconnects when needed
 * and refuses while the server's STATUS row says the company is exporting. It then empties the
 * local tables and drops their indexes before importing the settings row (DADOSSIS), the
 * salesperson's clients and the other tables one by one. Server rows are streamed with
 * mysql_use_result and bound straight into a prepared SQLite INSERT through the raw handles that
 * Qt's two connections already hold. Each step counts its failures with contaErro and marks a lost
 * server connection, which stops the steps after it. The indexes are rebuilt and the transaction
 * committed only when no error was counted; otherwise everything is rolled back and the settings
 * are read again.
 */
#include "sync/uImportaRegistros.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <charconv>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <errmsg.h>
#include <mysql.h>
#include <sqlite3.h>

#include "core/CompanyConfig.h"
#include "core/MessageService.h"
#include "data/SettingsService.h"
#include "data/Transacao.h"
#include "data/sdm.h"

namespace tv {

namespace {

// A failure inside one step; carries the text the step reports after its prefix.
struct ErroPasso : std::runtime_error {
    // conexaoPerdida marks a failure that cost the server connection; notaFalhaServidor turns it
    // into servidorPerdido_, which skips every later step of executa.
    explicit ErroPasso(const QString& t, bool conexaoPerdida = false)
        : std::runtime_error(t.toStdString()), perdida(conexaoPerdida) {}
    // The text goes out through toStdString and back through fromStdString, both UTF-8, so
    // accented messages survive the trip through std::runtime_error.
    QString texto() const { return QString::fromStdString(what()); }
    bool perdida;
};

// Used both when the Qt connection is closed and when no raw MySQL handle could be had; those
// throws mark the connection as lost.
const char* const kSemConexao = "Sem conexão com o servidor";

// The engine's own words when it gave any, otherwise the driver's.
QString erroSql(const QSqlError& e) {
    // A blank engine text, even one that is only spaces, falls back to the driver's text, so the
    // message is never empty while the driver has something to say.
    const QString banco = e.databaseText().trimmed();
    return banco.isEmpty() ? e.text() : banco;
}

// A string_view from a MySQL row has no terminating NUL, so its length is passed explicitly.
QString paraQString(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }

// Errors after which the server connection is unusable.
bool erroDeConexao(unsigned int codigo) {
    // Only these client-side codes count as a dead connection; server errors such as a syntax or
    // constraint error leave the session usable and the import goes on.
    return codigo == CR_SERVER_GONE_ERROR || codigo == CR_SERVER_LOST ||
           codigo == CR_CONNECTION_ERROR || codigo == CR_CONN_HOST_ERROR ||
           codigo == CR_SERVER_LOST_EXTENDED;
}

// ---------------------------------------------------------------- server side

// conMysql's own MYSQL handle; the import streams through it with
// mysql_use_result because Qt's driver always buffers whole results.
MYSQL* handleMysql(const QSqlDatabase& db) {
    // nullptr when the connection is closed or the driver's handle is of another type;
    // ResultadoStream turns nullptr into a lost-connection failure.
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // Qt names the type after the C struct ("st_mysql*") or the typedef.
    if (!v.isValid() || (qstrcmp(v.typeName(), "MYSQL*") != 0 && qstrcmp(v.typeName(), "st_mysql*") != 0))
        return nullptr;
    // The QVariant holds the pointer itself, so constData points at the pointer and one
    // dereference gives the MYSQL*. The handle stays owned by Qt's driver and is never closed
    // here.
    return *static_cast<MYSQL* const*>(v.constData());
}

// Same unwrapping for the local connection; a nullptr makes Lite's constructor throw "Banco local
// fechado".
sqlite3* handleSqlite(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// The error code is read before the message so it can decide whether the failure marks the
// connection as lost.
[[noreturn]] void falhaMysql(MYSQL* h) {
    const unsigned int codigo = mysql_errno(h);
    throw ErroPasso(QString::fromUtf8(mysql_error(h)), erroDeConexao(codigo));
}

// Coarse class of a server column, decided once per column, that tells how its text value is bound
// locally.
enum class TipoServidor { Inteiro, Real, Data, DataHora, Texto, Binario, Bits };

// With mysql_use_result every value arrives as text; only the declared field type says whether it
// is a number, a date or raw bytes.
TipoServidor tipoServidor(const MYSQL_FIELD& f) {
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return TipoServidor::Inteiro;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        // A DECIMAL with no decimals is read as an integer: DECIMAL(10,0) "42" binds as the
        // integer 42, while DECIMAL(15,2) "1.50" binds as the real 1.5.
        return f.decimals == 0 ? TipoServidor::Inteiro : TipoServidor::Real;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return TipoServidor::Real;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return TipoServidor::Data;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_DATETIME2:
    case MYSQL_TYPE_TIMESTAMP2:
        return TipoServidor::DataHora;
    case MYSQL_TYPE_BIT:
        return TipoServidor::Bits;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
        // Character set 63 is MySQL's binary set, so BLOB and BINARY columns are bound as blobs
        // while text columns sharing these type codes are bound as text.
        return f.charsetnr == 63 ? TipoServidor::Binario : TipoServidor::Texto;
    default:
        // Any other type (ENUM, SET, JSON and the like) is carried over as its text.
        return TipoServidor::Texto;
    }
}

// Tells the client import which server columns may treat a null or empty value as a missing
// number.
bool numerico(TipoServidor t) { return t == TipoServidor::Inteiro || t == TipoServidor::Real; }

// A streamed server result: rows arrive one by one and are never all in memory.
class ResultadoStream {
public:
    // Throws on a closed connection or a failed query. A null result with error code 0 means the
    // statement produced no result set, which is also a failure here.
    ResultadoStream(MYSQL* h, const QString& sql) : h_(h) {
        if (!h_)
            throw ErroPasso(QString::fromUtf8(kSemConexao), true);
        const QByteArray u = sql.toUtf8();
        if (mysql_real_query(h_, u.constData(), static_cast<unsigned long>(u.size())) != 0)
            falhaMysql(h_);
        res_ = mysql_use_result(h_);
        if (!res_) {
            if (mysql_errno(h_) != 0)
                falhaMysql(h_);
            throw ErroPasso(QStringLiteral("A consulta não devolveu registros"));
        }
        // The field array stays valid while res_ lives, so campo and nome may be called at any
        // time until destruction.
        n_ = mysql_num_fields(res_);
        campos_ = mysql_fetch_fields(res_);
    }
    ~ResultadoStream() {
        // Freeing an unfinished use_result drains the rest from the server,
        // which keeps the connection usable for the next step.
        if (res_)
            mysql_free_result(res_);
    }
    // Copying is forbidden so only one object ever frees res_.
    ResultadoStream(const ResultadoStream&) = delete;
    ResultadoStream& operator=(const ResultadoStream&) = delete;

    unsigned int colunas() const { return n_; }
    // No bounds check: i must be below colunas().
    const MYSQL_FIELD& campo(unsigned int i) const { return campos_[i]; }
    QString nome(unsigned int i) const { return QString::fromUtf8(campos_[i].name, campos_[i].name_length); }

    // False at the end; throws when the stream broke (server gone, timeout).
    bool proxima() {
        // A null row means either the end of the result or a broken stream; only mysql_errno tells
        // the two apart.
        row_ = mysql_fetch_row(res_);
        if (!row_) {
            if (mysql_errno(h_) != 0)
                falhaMysql(h_);
            return false;
        }
        // The lengths are kept because blob values may contain NUL bytes and cannot be measured
        // with strlen.
        lens_ = mysql_fetch_lengths(res_);
        return true;
    }
    // nulo and valor read the row fetched by the last successful proxima; the data stays valid
    // only until the next proxima or destruction.
    bool nulo(unsigned int i) const { return row_[i] == nullptr; }
    std::string_view valor(unsigned int i) const {
        // A NULL column gives an empty view with a null data pointer; Insercao's texto and blob
        // replace that pointer with "" when binding.
        return row_[i] ? std::string_view(row_[i], lens_[i]) : std::string_view();
    }

private:
    MYSQL* h_;
    MYSQL_RES* res_ = nullptr;
    unsigned int n_ = 0;
    MYSQL_FIELD* campos_ = nullptr;
    MYSQL_ROW row_ = nullptr;
    unsigned long* lens_ = nullptr;
};

// Returns the first column of the first row as a number; a NULL or unparsable count leaves 0. The
// total only feeds the progress reports.
qint64 contaLinhasServidor(MYSQL* h, const QString& sql) {
    ResultadoStream r(h, sql);
    qint64 total = 0;
    if (r.proxima() && !r.nulo(0)) {
        const std::string_view v = r.valor(0);
        std::from_chars(v.data(), v.data() + v.size(), total);
    }
    // The remaining rows are read through proxima so a broken stream raises an error here instead
    // of passing silently at destruction.
    while (r.proxima()) {
    }
    return total;
}

// ---------------------------------------------------------------- local side

enum class Afinidade { Inteiro, Texto, Blob, Real, Numerica };

// Applies SQLite's affinity rules in their order of precedence: "INTEGER" gives Inteiro,
// "VARCHAR(40)" Texto, an empty type Blob, "DOUBLE" Real, and "decimal(6,2)" or "numeric (15,2)"
// Numerica.
Afinidade afinidade(const QString& declarado) {
    const QString t = declarado.toUpper();
    if (t.contains(QLatin1String("INT")))
        return Afinidade::Inteiro;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return Afinidade::Texto;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return Afinidade::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")))
        return Afinidade::Real;
    return Afinidade::Numerica;
}

struct ColunaLocal {
    QString nome;
    Afinidade afinidade;
    // True for a declared type starting with DATE but not DATETIME; dates bound into such a column
    // are cut to their first ten characters.
    bool soData;  // declared DATE: holds yyyy-mm-dd
};

// Wraps a name in double quotes and doubles any quote inside it: a"b becomes "a""b".
QString citaSqlite(const QString& nome) {
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Works on the raw sqlite3 handle of Qt's local connection, so its statements run inside the
// transaction that executa opened on that same connection.
class Lite {
public:
    explicit Lite(sqlite3* h) : h_(h) {
        if (!h_)
            throw ErroPasso(QStringLiteral("Banco local fechado"));
    }
    sqlite3* handle() const { return h_; }
    QString erro() const { return QString::fromUtf8(sqlite3_errmsg(h_)); }

    // The message from sqlite3_exec is allocated by SQLite and must be freed with sqlite3_free;
    // when none is given, the connection's last error text is used.
    void exec(const QString& sql) {
        char* msg = nullptr;
        if (sqlite3_exec(h_, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
            const QString t = msg ? QString::fromUtf8(msg) : erro();
            sqlite3_free(msg);
            throw ErroPasso(t);
        }
    }

    std::vector<ColunaLocal> colunas(const QString& tabela) {
        std::vector<ColunaLocal> r;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = (QStringLiteral("PRAGMA table_info(") + citaSqlite(tabela) + QLatin1Char(')')).toUtf8();
        if (sqlite3_prepare_v2(h_, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            throw ErroPasso(erro());
        while (sqlite3_step(st) == SQLITE_ROW) {
            ColunaLocal c;
            c.nome = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            const QString tipo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
            c.afinidade = afinidade(tipo);
            const QString t = tipo.trimmed().toUpper();
            // For example "date" gives true, while "DATETIME" and "TIMESTAMP" give false.
            c.soData = t.startsWith(QLatin1String("DATE")) && !t.startsWith(QLatin1String("DATETIME"));
            r.push_back(c);
        }
        sqlite3_finalize(st);
        // table_info returns no rows for a table that does not exist, so an empty list is reported
        // as a missing table.
        if (r.empty())
            throw ErroPasso(QStringLiteral("no such table: ") + tabela);
        return r;
    }

private:
    sqlite3* h_;
};

// One prepared INSERT reused for every row: bind each placeholder, then executa. sqlite3_reset
// keeps the previous bindings, so every caller binds every placeholder on each row.
class Insercao {
public:
    // Placeholder i follows colunas[i]; the bind helpers add 1 because SQLite numbers parameters
    // from 1.
    Insercao(Lite& lite, const QString& tabela, const QStringList& colunas) : lite_(lite) {
        QStringList cit, marcas;
        for (const QString& c : colunas) {
            cit << citaSqlite(c);
            marcas << QStringLiteral("?");
        }
        const QByteArray sql = (QStringLiteral("INSERT INTO ") + citaSqlite(tabela) + QStringLiteral(" (") +
                                cit.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                                marcas.join(QLatin1Char(',')) + QLatin1Char(')'))
                                   .toUtf8();
        if (sqlite3_prepare_v2(lite_.handle(), sql.constData(), -1, &st_, nullptr) != SQLITE_OK)
            throw ErroPasso(lite_.erro());
    }
    ~Insercao() { sqlite3_finalize(st_); }
    Insercao(const Insercao&) = delete;
    Insercao& operator=(const Insercao&) = delete;

    void nulo(int i) { sqlite3_bind_null(st_, i + 1); }
    void inteiro(int i, qint64 v) { sqlite3_bind_int64(st_, i + 1, v); }
    void real(int i, double v) { sqlite3_bind_double(st_, i + 1, v); }
    // The text must stay valid until executa().
    void texto(int i, std::string_view v) {
        // SQLITE_STATIC makes SQLite use the caller's bytes without copying. Callers point into
        // the current MySQL row or into static text, and both stay valid until executa. A null
        // pointer becomes "", so an empty value binds as empty text, not NULL.
        sqlite3_bind_text(st_, i + 1, v.data() ? v.data() : "", int(v.size()), SQLITE_STATIC);
    }
    void blob(int i, std::string_view v) {
        sqlite3_bind_blob(st_, i + 1, v.data() ? v.data() : "", int(v.size()), SQLITE_STATIC);
    }
    // The statement is reset before rc is checked, so it is ready for the next row even after a
    // refused insert, such as a constraint violation.
    void executa() {
        const int rc = sqlite3_step(st_);
        sqlite3_reset(st_);
        if (rc != SQLITE_DONE)
            throw ErroPasso(lite_.erro());
    }

private:
    Lite& lite_;
    sqlite3_stmt* st_ = nullptr;
};

// ---------------------------------------------------------------- values

std::string_view semBrancosFinais(std::string_view v) {
    // Only trailing spaces are cut: "ABC  " gives "ABC", while tabs and leading spaces stay.
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    return v;
}

// Looks at the first ten characters so both the zero DATE and the zero DATETIME of MySQL count;
// callers bind them as NULL.
bool dataZero(std::string_view v) { return v.substr(0, 10) == "0000-00-00"; }

// Accepts surrounding spaces and a leading '+': " +42 " gives 42. "4.0" fails because parsing
// stops at the '.', an empty text fails, and a value beyond qint64 fails, which makes callers try
// a real instead.
std::optional<qint64> comoInteiro(std::string_view v) {
    while (!v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    qint64 n = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size())
        return std::nullopt;
    return n;
}

// Nothing is trimmed, so the whole text must be a number: "1.5" parses, while "1,5" and " 1.5"
// fail.
std::optional<double> comoReal(std::string_view v) {
    double d = 0;
    // from_chars ignores the process locale (a pt_BR LC_NUMERIC expects ',').
    const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
    if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size())
        return std::nullopt;
    return d;
}

// BIT values arrive as raw big-endian bytes: the bytes 0x01 0x02 give 258.
qint64 bitsComoInteiro(std::string_view v) {
    quint64 n = 0;
    for (unsigned char c : v)
        n = (n << 8) | c;
    return qint64(n);
}

// Binds one server value into a local column: numbers as numbers, dates in the
// local text form (yyyy-mm-dd for DATE columns), text with trailing blanks cut.
void vinculaValor(Insercao& ins, int i, TipoServidor tipo, const ColunaLocal& local, std::string_view v,
                  bool aparaTexto) {
    // When parsing fails, Inteiro and Real break out of the switch and the raw text is bound
    // instead, so an unparsable value is kept rather than refused.
    switch (tipo) {
    case TipoServidor::Inteiro:
        // Integer columns fall back to a real, which covers a value too large for qint64.
        if (auto n = comoInteiro(v)) {
            ins.inteiro(i, *n);
            return;
        }
        if (auto d = comoReal(v)) {
            ins.real(i, *d);
            return;
        }
        break;
    case TipoServidor::Real:
        if (auto d = comoReal(v)) {
            ins.real(i, *d);
            return;
        }
        break;
    case TipoServidor::Bits:
        ins.inteiro(i, bitsComoInteiro(v));
        return;
    case TipoServidor::Data:
    case TipoServidor::DataHora:
        // MySQL's zero date has no local form and is stored as NULL.
        if (dataZero(v)) {
            ins.nulo(i);
            return;
        }
        // A DATE is always cut to yyyy-mm-dd. A DATETIME keeps its time unless the local column is
        // a plain DATE, in which case "yyyy-mm-dd hh:mm:ss" is cut to its first ten characters.
        ins.texto(i, (tipo == TipoServidor::Data || local.soData) ? v.substr(0, 10) : v);
        return;
    case TipoServidor::Binario:
        ins.blob(i, v);
        return;
    case TipoServidor::Texto:
        break;
    }
    // Text columns and numbers that failed to parse end here; aparaTexto drops trailing spaces, so
    // CHAR padding from the server is not stored.
    ins.texto(i, aparaTexto ? semBrancosFinais(v) : v);
}

// A linear search without regard to case that returns the first match, or -1 when the local table
// lacks the column.
int indiceLocal(const std::vector<ColunaLocal>& cols, const QString& nome) {
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// A null or invalid value becomes an empty string rather than a null QString, so it is stored as
// '' and not as NULL.
QString texto(const QVariant& v) { return v.isNull() ? QString("") : v.toString(); }

// Keeps the window painted between rows without paying for it on every row.
class Ritmo {
public:
    explicit Ritmo(StatusSincronismo& st, qint64 total) : st_(st), total_(total) { t_.start(); }
    // Only every 1024th row, such as rows 1024 and 2048, gets as far as the clock, which keeps
    // timing out of the per-row cost.
    void linha(qint64 feitas) {
        if ((feitas & 1023) != 0)
            return;
        // The first report comes at once, then at most ten a second.
        if (primeiro_ || t_.elapsed() >= 100) {
            primeiro_ = false;
            st_.Progresso(feitas, total_);
            t_.restart();
        }
    }
    // Always reports, so the final count is shown even when the last row was not a multiple of
    // 1024.
    void fim(qint64 feitas) { st_.Progresso(feitas, total_); }

private:
    StatusSincronismo& st_;
    qint64 total_;
    QElapsedTimer t_;
    bool primeiro_ = true;
};

}  // namespace

// ================================================================ connection

CoordenadasServidor coordenadasServidor(const Settings& s) {
    // With a host in the settings, the settings' user and password are used. With a blank host,
    // the company's default server and password are used, and the user is the database name.
    CoordenadasServidor c;
    QString host = s.sBdMysqlWebHost.trimmed();
    c.banco = s.sBdMysqlWebNomeDatabase.trimmed();
    if (!host.isEmpty()) {
        c.usuario = s.sBdMysqlWebUsuario.trimmed();
        c.senha = s.sBdMysqlWebSenha.trimmed();
    } else {
        const CompanyConfig& cfg = companyConfig();
        host = cfg.servidorPadrao.trimmed();
        c.usuario = c.banco;
        c.senha = cfg.senhaPadrao;
    }
    // "host:port" and "[v6]:port"; a bare IPv6 address has several ':'.
    if (host.startsWith(QLatin1Char('['))) {
        // "[::1]:3307" gives host ::1 and port 3307; "[::1]" keeps the default port. A non-numeric
        // port after the bracket becomes 0, which also means the default.
        const qsizetype fim = host.indexOf(QLatin1Char(']'));
        if (fim > 0) {
            const QString resto = host.mid(fim + 1);
            if (resto.startsWith(QLatin1Char(':')))
                c.porta = resto.mid(1).toInt();
            host = host.mid(1, fim - 1);
        }
    } else if (host.count(QLatin1Char(':')) == 1) {
        // "servidor:3307" is split. "servidor:abc" and "servidor:70000" stay whole as the host,
        // because the port must parse and lie between 1 and 65535.
        const qsizetype p = host.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int porta = host.mid(p + 1).trimmed().toInt(&ok);
        if (ok && porta > 0 && porta < 65536) {
            c.porta = porta;
            host = host.left(p).trimmed();
        }
    }
    c.host = host;
    return c;
}

// The connection is closed first, because the new host, port and credentials only take effect on
// the next open.
bool ConfiguraBDMysqlWebInicial(Tdm& dm, const Settings& s) {
    const CoordenadasServidor c = coordenadasServidor(s);
    QSqlDatabase db = dm.conMysql();
    db.close();
    db.setHostName(c.host);
    // A port of 0 becomes -1, which tells Qt's driver to use its default port.
    db.setPort(c.porta > 0 ? c.porta : -1);
    db.setDatabaseName(c.banco);
    db.setUserName(c.usuario);
    db.setPassword(c.senha);
    // Compressed protocol; bounded waits so a dead host cannot hang the window.
    db.setConnectOptions(QStringLiteral(
        "CLIENT_COMPRESS;MYSQL_OPT_CONNECT_TIMEOUT=10;MYSQL_OPT_READ_TIMEOUT=60;MYSQL_OPT_WRITE_TIMEOUT=60"));
    const bool ok = db.open();
    // The local screens keep working whatever happens to the server.
    if (!dm.conLite().isOpen())
        dm.abreConLite();
    // The message names the host as typed in the settings (with any port), or the resolved default
    // server when the settings have none.
    if (!ok) {
        const QString host = s.sBdMysqlWebHost.trimmed().isEmpty() ? c.host : s.sBdMysqlWebHost.trimmed();
        mensagens().eShowMessage(QStringLiteral("Houve um problema ao Conectar ao Servidor: ") + host +
                                 QStringLiteral(" BD:") + c.banco + QStringLiteral("\r\rMsg: ") +
                                 db.lastError().text());
        // Closing after a failed open leaves isOpen false, which later steps report as "Sem
        // conexão com o servidor".
        db.close();
        return false;
    }
    return true;
}

// Reads the EXPORTANDO flag of the STATUS row with CODIGO '1'. Only 'S' stops the import; a
// missing row reads as empty and lets it proceed.
bool ChecaStatusImportaTabela(Tdm& dm) {
    QSqlDatabase db = dm.conMysql();
    QString erro;
    {
        QSqlQuery q(db);
        if (!db.isOpen()) {
            erro = QString::fromUtf8(kSemConexao);
        } else if (!q.exec(QStringLiteral("SELECT EXPORTANDO\r\nFROM STATUS\r\nWHERE CODIGO='1'"))) {
            erro = q.lastError().text();
        } else {
            const QString exportando = q.next() ? q.value(0).toString() : QString();
            // Releases the server result before any message is shown or the next query is sent.
            q.finish();
            if (exportando == QLatin1String("S")) {
                mensagens().eShowMessage(QStringLiteral("A Empresa esta exportando as informações\r\rTente mais tarde"));
                return false;
            }
            return true;
        }
    }
    mensagens().eShowMessage(textoErroDm(erro));
    return false;
}

// Reads one row of the table and asks temCampoExato about the field. A closed connection or failed
// query shows a message and returns false, so a missing table reads as a missing field.
bool ChecaCampoTabelaWeb(Tdm& dm, const QString& tabela, const QString& campo) {
    QSqlDatabase db = dm.conMysql();
    QSqlQuery q(db);
    // Table names are the program's own constants.
    if (!db.isOpen() || !q.exec(QStringLiteral(" select * from ") + tabela + QStringLiteral(" LIMIT 1"))) {
        const QString erro = db.isOpen() ? q.lastError().text() : QString::fromUtf8(kSemConexao);
        mensagens().ShowMessage(QStringLiteral("Erro ao localizar o campo ") + campo +
                                QStringLiteral(" na tabela WEB ") + tabela + QLatin1Char(' ') + erro);
        return false;
    }
    return temCampoExato(q.record(), campo);
}

// Empties a local table. False on a closed connection or failed delete; executa ignores the
// result.
bool ibExcluidadosBD(Tdm& dm, const QString& tabela) {
    QSqlDatabase db = dm.conLite();
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("delete from ") + tabela);
}

// ================================================================ the import

ImportacaoRegistros::ImportacaoRegistros(Tdm& dm, Settings& s, StatusSincronismo& status)
    : dm_(dm), s_(s), status_(status) {}

// perdida covers the client-side connection errors. Otherwise a ping decides, and a missing handle
// also counts as lost.
void ImportacaoRegistros::notaFalhaServidor(bool perdida) {
    // A killed session first answers with a server error (not a client one);
    // a ping tells whether the connection is still there.
    MYSQL* h = handleMysql(dm_.conMysql());
    if (perdida || !h || mysql_ping(h) != 0)
        servidorPerdido_ = true;
}

// Creates any missing local DADOS columns, reads the server's settings row and writes it into the
// local settings row, then creates or renames the salesperson's VENDEDOR row. Any failure is
// counted, reported under "Tabela:DADOS" and ends this step.
void ImportacaoRegistros::ImportaDadossis() {
    QSqlDatabase lite = dm_.conLite();
    QSqlDatabase web = dm_.conMysql();
    try {
        dm_.addCampoTabelaLocal(QStringLiteral("DADOS"), QStringLiteral("SEV_FPGTO"), QStringLiteral(" varchar(1)"),
                                QStringLiteral(" DEFAULT 'N'"));
        dm_.addCampoTabelaLocal(QStringLiteral("DADOS"), QStringLiteral("CFG_TP_EMP"), QStringLiteral("INTEGER"),
                                QString());
        dm_.addCampoTabelaLocal(QStringLiteral("DADOS"), QStringLiteral("CFG_RB_DOC"), QStringLiteral("INTEGER"),
                                QString());

        // The first row is the settings row; it is written back by its rowid
        // (COPIA may be blank or repeated).
        qint64 linhaDados = 0;
        QString vendedor, nomeVen;
        {
            // rowid comes first in the select so it can be read at index 0, with the named columns
            // read by name.
            QSqlQuery ql(lite);
            if (!ql.exec(QStringLiteral("select rowid, * from DADOS")))
                throw ErroPasso(erroSql(ql.lastError()));
            if (!ql.next())
                throw ErroPasso(QStringLiteral("A configuração do vendedor não foi gravada (tabela DADOS vazia)"));
            linhaDados = ql.value(0).toLongLong();
            vendedor = ql.value(QStringLiteral("VENDEDOR")).toString().trimmed();
            nomeVen = ql.value(QStringLiteral("NOME_VEN")).toString();
        }

        // Each check runs its own query on the server; a failed check has already shown its
        // message and counts as the column being absent.
        const bool temFpgto = ChecaCampoTabelaWeb(dm_, QStringLiteral("DADOSSIS"), QStringLiteral("SEV_FPGTO"));
        const bool temTpEmp = ChecaCampoTabelaWeb(dm_, QStringLiteral("DADOSSIS"), QStringLiteral("CFG_TP_EMP"));
        const bool temDescAcre = ChecaCampoTabelaWeb(dm_, QStringLiteral("DADOSSIS"), QStringLiteral("CFG_DESC_ACRE"));

        QSqlRecord srv;
        {
            QSqlQuery qs(web);
            if (!web.isOpen())
                throw ErroPasso(QString::fromUtf8(kSemConexao), true);
            // The failure counts as a lost connection only when the raw client error code is one
            // of the connection codes.
            if (!qs.exec(QStringLiteral("select * FROM DADOSSIS"))) {
                const MYSQL* h = handleMysql(web);
                throw ErroPasso(qs.lastError().text(),
                                h && erroDeConexao(mysql_errno(const_cast<MYSQL*>(h))));
            }
            // Only the first server row is used.
            if (!qs.next())
                throw ErroPasso(QStringLiteral("A tabela DADOSSIS do servidor está vazia"));
            srv = qs.record();
        }
        // A column missing from the record gives an invalid QVariant, which texto turns into ""
        // and toInt into 0.
        auto valorSrv = [&](const char* nome) { return srv.value(QLatin1String(nome)); };

        // Column -> value, in the order the row is filled.
        QList<QPair<QString, QVariant>> campos;
        // A column already listed keeps its place and takes the new value, so later rules override
        // earlier ones without repeating a SET entry. For example, CFG_PREVEN first takes the
        // server value, then "3" for a credit company.
        auto define = [&](const QString& col, const QVariant& v) {
            for (auto& p : campos)
                if (p.first == col) {
                    p.second = v;
                    return;
                }
            campos.append({col, v});
        };
        if (temFpgto)
            define(QStringLiteral("SEV_FPGTO"), texto(valorSrv("SEV_FPGTO")));
        if (temTpEmp)
            define(QStringLiteral("CFG_TP_EMP"), valorSrv("CFG_TP_EMP").toInt());
        if (temDescAcre)
            define(QStringLiteral("CFG_DESC_ACRE"), texto(valorSrv("CFG_DESC_ACRE")));
        define(QStringLiteral("EMPRESA"), texto(valorSrv("EMPRESA")));
        const QString cnpj = texto(valorSrv("CNPJ"));
        define(QStringLiteral("CNPJ"), cnpj);
        define(QStringLiteral("CFG_CPG"), texto(valorSrv("CFG_CPG")));
        const QString preven = texto(valorSrv("CFG_PREVEN"));
        // A blank server CFG_PREVEN is stored as "1".
        define(QStringLiteral("CFG_PREVEN"), preven.isEmpty() ? QStringLiteral("1") : preven);

        // A server without CFG_DESC_ACRE reads as empty: the rule below gives "1".
        const QString descAcre = temDescAcre ? texto(valorSrv("CFG_DESC_ACRE")) : QString("");
        // For a credit company, CFG_PREVEN becomes "3" and CFG_DESC_ACRE "5" whatever the server
        // holds.
        if (companyConfig().ehEmpresaCredito(cnpj)) {
            // The credit features need these two rules: a blank server value
            // must not turn the discounts off for such a company.
            define(QStringLiteral("CFG_PREVEN"), QStringLiteral("3"));
            define(QStringLiteral("CFG_DESC_ACRE"), QStringLiteral("5"));
        } else {
            // Any other company keeps the server value, or gets "1" when it is blank or the server
            // lacks the column.
            define(QStringLiteral("CFG_DESC_ACRE"), descAcre.isEmpty() ? QStringLiteral("1") : descAcre);
        }
        define(QStringLiteral("TAB_PRECO"), texto(valorSrv("TAB_PRECO")));
        // A recapping company always gets type 9, which later decides whether the SIFIC tables are
        // imported.
        if (companyConfig().ehEmpresaRecauchutadora(cnpj)) {
            define(QStringLiteral("CFG_TP_EMP"), 9);
        } else if (temTpEmp) {
            const QString t = valorSrv("CFG_TP_EMP").toString().trimmed();
            bool ok = false;
            const int n = t.toInt(&ok);
            // A blank value is stored as NULL, " 4 " as the integer 4, and a non-numeric "A" as
            // the text "A".
            define(QStringLiteral("CFG_TP_EMP"), t.isEmpty() ? QVariant() : ok ? QVariant(n) : QVariant(t));
        }

        {
            // The SET list and the bound values follow the same campos order, and the rowid is
            // bound last for the WHERE.
            QStringList sets;
            for (const auto& p : campos)
                sets << citaSqlite(p.first) + QStringLiteral("=?");
            QSqlQuery up(lite);
            up.prepare(QStringLiteral("UPDATE DADOS SET ") + sets.join(QLatin1Char(',')) +
                       QStringLiteral(" WHERE rowid=?"));
            for (const auto& p : campos)
                up.addBindValue(p.second);
            up.addBindValue(linhaDados);
            if (!up.exec())
                throw ErroPasso(erroSql(up.lastError()));
            // Any count other than one means the settings row was not rewritten, which fails the
            // step.
            if (up.numRowsAffected() != 1)
                throw ErroPasso(QStringLiteral("A linha de configuração não foi atualizada"));
        }

        // The salesperson's own record.
        {
            bool ok = false;
            // The salesperson code from DADOS must parse as an integer, or the step fails before
            // VENDEDOR is touched.
            const int codVen = vendedor.toInt(&ok);
            if (!ok)
                throw ErroPasso(QStringLiteral("'%1' não é um código de vendedor válido").arg(vendedor));
            QSqlQuery qv(lite);
            qv.prepare(QStringLiteral("select NOME_VEN from VENDEDOR where CODIGO_VEN=?"));
            qv.addBindValue(codVen);
            if (!qv.exec())
                throw ErroPasso(erroSql(qv.lastError()));
            const bool achou = qv.next();
            const QString nomeAtual = achou ? qv.value(0).toString() : QString();
            qv.finish();
            // The row is inserted when missing and updated only when the name differs; a matching
            // row is left alone.
            if (!achou || nomeAtual != nomeVen) {
                QSqlQuery w(lite);
                w.prepare(achou ? QStringLiteral("update VENDEDOR set NOME_VEN=? where CODIGO_VEN=?")
                                : QStringLiteral("insert into VENDEDOR (NOME_VEN, CODIGO_VEN) values (?, ?)"));
                w.addBindValue(nomeVen);
                w.addBindValue(codVen);
                if (!w.exec())
                    throw ErroPasso(erroSql(w.lastError()));
            }
        }
    } catch (const ErroPasso& e) {
        contaErro();
        notaFalhaServidor(e.perdida);
        mensagens().eShowMessage(QStringLiteral("Tabela:DADOS\r=>") + e.texto());
    }
}

void ImportacaoRegistros::ImportaWebClientes(qint64& linhasInseridas) {
    // The error counter is not reset here: a failed settings step in the same
    // run must still roll the whole import back.
    MYSQL* h = handleMysql(dm_.conMysql());
    try {
        status_.AtivaCirculoProcessando(QStringLiteral("Importando Clientes Checando"));
        // Columns the local screens expect are added to CLIENTES when missing.
        if (!dm_.ChecaCampoTabelaLocal(QStringLiteral("clientes"), QStringLiteral("CLI_SEMMOV")))
            dm_.addCampoTabelaLocal(QStringLiteral("CLIENTES"), QStringLiteral("CLI_SEMMOV"), QStringLiteral("char(1)"),
                                    QString());
        if (!dm_.ChecaCampoTabelaLocal(QStringLiteral("clientes"), QStringLiteral("OBS_CLI")))
            dm_.addCampoTabelaLocal(QStringLiteral("CLIENTES"), QStringLiteral("OBS_CLI"), QStringLiteral("char(250)"),
                                    QString());

        // These local columns are added only when the server's clients table has them.
        const struct {
            const char* status;
            const char* campo;
            const char* tipo;
        } opcionais[] = {
            {"Importando Clientes 01", "VR_VENCIDOS", "numeric (15,2)"},
            {"Importando Clientes 02", "VR_AVENCER", "numeric (15,2)"},
            {"Importando Clientes 03", "PERC_DESC_PED", "numeric (15,4)"},
        };
        for (const auto& o : opcionais) {
            status_.AtivaCirculoProcessando(QString::fromUtf8(o.status));
            if (ChecaCampoTabelaWeb(dm_, QStringLiteral("clientes"), QLatin1String(o.campo)))
                dm_.addCampoTabelaLocal(QStringLiteral("CLIENTES"), QLatin1String(o.campo), QLatin1String(o.tipo),
                                        QString());
        }
        // A server without CONCEITO only triggers a warning; the import goes on.
        if (!ChecaCampoTabelaWeb(dm_, QStringLiteral("clientes"), QStringLiteral("CONCEITO")))
            mensagens().eShowMessageA(QStringLiteral("ALERTA"), QStringLiteral("ALERTA"), QStringLiteral("IMPORTAÇÃO"),
                                      QStringLiteral("Informe que o Não tem o campo CONCEITO no Cadastro de Cliente Web!"));

        status_.AtivaCirculoProcessando(QStringLiteral("Importando Clientes Checou"));
        status_.AtivaCirculoProcessando(QStringLiteral("Importando Clientes 04"));
        status_.AtivaCirculoProcessando(QStringLiteral("Importando Clientes 05"));
        status_.AtivaCirculoProcessando(QStringLiteral("Importando Clientes 06"));

        // Both sides are reached through raw handles, so rows stream from the server into the
        // prepared insert without being held in memory.
        Lite lite(handleSqlite(dm_.conLite()));
        const std::vector<ColunaLocal> locais = lite.colunas(QStringLiteral("CLIENTES"));

        // The salesperson code is an integer of the settings row: safe to inline.
        const QString filtro = QString::number(s_.iNoVendedor);
        // The count only sizes the progress reports.
        const qint64 total = contaLinhasServidor(
            h, QStringLiteral("select count(*) from clientes where vendedor = ") + filtro);
        ResultadoStream r(h, QStringLiteral(" select * from clientes  where vendedor = ") + filtro +
                                 QStringLiteral("\r\norder by codigo_cli"));
        status_.AtivaCirculoProcessando(QStringLiteral("Importando Clientes Abriu"));
        status_.AtivaCirculoProcessando(QStringLiteral("Importando Clientes 07"));

        // Server column -> local column; the insert names every local column
        // that a server column or a fix-up fills.
        const unsigned int nSrv = r.colunas();
        // destino maps each server column to its local index, or -1 when CLIENTES has no such
        // column.
        std::vector<int> destino(nSrv, -1);
        std::vector<TipoServidor> tipos(nSrv);
        // Column rules by name, decided once per result rather than per row.
        enum Regra { Comum, Rota, Conceito, Fone };
        std::vector<Regra> regras(nSrv, Comum);
        QStringList semLocal;
        for (unsigned int i = 0; i < nSrv; ++i) {
            tipos[i] = tipoServidor(r.campo(i));
            const QString nome = r.nome(i);
            // ROTA_CLI is recognised without regard to case, while CONCEITO and FONE_CLI must
            // match exactly.
            if (nome.toUpper() == QLatin1String("ROTA_CLI"))
                regras[i] = Rota;
            else if (nome == QLatin1String("CONCEITO"))
                regras[i] = Conceito;
            else if (nome == QLatin1String("FONE_CLI"))
                regras[i] = Fone;
            destino[i] = indiceLocal(locais, r.nome(i));
            // Any server column without a local column makes every row fail with erroSemLocal
            // before its values are read, so the value loop never indexes with -1.
            if (destino[i] < 0)
                semLocal << r.nome(i);
        }
        // Local columns that get a fallback value after a row is read; NAJ is the count of them
        // and sizes both arrays.
        enum Ajuste { CPF, NRO, COMPL, CODTAB, VEND, CODPG, CODEST, ROTA, TPDOC, CODOBS, LIMCRED, FONE, FAX, NAJ };
        const char* nomesAjuste[NAJ] = {"CPF_CLI",  "NRO_CLI", "COMPL_CLI", "CODTAB_CLI", "VENDEDOR",
                                        "COD_PG_CLI", "COD_EST", "ROTA_CLI", "TP_DOC",     "COD_OBS",
                                        "LIM_CRED", "FONE_CLI", "FAX_CLI"};
        // ajuste holds the local index of each fix-up column, or -1 when CLIENTES lacks it; its
        // fix-up is then skipped.
        int ajuste[NAJ];
        // The insert names only columns that a server column or a fix-up fills; other local
        // columns take their defaults.
        std::vector<bool> usada(locais.size(), false);
        for (int d : destino)
            if (d >= 0)
                usada[size_t(d)] = true;
        for (int a = 0; a < NAJ; ++a) {
            ajuste[a] = indiceLocal(locais, QLatin1String(nomesAjuste[a]));
            if (ajuste[a] >= 0)
                usada[size_t(ajuste[a])] = true;
        }
        // A null or empty number in a column that has a fix-up is left empty
        // for the fix-up: a client without a state code gets 1, not 0.
        std::vector<bool> temAjuste(locais.size(), false);
        for (int a = 0; a < NAJ; ++a)
            if (ajuste[a] >= 0)
                temAjuste[size_t(ajuste[a])] = true;
        // posIns gives each used local column its placeholder position in local table order, with
        // -1 for the unused ones.
        QStringList nomesIns;
        std::vector<int> posIns(locais.size(), -1);
        for (size_t i = 0; i < locais.size(); ++i)
            if (usada[i]) {
                posIns[i] = int(nomesIns.size());
                nomesIns << locais[i].nome;
            }
        Insercao ins(lite, QStringLiteral("CLIENTES"), nomesIns);

        // The pending value of each local column for the current row. Text views point into the
        // current server row or into kBranco, so they are bound before the next proxima.
        struct Valor {
            enum Tipo { Nulo, Int, Real, Texto } tipo = Nulo;
            qint64 i = 0;
            double d = 0;
            std::string_view t;
            bool vazio() const { return tipo == Nulo || (tipo == Texto && t.empty()); }
        };
        std::vector<Valor> linha(locais.size());
        // Static storage keeps the single-space view valid for every row bound with SQLITE_STATIC.
        static const char kBranco[] = " ";
        const std::string_view branco(kBranco, 1);

        QString erroSemLocal;
        if (!semLocal.isEmpty())
            erroSemLocal = QStringLiteral("Campo(s) %1 não encontrado(s) na tabela local CLIENTES")
                               .arg(semLocal.join(QStringLiteral(", ")));

        // Counts every row read, including rows whose insert failed, because it rises before the
        // try.
        linhasInseridas = 0;
        qint64 contador = 0;
        qint64 lidas = 0;
        Ritmo ritmo(status_, total);
        QSet<QString> errosMostrados;
        status_.AtivaCirculoProcessando(QStringLiteral("Importando Clientes processando"));

        while (r.proxima()) {
            ++lidas;
            // The status text refreshes on rows 301, 601, 901 and so on, because the counter
            // restarts at 1 each time it passes 300.
            if (++contador > 300) {
                contador = 1;
                status_.AtivaCirculoProcessando(QStringLiteral("Importando Clientes :") +
                                                QString::number(linhasInseridas));
            }
            ++linhasInseridas;
            try {
                if (!erroSemLocal.isEmpty())
                    throw ErroPasso(erroSemLocal);
                // Every value is cleared to null, so nothing from the previous row leaks into this
                // one.
                for (auto& v : linha)
                    v = Valor{};
                for (unsigned int i = 0; i < nSrv; ++i) {
                    const int d = destino[i];
                    Valor& v = linha[size_t(d)];
                    const bool nulo = r.nulo(i);
                    const std::string_view bruto = r.valor(i);
                    // A null or empty number stays null when its column has a fix-up, and is 0
                    // otherwise: a client without COD_EST reaches the fix-ups as null and gets 1.
                    if (numerico(tipos[i]) && (nulo || bruto.empty())) {
                        if (!temAjuste[size_t(d)]) {
                            v.tipo = Valor::Int;
                            v.i = 0;
                        }
                    } else if (regras[i] == Rota) {
                        v.tipo = Valor::Int;
                        if (nulo || bruto.empty()) {
                            v.i = 0;
                        } else if (auto n = comoInteiro(bruto)) {
                            v.i = *n;
                        } else {
                            throw ErroPasso(QStringLiteral("'%1' não é um valor inteiro válido (ROTA_CLI)")
                                                .arg(paraQString(bruto)));
                        }
                    } else if (regras[i] == Conceito) {
                        // A null CONCEITO becomes empty text rather than a single space.
                        v.tipo = Valor::Texto;
                        v.t = nulo ? std::string_view("", 0) : bruto;
                    } else if (regras[i] == Fone) {
                        // The phone number is not taken from the server.
                    } else if (nulo || bruto.empty()) {
                        // A blank cannot stand for a number: numeric columns stay
                        // empty and the fix-ups below give them their value.
                        const Afinidade af = locais[size_t(d)].afinidade;
                        // A blank in a text or blob column becomes a single space; numeric columns
                        // stay null so the fix-ups below can fill them.
                        if (af == Afinidade::Texto || af == Afinidade::Blob) {
                            v.tipo = Valor::Texto;
                            v.t = branco;
                        }
                    } else if (tipos[i] == TipoServidor::Inteiro) {
                        // Integer text that fails to parse, such as one beyond qint64, is kept as
                        // text rather than refusing the row.
                        if (auto n = comoInteiro(bruto)) {
                            v.tipo = Valor::Int;
                            v.i = *n;
                        } else {
                            v.tipo = Valor::Texto;
                            v.t = bruto;
                        }
                    } else if (tipos[i] == TipoServidor::Real) {
                        if (auto x = comoReal(bruto)) {
                            v.tipo = Valor::Real;
                            v.d = *x;
                        } else {
                            v.tipo = Valor::Texto;
                            v.t = bruto;
                        }
                    } else if (tipos[i] == TipoServidor::Data || tipos[i] == TipoServidor::DataHora) {
                        // A zero date leaves the column null.
                        if (!dataZero(bruto)) {
                            v.tipo = Valor::Texto;
                            v.t = (tipos[i] == TipoServidor::Data || locais[size_t(d)].soData) ? bruto.substr(0, 10)
                                                                                              : bruto;
                        }
                    } else {
                        v.tipo = Valor::Texto;
                        v.t = bruto;
                    }
                }
                // Fix-ups, in this order.
                auto at = [&](int a) -> Valor* { return ajuste[a] >= 0 ? &linha[size_t(ajuste[a])] : nullptr; };
                // seNulo fills only a null value and keeps an empty text, while seVazioTexto and
                // seVazioInt fill a null or an empty text.
                auto seNulo = [&](int a, std::string_view t) {
                    if (Valor* v = at(a); v && v->tipo == Valor::Nulo) {
                        v->tipo = Valor::Texto;
                        v->t = t;
                    }
                };
                auto seVazioTexto = [&](int a, std::string_view t) {
                    if (Valor* v = at(a); v && v->vazio()) {
                        v->tipo = Valor::Texto;
                        v->t = t;
                    }
                };
                auto seVazioInt = [&](int a, qint64 n) {
                    if (Valor* v = at(a); v && v->vazio()) {
                        v->tipo = Valor::Int;
                        v->i = n;
                    }
                };
                // A null CPF_CLI becomes " ", a missing state code becomes 1, and the other
                // missing codes become 0.
                seNulo(CPF, branco);
                seVazioTexto(NRO, branco);
                seNulo(COMPL, branco);
                seVazioInt(CODTAB, 0);
                seVazioInt(VEND, 0);
                seVazioInt(CODPG, 0);
                seVazioInt(CODEST, 1);
                seVazioInt(ROTA, 0);
                seVazioInt(TPDOC, 0);
                seVazioInt(CODOBS, 0);
                seVazioInt(LIMCRED, 0);
                seVazioTexto(FONE, branco);
                seVazioTexto(FAX, branco);

                // Every placeholder is bound on every row, since the prepared statement keeps the
                // previous row's bindings.
                for (size_t c = 0; c < locais.size(); ++c) {
                    const int p = posIns[c];
                    if (p < 0)
                        continue;
                    const Valor& v = linha[c];
                    switch (v.tipo) {
                    case Valor::Nulo: ins.nulo(p); break;
                    case Valor::Int: ins.inteiro(p, v.i); break;
                    case Valor::Real: ins.real(p, v.d); break;
                    case Valor::Texto: ins.texto(p, v.t); break;
                    }
                }
                ins.executa();
            } catch (const ErroPasso& e) {
                // A refused row is counted, which rolls back the whole import, and the loop goes
                // on to the next row.
                contaErro();
                // One bad column fails every row alike: say it once, count each.
                const QString msg = QStringLiteral("Importando Cliente:\r=>") + e.texto();
                // A column-wide problem fails every row with the same text, so each distinct
                // message is shown only once.
                if (!errosMostrados.contains(msg)) {
                    errosMostrados.insert(msg);
                    mensagens().eShowMessage(msg);
                }
            }
            ritmo.linha(lidas);
        }
        ritmo.fim(lidas);
        status_.AtivaCirculoProcessando(QStringLiteral("Importando Clientes Salvando"));
    } catch (const ErroPasso& e) {
        contaErro();
        notaFalhaServidor(e.perdida);
        mensagens().eShowMessage(QStringLiteral(" Importando Clientes:\r=>") + e.texto());
    }
}

// Imports one table whose name is the same on both sides, matching columns by name and binding
// each value through vinculaValor with trailing spaces cut.
void ImportacaoRegistros::ImportaWebTabela(const QString& tabela) {
    status_.AtivaCirculoProcessando(QStringLiteral("Importando ") + tabela);
    // The local column is added before the local columns are read, so a server column of that name
    // has somewhere to go.
    if (tabela == QLatin1String("ITEM"))
        dm_.addCampoTabelaLocal(QStringLiteral("ITEM"), QStringLiteral("DESC_MAX"), QStringLiteral("decimal(6,2)"),
                                QStringLiteral("DEFAULT 0"));
    else if (tabela == QLatin1String("SIRBDOC"))
        dm_.addCampoTabelaLocal(QStringLiteral("SIRBDOC"), QStringLiteral("DESC_DOC"), QStringLiteral("VARCHAR(40) "),
                                QString());
    try {
        MYSQL* h = handleMysql(dm_.conMysql());
        Lite lite(handleSqlite(dm_.conLite()));
        const std::vector<ColunaLocal> locais = lite.colunas(tabela);
        const qint64 total = contaLinhasServidor(h, QStringLiteral("select count(*) from ") + tabela);
        // Table names are the program's own constants.
        ResultadoStream r(h, QStringLiteral("Select * From ") + tabela);

        // Columns matched by name without regard to case; server columns
        // without a local counterpart are dropped.
        const unsigned int nSrv = r.colunas();
        std::vector<unsigned int> origem;
        std::vector<int> destino;
        std::vector<TipoServidor> tipos;
        QStringList nomes;
        QSet<int> vistos;
        // Server columns without a local match are skipped, and when two server columns match the
        // same local one (say codigo and CODIGO) only the first is kept.
        for (unsigned int i = 0; i < nSrv; ++i) {
            const int d = indiceLocal(locais, r.nome(i));
            if (d < 0 || vistos.contains(d))
                continue;
            vistos.insert(d);
            origem.push_back(i);
            destino.push_back(d);
            tipos.push_back(tipoServidor(r.campo(i)));
            nomes << locais[size_t(d)].nome;
        }
        // A table with no shared column fails rather than inserting empty rows.
        if (origem.empty())
            throw ErroPasso(QStringLiteral("Nenhuma coluna do servidor corresponde à tabela local"));
        // nomes follows origem, so placeholder k receives server column origem[k].
        Insercao ins(lite, tabela, nomes);
        Ritmo ritmo(status_, total);
        qint64 n = 0;
        while (r.proxima()) {
            for (size_t k = 0; k < origem.size(); ++k) {
                const unsigned int i = origem[k];
                if (r.nulo(i))
                    ins.nulo(int(k));
                else
                    vinculaValor(ins, int(k), tipos[k], locais[size_t(destino[k])], r.valor(i), true);
            }
            // A refused insert throws out of the loop and ends this table, unlike the client
            // import, which goes on row by row.
            ins.executa();
            ritmo.linha(++n);
        }
        ritmo.fim(n);
    } catch (const ErroPasso& e) {
        contaErro();
        notaFalhaServidor(e.perdida);
        mensagens().eShowMessage(QStringLiteral("Tabela:") + tabela + QStringLiteral("\r=>") + e.texto());
    }
}

// Returns true only when every step succeeded and the local transaction committed. Any counted
// error or lost connection rolls everything back and reloads the settings.
bool ImportacaoRegistros::executa() {
    QSqlDatabase lite = dm_.conLite();
    QSqlDatabase web = dm_.conMysql();

    // A connection left from an earlier run may have died since; reconnect
    // with the same settings (the message is the connection's own).
    MYSQL* h = handleMysql(web);
    // A missing handle or a failed ping opens the connection again; the reconnect shows its own
    // message when it fails.
    if (!h || mysql_ping(h) != 0) {
        if (!ConfiguraBDMysqlWebInicial(dm_, s_))
            return false;
    }
    if (!lite.isOpen() && !dm_.abreConLite()) {
        mensagens().eShowMessage(textoSituacaoAtipica(erroSql(lite.lastError())));
        return false;
    }
    if (!ChecaStatusImportaTabela(dm_))
        return false;

    // The company type from before the import decides which recapping tables are emptied; it is
    // taken before DADOS is rewritten.
    const QString tipoEmpresaAnterior = s_.CFG_TP_EMP;
    // Counters are reset per run, so a failure from an earlier run does not roll this one back.
    ierros_ = 0;
    servidorPerdido_ = false;
    // Held in an optional so the catch can destroy it, which rolls back whatever did not commit.
    std::optional<Transacao> transacao;
    int cacheAnterior = 0;
    // Does nothing when the previous cache size could not be read, or when it read as 0.
    auto restauraCache = [&] {
        if (cacheAnterior == 0)
            return;
        QSqlQuery q(lite);
        q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(cacheAnterior));
    };
    try {
        transacao.emplace(lite);
        if (!transacao->ativa())
            throw ErroPasso(transacao->erro());
        {
            // A larger page cache for the bulk load, restored afterwards.
            QSqlQuery q(lite);
            if (q.exec(QStringLiteral("PRAGMA cache_size")) && q.next())
                cacheAnterior = q.value(0).toInt();
            // A negative cache_size is in KiB, so -65536 asks for a 64 MiB page cache.
            q.exec(QStringLiteral("PRAGMA cache_size = -65536"));
        }

        status_.AtivaCirculoProcessando(QStringLiteral("Excluindo Registros"));
        QStringList limpar = {QStringLiteral("SIESTUNI"), QStringLiteral("SIGRUEMP"), QStringLiteral("ITEM"),
                              QStringLiteral("SIESTCPG"), QStringLiteral("SIGRUPO"),  QStringLiteral("CLIENTES"),
                              QStringLiteral("tipoped"),  QStringLiteral("SIRBDOC"),  QStringLiteral("SIESTTP"),
                              QStringLiteral("SIESTROT")};
        // The SIFIC tables are emptied only when the company was already of type 9 before this
        // import.
        if (tipoEmpresaAnterior == QLatin1String("9"))
            limpar << QStringLiteral("SIFICPRO") << QStringLiteral("SIFICMOD") << QStringLiteral("SIFICMED")
                   << QStringLiteral("SIFICDES");
        // All deletes run inside the transaction, so a rollback brings the old rows back.
        for (const QString& t : limpar)
            ibExcluidadosBD(dm_, t);  // a failing delete is ignored

        // The indexes of the refilled tables are built again once every row
        // is in: one build over the loaded rows costs less than keeping them
        // up to date row by row. Inside the transaction, so a rollback brings
        // them back as they were.
        QList<QPair<QString, QString>> indices;  // name, CREATE statement
        {
            QStringList marcas;
            QSqlQuery q(lite);
            for (qsizetype i = 0; i < limpar.size(); ++i)
                marcas << QStringLiteral("?");
            // Table names are compared in lower case on both sides. Indexes without SQL are the
            // ones SQLite creates for UNIQUE and PRIMARY KEY constraints; they cannot be dropped
            // and are left alone.
            q.prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"
                                     " AND lower(tbl_name) IN (%1)")
                          .arg(marcas.join(QLatin1Char(','))));
            for (const QString& t : limpar)
                q.addBindValue(t.toLower());
            if (q.exec())
                while (q.next())
                    indices.append({q.value(0).toString(), q.value(1).toString()});
            // A failed DROP INDEX is counted as an error, which rolls the whole import back at the
            // end.
            for (const auto& [nome, sql] : indices) {
                QSqlQuery d(lite);
                QString n = nome;
                n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                if (!d.exec(QStringLiteral("DROP INDEX \"%1\"").arg(n))) {
                    contaErro();
                    mensagens().eShowMessage(textoErroDm(erroSql(d.lastError())));
                }
            }
        }

        // The settings step reports its own failures and only counts them; the later steps still
        // run unless the server was lost.
        ImportaDadossis();
        // Runs after DADOS is rewritten, because the later steps read s_.iNoVendedor,
        // s_.bTAB_PRECOCliente and s_.CFG_TP_EMP.
        BuscaDadosVendedor(dm_, s_);

        // Once the server connection is lost, every later step is skipped.
        auto segue = [&] { return !servidorPerdido_; };
        if (segue()) {
            status_.AtivaCirculoProcessando(QStringLiteral("Importando Registros"));
            qint64 linhas = 0;
            ImportaWebClientes(linhas);
        }
        if (segue()) {
            status_.AtivaCirculoProcessando(QStringLiteral("Importando Outras Tabelas"));
            // Processes window events in slices of up to 50 ms until pausaMs_ has passed.
            const QDeadlineTimer pausa(pausaMs_);
            do {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            } while (!pausa.hasExpired());
        }
        // Each table reports and counts its own failure, so one table failing does not stop the
        // others unless it cost the connection.
        for (const char* t : {"SIGRUPO", "SIESTUNI", "SIGRUEMP", "SIESTCPG", "ITEM", "tipoped", "SIRBDOC", "SIESTROT"})
            if (segue())
                ImportaWebTabela(QLatin1String(t));

        // With price tables per client, SIESTTP is imported and then trimmed to the tables the
        // imported clients use, and ITEM to the products listed in those tables.
        if (segue() && s_.bTAB_PRECOCliente) {
            ImportaWebTabela(QStringLiteral("SIESTTP"));
            // Keep only the price tables the salesperson's clients use, and
            // only the products listed in them.
            for (const char* sql :
                 {" DELETE FROM SIESTTP WHERE CODCAD_TP NOT IN         (select codtab_cli from clientes GROUP BY "
                  "CODTAB_CLI)",
                  " DELETE FROM ITEM          WHERE CODITEM  NOT IN          (SELECT CODITEM FROM SIESTTP WHERE "
                  "CODCAD_TP IN  (select codtab_cli from clientes GROUP BY CODTAB_CLI)  GROUP BY CODITEM) "}) {
                QSqlQuery q(lite);
                if (!q.exec(QString::fromUtf8(sql))) {
                    contaErro();
                    mensagens().eShowMessage(textoErroDm(erroSql(q.lastError())));
                }
            }
        }
        // This test reads CFG_TP_EMP from the reloaded settings, that is, from the type written by
        // this import.
        if (segue() && s_.CFG_TP_EMP == QLatin1String("9")) {
            dm_.criaTabRecalchutadora();
            for (const char* t : {"SIFICPRO", "SIFICMOD", "SIFICMED", "SIFICDES"})
                if (segue())
                    ImportaWebTabela(QLatin1String(t));
        }

        // The dropped indexes are created again only on a clean run; otherwise the rollback
        // restores them.
        if (ierros_ == 0 && !servidorPerdido_)
            for (const auto& [nome, sql] : indices) {
                QSqlQuery c(lite);
                if (!c.exec(sql)) {
                    contaErro();
                    mensagens().eShowMessage(textoErroDm(erroSql(c.lastError())));
                }
            }

        if (ierros_ > 0 || servidorPerdido_) {
            status_.AtivaCirculoErro(QString());
            // The rollback restores the deleted rows, the old settings row and the dropped
            // indexes.
            transacao->rollback();
            restauraCache();
            // The settings in memory came from the rolled-back row.
            BuscaDadosVendedor(dm_, s_);
            return false;
        }
        // A failed commit goes to the catch, where destroying the transaction rolls it back.
        if (!transacao->commit())
            throw ErroPasso(transacao->erro());
        restauraCache();
        status_.AtivaCirculoFinalizou(QStringLiteral("Finalizado"));
        mensagens().eShowMessageA(QString(), QString(), QStringLiteral("IMPORTAÇÃO"),
                                  QStringLiteral("Importação Concluída com Sucesso."));
        return true;
    } catch (const std::exception& e) {
        // Any exception from the steps, including a failed commit, ends up here; the settings are
        // reloaded because the rolled-back DADOS row may differ from what is in memory.
        transacao.reset();  // rolls back what did not commit
        restauraCache();
        BuscaDadosVendedor(dm_, s_);
        const QString msg = textoSituacaoAtipica(QString::fromUtf8(e.what()));
        status_.AtivaCirculoErro(msg);
        mensagens().eShowMessage(msg);
        return false;
    }
}

bool ImportaRegistros(Tdm& dm, Settings& s, StatusSincronismo& status) {
    return ImportacaoRegistros(dm, s, status).executa();
}

// ================================================================ headless

void StatusConsole::AtivaCirculoProcessando(const QString& texto) {
    // Resetting to -1 makes the next Progresso print its first line, whatever the previous table
    // reached.
    ultimoPct_ = -1;
    mensagens().Status(texto);
}

void StatusConsole::AtivaCirculoErro(const QString& texto) {
    mensagens().Status(texto.isEmpty() ? QStringLiteral("ERRO") : QStringLiteral("ERRO: ") + texto);
}

void StatusConsole::AtivaCirculoFinalizou(const QString& texto) { mensagens().Status(texto); }

// With a total of 5000, the reports at rows 1024, 2048 and 3072 give 20%, 40% and 61%, and each is
// printed because its tens digit differs from the last one shown.
void StatusConsole::Progresso(qint64 feitos, qint64 total) {
    if (total <= 0)
        return;
    // Integer division truncates, so 1024 of 5000 is 20%.
    const qint64 pct = feitos * 100 / total;
    // A line per 10% keeps the terminal readable on big tables.
    if (pct / 10 != ultimoPct_ / 10 || ultimoPct_ < 0) {
        ultimoPct_ = pct;
        mensagens().Status(QStringLiteral("  %1 de %2 (%3%)").arg(feitos).arg(total).arg(pct));
    }
}

int ImportacaoHeadless(const QString& workDir, const QString& arquivoProvisionamento) {
    ConsoleMessageService console(false);
    return ImportacaoHeadless(workDir, arquivoProvisionamento, console);
}

int ImportacaoHeadless(const QString& workDir, const QString& arquivoProvisionamento,
                       MessageService& mensagensRun) {
    MensagensScope escopo(mensagensRun);
    // The working directory is created before Tdm opens the local database in it.
    QDir().mkpath(workDir);
    Tdm dm(workDir);
    if (!dm.conLite().isOpen()) {
        mensagens().Status(QStringLiteral("Importação não realizada: banco local indisponível"));
        return 1;
    }
    Settings s;
    // No readable settings means a new installation: the provisioning record is saved first, then
    // read back as settings.
    if (!BuscaDadosVendedor(dm, s)) {
        // A new installation: save the settings from the provisioning record
        // first, as "Salvar" does.
        const QString arquivo =
            arquivoProvisionamento.isEmpty() ? arquivoProvisionamentoPadrao(dm.diretorioTrabalho()) : arquivoProvisionamento;
        QString erro;
        const std::optional<RegistroProvisionamento> reg = LeProvisionamento(arquivo, &erro);
        if (!reg) {
            mensagens().eShowMessage(erro);
            return 1;
        }
        if (!GravaDadosVendedor(dm, s, *reg, QString()))
            return 1;
        if (!BuscaDadosVendedor(dm, s))
            return 1;
    }
    // The server connection is opened with the settings just read; a failure has already shown its
    // message.
    if (!ConfiguraBDMysqlWebInicial(dm, s))
        return 1;
    // Progress goes to the console as lines of text, one per ten percent.
    StatusConsole status;
    return ImportaRegistros(dm, s, status) ? 0 : 1;
}

}  // namespace tv
