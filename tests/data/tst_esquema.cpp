// A new database on an empty directory, the upgrade of older files, and the
// start-up over files that already hold every table.
#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include "ApoioDados.h"
#include "MessageRecorder.h"
#include "TestDirs.h"
#include "data/sdm.h"

using namespace tv;
using namespace tv::test;

namespace {

// Every column of a new database: name|declared type|NN|default|PK, in order.
// Upgrade columns come last, in the order the upgrade adds them.
const QMap<QString, QStringList>& esquemaEsperado() {
    // A function-local static, built on first use and shared by the tests. Its format matches
    // BancoBruto::colunas: NN marks not-null, the default appears as declared (quotes kept, so 'S'
    // but 30), and PK marks the primary key.
    static const QMap<QString, QStringList> e{
        {"DADOS",
         {"COPIA|CHAR(6)|NN||PK", "EMPRESA|VARCHAR(80)|NN||", "CNPJ|VARCHAR(18)|NN||",
          "VENDEDOR|INTEGER|NN||", "NOME_VEN|VARCHAR(50)|NN||", "COD_CLI|VARCHAR(05)|||",
          "CFG_TP_EMP|INTEGER||1|", "TAB_PRECO|VARCHAR(2)|NN||", "CFG_CPG|VARCHAR(1)|NN||",
          "CFG_PREVEN|VARCHAR(2)|NN||", "CFG_DESC_ACRE|VARCHAR(1)||'1'|", "DESC_MAX|DOUBLE|NN||",
          "DESC_PEDIDO|VARCHAR(2)|NN||", "CFG_SALDO|VARCHAR(1)|NN||", "CFG_ORD_PRODUTOS|VARCHAR(1)|||",
          "CFG_ORD_CLIENTES|VARCHAR(1)|||", "CFG_ORD_PEDIDOS|VARCHAR(1)|||", "END_VEN|VARCHAR(50)|NN||",
          "BAIRRO_VEN|VARCHAR(50)|NN||", "CIDADE_VEN|VARCHAR(50)|NN||", "ESTADO_VEN|VARCHAR(50)|NN||",
          "EMAIL_VEN|VARCHAR(50)|NN||", "CPF_VEN|VARCHAR(20)|NN||", "CGC_VEN|VARCHAR(20)|NN||",
          "EMAIL_POP|VARCHAR(50)|NN||", "EMAIL_USER|VARCHAR(50)|NN||", "EMAIL_SENHA|VARCHAR(50)|NN||",
          "TAM_FONTE|VARCHAR(10)|NN||", "NOME_FONTE|VARCHAR(50)|NN||", "CFG_POSICAO|VARCHAR(50)|NN||",
          "TIPO_ITEM|VARCHAR(20)|NN||", "TAM_ITEM|VARCHAR(20)|NN||", "TEMA|VARCHAR(30)|NN||",
          "USUARIO|VARCHAR(50)|NN||", "SENHA|VARCHAR(30)|NN||", "SERVER_VEN|VARCHAR(50)|NN||",
          "BD_VEN|VARCHAR(50)|NN||", "BD_USER|VARCHAR(50)|NN||", "BD_SENHA|VARCHAR(50)|NN||",
          "SEV_FPGTO|VARCHAR(1)||'N'|", "CFG_ST|VARCHAR(1)||'N'|", "CFG_PERI_GRID|INTEGER||30|",
          "CFG_TP_GRID|INTEGER||1|", "SEV_EXI_PED|VARCHAR(1)||'S'|"}},
        {"VENDEDOR",
         {"CODIGO_VEN|INTEGER|NN||PK", "NOME_VEN|VARCHAR(50)|||", "END_VEN|VARCHAR(50)|||",
          "BAIRRO_VEN|VARCHAR(50)|||", "CEP_VEN|VARCHAR(50)|||", "CIDADE_VEN|VARCHAR(50)|||",
          "ESTADO_VEN|VARCHAR(50)|||", "FONE_VEN_VEN|VARCHAR(50)|||", "OBS_VEN|VARCHAR(300)|||",
          "COMISSAO|NUMERIC(10,4)||0|", "EMAIL|VARCHAR(200)|||"}},
        {"STATUS", {"CODIGO|VARCHAR(1)|NN||PK", "EXPORTANDO|VARCHAR(1)|||"}},
        {"CLIENTES",
         {"CODIGO_CLI|INTEGER|NN||PK", "NOME_CLI|VARCHAR(50)|NN||", "FANT_CLI|VARCHAR(50)|||",
          "END_CLI|VARCHAR(50)|||", "NRO_CLI|VARCHAR(50)|||", "COMPL_CLI|VARCHAR(50)|||",
          "BAIRRO_CLI|VARCHAR(40)|||", "CEP_CLI|VARCHAR(9)|||", "CIDADE_CLI|VARCHAR(50)|||",
          "ESTADO_CLI|VARCHAR(2)|||", "FONE_CLI|VARCHAR(20)|||", "FAX_CLI|VARCHAR(20)|||",
          "CPF_CLI|VARCHAR(11)|||", "CGC_CLI|VARCHAR(18)|||", "INSEST_CLI|VARCHAR(20)|||",
          "PRACA_CLI|VARCHAR(80)|||", "CONTAT_CLI|VARCHAR(50)|||", "CEP_COB|VARCHAR(9)|||",
          "CID_COB|VARCHAR(50)|||", "UF_COB|VARCHAR(2)|||", "VENDEDOR|INTEGER|||",
          "COD_PG_CLI|INTEGER|||", "STATUS_CLI|VARCHAR(1)|||", "COD_EST|INTEGER||0|",
          "ROTA_CLI|INTEGER||0|", "COD_OBS|INTEGER||0|", "CODTAB_CLI|INTEGER||0|",
          "GRUPO_CLI|VARCHAR(9)|||", "LIM_CRED|NUMERIC(15,2)||0|", "EMAIL|VARCHAR(100)|||",
          "RET_ISS|VARCHAR(1)|||", "EMAIL2|VARCHAR(100)|||", "OBS_CLI|VARCHAR(400)|||",
          "CONCEITO|VARCHAR(30)|||", "BLO_VENC|VARCHAR(2)|||", "TP_DOC|INTEGER||0|",
          "USUARIO|VARCHAR(15)|||"}},
        {"ITEM",
         {"CODITEM|BIGINT|NN||PK", "DESCRICAO|VARCHAR(60)||NULL|", "UNIDADE|VARCHAR(2)|NN||",
          "DESCNUM|VARCHAR(20)|||", "CDTRIBI|INTEGER||0|", "CODTRIBUT|INTEGER||0|",
          "CST_SIMP|VARCHAR(3)|||", "C_MERCOSUL|VARCHAR(20)|||", "RED_ITM|DECIMAL(10,4)||0|",
          "REDST_ITM|DECIMAL(10,4)||0|", "TX_MVA|DECIMAL(6,2)||0|", "ALQINT_MVA|DECIMAL(8,4)||0|",
          "TP_PRODUTO|VARCHAR(1)|||", "GRUPO|VARCHAR(9)|||", "SALATUAL|DECIMAL(14,3)||0|",
          "VENDANORM|DECIMAL(16,5)||0|", "VENDAX|DECIMAL(16,5)||0|", "CUSTMEDIO|DECIMAL(15,4)||0|",
          "CUSTREPOS|DECIMAL(15,4)||0|", "PRECO_MIN|DECIMAL(15,4)||0|", "PRECO_MAX|DECIMAL(15,4)||0|",
          "COM_AV_ITM|DECIMAL(06,3)||0|", "COM_AP_ITM|DECIMAL(06,3)||0|", "EAN_UNPRO|VARCHAR(20)|||",
          "QTD_UNPRO|DECIMAL(06,3)||0|", "ULTFORN1|VARCHAR(5)|||", "ULTVENDA|VARCHAR(12)|||",
          "USUARIO|VARCHAR(15)|||", "PESO_LIQ|DECIMAL(10,3)||0|", "PESO_BRU|DECIMAL(10,3)||0|",
          "ICMS_EST|VARCHAR(3)|||", "QTD_CAIXA|DECIMAL(10,3)||0|", "CUBAG_ITM|DECIMAL(10,3)||0|",
          "COD_NCM|VARCHAR(8)|||", "DTALT_ITM|DATE|||", "DT_CAD|DATE|||", "MARCA|VARCHAR(30)|||",
          "STATUS_ITM|VARCHAR(1)|||", "PRECO_ENT|DECIMAL (15,5)||0.0|"}},
        {"SIESTTP",
         {"CONTROLE|INTEGER|NN||", "CODCAD_TP|INTEGER|||", "CODITEM|BIGINT|||",
          "VENDANORM|DECIMAL(14,4)||0|", "DESCONTO|DECIMAL(14,4)||0|"}},
        {"SIESTCPG",
         {"CODIGO_CPG|INTEGER|NN||PK", "NOME_CPG|VARCHAR(30)|||", "PARC_CPG|VARCHAR(1)|||",
          "DIA1_CPG|VARCHAR(3)|||", "DIA2_CPG|VARCHAR(3)|||", "DIA3_CPG|VARCHAR(3)|||",
          "DIA4_CPG|VARCHAR(3)|||", "DIA5_CPG|VARCHAR(3)|||", "DIA6_CPG|VARCHAR(3)|||",
          "DIA7_CPG|VARCHAR(3)|||", "DIA8_CPG|VARCHAR(3)|||", "DIA9_CPG|VARCHAR(3)|||",
          "DIA10_CPG|VARCHAR(3)|||", "DIA11_CPG|VARCHAR(3)|||", "DIA12_CPG|VARCHAR(3)|||",
          "STATUS|VARCHAR(1)|||", "FIXO_CPG|VARCHAR(1)|||", "DIAF_CPG|VARCHAR(1)|||"}},
        {"SIESTUNI", {"CODIGO_UNI|CHAR(2)|NN||PK", "NOME_UNI|VARCHAR(30)|NN||", "FRAC_UNI|VARCHAR(1)|||"}},
        {"SIGRUEMP", {"CODIGO_EMP|INTEGER|NN||PK", "DESC_EMP|VARCHAR(40)|NN||", "DESCONTO|NUMERIC(10,2)||0|"}},
        {"SIGRUPO", {"CODIGO_GRU|VARCHAR(9)|NN||PK", "DESC_GRU|VARCHAR(40)|NN||", "STATUS|BOOLEAN||1|"}},
        {"tipoped",
         {"CODIGO|INTEGER|NN||PK", "NOME|VARCHAR(30)|||", "COD_TIPOMOV|INT(4)|||", "STATUS|CHAR(1)|||",
          "TP_PRECO|VARCHAR(1)||0|"}},
        {"SIRBDOC", {"CODIGO_DOC|INTEGER|NN||PK", "DESC_DOC|VARCHAR(40)|||"}},
        {"SIESTROT", {"CODIGO_ROT|INTEGER|NN||PK", "NOME_ROT|VARCHAR(40)|||"}},
        {"LOTE_ENVIO", {"COD_LOTE|INTEGER|NN||PK", "DATA|VARCHAR(19)|||"}},
        {"PEDIDOS",
         {"CODIGO_PED|INTEGER|NN||PK", "DATA_PED|DATE|NN||", "TIPO_PED|INTEGER||1|",
          "CDCLI_PED|INTEGER|NN||", "CDCPG_PED|INTEGER|NN||", "VRTOT_PED|NUMERIC(18,2)|NN||",
          "VRENT_PED|NUMERIC(18,2)||0.00|", "VR_DESC|NUMERIC(14,2)||0.00|", "VR_ACRE|NUMERIC(14,2)||0.00|",
          "TX_COMISSAO|NUMERIC(06,3)||0.00|", "TBL_PRECO|INTEGER||0|", "REF_PED|VARCHAR(20)|||",
          "NF_NO_PED|INTEGER||0|", "NF_SERPED|VARCHAR(03)||0|", "LOTE_WEB|INTEGER||NULL|",
          "COD_TM_PED|INTEGER|NN||", "CODDOC_PED|INTEGER|NN||", "COD_VE_PED|INTEGER|NN||",
          "FORM_PGTO|INTEGER||0|", "FILIAL|INTEGER||0|", "COD_MAPA|INTEGER||0|", "NOME|VARCHAR(50)|||",
          "OBS_PED|VARCHAR(300)|||", "STATUS_PED|CHAR(1)|NN||", "no_nf_col|INTEGER||NULL|",
          "ser_nf_col|VARCHAR(3)||NULL|", "dt_nf_col|DATE||NULL|", "vr_nf_col|NUMERIC(16,2)||0|",
          "PERC_DESC_PED|NUMERIC (14,4)||0.0|"}},
        {"PEDPROD",
         {"CODIGO|INTEGER|NN||PK", "CODIGO_PED|INTEGER|NN||", "CODPRO_PED|BIGINT|NN||",
          "DESCRICAO_PED|VARCHAR(60)|NN||", "DESC_UN_PED|VARCHAR(2)||NULL|",
          "QTDE_PED|DECIMAL(14,4)||0.0000|", "VRUNIT_PED|DECIMAL(14,4)||0.0000|",
          "PRVEN_PED|DECIMAL(14,2)||0.00|", "PRVEN_MIN_PED|DECIMAL(14,2)||0.00|",
          "PRCUSTO_PED|DECIMAL(14,2)||0.00|", "DESC_P_PED|DECIMAL(08,4)||0.00|",
          "DESC_PED|DECIMAL(14,2)||0.00|", "ACREC_P_PED|DECIMAL(08,2)||0.00|",
          "ACREC_PED|DECIMAL(14,4)||0.00|", "TX_COM|DECIMAL(07,3)||0.00|",
          "VR_TOTA_PED|NUMERIC(18,2)||0.00|", "COMPL_PED|VARCHAR(100)|||",
          "MEDIDA_PED|INTEGER||NULL|", "MODELO_PED|INTEGER||NULL|", "DESENHO_PED|INTEGER||NULL|",
          "NOFOGO_PED|VARCHAR(20)||NULL|", "LOTE_WEB|INTEGER||NULL|"}},
    };
    return e;
}

// The upgrade columns: (table, column) as the upgrade adds them.
const QList<QPair<QString, QString>> kColunasAtualizacao{
    {"DADOS", "SEV_EXI_PED"}, {"DADOS", "SEV_FPGTO"},     {"DADOS", "CFG_TP_GRID"},
    {"DADOS", "CFG_PERI_GRID"}, {"tipoped", "TP_PRECO"},  {"PEDIDOS", "no_nf_col"},
    {"PEDIDOS", "ser_nf_col"},  {"PEDIDOS", "dt_nf_col"}, {"PEDIDOS", "vr_nf_col"},
    {"PEDIDOS", "PERC_DESC_PED"}, {"ITEM", "PRECO_ENT"},
};

// Takes a copy and sorts it case-insensitively, so "tipoped" lands among the upper-case names
// whichever way a list spells them.
QStringList nomesOrdenados(QStringList l) {
    l.sort(Qt::CaseInsensitive);
    return l;
}

}  // namespace

