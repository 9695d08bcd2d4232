/*
 * Shows the synchronisation window: three stacked pages (tiles, status, settings) that the code
 * switches itself, under a company band and above a band for the elapsed time or a fixed caption.
 * The import and export tiles ask a question, move to the status page through iniciaOperacao, and
 * run either ConfiguraBDMysqlWebInicial followed by ImportaRegistros, or the injected exportador_.
 * The work reports through the status circle, the text and the progress bar, which repaint and
 * process events themselves; terminaOperacao restores input afterwards. bEmOperacao_ is the shared
 * guard: while it is set, the tiles, Escape, the back buttons, closing and the show-time reload
 * all do nothing, and BloqueioEntrada swallows user input across the application. The settings
 * page mirrors Settings and is reloaded through Shell after each import and each save.
 */
#include "sync/Form_Sincroniza.h"

#include "sync/SeloPendentes.h"
#include "sync/uExportarPedidos.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSqlError>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "core/Janela.h"
#include "core/MessageService.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "data/sdm.h"
#include "sync/uImportaRegistros.h"

namespace tv {

namespace {

// Background of the bands and toolbars, and the stroke colour of the drawn icons.
constexpr QRgb kCorBarra = 0xFF0A96C3;     // toolbars and bands
// Fill of the status circle before any operation has set a colour.
constexpr QRgb kCorInicial = 0xFFD3D3D3;   // circle before the first operation
// Side of the square, fixed-size tiles on the first page.
constexpr int kLadoTile = 150;
// The bottom band's own caption, kept while the time display is off.
constexpr char kRodapeDesenho[] = "ERP VOLTEN - Tarvelle V.1.0.23";

// Theme names offered in the combo. PreencheCampos clamps the shell's theme index into this list.
const QStringList& temas() {
    static const QStringList t{QStringLiteral("Default"), QStringLiteral("Diamond"), QStringLiteral("Jet"),
                               QStringLiteral("EmeraldCrystal"), QStringLiteral("Radiant"),
                               QStringLiteral("Vapor")};
    return t;
}

// Gives #rrggbb text for style sheets; the alpha byte is dropped, so kCorBarra becomes "#0a96c3".
QString corCss(QRgb c) { return QColor::fromRgba(c).name(QColor::HexRgb); }

enum class Icone { Importacao, Exportacao, Configuracoes, Email };

// Tile icons are drawn here so the module needs no resource files.
QIcon desenhaIcone(Icone tipo) {
    // Every coordinate below assumes this 96-pixel canvas; criaTile shows the icon at 96×96, so it
    // is not scaled.
    const int lado = 96;
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cor = QColor::fromRgba(kCorBarra);
    QPen caneta(cor, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(caneta);
    p.setBrush(Qt::NoBrush);

    // A tray open at the top: down the left side, across the bottom at y 82, and up the right
    // side.
    auto bandeja = [&] {
        QPainterPath b;
        b.moveTo(14, 58);
        b.lineTo(14, 82);
        b.lineTo(82, 82);
        b.lineTo(82, 58);
        p.drawPath(b);
    };
    switch (tipo) {
    case Icone::Importacao:  // arrow down into a tray
        bandeja();
        p.drawLine(48, 10, 48, 64);
        p.drawLine(30, 46, 48, 64);
        p.drawLine(66, 46, 48, 64);
        break;
    case Icone::Exportacao:  // arrow up out of a tray
        bandeja();
        p.drawLine(48, 64, 48, 10);
        p.drawLine(30, 28, 48, 10);
        p.drawLine(66, 28, 48, 10);
        break;
    case Icone::Configuracoes: {  // gear
        p.setPen(Qt::NoPen);
        p.setBrush(cor);
        p.translate(48, 48);
        // The painter is already centred, and each rotation adds 45°, so eight rounded teeth go
        // all the way round.
        for (int i = 0; i < 8; ++i) {
            p.drawRoundedRect(QRectF(-7, -44, 14, 20), 3, 3);
            p.rotate(45);
        }
        QPainterPath anel;
        anel.addEllipse(QPointF(0, 0), 30, 30);
        anel.addEllipse(QPointF(0, 0), 12, 12);
        // With the odd-even rule the inner circle is left unfilled, which gives a ring with a hole
        // over the teeth.
        anel.setFillRule(Qt::OddEvenFill);
        p.drawPath(anel);
        break;
    }
    case Icone::Email:  // envelope
        p.drawRoundedRect(QRectF(10, 22, 76, 52), 4, 4);
        // The two flap lines run from near the top corners and meet at (48, 54).
        p.drawLine(12, 26, 48, 54);
        p.drawLine(84, 26, 48, 54);
        break;
    }
    p.end();
    return QIcon(pm);
}

QToolButton* criaTile(const QString& texto, Icone icone, const QString& nome, QWidget* pai) {
    // Text sits under the 96-pixel icon inside the fixed square. The tile's object name identifies
    // it for lookups.
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setIcon(desenhaIcone(icone));
    b->setIconSize(QSize(96, 96));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(kLadoTile, kLadoTile);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    QFont f = b->font();
    f.setPointSize(13);
    b->setFont(f);
    return b;
}

// Blue toolbar with a back button on the left and a centred title.
QFrame* criaBarra(const QString& titulo, QLabel** lblTitulo, QPushButton** btnVoltar,
                  const QString& textoVoltar, QWidget* pai) {
    // The title label and the back button are handed out through the optional pointers; a null
    // pointer skips that output. The style sheet covers every label and button inside the bar.
    auto* barra = new QFrame(pai);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setStyleSheet(QStringLiteral("QFrame#barra { background: %1; }"
                                        "QLabel { color: white; }"
                                        "QPushButton { color: white; background: transparent; border: none;"
                                        " font-size: 14pt; padding: 4px 10px; }"
                                        "QPushButton:disabled { color: #b0d8e8; }")
                             .arg(corCss(kCorBarra)));
    barra->setFixedHeight(56);
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(8, 0, 8, 0);
    auto* voltar = new QPushButton(textoVoltar, barra);
    voltar->setCursor(Qt::PointingHandCursor);
    auto* lbl = new QLabel(titulo, barra);
    lbl->setAlignment(Qt::AlignCenter);
    QFont f = lbl->font();
    f.setPointSize(18);
    f.setBold(true);
    lbl->setFont(f);
    h->addWidget(voltar);
    h->addWidget(lbl, 1);
    // Keeps the title centred against the back button.
    auto* contrapeso = new QWidget(barra);
    // The spacer on the right takes the back button's hinted width, so the stretched title has
    // equal room on both sides.
    contrapeso->setFixedWidth(voltar->sizeHint().width());
    h->addWidget(contrapeso);
    if (lblTitulo)
        *lblTitulo = lbl;
    if (btnVoltar)
        *btnVoltar = voltar;
    return barra;
}

QLineEdit* criaCampoLeitura(const QString& nome, QWidget* pai) {
    // Read-only and disabled: the fields only display what PreencheCampos writes.
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setEnabled(false);
    // Disabled, yet the values must stay readable.
    e->setStyleSheet(QStringLiteral("QLineEdit:disabled { color: #202020; }"));
    return e;
}

}  // namespace

// The status circle: its fill colour is the state of the running operation.
class CirculoStatus : public QWidget {
public:
    // Fixed 113-pixel square; the circle is drawn inside it.
    explicit CirculoStatus(QWidget* pai) : QWidget(pai) { setFixedSize(113, 113); }
    void defineCor(QRgb c) {
        // update only schedules a paint; ativaCirculo also repaints at once because the operation
        // keeps the event loop busy.
        cor_ = c;
        update();
    }
    QRgb cor() const { return cor_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
        p.setBrush(QColor::fromRgba(cor_));
        // Inset by 2 pixels so the 2-pixel outline is not clipped at the widget's edges.
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }

private:
    QRgb cor_ = kCorInicial;
};

// While an operation runs the window processes events at every status change,
// so the user could reach other actions (a settings save, an order saved into
// the import's transaction, closing a window). Swallow user input until the
// operation ends; the modal messages of the operation keep working.
class BloqueioEntrada : public QObject {
public:
    explicit BloqueioEntrada(QObject* pai) : QObject(pai) {}
    // Removing the filter on destruction means the application never keeps a filter that points at
    // a destroyed object.
    ~BloqueioEntrada() override { ativa(false); }
    void ativa(bool on) {
        // Repeated calls with the same state do nothing, so install and remove stay paired;
        // without an application there is nothing to filter.
        if (on == ativo_ || !qApp)
            return;
        ativo_ = on;
        if (on)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            // Input is swallowed only while no modal or popup widget is active, so the operation's
            // own questions and messages still get clicks and keys.
            return !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
        case QEvent::Close:
            // A close from the window system is refused unless a modal is up, while closes started
            // by the program pass through. closeEvent handles those.
            if (e->spontaneous() && !QApplication::activeModalWidget()) {
                e->ignore();
                return true;
            }
            return false;
        default:
            return QObject::eventFilter(o, e);
        }
    }

private:
    bool ativo_ = false;
};

TFrm_Sincroniza::TFrm_Sincroniza(Shell& shell, QWidget* parent)
    : QWidget(parent, Qt::Window), shell_(shell), bloqueio_(new BloqueioEntrada(this)) {
    // Start tick for the elapsed time shown in the bottom band at the end of construction.
    const qint64 inicio = tickAtual();
    setObjectName(QStringLiteral("TFrm_Sincroniza"));
    setWindowTitle(QStringLiteral("ERP - VOLTEN - Tarvelle"));

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // Top band: company name and a short status label.
    auto* topo = new QFrame(this);
    topo->setObjectName(QStringLiteral("topo"));
    topo->setStyleSheet(QStringLiteral("QFrame#topo { background: %1; } QLabel { color: white; }")
                            .arg(corCss(kCorBarra)));
    auto* hTopo = new QHBoxLayout(topo);
    hTopo->setContentsMargins(10, 4, 10, 4);
    lbempresa_ = new QLabel(topo);
    lbempresa_->setObjectName(QStringLiteral("lbempresa"));
    QFont fEmp = lbempresa_->font();
    fEmp.setPointSize(16);
    fEmp.setBold(true);
    lbempresa_->setFont(fEmp);
    lbst_ = new QLabel(topo);
    lbst_->setObjectName(QStringLiteral("lbst"));
    hTopo->addWidget(lbempresa_, 1);
    hTopo->addWidget(lbst_);
    raiz->addWidget(topo);

    // The pages; the program switches them itself, there are no tab headers.
    paginas_ = new QStackedWidget(this);
    paginas_->setObjectName(QStringLiteral("tcSincronismo"));
    TabSincronismo_ = criaPaginaSincronismo();
    TabStatus_ = criaPaginaStatus();
    tabConfiguracoes_ = criaPaginaConfiguracoes();
    paginas_->addWidget(TabSincronismo_);
    paginas_->addWidget(TabStatus_);
    paginas_->addWidget(tabConfiguracoes_);
    raiz->addWidget(paginas_, 1);

    // Bottom band: elapsed time (or the version when the time display is off).
    auto* rodape = new QFrame(this);
    rodape->setObjectName(QStringLiteral("rodape"));
    rodape->setStyleSheet(QStringLiteral("QFrame#rodape { background: %1; } QLabel { color: white; }")
                              .arg(corCss(kCorBarra)));
    auto* hRodape = new QHBoxLayout(rodape);
    hRodape->setContentsMargins(8, 1, 8, 1);
    lbtempo_ = new QLabel(rodape);
    lbtempo_->setObjectName(QStringLiteral("lbtempo"));
    hRodape->addWidget(lbtempo_, 1);
    raiz->addWidget(rodape);

    resize(1024, 700);
    ajustaComoPrincipal(this, shell_.janelaPrincipal());
    // The window always opens on the tiles page.
    mostraPagina(Pagina::Sincronismo);
    lbempresa_->setText(shell_.textoEmpresa());
    lbst_->clear();
    // Before defineExportador is called the function is empty, so the export tile starts disabled,
    // and its badge follows the pending orders.
    atualizaTileExportacao();
    lbtempo_->setText(shell_.settings().bMostraTempo ? tv::textoTempo(inicio) : QString::fromUtf8(kRodapeDesenho));
}

TFrm_Sincroniza::~TFrm_Sincroniza() = default;

QWidget* TFrm_Sincroniza::criaPaginaSincronismo() {
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TabSincronismo"));
    auto* v = new QVBoxLayout(pagina);
    v->setContentsMargins(0, 0, 0, 0);
    // On the first page, Back closes the whole window (see ChecaTabVoltar).
    v->addWidget(criaBarra(QStringLiteral("SINCRONISMO"), nullptr, &btnVoltar_, QStringLiteral("  Voltar"), pagina));
    connect(btnVoltar_, &QPushButton::clicked, this, &TFrm_Sincroniza::ChecaTabVoltar);

    auto* grade = new QGridLayout;
    grade->setSpacing(24);
    img_Importacao_ = criaTile(QStringLiteral("Importação"), Icone::Importacao, QStringLiteral("img_Importacao"), pagina);
    img_Exportacao_ = criaTile(QStringLiteral("Exportação"), Icone::Exportacao, QStringLiteral("img_Exportacao"), pagina);
    img_Configuraceos_ = criaTile(QStringLiteral("Configurações"), Icone::Configuracoes,
                                  QStringLiteral("img_Configuraceos"), pagina);
    img_Email_ = criaTile(QStringLiteral("e-mail"), Icone::Email, QStringLiteral("img_Email"), pagina);
    // The e-mail tile is created disabled and has no click handler.
    img_Email_->setEnabled(false);
    grade->addWidget(img_Importacao_, 0, 0);
    grade->addWidget(img_Exportacao_, 0, 1);
    grade->addWidget(img_Configuraceos_, 1, 0);
    grade->addWidget(img_Email_, 1, 1);
    connect(img_Importacao_, &QToolButton::clicked, this, &TFrm_Sincroniza::onImportacaoClick);
    connect(img_Exportacao_, &QToolButton::clicked, this, &TFrm_Sincroniza::onExportacaoClick);
    connect(img_Configuraceos_, &QToolButton::clicked, this, &TFrm_Sincroniza::abrirConfiguracoes);

    auto* centro = new QHBoxLayout;
    centro->addStretch(1);
    centro->addLayout(grade);
    centro->addStretch(1);
    v->addStretch(1);
    v->addLayout(centro);
    // The spaces above and below are in a 1:2 ratio, which places the tiles above the middle of
    // the page.
    v->addStretch(2);
    return pagina;
}

QWidget* TFrm_Sincroniza::criaPaginaStatus() {
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TabStatus"));
    auto* v = new QVBoxLayout(pagina);
    v->setContentsMargins(0, 0, 0, 0);
    // The title and back button are kept: the title is cleared when an operation starts and ends,
    // and the button is disabled while it runs.
    v->addWidget(criaBarra(QStringLiteral("STATUS"), &lblTituloStatus_, &btnVoltarStatus_, QStringLiteral("Voltar"),
                           pagina));
    connect(btnVoltarStatus_, &QPushButton::clicked, this, &TFrm_Sincroniza::btnVoltarStatusClick);

    // Status text with the row progress beside it.
    auto* faixa = new QHBoxLayout;
    faixa->setContentsMargins(16, 16, 16, 16);
    lblDescricaoTarefaSincronismo_ = new QLabel(QStringLiteral("Aguarde"), pagina);
    lblDescricaoTarefaSincronismo_->setObjectName(QStringLiteral("lblDescricaoTarefaSincronismo"));
    QFont f = lblDescricaoTarefaSincronismo_->font();
    f.setPointSize(16);
    lblDescricaoTarefaSincronismo_->setFont(f);
    lblDescricaoTarefaSincronismo_->setWordWrap(true);
    pbProgresso_ = new QProgressBar(pagina);
    pbProgresso_->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso_->setMinimumWidth(260);
    pbProgresso_->setTextVisible(true);
    // Hidden until Progresso is first called; error and finish hide it again.
    pbProgresso_->hide();
    faixa->addWidget(lblDescricaoTarefaSincronismo_, 1);
    faixa->addWidget(pbProgresso_);
    v->addLayout(faixa);

    rect_Statusoperacao_ = new CirculoStatus(pagina);
    rect_Statusoperacao_->setObjectName(QStringLiteral("rect_Statusoperacao"));
    auto* centro = new QHBoxLayout;
    centro->addStretch(1);
    centro->addWidget(rect_Statusoperacao_);
    centro->addStretch(1);
    v->addStretch(1);
    v->addLayout(centro);
    v->addStretch(2);
    return pagina;
}

QWidget* TFrm_Sincroniza::criaPaginaConfiguracoes() {
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("tabConfiguracoes"));
    auto* v = new QVBoxLayout(pagina);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(criaBarra(QStringLiteral("CONFIGURAÇÕES"), nullptr, &btn_CONFIG_VOLTAR_, QStringLiteral("Voltar"),
                           pagina));
    btn_CONFIG_VOLTAR_->setObjectName(QStringLiteral("btn_CONFIG_VOLTAR"));
    connect(btn_CONFIG_VOLTAR_, &QPushButton::clicked, this, &TFrm_Sincroniza::btn_CONFIG_VOLTARClick);

