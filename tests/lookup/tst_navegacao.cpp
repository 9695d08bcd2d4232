// The client and product browsing screens over a real local database.
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "MessageRecorder.h"
#include "ShellTeste.h"
#include "TestDirs.h"
#include "lookup/Form_Clientes.h"
#include "lookup/Form_Produtos.h"

using namespace tv;

namespace {

class Navegacao : public ::testing::Test {
protected:
    void SetUp() override {
        shell_.empresa = QStringLiteral("DISTRIBUIDORA EXEMPLO LTDA");
        shell_.copia = QStringLiteral("0001-TESTE");
        ASSERT_TRUE(shell_.cliente(10, "JOÃO DA SILVA", "Mercado Central", "São Paulo", "SP", 1));
        ASSERT_TRUE(shell_.cliente(20, "Maria Souza", "Armazém D'Ávila", "Campinas", "SP", 2));
        ASSERT_TRUE(shell_.cliente(30, "José Pereira", "Bazar Zona Sul", "Santos", "SP", 1));
        ASSERT_TRUE(shell_.produto(1001, "PARAFUSO SEXTAVADO 10MM", 1234.5, 17.25, "PX-10"));
        ASSERT_TRUE(shell_.produto(1002, "ARRUELA LISA 8MM", 0.35, 1000, "AR-8"));
        ASSERT_TRUE(shell_.produto(2001, "PORCA 10MM", 0.9, 0, "PX-11"));
    }
    QStringList visiveis(const Grade* g) {
        QStringList r;
        for (int c : g->colunasExibidas())
            r.append(g->model()->headerData(c, Qt::Horizontal).toString());
        return r;
    }
    QStringList coluna(const TelaNavegacao& t, const QString& campo) {
        QStringList r;
        for (int i = 0; i < t.modelo()->rowCount(); ++i)
            r.append(t.modelo()->texto(i, t.modelo()->colunaDe(campo)));
        return r;
    }
    test::MessageRecorder msgs_;
    test::WorkDir dir_;
    test::ShellTeste shell_{dir_.path()};
};

}  // namespace

