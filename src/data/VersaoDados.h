#pragma once
// Whether the local data changed since a figure was worked out from it: the
// connection's handle (a reopened file is a new one), the writes made through
// it and PRAGMA data_version (commits by any other connection). Figures kept
// across turns of the event loop compare two of these before they are used.
#include <QSqlDatabase>
#include <QString>

namespace tv {

struct VersaoDados {
    quintptr conexao = 0;
    qint64 escritas = 0;
    qint64 versao = 0;
    friend bool operator==(const VersaoDados&, const VersaoDados&) = default;
};

// False when the connection is not an open SQLite one or the pragma fails.
bool versaoDados(const QSqlDatabase& db, VersaoDados* v, QString* erro = nullptr);

}  // namespace tv
