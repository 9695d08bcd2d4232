/*
 * Validates the codes typed in an order header and reads the records they name from the local
 * SQLite database. Each query runs on dm_.conLite() with bound values. A failure is not thrown: it
 * is returned as text, in a result field or through an erro pointer. A code that does not parse as
 * a whole number gives a not-found result without running any query. Most results are plain
 * structs (Busca, ClienteChecado, ProdutoChecado) whose flags tell found, inactive and error
 * apart. The client and item reads leave the business rules to helpers such as textosCliente,
 * permissaoVenda and descontoCliente.
 */
#include "orders/ChecagemCabecalho.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "core/Settings.h"
#include "core/regras/NumberFormat.h"
#include "data/sdm.h"

namespace tv {

namespace {

// Quotes a table or column name as an SQL identifier, doubling any inner quote.
QString id(const QString& nome) {
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// A missing or null field reads as an empty string, so the callers never see a null value.
QString texto(const QSqlRecord& r, const char* campo) {
    const int i = r.indexOf(QString::fromLatin1(campo));
    return i < 0 || r.isNull(i) ? QString() : r.value(i).toString();
}

// A missing or null field reads as 0.0.
double numero(const QSqlRecord& r, const QString& campo) {
    const int i = r.indexOf(campo);
    return i < 0 || r.isNull(i) ? 0.0 : r.value(i).toDouble();
}

// Columns of `tabela` as the local database has them now.
bool temColuna(const QSqlDatabase& db, const QString& tabela, const QString& coluna) {
    QSqlQuery q(db);
    // LIMIT 0 returns the column list without reading any rows. A failed statement, for example on
    // a missing table, reports the column as absent.
    if (!q.exec(QStringLiteral("SELECT * FROM ") + id(tabela) + QStringLiteral(" LIMIT 0")))
        return false;
    return q.record().indexOf(coluna) >= 0;
}

}  // namespace

Busca ChecagemCabecalho::buscaGenerica(const QString& tabela, const QString& coluna1, const QString& coluna2,
                                       const QString& texto) const {
    Busca b;
    QSqlQuery q(dm_.conLite());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" SELECT ") + id(coluna1) + QLatin1Char(',') + id(coluna2) + QStringLiteral(" FROM ") +
              id(tabela) + QStringLiteral(" WHERE trim(") + id(coluna1) + QStringLiteral(") = ?"));
    q.addBindValue(texto);
    if (!q.exec()) {
        b.erro = textoErroSql(q.lastError());
        return b;
    }
    // Only the first match counts. With no match, encontrado stays false and erro stays empty,
    // which tells "not found" apart from a failure.
    if (q.next()) {
        b.encontrado = true;
        b.descricao = q.value(1).toString();
    }
    return b;
}

Busca ChecagemCabecalho::buscaTipoPed(const QString& tabela, const QString& coluna1, const QString& coluna2,
                                      const QString& texto, int iOpcao) const {
    Busca b;
    QSqlQuery q(dm_.conLite());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" SELECT *  FROM ") + id(tabela) + QStringLiteral(" WHERE trim(") + id(coluna1) +
              QStringLiteral(") = ?"));
    q.addBindValue(texto);
    if (!q.exec()) {
        b.erro = textoErroSql(q.lastError());
        return b;
    }
    if (!q.next())
        return b;
    const QSqlRecord r = q.record();
    // The description is filled even for an inactive type, so the caller can show which type was
    // refused.
    b.descricao = r.value(coluna2).toString();
    const bool inativo = r.value(QStringLiteral("STATUS")).toString().trimmed() == QStringLiteral("I");
    // An inactive type is refused only in the kModoInclusao mode; in any other mode it is
    // accepted. A table with no STATUS column reads as an empty status and so is never inactive.
    if (iOpcao == kModoInclusao && inativo) {
        b.inativo = true;
        return b;
    }
    b.encontrado = true;
    return b;
}

