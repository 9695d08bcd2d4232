// The data module's services over a real database file: column test and
// addition, pending orders, free statements, device description, teardown.
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlQuery>
#include <QSysInfo>

#include <gtest/gtest.h>

#include "ApoioDados.h"
#include "MessageRecorder.h"
#include "TestDirs.h"
#include "core/CompanyConfig.h"
#include "data/sdm.h"

using namespace tv;
using namespace tv::test;

namespace {

// A fresh database in a fresh directory, with a recorder that starts empty.
class DadosTest : public ::testing::Test {
protected:
    // Each test gets a new Tdm over a new directory; the recorder must still be empty after
    // construction, so opening the database says nothing and every later message check counts only
    // what the test itself caused.
    void SetUp() override {
        dm = std::make_unique<Tdm>(dir.path());
        ASSERT_TRUE(dm->conLite().isOpen());
        ASSERT_TRUE(rec.registros().isEmpty()) << rec.textos().join(" / ").toStdString();
    }
    // Path of the file Tdm opened (test ConMysqlFicaPreparadaMasFechada checks that conLite names
    // it); BancoBruto reads it through its own connection to see what reached the disk.
    QString banco() const { return dir.file("QVBD.DB3"); }

    // Members are built in declaration order and destroyed in reverse, so rec already records
    // while Tdm is constructed, and dm closes its database before dir is removed and before rec
    // stops recording.
    MessageRecorder rec;
    WorkDir dir;
    std::unique_ptr<Tdm> dm;
};

}  // namespace

// The table name matches regardless of case and surrounding blanks, while the column name must
// match letter by letter: "pedidos"/"no_nf_col" is found, "pedidos"/"NO_NF_COL" is not.
TEST_F(DadosTest, ChecaCampoTabelaLocalComparaOCampoLetraPorLetra) {
    struct Caso {
        const char* tabela;
        const char* campo;
        bool esperado;
    };
    const Caso casos[] = {
        {"PEDIDOS", "no_nf_col", true},     {"pedidos", "no_nf_col", true},
        {" Pedidos ", "no_nf_col", true},   {"pedidos", "NO_NF_COL", false},
        {"DADOS", "SEV_EXI_PED", true},     {"DADOS", "sev_exi_ped", false},
        {"TIPOPED", "TP_PRECO", true},      {"tipoped", "Tp_Preco", false},
        {"ITEM", "PRECO_ENT", true},        {"ITEM", "DESC_MAX", false},
        {"CLIENTES", "CODIGO_CLI", true},   {"CLIENTES", "", false},
    };
    // The failing message names table and column; no case, not even the empty column name, may
    // produce a message.
    for (const Caso& c : casos)
        EXPECT_EQ(dm->ChecaCampoTabelaLocal(c.tabela, c.campo), c.esperado)
            << c.tabela << "." << c.campo;
    EXPECT_TRUE(rec.registros().isEmpty()) << rec.textos().join(" / ").toStdString();
}

// An unknown table gives false plus exactly one message on the Plataforma channel, built from the
// column, the table and SQLite's own error text.
TEST_F(DadosTest, ChecaCampoTabelaLocalComErroAvisaNaCaixaDaPlataforma) {
    EXPECT_FALSE(dm->ChecaCampoTabelaLocal("NAOEXISTE", "X"));
    ASSERT_EQ(rec.registros().size(), 1);
    EXPECT_EQ(rec.registros()[0].canal, Canal::Plataforma);
    EXPECT_EQ(rec.registros()[0].texto,
              "Erro ao localizar o campo X na tabela Local NAOEXISTE no such table: NAOEXISTE");
}

