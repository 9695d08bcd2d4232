#pragma once
// The periods of the order list and the order state rule, over plain dates and
// values so they are checked without widgets or a database.
#include <QDate>
#include <QString>
#include <QVariant>

namespace tv {

// Period codes: 0 is the default period applied at every showing, the others
// are the filter page's buttons.
enum PeriodoPedidos {
    kPeriodoPadrao = 0,
    kPeriodoUltimos50 = 1,   // "Últimos 50 Dias"
    kPeriodoTodos = 2,       // "Todos"
    kPeriodoMesPassado = 3,  // "Mês Passado"
    kPeriodoSemanaPassada = 4,  // "Semana Passada"
    kPeriodoUltimos5 = 5,    // "Últimos 5 Dias"
    kPeriodoDiaAnterior = 6, // "Dia Anterior"
    kPeriodoDiaAtual = 7,    // "Dia Atual"
};

// What a period lists.
enum class ListagemPedidos {
    Intervalo,    // DATA_PED between listaIni and listaFim
    Maiores50,    // the 50 highest order numbers, of any date
    Todos,        // every order
};

struct FaixaPeriodo {
    int codigo = kPeriodoPadrao;
    ListagemPedidos listagem = ListagemPedidos::Intervalo;
    // Dates listed (Intervalo only). For code 0 they equal the fields set at
    // showing; the list itself reads the fields, which the user may edit.
    QDate listaIni, listaFim;
    // Dates the period fields are set to; invalid for "Todos", whose fields
    // come from the stored orders after listing.
    QDate campoIni, campoFim;
    // Unless exported orders are shown, only pending ones are listed.
    bool soPendentes = false;
};

// The period `codigo` (0..7) on `hoje`; `diasPadrao` is the default period's
// number of days. An unknown code gives code 0.
FaixaPeriodo CalculaPeriodo(int codigo, const QDate& hoje, int diasPadrao);

// The default period's number of days: 7 when the settings row lacks the
// grid-period column, else the number in its field, 30 when it is blank or
// not a whole number.
int DiasPeriodoPadrao(bool temColunaPeriodo, const QString& campoPeriodoGrid);

// Dates as the local database stores and compares them.
inline QString textoDataBanco(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A batch number is empty when null, blank or 0: such an order has not been
// sent.
bool LoteVazio(const QVariant& loteWeb);
// An order is sent (read-only from then on) when it has a batch number or its
// status is 'S'.
bool PedidoEnviado(const QVariant& loteWeb, const QVariant& statusPed);

}  // namespace tv
