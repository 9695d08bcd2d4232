// tarvelle --import: a configured, imported installation from an empty
// directory and a provisioning file, with no window and no question asked.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <QSqlQuery>

#include "AmbienteImportacao.h"
#include "sync/uImportaRegistros.h"

using namespace tv;
using namespace tv::test;

namespace {

// Writes the record as KEY=value lines, one per field. An ASSERT that fails here returns only from
// this helper, and the calling test keeps running.
void escreveProvisionamento(const QString& arquivo, const RegistroProvisionamento& r) {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString t = QStringLiteral("COPIA=%1\nEMPRESA=%2\nVENDEDOR=%3\nNOME_VEN=%4\nSERVER_VEN=%5\nBD_VEN=%6\n"
                                     "BD_USER=%7\nBD_SENHA=%8\n")
                          .arg(r.COPIA, r.EMPRESA, r.VENDEDOR, r.NOME_VEN, r.SERVER_VEN, r.BD_VEN, r.BD_USER, r.BD_SENHA);
    f.write(t.toUtf8());
}

// Opens its own `Tdm` over the directory for each query, so the value comes from the file the
// headless run left on disk. A failed query or a missing row gives `<erro>`.
QString valorLocal(const QString& dir, const QString& sql) {
    Tdm dm(dir);
    QSqlQuery q(dm.conLite());
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<erro>");
    return q.value(0).toString();
}

}  // namespace

TEST(ImportacaoHeadless, EmptyDirectoryBecomesAConfiguredImportedInstallation) {
    BancoServidor banco(servidorCompartilhado());
    banco.carregaDemo();
    WorkDir dir;
    const QString prov = dir.file(QStringLiteral("empresa.ini"));
    // The record is for salesperson 5 with an accented name. The DADOS check below expects that
    // number and name, together with the company's CNPJ, in the settings row.
    escreveProvisionamento(prov, banco.provisionamento(5, QStringLiteral("Márcia Brandão")));

    MessageRecorder msgs;
    EXPECT_EQ(ImportacaoHeadless(dir.path(), prov, msgs), 0) << qPrintable(junta(msgs.textos()));
    EXPECT_EQ(valorLocal(dir.path(), QStringLiteral("select count(*) from CLIENTES")), QStringLiteral("120"));
    EXPECT_EQ(valorLocal(dir.path(), QStringLiteral("select VENDEDOR||'|'||NOME_VEN||'|'||CNPJ from DADOS")),
              QStringLiteral("5|Márcia Brandão|12345678000195"));
    // Status texts went to the status line; no question was asked.
    EXPECT_TRUE(msgs.status().contains(QStringLiteral("Importando Clientes processando")));
    EXPECT_TRUE(msgs.status().contains(QStringLiteral("Finalizado")));
    // A dialog of type PERGUNTA would mean the run stopped to ask a question, which a windowless
    // run must never do.
    for (const Registro& r : msgs.registros())
        EXPECT_NE(r.dialogo.tipo, QStringLiteral("PERGUNTA"));
    for (const QString& t : msgs.textos() + msgs.status())
        EXPECT_FALSE(t.contains(banco.senha()));

    // A configured installation imports again without a provisioning file.
    MessageRecorder msgs2;
    // The empty provisioning path means this run depends only on the settings row that the first
    // run saved in the directory.
    EXPECT_EQ(ImportacaoHeadless(dir.path(), QString(), msgs2), 0) << qPrintable(junta(msgs2.textos()));
}

