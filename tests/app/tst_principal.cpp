// The main window on the offscreen platform, over a real database file.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "MessageRecorder.h"
#include "TestDirs.h"
#include "app/Form_Principal.h"
#include "core/Faixas.h"
#include "core/Janela.h"
#include "data/sdm.h"
#include "grid/Grade.h"
#include "history/Form_PedidoAnt.h"
#include "orders/EdicaoPedido.h"
#include "orders/PedidoModelo.h"
#include "orders/fmxCadastroPedidos.h"
#include "orders/uIncluirAlterarPedido.h"
#include "lookup/Form_Clientes.h"
#include "sync/Form_Sincroniza.h"

using namespace tv;
using tv::test::MessageRecorder;
using tv::test::WorkDir;

namespace {

// Checks the window-size rule with cases on both sides of each boundary: 1279 against 1280 wide,
// and 1600 against 1601.
TEST(TamanhoJanelaPrincipal, TabelaPorLarguraDeTela) {
    struct Caso {
        QSize tela;
        bool maximizada;
        QSize tamanho;
    };
    // Read the expected sizes this way: from 1280 to 1600 wide the window is the screen less 150
    // by 50 (1280x800 gives 1130x750). Above 1600 it is 1024 wide and the screen height less 150
    // (1920x1080 gives 1024x930). Below 1280 it is maximised and no size is compared.
    const Caso casos[] = {
        {{1024, 768}, true, {}},
        {{1279, 800}, true, {}},
        {{1280, 800}, false, {1130, 750}},
        {{1600, 900}, false, {1450, 850}},
        {{1601, 900}, false, {1024, 750}},
        {{1920, 1080}, false, {1024, 930}},
    };
    for (const Caso& c : casos) {
        const TamanhoJanela t = calculaTamanhoJanela(c.tela);
        EXPECT_EQ(t.maximizada, c.maximizada) << c.tela.width();
        // A maximised window is checked only on its label width, which must equal the screen
        // width, so the empty QSize in those cases is never read.
        if (c.maximizada)
            EXPECT_EQ(t.larguraRotulos, c.tela.width());
        else
            EXPECT_EQ(t.tamanho, c.tamanho) << c.tela.width();
    }
    // The tile side steps from 220 to 240 just past a screen width of 1024; these two calls fix
    // that boundary.
    EXPECT_EQ(ladoTile(1024), 220);
    EXPECT_EQ(ladoTile(1025), 240);
}

// Each test gets a fresh working directory, its own main window and its own data module. The
// shutdown callback only counts its calls, so a test can see an exit request without the process
// ending.
class Principal : public ::testing::Test {
protected:
    void SetUp() override {
        janela = std::make_unique<TFrm_Principal>(false);
        // The callback increments encerrou, which the exit tests read as 0 or 1.
        janela->setEncerramento([this] { ++encerrou; });
        // The data module is built on the test directory and then handed to the window, which was
        // constructed without it.
        dm = std::make_unique<Tdm>(dir.path());
        janela->setDataModule(dm.get());
    }
    void TearDown() override {
        // The window goes first, so it is never left holding a data module that has already been
        // destroyed.
        janela.reset();
        dm.reset();
    }

