#include "data/SaldoRepositorio.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <sqlite3.h>

#include "data/sdm.h"

namespace tv {

namespace {

// The rule of one statement row, for the database to sum: the row's movement
// in ten-thousandths, exact, so the sum equals the walk over the rows. An
// amount outside the money type fails the statement.
void movimentoSql(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 5) {
        sqlite3_result_error(ctx, "tv_movimento_saldo: 5 argumentos", -1);
        return;
    }
    Currency v[5];
    for (int i = 0; i < 5; ++i) {
        const auto c = Currency::tryDeDouble(sqlite3_value_double(argv[i]));
        if (!c) {
            sqlite3_result_error(ctx, "Valor fora do limite do tipo moeda no cálculo do saldo", -1);
            return;
        }
        v[i] = *c;
    }
    try {
        const Currency m = movimentoLinha({v[0], v[1], v[2], v[3], v[4]});
        sqlite3_result_int64(ctx, m.bruto());
    } catch (const ErroMoeda&) {
        sqlite3_result_error(ctx, "Valor fora do limite do tipo moeda no cálculo do saldo", -1);
    }
}

// Q × U + surcharge − discount of a report row, in the money type.
void totalItemSql(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Currency v[4];
    for (int i = 0; i < argc && i < 4; ++i) {
        const auto c = Currency::tryDeDouble(sqlite3_value_double(argv[i]));
        if (!c) {
            sqlite3_result_error(ctx, "Valor fora do limite do tipo moeda no cálculo do saldo", -1);
            return;
        }
        v[i] = *c;
    }
    try {
        sqlite3_result_double(ctx, (v[0] * v[1] + v[2] - v[3]).toDouble());
    } catch (const ErroMoeda&) {
        sqlite3_result_error(ctx, "Valor fora do limite do tipo moeda no cálculo do saldo", -1);
    }
}

sqlite3* handleDe(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

// Registered on every use: the backup closes and reopens the connection,
// which then is a new handle without the function.
bool registraFuncao(const QSqlDatabase& db, QString* erro) {
    sqlite3* h = handleDe(db);
    if (!h) {
        if (erro)
            *erro = QStringLiteral("Banco de dados local não está aberto");
        return false;
    }
    if (sqlite3_create_function_v2(h, "tv_movimento_saldo", 5, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &movimentoSql, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(h, "tv_total_item", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &totalItemSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (erro)
            *erro = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
    }
    return true;
}

QString textoTaxa(Currency t) { return QString::number(t.toDouble(), 'g', 15); }

void defineErro(QString* erro, const QString& texto) {
    if (erro)
        *erro = texto;
}

Currency moeda(const QVariant& v) { return Currency::deDouble(v.toDouble()); }

// The stored statement's inner select. Of several item rows of one product in
// an order, max(prod.CODIGO) makes the database take the bare columns from
// the newest row, so the rows summed and the rows listed are the same ones.
QString selectInterno(const QString& descMax, const QString& taxa, const QString& filtro) {
    return QStringLiteral(
               "       Select ped.CODIGO_PED Pedido,ped.DATA_PED Data,\r\n"
               "              prod.CODPRO_PED Produto, descricao,prod.COMPL_PED Complemento,\r\n"
               "             prod.QTDE_PED  Qtd,prod.PRVEN_PED Preco_de_Venda,\r\n"
               "             prod.VRUNIT_PED Valor_Unitario,\r\n"
               "             cast((prod.QTDE_PED * prod.VRUNIT_PED) as real) valorVenda,\r\n"
               "             cast((prod.QTDE_PED*((prod.VRUNIT_PED-prod.PRVEN_PED)+prod.ACREC_PED)) as real)Acrescimo,\r\n"
               "             prod.DESC_PED   Desconto,\r\n"
               "             prod.DESC_P_PED,\r\n"
               "             ") +
           descMax +
           QStringLiteral(
               ",\r\n"
               "              cast(((((prod.QTDE_PED*prod.VRUNIT_PED)-(prod.QTDE_PED*prod.PRVEN_PED))+prod.ACREC_PED) ) * ") +
           taxa +
           QStringLiteral(
               " as real) SaldoCalc,\r\n"
               "             max(prod.CODIGO) Item\r\n"
               "       from  pedidos ped\r\n"
               "       inner join PEDPROD prod on prod.CODIGO_PED = ped.CODIGO_PED\r\n"
               "       inner join ITEM i on i.CODITEM = prod.CODPRO_PED\r\n") +
           filtro +
           QStringLiteral(
               "       group by ped.CODIGO_PED,prod.CODPRO_PED\r\n"
               "\r\n"
               "      order by ped.CODIGO_PED,prod.CODPRO_PED\r\n");
}

const QString kSelectExterno = QStringLiteral(
    " select pedido,data ,produto,descricao,Complemento,  cast(Qtd as REAL) QTD,\r\n"
    " Preco_de_Venda  Preco_de_Venda,\r\n"
    " Valor_Unitario  Valor_Unitario,\r\n"
    " valorVenda   valorVenda,\r\n"
    " Acrescimo  Acrescimo,\r\n"
    " DESC_P_PED,\r\n"
    " DESC_MAX,\r\n"
    " SaldoCalc  Saldo,\r\n"
    "  Desconto\r\n"
    "\r\n"
    " from (\r\n");

// The statements sum with one row per group of item rows (the newest, as the
// listing statements take it) without sorting a million rows into groups:
// every joined item row is summed, then the rows a newer row of the same
// group replaces are summed and taken off. Groups of several rows are rare,
// and finding them reads the item table alone.
struct SomaAgrupada {
    QString todas;
    QString substituidas;
};

// `chave`: the item columns of a group besides the order; `filtroPedidos`: a
// condition on ped (with its values bound twice, once per statement).
SomaAgrupada somaAgrupada(const QString& descMax, const QString& taxa, const QStringList& chave,
                          const QString& filtroPedidos) {
    const QString movimento =
        QStringLiteral("sum(tv_movimento_saldo(cast(((((prod.QTDE_PED*prod.VRUNIT_PED)-(prod.QTDE_PED*prod.PRVEN_PED))"
                       "+prod.ACREC_PED) ) * ") +
        taxa + QStringLiteral(" as real), cast(prod.QTDE_PED as REAL), prod.VRUNIT_PED, prod.DESC_P_PED, ") + descMax +
        QStringLiteral("))\r\n");
    const QString juncoes = QStringLiteral(
        "       inner join pedidos ped on ped.CODIGO_PED = prod.CODIGO_PED\r\n"
        "       inner join ITEM i on i.CODITEM = prod.CODPRO_PED\r\n");
    const QString onde = filtroPedidos.isEmpty() ? QString() : QStringLiteral("       where ") + filtroPedidos + QStringLiteral("\r\n");
    SomaAgrupada r;
    r.todas = QStringLiteral(" select ") + movimento + QStringLiteral("       from  PEDPROD prod\r\n") + juncoes + onde;
    QStringList colunas{QStringLiteral("CODIGO_PED")};
    colunas += chave;
    QStringList iguais;
    for (const QString& c : colunas)
        iguais << QStringLiteral("prod.") + c + QStringLiteral(" is g.") + c;
    const QString grupos =
        QStringLiteral("select ") + colunas.join(QStringLiteral(", ")) +
        QStringLiteral(", max(CODIGO) Ultimo from PEDPROD") +
        (filtroPedidos.isEmpty() ? QString()
                                 : QStringLiteral(" where CODIGO_PED in (select ped.CODIGO_PED from pedidos ped where ") +
                                       filtroPedidos + QStringLiteral(")")) +
        QStringLiteral(" group by ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" having count(*) > 1");
    r.substituidas = QStringLiteral(" select ") + movimento + QStringLiteral("       from (") + grupos +
                     QStringLiteral(") g\r\n       inner join PEDPROD prod on ") + iguais.join(QStringLiteral(" and ")) +
                     QStringLiteral(" and prod.CODIGO <> g.Ultimo\r\n") + juncoes;
    return r;
}

const QStringList kChavePedidoProduto{QStringLiteral("CODPRO_PED")};
const QStringList kChaveAnterior{QStringLiteral("CODPRO_PED"), QStringLiteral("QTDE_PED"), QStringLiteral("VRUNIT_PED"),
                                 QStringLiteral("DESC_PED"), QStringLiteral("DESC_P_PED")};

bool leLinhas(QSqlQuery& q, QList<LinhaExtratoSaldo>* r, QString* erro) {
    try {
        while (q.next()) {
            LinhaExtratoSaldo l;
            l.pedido = q.value(0).toLongLong();
            l.data = q.value(1).toString();
            l.produto = q.value(2).toLongLong();
            l.descricao = q.value(3).toString();
            l.complemento = q.value(4).toString();
            l.saldo.quantidade = moeda(q.value(5));
            l.precoTabela = moeda(q.value(6));
            l.saldo.valorUnitario = moeda(q.value(7));
            l.valorVenda = moeda(q.value(8));
            l.acrescimo = moeda(q.value(9));
            l.saldo.descontoPerc = moeda(q.value(10));
            l.saldo.descMax = moeda(q.value(11));
            l.saldo.saldoCalc = moeda(q.value(12));
            l.desconto = moeda(q.value(13));
            r->append(l);
        }
    } catch (const ErroMoeda&) {
        defineErro(erro, QStringLiteral("Valor fora do limite do tipo moeda no cálculo do saldo"));
        return false;
    }
    if (q.lastError().isValid()) {
        defineErro(erro, textoErroSql(q.lastError()));
        return false;
    }
    return true;
}

}  // namespace

SaldoRepositorio::SaldoRepositorio(QSqlDatabase db, Currency taxa) : db_(std::move(db)), taxa_(taxa) {}

bool SaldoRepositorio::registraFuncoes(const QSqlDatabase& db, QString* erro) { return registraFuncao(db, erro); }

void SaldoRepositorio::defineTaxa(Currency taxa) {
    if (taxa != taxa_)
        cacheValido_ = false;
    taxa_ = taxa;
}

bool SaldoRepositorio::itemTemDescMax() const {
    return db_.record(QStringLiteral("ITEM")).contains(QStringLiteral("DESC_MAX"));
}

bool SaldoRepositorio::linhas(QList<LinhaExtratoSaldo>* r, QString* erro) const {
    r->clear();
    const QString sql = kSelectExterno +
                        selectInterno(itemTemDescMax() ? QStringLiteral("i.DESC_MAX") : QStringLiteral("0 DESC_MAX"),
                                      textoTaxa(taxa_), {}) +
                        QStringLiteral(" )U");
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        defineErro(erro, textoErroSql(q.lastError()));
        return false;
    }
    return leLinhas(q, r, erro);
}

bool SaldoRepositorio::soma(const QString& sql, const QVariantList& valores, Currency* r, QString* erro) const {
    if (!registraFuncao(db_, erro))
        return false;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        defineErro(erro, textoErroSql(q.lastError()));
        return false;
    }
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        defineErro(erro, textoErroSql(q.lastError()));
        return false;
    }
    // A sum of nothing is NULL: no rows, balance 0.
    *r = Currency::deBruto(q.value(0).toLongLong());
    return true;
}

bool SaldoRepositorio::somaGrupos(const QStringList& chave, const QString& filtro, const QVariantList& valores,
                                  Currency* r, QString* erro) const {
    const SomaAgrupada s = somaAgrupada(itemTemDescMax() ? QStringLiteral("i.DESC_MAX") : QStringLiteral("0"),
                                        textoTaxa(taxa_), chave, filtro);
    Currency todas, substituidas;
    if (!soma(s.todas, valores, &todas, erro) || !soma(s.substituidas, valores, &substituidas, erro))
        return false;
    const auto d = Currency::tryDiferenca(todas, substituidas);
    if (!d) {
        defineErro(erro, QStringLiteral("Valor fora do limite do tipo moeda no cálculo do saldo"));
        return false;
    }
    *r = *d;
    return true;
}

bool SaldoRepositorio::chaveDados(QList<qint64>* chave, QString* erro) const {
    sqlite3* h = handleDe(db_);
    if (!h) {
        defineErro(erro, QStringLiteral("Banco de dados local não está aberto"));
        return false;
    }
    // data_version moves when another connection (the import's own handle,
    // another process) committed; total_changes counts this connection's writes.
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next()) {
        defineErro(erro, textoErroSql(q.lastError()));
        return false;
    }
    *chave = {qint64(reinterpret_cast<quintptr>(h)), qint64(sqlite3_total_changes64(h)), q.value(0).toLongLong()};
    return true;
}