TEST_F(DadosTest, AddCampoTabelaLocalAcrescentaSoQuandoFalta) {
    // A separate raw connection to the same file, so the schema and rows checked are what dm wrote
    // to disk.
    BancoBruto db(banco());
    // A row that exists before the columns are added, so the DEFAULT can be seen filled into it.
    db.exec("INSERT INTO SIRBDOC (CODIGO_DOC, DESC_DOC) VALUES (3, 'BOLETO')");
    // Schema snapshot: calls for columns already present must leave it identical.
    const QStringList antes = db.esquemaSql();

    // Present: nothing runs, nothing is said.
    EXPECT_TRUE(dm->addCampoTabelaLocal("DADOS", "SEV_EXI_PED", "varchar(1)", "DEFAULT 'S'"));
    // The table is given in lower case and the type differs from the stored one; only the column
    // name decides that the column is present.
    EXPECT_TRUE(dm->addCampoTabelaLocal("sirbdoc", "DESC_DOC", "VARCHAR(40) ", ""));
    EXPECT_EQ(db.esquemaSql(), antes);

    // Missing: added under the given name, the default filled into the row.
    EXPECT_TRUE(dm->addCampoTabelaLocal("SIRBDOC", "Dias_Doc", "INTEGER", "DEFAULT 28"));
    EXPECT_TRUE(dm->addCampoTabelaLocal("SIRBDOC", "OBS_DOC", "varchar(10)", ""));
    EXPECT_TRUE(dm->ChecaCampoTabelaLocal("SIRBDOC", "Dias_Doc"));
    // Row 3 gets 28 from the DEFAULT; OBS_DOC, added with no default, reads as "<null>" in
    // BancoBruto's "|"-joined rows.
    EXPECT_EQ(db.linhas("SELECT CODIGO_DOC, Dias_Doc, OBS_DOC FROM SIRBDOC"), QStringList{"3|28|<null>"});
    // Names are quoted: a keyword is a column name like any other.
    EXPECT_TRUE(dm->addCampoTabelaLocal(" SIRBDOC ", "Order", "INTEGER", "DEFAULT 2"));
    EXPECT_TRUE(dm->ChecaCampoTabelaLocal("SIRBDOC", "Order"));
    EXPECT_EQ(db.linhas("SELECT \"Order\" FROM SIRBDOC"), QStringList{"2"});
    // Successful additions report nothing.
    EXPECT_TRUE(rec.registros().isEmpty()) << rec.textos().join(" / ").toStdString();
}

TEST_F(DadosTest, AddCampoTabelaLocalQueFalhaDizQualCampoEQualTabela) {
    BancoBruto db(banco());
    const QStringList antes = db.esquemaSql();
    // A column that differs only in letter case is "missing" to the exact
    // test, and SQLite then refuses the duplicate.
    EXPECT_FALSE(dm->addCampoTabelaLocal("pedidos", "NO_NF_COL", "integer", "DEFAULT 0"));
    // The failure is reported once, on the Dialogo channel, with the column and table exactly as
    // the caller wrote them.
    ASSERT_EQ(rec.registros().size(), 1);
    EXPECT_EQ(rec.registros()[0].canal, Canal::Dialogo);
    EXPECT_EQ(rec.registros()[0].texto, "Erro na criação do campo: NO_NF_COL da tabela pedidos");
    // A refused ALTER leaves the schema as it was.
    EXPECT_EQ(db.esquemaSql(), antes);

    // Cleared so the closed-connection checks below count only their own messages.
    rec.limpa();
    // With the local connection closed the column check fails silently, while the addition still
    // fails with its usual message.
    dm->fechaConLite();
    EXPECT_FALSE(dm->ChecaCampoTabelaLocal("DADOS", "SEV_EXI_PED"));
    EXPECT_TRUE(rec.registros().isEmpty());
    EXPECT_FALSE(dm->addCampoTabelaLocal("DADOS", "NOVO_CAMPO", "INTEGER", ""));
    EXPECT_EQ(rec.textos(), QStringList{"Erro na criação do campo: NOVO_CAMPO da tabela DADOS"});
    EXPECT_FALSE(dm->conLite().isOpen());  // nobody reopened it behind the caller's back
    EXPECT_EQ(db.esquemaSql(), antes);
}