    // Any statement that fails stops the test with its SQL text. Since the assertion sits in a
    // void helper, it returns only from this helper, and the caller's next line still runs.
    void exec(const QString& sql) {
        QSqlQuery q(dm->conLite());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    // Inserts the one DADOS row that makes the installation count as configured. tema fills TEMA
    // and fpgto fills SEV_FPGTO, the two columns the theme and payment tests vary. EMPRESA,
    // VENDEDOR, NOME_VEN and COPIA are the values the header tests expect back.
    void configura(const QString& tema = "Jet", const QString& fpgto = "S") {
        exec(QString("insert into DADOS (COPIA, EMPRESA, CNPJ, VENDEDOR, NOME_VEN, TAB_PRECO, CFG_CPG, CFG_PREVEN,"
                     " CFG_DESC_ACRE, DESC_MAX, DESC_PEDIDO, CFG_SALDO, END_VEN, BAIRRO_VEN, CIDADE_VEN, ESTADO_VEN,"
                     " EMAIL_VEN, CPF_VEN, CGC_VEN, EMAIL_POP, EMAIL_USER, EMAIL_SENHA, TAM_FONTE, NOME_FONTE,"
                     " CFG_POSICAO, TIPO_ITEM, TAM_ITEM, TEMA, USUARIO, SENHA, SERVER_VEN, BD_VEN, BD_USER, BD_SENHA,"
                     " SEV_FPGTO) values ('K7L8M9', 'Atacadão Serra Azul', '', 4, 'Paulo Reis', 'C', 'N', '3', '1', 0,"
                     " 0, '1', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '%1', '', '', 'h', 'b', 'u',"
                     " 's', '%2')")
                 .arg(tema, fpgto));
    }

    // sendEvent hands the key straight to the main window's event handling, with no focus routing
    // and no event-loop round trip.
    void tecla(Qt::Key k) {
        QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(janela.get(), &ev);
    }

    // dir is declared first, so it is destroyed last, after everything built on its path.
    WorkDir dir;
    // Records the messages shown and supplies the answers queued with responde; tests read them
    // back through registros and textos.
    MessageRecorder rec;
    std::unique_ptr<TFrm_Principal> janela;
    std::unique_ptr<Tdm> dm;
    // The number of times the shutdown callback ran.
    int encerrou = 0;
};

// The window has not been shown or activated yet, and already has the version caption, the time
// switch on and the main page current, and still reports primeiraVez.
TEST_F(Principal, CriacaoMostraVersaoETempoLigado) {
    EXPECT_EQ(janela->rotuloStatus()->text(), "ERP VOLTEN - Tarvelle V1.0.103");
    EXPECT_TRUE(janela->chaveTempo()->isChecked());
    EXPECT_TRUE(janela->mostraTempo());
    EXPECT_EQ(janela->paginas()->currentWidget(), janela->paginaMain());
    EXPECT_TRUE(janela->primeiraVez());
}

// paginas.indexOf looks up the pair itself, so each page's expected stack index is its place in
// this list: 0, 1, 2.
TEST_F(Principal, PaginasLegendasETiles) {
    const QList<QPair<QWidget*, QString>> paginas = {
        {janela->paginaMain(), "MAIN"},
        {janela->paginaConfiguracoes(), "CONFIGURAÇÕES"},
        {janela->paginaRelatorios(), "RELATÓRIOS"},
    };
    for (const auto& [pagina, legenda] : paginas) {
        EXPECT_EQ(janela->paginas()->indexOf(pagina), paginas.indexOf({pagina, legenda}));
        EXPECT_EQ(pagina->windowTitle(), legenda);
    }
    // Tile captions are matched exactly, hence "Saldo " with its trailing space; each tile must
    // exist and lie under the page paired with it.
    const QList<QPair<QString, QWidget*>> tiles = {
        {"Clientes", janela->paginaMain()},   {"Produtos", janela->paginaMain()},
        {"Pedidos", janela->paginaMain()},    {"Relatório", janela->paginaMain()},
        {"Sincronismo", janela->paginaMain()}, {"Rota", janela->paginaRelatorios()},
        {"Saldo ", janela->paginaRelatorios()},
    };
    for (const auto& [legenda, pagina] : tiles) {
        QToolButton* b = janela->tile(legenda);
        ASSERT_NE(b, nullptr) << legenda.toStdString();
        EXPECT_TRUE(pagina->isAncestorOf(b)) << legenda.toStdString();
    }
    // Report tiles have a fixed size of 130 by 150.
    EXPECT_EQ(janela->tile("Rota")->size(), QSize(130, 150));
    // Gathers the text of every label on the reports page, so the title is found wherever the band
    // puts it.
    const QStringList rotulos = [&] {
        QStringList r;
        for (QLabel* l : janela->paginaRelatorios()->findChildren<QLabel*>())
            r << l->text();
        return r;
    }();
    EXPECT_TRUE(rotulos.contains("RELATÓRIO"));
}

// The reports page's band looks like every other screen's: the shared band
// button "< Voltar", and the title in the middle of the band.
TEST_F(Principal, PaginaDeRelatoriosUsaAFaixaComum) {
    janela->show();
    janela->RelatoriosClick();
    QWidget* pagina = janela->paginaRelatorios();
    auto* voltar = pagina->findChild<QToolButton*>("btnVoltar");
    ASSERT_NE(voltar, nullptr);
    EXPECT_EQ(voltar->text(), "< Voltar");
    // The page holds no QPushButton at all; its back control is a QToolButton.
    EXPECT_EQ(pagina->findChild<QPushButton*>(), nullptr);
    auto* titulo = pagina->findChild<QLabel*>("lbTituloRelatorio");
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->text(), "RELATÓRIO");
    // The band is taken as the back button's direct parent, and the title must lie somewhere
    // inside it.
    QWidget* faixa = voltar->parentWidget();
    ASSERT_TRUE(faixa->isAncestorOf(titulo));
    EXPECT_EQ(faixa->objectName(), "faixa");
    // The title's centre, mapped into band coordinates, must fall within 2 pixels of the band's
    // horizontal centre.
    const int meioTitulo = titulo->mapTo(faixa, titulo->rect().center()).x();
    EXPECT_NEAR(meioTitulo, faixa->rect().center().x(), 2);
    // The same look as the browse screens' band button.
    auto* outra = botaoFaixa(nullptr, "< Voltar", "x");
    EXPECT_EQ(voltar->focusPolicy(), outra->focusPolicy());
    EXPECT_EQ(voltar->minimumHeight(), outra->minimumHeight());
    delete outra;