bool SaldoRepositorio::CalculaSaldo2(Currency* saldo, QString* erro, qint64 semPedido) {
    ultimoDoCache_ = false;
    QList<qint64> chave;
    if (!chaveDados(&chave, erro))
        return false;
    Currency total;
    if (cacheValido_ && chave == chaveCache_) {
        total = somaCache_;
        ultimoDoCache_ = true;
    } else {
        cacheValido_ = false;
        if (!somaGrupos(kChavePedidoProduto, {}, {}, &total, erro))
            return false;
        somaCache_ = total;
        chaveCache_ = chave;
        cacheValido_ = true;
    }
    if (semPedido > 0) {
        Currency doPedido;
        if (!somaGrupos(kChavePedidoProduto, QStringLiteral("ped.CODIGO_PED = ?"), {semPedido}, &doPedido, erro))
            return false;
        const auto resto = Currency::tryDiferenca(total, doPedido);
        if (!resto) {
            defineErro(erro, QStringLiteral("Valor fora do limite do tipo moeda no cálculo do saldo"));
            return false;
        }
        total = *resto;
    }
    *saldo = naoNegativo(total);
    return true;
}

bool SaldoRepositorio::calculaSaldoCredito(qint64 pedidoEmEdicao, QList<ItemSaldoTela> itens,
                                           std::optional<qint64> codProAtual, Currency* saldo, QString* erro) {
    Currency r;
    if (!CalculaSaldo2(&r, erro, pedidoEmEdicao))
        return false;
    const bool temDescMax = itemTemDescMax();
    QSqlQuery q(db_);
    if (!q.prepare(temDescMax ? QStringLiteral("select DESC_MAX from ITEM where CODITEM = ?")
                              : QStringLiteral("select 0 from ITEM where CODITEM = ?"))) {
        defineErro(erro, textoErroSql(q.lastError()));
        return false;
    }
    try {
        for (ItemSaldoTela& it : itens) {
            if (it.descMax)
                continue;
            q.addBindValue(it.produto);
            if (!q.exec()) {
                defineErro(erro, textoErroSql(q.lastError()));
                return false;
            }
            if (q.next())
                it.descMax = moeda(q.value(0));
            q.finish();
        }
        *saldo = tv::calculaSaldoCredito(r, itens, codProAtual);
    } catch (const ErroMoeda&) {
        defineErro(erro, QStringLiteral("Valor fora do limite do tipo moeda no cálculo do saldo"));
        return false;
    }
    return true;
}

