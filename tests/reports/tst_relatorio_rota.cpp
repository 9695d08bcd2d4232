// The route report over a real local database: route and town selection, the
// client list, the back button, the resize rule and the exports.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QSqlQuery>
#include <QStyle>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "MessageRecorder.h"
#include "ShellTeste.h"
#include "TestDirs.h"
#include "reports/Form_RelatorioRota.h"

using namespace tv;

namespace {

// Drives the route report form over a real local database prepared by ShellTeste. The fixture
// turns on test-mode standard paths, empties the export folder, and swaps the file opener for one
// that records each path it is given. The tests move the form through its Rota, Cidade and
// Clientes pages and select rows by checking column 0 of a grid model. The clients are then read
// back from the model, together with what SelecoesRota remembers between openings. kApostrofo
// starts with another town's name, "Santa Bárbara", and kEstranha holds a quote, a semicolon and a
// percent sign, so selecting either tests quoting and exact matching.
const QString kApostrofo = QStringLiteral("Santa Bárbara D'Oeste");
const QString kEstranha = QStringLiteral("Vila \"Nova\"; 100%");

class RelatorioRota : public ::testing::Test {
protected:
    void SetUp() override {
        // Test mode keeps exports out of the real user folders; emptying the export folder makes
        // file checks see only this test's files.
        QStandardPaths::setTestModeEnabled(true);
        QDir(pastaExportacao()).removeRecursively();
        // The stub records every path it is asked to open and reports success; the previous opener
        // is kept and put back in TearDown.
        abridorAnterior_ = defineAbridorArquivo([this](const QString& c) {
            abertos_.append(c);
            return true;
        });
    }
    void TearDown() override {
        defineAbridorArquivo(abridorAnterior_);
        QDir(pastaExportacao()).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
    }
    // Route 3 gets no clients, and client 70 has route 0, i.e. no route; the last argument of
    // cliente is the route code.
    void dadosPadrao() {
        ASSERT_TRUE(shell_.rota(1, "Centro"));
        ASSERT_TRUE(shell_.rota(2, "Litoral"));
        ASSERT_TRUE(shell_.rota(3, "Sem clientes"));
        ASSERT_TRUE(shell_.cliente(10, "Ana", "Mercado A", "São Paulo", "SP", 1));
        ASSERT_TRUE(shell_.cliente(20, "Bruno", "Mercado B", "Campinas", "SP", 1));
        ASSERT_TRUE(shell_.cliente(30, "Carla", "Mercado C", "Santos", "SP", 2));
        ASSERT_TRUE(shell_.cliente(40, "Davi", "Mercado D", kApostrofo, "SP", 2));
        ASSERT_TRUE(shell_.cliente(50, "Eva", "Mercado E", "Santa Bárbara", "SP", 1));
        ASSERT_TRUE(shell_.cliente(60, "Fábio", "Mercado F", kEstranha, "RJ", 2));
        ASSERT_TRUE(shell_.cliente(70, "Gil", "Mercado G", "São Paulo", "SP", 0));
    }
    // Returns the column's texts in the model's row order, with the column found by field name.
    static QStringList coluna(const GradeModelo* m, const QString& campo) {
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            r.append(m->texto(i, m->colunaDe(campo)));
        return r;
    }
    // Sorted, so the comparison does not depend on the grid's row order.
    static QStringList clientes(const TFrmRelatorioRota& t) {
        QStringList r = coluna(t.clientes(), "codigo_cli");
        r.sort();
        return r;
    }
    // Checks column 0 of the first row whose field equals valor. A failed ASSERT or FAIL only
    // returns from this helper, but it still marks the test as failed.
    static void marca(GradeModelo* m, const QString& campo, const QString& valor) {
        const int c = m->colunaDe(campo);
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->texto(i, c) == valor) {
                ASSERT_TRUE(m->setData(m->index(i, 0), Qt::Checked, Qt::CheckStateRole));
                return;
            }
        FAIL() << "sem a linha " << valor.toStdString();
    }
    // A row counts as marked when its column 0 value converts to true.
    static QStringList marcadas(const GradeModelo* m, const QString& campo) {
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->valor(i, 0).toBool())
                r.append(m->texto(i, m->colunaDe(campo)));
        return r;
    }
    test::MessageRecorder msgs_;
    test::WorkDir dir_;
    // Members are built in declaration order, so dir_ exists before shell_ uses its path.
    test::ShellTeste shell_{dir_.path()};
    SelecoesRota lembradas_;  // fresh for every test
    QStringList abertos_;
    AbridorArquivo abridorAnterior_;
};

}  // namespace

