// The synchronisation screen over a real SQLite working directory: questions,
// page rules, the settings page and its save, and the import's error path
// against a closed server port.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "MessageRecorder.h"
#include "ShellTeste.h"
#include "TestDirs.h"
#include "data/SettingsService.h"
#include "core/Form_Mensagem.h"
#include "sync/Form_Sincroniza.h"

// PrintTo sits in Qt's namespace so googletest finds it by argument-dependent lookup and prints a
// QString as readable text.
QT_BEGIN_NAMESPACE
// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tv::test {
namespace {

using Pagina = TFrm_Sincroniza::Pagina;

// The pending-orders refusal, letter for letter, with its two carriage returns as the message
// carries them.
const QString kPendentes = QStringLiteral("Há pedidos não enviados\r\rExporte os Pedidos primeiro");

// Every row of every table, as text: "the data is untouched" means this
// does not change.
QString retratoBanco(Tdm& dm) {
    QString r;
    QSqlDatabase db = dm.conLite();
    QStringList tabelas = db.tables();
    // Tables are sorted and rows ordered by rowid, so two snapshots of unchanged data compare
    // equal.
    tabelas.sort();
    for (const QString& t : tabelas) {
        QSqlQuery q(db);
        // A table whose select fails, such as a SQLite table without a rowid, is left out
        // entirely, header included.
        if (!q.exec(QStringLiteral("select * from \"%1\" order by rowid").arg(t)))
            continue;
        r += QStringLiteral("[%1]\n").arg(t);
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i)
                campos << q.value(i).toString();
            r += campos.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return r;
}

QString valorDados(Tdm& dm, const QString& coluna) {
    QSqlQuery q(dm.conLite());
    // Reads the first row only. A missing row or a bad column gives the marker text, which no test
    // expects as a stored value.
    if (!q.exec(QStringLiteral("select \"%1\" from DADOS").arg(coluna)) || !q.next())
        return QStringLiteral("<sem linha>");
    return q.value(0).toString();
}

// Values bind in order to the ? placeholders. A failed prepare or exec only returns false; the
// error text is not reported.
bool executa(Tdm& dm, const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(dm.conLite());
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : valores)
        q.addBindValue(v);
    return q.exec();
}

// Order 1 is written with a null LOTE_WEB, which is what the settings save treats as an order not
// yet sent.
bool inserePedidoPendente(Tdm& dm) {
    return executa(dm,
                   QStringLiteral("insert into PEDIDOS (CODIGO_PED, DATA_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, "
                                  "COD_TM_PED, CODDOC_PED, COD_VE_PED, STATUS_PED, LOTE_WEB) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)"),
                   {1, QStringLiteral("2026-12-01"), 10, 1, 150.5, 1, 1, 7, QStringLiteral("V")});
}

// A configured settings row written straight into DADOS: every NOT NULL
// column gets an empty text unless `valores` names it.
bool gravaDados(Tdm& dm, const QVariantMap& valores) {
    QSqlQuery info(dm.conLite());
    if (!info.exec(QStringLiteral("pragma table_info(DADOS)")))
        return false;
    QVariantMap linha;
    while (info.next())
        if (info.value(QStringLiteral("notnull")).toInt() == 1)
            linha.insert(info.value(QStringLiteral("name")).toString(), QStringLiteral(""));
    // QVariantMap::insert replaces an existing key, so each given value overrides the empty
    // default for its column.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        linha.insert(it.key(), it.value());
    // QVariantMap keeps its keys sorted, so the column list built here and linha.values() come out
    // in the same order, and each value binds to its own column.
    QStringList colunas, marcas;
    for (auto it = linha.cbegin(); it != linha.cend(); ++it) {
        colunas << QLatin1Char('"') + it.key() + QLatin1Char('"');
        marcas << QStringLiteral("?");
    }
    return executa(dm, QStringLiteral("insert into DADOS (%1) values (%2)")
                           .arg(colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                   linha.values());
}

// A configured settings row. Callers may add or change keys, as one test does with SEV_FPGTO,
// before passing it to gravaDados.
QVariantMap dadosPadrao(const QString& host, const QString& nome) {
    return {{QStringLiteral("COPIA"), QStringLiteral("C00042")},
            {QStringLiteral("EMPRESA"), QStringLiteral("Distribuidora Teste")},
            {QStringLiteral("VENDEDOR"), 7},
            {QStringLiteral("NOME_VEN"), nome},
            {QStringLiteral("TAB_PRECO"), QStringLiteral("C")},
            {QStringLiteral("CFG_CPG"), QStringLiteral("N")},
            {QStringLiteral("CFG_SALDO"), QStringLiteral("1")},
            {QStringLiteral("CFG_PREVEN"), QStringLiteral("3")},
            {QStringLiteral("CFG_DESC_ACRE"), QStringLiteral("1")},
            {QStringLiteral("DESC_MAX"), 0},
            {QStringLiteral("DESC_PEDIDO"), 0},
            {QStringLiteral("SERVER_VEN"), host},
            {QStringLiteral("BD_VEN"), QStringLiteral("vendas")},
            {QStringLiteral("BD_USER"), QStringLiteral("vendas")},
            {QStringLiteral("BD_SENHA"), QStringLiteral("segredo1")}};
}

class TelaSincroniza : public ::testing::Test {
protected:
    // A fresh shell per test, over the fixture's directory; dir is declared first, so it exists by
    // now.
    void SetUp() override { shell = std::make_unique<ShellTeste>(dir.path()); }

    // A configured installation, saved by the program's own settings save.
    void configura(const QString& host = QStringLiteral("127.0.0.1:1"),
                   const QString& nome = QStringLiteral("ANA VENDEDORA")) {
        // The provisioning file is written first and the row inserted directly. The program's own
        // load then reads the row, and the recorder is cleared so the load's messages are not
        // counted.
        shell->escreveProvisionamento(nome, host);
        ASSERT_TRUE(gravaDados(shell->dm(), dadosPadrao(host, nome)));
        ASSERT_TRUE(shell->BuscaDadosVendedor()) << mensagensTeste.textos().join(QLatin1Char('\n')).toStdString();
        mensagensTeste.limpa();
    }

    TFrm_Sincroniza& abreTela() {
        // The screen is built once per test and reused by later calls. Waiting for exposure makes
        // the visibility and click checks run against a window that is really shown.
        if (!tela) {
            tela = std::make_unique<TFrm_Sincroniza>(*shell);
            tela->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(tela.get()));
        }
        return *tela;
    }

    WorkDir dir;
    MessageRecorder mensagensTeste;
    std::unique_ptr<ShellTeste> shell;
    std::unique_ptr<TFrm_Sincroniza> tela;
};

