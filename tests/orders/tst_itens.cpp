// The order items: the rules of an item (duplicates, the validation gate, the
// values written), the product check and the lookup lists over a real local
// database, and items typed through the real order screen.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ApoioPedido.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/RegrasItens.h"
#include "core/regras/uMetodosUteis.h"
#include "data/Transacao.h"
#include "grid/GradeModelo.h"
#include "orders/ChecagemProduto.h"
#include "orders/EdicaoPedido.h"
#include "orders/ListaProdutos.h"
#include "orders/PedidoModelo.h"
#include "orders/fmxCadastroPedidos.h"
#include "orders/uIncluirAlterarPedido.h"
#include "lookup/fmxPesquisaGeral.h"

using namespace tv;

namespace {

// Wraps Currency::deDouble so every expected money or quantity value below can be written as a
// plain number and compared with what the code under test returns.
Currency m(double v) { return Currency::deDouble(v); }

// ---------------------------------------------------------------- rules

TEST(RegraDuplicado, PorTipoDeEmpresa) {
    // Each case gives the code being added, the codes already in the order, the company type
    // (CFG_TP_EMP) and whether aceitaProduto should let it in. Type "9" accepts repeats outright.
    // For type "1" codes are compared as numbers, so "0012" and "12" collide, while "120" and "1
    // 2" do not match "12".
    const struct {
        QString codigo;
        QList<QString> noPedido;
        QString tipo;
        bool aceita;
    } casos[] = {
        {"1010", {}, "1", true},
        {"1010", {"2020"}, "1", true},
        {"1010", {"2020", "1010"}, "1", false},
        {"1010", {"1010"}, "9", true},       // retreading: every tyre is its own item
        {"1010", {"1010", "1010"}, "9", true},
        {"0012", {"12"}, "1", false},        // the same product written with zeros
        {"12", {"0012"}, "1", false},
        {"12", {"120"}, "1", true},
        {"12", {"1 2"}, "1", true},
        {"", {"1010"}, "", true},
    };
    // All cases run inside one test, so SCOPED_TRACE tags each failure with its code and company
    // type.
    for (const auto& c : casos) {
        SCOPED_TRACE((c.codigo + " tipo " + c.tipo).toStdString());
        EXPECT_EQ(aceitaProduto(c.codigo, c.noPedido, c.tipo), c.aceita);
    }
}

// codigoProdutoNumerico yields a value only for a positive whole number with at most surrounding
// blanks. Zero, signs, separators, quotes, letters and anything past the qint64 limit give an
// empty optional. The 18-digit 999999999999999999 fits, the 19-digit 9999999999999999999 exceeds
// 9223372036854775807, and 300 nines are refused too.
TEST(RegraCodigoProduto, SoNumerosInteirosPositivos) {
    const struct {
        QString texto;
        std::optional<qint64> numero;
    } casos[] = {
        {"1010", 1010}, {" 0012 ", 12}, {"999999999999999999", 999999999999999999LL},
        {"", {}}, {"0", {}}, {"abc", {}}, {"12a", {}}, {"1 2", {}}, {"-5", {}}, {"+5", {}},
        {"1'2", {}}, {"10%", {}}, {"1;drop table ITEM", {}}, {"1,5", {}}, {QString(300, '9'), {}},
        {"9999999999999999999", {}},
    };
    for (const auto& c : casos) {
        // The trace is cut to 30 characters so the 300-digit case stays readable in the failure
        // output.
        SCOPED_TRACE(c.texto.left(30).toStdString());
        EXPECT_EQ(codigoProdutoNumerico(c.texto), c.numero);
    }
}

// validaItem stops at the first refusal and checks in a fixed order: product, total, unit value,
// quantity, then the tyre fields, but only when CFG_TP_EMP is "9". The "produto 0" case also
// zeroes the quantity and still gets the product message, which shows the product check runs
// first.
TEST(ValidacaoItem, PrimeiraRecusaVence) {
    using D = DestinoValidacao;
    // A complete entry that passes every check. Each case copies it and changes only the fields it
    // exercises.
    const EntradaValidacaoItem bom{"1010", "10,00", "5,00", "2", "1", "2", "3", "F1", "1"};
    // com returns a modified copy of bom, so no case's change leaks into another.
    auto com = [&](auto muda) {
        EntradaValidacaoItem e = bom;
        muda(e);
        return e;
    };
    // An empty ResultadoValidacaoItem means the item is accepted. A refusal carries false, the
    // message shown to the user and the DestinoValidacao field that the screen focuses (see
    // PortaoDeValidacaoNaTela).
    const struct {
        const char* nome;
        EntradaValidacaoItem e;
        ResultadoValidacaoItem r;
    } casos[] = {
        {"ok", bom, {}},
        {"sem produto", com([](auto& e) { e.codigo = "  "; }), {false, "Preencha o campo Produto!", D::CodigoProduto}},
        {"produto 0", com([](auto& e) { e.codigo = "0"; e.quantidade = "0"; }),
         {false, "Preencha o campo Produto!", D::CodigoProduto}},
        {"total negativo", com([](auto& e) { e.total = "-1.000,00"; e.vrUnitario = "0"; }),
         {false, "Valor total do item negativo!", D::Editor}},
        {"total zero passa", com([](auto& e) { e.total = "0,00"; }), {}},
        {"unitário zero", com([](auto& e) { e.vrUnitario = "0,00"; }),
         {false, "Valor Unitário não pode ser menor ou igual a zero!", D::VrUnitario}},
        {"unitário ilegível", com([](auto& e) { e.vrUnitario = "abc"; }),
         {false, "Valor Unitário não pode ser menor ou igual a zero!", D::VrUnitario}},
        {"unitário com milhar", com([](auto& e) { e.vrUnitario = "1.234,50"; }), {}},
        {"quantidade negativa", com([](auto& e) { e.quantidade = "-1"; }),
         {false, "Quantidade não pode ser menor ou igual a zero!", D::Quantidade}},
        {"quantidade vazia", com([](auto& e) { e.quantidade = ""; }),
         {false, "Quantidade não pode ser menor ou igual a zero!", D::Quantidade}},
        {"pneus só na recauchutadora", com([](auto& e) { e.medida = e.modelo = e.desenho = e.numFogo = ""; }), {}},
        {"medida", com([](auto& e) { e.CFG_TP_EMP = "9"; e.medida = " "; e.numFogo = ""; }),
         {false, "Deve se Informar a Medida!", D::Medida}},
        {"modelo", com([](auto& e) { e.CFG_TP_EMP = "9"; e.modelo = ""; }),
         {false, "Deve se Informar o Modelo!", D::Modelo}},
        {"desenho", com([](auto& e) { e.CFG_TP_EMP = "9"; e.desenho = ""; }),
         {false, "Deve se Informar o Desenho!", D::Desenho}},
        {"fogo", com([](auto& e) { e.CFG_TP_EMP = "9"; e.numFogo = ""; }),
         {false, "Deve se Informar o Número do Fogo!", D::NumFogo}},
        {"recauchutadora completa", com([](auto& e) { e.CFG_TP_EMP = "9"; }), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The streamed message prints the text validaItem actually produced whenever the
        // comparison fails.
        EXPECT_EQ(validaItem(c.e), c.r) << validaItem(c.e).mensagem.toStdString();
    }
}

// percentualAcrescimo reads its three texts as numbers that may carry thousands dots. For example,
// 11,00 against 10,00 gives 10, and 1.100,00 against 1.000,00 also gives 10. The third text does
// not change the result in the first cases, and three empty texts give zero instead of a failure.
TEST(AcrescimoNaAlteracao, LidoComoNumeroComMilhares) {
    const struct {
        QString u, t, q;
        Currency p;
    } casos[] = {
        {"11,00", "10,00", "1", m(10)},
        {"10,00", "10,00", "3", m(0)},
        {"9,00", "10,00", "2", m(-10)},
        {"1.100,00", "1.000,00", "1", m(10)},   // thousands separators read as such
        {"11,00", "10,00", "1.000,00", m(10)},
        {"5,00", "0,00", "2", m(1000)},          // no table total: the difference × 100
        {"", "", "", m(0)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.u + " " + c.t + " " + c.q).toStdString());
        EXPECT_EQ(percentualAcrescimo(c.u, c.t, c.q), c.p);
    }
}

// valoresDoEditor turns the editor's texts into the values an add writes. Codes are trimmed, and
// "1.234,56" is read as 1234.56. The complement is cut from 150 to 100 characters. The second
// argument decides whether the tyre fields are filled.
TEST(ValoresDoEditor, ColunasDoAdd) {
    TextosItem c;
    c.codigo = " 1010 ";
    c.descricao = "ARROZ";
    c.unidade = "KG";
    c.quantidade = "2,5";
    c.vrUnitario = "1.234,56";
    c.prVenda = "1.200,00";
    c.desconto = "10";
    c.descontoPerc = "1.2,34567";   // dots removed, cut to four decimals
    c.comissao = "";
    c.total = "3.076,40";
    c.complemento = QString(150, 'x');
    c.medida = "12";
    c.modelo = "x";
    c.desenho = "";
    c.numFogo = "F-1";
    bTruncaValores = true;
    // With false the tyre fields are left out: medida comes back as an invalid QVariant and noFogo
    // as empty, even though the texts were filled.
    const ValoresItem v = valoresDoEditor(c, false);
    EXPECT_EQ(v.codigo, "1010");
    EXPECT_EQ(v.quantidade, m(2.5));
    EXPECT_EQ(v.vrUnitario, m(1234.56));
    EXPECT_EQ(v.prVenda, m(1200));
    EXPECT_EQ(v.desconto, m(10));
    EXPECT_EQ(v.descPerc, m(12.3456));
    EXPECT_EQ(v.txComissao, m(0));
    EXPECT_EQ(v.total, m(3076.40));
    EXPECT_EQ(v.complemento.size(), 100);
    EXPECT_FALSE(v.medida.isValid());
    EXPECT_TRUE(v.noFogo.isEmpty());

    // A blank percentage must read as zero, not as a conversion failure.
    c.descontoPerc = "  ";
    const ValoresItem p = valoresDoEditor(c, true);
    EXPECT_EQ(p.descPerc, m(0));
    // With true the numeric measure "12" becomes 12. The non-numeric model and the empty design
    // become null, while the fire number keeps its text.
    EXPECT_EQ(p.medida.toLongLong(), 12);
    EXPECT_TRUE(p.modelo.isNull());     // not a number: no code rather than a wrong one
    EXPECT_TRUE(p.desenho.isNull());
    EXPECT_EQ(p.noFogo, "F-1");
}

// PedidoModelo keeps the items only in memory. adicionaItem returns a distinct provisional id per
// row, the database code stays 0, and totalItens sums the rows' totals. Traced: 10 + 5 = 15 at
// first, then 10 + 7 = 17 after the change.
TEST(ModeloItens, IncluiAlteraExcluiNaMemoria) {
    PedidoModelo mod;
    CabecalhoPedido cab;
    cab.codigo = 77;
    // The header code set here is what column ColCodigoPed shows on every row, here 77 on row 1.
    mod.defineCabecalho(cab);
    ItemPedido a;
    a.codProduto = "1010";
    a.total = m(10);
    ItemPedido b = a;
    b.codProduto = "2020";
    b.total = m(5);
    const int pa = mod.adicionaItem(a);
    const int pb = mod.adicionaItem(b);
    EXPECT_NE(pa, pb);
    EXPECT_EQ(mod.itens()[0].codigo, 0);   // the save gives the real number
    EXPECT_EQ(mod.totalItens(), m(15));
    EXPECT_EQ(mod.index(1, PedidoModelo::ColCodigoPed).data().toLongLong(), 77);
    EXPECT_EQ(mod.headerData(PedidoModelo::ColTotal, Qt::Horizontal).toString(), "Vr.Total");
    EXPECT_EQ(mod.headerData(PedidoModelo::ColDescPerc, Qt::Horizontal).toString(), "Desc.%");

    ItemPedido mudado = b;
    mudado.total = m(7);
    mudado.quantidade = m(1234.5);
    // alteraItem replaces the row's values but keeps its provisional id, as the next line checks.
    ASSERT_TRUE(mod.alteraItem(1, mudado));
    EXPECT_EQ(mod.itens()[1].provisorio, pb);
    // The quantity column shows the text with thousands dots and two decimals: 1234.5 is shown as
    // "1.234,50".
    EXPECT_EQ(mod.index(1, PedidoModelo::ColQuantidade).data().toString(), "1.234,50");
    EXPECT_EQ(mod.totalItens(), m(17));
    // Only rows 0 and 1 exist, so changing row 2 is refused.
    EXPECT_FALSE(mod.alteraItem(2, mudado));

    // Removing row 0 shifts the rows up. The removed id maps to no row (-1), and b's id now maps
    // to row 0.
    ASSERT_TRUE(mod.removeItem(0));
    EXPECT_EQ(mod.linhaDoProvisorio(pa), -1);
    EXPECT_EQ(mod.linhaDoProvisorio(pb), 0);
    ASSERT_TRUE(mod.removeItem(0));
    EXPECT_EQ(mod.rowCount(), 0);
    EXPECT_EQ(mod.totalItens(), m(0));
    // Removing from an empty model returns false.
    EXPECT_FALSE(mod.removeItem(0));
}

// ---------------------------------------------------------------- fixture database

// Products 1010 (UN, whole), 1020 (KG, fractional), 1030 (CX, not in
// SIESTUNI), 12; price table 5 holds 1010 and 12, table 6 only products that
// no longer exist; groups 001, 002 and O'K.
class BaseItens : public test::BasePedido {
protected:
    // Seeds the local database with the products, units, client price tables, groups and order
    // types that the cases below rely on. The comment above the class lists what each product and
    // table stands for.
    void SetUp() override {
        BasePedido::SetUp();
        // ex runs one statement with bound values through the shell and fails the test, printing
        // the SQL, when the statement is refused.
        auto ex = [&](const QString& sql, const QVariantList& v = {}) { ASSERT_TRUE(shell_->executa(sql, v)) << sql.toStdString(); };
        const QString item = QStringLiteral(
            "insert into ITEM (CODITEM, DESCRICAO, UNIDADE, VENDANORM, CUSTMEDIO, PRECO_ENT, CUSTREPOS, SALATUAL,"
            " GRUPO, PESO_LIQ, QTD_CAIXA) values (?,?,?,?,?,?,?,?,?,?,?)");
        // Values follow the column list: sale 10.5, average cost 7, entry price 8, replacement
        // cost 9, stock 100. The order-type cases pick between these four prices.
        ex(item, {1010, "ARROZ", "UN", 10.5, 7, 8, 9, 100, "001", 1.5, 0});
        ex(item, {1020, "FEIJÃO", "KG", 1234.5, 1, 2, 3, 2.5, "002", 1, 12});
        ex(item, {1030, "CAIXA SEM UNIDADE", "CX", 3, 1, 1, 1, 0, "O'K", 0, 0});
        ex(item, {12, "AÇÚCAR", "UN", 4.25, 1, 1, 1, 7, "001", 0, 0});
        // UN is whole and KG fractional. CX is deliberately absent, so 1030 has no unit row.
        ex("insert into SIESTUNI (CODIGO_UNI, NOME_UNI, FRAC_UNI) values ('UN', 'Unidade', 'N'), ('KG', 'Quilo', 'S')");
        // Table 5 prices 1010 at 11.25 and 12 at 3.9. Table 6's only entry points at 999, which is
        // not in ITEM, and table 7 prices 1020 at 2.
        ex("insert into SIESTTP (CONTROLE, CODCAD_TP, CODITEM, VENDANORM, DESCONTO) values"
           " (1, 5, 1010, 11.25, 0), (2, 5, 12, 3.9, 0), (3, 6, 999, 1, 0), (4, 7, 1020, 2, 0)");
        // 'O''K' is the SQL escape for the group code O'K, kept to show that quotes in group codes
        // are handled as data. Every group starts switched off (STATUS 0).
        ex("insert into SIGRUPO (CODIGO_GRU, DESC_GRU, STATUS) values ('001', 'GRÃOS', 0), ('002', 'FEIJÕES', 0),"
           " ('O''K', 'ASPAS', 0)");
        // Order type CODIGO maps to TP_PRECO. The product cases show '2' selects VENDANORM, '1'
        // CUSTMEDIO, '3' PRECO_ENT and '4' CUSTREPOS, while '7', empty or no type row fall back to
        // the sale price.
        ex("insert into tipoped (CODIGO, NOME, TP_PRECO) values (1, 'Venda', '2'), (2, 'Custo', '1'),"
           " (3, 'Entrada', '3'), (4, 'Reposição', '4'), (5, 'Outro', '7'), (6, 'Vazio', '')");
    }
    // Returns the first column of the first row, or the text "<erro>" when the statement fails or
    // returns no row.
    QVariant valor(const QString& sql) {
        QSqlQuery q(dm().conLite());
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<erro>");
        return q.value(0);
    }
};

// checaProduto gets its result from the ITEM row and, when tabelaCliente is set, takes the price
// from that client's SIESTTP entry instead (11,25 instead of 10,50, whatever the order type).
// Leading zeros resolve to the stored code "12". Empty and "0" are Vazio with no message. Any
// other unmatched text is NaoEncontrado with the message naming the table that missed.
TEST_F(BaseItens, ProdutoPorCodigoNoCadastroENaTabelaDoCliente) {
    using S = ProdutoEncontrado::Situacao;
    const QString naoItem = QStringLiteral("Nenhum Registro Encontrado na Tabela:ITEM");
    const QString naoTab = QStringLiteral("Nenhum Registro Encontrado na Tabela:SIESTTP");
    const struct {
        const char* nome;
        QString codigo;
        bool porCliente;
        int tabela;
        QString tipo;
        S situacao;
        QString codigoBanco, descricao, unidade, preco;
        bool fracionada;
        QString mensagem;
    } casos[] = {
        {"venda", "1010", false, 0, "1", S::Encontrado, "1010", "ARROZ", "UN", "10,50", false, ""},
        {"custo médio", "1010", false, 0, "2", S::Encontrado, "1010", "ARROZ", "UN", "7,00", false, ""},
        {"entrada", "1010", false, 0, "3", S::Encontrado, "1010", "ARROZ", "UN", "8,00", false, ""},
        {"reposição", "1010", false, 0, "4", S::Encontrado, "1010", "ARROZ", "UN", "9,00", false, ""},
        {"tipo desconhecido", "1010", false, 0, "5", S::Encontrado, "1010", "ARROZ", "UN", "10,50", false, ""},
        {"tipo sem preço", "1010", false, 0, "6", S::Encontrado, "1010", "ARROZ", "UN", "10,50", false, ""},
        {"tipo inexistente", "1010", false, 0, "99", S::Encontrado, "1010", "ARROZ", "UN", "10,50", false, ""},
        {"tipo vazio", "1010", false, 0, "", S::Encontrado, "1010", "ARROZ", "UN", "10,50", false, ""},
        {"fracionado com milhar", "1020", false, 0, "1", S::Encontrado, "1020", "FEIJÃO", "KG", "1.234,50", true, ""},
        {"unidade fora de SIESTUNI", "1030", false, 0, "1", S::Encontrado, "1030", "CAIXA SEM UNIDADE", "CX", "3,00",
         false, ""},
        {"zeros à esquerda", "0012", false, 0, "1", S::Encontrado, "12", "AÇÚCAR", "UN", "4,25", false, ""},
        {"vazio", "", false, 0, "1", S::Vazio, "", "", "", "", false, ""},
        {"zero", "0", false, 0, "1", S::Vazio, "", "", "", "", false, ""},
        {"inexistente", "4040", false, 0, "1", S::NaoEncontrado, "", "", "", "", false, naoItem},
        {"letras", "abc", false, 0, "1", S::NaoEncontrado, "", "", "", "", false, naoItem},
        {"brancos", "10 10", false, 0, "1", S::NaoEncontrado, "", "", "", "", false, naoItem},
        {"aspas", "1010' or '1'='1", false, 0, "1", S::NaoEncontrado, "", "", "", "", false, naoItem},
        {"porcento", "10%", false, 0, "1", S::NaoEncontrado, "", "", "", "", false, naoItem},
        {"ponto e vírgula", "1;delete from ITEM", false, 0, "1", S::NaoEncontrado, "", "", "", "", false, naoItem},
        {"longo", QString(500, '1'), false, 0, "1", S::NaoEncontrado, "", "", "", "", false, naoItem},
        {"tabela do cliente", "1010", true, 5, "2", S::Encontrado, "1010", "ARROZ", "UN", "11,25", false, ""},
        {"tabela com zeros", "012", true, 5, "1", S::Encontrado, "12", "AÇÚCAR", "UN", "3,90", false, ""},
        {"saiu da tabela", "1020", true, 5, "1", S::NaoEncontrado, "", "", "", "", false, naoTab},
        {"outra tabela", "1020", true, 7, "1", S::Encontrado, "1020", "FEIJÃO", "KG", "2,00", true, ""},
        {"tabela sem cadastro", "999", true, 6, "1", S::NaoEncontrado, "", "", "", "", false, naoTab},
        {"tabela e aspas", "1'", true, 5, "1", S::NaoEncontrado, "", "", "", "", false, naoTab},
    };
    // Each case builds a fresh ConsultaProduto, so no field carries over from the previous case.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ConsultaProduto q;
        q.codigo = c.codigo;
        q.tabelaCliente = c.porCliente;
        q.tabelaPreco = c.tabela;
        q.tipoPed = c.tipo;
        const ProdutoEncontrado p = checaProduto(dm(), q);
        EXPECT_EQ(p.situacao, c.situacao) << p.mensagem.toStdString();
        EXPECT_EQ(p.mensagem, c.mensagem);
        // Only a found product has fields worth comparing.
        if (c.situacao != S::Encontrado)
            continue;
        EXPECT_EQ(p.codigo, c.codigoBanco);
        EXPECT_EQ(p.descricao, c.descricao);
        EXPECT_EQ(p.unidade, c.unidade);
        EXPECT_EQ(p.preco, c.preco);
        EXPECT_EQ(p.fracionada, c.fracionada);
        // An unknown or empty order type falls back to the sale price without reporting a
        // price-type error.
        EXPECT_TRUE(p.erroTipoPreco.isEmpty());
    }
    // Nothing typed reached the statements as SQL.
    EXPECT_EQ(valor("select count(*) from ITEM").toInt(), 4);
    // checaProduto returns its messages in the result instead of showing dialogs, so nothing was
    // recorded.
    EXPECT_TRUE(msgs_.registros().isEmpty()) << msgs_.textos().join(" | ").toStdString();
}

