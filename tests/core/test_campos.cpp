// The routines over real QLineEdits on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "MessageRecorder.h"
#include "core/NumericKeyFilter.h"
#include "core/regras/uMetodosUteis.h"

using namespace tv;
using tv::test::MessageRecorder;

namespace {
const QString kInvalido = QStringLiteral("Valor Inválido");
const QString kNegativo = QStringLiteral("Valor Negativo não é válido!");

// One row of the repair tables: the typed text, the expected return, the field text afterwards,
// and the expected message.
struct CasoValidacao {
    const char* texto;
    bool resultado;
    const char* textoDepois;
    const char* mensagem;  // nullptr: none
};

// Checks the return value and the repaired text. It then requires exactly one message on the
// platform channel when a message is expected, and none otherwise.
void confereValidacao(const CasoValidacao& c, bool resultado, const QLineEdit& edit,
                      const MessageRecorder& rec) {
    EXPECT_EQ(resultado, c.resultado) << c.texto;
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.textoDepois)) << c.texto;
    if (c.mensagem) {
        // ASSERT leaves only this helper, before the index below is read when the count is wrong.
        ASSERT_EQ(rec.registros().size(), 1) << c.texto;
        EXPECT_EQ(rec.registros()[0].canal, Canal::Plataforma);
        EXPECT_EQ(rec.registros()[0].texto, QString::fromUtf8(c.mensagem));
    } else {
        EXPECT_TRUE(rec.registros().isEmpty()) << c.texto;
    }
}
}  // namespace

TEST(ValidaNumero, ReparaOCampoEAvisa) {
    // A readable negative is made positive, reformatted without thousand separators or trailing
    // zeros ("-1.234,50" becomes "1234,5"), and still returns true with a warning. Unreadable text
    // becomes "0" and returns false. "-0" is left untouched and silent.
    const CasoValidacao casos[] = {
        {"-5", true, "5", "Valor Negativo não é válido!"},
        {"-2,5", true, "2,5", "Valor Negativo não é válido!"},
        {"-1.234,50", true, "1234,5", "Valor Negativo não é válido!"},
        {"a", false, "0", "Valor Inválido"},
        {"", false, "0", "Valor Inválido"},
        {"1,2,3", false, "0", "Valor Inválido"},
        {"1.234,5", true, "1.234,5", nullptr},
        {"0", true, "0", nullptr},
        {"-0", true, "-0", nullptr},
    };
    for (const auto& c : casos) {
        // A new recorder for each row, so messages from earlier rows are not counted.
        MessageRecorder rec;
        QLineEdit edit(QString::fromUtf8(c.texto));
        confereValidacao(c, ValidaNumero(&edit, false), edit, rec);
    }
    // With true as the second argument a negative is accepted as typed, with no message.
    MessageRecorder rec;
    QLineEdit edit(QStringLiteral("-5"));
    EXPECT_TRUE(ValidaNumero(&edit, true));
    EXPECT_EQ(edit.text(), QStringLiteral("-5"));
    EXPECT_TRUE(rec.registros().isEmpty());
}

TEST(ValidaValor, ReparaOCampoEAvisa) {
    // Same contract as ValidaNumero; "-0,125" keeps all three decimals after the sign is removed.
    const CasoValidacao casos[] = {
        {"-5", true, "5", "Valor Negativo não é válido!"},
        {"-1.234,50", true, "1234,5", "Valor Negativo não é válido!"},
        {"-0,125", true, "0,125", "Valor Negativo não é válido!"},
        {"12,5", true, "12,5", nullptr},
        {"1.234,56", true, "1.234,56", nullptr},
        // Unreadable text: a repaired field instead of a failed read.
        {"", false, "0", "Valor Inválido"},
        {"1,2,3", false, "0", "Valor Inválido"},
        {"abc", false, "0", "Valor Inválido"},
    };
    for (const auto& c : casos) {
        MessageRecorder rec;
        QLineEdit edit(QString::fromUtf8(c.texto));
        confereValidacao(c, ValidaValor(&edit), edit, rec);
    }
}