    tbcConfiguracoes_ = new QTabWidget(pagina);
    tbcConfiguracoes_->setObjectName(QStringLiteral("tbcConfiguracoes"));
    // Dados is index 0 and Parâmetros index 1; paginaConfigAtual and tbcConfiguracoesChange depend
    // on this order.
    tbcConfiguracoes_->addTab(criaPaginaDados(), QStringLiteral("Dados"));
    tbcConfiguracoes_->addTab(criaPaginaParametros(), QStringLiteral("Parâmetros"));
    connect(tbcConfiguracoes_, &QTabWidget::currentChanged, this, &TFrm_Sincroniza::tbcConfiguracoesChange);
    auto* margem = new QVBoxLayout;
    margem->setContentsMargins(12, 12, 12, 12);
    margem->addWidget(tbcConfiguracoes_);
    v->addLayout(margem, 1);
    return pagina;
}

QWidget* TFrm_Sincroniza::criaPaginaDados() {
    // Created without a parent; addTab gives it one.
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabDadosConfg"));
    auto* form = new QFormLayout(pagina);
    wwEdtPrecoVenda_ = criaCampoLeitura(QStringLiteral("wwEdtPrecoVenda"), pagina);
    wedtVendedor_ = criaCampoLeitura(QStringLiteral("wedtVendedor"), pagina);
    wedtBD_ = criaCampoLeitura(QStringLiteral("wedtBD"), pagina);
    wedtEmpresa_ = criaCampoLeitura(QStringLiteral("wedtEmpresa"), pagina);
    wEdtNomeVendedor_ = criaCampoLeitura(QStringLiteral("wEdtNomeVendedor"), pagina);
    wwedtTabPreco_ = criaCampoLeitura(QStringLiteral("wwedtTabPreco"), pagina);
    wwedtHost_ = criaCampoLeitura(QStringLiteral("wwedtHost"), pagina);
    wwEdtCPG_ = criaCampoLeitura(QStringLiteral("wwEdtCPG"), pagina);
    wwEdit_TipoDesconto_ = criaCampoLeitura(QStringLiteral("wwEdit_TipoDesconto"), pagina);
    form->addRow(QStringLiteral("Preços:"), wwEdtPrecoVenda_);
    form->addRow(QStringLiteral("Vendedor:"), wedtVendedor_);
    form->addRow(QStringLiteral("Banco:"), wedtBD_);
    form->addRow(QStringLiteral("Empresa:"), wedtEmpresa_);
    form->addRow(QStringLiteral("Nome:"), wEdtNomeVendedor_);
    form->addRow(QStringLiteral("Tabela:"), wwedtTabPreco_);
    form->addRow(QStringLiteral("Host:"), wwedtHost_);
    form->addRow(QStringLiteral("C.Pgto:"), wwEdtCPG_);
    form->addRow(QStringLiteral("Desconto:"), wwEdit_TipoDesconto_);
    // Saves the two editable fields of Parâmetros, together with the rest of the settings (see
    // onSalvarClick).
    btnSalvar_ = new QPushButton(QStringLiteral("Salvar"), pagina);
    btnSalvar_->setObjectName(QStringLiteral("btnSalvar"));
    btnSalvar_->setMinimumHeight(40);
    form->addRow(btnSalvar_);
    connect(btnSalvar_, &QPushButton::clicked, this, &TFrm_Sincroniza::onSalvarClick);
    return pagina;
}