// The stock is formatted as money text ("2,50" from SALATUAL 2.5), and weight and units per box
// are copied from PESO_LIQ and QTD_CAIXA.
TEST_F(BaseItens, SaldoPesoECaixaDoCadastro) {
    ConsultaProduto q;
    q.codigo = "1020";
    q.tipoPed = "1";
    const ProdutoEncontrado p = checaProduto(dm(), q);
    ASSERT_TRUE(p.encontrado());
    EXPECT_EQ(p.saldo, "2,50");
    EXPECT_DOUBLE_EQ(p.peso, 1);
    EXPECT_DOUBLE_EQ(p.qtdCaixa, 12);
    // A file that never had the maximum-discount column says so.
    EXPECT_TRUE(p.semDescMax);
    // The column is added only now, so the first lookup ran against an ITEM without DESC_MAX.
    ASSERT_TRUE(shell_->executa("alter table ITEM add DESC_MAX decimal(6,2) default 0"));
    ASSERT_TRUE(shell_->executa("update ITEM set DESC_MAX = 7.5 where CODITEM = 1020"));
    // With copiaFoca the new column is read: 7.5 comes back as descMax. Without it descMax stays
    // zero even though the column now exists.
    q.copiaFoca = true;
    const ProdutoEncontrado d = checaProduto(dm(), q);
    EXPECT_FALSE(d.semDescMax);
    EXPECT_EQ(d.descMax, m(7.5));
    q.copiaFoca = false;
    EXPECT_EQ(checaProduto(dm(), q).descMax, m(0));   // only the credit-feature companies use it
}

