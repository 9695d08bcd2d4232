// The balance report over a real local database: the previous balance, the
// running balance item by item, its labels, the company's rate, the date
// range checks, the report against the stored orders' balance, and the
// exports.
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "MessageRecorder.h"
#include "PedidosSaldo.h"
#include "ShellTeste.h"
#include "TestDirs.h"
#include "core/CompanyConfig.h"
#include "data/SaldoRepositorio.h"
#include "reports/Form_RelatoriosSaldo.h"

using namespace tv;
using namespace tv::test;

namespace {

// Listed as the only credit company in the fixture's config and set as the settings' company, so
// the report uses the credit rate by default: an item of qty 1, unit 110, table 10 gives (110 −
// 10) × 0,15 = 15,00.
const QString kCnpjCredito = QStringLiteral("11222333000181");
// Shorthand for expected Currency values from decimals, as in m(6.65).
Currency m(double v) { return Currency::deDouble(v); }

class RelatorioSaldo : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir_ exists before shell_ takes its path and cfg_
    // is filled before escopo_ points at it. The grid period "30" puts the default start date 30
    // days back, which every range case relies on.
    RelatorioSaldo() : shell_(dir_.path()), cfg_(config()), escopo_(cfg_) {
        shell_.settings().edtPeriodoGrid = "30";
        shell_.settings().CNPJ_Emp = kCnpjCredito;
    }
    // Starts from the default company config and puts only kCnpjCredito in the credit list.
    static CompanyConfig config() {
        CompanyConfig c = companyConfigPadrao();
        c.empresasCredito = {kCnpjCredito};
        return c;
    }
    void SetUp() override {
        // Test mode moves QStandardPaths to test locations, so the export folder can be wiped
        // before and after each test.
        QStandardPaths::setTestModeEnabled(true);
        QDir(pastaExportacao()).removeRecursively();
        // Replaces the file opener with one that records each path and reports success, so exports
        // open nothing; TearDown puts the previous opener back.
        abridorAnterior_ = defineAbridorArquivo([this](const QString& c) {
            abertos_.append(c);
            return true;
        });
        // DESC_MAX must exist before any product is inserted, since produtoSaldo sets that column
        // for every valid value, including 0.
        ASSERT_TRUE(comDescMax(shell_));
        // Products 1 to 3 get a maximum discount of 0 and product 4 gets 5 %, the limit the
        // discount cases are measured against.
        for (int p = 1; p <= 4; ++p)
            ASSERT_TRUE(produtoSaldo(shell_, p, p == 4 ? 5.0 : 0.0));
    }
    void TearDown() override {
        defineAbridorArquivo(abridorAnterior_);
        QDir(pastaExportacao()).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
    }
    // An order `dias` days before today with its items.
    void pedido(qint64 codigo, int dias, const QList<ItemGravado>& itens) {
        // Dates are relative to today, so each order falls before or inside the default 30-day
        // range on whatever day the tests run.
        ASSERT_TRUE(pedidoSaldo(shell_, codigo, QDate::currentDate().addDays(-dias)));
        for (ItemGravado i : itens) {
            // item_ keeps counting across orders, so every PEDPROD row gets a distinct code.
            i.codigo = ++item_;
            i.pedido = codigo;
            ASSERT_TRUE(itemSaldo(shell_, i));
        }
    }
    static ItemGravado it(qint64 produto, double qtd, double unit, double tabela, double descP = 0, double descValor = 0,
                          double acrescimo = 0) {
        // Item and order codes are left 0 for pedido() to fill; the complement is "c" plus the
        // product, e.g. "c4".
        return {0, 0, produto, qtd, unit, tabela, descP, descValor, acrescimo, QStringLiteral("c%1").arg(produto)};
    }
    // Looks the column up by field name through colunaDe, so the checks do not depend on display
    // order; one string per model row.
    static QStringList coluna(const TfrmRelatoriosSaldo& t, const QString& campo) {
        QStringList r;
        const GradeModelo* g = t.linhas();
        for (int i = 0; i < g->rowCount(); ++i)
            r.append(g->texto(i, g->colunaDe(campo)));
        return r;
    }

