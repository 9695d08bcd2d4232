/*
 * Computes credit-balance movements from item lines in the money type. These are the excess of a
 * discount over its maximum, the loss when selling below the table price, and the gain when
 * selling above it, scaled by kTaxaCredito. A replaceable source function supplies the current
 * balance, and the other helpers turn balances, complements and a date range into screen texts.
 */
#include "core/regras/SaldoCredito.h"

#include <utility>

#include "core/regras/NumberFormat.h"
#include "core/regras/uMetodosUteis.h"

namespace tv {

namespace {
// Built from raw scaled values: 100, 0.01 and 1 in the money type.
const Currency kCem = Currency::deBruto(100 * Currency::kEscala);
const Currency kUmCentesimo = Currency::deBruto(Currency::kEscala / 100);
const Currency kUm = Currency::deBruto(Currency::kEscala);

bool ehBranco(const QString& t) { return t.trimmed().isEmpty(); }
}  // namespace

Currency taxaSaldo(bool empresaCredito) { return empresaCredito ? kTaxaCredito : kUm; }

Currency descontoAcimaMaximo(Currency total, Currency descontoPerc, Currency descMax) {
    const Currency dado = total * descontoPerc;
    const Currency maximo = total * descMax;
    // Example: total 200, discount 10 and maximum 6 give 2000 against 1200, so (2000 − 1200) ×
    // 0.01 = 8. A zero discount never produces an excess.
    if (descontoPerc > Currency() && dado > maximo)
        return (dado - maximo) * kUmCentesimo;
    return {};
}

Currency movimentoLinha(const LinhaSaldo& l) {
    return l.saldoCalc - descontoAcimaMaximo(l.quantidade * l.valorUnitario, l.descontoPerc, l.descMax);
}

Currency CalculaSaldo2(std::span<const LinhaSaldo> linhas) {
    Currency saldo;
    for (const LinhaSaldo& l : linhas)
        saldo = saldoApos(saldo, l);
    return naoNegativo(saldo);
}

Currency calculaSaldoCredito(Currency saldoArmazenado, std::span<const ItemSaldoTela> itens,
                             std::optional<qint64> codProAtual) {
    Currency r = saldoArmazenado;
    for (const ItemSaldoTela& it : itens) {
        // When a code is given, the item being edited is left out of the balance.
        if (codProAtual && it.codigo == *codProAtual)
            continue;
        const Currency s = it.quantidade * it.valorUnitario;
        const Currency p = it.quantidade * it.precoTabela;
        const Currency m = it.descMax.value_or(Currency());
        if (it.descontoPerc > m) {
            // With a positive total and a positive maximum, only the percentage above the maximum
            // is charged; otherwise the whole discount value is charged.
            if (s > Currency() && m > Currency())
                r -= s * it.descontoPerc / kCem - s * m / kCem;
            else
                r -= it.descontoValor;
        }
        // Example: quantity 2, unit price 9 and table price 10 give 18 against 20, so 2 is
        // charged. Selling above the table adds the difference times kTaxaCredito.
        if (s < p)
            r -= p - s;
        else if (s > p)
            r += (s - p) * kTaxaCredito;
    }
    return r;
}

Currency movimentoInclusao(Currency saldo, const InclusaoItem& i) {
    const Currency vu = i.unitario * i.quantidade;
    const Currency vt = i.tabela * i.quantidade;
    // The discount excess counts only when a discount was used, the unit price is positive and the
    // maximum is not negative.
    if (i.usouDesconto && i.descontoPerc > i.descMax && i.unitario > Currency() && i.descMax >= Currency())
        saldo -= vu * (i.descontoPerc - i.descMax) / kCem;
    if (vu > vt)
        saldo += (vu - vt) * kTaxaCredito;
    if (i.acrescimo > Currency())
        saldo += (i.acrescimo - i.descontoValor) * kTaxaCredito;
    return saldo;
}

namespace {
std::function<Currency()>& fonteSaldoCredito() {
    // This function-local static is empty until defineFonteSaldoCredito is called, and until then
    // SaldoCreditoAtual returns zero.
    static std::function<Currency()> f;
    return f;
}
}  // namespace

void defineFonteSaldoCredito(std::function<Currency()> fonte) { fonteSaldoCredito() = std::move(fonte); }

Currency SaldoCreditoAtual() {
    const auto& f = fonteSaldoCredito();
    return f ? f() : Currency();
}

QString textoValorCredito(Currency saldo) {
    if (saldo > Currency())
        return FormataValor(FormataNumero(saldo, kFmtValorGrade));
    return QStringLiteral("0,00");
}

QString marcaAsterisco(const QString& complemento) {
    // A complement gets a '*' prefix unless one of its first three characters is already '*':
    // "a*b" stays as it is, and "abcd*" becomes "*abcd*".
    if (ehBranco(complemento) || !complemento.left(3).contains(QLatin1Char('*')))
        return QLatin1Char('*') + complemento;
    return complemento;
}

QString textoSaldoAnterior(Currency saldo) {
    return QStringLiteral("Anterior: ") + FormataNumero(saldo, kFmtValorGrade);
}

QString textoSaldoAtual(Currency saldo) {
    if (saldo > Currency())
        return QStringLiteral("Atual: ") + FormataNumero(saldo, kFmtValorGrade);
    return QStringLiteral("Saldo: 0,00");
}

PeriodoSaldo lePeriodoSaldo(const QString& inicio, const QString& fim) {
    PeriodoSaldo p;
    // Either date blank means no period: the result is ok with both dates null.
    if (ehBranco(inicio) || ehBranco(fim)) {
        p.ok = true;
        return p;
    }
    const auto le = [](const QString& t) { return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy")); };
    p.inicio = le(inicio);
    p.fim = le(fim);
    if (!p.inicio.isValid())
        p.erro = QStringLiteral("Data inicial inválida: ") + inicio.trimmed();
    else if (!p.fim.isValid())
        p.erro = QStringLiteral("Data final inválida: ") + fim.trimmed();
    else if (p.fim < p.inicio)
        p.erro = QStringLiteral("A data final não pode ser anterior à data inicial.");
    else
        p.ok = true;
    // On any error both dates are cleared, so a half-valid period is never returned.
    if (!p.ok) {
        p.inicio = {};
        p.fim = {};
    }
    return p;
}

}  // namespace tv
