/*
 * Creates the shared coloured bands and their flat buttons; the band's style sheet styles every
 * QLabel and QToolButton inside it, so buttons from botaoFaixa placed in a band take its white,
 * borderless look.
 */
#include "core/Faixas.h"

#include <QFrame>
#include <QToolButton>

namespace tv {

QFrame* criaFaixa(QWidget* pai, const QString& cor, int altura) {
    auto* f = new QFrame(pai);
    f->setObjectName(QStringLiteral("faixa"));
    f->setStyleSheet(QStringLiteral("#faixa { background-color: %1; } QLabel { color: white; }"
                                    "QToolButton { color: white; background: transparent; border: none;"
                                    " font-size: 15px; padding: 4px 10px; }"
                                    "QToolButton:pressed { background: rgba(255,255,255,50); }")
                         .arg(cor));
    // A zero or negative height leaves the band's height to its layout.
    if (altura > 0)
        f->setFixedHeight(altura);
    return f;
}

QToolButton* botaoFaixa(QWidget* pai, const QString& texto, const QString& nomeObjeto) {
    auto* b = new QToolButton(pai);
    b->setText(texto);
    b->setObjectName(nomeObjeto);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(36);
    return b;
}

}  // namespace tv
