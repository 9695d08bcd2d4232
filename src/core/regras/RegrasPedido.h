#pragma once
// The order screen's rules, free of widgets and SQL: how the settings shape
// the screen, what the first activation decides by mode, and where Enter/Tab
// moves the focus. The screen feeds them the field states and applies the
// answer.
#include <QString>
#include <optional>

#include "core/regras/Money.h"

namespace tv {

// Screen modes (iOpcao).
inline constexpr int kModoInclusao = 1;
inline constexpr int kModoAlteracao = 2;

// ---- Settings -> screen (Configura, with Inicio's price-table line) ----

// Enabled state of the five item amount fields.
struct HabilitacaoItem {
    bool vrUnitario = true;        // edtVrUnitario
    bool descontoPerc = true;      // edtDescontoProdutoPerc
    bool descontoValor = true;     // edtDescontoProduto
    bool acrescimoPerc = true;     // edtAcrecimoProdutoPerc
    bool acrescimoValor = true;    // edtAcrecimoProduto
    bool operator==(const HabilitacaoItem&) const = default;
};

struct EntradaConfigura {
    int iCFG_DESC_ACRE = 0;
    int iCFG_PREVEN = 0;
    bool bTAB_PRECOCliente = false;
    bool bCFG_CPG = false;
    QString CFG_TP_EMP;
    QString CFG_FPGTO;
    bool empresaCredito = false;   // CNPJ_Emp is a credit-feature company
    bool bMostraTempo = true;
    int iOpcao = kModoInclusao;
    HabilitacaoItem itemAtual;     // states before the rule ("unchanged" keeps them)
};

struct EstadoConfigura {
    bool descontoPedidoVisivel = false;   // lytDescontoPedido, lblDescontoPedido
    bool pneusVisivel = false;            // TabPneus and the NF-e fields with labels
    bool entradaVisivel = true;           // edtValorEntrada, Label18
    bool documentoVisivel = false;        // edtDocumento, lblDescTipoDoc, labDocumento
    HabilitacaoItem item;
    bool imagensVrUnitario = true;        // imgAcreVrUnit, imgDecrVrunit
    bool imagensDesconto = true;          // imgMaisDesc, imgMenosDesc
    bool imagensAcrescimo = true;         // imgAcreMais, imgAcreMenos
    bool acrescimoValorSomenteLeitura = true;
    bool condPagamentoHabilitado = false; // edtCondPagamento
    bool lbTempoVisivel = true;
    bool duplicarVisivel = false;         // imgDuplicar, lbl2_DescBuscaUltPedido
    bool creditoVisivel = false;          // imgAsterisco, edtVrCredito, btnConsultarSaldo, lblValorCredito, lytCredito
    bool copiaFoca = false;
    bool arredondaValores = false;        // true: bTruncaValores is to be cleared
    bool tabelaPrecoVisivel = false;      // lytTabela, lab_TabelaPreco, lbTabelaPreco
    bool operator==(const EstadoConfigura&) const = default;
};

EstadoConfigura calculaConfigura(const EntradaConfigura& e);

// ---- Mode set-up decisions ----

// Next order number from the table's maximum (none on an empty table).
qint64 proximoNumeroPedido(std::optional<qint64> maximo);
// The map code field: text and visibility for the company's CNPJ.
struct CodigoMapa {
    QString texto;
    bool visivel = false;
};
CodigoMapa codigoMapaInicial(const QString& cnpj, const QString& raizEmpresaMapa);

// ---- Enter/Tab focus ----

enum class CampoPedido {
    Nenhum,
    DataPedido, TipoPed, Cliente, Vendedor, CondPagamento, PercDescPed, TipoDoc, Desconto, Nome, CodMapa,
    CodigoProduto, Quantidade, VrUnitario, DescontoProdutoPerc, DescontoProduto, AcrecimoProdutoPerc,
    AcrecimoProduto, ComissaoProduto, Complemento, MedidaP, Modelo, Desenho, NumFogo,
};

enum class AcaoFoco {
    Ignora,           // the field has no Enter/Tab rule: the key goes on as usual
    Move,             // focus `destino`
    Fica,             // keep the focus (the key is consumed)
    ChecaProduto,     // check the product code, then destinoAposProduto()
    ConfirmaIncluir,  // ask "Inserir este produto?" and add the item on Yes
    ConfirmaAlterar,  // ask "Alterar este este produto?" and change the item on Yes
};

// What the focus rules need to know about the screen at the key press.
struct EstadoFoco {
    bool clienteHabilitado = true;
    bool clienteVazio = true;
    bool permiteVenda = false;
    bool copiaFoca = false;
    bool condPagamentoHabilitado = true;
    bool percDescPedHabilitado = true;
    bool descontoPedidoVisivel = true;   // the order discount row
    QString textoDesconto;               // edtDesconto
    Currency totalItens;                 // sum of the items' VR_TOTA_PED
    QString textoQuantidade;             // edtQuantidade
    bool vrUnitarioHabilitado = true;
    bool comissaoProdutoVisivel = false;
    bool modoInclusaoItem = true;        // btnADDProduto visible
    bool codigoProdutoVazio = true;
};

struct ResultadoFoco {
    AcaoFoco acao = AcaoFoco::Ignora;
    CampoPedido destino = CampoPedido::Nenhum;
    std::optional<QString> novoTexto;    // text to put into the focused field first
    // Client row epilogue: enable the item discount %, set "0,0000" and focus
    // the client again.
    bool liberaDescontoItem = false;
    bool operator==(const ResultadoFoco&) const = default;
};

inline const QString kPerguntaIncluirItem = QStringLiteral("Inserir este produto?");
inline const QString kPerguntaAlterarItem = QStringLiteral("Alterar este este produto?");

ResultadoFoco focoEnter(CampoPedido campo, const EstadoFoco& e);
// After a successful product check: quantity, or the product code again when
// the check left it empty.
CampoPedido destinoAposProduto(bool codigoProdutoVazio);

}  // namespace tv
