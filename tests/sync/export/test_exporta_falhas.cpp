// Faults during an export, against real MariaDB servers: whatever fails, the
// local orders stay pending (or carry the batch the server confirmed), no
// batch is complete without its rows, no order is sent twice, and the
// program goes on. Includes twenty devices exporting at once and a program
// killed between the server's commit and the local one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>

#include "data/SettingsService.h"

#include "AmbienteExportacao.h"

using namespace tv;
using namespace tv::test;

namespace {

using R = ExportacaoPedidos::Resultado;
using E = ExportacaoPedidos::Etapa;

// The helper executable is looked up in the directory of the running test binary.
QString processo() { return QCoreApplication::applicationDirPath() + QStringLiteral("/exporta_processo"); }

// Fixture for exports that go wrong. `antes` is the local snapshot taken right after the orders
// are written; a failed export must leave it unchanged.
class FalhaExportacao : public ::testing::Test {
protected:
    void prepara(const CoordsServidor& c, int pedidos = 3) {
        // The previous environment, and with it its local database, is destroyed before the new
        // one is built.
        amb.reset();
        amb = std::make_unique<AmbienteExportacao>(c);
        // Orders get map codes equal to their numbers: with the default of 3, orders 1, 2, 3 carry
        // maps 1, 2, 3.
        for (int i = 1; i <= pedidos; ++i) {
            PedidoTeste p;
            p.codigo = i;
            p.codMapa = i;
            amb->pedido(p);
        }
        antes = amb->retrato();
    }
    // Tests that return before `prepara` have no environment to inspect.
    void TearDown() override {
        if (!amb)
            return;
        // Every user message, every status line and every export status text is checked for the
        // server password.
        for (const QString& t : amb->msgs.textos() + amb->msgs.status() + amb->status.textos)
            EXPECT_FALSE(t.contains(amb->banco.senha())) << "a password was shown: " << qPrintable(t);
    }
    // The failed attempt left everything pending and nothing complete on the server.
    void nadaEnviado() {
        EXPECT_EQ(amb->retrato(), antes);
        // Only completed batches are counted here; a batch row left incomplete on the server is
        // not checked by this helper.
        EXPECT_EQ(amb->servidor("SELECT COUNT(*) FROM LOTE WHERE ST_EXPORTADO = 'S'"), "0");
        EXPECT_EQ(amb->servidor("SELECT COUNT(*) FROM pedidos"), "0");  // InnoDB: nothing of the attempt
        EXPECT_EQ(amb->servidor("SELECT COUNT(*) FROM pedprod"), "0");
        // `value` on an empty list yields an empty string, so a run that wrote no status fails
        // this comparison instead of crashing.
        EXPECT_EQ(amb->status.textos.value(amb->status.textos.size() - 1), QStringLiteral("E:Pedidos Não exportados"));
    }
    // The next export sends every order exactly once.
    void proximaExportacaoEnviaTudo(int pedidos = 3) {
        amb->msgs.limpa();
        // ASSERT leaves this helper at once, so the count checks never run after a failed export.
        ASSERT_EQ(amb->exporta(), R::Confirmado) << qPrintable(junta(amb->msgs.textos()));
        EXPECT_EQ(amb->servidor("SELECT COUNT(*) FROM pedidos"), QString::number(pedidos));
        // Total rows equal to distinct no_dav values means no order reached the server twice.
        EXPECT_EQ(amb->servidor("SELECT COUNT(DISTINCT no_dav) FROM pedidos"), QString::number(pedidos));
        // Every local order must now carry a batch.
        EXPECT_EQ(amb->valor("select count(*) from PEDIDOS where LOTE_WEB is null"), "0");
        EXPECT_TRUE(amb->lotesInconsistentes().isEmpty());
        EXPECT_TRUE(amb->linhasSoltas().isEmpty()) << qPrintable(junta(amb->linhasSoltas()));
    }
    std::unique_ptr<AmbienteExportacao> amb;
    QStringList antes;
};

// The cases share one environment, so each one repairs what it broke before the next case runs. At
// the end, one export must still send all three orders.
TEST_F(FalhaExportacao, RefusalsBeforeAnyRowLeaveNoBatchAndNothingChanged) {
    struct Caso {
        const char* nome;
        std::function<void(AmbienteExportacao&)> estraga;
        std::function<void(AmbienteExportacao&)> conserta;
        QString mensagem;
    };
    const QList<Caso> casos = {
        {"company publishing", [](AmbienteExportacao& a) { a.banco.executa("UPDATE STATUS SET EXPORTANDO = 'S'"); },
         [](AmbienteExportacao& a) { a.banco.executa("UPDATE STATUS SET EXPORTANDO = 'N'"); },
         QStringLiteral("A Empresa esta exportando as informações")},
        {"wrong password", [](AmbienteExportacao& a) { a.s.sBdMysqlWebSenha = QStringLiteral("errada99"); },
         [](AmbienteExportacao& a) { a.s.sBdMysqlWebSenha = a.banco.senha(); },
         QStringLiteral("Houve um problema ao Conectar ao Servidor: ")},
        {"empty salesperson", [](AmbienteExportacao& a) { a.s.wedtVendedor.clear(); },
         [](AmbienteExportacao& a) { a.s.wedtVendedor = QStringLiteral("3"); },
         QStringLiteral("Código do vendedor não informado")},
    };
    // The local orders are written before the first case, so every refusal happens with pending
    // orders present.
    prepara(servidorCompartilhado());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        amb->msgs.limpa();
        c.estraga(*amb);
        EXPECT_EQ(amb->exporta(), R::Falhou);
        EXPECT_TRUE(amb->msgs.contem(c.mensagem)) << qPrintable(junta(amb->msgs.textos()));
        EXPECT_EQ(amb->retrato(), antes);
        // Stricter than `nadaEnviado`: these refusals must not create even an incomplete batch
        // row.
        EXPECT_EQ(amb->servidor("SELECT COUNT(*) FROM LOTE"), "0");
        EXPECT_EQ(amb->servidor("SELECT COUNT(*) FROM pedidos"), "0");
        c.conserta(*amb);
    }
    proximaExportacaoEnviaTudo();
}

