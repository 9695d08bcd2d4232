// A local list read through SQLite itself must give exactly what the same
// query read through QSqlQuery gives: values and their types, display texts,
// alignment, hidden columns and search results; statements it does not read
// itself must end up in QSqlQuery with its results and error texts.
#include <QAbstractItemModelTester>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <limits>

#include "TestDirs.h"
#include "grid/Grade.h"

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace tv;

namespace {

// What a screen lists: fields in another case, a field the result lacks, a
// switch held in memory and a formatted amount.
QList<ColunaGrade> colunasTela() {
    // The amount uses the mask "#,##0.00", so both read paths must give the same formatted text
    // for PRECO.
    ColunaGrade preco{QStringLiteral("preco"), QStringLiteral("Preço"), 90};
    preco.formato = formatoMascara(QStringLiteral("#,##0.00"));
    ColunaGrade marcado{QStringLiteral("MARCADO"), QStringLiteral("X"), 30};
    // MARCADO matches no field of MIX and is marked chave, so comparaModelos must also find both
    // paths giving it the same check state.
    marcado.chave = true;
    return {{QStringLiteral("id"), QStringLiteral("Código")}, {QStringLiteral("NOME"), QStringLiteral("Nome")},
            preco, {QStringLiteral("INEXISTENTE")}, marcado};
}

class LeituraSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        // The connection name is built from the fixture's address, so each test has its own name.
        nome_ = QStringLiteral("leitura-%1").arg(quintptr(this));
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome_);
        db_.setDatabaseName(dir_.file(QStringLiteral("t.db3")));
        ASSERT_TRUE(db_.open());
        QSqlQuery q(db_);
        // The declared types cover integer, bigint, numeric, real, text, no type at all (MISTO)
        // and blob; the NADA_ columns never receive a value, so they are NULL in every row and
        // only their declared types can decide alignment.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "create table MIX (ID INTEGER primary key, GRANDE BIGINT, PRECO NUMERIC(15,2), TAXA REAL, "
            "NOME VARCHAR(60), NADA_INT INTEGER, NADA_TXT VARCHAR(10), NADA_BIG BIGINT, NADA_DEC DOUBLE, "
            "MISTO, DADOS BLOB, CODIGO VARCHAR(20))")));
        // 300 'x' characters followed by non-ASCII text make a value far longer than a short
        // buffer, ending in a 'ç' that must survive.
        const QString longo = QString(300, QLatin1Char('x')) + QStringLiteral("ç fim");
        for (const QString& ins : {
                 QStringLiteral("insert into MIX (ID, GRANDE, PRECO, TAXA, NOME, MISTO, DADOS, CODIGO) values "
                                "(1, 9223372036854775807, 12.5, 0.1, 'JOÃO DA SILVA', 10, X'4F6C61', '00123')"),
                 QStringLiteral("insert into MIX (ID, GRANDE, PRECO, TAXA, NOME, MISTO, DADOS, CODIGO) values "
                                "(2, -9223372036854775808, 1e300, 1e-7, 'Açaí 🍇 Ltda', 'texto', X'00FF10', '')"),
                 QStringLiteral("insert into MIX (ID, GRANDE, MISTO, DADOS, CODIGO) values "
                                "(3, 9007199254740993, 2.5, X'C3A9', 'emoji 😀')"),
                 // Bytes that are not UTF-8, and a NUL inside a text.
                 QStringLiteral("insert into MIX (ID, GRANDE, PRECO, NOME, CODIGO) values "
                                "(4, 0, 0.005, cast(X'41C328' as text), cast(X'410042' as text))"),
                 QStringLiteral("insert into MIX (ID, PRECO, TAXA, NOME, MISTO) values (5, -7, -2.75, '%1', X'')")
                     .arg(longo),
             })
            ASSERT_TRUE(q.exec(ins)) << q.lastError().text().toStdString();
    }
    // db_ is replaced with an empty QSqlDatabase before removeDatabase, because Qt warns when a
    // handle to the named connection is still alive.
    void TearDown() override {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome_);
    }

    // The same query through QSqlQuery, as the model reads any other connection.
    bool leGenerico(GradeModelo& m, const QString& sql, const QVariantList& valores, QString* erro) {
        m.defineColunas(colunasTela());
        QSqlQuery q(db_);
        // Forward-only, since the model reads the result once from start to end.
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            *erro = q.lastError().text();
            return false;
        }
        for (const QVariant& v : valores)
            q.addBindValue(v);
        if (!q.exec()) {
            *erro = q.lastError().text();
            return false;
        }
        return m.carrega(q, erro);
    }

    test::WorkDir dir_;
    QString nome_;
    QSqlDatabase db_;
};