// A unit is fractional only when its SIESTUNI row holds an uppercase 'S'. Lowercase 's', NULL, a
// lowercase unit code, an unknown, empty or quoted unit all give false.
TEST_F(BaseItens, UnidadeFracionadaSoComSMaiusculo) {
    ASSERT_TRUE(shell_->executa("insert into SIESTUNI (CODIGO_UNI, NOME_UNI, FRAC_UNI) values ('LT', 'Litro', 's'),"
                                " ('MT', 'Metro', NULL)"));
    const struct {
        QString unidade;
        bool frac;
    } casos[] = {{"KG", true}, {"kg", false}, {"UN", false}, {"LT", false}, {"MT", false}, {"XX", false},
                 {"", false}, {"K'", false}};
    for (const auto& c : casos)
        EXPECT_EQ(unidadeFracionada(dm(), c.unidade), c.frac) << c.unidade.toStdString();
}

// A table counts as having products only when one of its entries matches an existing product:
// table 6 has a row, but for the missing 999, and reports false. Zero and negative numbers also
// give false, and erro stays empty on all these paths.
TEST_F(BaseItens, ChecaProdutosTabela) {
    const struct {
        int tabela;
        bool tem;
    } casos[] = {{5, true}, {7, true}, {6, false}, {0, false}, {-1, false}};
    for (const auto& c : casos) {
        QString erro;
        EXPECT_EQ(checaProdutosTabela(dm(), c.tabela, &erro), c.tem) << c.tabela;
        EXPECT_TRUE(erro.isEmpty());
    }
    // A failing statement is no "has products".
    ASSERT_TRUE(shell_->executa("drop table SIESTTP"));
    // Once SIESTTP is dropped the query fails, and the function returns false with the error text
    // filled in.
    QString erro;
    EXPECT_FALSE(checaProdutosTabela(dm(), 5, &erro));
    EXPECT_FALSE(erro.isEmpty());
}