QWidget* TFrm_Sincroniza::criaPaginaParametros() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabParametros"));
    auto* v = new QVBoxLayout(pagina);

    mmoTipoDisposiivo_ = new QPlainTextEdit(pagina);
    mmoTipoDisposiivo_->setObjectName(QStringLiteral("mmoTipoDisposiivo"));
    mmoTipoDisposiivo_->setReadOnly(true);
    mmoTipoDisposiivo_->setMaximumHeight(180);
    v->addWidget(mmoTipoDisposiivo_);

    // Both values are codes or day counts: digits only.
    auto* soDigitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), pagina);

    // One form for every row, so labels and fields line up; the payment-form
    // row is hidden as a whole when the company does not use it.
    auto* form = new QFormLayout;
    // Kept so that PreencheCampos can show or hide the payment-form row.
    formParametros_ = form;
    lay_Forma_pgto_ = new QWidget(pagina);
    lay_Forma_pgto_->setObjectName(QStringLiteral("lay_Forma_pgto"));
    auto* hForma = new QHBoxLayout(lay_Forma_pgto_);
    hForma->setContentsMargins(0, 0, 0, 0);
    Edt_Forma_pgto_ = new QLineEdit(lay_Forma_pgto_);
    Edt_Forma_pgto_->setObjectName(QStringLiteral("Edt_Forma_pgto"));
    Edt_Forma_pgto_->setValidator(soDigitos);
    hForma->addWidget(Edt_Forma_pgto_, 1);
    form->addRow(QStringLiteral("Forma Pagamento Padrão:"), lay_Forma_pgto_);

    edtPeriodoGrid_ = new QLineEdit(pagina);
    edtPeriodoGrid_->setObjectName(QStringLiteral("edtPeriodoGrid"));
    edtPeriodoGrid_->setValidator(soDigitos);
    // The period's own "Salvar" has no action here: the page's values are
    // saved by the "Salvar" of "Dados".
    auto* linhaPeriodo = new QHBoxLayout;
    linhaPeriodo->addWidget(edtPeriodoGrid_, 1);
    auto* salvarPeriodo = new QPushButton(QStringLiteral("Salvar"), pagina);
    salvarPeriodo->setObjectName(QStringLiteral("btnSalvarParametros"));
    linhaPeriodo->addWidget(salvarPeriodo);
    form->addRow(QStringLiteral("Período do Grid:"), linhaPeriodo);
    // The time switch and the theme live in the main window; shown here for
    // reference only.
    swtchExibTempo_ = new QCheckBox(pagina);
    swtchExibTempo_->setObjectName(QStringLiteral("swtchExibTempo"));
    swtchExibTempo_->setEnabled(false);
    form->addRow(QStringLiteral("Exibe Tempo:"), swtchExibTempo_);
    ComboBoxStyle_ = new QComboBox(pagina);
    ComboBoxStyle_->setObjectName(QStringLiteral("ComboBoxStyle"));
    ComboBoxStyle_->addItems(temas());
    ComboBoxStyle_->setEnabled(false);
    form->addRow(QStringLiteral("Tema:"), ComboBoxStyle_);
    v->addLayout(form);
    v->addStretch(1);
    return pagina;
}

