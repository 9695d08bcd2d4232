/*
 * Fills the grid models of the order screen's product lookup from the local connection and writes
 * the SIGRUPO group switches. The column setups give each grid its names, titles, widths and
 * masks, and the loads run parameterised queries into those models. gruposLigados reads the
 * switched-on groups back out of a grid model and passes them to carregaProdutos as its filter;
 * desligaGrupos clears them through gravaGrupo.
 */
#include "orders/ListaProdutos.h"

#include <QSqlError>
#include <QSqlQuery>

#include "data/sdm.h"
#include "grid/Grade.h"
#include "grid/GradeModelo.h"
#include "orders/ChecagemProduto.h"

namespace tv {

namespace {

const QString kFmtLista = QStringLiteral(" ###,###,##0.00");

// Only the names returned by colunaPrecoItem for tables 1 to 4 count as valid.
bool precoValido(const QString& coluna) {
    for (int t = 1; t <= 4; ++t)
        if (coluna == colunaPrecoItem(t))
            return true;
    return false;
}

}  // namespace

void ListaProdutos::defineColunasProdutos(GradeModelo& m) {
    QList<ColunaGrade> c;
    c.append({QStringLiteral("Codigo"), QStringLiteral("Código"), 70});
    c.append({QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 181});
    c.append({QStringLiteral("UNIDADE"), QStringLiteral("UN"), 45});
    ColunaGrade saldo(QStringLiteral("SALATUAL"), QStringLiteral("Saldo"), 70);
    saldo.formato = formatoMascara(kFmtLista);
    c.append(saldo);
    ColunaGrade venda(QStringLiteral("VENDANORM"), QStringLiteral("P.Venda"), 70);
    venda.formato = formatoMascara(kFmtLista);
    c.append(venda);
    c.append({QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 116});
    m.defineColunas(c);
}

void ListaProdutos::defineColunasGrupos(GradeModelo& m) {
    ColunaGrade st(QStringLiteral("status"), QStringLiteral("ST"), 80);
    // The status column is marked as the key column of the group grid.
    st.chave = true;
    m.defineColunas({st, {QStringLiteral("CODIGO_GRU"), QStringLiteral("Grupo"), 120},
                     {QStringLiteral("DESC_GRU"), QStringLiteral("Descrição"), 421}});
}

bool ListaProdutos::carregaTabelaCliente(GradeModelo& m, int tabelaPreco, QString* erro) const {
    return m.carrega(dm_.conLite(),
                     QStringLiteral(" SELECT TAB.CODITEM Codigo,Descricao,UNIDADE,TAB.CODCAD_TP,TAB.VENDANORM,TAB.DESCONTO \n"
                                    " FROM SIESTTP TAB, ITEM PRO \n"
                                    " WHERE TAB.CODITEM = PRO.CODITEM \n"
                                    " AND TAB.CODCAD_TP=? \n"
                                    " order by TAB.CODITEM"),
                     {tabelaPreco}, erro);
}

bool ListaProdutos::carregaProdutos(GradeModelo& m, const QString& colunaPreco, const QStringList& grupos,
                                    QString* erro) const {
    // The price column is an identifier: only the known ones are accepted.
    const QString coluna = precoValido(colunaPreco) ? colunaPreco : colunaPrecoItem(2);
    QString sql = QStringLiteral(" SELECT coditem as Codigo, Descricao,UNIDADE,Salatual,") + coluna +
                  QStringLiteral(" as VENDANORM,Grupo from Item \r\n");
    QVariantList valores;
    // Each group gets its own placeholder and bound value; an empty list adds no WHERE and lists
    // every product.
    if (!grupos.isEmpty()) {
        QStringList marcas;
        for (const QString& g : grupos) {
            marcas << QStringLiteral("?");
            valores << g;
        }
        sql += QStringLiteral(" Where grupo in (") + marcas.join(QLatin1Char(',')) + QStringLiteral(")");
    }
    sql += QStringLiteral(" ORDER BY Descricao");
    return m.carrega(dm_.conLite(), sql, valores, erro);
}

bool ListaProdutos::carregaGrupos(GradeModelo& m, QString* erro) const {
    return m.carrega(dm_.conLite(), QStringLiteral("SELECT  status,codigo_gru,desc_gru from sigrupo\norder by codigo_gru"),
                     {}, erro);
}

QStringList ListaProdutos::gruposLigados(const GradeModelo& m) {
    QStringList r;
    const int st = m.colunaDe(QStringLiteral("status"));
    const int cod = m.colunaDe(QStringLiteral("CODIGO_GRU"));
    // A model without these columns yields an empty list, which carregaProdutos treats as no
    // filter.
    if (st < 0 || cod < 0)
        return r;
    for (int l = 0; l < m.totalLinhas(); ++l)
        if (m.valor(l, st).toBool())
            r << m.valor(l, cod).toString();
    return r;
}

bool ListaProdutos::gravaGrupo(const QString& codigoAntigo, const QString& codigo, const QString& descricao,
                               bool ligado, QString* erro) const {
    QSqlQuery q(dm_.conLite());
    if (!q.prepare(QStringLiteral("UPDATE SIGRUPO SET CODIGO_GRU = ?, DESC_GRU = ?, STATUS = ? WHERE CODIGO_GRU = ?"))) {
        if (erro)
            *erro = textoErroSql(q.lastError());
        return false;
    }
    q.addBindValue(codigo);
    q.addBindValue(descricao);
    // The switch is stored as 1 or 0.
    q.addBindValue(ligado ? 1 : 0);
    q.addBindValue(codigoAntigo);
    if (!q.exec()) {
        if (erro)
            *erro = textoErroSql(q.lastError());
        return false;
    }
    return true;
}

bool ListaProdutos::desligaGrupos(GradeModelo& m, QString* erro) const {
    const int st = m.colunaDe(QStringLiteral("status"));
    const int cod = m.colunaDe(QStringLiteral("CODIGO_GRU"));
    const int desc = m.colunaDe(QStringLiteral("DESC_GRU"));
    // A model lacking any of these columns counts as success with nothing written.
    if (st < 0 || cod < 0 || desc < 0)
        return true;
    for (int l = 0; l < m.totalLinhas(); ++l) {
        if (!m.valor(l, st).toBool())
            continue;
        const QString c = m.valor(l, cod).toString();
        // The row is rewritten with its own code and description, so only the status changes. The
        // first failure stops the loop, and the rows already switched off stay that way in both
        // the table and the model.
        if (!gravaGrupo(c, c, m.valor(l, desc).toString(), false, erro))
            return false;
        // The model is updated only after the table write succeeded, so a failed row still shows
        // as on.
        m.defineValor(l, st, false);
    }
    return true;
}

}  // namespace tv
