/*
 * Holds the SQL that builds and extends the local SQLite database as static lists. tabelas gives
 * each base table's name, CREATE statement and the statements listed with it, which are seed rows
 * or indexes. indicesAtualizacao adds indexes, and camposAtualizacao names extra columns by table,
 * name, type and default clause. The two Recauchutadora lists give tables and columns of their
 * own. Each list is a function-local static, built on the first call and returned by reference.
 */
#include "data/Esquema.h"

namespace tv::esquema {

namespace {

// DATE columns hold text 'yyyy-mm-dd': every date query compares text.

const QString kDados = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS DADOS (
  COPIA CHAR(6) NOT NULL,
  EMPRESA VARCHAR(80) NOT NULL,
  CNPJ VARCHAR(18) NOT NULL,
  VENDEDOR INTEGER NOT NULL,
  NOME_VEN VARCHAR(50) NOT NULL,
  COD_CLI VARCHAR(05),
  CFG_TP_EMP INTEGER DEFAULT 1,
  TAB_PRECO VARCHAR(2) NOT NULL,
  CFG_CPG VARCHAR(1) NOT NULL,
  CFG_PREVEN VARCHAR(2) NOT NULL,
  CFG_DESC_ACRE VARCHAR(1) DEFAULT '1',
  DESC_MAX double NOT NULL,
  DESC_PEDIDO VARCHAR(2) NOT NULL,
  CFG_SALDO VARCHAR(1) NOT NULL,
  CFG_ORD_PRODUTOS VARCHAR(1),
  CFG_ORD_CLIENTES VARCHAR(1),
  CFG_ORD_PEDIDOS VARCHAR(1),
  END_VEN VARCHAR(50) NOT NULL,
  BAIRRO_VEN VARCHAR(50) NOT NULL,
  CIDADE_VEN VARCHAR(50) NOT NULL,
  ESTADO_VEN VARCHAR(50) NOT NULL,
  EMAIL_VEN VARCHAR(50) NOT NULL,
  CPF_VEN VARCHAR(20) NOT NULL,
  CGC_VEN VARCHAR(20) NOT NULL,
  EMAIL_POP VARCHAR(50) NOT NULL,
  EMAIL_USER VARCHAR(50) NOT NULL,
  EMAIL_SENHA VARCHAR(50) NOT NULL,
  TAM_FONTE VARCHAR(10) NOT NULL,
  NOME_FONTE VARCHAR(50) NOT NULL,
  CFG_POSICAO VARCHAR(50) NOT NULL,
  TIPO_ITEM VARCHAR(20) NOT NULL,
  TAM_ITEM VARCHAR(20) NOT NULL,
  TEMA VARCHAR(30) NOT NULL,
  USUARIO VARCHAR(50) NOT NULL,
  SENHA VARCHAR(30) NOT NULL,
  SERVER_VEN VARCHAR(50) NOT NULL,
  BD_VEN VARCHAR(50) NOT NULL,
  BD_USER VARCHAR(50) NOT NULL,
  BD_SENHA VARCHAR(50) NOT NULL,
  SEV_FPGTO varchar(1) DEFAULT 'N',
  CFG_ST varchar(1) DEFAULT 'N',
  CFG_PERI_GRID INTEGER DEFAULT 30,
  CFG_TP_GRID INTEGER DEFAULT 1,
  PRIMARY KEY (COPIA)
))");

// Numbers written to the DIAn_CPG columns are stored as text under their text affinity, and SQLite
// does not enforce the (3) length.
const QString kSiestcpg = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS SIESTCPG (
  CODIGO_CPG INTEGER NOT NULL,
  NOME_CPG varchar(30),
  PARC_CPG varchar(1),
  DIA1_CPG varchar(3),
  DIA2_CPG varchar(3),
  DIA3_CPG varchar(3),
  DIA4_CPG varchar(3),
  DIA5_CPG varchar(3),
  DIA6_CPG varchar(3),
  DIA7_CPG varchar(3),
  DIA8_CPG varchar(3),
  DIA9_CPG varchar(3),
  DIA10_CPG varchar(3),
  DIA11_CPG varchar(3),
  DIA12_CPG varchar(3),
  STATUS varchar(1),
  FIXO_CPG varchar(1),
  DIAF_CPG varchar(1),
  PRIMARY KEY (CODIGO_CPG)
))");

