// The stored orders' credit balance over a real local file: the database's
// sum against the walk over the statement rows on generated orders, the
// order being changed counted once, products that left ITEM or have no
// maximum, the kept sum and when it is thrown away, amounts beyond the money
// type.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include "PedidosSaldo.h"
#include "ShellTeste.h"
#include "TestDirs.h"
#include "data/SaldoRepositorio.h"

using namespace tv;
using namespace tv::test;

namespace {

Currency m(double v) { return Currency::deDouble(v); }

std::vector<LinhaSaldo> regras(const QList<LinhaExtratoSaldo>& l, qint64 semPedido = 0) {
    std::vector<LinhaSaldo> r;
    for (const LinhaExtratoSaldo& x : l)
        if (x.pedido != semPedido)
            r.push_back(x.saldo);
    return r;
}

class SaldoBanco : public ::testing::Test {
protected:
    SaldoBanco() : shell_(dir_.path()) {}
    QSqlDatabase db() { return shell_.dm().conLite(); }
    Currency saldo(SaldoRepositorio& r, qint64 semPedido = 0) {
        Currency s;
        QString e;
        EXPECT_TRUE(r.CalculaSaldo2(&s, &e, semPedido)) << e.toStdString();
        return s;
    }
    WorkDir dir_;
    ShellTeste shell_;
};

TEST_F(SaldoBanco, SomaDoBancoIgualACaminhadaEmPedidosGerados) {
    ASSERT_TRUE(comDescMax(shell_));
    for (quint32 semente : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(semente);
        ASSERT_TRUE(shell_.executa("delete from PEDPROD") && shell_.executa("delete from PEDIDOS") &&
                    shell_.executa("delete from ITEM"));
        QString e;
        ASSERT_TRUE(db().transaction());
        ASSERT_TRUE(geraPedidosSaldo(shell_, semente, 80, QDate(2026, 3, 31), true, &e)) << e.toStdString();
        ASSERT_TRUE(db().commit());

        SaldoRepositorio r(db());
        QList<LinhaExtratoSaldo> linhas;
        ASSERT_TRUE(r.linhas(&linhas, &e)) << e.toStdString();
        ASSERT_GT(linhas.size(), 100);
        const std::vector<LinhaSaldo> todas = regras(linhas);
        Currency corrente;
        for (const LinhaSaldo& l : todas)
            corrente = saldoApos(corrente, l);
        // The generated orders end above 0, so the cut hides no difference.
        ASSERT_GT(corrente, Currency());
        EXPECT_EQ(saldo(r), CalculaSaldo2(todas));
        for (qint64 ped : {1, 17, 40, 80, 999})
            EXPECT_EQ(saldo(r, ped), CalculaSaldo2(regras(linhas, ped))) << ped;
    }
}

// The sums read the items straight from the index, by order and product.
// Without that index the rows come in another order and are read again
// sorted: both ways give the walk's results, for the stored orders' balance,
// the previous balance and the report's running balance row by row.
TEST_F(SaldoBanco, SomasIguaisComESemOIndiceDoSaldo) {
    ASSERT_TRUE(comDescMax(shell_));
    for (quint32 semente : {5u, 6u}) {
        SCOPED_TRACE(semente);
        ASSERT_TRUE(shell_.executa("delete from PEDPROD") && shell_.executa("delete from PEDIDOS") &&
                    shell_.executa("delete from ITEM"));
        ASSERT_TRUE(shell_.executa("CREATE INDEX IF NOT EXISTS PEDPROD_SALDO_IDX ON PEDPROD (CODIGO_PED, CODPRO_PED, "
                                   "QTDE_PED, VRUNIT_PED, PRVEN_PED, ACREC_PED, DESC_P_PED, DESC_PED)"));
        QString e;
        ASSERT_TRUE(db().transaction());
        ASSERT_TRUE(geraPedidosSaldo(shell_, semente, 150, QDate(2026, 3, 31), true, &e)) << e.toStdString();
        ASSERT_TRUE(db().commit());

        struct Resultado {
            Currency total, semPedido, anterior;
            QList<qint64> corrido;  // SaldoBruto of each report row
            Currency final;
        };
        const auto calcula = [&](Resultado* r) {
            SaldoRepositorio repo(db());
            QString erro;
            ASSERT_TRUE(repo.CalculaSaldo2(&r->total, &erro)) << erro.toStdString();
            ASSERT_TRUE(repo.CalculaSaldo2(&r->semPedido, &erro, 30)) << erro.toStdString();
            ASSERT_TRUE(repo.saldoAnterior("2026-02-28", &r->anterior, &erro)) << erro.toStdString();
            SaldoRepositorio::GradeSaldo g;
            ASSERT_TRUE(repo.gradePeriodo("2026-03-01", "2026-03-31", r->anterior, &g, &erro)) << erro.toStdString();
            QSqlQuery q(db());
            ASSERT_TRUE(q.prepare(g.sql));
            for (const QVariant& v : g.valores)
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            while (q.next())
                r->corrido.append(q.value("SaldoBruto").toLongLong());
            ASSERT_EQ(r->corrido.size(), g.linhas);
            r->final = g.saldoFinal;
        };
        Resultado comIndice;
        calcula(&comIndice);

        // The walk over the listed rows.
        SaldoRepositorio repo(db());
        QList<LinhaExtratoSaldo> linhas, periodo;
        ASSERT_TRUE(repo.linhas(&linhas, &e)) << e.toStdString();
        EXPECT_EQ(comIndice.total, CalculaSaldo2(regras(linhas)));
        EXPECT_EQ(comIndice.semPedido, CalculaSaldo2(regras(linhas, 30)));
        ASSERT_TRUE(repo.linhasPeriodo("2026-03-01", "2026-03-31", &periodo, &e)) << e.toStdString();
        ASSERT_GT(periodo.size(), 50);
        ASSERT_EQ(comIndice.corrido.size(), periodo.size());
        Currency corrente = comIndice.anterior;
        for (int i = 0; i < periodo.size(); ++i) {
            corrente = saldoApos(corrente, periodo[i].saldo);
            EXPECT_EQ(comIndice.corrido[i], corrente.bruto()) << i;
        }
        EXPECT_EQ(comIndice.final, corrente);

        ASSERT_TRUE(shell_.executa("DROP INDEX PEDPROD_SALDO_IDX"));
        Resultado semIndice;
        calcula(&semIndice);
        EXPECT_EQ(semIndice.total, comIndice.total);
        EXPECT_EQ(semIndice.semPedido, comIndice.semPedido);
        EXPECT_EQ(semIndice.anterior, comIndice.anterior);
        EXPECT_EQ(semIndice.corrido, comIndice.corrido);
        EXPECT_EQ(semIndice.final, comIndice.final);
    }
}

TEST_F(SaldoBanco, ListaESomaUsamAMesmaLinhaDeUmProdutoRepetido) {
    ASSERT_TRUE(comDescMax(shell_));
    ASSERT_TRUE(produtoSaldo(shell_, 1, 0.0));
    ASSERT_TRUE(pedidoSaldo(shell_, 1, QDate(2026, 3, 1)));
    ASSERT_TRUE(itemSaldo(shell_, {1, 1, 1, 1, 110, 10}));  // 100 above: 15,00
    ASSERT_TRUE(itemSaldo(shell_, {2, 1, 1, 1, 20, 10}));   // 10 above: 1,50
    SaldoRepositorio r(db());
    QList<LinhaExtratoSaldo> linhas;
    ASSERT_TRUE(r.linhas(&linhas));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].saldo.valorUnitario, m(20));
    EXPECT_EQ(saldo(r), m(1.5));
}