// ---- State --------------------------------------------------------------

TFrm_Sincroniza::Pagina TFrm_Sincroniza::paginaAtual() const {
    // Any current widget other than the status or settings page counts as the tiles page.
    QWidget* w = paginas_->currentWidget();
    if (w == TabStatus_)
        return Pagina::Status;
    if (w == tabConfiguracoes_)
        return Pagina::Configuracoes;
    return Pagina::Sincronismo;
}

TFrm_Sincroniza::PaginaConfig TFrm_Sincroniza::paginaConfigAtual() const {
    // Every index other than 1 counts as Dados.
    return tbcConfiguracoes_->currentIndex() == 1 ? PaginaConfig::Parametros : PaginaConfig::Dados;
}

QString TFrm_Sincroniza::textoStatus() const { return lblDescricaoTarefaSincronismo_->text(); }
QRgb TFrm_Sincroniza::corStatus() const { return rect_Statusoperacao_->cor(); }
QString TFrm_Sincroniza::textoRodape() const { return lbtempo_->text(); }

void TFrm_Sincroniza::mostraPagina(Pagina p) {
    switch (p) {
    case Pagina::Sincronismo:
        paginas_->setCurrentWidget(TabSincronismo_);
        break;
    case Pagina::Status:
        paginas_->setCurrentWidget(TabStatus_);
        break;
    case Pagina::Configuracoes:
        paginas_->setCurrentWidget(tabConfiguracoes_);
        break;
    }
}

