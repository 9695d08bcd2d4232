/*
 * Builds the SQL for the orders list and an order's items, sums a period's order totals, reports
 * whether an order was sent, and deletes a pending order. The totals come from one helper,
 * somaTotais, which CalculoTotPedidos calls once over the whole period. TotaisEmEtapas::etapa
 * calls the same helper once per slice of order numbers, keeping its progress and partial sums
 * between calls. It starts over when the data version read by versaoDados changes. ExcluiPedido
 * opens a transaction and checks the order's state with situacao before deleting anything.
 */
#include "history/PedidosRepositorio.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

#include "core/regras/NumberFormat.h"
#include "core/regras/uMetodosUteis.h"
#include "data/Transacao.h"
#include "data/sdm.h"

namespace tv {

namespace {

// Client code and name, every order column, the order type's status and its
// code and name.
const QString kSelectLista = QStringLiteral(
    "select PED.CDCLI_PED || ' - ' || C.NOME_CLI as NOME_CLI, PED.*, T.STATUS,"
    " T.CODIGO || ' - ' || T.NOME as DESC_PED"
    " from PEDIDOS PED"
    " inner join CLIENTES C on C.CODIGO_CLI = PED.CDCLI_PED"
    " inner join tipoped T on T.CODIGO = PED.TIPO_PED");

const QString kOrdemLista = QStringLiteral(" order by PED.CODIGO_PED");

// Money text of a stored amount: a number column reads as a double, an odd
// text as written.
Currency valorMoeda(const QVariant& v) {
    // Integer and double columns are formatted as numbers first; any other type is taken as its
    // text. When LeMoeda reads nothing, a default Currency is returned instead.
    const bool numero = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                        v.typeId() == QMetaType::Int;
    const QString texto = numero ? FormataReal(v.toDouble()) : v.toString();
    return LeMoeda(RetiraPontos(FormataValor(texto))).value_or(Currency());
}

}  // namespace

// Keeps only orders with no web batch (null, blank or 0) and a status other than 'S'. It starts
// with AND, so it must follow a where clause.
const QString PedidosRepositorio::kCondicaoPendentes = QStringLiteral(
    " AND (LOTE_WEB is null or trim(LOTE_WEB) = '' or LOTE_WEB = 0)"
    " AND (STATUS_PED is null or trim(STATUS_PED) <> 'S')");

ConsultaSql PedidosRepositorio::consultaLista(const FaixaPeriodo& periodo, const QDate& ini, const QDate& fim,
                                              bool mostraExportados) {
    // The pending filter applies only when the period asks for pending orders and the exported
    // switch is off. Otherwise the list has every order of the range.
    const QString chave = periodo.soPendentes && !mostraExportados ? kCondicaoPendentes : QString();
    switch (periodo.listagem) {
    case ListagemPedidos::Maiores50:
        // The 50 highest numbers, of any date, shown in ascending order.
        return {QStringLiteral("select * from (") + kSelectLista + QStringLiteral(" where 1=1") + chave +
                    QStringLiteral(" order by PED.CODIGO_PED desc limit 50) order by CODIGO_PED"),
                {}};
    // Lists every order, ignoring dates and the pending filter.
    case ListagemPedidos::Todos:
        return {kSelectLista + kOrdemLista, {}};
    case ListagemPedidos::Intervalo:
        break;
    }
    // Code 0 reads the period fields; the others their own days.
    const bool campos = periodo.codigo == kPeriodoPadrao;
    // Code 0 takes the two date fields. Any other code takes the days stored in its own
    // FaixaPeriodo.
    const QDate de = campos ? ini : periodo.listaIni;
    const QDate ate = campos ? fim : periodo.listaFim;
    // The two dates bind to the two placeholders in order, the first day then the last.
    return {kSelectLista + QStringLiteral(" where DATA_PED between ? AND ?") + chave + kOrdemLista,
            {textoDataBanco(de), textoDataBanco(ate)}};
}

ConsultaSql PedidosRepositorio::consultaItens(int codigoPed) {
    return {QStringLiteral("select PED.*, I.DESCRICAO, PED.VR_TOTA_PED / PED.QTDE_PED as Vr_Unit"
                           " from PEDPROD PED"
                           " inner join ITEM I on I.CODITEM = PED.CODPRO_PED"
                           " where 1=1 AND PED.CODIGO_PED = ?"
                           " order by CODIGO_PED, PED.CODIGO"),
            {codigoPed}};
}

std::optional<std::pair<QDate, QDate>> PedidosRepositorio::datasExtremas(QString* erro) const {
    QSqlQuery q(dm_.conLite());
    // An exec failure or a missing row sets the error text and gives nullopt.
    if (!q.exec(QStringLiteral("select min(DATA_PED), max(DATA_PED) from PEDIDOS")) || !q.next()) {
        if (erro)
            *erro = textoErroSql(q.lastError());
        return std::nullopt;
    }
    // Dates are stored as yyyy-MM-dd text. On an empty table min and max are null, so the dates
    // are invalid and nullopt returns without an error text.
    const QDate a = QDate::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd"));
    const QDate b = QDate::fromString(q.value(1).toString(), QStringLiteral("yyyy-MM-dd"));
    if (!a.isValid() || !b.isValid())
        return std::nullopt;
    return std::make_pair(a, b);
}

namespace {

// Adds to `totais` the totals of the orders dated between the two days (both
// invalid: every order) that `fatia` (conditions on p, values in
// `valoresFatia`) leaves in.
bool somaTotais(Tdm& dm, const QDate& ini, const QDate& fim, const QStringList& fatia,
                const QVariantList& valoresFatia, TotaisPedidos& totais, QString* erro) {
    const QString pedidos = QStringLiteral(
        " from pedidos p"
        " inner join CLIENTES c on c.CODIGO_CLI = p.CDCLI_PED"
        " inner join tipoped t on t.CODIGO = p.TIPO_PED"
        " inner join DADOS d on d.VENDEDOR = c.VENDEDOR");
    // The date condition applies only when both days are valid. With either invalid, no date
    // filter is added.
    const bool periodo = ini.isValid() && fim.isValid();
    QStringList condicoes;
    QVariantList valores;
    if (periodo) {
        condicoes << QStringLiteral("data_ped BETWEEN ? AND ?");
        valores << textoDataBanco(ini) << textoDataBanco(fim);
    }
    // The slice's conditions follow the date condition, and its values follow the date values in
    // the same order. This keeps each value bound to its placeholder.
    condicoes += fatia;
    valores += valoresFatia;
    const QString onde =
        condicoes.isEmpty() ? QString() : QStringLiteral(" where ") + condicoes.join(QStringLiteral(" AND "));
    // Both statements get the same where clause, so each binds the same value list in the same
    // order.
    auto abre = [&](QSqlQuery& q, const QString& sql) {
        q.setForwardOnly(true);
        bool ok = q.prepare(sql);
        for (const QVariant& v : valores)
            q.addBindValue(v);
        ok = ok && q.exec();
        if (!ok && erro)
            *erro = textoErroSql(q.lastError());
        return ok;
    };
    QSqlQuery q(dm.conLite());
    if (!abre(q, QStringLiteral("select p.codigo_ped, p.lote_web, p.vrtot_ped, p.status_ped") + pedidos + onde))
        return false;
    try {
        while (q.next()) {
            const Currency valor = valorMoeda(q.value(2));
            // Each amount goes to exactly one of fechados or abertos, chosen by PedidoEnviado from
            // lote_web and status_ped. It is also added to total, so total grows by their sum.
            if (PedidoEnviado(q.value(1), q.value(3)))
                totais.fechados += valor;
            else
                totais.abertos += valor;
            totais.total += valor;
        }
    } catch (const ErroMoeda& e) {
        if (erro)
            *erro = QString::fromUtf8(e.what());
        return false;
    }
    // A false next() means either the end of the rows or a fetch error. lastError tells the two
    // apart.
    if (q.lastError().isValid()) {
        if (erro)
            *erro = textoErroSql(q.lastError());
        return false;
    }
    // The volume of those same orders' items, summed by the engine in one
    // statement rather than one statement per order.
    QSqlQuery itens(dm.conLite());
    // The subquery repeats the same joins and filter, so the volume covers exactly the orders
    // summed above. SQLite's total() gives 0.0 when no rows match, so an empty slice still yields
    // one row.
    if (!abre(itens, QStringLiteral("select total(P.QTDE_PED * I.CUBAG_ITM) from pedprod P "
                                    " inner join ITEM I  on I.CODITEM = P.CODPRO_PED "
                                    " WHERE P.CODIGO_PED in (select p.codigo_ped") +
                         pedidos + onde + QStringLiteral(")")))
        return false;
    if (!itens.next()) {
        if (erro)
            *erro = textoErroSql(itens.lastError());
        return false;
    }
    // Added rather than assigned, so volumes from successive slices accumulate.
    totais.cubagem += itens.value(0).toDouble();
    return true;
}

}  // namespace

bool PedidosRepositorio::CalculoTotPedidos(const QDate& ini, const QDate& fim, TotaisPedidos& totais,
                                           QString* erro) const {
    // Cleared first: this path sums the whole period in a single pass.
    totais = TotaisPedidos();
    return somaTotais(dm_, ini, fim, {}, {}, totais, erro);
}

// The slice size is clamped to at least 1, so zero or a negative size still moves forward one
// order at a time.
TotaisEmEtapas::TotaisEmEtapas(Tdm& dm, const QDate& ini, const QDate& fim, int pedidosPorEtapa)
    : dm_(dm), ini_(ini), fim_(fim), porEtapa_(std::max(pedidosPorEtapa, 1)) {}

bool TotaisEmEtapas::etapa(QString* erro) {
    // Once finished, further calls return true without reading the database, and totais_ keeps the
    // final figures.
    if (pronto_)
        return true;
    VersaoDados v;
    if (!versaoDados(dm_.conLite(), &v, erro))
        return false;
    const bool periodo = ini_.isValid() && fim_.isValid();
    // Totals are reset and the orders counted again on the first call, or when the data version
    // differs from the one saved at the start.
    if (!iniciado_ || v != versao_) {
        // From the start: the first time, or the orders changed since the last slice.
        const QString condicao = periodo ? QStringLiteral("DATA_PED BETWEEN ? AND ?") : QString();
        const QVariantList valores =
            periodo ? QVariantList{textoDataBanco(ini_), textoDataBanco(fim_)} : QVariantList{};
        QSqlQuery q(dm_.conLite());
        q.setForwardOnly(true);
        bool ok = q.prepare(QStringLiteral("select count(*) from PEDIDOS") +
                            (periodo ? QStringLiteral(" where ") + condicao : QString()));
        for (const QVariant& x : valores)
            q.addBindValue(x);
        if (!ok || !q.exec() || !q.next()) {
            if (erro)
                *erro = textoErroSql(q.lastError());
            return false;
        }
        iniciado_ = true;
        versao_ = v;
        totais_ = TotaisPedidos();
        // Slicing happens only when the count exceeds the slice size. With porEtapa_ 500, a count
        // of 500 is summed in one call, while 1200 is sliced.
        fatiado_ = q.value(0).toLongLong() > porEtapa_;
        fatias_ = FatiasPedidos(condicao, valores);
    }
    // Unsliced: one somaTotais call over the whole period finishes the job.
    if (!fatiado_) {
        if (!somaTotais(dm_, ini_, fim_, {}, {}, totais_, erro))
            return false;
        pronto_ = true;
        return true;
    }
    // Moves to the next slice. Its bounds on p.codigo_ped become extra conditions for somaTotais,
    // and the job is done after the last slice.
    if (!fatias_.avanca(dm_.conLite(), porEtapa_, erro))
        return false;
    QStringList fatia;
    QVariantList valores;
    fatias_.condicoes(QStringLiteral("p.codigo_ped"), &fatia, &valores);
    if (!somaTotais(dm_, ini_, fim_, fatia, valores, totais_, erro))
        return false;
    pronto_ = fatias_.ultima();
    return true;
}

SituacaoPedido PedidosRepositorio::situacao(int codigoPed, QString* erro) const {
    QSqlQuery q(dm_.conLite());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select LOTE_WEB, STATUS_PED from PEDIDOS where CODIGO_PED = ?"))) {
        if (erro)
            *erro = textoErroSql(q.lastError());
        return SituacaoPedido::Erro;
    }
    q.addBindValue(codigoPed);
    if (!q.exec()) {
        if (erro)
            *erro = textoErroSql(q.lastError());
        return SituacaoPedido::Erro;
    }
    // No row and no error means the code does not exist. A fetch error is reported as Erro.
    if (!q.next())
        return q.lastError().isValid() ? SituacaoPedido::Erro : SituacaoPedido::NaoEncontrado;
    return PedidoEnviado(q.value(0), q.value(1)) ? SituacaoPedido::Enviado : SituacaoPedido::Pendente;
}