// Field names in column order, used both to compare layouts and as the list of fields searched.
QStringList campos(const GradeModelo& m) {
    QStringList r;
    for (int c = 0; c < m.columnCount(); ++c)
        r.append(m.coluna(c).campo);
    return r;
}

// Every column, cell, role and text of the two models.
void comparaModelos(const GradeModelo& direto, const GradeModelo& generico) {
    // Columns and row count are asserted first, so the loops below compare cells that match one
    // for one.
    ASSERT_EQ(campos(direto), campos(generico));
    ASSERT_EQ(direto.rowCount(), generico.rowCount());
    for (int c = 0; c < direto.columnCount(); ++c) {
        SCOPED_TRACE(direto.coluna(c).campo.toStdString());
        EXPECT_EQ(direto.coluna(c).visivel, generico.coluna(c).visivel);
        EXPECT_EQ(direto.numerica(c), generico.numerica(c));
        EXPECT_EQ(direto.headerData(c, Qt::Horizontal), generico.headerData(c, Qt::Horizontal));
        for (int r = 0; r < direto.rowCount(); ++r) {
            SCOPED_TRACE(r);
            const QVariant a = direto.valor(r, c), b = generico.valor(r, c);
            // Type and nullness are checked apart from equality, since QVariant equality can hold
            // between different numeric types and a value with equal content but another type must
            // still fail.
            EXPECT_EQ(a.metaType(), b.metaType());
            EXPECT_EQ(a.isNull(), b.isNull());
            EXPECT_EQ(a, b) << a.toString().toStdString() << " / " << b.toString().toStdString();
            EXPECT_EQ(direto.texto(r, c), generico.texto(r, c));
            // Display text, alignment and check state are compared for every cell, covering what a
            // view asks of the model.
            for (int papel : {int(Qt::DisplayRole), int(Qt::TextAlignmentRole), int(Qt::CheckStateRole)})
                EXPECT_EQ(direto.data(direto.index(r, c), papel), generico.data(generico.index(r, c), papel));
        }
    }
}

// Each row is kept as a list of texts, so a mismatch shows the differing cell.
QList<QStringList> linhasVisiveis(const GradeModelo& m) {
    QList<QStringList> r;
    for (int i = 0; i < m.rowCount(); ++i) {
        QStringList l;
        for (int c = 0; c < m.columnCount(); ++c)
            l.append(m.texto(i, c));
        r.append(l);
    }
    return r;
}

// A case name for the trace, the SQL, and the values bound in order to its '?' placeholders.
struct Caso {
    const char* nome;
    QString sql;
    QVariantList valores;
};

