/*
 * Holds the process-wide message service and the current message owner, and implements the shared
 * alert and question helpers and the console service. mensagens() falls back to a static console
 * service while none is installed, and instalaMensagens swaps the pointer and returns the previous
 * one so that scopes can put it back. MensagensDono swaps the owner in the same way and restores
 * it on destruction. The console service writes messages to stderr and status lines to stdout, and
 * it answers every question with its fixed reply.
 */
#include "core/MessageService.h"

#include <QPointer>
#include <QWidget>

#include <cstdio>

namespace tv {

namespace {
// A function-local static, created on first use, so the fallback exists even before anything is
// installed.
ConsoleMessageService& consolePadrao() {
    static ConsoleMessageService console;
    return console;
}
MessageService* g_servico = nullptr;
// A QPointer, so that a screen destroyed while still declared the owner reads back as null instead
// of dangling.
QPointer<QWidget> g_dono;

// Messages use "\r" as the line break; a terminal wants "\n".
QByteArray paraTerminal(const QString& texto) {
    QString t = texto;
    // "\r\n" is replaced first so that the pair becomes one "\n" rather than two: "a\r\nb" gives
    // "a\nb".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.toUtf8();
}
}  // namespace

MessageService& mensagens() { return g_servico ? *g_servico : consolePadrao(); }

MessageService* instalaMensagens(MessageService* s) {
    MessageService* anterior = g_servico;
    g_servico = s;
    return anterior;
}

QWidget* donoMensagens() { return g_dono.data(); }

// The previous owner is saved so that nested scopes restore their owners in reverse order.
MensagensDono::MensagensDono(QWidget* tela) : anterior_(g_dono.data()) { g_dono = tela; }
// If the previous owner was destroyed meanwhile, the QPointer is null and the owner becomes null.
MensagensDono::~MensagensDono() { g_dono = qobject_cast<QWidget*>(anterior_.data()); }

void MessageService::eShowMessage(const QString& sMsg) {
    eShowMessageA(QStringLiteral("ALERTA"), QStringLiteral("ALERTA"), QStringLiteral("AVISO"), sMsg);
}

void MessageService::eShowMessageA(const QString& icone, const QString& tipoMsg,
                                   const QString& sTitulo, const QString& sMsg) {
    Mensagem m;
    m.icone = icone;
    m.tipo = tipoMsg;
    m.titulo = sTitulo;
    m.texto = sMsg;
    m.textoBtn1 = QStringLiteral("OK");
    m.corBtn1 = kCorCinza;
    m.corBtn2 = kCorCinza;
    MostraDialogo(m);
}

bool MessageService::Pergunta(const QString& titulo, const QString& texto, bool compacta) {
    Mensagem m;
    m.icone = QStringLiteral("PERGUNTA");
    m.tipo = QStringLiteral("PERGUNTA");
    m.titulo = titulo;
    m.texto = texto;
    m.textoBtn1 = QStringLiteral("Sim");
    m.textoBtn2 = QStringLiteral("Não");
    m.corBtn1 = kCorVermelho;
    m.corBtn2 = kCorCinza;
    m.compacta = compacta;
    // Any answer other than "1", whether the second button or "" from closing, counts as No.
    return MostraDialogo(m) == QLatin1String("1");
}

void ConsoleMessageService::ShowMessage(const QString& texto) {
    std::fprintf(stderr, "%s\n", paraTerminal(texto).constData());
}

bool ConsoleMessageService::Confirma(const QString& texto) {
    std::fprintf(stderr, "%s [%s]\n", paraTerminal(texto).constData(), resposta_ ? "Sim" : "Não");
    return resposta_;
}

QString ConsoleMessageService::MostraDialogo(const Mensagem& m) {
    if (m.tipo == QLatin1String("PERGUNTA")) {
        std::fprintf(stderr, "%s: %s [%s]\n", paraTerminal(m.titulo).constData(),
                     paraTerminal(m.texto).constData(), resposta_ ? "Sim" : "Não");
        // The fixed reply becomes a button code: true gives "1" (Sim), false gives "2" (Não).
        return resposta_ ? QStringLiteral("1") : QStringLiteral("2");
    }
    std::fprintf(stderr, "%s: %s\n", paraTerminal(m.titulo).constData(),
                 paraTerminal(m.texto).constData());
    return QStringLiteral("1");
}

void ConsoleMessageService::Status(const QString& texto) {
    std::fprintf(stdout, "%s\n", paraTerminal(texto).constData());
    // The flush makes each status line appear at once even when stdout is buffered, for example
    // when it is piped.
    std::fflush(stdout);
}

}  // namespace tv