TEST_F(SaldoBanco, PedidoEmAlteracaoContaUmaVez) {
    ASSERT_TRUE(comDescMax(shell_));
    ASSERT_TRUE(produtoSaldo(shell_, 1, 10.0));
    ASSERT_TRUE(produtoSaldo(shell_, 2, 10.0));
    ASSERT_TRUE(pedidoSaldo(shell_, 1, QDate(2026, 3, 1)));
    ASSERT_TRUE(pedidoSaldo(shell_, 2, QDate(2026, 3, 2)));
    ASSERT_TRUE(itemSaldo(shell_, {1, 1, 1, 1, 110, 10}));  // 15,00
    ASSERT_TRUE(itemSaldo(shell_, {2, 2, 2, 2, 15, 10}));   // 1,50

    ItemSaldoTela doPedido2;
    doPedido2.codigo = 2;
    doPedido2.produto = 2;
    doPedido2.quantidade = m(2);
    doPedido2.valorUnitario = m(15);
    doPedido2.precoTabela = m(10);

    SaldoRepositorio r(db());
    Currency s;
    QString e;
    // Order 2 on the screen for a change: its stored item is the screen's item.
    ASSERT_TRUE(r.calculaSaldoCredito(2, {doPedido2}, std::nullopt, &s, &e)) << e.toStdString();
    EXPECT_EQ(s, m(16.5));
    // A new order (number not stored yet) adds its items to every stored order.
    ItemSaldoTela novo = doPedido2;
    novo.codigo = 3;
    ASSERT_TRUE(r.calculaSaldoCredito(3, {novo}, std::nullopt, &s, &e));
    EXPECT_EQ(s, m(18));
    // The item in the editor is left out of the screen's walk.
    ASSERT_TRUE(r.calculaSaldoCredito(2, {doPedido2}, qint64(2), &s, &e));
    EXPECT_EQ(s, m(15));
}

