// The order screen over a real local database, on the real widgets: opening
// in both modes, how the settings shape it, Enter/Tab, cancel and close, a
// locked or older database, and a process killed while an order is open.
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ApoioPedido.h"
#include "core/CompanyConfig.h"
#include "core/regras/uMetodosUteis.h"
#include "orders/EdicaoPedido.h"
#include "orders/fmxCadastroPedidos.h"
#include "orders/uIncluirAlterarPedido.h"

using namespace tv;

namespace {

// Name of the environment variable that carries the working directory to the child process.
// PedidoFilho skips itself when it is unset or empty, so it only runs when the kill test sets it.
const char* kVarFilho = "TV_PEDIDO_FILHO";

// The tables with the integrity check's answer as the last line, so that a
// comparison also catches a damaged file.
QStringList conteudoEIntegridade(const QString& arquivo) {
    // test::conteudo fills this through the pointer with the integrity answer, which is then
    // appended after the table lines.
    QString integridade;
    QStringList linhas = test::conteudo(arquivo, &integridade);
    linhas << QStringLiteral("integrity=") + integridade;
    return linhas;
}

// Inserts one PEDIDOS row with fixed type 3, terms 4, document 101, seller 7, map code 9, status
// 'V' and a stored total of 182.5, all matching the master rows the fixture creates. Only the
// code, client, name and the three discount figures vary. The observation is "obs " plus the code,
// so order 12 gets "obs 12" and each order's text differs. It returns the result of executa so
// callers can assert on it.
bool pedido(test::ShellTeste& s, int codigo, int cliente, const QString& nome = QStringLiteral("Balcão"),
            double entrada = 5.5, double desconto = 2.5, double perc = 1.25) {
    return s.executa(QStringLiteral("insert into PEDIDOS (CODIGO_PED, DATA_PED, TIPO_PED, CDCLI_PED, CDCPG_PED,"
                                    " VRTOT_PED, VRENT_PED, VR_DESC, COD_TM_PED, CODDOC_PED, COD_VE_PED, COD_MAPA,"
                                    " NOME, OBS_PED, STATUS_PED, TX_COMISSAO, FORM_PGTO, PERC_DESC_PED)"
                                    " values (?, '2026-03-02', 3, ?, 4, 182.5, ?, ?, 1, 101, 7, 9, ?, ?, 'V', 1.5, 2, ?)"),
                     {codigo, cliente, entrada, desconto, nome, QStringLiteral("obs ") + QString::number(codigo), perc});
}

// Inserts one PEDPROD row with unit 'UN' for order ped. The unit price is derived as total / qtde,
// so a total of 15.75 over a quantity of 3 stores 5.25. Every caller here passes a quantity above
// zero.
bool item(test::ShellTeste& s, int codigo, int ped, qint64 produto, const QString& desc, double qtde, double total) {
    return s.executa(QStringLiteral("insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED, DESC_UN_PED,"
                                    " QTDE_PED, VRUNIT_PED, VR_TOTA_PED) values (?, ?, ?, ?, 'UN', ?, ?, ?)"),
                     {codigo, ped, produto, desc, qtde, total / qtde, total});
}

// Fixture for the screen tests: after the base setup it sets the company options and the master
// rows every order here refers to, so each test starts with no orders and an empty message log.
class TelaPedido : public test::ComTelaPedido<test::BasePedido> {
protected:
    void SetUp() override {
        // The base setup runs first so shell_ exists before its settings and tables are touched.
        ComTelaPedido::SetUp();
        // By-client pricing, payment form "100" and seller name "CARLOS" line up with the rows
        // below. A new order shows seller 7, whose name is CARLOS, and the product lookup is
        // opened with porCliente true.
        test::configuraEmpresa(shell_->settings(), {.porCliente = true,
                                                    .formaPgto = QStringLiteral("100"),
                                                    .nomeVendedor = QStringLiteral("CARLOS")});
        // The master rows the orders below name: the opening checks the
        // order type, client, terms, payment form and seller.
        for (const char* sql :
             {"insert into tipoped (CODIGO, NOME) values (1, 'Venda'), (3, 'Troca')",
              "insert into CLIENTES (CODIGO_CLI, NOME_CLI, COD_PG_CLI) values (10, 'Dez', 4), (40, 'Quarenta', 4),"
              " (50, 'Cinquenta', 4)",
              "insert into SIESTCPG (CODIGO_CPG, NOME_CPG) values (4, '28 dias')",
              "insert into SIRBDOC (CODIGO_DOC, DESC_DOC) values (100, 'Dinheiro'), (101, 'Boleto')",
              "insert into VENDEDOR (CODIGO_VEN, NOME_VEN) values (7, 'CARLOS')",
              "insert into ITEM (CODITEM, DESCRICAO, UNIDADE) values (1, 'ARROZ', 'UN')",
              "insert into SIESTTP (CONTROLE, CODCAD_TP, CODITEM, VENDANORM) values (1, 0, 1, 10)"})
            ASSERT_TRUE(shell_->executa(QString::fromLatin1(sql)));
        // Setup may record messages; clearing them lets the tests require an empty log for their
        // own steps.
        msgs_.limpa();
    }

