/*
 * Shared helpers for screens: the version status text, a monotonic millisecond tick with an
 * elapsed-time text built on it, and sizing and centring a screen like the main window.
 */
#include "core/Janela.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tv {

QString textoStatusVersao() { return QStringLiteral("ERP VOLTEN - Tarvelle V") + kVersao; }

qint64 tickAtual() {
    // The static timer starts on the first call, so ticks count from then and the first call
    // returns about 0.
    static QElapsedTimer relogio = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return relogio.elapsed();
}

QString textoTempo(qint64 inicio) { return QStringLiteral("Tempo:") + QString::number(tickAtual() - inicio); }

void ajustaComoPrincipal(QWidget* tela, const QWidget* principal) {
    QScreen* screen = principal && principal->screen() ? principal->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 1280×800 area is assumed; it is not narrower than 1280, so nothing is
    // maximised.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1280, 800);
    if (principal)
        tela->resize(principal->size());
    tela->move(area.center() - QPoint(tela->width() / 2, tela->height() / 2));
    if (area.width() < 1280)
        tela->setWindowState(tela->windowState() | Qt::WindowMaximized);
}

}  // namespace tv
