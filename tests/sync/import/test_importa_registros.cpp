// The import of master data against a real MariaDB server: the demo company,
// the settings rules, the client fix-ups and the price-table clean-up.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>

#include "AmbienteImportacao.h"
#include "core/CompanyConfig.h"
#include "sync/uImportaRegistros.h"

using namespace tv;
using namespace tv::test;

namespace {

// Each test starts with the demo company on the server and salesperson 3's settings row saved
// locally. Nothing has been imported yet.
class Importacao : public ::testing::Test {
protected:
    void SetUp() override {
        amb = std::make_unique<AmbienteImportacao>(servidorCompartilhado());
        amb->banco.carregaDemo();
        amb->configura(3);
    }
    std::unique_ptr<AmbienteImportacao> amb;
};

}  // namespace

TEST_F(Importacao, DemoCompanyIsImportedWholeWithItsSettings) {
    ASSERT_TRUE(amb->importa()) << qPrintable(junta(amb->msgs.textos()));

    // Only salesperson 3's clients, every one of them.
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from CLIENTES")), QStringLiteral("180"));
    // A count of zero here shows the server's clients are filtered by the salesperson in the
    // settings, not copied whole.
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from CLIENTES where VENDEDOR <> 3")), QStringLiteral("0"));
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from SIESTUNI")), QStringLiteral("6"));
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from SIESTROT")), QStringLiteral("5"));
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from tipoped where STATUS = 'I'")), QStringLiteral("1"));
    EXPECT_EQ(amb->valor(QStringLiteral("select FRAC_UNI from SIESTUNI where CODIGO_UNI = 'KG'")), QStringLiteral("S"));

    // The settings row now carries the company's rules, and so does memory.
    EXPECT_EQ(amb->coluna(QStringLiteral(
                  "select EMPRESA||'|'||CNPJ||'|'||CFG_CPG||'|'||CFG_PREVEN||'|'||CFG_DESC_ACRE||'|'||TAB_PRECO||'|'||"
                  "SEV_FPGTO||'|'||CFG_TP_EMP||'|'||COPIA from DADOS")),
              QStringList{QStringLiteral("Distribuidora Serra Azul Ltda|12345678000195|S|2|5|C|S|1|T00001")});
    // The settings in memory must match the row: CNPJ_Emp, the price-per-client flag from
    // TAB_PRECO 'C', and iCFG_DESC_ACRE 5 from CFG_DESC_ACRE 5.
    EXPECT_EQ(amb->s.CNPJ_Emp, QStringLiteral("12345678000195"));
    EXPECT_TRUE(amb->s.bTAB_PRECOCliente);
    EXPECT_EQ(amb->s.iCFG_DESC_ACRE, 5);
    EXPECT_EQ(amb->valor(QStringLiteral("select NOME_VEN from VENDEDOR where CODIGO_VEN = 3")),
              QStringLiteral("Carlos Andrade"));

    // Accents and apostrophes arrive intact; numbers are numbers; dates are yyyy-mm-dd.
    EXPECT_EQ(amb->valor(QStringLiteral("select NOME_CLI from CLIENTES where CODIGO_CLI = 1")),
              QStringLiteral("Bar D'Ávila & Filhos Ltda"));
    // typeof must say real: a text "3.5" would read the same but sort and compare differently.
    EXPECT_EQ(amb->valor(QStringLiteral("select typeof(PERC_DESC_PED)||':'||PERC_DESC_PED from CLIENTES "
                                        "where CODIGO_CLI = 5")),
              QStringLiteral("real:3.5"));
    EXPECT_EQ(amb->valor(QStringLiteral("select CONCEITO from CLIENTES where CODIGO_CLI = 3")), QStringLiteral("4"));
    EXPECT_EQ(amb->valor(QStringLiteral("select STATUS_CLI from CLIENTES where CODIGO_CLI = 4")), QStringLiteral("B"));
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from CLIENTES where typeof(LIM_CRED) not in "
                                        "('integer','real') or typeof(CODTAB_CLI) <> 'integer'")),
              QStringLiteral("0"));
    // Every ITEM row must hold a numeric VENDANORM and two ten-character dates in the form
    // 20yy-mm-dd.
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from ITEM where typeof(VENDANORM) not in ('integer','real') "
                                        "or length(DTALT_ITM) <> 10 or DTALT_ITM not like '20__-__-__' "
                                        "or length(DT_CAD) <> 10")),
              QStringLiteral("0"));
    // The demo's client without route, state code, number and phone.
    EXPECT_EQ(amb->valor(QStringLiteral("select ROTA_CLI||'|'||COD_EST||'|'||NRO_CLI||'|'||FONE_CLI from CLIENTES "
                                        "where CODIGO_CLI = 6")),
              QStringLiteral("0|1| | "));
    // The phone number is never taken from the server.
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from CLIENTES where FONE_CLI <> ' '")), QStringLiteral("0"));

    // Price tables: salesperson 3's clients use tables 1 and 2 only; table 3
    // and 9 go, and so do the products listed only in table 9.
    EXPECT_EQ(amb->coluna(QStringLiteral("select distinct CODCAD_TP from SIESTTP order by 1")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The expected count is computed on the server (items that appear in tables 1 or 2), so the
    // test does not hard-code the demo's item count.
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from ITEM")),
              amb->banco.valor(QStringLiteral("select count(*) from ITEM where CODITEM in "
                                              "(select CODITEM from SIESTTP where CODCAD_TP in (1,2))")));
    // No item may remain without a price row once the unused tables have been removed.
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from ITEM where CODITEM not in (select CODITEM from SIESTTP)")),
              QStringLiteral("0"));

    // The run's status texts and its final message.
    const QStringList& st = amb->status.textos;
    for (const char* t : {"P:Excluindo Registros", "P:Importando Registros", "P:Importando Clientes Checando",
                          "P:Importando Clientes processando", "P:Importando Clientes Salvando",
                          "P:Importando Outras Tabelas", "P:Importando SIGRUPO", "P:Importando SIESTROT",
                          "P:Importando SIESTTP"})
        EXPECT_TRUE(st.contains(QString::fromUtf8(t))) << t << "\n" << qPrintable(junta(st));
    // The demo company is not the retreading company, so the tyre tables are never imported.
    EXPECT_FALSE(st.contains(QStringLiteral("P:Importando SIFICPRO")));
    EXPECT_EQ(st.last(), QStringLiteral("F:Finalizado"));
    ASSERT_FALSE(amb->msgs.registros().isEmpty());
    // The run must end with the success dialog, with this text and the title IMPORTAÇÃO.
    EXPECT_EQ(amb->msgs.registros().last().texto, QStringLiteral("Importação Concluída com Sucesso."));
    EXPECT_EQ(amb->msgs.registros().last().titulo, QStringLiteral("IMPORTAÇÃO"));
}

