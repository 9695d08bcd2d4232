/*
 * Runs the order screen's queries on the local SQLite connection taken from the data module. Each
 * reading method checks first that the connection is open. It then runs one forward-only query and
 * reports the outcome as a bool, with the error text written through the optional erro pointer.
 * Output parameters are reset or filled only after the statement executed, and leItens writes its
 * list only when every row was read. garanteColunasColeta passes the schema changes to the data
 * module instead of running SQL itself.
 */
#include "orders/RepositorioPedido.h"

#include <QSqlError>
#include <QSqlQuery>

#include "data/sdm.h"

namespace tv {

namespace {

// Doubles any embedded double quote and wraps the result in quotes. For example, a"b becomes
// "a""b", so the name is read as one identifier.
QString cita(const QString& nome) {
    QString n = nome;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Always returns false, so callers can write return falha(q, erro). A null erro just skips the
// text.
bool falha(const QSqlQuery& q, QString* erro) {
    if (erro)
        *erro = textoErroSql(q.lastError());
    return false;
}

// Returns true when the connection is closed. The caller then returns false with this message.
bool conexaoFechada(const QSqlDatabase& db, QString* erro) {
    if (db.isOpen())
        return false;
    if (erro)
        *erro = QStringLiteral("conexão local fechada");
    return true;
}

}  // namespace

bool RepositorioPedido::maiorNumero(std::optional<qint64>* maximo, QString* erro) const {
    QSqlDatabase db = dm_.conLite();
    if (conexaoFechada(db, erro))
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // MAX + 1 as the number; NULL on an empty table.
    if (!q.exec(QStringLiteral("SELECT (MAX(CODIGO_PED) + 1) pPEDIDO FROM PEDIDOS")))
        return falha(q, erro);
    // MAX + 1 minus 1 gives back the largest number: 41 becomes 42 and then 41 again. On an empty
    // table MAX is NULL, so *maximo stays empty.
    maximo->reset();
    if (q.next() && !q.value(0).isNull())
        *maximo = q.value(0).toLongLong() - 1;
    return true;
}

bool RepositorioPedido::lePedido(qint64 codigo, std::optional<QSqlRecord>* registro, QString* erro) const {
    QSqlDatabase db = dm_.conLite();
    if (conexaoFechada(db, erro))
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("Select * From Pedidos \n where CODIGO_PED = ?")))
        return falha(q, erro);
    q.addBindValue(codigo);
    if (!q.exec())
        return falha(q, erro);
    registro->reset();
    // When no row comes back, a query error is reported as a failure, while a clean empty result
    // means the order does not exist.
    if (q.next())
        *registro = q.record();
    else if (q.lastError().isValid())
        return falha(q, erro);
    return true;
}

bool RepositorioPedido::leItens(qint64 codigo, QList<ItemPedido>* itens, QString* erro) const {
    QSqlDatabase db = dm_.conLite();
    if (conexaoFechada(db, erro))
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral(" SELECT DESCRICAO_PED AS DESCRICAO,DESC_UN_PED AS UNIDADE\n"
                                  " ,*\n"
                                  " FROM PEDPROD WHERE CODIGO_PED = ?")))
        return falha(q, erro);
    q.addBindValue(codigo);
    if (!q.exec())
        return falha(q, erro);
    // Rows are gathered in a local list, so an error part way through leaves the caller's list
    // unchanged.
    QList<ItemPedido> lidos;
    while (q.next())
        lidos.append(itemDeRegistro(q.record()));
    if (q.lastError().isValid())
        return falha(q, erro);
    *itens = std::move(lidos);
    return true;
}

bool RepositorioPedido::valorRegistroUnico(const QString& tabela, const QString& campo, QString* valor,
                                           QString* erro) const {
    QSqlDatabase db = dm_.conLite();
    if (conexaoFechada(db, erro))
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Two rows are enough to know there is more than one.
    if (!q.exec(QStringLiteral("select ") + cita(campo) + QStringLiteral(" from ") + cita(tabela) +
                QStringLiteral(" limit 2")))
        return falha(q, erro);
    valor->clear();
    QString primeiro;
    // The query returns at most two rows, and only the first value is kept. One row gives that
    // value, while zero or two rows leave *valor empty.
    int n = 0;
    while (q.next()) {
        if (n++ == 0)
            primeiro = q.value(0).toString();
    }
    if (q.lastError().isValid())
        return falha(q, erro);
    if (n == 1)
        *valor = primeiro;
    return true;
}

bool RepositorioPedido::unidadeFracionada(const QString& unidade, bool* fracionada, QString* erro) const {
    QSqlDatabase db = dm_.conLite();
    if (conexaoFechada(db, erro))
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Compared in C++, not by SQLite: the unit must match exactly, case and blanks included.
    if (!q.exec(QStringLiteral("select codigo_uni, frac_uni from SIESTUNI")))
        return falha(q, erro);
    *fracionada = false;
    // Every row is scanned. Any row whose code equals the unit and whose flag is "S" marks it
    // fractional, so duplicate rows cannot undo a match.
    while (q.next())
        if (q.value(0).toString() == unidade && q.value(1).toString() == QStringLiteral("S"))
            *fracionada = true;
    if (q.lastError().isValid())
        return falha(q, erro);
    return true;
}

bool RepositorioPedido::garanteColunasColeta() const {
    struct Coluna {
        const char* nome;
        const char* tipo;
        const char* padrao;
    };
    static const Coluna colunas[] = {
        {"no_nf_col", "integer ", "DEFAULT NULL"},
        {"ser_nf_col", "varchar(3)", "DEFAULT NULL"},
        {"dt_nf_col", "date", "DEFAULT NULL"},
        {"vr_nf_col", "NUMERIC(16,2)", "DEFAULT 0"},
    };
    bool ok = true;
    // The call comes before && ok, so each column is still tried after an earlier one failed. ok
    // ends false if any failed.
    for (const auto& c : colunas)
        ok = dm_.addCampoTabelaLocal(QStringLiteral("pedidos"), QString::fromLatin1(c.nome), QString::fromLatin1(c.tipo),
                                     QString::fromLatin1(c.padrao)) && ok;
    return ok;
}

}  // namespace tv
