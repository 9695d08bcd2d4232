#pragma once
// The order list's database work over the local connection: the list per
// period, the totals and volume, the items of one order, the state of one
// order and its deletion. Every value is bound; only the program's own
// constant conditions are written into the statements.
#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>

#include "core/regras/Money.h"
#include "core/regras/PeriodosPedidos.h"
#include "data/FatiasPedidos.h"
#include "data/VersaoDados.h"

namespace tv {

class Tdm;

// One statement with its values, kept so that the list can be read again.
struct ConsultaSql {
    QString sql;
    QVariantList valores;
};

struct TotaisPedidos {
    Currency fechados;   // orders already sent
    Currency abertos;    // pending orders
    Currency total;
    double cubagem = 0;  // sum of quantity × product volume over the orders' items
};

enum class SituacaoPedido {
    Pendente,
    Enviado,
    NaoEncontrado,
    Erro,
};

enum class ResultadoExclusao {
    Excluido,
    Enviado,        // nothing removed: the order is sent
    NaoEncontrado,
    Erro,           // nothing removed: rolled back
};

class PedidosRepositorio {
public:
    // Added when exported orders are hidden: pending means no batch number
    // (null, blank or 0) and not marked sent, the same test that locks an
    // order against alteration and deletion.
    static const QString kCondicaoPendentes;

    explicit PedidosRepositorio(Tdm& dm) : dm_(dm) {}

    // The list statement of a period; `ini` and `fim` are the period fields
    // (read by code 0 only).
    static ConsultaSql consultaLista(const FaixaPeriodo& periodo, const QDate& ini, const QDate& fim,
                                     bool mostraExportados);
    // The items of one order with the product description and unit value.
    static ConsultaSql consultaItens(int codigoPed);

    // Earliest and latest order date of the local orders; nullopt when there
    // are none or the read failed (`erro` set).
    std::optional<std::pair<QDate, QDate>> datasExtremas(QString* erro = nullptr) const;

    // Totals of the orders dated between the two days (both when invalid:
    // every order) whose client belongs to the configured salesperson.
    bool CalculoTotPedidos(const QDate& ini, const QDate& fim, TotaisPedidos& totais, QString* erro) const;

    SituacaoPedido situacao(int codigoPed, QString* erro = nullptr) const;

    // Deletes the order and its items in one local transaction, after
    // checking again that it is not sent. On any failure nothing is removed.
    ResultadoExclusao ExcluiPedido(int codigoPed, QString* erro);

private:
    Tdm& dm_;
};

// The totals of CalculoTotPedidos worked out a slice of orders at a time, so
// that a long period does not hold the window: the list answers at once and
// the figures follow on the next turns of the event loop. A period of no more
// orders than one slice is summed by the very statements CalculoTotPedidos
// runs; a longer one is cut by order number, so each order falls in exactly
// one slice. A change to the local data between slices starts the sums over.
class TotaisEmEtapas {
public:
    static constexpr int kPedidosPorEtapa = 5000;
    TotaisEmEtapas(Tdm& dm, const QDate& ini, const QDate& fim, int pedidosPorEtapa = kPedidosPorEtapa);

    // Sums the next slice; false on a failure (`erro` set).
    bool etapa(QString* erro);
    bool pronto() const { return pronto_; }
    const TotaisPedidos& totais() const { return totais_; }

private:
    Tdm& dm_;
    QDate ini_, fim_;
    int porEtapa_;
    bool iniciado_ = false;
    VersaoDados versao_;
    bool fatiado_ = false;
    FatiasPedidos fatias_;
    bool pronto_ = false;
    TotaisPedidos totais_;
};

}  // namespace tv
