// An order taken from the "Pedidos" tile to the stored rows, on the real
// widgets over a real database file: the item editor's prices, discounts,
// surcharges and quantities, the order discount, the save and its backup;
// then the same order altered, a new one cancelled, and amounts typed wrong.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

#include "MessageRecorder.h"
#include "TestDirs.h"
#include "app/Form_Principal.h"
#include "core/CompanyConfig.h"
#include "core/regras/uMetodosUteis.h"
#include "data/sdm.h"
#include "grid/GradeModelo.h"
#include "history/Form_PedidoAnt.h"
#include "orders/EdicaoPedido.h"
#include "orders/PedidoModelo.h"
#include "orders/fmxCadastroPedidos.h"
#include "orders/uIncluirAlterarPedido.h"

// Readable texts in the failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace tv;
using tv::test::MessageRecorder;
using tv::test::WorkDir;

namespace {

const QString kCnpjCredito = QStringLiteral("12345678000199");

CompanyConfig empresaCredito() {
    CompanyConfig c = companyConfigPadrao();
    c.empresasCredito = {kCnpjCredito};
    return c;
}

// A credit-feature company with prices per client, the order discount row
// shown (discount mode 6) and a free sale price. Products: 1010 (UN, whole,
// maximum discount 10 %, volume 0,5), 1020 (KG, fractional), 1030 (KG in
// boxes of 12); client 10 buys from price table 5.
class PedidoCompleto : public ::testing::Test {
protected:
    void SetUp() override {
        bTruncaValores = true;
        janela = std::make_unique<TFrm_Principal>(false);
        dm = std::make_unique<Tdm>(dir.path());
        janela->setDataModule(dm.get());
    }
    // `porCliente`: prices from the client's price table (TAB_PRECO "C"),
    // which is what offers the order discount row; otherwise the product's
    // own prices, which carry the stock, the box size and the maximum discount.
    void configura(bool porCliente, const QString& cnpj = kCnpjCredito) {
        exec(QString("insert into DADOS (COPIA, EMPRESA, CNPJ, VENDEDOR, NOME_VEN, TAB_PRECO, CFG_CPG, CFG_PREVEN,"
                     " CFG_DESC_ACRE, DESC_MAX, DESC_PEDIDO, CFG_SALDO, END_VEN, BAIRRO_VEN, CIDADE_VEN, ESTADO_VEN,"
                     " EMAIL_VEN, CPF_VEN, CGC_VEN, EMAIL_POP, EMAIL_USER, EMAIL_SENHA, TAM_FONTE, NOME_FONTE,"
                     " CFG_POSICAO, TIPO_ITEM, TAM_ITEM, TEMA, USUARIO, SENHA, SERVER_VEN, BD_VEN, BD_USER, BD_SENHA,"
                     " SEV_FPGTO) values ('K7L8M9', 'Frigorífico Serra', '%1', 4, 'Paulo Reis', '%2', 'S', '3', '6',"
                     " 0, 0, '1', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', 'Jet', '', '', 'h', 'b',"
                     " 'u', 's', 'N')")
                 .arg(cnpj, porCliente ? "C" : "P"));
        exec("alter table ITEM add DESC_MAX double");
        exec("insert into CLIENTES (CODIGO_CLI, NOME_CLI, FANT_CLI, VENDEDOR, CODTAB_CLI) values"
             " (10, 'Ana Souza', 'Mercado Ana', 4, 5)");
        exec("insert into tipoped (CODIGO, NOME, COD_TIPOMOV, STATUS) values (1, 'VENDA', 3, 'A')");
        exec("insert into SIESTUNI (CODIGO_UNI, NOME_UNI, FRAC_UNI) values ('UN', 'Unidade', 'N'),"
             " ('KG', 'Quilo', 'S')");
        exec("insert into ITEM (CODITEM, DESCRICAO, UNIDADE, VENDANORM, CUSTMEDIO, PRECO_ENT, CUSTREPOS, SALATUAL,"
             " GRUPO, PESO_LIQ, QTD_CAIXA, DESC_MAX, CUBAG_ITM) values"
             " (1010, 'ARROZ', 'UN', 10, 5, 5, 5, 100, '001', 1, 0, 10, 0.5),"
             " (1020, 'FEIJÃO', 'KG', 8, 4, 4, 4, 40, '001', 1, 0, 0, 0),"
             " (1030, 'CARNE', 'KG', 20, 12, 12, 12, 300, '001', 1, 12, 0, 0)");
        exec("insert into SIESTTP (CONTROLE, CODCAD_TP, CODITEM, VENDANORM, DESCONTO) values"
             " (1, 5, 1010, 10, 0), (2, 5, 1020, 8, 0), (3, 5, 1030, 20, 0)");
    }
    void TearDown() override {
        destroiTelaPedidos();
        janela.reset();
        dm.reset();
        bTruncaValores = true;
    }
    void exec(const QString& sql) {
        QSqlQuery q(dm->conLite());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
    }
    // Every column of every row, read through a connection of its own.
    QStringList linhas(const QString& sql) {
        QStringList r;
        const QString nome = QStringLiteral("leitura");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(arquivo);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            while (q.next()) {
                QStringList c;
                for (int i = 0; i < q.record().count(); ++i)
                    c << q.record().fieldName(i) + "=" + (q.value(i).isNull() ? "NULL" : q.value(i).toString());
                r << c.join('|');
            }
        }
        QSqlDatabase::removeDatabase(nome);
        return r;
    }
    QStringList tudo() {
        return linhas("select * from PEDIDOS order by CODIGO_PED") + linhas("select * from PEDPROD order by CODIGO");
    }

