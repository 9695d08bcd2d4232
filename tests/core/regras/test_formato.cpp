// The number formatter and the readers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/regras/NumberFormat.h"

using namespace tv;

namespace {

struct CasoDouble {
    double v;
    QStringView padrao;
    const char* esperado;
};

// Each row is formatted with FormataNumero, and the output uses a comma for decimals and dots for
// groups. Doubles round by their stored binary value. The literal 1.005 is stored as 1.00499999…,
// so it gives "1,00". The literal 0.125 is exact in binary, so it rounds half away from zero to
// "0,13". With kFmtQuantidade, zero and anything that rounds to zero give an empty string. With
// kFmtVinteDigitos, a value too wide for twenty digits is printed in full rather than cut.
const CasoDouble kCasosDouble[] = {
    {1234.5, kFmtValorGrade, "1.234,50"},
    {0, kFmtValorGrade, "0,00"},
    {-1234.567, kFmtValorGrade, "-1.234,57"},
    {999.995, kFmtValorGrade, "1.000,00"},  // binary just above the half; carry into a new group
    {1e20, kFmtValorGrade, "100.000.000.000.000.000.000,00"},
    // Binary values just below the half round down; exact halves go away from zero.
    {1.005, kFmtValorCampo, "1,00"},
    {2.675, kFmtValorCampo, "2,67"},
    {1.015, kFmtValorCampo, "1,01"},
    {9.995, kFmtValorCampo, "9,99"},
    {0.125, kFmtDescAcre, "0,13"},
    {0.375, kFmtDescAcre, "0,38"},
    {-0.125, kFmtDescAcre, "-0,13"},
    {0.03125, kFmtPercentual, "0,0313"},
    {1234567.8, kFmtValorCampo, "1.234.567,80"},
    {-0.001, kFmtDescAcre, "0,00"},  // no minus on a zero result
    {0.5, kFmtIntermediario, ",50"},
    {0, kFmtIntermediario, ",00"},
    {12.345, kFmtIntermediario, "12,35"},  // 12.3450000000000006...
    {1.005, kFmtIntermediario, "1,00"},
    {1234.5, kFmtIntermediario, "1234,50"},
    {0.12345, kFmtPercentual, "0,1235"},
    {5, kFmtDescAcre, "5,00"},
    {1234.5, kFmtPrecoCatalogo, " 1.234,50"},
    {-5, kFmtPrecoCatalogo, " -5,00"},
    {1234567.891, kFmtSaldoCatalogo, "1.234.567,89"},
    {12.5, kFmtPercentualCampo, "12,5000"},
    {12345.6789, kFmtPercentualCampo, "12.345,6789"},
    {1234.5, kFmtCubagem, "1234,50"},
    {0, kFmtCubagem, "0,00"},
    {0, kFmtQuantidade, ""},
    {0.001, kFmtQuantidade, ""},
    {0.5, kFmtQuantidade, ",5"},
    {2.5, kFmtQuantidade, "2,5"},
    {5, kFmtQuantidade, "5"},
    {1234.567, kFmtQuantidade, "1234,57"},
    {123999.9, kFmtVinteDigitos, "00000000000000124000"},
    {0.5, kFmtVinteDigitos, "00000000000000000001"},
    {2.5, kFmtVinteDigitos, "00000000000000000003"},
    {1e21, kFmtVinteDigitos, "1000000000000000000000"},
    {std::numeric_limits<double>::quiet_NaN(), kFmtValorGrade, "NAN"},
    {-std::numeric_limits<double>::infinity(), kFmtValorGrade, "-INF"},
    {7, u"R$ #,##0.00 (total)", "R$ 7,00 (total)"},
};

}  // namespace

// The message streams the value and the pattern so that a failing row can be found. QStringView
// has no stream operator, so it goes through toString first.
TEST(FormataNumero, DoubleComOsPadroesDoSistema) {
    for (const auto& c : kCasosDouble)
        EXPECT_EQ(FormataNumero(c.v, c.padrao), QString::fromUtf8(c.esperado))
            << c.v << " com " << c.padrao.toString().toStdString();
}

