/*
 * Test helpers that open an SQLite file on a connection of their own and read it back as plain
 * strings for comparison. Each BancoBruto takes a unique connection name from a counter and keeps
 * it open while the object lives. Its query helpers record failures as non-fatal test expectations
 * and flatten rows into '|'-joined text. The destructor closes the connection and removes it. Two
 * free functions read or write a whole file.
 */
#include "ApoioDados.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace tv::test {

namespace {
// Only ever incremented, so each object gets a distinct name: "bruto_1", "bruto_2", and so on.
int g_bruto = 0;
}

BancoBruto::BancoBruto(const QString& arquivo) : nome_(QStringLiteral("bruto_%1").arg(++g_bruto)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome_);
    db.setDatabaseName(arquivo);
    // A failed open is only an expectation, so the object still exists and later queries fail with
    // their own messages.
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
}

BancoBruto::~BancoBruto() {
    // The handle returned here is a temporary that is gone before removeDatabase runs.
    QSqlDatabase::database(nome_, false).close();
    QSqlDatabase::removeDatabase(nome_);
}

void BancoBruto::exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(nome_, false));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// A row (1, NULL, 'a') becomes "1|<null>|a", so a NULL stays distinct from an empty string.
QStringList BancoBruto::linhas(const QString& sql) {
    QStringList r;
    QSqlQuery q(QSqlDatabase::database(nome_, false));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.record().count(); ++i)
            campos << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        r << campos.join(QLatin1Char('|'));
    }
    return r;
}

QVariant BancoBruto::valor(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(nome_, false));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    // An empty QVariant when the query returns no row.
    return q.next() ? q.value(0) : QVariant();
}

QStringList BancoBruto::tabelas() {
    return linhas(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
}

QStringList BancoBruto::colunas(const QString& tabela) {
    QStringList r;
    QSqlQuery q(QSqlDatabase::database(nome_, false));
    EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(tabela)));
    while (q.next()) {
        // table_info columns 1 to 5 are name, type, not-null flag, default and primary-key flag,
        // giving for example "id|INTEGER|NN||PK".
        r << QStringList{q.value(1).toString(), q.value(2).toString().toUpper(),
                         q.value(3).toInt() ? QStringLiteral("NN") : QString(),
                         q.value(4).isNull() ? QString() : q.value(4).toString(),
                         q.value(5).toInt() ? QStringLiteral("PK") : QString()}
                 .join(QLatin1Char('|'));
    }
    return r;
}

QStringList BancoBruto::esquemaSql() {
    // coalesce keeps rows whose sql is NULL, such as automatic indexes, as "index name: ".
    return linhas(QStringLiteral("SELECT type || ' ' || name || ': ' || coalesce(sql, '') FROM sqlite_master ORDER BY name"));
}

QByteArray conteudo(const QString& arquivo) {
    QFile f(arquivo);
    // A missing or unreadable file gives the same empty array as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void grava(const QString& arquivo, const QByteArray& dados) {
    QFile f(arquivo);
    // ASSERT leaves this function at once, and Truncate discards any earlier contents.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(dados), dados.size());
}

}  // namespace tv::test