// STATUS is a one-row table; the statement listed with it in tabelas seeds CODIGO '1' with
// EXPORTANDO 'N'.
const QString kStatus = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS STATUS (
  CODIGO VARCHAR(1) NOT NULL,
  EXPORTANDO varchar(1),
  PRIMARY KEY (CODIGO)
))");

// COMISSAO is declared NUMERIC(10,4), but SQLite keeps no fixed scale and stores whatever integer
// or real value it is given.
const QString kVendedor = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS VENDEDOR (
  CODIGO_VEN INTEGER NOT NULL,
  NOME_VEN varchar(50),
  END_VEN varchar(50),
  BAIRRO_VEN varchar(50),
  CEP_VEN varchar(50),
  CIDADE_VEN varchar(50),
  ESTADO_VEN varchar(50),
  FONE_VEN_VEN varchar(50),
  OBS_VEN varchar(300),
  COMISSAO NUMERIC(10,4) DEFAULT 0,
  EMAIL varchar(200),
  PRIMARY KEY (CODIGO_VEN)
))");

// CODIGO_CLI is a single-column INTEGER primary key, which SQLite makes an alias of the rowid. The
// same holds for the other single-column INTEGER keys here, while the BIGINT, int(11) and text
// keys stay ordinary unique columns.
const QString kClientes = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS CLIENTES (
  CODIGO_CLI INTEGER NOT NULL,
  NOME_CLI varchar(50) NOT NULL,
  FANT_CLI varchar(50),
  END_CLI varchar(50),
  NRO_CLI varchar(50),
  COMPL_CLI varchar(50),
  BAIRRO_CLI varchar(40),
  CEP_CLI varchar(9),
  CIDADE_CLI varchar(50),
  ESTADO_CLI varchar(2),
  FONE_CLI varchar(20),
  FAX_CLI varchar(20),
  CPF_CLI varchar(11),
  CGC_CLI varchar(18),
  INSEST_CLI varchar(20),
  PRACA_CLI varchar(80),
  CONTAT_CLI varchar(50),
  CEP_COB varchar(9),
  CID_COB varchar(50),
  UF_COB varchar(2),
  VENDEDOR INTEGER,
  COD_PG_CLI INTEGER,
  STATUS_CLI varchar(1),
  COD_EST INTEGER DEFAULT 0,
  ROTA_CLI INTEGER DEFAULT 0,
  COD_OBS INTEGER DEFAULT 0,
  CODTAB_CLI INTEGER DEFAULT 0,
  GRUPO_CLI varchar(9),
  LIM_CRED numeric(15,2) DEFAULT 0,
  EMAIL varchar(100),
  RET_ISS varchar(1),
  EMAIL2 varchar(100),
  OBS_CLI varchar(400),
  CONCEITO varchar(30),
  BLO_VENC varchar(2),
  TP_DOC INTEGER DEFAULT 0,
  USUARIO varchar(15),
  PRIMARY KEY (CODIGO_CLI)
))");

// Only UNIDADE must be given besides the key. The DEFAULT 0 columns get 0 when an insert leaves
// them out, and DESCRICAO and the columns without a default stay NULL.
const QString kItem = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS ITEM (
  CODITEM BIGINT NOT NULL,
  DESCRICAO varchar(60) DEFAULT NULL,
  UNIDADE varchar(2) NOT NULL,
  DESCNUM varchar(20),
  CDTRIBI integer DEFAULT 0,
  CODTRIBUT integer DEFAULT 0,
  CST_SIMP VARCHAR(3),
  C_MERCOSUL VARCHAR(20),
  RED_ITM decimal(10,4) DEFAULT 0,
  REDST_ITM decimal(10,4) DEFAULT 0,
  TX_MVA decimal(6,2) DEFAULT 0,
  ALQINT_MVA decimal(8,4) DEFAULT 0,
  TP_PRODUTO varchar(1),
  GRUPO varchar(9),
  SALATUAL decimal(14,3) DEFAULT 0,
  VENDANORM decimal(16,5) DEFAULT 0,
  VENDAX decimal(16,5) DEFAULT 0,
  CUSTMEDIO decimal(15,4) DEFAULT 0,
  CUSTREPOS decimal(15,4) DEFAULT 0,
  PRECO_MIN decimal(15,4) DEFAULT 0,
  PRECO_MAX decimal(15,4) DEFAULT 0,
  COM_AV_ITM decimal(06,3) DEFAULT 0,
  COM_AP_ITM decimal(06,3) DEFAULT 0,
  EAN_UNPRO VARCHAR(20),
  QTD_UNPRO decimal(06,3) DEFAULT 0,
  ULTFORN1 varchar(5),
  ULTVENDA varchar(12),
  USUARIO varchar(15),
  PESO_LIQ decimal(10,3) DEFAULT 0,
  PESO_BRU decimal(10,3) DEFAULT 0,
  ICMS_EST varchar(3),
  QTD_CAIXA decimal(10,3) DEFAULT 0,
  CUBAG_ITM decimal(10,3) DEFAULT 0,
  COD_NCM varchar(8),
  DTALT_ITM date,
  DT_CAD date,
  MARCA varchar(30),
  STATUS_ITM varchar(1),
  PRIMARY KEY (CODITEM)
))");

