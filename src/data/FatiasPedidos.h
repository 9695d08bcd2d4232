#pragma once
// Cuts the local orders by number into slices of about `n` orders, so that a
// sum over every order can run a slice per turn of the event loop. Each slice
// runs from the first number not yet taken up to the number `n` orders further
// on, so every order falls in exactly one slice whatever gaps the numbers have.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace tv {

class FatiasPedidos {
public:
    // `filtro`: a condition on PEDIDOS choosing the orders to cut (its values
    // in `valores`); empty: every order.
    explicit FatiasPedidos(QString filtro = {}, QVariantList valores = {});

    // Moves to the next slice, of `n` orders; `n` <= 0 takes all the rest.
    // False on a failure (`erro` set), the slice unchanged.
    bool avanca(const QSqlDatabase& db, int n, QString* erro);
    // True once the current slice reaches the last order.
    bool ultima() const { return avancou_ && !ate_; }
    // The current slice as conditions on `coluna` (the order number as the
    // caller's statement names it), with their values.
    void condicoes(const QString& coluna, QStringList* c, QVariantList* v) const;

private:
    QString filtro_;
    QVariantList valores_;
    bool avancou_ = false;
    std::optional<QVariant> de_;   // none: from the first order
    std::optional<QVariant> ate_;  // first order after the slice; none: to the last
};

}  // namespace tv