TEST_F(Importacao, ConnectionUsesCompressionAndKeepsTheLocalDatabaseOpen) {
    ASSERT_TRUE(ConfiguraBDMysqlWebInicial(*amb->dm, amb->s));
    QSqlQuery q(amb->dm->conMysql());
    // In the SHOW STATUS result the value is column 1, next to the variable name in column 0.
    ASSERT_TRUE(q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Compression'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("ON"));
    // Connecting to the server must not close the local connection.
    EXPECT_TRUE(amb->dm->conLite().isOpen());
}

TEST_F(Importacao, ASecondImportReplacesRatherThanAdds) {
    // Only indexes with SQL text are listed, so automatic key indexes are left out. Ordering by
    // name gives one stable string to compare.
    const QString indices = QStringLiteral(
        "select group_concat(name || ':' || sql, ' | ') from (select name, sql from sqlite_master"
        " where type = 'index' and sql is not null order by name)");
    const QString antes = amb->valor(indices);
    // The price-table index must already exist before the first import, so the comparison checks
    // that it survives.
    ASSERT_TRUE(antes.contains(QStringLiteral("SIESTTP_CODCAD_TP_IDX")));
    ASSERT_TRUE(amb->importa());
    // The refilled tables get their indexes back, the same ones.
    EXPECT_EQ(amb->valor(indices), antes);
    // INDEXED BY makes SQLite reject the query if the index cannot be used. Equal counts show the
    // rebuilt index is in use and holds every row.
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from CLIENTES indexed by CLIENTES_FANT_CLI_IDX"
                                        " where FANT_CLI > ''")),
              amb->valor(QStringLiteral("select count(*) from CLIENTES where FANT_CLI > ''")));
    amb->banco.executa(QStringLiteral("DELETE FROM clientes WHERE CODIGO_CLI = 10; "
                                      "UPDATE SIESTROT SET NOME_ROT = 'Rota 1 - Nova' WHERE CODIGO_ROT = 1;"));
    ASSERT_TRUE(amb->importa()) << qPrintable(junta(amb->msgs.textos()));
    // 179 clients after deleting client 10 on the server, and still 5 routes after renaming one,
    // show the tables are emptied and refilled rather than appended to.
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from CLIENTES")), QStringLiteral("179"));
    EXPECT_EQ(amb->valor(QStringLiteral("select NOME_ROT from SIESTROT where CODIGO_ROT = 1")),
              QStringLiteral("Rota 1 - Nova"));
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from SIESTROT")), QStringLiteral("5"));
}