    // Snapshot of the local database file, tables plus integrity answer. It is compared before and
    // after a use of the screen to show nothing was written.
    QStringList banco() { return conteudoEIntegridade(shell_->dm().caminhoBanco()); }
    // isHidden reads the widget's own hidden flag, so the answer does not depend on whether the
    // window or a parent page is currently shown, as isVisible would.
    bool visivel(const char* nome) { return !w(nome)->isHidden(); }
    // Finds the page by object name and asks for its tab's visibility through its index in the tab
    // widget.
    bool abaVisivel(const char* pai, const char* pagina) {
        auto* t = w<QTabWidget>(pai);
        return t->isTabVisible(t->indexOf(w(pagina)));
    }
};

// ---------------------------------------------------------------- opening

TEST_F(TelaPedido, NovoPedidoNumeradoPeloMaiorMaisUm) {
    // Each case lists the order codes already stored and the number a new order must get. None
    // gives 1, {1} gives 2 and {3, 41, 7} gives 42, so the numbering follows the largest code plus
    // one, not the count or the last row inserted.
    const struct {
        QList<int> existentes;
        QString numero;
    } casos[] = {{{}, "1"}, {{1}, "2"}, {{3, 41, 7}, "42"}};
    for (const auto& c : casos) {
        // Each case starts from only its own orders.
        ASSERT_TRUE(shell_->executa(QStringLiteral("delete from PEDIDOS")));
        for (int n : c.existentes)
            ASSERT_TRUE(pedido(*shell_, n, 10));
        // Taken before the opening so the comparison after the cancel covers everything the screen
        // did.
        const QStringList antes = banco();
        TfrmCadPedidos& t = abre(kModoInclusao);
        SCOPED_TRACE(c.numero.toStdString());
        EXPECT_EQ(texto("wedtNoPedido"), c.numero);
        // The number is kept both in the field's text and as the screen's integer, and the edited
        // model's header carries the same code.
        EXPECT_EQ(t.iNoRegistro, c.numero.toLongLong());
        ASSERT_NE(t.edicao(), nullptr);
        EXPECT_EQ(t.edicao()->modelo().cabecalho().codigo, c.numero.toLongLong());
        EXPECT_EQ(t.edicao()->modelo().cabecalho().status, QStringLiteral("V"));
        // The transaction is open from the moment the screen opens, before any edit, which is why
        // the cancel below has something to roll back.
        EXPECT_TRUE(t.edicao()->transacaoAtiva());
        // The type defaults to 1, an existing tipoped row, and the seller is found from the
        // configured name CARLOS, giving code 7.
        EXPECT_EQ(texto("edtTipoPed"), QStringLiteral("1"));
        EXPECT_EQ(texto("edtVendedor"), QStringLiteral("7"));
        EXPECT_EQ(w<QLabel>("lblNomeVendedor")->text(), QStringLiteral("CARLOS"));
        EXPECT_TRUE(w("edtCliente")->isEnabled());
        EXPECT_FALSE(t.bPrimeiraVez);
        EXPECT_FALSE(t.FCanClose);
        // The screen opens on the order data page, and the items page stays hidden until the item
        // features open it.
        EXPECT_EQ(w<QTabWidget>("tcPedidos")->currentWidget(), w("tbiDadosPedido"));
        EXPECT_FALSE(abaVisivel("tcPedidos", "tbiProdutos"));
        // A new order without items closes on cancel without a question, which is why the log is
        // expected to stay empty across all cases.
        t.btnCancelar();
        EXPECT_FALSE(t.isVisible());
        // Nothing reaches the tables before a save.
        EXPECT_EQ(banco(), antes);
    }
    EXPECT_TRUE(msgs_.registros().isEmpty()) << msgs_.textos().join(" | ").toStdString();
}

TEST_F(TelaPedido, TipoDePedidoUnicoECodigoDoMapa) {
    // The map root is set through a CompanyConfig kept in scope for the whole test. Cases with a
    // CNPJ starting with that root show the map code with "1"; another CNPJ hides it and leaves
    // "0".
    CompanyConfig cfg = companyConfigPadrao();
    cfg.raizEmpresaMapa = QStringLiteral("22222222");
    CompanyConfigScope escopo(cfg);
    const struct {
        QList<int> tipos;
        QString cnpj;
        QString tipo, mapa;
        bool mapaVisivel;
    } casos[] = {
        // No order type at all: the default "1" is refused by its check.
        {{}, "22222222000100", "", "1", true},
        {{5}, "22222222000100", "5", "1", true},
        {{1, 6}, "22222223000100", "1", "0", false},
    };
    for (const auto& c : casos) {
        // The type table is rebuilt per case. A single row, such as 5, is chosen by itself, while
        // with rows 1 and 6 the default 1 stays.
        ASSERT_TRUE(shell_->executa(QStringLiteral("delete from tipoped")));
        for (int t : c.tipos)
            ASSERT_TRUE(shell_->executa(QStringLiteral("insert into tipoped (CODIGO, NOME) values (?, 'Venda')"), {t}));
        // The company CNPJ is the value compared with the map root.
        shell_->settings().CNPJ_Emp = c.cnpj;
        abre(kModoInclusao);
        SCOPED_TRACE(c.cnpj.toStdString());
        EXPECT_EQ(texto("edtTipoPed"), c.tipo);
        EXPECT_EQ(texto("edtCodMapa"), c.mapa);
        EXPECT_EQ(visivel("edtCodMapa"), c.mapaVisivel);
        EXPECT_EQ(visivel("lblMapa"), c.mapaVisivel);
        // Each case cancels so the next abre starts with a new order.
        tela_->btnCancelar();
    }
}

TEST_F(TelaPedido, AlteracaoCarregaCabecalhoEItensDoPedido) {
    // Order 13 and its item are there to show that only order 12's header and items are loaded.
    ASSERT_TRUE(pedido(*shell_, 12, 40, QStringLiteral("Maria"), 5.5, 2.5, 1.25));
    ASSERT_TRUE(pedido(*shell_, 13, 50));
    ASSERT_TRUE(item(*shell_, 1, 12, 1010, "ARROZ", 2, 20));
    ASSERT_TRUE(item(*shell_, 2, 13, 2020, "OUTRO PEDIDO", 1, 9));
    ASSERT_TRUE(item(*shell_, 3, 12, 3030, "FEIJÃO", 3, 15.75));
    // The change mode opens the order set here as the last one.
    shell_->defineUltimoPedido(12);
    TfrmCadPedidos& t = abre(kModoAlteracao);

    EXPECT_EQ(texto("wedtNoPedido"), QStringLiteral("12"));
    EXPECT_EQ(texto("edtCliente"), QStringLiteral("40"));
    // The client of an existing order cannot be changed.
    EXPECT_FALSE(w("edtCliente")->isEnabled());
    EXPECT_EQ(texto("edtTipoPed"), QStringLiteral("3"));
    EXPECT_EQ(texto("edtCondPagamento"), QStringLiteral("4"));
    EXPECT_EQ(texto("edtDocumento"), QStringLiteral("101"));
    EXPECT_EQ(texto("edtVendedor"), QStringLiteral("7"));
    EXPECT_EQ(texto("edtCodMapa"), QStringLiteral("9"));
    EXPECT_EQ(texto("EdtNome"), QStringLiteral("Maria"));
    EXPECT_EQ(w<QPlainTextEdit>("edtObservacao")->toPlainText(), QStringLiteral("obs 12"));
    // Money is shown with two decimals and a comma, the percentage with four, so 1.25 reads
    // "1,2500".
    EXPECT_EQ(texto("edtValorEntrada"), QStringLiteral("5,50"));
    EXPECT_EQ(texto("edtDesconto"), QStringLiteral("2,50"));
    EXPECT_EQ(texto("edtPercDescPed"), QStringLiteral("1,2500"));
    EXPECT_EQ(w<QDateTimeEdit>("edtdataPedido")->date(), QDate(2026, 3, 2));
    // Recomputed from the loaded items (20,00 + 15,75), less the down payment
    // and the stored discount value, not taken from the stored VRTOT_PED.
    EXPECT_EQ(t.cVrTotalPedido, Currency::deDouble(27.75));

    // Only this order's items, through the grid's model.
    auto* grade = w<QTableView>("wwdgProdutos2");
    ASSERT_NE(grade->model(), nullptr);
    // Two rows, not three: order 13's item is left out. Row 0 is item 1 (product 1010) and row 1
    // is item 3, FEIJÃO.
    ASSERT_EQ(grade->model()->rowCount(), 2);
    EXPECT_EQ(grade->model()->index(0, 0).data().toString(), QStringLiteral("1010"));
    EXPECT_EQ(grade->model()->index(1, 1).data().toString(), QStringLiteral("FEIJÃO"));
    // The items' total is 20.00 + 15.75 = 35.75. The screen total checked above is that less 5.50
    // and 2.50, giving 27.75, while the stored VRTOT_PED is 182.5.
    EXPECT_EQ(t.edicao()->modelo().totalItens(), Currency::deDouble(35.75));
    // No copy of the last order when changing one.
    EXPECT_FALSE(visivel("imgDuplicar"));
    // No loading error was reported.
    EXPECT_FALSE(msgs_.contem(QStringLiteral("Erro"))) << msgs_.textos().join(" | ").toStdString();
}

TEST_F(TelaPedido, AlteracaoDeUmPedidoQueNaoExisteNaoMostraOutro) {
    // Order 12 exists with an item, but the last order points at 99, which has no row.
    ASSERT_TRUE(pedido(*shell_, 12, 40));
    ASSERT_TRUE(item(*shell_, 1, 12, 1010, "ARROZ", 2, 20));
    shell_->defineUltimoPedido(99);
    TfrmCadPedidos& t = abre(kModoAlteracao);
    // The warning is shown and the fields stay empty rather than showing order 12. The number
    // field still shows 99 and the model holds no items.
    EXPECT_TRUE(msgs_.textos().contains(QStringLiteral("Não é o pedido que você quer alterar")));
    EXPECT_EQ(texto("edtCliente"), QString());
    EXPECT_FALSE(w("edtCliente")->isEnabled());
    EXPECT_EQ(t.edicao()->modelo().nItens(), 0);
    EXPECT_EQ(texto("wedtNoPedido"), QStringLiteral("99"));
}

TEST_F(TelaPedido, PedidosSemUmaColunaLidaAvisaEAbre) {
    ASSERT_TRUE(pedido(*shell_, 12, 40));
    // Both columns are removed from a table that already holds an order, before the change mode
    // reads it.
    ASSERT_TRUE(shell_->executa(QStringLiteral("ALTER TABLE PEDIDOS DROP COLUMN COD_MAPA")));
    ASSERT_TRUE(shell_->executa(QStringLiteral("ALTER TABLE PEDIDOS DROP COLUMN vr_nf_col")));
    shell_->defineUltimoPedido(12);
    TfrmCadPedidos& t = abre(kModoAlteracao);
    const QStringList textos = msgs_.textos();
    // Exactly one message, and it names COD_MAPA; the removed vr_nf_col gives none of its own.
    ASSERT_EQ(textos.size(), 1) << textos.join(" | ").toStdString();
    EXPECT_TRUE(textos[0].startsWith(QStringLiteral("Erro ao carregar dados para Alteração do Pedido: ")));
    EXPECT_TRUE(textos[0].contains(QStringLiteral("COD_MAPA")));
    // The screen stays open after the load error, with the client locked as in any change.
    EXPECT_TRUE(t.isVisible());
    EXPECT_FALSE(w("edtCliente")->isEnabled());
    // The tyre-collection column the save writes was put back.
    EXPECT_TRUE(shell_->dm().ChecaCampoTabelaLocal(QStringLiteral("pedidos"), QStringLiteral("vr_nf_col")));
    // Cancel still closes it.
    t.btnCancelar();
    EXPECT_FALSE(t.isVisible());
}

// ---------------------------------------------------------------- settings

TEST_F(TelaPedido, ConfiguracoesMoldamATela) {
    // The credit company list holds the CNPJ used by the "crédito" row.
    CompanyConfig cfg = companyConfigPadrao();
    cfg.empresasCredito = {QStringLiteral("33333333000133")};
    CompanyConfigScope escopo(cfg);
    // Each row sets the settings fields assigned below and lists the expected state of the
    // screen's widgets.
    const struct {
        const char* nome;
        QString tpEmp, fpgto, cnpj;
        int descAcre, preven;
        bool porCliente, cpg;
        // expected
        bool pneus, documento, descontoPedido, credito, vrUnit, descPerc, acrePerc, tabela;
    } casos[] = {
        // mode 6 leaves the item fields as they were (enabled on a new screen)
        {"comum", "1", "S", "11111111000111", 6, 2, true, true, false, true, true, false, true, true, true, true},
        {"pneus", "9", "N", "11111111000111", 1, 1, false, false, true, false, false, false, false, false, false, false},
        {"só desconto", "1", "N", "11111111000111", 2, 3, true, false, false, false, false, false, true, true, false, true},
        {"crédito", "1", "N", "33333333000133", 1, 1, false, true, false, false, false, true, false, true, true, false},
    };
    for (const auto& c : casos) {
        Settings& s = shell_->settings();
        s.CFG_TP_EMP = c.tpEmp;
        s.CFG_FPGTO = c.fpgto;
        s.CNPJ_Emp = c.cnpj;
        s.iCFG_DESC_ACRE = c.descAcre;
        s.iCFG_PREVEN = c.preven;
        s.bTAB_PRECOCliente = c.porCliente;
        s.bCFG_CPG = c.cpg;
        // bTruncaValores is set true before each opening so the check below shows whether the
        // opening turned it off; it ends false only in the "crédito" row.
        bTruncaValores = true;
        // The old screen is destroyed so the next abre builds a new one under the new settings
        // rather than reusing the one the last row shaped.
        tela_.reset();
        abre(kModoInclusao);
        SCOPED_TRACE(c.nome);
        // In the "pneus" row the tyre tab and the two collection fields show, while the down
        // payment field and its label hide; every other row is the reverse.
        EXPECT_EQ(abaVisivel("tbcProdutos", "TabPneus"), c.pneus);
        EXPECT_EQ(visivel("edtNo_Nf_Col"), c.pneus);
        EXPECT_EQ(visivel("edtValor_NF_Col"), c.pneus);
        EXPECT_EQ(visivel("edtValorEntrada"), !c.pneus);
        EXPECT_EQ(visivel("Label18"), !c.pneus);
        EXPECT_EQ(visivel("edtDocumento"), c.documento);
        EXPECT_EQ(visivel("labDocumento"), c.documento);
        EXPECT_EQ(visivel("lblDescTipoDoc"), c.documento);
        EXPECT_EQ(visivel("lytDescontoPedido"), c.descontoPedido);
        EXPECT_EQ(visivel("lytCredito"), c.credito);
        EXPECT_EQ(visivel("btnConsultarSaldo"), c.credito);
        // In the "comum" row all three item fields are enabled. "só desconto" enables the unit
        // value and the discount but not the surcharge, "crédito" enables both percentages but not
        // the unit value, and "pneus" enables none.
        EXPECT_EQ(w("edtVrUnitario")->isEnabled(), c.vrUnit);
        EXPECT_EQ(w("edtDescontoProdutoPerc")->isEnabled(), c.descPerc);
        EXPECT_EQ(visivel("imgMaisDesc"), c.descPerc);
        EXPECT_EQ(w("edtAcrecimoProdutoPerc")->isEnabled(), c.acrePerc);
        // The surcharge value field is read-only in every row.
        EXPECT_TRUE(w<QLineEdit>("edtAcrecimoProduto")->isReadOnly());
        // The terms field is enabled only when bCFG_CPG is set.
        EXPECT_EQ(w("edtCondPagamento")->isEnabled(), c.cpg);
        // The table layout follows the by-client pricing setting.
        EXPECT_EQ(visivel("lytTabela"), c.porCliente);
        // Only the credit company sets copiaFoca, and only there is bTruncaValores left false.
        EXPECT_EQ(tela_->copiaFoca, c.credito);
        EXPECT_EQ(bTruncaValores, !c.credito);
        // Always hidden.
        for (const char* n : {"edtTaxaComissaoPedido", "edtComissaoProduto", "lytComissao", "edtFormaPagamento",
                              "SpeedButton1", "SpeedButtonGeraAutomatico"})
            EXPECT_FALSE(visivel(n)) << n;
        EXPECT_TRUE(visivel("imgDuplicar"));
        tela_->btnCancelar();
    }
}

// ---------------------------------------------------------------- keyboard

TEST_F(TelaPedido, EnterETabPercorremOCabecalho) {
    TfrmCadPedidos& t = abre(kModoInclusao);
    // Gives the field focus, sends one key to it and returns the name of the widget focused
    // afterwards, or an empty string when none is.
    auto enter = [&](const char* campo, Qt::Key k = Qt::Key_Return) {
        auto* x = w(campo);
        x->setFocus();
        QTest::keyClick(x, k);
        return t.focusWidget() ? t.focusWidget()->objectName() : QString();
    };
    // Empty client: stays, the item discount is opened at zero.
    w<QLineEdit>("edtDescontoProdutoPerc")->setEnabled(false);
    // The discount field was disabled first, so this shows that Enter on an empty client enables
    // it again and sets it to 0,0000.
    EXPECT_EQ(enter("edtCliente"), QStringLiteral("edtCliente"));
    EXPECT_TRUE(w("edtDescontoProdutoPerc")->isEnabled());
    EXPECT_EQ(texto("edtDescontoProdutoPerc"), QStringLiteral("0,0000"));
    // A client who may buy goes on to the payment terms.
    w<QLineEdit>("edtCliente")->setText(QStringLiteral("10"));
    // PermiteVenda is set directly so client 10 counts as one who may buy; Tab follows the same
    // rule as Enter here.
    t.PermiteVenda = true;
    EXPECT_EQ(enter("edtCliente", Qt::Key_Tab), QStringLiteral("edtCondPagamento"));
    EXPECT_EQ(enter("edtCondPagamento"), QStringLiteral("edtPercDescPed"));
    // The map code is hidden here (no map-code company): its own Enter rule
    // is followed, so the focus does not stick in the discount.
    ASSERT_TRUE(w("edtCodMapa")->isHidden());
    // Tab in the order discount percentage goes on to the name.
    EXPECT_EQ(enter("edtPercDescPed", Qt::Key_Tab), QStringLiteral("EdtNome"));
    EXPECT_EQ(enter("EdtNome"), QStringLiteral("edtTipoPed"));
    // Enter on the type returns to the client, closing the loop over the header.
    EXPECT_EQ(enter("edtTipoPed"), QStringLiteral("edtCliente"));
    // Order discount value: empty becomes 0,00; above the items' total stays.
    w<QLineEdit>("edtDesconto")->clear();
    EXPECT_EQ(enter("edtDesconto"), QStringLiteral("edtDesconto"));
    EXPECT_EQ(texto("edtDesconto"), QStringLiteral("0,00"));
    // 5,00 is above an items' total of zero, so the focus stays. Once an item of 10,00 is in the
    // model, the same 5,00 is accepted and Enter moves on to the name.
    w<QLineEdit>("edtDesconto")->setText(QStringLiteral("5,00"));
    EXPECT_EQ(enter("edtDesconto"), QStringLiteral("edtDesconto"));
    ItemPedido i;
    i.total = Currency::deDouble(10);
    t.edicao()->modelo().adicionaItem(i);
    EXPECT_EQ(enter("edtDesconto"), QStringLiteral("EdtNome"));
    EXPECT_TRUE(msgs_.registros().isEmpty()) << msgs_.textos().join(" | ").toStdString();
}

TEST_F(TelaPedido, EnterNoEditorDoItemPerguntaAntesDeIncluir) {
    TfrmCadPedidos& t = abre(kModoInclusao);
    int incluidos = 0;
    // The hook takes the place of the item inclusion and only counts calls, so the test sees
    // whether a confirmed Enter would include.
    t.ganchos().incluiItem = [&] { ++incluidos; };
    // The editor page as the item features open it.
    auto* abas = w<QTabWidget>("tcPedidos");
    // The items page is hidden when the screen opens; here it is shown and selected by hand.
    abas->setTabVisible(abas->indexOf(w("tbiProdutos")), true);
    abas->setCurrentWidget(w("tbiProdutos"));
    auto* qtd = w<QLineEdit>("edtQuantidade");
    qtd->setText(QStringLiteral("0"));
    qtd->setFocus();
    // A quantity of 0 is replaced by 1 and the focus stays, so a second Enter is needed to move on
    // to the unit value.
    QTest::keyClick(qtd, Qt::Key_Return);
    EXPECT_EQ(qtd->text(), QStringLiteral("1"));
    EXPECT_EQ(t.focusWidget(), qtd);
    QTest::keyClick(qtd, Qt::Key_Return);
    EXPECT_EQ(t.focusWidget(), w("edtVrUnitario"));

    auto* compl_ = w<QLineEdit>("edtComplementoProduto");
    // A product code is set so that the complement's Enter reaches the confirmation.
    w<QLineEdit>("edtCodigoProduto")->setText(QStringLiteral("1010"));
    compl_->setFocus();
    msgs_.responde({});   // Confirma answers No when nothing is scripted
    QTest::keyClick(compl_, Qt::Key_Return);
    // Exactly one confirmation with that text is shown, and the No answer leaves the hook
    // uncalled.
    ASSERT_EQ(msgs_.registros().size(), 1);
    EXPECT_EQ(msgs_.registros()[0].canal, Canal::Confirmacao);
    EXPECT_EQ(msgs_.registros()[0].texto, QStringLiteral("Inserir este produto?"));
    EXPECT_EQ(incluidos, 0);
    // The Enter is consumed, not typed into the complement.
    EXPECT_EQ(compl_->text(), QString());
}

TEST_F(TelaPedido, PaginasETeclasDePagina) {
    TfrmCadPedidos& t = abre(kModoInclusao);
    auto* abas = w<QTabWidget>("tcPedidos");
    int checagens = 0, aberturas = 0;
    // The client check counts calls and always passes. The product hook asserts it is opened with
    // by-client pricing, as the fixture configured.
    t.ganchos().checaCliente = [&] { return ++checagens, true; };
    t.ganchos().abreProdutos = [&](bool porCliente) {
        EXPECT_TRUE(porCliente);
        ++aberturas;
    };
    // Later activations leave the order as it is being edited.
    w<QLineEdit>("edtCliente")->setText(QStringLiteral("10"));
    // A later activation, not the first, keeps the typed client.
    t.FormActivate();
    EXPECT_EQ(texto("edtCliente"), QStringLiteral("10"));

    // Right arrow on "Dados": client check, then the items page.
    auto* cli = w("edtCliente");
    cli->setFocus();
    // Right arrow runs the client check once, then selects the grid page and focuses the grid.
    QTest::keyClick(cli, Qt::Key_Right);
    EXPECT_EQ(checagens, 1);
    EXPECT_EQ(abas->currentWidget(), w("tbiProdutosGrid"));
    EXPECT_EQ(t.focusWidget(), w("wwdgProdutos2"));

    // The product lookup hides save and cancel; a letter goes to its search box.
    abas->setCurrentWidget(w("TabCadastroProd"));
    // Selecting the product lookup page opens the products once, hides save and cancel and shows
    // the grid tab.
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(w("img_salvar")->isHidden());
    EXPECT_TRUE(w("img_cancelar")->isHidden());
    EXPECT_EQ(w<QTabWidget>("tbcInclusaoProd")->currentWidget(), w("tabGripProdutos"));
    // A letter typed on the grid is moved into the search box, which takes the focus.
    QTest::keyClick(w("gridCadProdutos"), Qt::Key_A);
    EXPECT_EQ(texto("edtSearchProdutos"), QStringLiteral("a"));
    EXPECT_EQ(t.focusWidget(), w("edtSearchProdutos"));
    // Esc there goes back to the item editor, not to a cancel.
    QTest::keyClick(w("edtSearchProdutos"), Qt::Key_Escape);
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(abas->currentWidget(), w("tbiProdutos"));
    EXPECT_EQ(w<QTabWidget>("tbcProdutos")->currentWidget(), w("TabProdutos"));
    EXPECT_FALSE(w("img_salvar")->isHidden());

    // New order: the client is locked as soon as the order has an item.
    abas->setCurrentWidget(w("tbiDadosPedido"));
    // On the data page a new order's client stays editable while the model has no items; after one
    // item is added, the next page change disables it.
    EXPECT_TRUE(w("edtCliente")->isEnabled());
    t.edicao()->modelo().adicionaItem(ItemPedido{});
    abas->setCurrentWidget(w("tabOutros"));
    EXPECT_FALSE(w("edtCliente")->isEnabled());
    EXPECT_TRUE(msgs_.registros().isEmpty()) << msgs_.textos().join(" | ").toStdString();
}

TEST_F(TelaPedido, EscCancelaEFechaOPedidoSemItens) {
    // Esc on a new order with no items closes the screen with no question, allows the close and
    // releases the editing object, so edicao becomes null.
    TfrmCadPedidos& t = abre(kModoInclusao);
    auto* cli = w("edtCliente");
    cli->setFocus();
    QTest::keyClick(cli, Qt::Key_Escape);
    EXPECT_FALSE(t.isVisible());
    EXPECT_TRUE(t.FCanClose);
    EXPECT_EQ(t.edicao(), nullptr);
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

// ---------------------------------------------------------------- cancel and close

TEST_F(TelaPedido, CancelarComItensPerguntaPeloModo) {
    // Order 12 with one item serves the change cases. In the inclusion cases an empty item is
    // added to the model so every case has items.
    ASSERT_TRUE(pedido(*shell_, 12, 40));
    ASSERT_TRUE(item(*shell_, 1, 12, 1010, "ARROZ", 2, 20));
    const struct {
        int modo;
        QString resposta;
        QString titulo, texto;
        bool fecha;
    } casos[] = {
        {kModoInclusao, "2", "INCLUSÃO", "Deseja Cancelar este Novo Pedido?", false},
        {kModoInclusao, "1", "INCLUSÃO", "Deseja Cancelar este Novo Pedido?", true},
        {kModoAlteracao, "2", "ALTERAÇÃO", "Deseja perder as alterações feitas neste Pedido?", false},
        {kModoAlteracao, "", "ALTERAÇÃO", "Deseja perder as alterações feitas neste Pedido?", false},
        {kModoAlteracao, "1", "ALTERAÇÃO", "Deseja perder as alterações feitas neste Pedido?", true},
    };
    // One snapshot serves all cases, so each case must leave the file exactly as it was.
    const QStringList antes = banco();
    for (const auto& c : casos) {
        shell_->defineUltimoPedido(12);
        TfrmCadPedidos& t = abre(c.modo);
        if (c.modo == kModoInclusao)
            t.edicao()->modelo().adicionaItem(ItemPedido{});
        ASSERT_EQ(t.edicao()->modelo().nItens() > 0, true);
        // A row the save would have applied inside the screen's transaction.
        ASSERT_TRUE(shell_->executa(QStringLiteral("insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED)"
                                                   " values (50, 12, 4040, 'PENDENTE')")));
        // The PENDENTE row went through the shell's connection inside the open transaction, so it
        // must vanish with the rollback.
        msgs_.limpa();
        // Answer "1" closes; "2", or no scripted answer, keeps the screen open.
        msgs_.responde({c.resposta});
        t.btnCancelar();
        SCOPED_TRACE(c.texto.toStdString() + " -> " + c.resposta.toStdString());
        ASSERT_EQ(msgs_.registros().size(), 1);
        const Mensagem& m = msgs_.registros()[0].dialogo;
        EXPECT_EQ(m.titulo, c.titulo);
        EXPECT_EQ(m.texto, c.texto);
        EXPECT_EQ(m.icone, QStringLiteral("PERGUNTA"));
        EXPECT_EQ(m.textoBtn1, QStringLiteral("Sim"));
        EXPECT_EQ(m.textoBtn2, QStringLiteral("Não"));
        // A kept screen still has its transaction open. It is then closed with "1" so the snapshot
        // is read after the rollback.
        EXPECT_EQ(t.isVisible(), !c.fecha);
        EXPECT_EQ(t.FCanClose, c.fecha);
        if (!c.fecha) {
            EXPECT_TRUE(t.edicao()->transacaoAtiva());
            msgs_.responde({"1"});
            t.btnCancelar();
            ASSERT_FALSE(t.isVisible());
        }
        // The cancel rolled the transaction back: nothing of this use is left.
        EXPECT_EQ(banco(), antes);
    }
}

TEST_F(TelaPedido, FecharPelaMolduraEhRecusado) {
    TfrmCadPedidos& t = abre(kModoInclusao);
    // Closing through the window frame is refused with a single message and the transaction stays
    // open; only the cancel button ends it.
    EXPECT_FALSE(t.close());
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(msgs_.textos(), QStringList{QStringLiteral("Use o Botão cancelar")});
    EXPECT_TRUE(t.edicao()->transacaoAtiva());
    t.btnCancelar();
    EXPECT_FALSE(t.isVisible());
}

TEST_F(TelaPedido, Cadpedidos2ReusaATelaEReabreLimpa) {
    ASSERT_TRUE(pedido(*shell_, 4, 40));
    TfrmCadPedidos* primeira = nullptr;
    QString numero;
    // Cadpedidos2 shows the screen and returns only after it closes, so the checks are queued on a
    // zero timer that fires while the screen is open.
    QTimer::singleShot(0, [&] {
        primeira = telaPedidos();
        if (!primeira)
            return;
        // A draft client and name are typed before the cancel to show, further on, that they do
        // not survive into the next use.
        numero = primeira->findChild<QLineEdit*>(QStringLiteral("wedtNoPedido"))->text();
        primeira->findChild<QLineEdit*>(QStringLiteral("edtCliente"))->setText(QStringLiteral("77"));
        primeira->findChild<QLineEdit*>(QStringLiteral("EdtNome"))->setText(QStringLiteral("Rascunho"));
        primeira->btnCancelar();
    });
    // Cancel makes it return false. The new number 5 is the largest code 4 plus one, and the last
    // order stays 4 since nothing was saved.
    EXPECT_FALSE(Cadpedidos2(*shell_, kModoInclusao, 4));
    ASSERT_NE(primeira, nullptr);
    EXPECT_EQ(numero, QStringLiteral("5"));
    EXPECT_EQ(shell_->iUltimoPedido(), 4);

    QString cliente, nome;
    TfrmCadPedidos* segunda = nullptr;
    QTimer::singleShot(0, [&] {
        segunda = telaPedidos();
        if (!segunda)
            return;
        cliente = segunda->findChild<QLineEdit*>(QStringLiteral("edtCliente"))->text();
        nome = segunda->findChild<QLineEdit*>(QStringLiteral("EdtNome"))->text();
        numero = segunda->findChild<QLineEdit*>(QStringLiteral("wedtNoPedido"))->text();
        segunda->btnCancelar();
    });
    // No current row in the list: the last order number stays.
    EXPECT_FALSE(Cadpedidos2(*shell_, kModoInclusao, std::nullopt));
    // The same screen object comes back with the draft fields cleared and the same next number.
    EXPECT_EQ(segunda, primeira);
    EXPECT_EQ(cliente, QString());
    EXPECT_EQ(nome, QString());
    EXPECT_EQ(numero, QStringLiteral("5"));
    EXPECT_EQ(shell_->iUltimoPedido(), 4);

    // Alteration of the list's current row, through the same screen.
    QTimer::singleShot(0, [&] {
        cliente = telaPedidos()->findChild<QLineEdit*>(QStringLiteral("edtCliente"))->text();
        telaPedidos()->btnCancelar();
    });
    // Change mode on order 4 loads its client 40 into the same screen.
    EXPECT_FALSE(Cadpedidos2(*shell_, kModoAlteracao, 4));
    EXPECT_EQ(cliente, QStringLiteral("40"));
    EXPECT_EQ(telaPedidos(), primeira);
    EXPECT_TRUE(msgs_.registros().isEmpty()) << msgs_.textos().join(" | ").toStdString();
}

// ---------------------------------------------------------------- database trouble

TEST_F(TelaPedido, ConexaoFechadaEhReabertaParaATransacao) {
    ASSERT_TRUE(pedido(*shell_, 2, 40));
    // The connection is closed before opening. The screen reopens it for its transaction and still
    // numbers the order 3 after order 2.
    shell_->dm().fechaConLite();
    TfrmCadPedidos& t = abre(kModoInclusao);
    EXPECT_TRUE(t.edicao()->transacaoAtiva());
    EXPECT_FALSE(msgs_.contem(QStringLiteral("Erro ao iniciar inclusão do pedido")));
    EXPECT_EQ(texto("wedtNoPedido"), QStringLiteral("3"));
    t.btnCancelar();
}

TEST_F(TelaPedido, BancoTravadoPorOutraConexao) {
    ASSERT_TRUE(pedido(*shell_, 2, 40));
    // Fail fast instead of waiting the driver's default five seconds.
    QSqlDatabase lite = shell_->dm().conLite();
    // Connect options only apply when the connection opens, so it is closed, given a 20 ms busy
    // timeout and reopened.
    lite.close();
    lite.setConnectOptions(QStringLiteral("QSQLITE_ENABLE_SHARED_CACHE;QSQLITE_BUSY_TIMEOUT=20"));
    ASSERT_TRUE(shell_->dm().abreConLite());
    const QStringList antes = banco();
    {
        // A second named connection to the same file takes an exclusive lock for this block. The
        // block ends before removeDatabase, so neither this handle nor its query is alive when the
        // connection is removed.
        QSqlDatabase outra = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("trava"));
        outra.setDatabaseName(shell_->dm().caminhoBanco());
        ASSERT_TRUE(outra.open());
        QSqlQuery q(outra);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << q.lastError().text().toStdString();

        // The opening cannot start its transaction. It reports an error containing SQLite's
        // "locked" text, but the screen still shows and can be cancelled.
        TfrmCadPedidos& t = abre(kModoInclusao);
        EXPECT_TRUE(t.isVisible());
        const QStringList textos = msgs_.textos();
        bool achou = false;
        for (const QString& m : textos)
            achou = achou || (m.startsWith(QStringLiteral("Erro ao iniciar a inclusão do Pedido ")) &&
                              m.contains(QStringLiteral("locked")));
        EXPECT_TRUE(achou) << textos.join(" | ").toStdString();
        t.btnCancelar();
        EXPECT_FALSE(t.isVisible());
        // The lock is released before the block ends.
        ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("trava"));
    // Once the lock is gone the next use works normally.
    msgs_.limpa();
    // Numbering and the transaction behave normally once the other connection is gone, and a
    // cancel leaves the file as it was snapshotted before the lock.
    TfrmCadPedidos& t = abre(kModoInclusao);
    EXPECT_EQ(texto("wedtNoPedido"), QStringLiteral("3"));
    EXPECT_TRUE(t.edicao()->transacaoAtiva());
    EXPECT_TRUE(msgs_.registros().isEmpty()) << msgs_.textos().join(" | ").toStdString();
    t.btnCancelar();
    EXPECT_EQ(banco(), antes);
}

// The child half of the kill test: opens order N for change over the given
// directory, writes inside the screen's transaction what a save would, says
// it is ready and waits to be killed.
TEST(PedidoFilho, AbreEEsperaSerMorto) {
    // The directory comes from the parent; an empty value means an ordinary run, which skips this
    // test.
    const QString dir = qEnvironmentVariable(kVarFilho);
    if (dir.isEmpty())
        GTEST_SKIP() << "only run by the kill test";
    test::MessageRecorder msgs;
    // The shell opens the database in the given directory, the one the parent filled.
    test::ShellTeste shell(dir);
    // Runs once the screen is open inside Cadpedidos2. A header change and an extra item are
    // written through the shell inside the screen's transaction and left uncommitted.
    QTimer::singleShot(0, [&] {
        shell.executa(QStringLiteral("update PEDIDOS set NOME = 'MEIO SALVO' where CODIGO_PED = 12"));
        shell.executa(QStringLiteral("insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED)"
                                     " values (60, 12, 5050, 'MEIO SALVO')"));
        // The marker file is created when it is opened. Its content, "ok" only when the screen has
        // an editing object with an active transaction, tells the parent that state was reached.
        QFile pronto(QDir(dir).filePath(QStringLiteral("pronto")));
        pronto.open(QIODevice::WriteOnly);
        pronto.write(telaPedidos() && telaPedidos()->edicao() && telaPedidos()->edicao()->transacaoAtiva() ? "ok"
                                                                                                         : "sem transacao");
    });
    // No cancel is queued, so this call should not return before the parent kills the process.
    Cadpedidos2(shell, kModoAlteracao, 12);
    FAIL() << "the screen closed before the kill";
}

TEST(PedidoMorto, ProcessoMortoComPedidoAbertoNaoAlteraOBanco) {
    test::MessageRecorder msgs;
    // WorkDir gives this test a directory of its own for the database.
    test::WorkDir dir;
    {
        // The shell is scoped so it is destroyed, with its connection, before the snapshot and
        // before the child opens the file.
        test::ShellTeste shell(dir.path());
        ASSERT_TRUE(pedido(shell, 12, 40));
        ASSERT_TRUE(item(shell, 1, 12, 1010, "ARROZ", 2, 20));
        ASSERT_TRUE(item(shell, 2, 12, 2020, "FEIJÃO", 1, 7.5));
    }
    const QString arquivo = QDir(dir.path()).filePath(QStringLiteral("QVBD.DB3"));
    const QStringList antes = conteudoEIntegridade(arquivo);
    // Requiring more than three lines keeps a near-empty snapshot from making the final comparison
    // meaningless.
    ASSERT_GT(antes.size(), 3);

    QProcess filho;
    // The child is this same executable filtered to PedidoFilho. It gets the directory through
    // kVarFilho and the offscreen platform so it can create widgets without a display, and its
    // error output goes to this test's output.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVarFilho), dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PedidoFilho.*")});
    ASSERT_TRUE(filho.waitForStarted());
    const QString pronto = QDir(dir.path()).filePath(QStringLiteral("pronto"));
    QElapsedTimer relogio;
    relogio.start();
    // Polls every 20 ms for the marker for at most 60 s, stopping early if the child exits.
    while (!QFile::exists(pronto) && filho.state() == QProcess::Running && relogio.elapsed() < 60000)
        QThread::msleep(20);
    // The file exists as soon as it is opened, before its content is written, so a short pause
    // lets the child's write land before it is read.
    QThread::msleep(50);
    QFile f(pronto);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the child never opened the screen";
    EXPECT_EQ(f.readAll(), QByteArray("ok"));
    ASSERT_EQ(filho.state(), QProcess::Running);
    filho.kill();   // SIGKILL: no destructor, no rollback by the program
    ASSERT_TRUE(filho.waitForFinished(10000));
    // CrashExit confirms the child was killed rather than ending on its own.
    EXPECT_EQ(filho.exitStatus(), QProcess::CrashExit);

    // SQLite does not keep the child's uncommitted writes, so the name 'MEIO SALVO' and item 60
    // are absent, and the tables and integrity answer match the snapshot.
    const QStringList depois = conteudoEIntegridade(arquivo);
    EXPECT_EQ(depois, antes);
    EXPECT_EQ(depois.last(), QStringLiteral("integrity=ok"));
    // The file takes a new editing session at once.
    test::ShellTeste shell(dir.path());
    // A successful write shows the killed process left no lock behind.
    EXPECT_TRUE(shell.executa(QStringLiteral("update PEDIDOS set NOME = 'depois' where CODIGO_PED = 12")));
}

}  // namespace
