// The money type: conversion, four-decimal arithmetic and overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/regras/Money.h"

using tv::Currency;
using tv::ErroMoeda;

namespace {
// Builds a Currency from its raw count of ten-thousandths, so m(1) is 0,0001, m(5000) is 0,5 and
// m(10000) is 1.
Currency m(std::int64_t bruto) { return Currency::deBruto(bruto); }
}  // namespace

TEST(Currency, ConversaoDeDoubleArredondaAoDecimoDeMilesimoPar) {
    // Exact binary halves go to the even neighbour.
    EXPECT_EQ(Currency::tryDeDouble(0.03125)->bruto(), 312);
    // 0.09375 × 10000 is exactly 937.5, a tie between 937 and 938, so the even 938 is expected.
    EXPECT_EQ(Currency::tryDeDouble(0.09375)->bruto(), 938);
    // The sign does not change the tie rule: -312.5 goes to the even -312, mirroring the positive
    // case.
    EXPECT_EQ(Currency::tryDeDouble(-0.03125)->bruto(), -312);
    // Otherwise the exact value decides, even where v × 10000 rounds onto a
    // half: 100.00005 is 100.0000500000000016... and 0.00015 is 0.000149999...
    ASSERT_EQ(100.00005 * 10000.0, 1000000.5);
    ASSERT_EQ(0.00025 * 10000.0, 2.5);
    // The product in doubles is exactly 1000000.5, but the stored value lies above the half, so it
    // must round up to 1000001 and not to the even 1000000.
    EXPECT_EQ(Currency::tryDeDouble(100.00005)->bruto(), 1000001);
    EXPECT_EQ(Currency::tryDeDouble(0.00025)->bruto(), 3);
    // This stored value lies just below the half, so it goes down to 20000 although 2.00005 reads
    // as a tie.
    EXPECT_EQ(Currency::tryDeDouble(2.00005)->bruto(), 20000);
    EXPECT_EQ(Currency::tryDeDouble(0.00015)->bruto(), 1);
    EXPECT_EQ(Currency::tryDeDouble(-100.00005)->bruto(), -1000001);
    EXPECT_EQ(Currency::tryDeDouble(2.675)->bruto(), 26750);
    // Below half of the last unit, so the result is zero and not 0,0001.
    EXPECT_EQ(Currency::tryDeDouble(0.00004999)->bruto(), 0);
    // Negative zero must give raw 0, with no negative sign kept in the raw count.
    EXPECT_EQ(Currency::tryDeDouble(-0.0)->bruto(), 0);
    // The largest whole amount accepted: 922337203685477 × 10000 still fits in a signed 64-bit
    // integer.
    EXPECT_EQ(Currency::tryDeDouble(922337203685477.0)->bruto(), 9223372036854770000);
}

TEST(Currency, ConversaoDeDoubleForaDoIntervaloFalha) {
    // 9.3e14 already fails while 922337203685477.0 converts, so the limit lies between them;
    // infinity and NaN fail as well.
    for (double v : {1e15, -1e15, 9.3e14, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(Currency::tryDeDouble(v)) << v;
        // The throwing form must reject exactly the inputs the try form rejects.
        EXPECT_THROW(Currency::deDouble(v), ErroMoeda) << v;
    }
}

TEST(Currency, ProdutoEQuocienteVoltamAQuatroDecimaisPar) {
    // Raw operands with the raw product and quotient expected after rounding to four decimals,
    // ties to even.
    struct Caso {
        std::int64_t a, b, produto, quociente;
    } casos[] = {
        // 0,0001 × 0,5 = 0,00005 -> 0 (even); 0,0003 × 0,5 -> 0,0002
        {1, 5000, 0, 2},
        {3, 5000, 2, 6},
        {10000, 30000, 30000, 3333},       // 1/3 = 0,3333
        {20000, 30000, 60000, 6667},       // 2/3 = 0,6667
        {1234500, 11000, 1357950, 1122273},  // 123,45 × 1,1; 123,45 ÷ 1,1
        {-15, 5000, -8, -30},              // -0,00075 -> -0,0008 (even)
        {-25, 5000, -12, -50},             // -0,00125 -> -0,0012 (even)
    };
    for (const auto& c : casos) {
        // Example: 123,45 × 1,1 = 135,795, which keeps four decimals as 1357950.
        EXPECT_EQ((m(c.a) * m(c.b)).bruto(), c.produto) << c.a << " x " << c.b;
        // Example: 123,45 ÷ 1,1 = 112,22727…, which rounds to 112,2273, raw 1122273.
        EXPECT_EQ((m(c.a) / m(c.b)).bruto(), c.quociente) << c.a << " / " << c.b;
    }
    // 1 ÷ 3 is rounded to 0,3333 before the × 3, so the result is 0,9999, not 1.
    EXPECT_EQ((m(10000) / m(30000) * m(30000)).bruto(), 9999);  // rounding is per step
}

TEST(Currency, EstouroEDivisaoPorZeroSaoErros) {
    const Currency max = Currency::maximo();
    const Currency min = Currency::minimo();
    EXPECT_THROW(max + m(1), ErroMoeda);
    EXPECT_THROW(min - m(1), ErroMoeda);
    EXPECT_THROW(max * m(20000), ErroMoeda);
    EXPECT_THROW(m(10000) / m(0), ErroMoeda);
    // Dividing by 0,5 doubles the maximum and must overflow.
    EXPECT_THROW(max / m(5000), ErroMoeda);
    // Negating the minimum throws, so the minimum has no positive counterpart inside the range.
    EXPECT_THROW(-min, ErroMoeda);
    EXPECT_FALSE(Currency::trySoma(max, m(1)));
    EXPECT_FALSE(Currency::tryQuociente(m(1), m(0)));
    // Multiplying the minimum by -1 fails for the same reason as its negation.
    EXPECT_FALSE(Currency::tryProduto(min, m(-10000)));
    // One whole unit above the largest accepted integer amount fails.
    EXPECT_FALSE(Currency::tryDeInteiro(922337203685478));
    // At the edge, not beyond it.
    EXPECT_EQ((max - m(1) + m(1)), max);
    // Multiplying by 1,0000 returns the minimum unchanged, with no overflow along the way.
    EXPECT_EQ((min * m(10000)), min);
    EXPECT_EQ(Currency::tryDeInteiro(-922337203685477)->bruto(), -9223372036854770000);
    EXPECT_EQ(tv::abs(m(-5)), m(5));
}
