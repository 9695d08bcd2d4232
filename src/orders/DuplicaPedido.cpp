/*
 * Builds the items of a new order from the client's last stored order. It reads every line of that
 * order first, then prices each product at today's price from the client's price table or from
 * ITEM. Any failure is thrown as ErroDuplicacao from the helpers and caught once in
 * itensUltimoPedido. That catch turns it into the result's error text and keeps the items built so
 * far.
 */
#include "orders/DuplicaPedido.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

#include "core/MessageService.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/RegrasCabecalho.h"
#include "core/regras/RegrasItens.h"
#include "core/regras/uMetodosUteis.h"
#include "data/sdm.h"
#include "orders/ChecagemProduto.h"

namespace tv {

namespace {

// Carries a failure's text out of the nested helpers to the single catch in itensUltimoPedido.
struct ErroDuplicacao {
    QString texto;
};

// Unlike the product check's helper, this one throws instead of returning false, so a failure
// anywhere abandons the remaining items.
void executa(QSqlQuery& q, const QString& sql, const QVariantList& valores) {
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroDuplicacao{textoErroSql(q.lastError())};
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw ErroDuplicacao{textoErroSql(q.lastError())};
}

// A stored amount; a value outside the money type stops the copy.
Currency moeda(const QVariant& v, const char* coluna) {
    // A null or invalid value, and also a text that does not read as a number, gives zero. Only a
    // number outside the money type throws, naming the column.
    if (v.isNull() || !v.isValid())
        return Currency();
    bool ok = false;
    const double d = v.toDouble(&ok);
    const auto c = ok ? Currency::tryDeDouble(d) : std::optional<Currency>(Currency());
    if (!c)
        throw ErroDuplicacao{QStringLiteral("valor fora do limite em ") + QString::fromLatin1(coluna)};
    return *c;
}

// Today's price of a product, written with two decimals; none when it has no price.
std::optional<Currency> precoHoje(Tdm& dm, const ConsultaDuplicacao& c, const QString& coluna, const QString& produto) {
    // A code that is not a whole number gets no price and runs no statement; the item is still
    // copied with price 0.
    const auto numero = codigoProdutoNumerico(produto);
    if (!numero)
        return std::nullopt;
    QSqlQuery q(dm.conLite());
    // On the ITEM path the chosen column is aliased VENDANORM, so both statements are read by that
    // same name below.
    if (c.tabelaCliente)
        executa(q,
                QStringLiteral(" SELECT TAB.CODITEM,TAB.CODCAD_TP,TAB.VENDANORM,\n"
                               " TAB.DESCONTO , PRO.DESCRICAO as DESCRICAO,PRO.UNIDADE AS UNIDADE\n"
                               " FROM  SIESTTP TAB ,ITEM PRO\n"
                               " WHERE\n"
                               " TAB.CODITEM = PRO.CODITEM AND TAB.CODITEM=?\n"
                               " and TAB.CODCAD_TP = ?"),
                {*numero, c.tabelaPreco});
    else
        // The column comes from the fixed list of price kinds, never from input.
        executa(q,
                QStringLiteral(" SELECT DESCRICAO,UNIDADE,") + coluna +
                    QStringLiteral(" as VENDANORM,SALATUAL,PESO_BRU FROM ITEM WHERE CODITEM = ?"),
                {*numero});
    // No row means no price for this product; a stepping error is told apart by lastError and
    // stops the copy.
    if (!q.next()) {
        if (q.lastError().isValid())
            throw ErroDuplicacao{textoErroSql(q.lastError())};
        return std::nullopt;
    }
    const QVariant v = q.value(QStringLiteral("VENDANORM"));
    // A price beyond the money type would be written as a number text the
    // two-decimal routine reads as 0: a wrong price, so the copy stops.
    if (!v.isNull() && !Currency::tryDeDouble(v.toDouble()))
        throw ErroDuplicacao{QStringLiteral("preço fora do limite do produto ") + produto};
    // A null price becomes "0", so the product gets a price of 0 rather than none. Otherwise the
    // number is written as text, cut to two decimals and read back by LeMoeda.
    const QString texto = FormataDecimais(v.isNull() ? QStringLiteral("0") : FormataReal(v.toDouble()), 2);
    const auto preco = LeMoeda(texto);
    if (!preco)
        throw ErroDuplicacao{QStringLiteral("preço ilegível do produto ") + produto + QStringLiteral(": ") + texto};
    return preco;
}

}  // namespace

bool clienteNaoInformado(const QString& cliente) {
    const QString c = cliente.trimmed();
    return c.isEmpty() || c == QStringLiteral("0");
}

ResultadoDuplicacao itensUltimoPedido(Tdm& dm, const ConsultaDuplicacao& c, const QStringList& noPedido) {
    ResultadoDuplicacao r;
    try {
        bool ok = false;
        // Example: "  42 " gives 42. "A1" or a blank field returns an empty result with no error.
        const qint64 cliente = c.cliente.trimmed().toLongLong(&ok);
        if (!ok)
            return r;   // no such client code: no previous order
        // On the client-table path the column stays empty, and precoHoje does not use it there.
        QString coluna;
        if (!c.tabelaCliente) {
            // An unreadable price kind falls back to VENDANORM, as on the product code.
            coluna = colunaPrecoItem(tipoPrecoDoPedido(dm, c.tipoPed));
        }
        QSqlQuery q(dm.conLite());
        // The item number keeps the order in which the old order was typed.
        executa(q,
                QStringLiteral(" select pro.* from PEDPROD pro\n"
                               " where pro.CODIGO_PED =  (select max(p.CODIGO_PED) from pedidos p where p.CDCLI_PED = ?)\n"
                               " order by pro.CODIGO"),
                {cliente});
        // A copy, so the caller's list is left unchanged while products met in the old order are
        // added.
        QStringList vistos = noPedido;
        QList<QSqlRecord> linhas;
        // Every row is collected and the query finished before precoHoje starts its own statements
        // on the same connection.
        while (q.next())
            linhas.append(q.record());
        if (q.lastError().isValid())
            throw ErroDuplicacao{textoErroSql(q.lastError())};
        q.finish();
        for (const QSqlRecord& l : linhas) {
            const QString produto = l.value(QStringLiteral("CODPRO_PED")).toString();
            // Example: old lines A, B, A with B already in the new order give a single item A,
            // with the quantity of its first line.
            if (vistos.contains(produto))
                continue;
            vistos.append(produto);
            ItemPedido i;
            i.codProduto = produto;
            // A quantity or rate beyond the money type stops the copy at this product.
            i.quantidade = moeda(l.value(QStringLiteral("QTDE_PED")), "QTDE_PED");
            i.txComissao = moeda(l.value(QStringLiteral("TX_COM")), "TX_COM");
            i.complemento = l.value(QStringLiteral("COMPL_PED")).toString();
            i.descricao = l.value(QStringLiteral("DESCRICAO_PED")).toString();
            i.unidade = l.value(QStringLiteral("DESC_UN_PED")).toString();
            // Without a price, prVenda, vrUnitario and total keep ItemPedido's defaults.
            if (const auto preco = precoHoje(dm, c, coluna, produto)) {
                i.prVenda = *preco;
                i.vrUnitario = *preco;
                // The total is price times quantity, and a product the money type cannot hold
                // stops the copy.
                const auto total = Currency::tryProduto(*preco, i.quantidade);
                if (!total)
                    throw ErroDuplicacao{QStringLiteral("valor fora do limite no total do produto ") + produto};
                i.total = *total;
            }
            // An item is appended only after all its checks pass, so on error `itens` holds
            // exactly the products before the failing one.
            r.itens.append(std::move(i));
        }
    } catch (const ErroDuplicacao& e) {
        r.erro = e.texto;
    }
    return r;
}

}  // namespace tv
