#pragma once
// Lists of names kept as one text of SQL string literals ('a','d''b'): the
// form screens remember a selection in. The text is only ever read back into
// names, which queries then bind one "?" each, so a name with quotes, '%' or
// ';' is matched exactly and never becomes part of a statement.
#include <QString>
#include <QStringList>

namespace tv {

// 'text' with every quote doubled.
QString literalSql(const QString& s);
// The names as literals joined by ",".
QString listaLiterais(const QStringList& nomes);
// The names inside a text of literals joined by ","; the inverse of listaLiterais.
QStringList leLiterais(const QString& texto);
// "?,?,?": one placeholder per value.
QString marcadores(qsizetype n);

}  // namespace tv
