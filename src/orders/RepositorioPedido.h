#pragma once
// Every statement the order screen runs on the local database. Values are
// bound; table and column names are the program's own and quoted.
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <optional>

#include "orders/PedidoModelo.h"

namespace tv {

class Tdm;

class RepositorioPedido {
public:
    explicit RepositorioPedido(Tdm& dm) : dm_(dm) {}

    // Largest CODIGO_PED (none on an empty table); false on error.
    bool maiorNumero(std::optional<qint64>* maximo, QString* erro) const;
    // The PEDIDOS row of this number; *registro stays empty when there is none.
    bool lePedido(qint64 codigo, std::optional<QSqlRecord>* registro, QString* erro) const;
    // The order's PEDPROD rows, in their stored order.
    bool leItens(qint64 codigo, QList<ItemPedido>* itens, QString* erro) const;
    // The value of `campo` when `tabela` holds exactly one row, else empty
    // (checaRegUnicTabSecundarias).
    bool valorRegistroUnico(const QString& tabela, const QString& campo, QString* valor, QString* erro) const;
    // UnidadeFracionada: true when SIESTUNI has the unit, letter for letter,
    // with FRAC_UNI "S"; an unlisted unit is whole.
    bool unidadeFracionada(const QString& unidade, bool* fracionada, QString* erro) const;
    // Adds the tyre-collection columns PEDIDOS lacks; each failure is
    // reported and the next column is tried. False when any failed.
    bool garanteColunasColeta() const;

private:
    Tdm& dm_;
};

}  // namespace tv
