/*
 * Puts a pending-orders count badge on a tile button. mostraSeloPendentes creates the red label
 * once as a direct child of the tile, finds it again by object name on later calls, and hides it
 * when the count is zero or less. A Canto filter, owned by the label, moves it back to the corner
 * on each tile resize or show.
 */
#include "sync/SeloPendentes.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

namespace tv {

namespace {

// Keeps the badge in the tile's top right corner when the tile is resized.
class Canto : public QObject {
public:
    Canto(QAbstractButton* tile, QLabel* selo) : QObject(selo), tile_(tile), selo_(selo) { tile->installEventFilter(this); }
    void posiciona() {
        selo_->adjustSize();
        // Width is at least the height, so a one-digit count gives a square badge rather than a
        // narrow one.
        const int w = qMax(selo_->width(), selo_->height());
        selo_->resize(w, selo_->height());
        selo_->move(tile_->width() - w - 6, 6);
        selo_->raise();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == tile_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
            posiciona();
        // Returning false lets the tile still handle its own resize and show events.
        return false;
    }

private:
    QAbstractButton* tile_;
    QLabel* selo_;
};

}  // namespace

QLabel* seloPendentes(QAbstractButton* tile) {
    return tile ? tile->findChild<QLabel*>(QStringLiteral("seloPendentes"), Qt::FindDirectChildrenOnly) : nullptr;
}

void mostraSeloPendentes(QAbstractButton* tile, int n) {
    if (!tile)
        return;
    QLabel* selo = seloPendentes(tile);
    if (!selo) {
        selo = new QLabel(tile);
        selo->setObjectName(QStringLiteral("seloPendentes"));
        selo->setAlignment(Qt::AlignCenter);
        selo->setAttribute(Qt::WA_TransparentForMouseEvents);
        selo->setStyleSheet(QStringLiteral("QLabel { background: #DF5447; color: white; font-weight: bold;"
                                           " border-radius: 11px; padding: 2px 6px; min-height: 18px; }"));
        // Made only together with the label and parented to it, so each tile gets one filter,
        // deleted with the badge.
        new Canto(tile, selo);
    }
    selo->setText(QString::number(n));
    selo->setToolTip(n == 1 ? QStringLiteral("1 pedido a enviar") : QStringLiteral("%1 pedidos a enviar").arg(n));
    selo->setVisible(n > 0);
    // The new text can change the badge width, so it is repositioned now rather than at the next
    // resize.
    if (auto* c = selo->findChild<Canto*>())
        c->posiciona();
}

}  // namespace tv
