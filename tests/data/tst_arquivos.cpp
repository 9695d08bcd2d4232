// Files the program must not damage: a QVBD.DB3 that is no SQLite database,
// and working directories the program may not write to.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ApoioDados.h"
#include "MessageRecorder.h"
#include "TestDirs.h"
#include "data/sdm.h"

using namespace tv;
using namespace tv::test;

namespace {

// Each call seeds a new generator with the same fixed value, so every run writes identical bytes
// and a failure can be reproduced; two calls of equal length return equal bytes.
QByteArray bytesAleatorios(int n) {
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator gerador(20240305);
    for (char& c : b)
        c = char(gerador.bounded(256));
    return b;
}

}  // namespace

// Each case gets its own directory. The checks are that the start gives exactly one dialog
// warning, leaves the connection closed and answers every later service call. Afterwards the
// file's bytes and the directory listing must be unchanged.
TEST(ArquivoEstranho, NaoEBancoFicaIntactoComAvisoESemQueda) {
    struct Caso {
        const char* nome;
        QByteArray conteudo;
    };
    // The literal plus its terminating zero makes 16 bytes, the length of SQLite's header string,
    // so the file starts like a database and then turns to garbage.
    QByteArray cabecalhoComLixo = QByteArray("SQLite format 3", 16) + bytesAleatorios(4000);
    const Caso casos[] = {
        {"bytes aleatórios", bytesAleatorios(8192)},
        {"texto", QByteArray("Pedidos do dia\nCliente 12; produto 4; quantidade 3\n")},
        {"cabeçalho SQLite com lixo", cabecalhoComLixo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh WorkDir per case keeps a file or leftover from one case out of the next.
        WorkDir dir;
        const QString arquivo = dir.file("QVBD.DB3");
        grava(arquivo, c.conteudo);
        // The recorder exists before the Tdm is built, so the constructor's messages are among
        // those recorded.
        MessageRecorder rec;
        {
            // The inner block ends the Tdm before the file is compared, so anything written while
            // it shuts down would also show up in the comparison.
            Tdm dm(dir.path());
            // The joined texts are printed on failure, so an extra or missing message can be read
            // in the report.
            ASSERT_EQ(rec.registros().size(), 1) << rec.textos().join(" / ").toStdString();
            EXPECT_EQ(rec.registros()[0].canal, Canal::Dialogo);
            // The marker alone is not enough: text after "=>" must carry a reason, which the size
            // check below requires.
            EXPECT_TRUE(rec.registros()[0].texto.startsWith("=>")) << rec.registros()[0].texto.toStdString();
            EXPECT_GT(rec.registros()[0].texto.size(), 2);
            EXPECT_FALSE(dm.conLite().isOpen());
            EXPECT_TRUE(dm.tabelasLocais().isEmpty());

            // The services answer with their own messages and do not touch the file.
            rec.limpa();
            EXPECT_FALSE(dm.ChecaCampoTabelaLocal("DADOS", "COPIA"));
            EXPECT_FALSE(dm.addCampoTabelaLocal("DADOS", "SEV_EXI_PED", "varchar(1)", "DEFAULT 'S'"));
            EXPECT_FALSE(dm.ExecutaSqlDiretoLocal("CREATE TABLE X (Y INTEGER)"));
            // Unlike the other calls, this one answers true when there is no open database.
            EXPECT_TRUE(dm.ChecaTemPedidosPendentes());
            dm.criaTabRecalchutadora();
            // Only requires that the services said something; the count per call is left open.
            EXPECT_FALSE(rec.registros().isEmpty());

            // Opening again still refuses the file.
            EXPECT_FALSE(dm.abreConLite());
            // A refused reopen leaves its error text behind for the caller.
            EXPECT_FALSE(dm.ultimoErroLite().isEmpty());
            EXPECT_FALSE(dm.conLite().isOpen());
        }
        // A byte-for-byte comparison shows the file was neither rewritten nor truncated.
        EXPECT_EQ(conteudo(arquivo), c.conteudo);
        // The directory must hold the file alone: no journal or other file created beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"QVBD.DB3"});
    }
}

// A zero-length file is not treated as foreign: the start builds the full schema in it without any
// message.
TEST(ArquivoEstranho, ArquivoVazioViraBancoNovo) {
    WorkDir dir;
    grava(dir.file("QVBD.DB3"), QByteArray());
    MessageRecorder rec;
    Tdm dm(dir.path());
    EXPECT_TRUE(rec.registros().isEmpty()) << rec.textos().join(" / ").toStdString();
    // 16 is the table count of a new database.
    EXPECT_EQ(dm.tabelasLocais().size(), 16);
}

namespace {

// Runs `cenario` where the working directory cannot be written. Root writes
// anywhere, so there the scenario runs in a child process as "nobody".
// Returns the failures the scenario reported.
QStringList semPermissaoDeEscrita(const std::function<QStringList()>& cenario) {
    // For an ordinary user the 0555 directory already refuses writes, so the scenario runs in this
    // process.
    if (geteuid() != 0)
        return cenario();
    int canal[2];
    // A pipe that cannot be made is reported as a failure rather than skipping the scenario.
    if (pipe(canal) != 0)
        return {"pipe"};
    const pid_t filho = fork();
    if (filho == 0) {
        close(canal[0]);
        QStringList falhas;
        // The group is changed first, because after setuid the process no longer has the right to
        // change it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            falhas << "setuid";
        else
            falhas = cenario();
        // Failures cross the pipe as newline-joined UTF-8, and the parent splits them on the same
        // character.
        const QByteArray saida = falhas.join('\n').toUtf8();
        // A failed write ends the child with status 2, which the parent reports as an abnormal
        // exit.
        if (write(canal[1], saida.constData(), size_t(saida.size())) < 0)
            _exit(2);
        // _exit skips atexit handlers and static destructors, so the child neither runs the test
        // framework's shutdown nor flushes copies of the parent's buffered output.
        _exit(0);
    }
    // The parent closes its own write end, so read returns end-of-file once the child has finished
    // writing.
    close(canal[1]);
    QByteArray saida;
    char buf[512];
    ssize_t n;
    // Draining the pipe before waiting matters: a child whose output fills the pipe would block on
    // write while the parent blocked in waitpid.
    while ((n = read(canal[0], buf, sizeof buf)) > 0)
        saida.append(buf, n);
    close(canal[0]);
    int estado = 0;
    waitpid(filho, &estado, 0);
    QStringList falhas;
    // A signal or a nonzero exit is reported together with the raw status value.
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        falhas << QStringLiteral("o processo filho terminou mal (%1)").arg(estado);
    if (!saida.isEmpty())
        falhas << QString::fromUtf8(saida).split('\n');
    return falhas;
}

// Failures are collected in a list named falhas in the caller's scope. Inside the forked child,
// gtest assertions would never reach the parent's report.
#define CONFERE(cond, texto) \
    do {                     \
        if (!(cond))         \
            falhas << (texto); \
    } while (0)

// The temporary directory is private to its owner; others may only enter it.
void abreCaminhoParaLeitura(const WorkDir& dir) {
    // 0555 lets every user read and enter the directory but lets no one create files in it, so the
    // lowered user can open an existing database but cannot add a file there.
    chmod(QFile::encodeName(dir.path()).constData(), 0555);
}

}  // namespace

TEST(DiretorioSomenteLeitura, SemBancoAvisaECriaNada) {
    WorkDir dir;
    abreCaminhoParaLeitura(dir);
    // The lambda captures dir by reference. In the child it reads the copy of memory made at fork.
    const QStringList falhas = semPermissaoDeEscrita([&] {
        QStringList falhas;
        MessageRecorder rec;
        {
            Tdm dm(dir.path());
            // Start-up over a directory without a database must give exactly one warning.
            CONFERE(rec.registros().size() == 1, "mensagens: " + rec.textos().join(" / "));
            CONFERE(!rec.textos().isEmpty() && rec.textos()[0].startsWith("=>") &&
                        rec.textos()[0].size() > 2,
                    "aviso: " + rec.textos().join(" / "));
            CONFERE(!dm.conLite().isOpen(), "conexão aberta");
            rec.limpa();
            // With no database the command fails and gives a warning of its own, the only message
            // after limpa.
            CONFERE(!dm.ExecutaSqlDiretoLocal("CREATE TABLE X (Y INTEGER)"), "executou sem banco");
            CONFERE(rec.registros().size() == 1, "sem aviso do comando");
        }
        // Checked after the Tdm has gone, so nothing it does on shutdown escapes the check.
        CONFERE(!QFile::exists(dir.file("QVBD.DB3")), "arquivo criado");
        return falhas;
    });
    // Gives the owner back write permission on the directory before the result is judged.
    chmod(QFile::encodeName(dir.path()).constData(), 0700);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join("\n").toStdString();
}

// A complete database made beforehand must open with no warning and no write, and show the 16
// tables and the upgrade column.
TEST(DiretorioSomenteLeitura, BancoCompletoAbreSemAvisos) {
    WorkDir dir;
    { Tdm criador(dir.path()); }
    // The snapshot is taken while the directory is still writable, before permissions are lowered.
    const QByteArray antes = conteudo(dir.file("QVBD.DB3"));
    abreCaminhoParaLeitura(dir);
    const QStringList falhas = semPermissaoDeEscrita([&] {
        QStringList falhas;
        MessageRecorder rec;
        Tdm dm(dir.path());
        CONFERE(rec.registros().isEmpty(), "mensagens: " + rec.textos().join(" / "));
        // The table names are printed on failure, to show which tables went missing.
        CONFERE(dm.tabelasLocais().size() == 16, "tabelas: " + dm.tabelasLocais().join(","));
        CONFERE(dm.ChecaCampoTabelaLocal("DADOS", "SEV_EXI_PED"), "coluna não encontrada");
        CONFERE(!dm.ChecaTemPedidosPendentes(), "pendentes num banco vazio");
        return falhas;
    });
    chmod(QFile::encodeName(dir.path()).constData(), 0700);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join("\n").toStdString();
    EXPECT_EQ(conteudo(dir.file("QVBD.DB3")), antes);
}

// An older file that cannot be written: each missing column is reported and
// the file stays as it was.
TEST(DiretorioSomenteLeitura, BancoAntigoSemEscritaAvisaCadaCampo) {
    WorkDir dir;
    { Tdm criador(dir.path()); }
    {
        BancoBruto db(dir.file("QVBD.DB3"));
        // Two columns are removed, one in each of two tables, so the upgrade has work to do in
        // both.
        db.exec("ALTER TABLE DADOS DROP COLUMN SEV_EXI_PED");
        db.exec("ALTER TABLE ITEM DROP COLUMN PRECO_ENT");
    }
    const QString arquivo = dir.file("QVBD.DB3");
    // The file itself is made read-only too, because a directory mode alone does not stop an
    // existing file from being rewritten.
    chmod(QFile::encodeName(arquivo).constData(), 0444);
    const QByteArray antes = conteudo(arquivo);
    abreCaminhoParaLeitura(dir);
    const QStringList falhas = semPermissaoDeEscrita([&] {
        QStringList falhas;
        MessageRecorder rec;
        Tdm dm(dir.path());
        // One message per missing column, DADOS before ITEM: the start goes on after the first
        // failed column instead of stopping.
        CONFERE(rec.textos() == (QStringList{"Erro na criação do campo: SEV_EXI_PED da tabela DADOS",
                                             "Erro na criação do campo: PRECO_ENT da tabela ITEM"}),
                "mensagens: " + rec.textos().join(" / "));
        // A failed upgrade still leaves the connection open for reading.
        CONFERE(dm.conLite().isOpen(), "conexão fechada");
        return falhas;
    });
    chmod(QFile::encodeName(dir.path()).constData(), 0700);
    // Restores the file's write permission after the directory's.
    chmod(QFile::encodeName(arquivo).constData(), 0644);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join("\n").toStdString();
    EXPECT_EQ(conteudo(arquivo), antes);
}
