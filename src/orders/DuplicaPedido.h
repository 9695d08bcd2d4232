#pragma once
// Copy of the client's last stored order into a new order, without widgets:
// the products of that order, each once with its first quantity, at today's
// price and without discount or surcharge. The screen appends what comes back
// to the order in memory.
#include <QList>
#include <QString>

#include "orders/PedidoModelo.h"

namespace tv {

class Tdm;

struct ConsultaDuplicacao {
    QString cliente;             // edtCliente
    bool tabelaCliente = false;  // bTAB_PRECOCliente: prices from the client's price table
    int tabelaPreco = 0;         // iNoTabelaPrecoCliente
    QString tipoPed;             // the order type, for the price column of ITEM
};

struct ResultadoDuplicacao {
    QList<ItemPedido> itens;  // the items to append, in the order of the old order
    QString erro;             // not empty: the copy stopped there; `itens` holds what came before
};

// True when the client field names no client (blank or "0").
bool clienteNaoInformado(const QString& cliente);

// The items of the client's most recent stored order (highest CODIGO_PED).
// A product already in `noPedido` or met earlier in the old order is
// skipped (compared as text). A product without today's price (out of the
// client's price table or gone from ITEM) comes with price and total 0.
ResultadoDuplicacao itensUltimoPedido(Tdm& dm, const ConsultaDuplicacao& c, const QStringList& noPedido = {});

}  // namespace tv
