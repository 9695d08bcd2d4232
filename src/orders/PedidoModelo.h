#pragma once
// The order being edited, in memory: the header and the item rows. Nothing
// here reaches PEDIDOS/PEDPROD; the save writes them inside the screen's
// transaction. The items are shown by the grid wwdgProdutos2.
#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "core/regras/Money.h"

class QSqlRecord;

namespace tv {

struct CabecalhoPedido {
    qint64 codigo = 0;          // CODIGO_PED
    QString status;             // STATUS_PED
    QVariant data;              // DATA_PED as stored
    QString tipoPed;            // TIPO_PED
    QString cliente;            // CDCLI_PED
    QString condPagamento;      // CDCPG_PED
    Currency vrTotal;           // VRTOT_PED
    Currency vrEntrada;         // VRENT_PED
    Currency vrDesconto;        // VR_DESC
    std::optional<Currency> percDesconto;  // PERC_DESC_PED, when the column exists
    QString txComissao;         // TX_COMISSAO
    QString vendedor;           // COD_VE_PED
    QString formaPgto;          // FORM_PGTO
    QString documento;          // CODDOC_PED
    QString codMapa;            // COD_MAPA
    QString nome;               // NOME
    QString obs;                // OBS_PED
    // Tyre-collection invoice (retreading companies).
    QString noNfCol, serNfCol, vrNfCol;
    QVariant dtNfCol;
};

struct ItemPedido {
    int provisorio = 0;         // row number inside this editing, for new rows
    qint64 codigo = 0;          // PEDPROD.CODIGO; 0 until the save gives one
    QString codProduto;         // CODPRO_PED
    QString descricao;          // DESCRICAO_PED
    QString unidade;            // DESC_UN_PED
    Currency quantidade;        // QTDE_PED
    Currency vrUnitario;        // VRUNIT_PED
    Currency prVenda;           // PRVEN_PED
    Currency prVendaMin;        // PRVEN_MIN_PED
    Currency prCusto;           // PRCUSTO_PED
    Currency descPerc;          // DESC_P_PED
    Currency desconto;          // DESC_PED
    Currency acrePerc;          // ACREC_P_PED
    Currency acrescimo;         // ACREC_PED
    Currency txComissao;        // TX_COM
    Currency total;             // VR_TOTA_PED
    QString complemento;        // COMPL_PED
    QVariant medida, modelo, desenho;  // MEDIDA_PED, MODELO_PED, DESENHO_PED
    QString noFogo;             // NOFOGO_PED
    QVariant loteWeb;           // LOTE_WEB: kept as stored
};

class PedidoModelo : public QAbstractTableModel {
    Q_OBJECT
public:
    // Columns of the item grid wwdgProdutos2: the visible ones first, in the
    // order the salesperson reads them, then those kept hidden.
    enum Coluna {
        ColCodPro, ColDescricao, ColUnidade, ColQuantidade, ColUnitario, ColTotal, ColDescPerc, ColDesconto,
        ColAcrePerc, ColAcrescimo, ColComplemento,
        ColCodigo, ColCodigoPed, ColPrVenda, ColPrVendaMin, ColTxComissao, ColLoteWeb,
        NColunas
    };
    static constexpr int kPrimeiraOculta = ColCodigo;
    // Width of a visible column in the grid.
    static int largura(int coluna);

    explicit PedidoModelo(QObject* parent = nullptr);

    const CabecalhoPedido& cabecalho() const { return cab_; }
    void defineCabecalho(const CabecalhoPedido& c);

    const QList<ItemPedido>& itens() const { return itens_; }
    int nItens() const { return itens_.size(); }
    // Appends an item and gives it the next provisional number.
    int adicionaItem(ItemPedido item);
    // Replaces the row `linha` keeping its numbers; false when out of range.
    bool alteraItem(int linha, const ItemPedido& item);
    // Removes the row `linha`; false when out of range.
    bool removeItem(int linha);
    // Row of the item with this provisional number, -1 when gone.
    int linhaDoProvisorio(int provisorio) const;
    void trocaItens(QList<ItemPedido> itens);
    void limpa();
    // Sum of the items' totals (VR_TOTA_PED).
    Currency totalItens() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

signals:
    void alterado();

private:
    CabecalhoPedido cab_;
    QList<ItemPedido> itens_;
    int ultimoProvisorio_ = 0;
};

// Reads one PEDPROD row (a row of the items statement).
ItemPedido itemDeRegistro(const QSqlRecord& r);

}  // namespace tv
