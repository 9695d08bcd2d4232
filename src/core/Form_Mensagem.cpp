#include "core/Form_Mensagem.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tv {

namespace {

// Panel geometry of the two layouts.
struct Medidas {
    int painelAltura;
    int msgAltura;
    int iconeAltura;
    int iconeTopo;
    int botoesTopo;
};
constexpr Medidas kNormal{321, 151, 58, 33 + 151 + 10, 321 - 20 - 41};
constexpr Medidas kCompacta{289, 76, 66, 119, 228};
constexpr int kPainelLargura = 240;

QString estiloBotao(QRgb cor) {
    return QStringLiteral("QPushButton { background-color: #%1; color: white; font-size: 14pt;"
                          " border: none; border-radius: 20px; }"
                          "QPushButton:pressed { background-color: #%2; }")
        .arg(cor & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .arg(QColor::fromRgb(cor).darker(120).rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

}  // namespace

QPixmap desenhaIconeMensagem(const QString& icone, int lado) {
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fundo;
    QString simbolo;
    if (icone == QLatin1String("ALERTA")) {
        fundo = QColor(0xF2, 0xA9, 0x00);
        simbolo = QStringLiteral("!");
    } else if (icone == QLatin1String("PERGUNTA")) {
        fundo = QColor(0x0A, 0x96, 0xC3);
        simbolo = QStringLiteral("?");
    } else if (icone == QLatin1String("ERRO")) {
        fundo = QColor(0xDF, 0x54, 0x47);
        simbolo = QStringLiteral("×");
    } else {
        fundo = QColor(0x31, 0xB8, 0x24);
        simbolo = QStringLiteral("✓");
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fundo);
    p.drawEllipse(QRectF(2, 2, lado - 4, lado - 4));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(lado * 6 / 10);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, lado, lado), Qt::AlignCenter, simbolo);
    return pm;
}

TFrm_Mensagem::TFrm_Mensagem(QWidget* principal, bool compacta)
    : QDialog(principal), principal_(principal), compacta_(compacta) {
    setWindowTitle(QStringLiteral("Pedidos"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);

    const Medidas& m = compacta_ ? kCompacta : kNormal;
    rect_msg = new QFrame(this);
    rect_msg->setObjectName(QStringLiteral("rect_msg"));
    rect_msg->setFixedSize(kPainelLargura, m.painelAltura);
    rect_msg->setStyleSheet(QStringLiteral("#rect_msg { background: white; border-radius: 20px; }"));

    lbl_titulo = new QLabel(rect_msg);
    lbl_titulo->setObjectName(QStringLiteral("lbl_titulo"));
    lbl_titulo->setGeometry(0, 0, kPainelLargura, 33);
    lbl_titulo->setAlignment(Qt::AlignCenter);
    lbl_titulo->setStyleSheet(QStringLiteral("color: #252525; font-size: 18pt;"));

    lbl_msg = new QLabel(rect_msg);
    lbl_msg->setObjectName(QStringLiteral("lbl_msg"));
    lbl_msg->setGeometry(10, 33, 220, m.msgAltura);
    lbl_msg->setAlignment(Qt::AlignCenter);
    lbl_msg->setWordWrap(true);
    lbl_msg->setStyleSheet(QStringLiteral("color: #252525; font-size: 14pt;"));

    img_icone = new QLabel(rect_msg);
    img_icone->setObjectName(QStringLiteral("img_icone"));
    img_icone->setGeometry(0, m.iconeTopo, kPainelLargura, m.iconeAltura);
    img_icone->setAlignment(Qt::AlignCenter);

    layout_botao = new QWidget(rect_msg);
    layout_botao->setObjectName(QStringLiteral("layout_botao"));
    layout_botao->setGeometry(10, m.botoesTopo, kPainelLargura - 20, 41);

    rect_btn1 = new QPushButton(layout_botao);
    rect_btn1->setObjectName(QStringLiteral("rect_btn1"));
    rect_btn1->setFixedHeight(41);
    rect_btn1->setAutoDefault(false);
    rect_btn2 = new QPushButton(layout_botao);
    rect_btn2->setObjectName(QStringLiteral("rect_btn2"));
    rect_btn2->setFixedHeight(41);
    rect_btn2->setAutoDefault(false);
    connect(rect_btn1, &QPushButton::clicked, this, &TFrm_Mensagem::lbl_btn1Click);
    connect(rect_btn2, &QPushButton::clicked, this, &TFrm_Mensagem::lbl_btn2Click);

    FormCreate();
}

void TFrm_Mensagem::FormCreate() {
    if (principal_)
        resize(principal_->size());
    else if (QScreen* s = QGuiApplication::primaryScreen())
        resize(s->availableGeometry().size());
}

void TFrm_Mensagem::Exibir_Mensagem(const QString& icone, const QString& tipo_mensagem, const QString& titulo,
                                    const QString& texto_msg, const QString& texto_btn1,
                                    const QString& texto_btn2, QRgb cor_btn1, QRgb cor_btn2) {
    if (icone == QLatin1String("ALERTA") || icone == QLatin1String("PERGUNTA") || icone == QLatin1String("ERRO"))
        iconeAtual_ = icone;
    else
        iconeAtual_ = QStringLiteral("SUCESSO");
    img_icone->setPixmap(desenhaIconeMensagem(iconeAtual_, compacta_ ? kCompacta.iconeAltura : kNormal.iconeAltura));

    rect_btn2->hide();
    const int larguraLinha = layout_botao->width();
    if (tipo_mensagem == QLatin1String("PERGUNTA")) {
        rect_btn1->setFixedWidth(102);
        rect_btn2->setFixedWidth(102);
        rect_btn1->move(0, 0);
        rect_btn2->move(larguraLinha - 102, 0);
        rect_btn2->show();
    } else {
        rect_btn1->setFixedWidth(160);
        rect_btn1->move((larguraLinha - 160) / 2, 0);
    }
    lbl_titulo->setText(titulo);
    // Messages break lines with carriage returns.
    QString texto = texto_msg;
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lbl_msg->setText(texto);
    rect_btn1->setText(texto_btn1);
    rect_btn2->setText(texto_btn2);
    rect_btn1->setStyleSheet(estiloBotao(cor_btn1));
    rect_btn2->setStyleSheet(estiloBotao(cor_btn2));
}

void TFrm_Mensagem::lbl_btn1Click() {
    retorno = QStringLiteral("1");
    accept();
}

void TFrm_Mensagem::lbl_btn2Click() {
    retorno = QStringLiteral("2");
    reject();
}

void TFrm_Mensagem::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter answers only an alert; a question needs a button.
        if (rect_btn2->isHidden())
            lbl_btn1Click();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrm_Mensagem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x35, 0x35, 0x35, 128));
}