TEST_F(BaseItens, AtributosDePneu) {
    // The tyre tables come with the retreading companies' set-up.
    ASSERT_TRUE(shell_->executa("CREATE TABLE IF NOT EXISTS SIFICMED (CODIGO_MED integer, NOME_MED varchar(40),"
                                " PRIMARY KEY (CODIGO_MED))"));
    // Adds measure 12 so the first case finds a description.
    ASSERT_TRUE(shell_->executa("insert into SIFICMED (CODIGO_MED, NOME_MED) values (12, '275/80 R22.5')"));
    // Columns: table, code column, name column, typed text, expected success, description and
    // message. Empty and "0" succeed with no description. An unknown code or quoted text fails
    // with the table's message.
    const struct {
        QString tabela, cod, nome, texto;
        bool ok;
        QString descricao, mensagem;
    } casos[] = {
        {"SIFICMED", "CODIGO_MED", "NOME_MED", "12", true, "275/80 R22.5", ""},
        {"SIFICMED", "CODIGO_MED", "NOME_MED", "", true, "", ""},
        {"SIFICMED", "CODIGO_MED", "NOME_MED", "0", true, "", ""},
        {"SIFICMED", "CODIGO_MED", "NOME_MED", "13", false, "", "Nenhum Registro Encontrado na Tabela:SIFICMED"},
        {"SIFICMED", "CODIGO_MED", "NOME_MED", "12' or '1'='1", false, "",
         "Nenhum Registro Encontrado na Tabela:SIFICMED"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // The typed text is looked up only as a code, so the quoted "or" case finds nothing.
        const AtributoEncontrado r = checaAtributoPneu(dm(), c.tabela, c.cod, c.nome, c.texto);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.descricao, c.descricao);
        EXPECT_EQ(r.mensagem, c.mensagem);
    }
    // Only the tyre tables are looked into.
    EXPECT_FALSE(checaAtributoPneu(dm(), "ITEM", "CODITEM", "DESCRICAO", "1010").ok);
}

// Lists the Codigo column of every row the grid currently shows, in display order, so it also
// reflects an active filter.
QStringList codigos(const GradeModelo& g) {
    QStringList r;
    for (int l = 0; l < g.rowCount(); ++l)
        r << g.valor(l, QStringLiteral("Codigo")).toString();
    return r;
}

// ListaProdutos fills the shared grid columns from defineColunasProdutos. Each load replaces the
// previous rows, and a price column chosen by name is shown under the VENDANORM heading.
TEST_F(BaseItens, ListasPorModoDePrecoEGrupos) {
    const ListaProdutos lista(dm());
    GradeModelo g;
    ListaProdutos::defineColunasProdutos(g);
    QString erro;
    // The client's price table: only its products, by code, at its prices.
    ASSERT_TRUE(lista.carregaTabelaCliente(g, 5, &erro)) << erro.toStdString();
    // The client's table is ordered by code as a number, so 12 comes before 1010, and the price
    // shown is the table's 11,25, with the grid's leading space.
    EXPECT_EQ(codigos(g), (QStringList{"12", "1010"}));
    EXPECT_EQ(g.texto(1, g.colunaDe("VENDANORM")), " 11,25");
    EXPECT_EQ(g.valor(1, "DESCRICAO").toString(), "ARROZ");
    // Table 6 loads without error but yields no rows, since its entry has no product.
    ASSERT_TRUE(lista.carregaTabelaCliente(g, 6, &erro));
    EXPECT_TRUE(codigos(g).isEmpty());

    // Cases give the price column, the groups switched on, the expected codes and ARROZ's shown
    // price. An empty price means ARROZ is absent or not checked. A column name that is not a
    // price column falls back to the sale price and leaves ITEM untouched.
    const struct {
        QString coluna;
        QStringList grupos;
        QStringList codigos;
        QString precoArroz;
    } casos[] = {
        // By description, as SQLite orders text: "AÇÚCAR" after "ARROZ".
        {"VENDANORM", {}, {"1010", "12", "1030", "1020"}, " 10,50"},
        {"CUSTMEDIO", {}, {"1010", "12", "1030", "1020"}, " 7,00"},
        {"CUSTREPOS", {"001"}, {"1010", "12"}, " 9,00"},
        {"PRECO_ENT", {"002", "O'K"}, {"1030", "1020"}, ""},
        {"VENDANORM", {"inexistente"}, {}, ""},
        {"DESCRICAO; drop table ITEM", {}, {"1010", "12", "1030", "1020"}, " 10,50"},   // not a price column
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna.toStdString());
        ASSERT_TRUE(lista.carregaProdutos(g, c.coluna, c.grupos, &erro)) << erro.toStdString();
        EXPECT_EQ(codigos(g), c.codigos);
        // indexOf gives -1 when ARROZ is absent, and those cases leave precoArroz empty, so the
        // check is skipped.
        const int arroz = codigos(g).indexOf("1010");
        if (!c.precoArroz.isEmpty()) {
            EXPECT_EQ(g.texto(arroz, g.colunaDe("VENDANORM")), c.precoArroz);
        }
    }
    EXPECT_EQ(valor("select count(*) from ITEM").toInt(), 4);

    // The search box: code or description, anywhere, any case.
    ASSERT_TRUE(lista.carregaProdutos(g, "VENDANORM", {}, &erro));
    // The filter matches codes and descriptions anywhere, ignoring case: "fei" finds FEIJÃO, and
    // "10" finds 1010, 1030 and 1020 in their description order. An empty filter restores all four
    // rows.
    g.defineFiltro("fei", kCamposPesquisaProdutos, ModoPesquisa::Qualquer);
    EXPECT_EQ(codigos(g), (QStringList{"1020"}));
    g.defineFiltro("10", kCamposPesquisaProdutos, ModoPesquisa::Qualquer);
    EXPECT_EQ(codigos(g), (QStringList{"1010", "1030", "1020"}));
    g.defineFiltro("", kCamposPesquisaProdutos, ModoPesquisa::Qualquer);
    EXPECT_EQ(g.rowCount(), 4);
}

