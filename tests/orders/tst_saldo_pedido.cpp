// The credit balance on the order screen of a credit-feature company
// ("Calcular", the star on the complement, the movement of an added item, an
// order being changed counted once) and the copy of the client's last order,
// over a real local database and the real widgets.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ApoioPedido.h"
#include "PedidosSaldo.h"
#include "core/CompanyConfig.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/RegrasItens.h"
#include "core/regras/SaldoCredito.h"
#include "core/regras/uMetodosUteis.h"
#include "orders/DuplicaPedido.h"
#include "orders/EdicaoPedido.h"
#include "orders/PedidoModelo.h"
#include "orders/fmxCadastroPedidos.h"
#include "orders/uIncluirAlterarPedido.h"

using namespace tv;

namespace {

Currency m(double v) { return Currency::deDouble(v); }

const QString kCnpjCredito = QStringLiteral("22222222000122");

// Products 1010 (table 10,00, maximum discount 10 %), 2020 (table 20,00) and
// 3030 (table 30,00); price table 5 has 1010 at 11,00 and 2020 at 21,00 but
// not 3030. Client 1's orders: 1 (older) and 3 (its last: 1010, 2020, 1010
// again, 3030, sold above the table and with a discount); client 2's order 2.
class BaseSaldo : public test::BasePedido {
protected:
    void SetUp() override {
        BasePedido::SetUp();
        auto ex = [&](const QString& sql, const QVariantList& v = {}) {
            ASSERT_TRUE(shell_->executa(sql, v)) << sql.toStdString();
        };
        ASSERT_TRUE(test::comDescMax(*shell_));
        const QString item = QStringLiteral(
            "insert into ITEM (CODITEM, DESCRICAO, UNIDADE, VENDANORM, CUSTMEDIO, PRECO_ENT, CUSTREPOS, SALATUAL,"
            " GRUPO, PESO_LIQ, QTD_CAIXA, DESC_MAX) values (?,?,?,?,?,?,?,?,?,?,?,?)");
        ex(item, {1010, "ARROZ", "UN", 10, 7, 8, 9, 100, "001", 1, 0, 10});
        ex(item, {2020, "FEIJÃO", "UN", 20, 17, 18, 19, 100, "001", 1, 0, 0});
        ex(item, {3030, "MILHO", "UN", 30, 27, 28, 29, 100, "001", 1, 0, 0});
        ex("insert into SIESTUNI (CODIGO_UNI, NOME_UNI, FRAC_UNI) values ('UN', 'Unidade', 'N')");
        ex("insert into SIESTTP (CONTROLE, CODCAD_TP, CODITEM, VENDANORM, DESCONTO) values"
           " (1, 5, 1010, 11, 0), (2, 5, 2020, 21, 0)");
        ex("insert into tipoped (CODIGO, NOME, TP_PRECO) values (1, 'Venda', '2'), (2, 'Custo', '1')");
        for (int c : {1, 2, 7})
            ASSERT_TRUE(shell_->cliente(c, QStringLiteral("Cliente %1").arg(c), QStringLiteral("F"),
                                        QStringLiteral("Cidade"), QStringLiteral("SP"), 1));
    }
    // An order of `cliente` dated `data`.
    void pedido(qint64 codigo, int cliente, const QString& data = QStringLiteral("2024-03-01")) {
        ASSERT_TRUE(shell_->executa(
            QStringLiteral("insert into PEDIDOS (CODIGO_PED, DATA_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, COD_TM_PED,"
                           " CODDOC_PED, COD_VE_PED, STATUS_PED, TIPO_PED) values (?, ?, ?, 1, 0, 5, 1, 1, 'V', 1)"),
            {codigo, data, cliente}));
    }
    void item(const test::ItemGravado& i, const QString& un = QStringLiteral("UN"), double txCom = 0) {
        ASSERT_TRUE(test::itemSaldo(*shell_, i));
        ASSERT_TRUE(shell_->executa(QStringLiteral("update PEDPROD set DESC_UN_PED = ?, TX_COM = ? where CODIGO = ?"),
                                    {un, txCom, i.codigo}));
    }
    void ultimosPedidos() {
        pedido(1, 1);
        item({1, 1, 2020, 9, 20, 20});
        pedido(2, 2);
        item({2, 2, 1010, 4, 10, 10});
        pedido(3, 1);
        item({3, 3, 1010, 2, 12, 10, 5, 1.2, 0, QStringLiteral("lado A")}, "UN", 1.5);
        item({4, 3, 2020, 3, 25, 20});
        item({5, 3, 1010, 7, 10, 10});
        item({6, 3, 3030, 1, 30, 30});
    }
};

QString resumo(const QList<ItemPedido>& itens) {
    QStringList r;
    for (const ItemPedido& i : itens)
        r << QStringLiteral("%1 q%2 u%3 t%4 T%5 d%6/%7 a%8/%9 c%10 [%11] %12 %13")
                 .arg(i.codProduto, FormataMoedaCurta(i.quantidade), FormataMoedaCurta(i.vrUnitario),
                      FormataMoedaCurta(i.prVenda), FormataMoedaCurta(i.total), FormataMoedaCurta(i.descPerc),
                      FormataMoedaCurta(i.desconto), FormataMoedaCurta(i.acrePerc), FormataMoedaCurta(i.acrescimo))
                 .arg(FormataMoedaCurta(i.txComissao), i.complemento, i.descricao, i.unidade);
    return r.join(QStringLiteral(" | "));
}

// ---------------------------------------------------------------- copy, without widgets

TEST_F(BaseSaldo, UltimoPedidoDoCliente) {
    ultimosPedidos();
    const struct {
        const char* nome;
        ConsultaDuplicacao c;
        QStringList noPedido;
        QString esperado;
    } casos[] = {
        // A, B, A: each product once, with the first quantity, today's price
        // of the product record, no discount or surcharge.
        {"cadastro", {"1", false, 0, "1"}, {},
         "1010 q2 u10 t10 T20 d0/0 a0/0 c1,5 [lado A] X UN | 2020 q3 u20 t20 T60 d0/0 a0/0 c0 [] X UN"
         " | 3030 q1 u30 t30 T30 d0/0 a0/0 c0 [] X UN"},
        // The order type's price kind picks the column (1: CUSTMEDIO).
        {"tipo de preço", {"1", false, 0, "2"}, {},
         "1010 q2 u7 t7 T14 d0/0 a0/0 c1,5 [lado A] X UN | 2020 q3 u17 t17 T51 d0/0 a0/0 c0 [] X UN"
         " | 3030 q1 u27 t27 T27 d0/0 a0/0 c0 [] X UN"},
        // Prices per client: 3030 left the price table and comes without price.
        {"tabela do cliente", {"1", true, 5, "1"}, {},
         "1010 q2 u11 t11 T22 d0/0 a0/0 c1,5 [lado A] X UN | 2020 q3 u21 t21 T63 d0/0 a0/0 c0 [] X UN"
         " | 3030 q1 u0 t0 T0 d0/0 a0/0 c0 [] X UN"},
        {"outro cliente", {"2", false, 0, "1"}, {}, "1010 q4 u10 t10 T40 d0/0 a0/0 c0 [] X UN"},
        {"já no pedido", {"2", false, 0, "1"}, {"1010"}, ""},
        {"sem pedidos", {"9", false, 0, "1"}, {}, ""},
        {"código que não é número", {"1 or 1=1", false, 0, "1"}, {}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const ResultadoDuplicacao r = itensUltimoPedido(dm(), c.c, c.noPedido);
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        EXPECT_EQ(resumo(r.itens), c.esperado);
    }
}

TEST_F(BaseSaldo, ProdutoQueSaiuDoCadastroVemSemPreco) {
    ultimosPedidos();
    ASSERT_TRUE(shell_->executa(QStringLiteral("delete from ITEM where CODITEM = 2020")));
    const ResultadoDuplicacao r = itensUltimoPedido(dm(), {"1", false, 0, "1"});
    EXPECT_TRUE(r.erro.isEmpty());
    EXPECT_EQ(resumo(r.itens),
              "1010 q2 u10 t10 T20 d0/0 a0/0 c1,5 [lado A] X UN | 2020 q3 u0 t0 T0 d0/0 a0/0 c0 [] X UN"
              " | 3030 q1 u30 t30 T30 d0/0 a0/0 c0 [] X UN");
}

TEST_F(BaseSaldo, ErroDoBancoGuardaOQueVeioAntes) {
    ultimosPedidos();
    // A price beyond the money type on the second product stops the copy there.
    ASSERT_TRUE(shell_->executa(QStringLiteral("update ITEM set VENDANORM = 1e300 where CODITEM = 2020")));
    const ResultadoDuplicacao r = itensUltimoPedido(dm(), {"1", false, 0, "1"});
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_EQ(resumo(r.itens), "1010 q2 u10 t10 T20 d0/0 a0/0 c1,5 [lado A] X UN");
}

TEST(FonteSaldoCredito, ZeroSemFonte) {
    defineFonteSaldoCredito({});
    EXPECT_EQ(SaldoCreditoAtual(), Currency());
    defineFonteSaldoCredito([] { return m(12.5); });
    EXPECT_EQ(SaldoCreditoAtual(), m(12.5));
    defineFonteSaldoCredito({});
    EXPECT_EQ(SaldoCreditoAtual(), Currency());
}

// ---------------------------------------------------------------- the screen

class TelaSaldo : public test::ComTelaPedido<BaseSaldo> {
protected:
    void SetUp() override {
        ComTelaPedido::SetUp();
        CompanyConfig c = companyConfigPadrao();
        c.empresasCredito = {kCnpjCredito};
        config_ = c;
        escopo_ = std::make_unique<CompanyConfigScope>(config_);
        // Product prices, no payment form asked, a credit-feature company.
        test::configuraEmpresa(shell_->settings(), {.cnpj = kCnpjCredito});
        msgs_.limpa();
    }
    void TearDown() override {
        ComTelaPedido::TearDown();
        escopo_.reset();
    }
    TfrmCadPedidos& abre(int modo = kModoInclusao) {
        TfrmCadPedidos& t = ComTelaPedido::abre(modo);
        t.PermiteVenda = true;
        // These cases cover the balance: the pricing rules (tst_pedido_completo
        // also runs a credit-feature company) are replaced so that the typed
        // amounts are the ones the balance reads.
        precoSimples();
        // Stand-in for the order total.
        t.ganchos().calculaTotalPedido = [this] { ++totais_; };
        return t;
    }
    // Adds a product through the item editor with quantity and unit price.
    void adiciona(const QString& codigo, const QString& qtd, const QString& unitario,
                  const QString& acrescimo = QStringLiteral("0,00")) {
        clica("imgIncluirProd");
        digita("edtCodigoProduto", codigo);
        QTest::keyClick(w("edtCodigoProduto"), Qt::Key_Return);
        digita("edtQuantidade", qtd);
        digita("edtVrUnitario", unitario);
        digita("edtAcrecimoProduto", acrescimo);
        tela_->ganchosItem().calculaItem();
        clica("btnADDProduto");
    }
    QString calcular() {
        EXPECT_TRUE(w("btnConsultarSaldo")->isEnabled());
        clica("btnConsultarSaldo");
        return texto("edtVrCredito");
    }

    CompanyConfig config_;
    std::unique_ptr<CompanyConfigScope> escopo_;
    int totais_ = 0;
};

TEST_F(TelaSaldo, CalcularMostraOSaldoELeituraDasRegras) {
    // Stored: 2 × (60 − 10) above the table = 100 → 15,00.
    pedido(1, 1);
    item({1, 1, 1010, 2, 60, 10});
    TfrmCadPedidos& t = abre();
    // The credit row lives in the item editor.
    EXPECT_TRUE(w("TabProdutos")->isAncestorOf(w("lytCredito")));
    EXPECT_FALSE(w("lytCredito")->isHidden());
    EXPECT_TRUE(!w("edtVrCredito")->isHidden() && static_cast<QLineEdit*>(w("edtVrCredito"))->isReadOnly());
    EXPECT_EQ(w<QPushButton>("btnConsultarSaldo")->text(), "Calcular");
    EXPECT_EQ(w<QLabel>("lblValorCredito")->text(), "Valor Crédito:");

    EXPECT_EQ(calcular(), "15,00");
    EXPECT_EQ(t.saldoAcre, m(15));
    // The pricing rules read the same balance.
    EXPECT_EQ(SaldoCreditoAtual(), m(15));
    EXPECT_TRUE(msgs_.textos().isEmpty()) << msgs_.textos().join(" | ").toStdString();

    // Discount beyond the maximum only: 200 × (15 − 10) % = −10 → shown 0,00.
    ASSERT_TRUE(shell_->executa(QStringLiteral("delete from PEDPROD")));
    item({2, 1, 1010, 20, 10, 10, 15, 30});
    EXPECT_EQ(calcular(), "0,00");
    EXPECT_EQ(SaldoCreditoAtual(), m(0));
}

TEST_F(TelaSaldo, SemRecursoDeCreditoNaoHaSaldo) {
    pedido(1, 1);
    item({1, 1, 1010, 2, 60, 10});
    shell_->settings().CNPJ_Emp = QStringLiteral("33333333000133");
    TfrmCadPedidos& t = abre();
    EXPECT_TRUE(w("lytCredito")->isHidden());
    EXPECT_FALSE(t.copiaFoca);
    t.saldoAcre = m(99);   // left by a credit-feature company earlier in the run
    EXPECT_EQ(SaldoCreditoAtual(), m(0));
}

TEST_F(TelaSaldo, EstrelaNoComplemento) {
    abre();
    const struct {
        QString antes, depois;
    } casos[] = {
        {"abc", "*abc"}, {"*abc", "*abc"}, {"", "*"}, {"   ", "*   "}, {"ab*c", "ab*c"}, {"abc*", "*abc*"},
        {QString(100, 'x'), "*" + QString(99, 'x')},   // the field keeps its 100 characters
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.antes.left(10).toStdString());
        w<QLineEdit>("edtComplementoProduto")->setText(c.antes);
        clica("imgAsterisco");
        EXPECT_EQ(texto("edtComplementoProduto"), c.depois);
    }
}

TEST_F(TelaSaldo, MovimentoNaInclusaoERecalculo) {
    TfrmCadPedidos& t = abre();
    t.saldoAcre = Currency();
    // 2 × 12,00 against a table of 2 × 10,00: (24 − 20) × 0,15 = 0,60; a
    // surcharge of 1,00 earns 0,15 more.
    adiciona("1010", "2", "12,00", "1,00");
    ASSERT_EQ(itens().size(), 1);
    EXPECT_EQ(t.saldoAcre, m(0.75));
    EXPECT_EQ(SaldoCreditoAtual(), m(0.75));
    // Sold at the table: no movement.
    adiciona("2020", "1", "20,00");
    ASSERT_EQ(itens().size(), 2);
    EXPECT_EQ(t.saldoAcre, m(0.75));
    // The recomputation replaces the running value: the items on the screen
    // (two new rows, both without a stored number) count once each.
    adiciona("3030", "1", "40,00");
    EXPECT_EQ(t.saldoAcre, m(2.25));
    EXPECT_EQ(calcular(), "2,10");
    // Deleting recomputes.
    auto* g = w<QTableView>("wwdgProdutos2");
    g->setCurrentIndex(g->model()->index(2, 0));
    msgs_.responde({"1"});
    clica("imgExluirProd");
    ASSERT_EQ(itens().size(), 2);
    EXPECT_EQ(t.saldoAcre, m(0.6));
    EXPECT_FALSE(msgs_.contem("Situação")) << msgs_.textos().join(" | ").toStdString();
}

TEST_F(TelaSaldo, DoisItensAcimaDaTabelaSomam) {
    TfrmCadPedidos& t = abre();
    adiciona("1010", "1", "20,00");
    adiciona("2020", "1", "30,00");
    ASSERT_EQ(itens().size(), 2);
    EXPECT_EQ(calcular(), "3,00");
    EXPECT_EQ(t.saldoAcre, m(3));
}

TEST_F(TelaSaldo, PedidoAlteradoContaUmaVez) {
    // Order 1 (being changed): 2 × (60 − 10) above → 15,00; order 2: 1 × 10 above → 1,50.
    pedido(1, 1);
    item({1, 1, 1010, 2, 60, 10});
    pedido(2, 2);
    item({2, 2, 2020, 1, 30, 20});
    shell_->defineUltimoPedido(1);
    TfrmCadPedidos& t = abre(kModoAlteracao);
    ASSERT_EQ(itens().size(), 1);
    EXPECT_EQ(calcular(), "16,50") << msgs_.textos().join(" | ").toStdString();   // not 31,50: the stored item is on the screen

    // While the item is open for a change it is left out; saved with a new
    // price it counts once with that price.
    auto* g = w<QTableView>("wwdgProdutos2");
    g->setCurrentIndex(g->model()->index(0, 0));
    msgs_.responde({"1"});
    clica("imgAlterarProd");
    ASSERT_EQ(pagina(), w("tbiProdutos"));
    EXPECT_EQ(calcular(), "1,50");
    digita("edtVrUnitario", "20,00");
    t.ganchosItem().calculaItem();
    clica("btnAlteraProduto");
    EXPECT_EQ(itens()[0].vrUnitario, m(20));
    EXPECT_EQ(t.saldoAcre, m(4.5));   // 1,50 + 2 × 10 × 0,15
    EXPECT_EQ(calcular(), "4,50");
    EXPECT_FALSE(msgs_.contem("Situação")) << msgs_.textos().join(" | ").toStdString();
}

TEST_F(TelaSaldo, CopiaOUltimoPedido) {
    ultimosPedidos();
    TfrmCadPedidos& t = abre();
    EXPECT_FALSE(w("imgDuplicar")->isHidden());
    EXPECT_EQ(w<QLabel>("lbl2_DescBuscaUltPedido")->text(), "Busca  Produtos do Último Pedido");

    // No client yet: only the message.
    for (const QString cliente : {"", "0"}) {
        msgs_.limpa();
        w<QLineEdit>("edtCliente")->setText(cliente);
        clica("imgDuplicar");
        EXPECT_EQ(msgs_.textos(), QStringList{"Cliente não informado"});
        EXPECT_EQ(itens().size(), 0);
        EXPECT_EQ(pagina(), w("tbiDadosPedido"));
    }

    msgs_.limpa();
    w<QLineEdit>("edtCliente")->setText("1");
    clica("imgDuplicar");
    EXPECT_TRUE(msgs_.textos().isEmpty()) << msgs_.textos().join(" | ").toStdString();
    EXPECT_EQ(resumo(itens()),
              "1010 q2 u10 t10 T20 d0/0 a0/0 c1,5 [lado A] X UN | 2020 q3 u20 t20 T60 d0/0 a0/0 c0 [] X UN"
              " | 3030 q1 u30 t30 T30 d0/0 a0/0 c0 [] X UN");
    EXPECT_EQ(t.edicao()->modelo().totalItens(), m(110));
    EXPECT_GT(totais_, 0);
    EXPECT_EQ(pagina(), w("tbiProdutosGrid"));
    EXPECT_EQ(w<QTableView>("wwdgProdutos2")->currentIndex().row(), 0);
    // Ordinary items: nothing stored before the save, each can be changed or deleted.
    QSqlQuery q(dm().conLite());
    ASSERT_TRUE(q.exec("select count(*) from PEDPROD where CODIGO_PED = " + QString::number(t.iNoRegistro)) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    for (const ItemPedido& i : itens())
        EXPECT_EQ(i.codigo, 0);

    // A second copy into an order with items is refused.
    msgs_.limpa();
    clica("imgDuplicar");
    EXPECT_EQ(msgs_.textos(), QStringList{"Ja foi informado produtos\rProdutos informados:3"});
    EXPECT_EQ(itens().size(), 3);
}

TEST_F(TelaSaldo, CopiaComTabelaDoClienteESemPedidoAnterior) {
    ultimosPedidos();
    shell_->settings().bTAB_PRECOCliente = true;
    TfrmCadPedidos& t = abre();
    t.iNoTabelaPrecoCliente = 5;
    w<QLineEdit>("edtCliente")->setText("1");
    clica("imgDuplicar");
    EXPECT_EQ(resumo(itens()),
              "1010 q2 u11 t11 T22 d0/0 a0/0 c1,5 [lado A] X UN | 2020 q3 u21 t21 T63 d0/0 a0/0 c0 [] X UN"
              " | 3030 q1 u0 t0 T0 d0/0 a0/0 c0 [] X UN");
    EXPECT_EQ(t.edicao()->modelo().totalItens(), m(85));

    // A client without orders: the items page, empty, and the message.
    msgs_.responde({"1"});
    clica("img_cancelar");
    TfrmCadPedidos& t2 = abre();
    t2.iNoTabelaPrecoCliente = 5;
    msgs_.limpa();
    w<QLineEdit>("edtCliente")->setText("7");
    clica("imgDuplicar");
    EXPECT_EQ(msgs_.textos(), QStringList{"Não foi encontrado outro pedido para este cliente"});
    EXPECT_EQ(itens().size(), 0);
    EXPECT_EQ(pagina(), w("tbiProdutosGrid"));
}

TEST_F(TelaSaldo, CopiaSoNaInclusao) {
    ultimosPedidos();
    shell_->defineUltimoPedido(3);
    TfrmCadPedidos& t = abre(kModoAlteracao);
    EXPECT_TRUE(w("imgDuplicar")->isHidden());
    const int antes = itens().size();
    t.imgDuplicarClick();
    EXPECT_EQ(itens().size(), antes);
}

}  // namespace

// The stored orders are summed while the screen is open, before the first
// "Calcular"; a write on the file forgets the sum and it is summed again.
TEST_F(TelaSaldo, SaldoGravadoSomadoAntesDoPrimeiroCalcular) {
    pedido(1, 1);
    item({1, 1, 1010, 2, 60, 10});
    TfrmCadPedidos& t = abre();
    QTRY_VERIFY_WITH_TIMEOUT(t.saldoAdiantado(), 5000);
    EXPECT_EQ(calcular(), "15,00");

    // 2 × (70 − 10) above the table = 120 → 18,00.
    ASSERT_TRUE(shell_->executa(QStringLiteral("update PEDPROD set VRUNIT_PED = 70 where CODIGO = 1")));
    EXPECT_FALSE(t.saldoAdiantado());
    QTRY_VERIFY_WITH_TIMEOUT(t.saldoAdiantado(), 5000);
    EXPECT_EQ(calcular(), "18,00");
    EXPECT_TRUE(msgs_.textos().isEmpty()) << msgs_.textos().join(" | ").toStdString();

    // A company without credit features sums nothing ahead.
    t.btnCancelar();
    shell_->settings().CNPJ_Emp = QStringLiteral("33333333000133");
    TfrmCadPedidos& t2 = abre();
    ASSERT_TRUE(shell_->executa(QStringLiteral("update PEDPROD set VRUNIT_PED = 80 where CODIGO = 1")));
    QTest::qWait(800);
    EXPECT_FALSE(t2.saldoAdiantado());
}
