/*
 * Shows a modal, frameless message dialog that dims the window it covers and centres a white panel
 * holding a title, scrolling text, a round icon and one or two buttons, and routes message calls
 * either to that dialog or to standard message boxes. Exibir_Mensagem fills the panel and
 * ajustaPainel sizes it; showEvent resizes the dialog to its owner and lays the panel out again.
 * DialogMessageService keeps one dialog per layout, created on first use, picks the window each
 * message belongs to and hands focus back to it afterwards. The answer travels in retorno: "1" for
 * the first button, "2" for the second, empty when neither was pressed.
 */
#include "core/Form_Mensagem.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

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
// Derived positions for the normal layout: the icon starts at 33 + 151 + 10 = 194, below the title
// and the text, and the button row at 321 - 20 - 41 = 260, leaving a 41-pixel row 20 pixels above
// the panel's bottom edge.
constexpr Medidas kNormal{321, 151, 58, 33 + 151 + 10, 321 - 20 - 41};
constexpr Medidas kCompacta{289, 76, 66, 119, 228};
constexpr int kPainelLargura = 240;
constexpr int kTituloAltura = 33;
constexpr int kMargemTexto = 10;
// The panel may take this share of the dialog (the window it covers).
constexpr double kFracaoMaxima = 0.9;

// A word wider than the text area would be cut; zero-width spaces let it
// break anywhere instead.
QString quebraPalavrasLongas(const QString& texto, const QFontMetrics& fm, int largura) {
    QString r;
    r.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        if (texto.at(i).isSpace()) {
            r.append(texto.at(i++));
            continue;
        }
        // Finds the end of one run of non-space characters; the spaces themselves were copied
        // unchanged by the branch above.
        qsizetype fim = i;
        while (fim < texto.size() && !texto.at(fim).isSpace())
            ++fim;
        const QString palavra = texto.mid(i, fim - i);
        if (fm.horizontalAdvance(palavra) <= largura) {
            r.append(palavra);
        } else {
            for (qsizetype k = 0; k < palavra.size(); ++k) {
                r.append(palavra.at(k));
                // No break goes after the last character or after a high surrogate, so surrogate
                // pairs stay together; an over-wide "ABC" becomes A, zero-width space, B,
                // zero-width space, C.
                if (k + 1 < palavra.size() && !palavra.at(k).isHighSurrogate())
                    r.append(QChar(0x200B));
            }
        }
        i = fim;
    }
    return r;
}

// Alpha is masked off and the colour is padded to six hex digits; the pressed state uses the same
// colour made 20% darker.
QString estiloBotao(QRgb cor) {
    return QStringLiteral("QPushButton { background-color: #%1; color: white; font-size: 14pt;"
                          " border: none; border-radius: 20px; }"
                          "QPushButton:pressed { background-color: #%2; }")
        .arg(cor & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .arg(QColor::fromRgb(cor).darker(120).rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

}  // namespace

// Any name other than the three known ones draws the green check mark; the circle is inset 2
// pixels and the symbol is 60% of the side, for example 34 pixels on a 58-pixel icon.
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
    // The translucent background lets paintEvent lay a half-transparent grey over the covered
    // window instead of an opaque fill.
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);

    const Medidas& m = compacta_ ? kCompacta : kNormal;
    rect_msg = new QFrame(this);
    rect_msg->setObjectName(QStringLiteral("rect_msg"));
    rect_msg->setFixedSize(kPainelLargura, m.painelAltura);
    rect_msg->setStyleSheet(QStringLiteral("#rect_msg { background: white; border-radius: 20px; }"));

    lbl_titulo = new QLabel(rect_msg);
    lbl_titulo->setObjectName(QStringLiteral("lbl_titulo"));
    lbl_titulo->setGeometry(0, 0, kPainelLargura, kTituloAltura);
    lbl_titulo->setAlignment(Qt::AlignCenter);
    lbl_titulo->setStyleSheet(QStringLiteral("color: #252525;"));
    QFont fTitulo = lbl_titulo->font();
    fTitulo.setPointSize(18);
    lbl_titulo->setFont(fTitulo);

    // The text sits in its own area below the title, so a long text can
    // neither run into the title nor be cut: it scrolls.
    area_msg = new QScrollArea(rect_msg);
    area_msg->setObjectName(QStringLiteral("area_msg"));
    area_msg->setFrameShape(QFrame::NoFrame);
    area_msg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_msg->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not resizable, so ajustaPainel sets the label size itself and the label can grow taller than
    // the area, which then scrolls.
    area_msg->setWidgetResizable(false);
    area_msg->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    area_msg->setGeometry(kMargemTexto, kTituloAltura, kPainelLargura - 2 * kMargemTexto, m.msgAltura);
    lbl_msg = new QLabel;
    lbl_msg->setObjectName(QStringLiteral("lbl_msg"));
    lbl_msg->setAlignment(Qt::AlignCenter);
    lbl_msg->setWordWrap(true);
    lbl_msg->setTextFormat(Qt::PlainText);
    lbl_msg->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbl_msg->setStyleSheet(QStringLiteral("color: #252525; background: white;"));
    QFont fMsg = lbl_msg->font();
    fMsg.setPointSize(14);
    lbl_msg->setFont(fMsg);
    area_msg->setWidget(lbl_msg);
    lbl_msg->resize(area_msg->size());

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
    // Without auto-default, Enter never clicks a focused button; keyPressEvent alone decides what
    // Enter does.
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
    // Covers the owner window, or the primary screen's available area when there is no owner.
    if (QWidget* d = dono())
        resize(d->size());
    else if (QScreen* s = QGuiApplication::primaryScreen())
        resize(s->availableGeometry().size());
}