// On an empty directory the start creates the 16 tables with exact columns, 11 indexes and two
// seed rows, and leaves nothing but the database file.
TEST(EsquemaNovo, DiretorioVazioGanhaTodasAsTabelasColunasIndicesESementes) {
    MessageRecorder rec;
    WorkDir dir;
    {
        Tdm dm(dir.path());
        EXPECT_TRUE(dm.conLite().isOpen());
        EXPECT_EQ(dm.caminhoBanco(), dir.file("QVBD.DB3"));
        // Sorted comparison, because tabelasLocais gives no promised order.
        EXPECT_EQ(nomesOrdenados(dm.tabelasLocais()), nomesOrdenados(esquemaEsperado().keys()));
    }
    EXPECT_TRUE(rec.registros().isEmpty()) << rec.textos().join(" / ").toStdString();
    // Nothing but the database file lands in the working directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"QVBD.DB3"});

    // Opened after the Tdm block ends, so this separate connection sees the finished file.
    BancoBruto db(dir.file("QVBD.DB3"));
    EXPECT_EQ(nomesOrdenados(db.tabelas()), nomesOrdenados(esquemaEsperado().keys()));
    // Compares each table's columns in declared order, names, types, constraints and defaults
    // included.
    for (auto it = esquemaEsperado().cbegin(); it != esquemaEsperado().cend(); ++it)
        EXPECT_EQ(db.colunas(it.key()), it.value()) << it.key().toStdString();

    // sql IS NOT NULL leaves out the indexes SQLite creates by itself for keys, whose sql is null,
    // so only explicitly created indexes are listed.
    EXPECT_EQ(db.linhas("SELECT name || ' ON ' || tbl_name FROM sqlite_master "
                        "WHERE type='index' AND sql IS NOT NULL ORDER BY name"),
              (QStringList{"CLIENTES_CODTAB_CLI_IDX ON CLIENTES", "CLIENTES_FANT_CLI_IDX ON CLIENTES",
                           "CLIENTES_VENDEDOR_IDX ON CLIENTES", "ITEM_DESCRICAO_IDX ON ITEM",
                           "PEDIDOS_DATA_PED_IDX ON PEDIDOS", "PEDIDOS_LOTE_WEB_IDX ON PEDIDOS",
                           "PEDPROD_CODIGO_PED_IDX ON PEDPROD", "PEDPROD_LOTE_WEB_IDX ON PEDPROD",
                           "PEDPROD_SALDO_IDX ON PEDPROD", "SIESTTP_CODCAD_TP_IDX ON SIESTTP",
                           "SIESTTP_TABELA_ITEM_IDX ON SIESTTP"}));
    // The single-column indexes, each with its one column.
    const QList<QPair<QString, QString>> colunaDoIndice{
        {"CLIENTES_CODTAB_CLI_IDX", "CODTAB_CLI"}, {"CLIENTES_VENDEDOR_IDX", "VENDEDOR"},
        {"PEDIDOS_LOTE_WEB_IDX", "LOTE_WEB"},      {"PEDPROD_CODIGO_PED_IDX", "CODIGO_PED"},
        {"PEDPROD_LOTE_WEB_IDX", "LOTE_WEB"},      {"SIESTTP_CODCAD_TP_IDX", "CODCAD_TP"},
        {"CLIENTES_FANT_CLI_IDX", "FANT_CLI"},     {"ITEM_DESCRICAO_IDX", "DESCRICAO"},
        {"PEDIDOS_DATA_PED_IDX", "DATA_PED"}};
    for (const auto& [indice, coluna] : colunaDoIndice)
        EXPECT_EQ(db.linhas(QStringLiteral("SELECT name FROM pragma_index_info('%1')").arg(indice)),
                  QStringList{coluna})
            << indice.toStdString();
    // seqno gives the key order, which matters for composite indexes.
    EXPECT_EQ(db.linhas("SELECT name FROM pragma_index_info('SIESTTP_TABELA_ITEM_IDX') ORDER BY seqno"),
              (QStringList{"CODCAD_TP", "CODITEM"}));
    EXPECT_EQ(db.linhas("SELECT name FROM pragma_index_info('PEDPROD_SALDO_IDX') ORDER BY seqno"),
              (QStringList{"CODIGO_PED", "CODPRO_PED", "QTDE_PED", "VRUNIT_PED", "PRVEN_PED", "ACREC_PED",
                           "DESC_P_PED", "DESC_PED"}));

    // Seed rows: the code '00001' is stored as the integer 1.
    EXPECT_EQ(db.linhas("SELECT CODIGO, EXPORTANDO FROM STATUS"), QStringList{"1|N"});
    EXPECT_EQ(db.linhas("SELECT typeof(CODIGO_VEN), CODIGO_VEN, NOME_VEN FROM VENDEDOR"),
              QStringList{"integer|1|VENDEDOR 1"});
    // Every table except the two seeded ones starts empty.
    for (const QString& t : esquemaEsperado().keys()) {
        if (t == "STATUS" || t == "VENDEDOR")
            continue;
        EXPECT_EQ(db.valor("SELECT count(*) FROM " + t).toInt(), 0) << t.toStdString();
    }
}

