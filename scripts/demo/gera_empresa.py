#!/usr/bin/env python3
"""Writes the SQL of a fictional Brazilian distribution company's server database.

Two modes share one schema:

  gera_empresa.py --demo                      the demo company (a few hundred clients
                                              of two salespeople, realistic content)
  gera_empresa.py --clients N --products M --prices K [--vendedor V]
                                              a scaled company for benchmarks: every
                                              client belongs to salesperson V

The SQL goes to stdout (or --out FILE) and is meant for the `mariadb` client run
inside the target database. Only the standard library is used; output is
deterministic for a given --seed.
"""
import argparse
import datetime
import random
import sys

SCHEMA = r"""
SET NAMES utf8mb4;
DROP TABLE IF EXISTS STATUS, DADOSSIS, clientes, ITEM, SIGRUPO, SIESTUNI, SIGRUEMP,
  SIESTCPG, tipoped, SIRBDOC, SIESTROT, SIESTTP, SIFICPRO, SIFICMOD, SIFICMED, SIFICDES,
  LOTE, pedidos, pedprod;

CREATE TABLE STATUS (
  CODIGO varchar(1) NOT NULL PRIMARY KEY,
  EXPORTANDO varchar(1)
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE DADOSSIS (
  EMPRESA varchar(80), CNPJ varchar(18), CFG_CPG varchar(1), CFG_PREVEN varchar(2),
  TAB_PRECO varchar(2), SEV_FPGTO varchar(1), CFG_TP_EMP int, CFG_DESC_ACRE varchar(1),
  FONE_EMP varchar(20)
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE clientes (
  CODIGO_CLI int NOT NULL PRIMARY KEY, NOME_CLI varchar(50) NOT NULL, FANT_CLI varchar(50),
  END_CLI varchar(50), NRO_CLI varchar(50), COMPL_CLI varchar(50), BAIRRO_CLI varchar(40),
  CEP_CLI varchar(9), CIDADE_CLI varchar(50), ESTADO_CLI varchar(2), FONE_CLI varchar(20),
  FAX_CLI varchar(20), CPF_CLI varchar(11), CGC_CLI varchar(18), INSEST_CLI varchar(20),
  PRACA_CLI varchar(80), CONTAT_CLI varchar(50), CEP_COB varchar(9), CID_COB varchar(50),
  UF_COB varchar(2), VENDEDOR int, COD_PG_CLI int, STATUS_CLI varchar(1), COD_EST int,
  ROTA_CLI int, COD_OBS int, CODTAB_CLI int, GRUPO_CLI varchar(9), LIM_CRED decimal(15,2),
  EMAIL varchar(100), RET_ISS varchar(1), EMAIL2 varchar(100), OBS_CLI varchar(250),
  CONCEITO varchar(30), BLO_VENC varchar(2), TP_DOC int, USUARIO varchar(15),
  CLI_SEMMOV char(1), VR_VENCIDOS decimal(15,2), VR_AVENCER decimal(15,2),
  PERC_DESC_PED decimal(15,4),
  KEY clientes_vendedor (VENDEDOR, CODIGO_CLI)
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE ITEM (
  CODITEM bigint NOT NULL PRIMARY KEY, DESCRICAO varchar(60), UNIDADE varchar(2) NOT NULL,
  DESCNUM varchar(20), CDTRIBI int, CODTRIBUT int, CST_SIMP varchar(3), C_MERCOSUL varchar(20),
  RED_ITM decimal(10,4), REDST_ITM decimal(10,4), TX_MVA decimal(6,2), ALQINT_MVA decimal(8,4),
  TP_PRODUTO varchar(1), GRUPO varchar(9), SALATUAL decimal(14,3), VENDANORM decimal(16,5),
  VENDAX decimal(16,5), CUSTMEDIO decimal(15,4), CUSTREPOS decimal(15,4),
  PRECO_MIN decimal(15,4), PRECO_MAX decimal(15,4), COM_AV_ITM decimal(6,3),
  COM_AP_ITM decimal(6,3), EAN_UNPRO varchar(20), QTD_UNPRO decimal(6,3), ULTFORN1 varchar(5),
  ULTVENDA varchar(12), USUARIO varchar(15), PESO_LIQ decimal(10,3), PESO_BRU decimal(10,3),
  ICMS_EST varchar(3), QTD_CAIXA decimal(10,3), CUBAG_ITM decimal(10,3), COD_NCM varchar(8),
  DTALT_ITM datetime, DT_CAD date, MARCA varchar(30), STATUS_ITM varchar(1),
  PRECO_ENT decimal(15,5), DESC_MAX decimal(6,2)
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE SIGRUPO (
  CODIGO_GRU varchar(9) NOT NULL PRIMARY KEY, DESC_GRU varchar(40) NOT NULL,
  STATUS tinyint(1) DEFAULT 1
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE SIESTUNI (
  CODIGO_UNI char(2) NOT NULL PRIMARY KEY, NOME_UNI varchar(30) NOT NULL, FRAC_UNI varchar(1)
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE SIGRUEMP (
  CODIGO_EMP int NOT NULL PRIMARY KEY, DESC_EMP varchar(40) NOT NULL,
  DESCONTO decimal(10,2) DEFAULT 0
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE SIESTCPG (
  CODIGO_CPG int NOT NULL PRIMARY KEY, NOME_CPG varchar(30), PARC_CPG varchar(1),
  DIA1_CPG varchar(3), DIA2_CPG varchar(3), DIA3_CPG varchar(3), DIA4_CPG varchar(3),
  DIA5_CPG varchar(3), DIA6_CPG varchar(3), DIA7_CPG varchar(3), DIA8_CPG varchar(3),
  DIA9_CPG varchar(3), DIA10_CPG varchar(3), DIA11_CPG varchar(3), DIA12_CPG varchar(3),
  STATUS varchar(1), FIXO_CPG varchar(1), DIAF_CPG varchar(1)
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE tipoped (
  CODIGO int NOT NULL PRIMARY KEY, NOME varchar(30), COD_TIPOMOV int, STATUS char(1),
  TP_PRECO varchar(1)
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE SIRBDOC (
  CODIGO_DOC int NOT NULL PRIMARY KEY, DESC_DOC varchar(40)
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE SIESTROT (
  CODIGO_ROT int NOT NULL PRIMARY KEY, NOME_ROT varchar(40)
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE SIESTTP (
  CONTROLE int NOT NULL PRIMARY KEY, CODCAD_TP int, CODITEM bigint,
  VENDANORM decimal(14,4), DESCONTO decimal(14,4),
  KEY siesttp_tabela (CODCAD_TP, CODITEM)
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE SIFICPRO (CODIGO_PRO int NOT NULL PRIMARY KEY, NOME_PRO varchar(40)) DEFAULT CHARSET=utf8mb4;
CREATE TABLE SIFICMOD (CODIGO_MOD int NOT NULL PRIMARY KEY, NOME_MOD varchar(40)) DEFAULT CHARSET=utf8mb4;
CREATE TABLE SIFICMED (CODIGO_MED int NOT NULL PRIMARY KEY, NOME_MED varchar(40)) DEFAULT CHARSET=utf8mb4;
CREATE TABLE SIFICDES (CODIGO_DES int NOT NULL PRIMARY KEY, NOME_DES varchar(40)) DEFAULT CHARSET=utf8mb4;

CREATE TABLE LOTE (
  COD_LOTE int NOT NULL PRIMARY KEY, data datetime, COD_VENDEDOR int, NO_PEDIDOS int,
  NO_PED_PRODUTOS int, NO_MAPA int, ROTAS varchar(20), ST_EXPORTADO varchar(1),
  ST_importado varchar(1)
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE pedidos (
  codigo_ped int NOT NULL AUTO_INCREMENT PRIMARY KEY, cod_cli int, nome varchar(50),
  cond_pgto int, vr_total decimal(18,4), vr_desc decimal(14,4), VR_ACRE decimal(14,4),
  tbl_preco varchar(10), tipo_ped int, no_dav varchar(20), obs_ped varchar(300), NO_LOTE int,
  data_ped datetime, status_ped varchar(1), codvend_ped int, form_pgto int, filial int,
  cod_mapa varchar(6), OBS_PVE varchar(300), no_nf_col int, ser_nf_col varchar(3),
  dt_nf_col datetime, vr_nf_col decimal(16,4), CODDOC_PED int,
  KEY pedidos_lote (NO_LOTE)
) DEFAULT CHARSET=utf8mb4;

CREATE TABLE pedprod (
  codigo int NOT NULL AUTO_INCREMENT PRIMARY KEY, no_dav int, codpro_ped varchar(20),
  qtde decimal(14,4), vr_unit decimal(14,4), vr_vendido decimal(14,4), vr_desc decimal(14,4),
  DESC_P_PED decimal(14,4), ACREC_P_PED decimal(14,4), ACREC_PED decimal(14,4),
  vr_total decimal(18,4), item_status varchar(1), NO_LOTE int, MEDI_ITP int, MODE_ITP int,
  DESEN_ITP int, NOFOGO_ITP varchar(20), PROC_ITP varchar(20), COMPL_ITP varchar(100),
  KEY pedprod_lote (NO_LOTE)
) DEFAULT CHARSET=utf8mb4;
"""

