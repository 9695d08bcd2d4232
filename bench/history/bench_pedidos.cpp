// The order list at scale: 100 000 orders and 1 000 000 items in a real local
// database. Prints the time to open the list, to switch to each period (the
// list alone, then with its totals), and per search keystroke, next to the
// target. `--indice-data` adds an index on PEDIDOS (DATA_PED) first, to show
// what it buys.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "GeraPedidos.h"
#include "ShellTeste.h"
#include "core/MessageService.h"
#include "grid/Grade.h"
#include "history/Form_PedidoAnt.h"

using namespace tv;

namespace {

// Every timing below, in milliseconds, is judged against this one target.
constexpr double kAlvoMs = 100;

// Nanoseconds give sub-millisecond figures: 1 500 000 ns reads as 1.5 ms.
double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// The comparison is inclusive, so exactly 100 ms is still "ok".
const char* marca(double v) { return v <= kAlvoMs ? "ok" : "OVER"; }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConsoleMessageService console;
    MensagensScope escopo(console);
    QTemporaryDir dir;
    test::ShellTeste shell(dir.path());
    shell.settings().edtPeriodoGrid = QStringLiteral("30");

    bench::ParametrosPedidos p;
    QElapsedTimer t;
    // The generation figure covers the whole transaction, from the first insert to the commit.
    t.start();
    QString erro;
    if (!bench::geraPedidos(shell.dm().conLite(), p, &erro)) {
        std::fprintf(stderr, "generation failed: %s\n", qPrintable(erro));
        return 1;
    }
    // The index is built after the generation timing has been taken but before the form exists, so
    // every later figure uses it.
    if (app.arguments().contains(QStringLiteral("--indice-data")))
        shell.executa(QStringLiteral("create index if not exists PEDIDOS_DATA_PED_IDX on PEDIDOS (DATA_PED)"));
    std::printf("Generated %d orders and %d items (%d clients, %d products) in %.0f ms\n\n", p.pedidos,
                p.pedidos * p.itensPorPedido, p.clientes, p.produtos, ms(t));

    // Baseline: the plain statement of "Todos", every value read once.
    {
        const FaixaPeriodo todos = CalculaPeriodo(kPeriodoTodos, p.hoje, 30);
        const ConsultaSql c = PedidosRepositorio::consultaLista(todos, {}, {}, true);
        t.restart();
        QSqlQuery q(shell.dm().conLite());
        // Forward-only lets the driver drop each row once it has been read instead of keeping it
        // for backward navigation.
        q.setForwardOnly(true);
        q.exec(c.sql);
        int linhas = 0;
        qint64 soma = 0;
        const int colunas = q.record().count();
        while (q.next()) {
            for (int i = 0; i < colunas; ++i)
                soma += q.value(i).toString().size();
            ++linhas;
        }
        std::printf("Plain SELECT of every order (%d rows, every column read): %.0f ms%s\n\n", linhas, ms(t),
                    soma < 0 ? "!" : "");
    }

    TFrm_PedidoAntigo tela(shell);
    // Today is pinned to the generator's date, because the generated orders end at p.hoje and the
    // periods are counted back from it.
    tela.defineHoje([&p] { return p.hoje; });
    tela.resize(1280, 800);

    t.restart();
    // The opening time includes loading the default period's list.
    tela.show();  // default period (code 0)
    const double abre = ms(t);
    std::printf("Open the order list (default period, %d rows): %.1f ms (target %.0f ms) %s\n\n",
                tela.modelo()->rowCount(), abre, kAlvoMs, marca(abre));

    const char* nomes[] = {"default", "Últimos 50 Dias", "Todos", "Mês Passado", "Semana Passada",
                           "Últimos 5 Dias", "Dia Anterior", "Dia Atual"};
    // Each period is measured with sent orders hidden and shown; with the defaults, 90% of the
    // orders are sent.
    for (bool exportados : {false, true}) {
        tela.chaveExportados()->setChecked(exportados);
        std::printf("Switch period, exported orders %s (list only / the period button, which reads the list and"
                    " sums what totals fit in a moment / until the totals and volume are shown):\n",
                    exportados ? "shown" : "hidden");
        // Codes 1 to 7 index `nomes`. Entry 0, the default period, is measured only at opening.
        for (int codigo = 1; codigo <= 7; ++codigo) {
            t.restart();
            tela.FiltroPedidos(codigo);
            const double lista = ms(t);
            const int linhas = tela.modelo()->rowCount();
            // The clock restarts before periodoClick and is not restarted for the totals wait, so
            // "totals shown" includes the button's own time.
            t.restart();
            tela.periodoClick(codigo);
            const double comTotais = ms(t);
            // A long period's totals go on over the event loop's next turns.
            while (tela.calculandoTotais())
                QCoreApplication::processEvents();
            const double totais = ms(t);
            std::printf("  %-16s %6d rows: list %8.1f ms %-4s | button %8.1f ms %-4s (target %.0f ms)"
                        " | totals shown after %8.1f ms\n",
                        nomes[codigo], linhas, lista, marca(lista), comTotais, marca(comTotais), kAlvoMs, totais);
        }
        std::printf("\n");
    }

    // Search keystrokes over every order.
    tela.chaveExportados()->setChecked(true);
    // All orders with sent ones shown, so each keystroke searches the full table.
    tela.FiltroPedidos(kPeriodoTodos);
    tela.btnPesquisaClick();
    const QStringList teclas{"1", "12", "123", "1234", "2", "20", "202", "2025", "2025-", "2025-0", "2025-06",
                             "9", "99", "999", "5", "55", "x"};
    std::vector<double> tempos;
    // Three passes over 17 texts give 51 timings, each covering only the return from setText.
    for (int rep = 0; rep < 3; ++rep)
        for (const QString& texto : teclas) {
            t.restart();
            tela.pesquisa()->edit()->setText(texto);
            tempos.push_back(ms(t));
        }
    // After sorting, the median is element 25 of 51 and the maximum is the last one; the verdict
    // is taken on the maximum, not on the mean.
    std::sort(tempos.begin(), tempos.end());
    double soma = 0;
    for (double v : tempos)
        soma += v;
    std::printf("Search keystroke over %d orders: mean %.1f ms, median %.1f ms, max %.1f ms over %zu keystrokes "
                "(target %.0f ms) %s\n",
                tela.modelo()->totalLinhas(), soma / double(tempos.size()), tempos[tempos.size() / 2],
                tempos.back(), tempos.size(), kAlvoMs, marca(tempos.back()));
    return 0;
}
