// The lookup dialogs over a real local database: what each lists, how a
// choice or a return reaches the caller, the search boxes, the client
// lookup's city filter kept between showings, and the typing rule.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

#include "MessageRecorder.h"
#include "ShellTeste.h"
#include "TestDirs.h"
#include "data/LiteraisSql.h"
#include "lookup/fmxPesquisaGeral.h"
#include "lookup/frmxPesquisaCliente.h"
#include "lookup/frmxPesquisaTipoDoc.h"

using namespace tv;

// gtest looks up PrintTo by argument-dependent lookup, so these overloads sit in Qt's namespace,
// which is where QString and QStringList are declared, and failure messages then show readable
// text instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// A list prints its items joined by '|' inside brackets, so {"Santos", "Itu"} prints as
// [Santos|Itu].
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join('|').toStdString() << ']'; }
QT_END_NAMESPACE

namespace {

// City names that carry characters with a meaning in SQL text: an apostrophe, double quotes, a
// LIKE wildcard, and a semicolon with a comment marker. The filter must match each one literally.
const QString kApostrofo = QStringLiteral("Santa Bárbara D'Oeste");
const QString kAspas = QStringLiteral("Rio \"Grande\"");
const QString kPorcento = QStringLiteral("100% Feliz");
const QString kPontoVirgula = QStringLiteral("Itu'); delete from CLIENTES; --");

// Moves the current index to column 0 of the given row. Dialogs that act on a change of current
// row, such as the document-type lookup, react to this call as they would to the user moving the
// row.
void vaiParaLinha(Grade* g, int linha) { g->setCurrentIndex(g->model()->index(linha, 0)); }

// A key typed with its text (any character, not only ASCII).
void tecla(QWidget* w, const QString& texto) {
    // For ASCII letters and digits the uppercase code equals the Qt::Key value. For example, "a"
    // gives 0x41, which is Qt::Key_A, and "7" gives 0x37, which is Qt::Key_7.
    const int k = texto.at(0).toUpper().unicode();
    // The event's text field is what a widget reads as the typed character. The character travels
    // there unchanged, including a non-ASCII one such as "é".
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, texto);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, texto);
    // sendEvent delivers at once to w, whatever has the focus. The caller picks the receiving
    // widget, usually the grid.
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Aims at the cell in the first displayed column of the row. Column 0 may be hidden, so the hidden
// column is not used; value(0) gives 0 when no column is listed.
void duploClique(Grade* g, int linha) {
    const QRect r = g->visualRect(g->model()->index(linha, g->colunasExibidas().value(0)));
    // Inside a void helper, ASSERT_TRUE returns early. An invalid rectangle, such as one for a row
    // that is not laid out yet, ends the helper without sending any event.
    ASSERT_TRUE(r.isValid());
    // The events a double-click delivers to the view, in order.
    const QPointF p = r.center();
    // An item view takes mouse input on its viewport, so both the local and the global positions
    // are computed against the viewport.
    const QPointF global = g->viewport()->mapToGlobal(p);
    // Press, release, double-click, release: the sequence a real double-click produces, so the
    // view's own handling emits doubleClicked exactly as it does for the user.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
        // The buttons still held after the event: the left button during press and double-click,
        // none after a release. The triggering button passed to the event stays LeftButton in
        // every case.
        const Qt::MouseButtons botoes = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, p, global, Qt::LeftButton, botoes, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &e);
    }
}

