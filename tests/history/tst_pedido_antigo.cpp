// The order list over a real local database: periods and the exported-orders
// switch, totals and volume, the items page, search, the alteration and
// deletion locks, deletion itself, and the order screen opener.
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "MessageRecorder.h"
#include "ShellTeste.h"
#include "TestDirs.h"
#include "core/regras/NumberFormat.h"
#include "grid/Grade.h"
#include "history/Form_PedidoAnt.h"

using namespace tv;

namespace {

// Each form gets this date through defineHoje in tela(), so the period fields and date filters in
// every test are fixed. The week-based period depends on the weekday: from this date "Semana
// Passada" shows Sunday 22 to Saturday 28 March.
const QDate kHoje(2026, 3, 31);  // a Tuesday

// One PEDIDOS row as pedido() inserts it. data is yyyy-MM-dd text, and an empty string is allowed
// when the date is set later. lote is a QVariant so that null, 0, a blank string and a batch
// number can be stored apart. The tests rely on the first three meaning pending and a number
// meaning sent.
struct Pedido {
    int codigo;
    const char* data;
    int cliente;
    double valor;
    QVariant lote;
    // Status 'S' marks an order as sent even without a batch, as order 6 shows. The tests use 'V'
    // for pending orders.
    const char* status;
};

// Every test builds its own work directory and test shell over a local database, filled by SetUp.
// msgs_ records each message the form raises and answers confirmations. chamadas_ and abridor_
// stand in for the order screen the form opens.
class PedidoAntigo : public ::testing::Test {
protected:
    void SetUp() override {
        shell_.empresa = QStringLiteral("Atacadão Serra Azul");
        // Length in days of the default period the list opens with. Test 458 sets 10 and gets a
        // start of 21 March. Tests change it before calling tela().
        shell_.settings().edtPeriodoGrid = QStringLiteral("30");
        // The single DADOS row supplies the company name the form shows and salesperson 4. Totals
        // are limited to clients of that salesperson. The remaining columns hold fixed or blank
        // values.
        ASSERT_TRUE(shell_.executa(
            "insert into DADOS (COPIA, EMPRESA, CNPJ, VENDEDOR, NOME_VEN, TAB_PRECO, CFG_CPG, CFG_PREVEN,"
            " CFG_DESC_ACRE, DESC_MAX, DESC_PEDIDO, CFG_SALDO, END_VEN, BAIRRO_VEN, CIDADE_VEN, ESTADO_VEN,"
            " EMAIL_VEN, CPF_VEN, CGC_VEN, EMAIL_POP, EMAIL_USER, EMAIL_SENHA, TAM_FONTE, NOME_FONTE,"
            " CFG_POSICAO, TIPO_ITEM, TAM_ITEM, TEMA, USUARIO, SENHA, SERVER_VEN, BD_VEN, BD_USER, BD_SENHA)"
            " values ('K7L8M9', 'Atacadão Serra Azul', '', 4, 'Paulo', 'C', 'N', '3', '1', 0, 0, '1', '', '',"
            " '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', 'h', 'b', 'u', 's')"));
        // Clients 10 and 20 belong to the configured salesperson (4), 30 to another.
        for (const auto& [codigo, nome, vendedor] :
             {std::tuple{10, "Ana Mercados", 4}, std::tuple{20, "Bruno & Filhos", 4},
              std::tuple{30, "Carla D'Ávila", 9}}) {
            ASSERT_TRUE(shell_.cliente(codigo, nome, "", "Santos", "SP", 1));
            // The salesperson is set by a separate update after the client is created. Client 30
            // gets salesperson 9, which keeps order 9 out of the totals while the list can still
            // show it.
            ASSERT_TRUE(shell_.executa("update CLIENTES set VENDEDOR = ? where CODIGO_CLI = ?", {vendedor, codigo}));
        }
        // Orders are inserted with TIPO_PED 1 and COD_TM_PED 5, so the list's order type column
        // reads "1 - VENDA".
        ASSERT_TRUE(shell_.executa("insert into tipoped (CODIGO, NOME, COD_TIPOMOV, STATUS) values (1, 'VENDA', 5, 'A')"));
        ASSERT_TRUE(shell_.produto(1001, "PARAFUSO 10MM", 10, 100));
        ASSERT_TRUE(shell_.produto(1002, "ARRUELA 8MM", 6.2, 100));
        // Unit volumes for the cubage total. Order 8 has 3 × 0,125 + 2,5 × 0,25 = 1,0 and order 4
        // has 3 × 0,25 = 0,75, which gives the "1,75m3" of March.
        ASSERT_TRUE(shell_.executa("update ITEM set CUBAG_ITM = 0.125 where CODITEM = 1001"));
        ASSERT_TRUE(shell_.executa("update ITEM set CUBAG_ITM = 0.25 where CODITEM = 1002"));
    }

    // VR_DESC is always 1.5, shown as "1,50" in the items page discount field. COD_VE_PED is 4 and
    // COD_MAPA is 2 for every order. A failed ASSERT here only leaves this helper, and the
    // streamed code tells which order failed.
    void pedido(const Pedido& p) {
        ASSERT_TRUE(shell_.executa(
            "insert into PEDIDOS (CODIGO_PED, DATA_PED, TIPO_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, VR_DESC, LOTE_WEB,"
            " COD_TM_PED, CODDOC_PED, COD_VE_PED, COD_MAPA, STATUS_PED) values (?,?,1,?,1,?,?,?,5,100,4,2,?)",
            {p.codigo, QString::fromLatin1(p.data), p.cliente, p.valor, 1.5, p.lote, QString::fromLatin1(p.status)}))
            << p.codigo;
    }
    // The description follows the product code. PRVEN_PED repeats the unit price and VR_TOTA_PED
    // is qtde × unit, for example 2,5 × 6,2 = 15,50 for item 2.
    void item(int codigo, int pedido, qint64 produto, double qtde, double unit, const char* compl_ = "") {
        ASSERT_TRUE(shell_.executa(
            "insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED, DESC_UN_PED, QTDE_PED, VRUNIT_PED,"
            " PRVEN_PED, DESC_PED, ACREC_PED, VR_TOTA_PED, COMPL_PED) values (?,?,?,?,'UN',?,?,?,0,0,?,?)",
            {codigo, pedido, produto, produto == 1001 ? "PARAFUSO 10MM" : "ARRUELA 8MM", qtde, unit, unit,
             qtde * unit, QString::fromUtf8(compl_)}));
    }