    // ---- the screen
    TfrmCadPedidos* t() { return telaPedidos(); }
    template <typename T = QWidget>
    T* w(const char* nome) {
        T* x = t()->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    QString texto(const char* nome) { return w<QLineEdit>(nome)->text(); }
    QString legenda(const char* nome) { return w<QLabel>(nome)->text(); }
    void clica(const char* nome) { QTest::mouseClick(w<QAbstractButton>(nome), Qt::LeftButton); }
    // Clicks into the field, replaces its text by typing, and stays there.
    void digita(const char* nome, const QString& s) {
        auto* e = w<QLineEdit>(nome);
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, s);
    }
    void pagina(const char* nome) {
        auto* abas = w<QTabWidget>("tcPedidos");
        abas->setCurrentIndex(abas->indexOf(w(nome)));
    }
    // Picks a product on the lookup page the way the salesperson does: its
    // row, then Enter.
    void escolheNaLista(const QString& codigo) {
        GradeModelo* m = t()->uqProdutos();
        int linha = -1;
        for (int l = 0; l < m->rowCount(); ++l)
            if (m->valor(l, QStringLiteral("Codigo")).toString() == codigo)
                linha = l;
        ASSERT_GE(linha, 0) << codigo.toStdString();
        auto* g = w<QTableView>("gridCadProdutos");
        g->setCurrentIndex(m->index(linha, 0));
        QTest::keyClick(g, Qt::Key_Return);
    }

