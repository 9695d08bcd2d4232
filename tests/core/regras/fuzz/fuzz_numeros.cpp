// Arbitrary bytes through the amount routines: nothing may crash, and every
// amount text they produce must read back as a number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/regras/uMetodosUteis.h"

using namespace tv;

namespace {

bool leComoNumero(QString texto) {
    texto.remove(QLatin1Char('.'));
    return LeNumero(texto).has_value();
}

void exige(bool condicao) {
    if (!condicao)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, size_t tamanho) {
    if (tamanho > 4096)
        return 0;
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));

    const QString valor = FormataValor(texto);
    exige(leComoNumero(valor));

    if (EhNumerico(texto))
        exige(LeMoeda(texto).has_value() && LeNumero(texto).has_value());

    const int casas = tamanho > 0 ? dados[0] % 8 : 2;
    exige(leComoNumero(FormataDecimais(texto, casas)));

    // The money typing rule, with the first character as the key.
    QString campo = texto.size() > 1 ? texto.sliced(1) : QString();
    const QString antes = campo;
    int cursor = 0;
    QChar tecla = texto.isEmpty() ? QChar(u'5') : texto[0];
    const QChar teclaAntes = tecla;
    if (FormatarComoMoeda(campo, cursor, tecla)) {
        if (campo != antes)
            exige(leComoNumero(campo) && cursor == campo.size());
    } else {
        exige(campo == antes && tecla == teclaAntes);
    }

    // The bytes as a double, through the cuts and the formatter.
    if (tamanho >= sizeof(double)) {
        double v;
        std::memcpy(&v, dados, sizeof v);
        try {
            (void)ArredondaValor(casas, v);
        } catch (const ErroMoeda&) {
        }
        try {
            (void)TruncaDecimais(casas, v);
        } catch (const ErroMoeda&) {
        }
        (void)FormataNumero(v, texto);
        if (std::isfinite(v))
            exige(LeNumero(FormataReal(v)).has_value());
        (void)FormataFixo(v, casas, casas * 3);
        if (auto moeda = Currency::tryDeDouble(v))
            exige(leComoNumero(FormataNumero(*moeda, kFmtValorGrade)));
    }
    return 0;
}
