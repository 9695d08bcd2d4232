#pragma once
// What the three lookup dialogs share: the top band with the return image
// (left) and the confirm image (right), the keys (Enter confirms, Esc
// returns, a letter or digit goes to the search box), the theme, the size of
// the main window, and keeping a current row after every search.
#include <QDialog>
#include <QString>

#include "grid/Grade.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tv {

class Shell;

class DialogoPesquisa : public QDialog {
    Q_OBJECT
public:
    // Confirm and return, as the images, Enter and Esc run them.
    virtual void Confirma() = 0;
    virtual void Retorna() = 0;

    QToolButton* imgConfirmar() const { return confirmar_; }
    QToolButton* imgRetornar() const { return retornar_; }

    // Every way of closing without a choice (Esc, the window frame) is a return.
    void reject() override { Retorna(); }

    // The typing rule: a letter or digit moves the focus to `caixa`; when the
    // box is empty the character becomes its text. True when `texto` was
    // such a character.
    static bool digitaNaPesquisa(CaixaPesquisa* caixa, const QString& texto);

protected:
    DialogoPesquisa(Shell& shell, const QString& titulo, QWidget* parent);

    // The theme of the settings, when it is not the first one.
    void aplicaTema();
    // Size of the main window, centred; `maximizaEstreita` maximises on
    // screens narrower than 1280 pixels.
    void ajustaTamanho(bool maximizaEstreita);
    // Keys typed in `g` follow the typing rule; after every search or reload
    // the first row becomes current.
    void acompanhaGrade(Grade* g);
    // Where typed characters go (the search box of the current page).
    virtual CaixaPesquisa* caixaAtual() const = 0;
    // Whether Enter confirms where the focus is now.
    virtual bool enterConfirma() const { return true; }
    // Closes the dialog with `r` (no return handler).
    void fecha(int r) { QDialog::done(r); }

    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    Shell& shell_;
    QVBoxLayout* raiz_;

private:
    QToolButton* confirmar_;
    QToolButton* retornar_;
};

}  // namespace tv