    // Runs `passos` inside the modal order screen opened by `abre`; the screen
    // is always closed afterwards (cancelled if the steps left it open).
    void naTela(const std::function<void()>& abre, const std::function<void()>& passos) {
        bool rodou = false;
        QTimer::singleShot(0, [&] {
            if (!t() || !t()->isVisible()) {
                if (QWidget* m = QApplication::activeModalWidget())
                    m->close();
                return;
            }
            rodou = true;
            // Leaving a field runs its rule only in the active window, as on a device.
            t()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(t()));
            passos();
            if (t()->isVisible()) {
                rec.responde({"1"});
                t()->btnCancelar();
            }
        });
        // A dialog left open by a fault must not hang the run.
        QTimer vigia;
        vigia.setSingleShot(true);
        QObject::connect(&vigia, &QTimer::timeout, [] {
            for (QWidget* m = QApplication::activeModalWidget(); m; m = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "modal left open: " << m->metaObject()->className() << " "
                              << m->objectName().toStdString();
                m->close();
                if (m == QApplication::activeModalWidget())
                    break;
            }
        });
        vigia.start(20000);
        abre();
        EXPECT_TRUE(rodou);
    }

    TFrm_PedidoAntigo* abreLista() {
        janela->show();
        janela->FormActivate();
        janela->tile("Pedidos")->click();
        return qobject_cast<TFrm_PedidoAntigo*>(janela->telaPedidos());
    }

    void cliente() {
        digita("edtCliente", "10");
        QTest::keyClick(w("edtCliente"), Qt::Key_Return);
        EXPECT_TRUE(t()->PermiteVenda);
    }
    // A product by its code, from the item grid's "Incluir".
    void produto(const char* codigo) {
        pagina("tbiProdutosGrid");
        clica("imgIncluirProd");
        digita("edtCodigoProduto", QString::fromLatin1(codigo));
        QTest::keyClick(w("edtCodigoProduto"), Qt::Key_Return);
    }
    // 10,00 with 5 % surcharge (10,50) × 3, then 10 % off the item: 3,15 off 31,50.
    void comDescontoEAcrescimo() {
        produto("1010");
        EXPECT_EQ(texto("edtPrecoVenda"), "10,00");
        digita("edtQuantidade", "3");
        digita("edtAcrecimoProdutoPerc", "5");
        digita("edtDescontoProdutoPerc", "10");
        w("edtComplementoProduto")->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(texto("edtAcrecimoProduto"), "0,50");
        EXPECT_EQ(texto("edtVrUnitario"), "10,50");
        EXPECT_EQ(texto("edtDescontoProduto"), "3,15");
        EXPECT_EQ(texto("edtDescontoProdutoPerc"), "10,0000");
        EXPECT_EQ(legenda("lblValorTotal"), "28,35");
        EXPECT_EQ(legenda("lblValorproFinal"), "9,45");
        clica("btnADDProduto");
    }
    // Fractional: 2,5 kg at 8,00.
    void fracionado() {
        produto("1020");
        EXPECT_EQ(legenda("lblDescricaoProduto"), "FEIJÃO");
        EXPECT_EQ(texto("edtPrecoVenda"), "8,00");
        EXPECT_EQ(texto("edtQuantidade"), "1,00");
        digita("edtQuantidade", "2,5");
        clica("btnADDProduto");
    }

    // The credit-feature company on the product's own prices: a fractional
    // product, one in boxes and one with a discount and a surcharge.
    void tomaPedidoCredito(bool salva = true) {
        cliente();
        EXPECT_TRUE(t()->copiaFoca);
        fracionado();
        ASSERT_EQ(t()->edicao()->modelo().nItens(), 1);
        EXPECT_EQ(legenda("lbVrTotalPedido"), "R$: 20,00");

        // Box mode: the quantity is the box size and follows the box count.
        produto("1030");
        EXPECT_EQ(legenda("lblDescricaoProduto"), "CARNE");
        EXPECT_EQ(texto("edtSaldoAtual"), "300,00");
        EXPECT_TRUE(w<QLineEdit>("edtQuantidade")->isReadOnly());
        EXPECT_EQ(texto("edtQuantidade"), "12,00");
        EXPECT_EQ(texto("edtVirtualUnid"), "1,00");
        clica("imgMais");
        EXPECT_EQ(texto("edtVirtualUnid"), "2,00");
        EXPECT_EQ(texto("edtQuantidade"), "24,00");
        EXPECT_EQ(texto("edtQtdCaixa"), "12,00");
        EXPECT_EQ(texto("edtPeso"), "2,00");
        EXPECT_EQ(legenda("lblValorTotal"), "480,00");
        clica("btnADDProduto");
        ASSERT_EQ(t()->edicao()->modelo().nItens(), 2);
        EXPECT_EQ(legenda("lbVrTotalPedido"), "R$: 500,00");

        comDescontoEAcrescimo();
        ASSERT_EQ(t()->edicao()->modelo().nItens(), 3);
        EXPECT_EQ(legenda("lbl_total_Produtos"), "R$: 528,35");
        EXPECT_EQ(legenda("lbl_Cubagem_Total_produtos"), "1,50m3");
        EXPECT_EQ(legenda("lbVrTotalPedido"), "R$: 528,35");
        // Product prices offer no order discount row.
        EXPECT_TRUE(w("lytDescontoPedido")->isHidden());
        if (salva)
            clica("img_salvar");
    }

    WorkDir dir;
    MessageRecorder rec;
    const CompanyConfig config = empresaCredito();
    CompanyConfigScope empresa{config};
    std::unique_ptr<TFrm_Principal> janela;
    std::unique_ptr<Tdm> dm;
    QString arquivo = dir.file(QStringLiteral("QVBD.DB3"));
};