// Pending means at least one order whose LOTE_WEB is NULL, 0 or the empty string; no orders, or
// every order with a batch ("17", "18", "'19'"), means nothing is pending, and one NULL among
// batches is enough, as in {"17", "NULL", "18"}.
TEST_F(DadosTest, ChecaTemPedidosPendentesContaLoteVazioNuloOuZero) {
    struct Caso {
        QStringList lotes;  // SQL literals of LOTE_WEB, one order each
        bool pendente;
    };
    const QList<Caso> casos{
        {{}, false},
        {{"NULL"}, true},
        {{"0"}, true},
        {{"''"}, true},
        {{"17"}, false},
        {{"17", "18", "'19'"}, false},
        {{"17", "NULL", "18"}, true},
    };
    BancoBruto db(banco());
    // The table is emptied before every case so rows from one case never count in the next.
    for (const Caso& c : casos) {
        db.exec("DELETE FROM PEDIDOS");
        // n numbers the orders 1, 2, 3 within a case so CODIGO_PED stays distinct.
        int n = 0;
        for (const QString& lote : c.lotes)
            db.exec(QStringLiteral("INSERT INTO PEDIDOS (CODIGO_PED, DATA_PED, CDCLI_PED, CDCPG_PED, "
                                   "VRTOT_PED, COD_TM_PED, CODDOC_PED, COD_VE_PED, STATUS_PED, LOTE_WEB) "
                                   "VALUES (%1, '2024-01-02', 1, 1, 10, 1, 1, 1, 'V', %2)")
                        .arg(++n)
                        .arg(lote));
        EXPECT_EQ(dm->ChecaTemPedidosPendentes(), c.pendente) << c.lotes.join(",").toStdString();
    }
    EXPECT_TRUE(rec.registros().isEmpty()) << rec.textos().join(" / ").toStdString();
}

// When the orders cannot be read the answer is "pending", with the SQLite error reported after
// "=>".
TEST_F(DadosTest, ChecaTemPedidosPendentesSemLerOsPedidosNaoLiberaNada) {
    // Dropped through the service itself, which must report nothing for a statement that succeeds.
    dm->ExecutaSqlDiretoLocal("DROP TABLE PEDIDOS");
    ASSERT_TRUE(rec.registros().isEmpty());
    EXPECT_TRUE(dm->ChecaTemPedidosPendentes());
    // The message shows the table as "Pedidos", the spelling the service's own query uses.
    EXPECT_EQ(rec.textos(), QStringList{"=>no such table: Pedidos"});

    // A table without the batch column cannot prove anything was sent.
    rec.limpa();
    // The table exists again but without LOTE_WEB, so the query fails on that column.
    dm->ExecutaSqlDiretoLocal("CREATE TABLE PEDIDOS (CODIGO_PED INTEGER)");
    EXPECT_TRUE(dm->ChecaTemPedidosPendentes());
    ASSERT_EQ(rec.textos().size(), 1);
    EXPECT_TRUE(rec.textos()[0].startsWith("=>")) << rec.textos()[0].toStdString();
    EXPECT_TRUE(rec.textos()[0].contains("LOTE_WEB")) << rec.textos()[0].toStdString();
}

// A script is split into statements and run in order against the local connection.
TEST_F(DadosTest, ExecutaSqlDiretoLocalRodaScriptsEAvisaOErro) {
    BancoBruto db(banco());
    // A ';' inside a literal does not split the statement.
    EXPECT_TRUE(dm->ExecutaSqlDiretoLocal(
        "INSERT INTO SIRBDOC VALUES (1, 'a;b'); INSERT INTO SIRBDOC VALUES (2, 'c');\n"
        "DELETE FROM SIRBDOC WHERE CODIGO_DOC = 2"));
    // Row 2 is inserted and then deleted by the same script; row 1 keeps "a;b" whole.
    EXPECT_EQ(db.linhas("SELECT * FROM SIRBDOC"), QStringList{"1|a;b"});
    EXPECT_TRUE(rec.registros().isEmpty());

    // The statements before the failing one stay done; the ones after it do not run.
    EXPECT_FALSE(dm->ExecutaSqlDiretoLocal(
        "INSERT INTO SIRBDOC VALUES (5, 'x'); DELETE FROM NADA; INSERT INTO SIRBDOC VALUES (6, 'y')"));
    // One message, on the Dialogo channel, holding "=>" followed by SQLite's error.
    ASSERT_EQ(rec.registros().size(), 1);
    EXPECT_EQ(rec.registros()[0].canal, Canal::Dialogo);
    EXPECT_EQ(rec.registros()[0].texto, "=>no such table: NADA");
    // Row 5 was inserted before the failing DELETE and stays; row 6, after it, never ran.
    EXPECT_EQ(db.linhas("SELECT CODIGO_DOC FROM SIRBDOC ORDER BY 1"), (QStringList{"1", "5"}));

    rec.limpa();
    // On a closed connection the script fails with a "=>" message and deletes nothing: rows 1 and
    // 5 remain.
    dm->fechaConLite();
    EXPECT_FALSE(dm->ExecutaSqlDiretoLocal("DELETE FROM SIRBDOC"));
    ASSERT_EQ(rec.textos().size(), 1);
    EXPECT_TRUE(rec.textos()[0].startsWith("=>"));
    EXPECT_EQ(db.valor("SELECT count(*) FROM SIRBDOC").toInt(), 2);
}

