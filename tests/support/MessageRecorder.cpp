/*
 * Records every message raised while it lives, installing itself as the message service on
 * construction and restoring the previous one on destruction. Each record keeps its channel, text
 * and the screen declared as owner; questions take scripted answers in order.
 */
#include "MessageRecorder.h"

namespace tv::test {

MessageRecorder::MessageRecorder() : anterior_(instalaMensagens(this)) {}
MessageRecorder::~MessageRecorder() { instalaMensagens(anterior_); }

QString MessageRecorder::proximaResposta() {
    // An exhausted script answers "2".
    if (respostas_.isEmpty())
        return QStringLiteral("2");
    return respostas_.takeFirst();
}

void MessageRecorder::ShowMessage(const QString& texto) {
    registros_.append({Canal::Plataforma, QString(), texto, {}, donoMensagens()});
}

bool MessageRecorder::Confirma(const QString& texto) {
    registros_.append({Canal::Confirmacao, QString(), texto, {}, donoMensagens()});
    // Only a scripted "1" confirms, so with no script Confirma returns false.
    return proximaResposta() == QLatin1String("1");
}

QString MessageRecorder::MostraDialogo(const Mensagem& m) {
    registros_.append({Canal::Dialogo, m.titulo, m.texto, m, donoMensagens()});
    // Only PERGUNTA dialogs consume a scripted answer; any other dialog answers "1" and leaves the
    // script alone.
    if (m.tipo == QLatin1String("PERGUNTA"))
        return proximaResposta();
    return QStringLiteral("1");
}

// Status texts are kept apart and never appear in textos().
void MessageRecorder::Status(const QString& texto) { status_.append(texto); }

QStringList MessageRecorder::textos() const {
    QStringList r;
    for (const auto& reg : registros_)
        r.append(reg.texto);
    return r;
}

bool MessageRecorder::contem(const QString& trecho) const {
    for (const auto& reg : registros_)
        if (reg.texto.contains(trecho))
            return true;
    return false;
}

}  // namespace tv::test
