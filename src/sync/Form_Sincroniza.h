#pragma once
// The synchronisation screen: imports the company's master data, exports the
// pending orders, shows the progress of the running operation as a coloured
// circle with a text, and offers a copy of the settings page with its
// "Salvar". Created once by the main window and shown on demand (not modal).
#include <QRgb>
#include <QString>
#include <QWidget>
#include <functional>

#include "sync/StatusSincronismo.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace tv {

class Shell;
class Tdm;
struct Settings;
class CirculoStatus;
class BloqueioEntrada;

// Colours of the status circle.
inline constexpr QRgb kCorProcessando = 0xFF7FFF00;
inline constexpr QRgb kCorErro = 0xFFFF0000;
inline constexpr QRgb kCorFinalizou = 0xFF0000FF;

class TFrm_Sincroniza : public QWidget, public StatusSincronismo {
    Q_OBJECT
public:
    enum class Pagina { Sincronismo, Status, Configuracoes };
    enum class PaginaConfig { Dados, Parametros };

    // Sends the pending orders to the company server; true when the batch was
    // confirmed. The "Exportação" tile is enabled only once one is installed.
    using Exportador = std::function<bool(Tdm&, Settings&, StatusSincronismo&)>;

    explicit TFrm_Sincroniza(Shell& shell, QWidget* parent = nullptr);
    ~TFrm_Sincroniza() override;

    // Status display driven by the import and the export.
    void AtivaCirculoProcessando(const QString& texto) override;
    void AtivaCirculoErro(const QString& texto) override;
    void AtivaCirculoFinalizou(const QString& texto) override;
    void Progresso(qint64 feitos, qint64 total) override;

    // Reloads the settings row and copies the main settings texts into the
    // settings page.
    void CarregaConfiguracoes();

    void defineExportador(Exportador exportador);

signals:
    // An import ran (committed or not): screens showing master data re-read
    // it on their next activation.
    void importacaoTerminada();
    // An export ran (confirmed or not): the pending-orders count may have changed.
    void exportacaoTerminada();

public:

    // State, for the main window and the tests.
    Pagina paginaAtual() const;
    PaginaConfig paginaConfigAtual() const;
    bool emOperacao() const { return bEmOperacao_; }
    QString textoStatus() const;
    QRgb corStatus() const;
    QString textoRodape() const;  // bottom band: elapsed time or its caption

    QToolButton* img_Importacao() const { return img_Importacao_; }
    QToolButton* img_Exportacao() const { return img_Exportacao_; }
    QToolButton* img_Configuraceos() const { return img_Configuraceos_; }
    QToolButton* img_Email() const { return img_Email_; }
    QProgressBar* barraProgresso() const { return pbProgresso_; }
    QPushButton* btnSalvar() const { return btnSalvar_; }
    QPushButton* btn_CONFIG_VOLTAR() const { return btn_CONFIG_VOLTAR_; }
    QPushButton* btnVoltarStatus() const { return btnVoltarStatus_; }
    QPushButton* btnVoltar() const { return btnVoltar_; }
    QTabWidget* tbcConfiguracoes() const { return tbcConfiguracoes_; }

    // Settings page fields.
    QLineEdit* wedtVendedor() const { return wedtVendedor_; }
    QLineEdit* wEdtNomeVendedor() const { return wEdtNomeVendedor_; }
    QLineEdit* wedtEmpresa() const { return wedtEmpresa_; }
    QLineEdit* wedtBD() const { return wedtBD_; }
    QLineEdit* wwEdtPrecoVenda() const { return wwEdtPrecoVenda_; }
    QLineEdit* wwedtTabPreco() const { return wwedtTabPreco_; }
    QLineEdit* wwedtHost() const { return wwedtHost_; }
    QLineEdit* wwEdtCPG() const { return wwEdtCPG_; }
    QLineEdit* wwEdit_TipoDesconto() const { return wwEdit_TipoDesconto_; }
    QLineEdit* Edt_Forma_pgto() const { return Edt_Forma_pgto_; }
    QLineEdit* edtPeriodoGrid() const { return edtPeriodoGrid_; }
    QPlainTextEdit* mmoTipoDisposiivo() const { return mmoTipoDisposiivo_; }

public slots:
    void onImportacaoClick();
    void onExportacaoClick();
    void abrirConfiguracoes();
    // "Salvar" of the page "Dados".
    void onSalvarClick();
    // "  Voltar" of the tiles page: closes the screen.
    void ChecaTabVoltar();
    // "Voltar" of the settings page.
    void btn_CONFIG_VOLTARClick();
    // Back button of the status page.
    void btnVoltarStatusClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* criaPaginaSincronismo();
    QWidget* criaPaginaStatus();
    QWidget* criaPaginaConfiguracoes();
    QWidget* criaPaginaDados();
    QWidget* criaPaginaParametros();

    void mostraPagina(Pagina p);
    void ativaCirculo(QRgb cor, const QString& texto);
    void iniciaOperacao();
    void terminaOperacao();
    // The local connection may have been closed by the server connection;
    // every screen needs it open again.
    void garanteConLite();
    bool ImportaDados();
    void PreencheCampos();
    void tbcConfiguracoesChange(int indice);
    void atualizaTileExportacao();

    Shell& shell_;
    Exportador exportador_;
    bool bEmOperacao_ = false;
    BloqueioEntrada* bloqueio_ = nullptr;
    qint64 ultimoProgresso_ = -1;

    QLabel* lbempresa_ = nullptr;
    QLabel* lbst_ = nullptr;
    QLabel* lbtempo_ = nullptr;
    QStackedWidget* paginas_ = nullptr;
    QWidget* TabSincronismo_ = nullptr;
    QWidget* TabStatus_ = nullptr;
    QWidget* tabConfiguracoes_ = nullptr;

    QPushButton* btnVoltar_ = nullptr;
    QToolButton* img_Importacao_ = nullptr;
    QToolButton* img_Exportacao_ = nullptr;
    QToolButton* img_Configuraceos_ = nullptr;
    QToolButton* img_Email_ = nullptr;

    QLabel* lblTituloStatus_ = nullptr;
    QPushButton* btnVoltarStatus_ = nullptr;
    QLabel* lblDescricaoTarefaSincronismo_ = nullptr;
    QProgressBar* pbProgresso_ = nullptr;
    CirculoStatus* rect_Statusoperacao_ = nullptr;

    QPushButton* btn_CONFIG_VOLTAR_ = nullptr;
    QTabWidget* tbcConfiguracoes_ = nullptr;
    QLineEdit* wwEdtPrecoVenda_ = nullptr;
    QLineEdit* wedtVendedor_ = nullptr;
    QLineEdit* wedtBD_ = nullptr;
    QLineEdit* wedtEmpresa_ = nullptr;
    QLineEdit* wEdtNomeVendedor_ = nullptr;
    QLineEdit* wwedtTabPreco_ = nullptr;
    QLineEdit* wwedtHost_ = nullptr;
    QLineEdit* wwEdtCPG_ = nullptr;
    QLineEdit* wwEdit_TipoDesconto_ = nullptr;
    QPushButton* btnSalvar_ = nullptr;
    QPlainTextEdit* mmoTipoDisposiivo_ = nullptr;
    QWidget* lay_Forma_pgto_ = nullptr;
    QFormLayout* formParametros_ = nullptr;
    QLineEdit* Edt_Forma_pgto_ = nullptr;
    QLineEdit* edtPeriodoGrid_ = nullptr;
    QCheckBox* swtchExibTempo_ = nullptr;
    QComboBox* ComboBoxStyle_ = nullptr;
};

}  // namespace tv
