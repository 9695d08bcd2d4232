// The credit balance rules on Qt Core alone: the stored-row walk, the items
// on the screen, the movement on add, the texts, the report's date range and
// amounts at the money type's limits.
#include <gtest/gtest.h>

#include <vector>

#include "core/regras/SaldoCredito.h"

using namespace tv;

namespace {

Currency m(double v) { return Currency::deDouble(v); }

LinhaSaldo linha(double saldoCalc, double qtd, double unit, double descP = 0, double descMax = 0) {
    return {m(saldoCalc), m(qtd), m(unit), m(descP), m(descMax)};
}

ItemSaldoTela item(qint64 codigo, double qtd, double unit, double tabela, double descP = 0, double descValor = 0,
                   std::optional<double> descMax = 0.0) {
    ItemSaldoTela i;
    i.codigo = codigo;
    i.produto = codigo * 10;
    i.quantidade = m(qtd);
    i.valorUnitario = m(unit);
    i.precoTabela = m(tabela);
    i.descontoPerc = m(descP);
    i.descontoValor = m(descValor);
    if (descMax)
        i.descMax = m(*descMax);
    return i;
}

struct CasoArmazenado {
    const char* nome;
    std::vector<LinhaSaldo> linhas;
    double saldo;        // CalculaSaldo2
    double semCorte;     // running balance of the last row
};

class SaldoArmazenado : public ::testing::TestWithParam<CasoArmazenado> {};

TEST_P(SaldoArmazenado, CaminhadaPelasLinhas) {
    const CasoArmazenado& c = GetParam();
    EXPECT_EQ(CalculaSaldo2(c.linhas), m(c.saldo));
    Currency corrente;
    for (const LinhaSaldo& l : c.linhas)
        corrente = saldoApos(corrente, l);
    EXPECT_EQ(corrente, m(c.semCorte));
}

INSTANTIATE_TEST_SUITE_P(
    Exemplos, SaldoArmazenado,
    ::testing::Values(
        CasoArmazenado{"SemPedidos", {}, 0, 0},
        // 100,00 above the table, no discount: 15 % of it.
        CasoArmazenado{"CemAcimaDaTabela", {linha(15, 1, 200)}, 15, 15},
        // valorVenda 200, discount 15 % against a maximum of 10 %: −10, shown as 0.
        CasoArmazenado{"DescontoAcimaDoMaximo", {linha(0, 1, 200, 15, 10)}, 0, -10},
        // 10 % given, 5 % allowed, on 200,00: 10,00 less, whatever the rate.
        CasoArmazenado{"DezContraCinco", {linha(0, 2, 100, 10, 5), linha(200, 1, 400)}, 190, 190},
        CasoArmazenado{"NaTabela", {linha(0, 3, 7.5)}, 0, 0},
        // A discount within the maximum costs nothing.
        CasoArmazenado{"DentroDoMaximo", {linha(15, 1, 200, 5, 10)}, 15, 15},
        // A product without a maximum: the whole discount is above it.
        CasoArmazenado{"SemMaximo", {linha(30, 1, 300, 2, 0)}, 24, 24},
        // Negative midway is kept; only the end result is cut.
        CasoArmazenado{"NegativoNoMeio", {linha(0, 1, 200, 15, 10), linha(12, 1, 50)}, 2, 2},
        CasoArmazenado{"ExatamenteZero", {linha(0, 1, 200, 15, 10), linha(10, 1, 50)}, 0, 0}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(SaldoCredito, DescontoAcimaDoMaximoSoQuandoPercentualPositivo) {
    EXPECT_EQ(descontoAcimaMaximo(m(200), m(10), m(5)), m(10));
    EXPECT_EQ(descontoAcimaMaximo(m(200), m(5), m(10)), Currency());
    EXPECT_EQ(descontoAcimaMaximo(m(200), m(0), m(-5)), Currency());  // no discount given
    EXPECT_EQ(descontoAcimaMaximo(m(0), m(10), m(5)), Currency());     // nothing sold
}

TEST(SaldoCredito, Taxa) {
    EXPECT_EQ(taxaSaldo(true), m(0.15));
    EXPECT_EQ(taxaSaldo(false), m(1));
}

struct CasoTela {
    const char* nome;
    double armazenado;
    std::vector<ItemSaldoTela> itens;
    std::optional<qint64> codProAtual;
    double saldo;
};

class SaldoTela : public ::testing::TestWithParam<CasoTela> {};

TEST_P(SaldoTela, ItensDaTela) {
    const CasoTela& c = GetParam();
    EXPECT_EQ(calculaSaldoCredito(m(c.armazenado), c.itens, c.codProAtual), m(c.saldo));
}

INSTANTIATE_TEST_SUITE_P(
    Exemplos, SaldoTela,
    ::testing::Values(
        CasoTela{"Vazio", 0, {}, std::nullopt, 0},
        // Each 10,00 above its table total adds 1,50.
        CasoTela{"DoisAcimaDaTabela", 0, {item(1, 2, 15, 10), item(2, 1, 30, 20)}, std::nullopt, 3},
        CasoTela{"SomaAoArmazenado", 4.5, {item(1, 2, 15, 10)}, std::nullopt, 6},
        // Below the table spends the whole difference.
        CasoTela{"AbaixoDaTabela", 10, {item(1, 4, 9, 10)}, std::nullopt, 6},
        // 20 % given, 10 % allowed, S = 100: 10,00 spent.
        CasoTela{"DescontoAcimaDoMaximo", 50, {item(1, 1, 100, 100, 20, 20, 10.0)}, std::nullopt, 40},
        // No maximum, or the product left ITEM: the discount value is spent.
        CasoTela{"SemMaximo", 50, {item(1, 1, 100, 100, 20, 7, 0.0)}, std::nullopt, 43},
        CasoTela{"ProdutoForaDoItem", 50, {item(1, 1, 100, 100, 20, 7, std::nullopt)}, std::nullopt, 43},
        // The item in the editor is left out.
        CasoTela{"ItemEmEdicao", 0, {item(1, 2, 15, 10), item(2, 1, 30, 20)}, qint64(2), 1.5},
        // Not cut at 0: the allowance of the discount rules may be negative.
        CasoTela{"Negativo", 0, {item(1, 1, 5, 10)}, std::nullopt, -5}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(SaldoCredito, MovimentoNaInclusao) {
    struct Caso {
        InclusaoItem i;
        double antes, depois;
    };
    const auto inc = [](double u, double t, double q, double p, double d, double s, double dm, bool usou) {
        return InclusaoItem{m(u), m(t), m(q), m(p), m(d), m(s), m(dm), usou};
    };
    const Caso casos[] = {
        {inc(15, 10, 2, 0, 0, 0, 0, false), 0, 1.5},           // Vu 30 over Vt 20
        {inc(10, 10, 2, 0, 0, 0, 0, false), 7, 7},             // at the table
        {inc(100, 100, 1, 20, 20, 0, 10, true), 50, 40},       // confirmed discount above the maximum
        {inc(100, 100, 1, 20, 20, 0, 10, false), 50, 50},      // not confirmed: nothing spent here
        {inc(100, 100, 1, 0, 2, 12, 0, false), 0, 1.5},        // surcharge 12 less discount 2
        {inc(0, 10, 1, 20, 0, 0, 10, true), 5, 5},             // U = 0: no discount spent
    };
    for (const Caso& c : casos)
        EXPECT_EQ(movimentoInclusao(m(c.antes), c.i), m(c.depois)) << c.antes << " -> " << c.depois;
}

TEST(SaldoCredito, Textos) {
    EXPECT_EQ(textoValorCredito(m(15)), "15,00");
    EXPECT_EQ(textoValorCredito(m(1234.5)), "1.234,50");
    EXPECT_EQ(textoValorCredito(m(0)), "0,00");
    EXPECT_EQ(textoValorCredito(m(-10)), "0,00");

    EXPECT_EQ(textoSaldoAnterior(m(1234567.891)), "Anterior: 1.234.567,89");
    EXPECT_EQ(textoSaldoAnterior(m(-10)), "Anterior: -10,00");
    EXPECT_EQ(textoSaldoAtual(m(15)), "Atual: 15,00");
    EXPECT_EQ(textoSaldoAtual(m(0)), "Saldo: 0,00");
    EXPECT_EQ(textoSaldoAtual(m(-0.0001)), "Saldo: 0,00");
    // Above 0 but below half a cent still is a balance.
    EXPECT_EQ(textoSaldoAtual(m(0.004)), "Atual: 0,00");

    EXPECT_EQ(marcaAsterisco("abc"), "*abc");
    EXPECT_EQ(marcaAsterisco("*abc"), "*abc");
    EXPECT_EQ(marcaAsterisco("ab*c"), "ab*c");
    EXPECT_EQ(marcaAsterisco("abc*"), "*abc*");
    EXPECT_EQ(marcaAsterisco(""), "*");
    EXPECT_EQ(marcaAsterisco("  "), "*  ");
}

TEST(SaldoCredito, PeriodoDoRelatorio) {
    struct Caso {
        const char *ini, *fim;
        bool ok, semFiltro;
        const char* erro;
    };
    const Caso casos[] = {
        {"01/03/2026", "31/03/2026", true, false, ""},
        {"31/03/2026", "31/03/2026", true, false, ""},
        {"", "31/03/2026", true, true, ""},
        {"01/03/2026", "  ", true, true, ""},
        {"01/04/2026", "31/03/2026", false, false, "A data final não pode ser anterior à data inicial."},
        {"31/02/2026", "31/03/2026", false, false, "Data inicial inválida: 31/02/2026"},
        {"01/03/2026", "abc", false, false, "Data final inválida: abc"},
        {"2026-03-01", "31/03/2026", false, false, "Data inicial inválida: 2026-03-01"},
    };
    for (const Caso& c : casos) {
        const PeriodoSaldo p = lePeriodoSaldo(c.ini, c.fim);
        EXPECT_EQ(p.ok, c.ok) << c.ini << " " << c.fim;
        EXPECT_EQ(p.semFiltro(), c.semFiltro) << c.ini << " " << c.fim;
        EXPECT_EQ(p.erro, QString::fromUtf8(c.erro));
    }
    const PeriodoSaldo p = lePeriodoSaldo("01/03/2026", "31/03/2026");
    EXPECT_EQ(p.inicio, QDate(2026, 3, 1));
    EXPECT_EQ(p.fim, QDate(2026, 3, 31));
}

// Amounts at the money type's limits fail loudly, never wrap.
TEST(SaldoCredito, LimitesDaMoeda) {
    const Currency grande = Currency::maximo();
    EXPECT_THROW(movimentoLinha({Currency(), grande, m(2), m(0), m(0)}), ErroMoeda);
    EXPECT_THROW(CalculaSaldo2(std::vector<LinhaSaldo>{{grande, m(1), m(1), m(0), m(0)}, {grande, m(1), m(1), m(0), m(0)}}), ErroMoeda);
    ItemSaldoTela i = item(1, 2, 1, 0);
    i.valorUnitario = grande;
    EXPECT_THROW(calculaSaldoCredito(m(1), std::vector<ItemSaldoTela>{i, i}), ErroMoeda);
    // The largest amount alone still sums.
    EXPECT_EQ(CalculaSaldo2(std::vector<LinhaSaldo>{{grande, m(0), m(0), m(0), m(0)}}), grande);
    EXPECT_EQ(CalculaSaldo2(std::vector<LinhaSaldo>{{Currency::minimo(), m(0), m(0), m(0), m(0)}}), Currency());
}

}  // namespace