TEST_F(LeituraSqlite, QueriesReadDirectlyGiveWhatQSqlQueryGives) {
    // Each case is something the direct read must handle by itself: an empty result, an alias with
    // doubled quotes, a NULL column, bound NULL and quote, names repeated in another case and a
    // trailing semicolon with whitespace.
    const QList<Caso> casos{
        {"whole table", QStringLiteral("select * from MIX order by ID"), {}},
        {"empty result: alignment from declared types",
         QStringLiteral("select * from MIX where ID > 100"), {}},
        {"expressions, quoted alias, NULL column",
         QStringLiteral("select ID, NOME as \"Nome \"\"Curto\"\"\", GRANDE + 1 as G1, count(*) over () as N, "
                        "NULL as VAZIO, MISTO, TAXA * 2 from MIX order by ID desc"),
         {}},
        {"bound values", QStringLiteral("select * from MIX where NOME like ? or ID = ? or TAXA = ? order by ID"),
         {QStringLiteral("Jo%"), 3, 1e-7}},
        {"bound NULL and quote", QStringLiteral("select * from MIX where NOME = ? or NOME is ? or ID >= ?"),
         {QStringLiteral("D'Ávila"), QVariant(QMetaType(QMetaType::QString)), qint64(5)}},
        {"names repeated in another case", QStringLiteral("select ID, id, NOME, nome, PRECO from MIX"), {}},
        {"trailing semicolon", QStringLiteral("select * from MIX order by ID;  \n"), {}},
    };
    // One model reused for every read: a read must leave nothing of the one before.
    GradeModelo direto;
    direto.defineColunas(colunasTela());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QString erroD, erroG;
        // Given the connection, carrega takes the direct SQLite path for these statements, as
        // leituraDireta then confirms.
        const bool okD = direto.carrega(db_, caso.sql, caso.valores, &erroD);
        EXPECT_TRUE(direto.leituraDireta());
        GradeModelo generico;
        const bool okG = leGenerico(generico, caso.sql, caso.valores, &erroG);
        // The generic read is asserted first, so a case that is broken in itself shows QSqlQuery's
        // error.
        ASSERT_TRUE(okG) << erroG.toStdString();
        ASSERT_TRUE(okD) << erroD.toStdString();
        EXPECT_TRUE(direto.carregado());
        comparaModelos(direto, generico);

        // Search over every field, both modes.
        const QStringList todos = campos(direto);
        // The texts include '%' patterns, accents in another case, an emoji, a minus sign and
        // digits of a large integer, so both paths must agree on wildcards, case and how numbers
        // match as text.
        for (ModoPesquisa modo : {ModoPesquisa::Inicio, ModoPesquisa::Qualquer})
            for (const QString& texto : {QStringLiteral("jo"), QStringLiteral("JOÃO"), QStringLiteral("%silva"),
                                         QStringLiteral("9223"), QStringLiteral("açaí"), QStringLiteral("😀"),
                                         QStringLiteral("-7"), QStringLiteral("xxx%fim"), QStringLiteral("ol")}) {
                SCOPED_TRACE(texto.toStdString());
                direto.defineFiltro(texto, todos, modo);
                generico.defineFiltro(texto, todos, modo);
                EXPECT_EQ(linhasVisiveis(direto), linhasVisiveis(generico));
            }
        // The search is cleared because direto is reused by the next case, while generico is
        // created anew each time.
        direto.defineFiltro({}, {}, ModoPesquisa::Inicio);
    }
}

TEST_F(LeituraSqlite, AStagedReadEndsWithWhatAWholeReadGives) {
    const QList<Caso> casos{
        {"whole table", QStringLiteral("select * from MIX order by ID"), {}},
        {"empty result", QStringLiteral("select * from MIX where ID > 100"), {}},
        {"expressions and NULL column",
         QStringLiteral("select ID, NOME, GRANDE + 1 as G1, NULL as VAZIO, MISTO, TAXA * 2 from MIX order by ID desc"),
         {}},
        {"bound values", QStringLiteral("select * from MIX where NOME like ? or ID >= ? order by ID"),
         {QStringLiteral("Jo%"), 3}},
    };
    const QStringList pesquisas{QStringLiteral("jo"), QStringLiteral("%silva"), QStringLiteral("9223"),
                                QStringLiteral("açaí"), QStringLiteral("-7")};
    for (const Caso& caso : casos) {
        GradeModelo generico;
        QString erro;
        ASSERT_TRUE(leGenerico(generico, caso.sql, caso.valores, &erro)) << erro.toStdString();
        // The generic row count fixes the size expected of the first page.
        const int total = generico.rowCount();
        // With the 5 rows of the whole table, page 2 gives rowCount 2 with lendo true, while page
        // 7 gives 5 with lendo false; when the page equals the total, neither lendo check runs.
        for (int pagina : {1, 2, 7, 1000}) {
            SCOPED_TRACE(std::string(caso.nome) + ", page " + std::to_string(pagina));
            GradeModelo etapas;
            etapas.defineColunas(colunasTela());
            etapas.defineLeituraEmEtapas(pagina, pagina);
            QAbstractItemModelTester tester(&etapas, QAbstractItemModelTester::FailureReportingMode::Fatal);
            ASSERT_TRUE(etapas.carrega(db_, caso.sql, caso.valores, &erro)) << erro.toStdString();
            EXPECT_TRUE(etapas.leituraDireta());
            EXPECT_TRUE(etapas.carregado());
            EXPECT_EQ(etapas.rowCount(), std::min(pagina, total));
            if (pagina < total)
                EXPECT_TRUE(etapas.lendo());
            if (pagina > total)
                EXPECT_FALSE(etapas.lendo());
            // Searching while half read, then every slice.
            etapas.defineFiltro(pesquisas.first(), campos(etapas), ModoPesquisa::Qualquer);
            while (etapas.leFatia()) {
            }
            etapas.defineFiltro({}, {}, ModoPesquisa::Inicio);
            comparaModelos(etapas, generico);
            for (const QString& texto : pesquisas) {
                SCOPED_TRACE(texto.toStdString());
                etapas.defineFiltro(texto, campos(etapas), ModoPesquisa::Qualquer);
                generico.defineFiltro(texto, campos(generico), ModoPesquisa::Qualquer);
                EXPECT_EQ(linhasVisiveis(etapas), linhasVisiveis(generico));
            }
            generico.defineFiltro({}, {}, ModoPesquisa::Inicio);
        }
    }
}