TEST_F(SaldoBanco, ProdutoQueSaiuDoItemESemMaximo) {
    ASSERT_TRUE(comDescMax(shell_));
    ASSERT_TRUE(produtoSaldo(shell_, 1, QVariant()));  // no maximum: NULL
    ASSERT_TRUE(pedidoSaldo(shell_, 1, QDate(2026, 3, 1)));
    ASSERT_TRUE(itemSaldo(shell_, {1, 1, 1, 1, 300, 100, 2, 6}));  // 30,00 less 2 % of 300
    ASSERT_TRUE(itemSaldo(shell_, {2, 1, 9, 1, 1000, 10}));        // product 9 is not in ITEM
    SaldoRepositorio r(db());
    EXPECT_EQ(saldo(r), m(24));

    // On the screen a product that left ITEM has maximum 0: the discount value is spent.
    ItemSaldoTela fora;
    fora.codigo = 5;
    fora.produto = 9;
    fora.quantidade = m(1);
    fora.valorUnitario = m(100);
    fora.precoTabela = m(100);
    fora.descontoPerc = m(5);
    fora.descontoValor = m(5);
    Currency s;
    ASSERT_TRUE(r.calculaSaldoCredito(0, {fora}, std::nullopt, &s));
    EXPECT_EQ(s, m(19));
}

TEST_F(SaldoBanco, ItemSemColunaDescMax) {
    ASSERT_FALSE(shell_.dm().ChecaCampoTabelaLocal("ITEM", "DESC_MAX"));
    ASSERT_TRUE(produtoSaldo(shell_, 1, QVariant()));
    ASSERT_TRUE(pedidoSaldo(shell_, 1, QDate(2026, 3, 1)));
    ASSERT_TRUE(itemSaldo(shell_, {1, 1, 1, 1, 300, 100, 2, 6}));
    SaldoRepositorio r(db());
    EXPECT_FALSE(r.itemTemDescMax());
    EXPECT_EQ(saldo(r), m(24));
    Currency s;
    ASSERT_TRUE(r.saldoAnterior("2026-12-31", &s));
    EXPECT_EQ(s, m(24));
    QList<LinhaExtratoSaldo> l;
    ASSERT_TRUE(r.linhasPeriodo("2026-01-01", "2026-12-31", &l));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].saldo.descMax, Currency());
}

TEST_F(SaldoBanco, TaxaDaEmpresaSemCredito) {
    ASSERT_TRUE(comDescMax(shell_));
    ASSERT_TRUE(produtoSaldo(shell_, 1, 0.0));
    ASSERT_TRUE(pedidoSaldo(shell_, 1, QDate(2026, 3, 1)));
    ASSERT_TRUE(itemSaldo(shell_, {1, 1, 1, 2, 60, 10, 0, 0, 4}));  // 100 above + surcharge 4
    SaldoRepositorio credito(db(), taxaSaldo(true));
    SaldoRepositorio outra(db(), taxaSaldo(false));
    EXPECT_EQ(saldo(credito), m(15.6));
    EXPECT_EQ(saldo(outra), m(104));
    // The company switched: the kept sum of the old rate is not reused.
    credito.defineTaxa(taxaSaldo(false));
    EXPECT_EQ(saldo(credito), m(104));
    EXPECT_FALSE(credito.ultimoDoCache());
}