CIDADES = [
    # town, state, state code, route, CEP prefix
    ("São José dos Campos", "SP", 35, 1, "122"),
    ("Jacareí", "SP", 35, 1, "123"),
    ("Caçapava", "SP", 35, 2, "121"),
    ("Taubaté", "SP", 35, 2, "120"),
    ("Pindamonhangaba", "SP", 35, 3, "124"),
    ("Guaratinguetá", "SP", 35, 3, "125"),
    ("São Luiz do Paraitinga", "SP", 35, 4, "121"),
    ("Campos do Jordão", "SP", 35, 4, "124"),
    ("Paraty", "RJ", 33, 5, "239"),
    ("Resende", "RJ", 33, 5, "275"),
]
ROTAS = [
    (1, "Rota 1 - Vale Oeste"), (2, "Rota 2 - Vale Centro"), (3, "Rota 3 - Vale Leste"),
    (4, "Rota 4 - Serra"), (5, "Rota 5 - Litoral e Sul Fluminense"),
]
BAIRROS = ["Centro", "Vila Industrial", "Jardim Paulista", "Santana", "Bosque dos Eucaliptos",
           "Vila Ema", "Parque Industrial", "Jardim das Nações", "Vila São José", "Urbanova"]
RUAS = ["Rua das Flores", "Avenida Brasil", "Rua Sete de Setembro", "Rua XV de Novembro",
        "Avenida Independência", "Rua Dom Pedro II", "Travessa São João", "Rua Tiradentes",
        "Avenida Nove de Julho", "Rua Coronel José Monteiro"]