TEST_F(Importacao, WithoutPricesPerClientThePriceTableStaysEmpty) {
    // TAB_PRECO 'P' turns off prices per client. SIESTTP is then neither filled nor announced, and
    // ITEM keeps every server item because no price clean-up runs.
    amb->banco.executa(QStringLiteral("UPDATE DADOSSIS SET TAB_PRECO = 'P'"));
    ASSERT_TRUE(amb->importa()) << qPrintable(junta(amb->msgs.textos()));
    EXPECT_FALSE(amb->s.bTAB_PRECOCliente);
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from SIESTTP")), QStringLiteral("0"));
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from ITEM")),
              amb->banco.valor(QStringLiteral("select count(*) from ITEM")));
    EXPECT_FALSE(amb->status.textos.contains(QStringLiteral("P:Importando SIESTTP")));
}

// The phone differs: client 1 has a number on the server yet ends up with a single space. CONCEITO
// is the one text column that becomes an empty string rather than a space.
TEST_F(Importacao, ClientNullsAndBlanksFollowTheFixUps) {
    // One client per case, all of salesperson 3; server values -> local values.
    // A null in a numeric server column becomes 0, except where a fix-up names
    // the column: a client without a state code gets 1.
    amb->banco.executa(QStringLiteral(
        "DELETE FROM clientes;"
        "INSERT INTO clientes (CODIGO_CLI, NOME_CLI, VENDEDOR, NRO_CLI, ROTA_CLI, COD_EST, CPF_CLI, COMPL_CLI,"
        "  FONE_CLI, FAX_CLI, CONCEITO, BAIRRO_CLI, CODTAB_CLI, COD_PG_CLI, TP_DOC, LIM_CRED) VALUES"
        " (1, 'Nulos', 3, NULL, NULL, NULL, NULL, NULL, '(12) 3333-4444', NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        " (2, 'Vazios', 3, '', 7, 35, '', '', '', '', '', '', 1, 2, 101, 150.5),"
        " (3, 'Preenchido', 3, '12A', 4, 33, '12345678901', 'Loja 2', '(12) 5', '(12) 6', '4', 'Centro', 2, 3, 104,"
        "  10)"));
    ASSERT_TRUE(amb->importa()) << qPrintable(junta(amb->msgs.textos()));
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from CLIENTES")), QStringLiteral("3"));

    struct Caso {
        int cliente;
        const char* coluna;
        const char* esperado;  // typeof:value
    } casos[] = {
        {1, "NRO_CLI", "text: "},      {1, "ROTA_CLI", "integer:0"},  {1, "COD_EST", "integer:1"},
        {1, "CPF_CLI", "text: "},      {1, "COMPL_CLI", "text: "},    {1, "FONE_CLI", "text: "},
        {1, "FAX_CLI", "text: "},      {1, "CONCEITO", "text:"},      {1, "BAIRRO_CLI", "text: "},
        {1, "CODTAB_CLI", "integer:0"}, {1, "COD_PG_CLI", "integer:0"}, {1, "TP_DOC", "integer:0"},
        {1, "LIM_CRED", "integer:0"},  {1, "VR_VENCIDOS", "integer:0"},
        {2, "NRO_CLI", "text: "},      {2, "CPF_CLI", "text: "},      {2, "COMPL_CLI", "text: "},
        {2, "FONE_CLI", "text: "},     {2, "FAX_CLI", "text: "},      {2, "CONCEITO", "text:"},
        {2, "BAIRRO_CLI", "text: "},   {2, "ROTA_CLI", "integer:7"},  {2, "COD_EST", "integer:35"},
        {2, "LIM_CRED", "real:150.5"},
        {3, "NRO_CLI", "text:12A"},    {3, "CPF_CLI", "text:12345678901"}, {3, "COMPL_CLI", "text:Loja 2"},
        {3, "FONE_CLI", "text: "},     {3, "FAX_CLI", "text:(12) 6"},  {3, "CONCEITO", "text:4"},
        {3, "ROTA_CLI", "integer:4"},  {3, "CODTAB_CLI", "integer:2"}, {3, "LIM_CRED", "integer:10"},
    };
    for (const Caso& c : casos) {
        // With ifnull, a null would show as "null:", so it cannot be confused with an empty text.
        const QString sql = QStringLiteral("select typeof(%1)||':'||ifnull(%1,'') from CLIENTES where CODIGO_CLI = %2")
                                .arg(QLatin1String(c.coluna))
                                .arg(c.cliente);
        EXPECT_EQ(amb->valor(sql), QString::fromUtf8(c.esperado)) << "client " << c.cliente << " " << c.coluna;
    }
}

