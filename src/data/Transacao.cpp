/*
 * Manages one transaction on a local connection by state held in ativa_. Each step first finishes
 * the connection's open reads, and a failed commit falls back to rollback.
 */
#include "data/Transacao.h"

#include <QSqlError>

#include "data/LeiturasAbertas.h"
#include "data/sdm.h"

namespace tv {

Transacao::Transacao(QSqlDatabase db) : db_(std::move(db)) {
    if (!db_.isOpen()) {
        erro_ = QStringLiteral("conexão local fechada");
        return;
    }
    // A read left open would see half of the transaction's rows, and a
    // rollback may abort it.
    concluiLeituras(db_.connectionName());
    // transaction() fails, for example, when the connection already has one open; ativa_ stays
    // false then.
    ativa_ = db_.transaction();
    if (!ativa_)
        erro_ = textoErroSql(db_.lastError());
}

Transacao::~Transacao() {
    if (ativa_)
        rollback();
}

bool Transacao::commit() {
    if (!ativa_)
        return false;
    concluiLeituras(db_.connectionName());
    if (db_.commit()) {
        ativa_ = false;
        return true;
    }
    erro_ = textoErroSql(db_.lastError());
    // Keeps the commit error, since rollback only records its own error when erro_ is empty.
    rollback();
    return false;
}

bool Transacao::rollback() {
    if (!ativa_)
        return false;
    // Cleared before rolling back, so a failed rollback is never retried by the destructor.
    ativa_ = false;
    concluiLeituras(db_.connectionName());
    const bool ok = db_.rollback();
    if (!ok && erro_.isEmpty())
        erro_ = textoErroSql(db_.lastError());
    return ok;
}

}  // namespace tv
