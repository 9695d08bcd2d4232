// The transaction guard over a real database file: what lands, what does not,
// and a start that fails because another connection holds the write lock.
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include "ApoioDados.h"
#include "MessageRecorder.h"
#include "TestDirs.h"
#include "data/Transacao.h"
#include "data/sdm.h"

using namespace tv;
using namespace tv::test;

namespace {

class TransacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<Tdm>(dir.path());
        ASSERT_TRUE(dm->conLite().isOpen());
        QSqlQuery q(dm->conLite());
        ASSERT_TRUE(q.exec("CREATE TABLE T (V INTEGER)"));
    }
    void insere(int v) {
        QSqlQuery q(dm->conLite());
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO T VALUES (%1)").arg(v)));
    }
    QStringList linhas() { return BancoBruto(dir.file("QVBD.DB3")).linhas("SELECT V FROM T ORDER BY V"); }

    MessageRecorder rec;
    WorkDir dir;
    std::unique_ptr<Tdm> dm;
};

}  // namespace

TEST_F(TransacaoTest, SoOCommitGravaEODestrutorDesfazOResto) {
    {
        Transacao t(dm->conLite());
        ASSERT_TRUE(t.ativa()) << t.erro().toStdString();
        insere(1);
        EXPECT_TRUE(t.commit());
        EXPECT_FALSE(t.ativa());
    }
    {
        Transacao t(dm->conLite());
        ASSERT_TRUE(t.ativa());
        insere(2);
    }  // gone without a commit
    {
        Transacao t(dm->conLite());
        insere(3);
        EXPECT_TRUE(t.rollback());
        EXPECT_FALSE(t.commit());  // nothing left to commit
    }
    EXPECT_EQ(linhas(), QStringList{"1"});
    // The connection is usable after every path, outside any transaction.
    insere(4);
    EXPECT_EQ(linhas(), (QStringList{"1", "4"}));
}

TEST_F(TransacaoTest, InicioRecusadoDizPorQueENaoDesfazNada) {
    insere(1);
    QSqlDatabase fechada = QSqlDatabase::addDatabase("QSQLITE", "transacao_fechada");
    {
        Transacao t(fechada);
        EXPECT_FALSE(t.ativa());
        EXPECT_FALSE(t.erro().isEmpty());
        EXPECT_FALSE(t.commit());
    }
    fechada = QSqlDatabase();
    QSqlDatabase::removeDatabase("transacao_fechada");

    // A transaction already open on the connection: the guard's begin fails
    // and it must not roll back the outer one when it goes.
    ASSERT_TRUE(dm->conLite().transaction());
    insere(2);
    {
        Transacao t(dm->conLite());
        EXPECT_FALSE(t.ativa());
        EXPECT_FALSE(t.erro().isEmpty());
    }
    ASSERT_TRUE(dm->conLite().commit());
    EXPECT_EQ(linhas(), (QStringList{"1", "2"}));
}
