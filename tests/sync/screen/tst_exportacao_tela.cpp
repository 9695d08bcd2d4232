// The export through the "Exportação" tile, and the pending-orders badges on
// that tile and on the main window's "Sincronismo" tile, against a real
// MariaDB server holding the demo company.
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include <gtest/gtest.h>

#include "AmbienteExportacao.h"
#include "MessageRecorder.h"
#include "ServidorTeste.h"
#include "ShellTeste.h"
#include "TestDirs.h"
#include "app/Form_Principal.h"
#include "data/SettingsService.h"
#include "sync/Form_Sincroniza.h"
#include "sync/SeloPendentes.h"
#include "sync/uExportarPedidos.h"

namespace tv::test {
namespace {

// Returns empty both when the tile has no badge and when the badge is hidden, so "nothing pending"
// compares equal to QString().
QString seloDe(QAbstractButton* tile) {
    QLabel* selo = seloPendentes(tile);
    return selo && !selo->isHidden() ? selo->text() : QString();
}

// Each local order as "number:LOTE_WEB:STATUS_PED".
QStringList estadoPedidos(Tdm& dm) {
    QStringList r;
    QSqlQuery q(dm.conLite());
    // ifnull turns the null batch of a never-exported order into an empty middle field, so such an
    // order reads as its number, "::", then its status.
    q.exec(QStringLiteral("select CODIGO_PED, ifnull(LOTE_WEB, ''), STATUS_PED from PEDIDOS order by CODIGO_PED"));
    while (q.next())
        r << QStringLiteral("%1:%2:%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return r;
}

// A configured installation with three pending orders and one sent earlier.
class TelaExportacao : public ::testing::Test {
protected:
    void SetUp() override {
        banco.carregaDemo();
        // The settings row is saved and loaded before any order is written or the screen is built,
        // so the screen starts on a loaded, configured installation.
        ASSERT_TRUE(GravaDadosVendedor(shell.dm(), shell.settings(), banco.provisionamento(3), {}));
        ASSERT_TRUE(BuscaDadosVendedor(shell.dm(), shell.settings()));
        // Orders 1 to 3 get no batch, which makes them the pending ones. The name holds an
        // apostrophe, a semicolon and an accented letter, and the server must store it exactly as
        // typed.
        for (qint64 c : {1, 2, 3}) {
            PedidoTeste p;
            p.codigo = c;
            p.codMapa = int(c);
            p.nome = QStringLiteral("Cliente d'Ávila; %1").arg(c);
            gravaPedidoTeste(shell.dm(), p);
        }
        // Order 4 already carries batch 77, so it is not pending and must keep that batch through
        // any export.
        PedidoTeste enviado;
        enviado.codigo = 4;
        enviado.lote = 77;
        gravaPedidoTeste(shell.dm(), enviado);
        // Messages raised by the setup are dropped, so each test sees only its own.
        mensagensTeste.limpa();
        // The screen is built after the orders exist, so its first badge count includes all three
        // pending orders.
        tela = std::make_unique<TFrm_Sincroniza>(shell);
        tela->show();
    }

    // Members are built in declaration order: the directory exists before the shell that takes its
    // path. They are destroyed in reverse, so the screen goes first.
    MessageRecorder mensagensTeste;
    WorkDir dir;
    BancoServidor banco{servidorCompartilhado()};
    ShellTeste shell{dir.path()};
    std::unique_ptr<TFrm_Sincroniza> tela;
};

TEST_F(TelaExportacao, TileSoHabilitadoComExportadorEComSeloDosPendentes) {
    QToolButton* tile = tela->img_Exportacao();
    ASSERT_EQ(tile->objectName(), QStringLiteral("img_Exportacao"));
    // With no exporter installed the tile stays disabled; defineExportador is what enables it.
    EXPECT_FALSE(tile->isEnabled());
    tela->defineExportador(&ExportaPedidos);
    EXPECT_TRUE(tile->isEnabled());
    // The count is a badge; the caption stays the tile's own.
    EXPECT_EQ(seloDe(tile), QStringLiteral("3"));
    EXPECT_EQ(tile->text(), QStringLiteral("Exportação"));
}

TEST_F(TelaExportacao, RespostaNaoNaoExportaNada) {
    tela->defineExportador(&ExportaPedidos);
    const QStringList antes = estadoPedidos(shell.dm());
    const QString lotesAntes = banco.valor(QStringLiteral("select count(*) from LOTE"));

    // Answer "2" is the "Não" button of the confirmation.
    mensagensTeste.responde({QStringLiteral("2")});
    tela->onExportacaoClick();

    ASSERT_FALSE(mensagensTeste.registros().isEmpty());
    EXPECT_EQ(mensagensTeste.registros().first().texto, QStringLiteral("Deseja realmente exportar os pedidos?"));
    // Exactly one message is expected: the question, and nothing after it.
    EXPECT_EQ(mensagensTeste.registros().size(), 1) << junta(mensagensTeste.textos()).toStdString();
    EXPECT_EQ(estadoPedidos(shell.dm()), antes);
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from LOTE")), lotesAntes);
    // On the server, no_dav holds the local order number, so zero rows means none of the pending
    // orders arrived.
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from pedidos where no_dav in ('1','2','3')")),
              QStringLiteral("0"));
    EXPECT_TRUE(tela->img_Exportacao()->isEnabled());
    EXPECT_EQ(tela->paginaAtual(), TFrm_Sincroniza::Pagina::Sincronismo);
    EXPECT_EQ(seloDe(tela->img_Exportacao()), QStringLiteral("3"));
}

TEST_F(TelaExportacao, RespostaSimDaPerguntaAoStatusFinal) {
    tela->defineExportador(&ExportaPedidos);
    TFrm_Sincroniza& t = *tela;

    // What the window shows while the export runs: a zero timer fires at
    // every moment the export lets the window process events.
    QSet<QString> textosVistos, progressosVistos;
    // Set if the tile is ever seen enabled while the export runs.
    bool tileHabilitadoDurante = false;
    QTimer observador;
    observador.setInterval(0);
    QObject::connect(&observador, &QTimer::timeout, [&] {
        // Ticks before and after the operation record nothing, so only what the window shows
        // during the export is collected.
        if (!t.emOperacao())
            return;
        textosVistos.insert(t.textoStatus());
        // Only a visible bar with a positive maximum is read, so the text of an unset bar is never
        // recorded.
        if (t.barraProgresso()->isVisible() && t.barraProgresso()->maximum() > 0)
            progressosVistos.insert(t.barraProgresso()->text());
        tileHabilitadoDurante = tileHabilitadoDurante || t.img_Exportacao()->isEnabled();
    });
    observador.start();
    mensagensTeste.responde({QStringLiteral("1")});
    // onExportacaoClick returns only when the whole export is over, so every observation has been
    // made once it returns.
    t.onExportacaoClick();
    observador.stop();

    const QString todas = junta(mensagensTeste.textos());
    EXPECT_EQ(mensagensTeste.registros().first().texto, QStringLiteral("Deseja realmente exportar os pedidos?"));
    EXPECT_TRUE(mensagensTeste.contem(QStringLiteral("Exportação realizada com Sucesso."))) << todas.toStdString();
    EXPECT_TRUE(textosVistos.contains(QStringLiteral("Aguarde Conectando a Web"))) << QStringList(textosVistos.values()).join('|').toStdString();
    // "3 de 3" shows the bar reached its maximum for the three pending orders.
    EXPECT_TRUE(progressosVistos.contains(QStringLiteral("3 de 3")))
        << QStringList(progressosVistos.values()).join('|').toStdString();
    EXPECT_FALSE(tileHabilitadoDurante);
    EXPECT_EQ(t.corStatus(), kCorFinalizou);
    EXPECT_EQ(t.textoStatus(), QStringLiteral("Finalizado"));
    EXPECT_TRUE(t.img_Exportacao()->isEnabled());
    EXPECT_EQ(t.paginaAtual(), TFrm_Sincroniza::Pagina::Sincronismo);

    // Stamped locally with the confirmed batch; the order sent earlier kept its own.
    const QString lote = banco.valor(QStringLiteral("select max(COD_LOTE) from LOTE where ST_EXPORTADO = 'S'"));
    ASSERT_FALSE(lote.isEmpty());
    EXPECT_EQ(estadoPedidos(shell.dm()),
              QStringList({"1:" + lote + ":S", "2:" + lote + ":S", "3:" + lote + ":S", "4:77:S"}));
    // On the server, the batch's rows, names as typed.
    EXPECT_EQ(banco.coluna(QStringLiteral("select concat(no_dav, '=', nome) from pedidos where NO_LOTE = %1 "
                                          "order by no_dav")
                               .arg(lote)),
              QStringList({QStringLiteral("1=Cliente d'Ávila; 1"), QStringLiteral("2=Cliente d'Ávila; 2"),
                           QStringLiteral("3=Cliente d'Ávila; 3")}));
    // Six product rows for the batch's three orders.
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from pedprod where NO_LOTE = %1").arg(lote)),
              QStringLiteral("6"));
    // The batch row records the order count, the product-row count and a route list; the routes
    // match the codMapa values 1, 2 and 3 set in SetUp.
    EXPECT_EQ(banco.valor(QStringLiteral("select concat(NO_PEDIDOS, '/', NO_PED_PRODUTOS, '/', ROTAS) from LOTE "
                                         "where COD_LOTE = %1")
                              .arg(lote)),
              QStringLiteral("3/6/1/2/3/"));

