/*
 * Turns a period code and a reference day into the dates for the order list and the dates for the
 * period fields. It also decides, from raw column values, how many days the default period has and
 * whether an order counts as sent. CalculaPeriodo takes today and the default day count from its
 * caller, which can obtain the count from DiasPeriodoPadrao.
 */
#include "core/regras/PeriodosPedidos.h"

#include "core/regras/NumberFormat.h"
#include "core/regras/uMetodosUteis.h"

namespace tv {

namespace {
// Weeks run from Monday to Sunday.
QDate inicioSemana(const QDate& d) { return d.addDays(1 - d.dayOfWeek()); }
// QDate::dayOfWeek numbers Monday 1 to Sunday 7, so these give the Monday and the Sunday of d's
// week.
QDate fimSemana(const QDate& d) { return d.addDays(7 - d.dayOfWeek()); }
}  // namespace

FaixaPeriodo CalculaPeriodo(int codigo, const QDate& hoje, int diasPadrao) {
    FaixaPeriodo p;
    p.codigo = codigo;
    switch (codigo) {
    // The fields show the last 50 days, but the list uses Maiores50, so listaIni and listaFim stay
    // invalid.
    case kPeriodoUltimos50:
        p.listagem = ListagemPedidos::Maiores50;
        p.campoIni = hoje.addDays(-50);
        p.campoFim = hoje;
        p.soPendentes = true;
        break;
    case kPeriodoTodos:
        p.listagem = ListagemPedidos::Todos;
        break;
    case kPeriodoMesPassado: {
        // The month is taken from the day 30 days back rather than from today's month number.
        const QDate base = hoje.addDays(-30);
        p.listaIni = p.campoIni = PrimeiroDiaMes(base);
        p.listaFim = p.campoFim = UltimoDiaMes(base);
        break;
    }
    case kPeriodoSemanaPassada: {
        // The fields show the Sunday before last week to last week's Saturday,
        // while the list runs from the week of today - 8 to the week of
        // today - 6: on a Monday or a Sunday that spans two weeks.
        const QDate fim = fimSemana(hoje);
        p.campoIni = fim.addDays(-14);
        p.campoFim = fim.addDays(-8);
        p.listaIni = inicioSemana(hoje.addDays(-8));
        p.listaFim = fimSemana(hoje.addDays(-6));
        break;
    }
    case kPeriodoUltimos5:
        // The fields span seven days counting hoje, while the list starts one day earlier.
        p.campoIni = hoje.addDays(-6);
        p.campoFim = hoje;
        p.listaIni = hoje.addDays(-7);
        p.listaFim = hoje;
        break;
    case kPeriodoDiaAnterior:
        p.listaIni = p.listaFim = p.campoIni = p.campoFim = hoje.addDays(-1);
        break;
    case kPeriodoDiaAtual:
        p.listaIni = p.listaFim = p.campoIni = p.campoFim = hoje;
        break;
    default:
        // Code 0 and every unknown code end up here, with codigo rewritten to 0. A negative
        // diasPadrao puts listaIni after hoje.
        p.codigo = kPeriodoPadrao;
        p.listaIni = p.campoIni = hoje.addDays(-diasPadrao);
        p.listaFim = p.campoFim = hoje;
        p.soPendentes = true;
        break;
    }
    return p;
}

int DiasPeriodoPadrao(bool temColunaPeriodo, const QString& campoPeriodoGrid) {
    if (!temColunaPeriodo)
        return 7;
    const auto n = LeInteiro(campoPeriodoGrid);
    // Values beyond ±36500 also give 30, which keeps the int cast exact. LeInteiro trims blanks
    // and rejects decimals.
    if (!n || *n < -36500 || *n > 36500)
        return 30;
    return int(*n);
}

bool LoteVazio(const QVariant& loteWeb) {
    if (loteWeb.isNull())
        return true;
    const QString t = loteWeb.toString().trimmed();
    if (t.isEmpty())
        return true;
    // Text that does not read as a number counts as a batch. Only a numeric zero such as "0",
    // "0,0" or "0e3" counts as empty.
    const auto n = LeNumero(t);
    return n && *n == 0.0;
}

bool PedidoEnviado(const QVariant& loteWeb, const QVariant& statusPed) {
    // The status is compared after trimming and is case-sensitive.
    return !LoteVazio(loteWeb) || statusPed.toString().trimmed() == QStringLiteral("S");
}

}  // namespace tv