// Currency::deBruto takes the raw integer scaled by 10000, so 10050 is exactly 1,005. Because the
// value is exact, it rounds half away from zero to "1,01", which the double 1.005 does not. A raw
// -49 is -0,0049, which rounds to zero and so prints with no minus sign. INT64_MIN still prints
// its full magnitude even though it cannot be negated in int64.
TEST(FormataNumero, MoedaArredondaODecimalExato) {
    struct Caso {
        std::int64_t bruto;
        QStringView padrao;
        const char* esperado;
    } casos[] = {
        {10050, kFmtValorCampo, "1,01"},   // 1,005 exact: half away from zero
        {26750, kFmtValorCampo, "2,68"},
        {-50, kFmtDescAcre, "-0,01"},
        {-49, kFmtDescAcre, "0,00"},
        {123450, kFmtIntermediario, "12,35"},
        {0, kFmtIntermediario, ",00"},
        {123400, kFmtQuantidade, "12,34"},
        {0, kFmtQuantidade, ""},
        {1, kFmtPercentualCampo, "0,0001"},
        {INT64_MAX, u"#,##0.0000", "922.337.203.685.477,5807"},
        {INT64_MIN, u"#,##0.0000", "-922.337.203.685.477,5808"},
        {INT64_MIN, kFmtValorGrade, "-922.337.203.685.477,58"},
        {9999999, kFmtValorGrade, "1.000,00"},
        {15, kFmtVinteDigitos, "00000000000000000000"},
        {5000, kFmtVinteDigitos, "00000000000000000001"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormataNumero(Currency::deBruto(c.bruto), c.padrao), QString::fromUtf8(c.esperado))
            << c.bruto << " com " << c.padrao.toString().toStdString();
}

// FormataFixo right-aligns the number in the given width. A wider result is not cut, as the
// sixteen-character row shows. Width 0 means no padding.
TEST(FormataNumero, FixoNoEstiloC) {
    struct Caso {
        double v;
        int largura, decimais;
        const char* esperado;
    } casos[] = {
        {2.3449, 10, 3, "     2,345"},
        {1.2349, 10, 3, "     1,235"},
        {0.0625, 10, 3, "     0,063"},  // exact half: away from zero
        {-2.5, 10, 0, "        -3"},
        {-0.0001, 10, 3, "     0,000"},
        {123456789012.5, 10, 3, "123456789012,500"},
        {7, 0, 2, "7,00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormataFixo(c.v, c.largura, c.decimais), QString::fromUtf8(c.esperado)) << c.v;
}

// The short money form has no grouping and drops trailing decimal zeros. It keeps as many as the
// four stored decimals, so a raw 1 is "0,0001".
TEST(FormataNumero, FormaCurtaDaMoeda) {
    struct Caso {
        std::int64_t bruto;
        const char* esperado;
    } casos[] = {
        {50000, "5"}, {25000, "2,5"}, {0, "0"}, {1, "0,0001"}, {-32500, "-3,25"},
        {12345000, "1234,5"}, {INT64_MIN, "-922337203685477,5808"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormataMoedaCurta(Currency::deBruto(c.bruto)), QString::fromUtf8(c.esperado));
}

// FormataReal prints 0.1+0.2 as "0,3" and uses "E" for large and tiny exponents. Negative zero
// prints as "0", while the largest double keeps all of its digits.
TEST(FormataNumero, RealComoOBancoMostra) {
    const struct {
        double v;
        const char* esperado;
    } casos[] = {
        {1234.5, "1234,5"}, {0.1 + 0.2, "0,3"}, {12, "12"}, {-0.5, "-0,5"}, {0, "0"}, {-0.0, "0"},
        {1e20, "1E20"}, {1.5e-7, "1,5E-7"}, {123456789012345678.0, "1,23456789012346E17"},
        {922337203685477.5, "922337203685478"},
        {-std::numeric_limits<double>::max(), "-1,7976931348623157E308"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(FormataReal(c.v), QString::fromUtf8(c.esperado)) << c.v;
        // Only a successful read is checked here, not that the value read back equals c.v.
        EXPECT_TRUE(LeNumero(FormataReal(c.v))) << c.v;  // and it reads back
    }
}

// LeMoeda reads into the four-decimal raw value. Extra decimals round half to even, so "1,00015"
// becomes 10002, and anything past the tie rounds up. Exponents are accepted, and a zero mantissa
// or a vanishing value gives 0 however large the exponent is. A dot, a second comma, inner spaces,
// a doubled sign and anything beyond the int64 raw range are all rejected.
TEST(LeituraDeNumeros, Moeda) {
    struct Caso {
        const char* texto;
        // nullopt marks a text that must be rejected.
        std::optional<std::int64_t> bruto;
    } casos[] = {
        {"10,5", 105000},
        {"  7 ", 70000},
        {"-2,5", -25000},
        {"+3", 30000},
        {",5", 5000},
        {"7,", 70000},
        {"1,00005", 10000},  // tie: to even
        {"1,00015", 10002},
        {"1,000051", 10001},
        {"1e3", 10000000},
        {"1,5E-2", 150},
        {"0,00000000000000000000000001", 0},
        {"00000000000000000000000012,5", 125000},
        {"1e-99999999", 0},
        {"0e99999999", 0},
        {"922337203685477,5807", INT64_MAX},
        {"-922337203685477,5808", INT64_MIN},
        {"922337203685477,5808", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1e99999999", std::nullopt},
        {"1.000", std::nullopt},
        {"1,2,3", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {",", std::nullopt},
        {"1e", std::nullopt},
        {"1 2", std::nullopt},
        {"--1", std::nullopt},
        {"\xd9\xa1\xd9\xa2", std::nullopt},  // Arabic-Indic digits are not digits here
    };
    for (const auto& c : casos) {
        const auto r = LeMoeda(QString::fromUtf8(c.texto));
        // ASSERT ends the test on a mismatch, so both optionals are known to hold values before
        // the dereferences below.
        ASSERT_EQ(r.has_value(), c.bruto.has_value()) << c.texto;
        if (r) {
            EXPECT_EQ(r->bruto(), *c.bruto) << c.texto;
        }
    }
}

// LeNumero gives the nearest double, so comparing exactly against the literal 1.005 holds. An
// overflow such as 1e400, or 0,01e311 which is 1e309, is rejected. An underflow gives zero, even
// with an exponent beyond the int32 range.
TEST(LeituraDeNumeros, DoubleEInteiro) {
    EXPECT_EQ(LeNumero(u"1,005"), 1.005);
    EXPECT_EQ(LeNumero(u" -0,5 "), -0.5);
    EXPECT_EQ(LeNumero(u"12"), 12.0);
    EXPECT_EQ(LeNumero(u"1,5e3"), 1500.0);
    EXPECT_FALSE(LeNumero(u"1e400"));
    EXPECT_EQ(LeNumero(u"8e-9031553"), 0.0);  // below the smallest double: zero
    EXPECT_EQ(LeNumero(u"0,0001e-400"), 0.0);
    EXPECT_EQ(LeNumero(u"100000e-3000000000"), 0.0);
    EXPECT_FALSE(LeNumero(u"0,01e311"));
    EXPECT_FALSE(LeNumero(u"1.5"));
    EXPECT_FALSE(LeNumero(u"nan"));
    EXPECT_FALSE(LeNumero(u"inf"));

    // LeInteiro covers the whole int64 range, and one past it is rejected. A comma, an empty text
    // and a lone sign are rejected too.
    EXPECT_EQ(LeInteiro(u"12"), 12);
    EXPECT_EQ(LeInteiro(u" -7 "), -7);
    EXPECT_EQ(LeInteiro(u"9223372036854775807"), INT64_MAX);
    EXPECT_EQ(LeInteiro(u"-9223372036854775808"), INT64_MIN);
    EXPECT_FALSE(LeInteiro(u"9223372036854775808"));
    EXPECT_FALSE(LeInteiro(u"1,5"));
    EXPECT_FALSE(LeInteiro(u""));
    EXPECT_FALSE(LeInteiro(u"+"));
}
