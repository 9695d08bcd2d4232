#pragma once
// Stored orders for the credit balance tests: products with and without a
// maximum discount, items above, at and below the table price, discounts,
// surcharges, the same product twice in an order and products that left ITEM.
#include <QDate>
#include <QRandomGenerator>
#include <QString>

#include "ShellTeste.h"

namespace tv::test {

// ITEM as the import leaves it: with DESC_MAX.
inline bool comDescMax(ShellTeste& s) {
    return s.dm().addCampoTabelaLocal(QStringLiteral("ITEM"), QStringLiteral("DESC_MAX"), QStringLiteral("decimal(6,2)"),
                                      QStringLiteral("DEFAULT 0"));
}

inline bool produtoSaldo(ShellTeste& s, qint64 codigo, const QVariant& descMax) {
    if (!s.executa(QStringLiteral("insert into ITEM (CODITEM, DESCRICAO, UNIDADE, VENDANORM) values (?, ?, 'UN', 10)"),
                   {codigo, QStringLiteral("Produto %1").arg(codigo)}))
        return false;
    return !descMax.isValid() || s.executa(QStringLiteral("update ITEM set DESC_MAX = ? where CODITEM = ?"), {descMax, codigo});
}

inline bool pedidoSaldo(ShellTeste& s, qint64 codigo, const QDate& data) {
    return s.executa(QStringLiteral("insert into PEDIDOS (CODIGO_PED, DATA_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED,"
                                    " COD_TM_PED, CODDOC_PED, COD_VE_PED, STATUS_PED) values (?, ?, 1, 1, 0, 5, 1, 1, 'V')"),
                     {codigo, data.toString(QStringLiteral("yyyy-MM-dd"))});
}

struct ItemGravado {
    qint64 codigo, pedido, produto;
    double qtd, unitario, tabela, descP = 0, descValor = 0, acrescimo = 0;
    QString complemento = {};
};

inline bool itemSaldo(ShellTeste& s, const ItemGravado& i) {
    return s.executa(QStringLiteral("insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED, QTDE_PED,"
                                    " VRUNIT_PED, PRVEN_PED, DESC_P_PED, DESC_PED, ACREC_PED, COMPL_PED)"
                                    " values (?, ?, ?, 'X', ?, ?, ?, ?, ?, ?, ?)"),
                     {i.codigo, i.pedido, i.produto, i.qtd, i.unitario, i.tabela, i.descP, i.descValor, i.acrescimo,
                      i.complemento});
}

// `pedidos` orders over the 60 days up to `ate`, 1 to 6 items each, from
// 25 products of which 20 are in ITEM (every fifth without a maximum);
// `duplicados` lets an order hold one product twice.
inline bool geraPedidosSaldo(ShellTeste& s, quint32 semente, int pedidos, const QDate& ate, bool duplicados,
                             QString* erro) {
    QRandomGenerator g(semente);
    const auto falha = [&](const QString& o) {
        *erro = o;
        return false;
    };
    for (int p = 1; p <= 20; ++p)
        if (!produtoSaldo(s, p, p % 5 == 0 ? QVariant() : QVariant(double(g.bounded(0, 16)))))
            return falha(QStringLiteral("produto"));
    qint64 item = 0;
    for (int ped = 1; ped <= pedidos; ++ped) {
        if (!pedidoSaldo(s, ped, ate.addDays(-g.bounded(0, 60))))
            return falha(QStringLiteral("pedido"));
        const int n = g.bounded(1, 7);
        QList<qint64> usados;
        for (int k = 0; k < n; ++k) {
            qint64 prod = g.bounded(1, 26);
            if (usados.contains(prod) && !(duplicados && g.bounded(3) == 0))
                continue;
            usados.append(prod);
            ItemGravado it{++item, ped, prod, 0, 0, 0};
            it.qtd = g.bounded(1, 4000) / 1000.0 * (g.bounded(4) == 0 ? 1 : 7);
            it.tabela = g.bounded(100, 50000) / 100.0;
            switch (g.bounded(5)) {
            case 0: it.unitario = it.tabela; break;
            case 1: it.unitario = it.tabela - g.bounded(1, 10000) / 10000.0; break;
            case 2: it.unitario = it.tabela * 1.0375; break;
            default: it.unitario = it.tabela * (1 + g.bounded(5, 40) / 100.0) + g.bounded(0, 100) / 10000.0; break;
            }
            if (g.bounded(6) == 0) {
                it.descP = g.bounded(1, 1000) / 100.0;
                it.descValor = it.qtd * it.unitario * it.descP / 100;
            }
            if (g.bounded(5) == 0)
                it.acrescimo = g.bounded(1, 5000) / 100.0;
            if (!itemSaldo(s, it))
                return falha(QStringLiteral("item"));
        }
    }
    return true;
}

}  // namespace tv::test