    // Back returns the stack to the main page.
    voltar->click();
    EXPECT_EQ(janela->paginas()->currentWidget(), janela->paginaMain());
}

// Window captions are the screens' own: no application display name is set,
// which the platform would append to every caption ("Relatório Rota — Tarvelle").
TEST(Legendas, SemNomeDeExibicaoAcrescentado) {
    // Saved first and restored at the end, because configuraAplicacao changes process-wide names
    // that later tests in the same run share.
    const QString nomeAntes = QCoreApplication::applicationName();
    configuraAplicacao();
    EXPECT_EQ(QCoreApplication::applicationName(), "Tarvelle");
    EXPECT_EQ(QCoreApplication::applicationVersion(), kVersao);
    // A display name that was never set follows the application name.
    QCoreApplication::setApplicationName("outro-nome");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "outro-nome");
    QCoreApplication::setApplicationName(nomeAntes);
}

// Reaching the settings page always starts on "Dados".
TEST_F(Principal, PaginaDeConfiguracoesAbreEmDados) {
    // Tab 1 is made current first, so landing on tab 0 when the page opens shows a reset, not just
    // the starting state.
    janela->subpaginasConfiguracao()->setCurrentIndex(1);
    janela->paginas()->setCurrentWidget(janela->paginaConfiguracoes());
    EXPECT_EQ(janela->subpaginasConfiguracao()->currentIndex(), 0);
    EXPECT_EQ(janela->subpaginasConfiguracao()->tabText(0), "Dados");
    EXPECT_EQ(janela->subpaginasConfiguracao()->tabText(1), "Parâmetros");
}

TEST_F(Principal, InstalacaoNovaPedeConfiguracaoInicialUmaVezSo) {
    janela->show();
    // Activation is called directly after show.
    janela->FormActivate();
    EXPECT_TRUE(janela->bSemDados());
    // Exactly one record: the configuration notice on the platform channel.
    ASSERT_EQ(rec.registros().size(), 1);
    EXPECT_EQ(rec.registros()[0].canal, Canal::Plataforma);
    EXPECT_EQ(rec.registros()[0].texto, "Favor efetuar a Configuração inicial");
    // The long form on windows 500 pixels high or more, the short one below.
    const QString tempo = janela->rotuloTempo()->text();
    const QString resol = QString("%1 x %2").arg(janela->width()).arg(janela->height());
    // The label form depends on window height: from 500 pixels up it ends in "= Resol:W x H
    // A.Grid:45", below that in "= R:W x H  G:45". The actual size is read, so the check holds on
    // any offscreen screen.
    if (janela->height() >= 500)
        EXPECT_TRUE(tempo.startsWith("Tempo:") && tempo.endsWith("  = Resol:" + resol + "  A.Grid:45")) << tempo.toStdString();
    else
        EXPECT_TRUE(tempo.startsWith("T:") && tempo.endsWith("  = R:" + resol + "  G:45")) << tempo.toStdString();

    // The synchronisation screen came up on its settings page, and the
    // notice belongs to it, so it stays in front once the notice is answered.
    auto* sinc = qobject_cast<TFrm_Sincroniza*>(janela->telaSincronismo());
    ASSERT_NE(sinc, nullptr);
    EXPECT_TRUE(sinc->isVisible());
    EXPECT_EQ(sinc->paginaAtual(), TFrm_Sincroniza::Pagina::Configuracoes);
    // The notice belongs to the synchronisation screen, and donoMensagens reports no owner once it
    // has been shown.
    EXPECT_EQ(rec.registros()[0].dono, sinc);
    EXPECT_EQ(donoMensagens(), nullptr);

    // Coming back to the window repeats nothing.
    configura();
    janela->FormActivate();
    EXPECT_EQ(rec.registros().size(), 1);
    EXPECT_TRUE(janela->rotuloEmpresa()->text().isEmpty());
}