TEST_F(PedidoCompleto, DoTileAoPedidoGravadoComCopiaDeSeguranca) {
    configura(false);
    TFrm_PedidoAntigo* lista = abreLista();
    ASSERT_NE(lista, nullptr);
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);

    naTela([&] { lista->findChild<QPushButton*>("btnIncluir")->click(); }, [&] { tomaPedidoCredito(); });
    EXPECT_FALSE(t()->isVisible());
    EXPECT_FALSE(rec.contem("Erro")) << rec.textos().join(" | ").toStdString();
    EXPECT_FALSE(rec.contem("Atípica")) << rec.textos().join(" | ").toStdString();

    // The header: 20,00 + 480,00 + 28,35, no down payment, no order discount.
    const QStringList pedidos = linhas("select * from PEDIDOS");
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0],
              "CODIGO_PED=1|DATA_PED=" + hoje +
                  "|TIPO_PED=1|CDCLI_PED=10|CDCPG_PED=0|VRTOT_PED=528.35|VRENT_PED=0|VR_DESC=0|VR_ACRE=0|"
                  "TX_COMISSAO=0|TBL_PRECO=NULL|REF_PED=1|NF_NO_PED=NULL|NF_SERPED=NULL|LOTE_WEB=NULL|COD_TM_PED=3|"
                  "CODDOC_PED=100|COD_VE_PED=4|FORM_PGTO=NULL|FILIAL=NULL|COD_MAPA=0|NOME=|OBS_PED=|STATUS_PED=V|"
                  "no_nf_col=0|ser_nf_col=0|dt_nf_col=" +
                  hoje + "|vr_nf_col=0|PERC_DESC_PED=0");

    // The items, in the order they were taken.
    const QStringList itens = linhas(
        "select CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED, DESC_UN_PED, QTDE_PED, VRUNIT_PED, PRVEN_PED,"
        " DESC_P_PED, DESC_PED, ACREC_P_PED, ACREC_PED, VR_TOTA_PED, LOTE_WEB from PEDPROD order by CODIGO");
    EXPECT_EQ(itens,
              (QStringList{
                  "CODIGO=1|CODIGO_PED=1|CODPRO_PED=1020|DESCRICAO_PED=FEIJÃO|DESC_UN_PED=KG|QTDE_PED=2.5|"
                  "VRUNIT_PED=8|PRVEN_PED=8|DESC_P_PED=0|DESC_PED=0|ACREC_P_PED=0|ACREC_PED=0|VR_TOTA_PED=20|"
                  "LOTE_WEB=NULL",
                  "CODIGO=2|CODIGO_PED=1|CODPRO_PED=1030|DESCRICAO_PED=CARNE|DESC_UN_PED=KG|QTDE_PED=24|"
                  "VRUNIT_PED=20|PRVEN_PED=20|DESC_P_PED=0|DESC_PED=0|ACREC_P_PED=0|ACREC_PED=0|VR_TOTA_PED=480|"
                  "LOTE_WEB=NULL",
                  "CODIGO=3|CODIGO_PED=1|CODPRO_PED=1010|DESCRICAO_PED=ARROZ|DESC_UN_PED=UN|QTDE_PED=3|"
                  "VRUNIT_PED=10.5|PRVEN_PED=10|DESC_P_PED=10|DESC_PED=3.15|ACREC_P_PED=0|ACREC_PED=0|"
                  "VR_TOTA_PED=28.35|LOTE_WEB=NULL",
              }));

    // The backup holds the saved order.
    const QString copia = dir.file(QStringLiteral("BackUp/QVBD.DB3"));
    ASSERT_TRUE(QFile::exists(copia));
    const QString original = arquivo;
    arquivo = copia;
    EXPECT_EQ(linhas("select CODIGO_PED, VRTOT_PED from PEDIDOS"), (QStringList{"CODIGO_PED=1|VRTOT_PED=528.35"}));
    EXPECT_EQ(linhas("select count(*) n from PEDPROD"), (QStringList{"n=3"}));
    arquivo = original;

    // The list shows the order and stands on it.
    EXPECT_EQ(lista->pedidoAtual(), std::optional<int>(1));
    EXPECT_GE(lista->modelo()->rowCount(), 1);
}

