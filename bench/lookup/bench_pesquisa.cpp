// Lookup dialogs at scale: 200 000 products and 100 000 clients in a real
// local database. Prints, next to their targets, the time each lookup takes
// to show its first rows, until every row is in, and the time of a search keystroke (median and
// slowest over about 50 keystrokes).
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "DadosDemo.h"
#include "ShellTeste.h"
#include "core/MessageService.h"
#include "lookup/fmxPesquisaGeral.h"
#include "lookup/frmxPesquisaCliente.h"

using namespace tv;

namespace {

constexpr double kAlvoAbertura = 300;
constexpr double kAlvoTecla = 50;

const char* atinge(double ms, double alvo) { return ms <= alvo ? "met" : "NOT met"; }

// From the dialog's creation: its first rows shown, then every row read in
// (the rest of the list arrives on later event-loop turns).
void abertura(const char* nome, const QElapsedTimer& t, GradeModelo& m) {
    const double ms = t.nsecsElapsed() / 1e6;
    const int primeiras = m.rowCount();
    while (m.lendo())
        QApplication::processEvents();
    const double todas = t.nsecsElapsed() / 1e6;
    std::printf("  %-28s first %d rows shown in %7.1f ms   (target %.0f ms: %s); all %d rows in after %7.1f ms\n",
                nome, primeiras, ms, kAlvoAbertura, atinge(ms, kAlvoAbertura), m.rowCount(), todas);
}

// Types and erases words the way a user does, one keystroke at a time; each
// keystroke is timed until the list has been repainted.
void teclas(const char* nome, QLineEdit* caixa, const QStringList& palavras) {
    std::vector<double> tempos;
    QString pior;
    double maximo = 0;
    auto tecla = [&](const QString& texto) {
        QElapsedTimer t;
        t.start();
        caixa->setText(texto);
        QApplication::processEvents();
        const double ms = t.nsecsElapsed() / 1e6;
        tempos.push_back(ms);
        if (ms > maximo) {
            maximo = ms;
            pior = texto;
        }
    };
    for (const QString& p : palavras) {
        for (qsizetype i = 1; i <= p.size(); ++i)
            tecla(p.left(i));
        for (qsizetype i = p.size() - 1; i >= 0; --i)
            tecla(p.left(i));
    }
    std::sort(tempos.begin(), tempos.end());
    const double mediana = tempos[tempos.size() / 2];
    std::printf("  %-28s search keystroke: median %6.1f ms, slowest %6.1f ms (\"%s\") over %zu keystrokes   "
                "(target %.0f ms: median %s, slowest %s)\n",
                nome, mediana, maximo, qPrintable(pior), tempos.size(), kAlvoTecla, atinge(mediana, kAlvoTecla),
                atinge(maximo, kAlvoTecla));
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
    shell.janelaPrincipal()->resize(1280, 800);
    const QSqlDatabase db = shell.dm().conLite();

    const int nClientes = 100000, nProdutos = 200000;
    QElapsedTimer t;
    t.start();
    if (!demo::preencheClientes(db, nClientes) || !demo::preencheProdutos(db, nProdutos))
        return 1;
    std::printf("Filled %d clients and %d products in %.0f ms\n\n", nClientes, nProdutos, t.nsecsElapsed() / 1e6);

    std::printf("General lookup over ITEM (code CODITEM, description DESCRICAO):\n");
    t.restart();
    TfrmPesquisaGeral geral(shell, QStringLiteral("DESCRICAO"), QStringLiteral("CODITEM"), QStringLiteral("ITEM"));
    geral.show();
    QApplication::processEvents();
    if (!geral.erro().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(geral.erro()));
        return 1;
    }
    abertura("Pesquisa (ITEM)", t, *geral.modelo());
    teclas("Pesquisa (ITEM)", geral.pesquisa()->edit(), {"parafuso", "bosch 1", "óleo", "1234", "pneu pi"});
    geral.hide();

    std::printf("\nClient lookup over CLIENTES:\n");
    t.restart();
    TfrmPesquisaCli cli(shell);
    cli.show();
    QApplication::processEvents();
    abertura("Pesquisa Cliente", t, *cli.clientes());
    teclas("Pesquisa Cliente", cli.pesquisaClientes()->edit(), {"mercado", "joão", "auto pe", "1234", "farmácia"});
    cli.hide();
    t.restart();
    cli.show();
    QApplication::processEvents();
    abertura("Pesquisa Cliente (again)", t, *cli.clientes());
    return 0;
}