TEST_F(Principal, PrimeiraExibicaoFazAPrimeiraAtivacaoSemGerenciadorDeJanelas) {
    janela->show();
    // No explicit activation: a 50 ms wait lets the show alone set off the first activation, which
    // clears primeiraVez and raises the notice once.
    QTest::qWait(50);
    EXPECT_FALSE(janela->primeiraVez());
    EXPECT_TRUE(janela->bSemDados());
    EXPECT_EQ(rec.textos(), QStringList{"Favor efetuar a Configuração inicial"});
}

TEST_F(Principal, InstalacaoConfiguradaPreencheCabecalhoETema) {
    // "Jet" in this exact case selects index 2 of the six themes; "S" shows the payment-form row.
    configura("Jet", "S");
    janela->show();
    janela->FormActivate();
    EXPECT_FALSE(janela->bSemDados());
    EXPECT_TRUE(rec.registros().isEmpty());
    EXPECT_EQ(janela->rotuloEmpresa()->text(), "Atacadão Serra Azul");
    EXPECT_EQ(janela->rotuloVendedor()->text(), "4-Paulo Reis");
    EXPECT_EQ(janela->rotuloCopia()->text(), "K7L8M9");
    EXPECT_EQ(janela->listaTemas()->count(), 6);
    EXPECT_EQ(janela->listaTemas()->currentIndex(), 2);
    EXPECT_EQ(janela->indiceTema(), 2);
    EXPECT_FALSE(janela->layoutFormaPgto()->isHidden());
    EXPECT_EQ(janela->campo("wedtVendedor")->text(), "4");
    EXPECT_EQ(janela->campo("wwEdtPrecoVenda")->text(), "Livre");
}

TEST_F(Principal, TemaEmMinusculasFicaNoPadraoEFormaPagamentoEscondida) {
    // Theme matching is case-sensitive, so "jet" falls back to index 0; "N" hides the payment-form
    // row.
    configura("jet", "N");
    janela->show();
    janela->FormActivate();
    EXPECT_EQ(janela->listaTemas()->currentIndex(), 0);
    EXPECT_TRUE(janela->layoutFormaPgto()->isHidden());
}

TEST_F(Principal, EscNaPaginaPrincipalSoLimpaTempoNosRelatoriosVolta) {
    janela->show();
    janela->rotuloTempo()->setText("Tempo:12");
    // On the main page Escape only clears the time label and stays on the page.
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(janela->rotuloTempo()->text().isEmpty());
    EXPECT_EQ(janela->paginas()->currentWidget(), janela->paginaMain());

    janela->RelatoriosClick();
    EXPECT_EQ(janela->paginas()->currentWidget(), janela->paginaRelatorios());
    // Opening the reports fills the time label again; the second Escape clears it while returning
    // to the main page.
    EXPECT_TRUE(janela->rotuloTempo()->text().startsWith("Tempo:"));
    tecla(Qt::Key_Escape);
    EXPECT_EQ(janela->paginas()->currentWidget(), janela->paginaMain());
    EXPECT_TRUE(janela->rotuloTempo()->text().isEmpty());
}

TEST_F(Principal, ChaveDeTempoEsconde) {
    // isVisible also needs the window itself shown; without show the hidden check would pass
    // whatever the switch did.
    janela->show();
    janela->chaveTempo()->setChecked(false);
    EXPECT_FALSE(janela->mostraTempo());
    EXPECT_FALSE(janela->rotuloTempo()->isVisible());
}