// Prices per client offer the order discount: 10 % of 48,35 is 4,835,
// stored truncated as 4,83.
TEST_F(PedidoCompleto, DescontoDoPedidoPorPercentual) {
    configura(true, QStringLiteral("99888777000166"));
    TFrm_PedidoAntigo* lista = abreLista();
    ASSERT_NE(lista, nullptr);
    naTela([&] { lista->findChild<QPushButton*>("btnIncluir")->click(); }, [&] {
        cliente();
        EXPECT_FALSE(t()->copiaFoca);
        fracionado();
        comDescontoEAcrescimo();
        ASSERT_EQ(t()->edicao()->modelo().nItens(), 2);
        EXPECT_EQ(legenda("lbVrTotalPedido"), "R$: 48,35");
        pagina("tbiDadosPedido");
        EXPECT_FALSE(w("lytDescontoPedido")->isHidden());
        // 100 % is refused and leaves the discount as it was.
        digita("edtPercDescPed", "100");
        w("EdtNome")->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(rec.contem("Porcentagem do desconto não pode ser igual ou superior a 100%!"));
        EXPECT_EQ(texto("edtDesconto"), "0,00");
        // The plus image from 9 gives 10 %; saving with the field focused runs its rule.
        digita("edtPercDescPed", "9");
        clica("imgMaisDescPedido");
        EXPECT_EQ(texto("edtPercDescPed"), "10,0000");
        EXPECT_EQ(texto("edtDesconto"), "4,83");
        EXPECT_EQ(legenda("lbVrTotalPedido"), "R$: 43,52");
        digita("edtPercDescPed", "10");
        clica("img_salvar");
    });
    EXPECT_FALSE(rec.contem("Atípica")) << rec.textos().join(" | ").toStdString();
    EXPECT_EQ(linhas("select VRTOT_PED, VR_DESC, PERC_DESC_PED from PEDIDOS"),
              (QStringList{"VRTOT_PED=43.52|VR_DESC=4.83|PERC_DESC_PED=10"}));
    EXPECT_EQ(linhas("select CODPRO_PED, QTDE_PED, VRUNIT_PED, PRVEN_PED, DESC_P_PED, DESC_PED, VR_TOTA_PED"
                     " from PEDPROD order by CODIGO"),
              (QStringList{"CODPRO_PED=1020|QTDE_PED=2.5|VRUNIT_PED=8|PRVEN_PED=8|DESC_P_PED=0|DESC_PED=0|"
                           "VR_TOTA_PED=20",
                           "CODPRO_PED=1010|QTDE_PED=3|VRUNIT_PED=10.5|PRVEN_PED=10|DESC_P_PED=10|DESC_PED=3.15|"
                           "VR_TOTA_PED=28.35"}));
    EXPECT_EQ(lista->pedidoAtual(), std::optional<int>(1));
}