// An owner set with defineDono takes precedence over the main window passed to the constructor.
QWidget* TFrm_Mensagem::dono() const { return dono_ ? dono_ : principal_; }

void TFrm_Mensagem::defineDono(QWidget* d) {
    // A dialog cannot own itself, so a self reference falls back to the main window.
    if (d == this)
        d = nullptr;
    dono_ = d;
    QWidget* pai = dono();
    // Reparents only when the owner really changes, since setParent in Qt also hides the widget.
    if (parentWidget() != pai)
        setParent(pai, windowFlags());  // keeps the frameless, on-top flags
}

void TFrm_Mensagem::ajustaPainel() {
    const Medidas& m = compacta_ ? kCompacta : kNormal;
    const int extra = m.painelAltura - m.msgAltura;  // title, icon, buttons and margins
    // The panel may grow to 90% of the dialog but never below its base size; an 800-pixel-wide
    // dialog allows up to 720 pixels of panel width.
    const int maxLargura = std::max(kPainelLargura, int(width() * kFracaoMaxima));
    const int maxAltura = std::max(m.painelAltura, int(height() * kFracaoMaxima));
    const int barra = area_msg->verticalScrollBar()->sizeHint().width();

    // Widen first (a wide panel reads better than a tall one), in steps.
    int largura = kPainelLargura;
    int altura = lbl_msg->heightForWidth(largura - 2 * kMargemTexto);
    // Widens in 80-pixel steps (240, 320, 400...) until the wrapped text fits the base text height
    // or the width limit is reached.
    while (altura > m.msgAltura && largura < maxLargura) {
        largura = std::min(maxLargura, largura + 80);
        altura = lbl_msg->heightForWidth(largura - 2 * kMargemTexto);
    }
    const int larguraArea = largura - 2 * kMargemTexto;
    // maxAltura is at least painelAltura, so the upper bound is never below msgAltura and the
    // clamp stays valid; in the normal layout extra is 321 - 151 = 170.
    int alturaArea = std::clamp(altura, m.msgAltura, maxAltura - extra);
    int larguraTexto = larguraArea;
    const bool rola = altura > alturaArea;
    // The scroll bar narrows the text, so the label is wrapped again and its height measured anew.
    if (rola) {  // the bar takes its share of the width
        larguraTexto = larguraArea - barra;
        altura = lbl_msg->heightForWidth(larguraTexto);
    }
    area_msg->setVerticalScrollBarPolicy(rola ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // delta is how much taller the text area got; the icon and buttons move down by it.
    const int delta = alturaArea - m.msgAltura;

    rect_msg->setFixedSize(largura, m.painelAltura + delta);
    lbl_titulo->setGeometry(0, 0, largura, kTituloAltura);
    area_msg->setGeometry(kMargemTexto, kTituloAltura, larguraArea, alturaArea);
    // The label is at least as tall as the area, so short text stays vertically centred.
    lbl_msg->resize(larguraTexto, std::max(altura, alturaArea));
    img_icone->setGeometry(0, m.iconeTopo + delta, largura, m.iconeAltura);
    layout_botao->setGeometry(10, m.botoesTopo + delta, largura - 20, 41);
    const int larguraLinha = layout_botao->width();
    // A question puts two 102-pixel buttons at opposite ends; otherwise one 160-pixel button is
    // centred, at x 30 in a 220-pixel row.
    if (pergunta_) {
        rect_btn1->move(0, 0);
        rect_btn2->move(larguraLinha - 102, 0);
    } else {
        rect_btn1->move((larguraLinha - 160) / 2, 0);
    }
    rect_msg->move((width() - rect_msg->width()) / 2, (height() - rect_msg->height()) / 2);
}

void TFrm_Mensagem::Exibir_Mensagem(const QString& icone, const QString& tipo_mensagem, const QString& titulo,
                                    const QString& texto_msg, const QString& texto_btn1,
                                    const QString& texto_btn2, QRgb cor_btn1, QRgb cor_btn2) {
    // Any other icon name is stored and shown as SUCCESS.
    if (icone == QLatin1String("ALERTA") || icone == QLatin1String("PERGUNTA") || icone == QLatin1String("ERRO"))
        iconeAtual_ = icone;
    else
        iconeAtual_ = QStringLiteral("SUCESSO");
    img_icone->setPixmap(desenhaIconeMensagem(iconeAtual_, compacta_ ? kCompacta.iconeAltura : kNormal.iconeAltura));

    // The second button is hidden first and shown again only for questions, so a reused dialog
    // never keeps a stale second button.
    rect_btn2->hide();
    pergunta_ = tipo_mensagem == QLatin1String("PERGUNTA");
    if (pergunta_) {
        rect_btn1->setFixedWidth(102);
        rect_btn2->setFixedWidth(102);
        rect_btn2->show();
    } else {
        rect_btn1->setFixedWidth(160);
    }
    lbl_titulo->setText(titulo);
    // Messages break lines with carriage returns.
    QString texto = texto_msg;
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Long words are broken against the base text width minus 24, so breaking does not depend on
    // how far ajustaPainel later widens the panel.
    lbl_msg->setText(quebraPalavrasLongas(texto, lbl_msg->fontMetrics(),
                                          kPainelLargura - 2 * kMargemTexto - 24));
    rect_btn1->setText(texto_btn1);
    rect_btn2->setText(texto_btn2);
    rect_btn1->setStyleSheet(estiloBotao(cor_btn1));
    rect_btn2->setStyleSheet(estiloBotao(cor_btn2));
    ajustaPainel();
}

void TFrm_Mensagem::lbl_btn1Click() {
    retorno = QStringLiteral("1");
    // The first button accepts and the second rejects, so exec's result agrees with retorno.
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
        // The key is consumed in both cases, so QDialog's own Enter handling never runs.
        e->accept();
        return;
    }
    // Escape reaches QDialog and rejects without setting retorno, which MostraDialogo has already
    // cleared, so the answer is empty.
    QDialog::keyPressEvent(e);
}