// The key is CHAR(2) with text affinity, so a code written as 1 is stored as '1' and differs from
// '01'.
const QString kSiestuni = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS SIESTUNI (
  CODIGO_UNI CHAR(2) NOT NULL,
  NOME_UNI VARCHAR(30) NOT NULL,
  FRAC_UNI VARCHAR(1),
  PRIMARY KEY (CODIGO_UNI)
))");

const QString kSigruemp = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS SIGRUEMP (
  CODIGO_EMP INTEGER NOT NULL,
  DESC_EMP VARCHAR(40) NOT NULL,
  DESCONTO NUMERIC(10,2) DEFAULT 0,
  PRIMARY KEY (CODIGO_EMP)
))");

// BOOLEAN has numeric affinity in SQLite, which has no separate boolean type, so the default is
// stored as the integer 1.
const QString kSigrupo = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS SIGRUPO (
  CODIGO_GRU VARCHAR(9) NOT NULL,
  DESC_GRU VARCHAR(40) NOT NULL,
  STATUS BOOLEAN DEFAULT 1,
  PRIMARY KEY (CODIGO_GRU)
))");

// Each insert must give every NOT NULL column that has no default (DATA_PED, CDCLI_PED, CDCPG_PED,
// VRTOT_PED, COD_TM_PED, CODDOC_PED, COD_VE_PED, STATUS_PED) or it is refused. NF_SERPED's default
// 0 is stored as the text '0', and LOTE_WEB is NULL unless it is written.
const QString kPedidos = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS PEDIDOS (
  CODIGO_PED INTEGER NOT NULL,
  DATA_PED DATE NOT NULL,
  TIPO_PED INTEGER DEFAULT 1,
  CDCLI_PED INTEGER NOT NULL,
  CDCPG_PED INTEGER NOT NULL,
  VRTOT_PED NUMERIC(18,2) NOT NULL,
  VRENT_PED NUMERIC(18,2) DEFAULT 0.00,
  VR_DESC NUMERIC(14,2) DEFAULT 0.00,
  VR_ACRE NUMERIC(14,2) DEFAULT 0.00,
  TX_COMISSAO NUMERIC(06,3) DEFAULT 0.00,
  TBL_PRECO INTEGER DEFAULT 0,
  REF_PED VARCHAR(20),
  NF_NO_PED INTEGER DEFAULT 0,
  NF_SERPED VARCHAR(03) DEFAULT 0,
  LOTE_WEB INTEGER DEFAULT NULL,
  COD_TM_PED INTEGER NOT NULL,
  CODDOC_PED INTEGER NOT NULL,
  COD_VE_PED INTEGER NOT NULL,
  FORM_PGTO INTEGER DEFAULT 0,
  FILIAL INTEGER DEFAULT 0,
  COD_MAPA INTEGER DEFAULT 0,
  NOME VARCHAR(50),
  OBS_PED varchar(300),
  STATUS_PED CHAR(1) NOT NULL,
  PRIMARY KEY (CODIGO_PED)
))");

