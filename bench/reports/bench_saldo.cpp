// The credit balance at scale: 100 000 stored orders and 1 000 000 items in a
// real local database. Prints the first stored-orders balance of an order
// (summed ahead in slices as the order screen does, half-way and not at all),
// each later one (as the order screen asks on every item change), the balance
// report over one year and its exports, next to their targets.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "GeraPedidos.h"
#include "ShellTeste.h"
#include "core/CompanyConfig.h"
#include "core/MessageService.h"
#include "data/SaldoRepositorio.h"
#include "grid/Grade.h"
#include "reports/Form_RelatoriosSaldo.h"

#include <QDateEdit>
#include <QLabel>

#include "core/regras/NumberFormat.h"

using namespace tv;

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
// Processor time of the process, to tell a slow step from a busy machine.
double cpuMs(std::clock_t desde) { return double(std::clock() - desde) * 1000.0 / CLOCKS_PER_SEC; }
const char* marca(double v, double alvo) { return v <= alvo ? "ok" : "OVER"; }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    ConsoleMessageService console;
    MensagensScope escopo(console);
    // `--dir DIR` keeps the generated database there (to study it).
    QTemporaryDir temp;
    const int iDir = app.arguments().indexOf(QStringLiteral("--dir"));
    const QString pasta = iDir > 0 && iDir + 1 < app.arguments().size() ? app.arguments().at(iDir + 1) : temp.path();
    QDir().mkpath(pasta);
    test::ShellTeste shell(pasta);
    shell.settings().edtPeriodoGrid = QStringLiteral("365");
    CompanyConfig cfg = companyConfigPadrao();
    cfg.empresasCredito = {QStringLiteral("11222333000181")};
    CompanyConfigScope escopoEmpresa(cfg);
    shell.settings().CNPJ_Emp = cfg.empresasCredito.first();

    // Ten years of orders: one year holds about 100 000 item rows. A
    // database kept by an earlier run with `--dir` is used again as it is.
    bench::ParametrosPedidos p;
    p.hoje = QDate::currentDate();
    p.diasHistorico = 3650;
    QElapsedTimer t;
    t.start();
    QString erro;
    const bool jaGerado = iDir > 0 && [&] {
        QSqlQuery q(shell.dm().conLite());
        return q.exec(QStringLiteral("select count(*) from PEDPROD")) && q.next() &&
               q.value(0).toLongLong() == qint64(p.pedidos) * p.itensPorPedido;
    }();
    if (!jaGerado) {
        if (!bench::geraPedidos(shell.dm().conLite(), p, &erro)) {
            std::fprintf(stderr, "generation failed: %s\n", qPrintable(erro));
            return 1;
        }
        // Prices above the table, maximum discounts and discounts above them.
        shell.dm().addCampoTabelaLocal(QStringLiteral("ITEM"), QStringLiteral("DESC_MAX"), QStringLiteral("decimal(6,2)"),
                                       QStringLiteral("DEFAULT 0"));
        shell.executa(QStringLiteral("update ITEM set DESC_MAX = CODITEM % 8"));
        shell.executa(QStringLiteral("update PEDPROD set VRUNIT_PED = 2.95 where CODIGO % 3 = 0"));
        shell.executa(QStringLiteral("update PEDPROD set DESC_P_PED = 9, DESC_PED = QTDE_PED * VRUNIT_PED * 0.09"
                                     " where CODIGO % 7 = 0"));
        std::printf("Generated %d orders and %d items in %.0f ms\n\n", p.pedidos, p.pedidos * p.itensPorPedido, ms(t));
    }

    // The order screen: order 50 000 being changed, its ten items on the screen.
    QList<ItemSaldoTela> itens;
    for (int i = 0; i < 10; ++i) {
        ItemSaldoTela it;
        it.codigo = 500000 + i;
        it.produto = 1 + i;
        it.quantidade = Currency::deDouble(2);
        it.valorUnitario = Currency::deDouble(3);
        it.precoTabela = Currency::deDouble(2.5);
        itens.append(it);
    }
    Currency saldo;
    // Without time to work ahead: the whole sum when it is asked for.
    double frio = 0, frioCpu = 0;
    {
        SaldoRepositorio frioRepo(shell.dm().conLite());
        std::clock_t cpu = std::clock();
        t.restart();
        if (!frioRepo.calculaSaldoCredito(50000, itens, std::nullopt, &saldo, &erro)) {
            std::fprintf(stderr, "balance failed: %s\n", qPrintable(erro));
            return 1;
        }
        frio = ms(t);
        frioCpu = cpuMs(cpu);
    }
    // As the order screen does it: slices on the event loop's turns while the
    // header is filled in, then the first "Calcular".
    double maiorEtapa = 0, adiantado = 0;
    int etapas = 0;
    {
        SaldoRepositorio r(shell.dm().conLite());
        QElapsedTimer total, etapa;
        total.start();
        for (bool segue = true; segue; ++etapas) {
            etapa.start();
            segue = r.adiantaSoma();
            maiorEtapa = std::max(maiorEtapa, ms(etapa));
        }
        adiantado = ms(total);
    }
    // Asked for while the work ahead is half done.
    double meio = 0;
    {
        SaldoRepositorio r(shell.dm().conLite());
        for (int i = 0; i < etapas / 2; ++i)
            r.adiantaSoma();
        t.restart();
        r.calculaSaldoCredito(50000, itens, std::nullopt, &saldo, &erro);
        meio = ms(t);
    }
    SaldoRepositorio repo(shell.dm().conLite());
    while (repo.adiantaSoma()) {
    }
    std::clock_t cpu = std::clock();
    t.restart();
    if (!repo.calculaSaldoCredito(50000, itens, std::nullopt, &saldo, &erro)) {
        std::fprintf(stderr, "balance failed: %s\n", qPrintable(erro));
        return 1;
    }
    const double primeiro = ms(t);
    const double primeiroCpu = cpuMs(cpu);
    std::vector<double> depois;
    for (int i = 0; i < 50; ++i) {
        itens[i % 10].quantidade = Currency::deDouble(2 + i);
        t.restart();
        repo.calculaSaldoCredito(50000, itens, std::nullopt, &saldo, &erro);
        depois.push_back(ms(t));
    }
    std::sort(depois.begin(), depois.end());
    std::printf("%-52s %9s %9s\n", "Credit balance (order screen)", "ms", "target");
    std::printf("%-52s %9.1f %9.0f  %s\n", "first computation in an order (summed ahead)", primeiro, 300.0,
                marca(primeiro, 300));
    std::printf("%-52s %9.1f\n", "  of which processor time", primeiroCpu);
    std::printf("%-52s %9.1f %9.0f  %s\n", "  asked with the work ahead half done", meio, 300.0, marca(meio, 300));
    std::printf("%-52s %9.1f %9.0f  %s\n", "  asked at once, nothing summed ahead", frio, 300.0, marca(frio, 300));
    std::printf("%-52s %9.1f\n", "    of which processor time", frioCpu);
    std::printf("%-52s %9.1f\n", "work ahead on the screen's event loop, in all", adiantado);
    std::printf("%-52s %9d\n", "  steps", etapas);
    std::printf("%-52s %9.1f %9.0f  %s\n", "  longest step (the window waits that long)", maiorEtapa, 50.0,
                marca(maiorEtapa, 50));
    std::printf("%-52s %9.2f %9.0f  %s\n", "each later one (median of 50)", depois[25], 20.0, marca(depois[25], 20));
    std::printf("%-52s %9.2f %9.0f  %s\n", "each later one (slowest of 50)", depois.back(), 20.0,
                marca(depois.back(), 20));
    std::printf("  balance %s\n\n", qPrintable(FormataNumero(saldo, kFmtValorGrade)));

    // The report over one year, shown: the labels and the first page of the
    // grid, the rest read on later turns of the event loop.
    TfrmRelatoriosSaldo relatorio(shell, nullptr);
    t.restart();
    relatorio.show();
    const bool ok = relatorio.SQLCalc2();
    QCoreApplication::processEvents();
    const double mostrado = ms(t);
    if (!ok)
        return 1;
    relatorio.linhas()->completaLeitura();
    const double completo = ms(t);
    const int linhas = relatorio.linhas()->totalLinhas();
    // The report's own query: the previous balance and every period row read.
    cpu = std::clock();
    t.restart();
    relatorio.SQLCalc2();
    relatorio.linhas()->completaLeitura();
    const double consulta = ms(t);
    const double consultaCpu = cpuMs(cpu);
    std::printf("%-52s %9s %9s\n", "Balance report", "ms", "target");
    std::printf("%-52s %9.1f %9.0f  %s\n", "one year shown (labels and first rows)", mostrado, 1000.0,
                marca(mostrado, 1000));
    std::printf("%-52s %9.1f %9.0f  %s\n", qPrintable(QStringLiteral("  every row in (%1 rows)").arg(linhas)),
                completo, 1000.0, marca(completo, 1000));
    std::printf("%-52s %9.1f\n", "its query again (previous balance + every row)", consulta);
    std::printf("%-52s %9.1f\n", "  of which processor time", consultaCpu);
    std::printf("  %s   %s\n\n", qPrintable(relatorio.lblSaldoAnterior()->text()),
                qPrintable(relatorio.lblSaldo()->text()));

    defineAbridorArquivo([](const QString&) { return true; });
    std::printf("%-52s %9s %9s\n", "Exports (target: 3 x the report's query)", "ms", "target");
    for (FormatoExportacao f : formatosExportacao()) {
        t.restart();
        relatorio.exporta(f);
        const double e = ms(t);
        std::printf("%-52s %9.1f %9.1f  %s\n", qPrintable(legendaFormato(f)), e, 3 * consulta,
                    marca(e, 3 * consulta));
    }
    QDir(pastaExportacao()).removeRecursively();
    return 0;
}