TEST_F(TelaSincroniza, JanelaTilesECaptions) {
    configura();
    TFrm_Sincroniza& t = abreTela();
    EXPECT_EQ(t.windowTitle(), QStringLiteral("ERP - VOLTEN - Tarvelle"));
    EXPECT_TRUE(t.isWindow());
    EXPECT_FALSE(t.isModal());
    EXPECT_EQ(t.paginaAtual(), Pagina::Sincronismo);

    struct Tile {
        QToolButton* botao;
        QString texto;
        bool habilitado;
    };
    const Tile tiles[] = {
        {t.img_Importacao(), QStringLiteral("Importação"), true},
        {t.img_Exportacao(), QStringLiteral("Exportação"), false},  // until the export exists
        {t.img_Configuraceos(), QStringLiteral("Configurações"), true},
        {t.img_Email(), QStringLiteral("e-mail"), false},
    };
    for (const Tile& c : tiles) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(c.botao->text(), c.texto);
        EXPECT_EQ(c.botao->isEnabled(), c.habilitado);
        EXPECT_TRUE(c.botao->isVisible());
    }
    // The export tile carries a tooltip even while it is disabled.
    EXPECT_FALSE(t.img_Exportacao()->toolTip().isEmpty());

    // The export tile comes alive once an export is installed.
    t.defineExportador([](Tdm&, Settings&, StatusSincronismo&) { return true; });
    EXPECT_TRUE(t.img_Exportacao()->isEnabled());
}

