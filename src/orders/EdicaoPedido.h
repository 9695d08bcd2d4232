#pragma once
// One use of the order screen, without widgets: the local transaction that
// holds every change until the save, the order in memory, its loading by
// mode and the cancel. The screen reads its fields, calls this and refreshes.
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "data/Transacao.h"
#include "orders/PedidoModelo.h"
#include "orders/RepositorioPedido.h"

namespace tv {

class Tdm;

class EdicaoPedido {
public:
    explicit EdicaoPedido(Tdm& dm);
    ~EdicaoPedido();   // an uncommitted transaction is rolled back

    EdicaoPedido(const EdicaoPedido&) = delete;
    EdicaoPedido& operator=(const EdicaoPedido&) = delete;

    PedidoModelo& modelo() { return *modelo_; }
    const RepositorioPedido& repositorio() const { return repo_; }

    // Begins the transaction. A closed connection is reopened and the begin
    // tried again; false (with the reason) when there is still none.
    bool iniciaTransacao(QString* erro);
    bool transacaoAtiva() const { return transacao_ && transacao_->ativa(); }

    // New order: the next free number and status "V" in the header.
    bool preparaInclusao(QString* erro);
    // Alteration: reads the stored row. `encontrado` false when there is none.
    bool carregaPedido(qint64 codigo, bool* encontrado, QString* erro);
    // Reads the order's items (by the header's number) into the model.
    bool carregaItens(QString* erro);

    // Commits the screen's transaction (the save); false with the reason when
    // it failed, in which case the engine has rolled it back.
    bool confirma(QString* erro);

    // True when an existing order was loaded (alteration).
    bool alteracao() const { return registro_.has_value(); }
    // The row read by carregaPedido (empty before).
    const std::optional<QSqlRecord>& registro() const { return registro_; }

    // Drops the order in memory and rolls the transaction back; false (with
    // the reason) when the rollback failed.
    bool cancela(QString* erro);

private:
    Tdm& dm_;
    RepositorioPedido repo_;
    std::unique_ptr<PedidoModelo> modelo_;
    std::unique_ptr<Transacao> transacao_;
    std::optional<QSqlRecord> registro_;
};

// The header of a stored PEDIDOS row. The tyre-collection columns are read
// only for retreading companies; a column the row lacks is named in
// `faltando` and left empty.
CabecalhoPedido cabecalhoDeRegistro(const QSqlRecord& r, bool recauchutadora, QStringList* faltando);

}  // namespace tv
