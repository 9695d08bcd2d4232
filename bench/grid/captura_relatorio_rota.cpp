// Renders the route report's client page with demo data to a PNG:
//   captura_relatorio_rota <file.png>
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

#include "DadosDemo.h"
#include "ShellTeste.h"
#include "core/MessageService.h"
#include "reports/Form_RelatorioRota.h"

using namespace tv;

int main(int argc, char** argv) {
    // The offscreen platform is chosen only when the environment names none, so the capture runs
    // without a display while a caller can still pick another platform. It must be set before
    // QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
        return 2;
    }
    ConsoleMessageService console;
    MensagensScope escopo(console);
    QTemporaryDir dir;
    test::ShellTeste shell(dir.path());
    // A failed fill ends with exit code 1 before any window exists.
    if (!demo::preencheClientes(shell.dm().conLite(), 60, 3))
        return 1;

    SelecoesRota lembradas;
    TFrmRelatorioRota t(shell, lembradas, shell.janelaPrincipal());
    t.show();
    // The offscreen screen is small, which would maximise the window.
    t.setWindowState(Qt::WindowNoState);
    t.resize(1280, 600);
    t.FormActivate();
    // Routes 2 and 3, then two of their towns.
    for (int i = 0; i < t.rotas()->rowCount(); ++i) {
        const int cod = t.rotas()->valor(i, QStringLiteral("CODIGO_ROT")).toInt();
        if (cod == 2 || cod == 3)
            t.rotas()->setData(t.rotas()->index(i, 0), Qt::Checked, Qt::CheckStateRole);
    }
    // The town tab is made current before its rows are checked. The chosen towns are Santos and
    // every name holding an apostrophe, so a quoted name is among the selection.
    t.abas()->setCurrentIndex(TFrmRelatorioRota::TabCidade);
    for (int i = 0; i < t.cidades()->rowCount(); ++i) {
        const QString c = t.cidades()->valor(i, QStringLiteral("cidade_cli")).toString();
        if (c == QLatin1String("Santos") || c.contains(QLatin1Char('\'')))
            t.cidades()->setData(t.cidades()->index(i, 0), Qt::Checked, Qt::CheckStateRole);
    }
    t.SpeedButton1Click();
    t.gridClientes()->selectRow(2);
    // Pending events are delivered first so the checks, the search result and the row selection
    // are laid out and painted before grab() renders the form.
    QApplication::processEvents();
    if (!t.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    // `lembradas` was handed to the form, so printing it here shows the route and town selection
    // as the form kept it after the search.
    std::printf("%s: %d clients of routes %s in %s\n", argv[1], t.clientes()->rowCount(),
                qPrintable(lembradas.rotas),
                qPrintable(lembradas.cidades));
    return 0;
}
