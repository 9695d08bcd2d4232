/*
 * Each call to avanca asks the database for the order `n` places past the current start, and that
 * number becomes the slice's exclusive end; condicoes then gives the current start and end to the
 * caller's own statement.
 */
#include "data/FatiasPedidos.h"

#include <QSqlError>
#include <QSqlQuery>

#include "data/sdm.h"

namespace tv {

FatiasPedidos::FatiasPedidos(QString filtro, QVariantList valores)
    : filtro_(std::move(filtro)), valores_(std::move(valores)) {}

bool FatiasPedidos::avanca(const QSqlDatabase& db, int n, QString* erro) {
    // Before the first call there is no start; after it, the previous end becomes the new start,
    // so consecutive slices meet without overlap.
    const std::optional<QVariant> de = avancou_ ? ate_ : std::nullopt;
    std::optional<QVariant> ate;
    if (n > 0) {
        QStringList onde;
        QVariantList valores;
        if (!filtro_.isEmpty()) {
            onde << filtro_;
            valores += valores_;
        }
        if (de) {
            onde << QStringLiteral("CODIGO_PED >= ?");
            valores << *de;
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        bool ok = q.prepare(QStringLiteral("select CODIGO_PED from PEDIDOS") +
                            (onde.isEmpty() ? QString() : QStringLiteral(" where ") + onde.join(QStringLiteral(" AND "))) +
                            QStringLiteral(" order by CODIGO_PED limit 1 offset ?"));
        for (const QVariant& x : valores)
            q.addBindValue(x);
        // Offset `n` skips the slice's own orders: with numbers 3, 7, 8, 20 and `n` = 2 from the
        // start, the row is 8, so the slice holds 3 and 7.
        q.addBindValue(n);
        ok = ok && q.exec();
        if (ok && q.next())
            ate = q.value(0);
        else if (!ok || q.lastError().isValid()) {
            if (erro)
                *erro = textoErroSql(q.lastError());
            return false;
        }
    }
    avancou_ = true;
    de_ = de;
    ate_ = ate;
    return true;
}

void FatiasPedidos::condicoes(const QString& coluna, QStringList* c, QVariantList* v) const {
    if (de_) {
        *c << coluna + QStringLiteral(" >= ?");
        *v << *de_;
    }
    if (ate_) {
        *c << coluna + QStringLiteral(" < ?");
        *v << *ate_;
    }
}

}  // namespace tv
