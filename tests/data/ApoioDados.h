#pragma once
// Helpers of the data-module tests: a raw connection of the test's own to
// inspect or prepare a database file, independent of the module under test.
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tv::test {

class BancoBruto {
public:
    explicit BancoBruto(const QString& arquivo);
    ~BancoBruto();
    BancoBruto(const BancoBruto&) = delete;
    BancoBruto& operator=(const BancoBruto&) = delete;

    // Runs a statement; a failure fails the test that asked for it.
    void exec(const QString& sql);
    // The rows of a query, each row's values joined by '|' (NULL reads "<null>").
    QStringList linhas(const QString& sql);
    QVariant valor(const QString& sql);
    QStringList tabelas();  // names of the tables, sorted
    // "NAME|TYPE|NOTNULL|DEFAULT|PK" per column, in the table's order.
    QStringList colunas(const QString& tabela);
    // The CREATE text of every table and index, sorted by name.
    QStringList esquemaSql();

private:
    QString nome_;
};

QByteArray conteudo(const QString& arquivo);
void grava(const QString& arquivo, const QByteArray& dados);

}  // namespace tv::test