    WorkDir dir_;
    ShellTeste shell_;
    CompanyConfig cfg_;  // the scope keeps a pointer to it
    CompanyConfigScope escopo_;
    MessageRecorder msgs_;
    AbridorArquivo abridorAnterior_;
    QStringList abertos_;
    qint64 item_ = 0;
};

// Checks widget names, titles, the default range from edtPeriodoGrid and the displayed headers in
// order, which need a query to have run.
TEST_F(RelatorioSaldo, TelaNomesEColunas) {
    TfrmRelatoriosSaldo t(shell_, nullptr);
    EXPECT_EQ(t.windowTitle(), "Relatórios Saldo");
    for (const char* nome : {"edtDataIni", "edtDataFim", "lblSaldoAnterior", "lblSaldo", "btnPesquisa", "gridSaldo",
                             "btnExporta", "btnVoltar"})
        EXPECT_NE(t.findChild<QWidget*>(nome), nullptr) << nome;
    EXPECT_EQ(t.findChild<QLabel*>("lbTitulo")->text(), "Saldo Pedidos");
    EXPECT_EQ(t.edtDataFim()->date(), QDate::currentDate());
    EXPECT_EQ(t.edtDataIni()->date(), QDate::currentDate().addDays(-30));
    pedido(1, 1, {it(1, 1, 20, 10)});
    // One order inside the range gives SQLCalc2 rows, so the grid has columns to list.
    ASSERT_TRUE(t.SQLCalc2());
    QStringList titulos;
    for (int c : t.gridSaldo()->colunasExibidas())
        titulos << t.linhas()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Pedido", "Data", "Produto", "Complemento", "Qtd", "Valor da Tabela ",
                                    "Valor Unitário", "Valor Total", "Acréscimo", "Desconto", "Total Item",
                                    "Saldo Calc", "Saldo"}));
    EXPECT_EQ(t.gridSaldo()->verticalHeader()->defaultSectionSize(), 40);
}

// With no orders both labels keep their bare captions and no message is raised.
TEST_F(RelatorioSaldo, SemPedidosRotulosFicam) {
    TfrmRelatoriosSaldo t(shell_, nullptr);
    t.FormActivate();
    EXPECT_EQ(t.linhas()->rowCount(), 0);
    EXPECT_EQ(t.lblSaldoAnterior()->text(), "Saldo Anterior:");
    EXPECT_EQ(t.lblSaldo()->text(), "Saldo Atual:");
    EXPECT_TRUE(msgs_.textos().isEmpty());
}

// Both orders fall before the 30-day range: 15,00 plus (15 − 10) × 2 × 0,15 = 1,50. The report
// then holds one row carrying only the previous balance, 16,50, with empty pedido and SaldoCalc,
// and the current label stays bare.
TEST_F(RelatorioSaldo, PedidosSoAntesDoPeriodo) {
    pedido(1, 40, {it(1, 1, 110, 10)});  // 15,00
    pedido(2, 31, {it(2, 2, 15, 10)});   // 1,50
    TfrmRelatoriosSaldo t(shell_, nullptr);
    t.FormActivate();
    ASSERT_EQ(t.linhas()->rowCount(), 1);
    EXPECT_EQ(coluna(t, "Saldo"), QStringList{"16,50"});
    EXPECT_EQ(coluna(t, "pedido"), QStringList{""});
    EXPECT_EQ(coluna(t, "SaldoCalc"), QStringList{""});
    EXPECT_EQ(t.lblSaldoAnterior()->text(), "Anterior: 16,50");
    EXPECT_EQ(t.lblSaldo()->text(), "Saldo Atual:");
}

