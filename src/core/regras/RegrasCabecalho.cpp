/*
 * Turns typed codes and client-row values into the order header's decisions: whether a code needs
 * a lookup or can name a numeric key, whether the client may buy, the discount and payment terms
 * to impose, the label texts, the recent-order window and warning, and the price column for a
 * price kind. Each function only maps its arguments to an answer, so the caller runs the queries
 * and applies the answers to the fields.
 */
#include "core/regras/RegrasCabecalho.h"

#include "core/regras/NumberFormat.h"
#include "core/regras/uMetodosUteis.h"

namespace tv {

bool codigoDispensaBusca(const QString& texto) {
    const QString t = texto.trimmed();
    return t.isEmpty() || t == QStringLiteral("0");
}

std::optional<qint64> codigoNumerico(const QString& texto) {
    const QString t = texto.trimmed();
    // Eighteen digits always fit in a qint64, whose maximum has nineteen, so the conversion below
    // cannot overflow once the digit check passes.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return t.toLongLong();
}

PermissaoVenda permissaoVenda(const QString& statusCli, const QString& conceito) {
    const QString st = statusCli.trimmed();
    const QString co = conceito.trimmed();
    PermissaoVenda p;
    // The branches are checked in order, so an inactive client with CONCEITO "4" gets the inactive
    // message, not the cash-only one. The two refusals leave vendaSoAvista unset, while the last
    // branch sets it to false.
    if (st == QStringLiteral("I")) {
        p.mensagem = kMsgClienteInativo;
        p.permiteVenda = false;
        p.focaCliente = true;
    } else if (st == QStringLiteral("B") || co == QStringLiteral("5")) {
        p.mensagem = kMsgClienteBloqueado;
        p.permiteVenda = false;
        p.focaCliente = true;
    } else if (co == QStringLiteral("4")) {
        p.mensagem = kMsgSomenteAVista;
        p.vendaSoAvista = true;
        p.condPagamentoAVista = true;
        p.focaCliente = true;
    } else {
        p.vendaSoAvista = false;
    }
    return p;
}

DescontoCliente descontoCliente(bool temColuna, const std::optional<double>& valor) {
    DescontoCliente d;
    // Without the column both fields are reset to zero and stay editable. With the column but a
    // null value, nothing is touched.
    if (!temColuna) {
        d.valor = QStringLiteral("0,00");
        d.percentual = QStringLiteral("0,0000");
        return d;
    }
    if (!valor)
        return d;
    // A zero or negative stored percentage clears the percentage text, keeps the fields editable
    // and leaves the amount text unchanged.
    if (*valor <= 0) {
        d.percentual = QStringLiteral("0,0000");
        return d;
    }
    // Read as a number, never as text with its '.' removed: a stored 5.5
    // is 5,5 %, not 55 %.
    d.percentual = FormataNumero(*valor, kFmtPercentualCampo);
    d.travado = true;
    return d;
}

std::optional<QString> condPagamentoProposta(int iOpcao, bool vendaSoAvista, const QString& condAtual,
                                             const QString& codPgCli) {
    if (iOpcao != kModoInclusao || vendaSoAvista)
        return std::nullopt;
    const QString atual = condAtual.trimmed();
    // Only a blank or "0" field is replaced; any other terms already typed are kept.
    if (!atual.isEmpty() && atual != QStringLiteral("0"))
        return std::nullopt;
    const QString cod = codPgCli.trimmed();
    // With no client terms, a blank field gets "1", but a field already holding "0" is left alone.
    // A stored code that is unreadable or below 1 also becomes "1"; otherwise the trimmed code is
    // proposed, so " 3 " gives "3".
    if (cod.isEmpty())
        return atual.isEmpty() ? std::optional<QString>(QStringLiteral("1")) : std::nullopt;
    const std::optional<double> n = LeNumero(cod);
    if (!n || *n < 1)
        return QStringLiteral("1");
    return cod;
}

TextosCliente textosCliente(const LinhaCliente& c) {
    TextosCliente t;
    t.nome = c.NOME_CLI.left(30);
    t.fantasia = c.FANT_CLI.left(50);
    t.endereco = c.END_CLI;
    if (!c.NRO_CLI.trimmed().isEmpty())
        t.endereco += QLatin1Char(',') + c.NRO_CLI;
    if (!c.COMPL_CLI.trimmed().isEmpty())
        t.endereco += QLatin1Char(',') + c.COMPL_CLI;
    t.cidade = c.CIDADE_CLI.left(40) + QStringLiteral(" UF:") + c.ESTADO_CLI;
    t.bairro = c.BAIRRO_CLI.trimmed();
    // A CPF, when present, wins over the CNPJ. The state registration is shown only alongside a
    // CNPJ.
    if (!c.CPF_CLI.trimmed().isEmpty()) {
        t.legendaDocumento = QStringLiteral("CPF:");
        t.documento = c.CPF_CLI;
    } else {
        t.legendaDocumento = QStringLiteral("CNPJ:");
        t.documento = c.CGC_CLI.trimmed();
        if (!c.INSEST_CLI.trimmed().isEmpty())
            t.documento += QStringLiteral(" Insc:") + c.INSEST_CLI;
    }
    t.contato = c.FONE_CLI.trimmed() + QLatin1Char(' ') + c.EMAIL.trimmed();
    return t;
}

QString inicioJanelaPedidoRecente(const QDate& hoje) {
    return hoje.addDays(-7).toString(QStringLiteral("yyyy-MM-dd"));
}

QString fimJanelaPedidoRecente(const QDate& hoje) { return hoje.toString(QStringLiteral("yyyy-MM-dd")); }

QString mensagemPedidoRecente(const QString& codigoPed, const QString& data, double valor) {
    // Only the first ten characters are parsed, so a stored date with a time part still shows as
    // dd/MM/yyyy. A date that cannot be parsed is shown as stored.
    const QDate d = QDate::fromString(data.left(10), QStringLiteral("yyyy-MM-dd"));
    const QString dia = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : data;
    return QStringLiteral("Pedido igual para  este cliente\r\n") + QStringLiteral("Último pedido: nº ") + codigoPed +
           QStringLiteral("\r\n") + QStringLiteral("Data: ") + dia + QStringLiteral("\r\n") +
           QStringLiteral("Valor: ") + FormataValor(RetiraPontos(FormataReal(valor))) + QStringLiteral("\r\n");
}

QString colunaPrecoItem(int tpPreco) {
    switch (tpPreco) {
    case 1: return QStringLiteral("CUSTMEDIO");
    case 3: return QStringLiteral("PRECO_ENT");
    case 4: return QStringLiteral("CUSTREPOS");
    // Kinds other than 1, 3 and 4, including 2, read the normal selling price.
    default: return QStringLiteral("VENDANORM");
    }
}

}  // namespace tv
