#pragma once
// Export of the pending orders to the company server as one numbered batch.
//
// What the company's side relies on: a LOTE row per batch, every pedidos and
// pedprod row carrying the batch number in NO_LOTE, and ST_EXPORTADO = 'S' on
// the LOTE row once the batch is complete. Locally an order is sent once its
// LOTE_WEB holds the batch number and STATUS_PED is 'S'.
//
// Exactly once, whatever fails:
// - the batch number is taken under a server-wide named lock, so devices
//   exporting at the same moment never share one (CriaLoteWeb);
// - the batch's rows and its completion go in one server transaction, so a
//   failure half-way leaves no complete batch (and, on InnoDB, no rows);
// - the batch in flight is remembered locally (LOTE_ENVIO) before the server
//   commit; the next export stamps the orders a confirmed batch already holds
//   instead of sending them again.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <functional>

#include "core/Settings.h"
#include "sync/StatusSincronismo.h"

namespace tv {

class Tdm;
class MessageService;

// Local orders waiting to be sent (LOTE_WEB null, blank or 0); -1 when the
// local database cannot be read.
int contaPedidosPendentes(Tdm& dm);

// ROTAS and NO_MAPA of a batch from the map codes of its orders.
struct MapasLote {
    bool mapa1 = false;  // some order with map code 1 or less
    bool mapa2 = false;
    bool mapa3 = false;
    void nota(int codMapa);
    QString rotas() const;  // "1/2/3/" in that order; "1" when none applies
    int noMapa() const;     // 3, else 2, else 1
};
// The server's cod_mapa: 0 becomes 1, left-padded with zeros to six characters.
QString codMapaServidor(int codMapa);

class ExportacaoPedidos {
public:
    enum class Resultado { Confirmado, NadaPendente, Falhou };
    // Points of an export where a test may act (kill the server, the program).
    enum class Etapa { LoteCriado, LoteLembrado, PedidosMarcados, PedidoEnviado, ItemEnviado, ServidorConfirmado };

    ExportacaoPedidos(Tdm& dm, Settings& s, StatusSincronismo& status);

    // The whole export (ExportaPedidos): messages and status included.
    Resultado executa();

    // The steps. Each returns false on failure (its message was shown when
    // the step reports its own).
    bool AbreFechaTabelasExportacao(bool abre);
    bool CriaLoteWeb();
    bool MarcaPedidosLote();
    bool SelecionaPedidosLote();
    void CriaCamposPedidosWeb();
    bool ChecaPedidoMysqlEnviado(int lote);

    int iLote() const { return iLote_; }
    int pedidosEnviados() const { return nPedidos_; }
    int itensEnviados() const { return nItens_; }
    // Orders of a batch confirmed earlier whose local stamp was missing.
    int pedidosReconciliados() const { return nReconciliados_; }

    // Called at each Etapa (for PedidoEnviado/ItemEnviado: after each chunk,
    // with the count so far).
    std::function<void(Etapa, int)> aoEtapa;
    // Rows per multi-row insert.
    void defineLinhasPorInsercao(int pedidos, int itens);

private:
    struct Falha {
        QString texto;
    };
    // Confirmed batches whose local stamp did not land: stamp them now.
    bool ReconciliaLotesPendentes();
    bool lembraLote();
    void enviaPedidos();
    void enviaItens();
    void insereLinhas(const QString& tabela, const QStringList& colunas, const QList<QByteArray>& linhas,
                      const QStringList& donos);
    void etapa(Etapa e, int n = 0) {
        if (aoEtapa)
            aoEtapa(e, n);
    }

    Tdm& dm_;
    Settings& s_;
    StatusSincronismo& status_;
    int iLote_ = 0;
    int nPedidos_ = 0;
    int nItens_ = 0;
    int nReconciliados_ = 0;
    int nPendentes_ = 0;
    int linhasPedidos_ = 1000;
    int linhasItens_ = 1000;
    MapasLote mapas_;
    QStringList colunasPedidosServidor_;
    // Order number -> "number (client)" for messages naming a refused row.
    QHash<qint64, QString> nomesPedidos_;
};

// ExportaPedidos: true when a batch was sent and confirmed.
bool ExportaPedidos(Tdm& dm, Settings& s, StatusSincronismo& status);

// tarvelle --export: runs in `workDir` with no window, never asks. 0 when a
// batch was confirmed or nothing was pending (the output says which), 1
// otherwise.
int ExportacaoHeadless(const QString& workDir);
int ExportacaoHeadless(const QString& workDir, MessageService& mensagensRun);

}  // namespace tv
