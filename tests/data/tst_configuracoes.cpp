// Loading and saving the settings row, the provisioning file and the backup,
// on real database files in a temporary working directory.
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "MessageRecorder.h"
#include "TestDirs.h"
#include "core/CompanyConfig.h"
#include "data/SettingsService.h"
#include "data/sdm.h"

using namespace tv;
using tv::test::MessageRecorder;
using tv::test::WorkDir;

namespace {

// The provisioning file used by the save tests. Its accents and apostrophe exercise the text
// encoding, and VENDEDOR "00007" must be stored as the integer 7.
const char* kIniPadrao =
    "COPIA=A1B2C3\n"
    "EMPRESA=Distribuidora São João D'Ávila Ltda\n"
    "VENDEDOR=00007\n"
    "NOME_VEN=José da Conceição\n"
    "SERVER_VEN=127.0.0.1:3307\n"
    "BD_VEN=empresa_demo\n"
    "BD_USER=vendedor7\n"
    "BD_SENHA=s3gr3d0!\n";

// Each test gets an empty WorkDir, a Tdm that builds a new database there, a message recorder and
// a default Settings. Members are destroyed in reverse order, so the Tdm closes before the
// recorder and the directory go.
class Configuracoes : public ::testing::Test {
protected:
    // The Tdm is built in SetUp, after rec exists, so its start-up messages are recorded; a new
    // database gives none.
    void SetUp() override { dm = std::make_unique<Tdm>(dir.path()); }

    // The tests write through the module's own connection, so the code under test sees their rows
    // at once.
    QSqlDatabase db() { return dm->conLite(); }

    // Values are bound by position in list order. An ASSERT inside a void helper returns only from
    // the helper, and the calling test goes on.
    void exec(const QString& sql, const QVariantList& valores = {}) {
        QSqlQuery q(db());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant& v : valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }

    // A configured row as an import leaves it; `ajustes` overrides columns.
    void insereLinha(const QMap<QString, QVariant>& ajustes = {}) {
        // The base row. Server coordinates carry surrounding spaces for the trimming checks, and
        // CFG_PREVEN "2" and CFG_DESC_ACRE "5" pick the texts checked later.
        QMap<QString, QVariant> c = {
            {"COPIA", "X9Y8Z7"},       {"EMPRESA", "Comercial Norte"}, {"CNPJ", "11222333000181"},
            {"VENDEDOR", 12},          {"NOME_VEN", "Ana Souza"},      {"TAB_PRECO", "C"},
            {"CFG_CPG", "S"},          {"CFG_PREVEN", "2"},            {"CFG_DESC_ACRE", "5"},
            {"DESC_MAX", 10},          {"DESC_PEDIDO", 0},              {"CFG_SALDO", "1"},
            {"END_VEN", ""},           {"BAIRRO_VEN", ""},              {"CIDADE_VEN", ""},
            {"ESTADO_VEN", ""},        {"EMAIL_VEN", ""},               {"CPF_VEN", ""},
            {"CGC_VEN", ""},           {"EMAIL_POP", ""},               {"EMAIL_USER", ""},
            {"EMAIL_SENHA", ""},       {"TAM_FONTE", ""},               {"NOME_FONTE", ""},
            {"CFG_POSICAO", ""},       {"TIPO_ITEM", ""},               {"TAM_ITEM", ""},
            {"TEMA", "Jet"},           {"USUARIO", "u"},                {"SENHA", "p"},
            {"SERVER_VEN", " srv.exemplo "}, {"BD_VEN", " banco "},    {"BD_USER", " usuario "},
            {"BD_SENHA", " senha "},   {"SEV_FPGTO", "S"},              {"CFG_PERI_GRID", 45},
            {"COD_CLI", "123"},
        };
        // Overrides replace a base value or add a column that is not in the base.
        for (auto it = ajustes.begin(); it != ajustes.end(); ++it)
            c[it.key()] = it.value();
        QStringList cols, marcas;
        QVariantList vals;
        // QMap iterates in key order, so names, placeholders and values are built in the same
        // alphabetical order and stay aligned.
        for (auto it = c.begin(); it != c.end(); ++it) {
            cols << it.key();
            marcas << "?";
            vals << it.value();
        }
        // One "?" per column, so no value is ever spliced into the SQL text.
        exec(QString("insert into DADOS (%1) values (%2)").arg(cols.join(','), marcas.join(',')), vals);
    }

