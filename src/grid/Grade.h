#pragma once
// The widgets of the grid layer: the table view set up from the model's
// columns, the read-only record view and the export chooser.
#include <QFrame>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <utility>

#include "grid/ExportaGrade.h"
#include "grid/GradeModelo.h"

class QFormLayout;
class QLineEdit;

namespace tv {

// Display format for the amount patterns ("#,##0.00", " ###,###,##0.00"):
// ',' decimals, '.' thousands, literal text around the digits kept.
FormatoValor formatoMascara(const QString& mascara);

class Grade : public QTableView {
    Q_OBJECT
public:
    explicit Grade(QWidget* parent = nullptr);

    // Binds the model and applies its columns' widths, visibility and the
    // grid's look: whole-row selection, alternating colours, resizable and
    // movable columns, word wrap, fixed row height.
    void defineModelo(GradeModelo* m);
    GradeModelo* modelo() const { return modelo_; }
    void aplicaColunas();
    void defineAlturaLinha(int altura);
    void defineAlturaTitulo(int altura);

    // Visible columns in the order the user sees them (after moves).
    QList<int> colunasExibidas() const;
    int linhaAtual() const;

signals:
    void linhaAtivada(int linha);  // double-click or Enter on a row

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    GradeModelo* modelo_ = nullptr;
    QByteArray estadoColunas_;
    int colunasAntes_ = 0;
};

// A search box bound to a grid model: filters as the user types.
class CaixaPesquisa : public QWidget {
    Q_OBJECT
public:
    CaixaPesquisa(GradeModelo* m, QStringList campos, ModoPesquisa modo, QWidget* parent = nullptr);
    QLineEdit* edit() const { return edit_; }
    // Shows or hides the box; either way it is cleared, and focused when shown.
    void alterna();

private:
    GradeModelo* modelo_;
    QStringList campos_;
    ModoPesquisa modo_;
    QLineEdit* edit_;
};

// Read-only record view of one row with the captions a screen lists.
class FichaRegistro : public QWidget {
    Q_OBJECT
public:
    // (caption, field) pairs, in order.
    FichaRegistro(QList<std::pair<QString, QString>> campos, QWidget* parent = nullptr);
    void mostra(const GradeModelo& m, int linha);
    // The text shown for `campo` (empty when not listed).
    QString texto(const QString& campo) const;
    QStringList legendas() const;

private:
    QList<std::pair<QString, QString>> campos_;
    QList<QLineEdit*> valores_;
};

// The export chooser: a transparent layer over the whole window (a click on
// it closes the chooser) with a centred grey box of the five formats.
class EscolhaExportacao : public QWidget {
    Q_OBJECT
public:
    explicit EscolhaExportacao(QWidget* janela);
    void abre();  // cover the window and show the choices
    QList<QWidget*> botoes() const { return botoes_; }

signals:
    void escolhido(tv::FormatoExportacao f);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QFrame* caixa_;
    QList<QWidget*> botoes_;
};

}  // namespace tv