// An older file: tables without the upgrade columns, a settings row, an order
// and an order type. The start adds each column and fills its default in.
TEST(EsquemaAtualizacao, BancoAntigoGanhaAsColunasComSeusPadroes) {
    WorkDir dir;
    { Tdm criador(dir.path()); }
    {
        BancoBruto db(dir.file("QVBD.DB3"));
        // Strips each upgrade column from the full database to recreate an older file.
        for (const auto& [tabela, coluna] : kColunasAtualizacao)
            db.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(tabela, coluna));
        // Five indexes are dropped to show that the start recreates them too.
        for (const char* indice :
             {"CLIENTES_FANT_CLI_IDX", "ITEM_DESCRICAO_IDX", "PEDIDOS_DATA_PED_IDX", "PEDPROD_SALDO_IDX",
              "SIESTTP_TABELA_ITEM_IDX"})
            db.exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(indice)));
        // The settings row fills only columns that have no default, so the upgrade columns must
        // get their defaults on an existing row.
        db.exec("INSERT INTO DADOS (COPIA, EMPRESA, CNPJ, VENDEDOR, NOME_VEN, TAB_PRECO, CFG_CPG, "
                "CFG_PREVEN, DESC_MAX, DESC_PEDIDO, CFG_SALDO, END_VEN, BAIRRO_VEN, CIDADE_VEN, "
                "ESTADO_VEN, EMAIL_VEN, CPF_VEN, CGC_VEN, EMAIL_POP, EMAIL_USER, EMAIL_SENHA, "
                "TAM_FONTE, NOME_FONTE, CFG_POSICAO, TIPO_ITEM, TAM_ITEM, TEMA, USUARIO, SENHA, "
                "SERVER_VEN, BD_VEN, BD_USER, BD_SENHA) VALUES ('000123', 'EMPRESA', '1', 7, 'ANA', "
                "'C', 'S', '1', 10, '0', '1', '', '', '', '', '', '', '', '', '', '', '', '', '', "
                "'', '', '', '', '', '', '', '', '')");
        // An existing order type whose TP_PRECO must come back with default 0.
        db.exec("INSERT INTO tipoped (CODIGO, NOME) VALUES (1, 'VENDA')");
        db.exec("INSERT INTO PEDIDOS (CODIGO_PED, DATA_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, "
                "COD_TM_PED, CODDOC_PED, COD_VE_PED, STATUS_PED) "
                "VALUES (1, '2024-03-05', 10, 1, 99.5, 1, 1, 7, 'V')");
        db.exec("INSERT INTO ITEM (CODITEM, UNIDADE) VALUES (55, 'UN')");
        // The '|' after the name means a column is found only as a whole name, not as the start of
        // a longer one.
        for (const auto& [tabela, coluna] : kColunasAtualizacao)
            ASSERT_FALSE(db.colunas(tabela).join(',').contains(coluna + "|"));
    }

    // The recorder is created after the raw edits, so it holds only the start's messages.
    MessageRecorder rec;
    {
        Tdm dm(dir.path());
        // Each stripped column is found again through the module's own check.
        for (const auto& [tabela, coluna] : kColunasAtualizacao)
            EXPECT_TRUE(dm.ChecaCampoTabelaLocal(tabela, coluna)) << coluna.toStdString();
    }
    EXPECT_TRUE(rec.registros().isEmpty()) << rec.textos().join(" / ").toStdString();

    // Same columns as a new database; re-added ones come last.
    BancoBruto db(dir.file("QVBD.DB3"));
    // Sorted comparison, because re-added columns end up last, in an order that differs from a new
    // database.
    for (const QString& t : {QStringLiteral("DADOS"), QStringLiteral("tipoped"),
                             QStringLiteral("PEDIDOS"), QStringLiteral("ITEM")})
        EXPECT_EQ(nomesOrdenados(db.colunas(t)), nomesOrdenados(esquemaEsperado().value(t)))
            << t.toStdString();
    // The existing row gets the defaults: SEV_EXI_PED 'S', SEV_FPGTO 'N', CFG_TP_GRID 1,
    // CFG_PERI_GRID 30.
    EXPECT_EQ(db.linhas("SELECT COPIA, SEV_EXI_PED, SEV_FPGTO, CFG_TP_GRID, CFG_PERI_GRID FROM DADOS"),
              QStringList{"000123|S|N|1|30"});
    EXPECT_EQ(db.linhas("SELECT TP_PRECO FROM tipoped"), QStringList{"0"});
    // Columns whose default is NULL read "<null>"; vr_nf_col and PERC_DESC_PED both read "0".
    EXPECT_EQ(db.linhas("SELECT DATA_PED, no_nf_col, ser_nf_col, dt_nf_col, vr_nf_col, PERC_DESC_PED "
                        "FROM PEDIDOS"),
              QStringList{"2024-03-05|<null>|<null>|<null>|0|0"});
    EXPECT_EQ(db.linhas("SELECT PRECO_ENT FROM ITEM"), QStringList{"0"});
    // The indexes the lists sort and filter by come back too.
    EXPECT_EQ(db.linhas("SELECT name FROM sqlite_master WHERE type='index' AND name IN "
                        "('CLIENTES_FANT_CLI_IDX', 'ITEM_DESCRICAO_IDX', 'PEDIDOS_DATA_PED_IDX', 'PEDPROD_SALDO_IDX',"
                        " 'SIESTTP_TABELA_ITEM_IDX') ORDER BY name"),
              (QStringList{"CLIENTES_FANT_CLI_IDX", "ITEM_DESCRICAO_IDX", "PEDIDOS_DATA_PED_IDX",
                           "PEDPROD_SALDO_IDX", "SIESTTP_TABELA_ITEM_IDX"}));
}