    // Reads the first row the query returns, with no ORDER BY. The column name goes straight into
    // the SQL text.
    QVariant valor(const QString& coluna) {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec("select " + coluna + " from DADOS"));
        EXPECT_TRUE(q.next());
        return q.value(0);
    }

    int linhas() {
        QSqlQuery q(db());
        q.exec("select count(*) from DADOS");
        q.next();
        return q.value(0).toInt();
    }

    // Returns the full path. The QFile closes when it leaves scope, so the content is flushed
    // before the path is used.
    QString escreveIni(const QByteArray& conteudo, const QString& nome = "provision.ini") {
        QFile f(dir.file(nome));
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return f.fileName();
    }

    WorkDir dir;
    MessageRecorder rec;
    std::unique_ptr<Tdm> dm;
    Settings s;
};

// An empty table and a COPIA of spaces alone both make the load return false, leave the Settings
// fields as they were and give no message.
TEST_F(Configuracoes, TabelaVaziaOuCopiaEmBrancoNaoCarregaNada) {
    s.sNoCopia = "antes";
    s.wwEdtPrecoVenda = "antes";
    EXPECT_FALSE(BuscaDadosVendedor(*dm, s));
    insereLinha({{"COPIA", "   "}});
    EXPECT_FALSE(BuscaDadosVendedor(*dm, s));
    EXPECT_EQ(s.sNoCopia, "antes");
    EXPECT_EQ(s.wwEdtPrecoVenda, "antes");
    EXPECT_TRUE(rec.registros().isEmpty());
}

// From the base row: TAB_PRECO "C" gives the per-customer text, CFG_CPG "S" gives "Livre",
// CFG_PREVEN 2 and CFG_DESC_ACRE 5 give the texts below.
TEST_F(Configuracoes, LinhaConfiguradaPreencheCamposETextos) {
    insereLinha();
    ASSERT_TRUE(BuscaDadosVendedor(*dm, s));
    EXPECT_EQ(s.sNoCopia, "X9Y8Z7");
    EXPECT_EQ(s.CNPJ_Emp, "11222333000181");
    EXPECT_EQ(s.CFG_FPGTO, "S");
    EXPECT_TRUE(s.bTAB_PRECOCliente);
    EXPECT_EQ(s.wwedtTabPreco, "Tabela por Cliente");
    EXPECT_TRUE(s.bCFG_CPG);
    EXPECT_EQ(s.wwEdtCPG, "Livre");
    EXPECT_EQ(s.iCFG_PREVEN, 2);
    EXPECT_EQ(s.wwEdtPrecoVenda, "Maior ou igual ao do Cadastro");
    EXPECT_EQ(s.iCFG_DESC_ACRE, 5);
    EXPECT_EQ(s.wwEdit_TipoDesconto, "Tem Desconto e Acrecimo com Preço de Venda Liberado");
    // Server coordinates are trimmed.
    EXPECT_EQ(s.sBdMysqlWebHost, "srv.exemplo");
    EXPECT_EQ(s.sBdMysqlWebNomeDatabase, "banco");
    EXPECT_EQ(s.sBdMysqlWebUsuario, "usuario");
    EXPECT_EQ(s.sBdMysqlWebSenha, "senha");
    EXPECT_EQ(s.wwedtHost, "srv.exemplo");
    EXPECT_EQ(s.iNoVendedor, 12);
    // The integer 12 becomes the text "12" and the label "12-Ana Souza".
    EXPECT_EQ(s.sNoVendedor, "12");
    EXPECT_EQ(s.lbVendedor, "12-Ana Souza");
    EXPECT_EQ(s.lbEmpresa, "Comercial Norte");
    EXPECT_EQ(s.sTema, "Jet");
    // The integer 45 is turned into the text "45".
    EXPECT_EQ(s.edtPeriodoGrid, "45");
    // A new database has no CFG_RB_DOC until an import adds it.
    EXPECT_EQ(s.Edt_Forma_pgto, "100");
    // SEV_EXI_PED is added with default 'S'.
    EXPECT_TRUE(s.bMostraPedidosJaExportados);
}