void TFrm_Mensagem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x35, 0x35, 0x35, 128));
}

void TFrm_Mensagem::showEvent(QShowEvent* e) {
    // Fits the owner again on every show, because the owner may have changed or been resized since
    // the last message.
    FormCreate();
    if (QWidget* d = dono())
        move(d->mapToGlobal(QPoint(0, 0)));
    ajustaPainel();
    // A reused dialog would otherwise open scrolled to where the previous message was left.
    area_msg->verticalScrollBar()->setValue(0);
    QDialog::showEvent(e);
}

DialogMessageService::~DialogMessageService() = default;

// One dialog per layout, created lazily with the main window as parent and reused for later
// messages.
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

// Tries the active modal widget, then donoMensagens(), then the active window; each is taken as
// its top-level window and skipped if hidden or the dialog itself. escolhido reports whether any
// was found before falling back to the main window.
QWidget* DialogMessageService::donoAtual(const QWidget* proprio, bool* escolhido) const {
    const auto serve = [&](QWidget* w) -> QWidget* {
        if (!w)
            return nullptr;
        w = w->window();
        return w != proprio && w->isVisible() ? w : nullptr;
    };
    QWidget* d = serve(QApplication::activeModalWidget());
    if (!d)
        d = serve(donoMensagens());
    if (!d)
        d = serve(QApplication::activeWindow());
    if (escolhido)
        *escolhido = d != nullptr;
    return d ? d : principal_;
}

void DialogMessageService::devolveFoco(QWidget* dono) {
    if (!dono || !dono->isVisible())
        return;
    dono->raise();
    dono->activateWindow();
}

void DialogMessageService::ShowMessage(const QString& texto) {
    QString t = texto;
    // Every carriage return becomes a line break, so "a\r\nb" shows a blank line between a and b.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    bool escolhido = false;
    // QPointer turns a destroyed owner into null, so devolveFoco then does nothing.
    QPointer<QWidget> dono = donoAtual(nullptr, &escolhido);
    QMessageBox::information(dono, QApplication::applicationName(), t);
    if (escolhido)
        devolveFoco(dono);
}

bool DialogMessageService::Confirma(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    bool escolhido = false;
    QPointer<QWidget> dono = donoAtual(nullptr, &escolhido);
    const bool sim = QMessageBox::question(dono, QApplication::applicationName(), t,
                                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (escolhido)
        devolveFoco(dono);
    return sim;
}

QString DialogMessageService::MostraDialogo(const Mensagem& m) {
    TFrm_Mensagem* frm = dialogo(m.compacta);
    bool escolhido = false;
    // Passing the dialog excludes it from being chosen as its own owner.
    QPointer<QWidget> dono = donoAtual(frm, &escolhido);
    frm->defineDono(dono);
    frm->Exibir_Mensagem(m.icone, m.tipo, m.titulo, m.texto, m.textoBtn1, m.textoBtn2, m.corBtn1, m.corBtn2);
    // A close by the window system must never act on the previous answer.
    frm->retorno.clear();
    QPointer<TFrm_Mensagem> guarda = frm;
    frm->exec();
    if (!guarda)  // its owner went away while it was open
        return QString();
    frm->hide();
    const QString retorno = frm->retorno;
    // Back to the main window: a screen closed later must not take the kept dialog along.
    frm->defineDono(nullptr);
    if (escolhido)
        devolveFoco(dono);
    return retorno;
}

}  // namespace tv