// Order 1 falls before the range and forms the previous balance; orders 2 to 4 give one row per
// item, oldest first, with the running balance.
TEST_F(RelatorioSaldo, SaldoCorrenteItemAItem) {
    pedido(1, 45, {it(1, 1, 110, 10)});                       // before: 15,00
    pedido(2, 10, {it(1, 2, 15, 10, 0, 0, 4), it(2, 1, 10, 10)});  // (10 + 4) × 0,15 = 2,10; at the table: 0
    pedido(3, 5, {it(4, 1, 200, 200, 10, 20)});               // 10 % given, 5 % allowed: −10,00
    pedido(4, 0, {it(3, 3, 9, 10)});                          // below the table: −0,45
    TfrmRelatoriosSaldo t(shell_, nullptr);
    ASSERT_TRUE(t.SQLCalc2());
    EXPECT_EQ(coluna(t, "pedido"), (QStringList{"2", "2", "3", "4"}));
    // The excess discount on order 3 shows 0,00 in SaldoCalc, yet it lowers Saldo by 10,00.
    EXPECT_EQ(coluna(t, "SaldoCalc"), (QStringList{"2,10", "0,00", "0,00", "-0,45"}));
    // 15,00 + 2,10 = 17,10; + 0 = 17,10; − 10,00 = 7,10; − 0,45 = 6,65.
    EXPECT_EQ(coluna(t, "Saldo"), (QStringList{"17,10", "17,10", "7,10", "6,65"}));
    // The column holds the price difference plus the surcharge: (15 − 10) × 2 + 4 = 14,00 and (9 −
    // 10) × 3 = −3,00.
    EXPECT_EQ(coluna(t, "Acrescimo"), (QStringList{"14,00", "0,00", "0,00", "-3,00"}));
    // Each value is qty × unit plus the Acrescimo column less the discount value: 30 + 14 = 44,00,
    // 10 + 0, 200 − 20 = 180,00, 27 − 3 = 24,00.
    EXPECT_EQ(coluna(t, "totalItem"), (QStringList{"44,00", "10,00", "180,00", "24,00"}));
    EXPECT_EQ(coluna(t, "data").first(), QDate::currentDate().addDays(-10).toString("dd/MM/yyyy"));
    EXPECT_EQ(t.lblSaldoAnterior()->text(), "Anterior: 15,00");
    EXPECT_EQ(t.lblSaldo()->text(), "Atual: 6,65");
    EXPECT_EQ(t.saldoFinal(), m(6.65));
}

// The rate is read from the settings on each search: for a company outside empresasCredito the
// whole difference counts, 100,00 instead of 15,00.
TEST_F(RelatorioSaldo, TaxaPelaEmpresaAcadaCalculo) {
    pedido(1, 3, {it(1, 1, 110, 10)});
    TfrmRelatoriosSaldo t(shell_, nullptr);
    ASSERT_TRUE(t.SQLCalc2());
    EXPECT_EQ(t.lblSaldo()->text(), "Atual: 15,00");
    // The settings now name a company outside the list: the whole difference.
    shell_.settings().CNPJ_Emp = "99888777000166";
    t.btnPesquisaClick();
    EXPECT_EQ(t.lblSaldo()->text(), "Atual: 100,00");
    EXPECT_EQ(coluna(t, "SaldoCalc"), QStringList{"100,00"});
    shell_.settings().CNPJ_Emp = kCnpjCredito;
    t.btnPesquisaClick();
    EXPECT_EQ(t.lblSaldo()->text(), "Atual: 15,00");
}

// The order 60 days back gives a previous 1,50 from (20 − 10) × 0,15. Case 1 exceeds product 4's 5
// % by 1,5 % of 100, ending exactly at zero; case 2 exceeds it by 10,00, ending at −8,50; both
// labels read "Saldo: 0,00".
TEST_F(RelatorioSaldo, SaldoFinalZeroOuAbaixo) {
    struct Caso {
        QList<ItemGravado> itens;
        const char* anterior;
        const char* atual;
    };
    const QList<Caso> casos = {
        // 1,50 before the range, then exactly −1,50 in it.
        {{it(4, 1, 100, 100, 6.5, 6.5)}, "Anterior: 1,50", "Saldo: 0,00"},
        {{it(4, 1, 200, 200, 10, 20)}, "Anterior: 1,50", "Saldo: 0,00"},
    };
    for (const Caso& c : casos) {
        // Each case starts from empty order tables so codes 1 and 2 can be reused; SetUp's
        // products stay.
        ASSERT_TRUE(shell_.executa("delete from PEDPROD") && shell_.executa("delete from PEDIDOS"));
        pedido(1, 60, {it(2, 1, 20, 10)});
        pedido(2, 2, c.itens);
        TfrmRelatoriosSaldo t(shell_, nullptr);
        ASSERT_TRUE(t.SQLCalc2());
        EXPECT_EQ(t.lblSaldoAnterior()->text(), c.anterior);
        EXPECT_EQ(t.lblSaldo()->text(), c.atual);
    }
}

