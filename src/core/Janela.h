#pragma once
// Helpers every screen uses: sizing like the main window, elapsed-time texts,
// the version string.
#include <QString>
#include <QtGlobal>

class QWidget;

namespace tv {

inline const QString kVersao = QStringLiteral("1.0.103");
inline const QString kArquivoBanco = QStringLiteral("QVBD.DB3");

// "ERP VOLTEN - Tarvelle V" + version.
QString textoStatusVersao();

// Milliseconds since an arbitrary fixed point (monotonic).
qint64 tickAtual();

// "Tempo:" + milliseconds since `inicio`.
QString textoTempo(qint64 inicio);

// Screens take the main window's size, are centred, and are maximised on
// screens narrower than 1280 pixels.
void ajustaComoPrincipal(QWidget* tela, const QWidget* principal);

}  // namespace tv
