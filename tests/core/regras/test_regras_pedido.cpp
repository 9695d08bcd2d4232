// The order screen's rules without widgets: how the settings shape the
// screen, the mode set-up decisions and the Enter/Tab focus table.
#include <gtest/gtest.h>

#include "core/regras/NumberFormat.h"
#include "core/regras/RegrasPedido.h"

using namespace tv;

namespace {

using H = HabilitacaoItem;

// The five item-field flags all switched off, used as the starting state in several cases.
H todosDesligados() { return {false, false, false, false, false}; }

// ---- Business rule on the item fields ----

struct CasoRegra {
    // Copied into iCFG_DESC_ACRE, the mode that chooses which item fields stay editable.
    int descAcre;
    // Copied into iCFG_PREVEN, the price rule; it only affects the first flag, and only in modes
    // 1, 3 and 5.
    int preven;
    H antes;
    H depois;
    // Expected image flags. In the single-group cases, the first flag goes with the unit-price
    // image, the second and third with the discount image, and the last two with the surcharge
    // image.
    bool imgUnit, imgDesc, imgAcre;
};

// Mode 1 turns the price on for rules 2 and 3 and off for rule 1, and keeps it as it was for rule
// 0; outside modes 1 to 5 the fields come back unchanged.
TEST(Configura, RegraDeNegocioDosCamposDoItem) {
    const H on{true, true, true, true, true};
    const H off = todosDesligados();
    const H misto{true, false, true, false, true};
    const CasoRegra casos[] = {
        // mode 1: price rule only
        {1, 2, off, {true, false, false, false, false}, true, false, false},
        {1, 3, off, {true, false, false, false, false}, true, false, false},
        {1, 1, on, {false, false, false, false, false}, false, false, false},
        {1, 0, on, {true, false, false, false, false}, true, false, false},   // rule 0: unchanged price
        {1, 0, off, off, false, false, false},
        // mode 2: discounts
        {2, 1, on, {false, true, true, false, false}, false, true, false},
        {2, 9, off, {false, true, true, false, false}, false, true, false},
        // mode 3: surcharges
        {3, 2, off, {true, false, false, true, true}, true, false, true},
        // mode 4: price fixed whatever the price rule
        {4, 3, off, {false, true, true, true, true}, false, true, true},
        // mode 5: everything
        {5, 1, off, on, true, true, true},
        // other modes leave every field as it was
        {6, 2, misto, misto, true, false, false},
        {0, 1, misto, misto, true, false, false},
        {7, 3, off, off, false, false, false},
    };
    for (const auto& c : casos) {
        EntradaConfigura e;
        e.iCFG_DESC_ACRE = c.descAcre;
        e.iCFG_PREVEN = c.preven;
        e.itemAtual = c.antes;
        // calculaConfigura is a pure function from the settings input to the screen layout, so
        // each case uses a fresh EntradaConfigura.
        const auto s = calculaConfigura(e);
        SCOPED_TRACE(testing::Message() << "DESC_ACRE " << c.descAcre << " PREVEN " << c.preven);
        EXPECT_EQ(s.item, c.depois);
        EXPECT_EQ(s.imagensVrUnitario, c.imgUnit);
        EXPECT_EQ(s.imagensDesconto, c.imgDesc);
        EXPECT_EQ(s.imagensAcrescimo, c.imgAcre);
        // These three results stay the same in every mode for a company that is not a credit one;
        // only the credit company changes the last two.
        EXPECT_TRUE(s.acrescimoValorSomenteLeitura);
        EXPECT_FALSE(s.copiaFoca);
        EXPECT_FALSE(s.arredondaValores);
    }
}

// The order-level discount line shows only with per-client price tables in modes 0 and 6, while
// the price-table field follows the per-client setting alone.
TEST(Configura, LinhaDeDescontoDoPedido) {
    struct Caso {
        int descAcre;
        bool porCliente;
        bool visivel;
    } casos[] = {
        {0, true, true}, {6, true, true}, {0, false, false}, {6, false, false},
        {1, true, false}, {5, true, false}, {2, false, false},
    };
    for (const auto& c : casos) {
        EntradaConfigura e;
        e.iCFG_DESC_ACRE = c.descAcre;
        e.bTAB_PRECOCliente = c.porCliente;
        const auto s = calculaConfigura(e);
        EXPECT_EQ(s.descontoPedidoVisivel, c.visivel) << c.descAcre << " " << c.porCliente;
        EXPECT_EQ(s.tabelaPrecoVisivel, c.porCliente);
    }
}

// Tyre fields show only for company type "9"; payment method "S" hides the down-payment field and
// shows the document field; the payment-terms field follows bCFG_CPG.
TEST(Configura, EmpresaDePneusFormaDePagamentoECondicao) {
    struct Caso {
        QString tpEmp, fpgto;
        bool cpg;
        bool pneus, entrada, documento;
    } casos[] = {
        {"9", "S", true, true, false, true},
        {"1", "N", false, false, true, false},
        {"", "", false, false, true, false},
        {"09", "s", true, false, true, false},   // exact texts only
    };
    for (const auto& c : casos) {
        EntradaConfigura e;
        e.CFG_TP_EMP = c.tpEmp;
        e.CFG_FPGTO = c.fpgto;
        e.bCFG_CPG = c.cpg;
        const auto s = calculaConfigura(e);
        SCOPED_TRACE(c.tpEmp.toStdString() + "/" + c.fpgto.toStdString());
        EXPECT_EQ(s.pneusVisivel, c.pneus);
        EXPECT_EQ(s.entradaVisivel, c.entrada);
        EXPECT_EQ(s.documentoVisivel, c.documento);
        EXPECT_EQ(s.condPagamentoHabilitado, c.cpg);
    }
}

// A credit company overrides mode 1 with price rule 1, which would switch everything off: the
// price stays off, the discounts and surcharges turn on, and all three images show, the unit-price
// image included.
TEST(Configura, EmpresaDeCreditoLiberaDescontosEArredonda) {
    for (int modo : {kModoInclusao, kModoAlteracao}) {
        EntradaConfigura e;
        e.iCFG_DESC_ACRE = 1;   // would switch every discount and surcharge off
        e.iCFG_PREVEN = 1;
        e.empresaCredito = true;
        e.iOpcao = modo;
        const auto s = calculaConfigura(e);
        EXPECT_EQ(s.item, (H{false, true, true, true, true}));
        EXPECT_TRUE(s.imagensDesconto && s.imagensAcrescimo && s.imagensVrUnitario);
        EXPECT_TRUE(s.creditoVisivel);
        EXPECT_TRUE(s.copiaFoca);
        EXPECT_TRUE(s.arredondaValores);
        // The copy button belongs to new orders, even for these companies.
        EXPECT_EQ(s.duplicarVisivel, modo == kModoInclusao);
    }
    // A default input stands for an ordinary company, so the credit row stays hidden.
    EntradaConfigura comum;
    comum.iOpcao = kModoInclusao;
    const auto s = calculaConfigura(comum);
    EXPECT_FALSE(s.creditoVisivel);
    EXPECT_TRUE(s.duplicarVisivel);
    comum.iOpcao = kModoAlteracao;
    EXPECT_FALSE(calculaConfigura(comum).duplicarVisivel);
}

// ---- Mode set-up ----

TEST(ModoInclusao, ProximoNumeroECodigoMapa) {
    // No previous number and 0 both start at 1; 2147483647 gives 2147483648, so the result is not
    // capped at 32 bits.
    EXPECT_EQ(proximoNumeroPedido(std::nullopt), 1);
    EXPECT_EQ(proximoNumeroPedido(0), 1);
    EXPECT_EQ(proximoNumeroPedido(41), 42);
    EXPECT_EQ(proximoNumeroPedido(2147483647LL), 2147483648LL);

    struct Caso {
        QString cnpj, raiz;
        QString texto;
        bool visivel;
    } casos[] = {
        {"12345678000199", "12345678", "1", true},
        {"12345679000199", "12345678", "0", false},
        {"1234567", "12345678", "0", false},
        {"12345678000199", "", "0", false},   // no map-code company configured
        {"", "", "0", false},
    };
    // The map code becomes "1" and shows only when the CNPJ starts with the configured root; an
    // empty root, or a CNPJ shorter than the root, gives "0" and hidden.
    for (const auto& c : casos) {
        const auto m = codigoMapaInicial(c.cnpj, c.raiz);
        EXPECT_EQ(m.texto, c.texto) << c.cnpj.toStdString();
        EXPECT_EQ(m.visivel, c.visivel) << c.cnpj.toStdString();
    }
}

// ---- Enter/Tab ----

using C = CampoPedido;
using A = AcaoFoco;

// One Enter press: the field that has focus, the screen state, and the focus result expected.
struct CasoFoco {
    const char* nome;
    C campo;
    EstadoFoco estado;
    ResultadoFoco esperado;
};

// Moves focus to d without writing any text; the last flag is set only by voltaCliente.
ResultadoFoco mv(C d) { return {A::Move, d, std::nullopt, false}; }
// Keeps the focus where it is and can write a replacement text, such as "1" or "0,00", into the
// field.
ResultadoFoco fica(std::optional<QString> t = std::nullopt) { return {A::Fica, C::Nenhum, t, false}; }
ResultadoFoco voltaCliente() { return {A::Move, C::Cliente, std::nullopt, true}; }

EstadoFoco est(auto f) {
    EstadoFoco e;
    f(e);
    return e;
}

// From the order type, focus skips disabled fields in the order client, payment terms, percentage
// discount, map code.
TEST(FocoEnter, TabelaDoCabecalho) {
    const auto todos = est([](EstadoFoco&) {});
    const CasoFoco casos[] = {
        {"data", C::DataPedido, todos, mv(C::Cliente)},
        {"tipo -> cliente", C::TipoPed, todos, mv(C::Cliente)},
        {"tipo -> condição", C::TipoPed, est([](EstadoFoco& e) { e.clienteHabilitado = false; }),
         mv(C::CondPagamento)},
        {"tipo -> % desconto", C::TipoPed,
         est([](EstadoFoco& e) { e.clienteHabilitado = e.condPagamentoHabilitado = false; }), mv(C::PercDescPed)},
        {"tipo -> mapa", C::TipoPed,
         est([](EstadoFoco& e) { e.clienteHabilitado = e.condPagamentoHabilitado = e.percDescPedHabilitado = false; }),
         mv(C::CodMapa)},
        {"vendedor", C::Vendedor, todos, mv(C::TipoPed)},
        {"condição -> %", C::CondPagamento, todos, mv(C::PercDescPed)},
        {"condição -> mapa", C::CondPagamento, est([](EstadoFoco& e) { e.percDescPedHabilitado = false; }),
         mv(C::CodMapa)},
        {"% desconto", C::PercDescPed, todos, mv(C::CodMapa)},
        {"tipo doc", C::TipoDoc, todos, fica()},
        {"nome", C::Nome, todos, mv(C::TipoPed)},
        {"mapa", C::CodMapa, todos, mv(C::Nome)},
        {"fora da tabela", C::NumFogo, todos, ResultadoFoco{}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(focoEnter(c.campo, c.estado), c.esperado) << c.nome;
}

// The order discount may equal the items' total but not exceed it; with no items only zero passes,
// and empty or blank text is replaced by "0,00" while focus stays.
TEST(FocoEnter, DescontoDoPedidoContraTotalDosItens) {
    auto com = [](QString texto, double total) {
        return est([&](EstadoFoco& e) {
            e.textoDesconto = texto;
            e.totalItens = Currency::deDouble(total);
        });
    };
    const CasoFoco casos[] = {
        {"vazio", C::Desconto, com("", 100), fica(QStringLiteral("0,00"))},
        {"em branco", C::Desconto, com("  ", 100), fica(QStringLiteral("0,00"))},
        {"acima do total", C::Desconto, com("100,01", 100), fica()},
        {"acima com milhar", C::Desconto, com("1.000,00", 999.99), fica()},
        {"igual ao total", C::Desconto, com("100,00", 100), mv(C::CodMapa)},
        {"zero sem itens", C::Desconto, com("0,00", 0), mv(C::CodMapa)},
        {"qualquer valor sem itens", C::Desconto, com("0,01", 0), fica()},
        {"ilegível", C::Desconto, com("abc", 100), fica()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(focoEnter(c.campo, c.estado), c.esperado) << c.nome;
}

// A client who may buy moves on to the first enabled of payment terms, percentage discount and map
// code; a blocked or empty client sends focus back to the client.
TEST(FocoEnter, Cliente) {
    auto cli = [](bool vazio, bool permite, bool cpg, bool perc, bool linha, bool copia) {
        return est([=](EstadoFoco& e) {
            e.clienteVazio = vazio;
            e.permiteVenda = permite;
            e.condPagamentoHabilitado = cpg;
            e.percDescPedHabilitado = perc;
            e.descontoPedidoVisivel = linha;
            e.copiaFoca = copia;
        });
    };
    const CasoFoco casos[] = {
        // client who may buy
        {"ok -> condição", C::Cliente, cli(false, true, true, true, true, false), mv(C::CondPagamento)},
        {"ok -> %", C::Cliente, cli(false, true, false, true, true, false), mv(C::PercDescPed)},
        {"ok -> mapa", C::Cliente, cli(false, true, false, false, true, false), mv(C::CodMapa)},
        // client who may not buy: back to the client, item discount opened
        {"bloqueado", C::Cliente, cli(false, false, true, true, true, false), voltaCliente()},
        {"vazio", C::Cliente, cli(true, false, true, true, true, false), voltaCliente()},
        // ...unless the company is a credit-feature one: the plain moves
        {"bloqueado crédito -> condição", C::Cliente, cli(false, false, true, true, true, true), mv(C::CondPagamento)},
        {"bloqueado crédito -> mapa", C::Cliente, cli(false, false, false, false, true, true), mv(C::CodMapa)},
        {"bloqueado crédito -> nome", C::Cliente, cli(false, false, false, true, false, true), mv(C::Nome)},
        {"bloqueado crédito -> %", C::Cliente, cli(false, false, false, true, true, true), mv(C::PercDescPed)},
        {"vazio crédito fica", C::Cliente, cli(true, true, true, true, true, true), fica()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(focoEnter(c.campo, c.estado), c.esperado) << c.nome;
}

TEST(FocoEnter, EditorDoItem) {
    // A quantity of zero, "0,000" or empty text keeps the focus and writes "1"; a fraction such as
    // "0,5" is accepted.
    auto qtd = [](QString t, bool unitario) {
        return est([=](EstadoFoco& e) {
            e.textoQuantidade = t;
            e.vrUnitarioHabilitado = unitario;
        });
    };
    // The complement field confirms an add or a change; in add mode, an empty product code keeps
    // the focus instead.
    auto compl_ = [](bool inclusao, bool vazio) {
        return est([=](EstadoFoco& e) {
            e.modoInclusaoItem = inclusao;
            e.codigoProdutoVazio = vazio;
        });
    };
    const auto todos = est([](EstadoFoco&) {});
    const CasoFoco casos[] = {
        {"produto", C::CodigoProduto, todos, {A::ChecaProduto, C::Quantidade, std::nullopt, false}},
        {"qtd -> unitário", C::Quantidade, qtd("2", true), mv(C::VrUnitario)},
        {"qtd fração -> unitário", C::Quantidade, qtd("0,5", true), mv(C::VrUnitario)},
        {"qtd -> % acréscimo", C::Quantidade, qtd("2", false), mv(C::AcrecimoProdutoPerc)},
        {"qtd zero", C::Quantidade, qtd("0", true), fica(QStringLiteral("1"))},
        {"qtd 0,000", C::Quantidade, qtd("0,000", true), fica(QStringLiteral("1"))},
        {"qtd vazia", C::Quantidade, qtd("", true), fica(QStringLiteral("1"))},
        {"unitário", C::VrUnitario, todos, mv(C::DescontoProdutoPerc)},
        {"% desc", C::DescontoProdutoPerc, todos, mv(C::DescontoProduto)},
        {"desc", C::DescontoProduto, todos, mv(C::AcrecimoProdutoPerc)},
        {"% acre", C::AcrecimoProdutoPerc, todos, mv(C::AcrecimoProduto)},
        {"acre -> compl", C::AcrecimoProduto, todos, mv(C::Complemento)},
        {"acre -> comissão", C::AcrecimoProduto, est([](EstadoFoco& e) { e.comissaoProdutoVisivel = true; }),
         mv(C::ComissaoProduto)},
        {"comissão", C::ComissaoProduto, todos, mv(C::Complemento)},
        {"compl inclui", C::Complemento, compl_(true, false), {A::ConfirmaIncluir, C::Nenhum, std::nullopt, false}},
        {"compl sem produto", C::Complemento, compl_(true, true), fica()},
        {"compl altera", C::Complemento, compl_(false, true), {A::ConfirmaAlterar, C::Nenhum, std::nullopt, false}},
        {"medida", C::MedidaP, todos, mv(C::Modelo)},
        {"modelo", C::Modelo, todos, mv(C::Desenho)},
        {"desenho", C::Desenho, todos, mv(C::NumFogo)},
    };
    for (const auto& c : casos)
        EXPECT_EQ(focoEnter(c.campo, c.estado), c.esperado) << c.nome;
    // When the flag is true, focus goes back to the product code instead of moving on to the
    // quantity.
    EXPECT_EQ(destinoAposProduto(false), C::Quantidade);
    EXPECT_EQ(destinoAposProduto(true), C::CodigoProduto);
}

}  // namespace
