#pragma once
// "Relatório Rota": pick routes, then towns on those routes, and list their
// clients with address and telephone; any of the three lists can be exported.
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "grid/Grade.h"

class QLabel;
class QTabWidget;
class QToolButton;

namespace tv {

class Shell;

// The selections the report remembers from one opening to the next: the route
// codes joined by ",", and each selected town as an SQL text literal joined by
// ",". Whoever opens the report keeps one for as long as it should remember.
struct SelecoesRota {
    QString rotas;
    QString cidades;
};

class TFrmRelatorioRota : public QDialog {
    Q_OBJECT
public:
    enum Pagina { TabRota = 0, TabCidade = 1, TabClientes = 2 };

    TFrmRelatorioRota(Shell& shell, SelecoesRota& lembradas, QWidget* parent);

    // Texts the main window copies in.
    void defineTextos(const QString& empresa, const QString& status, const QString& versao, const QString& copia);
    // Modal run; the dialog's result.
    int executa();

    // The remembered selections (see SelecoesRota).
    QString textoRotasSelecionadas() const { return lembradas_.rotas; }
    QString textoCidadesSelecionadas() const { return lembradas_.cidades; }

    // Handlers.
    void FormActivate();
    void TabControl1Change(int pagina);
    void SpeedButton1Click();
    void btn_Clientes_voltarClick();
    void btnExportGridClick();
    void exporta(FormatoExportacao f);

    // Lists behind the grids.
    bool CarregaRotas(bool manterSelecao);
    bool MontaCidades();   // towns of the selected routes
    bool MontaClientes();  // clients of the selected routes and towns, then the "Cliente" page

    Grade* gridRota() const { return gridRota_; }
    Grade* wdtgrdCidade() const { return wdtgrdCidade_; }
    Grade* gridClientes() const { return gridClientes_; }
    GradeModelo* rotas() const { return rotas_; }
    GradeModelo* cidades() const { return cidades_; }
    GradeModelo* clientes() const { return clientes_; }
    QTabWidget* abas() const { return abas_; }
    EscolhaExportacao* escolha() const { return escolha_; }
    Pagina paginaAtual() const;
    // Grid and file base name of the active page.
    Grade* gradeAtiva() const;
    QString baseAtiva() const;
    // "Arquivo gravado em <path>" after an export; empty before.
    QString textoArquivoExportado() const;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool carregaCidades(const QString& sql, const QVariantList& valores);
    void ajustaColunas();  // FormResize
    // After a list is read: every column at least its designed width, and
    // wide enough for its title and a typical value.
    void ajustaLarguras(Grade* g);
    void vaiPara(Pagina p);
    QList<QVariant> codigosSelecionados() const;
    QStringList cidadesSelecionadas() const;
    void erro(const QString& texto);

    Shell& shell_;
    SelecoesRota& lembradas_;
    GradeModelo* rotas_;
    GradeModelo* cidades_;
    GradeModelo* clientes_;
    Grade* gridRota_;
    Grade* wdtgrdCidade_;
    Grade* gridClientes_;
    QTabWidget* abas_;
    EscolhaExportacao* escolha_;
    QLabel* lbVersao_;
    QLabel* lbEmpresa_;
    QLabel* lbCopia_;
    QLabel* lbArquivoExportado_;
    QHash<const Grade*, QHash<int, int>> larguraNatural_;
    QString sqlCidades_;          // the town query's current statement
    QVariantList valoresCidades_;
    bool ativado_ = false;
    bool mudandoPagina_ = false;
};

}  // namespace tv