TIPOS = ["Mercearia", "Supermercado", "Padaria", "Bar", "Restaurante", "Lanchonete",
         "Empório", "Açougue", "Hortifruti", "Mercadinho", "Conveniência", "Cantina"]
NOMES = ["São Jorge", "Santa Luzia", "Bom Jesus", "Nossa Senhora Aparecida", "Boa Vista",
         "do Vale", "Estrela", "Paraíso", "Primavera", "Progresso", "Avenida", "Central",
         "Três Irmãos", "Ipê Amarelo", "Bela Vista", "Sol Nascente", "Pôr do Sol",
         "da Praça", "Irmãos Souza", "Família Gonçalves", "Mineiro", "Jequitibá"]
PESSOAS = ["José", "Maria", "João", "Ana", "Antônio", "Francisca", "Luís", "Conceição",
           "Sebastião", "Márcia", "Joaquim", "Lúcia", "Raimundo", "Fátima", "Cícero"]
SOBRENOMES = ["Silva", "Santos", "Oliveira", "Souza", "Lima", "Pereira", "Ferreira",
              "Almeida", "Gonçalves", "Araújo", "Ribeiro", "Conceição", "Brandão"]

GRUPOS = [("001", "Bebidas"), ("002", "Mercearia"), ("003", "Frios e Laticínios"),
          ("004", "Limpeza"), ("005", "Higiene Pessoal"), ("006", "Hortifrúti"),
          ("007", "Açougue"), ("008", "Padaria e Confeitaria")]
