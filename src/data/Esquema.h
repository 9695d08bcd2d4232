#pragma once
// The local schema: the CREATE statements of every table, their follow-up
// statements (indexes, seed rows) and the columns added to older databases.
#include <QList>
#include <QString>
#include <QStringList>

namespace tv::esquema {

struct Tabela {
    QString nome;
    QString create;           // the CREATE statement
    QStringList seguintes;    // run right after the CREATE (indexes, seed row)
};

// A column that the program adds when a table lacks it.
struct Campo {
    QString tabela;
    QString campo;
    QString tipo;
    QString padrao;  // default clause, may be empty
};

// The fifteen tables, in creation order.
const QList<Tabela>& tabelas();
// Columns added on every start, in this order (databases of older versions
// gain them; a new database gets them right after its CREATE).
const QList<Campo>& camposAtualizacao();
// Indexes the lists sort or filter by, created at start-up when missing, so
// that older files get them too.
const QStringList& indicesAtualizacao();
// The four tyre-retreading catalogues, created on demand.
const QList<Tabela>& tabelasRecauchutadora();
// The tyre-collection columns those catalogues need in `pedidos`.
const QList<Campo>& camposRecauchutadora();

}  // namespace tv::esquema
