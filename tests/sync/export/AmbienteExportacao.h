#pragma once
// A configured installation next to the demo company's database (LOTE,
// pedidos, pedprod), with orders written straight into PEDIDOS/PEDPROD, and
// what export tests inspect on both sides afterwards.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "AmbienteImportacao.h"
#include "sync/uExportarPedidos.h"

namespace tv::test {

struct PedidoTeste {
    qint64 codigo = 1;
    int cliente = 101;
    QString nome = QStringLiteral("Mercado Bom Preço");
    double total = 90, desconto = 10, entrada = 5, acrescimo = 0;
    int codMapa = 1;
    int formaPgto = 4;
    QString obs = QStringLiteral("entregar cedo");
    QVariant lote;  // null: pending
    int itens = 2;
    int vendedor = 3;
};

// Writes the order and its items into a local database, as the order screen
// leaves them (item k: product 1000+k, 2 x 12,5).
void gravaPedidoTeste(Tdm& dm, const PedidoTeste& p);

class AmbienteExportacao : public AmbienteImportacao {
public:
    explicit AmbienteExportacao(const CoordsServidor& c, int vendedor = 3);

    // Writes the order and its items (item k: product 1000+k, 2 x 12,5).
    void pedido(const PedidoTeste& p);
    // The whole export with this environment's recorder and status.
    ExportacaoPedidos::Resultado exporta(const std::function<void(ExportacaoPedidos&)>& ajusta = {});

    // Server checks.
    QString servidor(const QString& sql) { return banco.valor(sql); }
    QStringList servidorColuna(const QString& sql) { return banco.coluna(sql); }
    // Batches that claim completion without matching rows, and rows outside
    // any completed batch: both must stay empty.
    QStringList lotesInconsistentes();
    QStringList linhasSoltas();
};

}  // namespace tv::test