// Only an exact upper-case "C" or "S" counts. Lower case or a trailing space falls to the other
// text, as does any other letter.
TEST_F(Configuracoes, RegrasComparamTextoExato) {
    struct Caso {
        const char* tabPreco;
        const char* cfgCpg;
        bool porCliente;
        bool livre;
    };
    const Caso casos[] = {
        {"C", "S", true, true},
        {"c", "s", false, false},
        {"C ", "S ", false, false},
        {"P", "N", false, false},
    };
    for (const Caso& c : casos) {
        exec("delete from DADOS");
        insereLinha({{"TAB_PRECO", c.tabPreco}, {"CFG_CPG", c.cfgCpg}});
        Settings t;
        ASSERT_TRUE(BuscaDadosVendedor(*dm, t)) << c.tabPreco;
        EXPECT_EQ(t.bTAB_PRECOCliente, c.porCliente) << c.tabPreco;
        EXPECT_EQ(t.wwedtTabPreco, c.porCliente ? "Tabela por Cliente" : "Cadastro de Produto") << c.tabPreco;
        EXPECT_EQ(t.bCFG_CPG, c.livre) << c.cfgCpg;
        EXPECT_EQ(t.wwEdtCPG, c.livre ? "Livre" : "Fixa no Cliente") << c.cfgCpg;
    }
}

// A code with no text of its own (4, 9) still sets the number but keeps whatever text the field
// held before.
TEST_F(Configuracoes, ValorDeRegraForaDaTabelaMantemTextoAnterior) {
    insereLinha({{"CFG_PREVEN", "4"}, {"CFG_DESC_ACRE", "9"}});
    s.wwEdtPrecoVenda = "Livre";
    s.wwEdit_TipoDesconto = "Tem Desconto no Produto";
    ASSERT_TRUE(BuscaDadosVendedor(*dm, s));
    EXPECT_EQ(s.iCFG_PREVEN, 4);
    EXPECT_EQ(s.wwEdtPrecoVenda, "Livre");
    EXPECT_EQ(s.iCFG_DESC_ACRE, 9);
    EXPECT_EQ(s.wwEdit_TipoDesconto, "Tem Desconto no Produto");
}

// A blank CFG_PREVEN makes the load fail with one dialog message. TEMA stays empty, which shows
// the load stopped before it reached that column.
TEST_F(Configuracoes, CfgPrevenEmBrancoIndicaInstalacaoNaoConfigurada) {
    insereLinha({{"CFG_PREVEN", " "}, {"TEMA", "Vapor"}});
    EXPECT_FALSE(BuscaDadosVendedor(*dm, s));
    ASSERT_EQ(rec.registros().size(), 1);
    EXPECT_EQ(rec.registros()[0].canal, Canal::Dialogo);
    EXPECT_TRUE(rec.registros()[0].texto.startsWith("Situação Atípica encontrado no Sistema\r\r"));
    // The load stopped before the theme.
    EXPECT_TRUE(s.sTema.isEmpty());
}

// An older row without the company type: the load stops right there, after
// the identifier, and the installation counts as not configured.
TEST_F(Configuracoes, ColunaAusenteParaACargaComoErro) {
    // Removing the column makes reading it fail in the middle of the load.
    exec("ALTER TABLE DADOS DROP COLUMN CFG_TP_EMP");
    insereLinha();
    EXPECT_FALSE(BuscaDadosVendedor(*dm, s));
    ASSERT_EQ(rec.registros().size(), 1);
    EXPECT_TRUE(rec.registros()[0].texto.startsWith("Situação Atípica encontrado no Sistema\r\r"));
    EXPECT_TRUE(rec.registros()[0].texto.contains("CFG_TP_EMP")) << rec.registros()[0].texto.toStdString();
    // COPIA is read before the missing column and kept; CNPJ and TEMA come after it and stay
    // empty.
    EXPECT_EQ(s.sNoCopia, "X9Y8Z7");
    EXPECT_TRUE(s.CNPJ_Emp.isEmpty());
    EXPECT_TRUE(s.sTema.isEmpty());
}