    // Nothing left to send: the badge goes.
    EXPECT_EQ(seloDe(t.img_Exportacao()), QString());

    // A second export finds nothing and opens no batch.
    mensagensTeste.limpa();
    // The batch count is taken before the second export, so a new, empty batch would show up as a
    // difference.
    const QString lotes = banco.valor(QStringLiteral("select count(*) from LOTE"));
    mensagensTeste.responde({QStringLiteral("1")});
    t.onExportacaoClick();
    EXPECT_TRUE(mensagensTeste.contem(QStringLiteral("Nenhum pedido a ser Exportado!")))
        << junta(mensagensTeste.textos()).toStdString();
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from LOTE")), lotes);
    EXPECT_TRUE(t.img_Exportacao()->isEnabled());
}

// The main window counts the pending orders on its "Sincronismo" tile and
// recounts them once an export from its synchronisation screen ends.
TEST(SeloSincronismo, MostraPendentesEAtualizaAposExportar) {
    // This test builds its own data module and main window, with no fixture and no ShellTeste.
    MessageRecorder mensagensTeste;
    WorkDir dir;
    BancoServidor banco{servidorCompartilhado()};
    banco.carregaDemo();
    auto dm = std::make_unique<Tdm>(dir.path());
    {
        Settings s;
        ASSERT_TRUE(GravaDadosVendedor(*dm, s, banco.provisionamento(3), {}));
    }
    for (qint64 c : {1, 2}) {
        PedidoTeste p;
        p.codigo = c;
        gravaPedidoTeste(*dm, p);
    }
    auto janela = std::make_unique<TFrm_Principal>(false);
    // An empty closing callback is installed before the data module is set and the window is
    // activated.
    janela->setEncerramento([] {});
    janela->setDataModule(dm.get());
    janela->FormActivate();
    // The badge is recounted explicitly after activation; the two batchless orders give "2".
    janela->atualizaSeloSincronismo();

    QToolButton* tile = janela->tile(QStringLiteral("Sincronismo"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(seloDe(tile), QStringLiteral("2"));
    EXPECT_EQ(tile->text(), QStringLiteral("Sincronismo"));

    // Clicking the tile opens the window's synchronisation screen. qobject_cast yields null if
    // that screen is not a TFrm_Sincroniza.
    tile->click();
    auto* sinc = qobject_cast<TFrm_Sincroniza*>(janela->telaSincronismo());
    ASSERT_NE(sinc, nullptr);
    EXPECT_TRUE(sinc->img_Exportacao()->isEnabled());
    EXPECT_EQ(seloDe(sinc->img_Exportacao()), QStringLiteral("2"));

    mensagensTeste.responde({QStringLiteral("1")});
    sinc->onExportacaoClick();
    EXPECT_TRUE(mensagensTeste.contem(QStringLiteral("Exportação realizada com Sucesso.")))
        << junta(mensagensTeste.textos()).toStdString();
    // The main tile's badge clears with no manual recount here, so the end of the screen's export
    // drives the recount.
    EXPECT_EQ(seloDe(tile), QString());
    EXPECT_EQ(tile->text(), QStringLiteral("Sincronismo"));

    // A new order shows up on the badge the next time the window is looked at.
    PedidoTeste novo;
    novo.codigo = 3;
    gravaPedidoTeste(*dm, novo);
    // The new order shows only after this recount, giving "1".
    janela->atualizaSeloSincronismo();
    EXPECT_EQ(seloDe(tile), QStringLiteral("1"));

    // The window holds only a raw pointer to the data module, so it is destroyed first.
    janela.reset();
    dm.reset();
}

}  // namespace
}  // namespace tv::test