// Group switches are written inside the screen's transaction. The rollback at the end brings back
// the state from before it began.
TEST_F(BaseItens, GruposGravadosNaTransacaoDaTela) {
    const ListaProdutos lista(dm());
    GradeModelo grupos;
    ListaProdutos::defineColunasGrupos(grupos);
    QString erro;
    // Group 002 is on before the transaction, so carregaGrupos must report it.
    ASSERT_TRUE(shell_->executa("update SIGRUPO set STATUS = 1 where CODIGO_GRU = '002'"));
    {
        Transacao t(dm().conLite());
        ASSERT_TRUE(t.ativa());
        ASSERT_TRUE(lista.carregaGrupos(grupos, &erro)) << erro.toStdString();
        EXPECT_EQ(ListaProdutos::gruposLigados(grupos), (QStringList{"002"}));
        ASSERT_TRUE(lista.gravaGrupo("O'K", "O'K", "ASPAS", true, &erro)) << erro.toStdString();
        // desligaGrupos clears the switches the grid holds (002). O'K, switched on after the grid
        // was loaded, stays on in the database, as the next check shows.
        ASSERT_TRUE(lista.desligaGrupos(grupos, &erro));
        EXPECT_TRUE(ListaProdutos::gruposLigados(grupos).isEmpty());
        EXPECT_EQ(valor("select group_concat(CODIGO_GRU) from SIGRUPO where STATUS = 1").toString(), "O'K");
        ASSERT_TRUE(t.rollback());
    }
    // The cancelled order leaves the switches as they were.
    EXPECT_EQ(valor("select group_concat(CODIGO_GRU) from SIGRUPO where STATUS = 1").toString(), "002");
}

// ---------------------------------------------------------------- the real screen

class TelaItens : public test::ComTelaPedido<BaseItens> {
protected:
    void SetUp() override {
        ComTelaPedido::SetUp();
        // Product prices; the header asks for no payment form.
        test::configuraEmpresa(shell_->settings(), {});
        // Clears the messages recorded while the screen was being set up, so each test sees only
        // its own.
        msgs_.limpa();
    }
    // Opens the order screen in the given mode (inclusion by default) and returns it ready for
    // item work.
    TfrmCadPedidos& abre(int modo = kModoInclusao) {
        TfrmCadPedidos& t = ComTelaPedido::abre(modo);
        // What the client check would have decided.
        t.PermiteVenda = true;
        // These cases cover the item pages themselves: with the pricing rules
        // replaced each case shows only the page's own messages and moves.
        precoSimples([this] { ++calculos_; });
        // From here on, calculos_ counts how often the replaced pricing runs.
        return t;
    }
    // Types a code and presses Enter on it.
    void codigo(const QString& t) {
        // Typing into the code field and pressing Enter is what starts the product check on the
        // screen.
        digita("edtCodigoProduto", t);
        QTest::keyClick(w("edtCodigoProduto"), Qt::Key_Return);
    }
    // Adds one product by its code, then opens the product lookup for the next.
    void adicionaEAbreALista(TfrmCadPedidos& t, const QString& c) {
        t.imgIncluirProdClick();
        codigo(c);
        t.btnADDProdutoClick();
        // A fatal assertion inside a helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(itens().size(), 1);
        t.imgIncluirProdClick();
        // The lookup opens with the item just added still remembered in UltimoProd.
        t.btn_Pesq_produtoClick();
    }
    // One "code quantity total" string per grid row, built from the displayed texts, so formatting
    // is checked too.
    QStringList linhasGrade() {
        auto* g = w<QTableView>("wwdgProdutos2");
        QStringList r;
        for (int l = 0; l < g->model()->rowCount(); ++l)
            r << g->model()->index(l, PedidoModelo::ColCodPro).data().toString() + " " +
                     g->model()->index(l, PedidoModelo::ColQuantidade).data().toString() + " " +
                     g->model()->index(l, PedidoModelo::ColTotal).data().toString();
        return r;
    }
    // The number of item rows saved in the database.
    int pedprod() { return valor("select count(*) from PEDPROD").toInt(); }

    int calculos_ = 0;
};