// A 400-character observation on order 2 is refused by the server. The message must name the
// order, its client and name, and the server column (OBS_PVE) that holds the local OBS_PED.
TEST_F(FalhaExportacao, ARowTheServerRefusesNamesTheOrderAndItsReason) {
    prepara(servidorCompartilhado());
    amb->dm->ExecutaSqlDiretoLocal(
        QStringLiteral("update PEDIDOS set OBS_PED = '%1', NOME = 'Bar do Zé' where CODIGO_PED = 2")
            .arg(QString(400, QChar('x'))));
    // The direct update changed the local state, so the snapshot is taken again before the export.
    antes = amb->retrato();
    EXPECT_EQ(amb->exporta([](ExportacaoPedidos& e) { e.defineLinhasPorInsercao(2, 2); }), R::Falhou);
    EXPECT_TRUE(amb->msgs.contem(QStringLiteral("Pedido 2 (cliente 101 - Bar do Zé) recusado pelo servidor: ")))
        << qPrintable(junta(amb->msgs.textos()));
    EXPECT_TRUE(amb->msgs.contem(QStringLiteral("OBS_PVE"))) << qPrintable(junta(amb->msgs.textos()));
    nadaEnviado();
    // Once the text is short again, the same orders go through; `antes` is retaken because this
    // update changed local state.
    amb->dm->ExecutaSqlDiretoLocal(QStringLiteral("update PEDIDOS set OBS_PED = 'curta' where CODIGO_PED = 2"));
    antes = amb->retrato();
    proximaExportacaoEnviaTudo();
}

TEST_F(FalhaExportacao, AServerTableMissingAColumnTheExportWritesFailsTheWholeBatch) {
    prepara(servidorCompartilhado());
    // Only the item table loses the column, yet no order of the batch may remain on the server.
    amb->banco.executa(QStringLiteral("ALTER TABLE pedprod DROP COLUMN COMPL_ITP"));
    EXPECT_EQ(amb->exporta(), R::Falhou);
    EXPECT_TRUE(amb->msgs.contem(QStringLiteral("COMPL_ITP"))) << qPrintable(junta(amb->msgs.textos()));
    nadaEnviado();
    amb->banco.executa(QStringLiteral("ALTER TABLE pedprod ADD COMPL_ITP varchar(100)"));
    proximaExportacaoEnviaTudo();
}

// Kills every server connection of the environment's user once, after the first order was sent,
// and expects the batch to roll back with all orders still pending locally.
TEST_F(FalhaExportacao, AConnectionDroppedAfterTheFirstOrdersLeavesEveryOrderPending) {
    prepara(servidorCompartilhado());
    bool derrubou = false;
    EXPECT_EQ(amb->exporta([&](ExportacaoPedidos& e) {
                  e.defineLinhasPorInsercao(1, 1);
                  e.aoEtapa = [&](E etapa, int n) {
                      if (etapa == E::PedidoEnviado && n == 1 && !derrubou) {
                          derrubou = true;
                          // GROUP_CONCAT builds one KILL statement per connection into @k. The 'DO
                          // 0' fallback keeps EXECUTE IMMEDIATE valid when no connection is found.
                          amb->banco.executa(QStringLiteral(
                              "SELECT GROUP_CONCAT(CONCAT('KILL ', ID, ';') SEPARATOR ' ') INTO @k FROM "
                              "information_schema.PROCESSLIST WHERE USER = '%1'; EXECUTE IMMEDIATE "
                              "IFNULL(@k, 'DO 0')")
                                                 .arg(amb->banco.usuario()));
                      }
                  };
              }),
              R::Falhou);
    // Proves the hook reached that step, so the failure came from the dropped connection.
    ASSERT_TRUE(derrubou);
    EXPECT_TRUE(amb->msgs.contem(QStringLiteral("Pedidos não exportados\r => "))) << qPrintable(junta(amb->msgs.textos()));
    nadaEnviado();
    proximaExportacaoEnviaTudo();
}

