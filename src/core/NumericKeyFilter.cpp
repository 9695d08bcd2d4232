/*
 * Implements the numeric-field key rules and money typing. FiltraTecla decides each character, and
 * FiltraTexto applies it to a whole string. FiltroTeclas is an event filter parented to its
 * QLineEdit: it catches key presses, the paste shortcut and committed input-method text, and
 * inserts the filtered text itself only when filtering changed something. FormatoMoeda first lets
 * the field take a printable key or Backspace by re-sending the event, guarded against re-entry,
 * and then rewrites the text with FormatarComoMoeda.
 */
#include "core/NumericKeyFilter.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

#include "core/regras/uMetodosUteis.h"

namespace tv {

namespace {
// Code points below space, plus DEL: the text that Backspace, Tab, Enter and Escape carry.
bool ehControle(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }
}  // namespace

QChar FiltraTecla(QChar c, FiltroNumerico tipo, bool unidadeFracionada) {
    if (ehControle(c))
        return c;
    const char16_t u = c.unicode();
    if (tipo == FiltroNumerico::Digitos)
        return u >= '0' && u <= '9' ? c : QChar();
    // Quantidade drops ',' and '.' before the '.'→',' step below. Numerico turns '.' into ',';
    // CodigoMapa discards it; a non-fractional Quantidade passes '5' and discards ','.
    if (tipo == FiltroNumerico::Quantidade && !unidadeFracionada && (u == ',' || u == '.'))
        return QChar();
    if (u == '.')
        return tipo == FiltroNumerico::CodigoMapa ? QChar() : QChar(u',');
    if (u == ',' || (u >= '0' && u <= '9'))
        return c;
    return QChar();
}

QString FiltraTexto(QStringView t, FiltroNumerico tipo, bool unidadeFracionada) {
    QString r;
    r.reserve(t.size());
    for (QChar c : t) {
        const QChar f = FiltraTecla(c, tipo, unidadeFracionada);
        // FiltraTecla returns control characters unchanged, but they are dropped here, so a pasted
        // "1\t2" becomes "12".
        if (!f.isNull() && !ehControle(f))
            r.append(f);
    }
    return r;
}

FiltroTeclas::FiltroTeclas(QLineEdit* edit, FiltroNumerico tipo, std::function<bool()> unidadeFracionada)
    : QObject(edit), edit_(edit), tipo_(tipo), unidadeFracionada_(std::move(unidadeFracionada)) {}

bool FiltroTeclas::insereFiltrado(const QString& texto) {
    const QString filtrado = FiltraTexto(texto, tipo_, fracionada());
    if (filtrado == texto)
        return false;  // nothing to change: the field takes it as usual
    // When every character was discarded, the event is still consumed, so nothing is typed.
    if (!filtrado.isEmpty() && !edit_->isReadOnly())
        edit_->insert(filtrado);
    return true;
}

bool FiltroTeclas::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo != edit_)
        return false;
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Handled before the text check: Ctrl+V carries a control character and would otherwise
        // reach the field with the clipboard unfiltered.
        if (tecla->matches(QKeySequence::Paste)) {
            const QClipboard* area = QGuiApplication::clipboard();
            return area && insereFiltrado(area->text());
        }
        const QString texto = tecla->text();
        if (texto.isEmpty() || std::all_of(texto.cbegin(), texto.cend(), ehControle))
            return false;
        return insereFiltrado(texto);
    }
    if (evento->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(evento);
        // Only a plain commit is filtered; text still being composed, or text that replaces
        // neighbouring characters, passes unchanged.
        if (!im->commitString().isEmpty() && im->preeditString().isEmpty() && im->replacementLength() == 0)
            return insereFiltrado(im->commitString());
    }
    return false;
}

FiltroTeclas* instalaFiltroNumerico(QLineEdit* edit, FiltroNumerico tipo,
                                    std::function<bool()> unidadeFracionada) {
    // Parented to the edit, so it is destroyed together with it.
    auto* f = new FiltroTeclas(edit, tipo, std::move(unidadeFracionada));
    edit->installEventFilter(f);
    return f;
}

namespace {

class FormatoMoeda : public QObject {
public:
    explicit FormatoMoeda(QLineEdit* edit) : QObject(edit), edit_(edit) {}

    bool eventFilter(QObject* alvo, QEvent* evento) override {
        // dentro_ keeps the filter from handling the same event again when it is re-sent below,
        // which would otherwise recurse without end.
        if (alvo != edit_ || evento->type() != QEvent::KeyPress || dentro_)
            return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const QString texto = tecla->text();
        QChar c;
        if (tecla->key() == Qt::Key_Backspace)
            c = QChar(8);
        else if (texto.size() == 1 && !ehControle(texto[0]))
            c = texto[0];
        else
            return false;  // Enter, Escape, Tab, arrows, shortcuts
        // The field takes the key first (through every other filter), then
        // its text is rewritten as cents.
        dentro_ = true;
        // sendEvent passes the key through the edit's other filters, such as FiltroTeclas, and
        // then the edit itself, so the text is updated before it is formatted.
        QCoreApplication::sendEvent(edit_, evento);
        dentro_ = false;
        FormatarComoMoeda(edit_, c);
        // Consumed, so the field does not receive the key a second time.
        return true;
    }

private:
    QLineEdit* edit_;
    bool dentro_ = false;
};

}  // namespace

QObject* instalaFormatoMoeda(QLineEdit* edit) {
    auto* f = new FormatoMoeda(edit);
    edit->installEventFilter(f);
    return f;
}

}  // namespace tv
