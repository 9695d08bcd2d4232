/*
 * Turns the order screen's header fields and the items in memory into PEDIDOS and PEDPROD writes
 * on the local connection. btnSalvar runs the steps in order: it checks the header through
 * ValidaCampos, starts a transaction when none is active, builds linha_ in InsereAlteraRegistro,
 * and then has gravaNaTransacao write the header (gravaCabecalho) and the items (gravaItens)
 * inside one savepoint. After that it commits through EdicaoPedido and backs up the database.
 * linha_ is the state these steps share: it is rebuilt on every attempt, and its first entry is
 * always CODIGO_PED, which both the item writes and the last-order record read.
 */
#include "orders/GravacaoPedido.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <exception>

#include "core/MessageService.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "core/regras/CalculosPedido.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/uMetodosUteis.h"
#include "data/SettingsService.h"
#include "data/sdm.h"
#include "orders/EdicaoPedido.h"

namespace tv {

namespace {

const QString kSituacaoAtipica = QStringLiteral("Situação Atípica encontrado no Sistema\r\r");
const QString kErroBackup = QStringLiteral("Erro ao realizar BackUp ");
// Savepoint name for one save attempt; gravaNaTransacao opens it, releases it on success and rolls
// back to it on failure.
const QString kSavepoint = QStringLiteral("grava_pedido");

// Wraps a column name in double quotes so it is used as an SQL identifier in the generated
// statements.
QString cita(const QString& nome) { return QLatin1Char('"') + nome + QLatin1Char('"'); }

// Always returns false, so a caller can write `return falhaSql(q, erro)` and pass the query's last
// error back in one step.
bool falhaSql(const QSqlQuery& q, QString* erro) {
    if (erro)
        *erro = textoErroSql(q.lastError());
    return false;
}

// Columns the save may have to add, in this order, with their types.
struct ColunaNova {
    const char* nome;
    const char* tipo;
    const char* padrao;
};
// Columns are added in this order on every save, before the checks on ChecaCampoTabelaLocal run;
// the four *_nf_col columns must all be present for any of them to be written.
constexpr ColunaNova kColunasNovas[] = {
    {"no_nf_col", "integer ", "DEFAULT NULL"},
    {"ser_nf_col", "varchar(3)", "DEFAULT NULL"},
    {"dt_nf_col", "date", "DEFAULT NULL"},
    {"vr_nf_col", "NUMERIC(16,2)", "DEFAULT 0"},
    {"PERC_DESC_PED", "NUMERIC(14,4)", "DEFAULT 0"},
};

// Dates are stored as ISO text, e.g. 2024-03-05, whatever display format the screen uses.
QString textoData(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// An amount field as the save reads it ("as currency"): unreadable text is
// refused rather than stored as something the user did not type.
bool leMoeda(const QString& texto, const char* campo, bool normaliza, double* valor, QString* erro) {
    // `normaliza` only chooses which parser reads the text; the discount and the invoice value use
    // the normalised one, the down payment and the commission the plain one.
    const auto v = normaliza ? LeValorNormalizado(texto) : LeValorCampo(texto);
    if (!v) {
        if (erro)
            *erro = QStringLiteral("Valor inválido em %1: %2").arg(QLatin1String(campo), texto);
        return false;
    }
    *valor = v->toDouble();
    return true;
}

// Text that is not a whole number, empty text included, gives 0; surrounding spaces are ignored.
QVariant inteiroOuNulo(const QString& texto) {
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(0);
}

QVariant moedaDb(Currency c) { return c.toDouble(); }

}  // namespace

const QStringList& colunasPedidos() {
    static const QStringList c = {
        "CODIGO_PED", "DATA_PED",  "TIPO_PED",   "CDCLI_PED",  "CDCPG_PED",  "VRTOT_PED",   "VRENT_PED", "VR_DESC",
        "VR_ACRE",    "TX_COMISSAO", "TBL_PRECO", "REF_PED",  "NF_NO_PED",  "NF_SERPED",   "LOTE_WEB",  "COD_TM_PED",
        "CODDOC_PED", "COD_VE_PED", "FORM_PGTO", "FILIAL",     "COD_MAPA",   "NOME",        "OBS_PED",   "STATUS_PED",
        "vr_nf_col",  "no_nf_col", "ser_nf_col", "dt_nf_col",  "PERC_DESC_PED"};
    return c;
}

const QStringList& colunasPedprod() {
    static const QStringList c = {"CODIGO_PED",  "CODPRO_PED",  "DESCRICAO_PED", "DESC_UN_PED", "QTDE_PED",
                                  "VRUNIT_PED",  "PRVEN_PED",   "PRVEN_MIN_PED", "PRCUSTO_PED", "DESC_P_PED",
                                  "DESC_PED",    "ACREC_P_PED", "ACREC_PED",     "TX_COM",      "VR_TOTA_PED",
                                  "COMPL_PED",   "MEDIDA_PED",  "MODELO_PED",    "DESENHO_PED", "NOFOGO_PED",
                                  "LOTE_WEB"};
    return c;
}

// Copies the fields into the rule's input, adding the item count and the item total from the model
// and the salesperson from settings; an invalid date reaches the rule as an empty string.
ResultadoValidacao GravacaoPedido::ValidaCampos(const CamposCabecalho& c) const {
    EntradaValidacao e;
    e.dataPedido = c.data.isValid() ? c.data.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    e.cliente = c.cliente;
    e.codTpMov = c.codTpMov;
    e.tipoPed = c.tipoPed;
    e.formaPgtoVisivel = c.formaPgtoVisivel;
    e.formaPgto = c.formaPgto;
    e.vendedor = c.vendedor;
    e.nItens = edicao_.modelo().nItens();
    e.condPagamento = c.condPagamento;
    e.totalPedido = c.totalPedido;
    e.codMapa = c.codMapa;
    e.textoDesconto = c.desconto;
    e.totalItens = edicao_.modelo().totalItens();
    e.vendedorSettings = shell_.settings().sNoVendedor;
    return tv::ValidaCampos(e);
}

bool GravacaoPedido::InsereAlteraRegistro(const CamposCabecalho& c, QString* erro) {
    Tdm& dm = shell_.dm();
    for (const ColunaNova& col : kColunasNovas)
        dm.addCampoTabelaLocal(QStringLiteral("pedidos"), QString::fromLatin1(col.nome), QString::fromLatin1(col.tipo),
                               QString::fromLatin1(col.padrao));
    // Columns that are still missing after the adds are left out of linha_ entirely rather than
    // written, so the statements never name an absent column.
    const bool temNf = dm.ChecaCampoTabelaLocal(QStringLiteral("PEDIDOS"), QStringLiteral("vr_nf_col")) &&
                       dm.ChecaCampoTabelaLocal(QStringLiteral("PEDIDOS"), QStringLiteral("no_nf_col")) &&
                       dm.ChecaCampoTabelaLocal(QStringLiteral("PEDIDOS"), QStringLiteral("ser_nf_col")) &&
                       dm.ChecaCampoTabelaLocal(QStringLiteral("PEDIDOS"), QStringLiteral("dt_nf_col"));
    const bool temPerc = dm.ChecaCampoTabelaLocal(QStringLiteral("PEDIDOS"), QStringLiteral("PERC_DESC_PED"));

    // An altered order keeps what the screen does not write; a new one leaves it empty.
    QHash<QString, QVariant> v;
    // The match is case-insensitive because the stored field names may differ in case from
    // colunasPedidos. The columns this method does not assign, such as NF_NO_PED, NF_SERPED,
    // LOTE_WEB, FILIAL and TBL_PRECO, keep their stored values on an alteration; a new order binds
    // an invalid QVariant for them.
    if (const auto& reg = edicao_.registro()) {
        for (const QString& col : colunasPedidos())
            for (int i = 0; i < reg->count(); ++i)
                if (reg->fieldName(i).compare(col, Qt::CaseInsensitive) == 0)
                    v[col] = reg->value(i);
    }

    double entrada = 0, desconto = 0, comissao = 0, vrNf = 0;
    // The down payment and the discount are always parsed, so empty text there goes to the parser;
    // the commission and the invoice value are parsed only when not blank and otherwise stay 0.
    if (!leMoeda(c.entrada, "VRENT_PED", false, &entrada, erro) ||
        !leMoeda(c.desconto, "VR_DESC", true, &desconto, erro))
        return false;
    if (!c.txComissao.trimmed().isEmpty() && !leMoeda(c.txComissao, "TX_COMISSAO", false, &comissao, erro))
        return false;

    v["CODIGO_PED"] = c.numero.trimmed().toLongLong();
    v["DATA_PED"] = textoData(c.data.date());
    v["TIPO_PED"] = c.tipoPed.trimmed();
    v["CDCLI_PED"] = c.cliente.trimmed();
    v["CDCPG_PED"] = c.condPagamento.trimmed();
    v["VRTOT_PED"] = moedaDb(c.totalPedido);
    v["VRENT_PED"] = entrada;
    v["VR_DESC"] = desconto;
    v["PERC_DESC_PED"] = 0.0;
    // The percentage is stored only when the column exists and the field is shown; text that
    // LeNumero cannot read after RetiraPontos stores 0 instead of failing the save.
    if (temPerc && c.descontoPedidoVisivel) {
        const auto p = LeNumero(RetiraPontos(c.percDesconto).trimmed());
        v["PERC_DESC_PED"] = p ? PercDescPedidoGravado(*p).toDouble() : 0.0;
    }
    v["VR_ACRE"] = 0.0;
    v["TX_COMISSAO"] = comissao;
    v["REF_PED"] = c.numero.trimmed();
    v["COD_TM_PED"] = c.codTpMov.trimmed();
    // A blank payment form is stored as document "100"; the same text also goes to FORM_PGTO as an
    // integer, but only while that field is visible.
    v["CODDOC_PED"] = c.formaPgto.trimmed().isEmpty() ? QStringLiteral("100") : c.formaPgto.trimmed();
    v["COD_VE_PED"] = c.vendedor.trimmed();
    if (c.formaPgtoVisivel)
        v["FORM_PGTO"] = inteiroOuNulo(c.formaPgto);
    v["COD_MAPA"] = inteiroOuNulo(c.codMapa);
    v["NOME"] = c.nome;
    v["OBS_PED"] = c.obs;
    v["STATUS_PED"] = QStringLiteral("V");
    if (temNf) {
        if (!c.vrNfCol.trimmed().isEmpty() && !leMoeda(c.vrNfCol, "vr_nf_col", true, &vrNf, erro))
            return false;
        v["vr_nf_col"] = vrNf;
        v["no_nf_col"] = c.noNfCol.trimmed().isEmpty() ? QStringLiteral("0") : c.noNfCol.trimmed();
        v["ser_nf_col"] = c.serNfCol.trimmed().isEmpty() ? QStringLiteral("0") : c.serNfCol.trimmed();
        // A blank number or series for the collection invoice is stored as "0", and an invalid
        // date as today's date.
        v["dt_nf_col"] = textoData(c.dtNfCol.isValid() ? c.dtNfCol : QDate::currentDate());
    }

    // Cleared first so a second attempt after a failure rebuilds the row instead of appending to
    // the old one.
    linha_.clear();
    for (const QString& col : colunasPedidos()) {
        // Example: with PERC_DESC_PED present but the four *_nf_col columns absent, linha_ holds
        // 28 of the 29 columns. CODIGO_PED is first in colunasPedidos and is never optional, so
        // linha_.front() is always the order number.
        const bool opcional = col == QLatin1String("PERC_DESC_PED") ? !temPerc
                              : col.endsWith(QLatin1String("_nf_col")) ? !temNf
                                                                        : false;
        if (!opcional)
            linha_.emplace_back(col, v.value(col));
    }
    return true;
}

bool GravacaoPedido::gravaCabecalho(QString* erro) {
    QSqlQuery q(shell_.dm().conLite());
    QStringList nomes, params, sets;
    for (const auto& [col, valor] : linha_) {
        nomes << cita(col);
        params << QLatin1Char(':') + col;
        sets << cita(col) + QStringLiteral(" = :") + col;
    }
    // An alteration keys its UPDATE on the number read at load time (:Old_CODIGO_PED) and also
    // sets CODIGO_PED, so the number itself can change.
    const bool altera = edicao_.alteracao();
    const QString sql = altera ? QStringLiteral("UPDATE PEDIDOS SET ") + sets.join(QStringLiteral(", ")) +
                                     QStringLiteral(" WHERE CODIGO_PED = :Old_CODIGO_PED")
                               : QStringLiteral("INSERT INTO PEDIDOS (") + nomes.join(QStringLiteral(", ")) +
                                     QStringLiteral(") VALUES (") + params.join(QStringLiteral(", ")) +
                                     QLatin1Char(')');
    if (!q.prepare(sql))
        return falhaSql(q, erro);
    for (const auto& [col, valor] : linha_)
        q.bindValue(QLatin1Char(':') + col, valor);
    if (altera)
        q.bindValue(QStringLiteral(":Old_CODIGO_PED"), edicao_.registro()->value(QStringLiteral("CODIGO_PED")));
    if (!q.exec())
        return falhaSql(q, erro);
    // When no row matches the old number, the UPDATE succeeds but affects zero rows; this turns
    // that case into a failed save.
    if (altera && q.numRowsAffected() != 1) {
        if (erro)
            *erro = QStringLiteral("O pedido não está mais gravado");
        return false;
    }
    return true;
}

bool GravacaoPedido::gravaItens(std::vector<qint64>* codigosNovos, QString* erro) {
    QSqlDatabase db = shell_.dm().conLite();
    // The number comes from the row just built; the stored PEDPROD rows and the new rows are both
    // keyed by it.
    const qint64 numero = linha_.front().second.toLongLong();

    // The rows the order has in the database now: those no longer in memory go.
    QSet<qint64> gravados;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT CODIGO FROM PEDPROD WHERE CODIGO_PED = ?")))
            return falhaSql(q, erro);
        q.addBindValue(numero);
        if (!q.exec())
            return falhaSql(q, erro);
        while (q.next())
            gravados.insert(q.value(0).toLongLong());
    }
    // An item is kept only when it has a nonzero code that is already stored under this order; any
    // other item is inserted as new.
    QSet<qint64> mantidos;
    for (const ItemPedido& i : edicao_.modelo().itens())
        if (i.codigo != 0 && gravados.contains(i.codigo))
            mantidos.insert(i.codigo);

