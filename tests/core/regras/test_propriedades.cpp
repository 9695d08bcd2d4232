// Properties over many generated amounts, checked against an independent
// oracle: glibc's printf writes the exact decimal expansion of a double at any
// precision, and the rounding below works on those digits as text.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/regras/uMetodosUteis.h"

using namespace tv;

namespace {

constexpr int kRodadas = 100000;

// Exact decimal expansion of a non-negative double below 1e20 and either zero
// or above 2^-60 (at most 52 + 60 binary, hence decimal, fraction digits).
std::string exato(double v) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%.120f", v);
    return buf;
}

// "I.ddd..." rounded halves away from zero to d decimals, on the digits.
std::string arredondaTexto(const std::string& s, int d) {
    const size_t ponto = s.find('.');
    std::string r = d > 0 ? s.substr(0, ponto + 1 + d) : s.substr(0, ponto);
    if (s[ponto + 1 + d] >= '5') {
        int i = static_cast<int>(r.size()) - 1;
        for (; i >= 0; --i) {
            if (r[i] == '.')
                continue;
            if (r[i] != '9') {
                ++r[i];
                break;
            }
            r[i] = '0';
        }
        if (i < 0)
            r.insert(r.begin(), '1');
    }
    return r;
}

double leDecimal(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// Values that exercise the rounding: exact binary halves, typed decimals
// that sit just below or above a half in binary, and arbitrary doubles.
double geraValor(std::mt19937_64& rng) {
    std::uniform_int_distribution<int> tipo(0, 3);
    std::uniform_int_distribution<std::int64_t> inteiro(0, 10000000);
    switch (tipo(rng)) {
    case 0: {
        std::uniform_int_distribution<int> pot(1, 8);
        return std::ldexp(static_cast<double>(inteiro(rng)), -pot(rng));
    }
    case 1:
        return static_cast<double>(inteiro(rng)) / 1000.0;
    case 2:
        return static_cast<double>(inteiro(rng)) / 100000.0;
    default: {
        std::uniform_real_distribution<double> real(0.0, 1e6);
        return real(rng);
    }
    }
}

// The oracle's printf and strtod must use '.', whatever locale the
// application object picked up from the environment.
class Propriedades : public ::testing::Test {
protected:
    void SetUp() override { std::setlocale(LC_NUMERIC, "C"); }
};

}  // namespace

TEST_F(Propriedades, FormatoArredondaOValorBinarioExato) {
    std::mt19937_64 rng(11);
    const struct {
        QStringView padrao;
        int decimais;
    } padroes[] = {{kFmtDescAcre, 2}, {kFmtPercentual, 4}, {u"0", 0}, {u"0.000", 3}};
    for (int i = 0; i < kRodadas; ++i) {
        const double v = geraValor(rng);
        const bool negativo = (i % 3) == 0;
        for (const auto& p : padroes) {
            std::string esperado = arredondaTexto(exato(v), p.decimais);
            for (char& c : esperado)
                if (c == '.')
                    c = ',';
            if (negativo && esperado.find_first_of("123456789") != std::string::npos)
                esperado.insert(esperado.begin(), '-');
            ASSERT_EQ(FormataNumero(negativo ? -v : v, p.padrao).toStdString(), esperado)
                << exato(v).substr(0, 40);
        }
    }
}

TEST_F(Propriedades, FormataValorDevolveUmValorCanonico) {
    std::mt19937_64 rng(22);
    std::uniform_int_distribution<int> digitos(1, 15);
    for (int i = 0; i < kRodadas; ++i) {
        std::uniform_int_distribution<std::int64_t> centavos(0, static_cast<std::int64_t>(std::pow(10.0, digitos(rng))));
        std::int64_t c = centavos(rng);
        if (i % 4 == 0)
            c = -c;
        const QString canonico = FormataNumero(Currency::deBruto(c * 100), kFmtValorCampo);
        ASSERT_EQ(FormataValor(canonico), canonico);
    }
}

TEST_F(Propriedades, EhNumericoConcordaComAGramaticaEComALeitura) {
    // The grammar written independently of the reader.
    const QRegularExpression gramatica(
        QStringLiteral(R"(^[\x00-\x20]*[+-]?(\d+,?\d*|,\d+)([eE][+-]?\d+)?[\x00-\x20]*$)"));
    const char alfabeto[] = "0123456789,,,..-+ eEa";
    std::mt19937_64 rng(33);
    std::uniform_int_distribution<int> tamanho(0, 10);
    std::uniform_int_distribution<int> letra(0, sizeof alfabeto - 2);
    int numericos = 0;
    for (int i = 0; i < kRodadas; ++i) {
        std::string s;
        for (int n = tamanho(rng); n > 0; --n)
            s += alfabeto[letra(rng)];
        const QString t = QString::fromStdString(s);
        const bool forma = gramatica.match(t).hasMatch();
        // Within ten characters only an exponent can leave the money range.
        std::string ponto = s;
        for (char& c : ponto)
            if (c == ',')
                c = '.';
        const bool noIntervalo = forma && std::fabs(std::strtold(ponto.c_str(), nullptr)) < 9.2e14L;
        ASSERT_EQ(EhNumerico(t), forma && noIntervalo) << s;
        if (EhNumerico(t)) {
            ++numericos;
            const auto d = LeNumero(t);
            ASSERT_TRUE(d) << s;
            ASSERT_NEAR(*d, LeMoeda(t)->toDouble(), 0.00005 + std::fabs(*d) * 1e-15) << s;
        }
    }
    EXPECT_GT(numericos, kRodadas / 20);  // the generator does reach the numeric texts
}

TEST_F(Propriedades, CortesConcordamComOCalculoDecimalExato) {
    std::mt19937_64 rng(44);
    for (int i = 0; i < kRodadas; ++i) {
        const double v = geraValor(rng);
        for (int n : {2, 4}) {
            // ArredondaValor: the "%10.3f" text, n decimals kept, a cent added
            // when the next digit is 5 or more.
            const std::string tres = arredondaTexto(exato(v), 3);
            const size_t ponto = tres.find('.');
            const std::string mantidos = tres.substr(0, ponto + 1 + std::min(n, 3));
            std::int64_t bruto = std::strtoll(tres.substr(0, ponto).c_str(), nullptr, 10) * 10000;
            const std::string decimais = (mantidos.substr(ponto + 1) + "0000").substr(0, 4);
            bruto += std::strtoll(decimais.c_str(), nullptr, 10);
            if (n < 3 && tres[ponto + 1 + n] >= '5')
                bruto += 100;
            char texto[64];
            std::snprintf(texto, sizeof texto, "%lld.%04lld", static_cast<long long>(bruto / 10000),
                          static_cast<long long>(bruto % 10000));
            ASSERT_EQ(ArredondaValor(n, v), leDecimal(texto)) << exato(v).substr(0, 40) << " n=" << n;
            ASSERT_EQ(ArredondaValor(n, -v), -leDecimal(texto));
        }
        for (int n = 0; n <= 5; ++n) {
            // TruncaDecimais: the twenty-digit text of v × 100000.
            std::string vinte = arredondaTexto(exato(v * 100000.0), 0);
            vinte.insert(0, 20 - std::min<size_t>(vinte.size(), 20), '0');
            const std::string texto = vinte.substr(0, vinte.size() - 5) + "." + vinte.substr(vinte.size() - 5, n);
            ASSERT_EQ(TruncaDecimais(n, v), leDecimal(texto)) << exato(v).substr(0, 40) << " n=" << n;
            ASSERT_EQ(TruncaDecimais(n, -v), -leDecimal(texto));
        }
    }
}
