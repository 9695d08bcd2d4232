#include "data/VersaoDados.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include "data/sdm.h"

namespace tv {

bool versaoDados(const QSqlDatabase& db, VersaoDados* v, QString* erro) {
    const auto falha = [erro](const QString& m) {
        if (erro)
            *erro = m;
        return false;
    };
    if (!db.isOpen() || !db.driver())
        return falha(QStringLiteral("Banco de dados local não está aberto"));
    const QVariant h = db.driver()->handle();
    // The type name check ensures the handle is a sqlite3 pointer before it is cast below.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return falha(QStringLiteral("Banco de dados local não está aberto"));
    sqlite3* s = *static_cast<sqlite3* const*>(h.constData());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next())
        return falha(textoErroSql(q.lastError()));
    v->conexao = reinterpret_cast<quintptr>(s);
    // Counts the rows changed through this connection since it was opened.
    v->escritas = sqlite3_total_changes64(s);
    v->versao = q.value(0).toLongLong();
    return true;
}

}  // namespace tv
