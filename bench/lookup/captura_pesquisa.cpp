// Renders the three lookup dialogs over demo data to PNG files in the given
// folder (default: the current one), to look at them as a user would.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

#include "DadosDemo.h"
#include "ShellTeste.h"
#include "core/MessageService.h"
#include "lookup/fmxPesquisaGeral.h"
#include "lookup/frmxPesquisaCliente.h"
#include "lookup/frmxPesquisaTipoDoc.h"

using namespace tv;

namespace {

// Pending events are processed first, so deferred layout and row loading appear in the image.
// grab() renders the widget even on the offscreen platform, and save() picks the format from the
// ".png" extension. A failed save prints FAILED and returns false without stopping the run.
bool grava(QWidget& w, const QString& pasta, const QString& nome) {
    QApplication::processEvents();
    const QString caminho = QDir(pasta).filePath(nome);
    const bool ok = w.grab().save(caminho);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(caminho));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Without a platform set in the environment, the offscreen one is used so no display is
    // needed; a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The folder argument is decoded with the local 8-bit encoding; with no argument the images go
    // to the current directory.
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    ConsoleMessageService console;
    MensagensScope escopo(console);
    QTemporaryDir dir;
    test::ShellTeste shell(dir.path());
    shell.janelaPrincipal()->resize(1024, 700);
    const QSqlDatabase db = shell.dm().conLite();
    if (!demo::preencheClientes(db, 300))
        return 1;
    // The column is added here and then set to 'S' for every client whose code is divisible by 7,
    // so the list holds clients both with and without the flag.
    shell.executa("alter table CLIENTES add CLI_SEMMOV char(1)");
    shell.executa("update CLIENTES set CLI_SEMMOV = 'S' where CODIGO_CLI % 7 = 0");
    shell.executa("insert into tipoped (CODIGO, NOME, STATUS) values (1,'VENDA','A'),(2,'BONIFICAÇÃO','A'),"
                  "(3,'TROCA','I'),(4,'AMOSTRA GRÁTIS','A')");
    shell.executa("insert into SIRBDOC (CODIGO_DOC, DESC_DOC) values (1,'DINHEIRO'),(2,'BOLETO BANCÁRIO'),"
                  "(3,'CARTÃO DE CRÉDITO'),(4,'CHEQUE PRÉ-DATADO'),(5,'PIX')");

    // ok is combined with &= so every capture is still attempted after one fails, and any failure
    // makes the exit code 1.
    bool ok = true;
    TfrmPesquisaGeral geral(shell, QStringLiteral("NOME"), QStringLiteral("CODIGO"), QStringLiteral("tipoped"));
    geral.show();
    ok &= grava(geral, pasta, QStringLiteral("pesquisa_geral.png"));

    TfrmPesquisaCli cli(shell);
    cli.show();
    ok &= grava(cli, pasta, QStringLiteral("pesquisa_cliente.png"));
    // On the filter page, rows 0 and 3 of the city list are checked through CheckStateRole. The
    // last image is the client page taken after those checks.
    cli.mostraPagina(TfrmPesquisaCli::Filtro);
    for (int i : {0, 3})
        cli.cidades()->setData(cli.cidades()->index(i, 0), Qt::Checked, Qt::CheckStateRole);
    ok &= grava(cli, pasta, QStringLiteral("pesquisa_cliente_filtro.png"));
    cli.mostraPagina(TfrmPesquisaCli::Clientes);
    ok &= grava(cli, pasta, QStringLiteral("pesquisa_cliente_filtrada.png"));

    TfrmPesquisaTipoDoc doc(shell);
    doc.show();
    ok &= grava(doc, pasta, QStringLiteral("pesquisa_tipodoc.png"));
    return ok ? 0 : 1;
}
