#pragma once
// "PEDIDOS": the orders stored in the local database, by period, with their
// totals and items; from here orders are created, altered and deleted.
#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "history/PedidosRepositorio.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace tv {

class CaixaPesquisa;
class Grade;
class GradeModelo;
class Shell;

// Opens the order screen: modo 1 new, 2 alter; `codigoAtual` is the list's
// current order. True when the order screen ended with a save.
using AbridorPedido = std::function<bool(int modo, std::optional<int> codigoAtual)>;

class TFrm_PedidoAntigo : public QWidget {
    Q_OBJECT
public:
    enum Pagina { Pedidos = 0, Filtro = 1, ProdutosPedido = 2 };

    TFrm_PedidoAntigo(Shell& shell, AbridorPedido abridor = {}, QWidget* parent = nullptr);

    void defineAbridor(AbridorPedido abridor) { abridor_ = std::move(abridor); }
    // "Today" for the periods; the clock's date when unset.
    void defineHoje(std::function<QDate()> hoje) { hoje_ = std::move(hoje); }
    // Texts the main window copies in.
    void defineTextos(const QString& empresa, const QString& versao, const QString& copia);

    // Every showing: list page, default period (code 0), header and time.
    void FormShow();
    // Re-reads the list for a period code 0..7 and positions it.
    void FiltroPedidos(int periodo);
    // Recomputes the totals over the period fields. A long period is summed
    // in slices on the next turns of the event loop; the figures show when
    // the last slice is in.
    void CalculoTotPedidos();
    bool calculandoTotais() const;
    // How long a period click may sum totals before the rest goes to later
    // turns (at least one slice is always summed at once).
    void defineMomentoTotais(int ms) { momentoTotaisMs_ = ms; }
    // Fills the items page for the current order.
    void MostraProdutosPedido();
    // The list again with its last statement, on its last row.
    void AtualizaListaPedidos();

    // Handlers, public so tests drive them as a user would.
    void btnVoltarClick();
    void btnPesquisaClick();
    void btnFiltroClick();
    void btnItensClick();
    void btnIncluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    // A period button of the filter page.
    void periodoClick(int codigo);

    Pagina paginaAtual() const;
    void mostraPagina(Pagina p);
    Grade* grade() const { return grade_; }
    GradeModelo* modelo() const { return modelo_; }
    Grade* gradeItens() const { return gradeItens_; }
    GradeModelo* itens() const { return itens_; }
    CaixaPesquisa* pesquisa() const { return pesquisa_; }
    QDateEdit* dataInicial() const { return edtDataIni_; }
    QDateEdit* dataFinal() const { return edtDataFim_; }
    QCheckBox* chaveExportados() const { return swtExportados_; }
    ConsultaSql ultimaConsulta() const { return ultima_; }
    // The current order's number; nullopt when the list is empty.
    std::optional<int> pedidoAtual() const;
    QString textoFechados() const;
    QString textoAbertos() const;
    QString textoTotal() const;
    QString textoCubagem() const;
    QString textoVrTotal() const;
    QString textoTempo() const;
    QString textoEmpresa() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QDate hoje() const;
    void posiciona(int linha);
    void carregaLista(const ConsultaSql& c);
    bool etapaTotais();
    void mostraTotais();

    Shell& shell_;
    PedidosRepositorio repo_;
    AbridorPedido abridor_;
    std::function<QDate()> hoje_;
    int diasPadrao_ = 30;
    ConsultaSql ultima_;
    std::unique_ptr<TotaisEmEtapas> totais_;
    QTimer* etapasTotais_;
    int momentoTotaisMs_ = 40;

    QStackedWidget* paginas_;
    GradeModelo* modelo_;
    Grade* grade_;
    CaixaPesquisa* pesquisa_;
    GradeModelo* itens_;
    Grade* gradeItens_;
    QDateEdit* edtDataIni_;
    QDateEdit* edtDataFim_;
    QCheckBox* swtExportados_;
    QLabel* lbFechados_;
    QLabel* lbAbertos_;
    QLabel* lbTotal_;
    QLabel* lbCubagem_;
    QLabel* lbPedidoItens_;
    QLabel* lbVrDesconto_;
    QLineEdit* edtVrDesconto_;
    QLineEdit* edtVrTotal_;
    QLabel* lbEmpresa_;
    QLabel* lbStatus_;
    QLabel* lbTempo_;
    QLabel* lbVersao_;
    QLabel* lbCopia_;
};

}  // namespace tv
