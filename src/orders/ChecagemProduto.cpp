/*
 * Runs the item editor's checks against the local database through prepared statements whose
 * values are all bound by one helper that turns a failure into message text. checaProduto first
 * discards codes that are not whole numbers, then reads either the client's price table joined to
 * ITEM or ITEM itself with a price column chosen from the order type's price kind. It then asks
 * SIESTUNI whether the unit is fractional. Each result carries a situacao and, for failures, a
 * message for the screen. The tyre attribute check accepts only the three tyre tables listed
 * inside it.
 */
#include "orders/ChecagemProduto.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/MessageService.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/RegrasItens.h"
#include "core/regras/uMetodosUteis.h"
#include "data/sdm.h"

namespace tv {

namespace {

// Turns a column value into decimal text for the formatting routines: a null or non-numeric value
// becomes "0" rather than an empty string.
QString textoDecimal(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? FormataReal(d) : QStringLiteral("0");
}

// Shared by every statement here: prepares, binds `valores` in order to the '?' placeholders, and
// runs. On failure it writes the error text to `erro`, which must not be null, and returns false.
// The query is forward-only because each result is read once from its start.
bool executa(QSqlQuery& q, const QString& sql, const QVariantList& valores, QString* erro) {
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        *erro = textoErroSql(q.lastError());
        return false;
    }
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        *erro = textoErroSql(q.lastError());
        return false;
    }
    return true;
}

// Keeps the table name already set by the caller, so the message names the table searched, for
// example the fixed text followed by "ITEM".
ProdutoEncontrado naoEncontrado(ProdutoEncontrado r) {
    r.situacao = ProdutoEncontrado::NaoEncontrado;
    r.mensagem = kNenhumRegistro + r.tabela;
    return r;
}

// Fields filled before the failure stay in the result, but situacao Erro tells the screen not to
// accept the code.
ProdutoEncontrado falhou(ProdutoEncontrado r, const QString& erro) {
    r.situacao = ProdutoEncontrado::Erro;
    r.mensagem = textoSituacaoAtipica(erro);
    return r;
}

}  // namespace

int tipoPrecoDoPedido(Tdm& dm, const QString& tipoPed, QString* erro) {
    // A blank type runs no statement at all.
    if (tipoPed.trimmed().isEmpty())
        return 2;
    QSqlQuery q(dm.conLite());
    QString e;
    if (!executa(q, QStringLiteral(" select * from tipoped where codigo = ?"), {tipoPed.trimmed()}, &e)) {
        if (erro)
            *erro = e;
        return 2;
    }
    // No such type gives 2 and leaves `erro` untouched, the same result as a blank type.
    if (!q.next())
        return 2;
    const int c = q.record().indexOf(QStringLiteral("TP_PRECO"));
    if (c < 0)
        return 2;
    const QString v = q.value(c).toString().trimmed();
    if (v.isEmpty())
        return 2;
    bool ok = false;
    const int n = v.toInt(&ok);
    // Example: "3" gives 3, "x" gives 0, and a blank value has already returned 2 above.
    return ok ? n : 0;   // an unreadable kind falls to the default column
}

bool unidadeFracionada(Tdm& dm, const QString& unidade, QString* erro) {
    QSqlQuery q(dm.conLite());
    QString e;
    if (!executa(q, QStringLiteral("select FRAC_UNI from SIESTUNI where CODIGO_UNI = ?"), {unidade}, &e)) {
        if (erro)
            *erro = e;
        return false;
    }
    // Any matching row marked exactly "S" is enough; the comparison is untrimmed and
    // case-sensitive, so "s" counts as whole.
    while (q.next())
        if (q.value(0).toString() == QStringLiteral("S"))
            return true;
    return false;
}

