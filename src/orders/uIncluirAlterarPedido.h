#pragma once
// Opening the order screen from the order list.
#include <optional>

class QWidget;

namespace tv {

class Shell;
class TfrmCadPedidos;

// Opens the order screen modally in `modo` (1 new order, 2 alteration).
// `codigoAtual` is CODIGO_PED of the order list's current row; without one the
// shell's iUltimoPedido keeps its value. True when the screen ended with OK
// (a save); the caller then re-reads its list.
bool Cadpedidos2(Shell& shell, int modo, std::optional<int> codigoAtual, QWidget* parent = nullptr);

// The one order screen of the run (created on first use), or null.
TfrmCadPedidos* telaPedidos();
// Destroys the screen; the next opening creates a new one.
void destroiTelaPedidos();

}  // namespace tv