// "Não" to either question: no operation, the data as it was, the tile back.
TEST_F(TelaSincroniza, NaoNaoMexeEmNadaEReabilitaOTile) {
    configura();
    // A group row gives the snapshots some content, so an unwanted change would show.
    ASSERT_TRUE(executa(shell->dm(), QStringLiteral("insert into SIGRUPO (CODIGO_GRU, DESC_GRU) values (?, ?)"),
                        {QStringLiteral("01"), QStringLiteral("BEBIDAS")}));
    TFrm_Sincroniza& t = abreTela();
    int exportacoes = 0;
    t.defineExportador([&](Tdm&, Settings&, StatusSincronismo&) {
        ++exportacoes;
        return true;
    });

    struct Caso {
        const char* nome;
        std::function<void()> clica;
        QToolButton* tile;
        QString titulo;
        QString texto;
    };
    // Each case clicks one tile and expects its own question; the dialog's type, icon and button
    // fields must be the same for both.
    const Caso casos[] = {
        {"importação", [&] { t.onImportacaoClick(); }, t.img_Importacao(), QStringLiteral("IMPORTAÇÃO"),
         QStringLiteral("Deseja Importar os Cadastros?")},
        {"exportação", [&] { t.onExportacaoClick(); }, t.img_Exportacao(), QStringLiteral("EXPORTAÇÃO"),
         QStringLiteral("Deseja realmente exportar os pedidos?")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagensTeste.limpa();
        const QString antes = retratoBanco(shell->dm());
        const QRgb corAntes = t.corStatus();
        // "2" answers "Não".
        mensagensTeste.responde({QStringLiteral("2")});
        c.clica();

        ASSERT_EQ(mensagensTeste.registros().size(), 1);
        const Mensagem& m = mensagensTeste.registros().first().dialogo;
        EXPECT_EQ(m.titulo, c.titulo);
        EXPECT_EQ(m.texto, c.texto);
        EXPECT_EQ(m.tipo, QStringLiteral("PERGUNTA"));
        EXPECT_EQ(m.icone, QStringLiteral("PERGUNTA"));
        EXPECT_TRUE(m.compacta);
        EXPECT_EQ(m.textoBtn1, QStringLiteral("Sim"));
        EXPECT_EQ(m.corBtn1, kCorVermelho);
        EXPECT_EQ(m.textoBtn2, QStringLiteral("Não"));
        EXPECT_EQ(m.corBtn2, kCorCinza);

        EXPECT_TRUE(c.tile->isEnabled());
        EXPECT_EQ(t.paginaAtual(), Pagina::Sincronismo);
        // A refused operation leaves the status colour as it was before the click.
        EXPECT_EQ(t.corStatus(), corAntes);
        EXPECT_EQ(retratoBanco(shell->dm()), antes);
    }
    // The exporter is never called when the answer is "Não".
    EXPECT_EQ(exportacoes, 0);
}

// During an operation the window processes events at every status change
// (so it stays painted), the user cannot leave or re-enter it, and the
// progress sits beside the status text.
TEST_F(TelaSincroniza, DuranteAOperacaoAJanelaRespondeMasNaoSai) {
    configura();
    TFrm_Sincroniza& t = abreTela();
    // A second top-level window stands for the rest of the program; its click count shows whether
    // input reaches it during the operation.
    QPushButton outraJanela(QStringLiteral("Pedidos"));
    int cliquesOutraJanela = 0;
    QObject::connect(&outraJanela, &QPushButton::clicked, [&] { ++cliquesOutraJanela; });
    outraJanela.show();
    bool executou = false;
    // The checks run inside the exporter, which is called while the operation is in progress and
    // the status page is showing.
    t.defineExportador([&](Tdm&, Settings&, StatusSincronismo& status) {
        executou = true;
        EXPECT_EQ(t.paginaAtual(), Pagina::Status);
        EXPECT_FALSE(t.img_Exportacao()->isEnabled());
        EXPECT_EQ(t.textoStatus(), QStringLiteral("Aguarde Conectando a Web"));

        bool eventoProcessado = false;
        // A zero timer can fire only if events are processed, so eventoProcessado is true only if
        // AtivaCirculoProcessando processes events before it returns.
        QTimer::singleShot(0, &t, [&] { eventoProcessado = true; });
        status.AtivaCirculoProcessando(QStringLiteral("Exportando Pedidos"));
        EXPECT_TRUE(eventoProcessado);
        EXPECT_EQ(t.corStatus(), kCorProcessando);

        // Progress(300, 650) must appear on the bar as "300 de 650".
        status.Progresso(300, 650);
        EXPECT_TRUE(t.barraProgresso()->isVisible());
        EXPECT_EQ(t.barraProgresso()->text(), QStringLiteral("300 de 650"));

        // Other windows (the main window, an order) take no input meanwhile.
        QTest::mouseClick(&outraJanela, Qt::LeftButton);
        EXPECT_EQ(cliquesOutraJanela, 0);

        // Neither Esc, the frame's close nor a second click end or restart it.
        QTest::keyClick(&t, Qt::Key_Escape);
        EXPECT_FALSE(t.close());
        EXPECT_TRUE(t.isVisible());
        // A second click during the run asks nothing: the count stays at the single question
        // already recorded.
        t.onExportacaoClick();
        EXPECT_EQ(mensagensTeste.registros().size(), 1);

        status.AtivaCirculoFinalizou(QStringLiteral("Finalizado"));
        EXPECT_FALSE(t.barraProgresso()->isVisible());
        // Returning true lets the screen end on the finished colour checked after the call.
        return true;
    });
    mensagensTeste.responde({QStringLiteral("1")});
    t.onExportacaoClick();

    EXPECT_TRUE(executou);
    EXPECT_EQ(t.corStatus(), kCorFinalizou);
    EXPECT_EQ(t.textoStatus(), QStringLiteral("Finalizado"));
    EXPECT_TRUE(t.img_Exportacao()->isEnabled());
    EXPECT_EQ(t.paginaAtual(), Pagina::Sincronismo);
    // Input works again afterwards.
    QTest::mouseClick(&outraJanela, Qt::LeftButton);
    EXPECT_EQ(cliquesOutraJanela, 1);
    // With no operation running, Esc closes the screen.
    QTest::keyClick(&t, Qt::Key_Escape);
    EXPECT_FALSE(t.isVisible());
}

// An export that gives up without touching the circle must not leave it green.
TEST_F(TelaSincroniza, ExportacaoRecusadaFicaVermelha) {
    configura();
    TFrm_Sincroniza& t = abreTela();
    // Returning false without calling any status method must still end on the error colour.
    t.defineExportador([](Tdm&, Settings&, StatusSincronismo&) { return false; });
    mensagensTeste.responde({QStringLiteral("1")});
    t.onExportacaoClick();
    EXPECT_EQ(t.corStatus(), kCorErro);
    EXPECT_TRUE(t.img_Exportacao()->isEnabled());
    EXPECT_EQ(t.paginaAtual(), Pagina::Sincronismo);
}

TEST_F(TelaSincroniza, ServidorInacessivelRecarregaConfiguracoesECirculoVermelho) {
    // Port 1 has nothing listening, so the import's connection fails at once.
    configura(QStringLiteral("127.0.0.1:1"));
    ASSERT_TRUE(executa(shell->dm(), QStringLiteral("insert into SIGRUPO (CODIGO_GRU, DESC_GRU) values (?, ?)"),
                        {QStringLiteral("01"), QStringLiteral("BEBIDAS")}));
    TFrm_Sincroniza& t = abreTela();
    ASSERT_EQ(t.wEdtNomeVendedor()->text(), QStringLiteral("ANA VENDEDORA"));

    // The row changes behind the screen's back; only a reload shows it.
    ASSERT_TRUE(executa(shell->dm(), QStringLiteral("update DADOS set NOME_VEN = ?, CFG_PREVEN = ?"),
                        {QStringLiteral("BRUNO NOVO"), QStringLiteral("2")}));
    // The snapshot is taken after the change, so only changes made by the import itself would
    // differ.
    const QString antes = retratoBanco(shell->dm());

    mensagensTeste.responde({QStringLiteral("1")});
    t.onImportacaoClick();

    // Only the start of the text is checked, since the connection error follows it.
    EXPECT_TRUE(mensagensTeste.contem(QStringLiteral("Houve um problema ao Conectar ao Servidor: ")))
        << mensagensTeste.textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(t.corStatus(), kCorErro);
    EXPECT_NE(t.textoStatus(), QStringLiteral("Aguarde Conectando a Web"));
    EXPECT_TRUE(t.img_Importacao()->isEnabled());
    EXPECT_EQ(t.paginaAtual(), Pagina::Sincronismo);
    EXPECT_FALSE(t.emOperacao());

    EXPECT_EQ(shell->settings().wEdtNomeVendedor, QStringLiteral("BRUNO NOVO"));
    EXPECT_EQ(t.wEdtNomeVendedor()->text(), QStringLiteral("BRUNO NOVO"));
    // The reloaded CFG_PREVEN value "2" is shown as its label, not as the code.
    EXPECT_EQ(t.wwEdtPrecoVenda()->text(), QStringLiteral("Maior ou igual ao do Cadastro"));

    // The local side is open and unchanged: the other screens keep working.
    EXPECT_TRUE(shell->dm().conLite().isOpen());
    EXPECT_EQ(retratoBanco(shell->dm()), antes);
}

// The settings page shows the main settings texts, each in its own field.
TEST_F(TelaSincroniza, PaginaDeConfiguracoesEspelhaAsConfiguracoes) {
    // A blank host: the load fills s.wwedtHost with a label, as the check below shows, so the
    // expected host is read from the settings.
    configura(QStringLiteral(""));
    ASSERT_TRUE(executa(shell->dm(), QStringLiteral("update DADOS set CFG_PERI_GRID = ?, SEV_FPGTO = ?, CFG_CPG = ?"),
                        {45, QStringLiteral("S"), QStringLiteral("S")}));
    TFrm_Sincroniza& t = abreTela();
    t.abrirConfiguracoes();
    EXPECT_EQ(t.paginaAtual(), Pagina::Configuracoes);
    EXPECT_EQ(t.paginaConfigAtual(), TFrm_Sincroniza::PaginaConfig::Dados);

    const Settings& s = shell->settings();
    struct Campo {
        const char* nome;
        QLineEdit* campo;
        QString esperado;
    };
    // The expected texts are the labels for this row's codes: CFG_PREVEN "3", TAB_PRECO "C",
    // CFG_CPG "S" and CFG_DESC_ACRE "1". Host and payment form are compared with what the settings
    // hold.
    const Campo campos[] = {
        {"Vendedor", t.wedtVendedor(), QStringLiteral("7")},
        {"Nome", t.wEdtNomeVendedor(), QStringLiteral("ANA VENDEDORA")},
        {"Empresa", t.wedtEmpresa(), QStringLiteral("Distribuidora Teste")},
        {"Banco", t.wedtBD(), QStringLiteral("vendas")},
        {"Preços", t.wwEdtPrecoVenda(), QStringLiteral("Livre")},
        {"Tabela", t.wwedtTabPreco(), QStringLiteral("Tabela por Cliente")},
        {"Host", t.wwedtHost(), s.wwedtHost},
        {"C.Pgto", t.wwEdtCPG(), QStringLiteral("Livre")},
        {"Desconto", t.wwEdit_TipoDesconto(), QStringLiteral("Não tem Desconto e Não tem Acrecimo")},
        {"Forma", t.Edt_Forma_pgto(), s.Edt_Forma_pgto},
        {"Período", t.edtPeriodoGrid(), QStringLiteral("45")},
    };
    for (const Campo& c : campos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.campo->text(), c.esperado);
    }
    EXPECT_FALSE(s.wwedtHost.isEmpty());  // blank host: the default server's label
    EXPECT_FALSE(s.Edt_Forma_pgto.isEmpty());
    // The fields on the "Dados" page only display; none can be edited.
    for (QLineEdit* e : {t.wedtVendedor(), t.wEdtNomeVendedor(), t.wedtEmpresa(), t.wedtBD(), t.wwEdtPrecoVenda(),
                         t.wwedtTabPreco(), t.wwedtHost(), t.wwEdtCPG(), t.wwEdit_TipoDesconto()})
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    t.tbcConfiguracoes()->setCurrentIndex(1);
    // Index 1 is the "Parâmetros" tab; the payment-form field shows there because SEV_FPGTO is
    // "S".
    EXPECT_TRUE(t.Edt_Forma_pgto()->isVisible());  // SEV_FPGTO = "S"
    EXPECT_TRUE(t.edtPeriodoGrid()->isEnabled());
}

