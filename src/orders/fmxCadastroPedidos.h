#pragma once
// The order screen TfrmCadPedidos: one modal window, created once and reused
// for every order taken or changed. Each use runs inside one local
// transaction held by an EdicaoPedido; the screen only shows and reads fields.
#include <QDate>
#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

#include "core/regras/Money.h"
#include "core/regras/RegrasPedido.h"
#include "orders/GanchosItem.h"

class QAbstractButton;
class QDateEdit;
class QFrame;
class QDateTimeEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class QPushButton;

namespace tv {

class EdicaoPedido;
class Grade;
class GradeModelo;
class ListaProdutos;
class SaldoRepositorio;
class Shell;
class TfrmPesquisaCli;

// Steps of the order screen that belong to the header checks, the item
// editor, the totals and the lookups. Each stays empty until that feature is
// built; an empty hook means its step is skipped (a check passes, an action
// does nothing). Nothing here pretends to check or compute anything.
struct GanchosPedido {
    std::function<bool()> validaTipoPed;       // leaving the order type; false stops the new-order set-up
    std::function<bool()> checaCliente;        // leaving the client
    std::function<bool()> checaCondPagamento;  // leaving the payment terms
    std::function<bool()> checaProduto;        // leaving the product code; false stops Enter there
    std::function<void()> incluiItem;          // "Inserir este produto?" answered Yes
    std::function<void()> alteraItem;          // "Alterar este este produto?" answered Yes
    std::function<void()> novoItem;            // Insert on the items page
    std::function<void()> regraPercDescPed;    // order-discount percentage rule
    std::function<void()> calculaTotalPedido;  // recompute and show the order total
    std::function<void()> limpaCamposItens;    // clear the item editor
    std::function<void(bool porCliente)> abreProdutos;  // (re)open the product lookup list
    std::function<void(QKeyEvent*)> digitaMoeda;        // typing into the unit price
};

class TfrmCadPedidos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadPedidos(Shell& shell, QWidget* parent = nullptr);
    ~TfrmCadPedidos() override;

    Shell& shell() { return shell_; }
    GanchosPedido& ganchos() { return ganchos_; }
    // The current use of the screen; null before the first activation and
    // after a cancel or close.
    EdicaoPedido* edicao() { return edicao_.get(); }

    // Opening steps of Cadpedidos2 before the window is shown: timing, mode,
    // cleared header and item fields, focus on the client.
    void prepara(int modo);

    // Screen state shared with the header, item and save features.
    int iOpcao = kModoInclusao;
    bool bPrimeiraVez = true;
    bool FCanClose = false;
    qint64 iNoRegistro = 0;
    Currency cVrTotalPedido;
    Currency cVrTotalProduto;
    int iNoTabelaPrecoCliente = 0;
    bool PermiteVenda = false;
    bool VendaSoAvista = false;
    bool copiaFoca = false;
    bool verificaDesc = false;
    QString UltimoProd;
    int ContMensagem = 1;
    qint64 cTempoIni = 0;
    qint64 tempocadIni = 0;
    QString sMensagemClienteBloqueado;   // pending blocked-client message

    void FormActivate();
    void Configura();
    void Inicio();
    void LimpaDadosPedidos();
    void tcPedidosChange();
    // True when the key was handled and must not reach `alvo`, the field
    // the key was sent to (the focused one).
    bool FormKeyDown(QKeyEvent* ev, QWidget* alvo);
    void btnCancelar();
    void CancelaTransacao();
    void Fechando();
    void ConfirmaINcluir(const QString& sMsg);
    void ConfirmaAlterar(const QString& sMsg);

    // The field an Enter/Tab rule names.
    QWidget* campo(CampoPedido c) const;