TEST_F(SaldoBanco, SomaGuardadaAteOsDadosMudarem) {
    ASSERT_TRUE(comDescMax(shell_));
    ASSERT_TRUE(produtoSaldo(shell_, 1, 0.0));
    ASSERT_TRUE(pedidoSaldo(shell_, 1, QDate(2026, 3, 1)));
    ASSERT_TRUE(itemSaldo(shell_, {1, 1, 1, 1, 110, 10}));
    SaldoRepositorio r(db());
    EXPECT_EQ(saldo(r), m(15));
    EXPECT_FALSE(r.ultimoDoCache());
    EXPECT_EQ(saldo(r), m(15));
    EXPECT_TRUE(r.ultimoDoCache());
    // Leaving one order out still uses the kept sum.
    EXPECT_EQ(saldo(r, 1), Currency());
    EXPECT_TRUE(r.ultimoDoCache());

    // A save on this connection.
    ASSERT_TRUE(itemSaldo(shell_, {2, 1, 1, 2, 15, 10}));  // replaces item 1 in the statement: 1,50
    EXPECT_EQ(saldo(r), m(1.5));
    EXPECT_FALSE(r.ultimoDoCache());

    // A commit through another connection, as the import does.
    {
        QSqlDatabase outra = QSqlDatabase::addDatabase("QSQLITE", "saldo_outra");
        outra.setDatabaseName(shell_.dm().caminhoBanco());
        ASSERT_TRUE(outra.open());
        QSqlQuery q(outra);
        ASSERT_TRUE(q.exec("update PEDPROD set VRUNIT_PED = 30 where CODIGO = 2"));
        q.finish();
        outra.close();
    }
    QSqlDatabase::removeDatabase("saldo_outra");
    EXPECT_EQ(saldo(r), m(6));
    EXPECT_FALSE(r.ultimoDoCache());

    // The backup closes and reopens the file: a new handle, summed again.
    EXPECT_EQ(saldo(r), m(6));
    shell_.dm().fechaConLite();
    ASSERT_TRUE(shell_.dm().abreConLite());
    SaldoRepositorio r2(db());
    EXPECT_EQ(saldo(r2), m(6));
    EXPECT_EQ(saldo(r), m(6));
    EXPECT_FALSE(r.ultimoDoCache());

    r.invalida();
    EXPECT_EQ(saldo(r), m(6));
    EXPECT_FALSE(r.ultimoDoCache());
}

TEST_F(SaldoBanco, ValoresAlemDoLimiteDaMoeda) {
    ASSERT_TRUE(comDescMax(shell_));
    ASSERT_TRUE(produtoSaldo(shell_, 1, 0.0));
    ASSERT_TRUE(pedidoSaldo(shell_, 1, QDate(2026, 3, 1)));
    ASSERT_TRUE(itemSaldo(shell_, {1, 1, 1, 1000, 1e15, 0}));
    SaldoRepositorio r(db());
    Currency s = m(7);
    QString e;
    EXPECT_FALSE(r.CalculaSaldo2(&s, &e));
    EXPECT_TRUE(e.contains("limite")) << e.toStdString();
    EXPECT_EQ(s, m(7));
    QList<LinhaExtratoSaldo> l;
    EXPECT_FALSE(r.linhas(&l, &e));
    EXPECT_FALSE(r.saldoAnterior("2026-12-31", &s, &e));
    EXPECT_TRUE(e.contains("limite")) << e.toStdString();

    // Each item inside the limit, their sum beyond it: refused, not wrapped.
    ASSERT_TRUE(shell_.executa("update PEDPROD set QTDE_PED = 1, VRUNIT_PED = 500000000000000"));
    ASSERT_TRUE(pedidoSaldo(shell_, 2, QDate(2026, 3, 2)));
    ASSERT_TRUE(itemSaldo(shell_, {2, 2, 1, 1, 500000000000000, 0}));
    SaldoRepositorio inteira(db(), taxaSaldo(false));
    e.clear();
    EXPECT_FALSE(inteira.CalculaSaldo2(&s, &e));
    EXPECT_FALSE(e.isEmpty());
    EXPECT_EQ(s, m(7));
    // With 15 % the same orders fit.
    ASSERT_TRUE(r.CalculaSaldo2(&s, &e)) << e.toStdString();
    EXPECT_EQ(s, m(150000000000000));
}

