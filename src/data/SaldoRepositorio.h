#pragma once
// The stored orders' credit balance over the local database: the statement
// rows (one per order and product), the balance summed in one read of the
// item index, cached until the local data changes, and the balance with the
// items of the order on the screen. The balance report reads its rows here
// as well.
#include <QList>
#include <QSqlDatabase>
#include <QVariantList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/regras/SaldoCredito.h"
#include "data/VersaoDados.h"

namespace tv {

// One row of the balance statements.
struct LinhaExtratoSaldo {
    qint64 pedido = 0;
    QString data;
    qint64 produto = 0;
    QString descricao;
    QString complemento;
    Currency precoTabela;
    Currency valorVenda;
    Currency acrescimo;
    Currency desconto;
    LinhaSaldo saldo;  // the item's amount and what the balance rule reads
};

class SaldoRepositorio {
public:
    // `taxa`: the share of the amount above the table (taxaSaldo()).
    explicit SaldoRepositorio(QSqlDatabase db, Currency taxa = kTaxaCredito);
    ~SaldoRepositorio();

    // The stored statement: every stored order, exported or not, one row per
    // order and product (of several item rows of one product in an order, the
    // one with the highest item number), by order and product. Items whose
    // product left ITEM are not part of it.
    bool linhas(QList<LinhaExtratoSaldo>* r, QString* erro = nullptr) const;

    // The balance over the stored orders (CalculaSaldo2), summed with the
    // same rule over the same rows as the statement; 0 when
    // it is not above 0. `semPedido` > 0 leaves that order out. The sum of
    // every order is kept until the local database changes (a save, a
    // deletion or an import, from this connection or another) or invalida().
    bool CalculaSaldo2(Currency* saldo, QString* erro = nullptr, qint64 semPedido = 0);

    // The balance with the items of the order on the screen
    // (calculaSaldoCredito): the stored orders without `pedidoEmEdicao`
    // (its stored items are on the screen, so they count once), then the
    // screen's items. An item's DESC_MAX is read from ITEM when the caller
    // left it unset.
    bool calculaSaldoCredito(qint64 pedidoEmEdicao, QList<ItemSaldoTela> itens, std::optional<qint64> codProAtual,
                             Currency* saldo, QString* erro = nullptr);

    // Works the sum of every order out ahead of need, one slice of orders
    // per call, so that the first balance an order asks for is ready: the
    // order screen calls it from its event loop while the salesperson fills
    // in the header. True while there is more to do. A change to the local
    // data between slices starts it over; CalculaSaldo2 finishes what is left.
    static constexpr int kPedidosPorEtapa = 2000;
    bool adiantaSoma(int pedidosPorEtapa = kPedidosPorEtapa);

    // True when the sum of every order is kept and the local data has not
    // changed since.
    bool somaGuardadaAtual() const;

    void invalida();
    // True when the last CalculaSaldo2 reused the kept sum.
    bool ultimoDoCache() const { return ultimoDoCache_; }

    // Balance report: the rows dated up to `limite` summed (previous balance,
    // one row per distinct order, product, quantity, unit price and discount),
    // not cut at 0.
    bool saldoAnterior(const QString& limite, Currency* saldo, QString* erro = nullptr) const;
    // Balance report: the rows of a date range (both bounds included; empty
    // bounds: every order), one per order and product, by order and product.
    bool linhasPeriodo(const QString& inicio, const QString& fim, QList<LinhaExtratoSaldo>* r,
                       QString* erro = nullptr) const;

    // Balance report grid: the statement that lists the period rows of
    // linhasPeriodo, by order and product, with the item total, the item's
    // own amount and the running balance from `anterior` (the hidden column
    // SaldoBruto holds it in ten-thousandths, exact), and the balance after
    // the last row. The running balance is worked out here, before the grid
    // reads its rows; the statement needs this connection and stays valid
    // until the next call on it.
    struct GradeSaldo {
        QString sql;
        QVariantList valores;
        qsizetype linhas = 0;  // the period's rows
        Currency saldoFinal;   // `anterior` when there are none
    };
    bool gradePeriodo(const QString& inicio, const QString& fim, Currency anterior, GradeSaldo* g,
                      QString* erro = nullptr) const;
    // The balance functions on the connection (gradePeriodo registers them).
    static bool registraFuncoes(const QSqlDatabase& db, QString* erro = nullptr);

    // The share of the amount above the table; a change forgets the kept sum.
    void defineTaxa(Currency taxa);
    Currency taxa() const { return taxa_; }

    // True when the local ITEM has DESC_MAX; without it every maximum is 0.
    bool itemTemDescMax() const;

private:
    // The sum of the statement rows of the orders `filtro` selects; of the
    // item rows of one order and product, the newest, or with
    // `porChaveAnterior` the newest of each quantity, price and discount.
    bool somaGrupos(bool porChaveAnterior, const QString& filtro, const QVariantList& valores, Currency* r,
                    QString* erro) const;
    // The next slice of the work ahead; `pedidos` <= 0 takes all the rest.
    bool etapaAdiantada(int pedidos, QString* erro);

    struct Adiantamento;
    std::unique_ptr<Adiantamento> adianta_;

    QSqlDatabase db_;
    Currency taxa_;
    bool cacheValido_ = false;
    bool ultimoDoCache_ = false;
    VersaoDados versaoCache_;
    Currency somaCache_;
};

}  // namespace tv