UNIDADES = [("UN", "Unidade", "N"), ("CX", "Caixa", "N"), ("KG", "Quilograma", "S"),
            ("PC", "Pacote", "N"), ("LT", "Litro", "S"), ("FD", "Fardo", "N")]
PRODUTOS = {
    "001": [("Refrigerante Guaraná 2L", "UN"), ("Água Mineral sem Gás 500ml", "FD"),
            ("Suco de Uva Integral 1L", "UN"), ("Cerveja Pilsen Lata 350ml", "CX"),
            ("Chá Mate Limão 1,5L", "UN")],
    "002": [("Arroz Tipo 1 5kg", "PC"), ("Feijão Carioca 1kg", "PC"), ("Açúcar Cristal 5kg", "PC"),
            ("Café Torrado e Moído 500g", "PC"), ("Farinha de Mandioca 1kg", "PC"),
            ("Óleo de Soja 900ml", "CX"), ("Macarrão Espaguete 500g", "PC")],
    "003": [("Queijo Muçarela", "KG"), ("Presunto Cozido", "KG"), ("Manteiga com Sal 200g", "UN"),
            ("Requeijão Cremoso 200g", "UN"), ("Leite Integral UHT 1L", "CX")],
    "004": [("Detergente Neutro 500ml", "CX"), ("Água Sanitária 2L", "UN"),
            ("Sabão em Pó 1kg", "PC"), ("Desinfetante Pinho 2L", "UN")],
    "005": [("Sabonete Glicerina 90g", "CX"), ("Creme Dental 90g", "UN"),
            ("Papel Higiênico Folha Dupla 12 rolos", "FD"), ("Xampu Camomila 350ml", "UN")],
    "006": [("Banana Nanica", "KG"), ("Tomate Italiano", "KG"), ("Batata Lavada", "KG"),
            ("Cebola Amarela", "KG"), ("Alface Crespa", "UN")],
    "007": [("Alcatra Bovina", "KG"), ("Frango Inteiro Congelado", "KG"), ("Linguiça Toscana", "KG"),
            ("Costela Suína", "KG")],
    "008": [("Pão Francês", "KG"), ("Bolo de Fubá", "UN"), ("Pão de Queijo Congelado 1kg", "PC")],
}
MARCAS = ["Serra Azul", "Vale Verde", "Boa Safra", "Tropical", "Sabor do Campo", "Bom Dia"]
CONDICOES = [(1, "A Vista", ["0"]), (2, "7 Dias", ["7"]), (3, "14 Dias", ["14"]),
             (4, "28 Dias", ["28"]), (5, "30/60 Dias", ["30", "60"]),
             (6, "30/60/90 Dias", ["30", "60", "90"])]
TIPOS_PED = [(1, "Venda", 51, "A", "2"), (2, "Bonificação", 52, "A", "4"),
             (3, "Troca", 53, "A", "1"), (4, "Venda Antiga", 50, "I", "2"),
             (5, "Venda Preço de Entrada", 54, "A", "3")]
DOCUMENTOS = [(100, "Dinheiro"), (101, "Boleto Bancário"), (102, "Cheque"),
              (103, "Cartão de Crédito"), (104, "Pix"), (105, "Depósito em Conta")]


def q(v):
    """One SQL literal."""
    if v is None:
        return "NULL"
    if isinstance(v, bool):
        return "1" if v else "0"
    if isinstance(v, (int, float)):
        return repr(v) if isinstance(v, float) else str(v)
    s = str(v).replace("\\", "\\\\").replace("'", "''")
    return "'" + s + "'"