ClienteChecado ChecagemCabecalho::checaCliente(const QString& textoCodigo) const {
    ClienteChecado c;
    // A code that is not a whole number names no client: nothing is run.
    const std::optional<qint64> codigo = codigoNumerico(textoCodigo);
    // For example "12a" or an empty text returns encontrado false with no error.
    if (!codigo)
        return c;
    QSqlQuery q(dm_.conLite());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select * FROM CLIENTES WHERE CODIGO_CLI = ?"));
    q.addBindValue(*codigo);
    if (!q.exec()) {
        c.erro = textoErroSql(q.lastError());
        return c;
    }
    if (!q.next())
        return c;
    const QSqlRecord r = q.record();
    // The whole record was copied above. Finishing releases the result before tabelaTemProdutos
    // runs another query on the same connection.
    q.finish();
    c.encontrado = true;

    LinhaCliente l;
    l.NOME_CLI = texto(r, "NOME_CLI");
    l.FANT_CLI = texto(r, "FANT_CLI");
    l.END_CLI = texto(r, "END_CLI");
    l.NRO_CLI = texto(r, "NRO_CLI");
    l.COMPL_CLI = texto(r, "COMPL_CLI");
    l.CIDADE_CLI = texto(r, "CIDADE_CLI");
    l.ESTADO_CLI = texto(r, "ESTADO_CLI");
    l.BAIRRO_CLI = texto(r, "BAIRRO_CLI");
    l.CPF_CLI = texto(r, "CPF_CLI");
    l.CGC_CLI = texto(r, "CGC_CLI");
    l.INSEST_CLI = texto(r, "INSEST_CLI");
    l.FONE_CLI = texto(r, "FONE_CLI");
    l.EMAIL = texto(r, "EMAIL");
    c.textos = textosCliente(l);

    const QString tab = texto(r, "CODTAB_CLI").trimmed();
    // A blank or unreadable CODTAB_CLI becomes table 0.
    c.tabelaPreco = tab.isEmpty() ? 0 : static_cast<int>(LeInteiro(tab).value_or(0));
    if (s_.bTAB_PRECOCliente) {
        QString erro;
        // tabelaTemProdutos also returns false when its query fails, so after an error the flag is
        // reset. Otherwise a failed read would look like a table with no products.
        c.tabelaSemProdutos = !tabelaTemProdutos(c.tabelaPreco, &erro);
        if (!erro.isEmpty()) {
            c.erro = erro;
            c.tabelaSemProdutos = false;
        }
    }

    c.permissao = permissaoVenda(texto(r, "STATUS_CLI"), texto(r, "CONCEITO"));

    const int iDesc = r.indexOf(QStringLiteral("PERC_DESC_PED"));
    std::optional<double> perc;
    // perc stays empty when the column is null or blank. descontoCliente is also told whether the
    // column exists at all.
    if (iDesc >= 0 && !r.isNull(iDesc) && !r.value(iDesc).toString().trimmed().isEmpty()) {
        bool ok = false;
        const double v = r.value(iDesc).toDouble(&ok);
        // A value that does not read as a number imposes nothing.
        perc = ok ? v : 0.0;
    }
    c.desconto = descontoCliente(iDesc >= 0, perc);
    c.codPgCli = texto(r, "COD_PG_CLI").trimmed();
    c.obs = texto(r, "OBS_CLI").trimmed();
    return c;
}

bool ChecagemCabecalho::tabelaTemProdutos(int tabela, QString* erro) const {
    QSqlQuery q(dm_.conLite());
    q.setForwardOnly(true);
    // The join with ITEM counts only price entries whose item exists, and LIMIT 1 stops at the
    // first one.
    q.prepare(QStringLiteral(" SELECT TAB.CODITEM FROM SIESTTP TAB, ITEM PRO"
                             " WHERE TAB.CODITEM = PRO.CODITEM and TAB.CODCAD_TP = ? LIMIT 1"));
    q.addBindValue(tabela);
    if (!q.exec()) {
        if (erro)
            *erro = textoErroSql(q.lastError());
        return false;
    }
    return q.next();
}