// ---- Status display -------------------------------------------------------

void TFrm_Sincroniza::ativaCirculo(QRgb cor, const QString& texto) {
    // Repaints at once and then processes events, so each change shows while the operation runs on
    // this thread. That event processing is why BloqueioEntrada must block input.
    rect_Statusoperacao_->defineCor(cor);
    lblDescricaoTarefaSincronismo_->setText(texto);
    lblDescricaoTarefaSincronismo_->repaint();
    rect_Statusoperacao_->repaint();
    QCoreApplication::processEvents();
}

void TFrm_Sincroniza::AtivaCirculoProcessando(const QString& texto) { ativaCirculo(kCorProcessando, texto); }

void TFrm_Sincroniza::AtivaCirculoErro(const QString& texto) {
    // Error and finish hide the progress bar; processing leaves it as it is.
    pbProgresso_->hide();
    ativaCirculo(kCorErro, texto);
}

void TFrm_Sincroniza::AtivaCirculoFinalizou(const QString& texto) {
    pbProgresso_->hide();
    ativaCirculo(kCorFinalizou, texto);
}

void TFrm_Sincroniza::Progresso(qint64 feitos, qint64 total) {
    // Progress is per mille: 3 of 7 gives 3*1000/7 = 428. Counts above the total are clamped, so
    // 1200 of 1000 shows "1000 de 1000". A total of zero or less switches to a busy indicator.
    if (total > 0) {
        const qint64 f = qBound<qint64>(0, feitos, total);
        pbProgresso_->setRange(0, 1000);
        pbProgresso_->setValue(static_cast<int>(f * 1000 / total));
        pbProgresso_->setFormat(QStringLiteral("%1 de %2").arg(f).arg(total));
    } else {
        pbProgresso_->setRange(0, 0);  // total unknown: busy indicator
    }
    if (pbProgresso_->isHidden())
        pbProgresso_->show();
    // Called for many rows: paint at most every 50 ms, and always at the end.
    const qint64 agora = tickAtual();
    // iniciaOperacao sets ultimoProgresso_ to -1, so the first call always paints. Calls at 0, 20
    // and 60 ms paint at 0 and 60, and the call that reaches the total always paints.
    if (ultimoProgresso_ < 0 || agora - ultimoProgresso_ >= 50 || (total > 0 && feitos >= total)) {
        ultimoProgresso_ = agora;
        pbProgresso_->repaint();
        QCoreApplication::processEvents();
    }
}