class Saida:
    def __init__(self, f, lote=1000):
        self.f = f
        self.lote = lote

    def write(self, s):
        self.f.write(s)

    def insere(self, tabela, colunas, linhas):
        """Multi-row INSERTs, `lote` rows per statement."""
        cab = "INSERT INTO %s (%s) VALUES\n" % (tabela, ",".join(colunas))
        buf = []
        for ln in linhas:
            buf.append("(" + ",".join(q(v) for v in ln) + ")")
            if len(buf) >= self.lote:
                self.f.write(cab + ",\n".join(buf) + ";\n")
                buf = []
        if buf:
            self.f.write(cab + ",\n".join(buf) + ";\n")


def cnpj_ficticio(rnd):
    return "".join(str(rnd.randint(0, 9)) for _ in range(8)) + "0001" + "%02d" % rnd.randint(10, 99)


def cpf_ficticio(rnd):
    return "".join(str(rnd.randint(0, 9)) for _ in range(11))


COLS_CLI = ["CODIGO_CLI", "NOME_CLI", "FANT_CLI", "END_CLI", "NRO_CLI", "COMPL_CLI", "BAIRRO_CLI",
            "CEP_CLI", "CIDADE_CLI", "ESTADO_CLI", "FONE_CLI", "FAX_CLI", "CPF_CLI", "CGC_CLI",
            "INSEST_CLI", "PRACA_CLI", "CONTAT_CLI", "CEP_COB", "CID_COB", "UF_COB", "VENDEDOR",
            "COD_PG_CLI", "STATUS_CLI", "COD_EST", "ROTA_CLI", "COD_OBS", "CODTAB_CLI", "GRUPO_CLI",
            "LIM_CRED", "EMAIL", "RET_ISS", "EMAIL2", "OBS_CLI", "CONCEITO", "BLO_VENC", "TP_DOC",
            "USUARIO", "CLI_SEMMOV", "VR_VENCIDOS", "VR_AVENCER", "PERC_DESC_PED"]


def cliente(rnd, codigo, vendedor, tabelas):
    cidade, uf, cod_est, rota, cep = CIDADES[rnd.randrange(len(CIDADES))]
    tipo = TIPOS[rnd.randrange(len(TIPOS))]
    nome = "%s %s" % (tipo, NOMES[rnd.randrange(len(NOMES))])
    pessoa = "%s %s" % (PESSOAS[rnd.randrange(len(PESSOAS))], SOBRENOMES[rnd.randrange(len(SOBRENOMES))])
    juridica = rnd.random() < 0.8
    razao = ("%s %s Ltda" % (nome, SOBRENOMES[rnd.randrange(len(SOBRENOMES))]))[:50]
    email = "contato%d@cliente.example" % codigo
    return {
        "CODIGO_CLI": codigo, "NOME_CLI": razao, "FANT_CLI": nome[:50],
        "END_CLI": RUAS[rnd.randrange(len(RUAS))], "NRO_CLI": str(rnd.randint(1, 2500)),
        "COMPL_CLI": rnd.choice(["", "Loja 1", "Sala 2", "Fundos", None]),
        "BAIRRO_CLI": BAIRROS[rnd.randrange(len(BAIRROS))],
        "CEP_CLI": "%s%02d-%03d" % (cep, rnd.randint(0, 99), rnd.randint(0, 999)),
        "CIDADE_CLI": cidade, "ESTADO_CLI": uf,
        "FONE_CLI": "(12) 3%03d-%04d" % (rnd.randint(0, 999), rnd.randint(0, 9999)),
        "FAX_CLI": None, "CPF_CLI": None if juridica else cpf_ficticio(rnd),
        "CGC_CLI": cnpj_ficticio(rnd) if juridica else "", "INSEST_CLI": str(rnd.randint(10**8, 10**9)),
        "PRACA_CLI": cidade, "CONTAT_CLI": pessoa, "CEP_COB": None, "CID_COB": cidade, "UF_COB": uf,
        "VENDEDOR": vendedor, "COD_PG_CLI": rnd.choice([1, 2, 3, 4, 5, 6]), "STATUS_CLI": "A",
        "COD_EST": cod_est, "ROTA_CLI": rota, "COD_OBS": 0, "CODTAB_CLI": rnd.choice(tabelas),
        "GRUPO_CLI": rnd.choice(["VAREJO", "ATACADO", "FOOD"]),
        "LIM_CRED": round(rnd.randint(5, 200) * 100.0, 2), "EMAIL": email, "RET_ISS": "N",
        "EMAIL2": None, "OBS_CLI": "", "CONCEITO": rnd.choice(["1", "2", "3"]), "BLO_VENC": "N",
        "TP_DOC": rnd.choice([100, 101, 104]), "USUARIO": "ERP",
        "CLI_SEMMOV": "N", "VR_VENCIDOS": 0.0, "VR_AVENCER": round(rnd.randint(0, 5000) * 1.5, 2),
        "PERC_DESC_PED": 0.0,
    }