TEST_F(Importacao, TextStateCodeLeftEmptyBecomesOne) {
    // After the column is made text, both a null and an empty string become the integer 1, and
    // '33' becomes the integer 33.
    amb->banco.executa(QStringLiteral("ALTER TABLE clientes MODIFY COD_EST varchar(3);"
                                      "UPDATE clientes SET COD_EST = NULL WHERE CODIGO_CLI = 1;"
                                      "UPDATE clientes SET COD_EST = '' WHERE CODIGO_CLI = 2;"
                                      "UPDATE clientes SET COD_EST = '33' WHERE CODIGO_CLI = 3;"));
    ASSERT_TRUE(amb->importa()) << qPrintable(junta(amb->msgs.textos()));
    EXPECT_EQ(amb->coluna(QStringLiteral("select typeof(COD_EST)||':'||COD_EST from CLIENTES where CODIGO_CLI <= 3 "
                                         "order by CODIGO_CLI")),
              (QStringList{QStringLiteral("integer:1"), QStringLiteral("integer:1"), QStringLiteral("integer:33")}));
}

TEST_F(Importacao, ClientProgressIsShownEveryThreeHundredRows) {
    amb->banco.executa(QStringLiteral("DELETE FROM clientes WHERE VENDEDOR = 3;"
                                      "CREATE TEMPORARY TABLE seq (n int);"));
    QStringList valores;
    for (int n = 1; n <= 650; ++n)
        valores << QStringLiteral("(%1, 'Cliente %1', 3, 1)").arg(1000 + n);
    amb->banco.executa(QStringLiteral("INSERT INTO clientes (CODIGO_CLI, NOME_CLI, VENDEDOR, CODTAB_CLI) VALUES ") +
                       valores.join(QLatin1Char(',')));
    ASSERT_TRUE(amb->importa()) << qPrintable(junta(amb->msgs.textos()));
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from CLIENTES")), QStringLiteral("650"));
    // With 650 rows, progress is shown at 300 and 600 only. The 50 rows left after the last
    // multiple of 300 show nothing.
    EXPECT_EQ(amb->status.textos.filter(QStringLiteral("P:Importando Clientes :")),
              (QStringList{QStringLiteral("P:Importando Clientes :300"), QStringLiteral("P:Importando Clientes :600")}));
}

