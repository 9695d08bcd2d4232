#pragma once
// The program's own message dialog: a frameless window as large as the main
// window, dimming it, with a white panel holding title, text, icon and one or
// two rounded buttons. TFrm_Mensagem2 is the same with a shorter panel.
#include <QDialog>
#include <QPointer>
#include <QRgb>

#include "core/MessageService.h"

class QLabel;
class QPushButton;
class QFrame;
class QScrollArea;

namespace tv {

class TFrm_Mensagem : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Mensagem(QWidget* principal, bool compacta = false);

    // Fills the dialog; does not show it and leaves `retorno` untouched.
    void Exibir_Mensagem(const QString& icone, const QString& tipo_mensagem, const QString& titulo,
                         const QString& texto_msg, const QString& texto_btn1, const QString& texto_btn2,
                         QRgb cor_btn1, QRgb cor_btn2);

    // "1" after the first button, "2" after the second.
    QString retorno;

    // Which icon is showing: "ALERTA", "PERGUNTA", "ERRO" or "SUCESSO".
    QString iconeAtual() const { return iconeAtual_; }
    QPushButton* botao1() const { return rect_btn1; }
    QPushButton* botao2() const { return rect_btn2; }
    QLabel* titulo() const { return lbl_titulo; }
    QLabel* mensagem() const { return lbl_msg; }
    QFrame* painel() const { return rect_msg; }
    // The area that shows the message; it scrolls when the text is taller
    // than the largest panel.
    QScrollArea* areaMensagem() const { return area_msg; }

    // The window the dialog covers and belongs to (null: the main window).
    void defineDono(QWidget* dono);
    QWidget* dono() const;

    void lbl_btn1Click();
    void lbl_btn2Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    // Panel size for the current text: the designed panel while the text fits,
    // wider, then taller, up to most of the dialog; beyond that it scrolls.
    void ajustaPainel();
    QWidget* principal_;
    QWidget* dono_ = nullptr;
    bool compacta_;
    bool pergunta_ = false;
    QFrame* rect_msg = nullptr;
    QScrollArea* area_msg = nullptr;
    QLabel* lbl_titulo = nullptr;
    QLabel* lbl_msg = nullptr;
    QLabel* img_icone = nullptr;
    QWidget* layout_botao = nullptr;
    QPushButton* rect_btn1 = nullptr;
    QPushButton* rect_btn2 = nullptr;
    QString iconeAtual_;
};

// The twin with the shorter layout.
class TFrm_Mensagem2 : public TFrm_Mensagem {
    Q_OBJECT
public:
    explicit TFrm_Mensagem2(QWidget* principal) : TFrm_Mensagem(principal, true) {}
};

// Icon images drawn by the program (error, exclamation, success, question).
QPixmap desenhaIconeMensagem(const QString& icone, int lado);

// The message service of a windowed run: platform boxes through QMessageBox,
// the program's dialog through TFrm_Mensagem / TFrm_Mensagem2, created on first
// use and kept.
class DialogMessageService : public MessageService {
public:
    explicit DialogMessageService(QWidget* principal) : principal_(principal) {}
    ~DialogMessageService() override;
    void ShowMessage(const QString& texto) override;
    bool Confirma(const QString& texto) override;
    QString MostraDialogo(const Mensagem& m) override;

    TFrm_Mensagem* dialogo(bool compacta);
    // Who owns the next dialog (see donoMensagens); `proprio`: a message
    // dialog that must not own itself. Never null.
    QWidget* donoAtual(const QWidget* proprio = nullptr, bool* escolhido = nullptr) const;

private:
    // After a dialog closes, its owner stays in front and keeps the focus.
    static void devolveFoco(QWidget* dono);
    QWidget* principal_;
    QPointer<TFrm_Mensagem> frm1_;
    QPointer<TFrm_Mensagem2> frm2_;
};

}  // namespace tv
