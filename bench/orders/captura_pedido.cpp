// Renders the order screen with demo data to PNGs:
//   captura_pedido <dados.png> [<alteracao.png> [<itens.png>]]
// The first is a new order on "Dados", the second order 7 opened for change,
// the third that order's "Itens" page.
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

#include "ShellTeste.h"
#include "core/MessageService.h"
#include "orders/fmxCadastroPedidos.h"

using namespace tv;

namespace {

// Processes pending events before grabbing so the capture shows the current state; prints the
// path, or reports the failure on stderr and returns false.
bool grava(QWidget& w, const char* arquivo) {
    QApplication::processEvents();
    if (!w.grab().save(QString::fromLocal8Bit(arquivo))) {
        std::fprintf(stderr, "could not write %s\n", arquivo);
        return false;
    }
    std::printf("%s\n", arquivo);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Only the first path is required; each later one adds a capture.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <dados.png> [<alteracao.png> [<itens.png>]]\n", argv[0]);
        return 2;
    }
    ConsoleMessageService console;
    MensagensScope escopo(console);
    QTemporaryDir dir;
    test::ShellTeste shell(dir.path());
    Settings& s = shell.settings();
    s.bTAB_PRECOCliente = true;
    s.bCFG_CPG = true;
    s.iCFG_DESC_ACRE = 6;
    s.iCFG_PREVEN = 2;
    s.CFG_FPGTO = QStringLiteral("S");
    s.sNoVendedor = QStringLiteral("7");
    s.wEdtNomeVendedor = QStringLiteral("CARLOS ANDRADE");
    s.Edt_Forma_pgto = QStringLiteral("100");
    shell.empresa = QStringLiteral("Distribuidora Demonstração Ltda");
    // The master rows the order names: opening checks each code.
    for (const char* sql :
         {"insert into tipoped (CODIGO, NOME, COD_TIPOMOV, STATUS) values (1, 'VENDA', 5, 'A')",
          "insert into CLIENTES (CODIGO_CLI, NOME_CLI, FANT_CLI, END_CLI, NRO_CLI, BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI,"
          " FONE_CLI, EMAIL, CGC_CLI, INSEST_CLI, COD_PG_CLI, STATUS_CLI, CODTAB_CLI)"
          " values (40, 'MERCEARIA SAO JOSE LTDA', 'Mercearia São José', 'Rua das Flores', '120', 'Centro',"
          " 'Campinas', 'SP', '(19) 3232-1000', 'compras@saojose.com.br', '12.345.678/0001-90', '244.123.456',"
          " 3, 'A', 1)",
          "insert into SIESTCPG (CODIGO_CPG, NOME_CPG) values (3, '30/60 DIAS')",
          "insert into SIRBDOC (CODIGO_DOC, DESC_DOC) values (100, 'BOLETO')",
          "insert into VENDEDOR (CODIGO_VEN, NOME_VEN) values (7, 'CARLOS ANDRADE')",
          "insert into ITEM (CODITEM, DESCRICAO, UNIDADE) values (1010, 'ARROZ TIPO 1 5KG', 'PC')",
          "insert into SIESTTP (CONTROLE, CODCAD_TP, CODITEM, VENDANORM) values (1, 1, 1010, 12.5)"})
        shell.executa(QString::fromUtf8(sql));
    // Order 7 names client 40, payment term 3, document 100 and salesperson 7, the codes of the
    // rows inserted above. Its total of 182.5 equals the sum of the item rows below.
    shell.executa(QStringLiteral("insert into PEDIDOS (CODIGO_PED, DATA_PED, TIPO_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED,"
                                 " VRENT_PED, VR_DESC, COD_TM_PED, CODDOC_PED, COD_VE_PED, NOME, OBS_PED, STATUS_PED)"
                                 " values (7, '2026-03-02', 1, 40, 3, 182.5, 0, 2.5, 1, 100, 7, 'Balcão', 'Entregar cedo', 'V')"));
    // Each item total is quantity times unit price: 10 x 12.5 = 125, 6 x 7.5 = 45 and 2 x 6.25 =
    // 12.5, which sum to 182.5. Only 1010 has an ITEM row.
    const struct {
        int cod;
        const char* desc;
        const char* un;
        double q, v, t;
    } itens[] = {{1010, "ARROZ TIPO 1 5KG", "PC", 10, 12.5, 125}, {2020, "FEIJÃO CARIOCA 1KG", "PC", 6, 7.5, 45},
                 {3030, "ÓLEO DE SOJA 900ML", "UN", 2, 6.25, 12.5}};
    // ++n gives the three item rows the codes 1, 2 and 3.
    int n = 0;
    for (const auto& i : itens)
        shell.executa(QStringLiteral("insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED, DESC_UN_PED,"
                                     " QTDE_PED, VRUNIT_PED, VR_TOTA_PED) values (?, 7, ?, ?, ?, ?, ?, ?)"),
                      {++n, i.cod, QString::fromUtf8(i.desc), QString::fromLatin1(i.un), i.q, i.v, i.t});

    TfrmCadPedidos t(shell, shell.janelaPrincipal());
    // Prepares the screen in the given mode, shows it and sets the 1280 x 800 size, so every
    // capture has the same dimensions.
    auto mostra = [&](int modo) {
        t.prepara(modo);
        t.show();
        // The offscreen screen is small, which would maximise the window.
        t.setWindowState(Qt::WindowNoState);
        t.resize(1280, 800);
    };
    mostra(1);
    if (!grava(t, argv[1]))
        return 1;
    // The new order is cancelled before the same window is prepared again in mode 2.
    t.btnCancelar();
    if (argc > 2) {
        // Order 7 becomes the order that mode 2 opens.
        shell.defineUltimoPedido(7);
        mostra(2);
        if (!grava(t, argv[2]))
            return 1;
        if (argc > 3) {
            // The third capture switches tabs on the already opened order instead of preparing the
            // screen again.
            t.findChild<QTabWidget*>(QStringLiteral("tcPedidos"))->setCurrentIndex(1);
            if (!grava(t, argv[3]))
                return 1;
        }
        // Only the mode 2 opening is cancelled here; the mode 1 one was already ended by
        // btnCancelar.
        t.CancelaTransacao();
    }
    return 0;
}