ProdutoEncontrado checaProduto(Tdm& dm, const ConsultaProduto& c) {
    ProdutoEncontrado r;
    // The table name is set before any return, so even a Vazio result names the table.
    r.tabela = c.tabelaCliente ? QStringLiteral("SIESTTP") : QStringLiteral("ITEM");
    const QString texto = c.codigo.trimmed();
    // Only an empty text or exactly "0" is Vazio; a code made of blanks goes on and is reported as
    // not found by the numeric test below.
    if (c.codigo.isEmpty() || c.codigo == QStringLiteral("0"))
        return r;
    // The numeric form is bound, so "0012" matches product 12, and the code stored in the result
    // is the database's own.
    const auto numero = codigoProdutoNumerico(texto);
    if (!numero)
        return naoEncontrado(r);

    QSqlQuery q(dm.conLite());
    QString erro;
    if (c.tabelaCliente) {
        const QString sql = QStringLiteral(
            " SELECT TAB.CODITEM,TAB.CODCAD_TP,TAB.VENDANORM,\n"
            " TAB.DESCONTO , PRO.DESCRICAO as DESCRICAO,PRO.UNIDADE AS UNIDADE\n"
            " FROM  SIESTTP TAB ,ITEM PRO\n"
            " WHERE\n"
            " TAB.CODITEM = PRO.CODITEM\n"
            " AND TAB.CODITEM=?\n"
            " and TAB.CODCAD_TP = ?");
        if (!executa(q, sql, {*numero, c.tabelaPreco}, &erro))
            return falhou(r, erro);
        // next() is false both when there is no row and when stepping failed; lastError tells the
        // two apart.
        if (!q.next())
            return q.lastError().isValid() ? falhou(r, textoErroSql(q.lastError())) : naoEncontrado(r);
        r.codigo = q.value(0).toString();
        r.descricao = q.value(4).toString();
        r.unidade = q.value(5).toString();
        r.preco = FormataDecimais(textoDecimal(q.value(2)), 2);
    } else {
        QString erroTipo;
        // A failure to read the price kind is kept in erroTipoPreco but does not stop the lookup;
        // the column comes from whatever kind was returned.
        const QString coluna = colunaPrecoItem(tipoPrecoDoPedido(dm, c.tipoPed, &erroTipo));
        r.erroTipoPreco = erroTipo;
        // Checking for the column first keeps the statement valid on a file without DESC_MAX.
        // Putting the literal 0 in its place keeps every later column at the same index, so
        // CODITEM is still read at 11.
        const bool temDescMax = dm.ChecaCampoTabelaLocal(QStringLiteral("ITEM"), QStringLiteral("DESC_MAX"));
        // The price column comes from the fixed list above, never from input.
        const QString sql = QStringLiteral(" SELECT DESCRICAO,UNIDADE,CUSTMEDIO,CUSTMEDIO,PRECO_ENT,CUSTREPOS,SALATUAL, ") +
                            coluna + QStringLiteral(", PESO_LIQ,QTD_CAIXA,") +
                            (temDescMax ? QStringLiteral("desc_max") : QStringLiteral("0")) +
                            QStringLiteral(",CODITEM\n FROM ITEM WHERE CODITEM = ?");
        if (!executa(q, sql, {*numero}, &erro))
            return falhou(r, erro);
        if (!q.next())
            return q.lastError().isValid() ? falhou(r, textoErroSql(q.lastError())) : naoEncontrado(r);
        r.descricao = q.value(0).toString();
        r.unidade = q.value(1).toString();
        // Index 7 is the chosen price column. CUSTMEDIO is selected twice, which holds the fixed
        // positions 0 to 6 in front of it.
        r.preco = FormataValor(textoDecimal(q.value(7)));
        r.peso = q.value(8).toDouble();
        r.qtdCaixa = q.value(9).toDouble();
        r.semDescMax = !temDescMax;
        // A maximum discount is kept only for credit-feature companies when the column exists and
        // the value is positive. A value the money type cannot hold becomes zero and so is not
        // kept.
        if (c.copiaFoca && temDescMax) {
            const Currency d = Currency::tryDeDouble(q.value(10).toDouble()).value_or(Currency());
            if (d > Currency())
                r.descMax = d;
        }
        r.saldo = FormataDecimais(textoDecimal(q.value(6)), 2);
        r.codigo = q.value(11).toString();
    }
    // Releases the result before unidadeFracionada runs another statement on the same connection.
    q.finish();
    QString erroUnidade;
    // A failure here turns an otherwise complete product into Erro, even though its fields are
    // already filled.
    r.fracionada = unidadeFracionada(dm, r.unidade, &erroUnidade);
    if (!erroUnidade.isEmpty())
        return falhou(r, erroUnidade);
    r.situacao = ProdutoEncontrado::Encontrado;
    return r;
}

AtributoEncontrado checaAtributoPneu(Tdm& dm, const QString& tabela, const QString& colunaCodigo,
                                     const QString& colunaNome, const QString& texto) {
    AtributoEncontrado r;
    // Blank or "0" stays ok with no description and runs no statement.
    if (texto.isEmpty() || texto == QStringLiteral("0"))
        return r;
    // Only the tyre tables and their own columns reach the statement.
    static const QStringList permitidas = {QStringLiteral("SIFICMED|CODIGO_MED|NOME_MED"),
                                           QStringLiteral("SIFICMOD|CODIGO_MOD|NOME_MOD"),
                                           QStringLiteral("SIFICDES|CODIGO_DES|NOME_DES")};
    // Example: "SIFICMED", "CODIGO_MED" and "NOME_MED" join to "SIFICMED|CODIGO_MED|NOME_MED",
    // which is listed. Any other triple is refused before any SQL is built, because these names
    // are spliced into the statement text.
    if (!permitidas.contains(tabela + QLatin1Char('|') + colunaCodigo + QLatin1Char('|') + colunaNome)) {
        r.ok = false;
        r.mensagem = textoSituacaoAtipica(QStringLiteral("tabela não prevista: ") + tabela);
        return r;
    }
    QSqlQuery q(dm.conLite());
    QString erro;
    if (!executa(q,
                 QStringLiteral(" SELECT ") + colunaCodigo + QLatin1Char(',') + colunaNome + QStringLiteral(" FROM ") +
                     tabela + QStringLiteral(" WHERE trim(") + colunaCodigo + QStringLiteral(") = ?"),
                 {texto}, &erro)) {
        r.ok = false;
        r.mensagem = textoSituacaoAtipica(erro);
        return r;
    }
    // Only the first matching row is used.
    if (q.next()) {
        r.descricao = q.value(1).toString();
        return r;
    }
    r.ok = false;
    r.mensagem = kNenhumRegistro + tabela;
    return r;
}

// The join with ITEM means price-table rows whose product is missing from ITEM do not count; LIMIT
// 1 stops at the first row that does.
bool checaProdutosTabela(Tdm& dm, int tabelaPreco, QString* erro) {
    QSqlQuery q(dm.conLite());
    QString e;
    const QString sql = QStringLiteral(
        " SELECT TAB.CODITEM,TAB.CODCAD_TP,TAB.VENDANORM,\n"
        " TAB.DESCONTO,PRO.DESCRICAO FROM SIESTTP TAB, ITEM PRO\n"
        " WHERE  TAB.CODITEM = PRO.CODITEM and TAB.CODCAD_TP = ? LIMIT 1");
    if (!executa(q, sql, {tabelaPreco}, &e)) {
        if (erro)
            *erro = e;
        return false;
    }
    // No row gives false with `erro` untouched, so a caller must check `erro` to tell a failure
    // from an empty table.
    const bool tem = q.next();
    q.finish();
    return tem;
}

}  // namespace tv