TEST_F(TelaItens, PedidoDigitadoPelaTela) {
    TfrmCadPedidos& t = abre();
    auto* abas = w<QTabWidget>("tcPedidos");

    // 1. A product by code.
    clica("imgIncluirProd");
    // Including a product switches to the editor page, hides the page tabs and the save image, and
    // shows only the add and cancel buttons.
    EXPECT_EQ(pagina(), w("tbiProdutos"));
    EXPECT_FALSE(abas->tabBar()->isVisible());
    EXPECT_TRUE(w("img_salvar")->isHidden());
    EXPECT_EQ(legenda("btnADDProdutot"), "Salvar");
    EXPECT_TRUE(w("btnAlteraProduto")->isHidden());
    EXPECT_TRUE(w("btnREMProduto")->isHidden());
    EXPECT_FALSE(w("btnCancelProduto")->isHidden());
    EXPECT_EQ(t.focusWidget(), w("edtCodigoProduto"));
    // Enter on a known code fills the description, unit, unit value, sale price and stock
    // ("100,00" from SALATUAL), then moves focus to the quantity.
    codigo("1010");
    EXPECT_EQ(legenda("lblDescricaoProduto"), "ARROZ");
    EXPECT_EQ(legenda("lblUnidade"), "UN");
    EXPECT_EQ(texto("edtVrUnitario"), "10,50");
    EXPECT_EQ(texto("edtPrecoVenda"), "10,50");
    EXPECT_EQ(texto("edtSaldoAtual"), "100,00");
    EXPECT_EQ(t.focusWidget(), w("edtQuantidade"));
    digita("edtComplementoProduto", "sem casca");
    digita("edtQuantidade", "3");   // still focused: the add commits it
    clica("btnADDProduto");
    ASSERT_EQ(itens().size(), 1);
    // Traced: 3 × 10,50 = 31,50.
    EXPECT_EQ(linhasGrade(), (QStringList{"1010 3,00 31,50"}));
    EXPECT_EQ(pagina(), w("tbiProdutosGrid"));
    EXPECT_TRUE(abas->tabBar()->isVisible());
    // After an add the screen returns to the grid, with the tabs back and the editor tab hidden.
    EXPECT_FALSE(abas->isTabVisible(abas->indexOf(w("tbiProdutos"))));
    EXPECT_FALSE(w("img_salvar")->isHidden());
    // The last code added is remembered; the lookup later uses it to stand on that product.
    EXPECT_EQ(t.UltimoProd, "1010");
    // The grid shows the item columns; the row numbers stay hidden.
    auto* g = w<QTableView>("wwdgProdutos2");
    EXPECT_TRUE(g->isColumnHidden(PedidoModelo::ColCodigo));
    EXPECT_TRUE(g->isColumnHidden(PedidoModelo::ColCodigoPed));
    EXPECT_TRUE(g->isColumnHidden(PedidoModelo::ColLoteWeb));
    EXPECT_FALSE(g->isColumnHidden(PedidoModelo::ColComplemento));
    // Column widths the grid is set up with.
    EXPECT_EQ(g->columnWidth(PedidoModelo::ColComplemento), 309);
    EXPECT_EQ(g->columnWidth(PedidoModelo::ColDescricao), 200);

    // 2. A product from the lookup: an empty code opens it with the list.
    clica("imgIncluirProd");
    // An empty code with Enter opens the lookup instead of reporting a missing product.
    codigo("");
    EXPECT_EQ(pagina(), w("TabCadastroProd"));
    EXPECT_EQ(t.uqProdutos()->rowCount(), 4);
    // A letter on the lookup page moves into the search box.
    QTest::keyClick(w("gridCadProdutos"), Qt::Key_F);
    // The typed letter is carried into the search box, so "ei" completes "fei" and the filter
    // leaves one row.
    EXPECT_EQ(t.focusWidget(), w("edtSearchProdutos"));
    QTest::keyClicks(w("edtSearchProdutos"), "ei");
    EXPECT_EQ(texto("edtSearchProdutos"), "fei");
    ASSERT_EQ(t.uqProdutos()->rowCount(), 1);
    auto* grade = w<QTableView>("gridCadProdutos");
    grade->setCurrentIndex(grade->model()->index(0, 0));
    // Enter on a lookup row brings the product back into the editor as if its code had been typed.
    QTest::keyClick(grade, Qt::Key_Return);
    EXPECT_EQ(pagina(), w("tbiProdutos"));
    EXPECT_EQ(texto("edtCodigoProduto"), "1020");
    EXPECT_EQ(legenda("lblDescricaoProduto"), "FEIJÃO");
    EXPECT_EQ(texto("edtQuantidade"), "1,00");   // a fractional unit
    EXPECT_EQ(t.focusWidget(), w("edtQuantidade"));
    digita("edtQuantidade", "2,5");
    digita("edtDescontoProduto", "4,50");
    digita("edtDescontoProdutoPerc", "0,1458");
    // calculaItem recomputes the line from the texts just typed.
    t.ganchosItem().calculaItem();
    clica("btnADDProduto");
    ASSERT_EQ(itens().size(), 2);
    // Traced: 2,5 × 1.234,50 = 3.086,25, minus the 4,50 discount, gives 3.081,75. The 0,1458
    // percent is about the same discount (3.086,25 × 0,001458 ≈ 4,50).
    EXPECT_EQ(linhasGrade(), (QStringList{"1010 3,00 31,50", "1020 2,50 3.081,75"}));

    // The rows hold the columns an add writes.
    const ItemPedido& a = itens()[0];
    // Code stays 0 until the order is saved. Increase and increase percent are zero because the
    // unit value equals the sale price.
    EXPECT_EQ(a.codigo, 0);
    EXPECT_EQ(a.descricao, "ARROZ");
    EXPECT_EQ(a.unidade, "UN");
    EXPECT_EQ(a.quantidade, m(3));
    EXPECT_EQ(a.vrUnitario, m(10.5));
    EXPECT_EQ(a.prVenda, m(10.5));
    EXPECT_EQ(a.total, m(31.5));
    EXPECT_EQ(a.complemento, "sem casca");
    EXPECT_EQ(a.acrescimo, m(0));
    EXPECT_EQ(a.acrePerc, m(0));
    const ItemPedido& b = itens()[1];
    EXPECT_EQ(b.desconto, m(4.5));
    EXPECT_EQ(b.descPerc, m(0.1458));
    EXPECT_EQ(b.prVenda, m(1234.5));

    // 3. Change the first: the question ends with two question marks.
    auto* itensGrade = w<QTableView>("wwdgProdutos2");
    // The row to change is chosen by the grid's current index.
    itensGrade->setCurrentIndex(itensGrade->model()->index(0, 0));
    msgs_.limpa();
    // Queues the answer "1" for the confirmation the change button asks.
    msgs_.responde({"1"});
    clica("imgAlterarProd");
    ASSERT_EQ(msgs_.registros().size(), 1);
    EXPECT_EQ(msgs_.registros()[0].dialogo.titulo, "ALTERAÇÃO");
    // The message joins code and description with carriage returns.
    EXPECT_EQ(msgs_.registros()[0].texto, "Deseja alterar o Item: \r1010\rARROZ??");
    EXPECT_EQ(pagina(), w("tbiProdutos"));
    // While changing, the code is locked and the change button replaces the add button.
    EXPECT_FALSE(w("edtCodigoProduto")->isEnabled());
    EXPECT_EQ(legenda("btnAlteraProdutot"), "Salvar");
    EXPECT_TRUE(w("btnADDProduto")->isHidden());
    EXPECT_FALSE(w("btnAlteraProduto")->isHidden());
    // The stored quantity comes back as "3", without decimals, for the whole UN unit.
    EXPECT_EQ(texto("edtQuantidade"), "3");
    EXPECT_EQ(texto("edtVrUnitario"), "10,50");
    EXPECT_EQ(texto("edtComplementoProduto"), "sem casca");
    EXPECT_EQ(t.focusWidget(), w("edtQuantidade"));
    digita("edtQuantidade", "4");
    digita("edtVrUnitario", "11,55");
    t.ganchosItem().calculaItem();
    // The increase percent was computed when the item was loaded, so the new 11,55 price does not
    // change it yet.
    EXPECT_EQ(texto("edtAcrecimoProdutoPerc"), "0");   // computed when loaded, before the new price
    clica("btnAlteraProduto");
    ASSERT_EQ(itens().size(), 2);
    // Traced: 4 × 11,55 = 46,20; the second row is unchanged.
    EXPECT_EQ(linhasGrade(), (QStringList{"1010 4,00 46,20", "1020 2,50 3.081,75"}));
    EXPECT_EQ(itens()[0].codProduto, "1010");
    EXPECT_EQ(itens()[0].descricao, "ARROZ");
    EXPECT_EQ(itens()[0].unidade, "UN");
    EXPECT_EQ(itens()[0].vrUnitario, m(11.55));
    // The sale price keeps the product's 10,50, and only the unit value changes.
    EXPECT_EQ(itens()[0].prVenda, m(10.5));
    EXPECT_EQ(pagina(), w("tbiProdutosGrid"));
    EXPECT_TRUE(w("edtCodigoProduto")->isEnabled());

    // 4. Delete the second; "Não" keeps it, "Sim" removes it.
    itensGrade->setCurrentIndex(itensGrade->model()->index(1, 0));
    msgs_.limpa();
    // Answer "2" declines the deletion, so both items remain.
    msgs_.responde({"2"});
    clica("imgExluirProd");
    EXPECT_EQ(itens().size(), 2);
    ASSERT_EQ(msgs_.registros().size(), 1);
    EXPECT_EQ(msgs_.registros()[0].dialogo.titulo, "EXCLUSÃO");
    EXPECT_EQ(msgs_.registros()[0].texto, "Confirma a exclusão do produto1020?");
    msgs_.responde({"1"});
    itensGrade->setFocus();
    // The Delete key on the grid asks the same question; answer "1" removes row 1.
    QTest::keyClick(itensGrade, Qt::Key_Delete);
    EXPECT_EQ(linhasGrade(), (QStringList{"1010 4,00 46,20"}));
    // The in-memory total follows the removal: only 46,20 remains.
    EXPECT_EQ(t.edicao()->modelo().totalItens(), m(46.2));

    // Nothing reached PEDPROD: the provisional rows live only in memory.
    EXPECT_EQ(pedprod(), 0);
    // Nothing failed along the way.
    EXPECT_FALSE(msgs_.contem("Erro")) << msgs_.textos().join(" | ").toStdString();

    // Deleting the only item leaves an empty grid.
    msgs_.responde({"1"});
    // Row 0 is current after the removal, so this deletes the last item.
    clica("imgExluirProd");
    EXPECT_TRUE(linhasGrade().isEmpty());
    EXPECT_EQ(t.edicao()->modelo().totalItens(), m(0));
}

// The same product is added twice, first as "12" and then as "0012", once for company type 1 and
// once for type 9.
TEST_F(TelaItens, ProdutoRepetidoPorTipoDeEmpresa) {
    for (const QString tipo : {"1", "9"}) {
        SCOPED_TRACE(tipo.toStdString());
        // The company type is set before the screen opens, for that pass.
        shell_->settings().CFG_TP_EMP = tipo;
        TfrmCadPedidos& t = abre();
        for (int vez = 0; vez < 2; ++vez) {
            t.imgIncluirProdClick();
            msgs_.limpa();
            codigo(vez == 0 ? "12" : "0012");
            // Type 9 requires the tyre fields (see PortaoDeValidacaoNaTela), so they are filled to
            // let the add through.
            if (tipo == "9") {
                digita("edtMedidaP", "1");
                digita("edtModelo", "2");
                digita("edtDesenho", "3");
                // Gives fire numbers F0 and F1, so the two tyres differ.
                digita("edtNumFogo", QStringLiteral("F%1").arg(vez));
            }
            t.btnADDProdutoClick();
        }
        if (tipo == "1") {
            EXPECT_EQ(itens().size(), 1);
            EXPECT_EQ(msgs_.textos(), (QStringList{"Produto já inserido!"}));
            // The refusal leaves the editor as it was.
            EXPECT_EQ(pagina(), w("tbiProdutos"));
            // The refused code stays in the editor as typed.
            EXPECT_EQ(texto("edtCodigoProduto"), "0012");
        } else {
            // Both tyres are stored under the database code "12", even though the second was typed
            // with zeros.
            ASSERT_EQ(itens().size(), 2);
            EXPECT_EQ(itens()[0].codProduto, "12");
            EXPECT_EQ(itens()[1].codProduto, "12");
            EXPECT_EQ(itens()[1].medida.toInt(), 1);
            EXPECT_EQ(itens()[1].noFogo, "F1");
            EXPECT_TRUE(msgs_.registros().isEmpty()) << msgs_.textos().join(" | ").toStdString();
        }
        // Closes the editor, then cancels the order (confirming with "1") so the next pass opens a
        // fresh screen.
        t.btnCancelProdutoClick();
        msgs_.responde({"1"});
        t.btnCancelar();
    }
}

