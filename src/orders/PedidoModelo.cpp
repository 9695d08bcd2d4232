/*
 * Keeps the order being edited in memory: a header and a list of items, shown to item views
 * through the QAbstractTableModel interface. Items entering through adicionaItem or trocaItens get
 * a provisional number from one counter, and only limpa resets that counter. Every change of
 * header or items emits alterado after the model's own begin/end notifications, so listeners see
 * the new state. itemDeRegistro turns one row of the items query into an ItemPedido.
 */
#include "orders/PedidoModelo.h"

#include <QSqlRecord>

#include "core/regras/NumberFormat.h"

namespace tv {

namespace {

enum Coluna { ColCodigo, ColDescricao, ColUnidade, ColQuantidade, ColUnitario, ColDesconto, ColTotal, NColunas };

// A null value or one that does not convert to a number gives a default Currency. A number that
// Currency::tryDeDouble rejects gives a default Currency too, so a bad column never stops the
// read.
Currency moeda(const QVariant& v) {
    if (v.isNull())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return {};
    return Currency::tryDeDouble(d).value_or(Currency());
}

}  // namespace

PedidoModelo::PedidoModelo(QObject* parent) : QAbstractTableModel(parent) {}

void PedidoModelo::defineCabecalho(const CabecalhoPedido& c) {
    cab_ = c;
    emit alterado();
}

int PedidoModelo::adicionaItem(ItemPedido item) {
    // The counter is pre-incremented, so the first item after a limpa gets 1, the next 2, and so
    // on. trocaItens draws from the same counter, so numbers are not reused until limpa.
    item.provisorio = ++ultimoProvisorio_;
    // The new row goes at the end. Its index equals the current size, e.g. 3 when three items
    // exist. Views need the begin/end pair around the append.
    beginInsertRows({}, itens_.size(), itens_.size());
    itens_.append(std::move(item));
    endInsertRows();
    emit alterado();
    // The item was moved into the list, so its number is read back from the stored copy.
    return itens_.last().provisorio;
}

void PedidoModelo::trocaItens(QList<ItemPedido> itens) {
    beginResetModel();
    itens_ = std::move(itens);
    // Incoming rows are renumbered, and any provisorio they carried is overwritten. With the
    // counter at 5, three loaded rows get 6, 7 and 8.
    for (auto& i : itens_)
        i.provisorio = ++ultimoProvisorio_;
    endResetModel();
    emit alterado();
}

void PedidoModelo::limpa() {
    beginResetModel();
    cab_ = {};
    itens_.clear();
    // Resetting to 0 makes the next provisional number 1 again.
    ultimoProvisorio_ = 0;
    endResetModel();
    emit alterado();
}

Currency PedidoModelo::totalItens() const {
    Currency t;
    for (const auto& i : itens_)
        t += i.total;
    return t;
}

// Flat table: only the invisible root has rows, and a valid parent has none.
int PedidoModelo::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : itens_.size(); }
int PedidoModelo::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : NColunas; }

QVariant PedidoModelo::data(const QModelIndex& index, int role) const {
    // The row check keeps a stale index from reading past the list after rows are removed.
    if (!index.isValid() || index.row() >= itens_.size())
        return {};
    const ItemPedido& i = itens_.at(index.row());
    // Columns from ColQuantidade onward hold numbers and are right-aligned. Earlier columns are
    // left-aligned.
    if (role == Qt::TextAlignmentRole)
        return index.column() >= ColQuantidade ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColCodigo: return i.codProduto;
    case ColDescricao: return i.descricao;
    case ColUnidade: return i.unidade;
    // Quantities show three decimals, and money values show two.
    case ColQuantidade: return FormataNumero(i.quantidade, u"###,##0.000");
    case ColUnitario: return FormataNumero(i.vrUnitario, u"###,##0.00");
    case ColDesconto: return FormataNumero(i.desconto, u"###,##0.00");
    case ColTotal: return FormataNumero(i.total, u"###,##0.00");
    }
    return {};
}

QVariant PedidoModelo::headerData(int section, Qt::Orientation o, int role) const {
    // Vertical headers and roles other than display are left to the base class.
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    static const char* titulos[] = {"Código", "Descrição", "Un", "Qtde", "Vr. Unitário", "Desconto", "Total"};
    return section >= 0 && section < NColunas ? QString::fromUtf8(titulos[section]) : QVariant();
}

// Fields are read by column name. DESCRICAO and UNIDADE are the aliases that the items query gives
// to DESCRICAO_PED and DESC_UN_PED. A column the record lacks yields an invalid QVariant, which
// reads as empty text or 0, or as a default Currency through moeda.
ItemPedido itemDeRegistro(const QSqlRecord& r) {
    ItemPedido i;
    i.codigo = r.value(QStringLiteral("CODIGO")).toLongLong();
    i.codProduto = r.value(QStringLiteral("CODPRO_PED")).toString();
    i.descricao = r.value(QStringLiteral("DESCRICAO")).toString();
    i.unidade = r.value(QStringLiteral("UNIDADE")).toString();
    i.quantidade = moeda(r.value(QStringLiteral("QTDE_PED")));
    i.vrUnitario = moeda(r.value(QStringLiteral("VRUNIT_PED")));
    i.prVenda = moeda(r.value(QStringLiteral("PRVEN_PED")));
    i.prVendaMin = moeda(r.value(QStringLiteral("PRVEN_MIN_PED")));
    i.prCusto = moeda(r.value(QStringLiteral("PRCUSTO_PED")));
    i.descPerc = moeda(r.value(QStringLiteral("DESC_P_PED")));
    i.desconto = moeda(r.value(QStringLiteral("DESC_PED")));
    i.acrePerc = moeda(r.value(QStringLiteral("ACREC_P_PED")));
    i.acrescimo = moeda(r.value(QStringLiteral("ACREC_PED")));
    i.txComissao = moeda(r.value(QStringLiteral("TX_COM")));
    i.total = moeda(r.value(QStringLiteral("VR_TOTA_PED")));
    i.complemento = r.value(QStringLiteral("COMPL_PED")).toString();
    i.medida = r.value(QStringLiteral("MEDIDA_PED"));
    i.modelo = r.value(QStringLiteral("MODELO_PED"));
    i.desenho = r.value(QStringLiteral("DESENHO_PED"));
    i.noFogo = r.value(QStringLiteral("NOFOGO_PED")).toString();
    i.loteWeb = r.value(QStringLiteral("LOTE_WEB"));
    return i;
}

}  // namespace tv
