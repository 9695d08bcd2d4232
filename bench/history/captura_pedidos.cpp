// Renders the order list with a few demo orders to PNGs: the list page to the
// given file, the filter and items pages next to it (-filtro, -itens), and the
// filter page while the totals of a long period are still being summed
// (-calculando).
//   captura_pedidos <file.png>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "ShellTeste.h"
#include "core/MessageService.h"
#include "core/Settings.h"
#include "grid/Grade.h"
#include "history/Form_PedidoAnt.h"

using namespace tv;

namespace {

// Builds a settings row, two order types, six clients and four products, then 14 orders dated
// every second day up to `hoje`. Each step runs only while `ok` holds, so the first failure skips
// the rest and false is returned.
bool demo(test::ShellTeste& s, const QDate& hoje) {
    bool ok = s.executa(
        "insert into DADOS (COPIA, EMPRESA, CNPJ, VENDEDOR, NOME_VEN, TAB_PRECO, CFG_CPG, CFG_PREVEN,"
        " CFG_DESC_ACRE, DESC_MAX, DESC_PEDIDO, CFG_SALDO, END_VEN, BAIRRO_VEN, CIDADE_VEN, ESTADO_VEN,"
        " EMAIL_VEN, CPF_VEN, CGC_VEN, EMAIL_POP, EMAIL_USER, EMAIL_SENHA, TAM_FONTE, NOME_FONTE,"
        " CFG_POSICAO, TIPO_ITEM, TAM_ITEM, TEMA, USUARIO, SENHA, SERVER_VEN, BD_VEN, BD_USER, BD_SENHA)"
        " values ('D00042', 'Distribuidora Serra Azul', '', 7, 'Paulo Reis', 'C', 'N', '3', '1', 0, 0, '1',"
        " '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '')");
    ok = ok && s.executa("insert into tipoped (CODIGO, NOME, COD_TIPOMOV, STATUS) values (1, 'VENDA', 5, 'A'),"
                         " (2, 'BONIFICAÇÃO', 6, 'A')");
    const char* clientes[] = {"Mercado Bom Preço", "Auto Peças São Jorge", "Ferragens D'Ávila",
                              "Padaria Pão Quente", "Farmácia Vida & Saúde", "Armazém Central"};
    for (int i = 0; i < 6; ++i) {
        // The client is created with salesperson 1 and then moved to 7, the salesperson of the
        // settings row above.
        ok = ok && s.cliente(100 + i, QString::fromUtf8(clientes[i]), QString(), "Campinas", "SP", 1);
        ok = ok && s.executa("update CLIENTES set VENDEDOR = 7 where CODIGO_CLI = ?", {100 + i});
    }
    const char* produtos[] = {"ARROZ TIPO 1 5KG", "FEIJÃO CARIOCA 1KG", "ÓLEO DE SOJA 900ML", "AÇÚCAR CRISTAL 2KG"};
    for (int i = 0; i < 4; ++i) {
        // Prices are 8.5, 11.75, 15 and 18.25, the same formula as `unit` below, so the items
        // match the product prices.
        ok = ok && s.produto(2001 + i, QString::fromUtf8(produtos[i]), 8.5 + i * 3.25, 100);
        ok = ok && s.executa("update ITEM set CUBAG_ITM = ? where CODITEM = ?", {0.012 * (i + 1), 2001 + i});
    }
    int item = 1;
    for (int n = 1; n <= 14; ++n) {
        // Order 1 is 26 days before hoje and order 14 is hoje.
        const QDate data = hoje.addDays(-(14 - n) * 2);
        // Orders 1 to 6 are sent, with batch 1 + n / 4: orders 1 to 3 get batch 1 and orders 4 to
        // 6 get batch 2. The rest are pending, with no batch.
        const bool enviado = n <= 6;
        double total = 0;
        // An order has 1 + n % 4 items: order 3 has four and order 4 has one.
        for (int k = 0; k < 1 + n % 4; ++k) {
            const int prod = 2001 + (n + k) % 4;
            const double qtde = 2 + (n * 3 + k) % 10;
            const double unit = 8.5 + ((n + k) % 4) * 3.25;
            // The order total is summed from its items, so VRTOT_PED equals the sum of
            // VR_TOTA_PED.
            total += qtde * unit;
            ok = ok && s.executa("insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED, DESC_UN_PED,"
                                 " QTDE_PED, VRUNIT_PED, PRVEN_PED, DESC_PED, ACREC_PED, VR_TOTA_PED, COMPL_PED)"
                                 " values (?,?,?,?,'UN',?,?,?,0,0,?,'')",
                                 {item++, n, prod, QString::fromUtf8(produtos[prod - 2001]), qtde, unit, unit,
                                  qtde * unit});
        }
        // Type 2 goes only to orders 5 and 10 (n % 5 == 0). Clients cycle as 100 + n % 6, and the
        // map code cycles as 1 + n % 3.
        ok = ok && s.executa("insert into PEDIDOS (CODIGO_PED, DATA_PED, TIPO_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED,"
                             " LOTE_WEB, COD_TM_PED, CODDOC_PED, COD_VE_PED, COD_MAPA, STATUS_PED)"
                             " values (?,?,?,?,1,?,?,5,100,7,?,?)",
                             {n, data.toString("yyyy-MM-dd"), 1 + (n % 5 == 0), 100 + n % 6, total,
                              enviado ? QVariant(1 + n / 4) : QVariant(), 1 + n % 3,
                              enviado ? "S" : "V"});
    }
    return ok;
}

// On success the written path is printed; on failure the message goes to stderr and false is
// returned.
bool salva(QWidget& w, const QString& arquivo, bool processaEventos = true) {
    // Without the event loop (the timers would finish the work on show)
    // the layouts are still brought up to date.
    if (processaEventos)
        QApplication::processEvents();
    else
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!w.grab().save(arquivo)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(arquivo));
        return false;
    }
    std::printf("%s\n", qPrintable(arquivo));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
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
    const QDate hoje(2026, 3, 31);
    if (!demo(shell, hoje))
        return 1;
    shell.empresa = QStringLiteral("Distribuidora Serra Azul");
    shell.copia = QStringLiteral("D00042");
    shell.settings().bTAB_PRECOCliente = true;
    shell.settings().bMostraPedidosJaExportados = true;

    TFrm_PedidoAntigo t(shell);
    // Today is pinned to the demo date so the period filters cover the demo orders.
    t.defineHoje([hoje] { return hoje; });
    t.show();
    // The offscreen screen is small, which would maximise the window.
    t.setWindowState(Qt::WindowNoState);
    t.resize(1280, 800);
    const QString base = QString::fromLocal8Bit(argv[1]);
    QString resto = base;
    // chop removes the last four characters: "shot.png" gives "shot", then "shot-filtro.png".
    resto.chop(4);
    // Each salva call comes before `&& ok`, so a failed save does not skip the later captures; it
    // only turns the exit code to 1.
    bool ok = salva(t, base);
    t.btnFiltroClick();
    ok = salva(t, resto + QStringLiteral("-filtro.png")) && ok;
    t.btnVoltarClick();
    // The third row from the end is selected before opening the items page, so that page shows
    // this order's items.
    t.grade()->selectRow(t.modelo()->rowCount() - 3);
    t.btnItensClick();
    ok = salva(t, resto + QStringLiteral("-itens.png")) && ok;

    // Enough orders for the totals of "Todos" to go on over later turns.
    ok = shell.dm().conLite().transaction() && ok;
    for (int n = 1000; ok && n < 1000 + 3 * TotaisEmEtapas::kPedidosPorEtapa; ++n)
        ok = shell.executa("insert into PEDIDOS (CODIGO_PED, DATA_PED, TIPO_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED,"
                           " COD_TM_PED, CODDOC_PED, COD_VE_PED, COD_MAPA, STATUS_PED)"
                           " values (?, ?, 1, 101, 1, 25, 5, 100, 7, 1, 'V')",
                           {n, hoje.addDays(-(n % 400)).toString("yyyy-MM-dd")});
    ok = shell.dm().conLite().commit() && ok;
    // Going back and opening the filter again lets the form pick up the added orders before the
    // period is clicked.
    t.btnVoltarClick();
    t.btnFiltroClick();
    t.defineMomentoTotais(0);
    t.periodoClick(kPeriodoTodos);
    ok = salva(t, resto + QStringLiteral("-calculando.png"), false) && ok;
    return ok ? 0 : 1;
}