COLS_ITEM = ["CODITEM", "DESCRICAO", "UNIDADE", "DESCNUM", "CDTRIBI", "CODTRIBUT", "CST_SIMP",
             "C_MERCOSUL", "RED_ITM", "REDST_ITM", "TX_MVA", "ALQINT_MVA", "TP_PRODUTO", "GRUPO",
             "SALATUAL", "VENDANORM", "VENDAX", "CUSTMEDIO", "CUSTREPOS", "PRECO_MIN", "PRECO_MAX",
             "COM_AV_ITM", "COM_AP_ITM", "EAN_UNPRO", "QTD_UNPRO", "ULTFORN1", "ULTVENDA", "USUARIO",
             "PESO_LIQ", "PESO_BRU", "ICMS_EST", "QTD_CAIXA", "CUBAG_ITM", "COD_NCM", "DTALT_ITM",
             "DT_CAD", "MARCA", "STATUS_ITM", "PRECO_ENT", "DESC_MAX"]


def item(rnd, codigo, descricao, unidade, grupo):
    venda = round(rnd.uniform(2.0, 180.0), 2)
    custo = round(venda * rnd.uniform(0.55, 0.8), 4)
    dt = datetime.datetime(2025, 1, 1) + datetime.timedelta(days=rnd.randint(0, 600), seconds=rnd.randint(0, 86399))
    return [codigo, descricao[:60], unidade, "REF-%06d" % codigo, 0, rnd.choice([0, 10, 60]), "102",
            "%08d" % rnd.randint(10**7, 10**8 - 1), 0.0, 0.0, 0.0, 0.0, "P", grupo,
            round(rnd.uniform(0, 900), 3), venda, round(venda * 0.95, 5), custo, round(custo * 1.05, 4),
            round(venda * 0.9, 4), round(venda * 1.3, 4), 2.5, 1.5, "789%010d" % codigo, 1.0, "00012",
            "", "ERP", round(rnd.uniform(0.1, 12), 3), round(rnd.uniform(0.2, 13), 3), "18",
            rnd.choice([1.0, 6.0, 12.0, 24.0]), round(rnd.uniform(0.001, 0.08), 3), "22021000",
            dt.strftime("%Y-%m-%d %H:%M:%S"), dt.date().isoformat(), MARCAS[rnd.randrange(len(MARCAS))],
            "A", round(custo * 0.98, 5), rnd.choice([0.0, 5.0, 10.0])]