    // Pending orders 1, 2, 3, 5, 7 (batch 0), 8 (blank batch); sent orders 4
    // and 9 (batch number) and 6 (status 'S' without one); 10 has no client.
    void pedidosPadrao() {
        // Batch 0 (order 7) and a blank batch (order 8) still count as pending. Client 999 (order
        // 10) has no CLIENTES row and is never listed.
        const Pedido pedidos[] = {
            {1, "2026-02-28", 10, 50.00, QVariant(), "V"},
            {2, "2026-03-01", 10, 0.10, QVariant(), "V"},
            {3, "2026-03-22", 20, 0.20, QVariant(), "V"},
            {4, "2026-03-23", 20, 1000.00, 7, "S"},
            {5, "2026-03-24", 10, 1234567.89, QVariant(), "V"},
            {6, "2026-03-29", 20, 300.30, QVariant(), "S"},
            {7, "2026-03-30", 10, 12.34, 0, "V"},
            {8, "2026-03-31", 10, 45.50, QString(), "V"},
            {9, "2026-03-31", 30, 99.99, 8, "S"},
            {10, "2026-03-31", 999, 5.00, QVariant(), "V"},
        };
        for (const Pedido& p : pedidos)
            pedido(p);
        // Order 8's two items add up to 3 × 10 + 2,5 × 6,2 = 45,50, the same as its VRTOT_PED,
        // which lets the items page total be checked against it.
        item(1, 8, 1001, 3, 10, "sem troca");
        item(2, 8, 1002, 2.5, 6.2);
        // Order 1's only item, 100 × 0,125, gives the 12,50m3 of February. Its 100 × 0,5 = 50,00
        // matches the order value.
        item(3, 1, 1001, 100, 0.5);
        item(4, 9, 1001, 10, 10);
        item(5, 4, 1002, 3, 10);
    }

    // The opener records each (mode, code) call in chamadas_ before deferring to abridor_. With no
    // abridor_ it returns false, which the form treats as cancelled. The tests show mode 1 for
    // inclusion and mode 2 for alteration.
    std::unique_ptr<TFrm_PedidoAntigo> tela() {
        auto t = std::make_unique<TFrm_PedidoAntigo>(
            shell_,
            [this](int modo, std::optional<int> codigo) {
                chamadas_.emplace_back(modo, codigo);
                return abridor_ ? abridor_(modo, codigo) : false;
            },
            shell_.janelaPrincipal());
        t->defineHoje([] { return kHoje; });
        return t;
    }

    // Reads the order numbers in the order the model holds them, so the list comparisons also
    // check the ascending sort.
    static QList<int> codigos(const GradeModelo* m) {
        QList<int> r;
        const int c = m->colunaDe("CODIGO_PED");
        for (int i = 0; i < m->rowCount(); ++i)
            r.append(m->valor(i, c).toInt());
        return r;
    }
    // -1 stands for "no current order", which the list-based assertions never expect.
    static int atual(const TFrm_PedidoAntigo& t) { return t.pedidoAtual().value_or(-1); }
    // Matches by order number rather than row index because the rows shift between queries. FAIL
    // only ends this helper, so the caller goes on with the previous selection.
    static void seleciona(TFrm_PedidoAntigo& t, int codigo) {
        const int c = t.modelo()->colunaDe("CODIGO_PED");
        for (int i = 0; i < t.modelo()->rowCount(); ++i)
            if (t.modelo()->valor(i, c).toInt() == codigo) {
                t.grade()->selectRow(i);
                return;
            }
        FAIL() << "pedido " << codigo << " fora da lista";
    }
    // Uses the shell's local connection, so it sees what the form wrote. -1 for a failed query or
    // no row keeps an error apart from a zero count.
    int conta(const QString& sql, const QVariantList& valores = {}) {
        QSqlQuery q(shell_.dm().conLite());
        q.prepare(sql);
        for (const QVariant& v : valores)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return -1;
        return q.value(0).toInt();
    }
    // Sends only the key press, synchronously, so the form has reacted when this returns.
    void tecla(QWidget* w, Qt::Key k) {
        QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &ev);
    }
    // Keeps only the messages of one channel. A test can then ignore messages that other channels
    // raise alongside the one it checks.
    QList<test::Registro> doCanal(Canal c) const {
        QList<test::Registro> r;
        for (const auto& reg : msgs_.registros())
            if (reg.canal == c)
                r.append(reg);
        return r;
    }

    // Members are built in declaration order. dir_ must come before shell_, which opens its
    // database under dir_.path().
    test::MessageRecorder msgs_;
    test::WorkDir dir_;
    test::ShellTeste shell_{dir_.path()};
    // One entry per call to the opener, in call order. Tests clear it between cases.
    std::vector<std::pair<int, std::optional<int>>> chamadas_;
    // Left empty by default, so the opener reports a cancelled screen unless a test installs
    // behaviour.
    std::function<bool(int, std::optional<int>)> abridor_;
};

}  // namespace