// Every table already there, named in other letter cases and with other
// shapes: no CREATE runs (the seed rows stay absent, the schema text is the
// same), and the upgrade finds every column.
TEST(EsquemaExistente, TodasAsTabelasPresentesNadaECriado) {
    WorkDir dir;
    QStringList antes;
    {
        BancoBruto db(dir.file("QVBD.DB3"));
        // Tables that exist only in name, with a single column and in mixed letter cases.
        const QStringList simples{"siestcpg", "Status", "vendedor", "Clientes", "SiEstUni", "sigruemp",
                                  "Sigrupo", "PedProd", "siesttp", "SIRBDOC", "siestrot", "lote_envio"};
        for (const QString& t : simples)
            db.exec(QStringLiteral("CREATE TABLE %1 (X INTEGER)").arg(t));
        // The tables the upgrade touches already hold every upgrade column, so nothing needs
        // adding.
        db.exec("CREATE TABLE dados (X INTEGER, SEV_EXI_PED varchar(1), SEV_FPGTO varchar(1), "
                "CFG_TP_GRID INTEGER, CFG_PERI_GRID INTEGER)");
        db.exec("CREATE TABLE TIPOPED (X INTEGER, TP_PRECO VARCHAR(1))");
        db.exec("CREATE TABLE Pedidos (X INTEGER, LOTE_WEB INTEGER, no_nf_col integer, ser_nf_col "
                "varchar(3), dt_nf_col date, vr_nf_col NUMERIC(16,2), PERC_DESC_PED NUMERIC(14,4))");
        db.exec("CREATE TABLE item (X INTEGER, PRECO_ENT decimal(15,5))");
        // The CREATE text of everything, taken before the start, to compare with afterwards.
        antes = db.esquemaSql();
    }
    MessageRecorder rec;
    {
        Tdm dm(dir.path());
        // The 16 tables are found even though their names differ only in letter case.
        EXPECT_EQ(dm.tabelasLocais().size(), 16);
    }
    EXPECT_TRUE(rec.registros().isEmpty()) << rec.textos().join(" / ").toStdString();
    BancoBruto db(dir.file("QVBD.DB3"));
    // Identical CREATE text shows that no table or index was created or altered, not even the
    // indexes.
    EXPECT_EQ(db.esquemaSql(), antes);
    // Empty seed tables show that seeding happens only where a table is created.
    EXPECT_EQ(db.valor("SELECT count(*) FROM Status").toInt(), 0);
    EXPECT_EQ(db.valor("SELECT count(*) FROM vendedor").toInt(), 0);
}

