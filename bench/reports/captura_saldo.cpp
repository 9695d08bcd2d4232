// Renders the balance report with a few demo orders to a PNG.
//   captura_saldo <file.png>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "PedidosSaldo.h"
#include "ShellTeste.h"
#include "core/CompanyConfig.h"
#include "core/MessageService.h"
#include "reports/Form_RelatoriosSaldo.h"

using namespace tv;

// Exits with 2 when no output path is given, 1 when the demo data or the PNG fails, and 0 after
// printing the path.
int main(int argc, char** argv) {
    // Set before QApplication is built so the offscreen platform is picked, but only when unset,
    // so a caller can still choose another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: captura_saldo <file.png>\n");
        return 2;
    }
    ConsoleMessageService console;
    MensagensScope escopo(console);
    // The shell keeps its files under this directory, which is removed when main returns.
    QTemporaryDir dir;
    test::ShellTeste shell(dir.path());
    shell.empresa = QStringLiteral("Distribuidora Serra Azul");
    shell.copia = QStringLiteral("D00042");
    shell.settings().edtPeriodoGrid = QStringLiteral("30");
    CompanyConfig cfg = companyConfigPadrao();
    cfg.empresasCredito = {QStringLiteral("11222333000181")};
    CompanyConfigScope escopoEmpresa(cfg);
    // The seller's company CNPJ is the same one listed as a credit company in cfg.
    shell.settings().CNPJ_Emp = cfg.empresasCredito.first();
    shell.janelaPrincipal()->resize(1280, 640);

    // Every step below is chained with &&, so after the first failure no more rows are written and
    // the run ends at the check further down.
    bool ok = test::comDescMax(shell);
    const char* produtos[] = {"ARROZ TIPO 1 5KG", "FEIJÃO CARIOCA 1KG", "ÓLEO DE SOJA 900ML", "AÇÚCAR CRISTAL 2KG"};
    // Four products, codes 2001 to 2004; DESC_MAX alternates 0, 5, 0, 5.
    for (int i = 0; i < 4; ++i)
        ok = ok && shell.executa("insert into ITEM (CODITEM, DESCRICAO, UNIDADE, VENDANORM, DESC_MAX)"
                                 " values (?, ?, 'UN', 10, ?)",
                                 {2001 + i, QString::fromUtf8(produtos[i]), 5.0 * (i % 2)});
    const QDate hoje = QDate::currentDate();
    const char* complementos[] = {"", "entrega sexta", "*promoção", "", "caixa fechada"};
    qint64 item = 0;
    for (int n = 1; n <= 12; ++n) {
        // Twelve orders spaced four days apart: order 1 is dated 44 days ago and order 12 today.
        ok = ok && test::pedidoSaldo(shell, n, hoje.addDays(-(12 - n) * 4));
        // Each order gets 1 + n % 3 items: order 1 has 2, order 2 has 3, order 3 has 1.
        for (int k = 0; k < 1 + n % 3; ++k) {
            const int prod = 2001 + (n + k) % 4;
            const double tabela = 8.5 + ((n + k) % 4) * 3.25;
            // For n=1, k=0: tabela is 8.5 + 1*3.25 = 11.75, (1+0)%3 is not 0, and 0.5*(1+7%5) adds
            // 1.5, so the unit price is 13.25 and the quantity is 2+3 = 5.
            const double unit = tabela + ((n + k) % 3 == 0 ? 0 : 0.5 * (1 + (n * 7 + k) % 5));
            test::ItemGravado it{++item, n, prod, double(2 + (n * 3 + k) % 10), unit, tabela};
            // An 8% discount falls on items where n+k is a multiple of 7, for example order 7's
            // first item.
            if ((n + k) % 7 == 0) {
                it.descP = 8;
                it.descValor = it.qtd * it.unitario * 0.08;
            }
            it.complemento = QString::fromUtf8(complementos[(n + k) % 5]);
            ok = ok && test::itemSaldo(shell, it);
        }
    }
    if (!ok) {
        std::fprintf(stderr, "demo data failed\n");
        return 1;
    }
    TfrmRelatoriosSaldo relatorio(shell, nullptr);
    relatorio.show();
    // The offscreen screen is small, which would maximise the window.
    relatorio.setWindowState(Qt::WindowNoState);
    relatorio.resize(1280, 640);
    // The totals are computed before the grab, so the image shows the filled report.
    relatorio.SQLCalc2();
    // Lets pending layout and paint events run so the grab shows the resized window.
    QApplication::processEvents();
    if (!relatorio.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