TEST_F(SaldoBanco, SemPedidos) {
    SaldoRepositorio r(db());
    EXPECT_EQ(saldo(r), Currency());
    Currency s = m(3);
    ASSERT_TRUE(r.saldoAnterior("2026-12-31", &s));
    EXPECT_EQ(s, Currency());
}

}  // namespace

// The sum worked out ahead in slices of orders is the sum worked out at
// once, whatever the slice size, wherever the numbers leave gaps, and
// whether the slices were finished, cut short or overtaken by a save.
TEST_F(SaldoBanco, SomaAdiantadaEmFatiasIgualASomaDeUmaVez) {
    ASSERT_TRUE(comDescMax(shell_));
    QString e;
    ASSERT_TRUE(db().transaction());
    ASSERT_TRUE(geraPedidosSaldo(shell_, 7, 60, QDate(2026, 3, 31), true, &e)) << e.toStdString();
    ASSERT_TRUE(db().commit());
    // Gaps in the numbering: an order far above the rest and one below them.
    ASSERT_TRUE(shell_.executa("update PEDIDOS set CODIGO_PED = 900000 where CODIGO_PED = 30"));
    ASSERT_TRUE(shell_.executa("update PEDPROD set CODIGO_PED = 900000 where CODIGO_PED = 30"));
    ASSERT_TRUE(shell_.executa("update PEDIDOS set CODIGO_PED = -5 where CODIGO_PED = 31"));
    ASSERT_TRUE(shell_.executa("update PEDPROD set CODIGO_PED = -5 where CODIGO_PED = 31"));
    SaldoRepositorio deUmaVez(db());
    const Currency esperado = saldo(deUmaVez);
    ASSERT_GT(esperado, Currency());

    struct Caso {
        int fatia;
        int etapas;  // steps taken before the balance is asked for; -1: to the end
    } casos[] = {{1, -1}, {3, -1}, {7, -1}, {59, -1}, {60, -1}, {1000, -1}, {7, 4}, {1, 1}, {5, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "fatia " << c.fatia << " etapas " << c.etapas);
        SaldoRepositorio r(db());
        int feitas = 0;
        while ((c.etapas < 0 || feitas < c.etapas) && r.adiantaSoma(c.fatia))
            ++feitas;
        if (c.etapas < 0) {
            // The maximums, then one step per slice of the 60 orders; the
            // last one answers that nothing is left.
            EXPECT_EQ(feitas, (60 + c.fatia - 1) / c.fatia);
            EXPECT_EQ(saldo(r), esperado);
            EXPECT_TRUE(r.ultimoDoCache());
            EXPECT_FALSE(r.adiantaSoma(c.fatia));  // nothing left to do
        } else {
            EXPECT_EQ(saldo(r), esperado);
            EXPECT_FALSE(r.ultimoDoCache());
            EXPECT_EQ(saldo(r), esperado);
            EXPECT_TRUE(r.ultimoDoCache());
        }
    }

    // A save between slices, in an order already summed: the work starts over.
    SaldoRepositorio r(db());
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(r.adiantaSoma(5));
    ASSERT_TRUE(shell_.executa("update PEDPROD set VRUNIT_PED = VRUNIT_PED + 100 where CODIGO_PED = -5"));
    while (r.adiantaSoma(5)) {
    }
    SaldoRepositorio depois(db());
    const Currency novo = saldo(depois);
    EXPECT_NE(novo, esperado);
    EXPECT_EQ(saldo(r), novo);
    EXPECT_TRUE(r.ultimoDoCache());
}
