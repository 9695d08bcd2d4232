#pragma once
// The item rules of the order screen, free of widgets and SQL: the
// duplicate-product rule, the validation gate of an add or change, the
// surcharge percentage shown when an item is loaded for a change and the
// values an add or change writes from the editor's texts.
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/regras/Money.h"

namespace tv {

// A product code as the database knows it: the whole number a code text
// stands for, without blanks or leading zeros. Empty when the text is not a
// whole positive number (letters, quotes, '%', ';', a sign, too many digits).
std::optional<qint64> codigoProdutoNumerico(const QString& texto);

// Duplicate-product rule: true when `codigo` may be added. Retreading
// companies (type "9") take the same product any number of times; the others
// refuse a code already among `codigosNoPedido`. Codes are compared as the
// product numbers they stand for, so "0012" and "12" are the same product;
// texts that are no number compare as typed.
bool aceitaProduto(const QString& codigo, const QList<QString>& codigosNoPedido, const QString& CFG_TP_EMP);
inline const QString kMsgProdutoJaInserido = QStringLiteral("Produto já inserido!");

// ---- Validation gate (ValidaItensProduto) ----

// Where a refused item sends the salesperson.
enum class DestinoValidacao {
    Nenhum,
    CodigoProduto,     // editor page, product code
    Editor,            // editor page only
    VrUnitario,        // editor page, "Produtos" sub-page, unit price
    Quantidade,        // editor page, quantity
    Medida, Modelo, Desenho, NumFogo,  // "Pneus" sub-page, that field
};

struct EntradaValidacaoItem {
    QString codigo;        // edtCodigoProduto
    QString total;         // lblValorTotal
    QString vrUnitario;    // edtVrUnitario
    QString quantidade;    // edtQuantidade
    QString medida, modelo, desenho, numFogo;
    QString CFG_TP_EMP;
};

struct ResultadoValidacaoItem {
    bool ok = true;
    QString mensagem;
    DestinoValidacao destino = DestinoValidacao::Nenhum;
    bool operator==(const ResultadoValidacaoItem&) const = default;
};

// Checks 1 to 8 of the gate; the first failing one wins. The table-price rule
// that follows them belongs to the pricing and is run by the caller. An amount
// that cannot be read fails the check it belongs to (a blank or garbled unit
// price or quantity is not above zero).
ResultadoValidacaoItem validaItem(const EntradaValidacaoItem& e);

// ---- Loading an item for a change ----

// Surcharge percentage shown for unit price U, table price T and quantity Q:
// D = cut(U × Q) − cut(T × Q), with totals cut to cents; D × 100 when the
// table total is not positive, else D ÷ cut(T × Q) × 100, rounded to four
// decimals. Each text is read as a number, thousands separators included.
Currency percentualAcrescimo(const QString& vrUnitario, const QString& prVenda, const QString& quantidade);

// ---- Values written by an add or a change ----

// The editor's texts an item row is made of.
struct TextosItem {
    QString codigo, descricao, unidade;
    QString quantidade, vrUnitario, prVenda, desconto, descontoPerc, comissao, total, complemento;
    QString medida, modelo, desenho, numFogo;
};

// The amounts and texts of a row as the add writes them (`pneus`: the company
// is a retreading one, the tyre columns are written). The amounts are read as
// the fields show them (through FormataValor); the discount percentage loses
// its dots and is cut to four decimals, 0 when blank. Surcharges are 0: the
// surcharge is folded into the unit price. A tyre code that is no whole
// number is written as null.
struct ValoresItem {
    QString codigo, descricao, unidade;
    Currency quantidade, vrUnitario, prVenda, desconto, descPerc, txComissao, total;
    QString complemento;
    bool pneus = false;
    QVariant medida, modelo, desenho;
    QString noFogo;
};
ValoresItem valoresDoEditor(const TextosItem& c, bool pneus);

// An amount text of a field as the money type: FormataValor's reading, 0 when
// unreadable.
Currency valorDoCampo(const QString& texto);

}  // namespace tv
