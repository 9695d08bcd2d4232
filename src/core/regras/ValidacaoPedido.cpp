/*
 * Checks an order's header values in a fixed order and stops at the first required field that
 * fails, with falha stamping the failure onto the result built so far. The fields the rule fills
 * in are copied before any check, so a failing result still carries them. Entries in avisos and
 * the total recalculation never make ok false.
 */
#include "core/regras/ValidacaoPedido.h"

#include "core/regras/CalculosPedido.h"

namespace tv {

namespace {

// Only a text that is empty, blank or a lone "0" after trimming counts as missing, so "00" or
// "0,0" pass.
bool vazioOuZero(const QString& t) {
    const QString s = t.trimmed();
    return s.isEmpty() || s == QStringLiteral("0");
}

// Takes the result by value so that the fields filled before the failing check survive in the
// returned copy.
ResultadoValidacao falha(ResultadoValidacao r, const QString& msg, CampoValidacao foco, bool paginaDados = true) {
    r.ok = false;
    r.mensagem = msg;
    r.foco = foco;
    r.paginaDados = paginaDados;
    return r;
}

}  // namespace

ResultadoValidacao ValidaCampos(const EntradaValidacao& e) {
    ResultadoValidacao r;
    r.vendedor = e.vendedor;
    r.condPagamento = e.condPagamento;
    if (e.dataPedido.trimmed().isEmpty())
        return falha(r, kMsgDataPedido, CampoValidacao::DataPedido);
    if (vazioOuZero(e.cliente))
        return falha(r, kMsgCliente, CampoValidacao::Cliente);
    // An order type missing from tipoped has no movement type.
    if (e.codTpMov.trimmed().isEmpty())
        return falha(r, kMsgTipoPedido, CampoValidacao::TipoPed);
    if (vazioOuZero(e.tipoPed))
        return falha(r, kMsgTipoPedido, CampoValidacao::TipoPed);
    if (e.formaPgtoVisivel && vazioOuZero(e.formaPgto))
        return falha(r, kMsgFormaPgto, CampoValidacao::FormaPgto);
    if (e.vendedor.trimmed().isEmpty())
        r.vendedor = e.vendedorSettings;
    if (e.nItens <= 0) {
        // With no items, no field is focused and the Dados page is not made active; the caller is
        // told to start an item instead.
        r = falha(r, kMsgSemItens, CampoValidacao::Nenhum, false);
        r.iniciaItem = true;
        return r;
    }
    if (e.condPagamento.trimmed().isEmpty()) {
        r.condPagamento = QStringLiteral("1");
        r.checaCondPagamento = true;
    }
    if (e.totalPedido < Currency()) {
        r.avisos << kMsgTotalNegativo;
        r.recalculaTotal = true;
    }
    if (e.codMapa.trimmed().isEmpty())
        return falha(r, kMsgCodMapa, CampoValidacao::CodMapa);
    // Reported with the field selected, but the order may still be saved.
    const auto desconto = LeValorNormalizado(e.textoDesconto);
    // An unreadable discount only warns and leaves foco alone; a discount equal to totalItens
    // passes.
    if (!desconto) {
        r.avisos << kErroValidacao + QStringLiteral("desconto inválido");
    } else if (*desconto > e.totalItens) {
        r.avisos << kMsgDescontoPedidoSuperior;
        r.foco = CampoValidacao::Desconto;
    }
    return r;
}

}  // namespace tv
