/*
 * Fills an empty local database with a settings row, three order types and generated clients,
 * products, orders and order items. Each table is filled by one INSERT ... SELECT over a recursive
 * counter `n`, so no row passes through C++. geraPedidos opens a transaction and chains the
 * statements with `&&`, so the first failure skips the rest and the whole run is rolled back. The
 * helper executa prepares each statement, binds its values in order and reports the driver's error
 * text with the statement appended.
 */
#include "GeraPedidos.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace tv::bench {

namespace {

// Values are bound by position, so `valores` must follow the order of the `?` marks in `sql`. On a
// failed prepare or exec the error goes to `erro` when one is given; with a null `erro` the text
// is dropped and only false comes back.
bool executa(const QSqlDatabase& db, const QString& sql, const QVariantList& valores, QString* erro) {
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        if (erro)
            *erro = q.lastError().text() + QStringLiteral(" in ") + sql;
        return false;
    }
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        if (erro)
            *erro = q.lastError().text() + QStringLiteral(" in ") + sql;
        return false;
    }
    return true;
}

}  // namespace

bool geraPedidos(const QSqlDatabase& db, const ParametrosPedidos& p, QString* erro) {
    // A copy of a QSqlDatabase refers to the same connection, so the statements run through `db`
    // below belong to this transaction.
    QSqlDatabase con = db;
    if (!con.transaction()) {
        if (erro)
            *erro = con.lastError().text();
        return false;
    }
    // The fraction is truncated toward zero: 100000 orders at 0.9 give 90000 sent orders, numbered
    // 1 to 90000.
    const int enviados = int(p.pedidos * p.fracaoEnviada);
    // ISO text, because it is bound straight into SQLite's date() function in the orders
    // statement.
    const QString hoje = p.hoje.toString(QStringLiteral("yyyy-MM-dd"));
    // Dates use integer arithmetic: order i is (pedidos - i) * diasHistorico / pedidos days before
    // hoje. With the defaults, order 1 is 99999*730/100000 = 729 days back and order 100000 is
    // hoje. Batches follow 1 + (i - 1) / 500, so orders 1 to 500 get batch 1. Item k belongs to
    // order 1 + (k - 1) / itensPorPedido, so items 1 to 10 go to order 1. Its product is 1 + (k *
    // 7919) % produtos, so item 1 gets product 7920.
    const bool ok =
        executa(db,
                "insert into DADOS (COPIA, EMPRESA, CNPJ, VENDEDOR, NOME_VEN, TAB_PRECO, CFG_CPG, CFG_PREVEN,"
                " CFG_DESC_ACRE, DESC_MAX, DESC_PEDIDO, CFG_SALDO, END_VEN, BAIRRO_VEN, CIDADE_VEN, ESTADO_VEN,"
                " EMAIL_VEN, CPF_VEN, CGC_VEN, EMAIL_POP, EMAIL_USER, EMAIL_SENHA, TAM_FONTE, NOME_FONTE,"
                " CFG_POSICAO, TIPO_ITEM, TAM_ITEM, TEMA, USUARIO, SENHA, SERVER_VEN, BD_VEN, BD_USER, BD_SENHA)"
                " values ('B00001', 'Distribuidora de Teste', '', ?, 'Vendedor', 'C', 'N', '3', '1', 0, 0, '1',"
                " '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '')",
                {p.vendedor}, erro) &&
        executa(db,
                "insert into tipoped (CODIGO, NOME, COD_TIPOMOV, STATUS) values"
                " (1, 'VENDA', 5, 'A'), (2, 'BONIFICAÇÃO', 6, 'A'), (3, 'TROCA', 7, 'A')",
                {}, erro) &&
        executa(db,
                "insert into CLIENTES (CODIGO_CLI, NOME_CLI, FANT_CLI, CIDADE_CLI, ESTADO_CLI, VENDEDOR, STATUS_CLI)"
                " with recursive n(i) as (select 1 union all select i + 1 from n where i < ?)"
                " select i, 'Cliente ' || i, 'Loja ' || i, 'Cidade ' || (i % 97), 'SP', ?, 'A' from n",
                {p.clientes, p.vendedor}, erro) &&
        executa(db,
                "insert into ITEM (CODITEM, DESCRICAO, UNIDADE, VENDANORM, SALATUAL, CUBAG_ITM, STATUS_ITM)"
                " with recursive n(i) as (select 1 union all select i + 1 from n where i < ?)"
                " select i, 'Produto ' || i, 'UN', 1 + (i % 500) * 0.37, 100, (i % 40) * 0.005, 'A' from n",
                {p.produtos}, erro) &&
        // Order i is dated so that the numbers grow with the dates, the
        // oldest `enviados` carry a batch number (500 orders per batch).
        executa(db,
                "insert into PEDIDOS (CODIGO_PED, DATA_PED, TIPO_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, VR_DESC,"
                " LOTE_WEB, COD_TM_PED, CODDOC_PED, COD_VE_PED, COD_MAPA, STATUS_PED)"
                " with recursive n(i) as (select 1 union all select i + 1 from n where i < ?)"
                " select i, date(?, '-' || ((? - i) * ? / ?) || ' days'), 1 + i % 3, 1 + i % ?, 1,"
                " round(10 + (i % 1000) * 3.17, 2), 0,"
                " case when i <= ? then 1 + (i - 1) / 500 else null end, 5, 100, ?, 1 + i % 3,"
                " case when i <= ? then 'S' else 'V' end from n",
                {p.pedidos, hoje, p.pedidos, p.diasHistorico, p.pedidos, p.clientes, enviados, p.vendedor, enviados},
                erro) &&
        executa(db,
                "insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED, DESC_UN_PED, QTDE_PED,"
                " VRUNIT_PED, PRVEN_PED, DESC_PED, ACREC_PED, VR_TOTA_PED, COMPL_PED, LOTE_WEB)"
                " with recursive n(k) as (select 1 union all select k + 1 from n where k < ?)"
                " select k, 1 + (k - 1) / ?, 1 + (k * 7919) % ?, 'Produto ' || (1 + (k * 7919) % ?), 'UN',"
                " 1 + k % 12, 2.5, 2.5, 0, 0, (1 + k % 12) * 2.5, '', null from n",
                {p.pedidos * p.itensPorPedido, p.itensPorPedido, p.produtos, p.produtos}, erro);
    if (!ok) {
        // The rollback drops the rows that earlier statements had already inserted; `erro` already
        // holds the failing statement's text from executa.
        con.rollback();
        return false;
    }
    // A failed commit keeps the driver's text and also rolls back, so the caller sees the same
    // all-or-nothing result as for a failed statement.
    if (!con.commit()) {
        if (erro)
            *erro = con.lastError().text();
        con.rollback();
        return false;
    }
    return true;
}

}  // namespace tv::bench
