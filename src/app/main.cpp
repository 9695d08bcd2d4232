// Program entry: command line, working directory, then the main window and the
// data module, in that order.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "core/Janela.h"
#include "core/MessageService.h"
#include "data/SettingsService.h"
#include "app/Form_Principal.h"
#include "data/sdm.h"

#if defined(HAVE_TV_SYNC) && __has_include("sync/uImportaRegistros.h")
#include "sync/uImportaRegistros.h"
#include "sync/uExportarPedidos.h"
#define TV_TEM_IMPORTACAO 1
#endif

namespace {

// Converts each argument with the local 8-bit codec, keeping the program name at index 0, because
// QCommandLineParser::parse expects the first entry to be the executable.
QStringList argumentos(int argc, char** argv) {
    QStringList r;
    for (int i = 0; i < argc; ++i)
        r << QString::fromLocal8Bit(argv[i]);
    return r;
}

// Only checks that a variable is non-empty, not that the display works; a set QT_QPA_PLATFORM (for
// example offscreen) counts even without X or Wayland.
bool temDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    // Read before anything else so the main window can measure start-up time from program entry.
    const qint64 inicio = tv::tickAtual();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tarvelle: pedidos de venda para vendedores externos."));
    const QCommandLineOption optWorkdir(QStringLiteral("workdir"),
                                        QStringLiteral("Diretório de trabalho (banco QVBD.DB3, BackUp). Padrão: o diretório atual."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption optProvision(QStringLiteral("provision"),
                                          QStringLiteral("Arquivo de provisionamento (padrão: provision.ini no diretório de trabalho)."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption optImport(QStringLiteral("import"),
                                       QStringLiteral("Importa os cadastros do servidor da empresa, sem janela, e termina."));
    const QCommandLineOption optExport(QStringLiteral("export"),
                                       QStringLiteral("Exporta os pedidos pendentes ao servidor da empresa, sem janela, e "
                                                      "termina. Com --import, exporta primeiro e só importa se a "
                                                      "exportação terminou bem."));
    const QCommandLineOption optHelp({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra esta ajuda."));
    const QCommandLineOption optVersion({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Mostra a versão."));
    parser.addOptions({optWorkdir, optProvision, optImport, optExport, optHelp, optVersion});

    // Parses this explicit list because no application object exists yet; an unknown option ends
    // the program with exit code 2.
    if (!parser.parse(argumentos(argc, argv))) {
        std::fprintf(stderr, "tarvelle: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(optHelp)) {
        // With no application object yet, the help text carries a placeholder where the program
        // name goes, and it is replaced here by the fixed name.
        std::printf("%s", qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("tarvelle"))));
        return 0;
    }
    if (parser.isSet(optVersion)) {
        std::printf("%s\n", qPrintable(tv::kVersao));
        return 0;
    }

    // Relative paths given on the command line are taken from where it was typed.
    const QString provisao = parser.isSet(optProvision)
                                 ? QFileInfo(parser.value(optProvision)).absoluteFilePath()
                                 : QString();
    // Resolved before the directory change at the next step, so a relative path counts from the
    // directory the command was typed in; for example, --workdir dados typed in /home/x gives
    // /home/x/dados.
    const QString dir = QFileInfo(parser.isSet(optWorkdir) ? parser.value(optWorkdir) : QDir::currentPath())
                            .absoluteFilePath();
    // mkpath also creates missing parents and succeeds when the directory already exists; changing
    // into it makes the relative database and backup paths land there.
    if (!QDir().mkpath(dir) || !QDir::setCurrent(dir)) {
        std::fprintf(stderr, "tarvelle: não foi possível usar o diretório de trabalho %s\n", qPrintable(dir));
        return 2;
    }

    // The headless branch returns before the display check, so import and export also run on
    // machines without a graphical display.
    if (parser.isSet(optImport) || parser.isSet(optExport)) {
#ifdef TV_TEM_IMPORTACAO
        // A QCoreApplication is used, not a QApplication, so this path needs no display.
        QCoreApplication app(argc, argv);
        // Orders first: an import must not run while the server may lack them.
        if (parser.isSet(optExport)) {
            // A nonzero export result is returned at once and the import is skipped; with --export
            // alone, the export result becomes the exit code.
            const int r = tv::ExportacaoHeadless(dir);
            if (r != 0 || !parser.isSet(optImport))
                return r;
        }
        // Without --provision, the provisioning file is provision.ini inside the working
        // directory.
        return tv::ImportacaoHeadless(dir, provisao.isEmpty() ? tv::arquivoProvisionamentoPadrao(dir) : provisao);
#else
        std::fprintf(stderr, "tarvelle: esta versão não inclui a importação.\n");
        return 1;
#endif
    }

    // Checked before QApplication is built, so the user gets this hint together with the exact
    // xvfb-run command line to use.
    if (!temDisplay()) {
        std::fprintf(stderr,
                     "tarvelle: nenhum display gráfico encontrado (DISPLAY vazio); execute sob Xvfb: "
                     "xvfb-run -a %s --workdir %s\n",
                     argv[0], qPrintable(dir));
        return 1;
    }

    QApplication app(argc, argv);
    tv::configuraAplicacao();

    tv::TFrm_Principal principal;
    principal.setInicioPrograma(inicio);
    if (!provisao.isEmpty())
        principal.setArquivoProvisionamento(provisao);
    // dm is declared after principal, so it is destroyed first when main returns; fechaTelas runs
    // while both objects still exist.
    tv::Tdm dm(dir);
    principal.setDataModule(&dm);
    principal.show();
    // The event loop's status becomes the process exit code once the remaining screens are closed.
    const int status = app.exec();
    principal.fechaTelas();
    return status;
}
