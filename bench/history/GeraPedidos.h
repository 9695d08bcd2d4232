#pragma once
// A local database of orders at scale for the benchmarks: clients, order
// types, products, orders and their items, written in one transaction by
// recursive statements so that a million items take seconds.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace tv::bench {

struct ParametrosPedidos {
    int pedidos = 100000;
    int itensPorPedido = 10;
    int clientes = 5000;
    int produtos = 20000;
    QDate hoje = QDate(2026, 3, 31);
    int diasHistorico = 730;     // orders spread over this many days up to today
    double fracaoEnviada = 0.9;  // the oldest orders are sent, the rest pending
    int vendedor = 4;            // the salesperson of the settings row and clients
};

// Fills the tables of an empty local database (schema already created). False
// on error, with the text in `erro`; nothing is kept then.
bool geraPedidos(const QSqlDatabase& db, const ParametrosPedidos& p, QString* erro = nullptr);

}  // namespace tv::bench