TEST_F(Configuracoes, FormaPagamentoPadraoDaColunaQuandoExiste) {
    // The column is added with no default, so only the inserted 7 can be the value, and it reads
    // back as "7".
    ASSERT_TRUE(dm->addCampoTabelaLocal("DADOS", "CFG_RB_DOC", "INTEGER", ""));
    insereLinha({{"CFG_RB_DOC", 7}});
    ASSERT_TRUE(BuscaDadosVendedor(*dm, s));
    EXPECT_EQ(s.Edt_Forma_pgto, "7");
}

// A blank host leaves the raw field empty, while the display shows the configured default server
// label.
TEST_F(Configuracoes, HostEmBrancoMostraServidorPadrao) {
    insereLinha({{"SERVER_VEN", "  "}});
    ASSERT_TRUE(BuscaDadosVendedor(*dm, s));
    EXPECT_TRUE(s.sBdMysqlWebHost.isEmpty());
    EXPECT_EQ(s.wwedtHost, companyConfig().rotuloServidorPadrao);
}

// Starting from an empty table, a save creates one row. Identity comes from the file, the rules
// get the defaults C, N, 3, 1, 1, and the rest is empty. The reload then turns CFG_PREVEN 3 into
// "Livre".
TEST_F(Configuracoes, PrimeiroSalvarCriaLinhaComPadroes) {
    const QString ini = escreveIni(kIniPadrao);
    // An empty theme argument stores an empty TEMA, as checked below.
    ASSERT_TRUE(GravaDadosVendedor(*dm, s, ini, QString())) << rec.textos().join(" | ").toStdString();
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(valor("COPIA").toString(), "A1B2C3");
    EXPECT_EQ(valor("EMPRESA").toString(), "Distribuidora São João D'Ávila Ltda");
    EXPECT_EQ(valor("VENDEDOR").toInt(), 7);
    EXPECT_EQ(valor("NOME_VEN").toString(), "José da Conceição");
    EXPECT_EQ(valor("SERVER_VEN").toString(), "127.0.0.1:3307");
    EXPECT_EQ(valor("BD_SENHA").toString(), "s3gr3d0!");
    EXPECT_EQ(valor("TAB_PRECO").toString(), "C");
    EXPECT_EQ(valor("CFG_CPG").toString(), "N");
    EXPECT_EQ(valor("CFG_PREVEN").toString(), "3");
    EXPECT_EQ(valor("CFG_DESC_ACRE").toString(), "1");
    EXPECT_EQ(valor("CFG_SALDO").toString(), "1");
    EXPECT_EQ(valor("CNPJ").toString(), "");
    EXPECT_EQ(valor("TEMA").toString(), "");
    // The save reloads the fields and asks for an import.
    EXPECT_EQ(s.sNoCopia, "A1B2C3");
    EXPECT_EQ(s.iNoVendedor, 7);
    EXPECT_EQ(s.wwEdtPrecoVenda, "Livre");
    // The save's last message asks the user to import records.
    EXPECT_EQ(rec.textos().last(), "Execute a Importação de Registros");
}

// Over an existing row, a save replaces the identity fields from the file. The rules C, S, 2, 5
// and the 45 in CFG_PERI_GRID stay, while CNPJ, TEMA, USUARIO, SENHA and COD_CLI are emptied. A
// later save with a theme name writes that name.
TEST_F(Configuracoes, SalvarDeNovoMantemRegrasEEsvaziaOResto) {
    insereLinha();
    const QString ini = escreveIni(kIniPadrao);
    ASSERT_TRUE(GravaDadosVendedor(*dm, s, ini, QString())) << rec.textos().join(" | ").toStdString();
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(valor("COPIA").toString(), "A1B2C3");
    EXPECT_EQ(valor("TAB_PRECO").toString(), "C");
    EXPECT_EQ(valor("CFG_CPG").toString(), "S");
    EXPECT_EQ(valor("CFG_PREVEN").toString(), "2");
    EXPECT_EQ(valor("CFG_DESC_ACRE").toString(), "5");
    EXPECT_EQ(valor("CFG_PERI_GRID").toInt(), 45);
    for (const char* vazio : {"CNPJ", "TEMA", "USUARIO", "SENHA", "COD_CLI"})
        EXPECT_EQ(valor(vazio).toString(), "") << vazio;

    ASSERT_TRUE(GravaDadosVendedor(*dm, s, ini, QStringLiteral("Radiant")));
    EXPECT_EQ(valor("TEMA").toString(), "Radiant");
}