// Each test gets a fresh work directory and shell. Members are built in declaration order, so dir_
// exists before shell_ is built from its path, and shell_ is destroyed before dir_.
class Pesquisa : public ::testing::Test {
protected:
    // Order types 2 and 4 are inactive ('I'). The general lookup over tipoped must therefore list
    // only AMOSTRA and VENDA. The document types serve the general and document-type lookups.
    void SetUp() override {
        // A fatal failure in SetUp ends it at once, and gtest then skips the test body.
        for (const auto& [c, n, s] : {std::tuple{1, "VENDA", "A"}, std::tuple{2, "BONIFICAÇÃO", "I"},
                                      std::tuple{3, "AMOSTRA", "A"}, std::tuple{4, "TROCA", "I"}})
            ASSERT_TRUE(shell_.executa("insert into tipoped (CODIGO, NOME, STATUS) values (?,?,?)", {c, n, s}));
        for (const auto& [c, d] : {std::pair{10, "Dinheiro"}, std::pair{20, "Boleto Bancário"},
                                   std::pair{30, "CARTÃO DE CRÉDITO"}, std::pair{40, "Cheque D'Ávila"}})
            ASSERT_TRUE(shell_.executa("insert into SIRBDOC (CODIGO_DOC, DESC_DOC) values (?,?)", {c, d}));
    }
    // Not called by SetUp; only the client-lookup fixture adds these rows. The eleven clients live
    // in ten distinct cities, because Campinas appears twice.
    void clientes() {
        ASSERT_TRUE(shell_.cliente(1, "A", "Mercado Zeta", "Campinas", "SP", 1));
        ASSERT_TRUE(shell_.cliente(2, "B", "Armazém Beta", "Santos", "SP", 1));
        ASSERT_TRUE(shell_.cliente(3, "C", "Padaria Alfa", "Campinas", "SP", 1));
        ASSERT_TRUE(shell_.cliente(4, "D", "Bazar Gama", "Sorocaba", "SP", 1));
        ASSERT_TRUE(shell_.cliente(5, "E", "Ferragens Delta", kApostrofo, "SP", 1));
        ASSERT_TRUE(shell_.cliente(6, "F", "Farmácia Épsilon", kAspas, "RS", 1));
        ASSERT_TRUE(shell_.cliente(7, "G", "Loja Eta", kPorcento, "SP", 1));
        ASSERT_TRUE(shell_.cliente(8, "H", "Borracharia Teta", kPontoVirgula, "SP", 1));
        // Names that a prefix, a LIKE pattern or a lost quote would wrongly match.
        ASSERT_TRUE(shell_.cliente(9, "I", "Auto Peças Iota", "Santa Bárbara D", "SP", 1));
        // "1000 Feliz" is matched by "100% Feliz" read as a LIKE pattern. "Santa Bárbara D" is
        // matched by the apostrophe city cut at its quote. "Itu" is matched by the semicolon city
        // cut at its quote. An exact filter lists none of these for those cities.
        ASSERT_TRUE(shell_.cliente(10, "J", "Mercearia Capa", "1000 Feliz", "SP", 1));
        ASSERT_TRUE(shell_.cliente(11, "K", "Distribuidora Lambda", "Itu", "SP", 1));
    }
    // Reads the named field of every row the model currently lists, so it sees the result of any
    // search filter. Each value is taken as text.
    static QStringList coluna(const GradeModelo* m, const QString& campo) {
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            r.append(m->valor(i, campo).toString());
        return r;
    }
    // Header texts of the displayed columns only, in display order; hidden columns are left out.
    static QStringList titulos(const Grade* g) {
        QStringList r;
        for (int c : g->colunasExibidas())
            r.append(g->model()->headerData(c, Qt::Horizontal).toString());
        return r;
    }
    // Acts inside the modal loop `executa` starts; a watchdog ends the loop
    // should the action not close the dialog.
    void dentroDoModal(const std::function<void(QWidget*)>& acao) {
        // A zero-delay timer fires only once an event loop runs. The caller must therefore arm it
        // before the blocking call, and the action then runs inside the dialog's modal loop
        // against the active modal widget.
        QTimer::singleShot(0, &guarda_, [acao] { acao(QApplication::activeModalWidget()); });
        // A watchdog. After five seconds, a dialog that is still modal records a failure and is
        // rejected, so the blocking call returns instead of hanging the suite.
        QTimer::singleShot(5000, &guarda_, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "modal loop left open";
                d->done(QDialog::Rejected);
            }
        });
    }

    // Context object for both timers. When the fixture is destroyed, any pending timer is dropped
    // with it and cannot fire during a later test.
    QObject guarda_;  // the timers above end with the test
    test::MessageRecorder msgs_;
    test::WorkDir dir_;
    test::ShellTeste shell_{dir_.path()};
};

// ---------------------------------------------------------------- general lookup