TEST_F(PedidoCompleto, AlteraItemEExcluiOutroDoPedidoGravado) {
    configura(false);
    TFrm_PedidoAntigo* lista = abreLista();
    ASSERT_NE(lista, nullptr);
    naTela([&] { lista->findChild<QPushButton*>("btnIncluir")->click(); }, [&] { tomaPedidoCredito(); });
    ASSERT_EQ(linhas("select CODIGO_PED from PEDIDOS"), (QStringList{"CODIGO_PED=1"}));
    rec.limpa();

    naTela([&] { lista->findChild<QPushButton*>("btnAlterar")->click(); }, [&] {
        EXPECT_EQ(t()->iOpcao, kModoAlteracao);
        ASSERT_EQ(t()->edicao()->modelo().nItens(), 3);
        pagina("tbiProdutosGrid");
        auto* grade = w<QTableView>("wwdgProdutos2");
        // The fractional item: 2,5 → 4 kg.
        grade->setCurrentIndex(grade->model()->index(0, 0));
        rec.responde({"1"});
        clica("imgAlterarProd");
        EXPECT_EQ(texto("edtQuantidade"), "2,50");
        digita("edtQuantidade", "4");
        clica("btnAlteraProduto");
        // The box item goes.
        grade->setCurrentIndex(grade->model()->index(1, 0));
        rec.responde({"1"});
        clica("imgExluirProd");
        EXPECT_EQ(t()->edicao()->modelo().nItens(), 2);
        // 32,00 + 28,35.
        EXPECT_EQ(legenda("lbl_total_Produtos"), "R$: 60,35");
        EXPECT_EQ(legenda("lbVrTotalPedido"), "R$: 60,35");
        clica("img_salvar");
    });
    EXPECT_FALSE(rec.contem("Atípica")) << rec.textos().join(" | ").toStdString();
    EXPECT_EQ(linhas("select CODIGO_PED, VRTOT_PED, VR_DESC from PEDIDOS"),
              (QStringList{"CODIGO_PED=1|VRTOT_PED=60.35|VR_DESC=0"}));
    EXPECT_EQ(linhas("select CODIGO, CODPRO_PED, QTDE_PED, VR_TOTA_PED from PEDPROD order by CODIGO"),
              (QStringList{"CODIGO=1|CODPRO_PED=1020|QTDE_PED=4|VR_TOTA_PED=32",
                           "CODIGO=3|CODPRO_PED=1010|QTDE_PED=3|VR_TOTA_PED=28.35"}));
    EXPECT_EQ(lista->pedidoAtual(), std::optional<int>(1));
}

// A save that fails keeps the screen open with its order; saving again
// stores the header once and every item once.
TEST_F(PedidoCompleto, SalvarQueFalhouPodeSerRepetido) {
    configura(false);
    exec("create table trava (x integer)");
    exec("insert into trava values (1)");
    exec("create trigger falha before insert on PEDPROD when exists (select 1 from trava)"
         " begin select raise(abort, 'disco cheio'); end");
    TFrm_PedidoAntigo* lista = abreLista();
    ASSERT_NE(lista, nullptr);
    naTela([&] { lista->findChild<QPushButton*>("btnIncluir")->click(); }, [&] {
        tomaPedidoCredito(false);
        rec.limpa();
        clica("img_salvar");
        EXPECT_TRUE(t()->isVisible());
        EXPECT_TRUE(rec.contem("Situação Atípica")) << rec.textos().join(" | ").toStdString();
        EXPECT_TRUE(rec.contem("disco cheio"));
        // The cause goes away (on the screen's own connection); save again.
        exec("delete from trava");
        rec.limpa();
        clica("img_salvar");
        EXPECT_FALSE(t()->isVisible());
        EXPECT_FALSE(rec.contem("Atípica")) << rec.textos().join(" | ").toStdString();
    });
    EXPECT_EQ(linhas("select CODIGO_PED, VRTOT_PED from PEDIDOS"), (QStringList{"CODIGO_PED=1|VRTOT_PED=528.35"}));
    EXPECT_EQ(linhas("select CODIGO, CODPRO_PED from PEDPROD order by CODIGO"),
              (QStringList{"CODIGO=1|CODPRO_PED=1020", "CODIGO=2|CODPRO_PED=1030", "CODIGO=3|CODPRO_PED=1010"}));
}

