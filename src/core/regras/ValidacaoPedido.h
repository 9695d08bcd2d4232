#pragma once
// The checks an order passes before it is saved (ValidaCampos), as a plain
// rule: the header fields, the item count and the settings in; the first
// failing message, the field to focus and the fields to fill out.
#include <QString>
#include <QStringList>

#include "core/regras/Money.h"

namespace tv {

enum class CampoValidacao { Nenhum, DataPedido, Cliente, TipoPed, FormaPgto, CodMapa, Desconto };

struct EntradaValidacao {
    QString dataPedido;          // edtdataPedido's text
    QString cliente;
    QString codTpMov;            // BuscaCodTpMov of the order type
    QString tipoPed;
    bool formaPgtoVisivel = false;
    QString formaPgto;
    QString vendedor;
    int nItens = 0;
    QString condPagamento;
    Currency totalPedido;        // cVrTotalPedido
    QString codMapa;
    QString textoDesconto;       // edtDesconto
    Currency totalItens;
    QString vendedorSettings;    // VENDEDOR of DADOS
};

struct ResultadoValidacao {
    bool ok = true;
    QString mensagem;                 // the failing check's message
    CampoValidacao foco = CampoValidacao::Nenhum;
    bool paginaDados = false;         // make "Dados" the active page
    bool iniciaItem = false;          // start a new item (no items)
    QStringList avisos;               // shown but not stopping the save
    bool recalculaTotal = false;
    // Fields the rule fills in silently.
    QString vendedor;
    QString condPagamento;
    bool checaCondPagamento = false;  // run the payment-terms check on "1"
};

inline const QString kMsgDataPedido = QStringLiteral("Preencha a data do Pedido!");
inline const QString kMsgCliente = QStringLiteral("Preencha o campo Cliente!");
inline const QString kMsgTipoPedido = QStringLiteral("Preencha o campo Tipo do Pedido!");
inline const QString kMsgFormaPgto = QStringLiteral("Preencha o campo Forma de Pgto.!");
inline const QString kMsgSemItens = QStringLiteral("Este pedido está sem itens!");
inline const QString kMsgTotalNegativo = QStringLiteral("Total do pedido menor que Zero!");
inline const QString kMsgCodMapa = QStringLiteral("Preencha o campo Código Mapa!");
inline const QString kErroValidacao = QStringLiteral("Erro ao validar dados do Pedido: ");

ResultadoValidacao ValidaCampos(const EntradaValidacao& e);

}  // namespace tv