TEST_F(Pesquisa, GeralTipopedSemInativosOrdenadoPorDescricao) {
    // Every spelling, including mixed case and surrounding spaces, must give the same filtered
    // list. The dialog's recognition of the order-type table therefore ignores case and blanks.
    for (const QString tabela : {"tipoped", "TIPOPED", " TipoPed "}) {
        // The constructor takes the description column, then the code column, then the table.
        TfrmPesquisaGeral d(shell_, "NOME", "CODIGO", tabela);
        ASSERT_TRUE(d.AbreConsulta()) << d.erro().toStdString();
        // Whatever the source column names, the listed fields are called DESCRICAO and CODIGO.
        EXPECT_EQ(coluna(d.modelo(), "DESCRICAO"), (QStringList{"AMOSTRA", "VENDA"})) << tabela.toStdString();
        // Codes follow description order: AMOSTRA (3) before VENDA (1).
        EXPECT_EQ(coluna(d.modelo(), "CODIGO"), (QStringList{"3", "1"}));
    }
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

TEST_F(Pesquisa, GeralOutrasTabelasSemFiltroDeStatus) {
    // Another table with a STATUS column: only order types lose their inactive rows.
    ASSERT_TRUE(shell_.executa("create table SIFICMED (CODIGO_MED integer, NOME_MED varchar(30), STATUS char(1))"));
    // The inactive row must still be listed, because the status filter applies to order types
    // alone.
    ASSERT_TRUE(shell_.executa("insert into SIFICMED values (1, '295/80', 'I'), (2, '275/80', 'A')"));
    TfrmPesquisaGeral d(shell_, "NOME_MED", "CODIGO_MED", "SIFICMED");
    ASSERT_TRUE(d.AbreConsulta()) << d.erro().toStdString();
    // Sorted by description, "275/80" comes before "295/80", whatever the codes.
    EXPECT_EQ(coluna(d.modelo(), "DESCRICAO"), (QStringList{"275/80", "295/80"}));

    TfrmPesquisaGeral doc(shell_, "DESC_DOC", "CODIGO_DOC", "SIRBDOC");
    ASSERT_TRUE(doc.AbreConsulta());
    // Description order gives Boleto (20), CARTÃO (30), Cheque (40), Dinheiro (10).
    EXPECT_EQ(coluna(doc.modelo(), "CODIGO"), (QStringList{"20", "30", "40", "10"}));
    EXPECT_EQ(titulos(doc.grade()), (QStringList{"Código", "Descrição"}));
    EXPECT_EQ(doc.objectName(), "TfrmPesquisaGeral");
    EXPECT_EQ(doc.windowTitle(), "Pesquisa");
}

// nome becomes the test's suffix through the name generator. acao performs one way of closing the
// dialog.
struct CasoEscolha {
    const char* nome;
    std::function<void(TfrmPesquisaGeral&)> acao;
};

class EscolhaGeral : public Pesquisa, public ::testing::WithParamInterface<CasoEscolha> {};

TEST_P(EscolhaGeral, DevolveCodigoEDescricaoDaLinhaAtual) {
    TfrmPesquisaGeral d(shell_, "DESC_DOC", "CODIGO_DOC", "SIRBDOC");
    d.show();
    // Geometry such as visualRect is only meaningful once the window is laid out and exposed. The
    // double-click case depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // In description order, row 1 is code 30.
    vaiParaLinha(d.grade(), 1);  // "CARTÃO DE CRÉDITO"
    GetParam().acao(d);
    EXPECT_FALSE(d.isVisible());
    // On acceptance, the code comes back as text and the description as listed, both from the
    // current row.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.retorno(), "30");
    EXPECT_EQ(d.descRet(), QString("CARTÃO DE CRÉDITO"));
}

INSTANTIATE_TEST_SUITE_P(
    Modos, EscolhaGeral,
    ::testing::Values(
        CasoEscolha{"EnterNaGrade", [](TfrmPesquisaGeral& d) { QTest::keyClick(d.grade(), Qt::Key_Return); }},
        CasoEscolha{"EnterDoTeclado", [](TfrmPesquisaGeral& d) { QTest::keyClick(d.grade(), Qt::Key_Enter); }},
        CasoEscolha{"EnterNaJanela", [](TfrmPesquisaGeral& d) { QTest::keyClick(&d, Qt::Key_Return); }},
        CasoEscolha{"DuploClique", [](TfrmPesquisaGeral& d) { duploClique(d.grade(), 1); }},
        CasoEscolha{"ImagemConfirmar", [](TfrmPesquisaGeral& d) { d.imgConfirmar()->click(); }}),
    [](const auto& i) { return std::string(i.param.nome); });

class RetornoGeral : public Pesquisa, public ::testing::WithParamInterface<CasoEscolha> {};

// Row 2 is current, but every way of leaving without a choice gives Rejected and empty results.
TEST_P(RetornoGeral, VoltaSemEscolha) {
    TfrmPesquisaGeral d(shell_, "DESC_DOC", "CODIGO_DOC", "SIRBDOC");
    d.show();
    vaiParaLinha(d.grade(), 2);
    GetParam().acao(d);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(d.retorno(), "");
    EXPECT_EQ(d.descRet(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Modos, RetornoGeral,
    ::testing::Values(
        CasoEscolha{"EscNaGrade", [](TfrmPesquisaGeral& d) { QTest::keyClick(d.grade(), Qt::Key_Escape); }},
        CasoEscolha{"EscNaPesquisa",
                    [](TfrmPesquisaGeral& d) { QTest::keyClick(d.pesquisa()->edit(), Qt::Key_Escape); }},
        CasoEscolha{"ImagemRetornar", [](TfrmPesquisaGeral& d) { d.imgRetornar()->click(); }},
        CasoEscolha{"FecharJanela", [](TfrmPesquisaGeral& d) { d.close(); }}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Pesquisa, GeralPesquisaEmQualquerPosicaoSemCaixaEEnterPegaAPrimeira) {
    TfrmPesquisaGeral d(shell_, "DESC_DOC", "CODIGO_DOC", "SIRBDOC");
    d.show();
    struct Caso {
        QString texto;
        QStringList codigos;
    };
    // "e%o" keeps 20, 30 and 10: each has an "e" followed later by an "o". "Cheque D'Ávila" has no
    // "o" after its "e", so 40 drops out. "0" matches every code.
    const QList<Caso> casos{
        {"banc", {"20"}},            // in the middle of the text
        {"cartão", {"30"}},          // case ignored, accented letters included
        {"CRÉD", {"30"}},
        {"d'á", {"40"}},             // a quote is a plain character
        {"0", {"20", "30", "40", "10"}},  // the code column is searched too
        {"e%o", {"20", "30", "10"}},      // "%" stands for any run
        {"xyz", {}},
        {"", {"20", "30", "40", "10"}},
    };
    // Each setText filters synchronously; the list is checked right after the call.
    for (const Caso& c : casos) {
        d.pesquisa()->edit()->setText(c.texto);
        EXPECT_EQ(coluna(d.modelo(), "CODIGO"), c.codigos) << c.texto.toStdString();
    }
    // Enter after a search takes the first row listed.
    QTest::keyClicks(d.pesquisa()->edit(), "cheque");
    // The loop ended with an empty box, so the typed "cheque" is the whole search and leaves only
    // code 40 as the first row.
    QTest::keyClick(d.pesquisa()->edit(), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.retorno(), "40");
    EXPECT_EQ(d.descRet(), QString("Cheque D'Ávila"));
}

// With no row listed, confirming neither closes the dialog nor fills the return. Only an explicit
// return closes it.
TEST_F(Pesquisa, GeralSemLinhaListadaConfirmarNaoDevolveNada) {
    TfrmPesquisaGeral d(shell_, "DESC_DOC", "CODIGO_DOC", "SIRBDOC");
    d.show();
    d.pesquisa()->edit()->setText("nada disso");
    d.imgConfirmar()->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.retorno(), "");
    d.imgRetornar()->click();
    EXPECT_FALSE(d.isVisible());
}

// Each expected text is the database's own message. The two cases with extra SQL in a name must
// fail as one unknown table or column, so the whole text is treated as a single identifier.
TEST_F(Pesquisa, GeralTabelaOuColunaInexistenteEhErroParaQuemChamou) {
    struct Caso {
        QString tabela, codigo, descricao, erro;
    };
    const QList<Caso> casos{
        {"NAOEXISTE", "CODIGO", "NOME", "no such table: NAOEXISTE"},
        {"SIRBDOC", "CODIGO_DOC", "NOPE", "no such column: NOPE"},
        {"SIRBDOC", "NOPE", "DESC_DOC", "no such column: NOPE"},
        {"SIRBDOC; drop table SIRBDOC", "CODIGO_DOC", "DESC_DOC", "no such table: SIRBDOC; drop table SIRBDOC"},
        {"SIRBDOC", "CODIGO_DOC", "DESC_DOC\" , sqlite_version() as \"x", "no such column: "},
    };
    for (const Caso& c : casos) {
        TfrmPesquisaGeral d(shell_, c.descricao, c.codigo, c.tabela);
        // Not shown, nothing to wait for: the modal loop never starts.
        EXPECT_EQ(d.executa(), QDialog::Rejected);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.erro().startsWith(c.erro)) << d.erro().toStdString();
        EXPECT_EQ(d.modelo()->rowCount(), 0);
    }
    // The dialog leaves the reporting to its caller.
    EXPECT_TRUE(msgs_.registros().isEmpty());
    // The table survives the case whose table name held a drop statement.
    ASSERT_TRUE(shell_.executa("select count(*) from SIRBDOC"));
}

// Filtering order types needs their STATUS column. Without it, the database's error naming that
// column comes back through erro.
TEST_F(Pesquisa, GeralColunaSemStatusEmTipopedFalhaComOTextoDoBanco) {
    ASSERT_TRUE(shell_.executa("drop table tipoped"));
    ASSERT_TRUE(shell_.executa("create table tipoped (CODIGO integer, NOME varchar(30))"));
    TfrmPesquisaGeral d(shell_, "NOME", "CODIGO", "tipoped");
    EXPECT_FALSE(d.AbreConsulta());
    EXPECT_TRUE(d.erro().contains("STATUS")) << d.erro().toStdString();
}

// ---------------------------------------------------------------- callPesquisaGeral2

class Campo : public Pesquisa {
protected:
    // A shown window with two fields. edit_ starts as "7" and the focus starts on outro_, so a
    // test can tell whether the lookup wrote to edit_ and moved the focus there.
    void SetUp() override {
        Pesquisa::SetUp();
        edit_ = new QLineEdit(&janela_);
        outro_ = new QLineEdit(&janela_);
        edit_->setText("7");
        janela_.show();
        outro_->setFocus();
    }
    QWidget janela_;
    QLineEdit* edit_ = nullptr;
    QLineEdit* outro_ = nullptr;
};

TEST_F(Campo, EscolhaEscreveOCodigoFocaERodaOHandlerDeSaida) {
    QStringList vistoNoHandler;
    QString erro;
    // Runs inside the modal loop of the callPesquisaGeral2 call below, so the dialog it inspects
    // is the one that call opened.
    dentroDoModal([this](QWidget* w) {
        auto* d = qobject_cast<TfrmPesquisaGeral*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->parentWidget(), &janela_);
        EXPECT_EQ(coluna(d->modelo(), "DESCRICAO"), (QStringList{"AMOSTRA", "VENDA"}));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // no wait cursor while choosing
        // Among the active order types in description order, row 1 is VENDA, code 1.
        vaiParaLinha(d->grade(), 1);
        QTest::keyClick(d->grade(), Qt::Key_Return);
    });
    // The handler runs after the code is written to the field. erro receives the failure text, if
    // any.
    const auto r = callPesquisaGeral2(shell_, "NOME", "CODIGO", "tipoped", edit_,
                                      [&] { vistoNoHandler.append(edit_->text()); }, &erro);
    EXPECT_EQ(r, ResultadoPesquisa::Escolhido);
    EXPECT_EQ(edit_->text(), "1");
    EXPECT_EQ(vistoNoHandler, QStringList{"1"});  // once, after the write
    EXPECT_EQ(janela_.focusWidget(), edit_);
    EXPECT_EQ(erro, "");
    // A QDialog with a parent is still a window, so it would appear here if it had not been
    // destroyed after use.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmPesquisaGeral*>(w), nullptr) << "the dialog outlives its use";
}

// A cancel leaves the field's text and the focus as they were and does not run the handler.
TEST_F(Campo, RetornoNaoMexeNoCampo) {
    int handler = 0;
    dentroDoModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(callPesquisaGeral2(shell_, "DESC_DOC", "CODIGO_DOC", "SIRBDOC", edit_, [&] { ++handler; }),
              ResultadoPesquisa::Cancelado);
    EXPECT_EQ(edit_->text(), "7");
    EXPECT_EQ(handler, 0);
    EXPECT_EQ(janela_.focusWidget(), outro_);
}

// The failing column is reported through erro alone. The message recorder stays empty, no override
// cursor remains, and the field and handler are untouched.
TEST_F(Campo, FalhaChegaAQuemChamouSemAbrirODialogo) {
    int handler = 0;
    QString erro;
    EXPECT_EQ(callPesquisaGeral2(shell_, "NOME_X", "CODIGO_VEN", "VENDEDOR", edit_, [&] { ++handler; }, &erro),
              ResultadoPesquisa::Falhou);
    EXPECT_EQ(erro, "no such column: NOME_X");
    EXPECT_EQ(edit_->text(), "7");
    EXPECT_EQ(handler, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

// ---------------------------------------------------------------- client lookup

class PesquisaCli : public Pesquisa {
protected:
    // Adds the eleven clients on top of the base rows.
    void SetUp() override {
        Pesquisa::SetUp();
        clientes();
    }
    // Switches the named cities on or off as a click on their switch does.
    static void marca(TfrmPesquisaCli& d, const QStringList& nomes, bool ligado = true) {
        // Sets the check state on column 0 of each matching city row, the same data change a click
        // on the switch makes.
        GradeModelo* m = d.cidades();
        int achadas = 0;
        for (int i = 0; i < m->rowCount(); ++i)
            if (nomes.contains(m->valor(i, "CIDADE").toString())) {
                ASSERT_TRUE(m->setData(m->index(i, 0), ligado ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
                ++achadas;
            }
        // Fails on a misspelt name, since every name given must match a city row.
        ASSERT_EQ(achadas, nomes.size());
    }
    // Checked cities, in the city model's own order, read from its "filtro" field.
    static QStringList marcadas(const TfrmPesquisaCli& d) {
        QStringList r;
        for (int i = 0; i < d.cidades()->rowCount(); ++i)
            if (d.cidades()->valor(i, "filtro").toBool())
                r.append(d.cidades()->valor(i, "CIDADE").toString());
        return r;
    }
    // All eleven trade names in the order the client grid lists them.
    static QStringList todos() {
        return {"Armazém Beta",   "Auto Peças Iota",  "Bazar Gama",  "Borracharia Teta", "Distribuidora Lambda",
                "Farmácia Épsilon", "Ferragens Delta", "Loja Eta",   "Mercado Zeta",     "Mercearia Capa",
                "Padaria Alfa"};
    }
};

TEST_F(PesquisaCli, PrimeiraExibicaoListaTodosPorNomeFantasia) {
    TfrmPesquisaCli d(shell_);
    d.show();
    EXPECT_EQ(d.objectName(), "TfrmPesquisaCli");
    EXPECT_EQ(d.windowTitle(), "Pesquisa Cliente");
    EXPECT_EQ(d.abas()->tabText(0), "Clientes");
    EXPECT_EQ(d.abas()->tabText(1), "Filtro");
    EXPECT_EQ(d.paginaAtual(), TfrmPesquisaCli::Clientes);
    EXPECT_EQ(coluna(d.clientes(), "FANT_CLI"), todos());
    EXPECT_EQ(d.gridClientes()->linhaAtual(), 0);
    EXPECT_FALSE(d.pesquisaCidades()->isVisible());
    EXPECT_TRUE(d.pesquisaClientes()->isVisible());
    EXPECT_EQ(d.focusWidget(), d.gridClientes());
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

TEST_F(PesquisaCli, SemMovConformeAColunaLocal) {
    // First pass without the CLI_SEMMOV column, second with it. The column is added between
    // passes, so each dialog reads the schema as it is then.
    for (const bool existe : {false, true}) {
        if (existe) {
            ASSERT_TRUE(shell_.executa("alter table CLIENTES add CLI_SEMMOV char(1)"));
            ASSERT_TRUE(shell_.executa("update CLIENTES set CLI_SEMMOV = 'S' where CODIGO_CLI = 2"));
        }
        TfrmPesquisaCli d(shell_);
        // A width of 1000 makes the name column's width exact. It takes what the other columns
        // leave: 1000-60-80-40 = 820 with the extra column, 1000-60-20 = 920 without it.
        d.resize(1000, 600);
        d.show();
        EXPECT_EQ(d.temSemMov(), existe);
        if (existe) {
            EXPECT_EQ(titulos(d.gridClientes()), (QStringList{"Código", "Nome Fantasia", "Sem Mov."}));
            // Row 0 is Armazém Beta, code 2, the only client set to 'S'.
            EXPECT_EQ(d.clientes()->texto(0, d.clientes()->colunaDe("CLI_SEMMOV")), "S");  // Armazém Beta
            EXPECT_EQ(d.gridClientes()->columnWidth(1), 1000 - 60 - 80 - 40);
        } else {
            EXPECT_EQ(titulos(d.gridClientes()), (QStringList{"Código", "Nome Fantasia"}));
            EXPECT_EQ(d.gridClientes()->columnWidth(1), 1000 - 60 - 20);
        }
        EXPECT_EQ(d.gridClientes()->columnWidth(0), 60);
    }
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

TEST_F(PesquisaCli, FiltroDeDuasCidadesValeParaAsProximasExibicoesAteSerLimpo) {
    TfrmPesquisaCli d(shell_);
    d.show();
    d.mostraPagina(TfrmPesquisaCli::Filtro);
    EXPECT_TRUE(d.pesquisaCidades()->isVisible());
    EXPECT_FALSE(d.pesquisaClientes()->isVisible());
    // Eleven clients but ten rows, because Campinas appears once.
    EXPECT_EQ(d.cidades()->rowCount(), 10);  // every city once
    EXPECT_TRUE(marcadas(d).isEmpty());
    EXPECT_EQ(titulos(d.gridCidades()), (QStringList{"Filtro", "Cidade"}));
    marca(d, {"Santos", "Campinas"});
    d.mostraPagina(TfrmPesquisaCli::Clientes);
    // Santos keeps Armazém Beta; Campinas keeps Mercado Zeta and Padaria Alfa.
    EXPECT_EQ(coluna(d.clientes(), "FANT_CLI"), (QStringList{"Armazém Beta", "Mercado Zeta", "Padaria Alfa"}));
    // The literals follow the city model's order, not the order the cities were marked.
    EXPECT_EQ(d.cidadesSelecionadas(), "'Campinas','Santos'");
    EXPECT_EQ(d.gridClientes()->linhaAtual(), 0);
    EXPECT_EQ(titulos(d.gridClientes()), (QStringList{"Código", "Nome Fantasia"}));
    EXPECT_EQ(d.gridClientes()->columnWidth(1), d.width() - 60 - 20);  // still the rest of the window

    // A choice, then a later showing of the same dialog: still only those.
    QSignalSpy escolhas(&d, &TfrmPesquisaCli::clienteEscolhido);
    // In the filtered list, row 2 is Padaria Alfa, code 3.
    vaiParaLinha(d.gridClientes(), 2);
    QTest::keyClick(d.gridClientes(), Qt::Key_Return);
    ASSERT_EQ(escolhas.size(), 1);
    // The signal carries the code and the trade name as strings.
    EXPECT_EQ(escolhas.at(0), (QVariantList{"3", "Padaria Alfa"}));
    EXPECT_FALSE(d.isVisible());
    d.show();
    EXPECT_EQ(coluna(d.clientes(), "FANT_CLI"), (QStringList{"Armazém Beta", "Mercado Zeta", "Padaria Alfa"}));

    // Left from the "Filtro" page: the next showing brings the list back filtered.
    d.mostraPagina(TfrmPesquisaCli::Filtro);
    EXPECT_EQ(marcadas(d), (QStringList{"Campinas", "Santos"}));
    // Leaving from the Filtro page hides the dialog with the marks kept.
    d.imgRetornar()->click();
    dentroDoModal([](QWidget* w) {
        auto* dlg = qobject_cast<TfrmPesquisaCli*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->paginaAtual(), TfrmPesquisaCli::Clientes);
        EXPECT_EQ(coluna(dlg->clientes(), "FANT_CLI"),
                  (QStringList{"Armazém Beta", "Mercado Zeta", "Padaria Alfa"}));
        QTest::keyClick(dlg->gridClientes(), Qt::Key_Escape);
    });
    // The Esc inside the loop rejects, and the code and name stay empty.
    EXPECT_EQ(d.executa(), QDialog::Rejected);
    EXPECT_EQ(d.codigo(), "");
    EXPECT_EQ(d.nome(), "");

    // Clearing: every switch off, back to "Clientes".
    d.show();
    d.mostraPagina(TfrmPesquisaCli::Filtro);
    // Unmarking both cities leaves no filter, and the full list returns.
    marca(d, {"Santos", "Campinas"}, false);
    d.mostraPagina(TfrmPesquisaCli::Clientes);
    EXPECT_EQ(d.cidadesSelecionadas(), "");
    EXPECT_EQ(coluna(d.clientes(), "FANT_CLI"), todos());
    // The count is still the single earlier choice: the returns in between emitted nothing.
    EXPECT_EQ(escolhas.size(), 1);  // returns write nothing
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

TEST_F(PesquisaCli, CidadesComAspasPorcentoEPontoEVirgulaCasamExatamente) {
    struct Caso {
        QStringList cidades;
        QStringList clientes;
    };
    // Each case must list exactly the clients of those cities. The three-city case checks that
    // several literals combine without any of them matching extra rows.
    const QList<Caso> casos{
        {{kApostrofo}, {"Ferragens Delta"}},
        {{kAspas}, {"Farmácia Épsilon"}},
        {{kPorcento}, {"Loja Eta"}},
        {{kPontoVirgula}, {"Borracharia Teta"}},
        {{kApostrofo, kPontoVirgula, "Itu"}, {"Borracharia Teta", "Distribuidora Lambda", "Ferragens Delta"}},
    };
    TfrmPesquisaCli d(shell_);
    d.show();
    for (const Caso& c : casos) {
        d.mostraPagina(TfrmPesquisaCli::Filtro);
        // Clearing every switch first keeps each case independent of the one before.
        for (int i = 0; i < d.cidades()->rowCount(); ++i)
            d.cidades()->setData(d.cidades()->index(i, 0), Qt::Unchecked, Qt::CheckStateRole);
        marca(d, c.cidades);
        d.mostraPagina(TfrmPesquisaCli::Clientes);
        EXPECT_EQ(coluna(d.clientes(), "FANT_CLI"), c.clientes) << c.cidades.join('|').toStdString();
        // Kept as literals, and read back into exactly those names.
        QStringList esperadas = c.cidades;
        esperadas.sort();
        // The stored literals are parsed back. Both sides are sorted because the literals follow
        // the model's order.
        QStringList lidas = leLiterais(d.cidadesSelecionadas());
        lidas.sort();
        EXPECT_EQ(lidas, esperadas);
    }
    EXPECT_TRUE(msgs_.registros().isEmpty());
    // The table is intact.
    TfrmPesquisaCli outro(shell_);
    outro.show();
    // All eleven clients are still there after the filters built from those names.
    EXPECT_EQ(outro.clientes()->rowCount(), 11);
}

// Santos is marked, then hidden by a search that leaves only Campinas. Both still filter, so the
// hidden mark counts.
TEST_F(PesquisaCli, PesquisaDeCidadesNaoPerdeMarcasEscondidas) {
    TfrmPesquisaCli d(shell_);
    d.show();
    d.mostraPagina(TfrmPesquisaCli::Filtro);
    marca(d, {"Santos"});
    d.pesquisaCidades()->edit()->setText("camp");
    ASSERT_EQ(d.cidades()->rowCount(), 1);
    marca(d, {"Campinas"});
    d.mostraPagina(TfrmPesquisaCli::Clientes);
    EXPECT_EQ(coluna(d.clientes(), "FANT_CLI"), (QStringList{"Armazém Beta", "Mercado Zeta", "Padaria Alfa"}));
}

TEST_F(PesquisaCli, PesquisaDeClientesPorCodigoENomeEmQualquerPosicao) {
    TfrmPesquisaCli d(shell_);
    d.show();
    d.pesquisaClientes()->edit()->setText("ÉPS");
    EXPECT_EQ(coluna(d.clientes(), "CODIGO_CLI"), QStringList{"6"});
    d.pesquisaClientes()->edit()->setText("11");
    // "11" matches only code 11; no trade name contains it.
    EXPECT_EQ(coluna(d.clientes(), "CODIGO_CLI"), QStringList{"11"});
    d.pesquisaClientes()->edit()->setText("eta");
    EXPECT_EQ(coluna(d.clientes(), "FANT_CLI"), (QStringList{"Armazém Beta", "Borracharia Teta", "Loja Eta",
                                                             "Mercado Zeta"}));
    // The search box's Enter confirms the first listed client.
    QSignalSpy escolhas(&d, &TfrmPesquisaCli::clienteEscolhido);
    // The first listed match for "eta" is Armazém Beta, code 2.
    QTest::keyClick(d.pesquisaClientes()->edit(), Qt::Key_Return);
    ASSERT_EQ(escolhas.size(), 1);
    EXPECT_EQ(d.codigo(), "2");
    EXPECT_EQ(d.nome(), QString("Armazém Beta"));
}

TEST_F(PesquisaCli, DuploCliqueEImagemConfirmam) {
    for (int modo = 0; modo < 2; ++modo) {
        TfrmPesquisaCli d(shell_);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QSignalSpy escolhas(&d, &TfrmPesquisaCli::clienteEscolhido);
        // Row 3 in the full list is Borracharia Teta, code 8.
        vaiParaLinha(d.gridClientes(), 3);
        if (modo == 0)
            duploClique(d.gridClientes(), 3);
        else
            d.imgConfirmar()->click();
        EXPECT_EQ(d.result(), QDialog::Accepted) << modo;
        ASSERT_EQ(escolhas.size(), 1);
        EXPECT_EQ(escolhas.at(0), (QVariantList{"8", "Borracharia Teta"}));
    }
}

TEST_F(PesquisaCli, DigitarLetraOuNumeroVaiParaAPesquisa) {
    struct Caso {
        const char* nome;
        TfrmPesquisaCli::Pagina pagina;
        QString antes;
        QString tecla;
        QString depois;
        bool foca;
    };
    // A blank or whitespace-only box takes the key as its new text. A box with text only receives
    // the focus, and the key is dropped. A non-ASCII letter or punctuation does nothing and the
    // focus stays on the grid.
    const QList<Caso> casos{
        {"letraNaCaixaVazia", TfrmPesquisaCli::Clientes, "", "a", "a", true},
        {"digitoNaCaixaVazia", TfrmPesquisaCli::Clientes, "", "7", "7", true},
        {"caixaSoComEspacos", TfrmPesquisaCli::Clientes, "  ", "a", "a", true},
        {"caixaComTextoSoFoca", TfrmPesquisaCli::Clientes, "mer", "b", "mer", true},
        {"cidades", TfrmPesquisaCli::Filtro, "", "s", "s", true},
        {"acentoNaoEhLetraAscii", TfrmPesquisaCli::Clientes, "", "é", "", false},
        {"pontuacaoNao", TfrmPesquisaCli::Clientes, "", "-", "", false},
    };
    for (const Caso& c : casos) {
        TfrmPesquisaCli d(shell_);
        d.show();
        d.mostraPagina(c.pagina);
        CaixaPesquisa* caixa = c.pagina == TfrmPesquisaCli::Clientes ? d.pesquisaClientes() : d.pesquisaCidades();
        Grade* grade = c.pagina == TfrmPesquisaCli::Clientes ? d.gridClientes() : d.gridCidades();
        // The cursor starts at 0, so a later check at the end shows that the focus step moved it.
        caixa->edit()->setText(c.antes);
        caixa->edit()->setCursorPosition(0);
        grade->setFocus();
        tecla(grade, c.tecla);
        EXPECT_EQ(caixa->edit()->text(), c.depois) << c.nome;
        EXPECT_EQ(d.focusWidget() == caixa->edit(), c.foca) << c.nome;
        if (c.foca)
            EXPECT_EQ(caixa->edit()->cursorPosition(), c.depois.size()) << c.nome;
    }
    // The character filters the list at once.
    TfrmPesquisaCli d(shell_);
    d.show();
    QTest::keyClicks(d.gridClientes(), "z");
    // "z" matches anywhere, case ignored: ArmaZém, BaZar and Zeta.
    EXPECT_EQ(coluna(d.clientes(), "FANT_CLI"), (QStringList{"Armazém Beta", "Bazar Gama", "Mercado Zeta"}));
}

TEST_F(PesquisaCli, OutrasJanelasDeDigitacao) {
    // The general and document-type lookups follow the same rule.
    TfrmPesquisaGeral g(shell_, "DESC_DOC", "CODIGO_DOC", "SIRBDOC");
    g.show();
    QTest::keyClicks(g.grade(), "b");
    EXPECT_EQ(g.pesquisa()->edit()->text(), "b");
    EXPECT_EQ(g.focusWidget(), g.pesquisa()->edit());
    TfrmPesquisaTipoDoc t(shell_);
    t.show();
    QTest::keyClicks(t.grade(), "9");
    EXPECT_EQ(t.pesquisa()->edit()->text(), "9");
}

// ---------------------------------------------------------------- document-type lookup

class PesquisaTipoDoc : public Pesquisa {
protected:
    // The order screen's two fields, written as the dialog says.
    void liga(TfrmPesquisaTipoDoc& d) {
        // Stands in for the order screen's fields. Each documentoAtual writes code and description
        // and logs the code. codigoEsvaziado clears only the code. codDoc_ is the context, so the
        // connections end with it.
        QObject::connect(&d, &TfrmPesquisaTipoDoc::documentoAtual, &codDoc_, [this](const QString& c, const QString& s) {
            codDoc_.setText(c);
            descDoc_.setText(s);
            escritas_.append(c);
        });
        QObject::connect(&d, &TfrmPesquisaTipoDoc::codigoEsvaziado, &codDoc_, [this] { codDoc_.clear(); });
    }
    QLineEdit codDoc_;
    QLineEdit descDoc_;
    QStringList escritas_;
};

TEST_F(PesquisaTipoDoc, CadaMudancaDeLinhaEscreveCodigoEDescricao) {
    TfrmPesquisaTipoDoc d(shell_);
    liga(d);
    EXPECT_EQ(d.objectName(), "TfrmPesquisaTipoDoc");
    EXPECT_EQ(d.windowTitle(), "Consulta Tipo Documento");
    EXPECT_EQ(titulos(d.grade()), (QStringList{"Código", "Descrição"}));
    d.show();
    // This dialog lists by code. Showing it positions on row 0, code 10, and that positioning
    // writes too.
    EXPECT_EQ(codDoc_.text(), "10");  // the first positioning writes too
    EXPECT_EQ(descDoc_.text(), "Dinheiro");
    vaiParaLinha(d.grade(), 2);
    EXPECT_EQ(codDoc_.text(), "30");
    EXPECT_EQ(descDoc_.text(), QString("CARTÃO DE CRÉDITO"));
    // Down moves from row 2 to row 3, code 40.
    QTest::keyClick(d.grade(), Qt::Key_Down);
    EXPECT_EQ(codDoc_.text(), "40");
    EXPECT_EQ(d.codigo(), "40");
    EXPECT_EQ(d.desc(), QString("Cheque D'Ávila"));
    // A search moves to the first row it lists.
    d.pesquisa()->edit()->setText("banc");
    EXPECT_EQ(codDoc_.text(), "20");
    EXPECT_EQ(descDoc_.text(), QString("Boleto Bancário"));
    // One write per change of row, in the order the changes happened.
    EXPECT_EQ(escritas_, (QStringList{"10", "30", "40", "20"}));
    d.imgConfirmar()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(codDoc_.text(), "20");
    EXPECT_EQ(descDoc_.text(), QString("Boleto Bancário"));
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

TEST_F(PesquisaTipoDoc, RetornarEsvaziaOCodigoEMantemADescricao) {
    for (const bool porEsc : {false, true}) {
        TfrmPesquisaTipoDoc d(shell_);
        liga(d);
        d.show();
        // Row 1 is code 20. The move writes it, and the return then clears only the code field.
        vaiParaLinha(d.grade(), 1);
        if (porEsc)
            QTest::keyClick(d.grade(), Qt::Key_Escape);
        else
            d.imgRetornar()->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(codDoc_.text(), "");
        EXPECT_EQ(descDoc_.text(), QString("Boleto Bancário"));
        EXPECT_EQ(d.codigo(), "");
    }
}

TEST_F(PesquisaTipoDoc, ExecucaoModalTerminaPelaConfirmacao) {
    TfrmPesquisaTipoDoc d(shell_);
    liga(d);
    dentroDoModal([](QWidget* w) {
        auto* dlg = qobject_cast<TfrmPesquisaTipoDoc*>(w);
        ASSERT_NE(dlg, nullptr);
        vaiParaLinha(dlg->grade(), 3);
        // Double-clicking row 3, code 40, accepts and ends the modal run.
        duploClique(dlg->grade(), 3);
    });
    EXPECT_EQ(d.executa(), QDialog::Accepted);
    EXPECT_EQ(codDoc_.text(), "40");
    EXPECT_EQ(descDoc_.text(), QString("Cheque D'Ávila"));
}

TEST_F(PesquisaTipoDoc, SemATabelaMostraOErro) {
    ASSERT_TRUE(shell_.executa("drop table SIRBDOC"));
    // The table is read during construction, so the error is reported before the dialog is shown.
    // The text names the table in lower case.
    TfrmPesquisaTipoDoc d(shell_);
    ASSERT_EQ(msgs_.registros().size(), 1);
    EXPECT_TRUE(msgs_.textos().at(0).startsWith("Situação Atípica encontrado no Sistema\r\r"));
    EXPECT_TRUE(msgs_.textos().at(0).contains("sirbdoc")) << msgs_.textos().at(0).toStdString();
    EXPECT_EQ(d.modelo()->rowCount(), 0);
}

// ---------------------------------------------------------------- remembered lists

TEST(LiteraisSql, LidosDeVoltaSaoOsMesmosNomes) {
    // The empty list and the list holding one empty string must stay distinct. "a,b" must not
    // split at its comma, and lone or paired apostrophes must survive the doubling.
    const QList<QStringList> casos{
        {},
        {""},
        {"Campinas"},
        {kApostrofo, kAspas, kPorcento, kPontoVirgula},
        {"''", "a,b", "'"},
    };
    for (const QStringList& nomes : casos)
        EXPECT_EQ(leLiterais(listaLiterais(nomes)), nomes) << nomes.join('|').toStdString();
    // An apostrophe inside a name is doubled, and the literals are joined by commas with no
    // spaces.
    EXPECT_EQ(listaLiterais({"D'Oeste", "Itu"}), "'D''Oeste','Itu'");
    // One placeholder per value, comma-separated; zero gives an empty string.
    EXPECT_EQ(marcadores(3), "?,?,?");
    EXPECT_EQ(marcadores(0), "");
}

}  // namespace