// CODIGO_PED ties an item to its order by value only, with no declared foreign key. The decimal
// sizes differ (four places for QTDE_PED and VRUNIT_PED, two for PRVEN_PED), but SQLite stores the
// values as given.
const QString kPedprod = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS PEDPROD (
  CODIGO INTEGER NOT NULL,
  CODIGO_PED INTEGER NOT NULL,
  CODPRO_PED BIGINT NOT NULL,
  DESCRICAO_PED varchar(60) NOT NULL,
  DESC_UN_PED varchar(2) DEFAULT NULL,
  QTDE_PED decimal(14,4) DEFAULT 0.0000,
  VRUNIT_PED decimal(14,4) DEFAULT 0.0000,
  PRVEN_PED decimal(14,2) DEFAULT 0.00,
  PRVEN_MIN_PED Decimal(14,2) DEFAULT 0.00,
  PRCUSTO_PED Decimal(14,2) DEFAULT 0.00,
  DESC_P_PED decimal(08,4) DEFAULT 0.00,
  DESC_PED decimal(14,2) DEFAULT 0.00,
  ACREC_P_PED decimal(08,2) DEFAULT 0.00,
  ACREC_PED decimal(14,4) DEFAULT 0.00,
  TX_COM decimal(07,3) DEFAULT 0.00,
  VR_TOTA_PED NUMERIC(18,2) DEFAULT 0.00,
  COMPL_PED VARCHAR(100),
  MEDIDA_PED INTEGER DEFAULT NULL,
  MODELO_PED INTEGER DEFAULT NULL,
  DESENHO_PED INTEGER DEFAULT NULL,
  NOFOGO_PED VARCHAR(20) DEFAULT NULL,
  LOTE_WEB INTEGER DEFAULT NULL,
  PRIMARY KEY (CODIGO)
))");

// SIESTTP has no primary key, so the same table and product pair may appear in more than one row;
// CONTROLE is required but not unique.
const QString kSiesttp = QStringLiteral(R"(CREATE TABLE SIESTTP (
  CONTROLE INTEGER NOT NULL,
  CODCAD_TP INTEGER,
  CODITEM BIGINT,
  VENDANORM decimal(14,4) DEFAULT 0,
  DESCONTO decimal(14,4) DEFAULT 0
))");

// INT(4) gives COD_TIPOMOV integer affinity and the (4) is ignored. SQLite table names ignore
// case, so tipoped and TIPOPED name the same table.
const QString kTipoped = QStringLiteral(R"(CREATE TABLE tipoped (
  CODIGO INTEGER NOT NULL,
  NOME VARCHAR(30),
  COD_TIPOMOV INT(4),
  STATUS CHAR(1),
  PRIMARY KEY (CODIGO)
))");

// Like SIESTTP and tipoped, SIRBDOC and SIESTROT are created without IF NOT EXISTS, so their
// statements raise an error when the table is already there.
const QString kSirbdoc = QStringLiteral(R"(CREATE TABLE SIRBDOC (
  CODIGO_DOC INTEGER NOT NULL,
  DESC_DOC VARCHAR(40),
  PRIMARY KEY (CODIGO_DOC)
))");

const QString kSiestrot = QStringLiteral(R"(CREATE TABLE SIESTROT (
  CODIGO_ROT INTEGER NOT NULL,
  NOME_ROT VARCHAR(40),
  PRIMARY KEY (CODIGO_ROT)
))");

// The batch being sent, remembered before the server commits it: when the
// program stops before the local commit, the next export stamps the orders
// the server already holds instead of sending them again.
const QString kLoteEnvio = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS LOTE_ENVIO (
  COD_LOTE INTEGER NOT NULL,
  DATA VARCHAR(19),
  PRIMARY KEY (COD_LOTE)
))");

}  // namespace

