// The amount routines, one table per routine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/regras/uMetodosUteis.h"

using namespace tv;

namespace {
// Converts a UTF-8 literal, so that the rows can stay plain char strings.
QString q(const char* s) { return QString::fromUtf8(s); }

struct CasoTexto {
    const char* entrada;
    const char* esperado;
};
}  // namespace

// FormataValor never fails. Unreadable or out-of-range text gives "0,00". How a dot is read
// depends on the text: "1.234" is taken as 1,234, but "1.2345" drops the dot. The path sets the
// rounding. "1.005" goes through the exact money type, so the tie rounds up to 1,01, while "1,005"
// goes through a double and gives 1,00.
TEST(FormataValor, NormalizaOQueFoiDigitado) {
    const CasoTexto casos[] = {
        {"10", "10,00"},
        {"10,5", "10,50"},
        {"10.5", "10,50"},
        {"1.234,56", "1.234,56"},
        {"1.234", "1,23"},  // a dot followed by three digits in a short text is the decimal point
        {"1.2345", "12.345,00"},
        {"abc", "0,00"},
        {"", "0,00"},
        {"    ", "0,00"},
        {"7,", "7,00"},
        {"1234567,8", "1.234.567,80"},
        {"123.456", "123,46"},
        {"1.000,00", "1.000,00"},
        {"1.000", "1,00"},
        {"12.345,67", "12.345,67"},
        {"1.234.567,89", "1.234.567,89"},
        {"1.005", "1,01"},   // through the money type: the decimal is exact
        {"1,005", "1,00"},   // through a double: 1.00499999...
        {"2,675", "2,67"},
        {"0,125", "0,13"},
        {".5", "0,50"},
        {"5.", "5,00"},
        {"1.2.3", "12,30"},
        {"1234.567", "1.234,57"},   // eight characters: dot at position 5
        {"12.345.6", "12.345,60"},
        {"1.23.456", "123,46"},
        {"-10.5", "-10,50"},
        {"-7", "-7,00"},
        {"-1.234,56", "-1.234,56"},
        {"10,5,3", "0,00"},
        {"99999999999999999999", "100.000.000.000.000.000.000,00"},
        {"9999999999999999.99", "0,00"},   // beyond the money type
        {"922.337.203.685.477,58", "922.337.203.685.477,58"},
        {"1e400", "0,00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormataValor(q(c.entrada)), q(c.esperado)) << "entrada: '" << c.entrada << "'";
}

// RetiraPontos removes every dot and leaves spaces alone. EhNumerico accepts trimmed money text
// and rejects grouping dots. It also rejects values above the money maximum, as 922337203685478
// shows.
TEST(RetiraPontosEEhNumerico, Tabela) {
    const CasoTexto retira[] = {
        {"1.234.567,89", "1234567,89"}, {"", ""}, {"   ", ""}, {" 1.2 ", " 12 "}, {"abc", "abc"}, {"...", ""},
    };
    for (const auto& c : retira)
        EXPECT_EQ(RetiraPontos(q(c.entrada)), q(c.esperado)) << c.entrada;

    const struct {
        const char* texto;
        bool numerico;
    } numericos[] = {
        {"10", true}, {"10,5", true}, {"-5", true}, {" 7 ", true}, {",5", true},
        {"922337203685477,5807", true}, {"", false}, {"  ", false}, {"1.000,00", false},
        {"abc", false}, {"1,2,3", false}, {"922337203685478", false}, {"5-", false},
    };
    for (const auto& c : numericos)
        EXPECT_EQ(EhNumerico(q(c.texto)), c.numerico) << c.texto;
}

namespace {
// n is the number of decimals wanted, v the input, and esperado the exact double expected.
struct CasoCorte {
    int n;
    double v;
    double esperado;
};
}  // namespace

// The rows fit this rule: the magnitude is written with three decimals and cut to n decimals, and
// one cent is added when the next digit is 5 or more. For n=1 and 2.45, that is 2.4 plus 0.01,
// giving 2.41; for n=0 and 2.5 it gives 2.01. n is clamped to the range 0 to 15, and the sign
// comes back afterwards.
TEST(ArredondaValor, PeloTextoDeTresDecimais) {
    const CasoCorte casos[] = {
        {2, 2.345, 2.35},
        {2, 2.344, 2.34},
        {4, 0.12345, 0.123},  // three decimals, not four
        {2, 1.2349, 1.24},    // 1,235 after the first rounding
        {2, 1.2344, 1.23},
        {2, 0.125, 0.13},
        {2, 1.005, 1.01},
        {2, 9.995, 10.0},
        {3, 1.23456, 1.235},
        {15, 1.23456, 1.235},
        {99, 1.23456, 1.235},  // clamped to 15
        {0, 2.5, 2.01},        // the increment is a cent whatever n is
        {-3, 2.4, 2.0},        // clamped to 0
        {1, 2.45, 2.41},
        {2, 0, 0},
        {2, 0.0049, 0.01},     // 0,005 at three decimals
        {2, -2.345, -2.35},    // the magnitude is rounded
        {2, -0.125, -0.13},
        {2, 92233720368.4771, 92233720368.48},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ArredondaValor(c.n, c.v), c.esperado) << "n=" << c.n << " v=" << c.v;
    // NaN and magnitudes of 1e15 and above throw ErroMoeda instead of returning a value.
    EXPECT_THROW(ArredondaValor(2, std::numeric_limits<double>::quiet_NaN()), ErroMoeda);
    EXPECT_THROW(ArredondaValor(2, 1e15), ErroMoeda);
    EXPECT_THROW(ArredondaValor(2, -1e300), ErroMoeda);
}

// The value is first fixed to five decimals, then cut toward zero. So 1.239999 becomes 1.24000 and
// then 1.24, while 1.23999 cuts to 1.23. n is clamped to 5.
TEST(TruncaDecimais, PeloTextoDeVinteDigitos) {
    const CasoCorte casos[] = {
        {2, 2.349, 2.34},
        {4, 0.123456, 0.1234},
        {2, 1.23999, 1.23},
        {2, 1.239999, 1.24},   // five decimals are fixed first
        {2, 1.999999, 2.0},
        {5, 0.123456, 0.12346},
        {3, 2.3456, 2.345},
        {0, 7.9, 7.0},
        {9, 0.1234567, 0.12346},  // clamped to 5
        {2, 0, 0},
        {2, -2.349, -2.34},       // toward zero
        {2, 1e16, 1e16},          // beyond twenty digits the integer part grows
        {2, 123456789.987654, 123456789.98},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TruncaDecimais(c.n, c.v), c.esperado) << "n=" << c.n << " v=" << c.v;
    EXPECT_THROW(TruncaDecimais(2, std::numeric_limits<double>::infinity()), ErroMoeda);
    // Infinity and very large magnitudes throw ErroMoeda.
    EXPECT_THROW(TruncaDecimais(2, 1e305), ErroMoeda);
}

// bTruncaValores is process-wide state. When it is true, AjustaDecimais matches TruncaDecimais;
// when false, it matches ArredondaValor. The results are taken and the flag is set back to true
// before the checks, so later tests see the starting value.
TEST(AjustaDecimais, SegueOInterruptorDoProcesso) {
    ASSERT_TRUE(bTruncaValores);  // the value at start
    EXPECT_EQ(AjustaDecimais(2, 2.349), 2.34);
    EXPECT_EQ(AjustaDecimais(4, 0.12345), 0.1234);
    bTruncaValores = false;
    const double arredondado2 = AjustaDecimais(2, 2.349);
    const double arredondado4 = AjustaDecimais(4, 0.12345);
    bTruncaValores = true;
    EXPECT_EQ(arredondado2, 2.35);
    EXPECT_EQ(arredondado4, 0.123);
}

TEST(RegraDeTres, MultiplicaDivideEZeraNaFalha) {
    // Converts a double to the four-decimal money type.
    auto m = [](double v) { return Currency::deDouble(v); };
    // A zero first argument gives zero instead of dividing.
    EXPECT_EQ(RegraDeTres(m(0), m(5), m(5)), Currency());
    EXPECT_EQ(RegraDeTres(m(100), m(10), m(50)), m(5));
    EXPECT_EQ(RegraDeTres(m(3), m(1), m(1)), m(0.3333));
    // 123,45 × 1,1 = 135,795; ÷ 100 = 1,35795 -> 1,3580 (tie to even)
    EXPECT_EQ(RegraDeTres(m(100), m(1.1), m(123.45)), m(1.358));
    // Each step rounds: 0,0001 × 0,5 is 0 before the division.
    EXPECT_EQ(RegraDeTres(m(0.0001), m(0.5), m(0.0001)), Currency());
    // Currency::maximo() times 2 overflows, and the failure gives a zero result.
    EXPECT_EQ(RegraDeTres(m(0.0001), Currency::maximo(), m(2)), Currency());  // overflow
}

// FormataDecimais pads the decimals up to n but never cuts extra ones. It strips leading zeros and
// puts 0 before a bare comma. With n=0 the comma stays at the end. Invalid input gives "0,0", not
// "0,00". CompletaDireita adds the whole pad text while the length is below n, so it can go past
// n. An empty pad leaves the text as it is.
TEST(FormataDecimais, CompletaAsCasas) {
    const struct {
        const char* texto;
        int n;
        const char* esperado;
    } casos[] = {
        {"12", 2, "12,00"},      {"12,5", 2, "12,50"},   {"12,567", 2, "12,567"},
        {"0012,5", 2, "12,50"},  {",5", 2, "0,50"},      {"12,5", 4, "12,5000"},
        {"-3,5", 2, "-3,50"},    {"-0,5", 2, "-0,50"},   {"", 2, "0,00"},
        {"12", 0, "12,"},        {"abc", 2, "0,0"},      {"1a,5", 2, "0,0"},
        {"1,2,3", 2, "0,0"},     {"12,5x", 2, "0,0"},    {"1.234,5", 2, "0,0"},
        {"99999999999999999999", 2, "0,0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormataDecimais(q(c.texto), c.n), q(c.esperado)) << c.texto << " n=" << c.n;

    EXPECT_EQ(CompletaDireita(q("12,5"), 5, q("0")), q("12,50"));
    EXPECT_EQ(CompletaDireita(q("abc"), 2, q("x")), q("abc"));
    EXPECT_EQ(CompletaDireita(q("a"), 4, q("xy")), q("axyxy"));
    EXPECT_EQ(CompletaDireita(q("a"), 5, QString()), q("a"));
}

// December checks every day, and 2020 checks a leap February. 2100 is not a leap year under the
// century rule, and an invalid date gives an invalid result.
TEST(Datas, PrimeiroEUltimoDiaDoMes) {
    for (int dia = 1; dia <= 31; ++dia) {
        EXPECT_EQ(UltimoDiaMes(QDate(2019, 12, dia)), QDate(2019, 12, 31));
        EXPECT_EQ(PrimeiroDiaMes(QDate(2019, 12, dia)), QDate(2019, 12, 1));
    }
    for (int dia = 1; dia <= 29; ++dia)
        EXPECT_EQ(UltimoDiaMes(QDate(2020, 2, dia)), QDate(2020, 2, 29));
    EXPECT_EQ(UltimoDiaMes(QDate(2019, 2, 10)), QDate(2019, 2, 28));
    EXPECT_EQ(UltimoDiaMes(QDate(2100, 2, 1)), QDate(2100, 2, 28));
    EXPECT_EQ(UltimoDiaMes(QDate(2021, 4, 30)), QDate(2021, 4, 30));
    EXPECT_FALSE(UltimoDiaMes(QDate()).isValid());
}

// StrZero pads with zeros up to the width and does not cut a wider result. Rounding at 0 decimals
// turns 12.5 into 13, and the minus sign counts toward the width. StrZero2 pads text, so a null
// string becomes all zeros.
TEST(StrZero, CompletaComZeros) {
    EXPECT_EQ(StrZero(12, 5, 0), q("00012"));
    EXPECT_EQ(StrZero(12345, 5, 0), q("12345"));
    EXPECT_EQ(StrZero(123456, 5, 0), q("123456"));
    EXPECT_EQ(StrZero(12.5, 5, 0), q("00013"));
    EXPECT_EQ(StrZero(1.5, 6, 2), q("001,50"));
    EXPECT_EQ(StrZero(-12, 5, 0), q("-0012"));
    EXPECT_EQ(StrZero2(q("123456"), 5), q("123456"));
    EXPECT_EQ(StrZero2(q("12"), 5), q("00012"));
    EXPECT_EQ(StrZero2(QString(), 3), q("000"));
}

// The key is already in the text when this is called. For a digit, the decimal point moves one
// place right, so "0,001" becomes "0,01". Once consumed, the key is set to the null QChar.
// Backspace moves the decimal point left and is passed on, and tab passes through unchanged.
TEST(FormatarComoMoeda, TextoECursor) {
    const QChar nenhuma;
    const QChar backspace(8);
    const struct {
        const char* texto;
        QChar tecla;
        const char* esperado;
        QChar teclaDepois;
    } casos[] = {
        {"0,001", QChar(u'1'), "0,01", nenhuma},  // the field has taken the digit
        {"0,012", QChar(u'2'), "0,12", nenhuma},
        {"1,234", QChar(u'4'), "12,34", nenhuma},
        {"1.234,567", QChar(u'7'), "12.345,67", nenhuma},
        {"", QChar(u'5'), "0,00", nenhuma},
        {"0,1", backspace, "0,01", backspace},
        {"0,12", QChar(9), "0,12", QChar(9)},
        {"-5,000", QChar(u'0'), "-50,00", nenhuma},
        {"1,23", QChar(u'a'), "1,23", nenhuma},  // consumed, not reformatted
        {"1,23,", QChar(u','), "1,23,", nenhuma},
    };
    for (const auto& c : casos) {
        QString texto = q(c.texto);
        int cursor = 0;
        QChar tecla = c.tecla;
        QString erro;
        EXPECT_TRUE(FormatarComoMoeda(texto, cursor, tecla, &erro)) << c.texto;
        EXPECT_EQ(texto, q(c.esperado)) << c.texto;
        EXPECT_EQ(tecla, c.teclaDepois) << c.texto;
        // The cursor is expected at the end only when the text was rewritten.
        if (texto != q(c.texto)) {
            EXPECT_EQ(cursor, texto.size()) << c.texto;
        }
        EXPECT_TRUE(erro.isEmpty());
    }
}

// On failure the function returns false and fills erro. The text, cursor and key are all left as
// they were, so the caller can simply ignore the keystroke.
TEST(FormatarComoMoeda, FalhaDeixaTudoComoEstava) {
    for (const char* ruim : {"12a", "99999999999999999999", "1,2-3"}) {
        QString texto = q(ruim);
        int cursor = 1;
        QChar tecla(u'5');
        QString erro;
        EXPECT_FALSE(FormatarComoMoeda(texto, cursor, tecla, &erro)) << ruim;
        EXPECT_EQ(texto, q(ruim));
        EXPECT_EQ(cursor, 1);
        EXPECT_EQ(tecla, QChar(u'5'));
        EXPECT_FALSE(erro.isEmpty());
    }
}