TEST_F(TelaSincroniza, ParametrosPreencheODispositivo) {
    configura();
    TFrm_Sincroniza& t = abreTela();
    t.abrirConfiguracoes();
    // The device text is filled only when the "Parâmetros" tab is shown, so it is still empty
    // right after the settings open.
    EXPECT_TRUE(t.mmoTipoDisposiivo()->toPlainText().isEmpty());
    t.tbcConfiguracoes()->setCurrentIndex(1);
    EXPECT_EQ(t.paginaConfigAtual(), TFrm_Sincroniza::PaginaConfig::Parametros);
    QString esperado = shell->dm().BuscaDivice();
    // The memo shows line breaks as "\n", so the expected text has its "\r" separators replaced.
    esperado.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    EXPECT_FALSE(esperado.isEmpty());
    EXPECT_EQ(t.mmoTipoDisposiivo()->toPlainText(), esperado);
    EXPECT_TRUE(t.mmoTipoDisposiivo()->isReadOnly());
    // Opening the settings again starts on "Dados".
    t.btn_CONFIG_VOLTARClick();
    t.abrirConfiguracoes();
    EXPECT_EQ(t.paginaConfigAtual(), TFrm_Sincroniza::PaginaConfig::Dados);
}

// Captions of the settings pages, letter for letter; the period's "Salvar"
// on "Parâmetros" saves nothing.
TEST_F(TelaSincroniza, PaginasDeConfiguracoesTemSeusTextos) {
    configura();
    TFrm_Sincroniza& t = abreTela();
    t.abrirConfiguracoes();
    struct PaginaConfig {
        int indice;
        QString aba;
        QStringList rotulos;
        QStringList botoes;
    } paginas[] = {
        {0, QStringLiteral("Dados"),
         {QStringLiteral("Preços:"), QStringLiteral("Vendedor:"), QStringLiteral("Banco:"), QStringLiteral("Empresa:"),
          QStringLiteral("Nome:"), QStringLiteral("Tabela:"), QStringLiteral("Host:"), QStringLiteral("C.Pgto:"),
          QStringLiteral("Desconto:")},
         {QStringLiteral("Salvar")}},
        {1, QStringLiteral("Parâmetros"),
         {QStringLiteral("Forma Pagamento Padrão:"), QStringLiteral("Período do Grid:"), QStringLiteral("Exibe Tempo:"),
          QStringLiteral("Tema:")},
         {QStringLiteral("Salvar")}},
    };
    for (const PaginaConfig& p : paginas) {
        SCOPED_TRACE(p.aba.toStdString());
        EXPECT_EQ(t.tbcConfiguracoes()->tabText(p.indice), p.aba);
        QWidget* w = t.tbcConfiguracoes()->widget(p.indice);
        QStringList rotulos, botoes;
        // findChildren searches the whole page, so a page may hold more labels than listed; only
        // presence is checked for labels.
        for (const QLabel* l : w->findChildren<QLabel*>())
            rotulos << l->text();
        for (const QPushButton* b : w->findChildren<QPushButton*>())
            botoes << b->text();
        for (const QString& r : p.rotulos)
            EXPECT_TRUE(rotulos.contains(r)) << r.toStdString() << " in " << rotulos.join(QLatin1Char('|')).toStdString();
        // Buttons are compared exactly, so each page must have a single "Salvar".
        EXPECT_EQ(botoes, p.botoes);
    }

    t.tbcConfiguracoes()->setCurrentIndex(1);
    // findChild returns the page's first push button, which is its only one by the check above.
    auto* salvarPeriodo = t.tbcConfiguracoes()->widget(1)->findChild<QPushButton*>();
    ASSERT_NE(salvarPeriodo, nullptr);
    const QString antes = retratoBanco(shell->dm());
    mensagensTeste.limpa();
    // A typed period followed by this "Salvar" must leave the save count, the messages, the data
    // and the page unchanged.
    t.edtPeriodoGrid()->setText(QStringLiteral("90"));
    QTest::mouseClick(salvarPeriodo, Qt::LeftButton);
    EXPECT_EQ(shell->nGravacoes, 0);
    EXPECT_TRUE(mensagensTeste.registros().isEmpty());
    EXPECT_EQ(retratoBanco(shell->dm()), antes);
    EXPECT_EQ(t.paginaAtual(), Pagina::Configuracoes);
}

