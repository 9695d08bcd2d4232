#pragma once
// Steps of the item editor that belong to the pricing, the quantities, the
// order total and the credit balance. The item pages call them at the points
// where an item is loaded, committed, added, changed or deleted; an empty hook
// skips its step (a check passes).
#include <functional>

#include "core/regras/RegrasPedido.h"

namespace tv {

struct ItemPedido;

struct GanchosItem {
    // The product was loaded into the editor (end-of-loading check).
    std::function<void()> fimCarregaProduto;
    // Recompute the item total from quantity, prices, discount and surcharge.
    std::function<void()> calculaItem;
    // Exit rule of a discount or surcharge field that still has the focus.
    std::function<void(CampoPedido)> saiCampo;
    // ChecaVrTotalProduto: false refuses the add or change.
    std::function<bool()> checaVrTotalProduto;
    // ChecaprecoVenda with message: the last check of the validation gate.
    std::function<bool()> checaPrecoVenda;
    // Order discount value exit rule, re-applied after the items change (the
    // percentage rule is GanchosPedido::regraPercDescPed).
    std::function<void()> regraDescontoPedido;
    // Credit movements of a new item before it is written (credit-feature
    // companies); false refuses the add (the balance could not be moved).
    std::function<bool(ItemPedido&)> movimentaCredito;
    // Recompute the credit balance after a change or a delete.
    std::function<void()> recalculaCredito;
};

}  // namespace tv
