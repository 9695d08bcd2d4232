// Faults and bad input during an import, each against a real MariaDB server:
// whatever goes wrong, the local database ends exactly as it was (rows, schema,
// settings row, file bytes) and the program keeps working.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mysql.h>

#include "AmbienteImportacao.h"
#include "sync/uImportaRegistros.h"

using namespace tv;
using namespace tv::test;

namespace {

// An installation that already holds one good import of the demo company.
class FalhaImportacao : public ::testing::Test {
protected:
    void prepara(const CoordsServidor& c, bool escalada = false) {
        amb.reset();  // its message recorder must go before the next one installs itself
        amb = std::make_unique<AmbienteImportacao>(c);
        if (escalada)
            amb->banco.carregaEscalada(1200, 3000, 300000);
        else
            amb->banco.carregaDemo();
        amb->configura(3);
        ASSERT_TRUE(amb->importa()) << qPrintable(junta(amb->msgs.textos()));
        amb->msgs.limpa();
        // The company changes on the server; none of it may land locally.
        amb->banco.executa(QStringLiteral("UPDATE DADOSSIS SET EMPRESA = 'Outra Empresa', CFG_PREVEN = '1';"
                                          "UPDATE clientes SET NOME_CLI = 'Mudou';"));
        antes = amb->retrato();
        bytesAntes = amb->bytesArquivo();
        cnpjAntes = amb->s.CNPJ_Emp;
        empresaLocal = amb->valor(QStringLiteral("select EMPRESA from DADOS"));
        empresaAntes = amb->s.wedtEmpresa;
    }

    void SetUp() override {}

    void TearDown() override {
        if (!amb)
            return;
        for (const QString& t : amb->msgs.textos() + amb->msgs.status() + amb->status.textos)
            EXPECT_FALSE(t.contains(amb->banco.senha())) << "a password was shown: " << qPrintable(t);
    }

    // Nothing of the failed run is left: same rows, same schema, same bytes,
    // same settings in memory; and the local database is still usable.
    void localIntacto() {
        EXPECT_EQ(amb->retrato(), antes);
        EXPECT_EQ(amb->bytesArquivo(), bytesAntes) << "the database file changed";
        EXPECT_EQ(amb->s.CNPJ_Emp, cnpjAntes);
        EXPECT_EQ(amb->s.wedtEmpresa, empresaAntes);
        EXPECT_TRUE(amb->dm->conLite().isOpen());
        EXPECT_EQ(amb->valor(QStringLiteral("select EMPRESA from DADOS")), empresaLocal);
    }

    std::unique_ptr<AmbienteImportacao> amb;
    QStringList antes;
    QByteArray bytesAntes;
    QString cnpjAntes, empresaAntes, empresaLocal;
};

MYSQL* handleDe(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    return (qstrcmp(v.typeName(), "MYSQL*") == 0 || qstrcmp(v.typeName(), "st_mysql*") == 0) ? *static_cast<MYSQL* const*>(v.constData()) : nullptr;
}

}  // namespace