TEST_F(TelaSincroniza, SalvarComPedidoPendenteNaoGravaNada) {
    configura();
    ASSERT_TRUE(inserePedidoPendente(shell->dm()));
    // A provisioning file with other values is written, so a save that went through would visibly
    // change the row.
    shell->escreveProvisionamento(QStringLiteral("OUTRO NOME"), QStringLiteral("10.0.0.9"));
    TFrm_Sincroniza& t = abreTela();
    t.abrirConfiguracoes();
    const Settings antesSettings = shell->settings();
    const QString antes = retratoBanco(shell->dm());

    t.tbcConfiguracoes()->setCurrentIndex(1);
    // Values are typed on "Parâmetros", then the "Dados" tab, where btnSalvar lives, is shown
    // again.
    t.Edt_Forma_pgto()->setText(QStringLiteral("7"));
    t.edtPeriodoGrid()->setText(QStringLiteral("90"));
    t.tbcConfiguracoes()->setCurrentIndex(0);
    mensagensTeste.limpa();
    QTest::mouseClick(t.btnSalvar(), Qt::LeftButton);

    // Exactly one message, the refusal, and no save request.
    EXPECT_EQ(mensagensTeste.textos(), QStringList{kPendentes});
    EXPECT_EQ(shell->nGravacoes, 0);
    EXPECT_EQ(retratoBanco(shell->dm()), antes);
    EXPECT_EQ(shell->settings().Edt_Forma_pgto, antesSettings.Edt_Forma_pgto);
    EXPECT_EQ(shell->settings().edtPeriodoGrid, antesSettings.edtPeriodoGrid);
    EXPECT_EQ(t.paginaAtual(), Pagina::Configuracoes);
}