TEST_F(Importacao, CompanyListsForceTheirRules) {
    CompanyConfig cfg = companyConfigPadrao();
    cfg.empresasCredito = {QStringLiteral("11222333000181")};
    cfg.empresaRecauchutadora = QStringLiteral("66777888000136");
    // The scope applies `cfg` only while `escopo` lives, so the two CNPJ lists affect this test
    // alone.
    CompanyConfigScope escopo(cfg);

    // A credit-feature company: price rule 3 and discount mode 5, whatever the server says.
    amb->banco.executa(QStringLiteral("UPDATE DADOSSIS SET CNPJ = '11222333000181', CFG_PREVEN = '1', "
                                      "CFG_DESC_ACRE = '2'"));
    ASSERT_TRUE(amb->importa()) << qPrintable(junta(amb->msgs.textos()));
    // The credit company ends with 3/5 even though the server says 1 and 2, and no tyre table is
    // created for it.
    EXPECT_EQ(amb->valor(QStringLiteral("select CFG_PREVEN||'/'||CFG_DESC_ACRE from DADOS")), QStringLiteral("3/5"));
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from sqlite_master where name = 'SIFICPRO'")),
              QStringLiteral("0"));

    // The retreading company becomes type 9 and gets its tyre tables in the same run.
    amb->banco.executa(QStringLiteral("UPDATE DADOSSIS SET CNPJ = '66777888000136', CFG_TP_EMP = 1"));
    ASSERT_TRUE(amb->importa()) << qPrintable(junta(amb->msgs.textos()));
    // Type 1 on the server becomes 9 in both the row and memory, and the tyre tables are loaded in
    // that same run.
    EXPECT_EQ(amb->valor(QStringLiteral("select CFG_TP_EMP from DADOS")), QStringLiteral("9"));
    EXPECT_EQ(amb->s.CFG_TP_EMP, QStringLiteral("9"));
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from SIFICPRO")), QStringLiteral("3"));
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from SIFICMED")), QStringLiteral("3"));

    // Next run: the tyre tables are emptied before they are reloaded.
    amb->banco.executa(QStringLiteral("DELETE FROM SIFICPRO WHERE CODIGO_PRO = 3"));
    ASSERT_TRUE(amb->importa()) << qPrintable(junta(amb->msgs.textos()));
    // 2 rather than 3 or 5 shows the tyre tables are emptied before each reload.
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from SIFICPRO")), QStringLiteral("2"));
}

// The company settings step alone, one server row per case: the rules the
// local settings row ends with.
TEST_F(Importacao, CompanySettingsRowFollowsTheImportRules) {
    CompanyConfig cfg = companyConfigPadrao();
    cfg.empresasCredito = {QStringLiteral("11222333000181")};
    cfg.empresaRecauchutadora = QStringLiteral("66777888000136");
    CompanyConfigScope escopo(cfg);

    struct Caso {
        const char* nome;
        const char* servidor;  // SET clause for DADOSSIS
        const char* esperado;  // CFG_PREVEN|CFG_DESC_ACRE|CFG_TP_EMP|SEV_FPGTO
    } casos[] = {
        {"credit company, rules set", "CNPJ='11222333000181', CFG_PREVEN='1', CFG_DESC_ACRE='2'", "3|5|1|S"},
        {"credit company, rules null", "CNPJ='11222333000181', CFG_PREVEN=NULL, CFG_DESC_ACRE=NULL", "3|5|1|S"},
        {"credit company, rules empty", "CNPJ='11222333000181', CFG_PREVEN='', CFG_DESC_ACRE=''", "3|5|1|S"},
        {"ordinary company, rules empty", "CFG_PREVEN='', CFG_DESC_ACRE=NULL, SEV_FPGTO='N'", "1|1|1|N"},
        {"ordinary company, rules set", "CFG_PREVEN='2', CFG_DESC_ACRE='4', CFG_TP_EMP=3", "2|4|3|S"},
        {"retreading company", "CNPJ='66777888000136', CFG_TP_EMP=1, CFG_PREVEN='2'", "2|5|9|S"},
        {"retreading company, type null", "CNPJ='66777888000136', CFG_TP_EMP=NULL", "2|5|9|S"},
    };
    // Connects once. Each case then runs only the company settings step over that connection.
    ASSERT_TRUE(ConfiguraBDMysqlWebInicial(*amb->dm, amb->s));
    const QString original = QStringLiteral(
        "UPDATE DADOSSIS SET CNPJ='12345678000195', CFG_PREVEN='2', CFG_DESC_ACRE='5', CFG_TP_EMP=1, SEV_FPGTO='S'");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The server row is reset before each SET, so a case sees no change left by the previous
        // one.
        amb->banco.executa(original);
        amb->banco.executa(QStringLiteral("UPDATE DADOSSIS SET ") + QString::fromUtf8(c.servidor));
        ImportacaoRegistros imp(*amb->dm, amb->s, amb->status);
        imp.ImportaDadossis();
        // For example, an ordinary company with empty rules ends "1|1|1|N". A retreading company
        // with a null type still ends with type 9 and discount mode 5.
        EXPECT_EQ(imp.ierros(), 0) << qPrintable(junta(amb->msgs.textos()));
        EXPECT_EQ(amb->valor(QStringLiteral("select CFG_PREVEN||'|'||CFG_DESC_ACRE||'|'||CFG_TP_EMP||'|'||SEV_FPGTO "
                                            "from DADOS")),
                  QString::fromUtf8(c.esperado));
        // The step must leave exactly one settings row, whatever the case.
        EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from DADOS")), QStringLiteral("1"));
    }
}

