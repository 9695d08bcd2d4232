/*
 * Builds the frame shared by the lookup dialogs and routes their keys. The constructor lays out
 * the top band, with the return image, the centred title and the confirm image, and wires the
 * images to the pure virtual Retorna and Confirma that each subclass supplies. Keys pressed in the
 * dialog reach keyPressEvent. Keys pressed in a grid passed to acompanhaGrade reach eventFilter
 * first. Both hand letters and digits to digitaNaPesquisa, with the box that caixaAtual names.
 * acompanhaGrade also sets a current row again after every model reset.
 */
#include "lookup/DialogoPesquisa.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Faixas.h"
#include "core/Janela.h"
#include "core/Shell.h"
#include "data/sdm.h"
#include "grid/Grade.h"

namespace tv {

namespace {

// Shows only a 32×32 standard icon with no text; `nome` goes to botaoFaixa unchanged as the object
// name.
QToolButton* imagem(QWidget* pai, const QString& legenda, const QString& nome, QStyle::StandardPixmap icone) {
    auto* b = botaoFaixa(pai, legenda, nome);
    // An image: the caption only names it (tooltip, accessibility).
    b->setIcon(pai->style()->standardIcon(icone));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setToolTip(legenda);
    b->setAccessibleName(legenda);
    return b;
}

}  // namespace

DialogoPesquisa::DialogoPesquisa(Shell& shell, const QString& titulo, QWidget* parent)
    : QDialog(parent), shell_(shell), raiz_(new QVBoxLayout(this)) {
    setWindowTitle(titulo);
    setModal(true);
    raiz_->setContentsMargins(0, 0, 0, 0);
    raiz_->setSpacing(0);

    auto* faixa = criaFaixa(this, kCorBarraPadrao, 52);
    auto* lf = new QHBoxLayout(faixa);
    lf->setContentsMargins(8, 0, 8, 0);
    retornar_ = imagem(faixa, QStringLiteral("Retornar"), QStringLiteral("imgRetornar"), QStyle::SP_ArrowBack);
    confirmar_ = imagem(faixa, QStringLiteral("Confirmar"), QStringLiteral("imgConfirmar"),
                        QStyle::SP_DialogApplyButton);
    auto* lbTitulo = new QLabel(titulo, faixa);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setAlignment(Qt::AlignCenter);
    lbTitulo->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    lf->addWidget(retornar_);
    lf->addWidget(lbTitulo, 1);
    lf->addWidget(confirmar_);
    // The lambdas run only at click time, when the subclass part exists, so the pure virtual
    // Retorna and Confirma reach the subclass overrides.
    connect(retornar_, &QToolButton::clicked, this, [this] { Retorna(); });
    connect(confirmar_, &QToolButton::clicked, this, [this] { Confirma(); });
    raiz_->addWidget(faixa);
}

void DialogoPesquisa::aplicaTema() {
    // Index 0 is the first theme, which leaves the dialog with no style sheet of its own.
    if (shell_.indiceTema() > 0)
        setStyleSheet(shell_.dm().BuscaTema());
}

void DialogoPesquisa::ajustaTamanho(bool maximizaEstreita) {
    ajustaComoPrincipal(this, shell_.janelaPrincipal());
    // Without `maximizaEstreita`, any maximised state set by ajustaComoPrincipal is dropped, so
    // the dialog keeps the main window's size even on a narrow screen.
    if (!maximizaEstreita)
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void DialogoPesquisa::acompanhaGrade(Grade* g) {
    // Key presses in the grid now pass through eventFilter before the grid handles them.
    g->installEventFilter(this);
    connect(g->model(), &QAbstractItemModel::modelReset, g, [g] {
        // A search or reload leaves no current row: take the first, as a
        // filtered list does, so confirm and the row writes see a record.
        if (g->model()->rowCount() > 0) {
            const QList<int> cols = g->colunasExibidas();
            // The first row goes on the first displayed column; an empty column list falls back to
            // column 0.
            g->setCurrentIndex(g->model()->index(0, cols.isEmpty() ? 0 : cols.first()));
        }
    });
}

bool DialogoPesquisa::digitaNaPesquisa(CaixaPesquisa* caixa, const QString& texto) {
    // Keys with no text, such as arrows or function keys, give an empty string and are refused
    // here.
    if (!caixa || texto.size() != 1)
        return false;
    const QChar c = texto.at(0);
    // Only ASCII letters and digits pass: 'a' and '7' do, while 'ç' (code 231), a space or
    // punctuation do not.
    const bool asciiAlnum = c.unicode() < 128 && c.isLetterOrNumber();
    if (!asciiAlnum)
        return false;
    QLineEdit* e = caixa->edit();
    if (!caixa->isVisible())
        caixa->show();
    e->setFocus();
    // When the box already holds text, the key only moves the focus there; the character is not
    // appended, and the caller still consumes it.
    if (e->text().trimmed().isEmpty())
        e->setText(texto);
    // With the cursor at the end, further typing extends the search text.
    e->setCursorPosition(int(e->text().size()));
    return true;
}

void DialogoPesquisa::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape:
        Retorna();
        e->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // When enterConfirma is false, Enter does nothing here. It is accepted either way, so
        // QDialog never runs a default button.
        if (enterConfirma())
            Confirma();
        e->accept();
        return;
    default:
        if (digitaNaPesquisa(caixaAtual(), e->text())) {
            e->accept();
            return;
        }
    }
    // Keys refused by the typing rule keep QDialog's default handling.
    QDialog::keyPressEvent(e);
}

bool DialogoPesquisa::eventFilter(QObject* o, QEvent* e) {
    // The grids would take letters for their own keyboard search.
    if (e->type() == QEvent::KeyPress && qobject_cast<Grade*>(o)) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Combinations with Ctrl or Alt stay with the grid. Returning true stops the key before
        // the grid sees it.
        if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && digitaNaPesquisa(caixaAtual(), k->text()))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace tv