// A CREATE that fails stops the start: the tables before it stay, the ones
// after it and the upgrade wait for the next start, which completes them.
TEST(EsquemaFalha, CreateQueFalhaParaERecomecaNoProximoInicio) {
    WorkDir dir;
    {
        BancoBruto db(dir.file("QVBD.DB3"));
        db.exec("CREATE TABLE AUXILIAR (X INTEGER)");
        // Tables and indexes share one namespace in SQLite, so the later CREATE TABLE ITEM fails.
        db.exec("CREATE INDEX ITEM ON AUXILIAR (X)");  // takes the name the ITEM table needs
    }
    {
        MessageRecorder rec;
        Tdm dm(dir.path());
        ASSERT_EQ(rec.registros().size(), 1);
        EXPECT_EQ(rec.registros()[0].canal, Canal::Dialogo);
        // The message is "=>" followed by SQLite's own error text.
        EXPECT_EQ(rec.registros()[0].texto, "=>there is already an index named ITEM");
        // CLIENTES is created before ITEM and kept; SIESTUNI comes after it and is never created.
        EXPECT_TRUE(dm.tabelasLocais().contains("CLIENTES"));
        EXPECT_FALSE(dm.tabelasLocais().contains("SIESTUNI"));
    }
    {
        BancoBruto db(dir.file("QVBD.DB3"));
        // Exactly the tables created before the failure, plus the test's own table.
        EXPECT_EQ(db.tabelas(), (QStringList{"AUXILIAR", "CLIENTES", "DADOS", "SIESTCPG", "STATUS", "VENDEDOR"}));
        // The upgrade did not run, since DADOS lacks its column.
        EXPECT_FALSE(db.colunas("DADOS").join(',').contains("SEV_EXI_PED"));
        // The seed was written by the first, failed start.
        EXPECT_EQ(db.linhas("SELECT CODIGO_VEN, NOME_VEN FROM VENDEDOR"), QStringList{"1|VENDEDOR 1"});
        // Removing the blocking index lets the next start finish the work.
        db.exec("DROP INDEX ITEM");
    }
    MessageRecorder rec;
    { Tdm dm(dir.path()); }
    EXPECT_TRUE(rec.registros().isEmpty()) << rec.textos().join(" / ").toStdString();
    BancoBruto db(dir.file("QVBD.DB3"));
    // The second start completes every table with the exact columns of a new database.
    for (auto it = esquemaEsperado().cbegin(); it != esquemaEsperado().cend(); ++it)
        EXPECT_EQ(db.colunas(it.key()), it.value()) << it.key().toStdString();
    // The seed rows were written once, by the first start.
    EXPECT_EQ(db.valor("SELECT count(*) FROM VENDEDOR").toInt(), 1);
    // The second start finds STATUS already present and does not seed it again.
    EXPECT_EQ(db.valor("SELECT count(*) FROM STATUS").toInt(), 1);
}