std::optional<PedidoRecente> ChecagemCabecalho::verificaPedidosCliete(const QString& codigo, const QDate& hoje,
                                                                     QString* erro) const {
    const std::optional<qint64> cli = codigoNumerico(codigo);
    // A code that is not a whole number gives no order and no error text; only a failed query sets
    // erro.
    if (!cli)
        return std::nullopt;
    QSqlQuery q(dm_.conLite());
    q.setForwardOnly(true);
    // Among the client's orders dated inside the window around hoje, the one with the highest
    // codigo_ped is taken.
    q.prepare(QStringLiteral(" select * from pedidos      \n"
                             " where cdcli_ped = ? and  DATA_PED between ? AND ?\n"
                             " order by codigo_ped desc   \n"
                             " LIMIT 1                    \n"));
    q.addBindValue(*cli);
    q.addBindValue(inicioJanelaPedidoRecente(hoje));
    q.addBindValue(fimJanelaPedidoRecente(hoje));
    if (!q.exec()) {
        if (erro)
            *erro = textoErroSql(q.lastError());
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    PedidoRecente p;
    p.codigo = texto(r, "CODIGO_PED");
    p.mensagem = mensagemPedidoRecente(p.codigo, texto(r, "DATA_PED"), numero(r, QStringLiteral("VRTOT_PED")));
    return p;
}

QString ChecagemCabecalho::BuscaCodTpMov(const QString& sTipoPed, const QString& anterior, QString* erro) const {
    // A blank order type keeps the previous value unchanged.
    if (sTipoPed.trimmed().isEmpty())
        return anterior;
    QSqlQuery q(dm_.conLite());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("Select * from tipoped where codigo=?"));
    q.addBindValue(sTipoPed.trimmed());
    if (!q.exec()) {
        if (erro)
            *erro = textoErroSql(q.lastError());
        // The results differ by case: a failed query gives "0" with erro set, an unknown type
        // gives an empty string, and a type whose COD_TIPOMOV is null or empty gives "0".
        return QStringLiteral("0");
    }
    if (!q.next())
        return QString();
    const QString mov = texto(q.record(), "COD_TIPOMOV");
    return mov.isEmpty() ? QStringLiteral("0") : mov;
}

int ChecagemCabecalho::tipoPreco(const QString& tipoPed, QString* erro) const {
    // 2 is the result for a blank type, a failed query, an unknown type, and a TP_PRECO that is
    // missing, null, blank or not a whole number.
    if (tipoPed.trimmed().isEmpty())
        return 2;
    QSqlQuery q(dm_.conLite());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select * from tipoped where codigo = ?"));
    q.addBindValue(tipoPed.trimmed());
    if (!q.exec()) {
        if (erro)
            *erro = textoErroSql(q.lastError());
        return 2;
    }
    if (!q.next())
        return 2;
    const QSqlRecord r = q.record();
    const int i = r.indexOf(QStringLiteral("TP_PRECO"));
    if (i < 0 || r.isNull(i) || r.value(i).toString().trimmed().isEmpty())
        return 2;
    return static_cast<int>(LeInteiro(r.value(i).toString()).value_or(2));
}

bool ChecagemCabecalho::unidadeFracionada(const QString& unidade, QString* erro) const {
    QSqlQuery q(dm_.conLite());
    q.setForwardOnly(true);
    // True only when the unit exists with FRAC_UNI equal to 'S'. A failed query also gives false,
    // so only erro tells the two apart.
    q.prepare(QStringLiteral("select 1 from SIESTUNI where CODIGO_UNI = ? and FRAC_UNI = 'S' limit 1"));
    q.addBindValue(unidade);
    if (!q.exec()) {
        if (erro)
            *erro = textoErroSql(q.lastError());
        return false;
    }
    return q.next();
}

