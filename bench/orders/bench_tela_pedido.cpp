// The order screen at scale: 100 000 stored orders and 1 000 000 items. Prints
// the time to open the screen in each mode, first activation included (the
// next number, the transaction, the stored header and items of an order),
// next to the 100 ms target; the first opening also builds the window.
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "GeraPedidos.h"
#include "ShellTeste.h"
#include "core/MessageService.h"
#include "orders/EdicaoPedido.h"
#include "orders/fmxCadastroPedidos.h"

using namespace tv;

namespace {

constexpr double kAlvoMs = 100;

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
const char* marca(double v) { return v <= kAlvoMs ? "ok" : "OVER"; }

struct Medida {
    double primeira = 0;
    double mediana = 0;
    double pior = 0;
};

// Opens and cancels the screen `vezes` times in `modo`; the first opening of
// the run also creates the window.
Medida mede(test::ShellTeste& shell, std::unique_ptr<TfrmCadPedidos>& tela, int modo, int vezes) {
    std::vector<double> t;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer c;
        c.start();
        if (!tela)
            tela = std::make_unique<TfrmCadPedidos>(shell, shell.janelaPrincipal());
        tela->prepara(modo);
        tela->show();  // the first activation runs on show
        QCoreApplication::processEvents();
        t.push_back(ms(c));
        if (!tela->edicao()) {
            std::fprintf(stderr, "the screen did not start an order\n");
            std::exit(1);
        }
        tela->CancelaTransacao();
        tela->FCanClose = true;
        tela->hide();
        QCoreApplication::processEvents();
    }
    Medida m;
    m.primeira = t.front();
    std::vector<double> resto(t.begin() + 1, t.end());
    std::sort(resto.begin(), resto.end());
    m.mediana = resto[resto.size() / 2];
    m.pior = resto.back();
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConsoleMessageService console;
    MensagensScope escopo(console);
    QTemporaryDir dir;
    test::ShellTeste shell(dir.path());
    Settings& s = shell.settings();
    s.bTAB_PRECOCliente = true;
    s.bCFG_CPG = true;
    s.iCFG_DESC_ACRE = 6;
    s.iCFG_PREVEN = 2;
    s.CFG_TP_EMP = QStringLiteral("1");
    s.CFG_FPGTO = QStringLiteral("S");

    bench::ParametrosPedidos p;
    QElapsedTimer t;
    t.start();
    QString erro;
    if (!bench::geraPedidos(shell.dm().conLite(), p, &erro)) {
        std::fprintf(stderr, "generation failed: %s\n", qPrintable(erro));
        return 1;
    }
    std::printf("Generated %d orders and %d items in %.0f ms\n\n", p.pedidos, p.pedidos * p.itensPorPedido, ms(t));

    // The alteration opens an order in the middle of the table.
    shell.defineUltimoPedido(p.pedidos / 2);

    std::unique_ptr<TfrmCadPedidos> tela;
    const Medida novo = mede(shell, tela, 1, 21);
    const Medida alt = mede(shell, tela, 2, 21);

    std::printf("Opening the order screen (first activation included), target %.0f ms\n", kAlvoMs);
    std::printf("  new order, first opening (window built)   %7.1f ms  %s\n", novo.primeira, marca(novo.primeira));
    std::printf("  new order, later openings: median %6.1f ms, slowest %6.1f ms  %s\n", novo.mediana, novo.pior,
                marca(novo.pior));
    std::printf("  alteration (order %d, %d items): median %6.1f ms, slowest %6.1f ms  %s\n", p.pedidos / 2,
                p.itensPorPedido, alt.mediana, alt.pior, marca(alt.pior));
    return 0;
}