void TFrm_Mensagem::showEvent(QShowEvent* e) {
    FormCreate();
    if (principal_)
        move(principal_->mapToGlobal(QPoint(0, 0)));
    rect_msg->move((width() - rect_msg->width()) / 2, (height() - rect_msg->height()) / 2);
    QDialog::showEvent(e);
}

DialogMessageService::~DialogMessageService() = default;

TFrm_Mensagem* DialogMessageService::dialogo(bool compacta) {
    if (compacta) {
        if (!frm2_)
            frm2_ = new TFrm_Mensagem2(principal_);
        return frm2_;
    }
    if (!frm1_)
        frm1_ = new TFrm_Mensagem(principal_);
    return frm1_;
}

void DialogMessageService::ShowMessage(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox::information(principal_, QApplication::applicationDisplayName(), t);
}

bool DialogMessageService::Confirma(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QMessageBox::question(principal_, QApplication::applicationDisplayName(), t,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString DialogMessageService::MostraDialogo(const Mensagem& m) {
    TFrm_Mensagem* frm = dialogo(m.compacta);
    frm->Exibir_Mensagem(m.icone, m.tipo, m.titulo, m.texto, m.textoBtn1, m.textoBtn2, m.corBtn1, m.corBtn2);
    // A close by the window system must never act on the previous answer.
    frm->retorno.clear();
    frm->exec();
    frm->hide();
    return frm->retorno;
}

}  // namespace tv
