// The order total as the screen recomputes it after an item change (items
// total, down payment, order discount, the labels and the volume read from
// the product record), for an order of 500 items over 20 000 products;
// printed next to its target.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ShellTeste.h"
#include "core/MessageService.h"
#include "data/sdm.h"
#include "orders/EdicaoPedido.h"
#include "orders/PedidoModelo.h"
#include "orders/fmxCadastroPedidos.h"

using namespace tv;

// Seeds a product table, builds a 500-item order on a new-order screen, then times only
// CalculaTotalPedido after each of 41 single-item changes and prints the median against 5 ms.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConsoleMessageService console(true);
    MensagensScope escopo(console);
    QTemporaryDir dir;
    test::ShellTeste shell(dir.path());
    constexpr int kProdutos = 20000, kItens = 500;
    {
        QSqlDatabase db = shell.dm().conLite();
        // All 20 000 product inserts and the tipoped row go through one transaction, so they are
        // committed together rather than row by row.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into ITEM (CODITEM, DESCRICAO, UNIDADE, VENDANORM, CUBAG_ITM) values (?,?,?,?,?)"));
        for (int i = 1; i <= kProdutos; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("PRODUTO %1").arg(i));
            q.bindValue(2, QStringLiteral("UN"));
            q.bindValue(3, 1 + i % 100);
            // Price and volume cycle with the code: product 10 gets VENDANORM 1 + 10 % 100 = 11
            // and CUBAG_ITM (10 % 7) * 0.01 = 0.03.
            q.bindValue(4, (i % 7) * 0.01);
            q.exec();
        }
        q.exec(QStringLiteral("insert into tipoped (CODIGO, NOME, COD_TIPOMOV, STATUS) values (1, 'VENDA', 3, 'A')"));
        db.commit();
    }
    TfrmCadPedidos t(shell, shell.janelaPrincipal());
    t.prepara(1);
    t.show();
    PedidoModelo& m = t.edicao()->modelo();
    for (int i = 0; i < kItens; ++i) {
        ItemPedido it;
        // 37 shares no factor with 20 000, so (i * 37) % 20000 + 1 gives each of the 500 items a
        // different product; item 3 gets 112.
        it.codProduto = QString::number(1 + (i * 37) % kProdutos);
        it.quantidade = Currency::deBruto(10000 * (1 + i % 9));
        it.vrUnitario = Currency::deBruto(123400);
        it.total = it.quantidade * it.vrUnitario;
        m.adicionaItem(it);
    }
    // A down payment and an order discount are filled in so the timed total also works through
    // those fields; the text uses a comma as the decimal sign.
    t.findChild<QLineEdit*>(QStringLiteral("edtValorEntrada"))->setText(QStringLiteral("100,00"));
    t.findChild<QLineEdit*>(QStringLiteral("edtDesconto"))->setText(QStringLiteral("12,34"));
    std::vector<double> ms;
    // With 41 runs the median is element 20 after sorting. Each run changes item r, adding raw
    // 10000 to its quantity and recomputing its total, before the timer starts, so alteraItem is
    // not counted.
    for (int r = 0; r < 41; ++r) {
        ItemPedido it = m.itens().at(r % kItens);
        it.quantidade = it.quantidade + Currency::deBruto(10000);
        it.total = it.quantidade * it.vrUnitario;
        m.alteraItem(r % kItens, it);
        QElapsedTimer c;
        c.start();
        t.CalculaTotalPedido();
        ms.push_back(c.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const double med = ms[ms.size() / 2];
    std::printf("%-58s %10.3f ms (alvo < 5 ms) %s\n", "total do pedido na tela após mudar um item (500 itens)", med,
                med < 5 ? "ok" : "ACIMA DO ALVO");
    t.CancelaTransacao();
    return 0;
}
