// Order arithmetic without widgets: item pricing, discounts and surcharges,
// quantities and box mode, the order total and the order discount.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "core/regras/CalculosPedido.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/uMetodosUteis.h"

using namespace tv;

namespace {

// Reads a test literal the way a field is read and throws with the literal's text when it cannot
// be read, so a mistyped table entry stops the test instead of quietly becoming zero.
Currency v(const char* texto) {
    const auto c = LeValorCampo(QString::fromUtf8(texto));
    if (!c)
        throw std::runtime_error(texto);
    return *c;
}

// The short money form drops trailing zeros, so the expected strings below read "10,5" for 10,50
// and "27" for 27,00.
QString t(Currency c) { return FormataMoedaCurta(c); }

// The credit-feature companies round; the others truncate. Each test states
// which one it runs under and the process-wide switch is put back.
class Calculos : public ::testing::Test {
protected:
    // bTruncaValores is process-wide and the context helpers below overwrite it, so it is saved
    // here and put back in TearDown; otherwise one test's mode would leak into the next.
    void SetUp() override { anterior_ = bTruncaValores; }
    void TearDown() override { bTruncaValores = anterior_; }
    // Truncating mode with no credit features; preven is the sale-price rule that ChecaprecoVenda
    // checks, 3 unless a test passes another.
    static ContextoItem semCredito(int preven = 3) {
        bTruncaValores = true;
        ContextoItem c;
        c.iCFG_PREVEN = preven;
        return c;
    }
    // Rounding mode with credit features on: descMax is the product's maximum discount percentage
    // and saldo the credit balance that may carry a discount beyond it.
    static ContextoItem comCredito(const char* descMax, const char* saldo) {
        bTruncaValores = false;
        ContextoItem c;
        c.copiaFoca = true;
        c.descMax = v(descMax);
        c.saldo = v(saldo);
        c.iCFG_PREVEN = 3;
        return c;
    }

private:
    // Holds the switch value seen at SetUp until TearDown restores it.
    bool anterior_ = true;
};

// Builds an item whose unit price starts at the table price, since U is copied from T; discount
// and surcharge percentages default to zero.
CamposItem item(const char* T, const char* Q, const char* P = "0", const char* A = "0") {
    CamposItem c;
    c.T = v(T);
    c.U = v(T);
    c.Q = v(Q);
    c.P = v(P);
    c.A = v(A);
    return c;
}

// ---- The field forms --------------------------------------------------------

// What a field shows, read back as the screen reads it.
Currency lido(const QString& texto) { return *LeMoeda(RetiraPontos(texto)); }

// Each field form must give the same value as formatting to text and reading the text back, for
// raw values from 2 up to 2^39 and every tenth one negated.
TEST_F(Calculos, FormasDosCamposIguaisAsRotinasDeTexto) {
    QRandomGenerator g(77);
    std::vector<qint64> brutos = {0, 50, 150, 26750, 10050, 1000050, 12345650, -26750, -50, 99999999950};
    for (int i = 0; i < 200000; ++i) {
        const qint64 escala = qint64(1) << g.bounded(1, 40);
        qint64 b = static_cast<qint64>(g.bounded(escala));
        if (i % 3 == 0)
            b = b / 100 * 100 + 50;   // the ties, where binary and decimal rounding part ways
        brutos.push_back(i % 10 == 0 ? -b : b);
    }
    for (qint64 b : brutos) {
        const Currency x = Currency::deBruto(b);
        // norm2 matches the text round trip, exibe2 matches the two-decimal field format and
        // exibe4 matches the four-decimal percentage format.
        ASSERT_EQ(norm2(x), lido(FormataValor(FormataMoedaCurta(x)))) << b;
        ASSERT_EQ(exibe2(x), lido(FormataNumero(x, kFmtValorCampo))) << b;
        ASSERT_EQ(exibe4(x), lido(FormataNumero(x, kFmtPercentualCampo))) << b;
    }
    // 2,675 lies below the half as a double: FormataValor gives 2,67.
    EXPECT_EQ(t(norm2(v("2,675"))), "2,67");
    // exibe2 lands on the other side of this tie from norm2, so the two forms cannot stand in for
    // one another.
    EXPECT_EQ(t(exibe2(v("2,675"))), "2,68");
}

// The Currency cuts must equal the double-based ArredondaValor and AjustaDecimais for products,
// percentages, third-decimal ties and negative quotients.
TEST_F(Calculos, CortesIguaisAsRotinasDeArredondamento) {
    QRandomGenerator g(5150);
    std::vector<double> valores = {0.0, 2.345, 2.344, 1.2349, 0.12345, 0.0045, 1.005, 2.675, 1.239999, 1.23999,
                                   999999.9995, 0.0005, 12345678.9125, -2.345, -0.0045};
    for (int i = 0; i < 300000; ++i) {
        const double a = g.bounded(10000000) / 100.0, b = g.bounded(100000) / 10000.0;
        switch (i % 4) {
        case 0: valores.push_back(a * b); break;                           // U × Q
        case 1: valores.push_back(a * b / 100.0); break;                   // G × P ÷ 100
        case 2: valores.push_back(g.bounded(100000000) / 1000.0 + 0.0005); break;  // ties at the third decimal
        default: valores.push_back(-(a / (b + 0.01))); break;
        }
    }
    // Every value is checked once per mode, so each pair must agree whichever setting of the
    // switch is in force.
    for (const bool trunca : {true, false}) {
        bTruncaValores = trunca;
        for (double x : valores) {
            // These variants start from the value already converted to Currency and go back to
            // double for the reference routine.
            ASSERT_EQ(arredonda2(Currency::deDouble(x)), Currency::deDouble(ArredondaValor(2, Currency::deDouble(x).toDouble())));
            ASSERT_EQ(corta2(Currency::deDouble(x)), Currency::deDouble(AjustaDecimais(2, Currency::deDouble(x).toDouble())));
            ASSERT_EQ(arredonda4(Currency::deDouble(x)), Currency::deDouble(ArredondaValor(4, Currency::deDouble(x).toDouble())));
            // The Real variants take the raw double, so they must match the reference before any
            // conversion to Currency.
            ASSERT_EQ(arredondaReal2(x), Currency::deDouble(ArredondaValor(2, x))) << x;
            ASSERT_EQ(arredondaReal4(x), Currency::deDouble(ArredondaValor(4, x))) << x;
            ASSERT_EQ(cortaReal2(x), Currency::deDouble(AjustaDecimais(2, x))) << x;
        }
    }
}

// ---- Item recomputation ----------------------------------------------------

struct CasoItem {
    // Row label, used as the trace when an expectation fails.
    const char* nome;
    bool credito;
    // Inputs as field texts: table price, quantity, discount percentage and surcharge percentage.
    const char *T, *Q, *P, *A;
    // Expected outputs in short form. D is the discount over the whole line, 3 for 10 % of 3 ×
    // 10,00, and in every row Vn is Vt divided by Q, for example 3086,4 ÷ 2,5 = 1234,56.
    const char *U, *D, *S, *Vt, *Vn;
};

TEST_F(Calculos, RecalculoDoItem) {
    const CasoItem casos[] = {
        // surcharge 5 % of 10,00: 0,50 per unit
        {"acrescimo", false, "10,00", "1", "0", "5", "10,5", "0", "0,5", "10,5", "10,5"},
        // 10 % of 3 × 10,00
        {"desconto", false, "10,00", "3", "10", "0", "10", "3", "0", "27", "9"},
        {"sem nada", false, "7,35", "2", "0", "0", "7,35", "0", "0", "14,7", "7,35"},
        // the half-cent of a 2,5 % discount on 10,10 rounds up: 0,2525 -> 0,25
        {"meio centavo", false, "10,10", "1", "2,5", "0", "10,1", "0,25", "0", "9,85", "9,85"},
        // fractional quantity and thousands
        {"milhar", false, "1.234,56", "2,5", "0", "0", "1234,56", "0", "0", "3086,4", "1234,56"},
        // discount of 100 %: the item is worth nothing (refused when added)
        {"cem por cento", false, "10,00", "2", "100", "0", "10", "20", "0", "0", "0"},
        // with credit features and a surcharge the total is not cut before display
        {"credito acrescimo", true, "9,99", "3", "0", "1", "10,09", "0", "0,1", "30,27", "10,09"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        // Credit rows get a 100 % maximum and no balance, so no credit limit comes into play.
        const ContextoItem ctx = k.credito ? comCredito("100", "0") : semCredito();
        CamposItem c = item(k.T, k.Q, k.P, k.A);
        const RespostaItem r = CalculaTotalItemPedido(c, ctx);
        // No row may report an error, not even the 100 % discount that leaves a zero total.
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        EXPECT_EQ(t(c.U), k.U);
        EXPECT_EQ(t(c.D), k.D);
        EXPECT_EQ(t(c.S), k.S);
        EXPECT_EQ(t(c.Vt), k.Vt);
        EXPECT_EQ(t(c.Vn), k.Vn);
    }
}

// The third argument chooses the client's table price over the product's price.
TEST_F(Calculos, PrecoDeTabela) {
    EXPECT_EQ(PrecoTabela(v("10"), v("9,5"), true), v("9,5"));
    EXPECT_EQ(PrecoTabela(v("10"), v("9,5"), false), v("10"));
    // The client's table lacks the product: the product's own price.
    EXPECT_EQ(PrecoTabela(v("10"), std::nullopt, true), v("10"));
}

// 900.000.000.000.000 × 100.000 is 9 × 10^19, which the test name says does not fit in the
// currency; the error must carry the kErroCalculaTotal prefix.
TEST_F(Calculos, ValorQueNaoCabeNaMoedaDaErroComPrefixo) {
    CamposItem c = item("900000000000000", "100000");
    const RespostaItem r = CalculaTotalItemPedido(c, semCredito());
    EXPECT_TRUE(r.erro.startsWith(kErroCalculaTotal)) << r.erro.toStdString();
}

// ---- Unit price typed -------------------------------------------------------

TEST_F(Calculos, PrecoDigitadoViraPercentualDeAcrescimo) {
    // Typing 10,50 over a 10,00 table price is kept as a 5 % surcharge of 0,50 per unit, and focus
    // moves on to the quantity.
    CamposItem c = item("10,00", "1");
    c.U = v("10,50");
    const RespostaItem r = SaiVrUnitario(c, semCredito());
    EXPECT_TRUE(r.mensagens.isEmpty());
    EXPECT_EQ(t(c.A), "5");
    EXPECT_EQ(t(c.U), "10,5");
    EXPECT_EQ(t(c.S), "0,5");
    EXPECT_EQ(r.foco, FocoItem::Quantidade);
}

// A price below the table is refused with one message; the price goes back to the table and the
// surcharge present before, 3 %, is cleared with its value.
TEST_F(Calculos, PrecoAbaixoDaTabelaVoltaATabela) {
    CamposItem c = item("10,00", "1", "0", "3");
    c.U = v("9,00");
    const RespostaItem r = SaiVrUnitario(c, semCredito());
    EXPECT_EQ(r.mensagens, QStringList{kMsgAbaixoTabela});
    EXPECT_EQ(t(c.U), "10");
    EXPECT_EQ(c.A, Currency());
    EXPECT_EQ(c.S, Currency());
}

TEST_F(Calculos, PrecoDigitadoEReproduzidoAoCentavo) {
    // Prices of 1.000,00 and more included: a two-decimal surcharge percentage
    // would bring 1.234,56 back as 1.234,60.
    const struct {
        const char *T, *U;
    } casos[] = {{"1.000,00", "1.234,56"}, {"3,00", "3,10"}, {"123,45", "200,00"},
                 {"9.999,99", "10.000,00"}, {"7,00", "7,01"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.U);
        CamposItem c = item(k.T, "1");
        c.U = v(k.U);
        SaiVrUnitario(c, semCredito());
        // With a quantity of one, both the unit price and the total must equal the typed price to
        // the cent.
        EXPECT_EQ(c.U, v(k.U));
        EXPECT_EQ(c.Vt, v(k.U));
    }
}

// Each button moves the unit price by one cent: 10,00 to 10,01 and back.
TEST_F(Calculos, BotoesDoPrecoUnitario) {
    CamposItem c = item("10,00", "1");
    MaisVrUnitario(c, semCredito());
    EXPECT_EQ(t(c.U), "10,01");
    MenosVrUnitario(c, semCredito());
    EXPECT_EQ(t(c.U), "10");
    // At the table price the minus image does nothing.
    const CamposItem antes = c;
    MenosVrUnitario(c, semCredito());
    // The whole item is compared, so the minus button at the table price changes no field at all.
    EXPECT_EQ(c, antes);
}

// ---- Sale-price rule ----------------------------------------------------------

TEST_F(Calculos, RegraDoPrecoDeVenda) {
    // Under rules 1 and 3 a discount is accepted, under rule 2 only a zero discount, and under
    // rules 0 and 4 nothing, even with no discount.
    const struct {
        int preven;
        const char* D;
        bool aceito;
    } casos[] = {{1, "1", true}, {3, "1", true}, {2, "0", true}, {2, "1", false}, {0, "0", false}, {4, "0", false}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.preven);
        CamposItem c = item("10,00", "2");
        c.D = v(k.D);
        // The last argument is exibeMSG; the rule-2 refusal carries the minimum price and sends
        // focus back to the unit price.
        const RespostaItem r = ChecaprecoVenda(c, semCredito(k.preven), true);
        EXPECT_EQ(r.aceito, k.aceito);
        if (k.preven == 2 && !k.aceito) {
            EXPECT_EQ(r.mensagens,
                      QStringList{QStringLiteral("Preço de Venda não pode ser inferior ao do Cadastro\r\r"
                                                 "Preço Minímo: 10")});
            EXPECT_EQ(r.foco, FocoItem::VrUnitario);
        } else {
            EXPECT_TRUE(r.mensagens.isEmpty());
        }
    }
    // Without exibeMSG the refusal is silent.
    CamposItem c = item("10,00", "2");
    c.D = v("1");
    EXPECT_TRUE(ChecaprecoVenda(c, semCredito(2), false).mensagens.isEmpty());
}

TEST_F(Calculos, TotalDoItemPrecisaSerPositivo) {
    // A 100 % discount leaves a zero total, which is refused with kMsgTotalItemZero.
    CamposItem c = item("10,00", "2", "100");
    RespostaItem r = ChecaVrTotalProduto(c, semCredito(), false);
    EXPECT_FALSE(r.aceito);
    EXPECT_EQ(r.mensagens, QStringList{kMsgTotalItemZero});
    // 99,99 % of 2 × 10,00 is 20,00 after rounding: still nothing left.
    c = item("10,00", "2", "99,99");
    EXPECT_FALSE(ChecaVrTotalProduto(c, semCredito(), false).aceito);
    // 99,99 % of 100,00 leaves 0,01: accepted when the last argument is false, refused when it is
    // true.
    c = item("100,00", "1", "99,99");
    EXPECT_TRUE(ChecaVrTotalProduto(c, semCredito(), false).aceito);
    EXPECT_FALSE(ChecaVrTotalProduto(c, semCredito(), true).aceito);
}

// ---- Discounts --------------------------------------------------------------------

TEST_F(Calculos, DescontoDigitadoComoValor) {
    // A discount of 1,00 over 30,00 becomes 3,333 %, shown with three decimals, and the total
    // becomes 29,00.
    CamposItem c = item("10,00", "3");
    c.D = v("1,00");
    SaiDescontoValor(c, semCredito(), false);
    EXPECT_EQ(t(c.P), "3,333");
    EXPECT_EQ(t(c.D), "1");
    EXPECT_EQ(t(c.Vt), "29");

    // With the last argument true, the typed 5,00 is dropped and both the value and the percentage
    // end at zero.
    c.D = v("5");
    SaiDescontoValor(c, semCredito(), true);
    EXPECT_EQ(c.D, Currency());
    EXPECT_EQ(c.P, Currency());
}

// 10 % of 3 × 10,00 gives a discount of 3,00 and a total of 27,00.
TEST_F(Calculos, DescontoDigitadoComoPercentual) {
    CamposItem c = item("10,00", "3");
    c.P = v("10");
    SaiDescontoPerc(c, semCredito());
    EXPECT_EQ(t(c.D), "3");
    EXPECT_EQ(t(c.Vt), "27");
    // A percentage beyond what the credit allows is capped.
    CamposItem k = item("10,00", "10");
    k.P = v("30");
    SaiDescontoPerc(k, comCredito("10", "5"));
    EXPECT_EQ(t(k.D), "15");
    EXPECT_EQ(t(k.P), "15");
}

// Each press of the plus button adds one percentage point, so three presses give 3 % of 10,00,
// which is 0,30.
TEST_F(Calculos, BotoesDoDescontoSemCredito) {
    CamposItem c = item("10,00", "1");
    EstadoDescontoItem e;
    for (int i = 0; i < 3; ++i)
        MaisDesconto(c, semCredito(), e);
    EXPECT_EQ(t(c.P), "3");
    EXPECT_EQ(t(c.D), "0,3");
    MenosDesconto(c, semCredito(), e);
    EXPECT_EQ(t(c.P), "2");
    EXPECT_EQ(t(c.D), "0,2");
    // 0,5 % with 0,50: both to zero.
    CamposItem k = item("100,00", "1", "0,5");
    CalculaTotalItemPedido(k, semCredito());
    ASSERT_EQ(t(k.D), "0,5");
    MenosDesconto(k, semCredito(), e);
    EXPECT_EQ(k.P, Currency());
    EXPECT_EQ(k.D, Currency());
}

// At the 10 % maximum with no balance, the plus button is refused with kMsgSemCredito, asks no
// question and leaves the percentage as it was.
TEST_F(Calculos, DescontoAcimaDoMaximoSemSaldo) {
    CamposItem c = item("10,00", "10", "10");
    const ContextoItem ctx = comCredito("10", "0");
    CalculaTotalItemPedido(c, ctx);
    EstadoDescontoItem e;
    const RespostaItem r = MaisDesconto(c, ctx, e);
    EXPECT_EQ(r.mensagens, QStringList{kMsgSemCredito});
    EXPECT_TRUE(r.pergunta.isEmpty());
    EXPECT_EQ(t(c.P), "10");
}

// The balance of 5,00 on 100,00 allows five points above the 10 % maximum; only the first step
// past the maximum asks, and after the confirmation the state in e lets later steps go through
// without a message.
TEST_F(Calculos, DescontoAcimaDoMaximoComSaldoPerguntaESobeAteOLimite) {
    const ContextoItem ctx = comCredito("10", "5,00");
    CamposItem c = item("10,00", "10", "10");
    CalculaTotalItemPedido(c, ctx);
    EstadoDescontoItem e;
    // Up to the maximum no question.
    RespostaItem r = MaisDesconto(c, ctx, e);
    ASSERT_EQ(r.pergunta, kPerguntaDescontoSuperior);
    EXPECT_EQ(t(c.P), "10");   // nothing until the answer
    r = MaisDescontoConfirmado(c, ctx, e);
    EXPECT_EQ(t(c.P), "11");
    EXPECT_EQ(t(c.D), "11");
    EXPECT_TRUE(e.verificaDesc);
    EXPECT_TRUE(e.usouDesconto);
    for (int esperado = 12; esperado <= 15; ++esperado) {
        r = MaisDesconto(c, ctx, e);
        EXPECT_TRUE(r.mensagens.isEmpty());
        EXPECT_EQ(t(c.P), QString::number(esperado));
        EXPECT_EQ(t(c.D), QString::number(esperado));
    }
    // A sixth point beyond the maximum would pass the balance, so it is refused and the discount
    // stays at 15,00, with a total of 85,00.
    r = MaisDesconto(c, ctx, e);
    EXPECT_EQ(r.mensagens, QStringList{kMsgCreditoInferior});
    EXPECT_EQ(t(c.D), "15");
    EXPECT_EQ(t(c.Vt), "85");
    // The minus image goes back to the product maximum in one step.
    MenosDesconto(c, ctx, e);
    EXPECT_EQ(t(c.P), "10");
    EXPECT_EQ(t(c.D), "10");
}

TEST_F(Calculos, BotoesDoAcrescimo) {
    // Each surcharge step adds 1 % of 10,00, that is 0,10, to the unit price.
    CamposItem c = item("10,00", "1");
    MaisAcrescimo(c, semCredito());
    MaisAcrescimo(c, semCredito());
    EXPECT_EQ(t(c.U), "10,2");
    MenosAcrescimo(c, semCredito());
    EXPECT_EQ(t(c.U), "10,1");
    // From 0,5 % a one-point step down would go negative, so the surcharge ends at zero and the
    // price returns to the table price.
    c.A = v("0,5");
    CalculaTotalItemPedido(c, semCredito());
    MenosAcrescimo(c, semCredito());
    EXPECT_EQ(c.A, Currency());
    EXPECT_EQ(t(c.U), "10");
}

// LeValorCampo accepts thousands dots and reads a blank field as zero, but gives no value for two
// commas, letters or nineteen nines.
TEST_F(Calculos, LeituraDosCampos) {
    EXPECT_EQ(LeValorCampo("1.000,00"), v("1000"));
    EXPECT_EQ(LeValorCampo(" "), Currency());
    EXPECT_FALSE(LeValorCampo("1,2,3"));
    EXPECT_FALSE(LeValorCampo("12a"));
    EXPECT_FALSE(LeValorCampo("9999999999999999999"));
    // The normalised reading of the order discount and the save.
    EXPECT_EQ(LeValorNormalizado("1.234"), v("1,23"));
    EXPECT_EQ(LeValorNormalizado("abc"), Currency());
    EXPECT_EQ(LeValorNormalizado("1,2,3"), Currency());
}

// ---- Quantities ---------------------------------------------------------------------

TEST_F(Calculos, QuantidadeConformeAUnidade) {
    // Whole units drop the fraction without rounding, so 2,7 gives 2 and 0,4 gives 0; fractional
    // units keep 2,5 but bring 2,999 to 3.
    const struct {
        const char* q;
        bool frac;
        const char* esperado;
    } casos[] = {{"2,5", true, "2,5"}, {"2,5", false, "2"}, {"2,7", false, "2"}, {"2,999", true, "3"},
                 {"1.000", false, "1000"}, {"0,4", false, "0"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.q);
        EXPECT_EQ(t(quantidadeFracionada(v(k.q), k.frac)), k.esperado);
    }
}

TEST_F(Calculos, SaidaDaQuantidade) {
    // Leaving the field with a quantity of zero sets it to one.
    CamposItem c = item("10,00", "0");
    CamposQuantidade q;
    ContextoQuantidade cq;
    SaiQuantidade(c, q, semCredito(), cq);
    EXPECT_EQ(t(c.Q), "1");
    // A stored 2,5 on a whole unit becomes 2 when the field is left.
    c.Q = v("2,5");
    // The item's weight is the unit weight times the quantity: 0,5 × 2 = 1, and the total becomes
    // 2 × 10,00 = 20,00.
    cq.peso = 0.5;
    SaiQuantidade(c, q, semCredito(), cq);
    EXPECT_EQ(t(c.Q), "2");
    EXPECT_EQ(t(q.peso), "1");
    EXPECT_EQ(t(c.Vt), "20");
}

TEST_F(Calculos, BotoesDaQuantidade) {
    CamposItem c = item("10,00", "1");
    CamposQuantidade q;
    ContextoQuantidade cq;
    cq.peso = 0.5;
    // The minus button does not go below one unit.
    MenosQuantidade(c, q, semCredito(), cq);
    EXPECT_EQ(t(c.Q), "1");
    c.Q = v("3");
    MaisQuantidade(c, q, semCredito(), cq);
    EXPECT_EQ(t(c.Q), "4");
    // 0,5 × 4 units gives a weight of 2 and a total of 40,00.
    EXPECT_EQ(t(q.peso), "2");
    EXPECT_EQ(t(c.Vt), "40");
    c.Q = v("2");
    MenosQuantidade(c, q, semCredito(), cq);
    EXPECT_EQ(t(c.Q), "1");
}

TEST_F(Calculos, ModoCaixa) {
    // Box mode needs the flag, a box size above zero and a KG unit, which may be written in either
    // case.
    EXPECT_TRUE(modoCaixa(true, 12, "kg"));
    EXPECT_FALSE(modoCaixa(true, 12, "UN"));
    EXPECT_FALSE(modoCaixa(false, 12, "KG"));
    EXPECT_FALSE(modoCaixa(true, 0, "KG"));

    const ContextoItem ctx = comCredito("0", "0");
    ContextoQuantidade cq;
    cq.unidade = "KG";
    cq.qtdCaixa = 12;
    cq.peso = 1.5;
    cq.somenteLeitura = true;
    CamposItem c = item("2,00", "1");
    CamposQuantidade q;
    // Starting box mode sets the quantity to one whole box of 12.
    iniciaModoCaixa(c, q, cq);
    EXPECT_EQ(t(c.Q), "12");
    for (int i = 0; i < 3; ++i)
        MaisQuantidade(c, q, ctx, cq);
    // Four boxes of 12 give 48 units, a weight of 1,5 × 4 = 6 and a total of 48 × 2,00 = 96,00.
    EXPECT_EQ(t(q.caixas), "4");
    EXPECT_EQ(t(c.Q), "48");
    EXPECT_EQ(t(q.tamanhoCaixa), "12");
    EXPECT_EQ(t(q.peso), "6");
    EXPECT_EQ(t(c.Vt), "96");
    for (int i = 0; i < 2; ++i)
        MenosQuantidade(c, q, ctx, cq);
    EXPECT_EQ(t(q.caixas), "2");
    EXPECT_EQ(t(c.Q), "24");
    MenosQuantidade(c, q, ctx, cq);
    EXPECT_EQ(t(c.Q), "12");
    // At one box the minus image does nothing.
    const CamposItem antes = c;
    // At one box the minus button leaves every item field unchanged and the box count at one.
    MenosQuantidade(c, q, ctx, cq);
    EXPECT_EQ(c, antes);
    EXPECT_EQ(t(q.caixas), "1");
}

TEST_F(Calculos, MenosQuantidadeNaoDeixaDescontoAcimaDoPermitido) {
    // 10 % of 10 × 10,00 is the maximum; at 5 units it is 5,00.
    const ContextoItem ctx = comCredito("10", "0");
    CamposItem c = item("10,00", "10", "10");
    CalculaTotalItemPedido(c, ctx);
    ASSERT_EQ(t(c.D), "10");
    c.Q = v("6");
    CamposQuantidade q;
    // An empty ContextoQuantidade is enough here; the discount value follows the new quantity (10
    // % of 5 × 10,00 = 5,00) while the percentage stays at 10.
    MenosQuantidade(c, q, ctx, {});
    EXPECT_EQ(t(c.Q), "5");
    EXPECT_EQ(t(c.D), "5");
    EXPECT_EQ(t(c.P), "10");
}

// ---- Order total and order discount ---------------------------------------------------------------

TEST_F(Calculos, TotalDoPedido) {
    // The total is items minus down payment minus discount; negativo is set only when it falls
    // below zero, and in these rows tipoPedHabilitado is true only where the total is zero.
    const struct {
        const char *itens, *entrada, *desconto, *total;
        bool negativo, tipo;
    } casos[] = {
        {"200", "0", "20", "180", false, false},
        {"100", "150", "0", "-50", true, false},
        {"100", "90", "10", "0", false, true},
        {"0", "0", "0", "0", false, true},
    };
    for (const auto& k : casos) {
        const TotalPedido tp = CalculaTotalPedido(v(k.itens), v(k.entrada), v(k.desconto));
        EXPECT_EQ(t(tp.total), k.total);
        EXPECT_EQ(tp.negativo, k.negativo);
        EXPECT_EQ(tp.tipoPedHabilitado, k.tipo);
    }
    // The maximum currency minus a down payment of -1 would pass the maximum, so an error must
    // come back.
    EXPECT_FALSE(CalculaTotalPedido(Currency::maximo(), -v("1"), Currency()).erro.isEmpty());
}

TEST_F(Calculos, DescontoDoPedidoPorPercentual) {
    // For 100 % and above the value becomes zero and the message and item total are shown; the
    // typed percentage is kept even at 150 or -3, and a negative percentage gives zero with no
    // message.
    const struct {
        const char* itens;
        double p;
        const char *valor, *perc;
        bool mensagem;
    } casos[] = {
        {"200", 10, "20", "10", false},
        {"100", 33.3333, "33,33", "33,3333", false},
        {"100", 99.99, "99,99", "99,99", false},
        {"100", 100, "0", "100", true},
        {"100", 150, "0", "150", true},
        {"0", 10, "0", "10", false},
        {"1.000,00", 0.5, "5", "0,5", false},
        {"100", -3, "0", "-3", false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.p);
        DescontoPedido d;
        const auto r = SaiPercDescPedido(d, v(k.itens), k.p);
        EXPECT_EQ(t(d.valor), k.valor);
        EXPECT_EQ(t(d.perc), k.perc);
        EXPECT_EQ(r.mensagem, k.mensagem ? kMsgPercPedido100 : QString());
        EXPECT_EQ(r.mostraTotalItens, k.mensagem);
    }
    // 100 % keeps the discount in force.
    DescontoPedido d{v("10"), v("10")};
    // The brace order is value then percentage; a 100 % entry keeps the 10,00 already in force
    // instead of zeroing it.
    SaiPercDescPedido(d, v("100"), 100);
    EXPECT_EQ(t(d.valor), "10");
}

TEST_F(Calculos, DescontoDoPedidoPorValor) {
    DescontoPedido d;
    // 100,00 over 300,00 is stored as 33,3333 % and asks for a recalculation.
    auto r = SaiValorDescPedido(d, v("300"), v("100"));
    EXPECT_EQ(t(d.valor), "100");
    EXPECT_EQ(t(d.perc), "33,3333");
    EXPECT_TRUE(r.recalcula);
    // A discount equal to the whole order is refused with kMsgDescontoPedidoSuperior.
    r = SaiValorDescPedido(d, v("300"), v("300"));
    EXPECT_EQ(r.mensagem, kMsgDescontoPedidoSuperior);
    EXPECT_EQ(t(d.valor), "100");   // the previous value stays
    DescontoPedido vazio{v("5"), v("2")};
    // An empty value field clears the discount.
    SaiValorDescPedido(vazio, v("300"), std::nullopt);
    EXPECT_EQ(vazio.valor, Currency());
}

TEST_F(Calculos, BotoesDoDescontoDoPedido) {
    DescontoPedido d;
    // From no discount, the plus button gives 1 % of 100,00, which is 1,00.
    MaisDescPedido(d, v("100"));
    EXPECT_EQ(t(d.perc), "1");
    EXPECT_EQ(t(d.valor), "1");
    d = {v("33,33"), v("99")};
    // Going from 99 % to 100 % shows kMsgPercPedido100Mais; the percentage reads 100 while the
    // value stays at 33,33.
    const auto r = MaisDescPedido(d, v("100"));
    EXPECT_EQ(r.mensagem, kMsgPercPedido100Mais);
    EXPECT_EQ(t(d.perc), "100");
    EXPECT_EQ(t(d.valor), "33,33");
    // The minus image stops at zero.
    d = {v("0,5"), v("0,5")};
    MenosDescPedido(d, v("100"));
    EXPECT_EQ(d.perc, Currency());
    EXPECT_EQ(d.valor, Currency());
    MenosDescPedido(d, v("100"));
    EXPECT_EQ(d.perc, Currency());
    // The minus button takes one point off, 34,3333 to 33,3333, and the value becomes 33,33.
    d = {v("33,33"), v("34,3333")};
    MenosDescPedido(d, v("100"));
    EXPECT_EQ(t(d.perc), "33,3333");
    EXPECT_EQ(t(d.valor), "33,33");
    // With no items nothing moves.
    d = {};
    MaisDescPedido(d, Currency());
    EXPECT_EQ(d.perc, Currency());
}

TEST_F(Calculos, DescontoDoPedidoCarregadoMantemOValorGravado) {
    // 100,00 typed over 300,00 is stored with 33,3333 %, which alone gives 99,99.
    DescontoPedido d = DescontoPedidoCarregado(v("100"), v("33,3333"), v("300"));
    EXPECT_EQ(t(d.valor), "100");
    // When the items changed, the percentage rules.
    d = DescontoPedidoCarregado(v("100"), v("33,3333"), v("600"));
    // 33,3333 % of 600,00 is 199,99998, given as 199,99 with the extra digits cut.
    EXPECT_EQ(t(d.valor), "199,99");
    // The stored percentage is cut to four decimals, so 33,33339 becomes 33,3333 and not 33,3334.
    EXPECT_EQ(t(PercDescPedidoGravado(33.33339)), "33,3333");
}

// ---- Properties over generated orders -------------------------------------------------------------

Currency aleatorio(QRandomGenerator& g, int maxCentavos) {
    // Raw units are ten-thousandths, so multiplying by 100 gives a whole-cent amount below
    // maxCentavos cents.
    return Currency::deBruto(static_cast<qint64>(g.bounded(maxCentavos)) * 100);
}

// Random sequences of eight item operations must never leave the unit price below the table price.
TEST_F(Calculos, PrecoUnitarioNuncaAbaixoDaTabela) {
    QRandomGenerator g(1234);
    for (int caso = 0; caso < 3000; ++caso) {
        const bool credito = g.bounded(2) == 1;
        // Half the cases use credit features and the rest use sale-price rules 1 to 3.
        const ContextoItem ctx = credito ? comCredito("10", "5") : semCredito(1 + g.bounded(3));
        CamposItem c;
        c.T = aleatorio(g, 300000);
        c.Q = Currency::deBruto((1 + g.bounded(5000)) * 100);
        c.U = c.T;
        EstadoDescontoItem e;
        for (int passo = 0; passo < 8; ++passo) {
            switch (g.bounded(8)) {
            case 0: c.U = aleatorio(g, 400000); SaiVrUnitario(c, ctx); break;
            case 1: MaisVrUnitario(c, ctx); break;
            case 2: MenosVrUnitario(c, ctx); break;
            case 3: MaisAcrescimo(c, ctx); break;
            case 4: MenosAcrescimo(c, ctx); break;
            // A raw value below 1000000 is a discount of up to 100 % with four decimals.
            case 5: c.P = Currency::deBruto(g.bounded(1000000)); SaiDescontoPerc(c, ctx); break;
            case 6: c.D = aleatorio(g, 5000); SaiDescontoValor(c, ctx, false); break;
            default: MaisDesconto(c, ctx, e); break;
            }
            ASSERT_GE(c.U, c.T) << "T " << t(c.T).toStdString() << " passo " << passo;
            // What is stored is what is shown: cents only.
            ASSERT_EQ(c.Vt.bruto() % 100, 0);
            ASSERT_EQ(c.D.bruto() % 100, 0);
        }
    }
}

// Any typed price from the table price up to 999,99 above it must come back unchanged after
// leaving the field.
TEST_F(Calculos, PrecoDigitadoVoltaComoFoiDigitado) {
    QRandomGenerator g(99);
    for (int caso = 0; caso < 5000; ++caso) {
        CamposItem c;
        c.T = aleatorio(g, 1000000);   // up to 9.999,99
        c.Q = v("1");
        const Currency digitado = c.T + aleatorio(g, 100000);
        c.U = digitado;
        SaiVrUnitario(c, semCredito());
        ASSERT_EQ(c.U, digitado) << "T " << t(c.T).toStdString() << " U " << t(digitado).toStdString();
    }
}

TEST_F(Calculos, TotalGravadoIgualASomaDosItensGravados) {
    QRandomGenerator g(4321);
    for (int pedido = 0; pedido < 500; ++pedido) {
        const ContextoItem ctx = g.bounded(2) ? comCredito("15", "0") : semCredito();
        Currency soma;
        const int n = 1 + g.bounded(30);
        for (int i = 0; i < n; ++i) {
            CamposItem c;
            c.T = aleatorio(g, 200000);
            c.U = c.T;
            // Quantities are either hundredths from 0,01 to 20,00 or whole units up to 2000;
            // discounts go up to 20 % and surcharges up to 30 %.
            c.Q = Currency::deBruto((1 + g.bounded(2000)) * (g.bounded(2) ? 100 : 10000));
            c.P = Currency::deBruto(g.bounded(200000));
            c.A = Currency::deBruto(g.bounded(300000));
            CalculaTotalItemPedido(c, ctx);
            soma += c.Vt;
        }
        DescontoPedido d;
        // The order discount is between 0 % and 89,99 %.
        SaiPercDescPedido(d, soma, g.bounded(9000) / 100.0);
        const Currency entrada = aleatorio(g, 10000);
        const TotalPedido tp = CalculaTotalPedido(soma, entrada, d.valor);
        ASSERT_TRUE(tp.erro.isEmpty());
        // Every stored amount has cents only, and the total is their difference.
        ASSERT_EQ(d.valor.bruto() % 100, 0);
        ASSERT_EQ(tp.total, soma - entrada - d.valor);
        // The bound of one raw unit lets a zero discount pass on an empty order, while any other
        // discount must stay below the item sum.
        ASSERT_LT(d.valor, soma > Currency() ? soma : Currency::deBruto(1));
        // Re-opening the order gives back the same discount.
        const DescontoPedido recarregado = DescontoPedidoCarregado(d.valor, PercDescPedidoGravado(d.perc.toDouble()), soma);
        ASSERT_EQ(recarregado.valor, d.valor);
    }
}

}  // namespace
