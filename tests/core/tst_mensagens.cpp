// The program's own dialog: how it is filled and how answers are read back.
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

#include "core/Form_Mensagem.h"

using namespace tv;

namespace {

void pressiona(QWidget* w, Qt::Key k) {
    QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

void pergunta(TFrm_Mensagem& f) {
    f.Exibir_Mensagem("PERGUNTA", "PERGUNTA", "SAIR", "Você realmente deseja sair?", "Sim", "Não",
                      kCorVermelho, kCorCinza);
}

void alerta(TFrm_Mensagem& f, const QString& icone = "ALERTA") {
    f.Exibir_Mensagem(icone, "ALERTA", "AVISO", "Texto", "OK", "", kCorCinza, kCorCinza);
}

TEST(Mensagem, EnterFechaAlertaComRetornoUm) {
    QWidget principal;
    principal.resize(800, 600);
    TFrm_Mensagem f(&principal);
    alerta(f);
    f.show();
    pressiona(&f, Qt::Key_Return);
    EXPECT_EQ(f.retorno, "1");
    EXPECT_FALSE(f.isVisible());
}

TEST(Mensagem, EnterNaoRespondePergunta) {
    TFrm_Mensagem f(nullptr);
    pergunta(f);
    f.show();
    pressiona(&f, Qt::Key_Enter);
    EXPECT_TRUE(f.retorno.isEmpty());
    EXPECT_TRUE(f.isVisible());
    QTest::mouseClick(f.botao2(), Qt::LeftButton);
    EXPECT_EQ(f.retorno, "2");
    EXPECT_FALSE(f.isVisible());
}

TEST(Mensagem, IconesPorNome) {
    TFrm_Mensagem f(nullptr);
    const QList<QPair<QString, QString>> casos = {
        {"ALERTA", "ALERTA"}, {"PERGUNTA", "PERGUNTA"}, {"ERRO", "ERRO"},
        {"", "SUCESSO"},      {"erro", "SUCESSO"},      {"OK", "SUCESSO"},
    };
    for (const auto& [nome, esperado] : casos) {
        alerta(f, nome);
        EXPECT_EQ(f.iconeAtual(), esperado) << nome.toStdString();
    }
}

TEST(Mensagem, AlertaDepoisDePerguntaTemUmBotaoCentralizado) {
    TFrm_Mensagem f(nullptr);
    pergunta(f);
    f.show();
    EXPECT_TRUE(f.botao2()->isVisible());
    EXPECT_EQ(f.botao1()->width(), 102);
    EXPECT_EQ(f.botao2()->width(), 102);
    EXPECT_EQ(f.botao1()->text(), "Sim");
    EXPECT_EQ(f.botao2()->text(), "Não");
    EXPECT_EQ(f.botao1()->x(), 0);
    alerta(f);
    EXPECT_FALSE(f.botao2()->isVisible());
    EXPECT_EQ(f.botao1()->width(), 160);
    const int centro = f.botao1()->x() + f.botao1()->width() / 2;
    EXPECT_EQ(centro, f.botao1()->parentWidget()->width() / 2);
    EXPECT_EQ(f.titulo()->text(), "AVISO");
}

TEST(Mensagem, PreencherNaoMexeNoRetorno) {
    TFrm_Mensagem f(nullptr);
    f.retorno = "1";
    pergunta(f);
    EXPECT_EQ(f.retorno, "1");
}

TEST(Mensagem, LayoutsDosDoisDialogos) {
    QWidget principal;
    principal.resize(1000, 700);
    TFrm_Mensagem f1(&principal);
    TFrm_Mensagem2 f2(&principal);
    EXPECT_EQ(f1.painel()->size(), QSize(240, 321));
    EXPECT_EQ(f2.painel()->size(), QSize(240, 289));
    EXPECT_EQ(f1.size(), principal.size());
    f1.Exibir_Mensagem("ALERTA", "ALERTA", "T", "linha 1\r\rlinha 2", "OK", "", kCorCinza, kCorCinza);
    EXPECT_EQ(f1.mensagem()->text(), "linha 1\n\nlinha 2");
}

// Every element of both panels where the layout puts it: title on top, the
// message below it with 10-pixel margins, the icon below the message, the
// button row 41 high and 20 from the panel's bottom (at 228 in the twin).
TEST(Mensagem, GeometriaDosPaineis) {
    struct Caso {
        bool compacta;
        QSize painel;
        QRect titulo;
        QRect mensagem;
        int iconeAltura;
        int iconeTopo;  // -1: anywhere below the message
        int botoesTopo;
    };
    const Caso casos[] = {
        {false, {240, 321}, {0, 0, 240, 33}, {10, 33, 220, 151}, 58, -1, 321 - 20 - 41},
        {true, {240, 289}, {0, 0, 240, 33}, {10, 33, 220, 76}, 66, 119, 228},
    };
    QWidget principal;
    principal.resize(900, 700);
    for (const Caso& c : casos) {
        std::unique_ptr<TFrm_Mensagem> f(c.compacta ? new TFrm_Mensagem2(&principal)
                                                    : new TFrm_Mensagem(&principal));
        pergunta(*f);
        f->show();
        const char* nome = c.compacta ? "TFrm_Mensagem2" : "TFrm_Mensagem";
        EXPECT_EQ(f->size(), principal.size()) << nome;
        EXPECT_EQ(f->painel()->size(), c.painel) << nome;
        // Centred in the dimmed window.
        EXPECT_EQ(f->painel()->geometry().center(), f->rect().center()) << nome;
        EXPECT_EQ(f->titulo()->geometry(), c.titulo) << nome;
        // The text's own rectangle on the panel (it sits in a scrolling area).
        EXPECT_EQ(QRect(f->mensagem()->mapTo(f->painel(), QPoint(0, 0)), f->mensagem()->size()), c.mensagem)
            << nome;
        EXPECT_TRUE(f->mensagem()->wordWrap()) << nome;
        auto* icone = f->findChild<QLabel*>("img_icone");
        ASSERT_NE(icone, nullptr);
        EXPECT_EQ(icone->height(), c.iconeAltura) << nome;
        if (c.iconeTopo >= 0) {
            EXPECT_EQ(icone->y(), c.iconeTopo) << nome;
        }
        EXPECT_GE(icone->y(), c.mensagem.bottom() + 1) << nome;
        auto* botoes = f->findChild<QWidget*>("layout_botao");
        ASSERT_NE(botoes, nullptr);
        EXPECT_EQ(botoes->y(), c.botoesTopo) << nome;
        EXPECT_EQ(botoes->height(), 41) << nome;
        EXPECT_GE(botoes->y(), icone->y() + icone->height()) << nome;
        for (QPushButton* b : {f->botao1(), f->botao2()})
            EXPECT_EQ(b->size(), QSize(102, 41)) << nome;
        // First button on the left of the row, second on the right.
        EXPECT_EQ(f->botao1()->x(), 0) << nome;
        EXPECT_EQ(f->botao2()->geometry().right(), botoes->width() - 1) << nome;
        EXPECT_EQ(f->windowTitle(), "Pedidos");
        f->hide();
    }
}

// Through the service: a close by the window frame answers nothing, even
// right after a "Sim".
TEST(Mensagem, FecharPelaMolduraNaoRepeteRespostaAnterior) {
    QWidget principal;
    DialogMessageService servico(&principal);
    QTimer::singleShot(0, [&] { servico.dialogo(false)->lbl_btn1Click(); });
    EXPECT_TRUE(servico.Pergunta("SAIR", "Você realmente deseja sair?"));
    QTimer::singleShot(0, [&] { servico.dialogo(false)->close(); });
    EXPECT_FALSE(servico.Pergunta("SAIR", "Você realmente deseja sair?"));
    EXPECT_TRUE(servico.dialogo(false)->retorno.isEmpty());
    EXPECT_FALSE(servico.dialogo(false)->isVisible());
}

TEST(Mensagem, CompactaUsaOSegundoDialogo) {
    QWidget principal;
    DialogMessageService servico(&principal);
    QTimer::singleShot(0, [&] { servico.dialogo(true)->lbl_btn2Click(); });
    EXPECT_FALSE(servico.Pergunta("IMPORTAÇÃO", "Deseja Importar os Cadastros?", true));
    EXPECT_EQ(servico.dialogo(true)->painel()->height(), 289);
    EXPECT_EQ(servico.dialogo(true)->retorno, "2");
}

// Long texts: the panel grows with the text up to most of the window, then
// scrolls; nothing is cut, and the text never reaches into the title.
TEST(Mensagem, TextoLongoCresceERolaSemCortar) {
    const QString erroConexao = QStringLiteral(
        "Houve um problema ao Conectar ao Servidor: 127.0.0.1 Msg: Can't connect to server on '127.0.0.1' (115) "
        "QMYSQL: Unable to connect");
    QString longo;
    while (longo.size() < 2000)
        longo += QStringLiteral("Linha de detalhe número %1 do erro informado pelo servidor. ").arg(longo.size());
    longo.truncate(2000);
    const QString palavra = QString(300, QLatin1Char('x'));
    struct Caso {
        const char* nome;
        QString texto;
        bool rola;  // taller than most of an 1024 x 700 window
    };
    const Caso casos[] = {
        {"erro de conexão", erroConexao, false},
        {"2 000 caracteres", longo, true},
        {"palavra de 300 caracteres", QStringLiteral("Arquivo: ") + palavra + QStringLiteral(" fim"), false},
    };
    QWidget principal;
    principal.resize(1024, 700);
    for (bool compacta : {false, true}) {
        std::unique_ptr<TFrm_Mensagem> f(compacta ? new TFrm_Mensagem2(&principal) : new TFrm_Mensagem(&principal));
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (compacta ? " / compacta" : ""));
            f->Exibir_Mensagem("ALERTA", "ALERTA", "AVISO", c.texto, "OK", "", kCorCinza, kCorCinza);
            f->show();
            QLabel* texto = f->mensagem();
            QScrollArea* area = f->areaMensagem();
            const QRect painel = f->painel()->geometry();

            // Every character is still there (only break hints were added).
            EXPECT_EQ(texto->text().remove(QChar(0x200B)), c.texto);
            // The panel grew, and stays inside the dialog.
            EXPECT_TRUE(painel.width() > 240 || painel.height() > (compacta ? 289 : 321));
            EXPECT_TRUE(f->rect().contains(painel));
            // The text area starts below the title and ends above the icon.
            const QRect rArea = area->geometry();
            EXPECT_GE(rArea.top(), f->titulo()->geometry().bottom() + 1);
            auto* icone = f->findChild<QLabel*>("img_icone");
            auto* botoes = f->findChild<QWidget*>("layout_botao");
            EXPECT_GE(icone->y(), rArea.bottom() + 1);
            EXPECT_GE(botoes->y(), icone->geometry().bottom() + 1);
            EXPECT_LE(botoes->geometry().bottom(), painel.height() - 1);
            EXPECT_EQ(f->botao1()->x() + f->botao1()->width() / 2, botoes->width() / 2);

            // Nothing is cut: no line is wider than the text, and the text is
            // as tall as its wrapped lines.
            EXPECT_LE(texto->minimumSizeHint().width(), texto->width());
            EXPECT_LE(texto->width(), area->viewport()->width());
            EXPECT_GE(texto->height(), texto->heightForWidth(texto->width()));
            // Beyond most of the window it scrolls to the end.
            const bool rola = area->verticalScrollBar()->maximum() > 0;
            EXPECT_EQ(rola, c.rola);
            if (rola)
                EXPECT_LE(painel.height(), int(f->height() * 0.9) + 1);
            else
                EXPECT_LE(texto->height(), area->height());
            f->hide();
        }
        // A short text afterwards gets the designed panel back.
        alerta(*f);
        f->show();
        EXPECT_EQ(f->painel()->size(), QSize(240, compacta ? 289 : 321));
        f->hide();
    }
}