// The salesperson's own record: inserted when missing, renamed when the
// settings row carries another name, never doubled.
TEST_F(Importacao, SalespersonRecordIsInsertedOrRenamed) {
    struct Caso {
        const char* nome;
        const char* local;  // VENDEDOR rows before the step
    } casos[] = {
        {"missing", ""},
        {"other name", "INSERT INTO VENDEDOR (CODIGO_VEN, NOME_VEN) VALUES (3, 'Nome Antigo')"},
        {"same name", "INSERT INTO VENDEDOR (CODIGO_VEN, NOME_VEN) VALUES (3, 'Carlos Andrade')"},
    };
    ASSERT_TRUE(ConfiguraBDMysqlWebInicial(*amb->dm, amb->s));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QSqlQuery q(amb->dm->conLite());
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM VENDEDOR")));
        // The "missing" case has an empty string, so nothing is inserted for salesperson 3 before
        // the step.
        if (*c.local) {
            ASSERT_TRUE(q.exec(QString::fromUtf8(c.local)));
        }
        // Salesperson 5 is present in every case, to show the step changes only salesperson 3's
        // record.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO VENDEDOR (CODIGO_VEN, NOME_VEN) VALUES (5, 'Outro')")));
        ImportacaoRegistros imp(*amb->dm, amb->s, amb->status);
        imp.ImportaDadossis();
        EXPECT_EQ(imp.ierros(), 0) << qPrintable(junta(amb->msgs.textos()));
        // Each case must end with salesperson 3 named as in the settings row, and 5 untouched.
        EXPECT_EQ(amb->coluna(QStringLiteral("select CODIGO_VEN||':'||NOME_VEN from VENDEDOR order by CODIGO_VEN")),
                  (QStringList{QStringLiteral("3:Carlos Andrade"), QStringLiteral("5:Outro")}));
    }
}

TEST_F(Importacao, OptionalServerColumnsMayBeMissing) {
    amb->banco.executa(QStringLiteral(
        "ALTER TABLE DADOSSIS DROP COLUMN SEV_FPGTO, DROP COLUMN CFG_TP_EMP, DROP COLUMN CFG_DESC_ACRE;"
        "ALTER TABLE clientes DROP COLUMN VR_VENCIDOS, DROP COLUMN VR_AVENCER, DROP COLUMN PERC_DESC_PED,"
        " DROP COLUMN CONCEITO;"));
    ASSERT_TRUE(amb->importa()) << qPrintable(junta(amb->msgs.textos()));
    // When the server lacks CFG_DESC_ACRE, the local rule becomes 1.
    EXPECT_EQ(amb->valor(QStringLiteral("select CFG_DESC_ACRE from DADOS")), QStringLiteral("1"));
    EXPECT_TRUE(amb->msgs.contem(QStringLiteral("Informe que o Não tem o campo CONCEITO no Cadastro de Cliente Web!")));
    // The optional client columns are added only when the server has them.
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from pragma_table_info('CLIENTES') where name = 'VR_AVENCER'")),
              QStringLiteral("0"));
    // VR_AVENCER is missing locally because the server lacks it, while CLI_SEMMOV must still be
    // present.
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from pragma_table_info('CLIENTES') where name = 'CLI_SEMMOV'")),
              QStringLiteral("1"));
    EXPECT_EQ(amb->valor(QStringLiteral("select count(*) from CLIENTES")), QStringLiteral("180"));
}

TEST_F(Importacao, AbsentStatusRowLetsTheImportRun) {
    // Without a STATUS row on the server, the import must not be refused.
    amb->banco.executa(QStringLiteral("DELETE FROM STATUS"));
    EXPECT_TRUE(amb->importa()) << qPrintable(junta(amb->msgs.textos()));
}