// ---- Operations -----------------------------------------------------------

void TFrm_Sincroniza::iniciaOperacao() {
    // The guard and the input filter are set before anything else, so nothing the user does during
    // the page switch can start a second operation.
    bEmOperacao_ = true;
    bloqueio_->ativa(true);
    btnVoltarStatus_->setEnabled(false);
    ultimoProgresso_ = -1;
    pbProgresso_->hide();
    lblTituloStatus_->clear();
    mostraPagina(Pagina::Status);
}

void TFrm_Sincroniza::terminaOperacao() {
    // The page is left as it is; each caller decides where to go afterwards.
    bloqueio_->ativa(false);
    btnVoltarStatus_->setEnabled(true);
    bEmOperacao_ = false;
}

void TFrm_Sincroniza::garanteConLite() {
    Tdm& dm = shell_.dm();
    // Opens the local connection only when it is closed. A failure becomes a message rather than
    // an exception, so the caller continues.
    if (dm.conLite().isOpen())
        return;
    if (!dm.abreConLite())
        mensagens().eShowMessage(textoErroDm(dm.conLite().lastError().text()));
}

bool TFrm_Sincroniza::ImportaDados() {
    const bool bTempo = shell_.settings().bMostraTempo;
    const qint64 inicio = tickAtual();
    // This window is the sink for status and progress. The footer time covers only the import and
    // is written only when the time display is on.
    const bool ok = ImportaRegistros(shell_.dm(), shell_.settings(), *this);
    lblTituloStatus_->clear();
    if (bTempo)
        lbtempo_->setText(tv::textoTempo(inicio));
    return ok;
}

