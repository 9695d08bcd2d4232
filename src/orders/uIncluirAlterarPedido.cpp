/*
 * Keeps one order screen alive across openings in a function-local guarded pointer and shows it
 * modally in the requested mode. The pointer becomes null on its own when the screen is destroyed,
 * so the next opening builds a fresh one.
 */
#include "orders/uIncluirAlterarPedido.h"

#include <QPointer>

#include "core/MessageService.h"
#include "core/Shell.h"
#include "orders/fmxCadastroPedidos.h"

namespace tv {

namespace {

QPointer<TfrmCadPedidos>& instancia() {
    static QPointer<TfrmCadPedidos> tela;
    return tela;
}

}  // namespace

TfrmCadPedidos* telaPedidos() { return instancia().data(); }

void destroiTelaPedidos() { delete instancia().data(); }

bool Cadpedidos2(Shell& shell, int modo, std::optional<int> codigoAtual, QWidget* parent) {
    try {
        if (codigoAtual)
            shell.defineUltimoPedido(*codigoAtual);
        QPointer<TfrmCadPedidos>& tela = instancia();
        // One screen per run; a different shell (a new main window) gets a new one.
        if (tela && &tela->shell() != &shell)
            destroiTelaPedidos();
        // An explicit parent wins; otherwise the shell's main window owns the screen.
        QWidget* dono = parent ? parent : shell.janelaPrincipal();
        if (!tela)
            tela = new TfrmCadPedidos(shell, dono);
        else if (dono && tela->parentWidget() != dono)
            tela->setParent(dono, tela->windowFlags());  // stays a window of its own
        tela->prepara(modo);
        // Only an accepted dialog counts as success. A rejected one gives false, and so does an
        // exception from construction, prepara or exec, after its message is shown.
        if (tela->exec() == QDialog::Accepted) {
            tela->Fechando();
            tela->hide();
            return true;
        }
    } catch (const std::exception& e) {
        mensagens().eShowMessage(QStringLiteral("Erro ao abrir tela de Pedidos ") + QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace tv
