// The import through the "Importação" tile against a real MariaDB server
// holding the demo company.
#include <QProgressBar>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QLineEdit>
#include <QSet>
#include <QSqlRecord>
#include <memory>

#include <gtest/gtest.h>

#include "MessageRecorder.h"
#include "ServidorTeste.h"
#include "ShellTeste.h"
#include "TestDirs.h"
#include "data/SettingsService.h"
#include "sync/Form_Sincroniza.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tv::test {
namespace {

qint64 contaLocal(Tdm& dm, const QString& tabela) {
    QSqlQuery q(dm.conLite());
    if (!q.exec(QStringLiteral("select count(*) from \"%1\"").arg(tabela)) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

QString retratoLocal(Tdm& dm) {
    QString r;
    for (const QString& t : {QStringLiteral("DADOS"), QStringLiteral("CLIENTES"), QStringLiteral("ITEM"),
                             QStringLiteral("SIGRUPO")}) {
        QSqlQuery q(dm.conLite());
        if (!q.exec(QStringLiteral("select * from \"%1\" order by rowid").arg(t)))
            continue;
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r += q.value(i).toString() + QLatin1Char('|');
        r += QLatin1Char('\n');
    }
    return r;
}

// A configured installation pointing at a fresh copy of the demo company.
class TelaSincronizaServidor : public ::testing::Test {
protected:
    void SetUp() override {
        banco.carregaDemo();
        ASSERT_TRUE(tv::GravaDadosVendedor(shell.dm(), shell.settings(), banco.provisionamento(3), {}));
        ASSERT_TRUE(shell.settings().CNPJ_Emp.isEmpty());  // the save leaves it to the import
        mensagensTeste.limpa();
        tela = std::make_unique<TFrm_Sincroniza>(shell);
        tela->show();
    }

    MessageRecorder mensagensTeste;
    WorkDir dir;
    BancoServidor banco{servidorCompartilhado()};
    ShellTeste shell{dir.path()};
    std::unique_ptr<TFrm_Sincroniza> tela;
};

TEST_F(TelaSincronizaServidor, ImportacaoPeloTile) {
    const QString empresaServidor = banco.valor(QStringLiteral("select EMPRESA from DADOSSIS"));
    const QString cnpjServidor = banco.valor(QStringLiteral("select CNPJ from DADOSSIS"));
    const qint64 clientesServidor =
        banco.valor(QStringLiteral("select count(*) from clientes where VENDEDOR = 3")).toLongLong();
    ASSERT_GT(clientesServidor, 0);
    TFrm_Sincroniza& t = *tela;

    // What the window shows while the import runs: a zero timer fires at
    // every moment the import lets the window process events.
    QSet<QString> textosVistos;
    bool progressoVisto = false;
    bool tileHabilitadoDurante = false;
    int observacoes = 0;
    QTimer observador;
    observador.setInterval(0);
    QObject::connect(&observador, &QTimer::timeout, [&] {
        if (!t.emOperacao())
            return;
        ++observacoes;
        textosVistos.insert(t.textoStatus());
        progressoVisto = progressoVisto || (t.barraProgresso()->isVisible() && t.barraProgresso()->maximum() > 0);
        tileHabilitadoDurante = tileHabilitadoDurante || t.img_Importacao()->isEnabled();
    });
    observador.start();

    mensagensTeste.responde({QStringLiteral("1")});
    t.onImportacaoClick();
    observador.stop();

    const QString todas = mensagensTeste.textos().join(QLatin1Char('\n'));
    EXPECT_TRUE(mensagensTeste.contem(QStringLiteral("Importação Concluída com Sucesso."))) << todas.toStdString();
    EXPECT_EQ(t.corStatus(), kCorFinalizou) << t.textoStatus().toStdString();
    EXPECT_EQ(t.textoStatus(), QStringLiteral("Finalizado"));
    EXPECT_TRUE(t.img_Importacao()->isEnabled());
    EXPECT_EQ(t.paginaAtual(), TFrm_Sincroniza::Pagina::Sincronismo);
    EXPECT_TRUE(t.textoRodape().startsWith(QStringLiteral("Tempo:")));

    // The window kept working during the import, with the tile disabled.
    EXPECT_GT(observacoes, 0);
    EXPECT_FALSE(tileHabilitadoDurante);
    EXPECT_TRUE(textosVistos.contains(QStringLiteral("Importando Outras Tabelas")));
    EXPECT_TRUE(progressoVisto);

    // The settings were reloaded from the imported row, and the page shows them.
    EXPECT_EQ(shell.settings().CNPJ_Emp, cnpjServidor);
    EXPECT_EQ(t.wedtEmpresa()->text(), empresaServidor);
    EXPECT_EQ(contaLocal(shell.dm(), QStringLiteral("CLIENTES")), clientesServidor);
}

// The company is publishing: the import refuses before touching anything, and
// the circle says so instead of staying on "Aguarde Conectando a Web".
TEST_F(TelaSincronizaServidor, EmpresaExportandoRecusaEFicaVermelho) {
    banco.executa(QStringLiteral("update STATUS set EXPORTANDO = 'S' where CODIGO = '1'"));
    ASSERT_EQ(banco.valor(QStringLiteral("select EXPORTANDO from STATUS where CODIGO = '1'")), QStringLiteral("S"));
    const QString antes = retratoLocal(shell.dm());

    mensagensTeste.responde({QStringLiteral("1")});
    tela->onImportacaoClick();

    EXPECT_TRUE(mensagensTeste.contem(QStringLiteral("A Empresa esta exportando as informações")))
        << mensagensTeste.textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tela->corStatus(), kCorErro);
    EXPECT_NE(tela->textoStatus(), QStringLiteral("Aguarde Conectando a Web"));
    EXPECT_TRUE(tela->img_Importacao()->isEnabled());
    EXPECT_EQ(tela->paginaAtual(), TFrm_Sincroniza::Pagina::Sincronismo);
    EXPECT_TRUE(shell.dm().conLite().isOpen());
    EXPECT_EQ(retratoLocal(shell.dm()), antes);
}

}  // namespace
}  // namespace tv::test
