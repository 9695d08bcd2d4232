/*
 * Builds the export test environment on top of the import one: the constructor loads the demo
 * company database on the server, configures the installation for one salesperson and reads that
 * salesperson's data into the settings `s`. Tests write orders straight into the local PEDIDOS and
 * PEDPROD tables through `gravaPedidoTeste`. `exporta` then runs one `ExportacaoPedidos` with the
 * environment's local database, settings and status recorder. The two server checks query LOTE,
 * pedidos and pedprod for completed batches whose counts disagree with their rows, and for rows
 * that sit outside every completed batch.
 */
#include "AmbienteExportacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

#include "data/SettingsService.h"

namespace tv::test {

AmbienteExportacao::AmbienteExportacao(const CoordsServidor& c, int vendedor) : AmbienteImportacao(c) {
    // The server must hold the demo company before the installation is configured for `vendedor`
    // and before that salesperson's data is read into `s`.
    banco.carregaDemo();
    configura(vendedor);
    BuscaDadosVendedor(*dm, s);
}

void AmbienteExportacao::pedido(const PedidoTeste& p) { gravaPedidoTeste(*dm, p); }

void gravaPedidoTeste(Tdm& dm, const PedidoTeste& p) {
    QSqlQuery q(dm.conLite());
    // Date, order type, payment condition, COD_TM_PED and CODDOC_PED are fixed in the SQL, so
    // every test order shares them; only the bound values come from `p`.
    q.prepare(QStringLiteral(
        "insert into PEDIDOS (CODIGO_PED, DATA_PED, TIPO_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, VRENT_PED, VR_DESC, "
        "VR_ACRE, COD_TM_PED, CODDOC_PED, COD_VE_PED, FORM_PGTO, COD_MAPA, NOME, OBS_PED, STATUS_PED, LOTE_WEB) "
        "values (?, '2026-03-14', 2, ?, 7, ?, ?, ?, ?, 51, 3, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(p.codigo);
    q.addBindValue(p.cliente);
    q.addBindValue(p.total);
    q.addBindValue(p.entrada);
    q.addBindValue(p.desconto);
    q.addBindValue(p.acrescimo);
    q.addBindValue(p.vendedor);
    q.addBindValue(p.formaPgto);
    q.addBindValue(p.codMapa);
    q.addBindValue(p.nome);
    q.addBindValue(p.obs);
    // STATUS_PED follows the batch: a null `lote` gives 'V' with a null LOTE_WEB, which the export
    // treats as pending. A set `lote` (e.g. 7) gives 'S', an order that was already sent.
    q.addBindValue(p.lote.isNull() ? QStringLiteral("V") : QStringLiteral("S"));
    q.addBindValue(p.lote);
    // A failed insert throws, so a test stops here instead of exporting an order it did not fully
    // write.
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    // One PEDPROD row per item; `itens = 0` writes an order without items.
    for (int k = 1; k <= p.itens; ++k) {
        QSqlQuery i(dm.conLite());
        i.prepare(QStringLiteral(
            "insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED, QTDE_PED, VRUNIT_PED, PRVEN_PED, "
            "DESC_P_PED, DESC_PED, ACREC_P_PED, ACREC_PED, VR_TOTA_PED, COMPL_PED, LOTE_WEB) "
            "values (?, ?, ?, 'PRODUTO', 2, 12.5, 12.5, 1.5, 0.25, 0, 0, 25, ?, ?)"));
        // Item keys are derived from the order, so they stay distinct across orders: order 2, item
        // 1 gets 2001.
        i.addBindValue(p.codigo * 1000 + k);
        i.addBindValue(p.codigo);
        // Item k sells product 1000+k, which is why the server rows of the first item read 1001
        // and those of the second read 1002.
        i.addBindValue(1000 + k);
        i.addBindValue(QStringLiteral("compl %1").arg(k));
        // Items carry the same LOTE_WEB as their order, so a stamped order's items count as sent
        // too.
        i.addBindValue(p.lote);
        if (!i.exec())
            throw std::runtime_error(i.lastError().text().toStdString());
    }
}

ExportacaoPedidos::Resultado AmbienteExportacao::exporta(const std::function<void(ExportacaoPedidos&)>& ajusta) {
    // Texts from earlier runs are dropped so that checks on the last status text see only this
    // run.
    status.textos.clear();
    ExportacaoPedidos e(*dm, s, status);
    // `ajusta` can set hooks such as `aoEtapa` or insert sizes on the export before it runs; an
    // empty function runs it unchanged.
    if (ajusta)
        ajusta(e);
    return e.executa();
}

// Yields one "lote N" text per batch marked 'S' whose NO_PEDIDOS or NO_PED_PRODUTOS differs from
// the number of pedidos or pedprod rows carrying that COD_LOTE.
QStringList AmbienteExportacao::lotesInconsistentes() {
    return banco.coluna(QStringLiteral(
        "SELECT CONCAT('lote ', l.COD_LOTE) FROM LOTE l WHERE l.ST_EXPORTADO = 'S' AND ("
        " l.NO_PEDIDOS <> (SELECT COUNT(*) FROM pedidos p WHERE p.NO_LOTE = l.COD_LOTE) OR"
        " l.NO_PED_PRODUTOS <> (SELECT COUNT(*) FROM pedprod i WHERE i.NO_LOTE = l.COD_LOTE))"));
}

// Lists pedidos and then pedprod rows whose NO_LOTE is null (shown as '-') or names no batch
// marked 'S', each labelled with its table and no_dav.
QStringList AmbienteExportacao::linhasSoltas() {
    return banco.coluna(QStringLiteral(
        "SELECT CONCAT('pedidos ', no_dav, ' lote ', IFNULL(NO_LOTE, '-')) FROM pedidos WHERE NO_LOTE IS NULL OR "
        "NO_LOTE NOT IN (SELECT COD_LOTE FROM LOTE WHERE ST_EXPORTADO = 'S') "
        "UNION ALL SELECT CONCAT('pedprod ', no_dav, ' lote ', IFNULL(NO_LOTE, '-')) FROM pedprod WHERE NO_LOTE IS "
        "NULL OR NO_LOTE NOT IN (SELECT COD_LOTE FROM LOTE WHERE ST_EXPORTADO = 'S')"));
}

}  // namespace tv::test