bool SaldoRepositorio::saldoAnterior(const QString& limite, Currency* saldo, QString* erro) const {
    // One row per distinct order, product, quantity, unit price and discount.
    return somaGrupos(kChaveAnterior, QStringLiteral("DATA_PED <= ?"), {limite}, saldo, erro);
}

namespace {
QString sqlPeriodo(const QString& descMax, const QString& taxa, const QString& inicio, const QString& fim,
                   QVariantList* valores) {
    QString filtro;
    if (!inicio.trimmed().isEmpty() && !fim.trimmed().isEmpty()) {
        filtro = QStringLiteral("              where DATA_PED between ? AND ?\r\n");
        *valores = {inicio, fim};
    }
    // The report's surcharge column: Q × (U − T) + the item's surcharge.
    QString interno = selectInterno(descMax, taxa, filtro);
    interno.replace(
        QStringLiteral("cast((prod.QTDE_PED*((prod.VRUNIT_PED-prod.PRVEN_PED)+prod.ACREC_PED)) as real)Acrescimo"),
        QStringLiteral("cast(((prod.QTDE_PED*(prod.VRUNIT_PED-prod.PRVEN_PED)+prod.ACREC_PED)) as real)Acrescimo"));
    return kSelectExterno + interno + QStringLiteral(" )U");
}
}  // namespace