TEST(ImportacaoServidor, ColumnTestIsExactAndCaseSensitive) {
    AmbienteImportacao amb(servidorCompartilhado());
    // The server table has only two columns, so the checks below depend on that table alone.
    amb.banco.executa(QStringLiteral("CREATE TABLE clientes (CODIGO_CLI int, CONCEITO varchar(2))"));
    amb.configura(3);
    ASSERT_TRUE(ConfiguraBDMysqlWebInicial(*amb.dm, amb.s));
    EXPECT_TRUE(ChecaCampoTabelaWeb(*amb.dm, QStringLiteral("clientes"), QStringLiteral("CONCEITO")));
    EXPECT_FALSE(ChecaCampoTabelaWeb(*amb.dm, QStringLiteral("clientes"), QStringLiteral("conceito")));
    EXPECT_FALSE(ChecaCampoTabelaWeb(*amb.dm, QStringLiteral("clientes"), QStringLiteral("CONCEIT")));
    // Looking up a missing column in an existing table records no message.
    EXPECT_TRUE(amb.msgs.registros().isEmpty());
    EXPECT_FALSE(ChecaCampoTabelaWeb(*amb.dm, QStringLiteral("naoexiste"), QStringLiteral("X")));
    // A missing table records exactly one message, on the Plataforma channel, naming the column
    // and table.
    ASSERT_EQ(amb.msgs.registros().size(), 1);
    EXPECT_EQ(amb.msgs.registros().first().canal, Canal::Plataforma);
    EXPECT_TRUE(amb.msgs.registros().first().texto.startsWith(
        QStringLiteral("Erro ao localizar o campo X na tabela WEB naoexiste ")));
}

TEST(ImportacaoServidor, HostFormsAndTheBuiltInDefault) {
    Settings s;
    s.sBdMysqlWebHost = QStringLiteral(" 10.0.0.5:3310 ");
    s.sBdMysqlWebNomeDatabase = QStringLiteral("empresa");
    s.sBdMysqlWebUsuario = QStringLiteral("vend");
    s.sBdMysqlWebSenha = QStringLiteral("segredo");
    CoordenadasServidor c = coordenadasServidor(s);
    // Spaces around the host are trimmed, and the port after the colon is read as a number.
    EXPECT_EQ(c.host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(c.porta, 3310);
    EXPECT_EQ(c.usuario, QStringLiteral("vend"));
    s.sBdMysqlWebHost = QStringLiteral("[::1]:3311");
    c = coordenadasServidor(s);
    // A bracketed IPv6 address loses its brackets, and the port follows the closing bracket.
    EXPECT_EQ(c.host, QStringLiteral("::1"));
    EXPECT_EQ(c.porta, 3311);
    s.sBdMysqlWebHost = QStringLiteral("db.example");
    c = coordenadasServidor(s);
    EXPECT_EQ(c.host, QStringLiteral("db.example"));
    // A host with no port gives port 0.
    EXPECT_EQ(c.porta, 0);

    // A blank host: the built-in server, the user equal to the database name,
    // the built-in password. Proven against a real server set up that way.
    const CoordsServidor srv = servidorCompartilhado();
    BancoServidor banco(srv);
    const QString senhaPadrao = QStringLiteral("Pd7#k2Lq");
    banco.executa(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2';"
                                 "GRANT ALL ON `%1`.* TO '%1'@'127.0.0.1';"
                                 "CREATE TABLE marca (x int)")
                      .arg(banco.nome(), senhaPadrao));
    CompanyConfig cfg = companyConfigPadrao();
    // With a blank host, the connection uses `cfg.servidorPadrao` and `cfg.senhaPadrao`, and a
    // user named after the database.
    cfg.servidorPadrao = banco.hostPorta();
    cfg.senhaPadrao = senhaPadrao;
    CompanyConfigScope escopo(cfg);
    MessageRecorder msgs;
    WorkDir dir;
    Tdm dm(dir.path());
    Settings vazio;
    vazio.sBdMysqlWebNomeDatabase = banco.nome();
    // The user set here must be ignored. CURRENT_USER below must equal the database name.
    vazio.sBdMysqlWebUsuario = QStringLiteral("ignorado");
    ASSERT_TRUE(ConfiguraBDMysqlWebInicial(dm, vazio)) << qPrintable(junta(msgs.textos()));
    QSqlQuery q(dm.conMysql());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT SUBSTRING_INDEX(CURRENT_USER(), '@', 1), DATABASE()")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), banco.nome());
    EXPECT_EQ(q.value(1).toString(), banco.nome());
    // The result is released before the user is dropped on the server.
    q.finish();
    banco.executa(QStringLiteral("DROP USER '%1'@'127.0.0.1'").arg(banco.nome()));
}
