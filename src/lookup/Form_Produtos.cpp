/*
 * Describes the product browsing screen as data: the query ordered by description, the columns
 * with numeric masks for price and balance, and the search and record fields. It also sizes the
 * code column to fit the codes. After each read, aposAbrir measures the codes once through
 * tamanhoCodigo. ajustaColunas runs after that measurement and at every activation, and chooses
 * between 80 and 170 pixels. Unlike the other screens, this one is not kept maximised.
 */
#include "lookup/Form_Produtos.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <charconv>

#include "core/Shell.h"
#include "data/sdm.h"

namespace tv {

namespace {

TelaNavegacao::Definicao definicao() {
    ColunaGrade preco{QStringLiteral("VENDANORM"), QStringLiteral("Preço Venda"), 120};
    preco.formato = formatoMascara(QStringLiteral(" ###,###,##0.00"));
    ColunaGrade saldo{QStringLiteral("SALATUAL"), QStringLiteral("Saldo"), 110};
    saldo.formato = formatoMascara(QStringLiteral("###,###,##0.00"));
    TelaNavegacao::Definicao d;
    d.titulo = QStringLiteral("PRODUTOS");
    d.sql = QStringLiteral("select * from item order by descricao");
    d.colunas = {
        {QStringLiteral("CODITEM"), QStringLiteral("Código"), 80},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Produto"), 380},
        {QStringLiteral("UNIDADE"), QStringLiteral("UN"), 50},
        preco,
        saldo,
        {QStringLiteral("MARCA"), QStringLiteral("Marca"), 140},
        {QStringLiteral("EAN_UNPRO"), QStringLiteral("EAN"), 140},
        {QStringLiteral("QTD_CAIXA"), QStringLiteral("Qtde. Caixa"), 90},
        {QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 80},
        {QStringLiteral("DESCNUM"), QStringLiteral("Nº Original"), 140},
    };
    // The search matches code, description and DESCNUM, each from its start.
    d.camposPesquisa = {QStringLiteral("CODITEM"), QStringLiteral("DESCRICAO"), QStringLiteral("DESCNUM")};
    d.ficha = {
        {QStringLiteral("Código Produto:"), QStringLiteral("CODITEM")},
        {QStringLiteral("Descrição do Produto:"), QStringLiteral("DESCRICAO")},
        {QStringLiteral("Unidade:"), QStringLiteral("UNIDADE")},
        {QStringLiteral("Nº Original:"), QStringLiteral("DESCNUM")},
        {QStringLiteral("Código Mercosul:"), QStringLiteral("C_MERCOSUL")},
        {QStringLiteral("Grupo:"), QStringLiteral("GRUPO")},
        {QStringLiteral("Saldo Atual:"), QStringLiteral("SALATUAL")},
        {QStringLiteral("Preço de Venda:"), QStringLiteral("VENDANORM")},
        {QStringLiteral("EAN do Produto:"), QStringLiteral("EAN_UNPRO")},
        {QStringLiteral("Qtde. Unidade:"), QStringLiteral("QTD_UNPRO")},
        {QStringLiteral("Peso Líquido:"), QStringLiteral("PESO_LIQ")},
        {QStringLiteral("Peso Bruto:"), QStringLiteral("PESO_BRU")},
        {QStringLiteral("Qtde. Caixa:"), QStringLiteral("QTD_CAIXA")},
        {QStringLiteral("Código NCM:"), QStringLiteral("COD_NCM")},
        {QStringLiteral("Marca:"), QStringLiteral("MARCA")},
        {QStringLiteral("Status:"), QStringLiteral("STATUS_ITM")},
    };
    return d;
}

// Characters the code column can hold: the declared length of a text column,
// or, for a numeric column, the longest code stored. Called right after the
// read, while every row is in the model (no search applied yet).
int tamanhoCodigo(const QSqlDatabase& db, const GradeModelo& m) {
    // In SQLite's table_info rows, value 1 is the column name and value 2 its declared type.
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("pragma table_info(\"ITEM\")")))
        while (q.next())
            if (q.value(1).toString().compare(QLatin1String("CODITEM"), Qt::CaseInsensitive) == 0) {
                // The first run of digits after an opening parenthesis gives the length:
                // "VARCHAR(20)" gives 20. A type with no length, such as INTEGER, falls through to
                // measuring the stored codes.
                static const QRegularExpression tam(QStringLiteral("\\((\\d+)"));
                const auto r = tam.match(q.value(2).toString());
                if (r.hasMatch())
                    return r.captured(1).toInt();
            }
    // When the model has no CODITEM column, `c` is -1, the loop never runs and 0 is returned,
    // which gives the narrow width.
    const int c = m.colunaDe(QStringLiteral("CODITEM"));
    qsizetype maior = 0;
    for (int i = 0; c >= 0 && i < m.rowCount(); ++i) {
        // Whole numbers are measured without building their text: 200 000 codes.
        const QVariant v = m.valor(i, c);
        qsizetype n;
        if (v.metaType().id() == QMetaType::LongLong) {
            // 24 characters hold any 64-bit value with its sign, and to_chars reports the end of
            // what it wrote: 123456 measures 6.
            char digitos[24];
            n = std::to_chars(digitos, digitos + sizeof digitos, v.toLongLong()).ptr - digitos;
        } else {
            // Values of any other type are measured by their text.
            n = v.toString().size();
        }
        maior = std::max(maior, n);
    }
    return int(maior);
}

}  // namespace

TFrm_Produtos::TFrm_Produtos(Shell& shell, QWidget* parent) : TelaNavegacao(shell, definicao(), parent) {
    // Not maximised on small screens, unlike the other screens.
    setWindowState(windowState() & ~Qt::WindowMaximized);
}

// Runs after each read, including when a staged read completes, so the last measurement covers
// every row.
void TFrm_Produtos::aposAbrir() { tamanhoCodigo_ = tamanhoCodigo(shell_.dm().conLite(), *modelo()); }

void TFrm_Produtos::ajustaColunas() {
    const int c = modelo()->colunaDe(QStringLiteral("CODITEM"));
    // Codes under 13 characters get 80 pixels and longer ones get 170: 12 gives 80 and 13 gives
    // 170. Before the first read the value is 0, which gives 80.
    if (c >= 0)
        grade()->setColumnWidth(c, tamanhoCodigo_ < 13 ? 80 : 170);
}

}  // namespace tv