// Empty and separator-only scripts give no statements; each statement keeps its own ';' and loses
// surrounding blanks; ';' inside quotes, comments or a trigger's BEGIN ... END does not split; a
// comment travels with the statement after it.
TEST(SeparaComandos, RespeitaAspasComentariosEGatilhos) {
    struct Caso {
        QString script;
        QStringList comandos;
    };
    const QList<Caso> casos{
        {"", {}},
        {" ;; \n", {}},
        {"DELETE FROM A", {"DELETE FROM A"}},
        {"DELETE FROM A;DELETE FROM B;", {"DELETE FROM A;", "DELETE FROM B;"}},
        {"INSERT INTO A VALUES ('x;y', \"c;d\")", {"INSERT INTO A VALUES ('x;y', \"c;d\")"}},
        {"-- a; b\nDELETE FROM A; /* c; */ DELETE FROM B",
         {"-- a; b\nDELETE FROM A;", "/* c; */ DELETE FROM B"}},
        {"CREATE TRIGGER T AFTER INSERT ON A BEGIN UPDATE B SET X = 1; DELETE FROM C; END; SELECT 1",
         {"CREATE TRIGGER T AFTER INSERT ON A BEGIN UPDATE B SET X = 1; DELETE FROM C; END;", "SELECT 1"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Tdm::separaComandos(c.script), c.comandos) << c.script.toStdString();
}

// Fixed values: grid row height 45 and an empty theme.
TEST_F(DadosTest, ServicosDeAparencia) {
    EXPECT_EQ(dm->ConfAlturaGrid(), 45);
    EXPECT_TRUE(dm->BuscaTema().isEmpty());

    // Eight fields separated by '\r': device kind, a non-empty upper-case text, platform,
    // architecture, product name, kernel version, a "major.minor" version and the screen size.
    const QStringList linhas = dm->BuscaDivice().split('\r');
    ASSERT_EQ(linhas.size(), 8) << dm->BuscaDivice().toStdString();
    EXPECT_EQ(linhas[0], "Desktop");
    EXPECT_FALSE(linhas[1].isEmpty());
    EXPECT_EQ(linhas[1], linhas[1].toUpper());
    // The platform field is expected to be pfLinux, so this test expects a Linux host.
    EXPECT_EQ(linhas[2], "pfLinux");
    const QStringList arquiteturas{"arIntelX86", "arIntelX64", "arARM32", "arARM64"};
    // On x86_64 the name must be arIntelX64; on other processors any of the four names is
    // accepted.
    if (QSysInfo::currentCpuArchitecture() == "x86_64")
        EXPECT_EQ(linhas[3], "arIntelX64");
    else
        EXPECT_TRUE(arquiteturas.contains(linhas[3])) << linhas[3].toStdString();
    EXPECT_EQ(linhas[4], QSysInfo::prettyProductName());
    EXPECT_EQ(linhas[5], QSysInfo::kernelVersion());
    // Field 6 must be the kernel version cut to two numbers, e.g. kernel "6.5.0-14" gives "6.5".
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+$").match(linhas[6]).hasMatch()) << linhas[6].toStdString();
    EXPECT_TRUE(linhas[5].startsWith(linhas[6] + ".") || linhas[5].startsWith(linhas[6] + "-"));
    // The resolution comes from the primary screen, written as "Resolução:WIDTHxHEIGHT".
    const QSize tela = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(linhas[7], QStringLiteral("Resolução:%1x%2").arg(tela.width()).arg(tela.height()));
}

// The MySQL connection is configured from companyConfig() but left closed; the user name is the
// default database name.
TEST_F(DadosTest, ConMysqlFicaPreparadaMasFechada) {
    const QSqlDatabase my = dm->conMysql();
    EXPECT_EQ(my.driverName(), "QMYSQL");
    EXPECT_FALSE(my.isOpen());
    EXPECT_EQ(my.databaseName(), companyConfig().bancoPadrao);
    EXPECT_EQ(my.userName(), companyConfig().bancoPadrao);
    EXPECT_EQ(my.hostName(), companyConfig().servidorPadrao);
    EXPECT_EQ(my.password(), companyConfig().senhaPadrao);
    EXPECT_EQ(dm->conLite().driverName(), "QSQLITE");
    EXPECT_EQ(dm->conLite().databaseName(), banco());
}

TEST_F(DadosTest, InicioRepetidoAvisaQueALocalJaEstavaAberta) {
    // Repeating the initial check after construction succeeds, says the local connection is
    // already up, keeps it open and lists 16 local tables.
    EXPECT_TRUE(dm->ChecaConecaoinicial());
    EXPECT_EQ(rec.textos(), QStringList{"Uniconect(Local) esta Conectado nos fontes "});
    EXPECT_TRUE(dm->conLite().isOpen());
    EXPECT_EQ(dm->tabelasLocais().size(), 16);
}

TEST_F(DadosTest, LeituraSujaLigadaNaConexaoLocal) {
    QSqlQuery q(dm->conLite());
    ASSERT_TRUE(q.exec("PRAGMA read_uncommitted"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

namespace {
// Filled by guardaAviso, which keeps every Qt message other than debug and info.
QStringList g_avisos;
void guardaAviso(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
    if (tipo != QtDebugMsg && tipo != QtInfoMsg)
        g_avisos << texto;
}
}  // namespace

// Two instances open at once over separate directories must use distinct connection names, write
// to separate files, and on destruction remove both names from QSqlDatabase's registry without any
// Qt warning.
TEST(DadosFim, DestruirFechaERemoveAsConexoesSemAvisos) {
    MessageRecorder rec;
    WorkDir a, b;
    QString nomeA, nomeB;
    g_avisos.clear();
    // The handler is installed before either instance exists and restored after both are gone, so
    // their whole lifetime is watched; restoring it gives later tests normal logging.
    const QtMessageHandler anterior = qInstallMessageHandler(guardaAviso);
    {
        Tdm dmA(a.path());
        Tdm dmB(b.path());
        nomeA = dmA.conLite().connectionName();
        nomeB = dmB.conLite().connectionName();
        EXPECT_NE(nomeA, nomeB);
        EXPECT_NE(dmA.conMysql().connectionName(), dmB.conMysql().connectionName());
        EXPECT_TRUE(QSqlDatabase::connectionNames().contains(nomeA));
        // Each instance works on its own file.
        dmA.ExecutaSqlDiretoLocal("INSERT INTO SIRBDOC VALUES (1, 'A')");
        // Declared after dmB, q is destroyed before dmB, so no query holds the connection when dmB
        // removes it.
        QSqlQuery q(dmB.conLite());
        ASSERT_TRUE(q.exec("SELECT count(*) FROM SIRBDOC") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
    qInstallMessageHandler(anterior);
    EXPECT_TRUE(g_avisos.isEmpty()) << g_avisos.join(" / ").toStdString();
    EXPECT_FALSE(QSqlDatabase::connectionNames().contains(nomeA));
    EXPECT_FALSE(QSqlDatabase::connectionNames().contains(nomeB));
    EXPECT_TRUE(rec.registros().isEmpty()) << rec.textos().join(" / ").toStdString();
    // After teardown, a's file still holds the row dmA inserted.
    BancoBruto db(a.file("QVBD.DB3"));
    EXPECT_EQ(db.linhas("SELECT * FROM SIRBDOC"), QStringList{"1|A"});
}