TEST_F(TelaSincroniza, SalvarGravaDoProvisionamentoEVoltaAosTiles) {
    configura();
    // The provisioning now differs from the configured row, so the new name and server in the row
    // after the save show that the save read this file.
    shell->escreveProvisionamento(QStringLiteral("OUTRO NOME"), QStringLiteral("10.0.0.9"));
    TFrm_Sincroniza& t = abreTela();
    t.abrirConfiguracoes();
    t.tbcConfiguracoes()->setCurrentIndex(1);
    t.edtPeriodoGrid()->setText(QStringLiteral("90"));
    t.tbcConfiguracoes()->setCurrentIndex(0);
    mensagensTeste.limpa();
    QTest::mouseClick(t.btnSalvar(), Qt::LeftButton);

    EXPECT_EQ(shell->nGravacoes, 1);
    EXPECT_TRUE(mensagensTeste.contem(QStringLiteral("Execute a Importação de Registros")))
        << mensagensTeste.textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valorDados(shell->dm(), QStringLiteral("NOME_VEN")), QStringLiteral("OUTRO NOME"));
    EXPECT_EQ(valorDados(shell->dm(), QStringLiteral("SERVER_VEN")), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(t.paginaAtual(), Pagina::Sincronismo);
    // The page shows the saved row: the new name, and the period the row
    // holds (the save does not store a typed period).
    EXPECT_EQ(t.wEdtNomeVendedor()->text(), QStringLiteral("OUTRO NOME"));
    // After the save the row holds 30, and the field shows the row, so the typed 90 is not kept.
    EXPECT_EQ(valorDados(shell->dm(), QStringLiteral("CFG_PERI_GRID")), QStringLiteral("30"));
    EXPECT_EQ(t.edtPeriodoGrid()->text(), QStringLiteral("30"));
}

