// The order header: the code checks and the client check over a small local
// database (no widgets), then the same through the real order screen with the
// message recorder answering: exits, list buttons, key filters and clicks.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ApoioPedido.h"
#include "core/regras/RegrasCabecalho.h"
#include "core/regras/uMetodosUteis.h"
#include "grid/Grade.h"
#include "lookup/fmxPesquisaGeral.h"
#include "lookup/frmxPesquisaCliente.h"
#include "orders/ChecagemCabecalho.h"
#include "orders/EdicaoPedido.h"
#include "orders/fmxCadastroPedidos.h"
#include "orders/uIncluirAlterarPedido.h"

using namespace tv;

namespace {

// A fixed "today" keeps the recent-order window and the dates in the expected messages the same on
// every run. preencheBase dates its orders 3, 20 and 8 days before it.
const QDate kHoje(2026, 3, 31);

// Texts a user may type or paste into a code field that name no row.
const QStringList kCodigosInvalidos = {
    QStringLiteral("abc"),       QStringLiteral("1 0"),        QStringLiteral("10'"),
    QStringLiteral("' OR '1'='1"), QStringLiteral("%"),        QStringLiteral("10;"),
    QStringLiteral("1; DROP TABLE CLIENTES"), QStringLiteral("-10"), QString(5000, QLatin1Char('9')),
};

// The clients, order types, terms, forms, sellers, products, price tables and
// orders every test reads.
void preencheBase(test::ShellTeste& s) {
    // Every statement must succeed. ASSERT_TRUE inside the lambda returns only from the lambda, so
    // a failing statement marks the test failed while preencheBase carries on with the next one.
    auto x = [&s](const QString& sql, const QVariantList& v = {}) { ASSERT_TRUE(s.executa(sql, v)) << sql.toStdString(); };
    // The client discount column is added before the insert names it. Clients 15 and 20 set it to
    // 5 and 0, and every other client leaves it null.
    x(QStringLiteral("ALTER TABLE CLIENTES ADD PERC_DESC_PED NUMERIC(14,4)"));
    // Street, district, city, state, phone, e-mail and CNPJ are literals shared by every client.
    // The district, phone, e-mail and CNPJ carry surrounding spaces, so TextosDoCliente can see
    // that the screen trims them.
    const QString ins = QStringLiteral(
        "insert into CLIENTES (CODIGO_CLI, NOME_CLI, FANT_CLI, END_CLI, NRO_CLI, COMPL_CLI, BAIRRO_CLI, CIDADE_CLI,"
        " ESTADO_CLI, FONE_CLI, EMAIL, CPF_CLI, CGC_CLI, INSEST_CLI, COD_PG_CLI, STATUS_CLI, CODTAB_CLI, CONCEITO,"
        " OBS_CLI, PERC_DESC_PED) values (?, ?, ?, 'Rua A', ?, ?, ' Centro ', 'Campinas', 'SP', ' 1999 ', ' a@b.c ',"
        " ?, ' 11.222.333/0001-44 ', ?, ?, ?, ?, ?, ?, ?)");
    // A default QVariant binds SQL NULL. That gives client 16 no payment terms and leaves most
    // clients without a discount.
    const QVariant nulo;
    // One client row. The fields hold the values bound to the insert's placeholders, but conceito
    // is declared before tab.
    struct C {
        int cod;
        const char *nome, *fant, *nro, *compl_, *cpf, *insc;
        QVariant codPg;
        const char *status, *conceito;
        int tab;
        const char* obs;
        QVariant perc;
    };
    // Each client drives one case of the client check. 10 has a CNPJ, a number and a complement;
    // 11 has a CPF and conceito 4, which the tests expect to be cash-only. 12 has conceito 5 and
    // 13 has status B, and both are expected to be blocked. 14 is inactive, 15 imposes a 5%
    // discount, 16 has null terms and 17 has terms 0. 18 points at price table 99, which has no
    // rows; 19 has a padded observation; 20 has a zero discount.
    const C clientes[] = {
        {10, "Padaria Alfa Comercio de Alimentos Ltda", "Padaria Alfa", "12", "sala 2", "", "123", 3, "A", "1", 5, "", nulo},
        {11, "Bar Quatro", "Bar 4", "", "", "12345678901", "", 3, "A", "4", 5, "", nulo},
        {12, "Loja Cinco", "Loja 5", "", "", "", "", 3, "A", "5", 5, "", nulo},
        {13, "Mercado Bloqueado", "Merc B", "", "", "", "", 3, "B", "1", 5, "", nulo},
        {14, "Mercado Inativo", "Merc I", "", "", "", "", 3, "I", "1", 5, "", nulo},
        {15, "Atacado Desconto", "Atac D", "", "", "", "", 3, "A", "1", 5, "", 5},
        {16, "Sem Condicao", "Sem C", "", "", "", "", nulo, "A", "1", 5, "", nulo},
        {17, "Condicao Zero", "Cond 0", "", "", "", "", 0, "A", "1", 5, "", nulo},
        {18, "Tabela Sumida", "Tab 99", "", "", "", "", 3, "A", "1", 99, "", nulo},
        {19, "Com Aviso", "Aviso", "", "", "", "", 3, "A", "1", 5, "  Cobrar boleto vencido  ", nulo},
        {20, "Desconto Zero", "Desc 0", "", "", "", "", 3, "A", "1", 5, "", 0},
    };
    // The values are bound in the insert's column order, which puts tab before conceito, the
    // reverse of the struct's field order.
    for (const C& c : clientes)
        x(ins, {c.cod, QString::fromUtf8(c.nome), QString::fromUtf8(c.fant), QString::fromUtf8(c.nro),
                QString::fromUtf8(c.compl_), QString::fromUtf8(c.cpf), QString::fromUtf8(c.insc), c.codPg,
                QString::fromUtf8(c.status), c.tab, QString::fromUtf8(c.conceito), QString::fromUtf8(c.obs), c.perc});
    // Type 1 is active with movement 51. Type 2 is inactive with no movement. Type 3 has a null
    // status, which the checks treat as active, and movement 7.
    x(QStringLiteral("insert into tipoped (CODIGO, NOME, COD_TIPOMOV, STATUS) values (1, 'Venda', 51, 'A'),"
                     " (2, 'Troca', null, 'I'), (3, 'Bonificação', 7, null)"));
    // Terms 1 and 3 exist. Any other terms code typed in the tests, such as 8 or 9, names no row.
    x(QStringLiteral("insert into SIESTCPG (CODIGO_CPG, NOME_CPG) values (1, 'A Vista'), (3, '30 dias')"));
    x(QStringLiteral("insert into SIRBDOC (CODIGO_DOC, DESC_DOC) values (100, 'Dinheiro'), (30, 'Cartão')"));
    x(QStringLiteral("insert into VENDEDOR (CODIGO_VEN, NOME_VEN) values (7, 'CARLOS')"));
    // Product 100 is sold by KG with 10 per box, and product 200 by UN with a zero box quantity.
    // Their costs differ from their prices, so a price read from the wrong column shows up in the
    // checks.
    x(QStringLiteral("insert into ITEM (CODITEM, DESCRICAO, UNIDADE, VENDANORM, CUSTMEDIO, CUSTREPOS, SALATUAL,"
                     " PESO_LIQ, QTD_CAIXA) values (100, 'Farinha 1kg', 'KG', 12.5, 8, 9, 40, 1, 10),"
                     " (200, 'Sal 500g', 'UN', 3, 1, 2, 5, 0.5, 0)"));
    // Only KG is fractional. That decides whether the screen shows the quantity as "1,00" or "1".
    x(QStringLiteral("insert into SIESTUNI (CODIGO_UNI, NOME_UNI, FRAC_UNI) values ('KG', 'Quilo', 'S'), ('UN', 'Unidade', 'N')"));
    // Price table 5 holds only product 100, at 11.9 instead of its record price of 12.5. Product
    // 200 is therefore missing from the client's table, and table 99 holds nothing at all.
    x(QStringLiteral("insert into SIESTTP (CONTROLE, CODCAD_TP, CODITEM, VENDANORM, DESCONTO) values (1, 5, 100, 11.9, 0)"));
    // Client 10 bought three days ago; client 13 eight days ago.
    const QString ped = QStringLiteral(
        "insert into PEDIDOS (CODIGO_PED, DATA_PED, TIPO_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, STATUS_PED,"
        " COD_TM_PED, CODDOC_PED, COD_VE_PED) values (?, ?, 1, ?, 3, ?, 'V', 51, 100, 7)");
    // Order 1 is client 10's most recent order. Order 2 is older and must not be the one the
    // recent-order message reports.
    x(ped, {1, kHoje.addDays(-3).toString(Qt::ISODate), 10, 182.5});
    x(ped, {2, kHoje.addDays(-20).toString(Qt::ISODate), 10, 99});
    // Client 13's only order is exactly eight days before kHoje. It falls inside the seven-day
    // window only when "today" is moved back one day.
    x(ped, {3, kHoje.addDays(-8).toString(Qt::ISODate), 13, 10});
}

// The base fixture: a fresh database from BasePedido, the order company with per-client prices,
// payment form 100 and seller CARLOS, then the fixture rows.
class Base : public test::BasePedido {
protected:
    void SetUp() override {
        BasePedido::SetUp();
        // The designated initializers leave cnpj at its default.
        test::configuraEmpresa(shell_->settings(), {.porCliente = true,
                                                    .formaPgto = QStringLiteral("100"),
                                                    .nomeVendedor = QStringLiteral("CARLOS")});
        preencheBase(*shell_);
        // Cleared after filling, so each test sees only the messages its own actions produce.
        msgs_.limpa();
    }
    // Returns -1 when the count query fails. That tells a missing table apart from an empty one.
    int conta(const QString& tabela) {
        QSqlQuery q(shell_->dm().conLite());
        q.exec(QStringLiteral("select count(*) from ") + tabela);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Builds a new ChecagemCabecalho on every call, so each check starts without state left by an
    // earlier one.
    ChecagemCabecalho chk() { return ChecagemCabecalho(shell_->dm(), shell_->settings()); }
};

// ---------------------------------------------------------------- routines

using Checagem = Base;

// buscaGenerica matches the typed text against the code column and returns the description column.
// It must report "not found" without an error for every text that names no row.
TEST_F(Checagem, CodigoGenericoPeloTextoDigitado) {
    const struct {
        const char *tabela, *cod, *desc, *codigo;
        bool achou;
        QString texto;
    } casos[] = {
        {"SIESTCPG", "CODIGO_CPG", "NOME_CPG", "", true, "3"},
        {"SIRBDOC", "CODIGO_DOC", "DESC_DOC", "", true, "30"},
        {"VENDEDOR", "CODIGO_VEN", "Nome_ven", "", true, "7"},
        {"SIESTCPG", "CODIGO_CPG", "NOME_CPG", "", false, "9"},
        // Compared as text after trim: leading zeros name no row.
        {"SIESTCPG", "CODIGO_CPG", "NOME_CPG", "", false, "03"},
    };
    // The expected descriptions, in the same order as casos and indexed by i. The last two are
    // empty because codes "9" and "03" find nothing.
    const QStringList descricoes = {"30 dias", "Cartão", "CARLOS", "", ""};
    int i = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        const Busca b = chk().buscaGenerica(c.tabela, c.cod, c.desc, c.texto);
        EXPECT_TRUE(b.erro.isEmpty()) << b.erro.toStdString();
        EXPECT_EQ(b.encontrado, c.achou);
        EXPECT_EQ(b.descricao, descricoes[i++]);
    }
    // Each text with quotes, semicolons, wildcards, spaces, signs or 5000 digits must find
    // nothing, must return no description and must raise no SQL error.
    for (const QString& t : kCodigosInvalidos) {
        SCOPED_TRACE(t.left(40).toStdString());
        const Busca b = chk().buscaGenerica("SIESTCPG", "CODIGO_CPG", "NOME_CPG", t);
        EXPECT_TRUE(b.erro.isEmpty()) << b.erro.toStdString();
        EXPECT_FALSE(b.encontrado);
        EXPECT_TRUE(b.descricao.isEmpty());
    }
    // CLIENTES still holds all 11 rows after the texts that contain DROP TABLE and quote tricks.
    EXPECT_EQ(conta("CLIENTES"), 11);
}

// In inclusion mode an inactive type is refused but reported as inactive, with its name. In
// alteration mode the same type is found normally. An unknown code and a quote-laden code give
// neither flag.
TEST_F(Checagem, TipoDePedidoInativoSoNaInclusao) {
    const struct {
        QString codigo;
        int modo;
        bool achou, inativo;
        QString nome;
    } casos[] = {
        {"1", kModoInclusao, true, false, "Venda"},
        {"3", kModoInclusao, true, false, "Bonificação"},   // STATUS null counts as active
        {"2", kModoInclusao, false, true, "Troca"},
        {"2", kModoAlteracao, true, false, "Troca"},
        {"9", kModoInclusao, false, false, ""},
        {"2' or STATUS <> 'I", kModoInclusao, false, false, ""},
    };
    // The trace shows the code and the mode, so a failing row can be told apart from the others.
    for (const auto& c : casos) {
        SCOPED_TRACE((c.codigo + " " + QString::number(c.modo)).toStdString());
        const Busca b = chk().buscaTipoPed("tipoped", "CODIGO", "NOME", c.codigo, c.modo);
        EXPECT_TRUE(b.erro.isEmpty()) << b.erro.toStdString();
        EXPECT_EQ(b.encontrado, c.achou);
        EXPECT_EQ(b.inativo, c.inativo);
        EXPECT_EQ(b.descricao, c.nome);
    }
}

// checaCliente reads the client once and derives from that read the sale permission and its
// message, the cash-only flag, the price table, whether that table is empty, the imposed discount
// and the client's terms.
TEST_F(Checagem, ClientePermissaoTabelaDescontoECondicao) {
    const struct {
        QString codigo;
        bool achou, permite;
        QString mensagem;
        std::optional<bool> soAvista;
        int tabela;
        bool semProdutos;
        std::optional<QString> perc;
        bool travado;
        QString codPg;
    } casos[] = {
        {"10", true, true, "", false, 5, false, std::nullopt, false, "3"},
        {"0010", true, true, "", false, 5, false, std::nullopt, false, "3"},   // a whole number: client 10
        {"11", true, true, kMsgSomenteAVista, true, 5, false, std::nullopt, false, "3"},
        {"12", true, false, kMsgClienteBloqueado, std::nullopt, 5, false, std::nullopt, false, "3"},
        {"13", true, false, kMsgClienteBloqueado, std::nullopt, 5, false, std::nullopt, false, "3"},
        {"14", true, false, kMsgClienteInativo, std::nullopt, 5, false, std::nullopt, false, "3"},
        {"15", true, true, "", false, 5, false, QString("5,0000"), true, "3"},
        {"16", true, true, "", false, 5, false, std::nullopt, false, ""},
        {"18", true, true, "", false, 99, true, std::nullopt, false, "3"},
        {"20", true, true, "", false, 5, false, QString("0,0000"), false, "3"},
        {"999", false, true, "", std::nullopt, 0, false, std::nullopt, false, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        const ClienteChecado r = chk().checaCliente(c.codigo);
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        EXPECT_EQ(r.encontrado, c.achou);
        if (!c.achou)
            continue;
        EXPECT_EQ(r.permissao.permiteVenda, c.permite);
        EXPECT_EQ(r.permissao.mensagem, c.mensagem);
        EXPECT_EQ(r.permissao.vendaSoAvista, c.soAvista);
        EXPECT_EQ(r.tabelaPreco, c.tabela);
        EXPECT_EQ(r.tabelaSemProdutos, c.semProdutos);
        EXPECT_EQ(r.desconto.percentual, c.perc);
        EXPECT_EQ(r.desconto.travado, c.travado);
        EXPECT_EQ(r.codPgCli, c.codPg);
    }
    // A 19-digit code is added to the invalid texts. Like them, it must find nothing and must
    // raise no error.
    for (const QString& t : kCodigosInvalidos + QStringList{QString(19, QLatin1Char('1'))}) {
        SCOPED_TRACE(t.left(40).toStdString());
        const ClienteChecado r = chk().checaCliente(t);
        EXPECT_FALSE(r.encontrado);
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    }
    EXPECT_EQ(conta("CLIENTES"), 11);
}

// The header texts for client 10. The name is cut to 30 characters. The address joins street,
// number and complement with commas. The city gets " UF:" and the state. The document gets "
// Insc:" and the state registration. Phone and e-mail are trimmed and joined by a space.
TEST_F(Checagem, TextosDoCliente) {
    const ClienteChecado cnpj = chk().checaCliente("10");
    EXPECT_EQ(cnpj.textos.nome, QStringLiteral("Padaria Alfa Comercio de Alime"));   // 30 characters
    EXPECT_EQ(cnpj.textos.fantasia, QStringLiteral("Padaria Alfa"));
    EXPECT_EQ(cnpj.textos.endereco, QStringLiteral("Rua A,12,sala 2"));
    EXPECT_EQ(cnpj.textos.cidade, QStringLiteral("Campinas UF:SP"));
    EXPECT_EQ(cnpj.textos.bairro, QStringLiteral("Centro"));
    EXPECT_EQ(cnpj.textos.legendaDocumento, QStringLiteral("CNPJ:"));
    EXPECT_EQ(cnpj.textos.documento, QStringLiteral("11.222.333/0001-44 Insc:123"));
    EXPECT_EQ(cnpj.textos.contato, QStringLiteral("1999 a@b.c"));
    // Client 11 has no number or complement, so the address is the street alone. Because the CPF
    // is filled, the document caption becomes "CPF:" and no registration is added.
    const ClienteChecado cpf = chk().checaCliente("11");
    EXPECT_EQ(cpf.textos.endereco, QStringLiteral("Rua A"));
    EXPECT_EQ(cpf.textos.legendaDocumento, QStringLiteral("CPF:"));
    EXPECT_EQ(cpf.textos.documento, QStringLiteral("12345678901"));
    EXPECT_EQ(chk().checaCliente("19").obs, QStringLiteral("Cobrar boleto vencido"));
}

// Client 10's newest order, order 1 three days back, is the one reported: its number, date and
// value 182,50 appear in the message, and order 2 is ignored.
TEST_F(Checagem, PedidoRecenteNosUltimosSeteDias) {
    QString erro;
    const auto p = chk().verificaPedidosCliete("10", kHoje, &erro);
    ASSERT_TRUE(p.has_value()) << erro.toStdString();
    EXPECT_EQ(p->mensagem, QStringLiteral("Pedido igual para  este cliente\r\nÚltimo pedido: nº 1\r\nData: 28/03/2026\r\n"
                                          "Valor: 182,50\r\n"));
    // The window: exactly seven days back counts, eight does not.
    EXPECT_TRUE(chk().verificaPedidosCliete("13", kHoje.addDays(-1), &erro).has_value());
    // Client 11 has no orders, and the invalid texts name no client, so neither case gives a
    // message.
    EXPECT_FALSE(chk().verificaPedidosCliete("13", kHoje, &erro).has_value());
    EXPECT_FALSE(chk().verificaPedidosCliete("11", kHoje, &erro).has_value());
    for (const QString& t : kCodigosInvalidos)
        EXPECT_FALSE(chk().verificaPedidosCliete(t, kHoje, &erro).has_value());
    // The same erro string is passed to every call and checked once, after the last one.
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
}

// BuscaCodTpMov returns the movement of the order type. " 1 " is trimmed to type 1, giving 51.
// Type 2 has a null movement, giving "0". Unknown or quote-laden types give "". An empty type
// returns the previous value unchanged ("x").
TEST_F(Checagem, TipoDeMovimentoETipoDePreco) {
    QString erro;
    const struct {
        QString tipo, anterior, mov;
    } casos[] = {
        {"1", "", "51"}, {" 1 ", "", "51"}, {"2", "", "0"}, {"9", "", ""}, {"", "x", "x"}, {"1 or 1=1", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(chk().BuscaCodTpMov(c.tipo, c.anterior, &erro), c.mov) << c.tipo.toStdString();
    EXPECT_TRUE(erro.isEmpty());

    // Type 3 gets price kind "1" and type 1 an empty kind. buscaProdutoItem must then read
    // CUSTMEDIO (8) for type 3 and VENDANORM (12.5) for type 1, for an empty type and for unknown
    // type 77.
    ASSERT_TRUE(shell_->executa("update tipoped set TP_PRECO = ? where CODIGO = ?", {"1", 3}));
    ASSERT_TRUE(shell_->executa("update tipoped set TP_PRECO = ? where CODIGO = ?", {"", 1}));
    const struct {
        QString tipo;
        QString coluna;
        double preco;
    } precos[] = {{"3", "CUSTMEDIO", 8}, {"1", "VENDANORM", 12.5}, {"", "VENDANORM", 12.5}, {"77", "VENDANORM", 12.5}};
    for (const auto& c : precos) {
        const ProdutoChecado p = chk().buscaProdutoItem("100", c.tipo);
        EXPECT_TRUE(p.encontrado) << c.tipo.toStdString();
        EXPECT_EQ(p.colunaPreco, c.coluna);
        EXPECT_DOUBLE_EQ(p.preco, c.preco);
    }
}

// The product record's fields come back as numbers: description, unit, 10 per box and a balance of
// 40. Product 300 does not exist.
TEST_F(Checagem, ProdutoPeloCadastroEPelaTabelaDoCliente) {
    const ProdutoChecado item = chk().buscaProdutoItem("100", "1");
    EXPECT_TRUE(item.erro.isEmpty()) << item.erro.toStdString();
    EXPECT_EQ(item.descricao, QStringLiteral("Farinha 1kg"));
    EXPECT_EQ(item.unidade, QStringLiteral("KG"));
    EXPECT_DOUBLE_EQ(item.qtdCaixa, 10);
    EXPECT_DOUBLE_EQ(item.saldo, 40);
    EXPECT_DOUBLE_EQ(item.descMax, 0);   // this file has no DESC_MAX column
    EXPECT_FALSE(chk().buscaProdutoItem("300", "1").encontrado);

    // The price-table lookup returns the table's 11.9, not the record's 12.5, for product 100 in
    // table 5.
    const ProdutoChecado tab = chk().buscaProdutoTabela("100", 5);
    EXPECT_TRUE(tab.encontrado);
    EXPECT_DOUBLE_EQ(tab.preco, 11.9);
    // In the product record but not in the client's table, or another table.
    EXPECT_FALSE(chk().buscaProdutoTabela("200", 5).encontrado);
    EXPECT_FALSE(chk().buscaProdutoTabela("100", 99).encontrado);
    for (const QString& t : kCodigosInvalidos) {
        EXPECT_FALSE(chk().buscaProdutoItem(t, "1").encontrado);
        EXPECT_FALSE(chk().buscaProdutoTabela(t, 5).encontrado);
    }
    QString erro;
    // The unit code is matched exactly as typed: "KG" is fractional and "kg" is not.
    EXPECT_TRUE(chk().unidadeFracionada("KG", &erro));
    EXPECT_FALSE(chk().unidadeFracionada("UN", &erro));
    EXPECT_FALSE(chk().unidadeFracionada("kg", &erro));
    EXPECT_TRUE(erro.isEmpty());
}

// condPagamentoProposta proposes terms only in inclusion mode, only for clients not restricted to
// cash, and only while the current terms are empty or "0". A positive client code is proposed as
// it stands. A client code of 0 or below gives "1". An empty client code gives "1" when the field
// is empty, but leaves a "0" alone. nullopt means the field is not touched.
TEST(RegrasCabecalho, CondicaoPropostaNaInclusao) {
    const struct {
        int modo;
        bool soAvista;
        QString atual, codPg;
        std::optional<QString> esperado;
    } casos[] = {
        {kModoInclusao, false, "0", "3", QString("3")},
        {kModoInclusao, false, "", "3", QString("3")},
        {kModoInclusao, false, "0", "", std::nullopt},   // a "0" stays
        {kModoInclusao, false, "", "", QString("1")},
        {kModoInclusao, false, "0", "0", QString("1")},
        {kModoInclusao, false, "0", "-2", QString("1")},
        {kModoInclusao, false, "4", "3", std::nullopt},  // terms already chosen
        {kModoInclusao, true, "0", "3", std::nullopt},
        {kModoAlteracao, false, "0", "3", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(condPagamentoProposta(c.modo, c.soAvista, c.atual, c.codPg), c.esperado)
            << c.modo << c.soAvista << c.atual.toStdString() << "/" << c.codPg.toStdString();
}

// The client discount is formatted with four decimals, a comma as decimal separator and a dot for
// thousands. Any positive value locks the field. A negative value gives "0,0000", unlocked. A null
// value gives the default struct. With false as first argument, the result is "0,0000" and "0,00",
// unlocked.
TEST(RegrasCabecalho, DescontoDoClienteLidoComoNumero) {
    EXPECT_EQ(descontoCliente(true, 5.5).percentual, QString("5,5000"));
    EXPECT_EQ(descontoCliente(true, 1234.5).percentual, QString("1.234,5000"));
    EXPECT_TRUE(descontoCliente(true, 0.25).travado);
    EXPECT_EQ(descontoCliente(true, -1), (DescontoCliente{QString("0,0000"), std::nullopt, false}));
    EXPECT_EQ(descontoCliente(true, std::nullopt), DescontoCliente{});
    EXPECT_EQ(descontoCliente(false, 5), (DescontoCliente{QString("0,0000"), QString("0,00"), false}));
}

// ---------------------------------------------------------------- screen

class Cabecalho : public test::ComTelaPedido<Base> {
protected:
    // The header's "today" is set before the screen is opened, so the recent-order check on exit
    // compares against kHoje.
    TfrmCadPedidos& abre(int modo) {
        tela().hojeCabecalho = kHoje;
        return ComTelaPedido::abre(modo);
    }
    // The header's fields are line edits: named without their type.
    template <typename T = QLineEdit>
    T* w(const char* nome) {
        // Forwards to the base lookup, which marks the test failed when no child widget has the
        // name.
        return ComTelaPedido::w<T>(nome);
    }
    // A page is looked up by its widget name and then by its index in the tab widget.
    bool abaHabilitada(const char* pagina) {
        auto* t = w<QTabWidget>("tcPedidos");
        return t->isTabEnabled(t->indexOf(w<QWidget>(pagina)));
    }
    // click() blocks inside the dialog's own event loop, so the action is queued on a zero timer
    // and runs once that loop is spinning. The second timer fails the test and rejects any modal
    // dialog still open after five seconds, so a case that misses the dialog cannot hang the run.
    // Both timers belong to guarda_, and destroying the fixture cancels any timer still pending.
    void dentroDoModal(const std::function<void(QWidget*)>& acao) {
        QTimer::singleShot(0, &guarda_, [acao] { acao(QApplication::activeModalWidget()); });
        QTimer::singleShot(5000, &guarda_, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "modal loop left open";
                d->done(QDialog::Rejected);
            }
        });
    }
    // Leaves the client field with `codigo` typed, as a user would.
    void saiCliente(const QString& codigo) {
        // The exit handler is called directly after setText, so the check runs without depending
        // on focus changes.
        auto* c = w("edtCliente");
        c->setText(codigo);
        tela_->edtCliente2Exit();
    }

    // Owner of the timers queued by dentroDoModal.
    QObject guarda_;
};

// Each row opens a new inclusion, leaves the client field once, then compares the messages, the
// field, the name, the proposed terms, the sale permission and the discount fields. Only a
// permitted client enables the three item pages.
TEST_F(Cabecalho, ClienteAoSairDoCampo) {
    const struct {
        const char* codigo;
        QString campoDepois, nome, condicao;
        QStringList mensagens;
        bool permite;
        QString perc;
        bool percHabilitado;
    } casos[] = {
        {"10", "10", "Padaria Alfa Comercio de Alime", "3",
         {"Pedido igual para  este cliente\r\nÚltimo pedido: nº 1\r\nData: 28/03/2026\r\nValor: 182,50\r\n"}, true,
         "0,0000", true},
        {"999", "", "", "", {kMsgNenhumRegistro + "CLIENTES"}, false, "0,0000", true},
        {"11", "11", "Bar Quatro", "1", {kMsgSomenteAVista}, true, "0,0000", true},
        {"12", "12", "Loja Cinco", "3", {kMsgClienteBloqueado}, false, "0,0000", true},
        {"13", "13", "Mercado Bloqueado", "3", {kMsgClienteBloqueado}, false, "0,0000", true},
        {"14", "14", "Mercado Inativo", "3", {kMsgClienteInativo}, false, "0,0000", true},
        {"15", "15", "Atacado Desconto", "3", {}, true, "5,0000", false},
        {"16", "16", "Sem Condicao", "0", {}, true, "0,0000", true},
        {"17", "17", "Condicao Zero", "1", {}, true, "0,0000", true},
        {"18", "18", "Tabela Sumida", "3", {kMsgSemProdutosTabela}, true, "0,0000", true},
        {"19", "19", "Com Aviso", "3", {"Cobrar boleto vencido"}, true, "0,0000", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        // abre reuses the screen kept by the fixture, and btnCancelar at the end of each row
        // closes that inclusion before the next one opens.
        TfrmCadPedidos& t = abre(kModoInclusao);
        msgs_.limpa();
        saiCliente(QString::fromLatin1(c.codigo));
        EXPECT_EQ(msgs_.textos(), c.mensagens);
        EXPECT_EQ(texto("edtCliente"), c.campoDepois);
        EXPECT_EQ(legenda("lblNomeCliente"), c.nome);
        EXPECT_EQ(texto("edtCondPagamento"), c.condicao);
        EXPECT_EQ(t.PermiteVenda, c.permite);
        // The pages are enabled exactly when the sale is permitted.
        for (const char* p : {"tbiProdutosGrid", "tabOutros", "TabCadastroProd"})
            EXPECT_EQ(abaHabilitada(p), c.permite) << p;
        EXPECT_EQ(texto("edtPercDescPed"), c.perc);
        EXPECT_EQ(w("edtPercDescPed")->isEnabled(), c.percHabilitado);
        EXPECT_EQ(w("edtDesconto")->isEnabled(), c.percHabilitado);
        EXPECT_EQ(w<QWidget>("imgMaisDescPedido")->isHidden(), !c.percHabilitado);
        EXPECT_TRUE(t.sMensagemClienteBloqueado.isEmpty());
        if (!c.permite) {
            EXPECT_EQ(t.focusWidget(), w("edtCliente"));
        }
        t.btnCancelar();
    }
    // Messages of the program's own dialog: alert, title "AVISO".
    TfrmCadPedidos& t = abre(kModoInclusao);
    msgs_.limpa();
    saiCliente("19");
    ASSERT_EQ(msgs_.registros().size(), 1);
    EXPECT_EQ(msgs_.registros()[0].canal, Canal::Dialogo);
    EXPECT_EQ(msgs_.registros()[0].dialogo.icone, QStringLiteral("ALERTA"));
    EXPECT_EQ(msgs_.registros()[0].titulo, QStringLiteral("AVISO"));
    t.btnCancelar();
}

// Client 10's details fill the labels, and table 5 becomes the screen's client price table. The
// later exits check which state the next client replaces and which it keeps.
TEST_F(Cabecalho, DetalhesTabelaEASituacaoDoCliente) {
    TfrmCadPedidos& t = abre(kModoInclusao);
    saiCliente("10");
    EXPECT_EQ(legenda("lblNomeFantCli"), "Padaria Alfa");
    EXPECT_EQ(legenda("lblenderecoCliente"), "Rua A,12,sala 2");
    EXPECT_EQ(legenda("lblCidadeCliente"), "Campinas UF:SP");
    EXPECT_EQ(legenda("lblBairroCliente"), "Centro");
    EXPECT_EQ(legenda("lbCnpjcpf"), "CNPJ:");
    EXPECT_EQ(legenda("lblCNPJCPFCliente"), "11.222.333/0001-44 Insc:123");
    EXPECT_EQ(legenda("lblInscricaoEstatudalCliente"), "1999 a@b.c");
    // The label shows the price table of client 10, table 5, and the screen keeps the same number
    // for the item lookups.
    EXPECT_EQ(legenda("lbTabelaPreco"), "5");
    EXPECT_EQ(t.iNoTabelaPrecoCliente, 5);
    EXPECT_TRUE(abaHabilitada("tbiProdutos"));

    // Cash-only, then a client who may not buy, then a normal one again.
    saiCliente("11");
    EXPECT_EQ(legenda("lblDescCondPgto"), "A Vista");
    EXPECT_TRUE(t.VendaSoAvista);
    saiCliente("13");
    EXPECT_TRUE(t.VendaSoAvista);   // a refused client leaves it as it was
    EXPECT_FALSE(abaHabilitada("tbiProdutos"));
    saiCliente("10");
    EXPECT_FALSE(t.VendaSoAvista);
    // The discount one client imposes does not stay with the next one.
    saiCliente("15");
    EXPECT_EQ(texto("edtPercDescPed"), "5,0000");
    EXPECT_FALSE(w("edtPercDescPed")->isEnabled());
    saiCliente("10");
    EXPECT_EQ(texto("edtPercDescPed"), "0,0000");
    EXPECT_TRUE(w("edtPercDescPed")->isEnabled());
    EXPECT_TRUE(w("edtDesconto")->isEnabled());
    // A known client, then an unknown one: the item pages close again.
    saiCliente("999");
    EXPECT_FALSE(t.PermiteVenda);
    EXPECT_FALSE(abaHabilitada("tbiProdutosGrid"));
    EXPECT_EQ(legenda("lblNomeCliente"), "");
    EXPECT_EQ(legenda("lblCidadeCliente"), "");

    // Empty or "0": labels emptied, no lookup, no message.
    msgs_.limpa();
    // Client 10 is checked first, so the labels hold text that the empty or "0" exit must clear.
    // The discount field becomes "" here, not "0,0000".
    for (const char* v : {"", "0"}) {
        saiCliente("10");
        msgs_.limpa();
        saiCliente(QString::fromLatin1(v));
        EXPECT_TRUE(msgs_.textos().isEmpty());
        EXPECT_EQ(legenda("lblNomeFantCli"), "");
        EXPECT_EQ(texto("edtPercDescPed"), "");
    }
    t.btnCancelar();
}

// Two exits from the client field give two warnings. Calling the recent-order check again without
// a new client check gives none, so the warning is armed only by a client check.
TEST_F(Cabecalho, AvisoDePedidoRecenteUmaVezPorChecagemESoNaInclusao) {
    TfrmCadPedidos& t = abre(kModoInclusao);
    msgs_.limpa();
    saiCliente("10");
    saiCliente("10");
    EXPECT_EQ(msgs_.textos().size(), 2);   // once after each check
    msgs_.limpa();
    t.verificaPedidosCliete("10");        // a third time without a new check: silent
    EXPECT_TRUE(msgs_.textos().isEmpty());
    t.btnCancelar();

    // Order 50 for client 10 is dated kHoje and becomes the order the alteration opens. Its header
    // loads client 10 with terms 3, yet no recent-order warning appears, although the order itself
    // is dated today.
    ASSERT_TRUE(shell_->executa("insert into PEDIDOS (CODIGO_PED, DATA_PED, TIPO_PED, CDCLI_PED, CDCPG_PED,"
                                " VRTOT_PED, STATUS_PED, COD_TM_PED, CODDOC_PED, COD_VE_PED)"
                                " values (50, ?, 1, 10, 3, 1, 'V', 51, 100, 7)",
                                {kHoje.toString(Qt::ISODate)}));
    shell_->defineUltimoPedido(50);
    msgs_.limpa();
    abre(kModoAlteracao);
    EXPECT_EQ(texto("edtCliente"), "10");
    EXPECT_EQ(legenda("lblNomeCliente"), "Padaria Alfa Comercio de Alime");
    EXPECT_EQ(legenda("lblDescCondPgto"), "30 dias");
    EXPECT_FALSE(msgs_.contem("Pedido igual")) << msgs_.textos().join("|").toStdString();
    tela_->btnCancelar();
}

// At opening, the type label shows "Venda" (type 1). Each row sets a type code and runs the exit
// check.
TEST_F(Cabecalho, TipoDePedido) {
    TfrmCadPedidos& t = abre(kModoInclusao);
    EXPECT_EQ(legenda("lblDescTipoPed"), "Venda");
    const struct {
        const char* codigo;
        bool ok;
        QString campo, rotulo;
        QStringList mensagens;
    } casos[] = {
        {"3", true, "3", "Bonificação", {}},
        {"2", false, "", "", {kMsgTipoPedidoInativo, kMsgNenhumRegistro + "tipoped"}},
        {"9", false, "", "", {kMsgNenhumRegistro + "tipoped"}},
        {"0", false, "0", "", {"Código do Tipo de Pedido não preenchido ou com valor invalido!"}},
        {"", false, "", "", {"Código do Tipo de Pedido não preenchido ou com valor invalido!"}},
        {"1'--", false, "", "", {kMsgNenhumRegistro + "tipoped"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        msgs_.limpa();
        w<QTabWidget>("tcPedidos")->setCurrentWidget(w<QWidget>("tabOutros"));
        w("edtTipoPed")->setText(QString::fromUtf8(c.codigo));
        EXPECT_EQ(t.edtTipoMov2Exit(), c.ok);
        EXPECT_EQ(msgs_.textos(), c.mensagens);
        EXPECT_EQ(texto("edtTipoPed"), c.campo);
        EXPECT_EQ(legenda("lblDescTipoPed"), c.rotulo);
        // On a failed check the focus goes back to the type field.
        if (!c.ok) {
            EXPECT_EQ(t.focusWidget(), w("edtTipoPed"));
        }
    }
    // After terms 1 is deleted, SIESTCPG has a single row, so checaRegUnicTabSecundarias returns
    // that row's NOME_CPG ("30 dias"). tipoped still has three rows, so the result for it is "".
    EXPECT_EQ(t.BuscaCodTpMov("1"), "51");
    ASSERT_TRUE(shell_->executa("delete from SIESTCPG where CODIGO_CPG = 1"));
    EXPECT_EQ(t.checaRegUnicTabSecundarias("SIESTCPG", "NOME_CPG"), "30 dias");
    EXPECT_EQ(t.checaRegUnicTabSecundarias("tipoped", "codigo"), "");
    t.btnCancelar();

    // An inactive type saved in an order is accepted when the order is altered.
    ASSERT_TRUE(shell_->executa("update PEDIDOS set TIPO_PED = 2 where CODIGO_PED = 1"));
    shell_->defineUltimoPedido(1);
    msgs_.limpa();
    abre(kModoAlteracao);
    EXPECT_EQ(texto("edtTipoPed"), "2");
    EXPECT_EQ(legenda("lblDescTipoPed"), "Troca");
    EXPECT_FALSE(msgs_.contem(kMsgTipoPedidoInativo));
    tela_->btnCancelar();
}

// With no order types, opening an inclusion reports the empty tipoped first, then the failure to
// start the inclusion. Once cancelled, it leaves PEDIDOS with the same number of rows.
TEST_F(Cabecalho, TabelaDeTiposVaziaNaoAbreUmPedido) {
    ASSERT_TRUE(shell_->executa("delete from tipoped"));
    const int antes = conta("PEDIDOS");
    abre(kModoInclusao);
    EXPECT_EQ(msgs_.textos().value(0), kMsgNenhumRegistro + "tipoped");
    EXPECT_TRUE(msgs_.contem("Erro ao iniciar a inclusão do Pedido "));
    EXPECT_EQ(texto("edtTipoPed"), "");
    tela_->btnCancelar();
    EXPECT_EQ(conta("PEDIDOS"), antes);
}

// The seller label comes from the name in settings at opening. Valid terms 3 fill the description
// and move the focus on to edtParaFocoDados. Unknown terms 8 give a message and clear the field.
TEST_F(Cabecalho, CondicaoFormaEVendedor) {
    TfrmCadPedidos& t = abre(kModoInclusao);
    EXPECT_EQ(legenda("lblNomeVendedor"), "CARLOS");
    w("edtCondPagamento")->setText("3");
    t.edtCondPagamentoExit();
    EXPECT_EQ(legenda("lblDescCondPgto"), "30 dias");
    EXPECT_EQ(t.focusWidget(), w("edtParaFocoDados"));
    msgs_.limpa();
    w("edtCondPagamento")->setText("8");
    t.edtCondPagamentoExit();
    EXPECT_EQ(msgs_.textos(), QStringList{kMsgNenhumRegistro + "SIESTCPG"});
    EXPECT_EQ(texto("edtCondPagamento"), "");
    msgs_.limpa();
    t.edtCondPagamentoExit();   // empty: nothing
    EXPECT_TRUE(msgs_.textos().isEmpty());

    // Document and seller exits return whether the code was found. Unknown document 31 returns
    // false and clears the field.
    w("edtDocumento")->setText("30");
    EXPECT_TRUE(t.edtDocumento2Exit());
    EXPECT_EQ(legenda("lblDescTipoDoc"), "Cartão");
    w("edtDocumento")->setText("31");
    EXPECT_FALSE(t.edtDocumento2Exit());
    EXPECT_EQ(texto("edtDocumento"), "");
    w("edtVendedor")->setText("7");
    EXPECT_TRUE(t.edtVendedor2Exit());
    EXPECT_EQ(legenda("lblNomeVendedor"), "CARLOS");

    // Money fields on exit.
    w("edtValorEntrada")->setText("-12,5");
    // The minus sign is dropped, and the text is not reformatted: "-12,5" becomes "12,5".
    t.edtValorEntrada2Exit();
    EXPECT_EQ(texto("edtValorEntrada"), "12,5");
    w("edtTaxaComissaoPedido")->setText("x");
    msgs_.limpa();
    // A non-number becomes "0" and gives the "Valor Inválido" message.
    t.edtTaxaComissaoPedido2Exit();
    EXPECT_EQ(texto("edtTaxaComissaoPedido"), "0");
    EXPECT_TRUE(msgs_.contem("Valor Inválido"));
    w("edtValor_NF_Col")->setText("1234.5");
    // The dot in "1234.5" is read as the decimal point, so the NF value becomes 1.234,50.
    t.edtValor_NF_ColExit();
    EXPECT_EQ(texto("edtValor_NF_Col"), "1.234,50");
    t.btnCancelar();
}

// The window is activated and awaited, because key events and focus need an active window.
TEST_F(Cabecalho, SaidaDoCampoPeloTeclado) {
    TfrmCadPedidos& t = abre(kModoInclusao);
    t.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    auto* cli = w("edtCliente");
    cli->setFocus();
    // Only digits reach the client field, typed or pasted.
    QTest::keyClicks(cli, "1a';%,.b0");
    EXPECT_EQ(cli->text(), "10");
    cli->clear();
    QApplication::clipboard()->setText("1x0");
    QTest::keySequence(cli, QKeySequence::Paste);
    EXPECT_EQ(cli->text(), "10");
    // Enter leaves the field: the check runs and fills the header.
    QTest::keyClick(cli, Qt::Key_Return);
    EXPECT_EQ(legenda("lblNomeCliente"), "Padaria Alfa Comercio de Alime");
    EXPECT_EQ(texto("edtCondPagamento"), "3");
    EXPECT_TRUE(msgs_.contem("Pedido igual para  este cliente"));

    // Enter in an empty client field keeps the focus there.
    t.btnCancelar();
    abre(kModoInclusao);
    tela_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela_.get()));
    w("edtCliente")->setFocus();
    QTest::keyClick(w("edtCliente"), Qt::Key_Return);
    // With the client field empty, Enter does not move the focus on.
    EXPECT_EQ(QApplication::focusWidget(), w("edtCliente"));

    // Clicking a filled discount or NF-e field selects it; the client puts
    // the caret at the end. (Leaving the empty client empties the discount
    // percentage, so the field is filled once the focus is there.)
    w("edtPercDescPed")->setFocus();
    w("edtPercDescPed")->setText("1,5000");
    QTest::mouseClick(w("edtPercDescPed"), Qt::LeftButton, {}, QPoint(3, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(w("edtPercDescPed")->selectedText(), "1,5000");
    w("edtCliente")->setText("1234");
    QTest::mouseClick(w("edtCliente"), Qt::LeftButton, {}, QPoint(3, 5));
    QCoreApplication::processEvents();
    // The caret sits after the four characters of "1234", and nothing is selected.
    EXPECT_EQ(w("edtCliente")->cursorPosition(), 4);
    EXPECT_FALSE(w("edtCliente")->hasSelectedText());

    // Map code: digits and ','; discount: '.' becomes ','.
    const struct {
        const char *campo, *digitado, *texto;
    } filtros[] = {{"edtCodMapa", "1.2,3a-", "12,3"}, {"edtDesconto", "1.5x", "1,5"}};
    for (const auto& f : filtros) {
        w(f.campo)->setFocus();
        w(f.campo)->clear();
        QTest::keyClicks(w(f.campo), f.digitado);
        EXPECT_EQ(texto(f.campo), f.texto) << f.campo;
    }
    tela_->btnCancelar();

    // Right arrow on "Dados": the client is checked once, then "Itens".
    abre(kModoInclusao);
    tela_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela_.get()));
    w("edtCliente")->setFocus();
    QTest::keyClicks(w("edtCliente"), "10");
    msgs_.limpa();
    QTest::keyClick(w("edtCliente"), Qt::Key_Right);
    // Exactly one warning: moving on to the items page must not check the client a second time.
    EXPECT_EQ(msgs_.textos().filter("Pedido igual").size(), 1) << msgs_.textos().join("|").toStdString();
    EXPECT_EQ(w<QTabWidget>("tcPedidos")->currentWidget(), w<QWidget>("tbiProdutosGrid"));
    EXPECT_EQ(legenda("lblNomeCliente"), "Padaria Alfa Comercio de Alime");
    tela_->btnCancelar();
}

// The client search dialog is found among the modal widgets. The row whose trade name is "Padaria
// Alfa" is made current, then confirmed.
TEST_F(Cabecalho, ClientePelaPesquisa) {
    TfrmCadPedidos& t = abre(kModoInclusao);
    dentroDoModal([](QWidget* m) {
        auto* d = qobject_cast<TfrmPesquisaCli*>(m);
        ASSERT_NE(d, nullptr);
        // Listed by trade name: find "Padaria Alfa".
        for (int i = 0; i < d->clientes()->rowCount(); ++i)
            if (d->clientes()->valor(i, "FANT_CLI").toString() == "Padaria Alfa")
                d->gridClientes()->setCurrentIndex(d->gridClientes()->model()->index(i, 0));
        d->Confirma();
    });
    w<QToolButton>("btnBuscaCli")->click();
    // The chosen code goes back into the field and then through the same full check as a typed
    // code, so the name, terms and permission are filled too.
    EXPECT_EQ(texto("edtCliente"), "10");
    EXPECT_EQ(legenda("lblNomeFantCli"), "Padaria Alfa");
    // Re-validated: the full client check and the payment terms ran.
    EXPECT_EQ(legenda("lblNomeCliente"), "Padaria Alfa Comercio de Alime");
    EXPECT_EQ(legenda("lblDescCondPgto"), "30 dias");
    EXPECT_TRUE(t.PermiteVenda);
    // The screen keeps the dialog it opened; the second search must return the same pointer.
    TfrmPesquisaCli* primeira = t.pesquisaCliente();
    ASSERT_NE(primeira, nullptr);

    // Left without a choice on an empty field: the client field keeps the focus.
    w("edtCliente")->clear();
    dentroDoModal([](QWidget* m) {
        ASSERT_NE(qobject_cast<TfrmPesquisaCli*>(m), nullptr);
        // ASSERT_NE returns from the lambda on failure, so the cast is reached only when the modal
        // widget is the search dialog. Retorna closes it without a choice.
        static_cast<TfrmPesquisaCli*>(m)->Retorna();
    });
    w<QToolButton>("btnBuscaCli")->click();
    EXPECT_EQ(t.pesquisaCliente(), primeira);   // one dialog for the run
    EXPECT_EQ(texto("edtCliente"), "");
    EXPECT_EQ(t.focusWidget(), w("edtCliente"));
    t.btnCancelar();
}

// Each list button opens the general search dialog. The row whose CODIGO matches is picked, and
// the code and description must come back into the field and its label.
TEST_F(Cabecalho, BotoesDeListaDoCabecalho) {
    TfrmCadPedidos& t = abre(kModoInclusao);
    const struct {
        const char *botao, *campo, *rotulo, *codigo, *descricao;
    } casos[] = {
        {"EditButton4", "edtCondPagamento", "lblDescCondPgto", "3", "30 dias"},
        {"EditButton3", "edtTipoPed", "lblDescTipoPed", "1", "Venda"},
        {"EditButton6", "edtDocumento", "lblDescTipoDoc", "30", "Cartão"},
        {"EditButton2", "edtVendedor", "lblNomeVendedor", "7", "CARLOS"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        QString tabela;
        const QString codigo = QString::fromLatin1(c.codigo);
        // tabela is captured by reference. The lambda runs while click() blocks inside this
        // iteration, so the variable is still alive.
        dentroDoModal([&tabela, codigo](QWidget* m) {
            auto* d = qobject_cast<TfrmPesquisaGeral*>(m);
            ASSERT_NE(d, nullptr);
            tabela = d->nmtabela();
            // The dialog's model is read through a column named CODIGO, whichever table it lists.
            for (int i = 0; i < d->modelo()->rowCount(); ++i)
                if (d->modelo()->valor(i, "CODIGO").toString() == codigo)
                    d->grade()->setCurrentIndex(d->grade()->model()->index(i, 0));
            d->Confirma();
        });
        // Field and label are cleared first, so whatever they show afterwards came from the
        // dialog.
        w(c.campo)->clear();
        w<QLabel>(c.rotulo)->clear();
        w<QToolButton>(c.botao)->click();
        EXPECT_FALSE(tabela.isEmpty());
        EXPECT_EQ(texto(c.campo), codigo);
        EXPECT_EQ(legenda(c.rotulo), QString::fromUtf8(c.descricao));
    }
    t.btnCancelar();
}

// validaPesquisa2 looks the typed code up in the named table and, on success, fills the product
// fields. The first half reads prices from the product record, the second from the client's price
// table.
TEST_F(Cabecalho, ProdutoPeloCodigoNosDoisModosDePreco) {
    TfrmCadPedidos& t = abre(kModoInclusao);
    auto* cod = w("edtCodigoProduto");
    auto* desc = w<QLabel>("lblDescricaoProduto");
    auto produto = [&](const char* tabela, const char* codigo) {
        cod->setText(QString::fromLatin1(codigo));
        return t.validaPesquisa2(QString::fromLatin1(tabela), "CODITEM", 0, desc, 0, cod, "DESCRICAO");
    };
    // Product record prices, by the order type's price kind (none: VENDANORM).
    msgs_.limpa();
    ASSERT_TRUE(produto("ITEM", "100"));
    EXPECT_EQ(desc->text(), "Farinha 1kg");
    EXPECT_EQ(legenda("lblUnidade"), "KG");
    EXPECT_TRUE(t.uniFrac);
    // The fractional KG unit shows the quantity with two decimals ("1,00"). Non-fractional product
    // 200 shows "1".
    EXPECT_EQ(texto("edtQuantidade"), "1,00");
    EXPECT_EQ(texto("edtPrecoVenda"), "12,50");
    EXPECT_EQ(texto("edtVrUnitario"), "12,50");
    EXPECT_EQ(texto("edtPeso"), "1,00");
    EXPECT_EQ(texto("edtQtdCaixa"), "10,00");
    EXPECT_EQ(texto("edtSaldoAtual"), "40,00");
    EXPECT_TRUE(w<QWidget>("lytCamposUnidades")->isHidden());   // not a credit-feature company
    ASSERT_TRUE(produto("ITEM", "200"));
    EXPECT_FALSE(t.uniFrac);
    EXPECT_EQ(texto("edtQuantidade"), "1");
    EXPECT_TRUE(msgs_.textos().isEmpty()) << msgs_.textos().join("|").toStdString();

    // The client's price table: a product outside it is not found.
    t.iNoTabelaPrecoCliente = 5;
    ASSERT_TRUE(produto("SIESTTP", "100"));
    EXPECT_EQ(texto("edtPrecoVenda"), "11,90");
    // Product 200 is absent from table 5, 300 does not exist, and the quote and wildcard texts
    // name nothing. Each gives one "no record" message naming SIESTTP and clears both the code and
    // the description.
    for (const char* c : {"200", "300", "1'0", "%"}) {
        SCOPED_TRACE(c);
        msgs_.limpa();
        EXPECT_FALSE(produto("SIESTTP", c));
        EXPECT_EQ(msgs_.textos(), QStringList{kMsgNenhumRegistro + "SIESTTP"});
        EXPECT_EQ(cod->text(), "");
        EXPECT_EQ(desc->text(), "");
    }
    msgs_.limpa();
    EXPECT_FALSE(produto("ITEM", "300"));
    EXPECT_EQ(msgs_.textos(), QStringList{kMsgNenhumRegistro + "ITEM"});
    t.btnCancelar();
}

// The measures table is created only if absent and filled with two sizes. The company type is set
// to 9 before the screen opens, so the measure search lists SIFICMED.
TEST_F(Cabecalho, PesquisaDosPneus) {
    // The tyre tables come with the import of a retreading company.
    ASSERT_TRUE(shell_->executa("CREATE TABLE IF NOT EXISTS SIFICMED (CODIGO_MED integer, NOME_MED varchar(40),"
                                " PRIMARY KEY (CODIGO_MED))"));
    ASSERT_TRUE(shell_->executa("insert into SIFICMED (CODIGO_MED, NOME_MED) values (11, '175/70 R13'), (12, '185/65 R14')"));
    shell_->settings().CFG_TP_EMP = QStringLiteral("9");
    TfrmCadPedidos& t = abre(kModoInclusao);
    dentroDoModal([](QWidget* m) {
        auto* d = qobject_cast<TfrmPesquisaGeral*>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->nmtabela(), "SIFICMED");
        for (int i = 0; i < d->modelo()->rowCount(); ++i)
            if (d->modelo()->valor(i, "CODIGO").toString() == "12")
                d->grade()->setCurrentIndex(d->grade()->model()->index(i, 0));
        d->Confirma();
    });
    w<QToolButton>("btnPesqMedP")->click();
    EXPECT_EQ(texto("edtMedidaP"), "12");
    EXPECT_EQ(legenda("lblDescMed"), "185/65 R14");
    // Returned without a choice: the field keeps its value.
    dentroDoModal([](QWidget* m) { static_cast<TfrmPesquisaGeral*>(m)->Retorna(); });
    w<QToolButton>("btnPesqMedP")->click();
    EXPECT_EQ(texto("edtMedidaP"), "12");
    t.btnCancelar();
}

}  // namespace