void TFrm_Sincroniza::onImportacaoClick() {
    if (bEmOperacao_)
        return;
    // The question, the progress and the final message belong to this
    // screen: it stays in front from the question to the last message.
    MensagensDono dono(this);
    // The tile is disabled from the question until the end of the handler, on every path, so a
    // second click cannot stack another run.
    img_Importacao_->setEnabled(false);
    bool bSim = false;
    // If the question throws, the error is shown and bSim stays false, so nothing runs.
    try {
        bSim = mensagens().Pergunta(QStringLiteral("IMPORTAÇÃO"),
                                    QStringLiteral("Deseja Importar os Cadastros") + QStringLiteral("?"), true);
    } catch (const std::exception& e) {
        mensagens().eShowMessage(QString::fromUtf8(e.what()));
    }
    if (bSim) {
        iniciaOperacao();
        AtivaCirculoProcessando(QStringLiteral("Aguarde Conectando a Web"));
        try {
            if (!ConfiguraBDMysqlWebInicial(shell_.dm(), shell_.settings())) {
                // The connection message was shown; the circle must not stay green.
                AtivaCirculoErro(QStringLiteral("Falha ao conectar ao servidor"));
            } else if (!ImportaDados() && corStatus() != kCorErro) {
                // Refused before any step (the company is publishing data).
                AtivaCirculoErro(QStringLiteral("Importação não realizada"));
            }
        } catch (const std::exception& e) {
            const QString texto = textoSituacaoAtipica(QString::fromUtf8(e.what()));
            AtivaCirculoErro(texto);
            mensagens().eShowMessage(texto);
        }
        // Whatever the outcome, the settings in memory and on the page follow
        // the settings row again.
        try {
            garanteConLite();
            CarregaConfiguracoes();
        } catch (const std::exception& e) {
            mensagens().eShowMessage(textoSituacaoAtipica(QString::fromUtf8(e.what())));
        }
        terminaOperacao();
        // Emitted only when the import was confirmed, whatever its outcome.
        emit importacaoTerminada();
    }
    img_Importacao_->setEnabled(true);
    // Returns to the tiles even when the question was declined.
    mostraPagina(Pagina::Sincronismo);
}

void TFrm_Sincroniza::defineExportador(Exportador exportador) {
    // An empty function disables the export tile again.
    exportador_ = std::move(exportador);
    atualizaTileExportacao();
}

void TFrm_Sincroniza::atualizaTileExportacao() {
    const bool disponivel = static_cast<bool>(exportador_);
    img_Exportacao_->setEnabled(disponivel);
    img_Exportacao_->setToolTip(disponivel ? QString() : QStringLiteral("Disponível em breve"));
    // The orders waiting to be sent, where the export is decided.
    const int pendentes = shell_.dm().conLite().isOpen() ? contaPedidosPendentes(shell_.dm()) : 0;
    mostraSeloPendentes(img_Exportacao_, pendentes);
}

void TFrm_Sincroniza::onExportacaoClick() {
    // Nothing happens without an exportador. Unlike the import, the settings are not reloaded
    // afterwards.
    if (bEmOperacao_ || !exportador_)
        return;
    MensagensDono dono(this);
    img_Exportacao_->setEnabled(false);
    bool bSim = false;
    try {
        bSim = mensagens().Pergunta(QStringLiteral("EXPORTAÇÃO"),
                                    QStringLiteral("Deseja realmente exportar os pedidos") + QStringLiteral("?"),
                                    true);
    } catch (const std::exception& e) {
        mensagens().eShowMessage(QString::fromUtf8(e.what()));
    }
    if (bSim) {
        iniciaOperacao();
        AtivaCirculoProcessando(QStringLiteral("Aguarde Conectando a Web"));
        try {
            // A false result with the circle not already red gets a generic error; an error
            // already painted by the exporter stays.
            if (!exportador_(shell_.dm(), shell_.settings(), *this) && corStatus() != kCorErro)
                AtivaCirculoErro(QStringLiteral("Exportação não realizada"));
        } catch (const std::exception& e) {
            const QString texto = textoSituacaoAtipica(QString::fromUtf8(e.what()));
            AtivaCirculoErro(texto);
            mensagens().eShowMessage(texto);
        }
        lblTituloStatus_->clear();
        garanteConLite();
        terminaOperacao();
        mostraPagina(Pagina::Sincronismo);
    }
    // Runs on every path, including a declined question, so the tile is enabled again (only if an
    // exportador exists) and the badge reflects what was sent.
    atualizaTileExportacao();
    if (bSim)
        emit exportacaoTerminada();
}

// ---- Settings page --------------------------------------------------------

void TFrm_Sincroniza::abrirConfiguracoes() {
    // The settings page always opens on Dados.
    tbcConfiguracoes_->setCurrentIndex(0);
    mostraPagina(Pagina::Configuracoes);
}