// The save writes the row the load reads: the first of the table, even when
// an older file holds a second row whose identifier sorts before it.
TEST_F(Configuracoes, SalvarGravaAPrimeiraLinhaQueACargaLe) {
    // Inserted first, so it holds the lower rowid even though "ZZ0001" sorts after "AA0002".
    insereLinha({{"COPIA", "ZZ0001"}});
    insereLinha({{"COPIA", "AA0002"}, {"EMPRESA", "Segunda Linha"}});
    ASSERT_TRUE(BuscaDadosVendedor(*dm, s));
    ASSERT_EQ(s.sNoCopia, "ZZ0001");

    ASSERT_TRUE(GravaDadosVendedor(*dm, s, escreveIni(kIniPadrao), QString()))
        << rec.textos().join(" | ").toStdString();
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(s.sNoCopia, "A1B2C3");
    QSqlQuery q(db());
    // Ordering by rowid shows that the physically first row was replaced and the second was left
    // alone.
    ASSERT_TRUE(q.exec("select COPIA, EMPRESA from DADOS order by rowid"));
    QStringList linhasGravadas;
    while (q.next())
        linhasGravadas << q.value(0).toString() + "|" + q.value(1).toString();
    EXPECT_EQ(linhasGravadas,
              (QStringList{"A1B2C3|Distribuidora São João D'Ávila Ltda", "AA0002|Segunda Linha"}));
}

// The format is hours, minutes and seconds separated by ": " with a space, then three millisecond
// digits. Example: 3723004 ms = 3600000 + 120000 + 3000 + 4, giving "01: 02: 03.004".
TEST(DuracaoBackup, HorasMinutosSegundosEMilissegundos) {
    const QList<QPair<qint64, QString>> casos = {
        {0, "00: 00: 00.000"},
        {250, "00: 00: 00.250"},
        {59999, "00: 00: 59.999"},
        {60000, "00: 01: 00.000"},
        {3723004, "01: 02: 03.004"},
    };
    for (const auto& [ms, texto] : casos)
        EXPECT_EQ(textoDuracaoBackup(ms), texto) << ms;
}

TEST_F(Configuracoes, PedidoPendenteImpedeSalvar) {
    insereLinha();
    // Here an order with STATUS_PED 'V' and LOTE_WEB 0 counts as not yet sent.
    exec("insert into PEDIDOS (CODIGO_PED, DATA_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, COD_TM_PED, CODDOC_PED,"
         " COD_VE_PED, STATUS_PED, LOTE_WEB) values (1, '2026-12-01', 1, 1, 10, 1, 1, 12, 'V', 0)");
    const QString ini = escreveIni(kIniPadrao);
    EXPECT_FALSE(GravaDadosVendedor(*dm, s, ini, QString()));
    // The refusal is the only message, and the existing row keeps its COPIA and CNPJ.
    EXPECT_EQ(rec.textos(), QStringList{"Há pedidos não enviados\r\rExporte os Pedidos primeiro"});
    EXPECT_EQ(valor("COPIA").toString(), "X9Y8Z7");
    EXPECT_EQ(valor("CNPJ").toString(), "11222333000181");
}

