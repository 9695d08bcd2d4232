#pragma once
// The amount routines every screen uses. Item arithmetic, order totals, the
// credit balance, saved amounts and exported batches depend on them digit for
// digit, including their oddities (see each routine).
//
// Text routines take and return Brazilian number texts (',' decimals, '.'
// thousands). The routines over a QLineEdit are thin wrappers over text-level
// ones and show their messages through tv::mensagens().
#include <QChar>
#include <QDate>
#include <QString>

#include "core/regras/Money.h"
#include "core/regras/NumberFormat.h"

class QLineEdit;

namespace tv {

// Process-wide: true (the value at start) makes AjustaDecimais truncate, false
// makes it round. The order screen clears it for the credit-feature companies.
extern bool bTruncaValores;

// The canonical amount text "####,##0.00" of what a user typed or a field
// shows; "0,00" for empty, blank or unreadable text. A '.' among the last three
// characters, or in the middle of a four-to-eight character text, is taken as
// the decimal point: 10.5 gives 10,50, 1.234 gives 1,23, 123.456 gives 123,46,
// 1.234,56 stays, 1.2345 gives 12.345,00.
QString FormataValor(const QString& texto);

// The text without any '.'; "" when the text is blank.
QString RetiraPontos(const QString& texto);

// True when the text, not blank, reads as the money type (no thousands separators).
bool EhNumerico(const QString& texto);

// Cuts v to n decimals: TruncaDecimais when bTruncaValores, else ArredondaValor
// (and throws what the chosen routine throws).
double AjustaDecimais(int n, double v);

// Rounding through the "%10.3f" text: the value is first rounded to three
// decimals (halves away from zero); then the first n of those decimals are kept
// and 0,01 is added when the next one is 5 or more. So n = 2 rounds half up to
// cents (1.2349 gives 1.24) and n >= 3 leaves three decimals (0.12345 with n = 4
// gives 0.123). n is clamped to 0..15. Negative values round their magnitude.
// Throws ErroMoeda for NaN, infinities and values outside the money range.
double ArredondaValor(int n, double v);

// Truncation through a twenty-digit text: v × 100000 rounded to a whole number
// (halves away from zero) fixes five decimals, of which the first n are kept.
// So 1.23999 gives 1.23 and 1.239999 gives 1.24 with n = 2. n is clamped to 0..5.
// Negative values truncate toward zero. Throws ErroMoeda for NaN and infinities.
double TruncaDecimais(int n, double v);

// c × b ÷ a in the money type, each step rounded to four decimals; 0 when a is
// zero or the result overflows.
Currency RegraDeTres(Currency a, Currency b, Currency c);

// A number text written with at least n decimals after ',': 12 gives 12,00 and
// 12,5 gives 12,50 (n = 2); longer decimals stay. The integer part is rewritten
// as a whole number (leading zeros dropped, empty becomes 0). "0,0" when the
// text is not a number of that form. A double read from the database is
// passed as FormataReal(v).
QString FormataDecimais(const QString& texto, int n);

// Appends `preenche` until the text has at least `tamanho` characters.
QString CompletaDireita(const QString& texto, int tamanho, const QString& preenche);

QDate PrimeiroDiaMes(const QDate& data);
QDate UltimoDiaMes(const QDate& data);

// `numero` with `decimais` decimals, left-padded with '0' to `total`
// characters: StrZero(12, 5, 0) is "00012". A minus sign stays in front.
QString StrZero(double numero, int total, int decimais);
// The text left-padded with '0' to `total` characters.
QString StrZero2(const QString& texto, int total);

// The unit-price typing rule over a field's text and caret, for a key that the
// field has already handled. For Backspace, Tab or a digit the text (blank
// counts as "0,00") loses its '.' and ',' and is rewritten as that many cents
// in "####,##0.00", caret at the end: typing 1, 2, 3 into "0,00" gives "1,23".
// Any key other than Backspace and Tab is then consumed (set to QChar()).
// Returns false when the text is not a whole number of cents; `erro` gets the
// reason and text, caret and key are left as they were.
bool FormatarComoMoeda(QString& texto, int& cursor, QChar& tecla, QString* erro = nullptr);

// --- Over a QLineEdit -------------------------------------------------------

// On exit from an amount field. Unreadable text: "Valor Inválido", the field
// becomes "0", false. A negative value: "Valor Negativo não é válido!", the
// field gets the absolute value in the money type's shortest form, true.
bool ValidaValor(QLineEdit* edit);
// As ValidaValor for a numeric field; negatives are repaired only when
// permiteNegativo is false.
bool ValidaNumero(QLineEdit* edit, bool permiteNegativo);
// FormatarComoMoeda over the field; a failure shows
// "Erro ao formatar campo para moeda: " + the reason through eShowMessage.
void FormatarComoMoeda(QLineEdit* edit, QChar& tecla);

}  // namespace tv
