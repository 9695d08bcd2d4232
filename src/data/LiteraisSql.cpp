/*
 * Writes names as quote-doubled SQL literals and parses such text back by scanning for quotes.
 */
#include "data/LiteraisSql.h"

namespace tv {

QString literalSql(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString listaLiterais(const QStringList& nomes) {
    QStringList literais;
    literais.reserve(nomes.size());
    for (const QString& n : nomes)
        literais.append(literalSql(n));
    return literais.join(QLatin1Char(','));
}

// Only text between quotes is kept, so commas and spaces between literals are ignored; a doubled
// quote inside a literal yields one quote, and an unclosed final literal is dropped. Example:
// 'a','d''b' gives a and d'b.
QStringList leLiterais(const QString& t) {
    QStringList r;
    QString atual;
    bool dentro = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!dentro) {
            if (c == QLatin1Char('\''))
                dentro = true;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            if (i + 1 < t.size() && t.at(i + 1) == QLatin1Char('\'')) {
                atual.append(c);
                ++i;
            } else {
                r.append(atual);
                atual.clear();
                dentro = false;
            }
        } else {
            atual.append(c);
        }
    }
    return r;
}

QString marcadores(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m.append(QStringLiteral("?"));
    return m.join(QLatin1Char(','));
}

}  // namespace tv