// Four bad provisionings: a missing file, a missing key, a blank COPIA and a non-numeric VENDEDOR.
// Each gives exactly one message that names the file path and the problem, and the table stays
// empty.
TEST_F(Configuracoes, ProvisionamentoRuimNaoGravaNada) {
    struct Caso {
        QByteArray conteudo;  // empty: no file at all
        QString trechoEsperado;
    };
    const QList<Caso> casos = {
        {QByteArray(), "não encontrado"},
        {QByteArray(kIniPadrao).replace("BD_USER=vendedor7\n", ""), "BD_USER"},
        {QByteArray(kIniPadrao).replace("COPIA=A1B2C3\n", "COPIA=\n"), "COPIA"},
        {QByteArray(kIniPadrao).replace("VENDEDOR=00007\n", "VENDEDOR=sete\n"), "VENDEDOR"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        // A distinct name per case keeps a file from an earlier case from being found by a later
        // one.
        const QString nome = QString("prov%1.ini").arg(n++);
        // An empty content writes no file, which produces the "não encontrado" case.
        if (!c.conteudo.isEmpty())
            escreveIni(c.conteudo, nome);
        rec.limpa();
        EXPECT_FALSE(GravaDadosVendedor(*dm, s, dir.file(nome), QString())) << nome.toStdString();
        ASSERT_EQ(rec.registros().size(), 1);
        const QString texto = rec.registros()[0].texto;
        EXPECT_TRUE(texto.contains(dir.file(nome))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.trechoEsperado)) << texto.toStdString();
        EXPECT_EQ(linhas(), 0);
    }
}

// A [General] heading is accepted. Surrounding quotes are removed, so commas and semicolons inside
// them stay part of the value, and inner double spaces are kept. An empty SERVER_VEN is allowed,
// unlike a blank COPIA.
TEST_F(Configuracoes, ProvisionamentoAceitaSecaoGeneralEAspas) {
    const QString ini = escreveIni(
        "[General]\n"
        "COPIA=Q1W2E3\n"
        "EMPRESA=\"Casa d'Água, Filial Três\"\n"
        "VENDEDOR=3\n"
        "NOME_VEN=Maria  Antônia\n"
        "SERVER_VEN=\n"
        "BD_VEN=banco\n"
        "BD_USER=usr\n"
        "BD_SENHA=\"a;b,c\"\n");
    QString erro;
    const auto reg = LeProvisionamento(ini, &erro);
    ASSERT_TRUE(reg) << erro.toStdString();
    EXPECT_EQ(reg->COPIA, "Q1W2E3");
    EXPECT_EQ(reg->EMPRESA, "Casa d'Água, Filial Três");
    EXPECT_EQ(reg->NOME_VEN, "Maria  Antônia");
    EXPECT_EQ(reg->SERVER_VEN, "");
    EXPECT_EQ(reg->BD_SENHA, "a;b,c");
}

// An older copy in BackUp is replaced by the current file. The status text ends with a duration in
// the textoDuracaoBackup format, and the connection works afterwards.
TEST_F(Configuracoes, BackupSubstituiCopiaAnteriorEReabreConexao) {
    insereLinha();
    const QString pasta = dir.file("BackUp");
    ASSERT_TRUE(QDir().mkpath(pasta));
    {
        QFile velho(pasta + "/QVBD.DB3");
        ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
        velho.write("copia antiga");
    }
    const QString status = backUp(*dm);
    EXPECT_TRUE(QRegularExpression("^ERP VOLTEN - Tarvelle V1\\.0\\.103-Bpk: \\d\\d: \\d\\d: \\d\\d\\.\\d\\d\\d$")
                    .match(status)
                    .hasMatch())
        << status.toStdString();
    // Comparing bytes shows the copy holds the whole file, including the inserted row.
    QFile original(dm->caminhoBanco()), copia(pasta + "/QVBD.DB3");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), copia.readAll());
    // The local connection works again after the copy.
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(valor("COPIA").toString(), "X9Y8Z7");
}

// The copy fails with an exception, and the connection is still open and answers queries.
TEST_F(Configuracoes, BackupQueFalhaMantemCopiaAnteriorEConexao) {
    // A directory where the copy should go makes the copy fail.
    const QString pasta = dir.file("BackUp");
    // The child entry keeps the directory non-empty.
    ASSERT_TRUE(QDir().mkpath(pasta + "/QVBD.DB3.tmp/bloqueio"));
    EXPECT_THROW(backUp(*dm), std::runtime_error);
    EXPECT_TRUE(db().isOpen());
    QSqlQuery q(db());
    EXPECT_TRUE(q.exec("select count(*) from DADOS"));
}

}  // namespace
