/*
 * Describes the client browsing screen as data: the query ordered by trade name, the grid columns,
 * the search fields and the (caption, field) pairs of the record page. It hands all of this to
 * TelaNavegacao, which does the reading, the searching and the page changes. Unlike the product
 * screen, this one reads its rows as soon as it is built. Each activation returns it to the grid
 * page.
 */
#include "lookup/Form_Clientes.h"

#include <QGuiApplication>
#include <QScreen>

namespace tv {

namespace {

TelaNavegacao::Definicao definicao() {
    // Built apart from the other columns only to centre its text; the other columns keep the
    // default alignment.
    ColunaGrade email{QStringLiteral("EMAIL"), QStringLiteral("Email"), 220};
    email.alinhamento = Qt::AlignCenter;
    TelaNavegacao::Definicao d;
    d.titulo = QStringLiteral("CLIENTES");
    // Every field of Clientes is read, so the search fields and the record page can use fields
    // that have no grid column.
    d.sql = QStringLiteral("select * from Clientes order by fant_cli");
    d.colunas = {
        {QStringLiteral("CODIGO_CLI"), QStringLiteral("Código"), 80},
        {QStringLiteral("FANT_CLI"), QStringLiteral("Nome Fantasia"), 250},
        {QStringLiteral("CIDADE_CLI"), QStringLiteral("Cidade"), 180},
        {QStringLiteral("NOME_CLI"), QStringLiteral("Nome Cliente"), 300},
        {QStringLiteral("ESTADO_CLI"), QStringLiteral("UF"), 50},
        {QStringLiteral("CONTAT_CLI"), QStringLiteral("Contato"), 150},
        {QStringLiteral("FONE_CLI"), QStringLiteral("Telefone"), 130},
        email,
        {QStringLiteral("CGC_CLI"), QStringLiteral("CNPJ:"), 160},
        {QStringLiteral("ROTA_CLI"), QStringLiteral("Rota"), 70},
        {QStringLiteral("CONCEITO"), QStringLiteral("Conceito"), 100},
    };
    // CPF_CLI is matched by the search although the grid has no column for it; the search matches
    // from the start of each field.
    d.camposPesquisa = {QStringLiteral("NOME_CLI"), QStringLiteral("CIDADE_CLI"), QStringLiteral("CPF_CLI"),
                        QStringLiteral("CGC_CLI"),  QStringLiteral("CODIGO_CLI"), QStringLiteral("FANT_CLI")};
    // Read from the same model row as the grid when btnDetalheClick opens the record page.
    d.ficha = {
        {QStringLiteral("Código:"), QStringLiteral("CODIGO_CLI")},
        {QStringLiteral("Nome:"), QStringLiteral("NOME_CLI")},
        {QStringLiteral("Nome Fantasia"), QStringLiteral("FANT_CLI")},
        {QStringLiteral("Endereço:"), QStringLiteral("END_CLI")},
        {QStringLiteral("Nº:"), QStringLiteral("NRO_CLI")},
        {QStringLiteral("Complemento:"), QStringLiteral("COMPL_CLI")},
        {QStringLiteral("Bairro:"), QStringLiteral("BAIRRO_CLI")},
        {QStringLiteral("CEP:"), QStringLiteral("CEP_CLI")},
        {QStringLiteral("Cidade:"), QStringLiteral("CIDADE_CLI")},
        {QStringLiteral("UF:"), QStringLiteral("ESTADO_CLI")},
        {QStringLiteral("Telefone:"), QStringLiteral("FONE_CLI")},
        {QStringLiteral("CPF:"), QStringLiteral("CPF_CLI")},
        {QStringLiteral("CNPJ:"), QStringLiteral("CGC_CLI")},
        {QStringLiteral("Status:"), QStringLiteral("STATUS_CLI")},
        {QStringLiteral("Cód. Estado:"), QStringLiteral("COD_EST")},
        {QStringLiteral("Rota:"), QStringLiteral("ROTA_CLI")},
        {QStringLiteral("E-Mail:"), QStringLiteral("EMAIL")},
        {QStringLiteral("Observação:"), QStringLiteral("OBS_CLI")},
        {QStringLiteral("Conceito:"), QStringLiteral("CONCEITO")},
    };
    return d;
}

}  // namespace

// definicao() is built before the base constructor runs, so the base gets the full definition.
TFrm_Clientes::TFrm_Clientes(Shell& shell, QWidget* parent) : TelaNavegacao(shell, definicao(), parent) {
    // The client list is read at creation; the product screen waits for its
    // first activation.
    AbreConsulta();
}

// The base step re-reads the rows first when they are stale; then the grid page is shown, so a
// record page left open is closed on return.
void TFrm_Clientes::FormActivate() {
    TelaNavegacao::FormActivate();
    mostraPagina(Consulta);
}

}  // namespace tv
