// tarvelle --export (and --import --export): no window, no question, the
// outcome in the exit status and the terminal output.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlQuery>

#include "AmbienteExportacao.h"

using namespace tv;
using namespace tv::test;

namespace {

// `codigo` stays -1 and `saida` empty when the program does not finish in time.
struct Execucao {
    int codigo = -1;
    QString saida;
};

Execucao tarvelle(const QString& dir, const QStringList& opcoes) {
    QProcess p;
    // Merged channels keep stdout and stderr in one text, in order, for the output checks.
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without DISPLAY no window can open, so the run must be fully headless.
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(binaryDir() + QStringLiteral("/src/app/tarvelle"), QStringList{QStringLiteral("--workdir"), dir} + opcoes);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// Runs the real program four times on one installation. The checks cover the exit status, the text
// it prints and what reaches the server.
TEST(ExportacaoHeadless, ExitStatusAndOutputSayWhatHappened) {
    auto amb = std::make_unique<AmbienteExportacao>(servidorCompartilhado());
    // Order 1 and order 2, each with the two default items, give "2 pedido(s), 4 item(ns)".
    amb->pedido({});
    PedidoTeste p2;
    p2.codigo = 2;
    amb->pedido(p2);
    const QString dir = amb->dir.path();
    const QString senha = amb->banco.senha();
    // The local database is closed so the program opens the directory itself.
    amb->dm.reset();

    Execucao e = tarvelle(dir, {QStringLiteral("--export")});
    EXPECT_EQ(e.codigo, 0) << qPrintable(e.saida);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Pedidos pendentes: 2"))) << qPrintable(e.saida);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Lote 1 confirmado: 2 pedido(s), 4 item(ns)"))) << qPrintable(e.saida);
    EXPECT_FALSE(e.saida.contains(senha));
    EXPECT_EQ(amb->servidor("SELECT NO_PEDIDOS FROM LOTE WHERE ST_EXPORTADO = 'S'"), "2");

    // A second run with nothing pending still exits 0.
    e = tarvelle(dir, {QStringLiteral("--export")});
    EXPECT_EQ(e.codigo, 0) << qPrintable(e.saida);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Nenhum pedido pendente"))) << qPrintable(e.saida);

    // A failing export stops --import --export before the import.
    amb->banco.executa(QStringLiteral("UPDATE STATUS SET EXPORTANDO = 'S'"));
    {
        // The scoped `Tdm` closes before the program runs, so the new order 3 is on disk as a
        // pending order.
        Tdm dm(dir);
        QSqlQuery q(dm.conLite());
        ASSERT_TRUE(q.exec("insert into PEDIDOS (CODIGO_PED, DATA_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, COD_TM_PED, "
                           "CODDOC_PED, COD_VE_PED, STATUS_PED) values (3, '2026-03-14', 101, 7, 1, 51, 3, 3, 'V')"));
    }
    e = tarvelle(dir, {QStringLiteral("--import"), QStringLiteral("--export")});
    EXPECT_EQ(e.codigo, 1) << qPrintable(e.saida);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("A Empresa esta exportando"))) << qPrintable(e.saida);
    // No "Importando" text means the failed export stopped the run before the import began.
    EXPECT_FALSE(e.saida.contains(QStringLiteral("Importando"))) << qPrintable(e.saida);

    // Both succeed: the export first, then the import.
    amb->banco.executa(QStringLiteral("UPDATE STATUS SET EXPORTANDO = 'N'"));
    // Batch 2 holds order 3.
    e = tarvelle(dir, {QStringLiteral("--import"), QStringLiteral("--export")});
    EXPECT_EQ(e.codigo, 0) << qPrintable(e.saida);
    const qsizetype exportou = e.saida.indexOf(QStringLiteral("Lote 2 confirmado"));
    const qsizetype importou = e.saida.indexOf(QStringLiteral("Importando Clientes processando"));
    EXPECT_GE(exportou, 0) << qPrintable(e.saida);
    // The export text must come before the import text.
    EXPECT_GT(importou, exportou) << qPrintable(e.saida);
    EXPECT_FALSE(e.saida.contains(senha));
}

TEST(ExportacaoHeadless, AnInstallationWithoutSettingsExitsWithOne) {
    WorkDir dir;
    // A fresh empty directory has no settings, so the export cannot run.
    const Execucao e = tarvelle(dir.path(), {QStringLiteral("--export")});
    EXPECT_EQ(e.codigo, 1) << qPrintable(e.saida);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Exportação não realizada"))) << qPrintable(e.saida);
}

}  // namespace