ResultadoExclusao PedidosRepositorio::ExcluiPedido(int codigoPed, QString* erro) {
    Transacao t(dm_.conLite());
    if (!t.ativa()) {
        if (erro)
            *erro = t.erro();
        return ResultadoExclusao::Erro;
    }
    // Checked again inside the transaction: an export may have sent it since
    // the list was read.
    const SituacaoPedido s = situacao(codigoPed, erro);
    // Only a pending order goes on to deletion; every other state returns before any DELETE.
    switch (s) {
    case SituacaoPedido::Pendente:
        break;
    case SituacaoPedido::Enviado:
        return ResultadoExclusao::Enviado;
    case SituacaoPedido::NaoEncontrado:
        return ResultadoExclusao::NaoEncontrado;
    case SituacaoPedido::Erro:
        return ResultadoExclusao::Erro;
    }
    QSqlQuery q(dm_.conLite());
    // The items are deleted before the order row, both by the same order code. The query is
    // re-prepared for each statement before its value is bound.
    for (const QString& sql : {QStringLiteral(" DELETE FROM PEDPROD WHERE CODIGO_PED = ?"),
                               QStringLiteral(" DELETE FROM PEDIDOS WHERE CODIGO_PED = ?")}) {
        if (!q.prepare(sql)) {
            if (erro)
                *erro = textoErroSql(q.lastError());
            return ResultadoExclusao::Erro;
        }
        q.addBindValue(codigoPed);
        if (!q.exec()) {
            if (erro)
                *erro = textoErroSql(q.lastError());
            return ResultadoExclusao::Erro;
        }
    }
    // Releases the query's statement before the transaction commits.
    q.finish();
    if (!t.commit()) {
        if (erro)
            *erro = t.erro();
        return ResultadoExclusao::Erro;
    }
    return ResultadoExclusao::Excluido;
}

}  // namespace tv
