/*
 * Exports the orders still pending in the local database to the MySQL server as one numbered
 * batch. executa first settles batches remembered in LOTE_ENVIO by an earlier run, counts pending
 * orders, takes a batch number under a server-wide named lock, and remembers it locally. It then
 * stamps the pending orders and their items with that number inside a local transaction and makes
 * sure the server has the optional order columns. Next, inside a server transaction, it sends
 * orders and then items as multi-row INSERTs built by LinhaSql over the connection's own C handle,
 * and marks the LOTE row complete. Only after the server commit and a read-back of ST_EXPORTADO
 * does it commit the local stamps. Shared state (iLote_, the counters, mapas_, nomesPedidos_,
 * colunasPedidosServidor_) passes between these steps, and every failure is thrown as
 * ErroExportacao and caught in executa.
 */
#include "sync/uExportarPedidos.h"

#include <QDateTime>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>
#include <stdexcept>

#include <mysql.h>

#include "core/MessageService.h"
#include "core/regras/Money.h"
#include "data/SettingsService.h"
#include "data/Transacao.h"
#include "data/sdm.h"
#include "sync/uImportaRegistros.h"

namespace tv {

namespace {

// A failure that ends the export; the text follows "Pedidos não exportados\r => ".
struct ErroExportacao : std::runtime_error {
    // The text is stored as UTF-8 in std::string, and texto() decodes it the same way, so accented
    // messages survive the round trip through what().
    explicit ErroExportacao(const QString& t) : std::runtime_error(t.toStdString()) {}
    QString texto() const { return QString::fromStdString(what()); }
};

// Prefers the server's own message, trimmed, and falls back to Qt's combined text when the driver
// gave none.
QString erroSql(const QSqlError& e) {
    const QString banco = e.databaseText().trimmed();
    return banco.isEmpty() ? e.text() : banco;
}

constexpr int kChaveDuplicada = 1062;  // ER_DUP_ENTRY
// A statement is sent before it passes this size, well under the server's
// default max_allowed_packet (16 MiB), whatever the remarks' length.
constexpr qsizetype kBytesPorInsercao = 4 * 1024 * 1024;

// Pending: no batch number yet. 0 counts as none (batch numbers start at 1),
// as the order list counts it.
const QString kPendente = QStringLiteral("(LOTE_WEB is null or LOTE_WEB = '' or LOTE_WEB = 0)");

// Wraps the name in backticks without escaping anything inside it; every name passed here comes
// from this file's fixed table names and column lists.
QString quoteMysql(const QString& nome) { return QLatin1Char('`') + nome + QLatin1Char('`'); }

// Four-decimal money value as the exact decimal text the server stores. It is
// the program's own text (digits, '.', '-'), carried as a QByteArray so the
// row writer sends it as a numeric literal.
QVariant dinheiro(const Currency& c) { return QByteArray::number(c.toDouble(), 'f', 4); }
Currency moeda(const QVariant& v) { return v.isNull() ? Currency() : Currency::deDouble(v.toDouble()); }

// A null QVariant typed as QString. isNull() is true, so LinhaSql writes NULL, and a bound query
// gets a typed null.
QVariant nulo() { return QVariant(QMetaType::fromType<QString>()); }

// 'yyyy-mm-dd' (the local date text) as the server's date and time.
QVariant dataHora(const QVariant& v) {
    // Null and blank values both trim to an empty text and become NULL.
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return nulo();
    // Keeps the first ten characters, so a text such as 'yyyy-mm-dd hh:mm' loses its time part and
    // gets midnight appended.
    return t.left(10) + QStringLiteral(" 00:00:00");
}

// Parses the text form, so " 42 " gives 42 while "", "12a" or a null give NULL. The result is a
// LongLong, which LinhaSql writes as bare digits.
QVariant inteiroOuNulo(const QVariant& v) {
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : nulo();
}

// conMysql's own MYSQL handle: the batch's rows go through the C API.
MYSQL* handleMysql(const QSqlDatabase& db) {
    // A closed connection or one without a driver has no handle; callers throw their own error on
    // nullptr.
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // Qt names the type after the C struct ("st_mysql*") or the typedef.
    if (!v.isValid() || (qstrcmp(v.typeName(), "MYSQL*") != 0 && qstrcmp(v.typeName(), "st_mysql*") != 0))
        return nullptr;
    // The variant holds the MYSQL* pointer itself, so constData is dereferenced once. Statements
    // sent through this handle share the QSqlDatabase session, including its open transaction.
    return *static_cast<MYSQL* const*>(v.constData());
}

// One row of a multi-row INSERT, "(v1,v2,...)".
//
// Values reach the server as literals escaped by the client library's own
// mysql_real_escape_string, which knows the connection's character set and
// the server's NO_BACKSLASH_ESCAPES mode, and every text sits inside quotes:
// no value can end its literal, so this is as safe as a bound parameter. It
// spares the driver's prepare/bind/execute per statement and the per-value
// conversions, which cost several times the rows' own writing.
class LinhaSql {
public:
    // The buffer starts with '('; n_ counts the values written so far, which decides whether a
    // comma goes before the next one.
    explicit LinhaSql(MYSQL* h) : h_(h) { b_ += '('; }
    LinhaSql& operator<<(const QVariant& v) {
        if (n_++)
            b_ += ',';
        // Checked before the type switch: the typed nulls from nulo() would otherwise fall to the
        // default case and be quoted as empty text.
        if (v.isNull()) {
            b_ += "NULL";
            return *this;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            // All integer types are written as plain digits through toLongLong.
            b_ += QByteArray::number(v.toLongLong());
            return *this;
        case QMetaType::Bool:
            b_ += v.toBool() ? '1' : '0';
            return *this;
        case QMetaType::Double:
        case QMetaType::Float:
            // 17 significant digits are enough to read back the same double.
            b_ += QByteArray::number(v.toDouble(), 'g', 17);
            return *this;
        case QMetaType::QByteArray:
            // A QByteArray marks a money value from dinheiro(); the check in decimal() decides
            // whether it goes out unquoted.
            decimal(v.toByteArray());
            return *this;
        default:
            // Every other type, including QString, is sent as quoted, escaped UTF-8 text.
            texto(v.toString().toUtf8());
            return *this;
        }
    }
    // Moves the buffer out; the LinhaSql holds nothing useful afterwards and serves for one row
    // only.
    QByteArray fecha() {
        b_ += ')';
        return std::move(b_);
    }

private:
    // A money value from dinheiro(); anything else is quoted like a text.
    void decimal(const QByteArray& t) {
        // An empty value would leave nothing between the commas, so it is written as the quoted
        // text ''.
        if (t.isEmpty()) {
            texto(t);
            return;
        }
        // Any character other than a digit, '.' or '-' makes the value go out quoted, so only
        // numeric-looking text is written bare.
        for (char c : t)
            if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) {
                texto(t);
                return;
            }
        b_ += t;
    }
    void texto(const QByteArray& t) {
        const qsizetype ini = b_.size();
        // Grows by the worst case: every byte escaped to two bytes, plus both quotes. The library
        // writes a terminating zero after the escaped text, exactly where the closing quote then
        // goes.
        b_.resize(ini + 2 * t.size() + 2);
        char* d = b_.data() + ini;
        *d = '\'';
        // Returns the length of the escaped text, which can be anywhere from t.size() to 2 *
        // t.size().
        const unsigned long n = mysql_real_escape_string(h_, d + 1, t.constData(), static_cast<unsigned long>(t.size()));
        d[n + 1] = '\'';
        // Trims the buffer to its real length: for example, a 3-byte text with one quote in it
        // becomes 4 escaped bytes plus 2 quotes.
        b_.resize(ini + qsizetype(n) + 2);
    }
    // Borrowed from the server connection and never freed here; it must stay open while the row is
    // built.
    MYSQL* h_;
    QByteArray b_;
    int n_ = 0;
};

// Fixes the order of the order INSERT's columns. enviaPedidos fills values by these exact names,
// and any name it leaves out is written as NULL.
const QStringList kColunasPedidos = {
    QStringLiteral("codigo_ped"),  QStringLiteral("cod_cli"),     QStringLiteral("nome"),
    QStringLiteral("cond_pgto"),   QStringLiteral("vr_total"),    QStringLiteral("vr_desc"),
    QStringLiteral("VR_ACRE"),     QStringLiteral("tbl_preco"),   QStringLiteral("tipo_ped"),
    QStringLiteral("no_dav"),      QStringLiteral("obs_ped"),     QStringLiteral("NO_LOTE"),
    QStringLiteral("data_ped"),    QStringLiteral("status_ped"),  QStringLiteral("codvend_ped"),
    QStringLiteral("form_pgto"),   QStringLiteral("filial"),      QStringLiteral("cod_mapa"),
    QStringLiteral("OBS_PVE"),     QStringLiteral("no_nf_col"),   QStringLiteral("ser_nf_col"),
    QStringLiteral("dt_nf_col"),   QStringLiteral("vr_nf_col"),   QStringLiteral("CODDOC_PED")};
// Added by the export when missing; left out of the insert when they could not be.
const QStringList kColunasOpcionais = {QStringLiteral("CODDOC_PED"), QStringLiteral("no_nf_col"),
                                       QStringLiteral("ser_nf_col"), QStringLiteral("dt_nf_col"),
                                       QStringLiteral("vr_nf_col")};
// These columns are positional: enviaItens streams its 19 values in exactly this order (13 fixed
// ones, 4 optional, PROC_ITP and COMPL_ITP), so the two lists must change together.
const QStringList kColunasItens = {
    QStringLiteral("codigo"),      QStringLiteral("no_dav"),     QStringLiteral("codpro_ped"),
    QStringLiteral("qtde"),        QStringLiteral("vr_unit"),    QStringLiteral("vr_vendido"),
    QStringLiteral("vr_desc"),     QStringLiteral("DESC_P_PED"), QStringLiteral("ACREC_P_PED"),
    QStringLiteral("ACREC_PED"),   QStringLiteral("vr_total"),   QStringLiteral("item_status"),
    QStringLiteral("NO_LOTE"),     QStringLiteral("MEDI_ITP"),   QStringLiteral("MODE_ITP"),
    QStringLiteral("DESEN_ITP"),   QStringLiteral("NOFOGO_ITP"), QStringLiteral("PROC_ITP"),
    QStringLiteral("COMPL_ITP")};

}  // namespace

