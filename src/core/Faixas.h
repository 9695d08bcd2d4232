#pragma once
// The coloured bands (toolbars, header and status bands) the screens share, so
// every screen looks and behaves alike.
#include <QString>

class QFrame;
class QToolButton;
class QWidget;

namespace tv {

inline const QString kCorBarraPadrao = QStringLiteral("#0A96C3");

// A band of colour `cor` (CSS colour), white labels and flat white buttons;
// `altura` > 0 fixes its height.
QFrame* criaFaixa(QWidget* pai, const QString& cor, int altura);
// A flat button for a band; never takes the focus from the screen's fields.
QToolButton* botaoFaixa(QWidget* pai, const QString& texto, const QString& nomeObjeto);

}  // namespace tv
