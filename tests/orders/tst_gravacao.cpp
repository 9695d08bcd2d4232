// Saving an order over a real local database: the PEDIDOS row and the PEDPROD
// rows written, a failed save retried, alteration without changes, cancel,
// the backup that cannot be written, and a process killed while saving.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>
#include <cstdio>
#include <functional>

#include "ApoioPedido.h"
#include "core/regras/CalculosPedido.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/uMetodosUteis.h"
#include "orders/EdicaoPedido.h"
#include "orders/GravacaoPedido.h"
#include "orders/RepositorioPedido.h"

using namespace tv;

namespace {

// Name of the environment variable that hands the work directory to the child process. When it is
// unset, GravaAteSerMorto skips, so an ordinary run of the suite does not execute the child test
// on its own.
const char* kVarFilho = "TV_GRAVACAO_FILHO";
// Prefix of the message recorded when a save fails on the database or on a value that cannot be
// written. Tests check only that the message starts with it, then look for the reason after it.
const QString kAtipica = QStringLiteral("Situação Atípica encontrado no Sistema\r\r");

// Reads the whole file. A file that is missing or cannot be opened yields an empty array rather
// than an error.
QByteArray bytes(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parses money text the way a typed field is read, such as "1.234,56" or "2,5". The result is
// dereferenced directly, so it is only given literals the parser accepts.
Currency c(const char* texto) { return *LeValorCampo(QString::fromUtf8(texto)); }

// One priced item, as the item editor leaves it.
ItemPedido item(QRandomGenerator& g, const ContextoItem& ctx) {
    // Random raw values go into CamposItem, CalculaTotalItemPedido derives the remaining fields
    // from them and ctx, and the results are copied into an ItemPedido. A seeded generator
    // therefore gives the same items on every run.
    CamposItem f;
    // bounded(200000) gives 0..199999, and adding 1 means the price is never zero. Multiplying by
    // 100 makes it a whole multiple of 100 raw units.
    f.T = Currency::deBruto(static_cast<qint64>(1 + g.bounded(200000)) * 100);
    f.U = f.T;
    // A coin toss picks the scale of the quantity, with 1..500 steps of either 100 or 10000 raw
    // units.
    f.Q = Currency::deBruto(static_cast<qint64>(1 + g.bounded(500)) * (g.bounded(2) ? 100 : 10000));
    f.P = Currency::deBruto(g.bounded(150000));
    f.A = Currency::deBruto(g.bounded(100000));
    CalculaTotalItemPedido(f, ctx);
    ItemPedido i;
    // Product codes fall in 1000..9999, so every one has four digits.
    i.codProduto = QString::number(1000 + g.bounded(9000));
    i.descricao = QStringLiteral("Produto %1").arg(i.codProduto);
    i.unidade = g.bounded(2) ? QStringLiteral("UN") : QStringLiteral("KG");
    i.quantidade = f.Q;
    i.vrUnitario = f.U;
    i.prVenda = f.T;
    i.prVendaMin = f.T;
    // Cost is half the price, cut down to a multiple of 100 raw units. For example, raw 12345
    // becomes 6172, then 61, then 6100.
    i.prCusto = Currency::deBruto(f.T.bruto() / 2 / 100 * 100);
    i.descPerc = f.P;
    i.desconto = f.D;
    i.acrePerc = f.A;
    i.acrescimo = f.S;
    i.txComissao = Currency::deBruto(15000);
    i.total = f.Vt;
    // The apostrophe in the text checks that the text is stored as given and not broken by
    // quoting.
    i.complemento = QStringLiteral("compl. d'água");
    return i;
}

// The header fields the screen would hand over for the order in `e`.
CamposCabecalho campos(EdicaoPedido& e, const DescontoPedido& d, Currency entrada) {
    // The order number comes from the model's header. The total is computed with
    // CalculaTotalPedido from the items, the entry and the discount value, so the header agrees
    // with the items the caller already added.
    CamposCabecalho k;
    k.numero = QString::number(e.modelo().cabecalho().codigo);
    k.data = QDateTime(QDate(2026, 12, 12), QTime(10, 30));
    k.tipoPed = QStringLiteral("1");
    k.cliente = QStringLiteral("15");
    k.condPagamento = QStringLiteral("4");
    k.entrada = FormataNumero(entrada, kFmtValorCampo);
    k.desconto = FormataNumero(d.valor, kFmtValorCampo);
    k.percDesconto = FormataNumero(d.perc, kFmtPercentualCampo);
    k.descontoPedidoVisivel = true;
    k.txComissao = QStringLiteral("1,5");
    k.codTpMov = QStringLiteral("3");
    k.formaPgto = QStringLiteral("2");
    k.formaPgtoVisivel = true;
    k.vendedor = QStringLiteral("7");
    k.codMapa = QStringLiteral("9");
    // A quote and an SQL fragment in the name; the first test expects this exact text back in
    // NOME.
    k.nome = QStringLiteral("Mercado O'Brien; DROP TABLE PEDIDOS");
    k.obs = QStringLiteral("entregar cedo");
    k.totalPedido = CalculaTotalPedido(e.modelo().totalItens(), entrada, d.valor).total;
    return k;
}

class Gravacao : public ::testing::Test {
protected:
    // Each test gets a fresh work directory and a shell over it. The seller number set here is
    // what the first test expects in COD_VE_PED after it clears the seller field.
    void SetUp() override {
        shell = std::make_unique<test::ShellTeste>(dir.path());
        shell->settings().sNoVendedor = QStringLiteral("7");
        ctx.iCFG_PREVEN = 3;
    }
    QString banco() const { return dir.file(QStringLiteral("QVBD.DB3")); }
    QString copia() const { return dir.file(QStringLiteral("BackUp/QVBD.DB3")); }

    // A new order with n generated items and a percentage discount.
    CamposCabecalho novoPedido(EdicaoPedido& e, int n, QRandomGenerator& g) {
        QString erro;
        EXPECT_TRUE(e.iniciaTransacao(&erro)) << erro.toStdString();
        EXPECT_TRUE(e.preparaInclusao(&erro)) << erro.toStdString();
        for (int i = 0; i < n; ++i)
            e.modelo().adicionaItem(item(g, ctx));
        DescontoPedido d;
        SaiPercDescPedido(d, e.modelo().totalItens(), g.bounded(5000) / 100.0);
        return campos(e, d, Currency::deBruto(g.bounded(100) * 10000));
    }

    // Members are destroyed in reverse order, so shell goes before rec and dir.
    test::WorkDir dir;
    // Collects the messages shown to the user; tests read them through textos() and reset them
    // with limpa().
    test::MessageRecorder rec;
    std::unique_ptr<test::ShellTeste> shell;
    ContextoItem ctx;
};

TEST_F(Gravacao, NovoPedidoGravaCadaColunaEOsItens) {
    // Another order's item already holds number 40: the new items follow it.
    ASSERT_TRUE(shell->executa("insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED) "
                               "values (40, 99, 1, 'outro')"));
    // An older file without the columns the save needs.
    for (const char* col : {"PERC_DESC_PED", "vr_nf_col", "no_nf_col", "ser_nf_col", "dt_nf_col"})
        ASSERT_TRUE(shell->executa(QStringLiteral("ALTER TABLE PEDIDOS DROP COLUMN ") + col)) << col;

    EdicaoPedido e(shell->dm());
    QString erro;
    ASSERT_TRUE(e.iniciaTransacao(&erro));
    ASSERT_TRUE(e.preparaInclusao(&erro));
    CamposItem a;
    // 3 × 10,00 = 30,00, and 10% off leaves 27,00, which is the first item's stored total.
    a.T = a.U = c("10,00");
    a.Q = c("3");
    a.P = c("10");
    CalculaTotalItemPedido(a, ctx);
    CamposItem b;   // 1.234,56 typed over a table price of 1.000,00
    b.T = c("1.000,00");
    b.U = c("1.234,56");
    b.Q = c("2,5");
    // SaiVrUnitario derives the rest from the typed unit price. The stored row shows 234,56 per
    // unit above the table price (23.456%), and 2,5 × 1.234,56 = 3.086,40.
    SaiVrUnitario(b, ctx);
    for (const CamposItem& f : {a, b}) {
        ItemPedido i;
        i.codProduto = QStringLiteral("77");
        i.descricao = QStringLiteral("Arroz");
        i.unidade = QStringLiteral("KG");
        i.quantidade = f.Q;
        i.vrUnitario = f.U;
        i.prVenda = f.T;
        i.descPerc = f.P;
        i.desconto = f.D;
        i.acrePerc = f.A;
        i.acrescimo = f.S;
        i.total = f.Vt;
        e.modelo().adicionaItem(i);
    }
    ASSERT_EQ(e.modelo().totalItens(), c("3113,40"));   // 27,00 + 3.086,40
    DescontoPedido d;
    // 10% of 3.113,40 gives the 311,34 stored in VR_DESC.
    SaiPercDescPedido(d, e.modelo().totalItens(), 10);
    CamposCabecalho k = campos(e, d, c("100"));
    // With these fields cleared, the expected row still holds CDCPG_PED 1 and COD_VE_PED 7, the
    // seller from the settings, while FORM_PGTO stays NULL.
    k.vendedor.clear();
    k.condPagamento.clear();
    k.formaPgto.clear();
    k.formaPgtoVisivel = false;

    GravacaoPedido g(e, *shell);
    const ResultadoGravacao r = g.btnSalvar(k);
    ASSERT_TRUE(r.gravado) << rec.textos().join('\n').toStdString();
    EXPECT_TRUE(r.backupOk);
    EXPECT_TRUE(rec.textos().isEmpty()) << rec.textos().join('\n').toStdString();
    // On a fresh database the first saved order is number 1.
    EXPECT_EQ(shell->ultimoPedido, 1);
    EXPECT_TRUE(r.statusBackup.contains("-Bpk: "));

    QSqlQuery q(shell->dm().conLite());
    ASSERT_TRUE(q.exec("select * from PEDIDOS"));
    ASSERT_TRUE(q.next());
    const QSqlRecord p = q.record();
    // Each value is compared through its string form. An empty QVariant means the column must be
    // NULL, not zero or an empty string.
    const QList<std::pair<const char*, QVariant>> esperado = {
        {"CODIGO_PED", 1}, {"DATA_PED", "2026-12-12"}, {"TIPO_PED", 1}, {"CDCLI_PED", 15}, {"CDCPG_PED", 1},
        {"VRTOT_PED", 2702.06},   // 3.113,40 − 100,00 − 311,34
        {"VRENT_PED", 100.0}, {"VR_DESC", 311.34}, {"VR_ACRE", 0.0}, {"TX_COMISSAO", 1.5}, {"TBL_PRECO", {}},
        {"REF_PED", "1"}, {"NF_NO_PED", {}}, {"NF_SERPED", {}}, {"LOTE_WEB", {}}, {"COD_TM_PED", 3},
        {"CODDOC_PED", 100}, {"COD_VE_PED", 7}, {"FORM_PGTO", {}}, {"FILIAL", {}}, {"COD_MAPA", 9},
        {"NOME", "Mercado O'Brien; DROP TABLE PEDIDOS"}, {"OBS_PED", "entregar cedo"}, {"STATUS_PED", "V"},
        {"vr_nf_col", 0.0}, {"no_nf_col", 0}, {"ser_nf_col", "0"}, {"PERC_DESC_PED", 10.0}};
    for (const auto& [col, valor] : esperado) {
        SCOPED_TRACE(col);
        // Every expected column must exist, including the five dropped above.
        ASSERT_GE(p.indexOf(col), 0);
        if (valor.isNull())
            EXPECT_TRUE(p.value(col).isNull()) << p.value(col).toString().toStdString();
        else
            EXPECT_EQ(p.value(col).toString(), valor.toString());
    }
    // Compared apart from the others because it holds the date of the run.
    EXPECT_EQ(p.value("dt_nf_col").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    // Exactly one header row was written.
    EXPECT_FALSE(q.next());

    ASSERT_TRUE(q.exec("select CODIGO, CODIGO_PED, QTDE_PED, VRUNIT_PED, PRVEN_PED, DESC_P_PED, DESC_PED, "
                       "ACREC_P_PED, ACREC_PED, VR_TOTA_PED, LOTE_WEB from PEDPROD where CODIGO_PED = 1 order by CODIGO"));
    QStringList itens;
    while (q.next()) {
        QStringList l;
        for (int i = 0; i < q.record().count(); ++i)
            l << q.value(i).toString();
        itens << l.join(' ');
    }
    // Rows are ordered by CODIGO. The trailing space in each string is the NULL LOTE_WEB, which
    // turns into an empty string when joined.
    EXPECT_EQ(itens, (QStringList{"41 1 3 10 10 10 3 0 0 27 ", "42 1 2.5 1234.56 1000 0 0 23.456 234.56 3086.4 "}));
    // The backup is the committed database.
    EXPECT_EQ(bytes(copia()), bytes(banco()));
}

TEST_F(Gravacao, ValidacaoQueFalhaNaoGravaNada) {
    // Snapshot of the whole database taken before the attempt, to prove afterwards that nothing
    // was left.
    const QStringList antes = test::conteudo(banco());
    EdicaoPedido e(shell->dm());
    QString erro;
    ASSERT_TRUE(e.iniciaTransacao(&erro));
    ASSERT_TRUE(e.preparaInclusao(&erro));
    // Default discount and entry on an order with no items, so validation stops the save.
    CamposCabecalho k = campos(e, {}, {});
    GravacaoPedido g(e, *shell);
    const ResultadoGravacao r = g.btnSalvar(k);
    EXPECT_FALSE(r.gravado);
    // The result flags that the screen should go back to item entry.
    EXPECT_TRUE(r.validacao.iniciaItem);
    EXPECT_EQ(rec.textos(), QStringList{QStringLiteral("Este pedido está sem itens!")});
    // The transaction stays open after a refused save, so the user can go on editing. Only the
    // explicit cancel ends it.
    EXPECT_TRUE(e.transacaoAtiva());
    e.cancela(&erro);
    EXPECT_EQ(test::conteudo(banco()), antes);
    // No backup is made when nothing was saved.
    EXPECT_FALSE(QFile::exists(copia()));
}

TEST_F(Gravacao, SalvarDeNovoDepoisDeUmaFalha) {
    // Each failure strikes after something of the attempt was written.
    const struct {
        const char* nome;
        const char* gatilho;
    } casos[] = {
        {"no terceiro item",
         "CREATE TRIGGER falha BEFORE INSERT ON PEDPROD WHEN (SELECT count(*) FROM PEDPROD) >= 2 "
         "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"},
        {"depois do cabecalho",
         "CREATE TRIGGER falha AFTER INSERT ON PEDIDOS BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        // Both tables are emptied so each case starts from zero rows, which the trigger counts on.
        ASSERT_TRUE(shell->executa("delete from PEDPROD"));
        ASSERT_TRUE(shell->executa("delete from PEDIDOS"));
        rec.limpa();
        // The same seed in each case gives the same five items.
        QRandomGenerator gen(7);
        EdicaoPedido e(shell->dm());
        CamposCabecalho cab = novoPedido(e, 5, gen);
        ASSERT_TRUE(shell->executa(k.gatilho));
        GravacaoPedido g(e, *shell);
        ResultadoGravacao r = g.btnSalvar(cab);
        EXPECT_FALSE(r.gravado);
        ASSERT_EQ(rec.textos().size(), 1);
        EXPECT_TRUE(rec.textos().at(0).startsWith(kAtipica + "disco cheio")) << rec.textos().at(0).toStdString();
        // The failed attempt keeps the transaction open, so the retry below uses the same editing.
        EXPECT_TRUE(e.transacaoAtiva());

        ASSERT_TRUE(shell->executa("DROP TRIGGER falha"));
        // The retry must leave one header and five distinct items whose sum matches the model.
        // Rows from the failed attempt would show up as extra or duplicated rows here.
        r = g.btnSalvar(cab);
        ASSERT_TRUE(r.gravado) << rec.textos().join('\n').toStdString();
        QSqlQuery q(shell->dm().conLite());
        ASSERT_TRUE(q.exec("select (select count(*) from PEDIDOS), (select count(*) from PEDPROD), "
                           "(select count(distinct CODIGO) from PEDPROD), (select sum(VR_TOTA_PED) from PEDPROD)"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_EQ(q.value(1).toInt(), 5);
        EXPECT_EQ(q.value(2).toInt(), 5);
        EXPECT_NEAR(q.value(3).toDouble(), e.modelo().totalItens().toDouble(), 1e-6);
    }
}

TEST_F(Gravacao, ValorIlegivelNaoEGravadoComoOutro) {
    // Beyond what the money type holds: refused, not stored as some other amount.
    QRandomGenerator gen(8);
    EdicaoPedido e(shell->dm());
    CamposCabecalho cab = novoPedido(e, 2, gen);
    const QString entrada = cab.entrada;
    // Twenty nines is beyond what the money type holds. The save must refuse it and name the
    // VRENT_PED column rather than store some other amount.
    cab.entrada = QStringLiteral("99999999999999999999");
    GravacaoPedido g(e, *shell);
    EXPECT_FALSE(g.btnSalvar(cab).gravado);
    ASSERT_EQ(rec.textos().size(), 1);
    EXPECT_TRUE(rec.textos().at(0).startsWith(kAtipica)) << rec.textos().at(0).toStdString();
    EXPECT_TRUE(rec.textos().at(0).contains("VRENT_PED"));
    QSqlQuery q(shell->dm().conLite());
    ASSERT_TRUE(q.exec("select count(*) from PEDIDOS"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    // Corrected, the same editing saves.
    cab.entrada = entrada;
    // The same GravacaoPedido and editing save once the field is restored, so the refusal left no
    // state behind.
    EXPECT_TRUE(g.btnSalvar(cab).gravado);
}

TEST_F(Gravacao, UnidadeFracionada) {
    // Only 'S' in upper case marks a unit as fractional: LT with 's' is expected to be false.
    ASSERT_TRUE(shell->executa("insert into SIESTUNI (CODIGO_UNI, NOME_UNI, FRAC_UNI) values "
                               "('KG', 'Quilo', 'S'), ('UN', 'Unidade', 'N'), ('LT', 'Litro', 's')"));
    RepositorioPedido repo(shell->dm());
    const struct {
        const char* unidade;
        bool fracionada;
    } casos[] = {{"KG", true}, {"kg", false}, {"UN", false}, {"LT", false}, {"CX", false}, {"", false},
                 {"KG' or '1'='1", false}};
    for (const auto& k : casos) {
        // Starting from the opposite of the expected answer proves the call wrote the flag.
        bool frac = !k.fracionada;
        QString erro;
        ASSERT_TRUE(repo.unidadeFracionada(k.unidade, &frac, &erro)) << erro.toStdString();
        EXPECT_EQ(frac, k.fracionada) << k.unidade;
    }
}

TEST_F(Gravacao, CancelarNaoDeixaNada) {
    QRandomGenerator gen(3);
    {
        // The first order is saved and its editing destroyed inside this scope, so the snapshot
        // below includes that order.
        EdicaoPedido e(shell->dm());
        GravacaoPedido(e, *shell).btnSalvar(novoPedido(e, 3, gen));
    }
    const QStringList antes = test::conteudo(banco());
    EdicaoPedido e(shell->dm());
    CamposCabecalho cab = novoPedido(e, 4, gen);
    // Even a save that failed half-way leaves nothing after the cancel.
    ASSERT_TRUE(shell->executa("CREATE TRIGGER falha BEFORE INSERT ON PEDPROD WHEN (SELECT count(*) FROM PEDPROD) >= 5 "
                               "BEGIN SELECT RAISE(ABORT, 'falhou'); END"));
    GravacaoPedido g(e, *shell);
    EXPECT_FALSE(g.btnSalvar(cab).gravado);
    QString erro;
    // Cancelling must roll back both the header and the two items of the failed attempt.
    ASSERT_TRUE(e.cancela(&erro)) << erro.toStdString();
    EXPECT_EQ(test::conteudo(banco()), antes);
}

// Loads order `codigo` as the alteration mode does and hands back the fields.
CamposCabecalho carrega(EdicaoPedido& e, qint64 codigo) {
    QString erro;
    bool achou = false;
    EXPECT_TRUE(e.iniciaTransacao(&erro));
    EXPECT_TRUE(e.carregaPedido(codigo, &achou, &erro));
    EXPECT_TRUE(achou);
    const CabecalhoPedido cab = cabecalhoDeRegistro(*e.registro(), false, nullptr);
    e.modelo().defineCabecalho(cab);
    EXPECT_TRUE(e.carregaItens(&erro));
    const DescontoPedido d =
        DescontoPedidoCarregado(cab.vrDesconto, cab.percDesconto.value_or(Currency()), e.modelo().totalItens());
    CamposCabecalho k = campos(e, d, cab.vrEntrada);
    k.data = QDateTime(QDate::fromString(cab.data.toString(), "yyyy-MM-dd"), QTime(0, 0));
    k.tipoPed = cab.tipoPed;
    k.cliente = cab.cliente;
    k.condPagamento = cab.condPagamento;
    k.txComissao = cab.txComissao;
    k.formaPgto = cab.formaPgto;
    k.vendedor = cab.vendedor;
    k.codMapa = cab.codMapa;
    k.nome = cab.nome;
    k.obs = cab.obs;
    return k;
}

TEST_F(Gravacao, AlterarSemMudarNadaDeixaTudoComoEstava) {
    QRandomGenerator gen(2026);
    for (int n = 0; n < 25; ++n) {
        // Each order gets a fresh context. Whether copiaFoca is set also decides the maximum
        // discount and the global truncation flag, so both rounding paths are saved.
        ctx = ContextoItem{};
        ctx.copiaFoca = gen.bounded(2) == 1;
        ctx.descMax = ctx.copiaFoca ? c("20") : Currency();
        // bTruncaValores is global. It is restored to true after the loop so later tests are not
        // affected.
        bTruncaValores = !ctx.copiaFoca;
        EdicaoPedido e(shell->dm());
        CamposCabecalho cab = novoPedido(e, 1 + gen.bounded(40), gen);
        cab.formaPgto = QString::number(gen.bounded(1, 5));
        // In about one order in three, the discount is typed as a value with no entry, so the
        // stored value and not the percentage must be kept.
        if (gen.bounded(3) == 0) {
            // A discount typed as a value: its percentage alone would give a cent less.
            DescontoPedido d;
            SaiValorDescPedido(d, e.modelo().totalItens(), Currency::deBruto(gen.bounded(1000) * 10000));
            cab = campos(e, d, {});
        }
        ASSERT_TRUE(GravacaoPedido(e, *shell).btnSalvar(cab).gravado) << rec.textos().join('\n').toStdString();
    }
    bTruncaValores = true;
    // A batch number on an item and an order must survive the save.
    ASSERT_TRUE(shell->executa("update PEDPROD set LOTE_WEB = 12 where CODIGO % 7 = 0"));
    ASSERT_TRUE(shell->executa("update PEDIDOS set LOTE_WEB = 3, TBL_PRECO = 5, FILIAL = 2 where CODIGO_PED = 4"));
    const QStringList antes = test::conteudo(banco());
    // A fresh database numbers the 25 orders saved above 1 to 25.
    for (qint64 codigo = 1; codigo <= 25; ++codigo) {
        SCOPED_TRACE(codigo);
        EdicaoPedido e(shell->dm());
        const CamposCabecalho cab = carrega(e, codigo);
        ASSERT_TRUE(GravacaoPedido(e, *shell).btnSalvar(cab).gravado) << rec.textos().join('\n').toStdString();
    }
    const QStringList depois = test::conteudo(banco());
    ASSERT_EQ(depois.size(), antes.size());
    // Rows are compared in order, cell by cell after splitting on '|'. The first cell names the
    // row in the failure message.
    for (int i = 0; i < antes.size(); ++i) {
        // Only the columns that differ, to read a failure.
        const QStringList a = antes.at(i).split('|'), d = depois.at(i).split('|');
        QStringList dif;
        for (int k = 0; k < std::min(a.size(), d.size()); ++k)
            if (a.at(k) != d.at(k))
                dif << a.at(k) + " -> " + d.at(k);
        EXPECT_TRUE(dif.isEmpty() && a.size() == d.size()) << a.first().toStdString() << ": " << dif.join(", ").toStdString();
    }
}

TEST_F(Gravacao, AlterarTrocaRemoveEAcrescentaItens) {
    QRandomGenerator gen(11);
    {
        EdicaoPedido e(shell->dm());
        // The first order takes item numbers 1 to 3 and the second takes 4 and 5.
        ASSERT_TRUE(GravacaoPedido(e, *shell).btnSalvar(novoPedido(e, 3, gen)).gravado);
        EdicaoPedido outro(shell->dm());
        ASSERT_TRUE(GravacaoPedido(outro, *shell).btnSalvar(novoPedido(outro, 2, gen)).gravado);
    }
    EdicaoPedido e(shell->dm());
    CamposCabecalho cab = carrega(e, 1);
    QList<ItemPedido> itens = e.modelo().itens();
    ASSERT_EQ(itens.size(), 3);
    // The middle item is dropped, the first is changed to 9 × 10 = 90, and a new item is appended.
    // The new item is expected to get number 6, after the largest number in the table.
    const qint64 removido = itens.takeAt(1).codigo;
    itens[0].quantidade = c("9");
    itens[0].total = c("90");
    itens.append(item(gen, ctx));
    e.modelo().trocaItens(itens);
    // The header total is recomputed with zero entry and zero discount, so it must equal the sum
    // of the item rows checked below.
    cab.totalPedido = CalculaTotalPedido(e.modelo().totalItens(), c("0"), c("0")).total;
    cab.entrada = "0,00";
    cab.desconto = "0,00";
    ASSERT_TRUE(GravacaoPedido(e, *shell).btnSalvar(cab).gravado) << rec.textos().join('\n').toStdString();

    QSqlQuery q(shell->dm().conLite());
    ASSERT_TRUE(q.exec("select CODIGO, QTDE_PED, VR_TOTA_PED from PEDPROD where CODIGO_PED = 1 order by CODIGO"));
    QList<qint64> codigos;
    while (q.next())
        codigos << q.value(0).toLongLong();
    // Items that are kept keep their numbers and their order.
    EXPECT_EQ(codigos, (QList<qint64>{itens[0].codigo, itens[1].codigo, 6}));
    EXPECT_FALSE(codigos.contains(removido));
    ASSERT_TRUE(q.exec("select QTDE_PED, VR_TOTA_PED from PEDPROD where CODIGO = " + QString::number(itens[0].codigo)));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 9);
    EXPECT_EQ(q.value(1).toDouble(), 90);
    ASSERT_TRUE(q.exec("select VRTOT_PED, (select sum(VR_TOTA_PED) from PEDPROD where CODIGO_PED = 1), "
                       "(select count(*) from PEDPROD where CODIGO_PED = 2) from PEDIDOS where CODIGO_PED = 1"));
    ASSERT_TRUE(q.next());
    EXPECT_NEAR(q.value(0).toDouble(), q.value(1).toDouble(), 1e-9);
    EXPECT_EQ(q.value(2).toInt(), 2);   // the other order is untouched
}

TEST_F(Gravacao, BackupQueNaoPodeSerGravado) {
    // prepara returns whether the failure was set up. anteriorFica tells whether an earlier backup
    // exists and must survive byte for byte.
    const struct {
        const char* nome;
        std::function<bool(const QString& pasta)> prepara;
        bool anteriorFica;
    } casos[] = {
        // A file where the folder should be (what a full disk looks like to the copy).
        {"arquivo no lugar da pasta",
         [](const QString& pasta) {
             QFile f(pasta);
             return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
         },
         false},
        // The copy cannot be written beside the previous backup.
        {"copia temporaria impossivel",
         [](const QString& pasta) { return QDir().mkpath(pasta + "/QVBD.DB3.tmp/bloqueio"); }, true},
        // A read-only folder (only meaningful for a user the permissions bind).
        {"pasta somente leitura",
         [](const QString& pasta) {
             return QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         true},
    };
    QRandomGenerator gen(5);
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        // Root ignores folder permissions, so that case would not fail there.
        if (QString(k.nome) == "pasta somente leitura" && ::geteuid() == 0)
            continue;
        // Each case gets its own directory and shell, so one broken backup folder does not affect
        // the next case.
        test::WorkDir d;
        test::ShellTeste s(d.path());
        s.settings().sNoVendedor = "7";
        const QString pasta = d.file("BackUp");
        QByteArray anterior;
        if (k.anteriorFica) {
            ASSERT_TRUE(QDir().mkpath(pasta));
            QFile f(pasta + "/QVBD.DB3");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            anterior = "backup anterior";
            f.write(anterior);
        }
        ASSERT_TRUE(k.prepara(pasta));
        rec.limpa();
        EdicaoPedido e(s.dm());
        QString erro;
        ASSERT_TRUE(e.iniciaTransacao(&erro));
        ASSERT_TRUE(e.preparaInclusao(&erro));
        e.modelo().adicionaItem(item(gen, ctx));
        const ResultadoGravacao r = GravacaoPedido(e, s).btnSalvar(campos(e, {}, {}));
        // Write permission is restored before the first ASSERT below. The folder is then writable
        // again whichever way the case ends.
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A failed backup must not undo the save: the order counts as saved and only the backup is
        // reported as failed.
        EXPECT_TRUE(r.gravado);
        EXPECT_FALSE(r.backupOk);
        ASSERT_EQ(rec.textos().size(), 1);
        EXPECT_TRUE(rec.textos().at(0).startsWith("Erro ao realizar BackUp ")) << rec.textos().at(0).toStdString();
        // The message must carry a reason after the fixed prefix.
        EXPECT_GT(rec.textos().at(0).size(), QString("Erro ao realizar BackUp ").size());
        // The order is saved, and the connection is usable again.
        QSqlQuery q(s.dm().conLite());
        // The count shows the connection works after the failed copy and holds the committed
        // order.
        ASSERT_TRUE(q.exec("select count(*) from PEDIDOS")) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        if (k.anteriorFica) {
            EXPECT_EQ(bytes(pasta + "/QVBD.DB3"), anterior);
        }
    }
}

// ---- Killed while saving -------------------------------------------------------------------------------------------

// The child: saves orders of 200 items one after the other until it is killed.
TEST(GravacaoFilho, GravaAteSerMorto) {
    // Set only by the parent test, which also supplies the work directory.
    const QString dir = qEnvironmentVariable(kVarFilho);
    if (dir.isEmpty())
        GTEST_SKIP() << "run by MortoDuranteAGravacao";
    test::MessageRecorder rec;
    test::ShellTeste s(dir);
    s.settings().sNoVendedor = "7";
    // Seeding with the process id gives each child run different items.
    QRandomGenerator gen(static_cast<quint32>(QCoreApplication::applicationPid()));
    ContextoItem ctx;
    // The marker is flushed at once so the parent starts its random delay only after the child's
    // setup is done.
    std::printf("pronto\n");
    std::fflush(stdout);
    // 200 orders of 200 items each make the save long enough for a random kill to land inside it.
    for (int n = 0; n < 200; ++n) {
        EdicaoPedido e(s.dm());
        QString erro;
        ASSERT_TRUE(e.iniciaTransacao(&erro)) << erro.toStdString();
        ASSERT_TRUE(e.preparaInclusao(&erro)) << erro.toStdString();
        for (int i = 0; i < 200; ++i)
            e.modelo().adicionaItem(item(gen, ctx));
        ASSERT_TRUE(GravacaoPedido(e, s).btnSalvar(campos(e, {}, {})).gravado) << rec.textos().join('\n').toStdString();
    }
}

TEST(GravacaoMorta, MortoDuranteAGravacaoDeixaOPedidoInteiroOuNada) {
    test::WorkDir dir;
    { test::ShellTeste preparo(dir.path()); }
    QRandomGenerator gen(42);
    int pedidosVistos = 0;
    int mortesNaTransacao = 0;
    for (int rodada = 0; rodada < 20; ++rodada) {
        SCOPED_TRACE(rodada);
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kVarFilho, dir.path());
        filho.setProcessEnvironment(env);
        // Runs this same test executable, filtered to the child test.
        filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=GravacaoFilho.*"});
        ASSERT_TRUE(filho.waitForStarted(10000));
        // Reads until the marker appears or the child stops running.
        while (!filho.readAllStandardOutput().contains("pronto") && filho.state() == QProcess::Running)
            filho.waitForReadyRead(100);
        // A delay of 5..399 ms places the kill at a random point of the saves.
        QThread::msleep(gen.bounded(5, 400));
        // A child that has already exited means it failed. Its stderr is shown in that case.
        ASSERT_EQ(filho.state(), QProcess::Running) << filho.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(filho.processId()), SIGKILL);
        ASSERT_TRUE(filho.waitForFinished(10000));

        // A journal left behind means the kill struck inside a transaction.
        if (QFile::exists(dir.file("QVBD.DB3-journal")))
            ++mortesNaTransacao;
        QString integridade;
        // The integrity result must be "ok" after every kill.
        test::conteudo(dir.file("QVBD.DB3"), &integridade);
        ASSERT_EQ(integridade, "ok");
        const QString nome = QStringLiteral("verifica");
        {
            // A separate named connection is opened, and it is removed only after the block has
            // destroyed the handles that use it.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", nome);
            db.setDatabaseName(dir.file("QVBD.DB3"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            // Every header has its 200 items and no item is without its header.
            ASSERT_TRUE(q.exec("select p.CODIGO_PED, count(i.CODIGO) from PEDIDOS p "
                               "left join PEDPROD i on i.CODIGO_PED = p.CODIGO_PED group by p.CODIGO_PED"));
            int pedidos = 0;
            while (q.next()) {
                ++pedidos;
                EXPECT_EQ(q.value(1).toInt(), 200) << "pedido " << q.value(0).toInt();
            }
            ASSERT_TRUE(q.exec("select count(*) from PEDPROD where CODIGO_PED not in (select CODIGO_PED from PEDIDOS)"));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), 0);
            // The number of complete orders never goes down between rounds, so committed orders
            // survive later kills.
            EXPECT_GE(pedidos, pedidosVistos);
            pedidosVistos = pedidos;
        }
        QSqlDatabase::removeDatabase(nome);
    }
    // The kills landed while orders were being saved, not only before the first.
    EXPECT_GT(pedidosVistos, 0);
    // The count of kills inside a transaction is recorded in the test output but not asserted.
    RecordProperty("mortes_dentro_da_transacao", mortesNaTransacao);
    std::printf("%d de 20 mortes dentro de uma transação; %d pedidos inteiros\n", mortesNaTransacao, pedidosVistos);
}

}  // namespace
