#pragma once
// The checks of the item editor over the local database, without widgets:
// the product code (from the product record or the client's price table),
// the fractional units, the tyre attributes and whether a price table has
// products. Each returns what it found; the screen only shows it. Every code
// typed and every value read is bound.
#include <QString>

#include "core/regras/Money.h"
#include "core/regras/RegrasCabecalho.h"  // colunaPrecoItem

namespace tv {

class Tdm;

// Price kind of an order type: its TP_PRECO, 2 when the type is blank, the
// row or the column is missing or the value is blank. `erro` is set (and 2
// returned) when the statement failed.
int tipoPrecoDoPedido(Tdm& dm, const QString& tipoPed, QString* erro = nullptr);

// True when the unit is listed in SIESTUNI with FRAC_UNI "S"; a unit that is
// not listed counts as whole.
bool unidadeFracionada(Tdm& dm, const QString& unidade, QString* erro = nullptr);

struct ConsultaProduto {
    QString codigo;              // as typed into edtCodigoProduto
    bool tabelaCliente = false;  // prices from the client's price table (SIESTTP)
    int tabelaPreco = 0;         // iNoTabelaPrecoCliente
    QString tipoPed;             // the order type, for the price column
    bool copiaFoca = false;      // credit-feature company: box data and maximum discount
};

struct ProdutoEncontrado {
    enum Situacao {
        Vazio,          // blank or "0": nothing to check
        Encontrado,
        NaoEncontrado,  // `mensagem` says so; the field is to be emptied
        Erro,           // `mensagem` holds the failure; the code is not accepted
    };
    Situacao situacao = Vazio;
    QString tabela;          // "ITEM" or "SIESTTP"
    QString codigo;          // the code as the database holds it ("0012" becomes "12")
    QString descricao;
    QString unidade;
    bool fracionada = false;
    QString preco;           // for edtPrecoVenda and edtVrUnitario
    QString saldo;           // edtSaldoAtual
    double peso = 0;         // PESO_LIQ (ITEM only)
    double qtdCaixa = 0;     // QTD_CAIXA (ITEM only)
    Currency descMax;        // maximum discount (ITEM, credit-feature companies)
    bool semDescMax = false; // ITEM lacks DESC_MAX ("Campo DESC_MAX não encontrado!")
    QString erroTipoPreco;   // the price kind could not be read (VENDANORM used)
    QString mensagem;        // to show when not found or failed
    bool encontrado() const { return situacao == Encontrado; }
};

// The product case of the code check. Text that is no whole number (letters,
// blanks, quotes, '%', ';', too long) is not found, without a statement.
ProdutoEncontrado checaProduto(Tdm& dm, const ConsultaProduto& c);

// Generic check of a tyre attribute code (size, model, design): the name of
// the row whose trimmed code equals the text.
struct AtributoEncontrado {
    bool ok = true;          // blank or "0", or found
    QString descricao;
    QString mensagem;        // not found, or the failure
};
// `tabela` is one of SIFICMED, SIFICMOD, SIFICDES with their columns.
AtributoEncontrado checaAtributoPneu(Tdm& dm, const QString& tabela, const QString& colunaCodigo,
                                     const QString& colunaNome, const QString& texto);

// checaProdutosTabela: true when the price table has at least one product
// that exists in ITEM. False with `erro` set when the statement failed.
bool checaProdutosTabela(Tdm& dm, int tabelaPreco, QString* erro = nullptr);

inline const QString kNenhumRegistro = QStringLiteral("Nenhum Registro Encontrado na Tabela:");

}  // namespace tv