TEST_F(Principal, ParametrosMostraDescricaoDoDispositivo) {
    // The description is read with the Parâmetros tab current. The first line names the device
    // kind and a later line the platform.
    janela->subpaginasConfiguracao()->setCurrentIndex(1);
    const QString texto = janela->memoDispositivo()->toPlainText();
    EXPECT_TRUE(texto.startsWith("Desktop\n")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("\npfLinux\n"));
}

TEST_F(Principal, SalvarUsaProvisionamentoEAtualizaCabecalho) {
    // provision.ini in the working directory supplies the settings, with SERVER_VEN left empty.
    QFile ini(dir.file("provision.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("COPIA=Z1Z2Z3\nEMPRESA=Mercantil Boa Vista\nVENDEDOR=9\nNOME_VEN=Lúcia\n"
              "SERVER_VEN=\nBD_VEN=bv\nBD_USER=bv\nBD_SENHA=x\n");
    ini.close();
    // After the save the header shows the provisioned company and "9-Lúcia", and the last message
    // asks for an import.
    janela->Button4Click();
    EXPECT_EQ(rec.textos().last(), "Execute a Importação de Registros");
    EXPECT_EQ(janela->rotuloEmpresa()->text(), "Mercantil Boa Vista");
    EXPECT_EQ(janela->rotuloVendedor()->text(), "9-Lúcia");
    EXPECT_EQ(janela->campo("wedtBD")->text(), "bv");
}

TEST_F(Principal, TelasDosTilesSaoCriadasUmaVezEReutilizadas) {
    configura();
    janela->show();
    janela->FormActivate();
    janela->tile("Clientes")->click();
    QWidget* clientes = janela->telaClientes();
    ASSERT_NE(clientes, nullptr);
    EXPECT_TRUE(clientes->isVisible());
    EXPECT_EQ(static_cast<TFrm_Clientes*>(clientes)->textoEmpresa(), "Atacadão Serra Azul");
    // Hiding and clicking again must bring back the same object, not a new one.
    clientes->hide();
    janela->tile("Clientes")->click();
    EXPECT_EQ(janela->telaClientes(), clientes);
    EXPECT_TRUE(clientes->isVisible());

    janela->tile("Sincronismo")->click();
    QWidget* sinc = janela->telaSincronismo();
    ASSERT_NE(sinc, nullptr);
    janela->tile("Sincronismo")->click();
    EXPECT_EQ(janela->telaSincronismo(), sinc);
    // Opening and reopening both screens showed no message.
    EXPECT_TRUE(rec.registros().isEmpty());
}

// From the tile to the real order screen and back: "Incluir" opens it modally
// in the new-order mode with the next number; "Alterar" opens the current
// order; cancelling leaves the stored orders and the list as they were.
TEST_F(Principal, PedidosIncluirEAlterarAbremATelaDoPedidoECancelarNaoMudaNada) {
    configura();
    exec("insert into CLIENTES (CODIGO_CLI, NOME_CLI, FANT_CLI, VENDEDOR) values (10, 'Ana', 'Mercado Ana', 4)");
    exec("insert into tipoped (CODIGO, NOME, STATUS) values (1, 'VENDA', 'A')");
    // One stored order, number 41, dated today so the list's default period includes it, with one
    // item. A new order is then expected as 42.
    exec(QString("insert into PEDIDOS (CODIGO_PED, DATA_PED, TIPO_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, COD_TM_PED,"
                 " CODDOC_PED, COD_VE_PED, STATUS_PED, NOME) values (41, '%1', 1, 10, 1, 25.5, 1, 1, 4, 'V', 'Balcão')")
             .arg(QDate::currentDate().toString("yyyy-MM-dd")));
    exec("insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED, DESC_UN_PED, QTDE_PED, VRUNIT_PED,"
         " VR_TOTA_PED) values (1, 41, 7, 'Parafuso', 'UN', 3, 8.5, 25.5)");
    // Reads the first three columns of each row of both tables; compared before and after to show
    // that cancelling stored nothing.
    auto conteudo = [this] {
        QStringList r;
        for (const char* sql : {"select CODIGO_PED, CDCLI_PED, VRTOT_PED, NOME from PEDIDOS order by 1",
                                "select CODIGO, CODIGO_PED, QTDE_PED from PEDPROD order by 1"}) {
            QSqlQuery q(dm->conLite());
            EXPECT_TRUE(q.exec(QString::fromLatin1(sql)));
            while (q.next())
                r << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
        }
        return r;
    };
    const QStringList antes = conteudo();

    janela->show();
    janela->FormActivate();
    janela->tile("Pedidos")->click();
    auto* lista = qobject_cast<TFrm_PedidoAntigo*>(janela->telaPedidos());
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->modelo()->rowCount(), 1);

    // Inside the modal run: read what the screen shows, then cancel.
    struct Visto {
        bool aberta = false;
        int modo = 0;
        QString numero, cliente;
        bool clienteHabilitado = false;
        int itens = -1;
    };
    // The zero timer fires inside the modal loop the button click enters. If no order screen is
    // visible it closes whatever modal is up, so the click returns and the test cannot hang.
    auto observaECancela = [](Visto& v) {
        QTimer::singleShot(0, [&v] {
            TfrmCadPedidos* tela = telaPedidos();
            if (!tela || !tela->isVisible()) {
                if (QWidget* m = QApplication::activeModalWidget())
                    m->close();
                return;
            }
            v.aberta = true;
            v.modo = tela->iOpcao;
            v.numero = tela->findChild<QLineEdit*>("wedtNoPedido")->text();
            v.cliente = tela->findChild<QLineEdit*>("edtCliente")->text();
            v.clienteHabilitado = tela->findChild<QLineEdit*>("edtCliente")->isEnabled();
            // A null edicao is reported as -1 items.
            v.itens = tela->edicao() ? tela->edicao()->modelo().nItens() : -1;
            tela->findChild<QToolButton*>("img_cancelar")->click();
        });
    };

    rec.responde({"1"});  // "Sim" to the cancel question of the order with an item
    Visto novo;
    observaECancela(novo);
    lista->findChild<QPushButton*>("btnIncluir")->click();
    EXPECT_TRUE(novo.aberta);
    // Mode 1 is a new order with the number after the stored 41, an empty and enabled client
    // field, and no items.
    EXPECT_EQ(novo.modo, 1);
    EXPECT_EQ(novo.numero, "42");
    EXPECT_TRUE(novo.cliente.isEmpty());
    EXPECT_TRUE(novo.clienteHabilitado);
    EXPECT_EQ(novo.itens, 0);

    Visto alt;
    observaECancela(alt);
    lista->findChild<QPushButton*>("btnAlterar")->click();
    EXPECT_TRUE(alt.aberta);
    // Mode 2 opens the current order 41: client 10 locked and its single item loaded.
    EXPECT_EQ(alt.modo, 2);
    EXPECT_EQ(alt.numero, "41");
    EXPECT_EQ(alt.cliente, "10");
    EXPECT_FALSE(alt.clienteHabilitado);
    EXPECT_EQ(alt.itens, 1);
    EXPECT_EQ(janela->iUltimoPedido(), 41);

    EXPECT_FALSE(telaPedidos()->isVisible());
    // Owned by the list, so the list comes back to the front when it closes.
    EXPECT_EQ(telaPedidos()->parentWidget(), lista);
    EXPECT_EQ(conteudo(), antes);
    EXPECT_EQ(lista->modelo()->rowCount(), 1);
    // The window goes first; the order screen is then destroyed explicitly, so none is left for
    // the next test.
    janela.reset();
    destroiTelaPedidos();
}