    QSqlQuery del(db);
    if (!del.prepare(QStringLiteral("DELETE FROM PEDPROD WHERE CODIGO = :Old_CODIGO")))
        return falhaSql(del, erro);
    // Stored rows whose code no longer appears in memory are deleted before any insert, so the
    // items removed on the screen go away.
    for (qint64 codigo : gravados) {
        if (mantidos.contains(codigo))
            continue;
        del.bindValue(QStringLiteral(":Old_CODIGO"), codigo);
        if (!del.exec())
            return falhaSql(del, erro);
    }

    QStringList nomes, params, sets;
    for (const QString& col : colunasPedprod()) {
        nomes << cita(col);
        params << QLatin1Char(':') + col;
        sets << cita(col) + QStringLiteral(" = :") + col;
    }
    QSqlQuery ins(db), upd(db);
    if (!ins.prepare(QStringLiteral("INSERT INTO PEDPROD (\"CODIGO\", ") + nomes.join(QStringLiteral(", ")) +
                     QStringLiteral(") VALUES (:CODIGO, ") + params.join(QStringLiteral(", ")) + QLatin1Char(')')))
        return falhaSql(ins, erro);
    if (!upd.prepare(QStringLiteral("UPDATE PEDPROD SET \"CODIGO\" = :CODIGO, ") + sets.join(QStringLiteral(", ")) +
                     QStringLiteral(" WHERE CODIGO = :Old_CODIGO")))
        return falhaSql(upd, erro);