bool SaldoRepositorio::linhasPeriodo(const QString& inicio, const QString& fim, QList<LinhaExtratoSaldo>* r,
                                     QString* erro) const {
    r->clear();
    QVariantList valores;
    const QString sql =
        sqlPeriodo(itemTemDescMax() ? QStringLiteral("i.DESC_MAX") : QStringLiteral("0 DESC_MAX"), textoTaxa(taxa_),
                   inicio, fim, &valores);
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        defineErro(erro, textoErroSql(q.lastError()));
        return false;
    }
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        defineErro(erro, textoErroSql(q.lastError()));
        return false;
    }
    return leLinhas(q, r, erro);
}

void SaldoRepositorio::sqlGradePeriodo(const QString& inicio, const QString& fim, Currency anterior, QString* sql,
                                       QVariantList* valores) const {
    QVariantList datas;
    const QString periodo =
        sqlPeriodo(itemTemDescMax() ? QStringLiteral("i.DESC_MAX") : QStringLiteral("0 DESC_MAX"), textoTaxa(taxa_),
                   inicio, fim, &datas);
    // The running balance is the previous balance plus the movements up to
    // the row, in ten-thousandths: the walk of the rows, done by the database.
    *sql = QStringLiteral(
               "select pedido, data, produto, descricao, Complemento, QTD, Preco_de_Venda, Valor_Unitario,\r\n"
               "  valorVenda, Acrescimo, Desconto,\r\n"
               "  tv_total_item(QTD, Valor_Unitario, Acrescimo, Desconto) totalItem,\r\n"
               "  Saldo SaldoCalc,\r\n"
               "  (? + sum(tv_movimento_saldo(Saldo, QTD, Valor_Unitario, DESC_P_PED, DESC_MAX)) over w) / 10000.0 Saldo,\r\n"
               "  ? + sum(tv_movimento_saldo(Saldo, QTD, Valor_Unitario, DESC_P_PED, DESC_MAX)) over w SaldoBruto\r\n"
               "from (\r\n") +
           periodo +
           QStringLiteral("\r\n) R\r\n"
                          "window w as (order by pedido, produto rows between unbounded preceding and current row)\r\n"
                          "order by pedido, produto");
    *valores = {qlonglong(anterior.bruto()), qlonglong(anterior.bruto())};
    *valores += datas;
}

}  // namespace tv
