// A long local list read in stages: what the views see while rows arrive, and
// that nothing the data module does in the meantime (a transaction, closing
// the file for the backup, a rollback) finds a statement left open or leaves
// the list short.
#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QScrollBar>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>

#include "MessageRecorder.h"
#include "TestDirs.h"
#include "data/LeiturasAbertas.h"
#include "data/SettingsService.h"
#include "data/Transacao.h"
#include "data/sdm.h"
#include "grid/ExportaGrade.h"
#include "grid/Grade.h"

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace tv;

namespace {

constexpr int kLinhas = 3000;
// The staged and whole reads use the same ORDER BY, so rows line up one for one; ID breaks ties
// between equal names.
const QString kSql = QStringLiteral("select * from LISTA order by NOME, ID");

sqlite3* handle(const QSqlDatabase& db) {
    // The QSQLITE driver's handle() is a QVariant holding the sqlite3 pointer, which lets the test
    // call SQLite's own API on the same connection.
    return *static_cast<sqlite3* const*>(db.driver()->handle().constData());
}

// Statements of the connection that are still stepping.
int comandosAbertos(const QSqlDatabase& db) {
    // sqlite3_next_stmt walks every prepared statement of the connection, but only those
    // sqlite3_stmt_busy reports as mid-step are counted, so statements that are finished or reset
    // do not count; a staged read with its cursor open counts 1.
    int n = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(handle(db), nullptr); st; st = sqlite3_next_stmt(handle(db), st))
        n += sqlite3_stmt_busy(st) ? 1 : 0;
    return n;
}

// Each row is flattened to its display texts joined by '|', so two models compare with one
// QStringList equality that also checks row order.
QStringList linhas(const GradeModelo& m) {
    QStringList r;
    for (int i = 0; i < m.rowCount(); ++i) {
        QStringList l;
        for (int c = 0; c < m.columnCount(); ++c)
            l.append(m.texto(i, c));
        r.append(l.join(QLatin1Char('|')));
    }
    return r;
}

void esperaLeitura(GradeModelo& m) {
    // processEvents lets the model read its remaining slices; the cap stops an endless loop if
    // lendo never clears, and the assert then fails the test.
    for (int i = 0; i < 100000 && m.lendo(); ++i)
        QCoreApplication::processEvents();
    ASSERT_FALSE(m.lendo());
}