TEST_F(Principal, PedidosAbreAListaUmaVezEReutiliza) {
    configura();
    exec("insert into CLIENTES (CODIGO_CLI, NOME_CLI, VENDEDOR) values (10, 'Ana', 4)");
    exec("insert into tipoped (CODIGO, NOME, STATUS) values (1, 'VENDA', 'A')");
    exec(QString("insert into PEDIDOS (CODIGO_PED, DATA_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, COD_TM_PED,"
                 " CODDOC_PED, COD_VE_PED, STATUS_PED) values (1, '%1', 10, 1, 25.5, 1, 1, 4, 'V')")
             .arg(QDate::currentDate().toString("yyyy-MM-dd")));
    janela->show();
    janela->FormActivate();
    ASSERT_TRUE(janela->tile("Pedidos")->isEnabled());
    janela->tile("Pedidos")->click();
    auto* lista = qobject_cast<TFrm_PedidoAntigo*>(janela->telaPedidos());
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(lista->isVisible());
    EXPECT_EQ(lista->windowTitle(), "PEDIDOS");
    EXPECT_EQ(lista->textoEmpresa(), "Atacadão Serra Azul");
    ASSERT_EQ(lista->modelo()->rowCount(), 1);  // today's order, default period
    // The client column joins code and name as "10 - Ana".
    EXPECT_EQ(lista->modelo()->texto(0, lista->modelo()->colunaDe("NOME_CLI")), "10 - Ana");
    lista->hide();
    janela->tile("Pedidos")->click();
    EXPECT_EQ(janela->telaPedidos(), lista);
    EXPECT_TRUE(lista->isVisible());
    EXPECT_TRUE(rec.registros().isEmpty()) << rec.textos().join("|").toStdString();
}

