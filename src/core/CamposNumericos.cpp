// The amount routines over a QLineEdit: validation on exit and money typing.
#include <QLineEdit>

#include "core/MessageService.h"
#include "core/regras/uMetodosUteis.h"

namespace tv {

namespace {

const QString kValorInvalido = QStringLiteral("Valor Inválido");
const QString kValorNegativo = QStringLiteral("Valor Negativo não é válido!");

bool rejeita(QLineEdit* edit) {
    mensagens().ShowMessage(kValorInvalido);
    edit->setText(QStringLiteral("0"));
    return false;
}

void corrigeNegativo(QLineEdit* edit, Currency valor) {
    mensagens().ShowMessage(kValorNegativo);
    edit->setText(FormataMoedaCurta(abs(valor)));
}

}  // namespace

bool ValidaValor(QLineEdit* edit) {
    if (!edit)
        return false;
    if (!EhNumerico(RetiraPontos(FormataValor(edit->text()))))
        return rejeita(edit);
    // The field's own text decides the sign. Text that FormataValor absorbed
    // as "0,00" (two commas, letters) cannot be read: treat it as invalid
    // instead of letting the read fail.
    const auto valor = LeNumero(RetiraPontos(edit->text()));
    if (!valor)
        return rejeita(edit);
    if (*valor < 0) {
        const auto moeda = Currency::tryDeDouble(*valor);
        if (!moeda || *moeda == Currency::minimo())
            return rejeita(edit);
        corrigeNegativo(edit, *moeda);
    }
    return true;
}

bool ValidaNumero(QLineEdit* edit, bool permiteNegativo) {
    if (!edit)
        return false;
    const auto valor = EhNumerico(RetiraPontos(edit->text())) ? LeMoeda(RetiraPontos(edit->text()))
                                                              : std::nullopt;
    if (!valor || *valor == Currency::minimo())
        return rejeita(edit);
    if (*valor < Currency() && !permiteNegativo)
        corrigeNegativo(edit, *valor);
    return true;
}

void FormatarComoMoeda(QLineEdit* edit, QChar& tecla) {
    if (!edit)
        return;
    QString texto = edit->text();
    int cursor = edit->cursorPosition();
    QString erro;
    if (!FormatarComoMoeda(texto, cursor, tecla, &erro)) {
        mensagens().eShowMessage(QStringLiteral("Erro ao formatar campo para moeda: ") + erro);
        return;
    }
    if (texto != edit->text())
        edit->setText(texto);
    edit->setCursorPosition(cursor);
}

}  // namespace tv