ProdutoChecado ChecagemCabecalho::buscaProdutoItem(const QString& codigo, const QString& tipoPed) const {
    ProdutoChecado p;
    // A failed read of the price kind is reported by the caller; the
    // default column is used.
    p.colunaPreco = colunaPrecoItem(tipoPreco(tipoPed, &p.erroTipoPreco));
    const std::optional<qint64> cod = codigoNumerico(codigo);
    if (!cod)
        return p;
    const QSqlDatabase db = dm_.conLite();
    // Older files lack these columns; a missing one reads as zero instead
    // of failing the whole lookup.
    auto coluna = [&](const QString& nome) {
        // Each call runs its own column probe. A missing desc_max, for example, is selected as 0
        // AS desc_max, so the record keeps the same field names.
        return temColuna(db, QStringLiteral("ITEM"), nome) ? nome : QStringLiteral("0 AS ") + nome;
    };
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" SELECT DESCRICAO,UNIDADE,CUSTMEDIO,CUSTMEDIO,") + coluna(QStringLiteral("PRECO_ENT")) +
              QStringLiteral(",CUSTREPOS,SALATUAL, ") + coluna(p.colunaPreco) + QStringLiteral(" AS PRECO_TIPO,") +
              QStringLiteral(" PESO_LIQ,QTD_CAIXA,") + coluna(QStringLiteral("desc_max")) +
              QStringLiteral(" FROM ITEM WHERE CODITEM = ?"));
    q.addBindValue(*cod);
    if (!q.exec()) {
        p.erro = textoErroSql(q.lastError());
        return p;
    }
    if (!q.next())
        return p;
    const QSqlRecord r = q.record();
    p.encontrado = true;
    p.descricao = texto(r, "DESCRICAO");
    p.unidade = texto(r, "UNIDADE");
    p.preco = numero(r, QStringLiteral("PRECO_TIPO"));
    p.peso = numero(r, QStringLiteral("PESO_LIQ"));
    p.qtdCaixa = numero(r, QStringLiteral("QTD_CAIXA"));
    // A negative maximum discount is read as 0.
    p.descMax = std::max(0.0, numero(r, QStringLiteral("desc_max")));
    p.saldo = numero(r, QStringLiteral("SALATUAL"));
    return p;
}

ProdutoChecado ChecagemCabecalho::buscaProdutoTabela(const QString& codigo, int tabelaPreco) const {
    ProdutoChecado p;
    p.colunaPreco = QStringLiteral("VENDANORM");
    QString filtro;
    std::optional<qint64> cod;
    // A blank code adds no item filter, so the first row of the price table is read. A code given
    // but not a whole number returns not found without any query.
    if (!codigo.trimmed().isEmpty()) {
        cod = codigoNumerico(codigo);
        if (!cod)
            return p;
        filtro = QStringLiteral(" AND TAB.CODITEM=?");
    }
    QSqlQuery q(dm_.conLite());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" SELECT TAB.CODITEM,TAB.CODCAD_TP,TAB.VENDANORM,   \n"
                             " TAB.DESCONTO , PRO.DESCRICAO as DESCRICAO,PRO.UNIDADE AS UNIDADE \n"
                             " FROM  SIESTTP TAB ,ITEM PRO \n"
                             " WHERE \n"
                             " TAB.CODITEM = PRO.CODITEM \n") +
              filtro + QStringLiteral(" and TAB.CODCAD_TP = ?"));
    // Values are bound in the order of the markers: the item code first when filtro added it, then
    // the price table.
    if (cod)
        q.addBindValue(*cod);
    q.addBindValue(tabelaPreco);
    if (!q.exec()) {
        p.erro = textoErroSql(q.lastError());
        return p;
    }
    if (!q.next())
        return p;
    const QSqlRecord r = q.record();
    p.encontrado = true;
    p.descricao = texto(r, "DESCRICAO");
    p.unidade = texto(r, "UNIDADE");
    p.preco = numero(r, QStringLiteral("VENDANORM"));
    return p;
}

}  // namespace tv
