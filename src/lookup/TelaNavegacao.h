#pragma once
// The read-only browsing screens of the master data: a searchable grid page
// "Consulta" and a record page "Detalhe", with toolbar, bands and time label.
// TFrm_Clientes and TFrm_Produtos only state their query, columns and keys.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>

#include "grid/Grade.h"

class QLabel;
class QStackedWidget;
class QToolButton;

namespace tv {

class Shell;

class TelaNavegacao : public QWidget {
    Q_OBJECT
public:
    enum Pagina { Consulta = 0, Detalhe = 1 };

    struct Definicao {
        QString titulo;                 // toolbar title
        QString sql;                    // the screen's query
        QList<ColunaGrade> colunas;     // visible columns, in order
        QStringList camposPesquisa;     // fields the search box matches
        QList<std::pair<QString, QString>> ficha;  // (caption, field) of "Detalhe"
    };

    TelaNavegacao(Shell& shell, Definicao def, QWidget* parent);

    // Texts the main window copies in: company name, status text, version
    // text, installation identifier.
    void defineTextos(const QString& empresa, const QString& status, const QString& versao,
                      const QString& copia);

    // The rows are stale (an import replaced them): the next activation
    // re-reads the table. Activation also re-reads by itself when the local
    // file changed since the rows were read.
    void FechaConsulta();
    bool AbreConsulta();  // reads the query; reports an error and gives false

    // Runs at every activation of the window.
    virtual void FormActivate();
    void btnVoltarClick();
    void btnPesquisaClick();
    void btnDetalheClick();

    Pagina paginaAtual() const;
    Grade* grade() const { return grade_; }
    GradeModelo* modelo() const { return modelo_; }
    CaixaPesquisa* pesquisa() const { return pesquisa_; }
    FichaRegistro* ficha() const { return ficha_; }
    QString textoTempo() const;
    QString textoEmpresa() const;
    QString textoVersao() const;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Esc: false = same as the back button; true = close from any page.
    virtual bool escFecha() const = 0;
    // Right after the rows are read, before the search text is applied again.
    virtual void aposAbrir() {}
    // Activation step between reading the rows and showing the time.
    virtual void ajustaColunas() {}
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void mostraPagina(Pagina p);

    Shell& shell_;

private:
    Definicao def_;
    GradeModelo* modelo_;
    Grade* grade_;
    CaixaPesquisa* pesquisa_;
    FichaRegistro* ficha_;
    QStackedWidget* paginas_;
    QLabel* lbTitulo_;
    QLabel* lbEmpresa_;
    QLabel* lbStatus_;
    QLabel* lbVersao_;
    QLabel* lbCopia_;
    QLabel* lbTempo_;
    // Identity of the local connection and its change counter when the rows
    // were read: a reopened or changed file means the rows may be stale.
    struct Carimbo {
        const void* conexao = nullptr;
        quint32 versao = 0;
        bool valido = false;
        bool operator==(const Carimbo&) const = default;
    };
    Carimbo carimbo() const;
    Carimbo lido_;
    // A read that failed while the screen is on view, and the file's state
    // then: closing the error box activates the window again, and the read
    // must not be retried (and reported) over and over.
    bool falhou_ = false;
    Carimbo carimboFalha_;
};

}  // namespace tv