TEST_F(LeituraSqlite, FixtureValuesSurviveTheDirectRead) {
    // The comparison above would pass if both paths lost the same thing.
    GradeModelo m;
    m.defineColunas({});
    ASSERT_TRUE(m.carrega(db_, QStringLiteral("select * from MIX order by ID")));
    ASSERT_TRUE(m.leituraDireta());
    ASSERT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.valor(0, QStringLiteral("GRANDE")).toLongLong(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(m.valor(1, QStringLiteral("GRANDE")).toLongLong(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(m.valor(2, QStringLiteral("GRANDE")).toLongLong(), 9007199254740993LL);
    EXPECT_EQ(m.valor(1, QStringLiteral("NOME")).toString(), QStringLiteral("Açaí 🍇 Ltda"));
    EXPECT_EQ(m.valor(1, QStringLiteral("CODIGO")).toString(), QString());
    EXPECT_FALSE(m.valor(1, QStringLiteral("CODIGO")).isNull());  // empty text is not NULL
    EXPECT_TRUE(m.valor(2, QStringLiteral("NOME")).isNull());
    EXPECT_EQ(m.valor(3, QStringLiteral("CODIGO")).toString(), QStringView(u"A\0B", 3));
    EXPECT_EQ(m.valor(4, QStringLiteral("NOME")).toString(), QString(300, QLatin1Char('x')) + QStringLiteral("ç fim"));
    // The display text of 1e-7 uses a decimal comma and plain digits, not an exponent.
    EXPECT_EQ(m.texto(1, m.colunaDe(QStringLiteral("TAXA"))), QStringLiteral("0,0000001"));
    EXPECT_EQ(m.valor(0, QStringLiteral("DADOS")).toString(), QStringLiteral("Ola"));
    EXPECT_EQ(m.valor(2, QStringLiteral("DADOS")).toString(), QStringLiteral("é"));
    // A column mixing numbers and text is left-aligned; numbers alone right.
    EXPECT_FALSE(m.numerica(m.colunaDe(QStringLiteral("MISTO"))));
    EXPECT_TRUE(m.numerica(m.colunaDe(QStringLiteral("GRANDE"))));
    EXPECT_TRUE(m.numerica(m.colunaDe(QStringLiteral("NADA_INT"))));
    // All-NULL columns take alignment from the declared type alone: INTEGER counts as numeric,
    // BIGINT does not.
    EXPECT_FALSE(m.numerica(m.colunaDe(QStringLiteral("NADA_BIG"))));
}

// None of these go through the direct read, so success, error text, carregado and every cell must
// equal what QSqlQuery gives.
TEST_F(LeituraSqlite, OtherStatementsGoThroughQSqlQueryWithItsResultsAndErrors) {
    const QList<Caso> casos{
        {"two statements", QStringLiteral("select 1 as a; select 2 as b"), {}},
        {"missing table", QStringLiteral("select * from NAO_EXISTE"), {}},
        {"syntax error", QStringLiteral("select from where"), {}},
        {"value missing for a placeholder", QStringLiteral("select * from MIX where ID = ?"), {}},
        {"value type bound by the driver's own rules",
         QStringLiteral("select * from MIX where ID <> ? order by ID"), {QDate(2024, 1, 2)}},
        {"named placeholder", QStringLiteral("select * from MIX where ID = :id"), {2}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        GradeModelo direto;
        direto.defineColunas(colunasTela());
        QString erroD, erroG;
        const bool okD = direto.carrega(db_, caso.sql, caso.valores, &erroD);
        EXPECT_FALSE(direto.leituraDireta());
        GradeModelo generico;
        const bool okG = leGenerico(generico, caso.sql, caso.valores, &erroG);
        EXPECT_EQ(okD, okG);
        EXPECT_EQ(erroD, erroG);
        EXPECT_EQ(direto.carregado(), okD);
        comparaModelos(direto, generico);
    }
}

// A writing statement with RETURNING leaves the direct path, and the count of 1 afterwards shows
// the insert ran only once.
TEST_F(LeituraSqlite, AStatementThatWritesRunsOnce) {
    GradeModelo m;
    QString erro;
    ASSERT_TRUE(m.carrega(db_, QStringLiteral("insert into MIX (ID, NOME) values (99, 'novo') returning ID, NOME"),
                          {}, &erro))
        << erro.toStdString();
    EXPECT_FALSE(m.leituraDireta());
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("novo"));
    QSqlQuery q(db_);
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from MIX where ID = 99")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(LeituraSqlite, AnotherPrecisionPolicyIsLeftToTheDriver) {
    // The model must show what the driver gives under the connection's policy.
    db_.setNumericalPrecisionPolicy(QSql::LowPrecisionInt32);
    GradeModelo direto;
    direto.defineColunas(colunasTela());
    ASSERT_TRUE(direto.carrega(db_, QStringLiteral("select * from MIX order by ID")));
    EXPECT_FALSE(direto.leituraDireta());
    GradeModelo generico;
    QString erro;
    ASSERT_TRUE(leGenerico(generico, QStringLiteral("select * from MIX order by ID"), {}, &erro));
    comparaModelos(direto, generico);
    // Under this policy the driver turns decimals into whole numbers.
    EXPECT_NE(direto.valor(0, QStringLiteral("PRECO")).metaType(), QMetaType::fromType<double>());
}

TEST_F(LeituraSqlite, AFileKeepingTextAsUtf16ReadsTheSame) {
    const QString nome = nome_ + QStringLiteral("-16");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(dir_.file(QStringLiteral("utf16.db3")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("pragma encoding = 'UTF-16le'")));
        ASSERT_TRUE(q.exec(QStringLiteral("create table T (ID INTEGER, NOME VARCHAR(40))")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into T values (1, 'JOÃO 🍇'), (2, ''), (3, NULL), (4, 'abc')")));
        GradeModelo direto, generico;
        direto.defineColunas({});
        ASSERT_TRUE(direto.carrega(db, QStringLiteral("select * from T order by ID")));
        EXPECT_TRUE(direto.leituraDireta());
        QSqlQuery g(db);
        ASSERT_TRUE(g.exec(QStringLiteral("select * from T order by ID")));
        // Loading from a QSqlQuery already run gives the generic path without the fixture's column
        // list.
        ASSERT_TRUE(generico.carrega(g));
        comparaModelos(direto, generico);
        EXPECT_EQ(direto.texto(0, 1), QStringLiteral("JOÃO 🍇"));
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

TEST_F(LeituraSqlite, AClosedConnectionFailsAsBefore) {
    // On a closed connection, carrega fails without loading rows, and carregado stays false.
    db_.close();
    GradeModelo m;
    m.defineColunas(colunasTela());
    QString erro;
    EXPECT_FALSE(m.carrega(db_, QStringLiteral("select * from MIX"), {}, &erro));
    EXPECT_FALSE(m.leituraDireta());
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(m.carregado());
}

}  // namespace