TEST_F(PedidoAntigo, ExibicaoAplicaPeriodoPadraoESoPendentes) {
    pedidosPadrao();
    // Set before tela() so the form reads 10 days when shown: 31 March − 10 = 21 March.
    shell_.settings().edtPeriodoGrid = QStringLiteral("10");
    auto t = tela();
    t->show();
    EXPECT_EQ(t->windowTitle(), "PEDIDOS");
    EXPECT_EQ(t->paginaAtual(), TFrm_PedidoAntigo::Pedidos);
    EXPECT_FALSE(t->pesquisa()->isVisible());
    EXPECT_EQ(t->dataInicial()->date(), QDate(2026, 3, 21));
    EXPECT_EQ(t->dataFinal()->date(), kHoje);
    // Sent orders (batch, or status 'S') and the one without client are left out.
    EXPECT_EQ(codigos(t->modelo()), (QList<int>{3, 5, 7, 8}));
    // After a query the current order is the last row, here the highest number.
    EXPECT_EQ(atual(*t), 8);  // the last row
    EXPECT_EQ(t->textoEmpresa(), "Atacadão Serra Azul");
    EXPECT_TRUE(t->textoTempo().startsWith("Tempo:"));

    QStringList titulos;
    for (int c : t->grade()->colunasExibidas())
        titulos.append(t->modelo()->headerData(c, Qt::Horizontal).toString());
    EXPECT_EQ(titulos, (QStringList{"No", "Cliente", "Data", "Vr. Pedido", "No Lote", "Mapa", "Tipo de Pedido",
                                    "Tipo Movimento"}));
    // Row 1 is order 5 because the list {3, 5, 7, 8} is ascending.
    const int linha = 1;  // order 5
    EXPECT_EQ(t->modelo()->texto(linha, t->modelo()->colunaDe("NOME_CLI")), "10 - Ana Mercados");
    EXPECT_EQ(t->modelo()->texto(linha, t->modelo()->colunaDe("VRTOT_PED")), "1.234.567,89");
    EXPECT_EQ(t->modelo()->texto(linha, t->modelo()->colunaDe("DESC_PED")), "1 - VENDA");

    // The order last opened is where the list stands; one no longer listed
    // leaves it on the last row.
    t->hide();
    // Shown again with ultimoPedido set, the list stands on that order. Order 4 below is sent and
    // not listed, so the form falls back to the last row.
    shell_.ultimoPedido = 5;
    t->show();
    EXPECT_EQ(atual(*t), 5);
    t->hide();
    shell_.ultimoPedido = 4;
    t->show();
    EXPECT_EQ(atual(*t), 8);
    EXPECT_TRUE(msgs_.registros().isEmpty()) << msgs_.textos().join("|").toStdString();
}

TEST_F(PedidoAntigo, PeriodoPadraoDeUmaSemanaSemAColunaEDeTrintaComCampoVazio) {
    pedidosPadrao();
    // With an empty period field the list opens 30 days back: 31 March − 30 = 1 March.
    shell_.settings().edtPeriodoGrid.clear();
    {
        // The first form lives in this block so that it is gone before the table change below.
        auto t = tela();
        t->show();
        EXPECT_EQ(t->dataInicial()->date(), QDate(2026, 3, 1));
        EXPECT_EQ(codigos(t->modelo()), (QList<int>{2, 3, 5, 7, 8}));
    }
    // Without the CFG_PERI_GRID column the default period becomes a week: 31 March − 7 = 24 March,
    // listing 5, 7 and 8.
    ASSERT_TRUE(shell_.executa("alter table DADOS drop column CFG_PERI_GRID"));
    auto t = tela();
    t->show();
    EXPECT_EQ(t->dataInicial()->date(), QDate(2026, 3, 24));
    EXPECT_EQ(codigos(t->modelo()), (QList<int>{5, 7, 8}));
}