TEST_F(FalhaExportacao, AServerKilledMidExportLeavesEveryOrderPendingAndTheProgramGoesOn) {
    // A server of its own, because this test kills it and must not disturb the shared one.
    ServidorProprio servidor;
    prepara(servidor.coords());
    bool matou = false;
    EXPECT_EQ(amb->exporta([&](ExportacaoPedidos& e) {
                  e.defineLinhasPorInsercao(1, 1);
                  e.aoEtapa = [&](E etapa, int n) {
                      // The server dies after the second order is sent, in the middle of the
                      // batch.
                      if (etapa == E::PedidoEnviado && n == 2 && !matou) {
                          matou = true;
                          servidor.mata();
                      }
                  };
              }),
              R::Falhou);
    ASSERT_TRUE(matou);
    EXPECT_EQ(amb->retrato(), antes);
    // Still alive: the next attempt reports the absent server.
    amb->msgs.limpa();
    // A second export against the dead server must fail cleanly; the process carrying on is itself
    // part of what is checked.
    EXPECT_EQ(amb->exporta(), R::Falhou);
    EXPECT_TRUE(amb->msgs.contem(QStringLiteral("Houve um problema ao Conectar ao Servidor: ")));
    EXPECT_EQ(amb->retrato(), antes);
    EXPECT_EQ(contaPedidosPendentes(*amb->dm), 3);
}

