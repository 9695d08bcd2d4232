// The header checks before an order is saved, in their order.
#include <gtest/gtest.h>

#include <functional>

#include "core/regras/ValidacaoPedido.h"

using namespace tv;

namespace {

// An order that passes every check.
EntradaValidacao valida() {
    EntradaValidacao e;
    e.dataPedido = "12/12/2026 10:00";
    e.cliente = "15";
    e.codTpMov = "3";
    e.tipoPed = "1";
    e.formaPgtoVisivel = true;
    e.formaPgto = "2";
    e.vendedor = "7";
    e.nItens = 2;
    e.condPagamento = "4";
    e.totalPedido = Currency::deBruto(1000000);
    e.codMapa = "0";
    e.textoDesconto = "0,00";
    e.totalItens = Currency::deBruto(1000000);
    e.vendedorSettings = "9";
    return e;
}

// Most cases break the field under test and also a field checked later, and expect the earlier
// field's message. For example, "data" blanks both the date and the client but must report the
// date. This proves the checks stop at the first failure, in order.
TEST(ValidaCampos, PrimeiraFalhaNaOrdem) {
    const struct {
        const char* nome;
        std::function<void(EntradaValidacao&)> muda;
        QString mensagem;
        CampoValidacao foco;
        // Only the "sem itens" case expects false, with no field to focus; every other failure
        // points at a field on the data page.
        bool paginaDados;
    } casos[] = {
        {"data", [](auto& e) { e.dataPedido = " "; e.cliente = ""; }, kMsgDataPedido, CampoValidacao::DataPedido, true},
        {"cliente vazio", [](auto& e) { e.cliente = ""; e.tipoPed = ""; }, kMsgCliente, CampoValidacao::Cliente, true},
        {"cliente zero", [](auto& e) { e.cliente = "0"; }, kMsgCliente, CampoValidacao::Cliente, true},
        {"tipo fora de tipoped", [](auto& e) { e.codTpMov = ""; e.formaPgto = ""; }, kMsgTipoPedido,
         CampoValidacao::TipoPed, true},
        {"tipo zero", [](auto& e) { e.tipoPed = "0"; }, kMsgTipoPedido, CampoValidacao::TipoPed, true},
        {"forma visivel vazia", [](auto& e) { e.formaPgto = ""; e.nItens = 0; }, kMsgFormaPgto,
         CampoValidacao::FormaPgto, true},
        {"forma visivel zero", [](auto& e) { e.formaPgto = "0"; }, kMsgFormaPgto, CampoValidacao::FormaPgto, true},
        {"sem itens", [](auto& e) { e.nItens = 0; e.codMapa = ""; }, kMsgSemItens, CampoValidacao::Nenhum, false},
        {"mapa", [](auto& e) { e.codMapa = " "; }, kMsgCodMapa, CampoValidacao::CodMapa, true},
    };
    // Each case starts from a fresh valid order, so one case's change cannot leak into the next.
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        EntradaValidacao e = valida();
        k.muda(e);
        const ResultadoValidacao r = ValidaCampos(e);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, k.mensagem);
        EXPECT_EQ(r.foco, k.foco);
        EXPECT_EQ(r.paginaDados, k.paginaDados);
        // iniciaItem is expected only for the missing-items failure, never for the others.
        EXPECT_EQ(r.iniciaItem, k.mensagem == kMsgSemItens);
    }
}

// A blank seller and a blank payment condition are filled in rather than rejected: the seller
// comes from vendedorSettings ("9") and the condition becomes "1". A hidden payment form that is
// empty is not checked, unlike the visible case above.
TEST(ValidaCampos, PreencheOQueFaltaSemMensagem) {
    EntradaValidacao e = valida();
    e.vendedor = "";
    e.condPagamento = " ";
    e.formaPgtoVisivel = false;
    e.formaPgto = "";
    const ResultadoValidacao r = ValidaCampos(e);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.mensagem.isEmpty());
    EXPECT_TRUE(r.avisos.isEmpty());
    EXPECT_EQ(r.vendedor, "9");
    EXPECT_EQ(r.condPagamento, "1");
    EXPECT_TRUE(r.checaCondPagamento);
}

// Raw currency values are scaled by 10000, since 1000000 stands for "100,00" below. So the total
// here is -1,00 and the items total is 1000,00, which the 1.500,00 discount exceeds. Both warnings
// appear, but ok stays true.
TEST(ValidaCampos, AvisosQueNaoImpedemAGravacao) {
    EntradaValidacao e = valida();
    e.totalPedido = -Currency::deBruto(10000);
    e.textoDesconto = "1.500,00";
    e.totalItens = Currency::deBruto(10000000);
    ResultadoValidacao r = ValidaCampos(e);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.avisos, (QStringList{kMsgTotalNegativo, QStringLiteral("Valor do desconto não pode ser superior ao valor total do pedido!")}));
    EXPECT_TRUE(r.recalculaTotal);
    // The focus moves to the discount field even though the save goes ahead.
    EXPECT_EQ(r.foco, CampoValidacao::Desconto);
    // A negative total is reported even when a later check stops the save.
    e.codMapa = "";
    // Once the map check fails, the discount warning is absent, so that check is not reached after
    // this failure.
    r = ValidaCampos(e);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.avisos, QStringList{kMsgTotalNegativo});
    EXPECT_EQ(r.mensagem, kMsgCodMapa);
    // A discount equal to the items total passes silently.
    e = valida();
    e.textoDesconto = "100,00";
    EXPECT_TRUE(ValidaCampos(e).avisos.isEmpty());
}

}  // namespace
