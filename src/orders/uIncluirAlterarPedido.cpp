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
        if (!tela)
            tela = new TfrmCadPedidos(shell, parent ? parent : shell.janelaPrincipal());
        tela->prepara(modo);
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