    // ---- Items: the "Itens" page, the item editor and the product lookup
    // (fmxCadastroPedidos_Itens.cpp).
    GanchosItem& ganchosItem() { return ganchosItem_; }
    GradeModelo* uqProdutos() { return uqProdutos_.get(); }
    // The stored orders' balance is summed and current (worked out ahead).
    bool saldoAdiantado() const;
    GradeModelo* uqGrupos() { return uqGrupos_.get(); }
    QString codProAtualDOPedido;   // CODIGO of the item being changed
    bool uniFrac = false;
    Currency desc_max;
    bool usouDesconto = false;
    void imgIncluirProdClick();
    void edtCodigoProdutoEnter();
    // Leaving the product code; true when a product was loaded.
    bool edtCodigoProdutoExit();
    bool verificaProduto(const QString& codigo, bool mostraMensagem);
    void btn_Pesq_produtoClick();
    void AbreProdutosPedidos(bool reabrir);
    void FiltraGrupos();
    void tbcInclusaoProdChange();
    void imgConfirmaProdClick();
    void imgCancelaProdClick();
    bool checaProdutosTabela();
    bool ValidaItensProduto();
    void btnADDProdutoClick();
    void imgAlterarProdClick();
    void ConfirmaAlteraProduto();
    void GravaAlteraProduto();
    void imgExluirProdClick();
    void btnCancelProdutoClick();
    void LimpaCamposItens();
    bool edtMedidaPExit();
    bool edtModeloExit();
    bool edtDesenhoExit();
    // ---- Order header (fmxCadastroPedidos_Cabecalho.cpp) ----
    // Product state the product case of validaPesquisa2 fills (with uniFrac
    // and desc_max above).
    double peso = 0;
    double Qtdcaixa = 0;
    // Checks the code in `campo` against `tabela` and writes its description
    // into `labelcompl`; false only when a code was given and not found or
    // refused. `iTamanho` and `tipo` are kept for the callers' sake (tipo 0).
    bool validaPesquisa2(const QString& tabela, const QString& coluna1, int iTamanho, QLabel* labelcompl, int tipo,
                         QLineEdit* campo, const QString& coluna2);
    QString BuscaCodTpMov(const QString& sTipoPed);
    QString checaRegUnicTabSecundarias(const QString& sTabela, const QString& sCampo);
    void verificaPedidosCliete(const QString& codigo);
    void PesquisaCliPed();
    QString PesquisaGeral(const QString& colCodigo, const QString& colDescricao, const QString& nmtabela);
    // Exit handlers; false where the field's exit aborts.
    bool edtCliente2Exit();
    bool edtTipoMov2Exit();
    void edtCondPagamentoExit();
    bool edtDocumento2Exit();
    bool edtVendedor2Exit();
    void edtValor_NF_ColExit();
    void edtValorEntrada2Exit();
    void edtTaxaComissaoPedido2Exit();
    // ---- Amounts and saving (fmxCadastroPedidos_Valores.cpp) ----
    // Items total, order total, volume and their labels.
    void CalculaTotalPedido();
    // Finishes a discount being typed, then saves.
    void img_SalvarClick();
    // Checks, writes, commits and backs up; true when the screen ended with OK.
    bool btnSalvar();
    // The client lookup of this run (created on first use).
    TfrmPesquisaCli* pesquisaCliente() { return pesquisaCli_; }
    // Today for the recent-order warning; the clock unless set.
    QDate hojeCabecalho;
    // ---- Credit balance and copy of the last order (fmxCadastroPedidos_Saldo.cpp) ----
    // The salesperson's credit balance: kept for the whole run, moved by each
    // added item and replaced by each recomputation.
    Currency saldoAcre;
    // saldoAcre := the stored orders (without the order on the screen, whose
    // items count once) plus the items on the screen, the item open in the
    // editor for a change left out. False (saldoAcre kept) with the reason.
    bool calculaSaldoCredito(QString* erro);
    void btnConsultarSaldoClick();
    void imgAsteriscoClick();
    void imgDuplicarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void FormCreate();
    void montaTela();
    QWidget* montaDados();
    QWidget* montaItens();
    QWidget* montaInformacoes();
    QWidget* montaProdutos();
    QWidget* montaCadastroProdutos();
    void FormClose();
    void fecha(int resultado);
    void preparaInclusao();
    void preparaAlteracao();
    void mostraItemEditor(bool visivel);
    EstadoFoco estadoFoco() const;
    void aplicaFoco(const ResultadoFoco& r, QWidget* atual);
    void vai(QWidget* w);
    QLineEdit* edit(const char* nome);
    QLabel* label(const char* nome, const QString& texto = {});
    void montaCabecalho();
    void montaValores();
    void listaGeral(const char* colDescricao, const char* colCodigo, const char* nmtabela, const char* campo,
                    const std::function<void()>& aoSair);

    Shell& shell_;
    GanchosPedido ganchos_;
    std::unique_ptr<EdicaoPedido> edicao_;
    qint64 tempoAtivacao_ = 0;
    QHash<QWidget*, CampoPedido> campos_;

    QTabWidget* tcPedidos_ = nullptr;
    QTabWidget* tbcProdutos_ = nullptr;
    QTabWidget* tbcInclusaoProd_ = nullptr;
    QWidget* tbiDadosPedido_ = nullptr;
    QWidget* tbiProdutosGrid_ = nullptr;
    QWidget* tabOutros_ = nullptr;
    QWidget* tbiProdutos_ = nullptr;
    QWidget* TabCadastroProd_ = nullptr;
    QWidget* TabProdutos_ = nullptr;
    QWidget* TabPneus_ = nullptr;
    QWidget* tabGripProdutos_ = nullptr;
    QFrame* barra_ = nullptr;
    QLabel* lbVrTotalPedido_ = nullptr;
    QToolButton* img_salvar_ = nullptr;
    QToolButton* img_cancelar_ = nullptr;
    QTableView* wwdgProdutos2_ = nullptr;
    Grade* gridCadProdutos_ = nullptr;
    Grade* gridGrupos_ = nullptr;
    QDateTimeEdit* edtdataPedido_ = nullptr;
    QDateEdit* edtData_nf_Col_ = nullptr;
    QPlainTextEdit* edtObservacao_ = nullptr;
    QPushButton* btnADDProduto_ = nullptr;
    QPushButton* btnAlteraProduto_ = nullptr;
    QPushButton* btnCancelProduto_ = nullptr;

    // Items (fmxCadastroPedidos_Itens.cpp).
    void montaItensPedido();
    void ajustaColunasProdutos();
    bool itensEventFilter(QObject* o, QEvent* e);
    void confirmaCampoDigitado();
    void reaplicaDescontoPedido();
    void mostraAbas(bool visiveis);
    void fechaEditor(QWidget* destino);
    void escolheProdutoDaLista();
    void posicionaUltimoProd();
    int linhaItemSelecionada() const;
    ItemPedido itemDoEditor() const;
    bool checaPneu(int qual);
    GanchosItem ganchosItem_;
    std::unique_ptr<GradeModelo> uqProdutos_;
    std::unique_ptr<GradeModelo> uqGrupos_;
    int provisorioAlterando_ = 0;
    QString codigoChecado_;
    bool setaNaLista_ = false;
    TfrmPesquisaCli* pesquisaCli_ = nullptr;
    bool saindoCampo_ = false;   // an exit handler is running

    // Credit balance (fmxCadastroPedidos_Saldo.cpp).
    void montaSaldo();
    QWidget* montaLinhaCredito();
    bool movimentaCredito();
    void iniciaAdiantamentoSaldo();
    std::unique_ptr<SaldoRepositorio> saldoRepo_;
    QTimer* adiantaSaldo_ = nullptr;  // sums the stored orders ahead of need, a slice per turn
};

}  // namespace tv
