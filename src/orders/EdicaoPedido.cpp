/*
 * Keeps the editing state of one order. A repository reads stored orders, items and the largest
 * number, and the model holds the header and items being edited. One transaction on the local
 * connection spans an edit: iniciaTransacao opens it, and confirma or cancela ends and drops it.
 * cabecalhoDeRegistro builds a header from a stored record and lists the columns it did not find.
 */
#include "orders/EdicaoPedido.h"

#include "core/regras/NumberFormat.h"
#include "core/regras/RegrasPedido.h"
#include "data/sdm.h"

namespace tv {

EdicaoPedido::EdicaoPedido(Tdm& dm) : dm_(dm), repo_(dm), modelo_(std::make_unique<PedidoModelo>()) {}

EdicaoPedido::~EdicaoPedido() = default;

// Each call replaces the previous transaction object. If the first attempt is inactive because the
// connection is closed and reopening it succeeds, a second transaction is tried.
bool EdicaoPedido::iniciaTransacao(QString* erro) {
    transacao_ = std::make_unique<Transacao>(dm_.conLite());
    if (transacao_->ativa())
        return true;
    if (!dm_.conLite().isOpen() && dm_.abreConLite()) {
        transacao_ = std::make_unique<Transacao>(dm_.conLite());
        if (transacao_->ativa())
            return true;
    }
    // While the connection stays closed, its own last error is reported when there is one;
    // otherwise the transaction's error is.
    if (erro)
        *erro = !dm_.conLite().isOpen() && !dm_.ultimoErroLite().isEmpty() ? dm_.ultimoErroLite()
                                                                            : transacao_->erro();
    return false;
}

bool EdicaoPedido::preparaInclusao(QString* erro) {
    std::optional<qint64> maximo;
    // The largest stored number may be absent when there are no orders; proximoNumeroPedido
    // derives the new code from it.
    if (!repo_.maiorNumero(&maximo, erro))
        return false;
    // Clears the loaded record so the new order is not taken for one read earlier.
    registro_.reset();
    CabecalhoPedido c;
    c.codigo = proximoNumeroPedido(maximo);
    c.status = QStringLiteral("V");
    modelo_->limpa();
    modelo_->defineCabecalho(c);
    return true;
}

bool EdicaoPedido::carregaPedido(qint64 codigo, bool* encontrado, QString* erro) {
    registro_.reset();
    if (!repo_.lePedido(codigo, &registro_, erro))
        return false;
    *encontrado = registro_.has_value();
    return true;
}

bool EdicaoPedido::carregaItens(QString* erro) {
    QList<ItemPedido> itens;
    // Reads the items of the code in the model's header, so the header must be in place first; the
    // read items replace those in the model.
    if (!repo_.leItens(modelo_->cabecalho().codigo, &itens, erro))
        return false;
    modelo_->trocaItens(std::move(itens));
    return true;
}

bool EdicaoPedido::confirma(QString* erro) {
    // With no active transaction nothing is committed, and the error says so.
    if (!transacao_ || !transacao_->ativa()) {
        if (erro)
            *erro = QStringLiteral("nenhuma transação aberta");
        return false;
    }
    const bool ok = transacao_->commit();
    if (!ok && erro)
        *erro = transacao_->erro();
    // The transaction is dropped even when commit failed, so another iniciaTransacao is needed
    // before confirming again.
    transacao_.reset();
    return ok;
}

bool EdicaoPedido::cancela(QString* erro) {
    // Model and record are cleared first, so they are empty even when the rollback then fails.
    modelo_->limpa();
    registro_.reset();
    if (!transacao_)
        return true;
    const bool estava = transacao_->ativa();
    bool ok = true;
    // Only an active transaction is rolled back. A failure is reported, but the object is dropped
    // all the same.
    if (estava && !transacao_->rollback()) {
        ok = false;
        if (erro)
            *erro = transacao_->erro();
    }
    transacao_.reset();
    return ok;
}

CabecalhoPedido cabecalhoDeRegistro(const QSqlRecord& r, bool recauchutadora, QStringList* faltando) {
    // A missing column is appended to `faltando` and read as empty text. DATA_PED is passed
    // through this at 677 only to report its absence, since the date is read as a raw value above
    // it.
    auto texto = [&](const char* campo) -> QString {
        const QString nome = QString::fromLatin1(campo);
        if (r.indexOf(nome) < 0) {
            if (faltando)
                faltando->append(nome);
            return {};
        }
        return r.value(nome).toString();
    };
    // A text that is not a number, or a number outside the money type, gives zero.
    auto moeda = [&](const char* campo) -> Currency {
        const QString t = texto(campo);
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok ? Currency::tryDeDouble(d).value_or(Currency()) : Currency();
    };
    // An amount shown in a field is written the way the field reads it back
    // (',' decimals): the raw "1.5" of the column would be read as 15.
    auto textoValor = [&](const char* campo) -> QString {
        const QString t = texto(campo);
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok ? FormataReal(d) : t;
    };
    CabecalhoPedido c;
    // An absent or non-numeric code reads as 0.
    c.codigo = texto("CODIGO_PED").toLongLong();
    c.status = texto("STATUS_PED");
    c.data = r.value(QStringLiteral("DATA_PED"));
    texto("DATA_PED");
    c.cliente = texto("CDCLI_PED");
    c.condPagamento = texto("CDCPG_PED");
    c.vrTotal = moeda("VRTOT_PED");
    c.vrEntrada = moeda("VRENT_PED");
    c.txComissao = textoValor("TX_COMISSAO");
    c.tipoPed = texto("TIPO_PED");
    c.vendedor = texto("COD_VE_PED");
    c.formaPgto = texto("FORM_PGTO");
    c.documento = texto("CODDOC_PED");
    c.codMapa = texto("COD_MAPA");
    c.nome = texto("NOME");
    c.obs = texto("OBS_PED");
    c.vrDesconto = moeda("VR_DESC");
    // An older file may lack the percentage: then there is none to show.
    if (r.indexOf(QStringLiteral("PERC_DESC_PED")) >= 0)
        c.percDesconto = moeda("PERC_DESC_PED");
    // The invoice columns are asked for only for a recauchutadora, so otherwise their absence is
    // never reported.
    if (recauchutadora) {
        c.noNfCol = texto("NO_NF_COL");
        c.serNfCol = texto("SER_NF_COL");
        c.dtNfCol = r.value(QStringLiteral("DT_NF_COL"));
        c.vrNfCol = textoValor("VR_NF_COL");
    }
    return c;
}

}  // namespace tv
