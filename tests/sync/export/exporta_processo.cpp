// An export in a process of its own, for tests that need several devices at
// once or a program killed at an exact point:
//   exporta_processo DIR            the headless export (exit status as --export)
//   exporta_processo DIR --morre    SIGKILL right after the server committed the batch
#include <QCoreApplication>
#include <csignal>

#include "core/MessageService.h"
#include "data/SettingsService.h"
#include "data/sdm.h"
#include "sync/uExportarPedidos.h"
#include "sync/uImportaRegistros.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    if (!args.contains(QStringLiteral("--morre")))
        return tv::ExportacaoHeadless(args.at(1));
    tv::ConsoleMessageService console(false);
    tv::MensagensScope escopo(console);
    tv::Tdm dm(args.at(1));
    tv::Settings s;
    tv::BuscaDadosVendedor(dm, s);
    tv::StatusConsole status;
    tv::ExportacaoPedidos e(dm, s, status);
    e.aoEtapa = [](tv::ExportacaoPedidos::Etapa etapa, int) {
        if (etapa == tv::ExportacaoPedidos::Etapa::ServidorConfirmado)
            std::raise(SIGKILL);
    };
    e.executa();
    return 3;  // never reached when the batch got that far
}
