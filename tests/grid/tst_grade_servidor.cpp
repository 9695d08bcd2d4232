// A grid over the company server's connection: not SQLite, so the rows come
// through QSqlQuery, with the same values, texts, alignment and search.
#include <QSqlDatabase>
#include <QSqlError>

#include <gtest/gtest.h>

#include "ServidorTeste.h"
#include "grid/GradeModelo.h"

using namespace tv;
using namespace tv::test;

TEST(GradeServidor, RowsOfAMariaDbQueryAreReadThroughQSqlQuery) {
    // BancoServidor supplies the host, port, user, password and database name that the QMYSQL
    // connection below is built from, and the table T is created fresh in it.
    BancoServidor banco(servidorCompartilhado(), QStringLiteral("grade"));
    banco.executa(QStringLiteral("create table T (ID int primary key, NOME varchar(40), PRECO decimal(10,2), "
                                 "GRANDE bigint, OBS varchar(10)) default charset=utf8mb4"));
    // Row 2 carries a multi-byte name and the largest bigint, and row 3 an empty OBS beside row
    // 2's NULL, so the checks can tell NULL from empty text and see that no digits of GRANDE are
    // lost.
    banco.executa(QStringLiteral("insert into T values (1, 'ANTES', 1.00, 1, 'x'), "
                                 "(2, 'JOÃO 🍇', 12.50, 9223372036854775807, NULL), (3, 'Maria', -7.25, -5, '')"));
    const QString conexao = QStringLiteral("grade-servidor");
    {
        // The connection lives inside this block so every QSqlDatabase copy is gone before
        // removeDatabase is called after it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), conexao);
        db.setHostName(banco.coords().host);
        db.setPort(banco.coords().porta);
        db.setUserName(banco.usuario());
        db.setPassword(banco.senha());
        db.setDatabaseName(banco.nome());
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();

        GradeModelo m;
        // Only NOME and preco are listed, yet fields such as GRANDE and ID still become columns
        // that colunaDe finds; GRANDE is reported as not visible.
        m.defineColunas({{QStringLiteral("NOME"), QStringLiteral("Nome")}, {QStringLiteral("preco")}});
        QString erro;
        ASSERT_TRUE(m.carrega(db, QStringLiteral("select * from T where ID >= ? order by ID"), {2}, &erro))
            << erro.toStdString();
        // A connection that is not SQLite never takes the direct read, so leituraDireta is false
        // even though the rows load.
        EXPECT_FALSE(m.leituraDireta());
        ASSERT_EQ(m.rowCount(), 2);
        EXPECT_EQ(m.texto(0, 0), QStringLiteral("JOÃO 🍇"));
        EXPECT_EQ(m.valor(0, QStringLiteral("GRANDE")).toLongLong(), 9223372036854775807LL);
        EXPECT_TRUE(m.valor(0, QStringLiteral("OBS")).isNull());
        EXPECT_FALSE(m.valor(1, QStringLiteral("OBS")).isNull());
        EXPECT_FALSE(m.coluna(m.colunaDe(QStringLiteral("GRANDE"))).visivel);
        EXPECT_TRUE(m.numerica(m.colunaDe(QStringLiteral("ID"))));
        EXPECT_FALSE(m.numerica(0));
        // The lowercase "joã" in Inicio mode matches the upper-case accented name of ID 2 only, so
        // the search ignores case across accented letters.
        m.defineFiltro(QStringLiteral("joã"), {QStringLiteral("NOME")}, ModoPesquisa::Inicio);
        ASSERT_EQ(m.rowCount(), 1);
        EXPECT_EQ(m.valor(0, QStringLiteral("ID")).toInt(), 2);

        // An error is reported, and leaves no rows.
        EXPECT_FALSE(m.carrega(db, QStringLiteral("select * from NAO_EXISTE"), {}, &erro));
        // The server's own error text is passed through, so it names the missing table.
        EXPECT_TRUE(erro.contains(QStringLiteral("NAO_EXISTE"), Qt::CaseInsensitive)) << erro.toStdString();
        EXPECT_EQ(m.rowCount(), 0);
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
}
