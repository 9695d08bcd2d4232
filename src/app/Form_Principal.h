#pragma once
// The main window: header, tile menu, the settings page, the reports page,
// the status bar, and the exit confirmation. It owns the settings record and
// the message service every screen uses, and implements Shell for them.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "core/Settings.h"
#include "core/Shell.h"
#include "reports/Form_RelatorioRota.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QWidget;

namespace tv {

class DialogMessageService;
class Tdm;

// Window size for a screen of the given size.
struct TamanhoJanela {
    bool maximizada = false;
    QSize tamanho;        // when not maximised
    int larguraRotulos = 0;  // header label width when maximised
};
TamanhoJanela calculaTamanhoJanela(const QSize& tela);
// Square tile cell of the menu grid.
int ladoTile(int larguraTela);

// Application name and version. No display name is set: the platform would
// append it to every window caption ("Relatório Rota — Tarvelle").
void configuraAplicacao();

// Companion program started at exit.
inline const QString kCompanheiro = QStringLiteral("TarvelleU.EXE");
// True when a running process's executable (file name or whole path) equals
// `nome`, compared without regard to case. Reads /proc.
bool processoRodando(const QString& nome, const QString& raizProc = QStringLiteral("/proc"));

class TFrm_Principal : public QMainWindow, public Shell {
    Q_OBJECT
public:
    // `usarDialogos`: install the dialog-backed message service (false in tests
    // that install a recorder).
    explicit TFrm_Principal(bool usarDialogos = true, QWidget* parent = nullptr);
    ~TFrm_Principal() override;

    // The data module is created after the window, as at program start.
    void setDataModule(Tdm* dm) { dm_ = dm; }
    void setArquivoProvisionamento(const QString& arquivo) { arquivoProvisionamento_ = arquivo; }
    // What ends the program after "Sim" (tests substitute it).
    void setEncerramento(std::function<void()> f) { encerra_ = std::move(f); }
    void setInicioPrograma(qint64 tick) { inicioPrograma_ = tick; }
    // Deletes the other screens; the program calls it before the data module goes.
    void fechaTelas();

    // Shell.
    Tdm& dm() override { return *dm_; }
    Settings& settings() override { return settings_; }
    bool BuscaDadosVendedor() override;
    void GravaDadosVendedor() override;
    bool bSemDados() const override { return bSemDados_; }
    qint64 cTempoIni() const override { return cTempoIni_; }
    int iUltimoPedido() const override { return iUltimoPedido_; }
    void defineUltimoPedido(int codigo) override { iUltimoPedido_ = codigo; }
    qint64 cTempoFrm() const override { return cTempoFrm_; }
    QWidget* janelaPrincipal() override { return this; }
    QString textoEmpresa() const override;
    QString textoVersao() const override;
    QString textoCopia() const override;
    int indiceTema() const override;
    void voltaPaginaInicial() override;

    // Handlers, public so tests drive them as a user would.
    void FormActivate();
    void ChecaTabVoltar();
    void Button4Click();
    void swtchExibTempoSwitch(bool ligado);
    void tbcConfiguracoesChange(int indice);
    void ConfiguraTemas();
    void img_ClientesClick();
    void img_ProdutosClick();
    void img_PedidosClick();
    void RelatoriosClick();
    void img_SincronismoClick();
    // The pending-orders badge on the "Sincronismo" tile.
    void atualizaSeloSincronismo();
    void imgClienteRotaClick();
    void imgRelatorioSaldoClick();
    // Copies the database to BackUp and shows the elapsed time in the status bar.
    void backUp();
    // Starts the companion unless a process of that name runs. True when started.
    bool IniciaCompanheiro();

    bool primeiraVez() const { return bPrimeiraVez_; }
    bool mostraTempo() const { return settings_.bMostraTempo; }

    // Widgets tests look at.
    QStackedWidget* paginas() const { return tc_Frm_Principal; }
    QWidget* paginaMain() const { return TabMain; }
    QWidget* paginaConfiguracoes() const { return tabConfiguracoes; }
    QWidget* paginaRelatorios() const { return tabRelatorios; }
    QLabel* rotuloTempo() const { return lbtempo; }
    QLabel* rotuloStatus() const { return lbstSE; }
    QLabel* rotuloCopia() const { return lbstcopia; }
    QLabel* rotuloEmpresa() const { return lbEmpresa; }
    QLabel* rotuloVendedor() const { return lbVendedor; }
    QComboBox* listaTemas() const { return ComboBoxStyle; }
    QToolButton* tile(const QString& legenda) const;
    QLineEdit* campo(const QString& nomeObjeto) const;
    QPlainTextEdit* memoDispositivo() const { return mmoTipoDisposiivo; }
    QWidget* layoutFormaPgto() const { return lay_Forma_pgto; }
    QTabWidget* subpaginasConfiguracao() const { return tbcConfiguracoes; }
    QCheckBox* chaveTempo() const { return swtchExibTempo; }
    QWidget* telaSincronismo() const { return frmSincroniza_; }
    QWidget* telaClientes() const { return frmClientes_; }
    QWidget* telaProdutos() const { return frmProdutos_; }
    QWidget* telaPedidos() const { return frmPedidoAntigo_; }

signals:
    void telaAberta(QWidget* tela);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    void montaPaginaMain();
    void montaPaginaConfiguracoes();
    void montaPaginaRelatorios();
    void mostraConfiguracoes();
    QToolButton* criaTile(const QString& legenda, const QString& icone, int tamanhoFonte);
    void ActSincronismoUpdate();
    // Shows a non-modal screen above the main window.
    void mostraTela(QWidget* tela);

    std::unique_ptr<DialogMessageService> servicoDialogos_;
    Tdm* dm_ = nullptr;
    Settings settings_;
    QString arquivoProvisionamento_;
    std::function<void()> encerra_;
    bool bPrimeiraVez_ = true;
    bool bSemDados_ = false;
    bool encerrando_ = false;
    qint64 cTempoIni_ = 0;
    int iUltimoPedido_ = 0;
    qint64 cTempoFrm_ = 0;
    qint64 inicioPrograma_ = 0;

    QStackedWidget* tc_Frm_Principal = nullptr;
    QWidget* TabMain = nullptr;
    QWidget* tabConfiguracoes = nullptr;
    QWidget* tabRelatorios = nullptr;
    QWidget* Rectangle_Empresa = nullptr;
    QLabel* lbst_principal = nullptr;
    QLabel* lbempresa_principal = nullptr;
    QLabel* lbEmpresa = nullptr;
    QLabel* lbVendedor = nullptr;
    QGridLayout* grdlytPrincipal = nullptr;
    QGridLayout* grdlytRelatorios = nullptr;
    QList<QToolButton*> tiles_;
    QComboBox* ComboBoxStyle = nullptr;
    QLabel* labTema = nullptr;
    QLabel* lbtempo = nullptr;
    QLabel* lbstSE = nullptr;
    QLabel* lbstcopia = nullptr;
    QTabWidget* tbcConfiguracoes = nullptr;
    QWidget* TabDadosConfg = nullptr;
    QPushButton* btn_CONFIG_VOLTAR = nullptr;
    QCheckBox* swtchExibTempo = nullptr;
    QPlainTextEdit* mmoTipoDisposiivo = nullptr;
    QWidget* lay_Forma_pgto = nullptr;

    QPointer<QWidget> frmClientes_;
    QPointer<QWidget> frmProdutos_;
    QPointer<QWidget> frmPedidoAntigo_;
    QPointer<QWidget> frmSincroniza_;
    // The route report's selections, remembered while the program runs.
    SelecoesRota selecoesRota_;
};

}  // namespace tv