// Each entry pairs a table name and its CREATE statement with the statements listed after it: the
// STATUS and VENDEDOR seed rows, and the indexes on CLIENTES, PEDIDOS, PEDPROD and SIESTTP.
const QList<Tabela>& tabelas() {
    // The list is built once, on the first call, since C++ runs a local static's initialisation
    // once even with concurrent callers. The returned reference stays valid until the program
    // ends.
    static const QList<Tabela> t{
        {QStringLiteral("DADOS"), kDados, {}},
        {QStringLiteral("SIESTCPG"), kSiestcpg, {}},
        {QStringLiteral("STATUS"), kStatus,
         {QStringLiteral("insert into STATUS (codigo, EXPORTANDO) values ('1', 'N')")}},
        // '00001' lands as the integer 1 (INTEGER affinity).
        {QStringLiteral("VENDEDOR"), kVendedor,
         {QStringLiteral("insert into VENDEDOR (CODIGO_VEN, NOME_VEN) values ('00001', 'VENDEDOR 1')")}},
        {QStringLiteral("CLIENTES"), kClientes,
         {QStringLiteral("CREATE INDEX IF NOT EXISTS CLIENTES_CODTAB_CLI_IDX ON CLIENTES (CODTAB_CLI)"),
          QStringLiteral("CREATE INDEX IF NOT EXISTS CLIENTES_VENDEDOR_IDX ON CLIENTES (VENDEDOR)")}},
        {QStringLiteral("ITEM"), kItem, {}},
        {QStringLiteral("SIESTUNI"), kSiestuni, {}},
        {QStringLiteral("SIGRUEMP"), kSigruemp, {}},
        {QStringLiteral("SIGRUPO"), kSigrupo, {}},
        {QStringLiteral("PEDIDOS"), kPedidos,
         {QStringLiteral("CREATE INDEX IF NOT EXISTS PEDIDOS_LOTE_WEB_IDX ON PEDIDOS (LOTE_WEB)")}},
        {QStringLiteral("PEDPROD"), kPedprod,
         {QStringLiteral("CREATE INDEX IF NOT EXISTS PEDPROD_CODIGO_PED_IDX ON PEDPROD (CODIGO_PED)"),
          QStringLiteral("CREATE INDEX IF NOT EXISTS PEDPROD_LOTE_WEB_IDX ON PEDPROD (LOTE_WEB)")}},
        {QStringLiteral("SIESTTP"), kSiesttp,
         {QStringLiteral("CREATE INDEX IF NOT EXISTS SIESTTP_CODCAD_TP_IDX ON SIESTTP (CODCAD_TP)")}},
        {QStringLiteral("tipoped"), kTipoped, {}},
        {QStringLiteral("SIRBDOC"), kSirbdoc, {}},
        {QStringLiteral("SIESTROT"), kSiestrot, {}},
        {QStringLiteral("LOTE_ENVIO"), kLoteEnvio, {}},
    };
    return t;
}

// Every statement has IF NOT EXISTS, so running the list again leaves existing indexes as they are
// and raises no error. SIESTTP_TABELA_ITEM_IDX starts with CODCAD_TP, so it also serves lookups by
// CODCAD_TP alone.
const QStringList& indicesAtualizacao() {
    // The browsing lists and the lookups sort by these columns, the order
    // list filters by date: without an index each opening sorts every row.
    static const QStringList i{
        QStringLiteral("CREATE INDEX IF NOT EXISTS CLIENTES_FANT_CLI_IDX ON CLIENTES (FANT_CLI)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ITEM_DESCRICAO_IDX ON ITEM (DESCRICAO)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS PEDIDOS_DATA_PED_IDX ON PEDIDOS (DATA_PED)"),
        // The client's price-table list comes by product code: with the code
        // in the index its first rows need no sort of the whole table.
        QStringLiteral("CREATE INDEX IF NOT EXISTS SIESTTP_TABELA_ITEM_IDX ON SIESTTP (CODCAD_TP, CODITEM)"),
        // The credit balance reads every item of every order: with the
        // amounts in the index it reads the index alone, each order's items
        // together and by product.
        QStringLiteral("CREATE INDEX IF NOT EXISTS PEDPROD_SALDO_IDX ON PEDPROD (CODIGO_PED, CODPRO_PED, QTDE_PED, "
                       "VRUNIT_PED, PRVEN_PED, ACREC_PED, DESC_P_PED, DESC_PED)"),
    };
    return i;
}