TEST_F(PedidoAntigo, PeriodosListamECamposComEsemExportados) {
    pedidosPadrao();
    struct Caso {
        int codigo;
        QList<int> semExportados;
        QList<int> comExportados;
        QDate ini, fim;
    };
    const QList<int> pendentes{1, 2, 3, 5, 7, 8};
    const QList<int> todos{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // With this data only the 50-day period differs between the two switch states. Order 10 has no
    // client and appears in no list.
    const Caso casos[] = {
        {kPeriodoUltimos50, pendentes, todos, QDate(2026, 2, 9), kHoje},
        // "Todos": the fields span the stored orders.
        {kPeriodoTodos, todos, todos, QDate(2026, 2, 28), kHoje},
        {kPeriodoMesPassado, {2, 3, 4, 5, 6, 7, 8, 9}, {2, 3, 4, 5, 6, 7, 8, 9}, QDate(2026, 3, 1), kHoje},
        // Listed 23..29 March; the fields show Sunday 22 to Saturday 28.
        {kPeriodoSemanaPassada, {4, 5, 6}, {4, 5, 6}, QDate(2026, 3, 22), QDate(2026, 3, 28)},
        // Listed from today - 7, shown from today - 6.
        {kPeriodoUltimos5, {5, 6, 7, 8, 9}, {5, 6, 7, 8, 9}, QDate(2026, 3, 25), kHoje},
        {kPeriodoDiaAnterior, {7}, {7}, QDate(2026, 3, 30), QDate(2026, 3, 30)},
        {kPeriodoDiaAtual, {8, 9}, {8, 9}, kHoje, kHoje},
    };
    auto t = tela();
    t->show();
    for (const Caso& c : casos) {
        for (bool exportados : {false, true}) {
            SCOPED_TRACE(testing::Message() << "código " << c.codigo << " exportados " << exportados);
            t->chaveExportados()->setChecked(exportados);
            t->periodoClick(c.codigo);
            EXPECT_EQ(codigos(t->modelo()), exportados ? c.comExportados : c.semExportados);
            EXPECT_EQ(t->dataInicial()->date(), c.ini);
            EXPECT_EQ(t->dataFinal()->date(), c.fim);
            // Every period query leaves the current order on the last listed row.
            EXPECT_EQ(atual(*t), codigos(t->modelo()).last());
        }
    }
    // Code 0 follows the switch as well, over the fields as they stand.
    t->dataInicial()->setDate(QDate(2026, 3, 1));
    t->dataFinal()->setDate(kHoje);
    t->chaveExportados()->setChecked(true);
    // Code 0 uses the fields as they are set. With the switch on, the sent orders 4, 6 and 9 of
    // March come back.
    t->FiltroPedidos(kPeriodoPadrao);
    EXPECT_EQ(codigos(t->modelo()), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(msgs_.registros().isEmpty()) << msgs_.textos().join("|").toStdString();
}

TEST_F(PedidoAntigo, BotoesDePeriodoTemAsLegendasEChamamSeuPeriodo) {
    pedidosPadrao();
    auto t = tela();
    t->show();
    const std::pair<const char*, QList<int>> botoes[] = {
        {"btnUltimos50Dias", {1, 2, 3, 5, 7, 8}}, {"btnTodos", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"btnMesPassado", {2, 3, 4, 5, 6, 7, 8, 9}}, {"btnSemanaPassada", {4, 5, 6}},
        {"btnUltimos5Dias", {5, 6, 7, 8, 9}}, {"btnDiaAnterior", {7}}, {"btnDiaAtual", {8, 9}}};
    // Captions are matched to the buttons by position, through i.
    const QStringList legendas{"Últimos 50 Dias", "Todos",        "Mês Passado", "Semana Passada",
                               "Últimos 5 Dias",  "Dia Anterior", "Dia Atual"};
    int i = 0;
    for (const auto& [nome, lista] : botoes) {
        auto* b = t->findChild<QPushButton*>(nome);
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_EQ(b->text(), legendas.at(i++));
        b->click();
        EXPECT_EQ(codigos(t->modelo()), lista) << nome;
    }
    EXPECT_EQ(t->chaveExportados()->text(), "Mostrar Pedidos já Exportados");
    for (const char* nome : {"btnIncluir", "btnAlterar", "btnExcluir"})
        EXPECT_NE(t->findChild<QPushButton*>(nome), nullptr) << nome;
}

TEST_F(PedidoAntigo, ChaveIniciaComAConfiguracao) {
    // Set before the form is created so the switch starts checked. Its default 30-day period from
    // 1 March then lists the sent orders too.
    shell_.settings().bMostraPedidosJaExportados = true;
    pedidosPadrao();
    auto t = tela();
    t->show();
    EXPECT_TRUE(t->chaveExportados()->isChecked());
    EXPECT_EQ(codigos(t->modelo()), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(PedidoAntigo, Ultimos50DiasListaOs50MaioresNumerosETotaliza50Dias) {
    // Order i is dated 80 - i days before today: the oldest are far back.
    for (int i = 1; i <= 80; ++i)
        pedido({i, "", 10, i * 100 + 0.25, QVariant(), "V"});
    // Dates are written afterwards: order i gets today − (80 − i), so order 80 is today and order
    // 30 is today − 50. The value is i × 100 + 0,25.
    for (int i = 1; i <= 80; ++i)
        ASSERT_TRUE(shell_.executa("update PEDIDOS set DATA_PED = ? where CODIGO_PED = ?",
                                   {kHoje.addDays(i - 80).toString("yyyy-MM-dd"), i}));
    // An exported one among them is not listed with the switch off.
    ASSERT_TRUE(shell_.executa("update PEDIDOS set LOTE_WEB = 3 where CODIGO_PED = 70"));
    auto t = tela();
    t->show();
    t->periodoClick(kPeriodoUltimos50);
    QList<int> esperado;
    // Orders 30 to 80 are 51 orders. Leaving out the exported 70 gives the 50 rows.
    for (int i = 30; i <= 80; ++i)
        if (i != 70)
            esperado.append(i);
    EXPECT_EQ(codigos(t->modelo()), esperado);  // 50 rows, ascending
    // The totals cover today - 50 .. today: orders 30 to 80.
    EXPECT_EQ(t->textoFechados(), "7.000,25");
    EXPECT_EQ(t->textoAbertos(), "273.512,50");  // 100 × (30 + … + 80) + 51 × 0,25 − 7.000,25
    EXPECT_EQ(t->textoTotal(), "280.512,75");
}

TEST_F(PedidoAntigo, TotaisEmMoedaECubagemDoPeriodo) {
    pedidosPadrao();
    auto t = tela();
    t->show();
    // Right after show, before any period button or filter page, all four totals read zero.
    for (auto* nome : {"lbFechados", "lbAbertos", "lbTotal", "lbCubagem"})
        EXPECT_EQ(t->findChild<QLabel*>(nome)->text(), "0,00") << nome;
    t->periodoClick(kPeriodoMesPassado);
    // Only clients of the configured salesperson: order 9 (client 30) is out.
    // Sent: 4 and 6 (status 'S'); pending: 2, 3, 5, 7 (batch 0), 8.
    EXPECT_EQ(t->textoFechados(), "1.300,30");
    // 0,10 + 0,20 + 1.234.567,89 + 12,34 + 45,50 = 1.234.626,03. Order 10 (client 999) and order 9
    // (client 30) are not counted.
    EXPECT_EQ(t->textoAbertos(), "1.234.626,03");
    EXPECT_EQ(t->textoTotal(), "1.235.926,33");
    // Order 8: 3 × 0,125 + 2,5 × 0,25; order 4: 3 × 0,25. Order 1 is February.
    EXPECT_EQ(t->textoCubagem(), "1,75m3");

    // Totals follow the period fields each time the filter page comes up.
    t->btnVoltarClick();
    t->dataInicial()->setDate(QDate(2026, 2, 1));
    t->dataFinal()->setDate(QDate(2026, 2, 28));
    t->btnFiltroClick();
    EXPECT_EQ(t->paginaAtual(), TFrm_PedidoAntigo::Filtro);
    EXPECT_EQ(t->textoAbertos(), "50,00");
    EXPECT_EQ(t->textoFechados(), "0,00");
    EXPECT_EQ(t->textoCubagem(), "12,50m3");
    EXPECT_TRUE(msgs_.registros().isEmpty()) << msgs_.textos().join("|").toStdString();
}

TEST_F(PedidoAntigo, DataFinalAntesDaInicialAvisaECorrige) {
    pedidosPadrao();
    auto t = tela();
    t->show();
    msgs_.limpa();
    t->dataInicial()->setDate(kHoje);
    t->dataFinal()->setDate(QDate(2026, 3, 1));
    // The form warns on the platform channel and moves the initial date to the final one. The
    // query still runs over 1 March alone, which lists only order 2.
    t->FiltroPedidos(kPeriodoPadrao);
    ASSERT_EQ(msgs_.registros().size(), 1);
    EXPECT_EQ(msgs_.registros().first().canal, Canal::Plataforma);
    EXPECT_EQ(msgs_.registros().first().texto, "Data Inicial maior que Final!");
    EXPECT_EQ(t->dataInicial()->date(), QDate(2026, 3, 1));
    EXPECT_EQ(codigos(t->modelo()), QList<int>{2});  // still queried
}

TEST_F(PedidoAntigo, PaginaDeItensEValorTotal) {
    pedidosPadrao();
    auto t = tela();
    t->show();
    seleciona(*t, 8);
    t->btnItensClick();
    ASSERT_EQ(t->paginaAtual(), TFrm_PedidoAntigo::ProdutosPedido);
    QStringList titulos;
    for (int c : t->gradeItens()->colunasExibidas())
        titulos.append(t->itens()->headerData(c, Qt::Horizontal).toString());
    EXPECT_EQ(titulos, (QStringList{"Código", "Descrição", "Unidade", "Quantidade", "Vr. Unitário", "Preço Venda",
                                    "Desconto", "Acrecimo", "Vr. Total", "Complemento"}));
    const GradeModelo* m = t->itens();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->texto(0, m->colunaDe("CODPRO_PED")), "1001");
    EXPECT_EQ(m->texto(0, m->colunaDe("COMPL_PED")), "sem troca");
    EXPECT_EQ(m->texto(1, m->colunaDe("QTDE_PED")), "2,5");
    EXPECT_EQ(m->texto(1, m->colunaDe("VR_TOTA_PED")), "15,50");
    // The model also answers by the column names "Vr_Unit" and "DESCRICAO", besides the displayed
    // ones.
    EXPECT_DOUBLE_EQ(m->valor(1, "Vr_Unit").toDouble(), 6.2);
    EXPECT_EQ(m->valor(0, "DESCRICAO").toString(), "PARAFUSO 10MM");
    // The field totals the order's items, not only the first one.
    EXPECT_EQ(t->textoVrTotal(), "R$: 45,50");
    EXPECT_EQ(t->findChild<QLabel*>("lbPedidoItens")->text(), "Produtos do Pedido 8: 10 - Ana Mercados");
    auto* desconto = t->findChild<QLineEdit*>("edtVrDesconto");
    // The discount field stays hidden until bTAB_PRECOCliente is on. It then shows the order's
    // VR_DESC of 1,5.
    EXPECT_FALSE(desconto->isVisible());

    // Esc goes back and closes the items; double-click (Enter) opens them.
    tecla(t.get(), Qt::Key_Escape);
    EXPECT_EQ(t->paginaAtual(), TFrm_PedidoAntigo::Pedidos);
    EXPECT_EQ(t->itens()->rowCount(), 0);
    EXPECT_TRUE(t->textoTempo().isEmpty());
    shell_.settings().bTAB_PRECOCliente = true;
    // Return on the grid acts as the double-click and reopens the selected order's items with the
    // new setting in force.
    tecla(t->grade(), Qt::Key_Return);
    EXPECT_EQ(t->paginaAtual(), TFrm_PedidoAntigo::ProdutosPedido);
    EXPECT_TRUE(desconto->isVisible());
    EXPECT_EQ(desconto->text(), "1,50");
    EXPECT_TRUE(msgs_.registros().isEmpty()) << msgs_.textos().join("|").toStdString();
}

TEST_F(PedidoAntigo, ItensComListaVaziaAvisaEVolta) {
    auto t = tela();
    t->show();
    t->btnItensClick();
    // With no orders listed there is no current order. The form warns and stays on the list page.
    ASSERT_EQ(msgs_.textos(), QStringList{"Nenhum produto encontrado!"});
    EXPECT_EQ(msgs_.registros().first().canal, Canal::Plataforma);
    EXPECT_EQ(t->paginaAtual(), TFrm_PedidoAntigo::Pedidos);
}

TEST_F(PedidoAntigo, EscVoltaDasPaginasEFechaNaLista) {
    auto t = tela();
    t->show();
    t->btnFiltroClick();
    // The first Esc leaves the filter page. A second Esc on the list page hides the form.
    tecla(t.get(), Qt::Key_Escape);
    EXPECT_EQ(t->paginaAtual(), TFrm_PedidoAntigo::Pedidos);
    EXPECT_TRUE(t->isVisible());
    tecla(t.get(), Qt::Key_Escape);
    EXPECT_FALSE(t->isVisible());
}

TEST_F(PedidoAntigo, PesquisaPeloInicioDosCamposListados) {
    pedidosPadrao();
    auto t = tela();
    t->show();
    t->periodoClick(kPeriodoTodos);
    t->btnPesquisaClick();
    ASSERT_TRUE(t->pesquisa()->isVisible());
    struct Caso {
        const char* texto;
        QList<int> codigos;
    };
    // The text is matched at the start of order number, date, client code or value, with '%'
    // allowed as a wildcard. The client name is not searched, and a quote matches nothing.
    const Caso casos[] = {
        {"8", {8}},                          // CODIGO_PED
        {"2026-03-3", {7, 8, 9}},            // DATA_PED
        {"20", {1, 2, 3, 4, 5, 6, 7, 8, 9}}, // every date begins with 20…
        {"30", {6, 9}},                      // CDCLI_PED 30 and VRTOT_PED 300,30
        {"1234567", {5}},                    // VRTOT_PED
        {"03-31", {}},                       // only at the beginning
        {"2026%-31", {8, 9}},                // '%' stands for any run
        {"Ana", {}},                         // the client name is not searched
        {"'", {}},
    };
    for (const Caso& c : casos) {
        t->pesquisa()->edit()->setText(QString::fromUtf8(c.texto));
        EXPECT_EQ(codigos(t->modelo()), c.codigos) << c.texto;
    }
    // A period re-query keeps the typed search.
    t->pesquisa()->edit()->setText("2026-03-3");
    // The query for today keeps the typed search applied: 8 and 9 are dated 31 March and begin
    // with "2026-03-3".
    t->periodoClick(kPeriodoDiaAtual);
    EXPECT_EQ(codigos(t->modelo()), (QList<int>{8, 9}));
    t->btnPesquisaClick();
    EXPECT_FALSE(t->pesquisa()->isVisible());
    EXPECT_EQ(codigos(t->modelo()), (QList<int>{8, 9}));
    // Showing again hides the box.
    t->btnPesquisaClick();
    t->hide();
    t->show();
    EXPECT_FALSE(t->pesquisa()->isVisible());
}

TEST_F(PedidoAntigo, AlterarRecusaPedidosEnviados) {
    pedidosPadrao();
    auto t = tela();
    t->show();
    t->chaveExportados()->setChecked(true);
    t->periodoClick(kPeriodoMesPassado);
    struct Caso {
        int codigo;
        bool abre;
    };
    // 4: batch 7; 6: status 'S' without batch; 7: batch 0 (pending); 8: blank batch.
    const Caso casos[] = {{4, false}, {6, false}, {9, false}, {7, true}, {8, true}};
    for (const Caso& c : casos) {
        msgs_.limpa();
        chamadas_.clear();
        seleciona(*t, c.codigo);
        t->btnAlterarClick();
        if (c.abre) {
            ASSERT_EQ(chamadas_.size(), 1u) << c.codigo;
            // Mode 2 is the alteration, with the selected order's number.
            EXPECT_EQ(chamadas_[0].first, 2);
            EXPECT_EQ(chamadas_[0].second, c.codigo);
            EXPECT_TRUE(msgs_.registros().isEmpty());
        } else {
            EXPECT_TRUE(chamadas_.empty()) << c.codigo;
            ASSERT_EQ(msgs_.registros().size(), 1) << c.codigo;
            // The alteration refusal goes to the dialog channel, while the deletion refusal
            // further down uses the platform channel.
            EXPECT_EQ(msgs_.registros().first().canal, Canal::Dialogo);
            EXPECT_EQ(msgs_.registros().first().texto, "Não é possível alterar. Pedido com Lote já enviado!");
        }
        EXPECT_EQ(t->paginaAtual(), TFrm_PedidoAntigo::Pedidos);
    }
}

TEST_F(PedidoAntigo, AlterarOlhaOPedidoGravadoNaoALista) {
    pedidosPadrao();
    auto t = tela();
    t->show();
    seleciona(*t, 8);
    // Sent by an export after the list was read.
    ASSERT_TRUE(shell_.executa("update PEDIDOS set LOTE_WEB = 12, STATUS_PED = 'S' where CODIGO_PED = 8"));
    t->btnAlterarClick();
    EXPECT_TRUE(chamadas_.empty());
    EXPECT_EQ(msgs_.textos(), QStringList{"Não é possível alterar. Pedido com Lote já enviado!"});
    // Deleted behind the list: nothing happens.
    msgs_.limpa();
    seleciona(*t, 7);
    // An order missing from the database raises no message and makes no call.
    ASSERT_TRUE(shell_.executa("delete from PEDIDOS where CODIGO_PED = 7"));
    t->btnAlterarClick();
    EXPECT_TRUE(chamadas_.empty());
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

TEST_F(PedidoAntigo, AlterarConfirmadoRelePeriodoEVaiAUltimaLinha) {
    pedidosPadrao();
    auto t = tela();
    t->show();
    t->periodoClick(kPeriodoMesPassado);
    seleciona(*t, 3);
    abridor_ = [this](int, std::optional<int> codigo) {
        // The order screen saves the order with a new amount.
        return shell_.executa("update PEDIDOS set VRTOT_PED = 777 where CODIGO_PED = ?", {*codigo});
    };
    t->btnAlterarClick();
    ASSERT_EQ(chamadas_.size(), 1u);
    EXPECT_EQ(chamadas_[0].second, 3);
    // The re-read uses the period last chosen, so row 1 is still order 3 and the current order
    // moves to the last row, 9.
    EXPECT_EQ(codigos(t->modelo()), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9}));  // same period and statement
    EXPECT_EQ(t->modelo()->valor(1, "VRTOT_PED").toDouble(), 777.0);
    EXPECT_EQ(atual(*t), 9);

    // Cancelled: the list is not touched.
    abridor_ = [this](int, std::optional<int>) {
        shell_.executa("update PEDIDOS set VRTOT_PED = 1 where CODIGO_PED = 3");
        return false;
    };
    seleciona(*t, 3);
    t->btnAlterarClick();
    EXPECT_EQ(t->modelo()->valor(1, "VRTOT_PED").toDouble(), 777.0);
    EXPECT_EQ(atual(*t), 3);
}

TEST_F(PedidoAntigo, IncluirAbreNovoPedidoERelista) {
    pedidosPadrao();
    auto t = tela();
    t->show();
    // Inclusion started from the filter page returns to the list page.
    t->btnFiltroClick();
    abridor_ = [this](int, std::optional<int>) {
        pedido({11, "2026-03-31", 20, 10.0, QVariant(), "V"});
        return true;
    };
    t->btnIncluirClick();
    EXPECT_EQ(t->paginaAtual(), TFrm_PedidoAntigo::Pedidos);
    ASSERT_EQ(chamadas_.size(), 1u);
    EXPECT_EQ(chamadas_[0].first, 1);
    // The inclusion also receives the current order, 8, the last row of the default list.
    EXPECT_EQ(chamadas_[0].second, 8);  // the current row
    EXPECT_EQ(codigos(t->modelo()), (QList<int>{2, 3, 5, 7, 8, 11}));
    EXPECT_EQ(atual(*t), 11);

    // An error of the order screen is swallowed.
    abridor_ = [](int, std::optional<int>) -> bool { throw std::runtime_error("falhou"); };
    t->btnIncluirClick();
    EXPECT_EQ(chamadas_.size(), 2u);
    EXPECT_TRUE(msgs_.registros().isEmpty());

    // On an empty list there is no current order.
    ASSERT_TRUE(shell_.executa("delete from PEDIDOS"));
    // Re-querying today over an empty table leaves no current order, so the inclusion gets
    // nullopt.
    t->periodoClick(kPeriodoDiaAtual);
    abridor_ = {};
    t->btnIncluirClick();
    ASSERT_EQ(chamadas_.size(), 3u);
    EXPECT_EQ(chamadas_[2].second, std::nullopt);
    // Alteration with an empty list does nothing.
    t->btnAlterarClick();
    EXPECT_EQ(chamadas_.size(), 3u);
}

TEST_F(PedidoAntigo, ExcluirComSimRemovePedidoEItensComNaoMantem) {
    pedidosPadrao();
    auto t = tela();
    t->show();
    seleciona(*t, 8);
    // The recorder answers "No" by default, and nothing is removed.
    t->btnExcluirClick();  // the recorder answers "No"
    EXPECT_EQ(msgs_.registros().size(), 1);
    EXPECT_EQ(msgs_.registros().first().canal, Canal::Confirmacao);
    EXPECT_EQ(msgs_.registros().first().texto, "Deseja realmente excluir o pedido: 8?");
    EXPECT_EQ(conta("select count(*) from PEDIDOS where CODIGO_PED = 8"), 1);
    EXPECT_EQ(conta("select count(*) from PEDPROD where CODIGO_PED = 8"), 2);

    msgs_.limpa();
    // "1" answers the confirmation with yes. The deletion is also started from the filter page.
    msgs_.responde({"1"});
    t->btnFiltroClick();
    t->btnExcluirClick();
    EXPECT_EQ(msgs_.textos(), QStringList{"Deseja realmente excluir o pedido: 8?"});
    EXPECT_EQ(conta("select count(*) from PEDIDOS where CODIGO_PED = 8"), 0);
    EXPECT_EQ(conta("select count(*) from PEDPROD where CODIGO_PED = 8"), 0);
    // Items 3, 4 and 5 of orders 1, 9 and 4 remain.
    EXPECT_EQ(conta("select count(*) from PEDPROD"), 3);  // other orders' items stay
    // After the deletion the list is re-queried with code 0 over the default 30 days, without
    // order 8.
    EXPECT_EQ(codigos(t->modelo()), (QList<int>{2, 3, 5, 7}));  // re-queried with code 0
    EXPECT_EQ(t->paginaAtual(), TFrm_PedidoAntigo::Pedidos);
}

TEST_F(PedidoAntigo, ExcluirRecusaEnviadosENaoEncontrados) {
    pedidosPadrao();
    auto t = tela();
    t->show();
    t->chaveExportados()->setChecked(true);
    t->periodoClick(kPeriodoMesPassado);
    for (int codigo : {4, 6, 9}) {
        msgs_.limpa();
        msgs_.responde({"1"});
        seleciona(*t, codigo);
        t->btnExcluirClick();
        ASSERT_EQ(msgs_.registros().size(), 1) << codigo;
        EXPECT_EQ(msgs_.registros().first().canal, Canal::Plataforma);
        EXPECT_EQ(msgs_.registros().first().texto, "Não é possível excluir. Pedido com Lote já enviado!");
        EXPECT_EQ(conta("select count(*) from PEDIDOS where CODIGO_PED = ?", {codigo}), 1);
        // The sent orders are refused before any confirmation, so the queued answer is left
        // unused.
        msgs_.limpa();  // the unused "Sim"
    }
    EXPECT_EQ(conta("select count(*) from PEDPROD where CODIGO_PED = 4"), 1);

    msgs_.limpa();
    seleciona(*t, 5);
    // The row goes after it was listed. The form looks the order up again and reports it as not
    // found.
    ASSERT_TRUE(shell_.executa("delete from PEDIDOS where CODIGO_PED = 5"));
    t->btnExcluirClick();
    EXPECT_EQ(msgs_.textos(), QStringList{"Pedido não encontrado!"});
}

TEST_F(PedidoAntigo, ExclusaoQueFalhaNaoRemoveNada) {
    pedidosPadrao();
    // The order row refuses to go after its items went: all must come back.
    ASSERT_TRUE(shell_.executa("create trigger nao_apaga before delete on PEDIDOS"
                               " begin select raise(abort, 'pedido protegido'); end"));
    auto t = tela();
    t->show();
    seleciona(*t, 8);
    msgs_.responde({"1"});
    t->btnExcluirClick();
    const QList<test::Registro> avisos = doCanal(Canal::Plataforma);
    ASSERT_EQ(avisos.size(), 1);
    // The error text from SQLite is appended to the form's own heading.
    EXPECT_TRUE(avisos.first().texto.startsWith("Situação Atípica encontrado no Sistema\r\r"));
    EXPECT_TRUE(avisos.first().texto.contains("pedido protegido"));
    EXPECT_EQ(conta("select count(*) from PEDIDOS where CODIGO_PED = 8"), 1);
    EXPECT_EQ(conta("select count(*) from PEDPROD where CODIGO_PED = 8"), 2);
    EXPECT_EQ(codigos(t->modelo()), (QList<int>{2, 3, 5, 7, 8}));
    // No transaction is left open: a later write lands.
    ASSERT_TRUE(shell_.executa("drop trigger nao_apaga"));
    msgs_.responde({"1"});
    seleciona(*t, 8);
    t->btnExcluirClick();
    EXPECT_EQ(conta("select count(*) from PEDPROD where CODIGO_PED = 8"), 0);
}

TEST_F(PedidoAntigo, ExclusaoRevalidaDentroDaTransacao) {
    pedidosPadrao();
    PedidosRepositorio repo(shell_.dm());
    QString erro;
    // 4 is refused for its batch and 6 for status 'S', inside the repository itself, apart from
    // the form's checks.
    EXPECT_EQ(repo.ExcluiPedido(4, &erro), ResultadoExclusao::Enviado);
    EXPECT_EQ(repo.ExcluiPedido(6, &erro), ResultadoExclusao::Enviado);
    EXPECT_EQ(repo.ExcluiPedido(42, &erro), ResultadoExclusao::NaoEncontrado);
    // The three refusals deleted nothing.
    EXPECT_EQ(conta("select count(*) from PEDIDOS"), 10);
    EXPECT_EQ(repo.ExcluiPedido(7, &erro), ResultadoExclusao::Excluido);
    EXPECT_EQ(conta("select count(*) from PEDIDOS"), 9);
}

// Totals summed a few orders at a time are the totals summed at once, for a
// period and for every order, whatever the slice size; a change to the orders
// between slices starts the sums over.
TEST_F(PedidoAntigo, TotaisEmEtapasIguaisAosDeUmaVez) {
    pedidosPadrao();
    // Order numbers with gaps, one far above the rest.
    ASSERT_TRUE(shell_.executa("update PEDIDOS set CODIGO_PED = 900 where CODIGO_PED = 7"));
    ASSERT_TRUE(shell_.executa("update PEDPROD set CODIGO_PED = 900 where CODIGO_PED = 7"));
    ASSERT_TRUE(shell_.executa("update PEDPROD set CODIGO_PED = 900 where CODIGO = 1"));
    PedidosRepositorio repo(shell_.dm());
    const auto texto = [](const TotaisPedidos& t) {
        return QStringList{FormataNumero(t.fechados, kFmtValorCampo), FormataNumero(t.abertos, kFmtValorCampo),
                           FormataNumero(t.total, kFmtValorCampo), FormataNumero(t.cubagem, kFmtCubagem)}
            .join(' ')
            .toStdString();
    };
    // Invalid dates mean every order. The cases also include one month, a single day and a month
    // with no orders at all.
    const std::pair<QDate, QDate> periodos[] = {
        {QDate(), QDate()}, {QDate(2026, 3, 1), QDate(2026, 3, 31)}, {QDate(2026, 3, 23), QDate(2026, 3, 23)},
        {QDate(2025, 1, 1), QDate(2025, 1, 31)}};
    for (const auto& [ini, fim] : periodos) {
        TotaisPedidos deUmaVez;
        QString erro;
        ASSERT_TRUE(repo.CalculoTotPedidos(ini, fim, deUmaVez, &erro)) << erro.toStdString();
        // Slice sizes of 1 order up to more than all orders. The 100-step cap keeps a slicer that
        // never finishes from looping forever.
        for (int fatia : {1, 2, 3, 7, 100}) {
            SCOPED_TRACE(testing::Message() << ini.toString().toStdString() << " fatia " << fatia);
            TotaisEmEtapas e(shell_.dm(), ini, fim, fatia);
            int etapas = 0;
            while (!e.pronto() && etapas < 100) {
                ASSERT_TRUE(e.etapa(&erro)) << erro.toStdString();
                ++etapas;
            }
            EXPECT_TRUE(e.pronto());
            EXPECT_EQ(texto(e.totais()), texto(deUmaVez));
            EXPECT_EQ(e.totais().cubagem, deUmaVez.cubagem);
        }
    }
    // Over every order: 1.234.626,03 of March plus order 1's 50,00 is pending. Cubage is 12,50 +
    // 1,00 + 0,75 = 14,25, with client 30's order 9 left out.
    ASSERT_EQ(texto([&] {
                  TotaisPedidos t;
                  repo.CalculoTotPedidos({}, {}, t, nullptr);
                  return t;
              }()),
              "1.300,30 1.234.676,03 1.235.976,33 14,25");

    // Order 1 deleted after the first slices had summed it.
    TotaisEmEtapas e(shell_.dm(), {}, {}, 2);
    QString erro;
    // Two steps of 2 orders each have already summed order 1 before it is deleted.
    ASSERT_TRUE(e.etapa(&erro) && e.etapa(&erro));
    ASSERT_FALSE(e.pronto());
    ASSERT_EQ(repo.ExcluiPedido(1, &erro), ResultadoExclusao::Excluido) << erro.toStdString();
    while (!e.pronto())
        ASSERT_TRUE(e.etapa(&erro)) << erro.toStdString();
    // The result equals the totals without order 1: its 50,00 and 12,50 are gone. Order 8's
    // remaining 0,625, order 900's 0,375 and order 4's 0,75 make 1,75.
    EXPECT_EQ(texto(e.totais()), "1.300,30 1.234.626,03 1.235.926,33 1,75");
}

// A period of more orders than one slice: the list answers at once, the
// totals say they are being worked out and show when every slice is in,
// also when the window was hidden in between.
TEST_F(PedidoAntigo, TotaisDeMuitosPedidosChegamEmEtapas) {
    // One transaction keeps the bulk inserts quick. It is committed before the form opens the
    // list.
    ASSERT_TRUE(shell_.dm().conLite().transaction());
    // Every third order is sent (batch 5), the others pending, each worth 1,25. The expected
    // figures hold for kPedidosPorEtapa of 5000: 15.000 × 1,25 = 18.750,00, of which 5.000 sent
    // give 6.250,00.
    for (int i = 1; i <= 3 * TotaisEmEtapas::kPedidosPorEtapa; ++i)
        pedido({i, i % 2 ? "2026-03-10" : "2026-03-11", 10, 1.25, i % 3 ? QVariant() : QVariant(5), "V"});
    // Items go on orders 1, 5, 9 and so on, 3.750 orders with 2 × 0,25 each, which gives
    // 1875,00m3.
    for (int i = 1; i <= 3 * TotaisEmEtapas::kPedidosPorEtapa; i += 4)
        item(i, i, 1002, 2, 1);
    ASSERT_TRUE(shell_.dm().conLite().commit());
    auto t = tela();
    t->defineMomentoTotais(0);  // one slice at once, as on a slow machine
    t->show();
    t->periodoClick(kPeriodoTodos);
    EXPECT_EQ(t->modelo()->rowCount(), 3 * TotaisEmEtapas::kPedidosPorEtapa);
    // The list is filled at once, while the totals are still pending and the total label is blank.
    ASSERT_TRUE(t->calculandoTotais());
    EXPECT_EQ(t->findChild<QLabel*>("lbStatus")->text(), "Calculando totais...");
    EXPECT_EQ(t->textoTotal(), "");
    // While the form is hidden the calculation stays unfinished. It finishes after the form is
    // shown again.
    t->hide();
    QTest::qWait(20);
    EXPECT_TRUE(t->calculandoTotais());
    t->show();
    // Runs the event loop until the last slice is in, for at most ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!t->calculandoTotais(), 10000);
    EXPECT_EQ(t->textoTotal(), "18.750,00");
    EXPECT_EQ(t->textoFechados(), "6.250,00");
    EXPECT_EQ(t->textoAbertos(), "12.500,00");
    EXPECT_EQ(t->textoCubagem(), "1875,00m3");
    // The status text is cleared once all the totals are shown.
    EXPECT_EQ(t->findChild<QLabel*>("lbStatus")->text(), "");
    EXPECT_TRUE(msgs_.registros().isEmpty()) << msgs_.textos().join("|").toStdString();
}