// Showing: a new installation lands on the settings page; otherwise the tiles,
// whatever page was left open before the screen was closed.
TEST_F(TelaSincroniza, MostrarEscolheAPagina) {
    struct Caso {
        const char* nome;
        bool configurado;
        bool semDados;
        Pagina esperada;
    };
    const Caso casos[] = {
        {"instalação nova", false, true, Pagina::Configuracoes},
        {"instalação configurada", true, false, Pagina::Sincronismo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case has its own directory and shell, so the two installations share no data.
        WorkDir d;
        ShellTeste sh(d.path());
        if (c.configurado) {
            // The unconfigured case has no DADOS row at all.
            ASSERT_TRUE(gravaDados(sh.dm(), dadosPadrao(QStringLiteral("127.0.0.1:1"), QStringLiteral("ANA"))));
        }
        // The shell's semDados flag is what marks a new installation here.
        sh.semDados = c.semDados;
        TFrm_Sincroniza t(sh);
        t.show();
        EXPECT_EQ(t.paginaAtual(), c.esperada);
        EXPECT_EQ(t.paginaConfigAtual(), TFrm_Sincroniza::PaginaConfig::Dados);
        // In both cases the footer starts with the time label.
        EXPECT_EQ(t.textoRodape().left(6), QStringLiteral("Tempo:"));

        // Leave it on the other page, close, show again.
        if (c.esperada == Pagina::Sincronismo)
            t.abrirConfiguracoes();
        else
            t.btn_CONFIG_VOLTARClick();
        t.close();
        // Showing again after close picks the page afresh, so the page left open does not carry
        // over.
        t.show();
        EXPECT_EQ(t.paginaAtual(), c.esperada);
    }
}

// The bottom band: the creation time while the time display is on, its own
// caption otherwise.
TEST_F(TelaSincroniza, RodapeMostraTempoOuOTextoDaTela) {
    configura();
    for (const bool tempo : {true, false}) {
        SCOPED_TRACE(tempo ? "tempo ligado" : "tempo desligado");
        // The flag is set before each screen is built, and the footer is read right after
        // construction.
        shell->settings().bMostraTempo = tempo;
        TFrm_Sincroniza t(*shell);
        if (tempo) {
            EXPECT_TRUE(t.textoRodape().startsWith(QStringLiteral("Tempo:"))) << t.textoRodape().toStdString();
            bool numero = false;
            // Whatever follows the six characters of "Tempo:" must parse as an integer.
            t.textoRodape().mid(6).toLongLong(&numero);
            EXPECT_TRUE(numero) << t.textoRodape().toStdString();
        } else {
            EXPECT_EQ(t.textoRodape(), QStringLiteral("ERP VOLTEN - Tarvelle V.1.0.23"));
        }
    }
}

TEST_F(TelaSincroniza, VoltarEEsc) {
    configura();
    TFrm_Sincroniza& t = abreTela();

    // Settings "Voltar" returns to the tiles and keeps the screen open.
    t.abrirConfiguracoes();
    QTest::mouseClick(t.btn_CONFIG_VOLTAR(), Qt::LeftButton);
    EXPECT_EQ(t.paginaAtual(), Pagina::Sincronismo);
    EXPECT_TRUE(t.isVisible());

    // Esc closes the screen from any page, even with the focus in an edit.
    t.abrirConfiguracoes();
    t.tbcConfiguracoes()->setCurrentIndex(1);
    t.edtPeriodoGrid()->setFocus();
    // Esc is sent to the focused edit, not to the window, and still closes the screen.
    QTest::keyClick(t.edtPeriodoGrid(), Qt::Key_Escape);
    EXPECT_FALSE(t.isVisible());

    // The tiles page's "  Voltar" closes it too.
    t.show();
    ASSERT_EQ(t.paginaAtual(), Pagina::Sincronismo);
    // The caption has two leading spaces, matched as they stand.
    EXPECT_EQ(t.btnVoltar()->text(), QStringLiteral("  Voltar"));
    QTest::mouseClick(t.btnVoltar(), Qt::LeftButton);
    EXPECT_FALSE(t.isVisible());
}

// With the program's real dialogs: every message of an import, from the
// question to the final message, belongs to this screen even while the main
// window is the active one, so a window manager keeps the screen in front.
TEST_F(TelaSincroniza, MensagensDaImportacaoPertencemATela) {
    configura(QStringLiteral("127.0.0.1:1"));
    TFrm_Sincroniza& t = abreTela();
    QWidget principal;
    principal.resize(800, 600);
    // A plain window is shown and made active to stand for the main window while the import runs.
    principal.show();
    principal.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));

    // The service's dialogs belong to principal by default; while escopo lives, messages go
    // through this service as real dialogs.
    DialogMessageService servico(&principal);
    MensagensScope escopo(servico);
    struct Visto {
        QString texto;
        QWidget* dono;
        Pagina pagina;
    };
    QList<Visto> vistos;
    // Every 10 ms the watcher reads the active modal dialog, records its text, parent and the
    // current page, then answers or closes it so the import can go on.
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Once more than ten dialogs are recorded the watcher stops acting, which bounds a loop of
        // reappearing dialogs.
        if (!modal || !modal->isVisible() || vistos.size() > 10)
            return;
        if (auto* f = qobject_cast<TFrm_Mensagem*>(modal)) {
            vistos.append({f->mensagem()->text(), f->parentWidget(), t.paginaAtual()});
            f->lbl_btn1Click();  // "Sim" to the question, "OK" to the alerts
        } else if (auto* caixa = qobject_cast<QMessageBox*>(modal)) {
            vistos.append({caixa->text(), caixa->parentWidget(), t.paginaAtual()});
            caixa->close();
        }
    });
    vigia.start();
    t.onImportacaoClick();
    vigia.stop();

    // At least the question and the connection error must have been seen.
    ASSERT_GE(vistos.size(), 2);
    EXPECT_TRUE(vistos.first().texto.startsWith(QStringLiteral("Deseja Importar os Cadastros")));
    for (const Visto& v : vistos) {
        SCOPED_TRACE(v.texto.toStdString());
        EXPECT_EQ(v.dono, &t);
    }
    // After "Sim" the messages come while the progress page is showing.
    EXPECT_TRUE(vistos.last().texto.contains(QStringLiteral("Houve um problema ao Conectar ao Servidor")));
    EXPECT_EQ(vistos.last().pagina, Pagina::Status);
    // The kept dialogs went back to the main window.
    EXPECT_EQ(servico.dialogo(true)->parentWidget(), &principal);
    EXPECT_EQ(t.paginaAtual(), Pagina::Sincronismo);
}

