/*
 * Builds the grid layer's widgets on top of GradeModelo. Grade is a table view that selects whole
 * rows and never edits. It takes its column widths and visibility from the model's column list,
 * and it keeps the user's own layout across model resets. CaixaPesquisa sends every edit of its
 * text to the model's filter. FichaRegistro fills a read-only form from one model row.
 * EscolhaExportacao is a layer over the whole window with one button per export format. A
 * double-click and Enter both reach the same linhaAtivada signal.
 */
#include "grid/Grade.h"

#include <QFormLayout>
#include <QGraphicsDropShadowEffect>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/regras/NumberFormat.h"

namespace tv {

// The mask is captured by value, so the returned formatter does not depend on the caller's string.
// A value that does not convert to double, such as text, is shown as its plain string.
FormatoValor formatoMascara(const QString& mascara) {
    return [mascara](const QVariant& v) -> QString {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? FormataNumero(d, mascara) : v.toString();
    };
}

// ---------------------------------------------------------------- Grade

Grade::Grade(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setWordWrap(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);  // switches still toggle by click
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    // A fixed height lets the view skip measuring 100 000 rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    defineAlturaLinha(35);
    // A double-click on an invalid index, such as below the last row, emits nothing.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            emit linhaAtivada(i.row());
    });
}

// Columns are laid out once here, then again after each model reset through the two connections
// below.
void Grade::defineModelo(GradeModelo* m) {
    modelo_ = m;
    setModel(m);
    aplicaColunas();
    // A search resets the model; the column order and widths the user set
    // must survive it.
    connect(m, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Saved just before the reset, while the header still describes the old columns.
        estadoColunas_ = horizontalHeader()->saveState();
        colunasAntes_ = modelo_->columnCount();
    });
    connect(m, &QAbstractItemModel::modelReset, this, [this] {
        // The saved state is reused only when the column count is unchanged and non-zero.
        // Otherwise the model's own widths and visibility are applied. Example: 12 columns before
        // and after keeps the user's order and widths, while 12 then 9 falls back to
        // aplicaColunas.
        if (colunasAntes_ == modelo_->columnCount() && colunasAntes_ > 0)
            horizontalHeader()->restoreState(estadoColunas_);
        else
            aplicaColunas();
    });
}

// Hidden columns keep whatever width they had; only visible ones get the model's largura.
void Grade::aplicaColunas() {
    if (!modelo_)
        return;
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        const ColunaGrade& col = modelo_->coluna(c);
        setColumnHidden(c, !col.visivel);
        if (col.visivel)
            setColumnWidth(c, col.largura);
    }
}

void Grade::defineAlturaLinha(int altura) {
    // The minimum section size is never above 20, so any default height of 20 or more is allowed.
    // Altura 35 gives a minimum of 20, and altura 16 gives a minimum of 16.
    verticalHeader()->setMinimumSectionSize(std::min(altura, 20));
    verticalHeader()->setDefaultSectionSize(altura);
}

void Grade::defineAlturaTitulo(int altura) { horizontalHeader()->setFixedHeight(altura); }

// Walks visual positions from 0 and maps each one to its logical column, so a column the user
// dragged to the front comes first. Hidden columns are skipped, and with no model the list is
// empty.
QList<int> Grade::colunasExibidas() const {
    QList<int> r;
    if (!modelo_)
        return r;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!isColumnHidden(c))
            r.append(c);
    }
    return r;
}

int Grade::linhaAtual() const {
    const QModelIndex i = currentIndex();
    // -1 when there is no current cell.
    return i.isValid() ? i.row() : -1;
}

void Grade::keyPressEvent(QKeyEvent* e) {
    // Enter on a valid current row is consumed here and never reaches QTableView. Every other key,
    // and Enter with no current row, takes the default handling.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit linhaAtivada(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(e);
}

// ---------------------------------------------------------------- CaixaPesquisa

CaixaPesquisa::CaixaPesquisa(GradeModelo* m, QStringList campos, ModoPesquisa modo, QWidget* parent)
    : QWidget(parent), modelo_(m), campos_(std::move(campos)), modo_(modo), edit_(new QLineEdit(this)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(edit_);
    edit_->setPlaceholderText(QStringLiteral("Pesquisar"));
    edit_->setClearButtonEnabled(true);
    edit_->setMinimumHeight(32);
    // Each keystroke re-runs the model's filter over the listed fields at once, with no delay
    // between keystrokes.
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& t) { modelo_->defineFiltro(t, campos_, modo_); });
}

void CaixaPesquisa::alterna() {
    setVisible(!isVisible());
    // Clearing emits textChanged when there was text, which calls defineFiltro with empty text. So
    // both showing and hiding the box start from an unsearched list.
    edit_->clear();
    if (isVisible())
        edit_->setFocus();
}