TEST_F(RelatorioSaldo, ProdutoRepetidoNoPedido) {
    // Listed once in the period, counted per distinct row in the previous balance.
    pedido(1, 40, {it(1, 1, 20, 10), it(1, 2, 20, 10)});  // 1,50 + 3,00
    pedido(2, 1, {it(1, 1, 20, 10), it(1, 2, 20, 10)});
    TfrmRelatoriosSaldo t(shell_, nullptr);
    ASSERT_TRUE(t.SQLCalc2());
    // Both earlier rows count: (20 − 10) × 1 × 0,15 + (20 − 10) × 2 × 0,15 = 1,50 + 3,00.
    EXPECT_EQ(t.lblSaldoAnterior()->text(), "Anterior: 4,50");
    EXPECT_EQ(coluna(t, "pedido"), QStringList{"2"});
    EXPECT_EQ(coluna(t, "QTD"), QStringList{"2"});  // the newest item row
    // 4,50 plus only the qty-2 row: (20 − 10) × 2 × 0,15 = 3,00.
    EXPECT_EQ(t.lblSaldo()->text(), "Atual: 7,50");
}

// A start date after the end date is refused with one message, and the rows and labels of the last
// good search are kept.
TEST_F(RelatorioSaldo, PeriodoRecusado) {
    pedido(1, 3, {it(1, 1, 110, 10)});
    TfrmRelatoriosSaldo t(shell_, nullptr);
    ASSERT_TRUE(t.SQLCalc2());
    ASSERT_EQ(t.linhas()->rowCount(), 1);
    t.edtDataIni()->setDate(QDate::currentDate().addDays(1));
    t.findChild<QPushButton*>("btnPesquisa")->click();
    EXPECT_EQ(msgs_.textos(), QStringList{"A data final não pode ser anterior à data inicial."});
    // What was shown stays.
    EXPECT_EQ(t.linhas()->rowCount(), 1);
    EXPECT_EQ(t.lblSaldo()->text(), "Atual: 15,00");
}

TEST_F(RelatorioSaldo, PeriodoDoGridQueNaoEhNumero) {
    // The letter O in place of a zero makes the period unparsable, so the screen marks itself
    // invalid and rejects without showing.
    shell_.settings().edtPeriodoGrid = "3O";
    TfrmRelatoriosSaldo t(shell_, nullptr);
    EXPECT_FALSE(t.valido());
    EXPECT_EQ(t.executa(), int(QDialog::Rejected));
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(msgs_.textos(), QStringList{"'3O' não é um número inteiro válido"});
}

TEST_F(RelatorioSaldo, ProdutoQueSaiuDoItemEValoresForaDoLimite) {
    pedido(1, 3, {it(1, 1, 110, 10), it(9, 1, 1000, 10)});  // product 9 is not in ITEM
    TfrmRelatoriosSaldo t(shell_, nullptr);
    ASSERT_TRUE(t.SQLCalc2());
    // The item whose product is not in ITEM is left out of the rows and of the balance.
    EXPECT_EQ(coluna(t, "produto"), QStringList{"1"});
    EXPECT_EQ(t.lblSaldo()->text(), "Atual: 15,00");

    // (1e15 − 0) × 1000 is too large, so SQLCalc2 fails with a single message containing "limite".
    pedido(2, 2, {it(2, 1000, 1e15, 0)});
    EXPECT_FALSE(t.SQLCalc2());
    ASSERT_EQ(msgs_.textos().size(), 1);
    EXPECT_TRUE(msgs_.textos()[0].contains("limite")) << msgs_.textos()[0].toStdString();
}