TEST_F(TelaItens, CodigoRuimNaoViraItem) {
    TfrmCadPedidos& t = abre();
    // Three hundred digits are beyond any qint64 code.
    const QString longo(300, '7');
    for (const QString& ruim : {QStringLiteral("12'3"), QStringLiteral("1 0"), QStringLiteral("%"),
                                QStringLiteral(";"), longo, QStringLiteral("4040")}) {
        SCOPED_TRACE(ruim.left(20).toStdString());
        t.imgIncluirProdClick();
        msgs_.limpa();
        // Each bad code gets the ITEM not-found message. The field is cleared and keeps focus, and
        // no description is left behind.
        codigo(ruim);
        EXPECT_EQ(msgs_.textos(), (QStringList{"Nenhum Registro Encontrado na Tabela:ITEM"}));
        EXPECT_EQ(texto("edtCodigoProduto"), "");
        EXPECT_EQ(t.focusWidget(), w("edtCodigoProduto"));
        EXPECT_EQ(legenda("lblDescricaoProduto"), "");
        // The gate refuses the add of an empty code.
        msgs_.limpa();
        // The empty code left by the refusal is then stopped by the validation gate.
        t.btnADDProdutoClick();
        EXPECT_EQ(msgs_.textos(), (QStringList{"Preencha o campo Produto!"}));
        EXPECT_TRUE(itens().isEmpty());
    }
    // A product that left the client's price table.
    shell_->settings().bTAB_PRECOCliente = true;
    // Client price table 5 holds 1010 and 12, but not 1020.
    t.iNoTabelaPrecoCliente = 5;
    t.imgIncluirProdClick();
    msgs_.limpa();
    codigo("1020");
    EXPECT_EQ(msgs_.textos(), (QStringList{"Nenhum Registro Encontrado na Tabela:SIESTTP"}));
    // The editor is still open after the refusal, so the next code can be typed straight away.
    codigo("1010");
    EXPECT_EQ(texto("edtVrUnitario"), "11,25");
    // A product whose unit is not in SIESTUNI is whole.
    shell_->settings().bTAB_PRECOCliente = false;
    codigo("1030");
    // CX has no SIESTUNI row, so the quantity is whole ("1").
    EXPECT_EQ(texto("edtQuantidade"), "1");
    EXPECT_EQ(valor("select count(*) from ITEM").toInt(), 4);
}

TEST_F(TelaItens, PortaoDeValidacaoNaTela) {
    TfrmCadPedidos& t = abre();
    int precoVenda = 0;
    // The hook counts its calls and always refuses, and the comma operator returns false after the
    // increment.
    t.ganchosItem().checaPrecoVenda = [&] { return ++precoVenda, false; };
    t.imgIncluirProdClick();
    codigo("1010");
    digita("edtQuantidade", "0");
    msgs_.limpa();
    // Quantity zero is refused before the price rule is even asked, so the counter stays 0.
    t.btnADDProdutoClick();
    EXPECT_EQ(msgs_.textos(), (QStringList{"Quantidade não pode ser menor ou igual a zero!"}));
    EXPECT_EQ(t.focusWidget(), w("edtQuantidade"));
    EXPECT_EQ(precoVenda, 0);
    digita("edtQuantidade", "1");
    // Unit value zero is refused next, and focus moves to that field.
    digita("edtVrUnitario", "0,00");
    msgs_.limpa();
    t.btnADDProdutoClick();
    EXPECT_EQ(msgs_.textos(), (QStringList{"Valor Unitário não pode ser menor ou igual a zero!"}));
    EXPECT_EQ(t.focusWidget(), w("edtVrUnitario"));
    digita("edtVrUnitario", "10,50");
    // With the gate passed, the price-rule hook runs once and blocks the add.
    t.btnADDProdutoClick();
    EXPECT_EQ(precoVenda, 1);   // the table-price rule has the last word
    EXPECT_TRUE(itens().isEmpty());
    // Without the hook the same add goes through.
    t.ganchosItem().checaPrecoVenda = nullptr;
    t.btnADDProdutoClick();
    EXPECT_EQ(itens().size(), 1);
    // Cancels the order, confirming with "1".
    msgs_.responde({"1"});
    t.btnCancelar();

    // Retreading company: the "Pneus" fields are required.
    shell_->settings().CFG_TP_EMP = "9";
    // A fresh screen for the retreading company.
    abre();
    t.imgIncluirProdClick();
    codigo("1010");
    msgs_.limpa();
    // The tyre fields are empty, so the first missing one, the measure, is refused.
    t.btnADDProdutoClick();
    EXPECT_EQ(msgs_.textos(), (QStringList{"Deve se Informar a Medida!"}));
    // The refusal switches the inner tab to the tyre page so the field can be focused.
    EXPECT_EQ(w<QTabWidget>("tbcProdutos")->currentWidget(), w("TabPneus"));
    EXPECT_EQ(t.focusWidget(), w("edtMedidaP"));
    EXPECT_TRUE(itens().isEmpty());
}

TEST_F(TelaItens, ListaPorModoDePrecoEFiltroDeGrupos) {
    // Left on by an earlier order.
    ASSERT_TRUE(shell_->executa("update SIGRUPO set STATUS = 1 where CODIGO_GRU = '002'"));
    // Opening the order switches the groups off in the database: the count below is 0, although
    // 002 was on.
    TfrmCadPedidos& t = abre();
    auto* abas = w<QTabWidget>("tcPedidos");
    auto* inner = w<QTabWidget>("tbcInclusaoProd");
    // Product prices: every product by description, "Filtros" offered.
    t.imgIncluirProdClick();
    // Opens the lookup directly from the search button.
    t.btn_Pesq_produtoClick();
    EXPECT_EQ(abas->currentWidget(), w("TabCadastroProd"));
    // A fresh order starts with no group switched on.
    EXPECT_EQ(codigos(*t.uqProdutos()), (QStringList{"1010", "12", "1030", "1020"}));
    EXPECT_TRUE(ListaProdutos::gruposLigados(*t.uqGrupos()).isEmpty());
    EXPECT_TRUE(inner->isTabVisible(inner->indexOf(w("TabFiltroProdutos"))));
    // The switch-off at opening has already reached the table.
    EXPECT_EQ(valor("select count(*) from SIGRUPO where STATUS = 1").toInt(), 0);

    // Switch a group on in "Filtros": written at once, the list follows on return.
    inner->setCurrentWidget(w("TabFiltroProdutos"));
    GradeModelo* g = t.uqGrupos();
    // Row 0 of the group grid must be group 001, which the next line asserts.
    const int linha = 0;   // group 001
    ASSERT_EQ(g->valor(linha, "CODIGO_GRU").toString(), "001");
    // Checking the group writes STATUS 1 straight away, not at save.
    ASSERT_TRUE(g->setData(g->index(linha, g->colunaDe("status")), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(valor("select STATUS from SIGRUPO where CODIGO_GRU = '001'").toInt(), 1);
    // Going back to the product grid reloads the list with the switched-on group and focuses the
    // grid.
    inner->setCurrentWidget(w("tabGripProdutos"));
    EXPECT_EQ(codigos(*t.uqProdutos()), (QStringList{"1010", "12"}));
    EXPECT_EQ(t.focusWidget(), w("gridCadProdutos"));

    // The cancelled order undoes the switch.
    msgs_.responde({"1"});
    // Cancelling undoes both the switch-off at opening and the new switch, leaving 002 on as
    // before.
    t.btnCancelar();
    EXPECT_EQ(valor("select count(*) from SIGRUPO where STATUS = 1").toInt(), 1);
    EXPECT_EQ(valor("select CODIGO_GRU from SIGRUPO where STATUS = 1").toString(), "002");

    // Client price table: only its products, by code; no "Filtros".
    shell_->settings().bTAB_PRECOCliente = true;
    TfrmCadPedidos& t2 = abre();
    // The client table number is set on the screen before the lookup opens.
    t2.iNoTabelaPrecoCliente = 5;
    t2.imgIncluirProdClick();
    t2.btn_Pesq_produtoClick();
    // The client table is ordered by code, and the group tab is hidden.
    EXPECT_EQ(codigos(*t2.uqProdutos()), (QStringList{"12", "1010"}));
    EXPECT_FALSE(inner->isTabVisible(inner->indexOf(w("TabFiltroProdutos"))));
    EXPECT_FALSE(msgs_.contem("Erro")) << msgs_.textos().join(" | ").toStdString();
}

TEST_F(TelaItens, DuploCliqueRecusaRepetidoNaLista) {
    TfrmCadPedidos& t = abre();
    // Adds 1010 and opens the lookup with UltimoProd set to it.
    ASSERT_NO_FATAL_FAILURE(adicionaEAbreALista(t, "1010"));
    // UltimoProd puts the list on the product just added.
    auto* grade = w<QTableView>("gridCadProdutos");
    // The lookup must open with a current row.
    ASSERT_TRUE(grade->currentIndex().isValid());
    EXPECT_EQ(t.uqProdutos()->valor(grade->currentIndex().row(), "Codigo").toString(), "1010");
    // The arrows walk the list without reloading it.
    const int antes = grade->currentIndex().row();
    // Arrow keys move the current row through the loaded list: two down, then one up.
    ASSERT_GE(antes, 0);
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_Down);
    QTest::keyClick(grade, Qt::Key_Down);
    EXPECT_EQ(grade->currentIndex().row(), antes + 2);
    QTest::keyClick(grade, Qt::Key_Up);
    EXPECT_EQ(grade->currentIndex().row(), antes + 1);
    // Back on 1010, which is already in the order.
    grade->setCurrentIndex(grade->model()->index(antes, 0));
    msgs_.limpa();
    // Confirming from the list goes through the same duplicate rule and stays on the lookup page.
    t.imgConfirmaProdClick();
    EXPECT_EQ(msgs_.textos(), (QStringList{"Produto já inserido!"}));
    EXPECT_EQ(pagina(), w("TabCadastroProd"));
    // The return image goes back to a clean editor.
    t.imgCancelaProdClick();
    // Returning from the list brings back an empty editor, focused on the code.
    EXPECT_EQ(pagina(), w("tbiProdutos"));
    EXPECT_EQ(texto("edtCodigoProduto"), "");
    EXPECT_EQ(t.focusWidget(), w("edtCodigoProduto"));
    // Cancelling the editor returns to the grid with only the first item.
    t.btnCancelProdutoClick();
    EXPECT_EQ(pagina(), w("tbiProdutosGrid"));
    EXPECT_EQ(itens().size(), 1);
}

}  // namespace