#ifdef HAVE_TV_REPORTS
// The "Saldo " tile opens a new balance report each time, modally, computed
// on its first activation.
TEST_F(Principal, SaldoAbreORelatorioDeSaldo) {
    configura();
    exec("insert into ITEM (CODITEM, DESCRICAO, UNIDADE) values (1, 'P', 'UN')");
    exec(QString("insert into PEDIDOS (CODIGO_PED, DATA_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, COD_TM_PED,"
                 " CODDOC_PED, COD_VE_PED, STATUS_PED) values (1, '%1', 10, 1, 25.5, 1, 1, 4, 'V')")
             .arg(QDate::currentDate().toString("yyyy-MM-dd")));
    // The item is sold at 110 against a sale price of 10; the expected balance "Atual: 100,00" is
    // that difference.
    exec("insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED, QTDE_PED, VRUNIT_PED, PRVEN_PED)"
         " values (1, 1, 1, 'P', 1, 110, 10)");
    janela->show();
    janela->FormActivate();
    janela->RelatoriosClick();
    QToolButton* tile = janela->tile("Saldo ");
    ASSERT_TRUE(tile->isEnabled());
    // QPointer turns null once its dialog is deleted, which is how the final check shows each
    // window is gone.
    QList<QPointer<QDialog>> abertos;
    QStringList rotulos;
    // Each screen opened is caught through telaAberta. A zero timer then runs inside its modal
    // loop, waits up to 5 s for lblSaldo to leave "Saldo Atual:", records the text and rejects the
    // dialog so click returns.
    QObject::connect(janela.get(), &TFrm_Principal::telaAberta, janela.get(), [&](QWidget* tela) {
        auto* d = qobject_cast<QDialog*>(tela);
        ASSERT_NE(d, nullptr);
        abertos.append(d);
        QTimer::singleShot(0, d, [&, d] {
            EXPECT_TRUE(d->isModal());
            EXPECT_EQ(d->windowTitle().left(16), "Relatórios Saldo");
            auto* l = d->findChild<QLabel*>("lblSaldo");
            if (l && QTest::qWaitFor([l] { return l->text() != "Saldo Atual:"; }, 5000))
                rotulos << l->text();
            d->reject();
        });
    });
    tile->click();
    // Two clicks must open two separate reports, each computed on its own.
    tile->click();
    ASSERT_EQ(abertos.size(), 2);
    // A company outside the credit list sees the whole difference.
    EXPECT_EQ(rotulos, (QStringList{"Atual: 100,00", "Atual: 100,00"}));
    EXPECT_TRUE(abertos[0].isNull() && abertos[1].isNull());  // each window is gone after use
    EXPECT_TRUE(rec.registros().isEmpty()) << rec.textos().join("|").toStdString();
}
#endif

// Exit: the companion is a script in the working directory that leaves a mark.
class Saida : public Principal {
protected:
    // The companion is written as a shell script named kCompanheiro in the working directory. It
    // touches companheiro.marca beside itself and is made executable for the owner.
    void SetUp() override {
        Principal::SetUp();
        QFile script(dir.file(kCompanheiro));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/companheiro.marca\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    // Polls every 50 ms while the event loop keeps running, until the mark exists or ms have
    // passed; a false answer therefore always takes the full time.
    bool marcaApareceu(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (QFile::exists(dir.file("companheiro.marca")))
                return true;
            QTest::qWait(50);
        }
        return false;
    }
};

