// Renders the item pages of the order screen with demo data to PNGs:
//   captura_itens <itens.png> <editor.png> <lista.png> <filtros.png> [item.png]
// The "Itens" grid of a new order, the item editor with a product loaded,
// the product lookup and its group filter; then an item priced with a
// quantity, a surcharge and a discount.
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

#include "ShellTeste.h"
#include "core/MessageService.h"
#include "grid/GradeModelo.h"
#include "core/regras/RegrasPedido.h"
#include "orders/fmxCadastroPedidos.h"

using namespace tv;

namespace {

// Pending events are processed first, so the grab shows the widget with its latest changes
// painted. A failed save is reported on stderr and returns false; success prints the path.
bool grava(QWidget& w, const char* arquivo) {
    QApplication::processEvents();
    if (!w.grab().save(QString::fromLocal8Bit(arquivo))) {
        std::fprintf(stderr, "could not write %s\n", arquivo);
        return false;
    }
    std::printf("%s\n", arquivo);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Four output paths are required; a fifth, optional one adds the priced-item capture at the
    // end.
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <itens.png> <editor.png> <lista.png> <filtros.png>\n", argv[0]);
        return 2;
    }
    ConsoleMessageService console(true);
    MensagensScope escopo(console);
    QTemporaryDir dir;
    test::ShellTeste shell(dir.path());
    Settings& s = shell.settings();
    s.bTAB_PRECOCliente = false;
    s.iCFG_DESC_ACRE = 6;
    s.iCFG_PREVEN = 2;
    s.sNoVendedor = QStringLiteral("7");
    shell.empresa = QStringLiteral("Distribuidora Demonstração Ltda");
    const struct {
        int cod;
        const char *desc, *un, *grupo;
        double preco, saldo;
    } produtos[] = {{1010, "ARROZ TIPO 1 5KG", "PC", "001", 12.5, 340}, {2020, "FEIJÃO CARIOCA 1KG", "PC", "001", 7.5, 120},
                    {3030, "ÓLEO DE SOJA 900ML", "UN", "002", 6.25, 80}, {4040, "AÇÚCAR CRISTAL 5KG", "PC", "001", 15.9, 45},
                    {5050, "DETERGENTE NEUTRO 500ML", "UN", "003", 2.35, 600}};
    // The five products use groups 001 to 003, the same codes inserted into SIGRUPO below, so the
    // group filter lists a name for every product.
    for (const auto& p : produtos)
        shell.executa(QStringLiteral("insert into ITEM (CODITEM, DESCRICAO, UNIDADE, VENDANORM, SALATUAL, GRUPO)"
                                     " values (?,?,?,?,?,?)"),
                      {p.cod, QString::fromUtf8(p.desc), QString::fromLatin1(p.un), p.preco, p.saldo,
                       QString::fromLatin1(p.grupo)});
    shell.executa(QStringLiteral("insert into SIGRUPO (CODIGO_GRU, DESC_GRU, STATUS) values ('001', 'MERCEARIA', 0),"
                                 " ('002', 'ÓLEOS', 0), ('003', 'LIMPEZA', 0)"));

    TfrmCadPedidos t(shell, shell.janelaPrincipal());
    t.prepara(1);
    t.show();
    // The window state is cleared before resizing so that the 1280 x 800 size takes effect.
    t.setWindowState(Qt::WindowNoState);
    t.resize(1280, 800);
    t.PermiteVenda = true;
    // A client is chosen before products are priced.
    t.findChild<QLineEdit*>(QStringLiteral("edtCliente"))->setText(QStringLiteral("10"));
    auto* codigo = t.findChild<QLineEdit*>(QStringLiteral("edtCodigoProduto"));
    // Each pass adds one item as a user would: open the item editor, type the code, leave the code
    // field so the product is loaded, set quantity 4, then add. Products 1010 and 3030 end up in
    // the grid.
    for (const char* c : {"1010", "3030"}) {
        t.imgIncluirProdClick();
        codigo->setText(QString::fromLatin1(c));
        t.edtCodigoProdutoExit();
        t.findChild<QLineEdit*>(QStringLiteral("edtQuantidade"))->setText(QStringLiteral("4"));
        t.btnADDProdutoClick();
    }
    if (!grava(t, argv[1]))
        return 1;
    // Product 2020 is loaded but not added, so the editor is captured still open.
    t.imgIncluirProdClick();
    codigo->setText(QStringLiteral("2020"));
    t.edtCodigoProdutoExit();
    if (!grava(t, argv[2]))
        return 1;
    // The open item is cancelled before the editor is opened again for the product lookup.
    t.btnCancelProdutoClick();
    t.imgIncluirProdClick();
    t.btn_Pesq_produtoClick();
    if (!grava(t, argv[3]))
        return 1;
    auto* inner = t.findChild<QTabWidget*>(QStringLiteral("tbcInclusaoProd"));
    // The second page of tbcInclusaoProd is shown, and the first group row is checked so the
    // capture shows the filter with a selection.
    inner->setCurrentIndex(1);
    t.uqGrupos()->setData(t.uqGrupos()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    if (!grava(t, argv[4]))
        return 1;
    if (argc > 5) {
        // The item editor as the salesperson leaves it: 6 packs, 5 % surcharge, 10 % off.
        t.imgIncluirProdClick();
        codigo->setText(QStringLiteral("4040"));
        t.edtCodigoProdutoExit();
        // Each field is set and then saiCampo is called for it, as leaving the edit would, so the
        // values that depend on it are recomputed before the next field is filled. Quantity comes
        // first, then the surcharge, then the discount.
        auto campo = [&](const char* nome, const char* texto, CampoPedido c) {
            t.findChild<QLineEdit*>(QString::fromLatin1(nome))->setText(QString::fromLatin1(texto));
            t.ganchosItem().saiCampo(c);
        };
        campo("edtQuantidade", "6", CampoPedido::Quantidade);
        campo("edtAcrecimoProdutoPerc", "5", CampoPedido::AcrecimoProdutoPerc);
        campo("edtDescontoProdutoPerc", "10", CampoPedido::DescontoProdutoPerc);
        if (!grava(t, argv[5]))
            return 1;
    }
    // The order started by prepara(1) is cancelled before exit.
    t.CancelaTransacao();
    return 0;
}