// "Parâmetros": the payment-form row lines up with the rows below it, and
// is hidden as a whole (caption included) when the company does not use it.
TEST_F(TelaSincroniza, FormaPagamentoAlinhadaComAsOutrasLinhas) {
    for (const QString usa : {QStringLiteral("S"), QStringLiteral("N")}) {
        SCOPED_TRACE(usa.toStdString());
        // The screen is dropped so abreTela builds a new one for this pass's row.
        tela.reset();
        mensagensTeste.limpa();
        // DADOS is emptied so each pass starts from a single row of its own.
        if (!executa(shell->dm(), QStringLiteral("delete from DADOS")))
            FAIL();
        QVariantMap dados = dadosPadrao(QStringLiteral("127.0.0.1:1"), QStringLiteral("ANA"));
        dados.insert(QStringLiteral("SEV_FPGTO"), usa);
        ASSERT_TRUE(gravaDados(shell->dm(), dados));
        ASSERT_TRUE(shell->BuscaDadosVendedor());
        TFrm_Sincroniza& t = abreTela();
        t.abrirConfiguracoes();
        t.tbcConfiguracoes()->setCurrentIndex(1);
        QWidget* pagina = t.tbcConfiguracoes()->widget(1);
        // Pending events are processed so the layout is settled before positions are read.
        QApplication::processEvents();

        QLabel* rotuloForma = nullptr;
        QLabel* rotuloPeriodo = nullptr;
        for (QLabel* l : pagina->findChildren<QLabel*>()) {
            if (l->text() == QStringLiteral("Forma Pagamento Padrão:"))
                rotuloForma = l;
            if (l->text() == QStringLiteral("Período do Grid:"))
                rotuloPeriodo = l;
        }
        ASSERT_NE(rotuloForma, nullptr);
        ASSERT_NE(rotuloPeriodo, nullptr);
        if (usa == QStringLiteral("S")) {
            ASSERT_TRUE(t.Edt_Forma_pgto()->isVisible());
            ASSERT_TRUE(rotuloForma->isVisible());
            // Positions are taken in page coordinates, so widgets with different parents can be
            // compared.
            const auto x = [&](QWidget* w) { return w->mapTo(pagina, QPoint(0, 0)).x(); };
            EXPECT_EQ(x(rotuloForma), x(rotuloPeriodo));
            EXPECT_EQ(x(t.Edt_Forma_pgto()), x(t.edtPeriodoGrid()));
            // One above the other, not side by side.
            EXPECT_LT(t.Edt_Forma_pgto()->mapTo(pagina, QPoint(0, 0)).y(),
                      t.edtPeriodoGrid()->mapTo(pagina, QPoint(0, 0)).y());
        } else {
            EXPECT_FALSE(t.Edt_Forma_pgto()->isVisible());
            EXPECT_FALSE(rotuloForma->isVisible());
            // Only the payment-form row is hidden; the period row below it stays visible.
            EXPECT_TRUE(rotuloPeriodo->isVisible());
        }
    }
}

}  // namespace
}  // namespace tv::test