// Route 3 is absent from the list because it has no clients. The towns come from every client,
// sorted, with São Paulo only once, even though client 70 has no route.
TEST_F(RelatorioRota, AberturaMostraRotasComClientesETodasAsCidades) {
    dadosPadrao();
    TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
    t.show();
    t.FormActivate();
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Relatório Rota"));
    EXPECT_EQ(t.paginaAtual(), TFrmRelatorioRota::TabRota);
    EXPECT_FALSE(t.abas()->isTabVisible(TFrmRelatorioRota::TabClientes));
    EXPECT_EQ(coluna(t.rotas(), "CODIGO_ROT"), (QStringList{"1", "2"}));
    EXPECT_EQ(coluna(t.rotas(), "NOME_ROT"), (QStringList{"Centro", "Litoral"}));
    EXPECT_EQ(coluna(t.cidades(), "cidade_cli"),
              (QStringList{"Campinas", "Santa Bárbara", kApostrofo, "Santos", "São Paulo", kEstranha}));
    EXPECT_TRUE(marcadas(t.rotas(), "CODIGO_ROT").isEmpty());
    // The switch flips from the keyboard too.
    t.gridRota()->setCurrentIndex(t.rotas()->index(1, 0));
    // Space on the current row, index 1, toggles route 2.
    QTest::keyClick(t.gridRota(), Qt::Key_Space);
    EXPECT_EQ(marcadas(t.rotas(), "CODIGO_ROT"), QStringList{"2"});
    EXPECT_EQ(t.gridRota()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Seleção"));
    // These are the designed sizes: a 100 px code column, a town selection column of at least 60
    // px, a 25 px header and 35 px rows.
    EXPECT_EQ(t.gridRota()->columnWidth(1), 100);
    EXPECT_GE(t.wdtgrdCidade()->columnWidth(0), 60);
    EXPECT_EQ(t.gridRota()->horizontalHeader()->height(), 25);
    EXPECT_EQ(t.gridRota()->verticalHeader()->defaultSectionSize(), 35);
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

// Which clients each selection yields.
struct CasoSelecao {
    const char* nome;
    QStringList rotas;
    QStringList cidades;
    QStringList esperado;
};

class SelecaoRota : public RelatorioRota, public ::testing::WithParamInterface<CasoSelecao> {};

// Switching to the Cidade tab rebuilds the towns for the marked routes before towns are marked;
// SpeedButton1Click then lists the clients and reveals the hidden Clientes tab.
TEST_P(SelecaoRota, ListaDeClientes) {
    dadosPadrao();
    const CasoSelecao& c = GetParam();
    TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
    t.FormActivate();
    for (const QString& r : c.rotas)
        marca(t.rotas(), "CODIGO_ROT", r);
    t.abas()->setCurrentIndex(TFrmRelatorioRota::TabCidade);  // towns of the chosen routes
    for (const QString& cid : c.cidades)
        marca(t.cidades(), "cidade_cli", cid);
    t.SpeedButton1Click();
    EXPECT_EQ(t.paginaAtual(), TFrmRelatorioRota::TabClientes);
    EXPECT_TRUE(t.abas()->isTabVisible(TFrmRelatorioRota::TabClientes));
    EXPECT_EQ(clientes(t), c.esperado);
    // The remembered routes are the marked codes joined by commas, and stay empty when none is
    // marked.
    EXPECT_EQ(lembradas_.rotas, c.rotas.join(','));
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

// With nothing marked, all seven clients come back, including client 70 with route 0. Once a route
// is marked, 70 drops out. For example, route 1 together with São Paulo leaves only 10, because 70
// is not on route 1.
INSTANTIATE_TEST_SUITE_P(
    Casos, SelecaoRota,
    ::testing::Values(
        CasoSelecao{"nada", {}, {}, {"10", "20", "30", "40", "50", "60", "70"}},
        CasoSelecao{"so_rota", {"1"}, {}, {"10", "20", "50"}},
        CasoSelecao{"duas_rotas", {"1", "2"}, {}, {"10", "20", "30", "40", "50", "60"}},
        CasoSelecao{"so_cidade", {}, {"São Paulo"}, {"10", "70"}},  // any route, even none
        CasoSelecao{"rota_e_cidade", {"1"}, {"São Paulo"}, {"10"}},
        CasoSelecao{"apostrofo", {}, {kApostrofo}, {"40"}},  // not "Santa Bárbara" as well
        CasoSelecao{"apostrofo_na_rota", {"2"}, {kApostrofo}, {"40"}},
        CasoSelecao{"aspas_percentual_ponto_e_virgula", {}, {kEstranha}, {"60"}},
        CasoSelecao{"nome_contido_em_outro", {}, {"Santa Bárbara"}, {"50"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Route 2 holds clients 30, 40 and 60, so only their three towns are offered. The remembered town
// is kept as an SQL literal with its apostrophe doubled.
TEST_F(RelatorioRota, CidadesDasRotasEscolhidasEPreSelecaoLembrada) {
    dadosPadrao();
    TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
    t.FormActivate();
    marca(t.rotas(), "CODIGO_ROT", "2");
    t.abas()->setCurrentIndex(TFrmRelatorioRota::TabCidade);
    EXPECT_EQ(coluna(t.cidades(), "cidade_cli"), (QStringList{kApostrofo, "Santos", kEstranha}));
    marca(t.cidades(), "cidade_cli", kApostrofo);
    t.SpeedButton1Click();
    EXPECT_EQ(lembradas_.cidades, QStringLiteral("'Santa Bárbara D''Oeste'"));

    // Back to "Rota": the route selection stays; add route 1.
    t.btn_Clientes_voltarClick();
    // Going back does not clear the route marks.
    EXPECT_EQ(marcadas(t.rotas(), "CODIGO_ROT"), QStringList{"2"});
    marca(t.rotas(), "CODIGO_ROT", "1");
    t.abas()->setCurrentIndex(TFrmRelatorioRota::TabCidade);
    EXPECT_EQ(coluna(t.cidades(), "cidade_cli"),
              (QStringList{"Campinas", "Santa Bárbara", kApostrofo, "Santos", "São Paulo", kEstranha}));
    // Only the town chosen before comes back switched on, not the one whose
    // name is part of it.
    EXPECT_EQ(marcadas(t.cidades(), "cidade_cli"), QStringList{kApostrofo});
    EXPECT_EQ(lembradas_.rotas, QStringLiteral("1,2"));
}

// Leaving the block destroys the first form. On the second opening no mark is shown, and the
// remembered routes are cleared, yet the remembered town is still marked again when the Cidade tab
// is opened.
TEST_F(RelatorioRota, LembrancaValeParaAProximaAberturaMasAsMarcasNao) {
    dadosPadrao();
    {
        TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
        t.FormActivate();
        marca(t.rotas(), "CODIGO_ROT", "1");
        t.abas()->setCurrentIndex(TFrmRelatorioRota::TabCidade);
        marca(t.cidades(), "cidade_cli", "Campinas");
        t.SpeedButton1Click();
        EXPECT_EQ(clientes(t), QStringList{"20"});
    }
    TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
    t.FormActivate();
    EXPECT_TRUE(marcadas(t.rotas(), "CODIGO_ROT").isEmpty());
    EXPECT_TRUE(marcadas(t.cidades(), "cidade_cli").isEmpty());
    EXPECT_TRUE(lembradas_.rotas.isEmpty());
    t.abas()->setCurrentIndex(TFrmRelatorioRota::TabCidade);
    EXPECT_EQ(marcadas(t.cidades(), "cidade_cli"), QStringList{"Campinas"});
}

// Only routes that have clients are listed, so the route grid is empty; the towns and clients are
// still listed without any route.
TEST_F(RelatorioRota, NenhumClienteTemRota) {
    ASSERT_TRUE(shell_.rota(1, "Centro"));
    ASSERT_TRUE(shell_.cliente(10, "Ana", "A", "Itu", "SP", 0));
    ASSERT_TRUE(shell_.cliente(20, "Bia", "B", "Sorocaba", "SP", 0));
    TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
    t.FormActivate();
    EXPECT_EQ(t.rotas()->rowCount(), 0);
    t.abas()->setCurrentIndex(TFrmRelatorioRota::TabCidade);
    EXPECT_EQ(coluna(t.cidades(), "cidade_cli"), (QStringList{"Itu", "Sorocaba"}));
    t.SpeedButton1Click();
    EXPECT_EQ(clientes(t), (QStringList{"10", "20"}));
}

// The back button steps from Clientes to Rota and hides Clientes again. On Rota or Cidade it
// closes the form.
TEST_F(RelatorioRota, VoltarNoClienteVoltaParaRotaENaRotaFecha) {
    dadosPadrao();
    TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
    t.show();
    t.FormActivate();
    t.abas()->setCurrentIndex(TFrmRelatorioRota::TabCidade);
    t.SpeedButton1Click();
    ASSERT_EQ(t.paginaAtual(), TFrmRelatorioRota::TabClientes);
    t.btn_Clientes_voltarClick();
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(t.paginaAtual(), TFrmRelatorioRota::TabRota);
    EXPECT_TRUE(t.abas()->isTabVisible(TFrmRelatorioRota::TabRota));
    EXPECT_TRUE(t.abas()->isTabVisible(TFrmRelatorioRota::TabCidade));
    EXPECT_FALSE(t.abas()->isTabVisible(TFrmRelatorioRota::TabClientes));
    // On "Cidade" the back button closes the window too.
    t.abas()->setCurrentIndex(TFrmRelatorioRota::TabCidade);
    t.btn_Clientes_voltarClick();
    EXPECT_FALSE(t.isVisible());
}

// Esc backs out like the back button; with the export chooser open it only
// closes the chooser.
struct CasoEscRota {
    // pagina is the starting page and escolhaAberta opens the export chooser before Esc. fecha
    // says whether the form should close, and depois is the page expected when it stays open.
    const char* nome;
    TFrmRelatorioRota::Pagina pagina;
    bool escolhaAberta;
    bool fecha;
    TFrmRelatorioRota::Pagina depois;
};

class EscRota : public RelatorioRota, public ::testing::WithParamInterface<CasoEscRota> {};

TEST_P(EscRota, ComoOVoltar) {
    dadosPadrao();
    const CasoEscRota& c = GetParam();
    TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
    t.show();
    t.FormActivate();
    // The Clientes page is hidden until SpeedButton1Click shows it, so that is the only way to
    // reach it.
    if (c.pagina == TFrmRelatorioRota::TabClientes)
        t.SpeedButton1Click();
    else
        t.abas()->setCurrentIndex(c.pagina);
    ASSERT_EQ(t.paginaAtual(), c.pagina);
    if (c.escolhaAberta)
        t.btnExportGridClick();
    // Esc goes to the grid of the active page, as a user with focus in the grid would send it.
    Grade* g = t.gradeAtiva();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_EQ(t.isVisible(), !c.fecha);
    EXPECT_FALSE(t.escolha()->isVisible());
    if (!c.fecha) {
        EXPECT_EQ(t.paginaAtual(), c.depois);
    }
    EXPECT_TRUE(abertos_.isEmpty());  // nothing exported on the way
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EscRota,
    ::testing::Values(
        CasoEscRota{"rota_fecha", TFrmRelatorioRota::TabRota, false, true, TFrmRelatorioRota::TabRota},
        CasoEscRota{"cidade_fecha", TFrmRelatorioRota::TabCidade, false, true, TFrmRelatorioRota::TabCidade},
        CasoEscRota{"cliente_volta", TFrmRelatorioRota::TabClientes, false, false, TFrmRelatorioRota::TabRota},
        CasoEscRota{"escolha_so_fecha_a_escolha", TFrmRelatorioRota::TabClientes, true, false,
                    TFrmRelatorioRota::TabClientes}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(RelatorioRota, ExecucaoModalTerminaPeloVoltar) {
    dadosPadrao();
    TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
    bool clicouNaRota = false;
    // A zero-delay timer runs inside the event loop that executa starts. The first back leaves the
    // form visible on Rota, and the second closes it, so executa returns Rejected.
    QTimer::singleShot(0, &t, [&] {
        t.FormActivate();
        t.SpeedButton1Click();
        t.btn_Clientes_voltarClick();        // "Cliente" -> "Rota"
        clicouNaRota = t.isVisible();
        t.btn_Clientes_voltarClick();        // "Rota" -> closes
    });
    EXPECT_EQ(t.executa(), QDialog::Rejected);
    EXPECT_TRUE(clicouNaRota);
}

// The name columns, column 2 on Rota and column 1 on Cidade, take what is left. The other columns
// keep at least 150 px (50 + 100) and 160 px (60 + 100). The total stays within 40 px below the
// window width at both 900 and 1300.
TEST_F(RelatorioRota, ColunasDeNomeOcupamOResto) {
    dadosPadrao();
    TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
    t.show();
    for (int largura : {900, 1300}) {
        t.resize(largura, 700);
        const int rota = t.gridRota()->columnWidth(2);
        const int cidade = t.wdtgrdCidade()->columnWidth(1);
        const int outrasRota = t.gridRota()->columnWidth(0) + t.gridRota()->columnWidth(1);
        const int outrasCidade = t.wdtgrdCidade()->columnWidth(0) + t.wdtgrdCidade()->columnWidth(2);
        EXPECT_GE(outrasRota, 150);
        EXPECT_GE(outrasCidade, 160);
        EXPECT_LE(rota + outrasRota, largura);
        EXPECT_GE(rota + outrasRota, largura - 40);
        EXPECT_LE(cidade + outrasCidade, largura);
        EXPECT_GE(cidade + outrasCidade, largura - 40);
    }
}

TEST_F(RelatorioRota, EscolhaExportaAGradeDaPaginaAtiva) {
    dadosPadrao();
    TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
    t.show();
    t.FormActivate();
    marca(t.rotas(), "CODIGO_ROT", "2");
    t.btnExportGridClick();
    ASSERT_TRUE(t.escolha()->isVisible());
    QStringList legendas;
    for (QWidget* b : t.escolha()->botoes())
        legendas.append(static_cast<QPushButton*>(b)->text());
    EXPECT_EQ(legendas, (QStringList{"HTML", "CSV", "TXT", "XML", "SYLK"}));
    // The chooser's buttons follow the format order, so index 1 is CSV. The CSV is written as
    // Rota.txt with CRLF line ends, and a checked switch is exported as "Sim".
    static_cast<QPushButton*>(t.escolha()->botoes().at(1))->click();  // CSV of "Rota"
    EXPECT_FALSE(t.escolha()->isVisible());
    const QString pasta = pastaExportacao();
    QFile rota(QDir(pasta).filePath("Rota.txt"));
    ASSERT_TRUE(rota.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(rota.readAll());
    EXPECT_TRUE(csv.contains(QStringLiteral("Seleção,Código,Rota\r\n")));
    EXPECT_TRUE(csv.contains(QStringLiteral("Sim,2,Litoral\r\n")));
    EXPECT_EQ(abertos_, QStringList{rota.fileName()});

    t.abas()->setCurrentIndex(TFrmRelatorioRota::TabCidade);
    t.exporta(FormatoExportacao::Html);
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath("Cidade.html")));

    t.SpeedButton1Click();
    // Every format is written from the Clientes page, in the order of formatosExportacao.
    for (FormatoExportacao f : formatosExportacao())
        t.exporta(f);
    for (const char* n : {"Cliente.html", "Cliente.txt", "Cliente.xml", "Cliente.slk"})
        EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(n))) << n;
    // CSV and TXT share the name: the later TXT replaced the CSV.
    QFile txt(QDir(pasta).filePath("Cliente.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(txt.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("Nome Fantasia")));
    // "Código,Nome" would be the CSV header, so its absence shows the TXT file replaced the CSV.
    EXPECT_FALSE(texto.contains(QStringLiteral("Código,Nome")));
    EXPECT_TRUE(texto.contains(kApostrofo));
    // Seven opens: the Rota CSV, the Cidade HTML, and one for each format exported from Clientes.
    EXPECT_EQ(abertos_.size(), 7);
    // Coming back from the program that showed the file keeps the page and
    // the selections.
    t.FormActivate();
    EXPECT_EQ(t.paginaAtual(), TFrmRelatorioRota::TabClientes);
    EXPECT_EQ(marcadas(t.rotas(), "CODIGO_ROT"), QStringList{"2"});
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

// Column widths: the designed width is the least; every title fits its
// column ("Seleção" is not cut), and a typical value fits on one line
// ("Bairro" does not wrap most rows).
TEST_F(RelatorioRota, TitulosEValoresTipicosCabemNasColunas) {
    const QStringList bairros = {"Jardim das Acácias", "Vila Nova Conceição", "Parque Industrial",
                                 "Centro", "Jardim Paulista", "Vila Mariana", "Alto da Boa Vista",
                                 "Santa Terezinha", "Cidade Universitária", "Jardim Botânico"};
    ASSERT_TRUE(shell_.rota(1, "Centro"));
    ASSERT_TRUE(shell_.rota(2, "Zona Norte e Bairros Afastados"));
    // Thirty clients, codes 100 to 129, alternate between two towns and routes 1 and 2. Each one's
    // neighbourhood is then set by a bound update, cycling through the ten names.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(shell_.cliente(100 + i, QString("Cliente %1").arg(i), QString("Mercadinho %1").arg(i),
                                   i % 2 ? "Ribeirão Preto" : "São José dos Campos", "SP", 1 + i % 2,
                                   "(16) 3333-44" + QString::number(10 + i)));
        QSqlQuery q(shell_.dm().conLite());
        q.prepare("update CLIENTES set BAIRRO_CLI = ? where CODIGO_CLI = ?");
        q.addBindValue(bairros.at(i % bairros.size()));
        q.addBindValue(100 + i);
        ASSERT_TRUE(q.exec());
    }
    TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
    t.resize(1024, 700);
    t.show();
    t.FormActivate();
    // MontaCidades and MontaClientes are called directly, filling every grid without marking or
    // clicking.
    t.MontaCidades();
    ASSERT_TRUE(t.MontaClientes());

    struct Caso {
        const char* grade;
        Grade* g;
        QList<int> desenhadas;
    };
    // Designed widths per column; each real width must be at least that and at least its header's
    // size hint.
    const Caso casos[] = {
        {"gridRota", t.gridRota(), {50, 100, 300}},
        {"wdtgrdCidade", t.wdtgrdCidade(), {60, 300, 100}},
        {"gridClientes", t.gridClientes(), {60, 300, 300, 300, 52, 100, 200, 100}},
    };
    for (const Caso& c : casos) {
        for (int col = 0; col < c.desenhadas.size(); ++col) {
            SCOPED_TRACE(std::string(c.grade) + " coluna " + std::to_string(col));
            const int largura = c.g->columnWidth(col);
            EXPECT_GE(largura, c.desenhadas[col]);
            EXPECT_GE(largura, c.g->horizontalHeader()->sectionSizeHint(col))
                << c.g->model()->headerData(col, Qt::Horizontal).toString().toStdString();
        }
    }

    // Nine in ten neighbourhoods fit on one line of the "Bairro" column.
    Grade* g = t.gridClientes();
    const int bairro = t.clientes()->colunaDe("bairro_cli");
    // Room taken by the cell: the focus frame's horizontal margin plus one pixel, on each side.
    const int margens = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    const QFontMetrics fm(g->font());
    int cabem = 0;
    for (int i = 0; i < t.clientes()->rowCount(); ++i)
        if (fm.horizontalAdvance(t.clientes()->texto(i, bairro)) + margens <= g->columnWidth(bairro))
            ++cabem;
    // Integer form of a ratio of at least 0.9: for example, 27 of 30 gives 270 >= 270.
    EXPECT_GE(cabem * 10, t.clientes()->rowCount() * 9) << cabem << " de " << t.clientes()->rowCount();
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

// An export says where the file went, also when no program opens it; an
// open failure is no error message.
TEST_F(RelatorioRota, ExportacaoDizOndeOArquivoFoiGravado) {
    dadosPadrao();
    // This opener records the path but reports failure, as when no program handles the file type.
    defineAbridorArquivo([this](const QString& c) {
        abertos_.append(c);
        return false;  // no program for the type
    });
    TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
    t.show();
    t.FormActivate();
    auto* linha = t.findChild<QLabel*>("lbArquivoExportado");
    ASSERT_NE(linha, nullptr);
    EXPECT_TRUE(linha->text().isEmpty());

    const QList<QPair<FormatoExportacao, QString>> casos = {
        {FormatoExportacao::Html, "Rota.html"},
        {FormatoExportacao::Sylk, "Rota.slk"},
    };
    for (const auto& [formato, nome] : casos) {
        t.exporta(formato);
        const QString caminho = QDir(pastaExportacao()).filePath(nome);
        EXPECT_TRUE(QFile::exists(caminho));
        // The message shows the path with the platform's separators, and the label under the grid
        // shows the same text.
        EXPECT_EQ(t.textoArquivoExportado(), "Arquivo gravado em " + QDir::toNativeSeparators(caminho));
        EXPECT_EQ(linha->text(), t.textoArquivoExportado());
        EXPECT_TRUE(linha->isVisible());
    }
    // The opener is still called once per export even though it fails, and no error message is
    // recorded.
    EXPECT_EQ(abertos_.size(), 2);
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

// The toolbar title sits in the middle of the band, whatever the buttons
// on either side.
TEST_F(RelatorioRota, TituloNoMeioDaFaixa) {
    dadosPadrao();
    TFrmRelatorioRota t(shell_, lembradas_, shell_.janelaPrincipal());
    t.show();
    for (int largura : {900, 1300}) {
        t.resize(largura, 700);
        // Processing events lets the layout apply the new width before positions are measured.
        QApplication::processEvents();
        auto* titulo = t.findChild<QLabel*>("lbTitulo");
        ASSERT_NE(titulo, nullptr);
        EXPECT_EQ(titulo->text(), "Rota");
        QWidget* faixa = titulo->parentWidget();
        // The title's centre must lie within 2 px of the band's centre.
        EXPECT_NEAR(titulo->mapTo(faixa, titulo->rect().center()).x(), faixa->rect().center().x(), 2) << largura;
    }
}