// Which window a message belongs to: the modal window in use, else the
// screen that declared itself the asker, else the active window, else the
// main window. The dialog covers its owner and goes back to the main window
// afterwards, so closing the screen later does not take the dialog along.
TEST(Mensagem, DialogoPertenceAJanelaEmUso) {
    QWidget principal;
    principal.resize(900, 650);
    principal.show();
    DialogMessageService servico(&principal);

    auto* tela = new QWidget;
    tela->setWindowTitle("tela");
    tela->resize(700, 500);
    tela->show();
    tela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela));

    QWidget* dono = nullptr;
    QSize tamanho;
    const auto responde = [&](bool compacta) {
        QTimer::singleShot(0, [&, compacta] {
            TFrm_Mensagem* f = servico.dialogo(compacta);
            dono = f->parentWidget();
            tamanho = f->size();
            f->lbl_btn1Click();
        });
    };

    // The active screen.
    responde(false);
    servico.eShowMessage("Aviso na tela ativa");
    EXPECT_EQ(dono, tela);
    EXPECT_EQ(tamanho, tela->size());
    EXPECT_EQ(servico.dialogo(false)->parentWidget(), &principal);

    // A screen that declared itself the asker wins over the active window.
    QWidget outra;
    outra.resize(640, 480);
    outra.show();
    {
        MensagensDono asker(&outra);
        responde(true);
        EXPECT_TRUE(servico.Pergunta("IMPORTAÇÃO", "Deseja Importar os Cadastros?", true));
        EXPECT_EQ(dono, &outra);
        EXPECT_EQ(tamanho, outra.size());
    }
    EXPECT_EQ(donoMensagens(), nullptr);

    // The platform box too.
    QWidget* donoCaixa = nullptr;
    {
        MensagensDono asker(&outra);
        QTimer::singleShot(0, [&] {
            QWidget* caixa = QApplication::activeModalWidget();
            if (!caixa)
                return;
            donoCaixa = caixa->parentWidget();
            caixa->close();
        });
        servico.ShowMessage("Favor efetuar a Configuração inicial");
    }
    EXPECT_EQ(donoCaixa, &outra);

    // A modal window in use owns the message, whoever asked.
    QDialog modal(&principal);
    modal.resize(400, 300);
    QTimer::singleShot(0, [&] {
        {
            MensagensDono asker(&outra);
            responde(false);
            servico.eShowMessage("Aviso no relatório");
        }
        modal.accept();
    });
    modal.exec();
    EXPECT_EQ(dono, &modal);

    // Closing the screen keeps the kept dialog alive and usable.
    delete tela;
    dono = nullptr;
    responde(false);
    servico.eShowMessage("Depois de fechar a tela");
    EXPECT_NE(dono, nullptr);
    EXPECT_EQ(servico.dialogo(false)->retorno, "1");
}

// An error without a text of its own is never shown as a bare headline.
TEST(Mensagem, PrefixosDeErroNuncaFicamSemTexto) {
    const QString cabecalho = QStringLiteral("Situação Atípica encontrado no Sistema\r\r");
    const QList<QPair<QString, QString>> casos = {
        {"", cabecalho + kErroSemDescricao},
        {"  ", cabecalho + kErroSemDescricao},
        {"disk I/O error", cabecalho + "disk I/O error"},
    };
    for (const auto& [erro, esperado] : casos)
        EXPECT_EQ(textoSituacaoAtipica(erro), esperado) << erro.toStdString();
    EXPECT_EQ(textoErroDm(""), "=>" + kErroSemDescricao);
    EXPECT_EQ(textoErroDm("file is not a database"), "=>file is not a database");
}

}  // namespace