// The report's current balance and the stored orders' balance are one rule
// over the same rows.
TEST_F(RelatorioSaldo, SaldoAtualIgualAoSaldoDosPedidosGravados) {
    // SetUp's products are removed because geraPedidosSaldo inserts products 1 to 20 afresh; the
    // same reset repeats before each seed.
    ASSERT_TRUE(shell_.executa("delete from ITEM"));
    // Fixed seeds make the data repeatable; only seed 11 lets an order repeat a product.
    for (const auto& [semente, duplicados] : QList<QPair<quint32, bool>>{{11, true}, {12, false}, {13, false}}) {
        SCOPED_TRACE(semente);
        ASSERT_TRUE(shell_.executa("delete from PEDPROD") && shell_.executa("delete from PEDIDOS") &&
                    shell_.executa("delete from ITEM"));
        QString e;
        QSqlDatabase db = shell_.dm().conLite();
        // All generated inserts run in one transaction, committed before the repository and the
        // screen read them.
        ASSERT_TRUE(db.transaction());
        ASSERT_TRUE(geraPedidosSaldo(shell_, semente, 120, QDate::currentDate(), duplicados, &e));
        ASSERT_TRUE(db.commit());
        SaldoRepositorio repo(db);
        Currency armazenado;
        ASSERT_TRUE(repo.CalculaSaldo2(&armazenado, &e)) << e.toStdString();
        // A positive stored balance keeps the comparison below from passing on two zero values.
        ASSERT_GT(armazenado, Currency());

        TfrmRelatoriosSaldo t(shell_, nullptr);
        // Ninety days back covers the 60 days of generated orders, so the previous balance must be
        // zero.
        t.edtDataIni()->setDate(QDate::currentDate().addDays(-90));
        ASSERT_TRUE(t.SQLCalc2());
        EXPECT_EQ(t.saldoAnterior(), Currency());
        EXPECT_EQ(t.saldoFinal(), armazenado);
        EXPECT_EQ(t.lblSaldo()->text(), textoSaldoAtual(armazenado));
        // A repeated product is listed once in the period but counted per row before it, so a
        // split is checked only without duplicates.
        if (!duplicados) {
            // Split anywhere: the previous balance carries the rest.
            t.edtDataIni()->setDate(QDate::currentDate().addDays(-25));
            ASSERT_TRUE(t.SQLCalc2());
            EXPECT_NE(t.saldoAnterior(), Currency());
            EXPECT_EQ(t.saldoFinal(), armazenado);
        }
    }
}

// Order 1 gives a previous 15,00; order 2 adds 1,50 and (12,5 − 10) × 0,15 = 0,375, so each file
// must carry 16,875 in one of its roundings.
TEST_F(RelatorioSaldo, ExportaEmCadaFormato) {
    pedido(1, 40, {it(1, 1, 110, 10)});
    pedido(2, 3, {it(2, 2, 15, 10), it(3, 1, 12.5, 10)});
    TfrmRelatoriosSaldo t(shell_, nullptr);
    // Shown so the format chooser can become visible when btnExporta is clicked.
    t.show();
    ASSERT_TRUE(t.SQLCalc2());
    auto* exportar = t.findChild<QToolButton*>("btnExporta");
    exportar->click();
    EXPECT_TRUE(t.escolha()->isVisible());
    // Csv and Txt both write Saldo.txt, the later overwriting it; each case reads the file right
    // after its own export.
    const QList<QPair<FormatoExportacao, QString>> casos = {
        {FormatoExportacao::Html, "Saldo.html"}, {FormatoExportacao::Csv, "Saldo.txt"},
        {FormatoExportacao::Txt, "Saldo.txt"},   {FormatoExportacao::Xml, "Saldo.xml"},
        {FormatoExportacao::Sylk, "Saldo.slk"},
    };
    for (const auto& [formato, nome] : casos) {
        SCOPED_TRACE(nome.toStdString());
        // Each export hides the chooser, writes into the export folder and hands the path to the
        // recording opener.
        t.exporta(formato);
        EXPECT_FALSE(t.escolha()->isVisible());
        const QString caminho = QDir(pastaExportacao()).filePath(nome);
        EXPECT_EQ(abertos_.last(), caminho);
        EXPECT_EQ(t.textoArquivoExportado(), "Arquivo gravado em " + QDir::toNativeSeparators(caminho));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(texto.contains("Valor Unitário")) << texto.left(300).toStdString();
        EXPECT_TRUE(texto.contains("Saldo Calc"));
        EXPECT_FALSE(texto.contains("Produto 2"));  // descricao is not a column
        // The running balance of the last row, 15,00 + 1,50 + 0,375.
        EXPECT_TRUE(texto.contains("16,88") || texto.contains("16.88") || texto.contains("16.875"))
            << texto.toStdString();
        if (formato == FormatoExportacao::Csv) {
            EXPECT_TRUE(texto.contains(","));
        }
    }
    // One opened path per format, five in all.
    EXPECT_EQ(abertos_.size(), 5);
}

}  // namespace