// Creates the four tables and re-adds the collection columns to PEDIDOS; a second run changes
// nothing and says nothing.
TEST(EsquemaRecauchutadora, CriaAsQuatroTabelasEAsColunasDeColeta) {
    WorkDir dir;
    MessageRecorder rec;
    Tdm dm(dir.path());
    {
        // An older orders table without the collection columns.
        BancoBruto db(dir.file("QVBD.DB3"));
        // Drops the four collection columns to recreate an older orders table.
        for (const char* c : {"no_nf_col", "ser_nf_col", "dt_nf_col", "vr_nf_col"})
            db.exec(QStringLiteral("ALTER TABLE PEDIDOS DROP COLUMN %1").arg(c));
    }
    dm.criaTabRecalchutadora();
    dm.criaTabRecalchutadora();  // a second run finds everything in place
    EXPECT_TRUE(rec.registros().isEmpty()) << rec.textos().join(" / ").toStdString();
    for (const char* t : {"SIFICPRO", "SIFICMOD", "SIFICMED", "SIFICDES"})
        EXPECT_TRUE(dm.tabelasLocais().contains(t)) << t;

    BancoBruto db(dir.file("QVBD.DB3"));
    // The declared types are kept as written (INT(11)). SIFICMED and SIFICDES have a primary key
    // without NOT NULL.
    EXPECT_EQ(db.colunas("SIFICPRO"), (QStringList{"CODIGO_PRO|INTEGER|NN||PK", "NOME_PRO|VARCHAR(40)|||"}));
    EXPECT_EQ(db.colunas("SIFICMOD"), (QStringList{"CODIGO_MOD|INT(11)|NN||PK", "NOME_MOD|VARCHAR(40)|||"}));
    EXPECT_EQ(db.colunas("SIFICMED"), (QStringList{"CODIGO_MED|INTEGER|||PK", "NOME_MED|VARCHAR(40)|||"}));
    EXPECT_EQ(db.colunas("SIFICDES"), (QStringList{"CODIGO_DES|INTEGER|||PK", "NOME_DES|VARCHAR(40)|||"}));
    // Here the collection number defaults to 0.
    EXPECT_EQ(db.colunas("PEDIDOS").mid(24),
              (QStringList{"PERC_DESC_PED|NUMERIC (14,4)||0.0|", "no_nf_col|INTEGER||0|",
                           "ser_nf_col|VARCHAR(3)||NULL|", "dt_nf_col|DATE||NULL|",
                           "vr_nf_col|NUMERIC(16,2)||0|"}));
}

// One table whose creation fails must not stop the other three.
TEST(EsquemaRecauchutadora, TabelaQueFalhaNaoImpedeAsOutras) {
    WorkDir dir;
    MessageRecorder rec;
    Tdm dm(dir.path());
    // The index takes the SIFICMOD name; a successful direct command records no message.
    dm.ExecutaSqlDiretoLocal("CREATE INDEX SIFICMOD ON STATUS (EXPORTANDO)");
    ASSERT_TRUE(rec.registros().isEmpty());
    dm.criaTabRecalchutadora();
    ASSERT_EQ(rec.registros().size(), 1);
    EXPECT_EQ(rec.registros()[0].canal, Canal::Dialogo);
    // The message names the failed table, and the three other tables are still created.
    EXPECT_EQ(rec.registros()[0].texto, "Erro na criação da tabela: SIFICMOD");
    BancoBruto db(dir.file("QVBD.DB3"));
    for (const char* t : {"SIFICPRO", "SIFICMED", "SIFICDES"})
        EXPECT_TRUE(db.tabelas().contains(t)) << t;
    EXPECT_FALSE(db.tabelas().contains("SIFICMOD"));
}