def cadastros_fixos(out, dadossis):
    out.insere("STATUS", ["CODIGO", "EXPORTANDO"], [("1", "N")])
    out.insere("DADOSSIS", list(dadossis.keys()), [list(dadossis.values())])
    out.insere("SIGRUPO", ["CODIGO_GRU", "DESC_GRU", "STATUS"], [(c, d, 1) for c, d in GRUPOS])
    out.insere("SIESTUNI", ["CODIGO_UNI", "NOME_UNI", "FRAC_UNI"], UNIDADES)
    out.insere("SIGRUEMP", ["CODIGO_EMP", "DESC_EMP", "DESCONTO"],
               [(1, "Redes de Supermercados", 3.5), (2, "Food Service", 2.0), (3, "Pequeno Varejo", 0.0)])
    cpg = []
    for cod, nome, dias in CONDICOES:
        d = dias + [None] * (12 - len(dias))
        cpg.append([cod, nome, str(len(dias))] + d + ["A", "N", "N"])
    out.insere("SIESTCPG", ["CODIGO_CPG", "NOME_CPG", "PARC_CPG"] + ["DIA%d_CPG" % i for i in range(1, 13)]
               + ["STATUS", "FIXO_CPG", "DIAF_CPG"], cpg)
    out.insere("tipoped", ["CODIGO", "NOME", "COD_TIPOMOV", "STATUS", "TP_PRECO"], TIPOS_PED)
    out.insere("SIRBDOC", ["CODIGO_DOC", "DESC_DOC"], DOCUMENTOS)
    out.insere("SIESTROT", ["CODIGO_ROT", "NOME_ROT"], ROTAS)
    out.insere("SIFICPRO", ["CODIGO_PRO", "NOME_PRO"], [(1, "Recapagem"), (2, "Recauchutagem"), (3, "Conserto")])
    out.insere("SIFICMOD", ["CODIGO_MOD", "NOME_MOD"], [(1, "Radial"), (2, "Diagonal")])
    out.insere("SIFICMED", ["CODIGO_MED", "NOME_MED"], [(1, "275/80 R22.5"), (2, "295/80 R22.5"), (3, "215/75 R17.5")])
    out.insere("SIFICDES", ["CODIGO_DES", "NOME_DES"], [(1, "Liso"), (2, "Borrachudo"), (3, "Misto")])


def demo(out, rnd):
    dadossis = {"EMPRESA": "Distribuidora Serra Azul Ltda", "CNPJ": "12345678000195", "CFG_CPG": "S",
                "CFG_PREVEN": "2", "TAB_PRECO": "C", "SEV_FPGTO": "S", "CFG_TP_EMP": 1,
                "CFG_DESC_ACRE": "5", "FONE_EMP": "(12) 3900-1000"}
    cadastros_fixos(out, dadossis)

    # Products: every group's list, several brands each.
    itens = []
    codigo = 1000
    for grupo, lista in PRODUTOS.items():
        for desc, un in lista:
            for marca in MARCAS[: rnd.randint(2, 4)]:
                codigo += 1
                itens.append(item(rnd, codigo, "%s %s" % (desc, marca), un, grupo))
    out.insere("ITEM", COLS_ITEM, itens)

    # Price tables 1 (varejo), 2 (atacado), 3 (especial, part of the products) and
    # 9 (a table no client uses: the import drops it and the products only it lists).
    precos = []
    controle = 0
    so_tab9 = set(i[0] for i in itens[-6:])
    for tab, fator, fracao in ((1, 1.0, 1.0), (2, 0.93, 1.0), (3, 0.88, 0.5), (9, 0.8, 1.0)):
        for it in itens:
            if tab != 9 and it[0] in so_tab9:
                continue
            if rnd.random() > fracao:
                continue
            controle += 1
            precos.append((controle, tab, it[0], round(it[15] * fator, 4), 0.0 if tab == 1 else 2.0))
    out.insere("SIESTTP", ["CONTROLE", "CODCAD_TP", "CODITEM", "VENDANORM", "DESCONTO"], precos)

    # Clients of salesperson 3 (tables 1 and 2) and salesperson 5 (tables 2 and 3).
    clientes = []
    for n in range(1, 181):
        clientes.append(cliente(rnd, n, 3, [1, 2]))
    for n in range(181, 301):
        clientes.append(cliente(rnd, n, 5, [2, 3]))
    especiais = {
        1: {"NOME_CLI": "Bar D'Ávila & Filhos Ltda", "FANT_CLI": "Bar D'Ávila"},
        2: {"NOME_CLI": "Padaria Pão d'Água Ltda", "FANT_CLI": "Pão d'Água"},
        3: {"NOME_CLI": "Açougue São Conrado Ltda", "CONCEITO": "4",
            "OBS_CLI": "Somente vendas à vista"},
        4: {"NOME_CLI": "Mercearia Irmãos Conceição Ltda", "STATUS_CLI": "B",
            "OBS_CLI": "Bloqueado pelo financeiro", "VR_VENCIDOS": 1530.75},
        5: {"NOME_CLI": "Supermercado Jequitibá Ltda", "PERC_DESC_PED": 3.5},
        6: {"NOME_CLI": "Empório Lúcia Brandão ME", "NRO_CLI": None, "ROTA_CLI": None, "COD_EST": None,
            "FONE_CLI": None},
        7: {"NOME_CLI": "Lanchonete Ponto Chic Ltda", "CONCEITO": "5"},
        8: {"NOME_CLI": "Cantina Dona Conceição", "STATUS_CLI": "I"},
    }
    for cod, mudancas in especiais.items():
        clientes[cod - 1].update(mudancas)
    out.insere("clientes", COLS_CLI, [[c[k] for k in COLS_CLI] for c in clientes])