// The child process commits the batch on the server and is killed before stamping its orders
// locally; the next export must recognise the batch instead of sending it again.
TEST_F(FalhaExportacao, AProgramKilledBetweenTheServerCommitAndTheLocalOneNeverSendsTwice) {
    prepara(servidorCompartilhado());
    const QString dir = amb->dir.path();
    // The local database is closed in the test process before the child opens the same directory.
    amb->dm.reset();  // the device's process owns the file now
    QProcess p;
    // With `--morre` the child raises SIGKILL at `ServidorConfirmado`, so a crash exit is the
    // expected result.
    p.start(processo(), {dir, QStringLiteral("--morre")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAllStandardError().constData();
    // The server holds the complete batch; locally nothing landed but the note.
    EXPECT_EQ(amb->servidor("SELECT CONCAT(COD_LOTE, ST_EXPORTADO, NO_PEDIDOS) FROM LOTE"), "1S3");
    // The database is reopened only after the child is gone.
    amb->dm = std::make_unique<Tdm>(dir);
    EXPECT_EQ(amb->valor("select count(*) from PEDIDOS where LOTE_WEB is null"), "3");
    // LOTE_ENVIO keeps batch 1, the batch the server confirmed but that was never stamped locally.
    EXPECT_EQ(amb->coluna("select COD_LOTE from LOTE_ENVIO"), QStringList{"1"});

    // The next export stamps them from the server's rows and sends nothing.
    EXPECT_EQ(amb->exporta(), R::NadaPendente) << qPrintable(junta(amb->msgs.textos()));
    // The three orders are stamped with batch 1 and status 'S' from the server's rows.
    EXPECT_EQ(amb->coluna("select CODIGO_PED || ':' || LOTE_WEB || ':' || STATUS_PED from PEDIDOS order by 1"),
              (QStringList{"1:1:S", "2:1:S", "3:1:S"}));
    // Six items: three orders with two default items each.
    EXPECT_EQ(amb->valor("select count(*) from PEDPROD where LOTE_WEB = 1"), "6");
    EXPECT_EQ(amb->valor("select count(*) from LOTE_ENVIO"), "0");
    EXPECT_EQ(amb->servidor("SELECT COUNT(*) FROM pedidos"), "3");
    EXPECT_EQ(amb->servidor("SELECT COUNT(*) FROM LOTE"), "1");

    // An order taken since then goes alone in the next batch.
    PedidoTeste p4;
    // Order 4 gets batch 2, so the server's numbering continues after the recovered batch.
    p4.codigo = 4;
    amb->pedido(p4);
    ASSERT_EQ(amb->exporta(), R::Confirmado) << qPrintable(junta(amb->msgs.textos()));
    EXPECT_EQ(amb->servidorColuna("SELECT CONCAT(no_dav, ':', NO_LOTE) FROM pedidos ORDER BY no_dav"),
              (QStringList{"1:1", "2:1", "3:1", "4:2"}));
}

// Twenty devices, each with its own local database and salesperson, export
// at the same moment into one company database.
void vinteExportadores(bool chaveNoLote) {
    // Drives twenty concurrent exports into one server; `chaveNoLote` false drops LOTE's primary
    // key, so batch numbers must stay distinct without it.
    BancoServidor banco(servidorCompartilhado());
    banco.carregaDemo();
    if (!chaveNoLote)
        banco.executa(QStringLiteral("ALTER TABLE LOTE DROP PRIMARY KEY"));
    // 20 devices with 15 orders each give the 300 server orders checked below.
    constexpr int kDispositivos = 20;
    constexpr int kPedidos = 15;
    std::vector<std::unique_ptr<WorkDir>> dirs;
    for (int d = 0; d < kDispositivos; ++d) {
        dirs.push_back(std::make_unique<WorkDir>());
        MessageRecorder msgs;
        Tdm dm(dirs.back()->path());
        Settings s;
        // Device d is provisioned as salesperson 100+d, which tells its orders and its batch apart
        // on the server.
        ASSERT_TRUE(GravaDadosVendedor(dm, s, banco.provisionamento(100 + d), QString()));
        // Each order has one item whose key equals the order number; keys repeat across devices,
        // which are separate local databases.
        for (int i = 1; i <= kPedidos; ++i) {
            QSqlQuery q(dm.conLite());
            ASSERT_TRUE(q.exec(QStringLiteral(
                "insert into PEDIDOS (CODIGO_PED, DATA_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, COD_TM_PED, CODDOC_PED, "
                "COD_VE_PED, STATUS_PED) values (%1, '2026-03-14', 101, 7, 10, 51, 3, %2, 'V')")
                                   .arg(i)
                                   .arg(100 + d)));
            ASSERT_TRUE(q.exec(QStringLiteral("insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED) "
                                              "values (%1, %1, 1001, 'P')")
                                   .arg(i)));
        }
    }
    // Every process is started before any is waited on, so the exports overlap.
    std::vector<std::unique_ptr<QProcess>> procs;
    for (auto& d : dirs) {
        procs.push_back(std::make_unique<QProcess>());
        procs.back()->setProcessChannelMode(QProcess::MergedChannels);
        procs.back()->start(processo(), {d->path()});
    }
    // Each process gets up to 120 seconds, and its merged output is shown on a non-zero exit.
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().constData();
    }
    // 20 completed batches and 20 LOTE rows in total: one batch per device and no stray batch.
    EXPECT_EQ(banco.valor("SELECT COUNT(DISTINCT COD_LOTE) FROM LOTE WHERE ST_EXPORTADO = 'S'"), "20");
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM LOTE"), "20");
    // Every order in exactly one batch, each batch one device's, counts matching.
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM (SELECT codvend_ped, no_dav FROM pedidos GROUP BY codvend_ped, "
                          "no_dav HAVING COUNT(*) <> 1) d"),
              "0");
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM pedidos"), QString::number(kDispositivos * kPedidos));
    // Every batch holds orders of exactly one salesperson.
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM (SELECT NO_LOTE FROM pedidos GROUP BY NO_LOTE HAVING "
                          "COUNT(DISTINCT codvend_ped) <> 1) d"),
              "0");
    // Each batch's counts must match its rows, and COD_VENDEDOR must be the salesperson of its
    // orders.
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM LOTE l WHERE l.NO_PEDIDOS <> (SELECT COUNT(*) FROM pedidos p WHERE "
                          "p.NO_LOTE = l.COD_LOTE) OR l.NO_PED_PRODUTOS <> (SELECT COUNT(*) FROM pedprod i WHERE "
                          "i.NO_LOTE = l.COD_LOTE) OR l.COD_VENDEDOR <> (SELECT MIN(codvend_ped) FROM pedidos p "
                          "WHERE p.NO_LOTE = l.COD_LOTE)"),
              "0");
    // Locally every order carries its device's batch.
    for (auto& d : dirs) {
        // Each local database is opened again after its process has exited.
        Tdm dm(d->path());
        QSqlQuery q(dm.conLite());
        // Exactly one distinct batch and no null LOTE_WEB: all 15 orders of the device went in the
        // same batch.
        ASSERT_TRUE(q.exec("select count(distinct LOTE_WEB), count(*), sum(LOTE_WEB is null) from PEDIDOS") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_EQ(q.value(2).toInt(), 0);
    }
}

// Same scenario with and without a primary key on LOTE.
TEST(ExportadoresConcorrentes, TwentyDevicesGetTwentyBatchesOnALoteWithAKey) { vinteExportadores(true); }
TEST(ExportadoresConcorrentes, TwentyDevicesGetTwentyBatchesOnALoteWithoutAKey) { vinteExportadores(false); }

}  // namespace
