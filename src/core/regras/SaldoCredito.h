#pragma once
// The salesperson's credit balance: selling above the table price earns a
// share of the amount above the table, a discount beyond the product's
// maximum spends the part beyond it. One set of rules for the stored orders,
// the balance report and the items of the order on the screen.
//
// Every step is in the money type; an amount beyond its range throws
// ErroMoeda (callers turn it into their error message).
#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <span>

#include "core/regras/Money.h"

namespace tv {

// 0,15: the share of a credit-feature company.
inline constexpr Currency kTaxaCredito = Currency::deBruto(1500);

// The share an item earns of its amount above the table: 0,15 for the
// credit-feature companies, the whole amount (1) for every other company.
Currency taxaSaldo(bool empresaCredito);

// One stored item as the balance statements read it.
struct LinhaSaldo {
    Currency saldoCalc;      // the item's own amount: ((Q×U − Q×T) + surcharge) × rate
    Currency quantidade;     // QTDE_PED
    Currency valorUnitario;  // VRUNIT_PED
    Currency descontoPerc;   // DESC_P_PED
    Currency descMax;        // the product's DESC_MAX; 0 when it has none
};

// The discount value above the product maximum on `total`:
// (total × P − total × M) × 0,01 when P > 0 and total × P > total × M; else 0.
Currency descontoAcimaMaximo(Currency total, Currency descontoPerc, Currency descMax);

// What a stored item adds to the running balance: its own amount less the
// discount above the maximum on Q × U.
Currency movimentoLinha(const LinhaSaldo& l);

// The running balance after the item.
inline Currency saldoApos(Currency anterior, const LinhaSaldo& l) { return anterior + movimentoLinha(l); }

// A balance that is not above 0 is 0.
inline Currency naoNegativo(Currency v) { return v > Currency() ? v : Currency(); }

// The balance over stored rows, in order: the running balance of the last
// row, 0 when there is none or it is not above 0.
Currency CalculaSaldo2(std::span<const LinhaSaldo> linhas);

// One item of the order on the screen.
struct ItemSaldoTela {
    qint64 codigo = 0;        // PEDPROD.CODIGO of the item row
    qint64 produto = 0;       // CODPRO_PED
    Currency quantidade;      // QTDE_PED
    Currency valorUnitario;   // VRUNIT_PED
    Currency precoTabela;     // PRVEN_PED
    Currency descontoPerc;    // DESC_P_PED
    Currency descontoValor;   // DESC_PED
    std::optional<Currency> descMax;  // DESC_MAX of the product; none when it left ITEM
};

// The balance with the items on the screen, starting from `saldoArmazenado`
// (the stored orders' balance, the order being edited left out so that its
// items count once). The item whose CODIGO is `codProAtual` (the item in the
// editor) is skipped. With S := Q × U, P := Q × T and m := DESC_MAX (0 when the
// product is missing):
//  - a discount percentage above m spends S × DESC_P ÷ 100 − S × m ÷ 100 when
//    S > 0 and m > 0, else the discount value DESC_PED;
//  - S below P spends P − S; S above P earns (S − P) × 0,15.
// The result is not cut at 0.
Currency calculaSaldoCredito(Currency saldoArmazenado, std::span<const ItemSaldoTela> itens,
                             std::optional<qint64> codProAtual = std::nullopt);

// The editor's values when an item is added.
struct InclusaoItem {
    Currency unitario;       // U
    Currency tabela;         // T
    Currency quantidade;     // Q
    Currency descontoPerc;   // P
    Currency descontoValor;  // D
    Currency acrescimo;      // S, the surcharge value
    Currency descMax;        // desc_max of the product in the editor
    bool usouDesconto = false;  // a discount above the maximum was confirmed
};

// The balance moved by an added item, with Vu := U × Q and Vt := T × Q:
//  - a confirmed discount above the maximum (U > 0, desc_max ≥ 0) spends
//    Vu × (P − desc_max) ÷ 100;
//  - Vu above Vt earns (Vu − Vt) × 0,15;
//  - a surcharge above 0 earns (S − D) × 0,15.
Currency movimentoInclusao(Currency saldo, const InclusaoItem& i);

// The balance the pricing rules read (SaldoCreditoAtual() of CalculosPedido):
// the order screen installs its source; an empty function gives 0 again.
void defineFonteSaldoCredito(std::function<Currency()> fonte);
Currency SaldoCreditoAtual();

// What "Calcular" shows: the balance as an amount when above 0, else "0,00".
QString textoValorCredito(Currency saldo);

// The star on an item's complement: "*" in front, unless one of its first
// three characters already is one.
QString marcaAsterisco(const QString& complemento);

// Balance report labels: "Anterior: " + balance; "Atual: " + balance when
// above 0, else "Saldo: 0,00".
QString textoSaldoAnterior(Currency saldo);
QString textoSaldoAtual(Currency saldo);

// The report's date range from the texts of its two fields (dd/MM/yyyy).
// Either blank: no date condition (both dates invalid, ok). A text that is
// not a date, or an end before the start, is refused with the reason.
struct PeriodoSaldo {
    QDate inicio;
    QDate fim;
    bool ok = false;
    QString erro;
    bool semFiltro() const { return ok && !inicio.isValid(); }
};
PeriodoSaldo lePeriodoSaldo(const QString& inicio, const QString& fim);

}  // namespace tv
