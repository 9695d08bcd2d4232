// The export of pending orders against a real MariaDB server: what lands on
// the server, column by column; what the local orders carry afterwards; and
// the batch rules (numbering, map codes, nothing pending, sent orders).
#include <QSqlQuery>

#include <gtest/gtest.h>

#include "AmbienteExportacao.h"

using namespace tv;
using namespace tv::test;

namespace {

using R = ExportacaoPedidos::Resultado;

// Each test builds a new environment on the shared server.
class Exportacao : public ::testing::Test {
protected:
    void SetUp() override { amb = std::make_unique<AmbienteExportacao>(servidorCompartilhado()); }
    // After every test no shown text contains the password and no completed batch disagrees with
    // its rows.
    void TearDown() override {
        for (const QString& t : amb->msgs.textos() + amb->msgs.status() + amb->status.textos)
            EXPECT_FALSE(t.contains(amb->banco.senha())) << "a password was shown: " << qPrintable(t);
        EXPECT_TRUE(amb->lotesInconsistentes().isEmpty()) << qPrintable(junta(amb->lotesInconsistentes()));
    }
    std::unique_ptr<AmbienteExportacao> amb;
};

TEST_F(Exportacao, AFirstBatchOnAnEmptyLoteCarriesEveryColumnAndStampsTheOrders) {
    amb->pedido({});  // 90 + 10 + 5, map 1, 2 items
    PedidoTeste p2;
    p2.codigo = 2;
    p2.cliente = 102;
    p2.nome = QStringLiteral("Padaria São João");
    // Map code 0 is mapped to map 1 on the server.
    p2.codMapa = 0;
    p2.itens = 1;
    amb->pedido(p2);

    ASSERT_EQ(amb->exporta(), R::Confirmado) << qPrintable(junta(amb->msgs.textos()));
    EXPECT_EQ(amb->servidor("SELECT COUNT(*) FROM LOTE"), "1");
    // Expected batch 1 of salesperson 3 with 2 orders and 3 items (2 + 1), map 1, and routes "1/"
    // from map codes 1 and 0.
    EXPECT_EQ(amb->servidor("SELECT CONCAT_WS('|', COD_LOTE, COD_VENDEDOR, NO_PEDIDOS, NO_PED_PRODUTOS, NO_MAPA, "
                            "ROTAS, ST_EXPORTADO, IFNULL(ST_importado, '<null>')) FROM LOTE"),
              "1|3|2|3|1|1/|S|");
    // form_pgto arrives as 0 here even though the order has `formaPgto` 4; the next test shows it
    // follows CFG_FPGTO.
    EXPECT_EQ(amb->servidor("SELECT CONCAT_WS('|', cod_cli, nome, cond_pgto, vr_total, vr_desc, VR_ACRE, "
                            "CONCAT('[', tbl_preco, ']'), tipo_ped, no_dav, IFNULL(obs_ped, '<null>'), NO_LOTE, "
                            "data_ped, status_ped, codvend_ped, form_pgto, filial, cod_mapa, OBS_PVE, "
                            "IFNULL(no_nf_col, '<null>'), CODDOC_PED) FROM pedidos WHERE no_dav = '1'"),
              "101|Mercado Bom Preço|7|105.0000|10.0000|0.0000|[]|51|1|<null>|1|2026-03-14 00:00:00|S|3|0|1|"
              "000001|entregar cedo|<null>|3");
    // Map code 0 is sent as map 1.
    EXPECT_EQ(amb->servidor("SELECT cod_mapa FROM pedidos WHERE no_dav = '2'"), "000001");
    // Item values come from `gravaPedidoTeste`: quantity 2, unit price 12.5, total 25. DESC_P_PED
    // 1.5 lands in DESC_P_PED and DESC_PED 0.25 in vr_desc.
    EXPECT_EQ(amb->servidorColuna("SELECT CONCAT_WS('|', no_dav, codpro_ped, qtde, vr_unit, vr_vendido, vr_desc, "
                                  "DESC_P_PED, ACREC_P_PED, ACREC_PED, vr_total, item_status, NO_LOTE, "
                                  "IFNULL(MEDI_ITP, '<null>'), IFNULL(PROC_ITP, '<null>'), COMPL_ITP) "
                                  "FROM pedprod ORDER BY no_dav, codpro_ped"),
              (QStringList{"1|1001|2.0000|12.5000|12.5000|0.2500|1.5000|0.0000|0.0000|25.0000|S|1|<null>|<null>|compl 1",
                           "1|1002|2.0000|12.5000|12.5000|0.2500|1.5000|0.0000|0.0000|25.0000|S|1|<null>|<null>|compl 2",
                           "2|1001|2.0000|12.5000|12.5000|0.2500|1.5000|0.0000|0.0000|25.0000|S|1|<null>|<null>|compl 1"}));
    // Server-numbered keys.
    EXPECT_EQ(amb->servidor("SELECT COUNT(DISTINCT codigo_ped) FROM pedidos"), "2");

    // Locally both orders are stamped with batch 1 and status 'S'.
    EXPECT_EQ(amb->coluna("select CODIGO_PED || ':' || LOTE_WEB || ':' || STATUS_PED from PEDIDOS order by 1"),
              (QStringList{"1:1:S", "2:1:S"}));
    EXPECT_EQ(amb->valor("select count(*) from PEDPROD where LOTE_WEB = 1"), "3");
    // A confirmed export leaves nothing in LOTE_ENVIO.
    EXPECT_EQ(amb->valor("select count(*) from LOTE_ENVIO"), "0");
    EXPECT_TRUE(amb->msgs.contem(QStringLiteral("Exportação realizada com Sucesso.")));
    EXPECT_EQ(amb->status.textos.last(), QStringLiteral("F:Finalizado"));
    EXPECT_TRUE(amb->linhasSoltas().isEmpty()) << qPrintable(junta(amb->linhasSoltas()));

    // Sent orders are never sent again; nothing pending opens no batch.
    amb->msgs.limpa();
    // With nothing pending the server keeps its single batch and its two orders.
    EXPECT_EQ(amb->exporta(), R::NadaPendente);
    EXPECT_TRUE(amb->msgs.contem(QStringLiteral("Nenhum pedido a ser Exportado!")));
    EXPECT_EQ(amb->servidor("SELECT COUNT(*) FROM LOTE"), "1");
    EXPECT_EQ(amb->servidor("SELECT COUNT(*) FROM pedidos"), "2");

    // A later order gets the next batch number.
    PedidoTeste p3;
    p3.codigo = 3;
    amb->pedido(p3);
    // The new batch gets number 2 while orders 1 and 2 keep batch 1.
    ASSERT_EQ(amb->exporta(), R::Confirmado) << qPrintable(junta(amb->msgs.textos()));
    EXPECT_EQ(amb->servidorColuna("SELECT CONCAT(no_dav, ':', NO_LOTE) FROM pedidos ORDER BY no_dav"),
              (QStringList{"1:1", "2:1", "3:2"}));
}

TEST_F(Exportacao, AnOrderStampedBeforeIsNeverSentAndThePaymentFormFollowsTheOption) {
    PedidoTeste velho;
    velho.codigo = 1;
    // Batch 7 makes this order already sent ('S'), so the export must skip it.
    velho.lote = 7;
    amb->pedido(velho);
    PedidoTeste novo;
    novo.codigo = 2;
    novo.formaPgto = 4;
    amb->pedido(novo);
    // With CFG_FPGTO set to "S" the order's payment form 4 reaches the server.
    amb->s.CFG_FPGTO = QStringLiteral("S");
    ASSERT_EQ(amb->exporta(), R::Confirmado) << qPrintable(junta(amb->msgs.textos()));
    EXPECT_EQ(amb->servidorColuna("SELECT CONCAT(no_dav, ':', form_pgto) FROM pedidos"), QStringList{"2:4"});
    EXPECT_EQ(amb->servidor("SELECT COUNT(*) FROM pedprod"), "2");
    EXPECT_EQ(amb->coluna("select CODIGO_PED || ':' || LOTE_WEB from PEDIDOS order by 1"),
              (QStringList{"1:7", "2:1"}));
    // The skipped order's two items keep their old batch 7.
    EXPECT_EQ(amb->valor("select count(*) from PEDPROD where LOTE_WEB = 7"), "2");
}

// Names with quotes, ampersands, semicolons and SQL text must reach the server byte for byte.
TEST_F(Exportacao, TextsWithQuotesAccentsAndSemicolonsArriveUnchanged) {
    const QStringList nomes = {QStringLiteral("D'Ávila & Filhos; Ltda"), QStringLiteral("Açougue \"Boi\" Gordo"),
                               QStringLiteral("x'); DROP TABLE pedidos; --")};
    for (int i = 0; i < nomes.size(); ++i) {
        PedidoTeste p;
        p.codigo = i + 1;
        p.nome = nomes[i];
        // Each observation is padded with 'é' to 280 characters plus the 5 of " ção ", 285 in all.
        p.obs = nomes[i] + QStringLiteral(" ção ") + QString(280 - nomes[i].size(), QChar(u'é'));
        amb->pedido(p);
    }
    ASSERT_EQ(amb->exporta(), R::Confirmado) << qPrintable(junta(amb->msgs.textos()));
    // no_dav is compared as a number, so server order matches local order.
    EXPECT_EQ(amb->servidorColuna("SELECT nome FROM pedidos ORDER BY CAST(no_dav AS UNSIGNED)"), nomes);
    EXPECT_EQ(amb->servidorColuna("SELECT OBS_PVE FROM pedidos ORDER BY CAST(no_dav AS UNSIGNED)"),
              amb->coluna("select OBS_PED from PEDIDOS order by CODIGO_PED"));
}

// Texts are escaped by the client library for the session: a server that
// takes backslashes literally (NO_BACKSLASH_ESCAPES) must get the same texts.
TEST_F(Exportacao, BackslashesAndFourByteCharactersArriveUnchangedInEitherEscapingMode) {
    // Inputs include backslashes at the end of a string, already escaped quotes, tab, newline and
    // a four-byte emoji.
    const QStringList nomes = {QStringLiteral("C:\\pasta\\nova"), QStringLiteral("barra no fim \\"),
                               QStringLiteral("\\' aspas já escapadas \\\\'"), QStringLiteral("tab\tlinha\nfim 😀")};
    struct Caso {
        bool semBarra;
        QString modo;
    };
    // The first round keeps the server's mode; the second adds NO_BACKSLASH_ESCAPES to the
    // export's session.
    const Caso casos[] = {{false, QString()}, {true, QStringLiteral("NO_BACKSLASH_ESCAPES")}};
    // Order numbers keep growing across rounds (1 to 4, then 5 to 8), so each round exports only
    // its own four orders.
    qint64 codigo = 0;
    for (const Caso& c : casos) {
        for (const QString& n : nomes) {
            PedidoTeste p;
            p.codigo = ++codigo;
            p.nome = n;
            p.obs = n + n;
            p.itens = 1;
            amb->pedido(p);
        }
        QString modoVisto;
        ASSERT_EQ(amb->exporta([&](ExportacaoPedidos& e) {
                      // The mode is changed on the export's own server connection once the batch
                      // exists, so it applies to the rows written after that.
                      e.aoEtapa = [&](ExportacaoPedidos::Etapa et, int) {
                          if (et != ExportacaoPedidos::Etapa::LoteCriado)
                              return;
                          QSqlQuery q(amb->dm->conMysql());
                          // The first round only reads the mode without changing it.
                          if (c.semBarra)
                              q.exec(QStringLiteral(
                                  "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')"));
                          if (q.exec(QStringLiteral("SELECT @@SESSION.sql_mode")) && q.next())
                              modoVisto = q.value(0).toString();
                      };
                  }),
                  R::Confirmado)
            << qPrintable(junta(amb->msgs.textos()));
        // Confirms the mode really was in effect, or absent, during the round.
        EXPECT_EQ(modoVisto.contains(QStringLiteral("NO_BACKSLASH_ESCAPES")), c.semBarra) << qPrintable(modoVisto);
        // The round's batch is the highest LOTE_WEB stamped locally.
        const QString lote = amb->valor(QStringLiteral("select max(LOTE_WEB) from PEDIDOS"));
        // Only this round's batch is compared, so rows from the earlier round do not interfere.
        EXPECT_EQ(amb->servidorColuna(QStringLiteral("SELECT nome FROM pedidos WHERE NO_LOTE = %1 "
                                                     "ORDER BY CAST(no_dav AS UNSIGNED)")
                                          .arg(lote)),
                  nomes)
            << qPrintable(c.modo);
        EXPECT_EQ(amb->servidorColuna(QStringLiteral("SELECT OBS_PVE FROM pedidos WHERE NO_LOTE = %1 "
                                                     "ORDER BY CAST(no_dav AS UNSIGNED)")
                                          .arg(lote)),
                  amb->coluna(QStringLiteral("select OBS_PED from PEDIDOS where LOTE_WEB = %1 order by CODIGO_PED")
                                  .arg(lote)))
            << qPrintable(c.modo);
    }
}

// The export adds the five dropped optional columns back and the batch still goes through.
TEST_F(Exportacao, MissingOptionalServerColumnsAreAddedAndTheBatchGoesThrough) {
    amb->banco.executa(QStringLiteral("ALTER TABLE pedidos DROP COLUMN CODDOC_PED, DROP COLUMN no_nf_col, "
                                      "DROP COLUMN ser_nf_col, DROP COLUMN dt_nf_col, DROP COLUMN vr_nf_col"));
    amb->pedido({});
    ASSERT_EQ(amb->exporta(), R::Confirmado) << qPrintable(junta(amb->msgs.textos()));
    // Ordered by position, so the columns must come back in this order.
    EXPECT_EQ(amb->servidorColuna("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                  "AND TABLE_NAME = 'pedidos' AND COLUMN_NAME IN ('CODDOC_PED', 'no_nf_col', "
                                  "'ser_nf_col', 'dt_nf_col', 'vr_nf_col') ORDER BY ORDINAL_POSITION"),
              (QStringList{"CODDOC_PED", "no_nf_col", "ser_nf_col", "dt_nf_col", "vr_nf_col"}));
    // CODDOC_PED carries the 3 written by `gravaPedidoTeste` into the re-added column.
    EXPECT_EQ(amb->servidor("SELECT CODDOC_PED FROM pedidos"), "3");
}

// With CFG_TP_EMP "9", the export also sends the document columns of the order and four item
// columns.
TEST_F(Exportacao, ARetreadingCompanySendsTheTyreAndDocumentColumns) {
    amb->s.CFG_TP_EMP = QStringLiteral("9");
    // These local columns must exist before the order is written and updated.
    ASSERT_TRUE(amb->dm->addCampoTabelaLocal("pedidos", "no_nf_col", "integer", "DEFAULT NULL"));
    for (const char* c : {"ser_nf_col", "dt_nf_col", "vr_nf_col"})
        ASSERT_TRUE(amb->dm->addCampoTabelaLocal("pedidos", c, "varchar(20)", "DEFAULT NULL"));
    amb->pedido({});
    // The update has no WHERE clause, so both items of the order get the same values.
    amb->dm->ExecutaSqlDiretoLocal("update PEDIDOS set no_nf_col = 4512, ser_nf_col = 'A1', dt_nf_col = '2026-03-01', "
                                   "vr_nf_col = 310.5; update PEDPROD set MEDIDA_PED = 11, MODELO_PED = 22, "
                                   "DESENHO_PED = 33, NOFOGO_PED = 'F-77'");
    ASSERT_EQ(amb->exporta(), R::Confirmado) << qPrintable(junta(amb->msgs.textos()));
    EXPECT_EQ(amb->servidor("SELECT CONCAT_WS('|', no_nf_col, ser_nf_col, DATE(dt_nf_col), vr_nf_col) FROM pedidos"),
              "4512|A1|2026-03-01|310.5000");
    EXPECT_EQ(amb->servidorColuna("SELECT CONCAT_WS('|', MEDI_ITP, MODE_ITP, DESEN_ITP, NOFOGO_ITP) FROM pedprod"),
              (QStringList{"11|22|33|F-77", "11|22|33|F-77"}));
}

// One table case: the map codes passed to `nota`, then the expected routes and map number.
struct CasoMapa {
    QList<int> codigos;
    QString rotas;
    int noMapa;
};

// Expected results: duplicates appear once ({1,1,1} gives "1/"), and note order does not matter
// ({2,3} and {3,2} both give "2/3/"). Codes 0 and -4 are listed as route 1.
TEST(MapasLote, RoutesAndMapNumberFollowTheMapCodesOfTheBatch) {
    const QList<CasoMapa> casos = {
        {{0}, "1/", 1},       {{2, 3}, "2/3/", 3}, {{3, 2}, "2/3/", 3}, {{1, 2}, "1/2/", 2},
        {{5}, "1", 1},        {{-4, 3}, "1/3/", 3}, {{1, 1, 1}, "1/", 1}, {{1, 2, 3, 9}, "1/2/3/", 3},
    };
    for (const CasoMapa& c : casos) {
        MapasLote m;
        for (int cod : c.codigos)
            m.nota(cod);
        EXPECT_EQ(m.rotas(), c.rotas) << c.rotas.toStdString();
        EXPECT_EQ(m.noMapa(), c.noMapa) << c.rotas.toStdString();
    }
    // Map codes are zero-padded to six digits, and 0 is sent as 1.
    EXPECT_EQ(codMapaServidor(0), "000001");
    EXPECT_EQ(codMapaServidor(1), "000001");
    EXPECT_EQ(codMapaServidor(37), "000037");
}

// Three orders on maps 2, 3 and 3 form one batch.
TEST_F(Exportacao, TheBatchOfMixedMapCodesIsCompletedWithItsRoutes) {
    int codigo = 0;
    for (int mapa : {2, 3, 3}) {
        PedidoTeste p;
        p.codigo = ++codigo;
        p.codMapa = mapa;
        amb->pedido(p);
    }
    ASSERT_EQ(amb->exporta(), R::Confirmado) << qPrintable(junta(amb->msgs.textos()));
    // The batch lists each route once, and its map number is 3.
    EXPECT_EQ(amb->servidor("SELECT CONCAT(ROTAS, '|', NO_MAPA) FROM LOTE"), "2/3/|3");
    EXPECT_EQ(amb->servidorColuna("SELECT cod_mapa FROM pedidos ORDER BY no_dav"),
              (QStringList{"000002", "000003", "000003"}));
}

}  // namespace
