// The program's own dialog: how it is filled and how answers are read back.
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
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
        EXPECT_EQ(f->mensagem()->geometry(), c.mensagem) << nome;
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

}  // namespace