    // Item numbers are given here, never before: the provisional ones of the
    // screen are not stored.
    qint64 proximo = 0;
    {
        QSqlQuery q(db);
        // New codes continue from the highest code in the whole table, not from this order's rows.
        // Example: a highest code of 41 gives new items 42, 43 and so on; an empty table gives
        // NULL, read as empty text, so numbering starts at 1.
        if (!q.exec(QStringLiteral("SELECT (MAX(CODIGO) + 1) pPedProd FROM PedProd")))
            return falhaSql(q, erro);
        const QString texto = q.next() ? q.value(0).toString() : QString();
        proximo = texto.isEmpty() ? 1 : texto.toLongLong();
    }

    for (const ItemPedido& i : edicao_.modelo().itens()) {
        const bool existente = mantidos.contains(i.codigo);
        QSqlQuery& q = existente ? upd : ins;
        // A kept item keeps its code; each new item takes the next free code and increments
        // proximo.
        const qint64 codigo = existente ? i.codigo : proximo++;
        q.bindValue(QStringLiteral(":CODIGO"), codigo);
        if (existente)
            q.bindValue(QStringLiteral(":Old_CODIGO"), i.codigo);
        // The order of these values must match colunasPedprod one to one, since binding pairs them
        // by index; new items bind NULL for LOTE_WEB.
        const QVariant valores[] = {numero,
                                    i.codProduto.trimmed(),
                                    i.descricao,
                                    i.unidade,
                                    moedaDb(i.quantidade),
                                    moedaDb(i.vrUnitario),
                                    moedaDb(i.prVenda),
                                    moedaDb(i.prVendaMin),
                                    moedaDb(i.prCusto),
                                    moedaDb(i.descPerc),
                                    moedaDb(i.desconto),
                                    moedaDb(i.acrePerc),
                                    moedaDb(i.acrescimo),
                                    moedaDb(i.txComissao),
                                    moedaDb(i.total),
                                    i.complemento,
                                    i.medida,
                                    i.modelo,
                                    i.desenho,
                                    i.noFogo,
                                    existente ? i.loteWeb : QVariant()};
        for (int k = 0; k < colunasPedprod().size(); ++k)
            q.bindValue(QLatin1Char(':') + colunasPedprod().at(k), valores[k]);
        if (!q.exec())
            return falhaSql(q, erro);
        if (!existente)
            codigosNovos->push_back(codigo);
    }
    return true;
}

// Any failure rolls back to the savepoint, which undoes both the header and the item writes of
// this attempt, while earlier work in the transaction stays.
bool GravacaoPedido::gravaNaTransacao(QString* erro) {
    QSqlDatabase db = shell_.dm().conLite();
    QSqlQuery sp(db);
    if (!sp.exec(QStringLiteral("SAVEPOINT ") + kSavepoint))
        return falhaSql(sp, erro);
    std::vector<qint64> novos;
    if (gravaCabecalho(erro) && gravaItens(&novos, erro)) {
        if (sp.exec(QStringLiteral("RELEASE ") + kSavepoint))
            return true;
        // A failed RELEASE also sets the reason and falls through to the rollback.
        falhaSql(sp, erro);
    }
    // Back to where this attempt started, so the next one starts clean.
    QSqlQuery volta(db);
    // The results of these two statements are ignored, so erro keeps the reason of the first
    // failure.
    volta.exec(QStringLiteral("ROLLBACK TO ") + kSavepoint);
    volta.exec(QStringLiteral("RELEASE ") + kSavepoint);
    return false;
}

ResultadoGravacao GravacaoPedido::btnSalvar(const CamposCabecalho& entrada) {
    ResultadoGravacao r;
    MessageService& msg = mensagens();

    // Warnings are shown even when the checks pass; on a refusal the result returns with gravado
    // false and nothing is written.
    r.validacao = ValidaCampos(entrada);
    for (const QString& aviso : r.validacao.avisos)
        msg.ShowMessage(aviso);
    if (!r.validacao.ok) {
        msg.ShowMessage(r.validacao.mensagem);
        return r;
    }
    CamposCabecalho c = entrada;
    // The save uses the salesperson and payment terms as the checks resolved them, not as typed.
    c.vendedor = r.validacao.vendedor;
    c.condPagamento = r.validacao.condPagamento;

    QString erro;
    // A commit that failed earlier ended the transaction: this attempt opens another.
    bool ok = edicao_.transacaoAtiva() || edicao_.iniciaTransacao(&erro);
    ok = ok && InsereAlteraRegistro(c, &erro);
    ok = ok && gravaNaTransacao(&erro);
    // The last order number is recorded once the writes succeed, before the commit runs.
    if (ok)
        shell_.defineUltimoPedido(static_cast<int>(linha_.front().second.toLongLong()));
    ok = ok && edicao_.confirma(&erro);
    if (!ok) {
        r.erro = erro;
        msg.ShowMessage(kSituacaoAtipica + erro);
        return r;
    }
    r.gravado = true;

    // The order is committed whatever happens to the copy.
    try {
        r.statusBackup = backUp(shell_.dm());
        r.backupOk = true;
    } catch (const std::exception& e) {
        r.erro = QString::fromUtf8(e.what());
        msg.ShowMessage(kErroBackup + r.erro);
    }
    return r;
}

}  // namespace tv
