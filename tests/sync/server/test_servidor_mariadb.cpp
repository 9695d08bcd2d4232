// The project's throwaway MariaDB server: the shared fixture instance and a
// private one started, queried, restarted and stopped by the script.
#include <gtest/gtest.h>

#include <QFile>

#include "ServidorTeste.h"

using namespace tv::test;

TEST(ServidorMariadb, FixtureServerAcceptsAdminAndThrowawayUsers) {
    const CoordsServidor c = servidorCompartilhado();
    EXPECT_EQ(c.host, QStringLiteral("127.0.0.1"));
    BancoServidor banco(c);
    banco.executa(QStringLiteral("CREATE TABLE t (x varchar(20)); INSERT INTO t VALUES ('Conceição');"));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT x FROM t")), QStringLiteral("Conceição"));

    // The throwaway user reaches its own database over TCP and nothing else.
    CoordsServidor u = c;
    u.usuario = banco.usuario();
    u.senha = banco.senha();
    SessaoAdmin sessao(u, banco.nome());
    EXPECT_EQ(sessao.valor(QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("1"));
    EXPECT_THROW(SessaoAdmin(u, QStringLiteral("mysql")), std::runtime_error);
}

TEST(ServidorMariadb, ScriptStartsRestartsAndStopsAPrivateInstance) {
    QTemporaryDir dir;
    QString saida;
    ASSERT_EQ(executaScriptServidor({QStringLiteral("start"), dir.path()}, &saida), 0) << qPrintable(saida);
    const CoordsServidor c = leCoords(dir.filePath(QStringLiteral("coords.env")));
    EXPECT_TRUE(saida.contains(QStringLiteral("port=%1").arg(c.porta))) << qPrintable(saida);
    EXPECT_FALSE(saida.contains(c.senha)) << "the administrator password was printed";
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("coords.env"))) &
                  (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());

    // Starting again is idempotent and prints the same coordinates.
    ASSERT_EQ(executaScriptServidor({QStringLiteral("start"), dir.path()}, &saida), 0);
    EXPECT_TRUE(saida.contains(QStringLiteral("port=%1").arg(c.porta)));
    ASSERT_EQ(executaScriptServidor({QStringLiteral("status"), dir.path()}, &saida), 0);

    {
        SessaoAdmin adm(c);
        adm.executa(QStringLiteral("CREATE DATABASE persiste; CREATE TABLE persiste.t (n int); "
                                   "INSERT INTO persiste.t VALUES (42);"));
    }
    ASSERT_EQ(executaScriptServidor({QStringLiteral("stop"), dir.path()}, &saida), 0);
    EXPECT_EQ(executaScriptServidor({QStringLiteral("status"), dir.path()}, &saida), 3);
    EXPECT_THROW(SessaoAdmin{c}, std::runtime_error);

    // Data survives a restart (the demo server relies on it).
    ASSERT_EQ(executaScriptServidor({QStringLiteral("start"), dir.path()}, &saida), 0) << qPrintable(saida);
    const CoordsServidor c2 = leCoords(dir.filePath(QStringLiteral("coords.env")));
    {
        SessaoAdmin adm(c2);
        EXPECT_EQ(adm.valor(QStringLiteral("SELECT n FROM persiste.t")), QStringLiteral("42"));
    }
    EXPECT_EQ(executaScriptServidor({QStringLiteral("stop"), dir.path()}, &saida), 0);
}