TEST_F(Saida, NaoMantemOProgramaAberto) {
    janela->show();
    // "2" answers "Não": close is refused, the callback does not run and the window stays.
    rec.responde({"2"});
    EXPECT_FALSE(janela->close());
    EXPECT_EQ(encerrou, 0);
    EXPECT_TRUE(janela->isVisible());
    ASSERT_EQ(rec.registros().size(), 1);
    const Mensagem& m = rec.registros()[0].dialogo;
    EXPECT_EQ(m.titulo, "SAIR");
    EXPECT_EQ(m.texto, "Você realmente deseja sair?");
    EXPECT_EQ(m.icone, "PERGUNTA");
    EXPECT_EQ(m.textoBtn1, "Sim");
    EXPECT_EQ(m.corBtn1, 0xFFDF5447u);
    EXPECT_EQ(m.textoBtn2, "Não");
    EXPECT_EQ(m.corBtn2, 0xFFABABABu);
    // 300 ms is long enough to show the companion was not launched.
    EXPECT_FALSE(marcaApareceu(300));
}

TEST_F(Saida, SimIniciaCompanheiroEEncerra) {
    // Skipped when a process with the companion's name already runs, since the next test shows no
    // launch happens then.
    if (processoRodando(kCompanheiro))
        GTEST_SKIP() << "another TarvelleU.EXE runs on this machine";
    janela->show();
    rec.responde({"1"});
    janela->close();
    EXPECT_EQ(encerrou, 1);
    EXPECT_TRUE(marcaApareceu(5000));
}

TEST_F(Saida, SimComCompanheiroRodandoNaoIniciaOutro) {
    // A running process whose executable is named like the companion, in
    // another letter case.
    const QString copia = dir.file("tarvelleu.exe");
    // A copy of /bin/sleep named in lower case runs for 30 seconds; processoRodando must still
    // find it under kCompanheiro.
    ASSERT_TRUE(QFile::copy("/bin/sleep", copia));
    QFile::setPermissions(copia, QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    QProcess rodando;
    rodando.start(copia, {"30"});
    ASSERT_TRUE(rodando.waitForStarted());
    ASSERT_TRUE(processoRodando(kCompanheiro));

    janela->show();
    rec.responde({"1"});
    janela->close();
    EXPECT_EQ(encerrou, 1);
    // The program still shuts down, but no second companion starts. The sleeping process is then
    // killed and reaped.
    EXPECT_FALSE(marcaApareceu(1000));
    rodando.kill();
    rodando.waitForFinished();
}

// A QVBD.DB3 that is no database: one message, naming the file and saying it
// was left as it was; no alert without a text, no request to configure an
// installation whose file cannot take a configuration.
TEST(ArquivoNaoEBanco, UmaMensagemComOArquivoENadaMais) {
    WorkDir dir;
    const QString arquivo = dir.file("QVBD.DB3");
    // Plain text where the database file belongs; its bytes are compared at the end to show they
    // were left as they were.
    const QByteArray conteudo("Pedidos do dia\nCliente 12; produto 4; quantidade 3\n");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    MessageRecorder rec;
    {
        TFrm_Principal janela(false);
        janela.setEncerramento([] {});
        Tdm dm(dir.path());
        janela.setDataModule(&dm);
        janela.show();
        janela.FormActivate();
        // The short wait lets queued work run, so any second message is recorded before the count
        // is checked.
        QTest::qWait(20);
        ASSERT_EQ(rec.registros().size(), 1) << rec.textos().join(" / ").toStdString();
        const QString texto = rec.registros()[0].texto;
        EXPECT_TRUE(texto.startsWith("=>file is not a database")) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QDir::toNativeSeparators(arquivo))) << texto.toStdString();
        EXPECT_TRUE(texto.contains("não foi alterado")) << texto.toStdString();
        EXPECT_TRUE(janela.bSemDados());
        // Unlike a fresh installation, no synchronisation screen is opened.
        EXPECT_EQ(janela.telaSincronismo(), nullptr);

        // Opening the synchronisation screen later adds no empty alert either.
        rec.limpa();
        janela.tile("Sincronismo")->click();
        // Every text recorded while opening the screen must not end in two carriage returns and
        // must not be blank once trimmed.
        for (const QString& t : rec.textos()) {
            EXPECT_FALSE(t.endsWith("\r\r")) << t.toStdString();
            EXPECT_FALSE(t.trimmed().isEmpty());
        }
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), conteudo);
}

}  // namespace