// Each entry gives the table, the column, its type and the clause after the type, in that order.
// SEV_FPGTO, CFG_TP_GRID and CFG_PERI_GRID already appear in the DADOS CREATE statement with the
// same type and default, so a database built from it already has them; SEV_EXI_PED does not.
// TP_PRECO's default 0 is stored as the text '0' under VARCHAR affinity.
const QList<Campo>& camposAtualizacao() {
    // Names keep their case: the column test compares it exactly.
    static const QList<Campo> c{
        {QStringLiteral("DADOS"), QStringLiteral("SEV_EXI_PED"), QStringLiteral("varchar(1)"),
         QStringLiteral("DEFAULT 'S'")},
        {QStringLiteral("DADOS"), QStringLiteral("SEV_FPGTO"), QStringLiteral("varchar(1)"),
         QStringLiteral("DEFAULT 'N'")},
        {QStringLiteral("DADOS"), QStringLiteral("CFG_TP_GRID"), QStringLiteral("INTEGER"),
         QStringLiteral("DEFAULT 1")},
        {QStringLiteral("DADOS"), QStringLiteral("CFG_PERI_GRID"), QStringLiteral("INTEGER"),
         QStringLiteral("DEFAULT 30")},
        {QStringLiteral("tipoped"), QStringLiteral("TP_PRECO"), QStringLiteral("VARCHAR(1)"),
         QStringLiteral("DEFAULT 0")},
        {QStringLiteral("pedidos"), QStringLiteral("no_nf_col"), QStringLiteral("integer"),
         QStringLiteral("DEFAULT NULL")},
        {QStringLiteral("pedidos"), QStringLiteral("ser_nf_col"), QStringLiteral("varchar(3)"),
         QStringLiteral("DEFAULT NULL")},
        {QStringLiteral("pedidos"), QStringLiteral("dt_nf_col"), QStringLiteral("date"),
         QStringLiteral("DEFAULT NULL")},
        {QStringLiteral("pedidos"), QStringLiteral("vr_nf_col"), QStringLiteral("NUMERIC(16,2)"),
         QStringLiteral("DEFAULT 0")},
        {QStringLiteral("pedidos"), QStringLiteral("PERC_DESC_PED"), QStringLiteral("NUMERIC (14,4)"),
         QStringLiteral("DEFAULT 0.0")},
        {QStringLiteral("ITEM"), QStringLiteral("PRECO_ENT"), QStringLiteral("decimal (15,5)"),
         QStringLiteral("DEFAULT 0.0")},
    };
    return c;
}

// The four tables share one shape, an integer code and a forty-character name. SIFICMOD's int(11)
// key is not spelled INTEGER, so unlike the others it is not a rowid alias.
const QList<Tabela>& tabelasRecauchutadora() {
    static const QList<Tabela> t{
        {QStringLiteral("SIFICPRO"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS SIFICPRO (\n"
                        "  CODIGO_PRO INTEGER NOT NULL,\n"
                        "  NOME_PRO varchar(40),\n"
                        "  PRIMARY KEY (CODIGO_PRO)\n)"),
         {}},
        {QStringLiteral("SIFICMOD"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS SIFICMOD (\n"
                        "  CODIGO_MOD int(11) NOT NULL,\n"
                        "  NOME_MOD varchar(40),\n"
                        "  PRIMARY KEY (CODIGO_MOD)\n)"),
         {}},
        {QStringLiteral("SIFICMED"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS SIFICMED (\n"
                        "  CODIGO_MED integer,\n"
                        "  NOME_MED varchar(40),\n"
                        "  PRIMARY KEY (CODIGO_MED)\n)"),
         {}},
        {QStringLiteral("SIFICDES"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS SIFICDES (\n"
                        "  CODIGO_DES integer,\n"
                        "  NOME_DES varchar(40),\n"
                        "  PRIMARY KEY (CODIGO_DES)\n)"),
         {}},
    };
    return t;
}

// These are the same four pedidos columns as in camposAtualizacao, with the same types; only
// no_nf_col differs, defaulting to 0 here instead of NULL.
const QList<Campo>& camposRecauchutadora() {
    static const QList<Campo> c{
        {QStringLiteral("pedidos"), QStringLiteral("no_nf_col"), QStringLiteral("integer"),
         QStringLiteral("DEFAULT 0")},
        {QStringLiteral("pedidos"), QStringLiteral("ser_nf_col"), QStringLiteral("varchar(3)"),
         QStringLiteral("DEFAULT NULL")},
        {QStringLiteral("pedidos"), QStringLiteral("dt_nf_col"), QStringLiteral("date"),
         QStringLiteral("DEFAULT NULL")},
        {QStringLiteral("pedidos"), QStringLiteral("vr_nf_col"), QStringLiteral("NUMERIC(16,2)"),
         QStringLiteral("DEFAULT 0")},
    };
    return c;
}

}  // namespace tv::esquema