// ---------------------------------------------------------------- FichaRegistro

FichaRegistro::FichaRegistro(QList<std::pair<QString, QString>> campos, QWidget* parent)
    : QWidget(parent), campos_(std::move(campos)) {
    auto* externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    auto* rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* corpo = new QWidget(rolagem);
    auto* form = new QFormLayout(corpo);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // One read-only line edit per pair, named after its field. valores_ follows the order of
    // campos_, and mostra and texto index both lists with the same i.
    for (const auto& [legenda, campo] : std::as_const(campos_)) {
        auto* e = new QLineEdit(corpo);
        e->setReadOnly(true);
        e->setObjectName(campo);
        e->setMinimumHeight(30);
        form->addRow(new QLabel(legenda, corpo), e);
        valores_.append(e);
    }
    rolagem->setWidget(corpo);
    externo->addWidget(rolagem);
}

void FichaRegistro::mostra(const GradeModelo& m, int linha) {
    for (qsizetype i = 0; i < campos_.size(); ++i) {
        // The field is looked up by name on each call, so it follows the model's current columns.
        // A field the model lacks, or linha -1, shows empty text.
        const int c = m.colunaDe(campos_.at(i).second);
        valores_.at(i)->setText(c >= 0 && linha >= 0 ? m.texto(linha, c) : QString());
        // Moves the cursor back to the start so that a long value shows its beginning.
        valores_.at(i)->setCursorPosition(0);
    }
}

QString FichaRegistro::texto(const QString& campo) const {
    // Field names are compared case-insensitively; the first listed match wins.
    for (qsizetype i = 0; i < campos_.size(); ++i)
        if (campos_.at(i).second.compare(campo, Qt::CaseInsensitive) == 0)
            return valores_.at(i)->text();
    return {};
}

QStringList FichaRegistro::legendas() const {
    QStringList r;
    for (const auto& c : campos_)
        r.append(c.first);
    return r;
}

// ---------------------------------------------------------------- EscolhaExportacao

EscolhaExportacao::EscolhaExportacao(QWidget* janela) : QWidget(janela), caixa_(new QFrame(this)) {
    // With no system background, paintEvent alone decides what is drawn over the window.
    setAttribute(Qt::WA_NoSystemBackground);
    caixa_->setObjectName(QStringLiteral("caixaExportacao"));
    caixa_->setStyleSheet(QStringLiteral(
        "#caixaExportacao { background-color: rgba(100, 100, 100, 178); border-radius: 12px; }"
        "QPushButton { color: white; font-size: 18px; background: transparent; border: none; padding: 8px; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 40); border-radius: 6px; }"));
    auto* sombra = new QGraphicsDropShadowEffect(caixa_);
    sombra->setBlurRadius(20);
    sombra->setOffset(0, 4);
    caixa_->setGraphicsEffect(sombra);
    auto* l = new QVBoxLayout(caixa_);
    l->setContentsMargins(16, 12, 16, 12);
    for (FormatoExportacao f : formatosExportacao()) {
        auto* b = new QPushButton(legendaFormato(f), caixa_);
        b->setObjectName(QStringLiteral("btnExporta") + legendaFormato(f));
        b->setMinimumSize(160, 44);
        // The layer hides itself before emitting escolhido, so the chooser is already closed when
        // slots run.
        connect(b, &QPushButton::clicked, this, [this, f] {
            hide();
            emit escolhido(f);
        });
        l->addWidget(b);
        botoes_.append(b);
    }
    // Watching the window's events lets eventFilter re-cover the window when it is resized.
    janela->installEventFilter(this);
    hide();
}

void EscolhaExportacao::abre() {
    // Covers the parent's whole rect, then centres the box. An 800x600 window with a 200x300 box
    // puts the box at (300, 150).
    setGeometry(parentWidget()->rect());
    caixa_->adjustSize();
    caixa_->move((width() - caixa_->width()) / 2, (height() - caixa_->height()) / 2);
    show();
    // Raised above sibling widgets so the layer catches clicks over them.
    raise();
}

void EscolhaExportacao::mousePressEvent(QMouseEvent* e) {
    // Only clicks outside the box close it, and closing this way emits nothing. Clicks on the
    // box's own padding keep it open.
    if (!caixa_->geometry().contains(e->position().toPoint()))
        hide();
}

void EscolhaExportacao::paintEvent(QPaintEvent*) {
    // Nearly transparent: the layer must receive clicks over the whole window.
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 1));
}

bool EscolhaExportacao::eventFilter(QObject* o, QEvent* e) {
    // Re-covers the window only while the layer is shown; a hidden chooser is laid out again on
    // the next abre. Events are never consumed.
    if (o == parentWidget() && e->type() == QEvent::Resize && isVisible())
        abre();
    return QWidget::eventFilter(o, e);
}

}  // namespace tv
