#pragma once
// Order arithmetic without widgets: item pricing, discounts and surcharges,
// quantities and box mode, the order total and the order discount.
//
// Every value is held as the field would show it after the rule has rewritten
// it (two decimals for amounts, four for percentages), so what the screen
// displays and what the save stores are the same numbers. The rules mutate the
// fields they are given and answer with what the screen must do next (a
// message, a question, a field to focus); none of them reads a widget.
// Overflow of the money type is reported with the rule's own error prefix.
#include <QString>
#include <QStringList>
#include <optional>

#include "core/regras/Money.h"

namespace tv {

// ---- Messages --------------------------------------------------------------

inline const QString kMsgAbaixoTabela = QStringLiteral("Valor unitário não pode ser abaixo do preço de tabela");
inline const QString kMsgPrecoInferior = QStringLiteral("Preço de Venda não pode ser inferior ao do Cadastro");
inline const QString kMsgTotalItemZero = QStringLiteral("Valor Total tem que ser maior que zero");
inline const QString kPerguntaDescontoSuperior =
    QStringLiteral("Valor do Desconto Superior ao do cadastro.\rDeseja continuar?");
inline const QString kMsgSemCredito =
    QStringLiteral("Sem Credito para realizar venda superior ao desconto máximo do produto");
inline const QString kMsgCreditoInferior =
    QStringLiteral("Credito inferior ao desconto máximo do produto.\r\nNão é possivel realizar o Desconto!");
inline const QString kMsgValorNegativo = QStringLiteral("Valor Negativo não é válido!");
inline const QString kMsgValorInvalido = QStringLiteral("Valor Inválido");
inline const QString kMsgPercPedido100 =
    QStringLiteral("Porcentagem do desconto não pode ser igual ou superior a 100%!");
// The plus image's own wording.
inline const QString kMsgPercPedido100Mais =
    QStringLiteral("Porcentagem do desconto não pode ser iguial ou superior a 100%!");
inline const QString kMsgDescontoPedidoSuperior =
    QStringLiteral("Valor do desconto não pode ser superior ao valor total do pedido!");

// Error prefixes, one per rule.
inline const QString kErroCalculaTotal = QStringLiteral("Erro ao Calcular Total do Pedido: ");
inline const QString kErroVrUnitario = QStringLiteral("Erro ao informar o Valor Unitario: ");
inline const QString kErroMaisVrUnitario = QStringLiteral("Erro ao incrementar o Valor Unitario: ");
inline const QString kErroMenosVrUnitario = QStringLiteral("Erro ao diminuir o Valor Unitario: ");
inline const QString kErroChecaPreco = QStringLiteral("Checa preço de Venda: \r");
inline const QString kErroValidaTotalItem = QStringLiteral("Erro ao Validar o Total do Produto: ");
inline const QString kErroDescontoValor = QStringLiteral("Erro sair do campo do Desconto do Produto: ");
inline const QString kErroDescontoPerc =
    QStringLiteral("Erro ao sair do campo de Procentagem do Desconto do Produto: ");
inline const QString kErroMaisDesconto = QStringLiteral("Erro ao aumentar o Desconto: ");
inline const QString kErroMenosDesconto = QStringLiteral("Erro ao diminuir a o Desconto: ");
inline const QString kErroMaisAcrescimo = QStringLiteral("Erro ao incrementar o Valor do Acrecimo: ");
inline const QString kErroMenosAcrescimo = QStringLiteral("Erro ao diminuir o Acrecimo: ");
inline const QString kErroSaiQuantidade = QStringLiteral("Erro ao sair do Campo Quantidade: ");
inline const QString kErroMaisQuantidade = QStringLiteral("Erro ao aumentar a Quantidade: ");
inline const QString kErroMenosQuantidade = QStringLiteral("Erro ao diminuir a Quantidade: ");
inline const QString kErroTotalPedido = QStringLiteral("Situação Atípica encontrado no Sistema\r\r");

// ---- Reading fields --------------------------------------------------------

// A field's amount: thousands separators removed, ',' decimals. nullopt when
// the text is not a number or does not fit the money type; blank reads as 0.
std::optional<Currency> LeValorCampo(const QString& texto);
// An amount as the order discount and the save read it: FormataValor, then
// without dots (so "1.234" is 1,23 and letters give 0,00). nullopt only when
// the normalised text does not fit the money type.
std::optional<Currency> LeValorNormalizado(const QString& texto);

// ---- The field forms -------------------------------------------------------

// `FormataValor` of the value's shortest text, read back (two decimals).
Currency norm2(Currency v);
// The value as "####,##0.00" / "####,####0.0000" shows it, read back.
Currency exibe2(Currency v);
Currency exibe4(Currency v);
// `AjustaDecimais`(2, v) / `ArredondaValor`(2 or 4, v) as the money type.
Currency corta2(Currency v);
Currency arredonda2(Currency v);
Currency arredonda4(Currency v);
// The same over a floating intermediate result (a product or quotient of fields).
Currency cortaReal2(double v);
Currency arredondaReal2(double v);
Currency arredondaReal4(double v);

// ---- Credit balance --------------------------------------------------------

// The salesperson's credit balance (saldoAcre) as the order screen keeps it:
// the allowance of a discount beyond a product's maximum. 0 while no source
// is installed (defineFonteSaldoCredito in SaldoCredito.h, set by the screen,
// so these rules stay free of SQL and widgets).
Currency SaldoCreditoAtual();

// ---- Item pricing ----------------------------------------------------------

// The item editor's amount fields.
struct CamposItem {
    Currency T;    // edtPrecoVenda: table price
    Currency U;    // edtVrUnitario: unit price
    Currency Q;    // edtQuantidade
    Currency P;    // edtDescontoProdutoPerc
    Currency D;    // edtDescontoProduto: discount for the whole item
    Currency A;    // edtAcrecimoProdutoPerc
    Currency S;    // edtAcrecimoProduto: surcharge per unit
    Currency Vt;   // lblValorTotal: item total, stored as VR_TOTA_PED
    Currency Vn;   // lblValorproFinal: net unit price
    bool operator==(const CamposItem&) const = default;
};

struct ContextoItem {
    bool copiaFoca = false;        // credit features
    Currency descMax;              // desc_max: the product's maximum discount %
    Currency saldo;                // C: the credit balance
    int iCFG_PREVEN = 0;           // sale-price rule
    bool vrUnitarioEditavel = true;
};

// verificaDesc / usouDesconto of the item editor.
struct EstadoDescontoItem {
    bool verificaDesc = false;
    bool usouDesconto = false;
};

enum class FocoItem { Nenhum, VrUnitario, Quantidade, DescontoValor, DescontoPerc };

struct RespostaItem {
    bool aceito = true;
    QStringList mensagens;       // shown in order
    QString pergunta;            // not empty: ask; on Yes call the confirmed step
    FocoItem foco = FocoItem::Nenhum;
    bool recalculaSaldo = false; // the credit balance must be recomputed
    QString erro;                // prefix + reason; fields keep what was rewritten
};

// Table price: the client's price-table price when the price table applies
// and has the product, else the product's own price.
Currency PrecoTabela(Currency precoProduto, std::optional<Currency> precoTabelaCliente, bool usaTabelaCliente);

// valorMaximoDescprod: M = m(cut2(U × Q) × desc_max ÷ 100); 0 on failure.
Currency valorMaximoDescprod(const CamposItem& c, const ContextoItem& ctx);
// The discount the credit allows: M + C, or M when C is negative.
Currency descontoPermitido(const CamposItem& c, const ContextoItem& ctx);

// CalculaTotalItemPedido: D from P, S from A, U rebuilt from T and S, Vt, Vn.
RespostaItem CalculaTotalItemPedido(CamposItem& c, const ContextoItem& ctx);
// ChecaprecoVenda: the sale-price rule.
RespostaItem ChecaprecoVenda(const CamposItem& c, const ContextoItem& ctx, bool exibeMSG);
// ChecaVrTotalProduto: recomputes, then refuses a total of 0 or less.
RespostaItem ChecaVrTotalProduto(CamposItem& c, const ContextoItem& ctx, bool codigoProdutoVazio);

// A unit price typed into U (edtVrUnitario2Exit). `digitado` is the field's
// value as read.
RespostaItem SaiVrUnitario(CamposItem& c, const ContextoItem& ctx);
RespostaItem MaisVrUnitario(CamposItem& c, const ContextoItem& ctx);
RespostaItem MenosVrUnitario(CamposItem& c, const ContextoItem& ctx);

// Discount value typed (edtDescontoProdutoExit); `vazio` for a blank field.
RespostaItem SaiDescontoValor(CamposItem& c, const ContextoItem& ctx, bool vazio);
// Discount percentage typed (edtDescontoProdutoPerc2Exit).
RespostaItem SaiDescontoPerc(CamposItem& c, const ContextoItem& ctx);
// Discount plus image. May answer with a question; on Yes the screen calls
// MaisDescontoConfirmado, on No nothing happens.
RespostaItem MaisDesconto(CamposItem& c, const ContextoItem& ctx, EstadoDescontoItem& e);
RespostaItem MaisDescontoConfirmado(CamposItem& c, const ContextoItem& ctx, EstadoDescontoItem& e);
RespostaItem MenosDesconto(CamposItem& c, const ContextoItem& ctx, EstadoDescontoItem& e);

// Surcharge percentage: exit and images.
RespostaItem SaiAcrescimoPerc(CamposItem& c, const ContextoItem& ctx);
RespostaItem MaisAcrescimo(CamposItem& c, const ContextoItem& ctx);
RespostaItem MenosAcrescimo(CamposItem& c, const ContextoItem& ctx);

// ---- Quantities ------------------------------------------------------------

// Box mode: credit features, a box size above 0 and the unit "KG".
bool modoCaixa(bool copiaFoca, double qtdCaixa, const QString& unidade);
// quantidadeFracionada: two decimals for a fractional unit, the whole part
// (not rounded) otherwise.
Currency quantidadeFracionada(Currency q, bool fracionada);

struct CamposQuantidade {
    Currency caixas = Currency::deBruto(10000);  // edtVirtualUnid: box count
    Currency tamanhoCaixa;                       // edtQtdCaixa
    Currency peso;                               // edtPeso: net weight
    bool operator==(const CamposQuantidade&) const = default;
};

struct ContextoQuantidade {
    bool fracionada = false;       // uniFrac
    double peso = 0;               // PESO_LIQ
    double qtdCaixa = 0;           // QTD_CAIXA
    QString unidade;
    bool somenteLeitura = false;   // the quantity is read-only (box mode)
    bool caixasComFoco = false;    // the box count has the focus
};

// Box mode when the product is loaded: the quantity becomes the box size.
void iniciaModoCaixa(CamposItem& c, CamposQuantidade& q, const ContextoQuantidade& cq);
RespostaItem SaiQuantidade(CamposItem& c, CamposQuantidade& q, const ContextoItem& ctx,
                           const ContextoQuantidade& cq);
RespostaItem MaisQuantidade(CamposItem& c, CamposQuantidade& q, const ContextoItem& ctx,
                            const ContextoQuantidade& cq);
RespostaItem MenosQuantidade(CamposItem& c, CamposQuantidade& q, const ContextoItem& ctx,
                             const ContextoQuantidade& cq);

// ---- Order total and order discount ----------------------------------------

struct TotalPedido {
    Currency totalItens;
    Currency total;              // cVrTotalPedido
    bool negativo = false;       // drawn red
    bool tipoPedHabilitado = false;
    QString erro;                // not empty: the old total stays
};

// CalculaTotalPedido: items − down payment − order discount.
TotalPedido CalculaTotalPedido(Currency totalItens, Currency entrada, Currency desconto);

// The order discount row.
struct DescontoPedido {
    Currency valor;              // edtDesconto
    Currency perc;               // edtPercDescPed, four decimals
    bool operator==(const DescontoPedido&) const = default;
};

struct RespostaDescontoPedido {
    QString mensagem;
    bool recalcula = false;      // recompute the order total
    bool focaCampo = false;      // focus and select the edited field
    bool mostraTotalItens = false;  // top bar shows "R$: " + items total until the next recomputation
};

// edtPercDescPedExit; `perc` nullopt for a blank field.
RespostaDescontoPedido SaiPercDescPedido(DescontoPedido& d, Currency totalItens, std::optional<double> perc);
RespostaDescontoPedido MaisDescPedido(DescontoPedido& d, Currency totalItens);
RespostaDescontoPedido MenosDescPedido(DescontoPedido& d, Currency totalItens);
// edtDesconto2Exit; `valor` nullopt for a blank field.
RespostaDescontoPedido SaiValorDescPedido(DescontoPedido& d, Currency totalItens, std::optional<Currency> valor);
// An order loaded for alteration: its stored discount against the current
// items total.
DescontoPedido DescontoPedidoCarregado(Currency valorGravado, Currency percGravado, Currency totalItens);

// The percentage PERC_DESC_PED stores: truncated to four decimals.
Currency PercDescPedidoGravado(double perc);

}  // namespace tv