TEST_F(FalhaImportacao, ARefusedImportTouchesNoLocalTableAndReopensTheLocalDatabase) {
    struct Caso {
        const char* sql;
        const char* mensagem;
    } casos[] = {
        {"UPDATE STATUS SET EXPORTANDO = 'S'", "A Empresa esta exportando as informações\r\rTente mais tarde"},
        {"DROP TABLE STATUS", "=>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        prepara(servidorCompartilhado());
        amb->banco.executa(QString::fromUtf8(c.sql));
        ASSERT_TRUE(ConfiguraBDMysqlWebInicial(*amb->dm, amb->s));
        // Whoever closed the local connection, a refused run leaves it open.
        amb->dm->fechaConLite();
        amb->status.textos.clear();
        EXPECT_FALSE(ImportaRegistros(*amb->dm, amb->s, amb->status));
        ASSERT_EQ(amb->msgs.textos().size(), 1) << qPrintable(junta(amb->msgs.textos()));
        EXPECT_TRUE(amb->msgs.textos().first().startsWith(QString::fromUtf8(c.mensagem)))
            << qPrintable(amb->msgs.textos().first());
        EXPECT_TRUE(amb->status.textos.isEmpty()) << qPrintable(junta(amb->status.textos));
        localIntacto();
        TearDown();
    }
}

TEST_F(FalhaImportacao, AClientColumnTheLocalTableLacksFailsEveryRowAndRollsBack) {
    prepara(servidorCompartilhado());
    amb->banco.executa(QStringLiteral("ALTER TABLE clientes ADD COLUNA_NOVA varchar(5) DEFAULT 'x'"));
    ImportacaoRegistros imp(*amb->dm, amb->s, amb->status);
    ASSERT_TRUE(ConfiguraBDMysqlWebInicial(*amb->dm, amb->s));
    EXPECT_FALSE(imp.executa());
    EXPECT_EQ(imp.ierros(), 180) << "every client row counts as an error";
    const QStringList erros = amb->msgs.textos().filter(QStringLiteral("Importando Cliente:\r=>"));
    ASSERT_EQ(erros.size(), 1) << "the same error is shown once, not once per row";
    EXPECT_TRUE(erros.first().contains(QStringLiteral("COLUNA_NOVA")));
    EXPECT_EQ(amb->status.textos.last(), QStringLiteral("E:"));
    EXPECT_FALSE(amb->msgs.contem(QStringLiteral("Importação Concluída com Sucesso.")));
    localIntacto();
}

TEST_F(FalhaImportacao, AMissingOrInconsistentServerTableFailsItsStepAndTheRun) {
    struct Caso {
        const char* sql;
        const char* mensagem;
    } casos[] = {
        {"DROP TABLE SIESTROT", "Tabela:SIESTROT\r=>"},
        // The last table of the run.
        {"DROP TABLE SIESTTP", "Tabela:SIESTTP\r=>"},
        // Rows that break the local key.
        {"ALTER TABLE tipoped DROP PRIMARY KEY; INSERT INTO tipoped (CODIGO, NOME) VALUES (1, 'Duplicado')",
         "Tabela:tipoped\r=>UNIQUE constraint failed"},
        {"DROP TABLE DADOSSIS", "Tabela:DADOS\r=>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        prepara(servidorCompartilhado());
        amb->banco.executa(QString::fromUtf8(c.sql));
        EXPECT_FALSE(amb->importa());
        EXPECT_TRUE(amb->msgs.contem(QString::fromUtf8(c.mensagem))) << qPrintable(junta(amb->msgs.textos()));
        EXPECT_EQ(amb->status.textos.last(), QStringLiteral("E:"));
        localIntacto();
        TearDown();
    }
}

TEST_F(FalhaImportacao, WrongCredentialsAndUnreachableHostsGiveTheConnectionMessage) {
    prepara(servidorCompartilhado());
    // A port nobody listens on: bind one, note it, release it.
    int portaFechada = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        portaFechada = ntohs(a.sin_port);
        ::close(fd);
    }
    struct Caso {
        QString host, banco, usuario, senha, esperado;
    } casos[] = {
        {amb->banco.hostPorta(), amb->banco.nome(), amb->banco.usuario(), QStringLiteral("senha-errada-123"),
         QStringLiteral("Access denied")},
        {amb->banco.hostPorta(), QStringLiteral("banco_inexistente"), amb->banco.usuario(), amb->banco.senha(),
         QStringLiteral("banco_inexistente")},
        {QStringLiteral("127.0.0.1:%1").arg(portaFechada), amb->banco.nome(), amb->banco.usuario(), amb->banco.senha(),
         QStringLiteral("127.0.0.1")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(qPrintable(c.host + QLatin1Char(' ') + c.banco));
        amb->msgs.limpa();
        Settings s = amb->s;
        s.sBdMysqlWebHost = c.host;
        s.sBdMysqlWebNomeDatabase = c.banco;
        s.sBdMysqlWebUsuario = c.usuario;
        s.sBdMysqlWebSenha = c.senha;
        amb->dm->fechaConLite();
        EXPECT_FALSE(ConfiguraBDMysqlWebInicial(*amb->dm, s));
        ASSERT_EQ(amb->msgs.textos().size(), 1);
        const QString msg = amb->msgs.textos().first();
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Houve um problema ao Conectar ao Servidor: ") + c.host +
                                   QStringLiteral(" BD:") + c.banco + QStringLiteral("\r\rMsg: ")))
            << qPrintable(msg);
        EXPECT_TRUE(msg.contains(c.esperado)) << qPrintable(msg);
        EXPECT_FALSE(msg.contains(c.senha));
        EXPECT_FALSE(amb->dm->conMysql().isOpen());
        // The local screens keep working.
        EXPECT_TRUE(amb->dm->conLite().isOpen());
        EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from CLIENTES")), QStringLiteral("180"));
    }
    localIntacto();
}

