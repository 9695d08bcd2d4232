#pragma once
// The key rules of numeric fields, as one piece any QLineEdit can take:
//
//     instalaFiltroNumerico(edtVrUnitario);
//     instalaFiltroNumerico(edtCodMapa, FiltroNumerico::CodigoMapa);
//     instalaFiltroNumerico(edtQuantidade, FiltroNumerico::Quantidade,
//                           [this] { return uniFrac; });
//
// Numerico: '.' becomes ','; ',' and '0'..'9' pass; every other character is
// discarded (so no minus sign). CodigoMapa: digits and ',' only ('.' is
// discarded). Digitos: '0'..'9' only (codes). Quantidade: ',' and '.' are discarded while the unit is not
// fractional, then the numeric rule. Keys without a character (Backspace,
// Delete, arrows, shortcuts) are untouched; pasted and input-method text goes
// through the same rule.
#include <QChar>
#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>

class QLineEdit;

namespace tv {

enum class FiltroNumerico { Numerico, CodigoMapa, Quantidade, Digitos };

// The character the field receives for a typed `c`; QChar() when discarded.
// Control characters come back unchanged.
QChar FiltraTecla(QChar c, FiltroNumerico tipo, bool unidadeFracionada = true);
// Every character of `t` through FiltraTecla (discarded ones dropped).
QString FiltraTexto(QStringView t, FiltroNumerico tipo, bool unidadeFracionada = true);

// Event filter applying the rule to one QLineEdit; owned by the edit.
class FiltroTeclas : public QObject {
public:
    FiltroTeclas(QLineEdit* edit, FiltroNumerico tipo, std::function<bool()> unidadeFracionada);
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    bool fracionada() const { return !unidadeFracionada_ || unidadeFracionada_(); }
    bool insereFiltrado(const QString& texto);

    QLineEdit* edit_;
    FiltroNumerico tipo_;
    std::function<bool()> unidadeFracionada_;
};

// Installs the rule on `edit`. For Quantidade, `unidadeFracionada` is asked at
// every key (empty: always fractional).
FiltroTeclas* instalaFiltroNumerico(QLineEdit* edit, FiltroNumerico tipo = FiltroNumerico::Numerico,
                                    std::function<bool()> unidadeFracionada = {});

// Money typing on a price field: after the field has taken a digit or
// Backspace, FormatarComoMoeda rewrites its text (typing 1, 2, 3 into "0,00"
// shows "1,23"). Other printable keys are consumed. Combine with
// instalaFiltroNumerico on the same field in either order.
QObject* instalaFormatoMoeda(QLineEdit* edit);

}  // namespace tv