TEST(FormatarComoMoeda, NoCampoEFalhaPeloDialogo) {
    // With the cursor at 0 and the key '4', the digits 1,2,3,4 are regrouped with two decimals
    // into "12,34". The cursor moves to the end (5), and the key is cleared so the field does not
    // insert it again.
    MessageRecorder rec;
    QLineEdit edit(QStringLiteral("1,234"));
    edit.setCursorPosition(0);
    QChar tecla(u'4');
    FormatarComoMoeda(&edit, tecla);
    EXPECT_EQ(edit.text(), QStringLiteral("12,34"));
    EXPECT_EQ(edit.cursorPosition(), 5);
    EXPECT_TRUE(tecla.isNull());
    EXPECT_TRUE(rec.registros().isEmpty());

    // Text with a non-digit is left alone and the key is kept. The failure goes to the dialog
    // channel titled "AVISO", quoting the field's text.
    edit.setText(QStringLiteral("12x"));
    tecla = QChar(u'3');
    FormatarComoMoeda(&edit, tecla);
    EXPECT_EQ(edit.text(), QStringLiteral("12x"));
    EXPECT_EQ(tecla, QChar(u'3'));
    ASSERT_EQ(rec.registros().size(), 1);
    EXPECT_EQ(rec.registros()[0].canal, Canal::Dialogo);
    EXPECT_EQ(rec.registros()[0].titulo, QStringLiteral("AVISO"));
    EXPECT_TRUE(rec.registros()[0].texto.startsWith(QStringLiteral("Erro ao formatar campo para moeda: ")));
    EXPECT_TRUE(rec.registros()[0].texto.contains(QStringLiteral("12x")));
}

TEST(FiltroNumerico, RegraPorTecla) {
    // Per the rows: Numerico turns '.' into ',' and drops '-', letters, spaces, 'e' and '+'.
    // CodigoMapa drops '.' but keeps ','. Quantidade drops both separators unless the unit is
    // fractional, then maps '.' to ','. Digitos keeps digits only.
    const struct {
        FiltroNumerico tipo;
        bool fracionada;
        const char* digitado;
        const char* campo;
    } casos[] = {
        {FiltroNumerico::Numerico, true, "12.5-a,3 e+", "12,5,3"},
        {FiltroNumerico::CodigoMapa, true, "12.5,3x", "125,3"},
        {FiltroNumerico::Quantidade, false, "1.5,2", "152"},
        {FiltroNumerico::Quantidade, true, "1.5", "1,5"},
        {FiltroNumerico::Digitos, true, "1.2,3-a' %;4", "1234"},
    };
    for (const auto& c : casos) {
        QLineEdit edit;
        // Captured by reference, so the filter asks for the current value at each key.
        bool fracionada = c.fracionada;
        instalaFiltroNumerico(&edit, c.tipo, [&fracionada] { return fracionada; });
        QTest::keyClicks(&edit, QString::fromUtf8(c.digitado));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.campo)) << c.digitado;
    }
}

// Keys without a character pass through: "123", then Backspace gives "12". Left puts the cursor
// between 1 and 2, and Delete removes the 2, leaving "1".
TEST(FiltroNumerico, TeclasSemCaractereEColagem) {
    QLineEdit edit;
    bool fracionada = false;
    instalaFiltroNumerico(&edit, FiltroNumerico::Quantidade, [&fracionada] { return fracionada; });
    QTest::keyClicks(&edit, QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    // The unit changes while the field lives: the rule follows it.
    fracionada = true;
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, QStringLiteral(".5"));
    EXPECT_EQ(edit.text(), QStringLiteral("1,5"));

    // Pasted text goes through the same filter: "-2.5a" loses the sign and the letter and its '.'
    // becomes ','.
    QGuiApplication::clipboard()->setText(QStringLiteral("-2.5a"));
    edit.clear();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("2,5"));

    // Backspace (code 8) is returned unchanged, while a rejected key comes back as a null QChar.
    EXPECT_EQ(FiltraTecla(QChar(8), FiltroNumerico::CodigoMapa), QChar(8));
    EXPECT_TRUE(FiltraTecla(QChar(u'-'), FiltroNumerico::Numerico).isNull());
}

// Typed digits enter at the cents end and shift left: "0,00" plus 1,2,3 gives "1,23", and four
// more digits give "12.345,67" with a thousands dot. Backspace shifts back to "1.234,56", and the
// cursor stays at the end.
TEST(FiltroNumerico, DigitacaoDeMoedaNoPrecoUnitario) {
    MessageRecorder rec;
    QLineEdit edit(QStringLiteral("0,00"));
    instalaFiltroNumerico(&edit);
    instalaFormatoMoeda(&edit);
    edit.setCursorPosition(edit.text().size());
    QTest::keyClicks(&edit, QStringLiteral("123"));
    EXPECT_EQ(edit.text(), QStringLiteral("1,23"));
    QTest::keyClicks(&edit, QStringLiteral("4567"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.345,67"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("1.234,56"));
    EXPECT_EQ(edit.cursorPosition(), edit.text().size());
    QTest::keyClick(&edit, Qt::Key_A);  // consumed
    EXPECT_EQ(edit.text(), QStringLiteral("1.234,56"));
    EXPECT_TRUE(rec.registros().isEmpty());
}