def escalada(out, rnd, n_cli, n_prod, n_prec, vendedor):
    dadossis = {"EMPRESA": "Distribuidora Escala Ltda", "CNPJ": "98765432000110", "CFG_CPG": "S",
                "CFG_PREVEN": "2", "TAB_PRECO": "C", "SEV_FPGTO": "S", "CFG_TP_EMP": 1,
                "CFG_DESC_ACRE": "5", "FONE_EMP": "(11) 4000-0000"}
    cadastros_fixos(out, dadossis)
    grupos = list(PRODUTOS.keys())

    def itens():
        for n in range(n_prod):
            g = grupos[n % len(grupos)]
            desc, un = PRODUTOS[g][n % len(PRODUTOS[g])]
            yield item(rnd, 100000 + n, "%s %d" % (desc, n), un, g)
    out.insere("ITEM", COLS_ITEM, itens())

    tabelas = max(1, -(-n_prec // max(1, n_prod)))

    def precos():
        for n in range(n_prec):
            tab = n // n_prod + 1
            cod = 100000 + n % n_prod
            yield (n + 1, tab, cod, round(2.0 + (n % 977) * 0.37, 4), 0.0)
    out.insere("SIESTTP", ["CONTROLE", "CODCAD_TP", "CODITEM", "VENDANORM", "DESCONTO"], precos())

    # Clients use most tables; the rest is what the price-table clean-up drops.
    usadas = list(range(1, max(1, tabelas * 4 // 5) + 1))

    def clientes():
        for n in range(1, n_cli + 1):
            c = cliente(rnd, n, vendedor, usadas)
            yield [c[k] for k in COLS_CLI]
    out.insere("clientes", COLS_CLI, clientes())


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--demo", action="store_true", help="the demo company (default when no size is given)")
    ap.add_argument("--clients", type=int)
    ap.add_argument("--products", type=int)
    ap.add_argument("--prices", type=int)
    ap.add_argument("--vendedor", type=int, default=3)
    ap.add_argument("--seed", type=int, default=20240601)
    ap.add_argument("--out")
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    f = open(a.out, "w", encoding="utf-8") if a.out else sys.stdout
    out = Saida(f)
    out.write(SCHEMA)
    out.write("SET autocommit=0, unique_checks=0;\n")
    if a.clients is None and a.products is None and a.prices is None:
        demo(out, rnd)
    else:
        escalada(out, rnd, a.clients or 1000, a.products or 1000, a.prices or 1000, a.vendedor)
    out.write("COMMIT;\nSET unique_checks=1, autocommit=1;\n")
    if f is not sys.stdout:
        f.close()


if __name__ == "__main__":
    main()
