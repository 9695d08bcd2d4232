#pragma once
// The count of orders waiting to be sent, as a small badge in a tile's corner;
// the tile's caption stays as it is.
class QAbstractButton;
class QLabel;

namespace tv {

// Shows `n` on the tile (object name "seloPendentes"); hidden when n <= 0.
void mostraSeloPendentes(QAbstractButton* tile, int n);
// The tile's badge, or nullptr before the first call.
QLabel* seloPendentes(QAbstractButton* tile);

}  // namespace tv
