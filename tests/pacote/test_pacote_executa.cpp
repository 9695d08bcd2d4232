// The program as installed from the Debian package: the unpacked
// /usr/bin/tarvelle answers --version and imports an installation, with no
// window, from the run's MariaDB server.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>

#include "AmbienteImportacao.h"

using namespace tv;
using namespace tv::test;

namespace {

// Runs the unpacked packaged binary as a separate process and checks what it prints and its exit
// status. executa starts it with a stripped environment, waits for it and returns its merged
// output with the exit code. valorLocal then opens the local database that the import left in the
// work directory and reads one value. The import test writes a provisioning file from the server's
// record, imports once with it, checks the copied data, and then runs again without it while the
// server is marked as publishing.
const QString kPrograma = QStringLiteral(TV_PACOTE_DIR "/raiz/usr/bin/tarvelle");

// A status of -1 means the run timed out or did not end normally, so a test comparing with 0 or 1
// fails on either.
struct Execucao {
    int status = -1;
    QString saida;
};

Execucao executa(const QStringList& args) {
    QProcess p;
    // Merging stderr into stdout lets the password check cover everything the program wrote.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Only what a salesperson's session has: no build or test paths.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the build's library, plugin and platform paths gone, the binary must find its libraries
    // as installed; without DISPLAY and WAYLAND_DISPLAY no window can open, so the import has to
    // work headless.
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    env.remove(QStringLiteral("QT_PLUGIN_PATH"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(kPrograma, args);
    Execucao e;
    // On a timeout after 180 s the process is killed and reaped before returning, and status stays
    // -1.
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        e.saida = QStringLiteral("timed out");
        return e;
    }
    e.saida = QString::fromUtf8(p.readAll());
    // A crash yields -1 even if exitCode would read 0.
    e.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return e;
}

// A failed query or an empty result gives the string "<erro>", so the expectation fails with a
// readable value.
QString valorLocal(const QString& dir, const QString& sql) {
    Tdm dm(dir);
    QSqlQuery q(dm.conLite());
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<erro>");
    return q.value(0).toString();
}

}  // namespace

TEST(PacoteInstalado, ProgramaDesempacotadoMostraAVersao) {
    ASSERT_TRUE(QFileInfo(kPrograma).isExecutable()) << kPrograma.toStdString();
    const Execucao e = executa({QStringLiteral("--version")});
    EXPECT_EQ(e.status, 0) << e.saida.toStdString();
    EXPECT_EQ(e.saida.trimmed(), QStringLiteral(TARVELLE_VERSION));
}

TEST(PacoteInstalado, ImportacaoSemJanelaContraOServidor) {
    ASSERT_TRUE(QFileInfo(kPrograma).isExecutable()) << kPrograma.toStdString();
    BancoServidor banco(servidorCompartilhado());
    banco.carregaDemo();
    WorkDir dir;
    const RegistroProvisionamento r = banco.provisionamento(5, QStringLiteral("Márcia Brandão"));
    const QString prov = dir.file(QStringLiteral("empresa.ini"));
    {
        QFile f(prov);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The keys are written in UTF-8 with the record's values, so a salesperson name with
        // accents reaches the program intact.
        f.write(QStringLiteral("COPIA=%1\nEMPRESA=%2\nVENDEDOR=%3\nNOME_VEN=%4\nSERVER_VEN=%5\nBD_VEN=%6\n"
                               "BD_USER=%7\nBD_SENHA=%8\n")
                    .arg(r.COPIA, r.EMPRESA, r.VENDEDOR, r.NOME_VEN, r.SERVER_VEN, r.BD_VEN, r.BD_USER, r.BD_SENHA)
                    .toUtf8());
    }
    const QString trabalho = dir.file(QStringLiteral("vendedor"));
    const Execucao e = executa({QStringLiteral("--import"), QStringLiteral("--workdir"), trabalho,
                                QStringLiteral("--provision"), prov});
    ASSERT_EQ(e.status, 0) << e.saida.toStdString();
    EXPECT_FALSE(e.saida.contains(banco.senha()));
    EXPECT_EQ(valorLocal(trabalho, QStringLiteral("select count(*) from CLIENTES")), QStringLiteral("120"));
    EXPECT_EQ(valorLocal(trabalho, QStringLiteral("select VENDEDOR||'|'||NOME_VEN from DADOS")),
              QStringLiteral("5|Márcia Brandão"));

    // A failing import says so with its exit status: the company is publishing.
    banco.executa(QStringLiteral("UPDATE STATUS SET EXPORTANDO = 'S'"));
    // The second run reuses the same work directory and passes no --provision file; the refused
    // import must exit with 1.
    const Execucao recusada = executa({QStringLiteral("--import"), QStringLiteral("--workdir"), trabalho});
    EXPECT_EQ(recusada.status, 1) << recusada.saida.toStdString();
}