TEST_F(FalhaImportacao, AConnectionDroppedWhileClientsStreamRollsBackAndTheNextRunReconnects) {
    prepara(servidorCompartilhado(), true);
    ASSERT_TRUE(ConfiguraBDMysqlWebInicial(*amb->dm, amb->s));
    const unsigned long id = mysql_thread_id(handleDe(amb->dm->conMysql()));
    bool derrubou = false;
    amb->status.aoStatus = [&](const QString& t) {
        if (!derrubou && t == QLatin1String("Importando Clientes :300")) {
            derrubou = true;
            amb->banco.executa(QStringLiteral("KILL CONNECTION %1").arg(id));
        }
    };
    amb->status.textos.clear();
    EXPECT_FALSE(ImportaRegistros(*amb->dm, amb->s, amb->status));
    ASSERT_TRUE(derrubou);
    // The client rows may all sit in the socket buffer before the kill lands;
    // the loss is then noticed by the next server read (SIGRUPO). Either way it
    // is reported once and the run stops there: no message per remaining table.
    QStringList erros;
    for (const QString& m : amb->msgs.textos())
        if (m.contains(QStringLiteral("=>")))
            erros << m;
    ASSERT_EQ(erros.size(), 1) << qPrintable(junta(amb->msgs.textos()));
    EXPECT_TRUE(erros.first().startsWith(QStringLiteral(" Importando Clientes:\r=>")) ||
                erros.first().startsWith(QStringLiteral("Tabela:SIGRUPO\r=>")))
        << qPrintable(erros.first());
    EXPECT_FALSE(amb->status.textos.contains(QStringLiteral("P:Importando SIESTUNI"))) << qPrintable(junta(amb->status.textos));
    EXPECT_EQ(amb->status.textos.last(), QStringLiteral("E:"));
    localIntacto();

    // The next import finds the dead connection and opens a new one.
    amb->status.aoStatus = nullptr;
    amb->msgs.limpa();
    EXPECT_TRUE(ImportaRegistros(*amb->dm, amb->s, amb->status)) << qPrintable(junta(amb->msgs.textos()));
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from CLIENTES where NOME_CLI = 'Mudou'")), QStringLiteral("1200"));
}

TEST_F(FalhaImportacao, AServerKilledInTheMiddleOfATableLeavesTheLocalDatabaseAsBefore) {
    ServidorProprio servidor;
    prepara(servidor.coords(), true);
    bool matou = false;
    qint64 linhasQuandoMatou = 0;
    amb->status.aoProgresso = [&](const QString& etapa, qint64 feitos, qint64 total) {
        if (!matou && etapa == QLatin1String("Importando SIESTTP") && feitos > 0 && feitos < total) {
            matou = true;
            linhasQuandoMatou = feitos;
            servidor.mata();
        }
    };
    EXPECT_FALSE(amb->importa());
    ASSERT_TRUE(matou) << "the price table was never in progress";
    EXPECT_LT(linhasQuandoMatou, 300000);
    EXPECT_TRUE(amb->msgs.contem(QStringLiteral("Tabela:SIESTTP\r=>"))) << qPrintable(junta(amb->msgs.textos()));
    EXPECT_EQ(amb->status.textos.last(), QStringLiteral("E:"));
    localIntacto();

    // The program goes on: the server's absence is reported, the local data stays usable.
    amb->msgs.limpa();
    EXPECT_FALSE(amb->importa());
    EXPECT_TRUE(amb->msgs.contem(QStringLiteral("Houve um problema ao Conectar ao Servidor: "))) << qPrintable(junta(amb->msgs.textos()));
    localIntacto();
}