TEST_F(Navegacao, ClientesColunasOrdemEPesquisaPeloInicio) {
    TFrm_Clientes t(shell_);
    // Read at creation, by trade name.
    EXPECT_EQ(coluna(t, "FANT_CLI"), (QStringList{"Armazém D'Ávila", "Bazar Zona Sul", "Mercado Central"}));
    EXPECT_EQ(visiveis(t.grade()), (QStringList{"Código", "Nome Fantasia", "Cidade", "Nome Cliente", "UF", "Contato",
                                                "Telefone", "Email", "CNPJ:", "Rota", "Conceito"}));
    EXPECT_TRUE(t.grade()->isColumnHidden(t.modelo()->colunaDe("END_CLI")));
    EXPECT_EQ(t.modelo()->data(t.modelo()->index(0, t.modelo()->colunaDe("EMAIL")), Qt::TextAlignmentRole)
                  .value<Qt::Alignment>(),
              Qt::AlignCenter);

    t.show();
    EXPECT_FALSE(t.pesquisa()->isVisible());
    t.btnPesquisaClick();
    ASSERT_TRUE(t.pesquisa()->isVisible());
    QTest::keyClicks(t.pesquisa()->edit(), "jo");  // NOME_CLI, case ignored
    EXPECT_EQ(coluna(t, "CODIGO_CLI"), (QStringList{"30", "10"}));
    t.pesquisa()->edit()->setText("camp");  // CIDADE_CLI
    EXPECT_EQ(coluna(t, "CODIGO_CLI"), QStringList{"20"});
    t.pesquisa()->edit()->setText("000000000");  // CPF_CLI begins with zeros
    EXPECT_EQ(t.modelo()->rowCount(), 3);
    t.pesquisa()->edit()->setText("armazém d'");  // FANT_CLI with an apostrophe
    EXPECT_EQ(coluna(t, "CODIGO_CLI"), QStringList{"20"});
    t.pesquisa()->edit()->setText("silva");  // only at the beginning
    EXPECT_EQ(t.modelo()->rowCount(), 0);
    // Toggling the box clears it.
    t.btnPesquisaClick();
    EXPECT_FALSE(t.pesquisa()->isVisible());
    EXPECT_EQ(t.modelo()->rowCount(), 3);
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

TEST_F(Navegacao, ClientesEscVoltaDoDetalheEDepoisFecha) {
    TFrm_Clientes t(shell_);
    t.defineTextos(shell_.textoEmpresa(), QString(), shell_.textoVersao(), shell_.textoCopia());
    t.show();
    t.FormActivate();
    EXPECT_EQ(t.textoEmpresa(), QStringLiteral("DISTRIBUIDORA EXEMPLO LTDA"));
    EXPECT_TRUE(t.textoVersao().startsWith(QStringLiteral("ERP VOLTEN - Tarvelle V")));
    EXPECT_TRUE(t.textoTempo().startsWith(QStringLiteral("Tempo:")));
    EXPECT_TRUE(t.textoTempo().endsWith(QStringLiteral("  = Resol:%1 x %2").arg(t.width()).arg(t.height())));

    t.grade()->setCurrentIndex(t.modelo()->index(1, 0));
    emit t.grade()->doubleClicked(t.modelo()->index(1, 0));
    ASSERT_EQ(t.paginaAtual(), TelaNavegacao::Detalhe);
    EXPECT_EQ(t.ficha()->texto("CODIGO_CLI"), QStringLiteral("30"));
    EXPECT_EQ(t.ficha()->texto("END_CLI"), QStringLiteral("Rua 30"));
    EXPECT_EQ(t.ficha()->texto("OBS_CLI"), QStringLiteral("Observação do cliente 30"));
    EXPECT_EQ(t.ficha()->legendas().first(), QStringLiteral("Código:"));
    EXPECT_EQ(t.ficha()->legendas().size(), 19);

    QTest::keyClick(&t, Qt::Key_Escape);
    EXPECT_EQ(t.paginaAtual(), TelaNavegacao::Consulta);
    EXPECT_TRUE(t.isVisible());
    const int antes = shell_.voltasInicio;
    QTest::keyClick(t.grade(), Qt::Key_Escape);  // from the grid the key reaches the window
    EXPECT_FALSE(t.isVisible());
    EXPECT_GT(shell_.voltasInicio, antes);

    // Shown again: the list page, with the current row kept.
    t.btnDetalheClick();
    t.show();
    t.FormActivate();
    EXPECT_EQ(t.paginaAtual(), TelaNavegacao::Consulta);
    EXPECT_EQ(t.grade()->linhaAtual(), 1);
}

TEST_F(Navegacao, ClientesAposImportacaoMostramOsNovosDados) {
    TFrm_Clientes t(shell_);
    t.FormActivate();
    t.grade()->setCurrentIndex(t.modelo()->index(2, 1));  // "Mercado Central", code 10
    // An import replaces the rows, closing and reopening the local file.
    shell_.dm().fechaConLite();
    ASSERT_TRUE(shell_.dm().abreConLite());
    ASSERT_TRUE(shell_.executa("delete from CLIENTES where CODIGO_CLI = 20"));
    ASSERT_TRUE(shell_.cliente(77, "Novo Cliente", "Aaa Novo", "Itu", "SP", 3));
    t.FormActivate();
    EXPECT_EQ(coluna(t, "CODIGO_CLI"), (QStringList{"77", "30", "10"}));
    EXPECT_EQ(t.grade()->linhaAtual(), 2);  // still on client 10

    // Without a change of the file an activation does not re-read.
    const QString antes = t.modelo()->texto(0, t.modelo()->colunaDe("FANT_CLI"));
    t.FormActivate();
    EXPECT_EQ(t.modelo()->texto(0, t.modelo()->colunaDe("FANT_CLI")), antes);

    // Changes on the same open connection are seen as well.
    ASSERT_TRUE(shell_.executa("update CLIENTES set FANT_CLI = 'Zzz' where CODIGO_CLI = 77"));
    t.FormActivate();
    EXPECT_EQ(coluna(t, "CODIGO_CLI"), (QStringList{"30", "10", "77"}));
    t.FechaConsulta();  // the explicit way
    EXPECT_FALSE(t.modelo()->carregado());
    // A refused import leaves the local file closed: the screen reopens it.
    shell_.dm().fechaConLite();
    t.FormActivate();
    EXPECT_EQ(t.modelo()->rowCount(), 3);
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

TEST_F(Navegacao, ProdutosFormatosEscFechaDeQualquerPagina) {
    TFrm_Produtos t(shell_);
    EXPECT_FALSE(t.modelo()->carregado());  // read at the first activation
    t.show();
    t.FormActivate();
    EXPECT_EQ(coluna(t, "DESCRICAO"),
              (QStringList{"ARRUELA LISA 8MM", "PARAFUSO SEXTAVADO 10MM", "PORCA 10MM"}));
    EXPECT_EQ(visiveis(t.grade()), (QStringList{"Código", "Descrição do Produto", "UN", "Preço Venda", "Saldo",
                                                "Marca", "EAN", "Qtde. Caixa", "Grupo", "Nº Original"}));
    EXPECT_EQ(coluna(t, "VENDANORM"), (QStringList{" 0,35", " 1.234,50", " 0,90"}));
    EXPECT_EQ(coluna(t, "SALATUAL"), (QStringList{"1.000,00", "17,25", "0,00"}));
    EXPECT_EQ(t.grade()->columnWidth(t.modelo()->colunaDe("CODITEM")), 80);

    t.btnPesquisaClick();
    t.pesquisa()->edit()->setText("px-1");  // DESCNUM
    EXPECT_EQ(coluna(t, "CODITEM"), (QStringList{"1001", "2001"}));
    t.pesquisa()->edit()->setText("100");  // CODITEM
    EXPECT_EQ(coluna(t, "CODITEM"), (QStringList{"1002", "1001"}));

    t.grade()->setCurrentIndex(t.modelo()->index(1, 1));
    t.btnDetalheClick();
    ASSERT_EQ(t.paginaAtual(), TelaNavegacao::Detalhe);
    EXPECT_EQ(t.ficha()->texto("CODITEM"), QStringLiteral("1001"));
    EXPECT_EQ(t.ficha()->legendas().size(), 16);
    QTest::keyClick(&t, Qt::Key_Escape);
    EXPECT_FALSE(t.isVisible());
    // The product screen keeps its page and its search between uses.
    t.show();
    t.FormActivate();
    EXPECT_EQ(t.paginaAtual(), TelaNavegacao::Detalhe);
    t.btnVoltarClick();
    EXPECT_EQ(t.paginaAtual(), TelaNavegacao::Consulta);
    EXPECT_EQ(t.modelo()->rowCount(), 2);
    t.btnVoltarClick();
    EXPECT_FALSE(t.isVisible());
}

TEST_F(Navegacao, ProdutosCodigoLongoGanhaColunaLarga) {
    ASSERT_TRUE(shell_.produto(7891234567890LL, "PRODUTO COM EAN", 1, 1));
    TFrm_Produtos t(shell_);
    t.FormActivate();
    EXPECT_EQ(t.grade()->columnWidth(t.modelo()->colunaDe("CODITEM")), 170);
}

// Esc: the client screen backs out of "Detalhe" first; the product screen
// closes from any page. From the search box the key reaches the window too.
struct CasoEsc {
    const char* nome;
    bool produtos;
    TelaNavegacao::Pagina pagina;
    bool naPesquisa;  // the search box is open and has the focus
    bool fecha;
};

class EscNavegacao : public Navegacao, public ::testing::WithParamInterface<CasoEsc> {};

TEST_P(EscNavegacao, RegraDaTela) {
    const CasoEsc& c = GetParam();
    std::unique_ptr<TelaNavegacao> t;
    if (c.produtos)
        t = std::make_unique<TFrm_Produtos>(shell_);
    else
        t = std::make_unique<TFrm_Clientes>(shell_);
    t->show();
    t->FormActivate();
    QWidget* alvo = t->grade();
    if (c.naPesquisa) {
        t->btnPesquisaClick();
        ASSERT_TRUE(t->pesquisa()->isVisible());
        alvo = t->pesquisa()->edit();
        QTest::keyClicks(alvo, "m");
    }
    if (c.pagina == TelaNavegacao::Detalhe) {
        t->btnDetalheClick();
        alvo = t.get();
    }
    ASSERT_EQ(t->paginaAtual(), c.pagina);
    const int antes = shell_.voltasInicio;
    QTest::keyClick(alvo, Qt::Key_Escape);
    EXPECT_EQ(t->isVisible(), !c.fecha);
    if (c.fecha) {
        EXPECT_GT(shell_.voltasInicio, antes);  // the main window back on its home page
    } else {
        EXPECT_EQ(t->paginaAtual(), TelaNavegacao::Consulta);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EscNavegacao,
    ::testing::Values(CasoEsc{"clientes_detalhe", false, TelaNavegacao::Detalhe, false, false},
                      CasoEsc{"clientes_consulta", false, TelaNavegacao::Consulta, false, true},
                      CasoEsc{"clientes_pesquisa", false, TelaNavegacao::Consulta, true, true},
                      CasoEsc{"produtos_detalhe", true, TelaNavegacao::Detalhe, false, true},
                      CasoEsc{"produtos_consulta", true, TelaNavegacao::Consulta, false, true},
                      CasoEsc{"produtos_pesquisa", true, TelaNavegacao::Consulta, true, true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Navegacao, ProdutosLarguraDoCodigoPeloQueATabelaGuardaNaoPelaPesquisa) {
    ASSERT_TRUE(shell_.produto(7891234567890LL, "PRODUTO COM EAN", 1, 1));
    TFrm_Produtos t(shell_);
    t.FormActivate();
    const int cod = t.modelo()->colunaDe("CODITEM");
    ASSERT_EQ(t.grade()->columnWidth(cod), 170);
    // The search leaves only short codes on view; the rows are read again.
    t.btnPesquisaClick();
    t.pesquisa()->edit()->setText("100");
    ASSERT_EQ(t.modelo()->rowCount(), 2);
    ASSERT_TRUE(shell_.executa("update ITEM set SALATUAL = 5 where CODITEM = 1001"));
    t.FormActivate();
    EXPECT_EQ(t.modelo()->rowCount(), 2);  // the search survives the reload
    EXPECT_EQ(t.grade()->columnWidth(cod), 170);
    // Without the long code the column narrows at the next read.
    ASSERT_TRUE(shell_.executa("delete from ITEM where CODITEM = 7891234567890"));
    t.FormActivate();
    EXPECT_EQ(t.grade()->columnWidth(cod), 80);
}

// The code column: 80 wide when the column holds fewer than 13 characters
// (its declared length, or the longest code of a numeric column), else 170.
struct CasoLarguraCodigo {
    const char* nome;
    const char* tipo;  // declared type of CODITEM
    QVariant codigo;
    int largura;
};

class LarguraCodigo : public Navegacao, public ::testing::WithParamInterface<CasoLarguraCodigo> {};

TEST_P(LarguraCodigo, PeloTamanhoDaColuna) {
    const CasoLarguraCodigo& c = GetParam();
    ASSERT_TRUE(shell_.executa("drop table ITEM"));
    ASSERT_TRUE(shell_.executa(QStringLiteral("create table ITEM (CODITEM %1 not null, DESCRICAO varchar(60), "
                                              "UNIDADE varchar(3), VENDANORM numeric(14,4), SALATUAL numeric(14,4), "
                                              "DESCNUM varchar(30), MARCA varchar(30), GRUPO varchar(10), "
                                              "QTD_CAIXA integer, STATUS_ITM varchar(1))")
                                   .arg(QLatin1String(c.tipo))));
    ASSERT_TRUE(shell_.executa("insert into ITEM (CODITEM, DESCRICAO) values (?, 'X')", {c.codigo}));
    TFrm_Produtos t(shell_);
    t.FormActivate();
    ASSERT_EQ(t.modelo()->rowCount(), 1);
    EXPECT_EQ(t.grade()->columnWidth(t.modelo()->colunaDe("CODITEM")), c.largura);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LarguraCodigo,
    ::testing::Values(CasoLarguraCodigo{"numerico_curto", "BIGINT", 123456789012LL, 80},
                      CasoLarguraCodigo{"numerico_de_13", "BIGINT", 7891234567890LL, 170},
                      CasoLarguraCodigo{"declarado_12", "varchar(12)", "1", 80},
                      CasoLarguraCodigo{"declarado_13", "varchar(13)", "1", 170},
                      CasoLarguraCodigo{"declarado_20", "VARCHAR (20)", "ABC", 170}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Navegacao, MostrarSemAtivarJaLeALista) {
    // A window manager may show a window without activating it: the list and
    // the time must be there all the same.
    TFrm_Produtos t(shell_);
    ASSERT_FALSE(t.modelo()->carregado());
    t.show();
    EXPECT_EQ(t.modelo()->rowCount(), 3);
    EXPECT_TRUE(t.textoTempo().startsWith(QStringLiteral("Tempo:")));
    EXPECT_EQ(t.grade()->columnWidth(t.modelo()->colunaDe("CODITEM")), 80);
    EXPECT_TRUE(msgs_.registros().isEmpty());
}

TEST_F(Navegacao, ErroNaConsultaEAvisadoEATelaContinua) {
    ASSERT_TRUE(shell_.executa("drop table ITEM"));
    TFrm_Produtos t(shell_);
    t.FormActivate();
    ASSERT_EQ(msgs_.registros().size(), 1);
    EXPECT_TRUE(msgs_.registros().at(0).texto.startsWith(QStringLiteral("Situação Atípica encontrado no Sistema\r\r")));
    EXPECT_EQ(t.modelo()->rowCount(), 0);
}

TEST_F(Navegacao, ErroNaConsultaAvisadoUmaVezPorExibicao) {
    ASSERT_TRUE(shell_.executa("drop table CLIENTES"));
    TFrm_Clientes t(shell_);  // read at creation: the first report
    ASSERT_EQ(msgs_.registros().size(), 1);
    t.show();
    // Closing the error box activates the window again, more than once.
    t.FormActivate();
    t.FormActivate();
    EXPECT_EQ(msgs_.registros().size(), 1);
    EXPECT_TRUE(t.isVisible());
    // Shown again later: tried again, reported again.
    t.close();
    t.show();
    EXPECT_EQ(msgs_.registros().size(), 2);
    // Once the table is back the next activation reads it.
    ASSERT_TRUE(shell_.executa("create table CLIENTES (CODIGO_CLI INTEGER, FANT_CLI varchar(50))"));
    ASSERT_TRUE(shell_.executa("insert into CLIENTES values (5, 'Novo')"));
    t.FormActivate();
    EXPECT_EQ(t.modelo()->rowCount(), 1);
    EXPECT_EQ(msgs_.registros().size(), 2);
}