namespace {

TEST_F(TelaItens, PneusConferidosEEscolhidosNaLista) {
    // Creates and fills the measure and model tables, since the fixture does not have them.
    for (const char* sql : {"CREATE TABLE IF NOT EXISTS SIFICMED (CODIGO_MED integer, NOME_MED varchar(40), PRIMARY KEY (CODIGO_MED))",
                            "CREATE TABLE IF NOT EXISTS SIFICMOD (CODIGO_MOD integer, NOME_MOD varchar(40), PRIMARY KEY (CODIGO_MOD))",
                            "insert into SIFICMED values (12, '275/80 R22.5'), (13, '295/80 R22.5')",
                            "insert into SIFICMOD values (5, 'LISO')"})
        ASSERT_TRUE(shell_->executa(QString::fromLatin1(sql)));
    // Type 9 shows the tyre tab, index 1 of the inner tabs.
    shell_->settings().CFG_TP_EMP = QStringLiteral("9");
    TfrmCadPedidos& t = abre();
    EXPECT_TRUE(w<QTabWidget>("tbcProdutos")->isTabVisible(1));
    t.imgIncluirProdClick();
    digita("edtMedidaP", "12");
    // Leaving the measure field with a known code fills its label and returns true.
    EXPECT_TRUE(t.edtMedidaPExit());
    EXPECT_EQ(legenda("lblDescMed"), "275/80 R22.5");
    digita("edtModelo", "6");
    msgs_.limpa();
    // An unknown model returns false, shows the table's message, clears the field and keeps focus
    // there.
    EXPECT_FALSE(t.edtModeloExit());
    EXPECT_EQ(msgs_.textos(), (QStringList{"Nenhum Registro Encontrado na Tabela:SIFICMOD"}));
    EXPECT_EQ(texto("edtModelo"), "");
    EXPECT_EQ(t.focusWidget(), w("edtModelo"));

    // The search button: the choice fills the field and its label.
    bool viu = false;
    // Runs inside the modal loop the search button opens: it picks row 1 (measure 13) and
    // confirms.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TfrmPesquisaGeral*>(QApplication::activeModalWidget());
        // Any other modal widget is left alone, and viu stays false.
        if (!d)
            return;
        viu = true;
        d->grade()->setCurrentIndex(d->modelo()->index(1, 0));
        d->Confirma();
    });
    // Whatever happens, the modal loop ends.
    QTimer::singleShot(3000, [] {
        // Fallback: after three seconds any open dialog is rejected, so the test cannot hang in
        // the modal loop.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    clica("btnPesqMedP");
    // The lookup dialog was reached, and its choice filled the field and its label.
    EXPECT_TRUE(viu);
    EXPECT_EQ(texto("edtMedidaP"), "13");
    EXPECT_EQ(legenda("lblDescMed"), "295/80 R22.5");
}

}  // namespace

// A long product list comes in stages: the lookup still stands on the last
// product added when it lies beyond the first page, and every row arrives.
TEST_F(TelaItens, ListaLongaChegaEmEtapasEFicaNoUltimoProduto) {
    // One transaction covers the whole batch of inserts.
    ASSERT_TRUE(dm().conLite().transaction());
    // Three screen pages of extra products, with codes from 50000. Their descriptions are
    // zero-padded ("AAA 0000" upward), so they sort in order and before ARROZ.
    for (int i = 0; i < 3 * GradeModelo::kPaginaTela; ++i)
        ASSERT_TRUE(shell_->executa("insert into ITEM (CODITEM, DESCRICAO, UNIDADE, VENDANORM, GRUPO)"
                                    " values (?, ?, 'UN', 1, '002')",
                                    {50000 + i, QStringLiteral("AAA %1").arg(i, 4, 10, QLatin1Char('0'))}));
    ASSERT_TRUE(dm().conLite().commit());
    // The batch plus the four fixture products.
    const int total = 3 * GradeModelo::kPaginaTela + 4;
    TfrmCadPedidos& t = abre();
    // ARROZ lies past the first page, so positioning on it needs more than the first page loaded.
    ASSERT_NO_FATAL_FAILURE(adicionaEAbreALista(t, "1010"));   // ARROZ sorts after every "AAA" product
    auto* grade = w<QTableView>("gridCadProdutos");
    ASSERT_TRUE(grade->currentIndex().isValid());
    // The current row is beyond the first page and holds 1010.
    EXPECT_GT(grade->currentIndex().row(), GradeModelo::kPaginaTela);
    EXPECT_EQ(t.uqProdutos()->valor(grade->currentIndex().row(), "Codigo").toString(), "1010");
    // The remaining rows keep arriving after the screen returns; this waits up to five seconds for
    // all of them.
    QTRY_COMPARE_WITH_TIMEOUT(t.uqProdutos()->rowCount(), total, 5000);

    // Choosing a client reads the list again: a first page at once, then the rest.
    t.imgIncluirProdClick();
    // Clears the last product so the reload does not position on 1010.
    t.UltimoProd.clear();
    // Reloads the list: at least one full page is there at once.
    t.AbreProdutosPedidos(false);
    EXPECT_GE(t.uqProdutos()->rowCount(), GradeModelo::kPaginaTela);
    QTRY_COMPARE_WITH_TIMEOUT(t.uqProdutos()->rowCount(), total, 5000);
    // FEIJÃO sorts last by description, so the final row proves the whole list arrived.
    EXPECT_EQ(t.uqProdutos()->valor(total - 1, "DESCRICAO").toString(), "FEIJÃO");
    EXPECT_FALSE(msgs_.contem("Erro")) << msgs_.textos().join(" | ").toStdString();
}
