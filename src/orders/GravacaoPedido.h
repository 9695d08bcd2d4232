#pragma once
// Saving the order being edited, without widgets: the header checks, the
// PEDIDOS row built from the screen's fields, header and items written inside
// the screen's one transaction, the commit and the backup of the database.
//
// The writes of one attempt run inside a savepoint: a failed attempt leaves
// the transaction as it was before it, so saving again neither appends the
// header a second time nor doubles an item.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "core/regras/Money.h"
#include "core/regras/ValidacaoPedido.h"

namespace tv {

class EdicaoPedido;
class Shell;

// The order screen's header fields as the user left them.
struct CamposCabecalho {
    QString numero;               // wedtNoPedido (iNoRegistro)
    QDateTime data;               // edtdataPedido
    QString tipoPed;
    QString cliente;
    QString condPagamento;
    QString entrada;              // edtValorEntrada
    QString desconto;             // edtDesconto
    QString percDesconto;         // edtPercDescPed
    bool descontoPedidoVisivel = false;
    QString txComissao;           // edtTaxaComissaoPedido
    QString codTpMov;             // BuscaCodTpMov of the order type
    QString formaPgto;            // payment form
    bool formaPgtoVisivel = false;
    QString vendedor;
    QString codMapa;
    QString nome;
    QString obs;
    // Tyre-collection invoice.
    QString vrNfCol, noNfCol, serNfCol;
    QDate dtNfCol;
    Currency totalPedido;         // cVrTotalPedido
};

// The 29 PEDIDOS columns in the order the statements name them.
const QStringList& colunasPedidos();
// The 21 PEDPROD columns of the item statements (CODIGO apart).
const QStringList& colunasPedprod();

struct ResultadoGravacao {
    bool gravado = false;         // committed: the screen closes with OK
    ResultadoValidacao validacao; // what the header checks answered
    bool backupOk = false;
    QString statusBackup;         // lbstSE after a backup
    QString erro;                 // the reason of a failed save or backup
};

class GravacaoPedido {
public:
    GravacaoPedido(EdicaoPedido& edicao, Shell& shell) : edicao_(edicao), shell_(shell) {}

    // img_SalvarClick / btnSalvar: checks, writes, commits, backs up. Every
    // message goes through the message service.
    ResultadoGravacao btnSalvar(const CamposCabecalho& campos);

    // The header checks over the fields and the order in memory.
    ResultadoValidacao ValidaCampos(const CamposCabecalho& campos) const;
    // Adds the PEDIDOS columns a save needs when missing, then builds the row
    // the save writes. False (with the reason) when an amount cannot be read.
    bool InsereAlteraRegistro(const CamposCabecalho& campos, QString* erro);
    // The row InsereAlteraRegistro built: column and value, in statement order.
    const std::vector<std::pair<QString, QVariant>>& linha() const { return linha_; }

private:
    bool gravaNaTransacao(QString* erro);
    bool gravaCabecalho(QString* erro);
    bool gravaItens(std::vector<qint64>* codigosNovos, QString* erro);

    EdicaoPedido& edicao_;
    Shell& shell_;
    std::vector<std::pair<QString, QVariant>> linha_;
};

}  // namespace tv