TEST_F(PedidoCompleto, CancelarPedidoNovoNaoMudaNada) {
    configura(false);
    TFrm_PedidoAntigo* lista = abreLista();
    ASSERT_NE(lista, nullptr);
    naTela([&] { lista->findChild<QPushButton*>("btnIncluir")->click(); }, [&] { tomaPedidoCredito(); });
    const QStringList antes = tudo();
    ASSERT_EQ(antes.size(), 4);

    naTela([&] { lista->findChild<QPushButton*>("btnIncluir")->click(); }, [&] {
        digita("edtCliente", "10");
        QTest::keyClick(w("edtCliente"), Qt::Key_Return);
        pagina("tbiProdutosGrid");
        clica("imgIncluirProd");
        digita("edtCodigoProduto", "1020");
        QTest::keyClick(w("edtCodigoProduto"), Qt::Key_Return);
        digita("edtQuantidade", "7");
        clica("btnADDProduto");
        ASSERT_EQ(t()->edicao()->modelo().nItens(), 1);
        pagina("tbiProdutosGrid");
        rec.responde({"1"});   // "Deseja Cancelar este Novo Pedido?"
        clica("img_cancelar");
        EXPECT_FALSE(t()->isVisible());
    });
    EXPECT_EQ(tudo(), antes);
}

// Amounts typed wrong never crash and never reach a stored amount silently:
// the field gets its last readable value back with a message, or the
// thousands separator is read as the user meant it.
TEST_F(PedidoCompleto, ValoresDigitadosErrados) {
    configura(true, QStringLiteral("99888777000166"));
    TFrm_PedidoAntigo* lista = abreLista();
    ASSERT_NE(lista, nullptr);
    struct Caso {
        const char* campo;
        const char* digitado;
        const char* fica;        // the field after leaving it
        bool mensagem;           // a message was shown
    };
    const Caso casos[] = {
        {"edtVrUnitario", "1.234,50", "1.234,50", false},   // thousands separator: a price above the table
        {"edtVrUnitario", "12,3,4", "10,00", true},
        {"edtVrUnitario", "abc", "10,00", true},
        {"edtVrUnitario", "99999999999999999999", "10,00", true},
        {"edtDescontoProdutoPerc", "1,2,3", "0,0000", true},
        {"edtDescontoProduto", "x1", "0,00", true},
        {"edtAcrecimoProdutoPerc", "5%", "0,0000", true},
        {"edtQuantidade", "3,,", "1", true},
    };
    naTela([&] { lista->findChild<QPushButton*>("btnIncluir")->click(); }, [&] {
        digita("edtCliente", "10");
        QTest::keyClick(w("edtCliente"), Qt::Key_Return);
        pagina("tbiProdutosGrid");
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.campo) + " " + c.digitado);
            clica("imgIncluirProd");
            if (texto("edtCodigoProduto").isEmpty()) {
                digita("edtCodigoProduto", "1010");
                QTest::keyClick(w("edtCodigoProduto"), Qt::Key_Return);
            }
            ASSERT_EQ(texto("edtPrecoVenda"), "10,00");
            rec.limpa();
            auto* e = w<QLineEdit>(c.campo);
            e->setFocus(Qt::MouseFocusReason);
            e->setText(QString::fromUtf8(c.digitado));   // what a paste leaves
            w("edtComplementoProduto")->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(texto(c.campo), QString::fromUtf8(c.fica));
            EXPECT_EQ(rec.contem("Valor Inválido"), c.mensagem) << rec.textos().join(" | ").toStdString();
            // The item total is still a readable amount.
            EXPECT_FALSE(legenda("lblValorTotal").isEmpty());
            clica("btnCancelProduto");
        }
        // The order discount: letters and more than the money type holds.
        pagina("tbiDadosPedido");
        for (const char* ruim : {"dez", "1,0,0", "99999999999999999999"}) {
            rec.limpa();
            auto* e = w<QLineEdit>("edtDesconto");
            e->setFocus(Qt::MouseFocusReason);
            e->setText(QString::fromUtf8(ruim));
            w("EdtNome")->setFocus(Qt::TabFocusReason);
            EXPECT_TRUE(rec.contem("Valor Inválido")) << ruim;
            EXPECT_EQ(texto("edtDesconto"), "0,00") << ruim;
        }
    });
    EXPECT_EQ(linhas("select count(*) n from PEDIDOS"), (QStringList{"n=0"}));
}

}  // namespace
