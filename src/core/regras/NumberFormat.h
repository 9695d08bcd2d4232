#pragma once
// Formatting and reading of numbers with the Brazilian conventions used by the
// whole program: ',' is the decimal separator, '.' the thousands separator.
//
// Display patterns follow the classic picture rules: '0' a digit that is always
// written, '#' a digit written only when significant, the first '.' the place
// of the decimal separator, any ',' switches on thousands grouping, other
// characters before or after the digits are copied as they are. Rounding is
// halves away from zero. A double is formatted from its exact binary value, so
// 1.005 and 2.675 (just below the half in binary) give 1,00 and 2,67 with two
// decimals while 0.125 (an exact half) gives 0,13. Every formatter allocates only
// its result string.
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

#include "core/regras/Money.h"

namespace tv {

// The display patterns of the program.
inline constexpr QStringView kFmtValorGrade = u"#,##0.00";                // amounts in grids
inline constexpr QStringView kFmtValorCampo = u"####,##0.00";             // amount fields
inline constexpr QStringView kFmtIntermediario = u"#.00";                 // a step of FormataValor
inline constexpr QStringView kFmtPercentual = u"#0.0000";                 // percentage columns
inline constexpr QStringView kFmtDescAcre = u"#0.00";                     // discount/surcharge columns
inline constexpr QStringView kFmtPrecoCatalogo = u" ###,###,##0.00";      // note the leading blank
inline constexpr QStringView kFmtSaldoCatalogo = u"###,###,##0.00";
inline constexpr QStringView kFmtPercentualCampo = u"####,####0.0000";    // percentage fields
inline constexpr QStringView kFmtCubagem = u"###0.00";
inline constexpr QStringView kFmtQuantidade = u"#.##";                    // 0 gives an empty text
inline constexpr QStringView kFmtVinteDigitos = u"00000000000000000000";

// `v` written with `padrao`. NaN and infinities give "NAN", "INF", "-INF".
// A result whose digits are all zero carries no minus sign.
QString FormataNumero(double v, QStringView padrao);
QString FormataNumero(Currency v, QStringView padrao);

// C-style "%<largura>.<decimais>f" with ',' as decimal separator and halves
// away from zero: FormataFixo(2.3449, 10, 3) is "     2,345".
QString FormataFixo(double v, int largura, int decimais);

// The money type's shortest form: no thousands separator, no trailing zeros
// (5, 2,5, -0,0001, 0).
QString FormataMoedaCurta(Currency v);

// A double as a numeric database column shows it: up to 15 significant
// digits, ',' decimals, no thousands separator, exponent form "1,5E20" or
// "1E-7" only for very large or small values (1234.5 gives 1234,5; 0.1 + 0.2
// gives 0,3). This is the text FormataDecimais and the fields expect.
QString FormataReal(double v);

// Reading. Accepted: optional blanks, an optional sign, digits with an optional
// ',' and decimals, an optional exponent (e/E, optional sign, digits), optional
// blanks. Thousands separators are not accepted.
// To the money type: exact decimal rounding to four decimals, ties to even;
// nullopt when malformed or out of range.
std::optional<Currency> LeMoeda(QStringView texto);
// To a double, correctly rounded; nullopt when malformed or out of range.
std::optional<double> LeNumero(QStringView texto);
// A whole number: optional blanks, optional sign, digits, optional blanks;
// nullopt when malformed or outside 64 bits.
std::optional<std::int64_t> LeInteiro(QStringView texto);

namespace detail {
// Room for the digits of any finite double with up to 20 decimals.
inline constexpr int kBufDigitos = 400;
// Writes |v| rounded halves away from zero (from its exact binary value) to
// `decimais` decimals (0..20) as ASCII "123.45" ("123" when decimais is 0).
// `v` must be finite. Returns the length written.
int digitosFixos(double v, int decimais, char* buf);
}  // namespace detail

}  // namespace tv
