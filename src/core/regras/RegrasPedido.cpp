/*
 * Maps settings and screen state to widget states and focus moves for the order screen.
 * calculaConfigura starts from the item fields' current enabled states and applies the
 * discount/surcharge mode. It then lets the credit feature, and last the change mode, override
 * parts of that result, so the order of those steps decides the answer. focoEnter switches on the
 * field that got Enter/Tab and returns an action for the screen to carry out.
 */
#include "core/regras/RegrasPedido.h"

#include "core/regras/NumberFormat.h"
#include "core/regras/uMetodosUteis.h"

namespace tv {

namespace {

// Price rule: 2 and 3 let the salesperson type the unit price, 1 fixes it,
// anything else leaves the field as it was.
bool regraPreco(int iCFG_PREVEN, bool atual) {
    // Used for the unit price in modes 1 to 3. An iCFG_PREVEN of 0 keeps the state the field had,
    // so a disabled field stays disabled.
    if (iCFG_PREVEN == 2 || iCFG_PREVEN == 3)
        return true;
    if (iCFG_PREVEN == 1)
        return false;
    return atual;
}

std::optional<Currency> leValor(const QString& texto) {
    return LeMoeda(RetiraPontos(texto.trimmed()));
}

}  // namespace

EstadoConfigura calculaConfigura(const EntradaConfigura& e) {
    EstadoConfigura s;
    // Order discount row: only modes 6 and 0 offer it, and then only with
    // prices per client.
    s.descontoPedidoVisivel = (e.iCFG_DESC_ACRE == 6 || e.iCFG_DESC_ACRE == 0) && e.bTAB_PRECOCliente;

    const bool recauchutadora = e.CFG_TP_EMP == QStringLiteral("9");
    s.pneusVisivel = recauchutadora;
    s.entradaVisivel = !recauchutadora;
    s.documentoVisivel = e.CFG_FPGTO == QStringLiteral("S");

    HabilitacaoItem h = e.itemAtual;
    // Fields are in declaration order: unit price, discount %, discount value, surcharge %,
    // surcharge value. Mode 4 disables the unit price whatever iCFG_PREVEN says, and unlisted
    // modes keep the incoming states.
    switch (e.iCFG_DESC_ACRE) {
    case 1:
        h = {regraPreco(e.iCFG_PREVEN, h.vrUnitario), false, false, false, false};
        break;
    case 2:
        h = {regraPreco(e.iCFG_PREVEN, h.vrUnitario), true, true, false, false};
        break;
    case 3:
        h = {regraPreco(e.iCFG_PREVEN, h.vrUnitario), false, false, true, true};
        break;
    case 4:
        h = {false, true, true, true, true};
        break;
    case 5:
        h = {true, true, true, true, true};
        break;
    default:
        break;
    }
    s.imagensVrUnitario = h.vrUnitario;
    s.imagensDesconto = h.descontoPerc;
    s.imagensAcrescimo = h.acrescimoPerc;

    s.condPagamentoHabilitado = e.bCFG_CPG;
    s.lbTempoVisivel = e.bMostraTempo;
    s.duplicarVisivel = e.iOpcao == kModoInclusao;

    s.creditoVisivel = e.empresaCredito;
    // Credit companies force the four discount and surcharge fields and all images on, but the
    // unit price field keeps the state chosen above.
    if (e.empresaCredito) {
        // Credit-feature companies always edit discounts and surcharges, and
        // their item arithmetic rounds instead of truncating.
        s.duplicarVisivel = true;
        h.descontoPerc = h.descontoValor = h.acrescimoPerc = h.acrescimoValor = true;
        s.imagensDesconto = s.imagensAcrescimo = s.imagensVrUnitario = true;
        s.copiaFoca = true;
        s.arredondaValores = true;
    }
    s.item = h;
    s.acrescimoValorSomenteLeitura = true;
    // This runs after the credit block, so a change never shows the duplicate button, even for a
    // credit company.
    if (e.iOpcao == kModoAlteracao)
        s.duplicarVisivel = false;
    s.tabelaPrecoVisivel = e.bTAB_PRECOCliente;
    return s;
}

// Example: a maximum of 41 gives 42, and an empty table gives 1.
qint64 proximoNumeroPedido(std::optional<qint64> maximo) { return maximo ? *maximo + 1 : 1; }

CodigoMapa codigoMapaInicial(const QString& cnpj, const QString& raizEmpresaMapa) {
    // Compares the first eight characters of the CNPJ. An empty root never matches, so the field
    // stays hidden with "0".
    if (!raizEmpresaMapa.isEmpty() && cnpj.left(8) == raizEmpresaMapa)
        return {QStringLiteral("1"), true};
    return {QStringLiteral("0"), false};
}

CampoPedido destinoAposProduto(bool codigoProdutoVazio) {
    return codigoProdutoVazio ? CampoPedido::CodigoProduto : CampoPedido::Quantidade;
}

ResultadoFoco focoEnter(CampoPedido campo, const EstadoFoco& e) {
    using C = CampoPedido;
    auto move = [](C d) { return ResultadoFoco{AcaoFoco::Move, d, std::nullopt, false}; };
    auto fica = [](std::optional<QString> texto = std::nullopt) {
        return ResultadoFoco{AcaoFoco::Fica, C::Nenhum, std::move(texto), false};
    };

    switch (campo) {
    case C::DataPedido:
        return move(C::Cliente);
    case C::TipoPed:
        if (e.clienteHabilitado)
            return move(C::Cliente);
        if (e.condPagamentoHabilitado)
            return move(C::CondPagamento);
        if (e.percDescPedHabilitado)
            return move(C::PercDescPed);
        return move(C::CodMapa);
    case C::Cliente: {
        ResultadoFoco r = fica();
        // A client that may buy moves to the first enabled field among payment terms and order
        // discount, or else to the map code.
        if (!e.clienteVazio && e.permiteVenda) {
            r = move(e.condPagamentoHabilitado ? C::CondPagamento
                     : e.percDescPedHabilitado ? C::PercDescPed
                                               : C::CodMapa);
        } else if (!e.clienteVazio) {
            // For a client that is set but refused, an enabled discount field with its row hidden
            // sends the focus to the name. This result survives only when copiaFoca is set, since
            // the block below overrides it otherwise.
            if (e.condPagamentoHabilitado)
                r = move(C::CondPagamento);
            else if (!e.percDescPedHabilitado)
                r = move(C::CodMapa);
            else if (!e.descontoPedidoVisivel)
                r = move(C::Nome);
            else
                r = move(C::PercDescPed);
        }
        // A client that may not buy (or none) sends the focus back to the
        // client, with the item discount open at zero.
        if ((e.clienteVazio || !e.permiteVenda) && !e.copiaFoca) {
            r.acao = AcaoFoco::Move;
            r.destino = C::Cliente;
            r.liberaDescontoItem = true;
        }
        // An empty client with copiaFoca set comes out as Fica.
        return r;
    }
    case C::Vendedor:
        return move(C::TipoPed);
    case C::CondPagamento:
        return move(e.percDescPedHabilitado ? C::PercDescPed : C::CodMapa);
    case C::PercDescPed:
        return move(C::CodMapa);
    case C::TipoDoc:
        return fica();
    case C::Desconto: {
        // A blank discount is filled with "0,00" and the focus stays. A value above the items'
        // total also stays, while one equal to it moves on.
        if (e.textoDesconto.trimmed().isEmpty())
            return fica(QStringLiteral("0,00"));
        const auto v = leValor(e.textoDesconto);
        // An unreadable value stays for the field's own check to report.
        if (!v || *v > e.totalItens)
            return fica();
        return move(C::CodMapa);
    }
    case C::Nome:
        return move(C::TipoPed);
    case C::CodMapa:
        return move(C::Nome);
    case C::CodigoProduto:
        // The product check runs first; the screen then picks the real destination with
        // destinoAposProduto.
        return ResultadoFoco{AcaoFoco::ChecaProduto, C::Quantidade, std::nullopt, false};
    case C::Quantidade: {
        const auto q = leValor(e.textoQuantidade);
        // An unreadable or zero quantity is replaced with "1" and the focus stays.
        if (!q || *q == Currency())
            return fica(QStringLiteral("1"));
        // With the unit price disabled, the focus skips the unit price and both item discount
        // fields and goes straight to the surcharge %.
        return move(e.vrUnitarioHabilitado ? C::VrUnitario : C::AcrecimoProdutoPerc);
    }
    case C::VrUnitario:
        return move(C::DescontoProdutoPerc);
    case C::DescontoProdutoPerc:
        return move(C::DescontoProduto);
    case C::DescontoProduto:
        return move(C::AcrecimoProdutoPerc);
    case C::AcrecimoProdutoPerc:
        return move(C::AcrecimoProduto);
    case C::AcrecimoProduto:
        return move(e.comissaoProdutoVisivel ? C::ComissaoProduto : C::Complemento);
    case C::ComissaoProduto:
        return move(C::Complemento);
    case C::Complemento:
        // In add mode, an empty product code keeps the focus instead of asking to add.
        if (e.modoInclusaoItem)
            return e.codigoProdutoVazio ? fica()
                                        : ResultadoFoco{AcaoFoco::ConfirmaIncluir, C::Nenhum, std::nullopt, false};
        return ResultadoFoco{AcaoFoco::ConfirmaAlterar, C::Nenhum, std::nullopt, false};
    case C::MedidaP:
        return move(C::Modelo);
    case C::Modelo:
        return move(C::Desenho);
    case C::Desenho:
        return move(C::NumFogo);
    case C::NumFogo:
    case C::Nenhum:
        break;
    }
    // NumFogo and Nenhum end here with the default result, Ignora.
    return {};
}

}  // namespace tv