// ---------------------------------------------------------------- rules

void MapasLote::nota(int codMapa) {
    // Codes of 1 or less, including 0, count as map 1; codes above 3 are not recorded.
    if (codMapa <= 1)
        mapa1 = true;
    else if (codMapa == 2)
        mapa2 = true;
    else if (codMapa == 3)
        mapa3 = true;
}

// Lists the maps seen in ascending order, so maps 1 and 3 give "1/3/"; with none seen the result
// is "1" without a slash.
QString MapasLote::rotas() const {
    QString r;
    if (mapa1)
        r += QStringLiteral("1/");
    if (mapa2)
        r += QStringLiteral("2/");
    if (mapa3)
        r += QStringLiteral("3/");
    return r.isEmpty() ? QStringLiteral("1") : r;
}

// The highest map seen, or 1 when none was recorded.
int MapasLote::noMapa() const { return mapa3 ? 3 : (mapa2 ? 2 : 1); }

QString codMapaServidor(int codMapa) {
    // Map 0 is sent as 1, so 0 gives "000001" and 2 gives "000002" (six digits, zero-padded).
    const int c = codMapa == 0 ? 1 : codMapa;
    return QStringLiteral("%1").arg(c, 6, 10, QLatin1Char('0'));
}

// Returns -1 when the database is closed or the query fails, which callers tell apart from 0
// pending orders.
int contaPedidosPendentes(Tdm& dm) {
    QSqlDatabase db = dm.conLite();
    if (!db.isOpen())
        return -1;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from PEDIDOS where ") + kPendente) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// ---------------------------------------------------------------- export

ExportacaoPedidos::ExportacaoPedidos(Tdm& dm, Settings& s, StatusSincronismo& status)
    : dm_(dm), s_(s), status_(status) {}

void ExportacaoPedidos::defineLinhasPorInsercao(int pedidos, int itens) {
    // Values of 0 or less become 1, so each INSERT then carries a single row.
    linhasPedidos_ = qMax(1, pedidos);
    linhasItens_ = qMax(1, itens);
}

bool ExportacaoPedidos::AbreFechaTabelasExportacao(bool abre) {
    // The rows are read and written by bounded statements; opening only
    // means both connections are usable. The server connection stays open
    // after an export, as after an import.
    if (!abre)
        return true;
    // Opens the local connection only when it is closed. The server connection is only checked
    // here, not opened.
    if (!dm_.conLite().isOpen() && !dm_.abreConLite())
        return false;
    return dm_.conMysql().isOpen();
}

bool ExportacaoPedidos::CriaLoteWeb() {
    // Cleared first, so a failure leaves no number from an earlier batch in iLote_.
    iLote_ = 0;
    QSqlDatabase web = dm_.conMysql();
    // Stays NULL when the vendedor table is empty or its code is not an integer; executa later
    // overwrites COD_VENDEDOR with the code from the settings.
    QVariant vendedor = nulo();
    {
        QSqlQuery v(dm_.conLite());
        if (v.exec(QStringLiteral("select * from vendedor")) && v.next())
            vendedor = inteiroOuNulo(v.value(QStringLiteral("CODIGO_VEN")));
    }
    // The number is the highest COD_LOTE plus one. Reading the maximum and
    // inserting the row happen under a server-wide named lock: it serialises
    // exporters whatever the table's engine and whether COD_LOTE has a key
    // (a locking read would need InnoDB and, without a key, locks the whole
    // table with gap locks that deadlock concurrent inserts). The lock is the
    // session's, so a dropped connection releases it. The row is committed at
    // once, so the number stays taken even when the batch then fails; a
    // duplicate key (a writer that ignores the lock) takes the next number.
    QSqlQuery q(web);
    // The lock name includes the database name, so exporters to different databases on one server
    // do not wait for each other.
    const QString nomeTrava = QStringLiteral("tarvelle.LOTE.") + web.databaseName();
    q.prepare(QStringLiteral("SELECT GET_LOCK(?, 30)"));
    q.addBindValue(nomeTrava);
    // GET_LOCK returns 1 once the lock is held. It returns 0 after 30 seconds of waiting, and a
    // NULL result also reads as 0; a query error is reported with its own text.
    if (!q.exec() || !q.next() || q.value(0).toInt() != 1) {
        throw ErroExportacao(q.lastError().isValid() ? erroSql(q.lastError())
                                                     : QStringLiteral("Numeração de lotes ocupada no servidor"));
    }
    // Frees the result before the next statements run on the same connection.
    q.finish();
    // Releases the lock from its destructor on every exit from this method, including the throws
    // below.
    struct Libera {
        QSqlDatabase db;
        QString nome;
        ~Libera() {
            QSqlQuery r(db);
            r.prepare(QStringLiteral("SELECT RELEASE_LOCK(?)"));
            r.addBindValue(nome);
            r.exec();
        }
    } libera{web, nomeTrava};

    // Each try reads the maximum again, so a duplicate key caused by another writer moves on to
    // the next free number; after five failures the method gives up.
    for (int tentativa = 0; tentativa < 5; ++tentativa) {
        QSqlQuery m(web);
        if (!m.exec(QStringLiteral("select MAX(COD_LOTE) as cod_lote from LOTE")) || !m.next())
            throw ErroExportacao(erroSql(m.lastError()));
        // A maximum of 41 gives batch 42, and an empty table gives 1.
        const int lote = m.value(0).toInt() + 1;  // null reads as 0
        m.finish();
        QSqlQuery ins(web);
        ins.prepare(QStringLiteral("INSERT INTO LOTE (COD_LOTE, data, COD_VENDEDOR, NO_PEDIDOS, NO_MAPA, "
                                   "NO_PED_PRODUTOS, ST_EXPORTADO, ST_importado, ROTAS) "
                                   "VALUES (?, ?, ?, 0, 0, 0, '', '', '')"));
        ins.addBindValue(lote);
        ins.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        ins.addBindValue(vendedor);
        if (ins.exec()) {
            iLote_ = lote;
            return true;
        }
        // The driver reports the server's error number as text, so it is compared against "1062";
        // any other error ends the export at once.
        if (ins.lastError().nativeErrorCode() != QString::number(kChaveDuplicada))
            throw ErroExportacao(erroSql(ins.lastError()));
    }
    throw ErroExportacao(QStringLiteral("Não foi possível numerar o lote no servidor"));
}

// Writes the batch number locally before the local transaction is opened. It therefore survives a
// rollback of the stamps, and ReconciliaLotesPendentes can ask the server about it on the next
// run.
bool ExportacaoPedidos::lembraLote() {
    QSqlQuery q(dm_.conLite());
    q.prepare(QStringLiteral("insert into LOTE_ENVIO (COD_LOTE, DATA) values (?, ?)"));
    q.addBindValue(iLote_);
    q.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    if (!q.exec())
        throw ErroExportacao(erroSql(q.lastError()));
    return true;
}

// Runs inside the local transaction opened by executa. It returns false when no order was pending
// any more, and the caller then abandons the batch.
bool ExportacaoPedidos::MarcaPedidosLote() {
    QSqlDatabase lite = dm_.conLite();
    QSqlQuery q(lite);
    q.prepare(QStringLiteral("UPDATE PEDIDOS set LOTE_WEB = ?, STATUS_PED = 'S' where ") + kPendente);
    q.addBindValue(iLote_);
    if (!q.exec())
        throw ErroExportacao(erroSql(q.lastError()));
    if (q.numRowsAffected() <= 0)
        return false;
    // Only the items of the orders of this batch: an item whose order was
    // sent before must not turn up under another batch.
    QSqlQuery i(lite);
    // Items are stamped only when pending and belonging to an order this batch has just stamped.
    i.prepare(QStringLiteral("UPDATE PEDPROD set LOTE_WEB = ? where ") + kPendente +
              QStringLiteral(" and CODIGO_PED in (select CODIGO_PED from PEDIDOS where LOTE_WEB = ?)"));
    i.addBindValue(iLote_);
    i.addBindValue(iLote_);
    if (!i.exec())
        throw ErroExportacao(erroSql(i.lastError()));
    return true;
}

// Has nothing to do: the reads are done by enviaPedidos and enviaItens.
bool ExportacaoPedidos::SelecionaPedidosLote() {
    // Opened by enviaPedidos / enviaItens, one forward-only pass each.
    return true;
}

// A failed ALTER TABLE is only reported, never thrown. Reading the server's columns again
// afterwards leaves out of the insert any optional column that could not be created.
void ExportacaoPedidos::CriaCamposPedidosWeb() {
    QSqlDatabase web = dm_.conMysql();
    for (const QString& campo : kColunasOpcionais) {
        if (ChecaCampoTabelaWeb(dm_, QStringLiteral("pedidos"), campo))
            continue;
        QString sql;
        if (campo == QLatin1String("CODDOC_PED"))
            sql = QStringLiteral(" ALTER TABLE pedidos ADD CODDOC_PED integer  DEFAULT NULL;");
        else if (campo == QLatin1String("no_nf_col"))
            sql = QStringLiteral(" ALTER TABLE ") + QStringLiteral("pedidos") + QStringLiteral(" ADD ") + campo +
                  QStringLiteral(" integer  DEFAULT NULL;");
        else if (campo == QLatin1String("ser_nf_col"))
            sql = QStringLiteral(" ALTER TABLE pedidos ADD ") + campo + QStringLiteral(" varchar(3) DEFAULT NULL;");
        else if (campo == QLatin1String("dt_nf_col"))
            sql = QStringLiteral(" ALTER TABLE pedidos ADD ") + campo + QStringLiteral(" date DEFAULT NULL;");
        else
            sql = QStringLiteral(" ALTER TABLE pedidos ADD ") + campo + QStringLiteral(" NUMERIC(16,2) DEFAULT 0;");
        QSqlQuery q(web);
        if (!q.exec(sql)) {
            if (campo == QLatin1String("CODDOC_PED"))
                mensagens().eShowMessage(QStringLiteral("InsereWebPedidos:") + erroSql(q.lastError()));
            else
                mensagens().ShowMessage(QStringLiteral("Erro na criação do campo: ") + campo +
                                        QStringLiteral(" da tabela ") + QStringLiteral("pedidos"));
        }
    }
    // The columns the insert may name: the optional ones only when present.
    colunasPedidosServidor_.clear();
    QSqlQuery q(web);
    // LIMIT 0 returns no rows, only the record with the table's current columns.
    if (!q.exec(QStringLiteral("select * from pedidos LIMIT 0")))
        throw ErroExportacao(erroSql(q.lastError()));
    const QSqlRecord rec = q.record();
    for (const QString& c : kColunasPedidos)
        if (!kColunasOpcionais.contains(c) || temCampoExato(rec, c))
            colunasPedidosServidor_ << c;
}

// Sends every row in one INSERT. linhas and donos run in parallel, so donos[i] names the order
// behind linhas[i].
void ExportacaoPedidos::insereLinhas(const QString& tabela, const QStringList& colunas,
                                     const QList<QByteArray>& linhas, const QStringList& donos) {
    if (linhas.isEmpty())
        return;
    MYSQL* h = handleMysql(dm_.conMysql());
    if (!h)
        throw ErroExportacao(QStringLiteral("Conexão com o servidor indisponível"));
    QByteArray cabeca = "INSERT INTO " + quoteMysql(tabela).toUtf8() + " (";
    for (int i = 0; i < colunas.size(); ++i) {
        if (i)
            cabeca += ',';
        cabeca += quoteMysql(colunas[i]).toUtf8();
    }
    cabeca += ") VALUES ";
    // The final size is computed first so the statement is built in a single allocation; each row
    // adds its own bytes plus one for the comma.
    qsizetype tamanho = cabeca.size();
    for (const QByteArray& l : linhas)
        tamanho += l.size() + 1;
    QByteArray sql;
    sql.reserve(tamanho);
    sql += cabeca;
    for (int i = 0; i < linhas.size(); ++i) {
        if (i)
            sql += ',';
        sql += linhas[i];
    }
    auto executa = [h](const QByteArray& texto) {
        return mysql_real_query(h, texto.constData(), static_cast<unsigned long>(texto.size())) == 0;
    };
    if (executa(sql))
        return;
    // Read before the retries below, which overwrite the connection's last error.
    const unsigned int codigo = mysql_errno(h);
    const QString razao = QString::fromUtf8(mysql_error(h));
    // Client errors (2000 and up: connection lost, server gone) name no row.
    if (codigo >= 2000)
        throw ErroExportacao(razao);
    // The server refused the statement (InnoDB undid it): find the row, so
    // the message names the order the salesperson has to correct.
    for (int i = 0; i < linhas.size(); ++i) {
        // Retries each row on its own to find the one refused. Rows that pass here exist only in
        // the open server transaction, which executa rolls back after the throw.
        if (!executa(cabeca + linhas[i]))
            throw ErroExportacao(donos[i] + QStringLiteral(" recusado pelo servidor: ") +
                                 QString::fromUtf8(mysql_error(h)));
    }
    // Every row passed on its own, so the statement's original reason is reported.
    throw ErroExportacao(razao);
}

void ExportacaoPedidos::enviaPedidos() {
    QSqlQuery q(dm_.conLite());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM PEDIDOS WHERE LOTE_WEB = ? order by CODIGO_PED"));
    q.addBindValue(iLote_);
    if (!q.exec())
        throw ErroExportacao(erroSql(q.lastError()));
    const QSqlRecord rec = q.record();
    // indexOf returns -1 for a missing column, which the checks below rely on.
    auto ix = [&](const char* c) { return rec.indexOf(QLatin1String(c)); };
    const int iCod = ix("CODIGO_PED"), iCli = ix("CDCLI_PED"), iNome = ix("NOME"), iCpg = ix("CDCPG_PED"),
              iTot = ix("VRTOT_PED"), iDesc = ix("VR_DESC"), iEnt = ix("VRENT_PED"), iAcre = ix("VR_ACRE"),
              iTm = ix("COD_TM_PED"), iData = ix("DATA_PED"), iVe = ix("COD_VE_PED"), iFp = ix("FORM_PGTO"),
              iMapa = ix("COD_MAPA"), iObs = ix("OBS_PED"), iDoc = ix("CODDOC_PED"), iNf = ix("no_nf_col"),
              iSer = ix("ser_nf_col"), iDtNf = ix("dt_nf_col"), iVrNf = ix("vr_nf_col");
    // These columns are required, and one missing column stops the export before any row is read.
    for (int i : {iCod, iCli, iNome, iCpg, iTot, iDesc, iEnt, iAcre, iTm, iData, iVe, iFp, iMapa, iObs})
        if (i < 0)
            throw ErroExportacao(QStringLiteral("Tabela PEDIDOS local sem as colunas da exportação"));
    // The four note columns are sent only when CFG_TP_EMP is "9" and the local table has all four
    // of them.
    const bool recauchutadora = s_.CFG_TP_EMP == QLatin1String("9");
    // A missing local column is reported once per export, not once per order.
    if (iDoc < 0 || (recauchutadora && (iNf < 0 || iSer < 0 || iDtNf < 0 || iVrNf < 0)))
        mensagens().eShowMessage(QStringLiteral("InsereWebPedidos:") +
                                 QStringLiteral("Campos do documento ausentes na tabela PEDIDOS local"));
    const bool fpgto = s_.CFG_FPGTO == QLatin1String("S");
    MYSQL* h = handleMysql(dm_.conMysql());
    if (!h)
        throw ErroExportacao(QStringLiteral("Conexão com o servidor indisponível"));

    QList<QByteArray> linhas;
    QStringList donos;
    qsizetype bytes = 0;
    // Sends the collected rows, resets the row list, the owners and the byte count, and reports
    // progress. At the final call with no rows left, insereLinhas returns at once, but progress is
    // still reported.
    auto descarrega = [&] {
        bytes = 0;
        insereLinhas(QStringLiteral("pedidos"), colunasPedidosServidor_, linhas, donos);
        linhas.clear();
        donos.clear();
        status_.Progresso(nPedidos_, nPendentes_);
        etapa(Etapa::PedidoEnviado, nPedidos_);
    };
    while (q.next()) {
        const qint64 codigo = q.value(iCod).toLongLong();
        const int mapa = q.value(iMapa).toInt();
        mapas_.nota(mapa);
        // Values are keyed by server column name; only the names in colunasPedidosServidor_ are
        // written, in that list's order.
        QHash<QString, QVariant> v;
        // Sent as NULL; the local order code travels in no_dav instead, which
        // ReconciliaLotesPendentes reads back.
        v.insert(QStringLiteral("codigo_ped"), nulo());
        v.insert(QStringLiteral("cod_cli"), q.value(iCli));
        v.insert(QStringLiteral("nome"), q.value(iNome));
        v.insert(QStringLiteral("cond_pgto"), q.value(iCpg));
        // The sum of VRTOT_PED, VR_DESC and VRENT_PED: 90, 10 and 5 give "105.0000".
        v.insert(QStringLiteral("vr_total"),
                 dinheiro(moeda(q.value(iTot)) + moeda(q.value(iDesc)) + moeda(q.value(iEnt))));
        v.insert(QStringLiteral("vr_desc"), dinheiro(moeda(q.value(iDesc))));
        v.insert(QStringLiteral("VR_ACRE"), dinheiro(moeda(q.value(iAcre))));
        v.insert(QStringLiteral("tbl_preco"), QString(""));
        v.insert(QStringLiteral("tipo_ped"), q.value(iTm));
        v.insert(QStringLiteral("no_dav"), QString::number(codigo));
        v.insert(QStringLiteral("obs_ped"), nulo());
        v.insert(QStringLiteral("NO_LOTE"), iLote_);
        v.insert(QStringLiteral("data_ped"), dataHora(q.value(iData)));
        v.insert(QStringLiteral("status_ped"), QStringLiteral("S"));
        v.insert(QStringLiteral("codvend_ped"), q.value(iVe));
        // "0" unless CFG_FPGTO is "S".
        v.insert(QStringLiteral("form_pgto"), fpgto ? q.value(iFp).toString() : QStringLiteral("0"));
        v.insert(QStringLiteral("filial"), QStringLiteral("1"));
        v.insert(QStringLiteral("cod_mapa"), codMapaServidor(mapa));
        v.insert(QStringLiteral("OBS_PVE"), q.value(iObs).isNull() ? nulo() : q.value(iObs));
        // Sent as quoted text when the local column exists, and as NULL otherwise.
        v.insert(QStringLiteral("CODDOC_PED"), iDoc >= 0 ? QVariant(q.value(iDoc).toString()) : nulo());
        if (recauchutadora && iNf >= 0 && iSer >= 0 && iDtNf >= 0 && iVrNf >= 0) {
            v.insert(QStringLiteral("no_nf_col"), inteiroOuNulo(q.value(iNf)));
            v.insert(QStringLiteral("ser_nf_col"), q.value(iSer).isNull() ? nulo() : q.value(iSer).toString());
            v.insert(QStringLiteral("dt_nf_col"), dataHora(q.value(iDtNf)));
            v.insert(QStringLiteral("vr_nf_col"), dinheiro(moeda(q.value(iVrNf))));
        }
        LinhaSql linha(h);
        for (const QString& c : colunasPedidosServidor_)
            linha << v.value(c, nulo());
        linhas << linha.fecha();
        bytes += linhas.last().size();
        const QString dono = QStringLiteral("Pedido %1 (cliente %2 - %3)")
                                 .arg(codigo)
                                 .arg(q.value(iCli).toString(), q.value(iNome).toString().trimmed());
        donos << dono;
        // Kept for enviaItens, which names an item's order by this text when the server refuses
        // the item.
        nomesPedidos_.insert(codigo, dono);
        ++nPedidos_;
        // A flush happens at the row limit or at the byte cap, whichever comes first: with
        // linhasPedidos_ at 100, the 100th row flushes unless the 4 MiB cap was reached earlier.
        if (linhas.size() >= linhasPedidos_ || bytes >= kBytesPorInsercao)
            descarrega();
    }
    // next() also returns false on a read error, so the loop's end is checked for one before the
    // last flush.
    if (q.lastError().isValid())
        throw ErroExportacao(erroSql(q.lastError()));
    // Sends the rows left under the limit.
    descarrega();
}

void ExportacaoPedidos::enviaItens() {
    QSqlQuery q(dm_.conLite());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM PEDPROD WHERE LOTE_WEB = ? order by CODIGO_PED, CODIGO"));
    q.addBindValue(iLote_);
    if (!q.exec())
        throw ErroExportacao(erroSql(q.lastError()));
    const QSqlRecord rec = q.record();
    auto ix = [&](const char* c) { return rec.indexOf(QLatin1String(c)); };
    const int iPed = ix("CODIGO_PED"), iPro = ix("CODPRO_PED"), iQt = ix("QTDE_PED"), iUnit = ix("VRUNIT_PED"),
              iVen = ix("PRVEN_PED"), iDesc = ix("DESC_PED"), iDescP = ix("DESC_P_PED"), iAcreP = ix("ACREC_P_PED"),
              iAcre = ix("ACREC_PED"), iTot = ix("VR_TOTA_PED"), iCompl = ix("COMPL_PED"), iMed = ix("MEDIDA_PED"),
              iMod = ix("MODELO_PED"), iDes = ix("DESENHO_PED"), iFogo = ix("NOFOGO_PED");
    for (int i : {iPed, iPro, iQt, iUnit, iVen, iDesc, iDescP, iAcreP, iAcre, iTot, iCompl})
        if (i < 0)
            throw ErroExportacao(QStringLiteral("Tabela PEDPROD local sem as colunas da exportação"));
    // Unlike the orders, the item columns also fall back to NULL when any of the four local
    // columns is missing.
    const bool recauchutadora =
        s_.CFG_TP_EMP == QLatin1String("9") && iMed >= 0 && iMod >= 0 && iDes >= 0 && iFogo >= 0;
    // Non-null values become QString, so they are quoted: a product code stored as the integer 123
    // goes out as '123'.
    auto texto = [](const QVariant& v) { return v.isNull() ? nulo() : QVariant(v.toString()); };
    MYSQL* h = handleMysql(dm_.conMysql());
    if (!h)
        throw ErroExportacao(QStringLiteral("Conexão com o servidor indisponível"));

    QList<QByteArray> linhas;
    QStringList donos;
    qsizetype bytes = 0;
    auto descarrega = [&] {
        bytes = 0;
        insereLinhas(QStringLiteral("pedprod"), kColunasItens, linhas, donos);
        linhas.clear();
        donos.clear();
        etapa(Etapa::ItemEnviado, nItens_);
    };
    while (q.next()) {
        const qint64 pedido = q.value(iPed).toLongLong();
        LinhaSql l(h);
        // The stream order must match kColunasItens. no_dav gets the local order code, the same
        // value enviaPedidos writes into the order's no_dav.
        l << nulo() << pedido << texto(q.value(iPro)) << dinheiro(moeda(q.value(iQt)))
          << dinheiro(moeda(q.value(iUnit))) << dinheiro(moeda(q.value(iVen))) << dinheiro(moeda(q.value(iDesc)))
          << dinheiro(moeda(q.value(iDescP))) << dinheiro(moeda(q.value(iAcreP))) << dinheiro(moeda(q.value(iAcre)))
          << dinheiro(moeda(q.value(iTot))) << QStringLiteral("S") << iLote_;
        if (recauchutadora)
            l << inteiroOuNulo(q.value(iMed)) << inteiroOuNulo(q.value(iMod)) << inteiroOuNulo(q.value(iDes))
              << texto(q.value(iFogo));
        else
            l << nulo() << nulo() << nulo() << nulo();
        // PROC_ITP is always NULL; COMPL_ITP comes from COMPL_PED.
        l << nulo() << texto(q.value(iCompl));
        linhas << l.fecha();
        bytes += linhas.last().size();
        // Falls back to "Pedido N" when the order was not sent in this run.
        donos << QStringLiteral("Item do ") +
                     nomesPedidos_.value(pedido, QStringLiteral("Pedido %1").arg(pedido));
        ++nItens_;
        if (linhas.size() >= linhasItens_ || bytes >= kBytesPorInsercao)
            descarrega();
    }
    if (q.lastError().isValid())
        throw ErroExportacao(erroSql(q.lastError()));
    descarrega();
}

// Returns false when the query fails (after a message), when the batch row is missing, or when its
// flag is not "S".
bool ExportacaoPedidos::ChecaPedidoMysqlEnviado(int lote) {
    QSqlQuery q(dm_.conMysql());
    q.prepare(QStringLiteral("Select ST_EXPORTADO FROM LOTE  WHERE COD_LOTE=?"));
    q.addBindValue(lote);
    if (!q.exec()) {
        mensagens().ShowMessage(QStringLiteral("ChecaPedidoMysqlEnviado:\r => ") + erroSql(q.lastError()));
        return false;
    }
    const bool ok = q.next() && q.value(0).toString() == QLatin1String("S");
    q.finish();
    return ok;
}

// Settles each batch left in LOTE_ENVIO by a run that stopped after lembraLote. When the server
// shows the batch complete, the local orders it contains and their items are stamped with its
// number; otherwise nothing is stamped and the record is simply dropped, so its orders stay
// pending for a new batch.
bool ExportacaoPedidos::ReconciliaLotesPendentes() {
    QSqlDatabase lite = dm_.conLite();
    QList<int> lotes;
    {
        QSqlQuery q(lite);
        if (!q.exec(QStringLiteral("select COD_LOTE from LOTE_ENVIO order by COD_LOTE")))
            throw ErroExportacao(erroSql(q.lastError()));
        while (q.next())
            lotes << q.value(0).toInt();
    }
    QSqlDatabase web = dm_.conMysql();
    for (int lote : lotes) {
        status_.AtivaCirculoProcessando(QStringLiteral("Conferindo lote %1").arg(lote));
        QSqlQuery st(web);
        st.prepare(QStringLiteral("Select ST_EXPORTADO FROM LOTE  WHERE COD_LOTE=?"));
        st.addBindValue(lote);
        if (!st.exec())
            throw ErroExportacao(erroSql(st.lastError()));
        const bool completo = st.next() && st.value(0).toString() == QLatin1String("S");
        st.finish();
        QList<qint64> pedidos;
        if (completo) {
            // Bounded by the batch: only that batch's rows are read.
            QSqlQuery p(web);
            p.setForwardOnly(true);
            // no_dav holds the local CODIGO_PED text written by enviaPedidos, read back here as a
            // number.
            p.prepare(QStringLiteral("SELECT no_dav FROM pedidos WHERE NO_LOTE = ?"));
            p.addBindValue(lote);
            if (!p.exec())
                throw ErroExportacao(erroSql(p.lastError()));
            while (p.next())
                pedidos << p.value(0).toLongLong();
        }
        Transacao t(lite);
        if (!t.ativa())
            throw ErroExportacao(t.erro());
        // The batch's order numbers go to a temporary table so that two
        // set updates stamp them, whatever the batch's size.
        QSqlQuery tmp(lite), up(lite), ui(lite), del(lite);
        // The temporary table is created once per connection and emptied before each batch.
        if (!tmp.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS LOTE_CONFIRMADO (CODIGO_PED INTEGER PRIMARY KEY)")) ||
            !tmp.exec(QStringLiteral("DELETE FROM temp.LOTE_CONFIRMADO")))
            throw ErroExportacao(erroSql(tmp.lastError()));
        // OR IGNORE skips an order number listed twice on the server, as the column is the primary
        // key.
        if (!tmp.prepare(QStringLiteral("INSERT OR IGNORE INTO temp.LOTE_CONFIRMADO (CODIGO_PED) VALUES (?)")))
            throw ErroExportacao(erroSql(tmp.lastError()));
        for (qint64 pedido : pedidos) {
            tmp.addBindValue(pedido);
            if (!tmp.exec())
                throw ErroExportacao(erroSql(tmp.lastError()));
        }
        // Items first: only those of orders still pending, which the next
        // statement stamps.
        ui.prepare(QStringLiteral("UPDATE PEDPROD set LOTE_WEB = ? where ") + kPendente +
                   QStringLiteral(" and CODIGO_PED in (select CODIGO_PED from temp.LOTE_CONFIRMADO)"
                                  " and CODIGO_PED in (select CODIGO_PED from PEDIDOS where ") +
                   kPendente + QStringLiteral(")"));
        ui.addBindValue(lote);
        if (!ui.exec())
            throw ErroExportacao(erroSql(ui.lastError()));
        up.prepare(QStringLiteral("UPDATE PEDIDOS set LOTE_WEB = ?, STATUS_PED = 'S' where ") + kPendente +
                   QStringLiteral(" and CODIGO_PED in (select CODIGO_PED from temp.LOTE_CONFIRMADO)"));
        up.addBindValue(lote);
        if (!up.exec())
            throw ErroExportacao(erroSql(up.lastError()));
        // A count the driver cannot report (-1) is taken as 0.
        const int marcados = qMax(0, up.numRowsAffected());
        tmp.exec(QStringLiteral("DELETE FROM temp.LOTE_CONFIRMADO"));
        del.prepare(QStringLiteral("delete from LOTE_ENVIO where COD_LOTE = ?"));
        del.addBindValue(lote);
        if (!del.exec())
            throw ErroExportacao(erroSql(del.lastError()));
        // The stamps and the removal of the LOTE_ENVIO row commit together, so a failure leaves
        // the batch to be settled on the next run.
        if (!t.commit())
            throw ErroExportacao(t.erro());
        nReconciliados_ += marcados;
        if (marcados > 0)
            mensagens().Status(QStringLiteral("Lote %1 já confirmado pelo servidor: %2 pedido(s) marcados como enviados")
                                   .arg(lote)
                                   .arg(marcados));
    }
    return true;
}

ExportacaoPedidos::Resultado ExportacaoPedidos::executa() {
    // Desktop systems have no network-availability service: the connection
    // attempt below is the test.
    if (!ConfiguraBDMysqlWebInicial(dm_, s_))
        return Resultado::Falhou;
    // A close call always returns true.
    AbreFechaTabelasExportacao(false);
    if (!AbreFechaTabelasExportacao(true)) {
        mensagens().eShowMessage(QStringLiteral("Pedidos não exportados\r => ") + dm_.ultimoErroLite());
        status_.AtivaCirculoErro(QStringLiteral("Pedidos Não exportados"));
        return Resultado::Falhou;
    }
    QSqlDatabase lite = dm_.conLite();
    QSqlDatabase web = dm_.conMysql();

    // Resets the counters, maps and names, so one object can run more than one export.
    nPedidos_ = nItens_ = nReconciliados_ = 0;
    mapas_ = MapasLote();
    nomesPedidos_.clear();
    bool ok = false;
    bool lembrado = false;
    // Set just before the server commit: from then on the server may hold the batch, so its
    // LOTE_ENVIO record must stay.
    bool commitTentado = false;
    bool transacaoWeb = false;
    // Optional so the local transaction can begin midway and be dropped with reset(), which
    // destroys it without a commit.
    std::optional<Transacao> t;
    try {
        if (!ChecaStatusImportaTabela(dm_))
            throw std::logic_error("");  // its message was shown
        // Runs before counting, so orders that an earlier batch already delivered are stamped and
        // not sent again.
        ReconciliaLotesPendentes();

        // Nothing pending: no batch is opened at all.
        nPendentes_ = contaPedidosPendentes(dm_);
        if (nPendentes_ < 0)
            throw ErroExportacao(erroSql(lite.lastError()));
        if (nPendentes_ == 0) {
            mensagens().eShowMessageA(QStringLiteral("ALERTA"), QStringLiteral("ALERTA"), QStringLiteral("EXPORTAÇÃO"),
                                      QStringLiteral("Nenhum pedido a ser Exportado!"));
            // Returns before any batch is created or remembered.
            return Resultado::NadaPendente;
        }
        // The completion names the salesperson; without a code it could only
        // fail after every row was written.
        bool vendedorOk = false;
        // " 12 " gives 12; an empty or non-numeric code stops the export before any batch is
        // created.
        const int vendedor = s_.wedtVendedor.trimmed().toInt(&vendedorOk);
        if (!vendedorOk)
            throw ErroExportacao(QStringLiteral("Código do vendedor não informado nas configurações"));

        status_.AtivaCirculoProcessando(QStringLiteral("Criando lote"));
        CriaLoteWeb();
        etapa(Etapa::LoteCriado);
        lembraLote();
        lembrado = true;
        etapa(Etapa::LoteLembrado);

        // Opened after lembraLote, so a rollback undoes the stamps while the remembered number
        // stays.
        t.emplace(lite);
        if (!t->ativa())
            throw ErroExportacao(t->erro());
        // With nothing stamped, lembrado is true and commitTentado is false, so the LOTE_ENVIO row
        // is deleted after the catch; the server's LOTE row stays taken.
        if (!MarcaPedidosLote()) {
            t.reset();
            mensagens().eShowMessageA(QStringLiteral("ALERTA"), QStringLiteral("ALERTA"), QStringLiteral("EXPORTAÇÃO"),
                                      QStringLiteral("Nenhum pedido a ser Exportado!"));
            throw std::logic_error("");
        }
        etapa(Etapa::PedidosMarcados);
        SelecionaPedidosLote();
        // ALTER TABLE commits on its own: before the batch's transaction.
        CriaCamposPedidosWeb();

        // The rows are written as UTF-8 text; the driver normally opens the
        // connection so, but its fallback for old servers would not.
        if (MYSQL* h = handleMysql(web)) {
            // Any character set whose name starts with "utf8" is accepted as it is.
            const char* cs = mysql_character_set_name(h);
            if ((!cs || qstrncmp(cs, "utf8", 4) != 0) && mysql_set_character_set(h, "utf8mb4") != 0)
                throw ErroExportacao(QString::fromUtf8(mysql_error(h)));
        }
        // Opened only after CriaCamposPedidosWeb has run.
        if (!web.transaction())
            throw ErroExportacao(erroSql(web.lastError()));
        transacaoWeb = true;
        status_.AtivaCirculoProcessando(QStringLiteral("Enviando pedidos do lote %1").arg(iLote_));
        // Starts the progress display at 0 of the count taken before the batch was created.
        status_.Progresso(0, nPendentes_);
        enviaPedidos();
        status_.AtivaCirculoProcessando(QStringLiteral("Enviando itens do lote %1").arg(iLote_));
        enviaItens();

        // Runs inside the server transaction, so the rows and the complete flag commit together.
        QSqlQuery u(web);
        u.prepare(QStringLiteral("update LOTE SET NO_PEDIDOS = ?, NO_PED_PRODUTOS=?, ST_EXPORTADO='S', NO_MAPA=?, "
                                 "ROTAS=?, COD_VENDEDOR=? WHERE COD_LOTE=?"));
        u.addBindValue(nPedidos_);
        u.addBindValue(nItens_);
        u.addBindValue(mapas_.noMapa());
        u.addBindValue(mapas_.rotas());
        u.addBindValue(vendedor);
        u.addBindValue(iLote_);
        if (!u.exec())
            throw ErroExportacao(erroSql(u.lastError()));
        // ST_EXPORTADO goes from '' to 'S', so the batch row, when found, always counts as
        // changed; 0 means the row is missing.
        if (u.numRowsAffected() != 1)
            throw ErroExportacao(QStringLiteral("Lote %1 não encontrado no servidor").arg(iLote_));

        // Set before commit(): a commit that reports failure may still have been applied on the
        // server.
        commitTentado = true;
        if (!web.commit())
            throw ErroExportacao(erroSql(web.lastError()));
        transacaoWeb = false;
        etapa(Etapa::ServidorConfirmado);

        // Reads the flag back before the local stamps commit; the local stamps and the removal of
        // LOTE_ENVIO commit together.
        if (ChecaPedidoMysqlEnviado(iLote_)) {
            QSqlQuery del(lite);
            del.prepare(QStringLiteral("delete from LOTE_ENVIO where COD_LOTE = ?"));
            del.addBindValue(iLote_);
            if (!del.exec() || !t->commit()) {
                const QString erro = del.lastError().isValid() ? erroSql(del.lastError()) : t->erro();
                t.reset();
                throw ErroExportacao(QStringLiteral("O lote %1 foi confirmado pelo servidor, mas os pedidos não "
                                                    "puderam ser marcados aqui (%2). A próxima exportação os marca "
                                                    "sem enviá-los de novo.")
                                         .arg(iLote_)
                                         .arg(erro));
            }
            ok = true;
        } else {
            // The flag could not be confirmed: the local stamps are dropped and LOTE_ENVIO is
            // kept, so the next run asks the server again.
            t.reset();
        }
    } catch (const ErroExportacao& e) {
        t.reset();
        mensagens().eShowMessage(QStringLiteral("Pedidos não exportados\r => ") + e.texto());
    } catch (const std::logic_error&) {
        t.reset();  // refused: the message was shown by the step
    } catch (const std::exception& e) {
        t.reset();
        mensagens().eShowMessage(QStringLiteral("Pedidos não exportados\r => ") + QString::fromUtf8(e.what()));
    }
    // Still set only when the failure came before the server commit; the rows sent are then
    // undone.
    if (transacaoWeb)
        web.rollback();
    // Before the commit was tried the server certainly kept nothing of this
    // batch complete: forget it. After, the next export asks the server.
    if (lembrado && !ok && !commitTentado) {
        QSqlQuery del(lite);
        del.prepare(QStringLiteral("delete from LOTE_ENVIO where COD_LOTE = ?"));
        del.addBindValue(iLote_);
        del.exec();
    }
    // ok is set only after both the server and the local commits.
    if (ok) {
        status_.AtivaCirculoFinalizou(QStringLiteral("Finalizado"));
        mensagens().eShowMessageA(QString(), QString(), QStringLiteral("EXPORTAÇÃO"),
                                  QStringLiteral("Exportação realizada com Sucesso."));
        return Resultado::Confirmado;
    }
    status_.AtivaCirculoErro(QStringLiteral("Pedidos Não exportados"));
    mensagens().eShowMessage(QStringLiteral("Pedidos Não Exportados!"));
    return Resultado::Falhou;
}

bool ExportaPedidos(Tdm& dm, Settings& s, StatusSincronismo& status) {
    // NadaPendente and Falhou both give false.
    return ExportacaoPedidos(dm, s, status).executa() == ExportacaoPedidos::Resultado::Confirmado;
}

// ---------------------------------------------------------------- headless

int ExportacaoHeadless(const QString& workDir) {
    ConsoleMessageService console(false);
    return ExportacaoHeadless(workDir, console);
}

int ExportacaoHeadless(const QString& workDir, MessageService& mensagensRun) {
    MensagensScope escopo(mensagensRun);
    // Creates the working folder first, since Tdm is built from it.
    QDir().mkpath(workDir);
    Tdm dm(workDir);
    if (!dm.conLite().isOpen()) {
        mensagens().Status(QStringLiteral("Exportação não realizada: banco local indisponível"));
        return 1;
    }
    Settings s;
    // Settings are filled from the local database; without them there is nothing to export with.
    if (!BuscaDadosVendedor(dm, s)) {
        mensagens().Status(QStringLiteral("Exportação não realizada: instalação sem configuração (execute --import)"));
        return 1;
    }
    // Shown before the export; -1 means the count could not be read.
    const int pendentes = contaPedidosPendentes(dm);
    mensagens().Status(QStringLiteral("Pedidos pendentes: %1").arg(pendentes));
    StatusConsole status;
    ExportacaoPedidos exp(dm, s, status);
    // The exit code is 0 for a confirmed batch and for nothing pending, and 1 otherwise.
    switch (exp.executa()) {
    case ExportacaoPedidos::Resultado::Confirmado:
        mensagens().Status(QStringLiteral("Lote %1 confirmado: %2 pedido(s), %3 item(ns)")
                               .arg(exp.iLote())
                               .arg(exp.pedidosEnviados())
                               .arg(exp.itensEnviados()));
        return 0;
    case ExportacaoPedidos::Resultado::NadaPendente:
        mensagens().Status(QStringLiteral("Nenhum pedido pendente: nada a exportar"));
        return 0;
    case ExportacaoPedidos::Resultado::Falhou:
        break;
    }
    mensagens().Status(QStringLiteral("Exportação não realizada"));
    return 1;
}

}  // namespace tv
