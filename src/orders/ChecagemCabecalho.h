#pragma once
// The order header's lookups over the local database, without widgets: each
// returns what it found (description, client data, refusal) and the screen
// shows it. Every typed code and every value read back is bound; table and
// column names are the program's own and quoted.
#include <QDate>
#include <QString>
#include <optional>

#include "core/regras/RegrasCabecalho.h"

namespace tv {

class Tdm;
struct Settings;

inline const QString kMsgNenhumRegistro = QStringLiteral("Nenhum Registro Encontrado na Tabela:");
inline const QString kMsgTipoPedidoInativo = QStringLiteral("Tipo de Pedido inativo");
inline const QString kMsgSemProdutosTabela = QStringLiteral("Não ha produtos na Tabela de Preço para este Cliente");

// A code looked up in its table.
struct Busca {
    bool encontrado = false;
    QString descricao;     // the description column of the row found
    bool inativo = false;  // order type: found but STATUS "I" in a new order
    QString erro;          // database error; empty when the lookup ran
};

struct ClienteChecado {
    bool encontrado = false;
    QString erro;
    TextosCliente textos;
    int tabelaPreco = 0;            // CODTAB_CLI, 0 when empty
    bool tabelaSemProdutos = false; // prices per client and the table lists no product
    PermissaoVenda permissao;
    DescontoCliente desconto;
    QString codPgCli;               // COD_PG_CLI as stored, empty when null
    QString obs;                    // trimmed OBS_CLI
};

struct PedidoRecente {
    QString codigo;
    QString mensagem;
};

// The product read by its code (product-record prices or the client's table).
struct ProdutoChecado {
    bool encontrado = false;
    QString erro;
    QString descricao, unidade;
    double preco = 0;          // the chosen price column / the table's VENDANORM
    double peso = 0, qtdCaixa = 0, descMax = 0, saldo = 0;
    QString colunaPreco;       // ITEM case: the price column used
    QString erroTipoPreco;     // ITEM case: reading the order type's price kind failed
};

class ChecagemCabecalho {
public:
    ChecagemCabecalho(Tdm& dm, const Settings& s) : dm_(dm), s_(s) {}

    // Generic case: trim(coluna1) = the text, as typed.
    Busca buscaGenerica(const QString& tabela, const QString& coluna1, const QString& coluna2,
                        const QString& texto) const;
    // Order type: as the generic case; in a new order (iOpcao 1) a row whose
    // STATUS is "I" is refused (inativo).
    Busca buscaTipoPed(const QString& tabela, const QString& coluna1, const QString& coluna2, const QString& texto,
                       int iOpcao) const;
    // The client check: labels, price table, permission, discount, terms, remarks.
    ClienteChecado checaCliente(const QString& texto) const;
    // Price table `tabela` lists at least one product.
    bool tabelaTemProdutos(int tabela, QString* erro) const;
    // The newest order of the client dated from seven days before `hoje` up
    // to `hoje`.
    std::optional<PedidoRecente> verificaPedidosCliete(const QString& codigo, const QDate& hoje, QString* erro) const;
    // Movement type of an order type: `anterior` when the type is blank, ""
    // when there is no such type, COD_TIPOMOV or "0".
    QString BuscaCodTpMov(const QString& sTipoPed, const QString& anterior, QString* erro) const;
    // Price kind (TP_PRECO) of an order type, 2 when unknown or empty.
    int tipoPreco(const QString& tipoPed, QString* erro) const;
    // The unit is marked fractional ("S") in SIESTUNI.
    bool unidadeFracionada(const QString& unidade, QString* erro) const;
    // Product by code with the product record's prices for the order type.
    ProdutoChecado buscaProdutoItem(const QString& codigo, const QString& tipoPed) const;
    // Product by code in the client's price table.
    ProdutoChecado buscaProdutoTabela(const QString& codigo, int tabelaPreco) const;

private:
    Tdm& dm_;
    const Settings& s_;
};

}  // namespace tv