class LeituraEmEtapas : public ::testing::Test {
protected:
    void SetUp() override {
        // Tdm opens its local SQLite file inside the work directory; conLite is the connection
        // that every read in these tests uses.
        dm_ = std::make_unique<Tdm>(dir_.path());
        ASSERT_TRUE(dm_->conLite().isOpen());
        QSqlQuery q(dm_->conLite());
        ASSERT_TRUE(q.exec(QStringLiteral("create table LISTA (ID INTEGER primary key, NOME VARCHAR(40), "
                                          "VALOR NUMERIC(15,2), CIDADE VARCHAR(30))")));
        // One explicit transaction wraps all 3000 inserts, so they are committed at once rather
        // than each in its own transaction.
        ASSERT_TRUE(q.exec(QStringLiteral("begin")));
        q.prepare(QStringLiteral("insert into LISTA values (?, ?, ?, ?)"));
        for (int i = 1; i <= kLinhas; ++i) {
            q.addBindValue(i);
            // Names spread over the alphabet so a search hits early and late rows.
            q.addBindValue(QStringLiteral("%1 CLIENTE %2").arg(QChar(u'A' + (i * 7) % 26)).arg(i));
            // One value far down is text: the column is left-aligned in the end.
            q.addBindValue(i == kLinhas - 5 ? QVariant(QStringLiteral("n/d")) : QVariant(i * 1.25));
            // Multiples of 3 get Jundiaí (1000 of the 3000 rows) and the rest São Paulo, so the
            // accented city search hits rows all through the list.
            q.addBindValue(i % 3 ? QStringLiteral("São Paulo") : QStringLiteral("Jundiaí"));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        ASSERT_TRUE(q.exec(QStringLiteral("commit")));
        inteiro_.defineColunas({});
        // Without defineLeituraEmEtapas, carrega reads every row before it returns, so inteiro_ is
        // the reference each staged read is compared with.
        ASSERT_TRUE(inteiro_.carrega(dm_->conLite(), kSql));
        ASSERT_EQ(inteiro_.rowCount(), kLinhas);
        ASSERT_FALSE(inteiro_.lendo());
    }

    // A model of the list with its first page in and the rest still to read.
    std::unique_ptr<GradeModelo> abreEmEtapas(int pagina = 50, int fatia = 100) {
        auto m = std::make_unique<GradeModelo>();
        m->defineColunas({});
        // pagina rows are read inside carrega itself and later reads fetch fatia rows at a time,
        // so with the defaults 50 rows are present and 2950 are pending.
        m->defineLeituraEmEtapas(pagina, fatia);
        EXPECT_TRUE(m->carrega(dm_->conLite(), kSql));
        EXPECT_TRUE(m->lendo());
        EXPECT_EQ(m->rowCount(), pagina);
        // leiturasAbertas counts the reads registered under the connection name; exactly one
        // proves that the half-read model is known to the data module.
        EXPECT_EQ(leiturasAbertas(dm_->conLite().connectionName()), 1);
        return m;
    }

    // Messages recorded during the test; the data-module test expects none at the end.
    test::MessageRecorder recorder_;
    test::WorkDir dir_;
    // Members are destroyed in reverse order, so inteiro_ and dm_ go before dir_ and the database
    // file is closed before the work directory is removed.
    std::unique_ptr<Tdm> dm_;
    GradeModelo inteiro_;  // the same list read whole
};

TEST_F(LeituraEmEtapas, TheEventLoopBringsTheRestAndTheListEqualsAWholeRead) {
    auto m = abreEmEtapas(200, 0);
    // With Fatal reporting, any row insertion signal that breaks the model rules while rows arrive
    // stops the test at once.
    QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int valor = m->colunaDe(QStringLiteral("VALOR"));
    // The single text value sits at row 2995, far beyond the 200-row first page, so numerica must
    // change from true to false once the rest is read.
    EXPECT_TRUE(m->numerica(valor));  // the first page holds numbers only
    int concluidas = 0;
    QObject::connect(m.get(), &GradeModelo::leituraConcluida, [&] { ++concluidas; });
    esperaLeitura(*m);
    EXPECT_EQ(concluidas, 1);
    EXPECT_EQ(linhas(*m), linhas(inteiro_));
    EXPECT_FALSE(m->numerica(valor));
    // Alignment must be worked out again after the late text value arrives, ending equal to the
    // whole read's left alignment.
    EXPECT_EQ(m->data(m->index(0, valor), Qt::TextAlignmentRole),
              inteiro_.data(inteiro_.index(0, valor), Qt::TextAlignmentRole));
    EXPECT_EQ(leiturasAbertas(dm_->conLite().connectionName()), 0);
    EXPECT_EQ(comandosAbertos(dm_->conLite()), 0);
}

TEST_F(LeituraEmEtapas, ASearchTypedBetweenSlicesEndsAsTheSearchOverTheWholeList) {
    const QStringList campos{QStringLiteral("NOME"), QStringLiteral("CIDADE")};
    struct Caso {
        const char* nome;
        QString texto;
        ModoPesquisa modo;
    };
    for (const Caso& caso : {Caso{"start", QStringLiteral("c"), ModoPesquisa::Inicio},
                             Caso{"anywhere, accented", QStringLiteral("jundiaí"), ModoPesquisa::Qualquer},
                             Caso{"pattern", QStringLiteral("%cliente 29%"), ModoPesquisa::Qualquer},
                             Caso{"nothing", QStringLiteral("zzz"), ModoPesquisa::Inicio}}) {
        SCOPED_TRACE(caso.nome);
        auto m = abreEmEtapas(40, 300);
        QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // leFatia reads one slice at once without the event loop; the loop below keeps calling it
        // until it returns false.
        m->leFatia();
        m->defineFiltro(caso.texto, campos, caso.modo);
        // Cleared and typed again while rows keep arriving.
        m->leFatia();
        m->defineFiltro({}, campos, caso.modo);
        // 40 + 2 × 300 = 640: the first page plus the two slices read so far, all shown again once
        // the search is cleared, so filtering never dropped rows that had been read.
        EXPECT_EQ(m->rowCount(), 40 + 2 * 300);
        m->defineFiltro(caso.texto, campos, caso.modo);
        // Rows that arrive after the search is set must be filtered as they come in, so the end
        // result matches filtering the whole list.
        while (m->leFatia()) {
        }
        inteiro_.defineFiltro(caso.texto, campos, caso.modo);
        EXPECT_EQ(linhas(*m), linhas(inteiro_));
        EXPECT_EQ(m->textoFiltro(), caso.texto);
        // inteiro_ is shared by every case, so its search is cleared before the next case filters
        // it again.
        inteiro_.defineFiltro({}, campos, caso.modo);
    }
}

TEST_F(LeituraEmEtapas, TheCurrentRowAndTheScrollStayWhileRowsArrive) {
    auto m = abreEmEtapas(200, 100);
    Grade grade;
    grade.defineModelo(m.get());
    grade.resize(600, 400);
    grade.show();
    QCoreApplication::processEvents();  // lays the view out (and reads a slice)
    ASSERT_TRUE(m->lendo());
    // Row 120 is inside the 200-row first page, so it exists before the rest arrives.
    grade.setCurrentIndex(m->index(120, 0));
    grade.verticalScrollBar()->setValue(grade.verticalScrollBar()->maximum() / 2);
    const int rolagem = grade.verticalScrollBar()->value();
    ASSERT_GT(rolagem, 0);
    // The ID at row 120 identifies the record, so the later check proves the same record is still
    // current and not merely the same row number.
    const QVariant chave = m->valor(120, QStringLiteral("ID"));
    esperaLeitura(*m);
    ASSERT_EQ(m->rowCount(), kLinhas);
    EXPECT_EQ(grade.currentIndex().row(), 120);
    EXPECT_EQ(m->valor(grade.currentIndex().row(), QStringLiteral("ID")), chave);
    // The scroll value must stay where it was although rows keep arriving and the maximum grows.
    EXPECT_EQ(grade.verticalScrollBar()->value(), rolagem);
    EXPECT_GT(grade.verticalScrollBar()->maximum(), rolagem);
}

TEST_F(LeituraEmEtapas, AnExportInTheMiddleWritesEveryRow) {
    auto m = abreEmEtapas();
    QList<int> colunas;
    for (int c = 0; c < m->columnCount(); ++c)
        colunas.append(c);
    QBuffer saida;
    saida.open(QIODevice::WriteOnly);
    QString erro;
    // Exporting a half-read model first reads the rest, which the lendo check right after
    // confirms.
    ASSERT_TRUE(exportaCsv(*m, colunas, saida, &erro)) << erro.toStdString();
    EXPECT_FALSE(m->lendo());
    QBuffer esperado;
    esperado.open(QIODevice::WriteOnly);
    ASSERT_TRUE(exportaCsv(inteiro_, colunas, esperado, &erro));
    EXPECT_EQ(saida.data(), esperado.data());
    // One more line end than rows: 3001 for 3000 rows.
    EXPECT_EQ(saida.data().count('\n'), kLinhas + 1);
}

// What the data module does while a list is half read.
TEST_F(LeituraEmEtapas, TheDataModuleFinishesOpenReadsBeforeItClosesBeginsOrEnds) {
    // The name is taken once so every case is checked against the same registration, including the
    // case that closes and reopens the file.
    const QString conexao = dm_->conLite().connectionName();
    struct Caso {
        const char* nome;
        std::function<void()> faz;
    };
    const QList<Caso> casos{
        {"transaction committed",
         [&] {
             Transacao t(dm_->conLite());
             ASSERT_TRUE(t.ativa()) << t.erro().toStdString();
             QSqlQuery q(dm_->conLite());
             ASSERT_TRUE(q.exec(QStringLiteral("update LISTA set CIDADE = CIDADE where ID = 1")));
             ASSERT_TRUE(t.commit()) << t.erro().toStdString();
         }},
        {"transaction rolled back",
         [&] {
             Transacao t(dm_->conLite());
             QSqlQuery q(dm_->conLite());
             ASSERT_TRUE(q.exec(QStringLiteral("create table TEMPORARIA (X)")));
             ASSERT_TRUE(q.exec(QStringLiteral("insert into LISTA (ID, NOME) values (99999, 'AAA')")));
             ASSERT_TRUE(t.rollback()) << t.erro().toStdString();
         }},
        {"file closed and reopened", [&] {
             dm_->fechaConLite();
             // Closing must leave no error on the connection; sqlite3_close refuses to close while
             // a statement is still unfinalized, so a clean close shows that the half-read list
             // let go of its statement.
             EXPECT_FALSE(dm_->conLite().lastError().isValid()) << dm_->conLite().lastError().text().toStdString();
             ASSERT_TRUE(dm_->abreConLite()) << dm_->ultimoErroLite().toStdString();
         }},
        {"schema upgrade",
         [&] { ASSERT_TRUE(dm_->addCampoTabelaLocal(QStringLiteral("CLIENTES"), QStringLiteral("EXTRA_T"),
                                                    QStringLiteral("VARCHAR(5)"), QString())); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto m = abreEmEtapas();
        // The one busy statement is the model's open cursor, so the case that follows starts with
        // a read truly pending.
        ASSERT_EQ(comandosAbertos(dm_->conLite()), 1);
        caso.faz();
        // The checks follow caso.faz with no event loop in between, so the data module must finish
        // the pending read as part of its own action.
        EXPECT_FALSE(m->lendo());
        EXPECT_EQ(leiturasAbertas(conexao), 0);
        EXPECT_EQ(comandosAbertos(dm_->conLite()), 0);
        EXPECT_EQ(linhas(*m), linhas(inteiro_));
    }
    // No case may log a message, not even one that still ends with the whole list.
    EXPECT_TRUE(recorder_.registros().isEmpty());
}

TEST_F(LeituraEmEtapas, TheBackupCopiesTheFileWhileAListIsHalfRead) {
    auto m = abreEmEtapas();
    // backUp is given the Tdm, whose connection holds the half-read statement; the read must end
    // complete and the connection stay open.
    ASSERT_NO_THROW(backUp(*dm_));
    EXPECT_FALSE(m->lendo());
    EXPECT_EQ(linhas(*m), linhas(inteiro_));
    ASSERT_TRUE(dm_->conLite().isOpen());
    // The copy is a whole database with every row.
    {
        QSqlDatabase copia = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copia"));
        copia.setDatabaseName(dir_.file(QStringLiteral("BackUp/QVBD.DB3")));
        ASSERT_TRUE(copia.open());
        QSqlQuery q(copia);
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from LISTA")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), kLinhas);
        copia.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copia"));
}

TEST_F(LeituraEmEtapas, WhatHappensUnderTheReadOutsideTheDataModuleStillEndsWithTheWholeList) {
    struct Caso {
        const char* nome;
        std::function<void()> faz;
        bool falhaLeitura;  // the open statement fails: the list is read again whole
    };
    const QList<Caso> casos{
        {"rollback of a schema change, not through Transacao",
         [&] {
             QSqlQuery q(dm_->conLite());
             ASSERT_TRUE(q.exec(QStringLiteral("begin")));
             ASSERT_TRUE(q.exec(QStringLiteral("create table OUTRA (X)")));
             ASSERT_TRUE(q.exec(QStringLiteral("rollback")));
         },
         false},
        {"statement interrupted", [&] { sqlite3_interrupt(handle(dm_->conLite())); }, true},
    };
    const QStringList campos{QStringLiteral("NOME")};
    // inteiro_ is filtered once with the same "b" search for both cases, so it is the expected
    // result of each filtered staged read.
    inteiro_.defineFiltro(QStringLiteral("b"), campos, ModoPesquisa::Inicio);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto m = abreEmEtapas(50, 100);
        QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        m->leFatia();
        // The search is set after one slice and before the disturbance, so it must persist through
        // the re-read and keep its text.
        m->defineFiltro(QStringLiteral("b"), campos, ModoPesquisa::Inicio);
        caso.faz();
        esperaLeitura(*m);
        EXPECT_EQ(m->leituraDireta(), !caso.falhaLeitura);
        EXPECT_EQ(linhas(*m), linhas(inteiro_));
        EXPECT_GT(m->rowCount(), 0);
        EXPECT_EQ(m->textoFiltro(), QStringLiteral("b"));
        EXPECT_EQ(comandosAbertos(dm_->conLite()), 0);
        EXPECT_EQ(leiturasAbertas(dm_->conLite().connectionName()), 0);
    }
}

TEST_F(LeituraEmEtapas, DeletingTheModelMidReadLeavesNoOpenStatement) {
    const QString conexao = dm_->conLite().connectionName();
    {
        auto m = abreEmEtapas();
        // One slice is read so the statement is mid-step when the model is destroyed at the end of
        // the block.
        m->leFatia();
        ASSERT_EQ(comandosAbertos(dm_->conLite()), 1);
    }
    EXPECT_EQ(leiturasAbertas(conexao), 0);
    EXPECT_EQ(comandosAbertos(dm_->conLite()), 0);
    // A new read on the same model also drops the old statement.
    auto m = abreEmEtapas();
    // A new carrega on a model with a read still pending must drop the old statement before
    // running the new query.
    ASSERT_TRUE(m->carrega(dm_->conLite(), QStringLiteral("select ID from LISTA where ID < 3")));
    EXPECT_FALSE(m->lendo());
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(comandosAbertos(dm_->conLite()), 0);
    EXPECT_EQ(leiturasAbertas(conexao), 0);
    // Closing with SQLite's own call proves nothing holds the file.
    QSqlQuery(dm_->conLite()).exec(QStringLiteral("select 1"));
    // The temporary query above is destroyed at the end of its own statement, so the close below
    // fails only if a model statement is still open.
    dm_->fechaConLite();
    EXPECT_FALSE(dm_->conLite().lastError().isValid());
}

}  // namespace