TEST(ImportacaoHeadless, FailuresEndWithExitStatusOne) {
    BancoServidor banco(servidorCompartilhado());
    banco.carregaDemo();
    {
        // No provisioning record for a new installation.
        WorkDir dir;
        MessageRecorder msgs;
        // A new directory with no provisioning gives exit status 1 and at least one message, and
        // the DADOS settings table stays empty.
        EXPECT_EQ(ImportacaoHeadless(dir.path(), QString(), msgs), 1);
        EXPECT_FALSE(msgs.textos().isEmpty());
        EXPECT_EQ(valorLocal(dir.path(), QStringLiteral("select count(*) from DADOS")), QStringLiteral("0"));
    }
    {
        // The company is publishing: refused, nothing imported.
        WorkDir dir;
        // The file is written into the directory while an empty path is passed. The exporting
        // refusal below can only be reached if the run picks that file up and connects.
        escreveProvisionamento(dir.file(QStringLiteral("provision.ini")), banco.provisionamento());
        banco.executa(QStringLiteral("UPDATE STATUS SET EXPORTANDO = 'S'"));
        MessageRecorder msgs;
        EXPECT_EQ(ImportacaoHeadless(dir.path(), QString(), msgs), 1);
        EXPECT_TRUE(msgs.contem(QStringLiteral("A Empresa esta exportando as informações")));
        // Zero clients shows the refusal came before any table was filled.
        EXPECT_EQ(valorLocal(dir.path(), QStringLiteral("select count(*) from CLIENTES")), QStringLiteral("0"));
    }
}

TEST(ImportacaoHeadless, DemoServerScriptProvisionsAnImportableInstallation) {
    QTemporaryDir demo;
    auto roda = [&](const QString& cmd, QString* saida) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {sourceDir() + QStringLiteral("/scripts/demo-server.sh"), cmd, demo.path()});
        // Each script call waits at most 180000 ms. The channels are merged, so errors and normal
        // output both reach the failure text.
        p.waitForFinished(180000);
        *saida = QString::fromUtf8(p.readAll());
        return p.exitCode();
    };
    QString saida;
    ASSERT_EQ(roda(QStringLiteral("start"), &saida), 0) << qPrintable(saida);
    // `Para` calls stop from its destructor, so the demo server is stopped even when a later
    // ASSERT leaves the test early. It is built only after start succeeded.
    struct Para {
        std::function<void()> f;
        ~Para() { f(); }
    } para{[&] {
        QString s;
        roda(QStringLiteral("stop"), &s);
    }};

    QSettings ini(demo.filePath(QStringLiteral("provision.ini")), QSettings::IniFormat);
    for (const char* chave : {"COPIA", "EMPRESA", "VENDEDOR", "NOME_VEN", "SERVER_VEN", "BD_VEN", "BD_USER", "BD_SENHA"})
        EXPECT_FALSE(ini.value(QLatin1String(chave)).toString().isEmpty()) << chave;
    EXPECT_TRUE(ini.value(QStringLiteral("SERVER_VEN")).toString().startsWith(QStringLiteral("127.0.0.1:")));
    // The script output must not show the password it wrote to the file.
    EXPECT_FALSE(saida.contains(ini.value(QStringLiteral("BD_SENHA")).toString()));

    // A second start keeps the loaded data and the same coordinates.
    const QString servidor = ini.value(QStringLiteral("SERVER_VEN")).toString();
    ASSERT_EQ(roda(QStringLiteral("start"), &saida), 0) << qPrintable(saida);
    // With no "loading" in the output, the second start reused the existing data instead of
    // loading it again.
    EXPECT_FALSE(saida.contains(QStringLiteral("loading")));
    ini.sync();
    // A new QSettings rereads the file, so the comparison sees whatever the second start wrote,
    // not a cached value.
    EXPECT_EQ(QSettings(demo.filePath(QStringLiteral("provision.ini")), QSettings::IniFormat)
                  .value(QStringLiteral("SERVER_VEN"))
                  .toString(),
              servidor);

    WorkDir dir;
    MessageRecorder msgs;
    // The file the script wrote must import as it stands. The checks expect 180 clients and a name
    // with accents and an apostrophe.
    EXPECT_EQ(ImportacaoHeadless(dir.path(), demo.filePath(QStringLiteral("provision.ini")), msgs), 0)
        << qPrintable(junta(msgs.textos()));
    EXPECT_EQ(valorLocal(dir.path(), QStringLiteral("select count(*) from CLIENTES")), QStringLiteral("180"));
    EXPECT_EQ(valorLocal(dir.path(), QStringLiteral("select NOME_CLI from CLIENTES where CODIGO_CLI = 2")),
              QStringLiteral("Padaria Pão d'Água Ltda"));
}