void TFrm_Sincroniza::CarregaConfiguracoes() {
    // BuscaDadosVendedor is called before PreencheCampos, so the fields show what the shell has
    // just loaded.
    shell_.BuscaDadosVendedor();
    PreencheCampos();
    // An import may have renamed the company.
    lbempresa_->setText(shell_.textoEmpresa());
}

void TFrm_Sincroniza::PreencheCampos() {
    const Settings& s = shell_.settings();
    wedtVendedor_->setText(s.wedtVendedor);
    wEdtNomeVendedor_->setText(s.wEdtNomeVendedor);
    wedtEmpresa_->setText(s.wedtEmpresa);
    wedtBD_->setText(s.wedtBD);
    wwEdtPrecoVenda_->setText(s.wwEdtPrecoVenda);
    wwedtTabPreco_->setText(s.wwedtTabPreco);
    wwedtHost_->setText(s.wwedtHost);
    wwEdtCPG_->setText(s.wwEdtCPG);
    wwEdit_TipoDesconto_->setText(s.wwEdit_TipoDesconto);
    Edt_Forma_pgto_->setText(s.Edt_Forma_pgto);
    edtPeriodoGrid_->setText(s.edtPeriodoGrid);
    // The default payment form is offered only when the company uses it.
    formParametros_->setRowVisible(lay_Forma_pgto_, s.CFG_FPGTO == QLatin1String("S"));
    swtchExibTempo_->setChecked(s.bMostraTempo);
    // The shell's theme index is clamped into the combo: 9 becomes 5 and -1 becomes 0.
    ComboBoxStyle_->setCurrentIndex(qBound(0, shell_.indiceTema(), ComboBoxStyle_->count() - 1));
}

void TFrm_Sincroniza::tbcConfiguracoesChange(int indice) {
    // The device text is read each time Parâmetros is selected, and only then.
    if (indice != 1)
        return;
    QString texto = shell_.dm().BuscaDivice();
    // Carriage returns become line feeds so the text edit breaks the lines; a "\r\n" pair
    // therefore gives two breaks.
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    mmoTipoDisposiivo_->setPlainText(texto);
}

void TFrm_Sincroniza::onSalvarClick() {
    if (bEmOperacao_)
        return;
    MensagensDono dono(this);
    try {
        // Saving is refused while orders wait to be sent; the message is shown and the page stays
        // on settings.
        if (shell_.dm().ChecaTemPedidosPendentes()) {
            mensagens().eShowMessage(QStringLiteral("Há pedidos não enviados\r\rExporte os Pedidos primeiro"));
            return;
        }
        Settings& s = shell_.settings();
        // Only these two fields are copied from the page; every other setting keeps its value in
        // memory.
        s.Edt_Forma_pgto = Edt_Forma_pgto_->text();
        s.edtPeriodoGrid = edtPeriodoGrid_->text();
        shell_.GravaDadosVendedor();
        // The save reloads the settings; show what the row now holds.
        PreencheCampos();
    } catch (const std::exception& e) {
        // After an exception the page stays on settings; only a successful save returns to the
        // tiles.
        mensagens().eShowMessage(textoSituacaoAtipica(QString::fromUtf8(e.what())));
        return;
    }
    mostraPagina(Pagina::Sincronismo);
}

// ---- Navigation -----------------------------------------------------------

void TFrm_Sincroniza::ChecaTabVoltar() {
    // Closes the whole window from any page, provided no operation is running; closeEvent also
    // refuses a close during one.
    if (!bEmOperacao_)
        close();
}

void TFrm_Sincroniza::btn_CONFIG_VOLTARClick() { mostraPagina(Pagina::Sincronismo); }

void TFrm_Sincroniza::btnVoltarStatusClick() {
    if (!bEmOperacao_)
        mostraPagina(Pagina::Sincronismo);
}

void TFrm_Sincroniza::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window restored from the task bar is not a new opening.
    if (e->spontaneous() || bEmOperacao_)
        return;
    // A real opening returns to the tiles, refreshes the export badge, reloads the settings, and
    // goes straight to settings when the shell reports no data.
    mostraPagina(Pagina::Sincronismo);
    atualizaTileExportacao();
    MensagensDono dono(this);
    try {
        CarregaConfiguracoes();
        if (shell_.bSemDados())
            abrirConfiguracoes();
    } catch (const std::exception& ex) {
        mensagens().eShowMessage(textoSituacaoAtipica(QString::fromUtf8(ex.what())));
    }
    // When the time display is on, the footer measures from the shell's start tick, replacing the
    // constructor's value.
    if (shell_.settings().bMostraTempo)
        lbtempo_->setText(tv::textoTempo(shell_.cTempoIni()));
}

void TFrm_Sincroniza::keyPressEvent(QKeyEvent* e) {
    // Escape does the same as Back on the first page, on any page: it closes the window when no
    // operation is running.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        ChecaTabVoltar();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFrm_Sincroniza::closeEvent(QCloseEvent* e) {
    // An operation in progress owns the connections and the local transaction.
    if (bEmOperacao_) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

}  // namespace tv
