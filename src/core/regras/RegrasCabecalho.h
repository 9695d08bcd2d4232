#pragma once
// The order header's decisions, free of widgets and SQL: which codes may be
// looked up at all, whether a client may buy, the client's order discount,
// the payment terms proposed for a new order, the client detail texts and the
// recent-order warning. The checks over the database feed them row values.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/regras/RegrasPedido.h"

namespace tv {

// ---- Codes typed into the header fields ----

// Empty (blank) or exactly "0": the check passes without a lookup.
bool codigoDispensaBusca(const QString& texto);
// A code that can name a row of a whole-number key: digits only (blanks
// around allowed), at most 18 of them. Anything else (letters, quotes, '%',
// ';', a sign, a very long text) names no row.
std::optional<qint64> codigoNumerico(const QString& texto);

// ---- Client sale permission ----

inline const QString kMsgClienteInativo =
    QStringLiteral("Cliente Inativo!\r\nNão é permitido realizar a venda.");
inline const QString kMsgClienteBloqueado =
    QStringLiteral("Cliente Bloqueado!\r\nNão é permitido realizar a venda.");
inline const QString kMsgSomenteAVista = QStringLiteral("Permitido realizar a venda somente A Vista!");

struct PermissaoVenda {
    QString mensagem;              // the pending client message; empty when none
    bool permiteVenda = true;
    std::optional<bool> vendaSoAvista;  // nullopt: VendaSoAvista stays as it was
    bool condPagamentoAVista = false;   // payment terms "1" with label "A Vista"
    bool focaCliente = false;
    bool operator==(const PermissaoVenda&) const = default;
};
// From STATUS_CLI and CONCEITO (both trimmed here); the first match wins.
PermissaoVenda permissaoVenda(const QString& statusCli, const QString& conceito);

// ---- Client order discount (PERC_DESC_PED of the client row) ----

struct DescontoCliente {
    std::optional<QString> percentual;   // text for edtPercDescPed; nullopt: unchanged
    std::optional<QString> valor;        // text for edtDesconto; nullopt: unchanged
    bool travado = false;                // both fields read-only and disabled
    bool operator==(const DescontoCliente&) const = default;
};
// `temColuna`: the client table has PERC_DESC_PED; `valor` the row's value
// (null or blank: nothing imposed).
DescontoCliente descontoCliente(bool temColuna, const std::optional<double>& valor);

// ---- Payment terms proposed for a new order ----

// The text for edtCondPagamento, or nullopt to leave it. `codPgCli` is
// COD_PG_CLI as stored (empty when null).
std::optional<QString> condPagamentoProposta(int iOpcao, bool vendaSoAvista, const QString& condAtual,
                                             const QString& codPgCli);

// ---- Client detail labels ----

struct TextosCliente {
    QString nome, fantasia, endereco, cidade, bairro, legendaDocumento, documento, contato;
    bool operator==(const TextosCliente&) const = default;
};
struct LinhaCliente {
    QString NOME_CLI, FANT_CLI, END_CLI, NRO_CLI, COMPL_CLI, CIDADE_CLI, ESTADO_CLI, BAIRRO_CLI, CPF_CLI, CGC_CLI,
        INSEST_CLI, FONE_CLI, EMAIL;
};
TextosCliente textosCliente(const LinhaCliente& c);

// ---- Recent-order warning ----

// The dates of the window: seven days before `hoje` up to `hoje`, as stored.
QString inicioJanelaPedidoRecente(const QDate& hoje);
QString fimJanelaPedidoRecente(const QDate& hoje);
// The warning text for the order found. `data` is DATA_PED as stored,
// `valor` VRTOT_PED.
QString mensagemPedidoRecente(const QString& codigoPed, const QString& data, double valor);

// ---- Product price column (ITEM case) ----

// The ITEM column holding the price for an order type's price kind.
QString colunaPrecoItem(int tpPreco);

}  // namespace tv
