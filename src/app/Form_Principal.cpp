/*
 * Builds the main window as a stack of three pages (a tile menu, settings and reports) with a
 * header and a status bar, and serves as the Shell through which other screens reach the data
 * module and the settings record. The constructor runs FormCreate. The first show or activation
 * then runs FormActivate once, which loads the seller's data and opens the sync screen when that
 * data is missing. The browsing, order and sync screens are created on first use and kept in
 * QPointers. Both reports are built anew on each click. Tiles for screens this build lacks stay
 * disabled, and closing asks for confirmation before starting the companion program and quitting.
 */
#include "app/Form_Principal.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Faixas.h"
#include "core/Form_Mensagem.h"
#include "core/Janela.h"
#include "core/MessageService.h"
#include "data/SettingsService.h"
#include "data/sdm.h"

#if __has_include("lookup/Form_Clientes.h") && defined(HAVE_TV_LOOKUP)
#include "lookup/Form_Clientes.h"
#include "lookup/Form_Produtos.h"
// Each feature macro is set only when its header exists and the build defines its flag; the code
// below checks these macros to compile in the screens or disable their tiles.
#define TV_TEM_NAVEGACAO 1
#endif
#if __has_include("reports/Form_RelatorioRota.h") && defined(HAVE_TV_REPORTS)
#include "reports/Form_RelatorioRota.h"
#include "reports/Form_RelatoriosSaldo.h"
#define TV_TEM_ROTA 1
#endif
#if __has_include("history/Form_PedidoAnt.h") && defined(HAVE_TV_HISTORY)
#include "history/Form_PedidoAnt.h"
#define TV_TEM_PEDIDOS 1
#endif
#if __has_include("orders/uIncluirAlterarPedido.h") && defined(HAVE_TV_ORDERS)
#include "orders/uIncluirAlterarPedido.h"
#define TV_TEM_CADASTRO_PEDIDOS 1
#endif
#if __has_include("sync/Form_Sincroniza.h") && defined(HAVE_TV_SYNC)
#include "sync/Form_Sincroniza.h"
#include "sync/SeloPendentes.h"
#include "sync/uExportarPedidos.h"
#define TV_TEM_SINCRONISMO 1
#endif

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this free function, which the
// constructor calls.
static void iniciaRecursos() { Q_INIT_RESOURCE(icons); }

namespace tv {

namespace {
// The blue shared by the header band and the status bar.
constexpr const char* kAzul = "#0A96C3";
// Index 0, "Default", is the choice GravaDadosVendedor saves as an empty theme.
const QStringList kTemas = {QStringLiteral("Default"), QStringLiteral("Diamond"), QStringLiteral("Jet"),
                            QStringLiteral("EmeraldCrystal"), QStringLiteral("Radiant"), QStringLiteral("Vapor")};

// Uses the widget's screen, else the primary screen, else 1280x800 when there is no screen.
QSize tamanhoTela(const QWidget* w) {
    const QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1280, 800);
}
}  // namespace

// A screen narrower than 1280 gives a maximised window whose header labels take the full width.
// For example, 1024x768 gives maximised with labels 1024 wide, 1366x768 gives 1216x718, and
// 1920x1080 gives 1024x930. Widths of exactly 1280 and 1600 fall in the middle branch.
TamanhoJanela calculaTamanhoJanela(const QSize& tela) {
    TamanhoJanela t;
    const int w = tela.width();
    const int h = tela.height();
    if (w < 1280) {
        t.maximizada = true;
        t.larguraRotulos = w;
    } else if (w > 1600) {
        t.tamanho = QSize(1024, h - 150);
    } else {
        t.tamanho = QSize(w - 150, h - 50);
    }
    return t;
}

void configuraAplicacao() {
    QCoreApplication::setApplicationName(QStringLiteral("Tarvelle"));
    QCoreApplication::setApplicationVersion(kVersao);
}

// Exactly 1024 counts as narrow and gives 220.
int ladoTile(int larguraTela) { return larguraTela > 1024 ? 240 : 220; }

// Scans only numeric entries under raizProc, so entries such as "self" are skipped. A process
// whose executable cannot be read either way is ignored.
bool processoRodando(const QString& nome, const QString& raizProc) {
    const QDir raiz(raizProc);
    const QStringList pids = raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numero = false;
        pid.toLongLong(&numero);
        if (!numero)
            continue;
        // The executable: the /proc link target, else the first command-line word.
        QString executavel = QFileInfo(raiz.filePath(pid + QStringLiteral("/exe"))).symLinkTarget();
        if (executavel.isEmpty()) {
            QFile cmd(raiz.filePath(pid + QStringLiteral("/cmdline")));
            if (cmd.open(QIODevice::ReadOnly))
                executavel = QString::fromLocal8Bit(cmd.readAll().split('\0').value(0));
        }
        if (executavel.isEmpty())
            continue;
        // The kernel appends this marker to the link target when the executable file was replaced
        // or removed, so it is stripped before comparing.
        executavel.remove(QStringLiteral(" (deleted)"));
        // A match on either the bare file name or the whole path counts, so a caller may pass
        // either.
        if (QFileInfo(executavel).fileName().compare(nome, Qt::CaseInsensitive) == 0 ||
            executavel.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The dialog service is installed only when asked for, so tests can install their own service
// first. By default, ending the program just quits the event loop.
TFrm_Principal::TFrm_Principal(bool usarDialogos, QWidget* parent) : QMainWindow(parent) {
    iniciaRecursos();
    if (usarDialogos) {
        servicoDialogos_ = std::make_unique<DialogMessageService>(this);
        instalaMensagens(servicoDialogos_.get());
    }
    encerra_ = [] { QCoreApplication::quit(); };
    FormCreate();
}

// Uninstalls the service only while its own is still the installed one, so a service installed
// later by someone else is left in place.
TFrm_Principal::~TFrm_Principal() {
    fechaTelas();
    if (servicoDialogos_ && &mensagens() == servicoDialogos_.get())
        instalaMensagens(nullptr);
}

void TFrm_Principal::fechaTelas() {
    // The screens are top-level windows of their own; they go before the
    // data module they read from.
    for (QPointer<QWidget>* tela : {&frmClientes_, &frmProdutos_, &frmPedidoAntigo_, &frmSincroniza_})
        delete tela->data();
}

// The object name drops surrounding spaces, so "Saldo " becomes "tile_Saldo". tile() instead
// searches by the exact text, trailing space included.
QToolButton* TFrm_Principal::criaTile(const QString& legenda, const QString& icone, int tamanhoFonte) {
    auto* b = new QToolButton;
    b->setObjectName(QStringLiteral("tile_") + legenda.trimmed());
    b->setText(legenda);
    b->setIcon(QIcon(QStringLiteral(":/icons/") + icone));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setStyleSheet(QStringLiteral("QToolButton { font-size: %1pt; color: #252525; }"
                                    "QToolButton:disabled { color: #ABABAB; }")
                         .arg(tamanhoFonte));
    tiles_.append(b);
    return b;
}

// Returns the first tile whose text matches exactly, or nullptr. FormCreate calls setEnabled
// directly on the result, so the names it passes must match the legends created here.
QToolButton* TFrm_Principal::tile(const QString& legenda) const {
    for (QToolButton* b : tiles_)
        if (b->text() == legenda)
            return b;
    return nullptr;
}

QLineEdit* TFrm_Principal::campo(const QString& nomeObjeto) const {
    return findChild<QLineEdit*>(nomeObjeto);
}

// Builds the header band, the hidden company strip, the tile grid and the theme selector, which
// FormCreate later hides.
void TFrm_Principal::montaPaginaMain() {
    TabMain = new QWidget;
    TabMain->setObjectName(QStringLiteral("TabMain"));
    auto* v = new QVBoxLayout(TabMain);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* cabecalho = new QWidget;
    cabecalho->setObjectName(QStringLiteral("cabecalho"));
    cabecalho->setFixedHeight(93);
    cabecalho->setAutoFillBackground(true);
    cabecalho->setStyleSheet(QStringLiteral("#cabecalho { background: %1; } QLabel { color: white; }").arg(QLatin1String(kAzul)));
    auto* vc = new QVBoxLayout(cabecalho);
    lbEmpresa = new QLabel;
    lbEmpresa->setObjectName(QStringLiteral("lbEmpresa"));
    lbEmpresa->setAlignment(Qt::AlignCenter);
    lbEmpresa->setStyleSheet(QStringLiteral("font-size: 24pt;"));
    lbVendedor = new QLabel;
    lbVendedor->setObjectName(QStringLiteral("lbVendedor"));
    lbVendedor->setAlignment(Qt::AlignCenter);
    vc->addWidget(lbEmpresa);
    vc->addWidget(lbVendedor);
    v->addWidget(cabecalho);

    Rectangle_Empresa = new QWidget;
    auto* hb = new QHBoxLayout(Rectangle_Empresa);
    lbempresa_principal = new QLabel;
    lbst_principal = new QLabel;
    hb->addWidget(lbempresa_principal);
    hb->addWidget(lbst_principal);
    v->addWidget(Rectangle_Empresa);

    auto* grade = new QWidget;
    grdlytPrincipal = new QGridLayout(grade);
    grdlytPrincipal->setObjectName(QStringLiteral("grdlytPrincipal"));
    // Each tile carries a pointer to the member handler that its click is connected to.
    struct T { const char* legenda; const char* icone; void (TFrm_Principal::*acao)(); };
    const T tiles[] = {
        {"Clientes", "clientes.svg", &TFrm_Principal::img_ClientesClick},
        {"Produtos", "produtos.svg", &TFrm_Principal::img_ProdutosClick},
        {"Pedidos", "pedidos.svg", &TFrm_Principal::img_PedidosClick},
        {"Relatório", "relatorio.svg", &TFrm_Principal::RelatoriosClick},
        {"Sincronismo", "sincronismo.svg", &TFrm_Principal::img_SincronismoClick},
    };
    int i = 0;
    for (const T& t : tiles) {
        QToolButton* b = criaTile(QString::fromUtf8(t.legenda), QLatin1String(t.icone), 19);
        connect(b, &QToolButton::clicked, this, t.acao);
        // Three columns: Clientes, Produtos and Pedidos on row 0; Relatório and Sincronismo on row
        // 1.
        grdlytPrincipal->addWidget(b, i / 3, i % 3);
        ++i;
    }
    v->addWidget(grade, 1);

    labTema = new QLabel(QStringLiteral("Tema:"));
    ComboBoxStyle = new QComboBox;
    ComboBoxStyle->setObjectName(QStringLiteral("ComboBoxStyle"));
    v->addWidget(labTema);
    v->addWidget(ComboBoxStyle);
}

// The object names given to the data fields here must match the names in mostraConfiguracoes,
// which finds the fields by name through campo().
void TFrm_Principal::montaPaginaConfiguracoes() {
    tabConfiguracoes = new QWidget;
    tabConfiguracoes->setObjectName(QStringLiteral("tabConfiguracoes"));
    auto* v = new QVBoxLayout(tabConfiguracoes);

    auto* barra = new QHBoxLayout;
    btn_CONFIG_VOLTAR = new QPushButton(QStringLiteral("Voltar"));
    btn_CONFIG_VOLTAR->setObjectName(QStringLiteral("btn_CONFIG_VOLTAR"));
    connect(btn_CONFIG_VOLTAR, &QPushButton::clicked, this, &TFrm_Principal::voltaPaginaInicial);
    barra->addWidget(btn_CONFIG_VOLTAR);
    auto* titulo = new QLabel(QStringLiteral("CONFIGURAÇÕES"));
    titulo->setAlignment(Qt::AlignCenter);
    barra->addWidget(titulo, 1);
    v->addLayout(barra);

    tbcConfiguracoes = new QTabWidget;
    tbcConfiguracoes->setObjectName(QStringLiteral("tbcConfiguracoes"));
    TabDadosConfg = new QWidget;
    auto* fd = new QFormLayout(TabDadosConfg);
    const QList<QPair<const char*, const char*>> camposDados = {
        {"Vendedor:", "wedtVendedor"}, {"Nome:", "wEdtNomeVendedor"}, {"Empresa:", "wedtEmpresa"},
        {"Banco:", "wedtBD"}, {"Preços:", "wwEdtPrecoVenda"}, {"Tabela:", "wwedtTabPreco"},
        {"Host:", "wwedtHost"}, {"C.Pgto:", "wwEdtCPG"}, {"Desconto:", "wwEdit_TipoDesconto"},
    };
    for (const auto& [rotulo, nome] : camposDados) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        fd->addRow(QString::fromUtf8(rotulo), e);
    }
    auto* salvar = new QPushButton(QStringLiteral("Salvar"));
    salvar->setObjectName(QStringLiteral("Button4"));
    connect(salvar, &QPushButton::clicked, this, &TFrm_Principal::Button4Click);
    fd->addRow(salvar);
    tbcConfiguracoes->addTab(TabDadosConfg, QStringLiteral("Dados"));

    auto* parametros = new QWidget;
    auto* fp = new QFormLayout(parametros);
    swtchExibTempo = new QCheckBox;
    swtchExibTempo->setObjectName(QStringLiteral("swtchExibTempo"));
    connect(swtchExibTempo, &QCheckBox::toggled, this, &TFrm_Principal::swtchExibTempoSwitch);
    fp->addRow(QStringLiteral("Exibe Tempo:"), swtchExibTempo);
    auto* periodo = new QLineEdit;
    periodo->setObjectName(QStringLiteral("edtPeriodoGrid"));
    periodo->setInputMethodHints(Qt::ImhDigitsOnly);
    // textEdited fires only on user edits, not on setText, so mostraConfiguracoes filling this
    // field does not write back into settings_.
    connect(periodo, &QLineEdit::textEdited, this, [this](const QString& t) { settings_.edtPeriodoGrid = t; });
    auto* linhaPeriodo = new QHBoxLayout;
    linhaPeriodo->addWidget(periodo);
    linhaPeriodo->addWidget(new QPushButton(QStringLiteral("Salvar")));  // no action, as on the device
    fp->addRow(QStringLiteral("Período do Grid:"), linhaPeriodo);
    mmoTipoDisposiivo = new QPlainTextEdit;
    mmoTipoDisposiivo->setObjectName(QStringLiteral("mmoTipoDisposiivo"));
    mmoTipoDisposiivo->setReadOnly(true);
    fp->addRow(mmoTipoDisposiivo);
    lay_Forma_pgto = new QWidget;
    lay_Forma_pgto->setObjectName(QStringLiteral("lay_Forma_pgto"));
    auto* lf = new QFormLayout(lay_Forma_pgto);
    lf->setContentsMargins(0, 0, 0, 0);
    auto* forma = new QLineEdit;
    forma->setObjectName(QStringLiteral("Edt_Forma_pgto"));
    connect(forma, &QLineEdit::textEdited, this, [this](const QString& t) { settings_.Edt_Forma_pgto = t; });
    lf->addRow(QStringLiteral("Forma Pagamento Padrão:"), forma);
    fp->addRow(lay_Forma_pgto);
    tbcConfiguracoes->addTab(parametros, QStringLiteral("Parâmetros"));
    // Tab index 1 is the "Parâmetros" page added second, which tbcConfiguracoesChange reacts to.
    connect(tbcConfiguracoes, &QTabWidget::currentChanged, this, &TFrm_Principal::tbcConfiguracoesChange);
    v->addWidget(tbcConfiguracoes, 1);
}

void TFrm_Principal::montaPaginaRelatorios() {
    tabRelatorios = new QWidget;
    tabRelatorios->setObjectName(QStringLiteral("tabRelatorios"));
    auto* v = new QVBoxLayout(tabRelatorios);
    v->setContentsMargins(0, 0, 0, 0);
    // The shared band and its "< Voltar", as on every other screen.
    auto* barra = criaFaixa(tabRelatorios, kCorBarraPadrao, 48);
    auto* hb = new QHBoxLayout(barra);
    hb->setContentsMargins(4, 0, 4, 0);
    QToolButton* voltar = botaoFaixa(barra, QStringLiteral("< Voltar"), QStringLiteral("btnVoltar"));
    connect(voltar, &QToolButton::clicked, this, &TFrm_Principal::ChecaTabVoltar);
    hb->addWidget(voltar);
    auto* titulo = new QLabel(QStringLiteral("RELATÓRIO"), barra);
    titulo->setObjectName(QStringLiteral("lbTituloRelatorio"));
    titulo->setAlignment(Qt::AlignCenter);
    QFont fonte = titulo->font();
    fonte.setPointSize(18);
    titulo->setFont(fonte);
    hb->addWidget(titulo, 1);
    // As wide as the back button, so the title sits in the middle of the band.
    voltar->ensurePolished();
    auto* contrapeso = new QWidget(barra);
    contrapeso->setFixedWidth(voltar->sizeHint().width());
    hb->addWidget(contrapeso);
    v->addWidget(barra);

    auto* grade = new QWidget;
    grdlytRelatorios = new QGridLayout(grade);
    QToolButton* rota = criaTile(QStringLiteral("Rota"), QStringLiteral("rota.svg"), 14);
    // The trailing space in the legend is part of the text that tile() must match in FormCreate.
    QToolButton* saldo = criaTile(QStringLiteral("Saldo "), QStringLiteral("saldo.svg"), 14);
    for (QToolButton* b : {rota, saldo}) {
        b->setFixedSize(130, 150);
        b->setIconSize(QSize(96, 96));
    }
    connect(rota, &QToolButton::clicked, this, &TFrm_Principal::imgClienteRotaClick);
    connect(saldo, &QToolButton::clicked, this, &TFrm_Principal::imgRelatorioSaldoClick);
    grdlytRelatorios->addWidget(rota, 0, 0);
    grdlytRelatorios->addWidget(saldo, 0, 1);
    // The stretch row and column push both tiles to the top-left corner.
    grdlytRelatorios->setRowStretch(1, 1);
    grdlytRelatorios->setColumnStretch(2, 1);
    v->addWidget(grade, 1);
}

// Every page must be built before it is added to the stack, which gives the page indices Main 0,
// Configurações 1 and Relatórios 2.
void TFrm_Principal::FormCreate() {
    setWindowTitle(QStringLiteral("Tarvelle"));
    auto* central = new QWidget;
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    tc_Frm_Principal = new QStackedWidget;  // a page control without a tab strip
    tc_Frm_Principal->setObjectName(QStringLiteral("tc_Frm_Principal"));
    montaPaginaMain();
    montaPaginaConfiguracoes();
    montaPaginaRelatorios();
    tc_Frm_Principal->addWidget(TabMain);
    tc_Frm_Principal->addWidget(tabConfiguracoes);
    tc_Frm_Principal->addWidget(tabRelatorios);
    // The page captions; the strip that would show them stays hidden.
    TabMain->setWindowTitle(QStringLiteral("MAIN"));
    tabConfiguracoes->setWindowTitle(QStringLiteral("CONFIGURAÇÕES"));
    tabRelatorios->setWindowTitle(QStringLiteral("RELATÓRIOS"));
    // Every time the settings page is entered, it reopens on its "Dados" tab.
    connect(tc_Frm_Principal, &QStackedWidget::currentChanged, this, [this] {
        if (tc_Frm_Principal->currentWidget() == tabConfiguracoes)
            tbcConfiguracoes->setCurrentWidget(TabDadosConfg);
    });
    v->addWidget(tc_Frm_Principal, 1);

    lbtempo = new QLabel;
    lbtempo->setObjectName(QStringLiteral("lbtempo"));
    v->addWidget(lbtempo);

    auto* barraStatus = new QWidget;
    barraStatus->setObjectName(QStringLiteral("barraStatus"));
    barraStatus->setFixedHeight(15);
    barraStatus->setStyleSheet(QStringLiteral("#barraStatus { background: %1; } QLabel { color: white; font-size: 11px; }")
                                   .arg(QLatin1String(kAzul)));
    auto* hs = new QHBoxLayout(barraStatus);
    hs->setContentsMargins(4, 0, 4, 0);
    lbstSE = new QLabel;
    lbstSE->setObjectName(QStringLiteral("lbstSE"));
    lbstcopia = new QLabel;
    lbstcopia->setObjectName(QStringLiteral("lbstcopia"));
    hs->addWidget(lbstSE);
    hs->addStretch(1);
    hs->addWidget(lbstcopia);
    v->addWidget(barraStatus);
    setCentralWidget(central);

    // Tiles of screens this build does not have stay visible but disabled.
#ifndef TV_TEM_NAVEGACAO
    tile(QStringLiteral("Clientes"))->setEnabled(false);
    tile(QStringLiteral("Produtos"))->setEnabled(false);
#endif
#ifndef TV_TEM_PEDIDOS
    tile(QStringLiteral("Pedidos"))->setEnabled(false);
#endif
#ifndef TV_TEM_SINCRONISMO
    tile(QStringLiteral("Sincronismo"))->setEnabled(false);
#endif
#ifndef TV_TEM_ROTA
    tile(QStringLiteral("Rota"))->setEnabled(false);
    tile(QStringLiteral("Saldo "))->setEnabled(false);
#endif

    // A failure in this setup is reported through the message service instead of escaping the
    // constructor.
    try {
        Rectangle_Empresa->hide();
        lbst_principal->clear();
        ComboBoxStyle->hide();
        bSemDados_ = false;
        lbstSE->setText(textoStatusVersao());
        swtchExibTempo->setChecked(true);
        swtchExibTempoSwitch(true);

        // The first call sizes the window; the second call centres it using the resulting width
        // and height.
        const TamanhoJanela t = calculaTamanhoJanela(tamanhoTela(this));
        if (t.maximizada) {
            setWindowState(windowState() | Qt::WindowMaximized);
            lbEmpresa->setFixedWidth(t.larguraRotulos);
            lbempresa_principal->setFixedWidth(t.larguraRotulos);
        } else {
            resize(t.tamanho);
        }
        const QSize tela = tamanhoTela(this);
        move((tela.width() - width()) / 2, (tela.height() - height()) / 2);
        labTema->hide();
        ComboBoxStyle->hide();
        // Makes the first show or activation run FormActivate.
        bPrimeiraVez_ = true;
        tc_Frm_Principal->setCurrentWidget(TabMain);
        tbcConfiguracoes->setCurrentWidget(TabDadosConfg);
    } catch (const std::exception& e) {
        mensagens().ShowMessage(textoSituacaoAtipica(QString::fromUtf8(e.what())));
    }
    // Runs after the try block, so the menu page is current even when setup threw.
    tc_Frm_Principal->setCurrentWidget(TabMain);
}

// Sizes only the main grid's tiles, with icons at 60% of the side: 240 gives 144, and 220 gives
// 132. The report tiles keep their fixed 130x150.
void TFrm_Principal::FormShow() {
    const int lado = ladoTile(tamanhoTela(this).width());
    for (int i = 0; i < grdlytPrincipal->count(); ++i) {
        if (auto* b = qobject_cast<QToolButton*>(grdlytPrincipal->itemAt(i)->widget())) {
            b->setFixedSize(lado, lado);
            b->setIconSize(QSize(lado * 6 / 10, lado * 6 / 10));
        }
    }
}

void TFrm_Principal::showEvent(QShowEvent* e) {
    FormShow();
    QMainWindow::showEvent(e);
    // Refreshes the badge on every showing, not just the first.
    atualizaSeloSincronismo();
    // Without a window manager the window may never be activated; the first
    // showing then stands in for the first activation.
    if (bPrimeiraVez_)
        QMetaObject::invokeMethod(this, &TFrm_Principal::FormActivate, Qt::QueuedConnection);
}

// Each activation refreshes the badge. FormActivate is queued so it runs after the event is
// handled, and it returns at once after its first run.
void TFrm_Principal::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && bPrimeiraVez_)
        QMetaObject::invokeMethod(this, &TFrm_Principal::FormActivate, Qt::QueuedConnection);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        atualizaSeloSincronismo();
}

// Does nothing without a data module or with its local connection closed.
void TFrm_Principal::atualizaSeloSincronismo() {
#ifdef TV_TEM_SINCRONISMO
    // Orders saved or sent since the last look: a count on the local file.
    if (dm_ && dm_->conLite().isOpen())
        mostraSeloPendentes(tile(QStringLiteral("Sincronismo")), contaPedidosPendentes(*dm_));
#endif
}

void TFrm_Principal::FormActivate() {
    if (!bPrimeiraVez_)
        return;
    bPrimeiraVez_ = false;  // set first: the dialogs below re-activate the window
    bSemDados_ = false;
    try {
        // When the seller's data cannot be loaded, the settings page loses its "Voltar" button,
        // and bSemDados reports the missing data to the other screens.
        if (!BuscaDadosVendedor()) {
            bSemDados_ = true;
            btn_CONFIG_VOLTAR->hide();
            // A local file that could not be opened was already reported with
            // its name; a configuration could not be saved into it either.
            if (!dm_ || dm_->conLite().isOpen()) {
                ActSincronismoUpdate();
                // The notice belongs to the screen just brought up, so that
                // screen stays in front once it is answered.
                MensagensDono dono(frmSincroniza_ ? frmSincroniza_.data() : nullptr);
                mensagens().ShowMessage(QStringLiteral("Favor efetuar a Configuração inicial"));
            }
        }
    } catch (...) {
    }
    try {
        ConfiguraTemas();
    } catch (...) {
    }
    if (settings_.bMostraTempo) {
        // Milliseconds since the program start tick. The grid height falls back to 45 without a
        // data module, and windows under 500 px tall get the short form.
        const qint64 ms = tickAtual() - inicioPrograma_;
        const int altura = dm_ ? dm_->ConfAlturaGrid() : 45;
        if (height() >= 500)
            lbtempo->setText(QStringLiteral("Tempo:%1  = Resol:%2 x %3  A.Grid:%4").arg(ms).arg(width()).arg(height()).arg(altura));
        else
            lbtempo->setText(QStringLiteral("T:%1  = R:%2 x %3  G:%4").arg(ms).arg(width()).arg(height()).arg(altura));
    }
    // The payment-method field shows only when CFG_FPGTO is exactly "S".
    lay_Forma_pgto->setVisible(settings_.CFG_FPGTO == QLatin1String("S"));
}

// Without a data module it returns false and leaves the fields untouched. Otherwise the fields are
// refreshed even when loading fails.
bool TFrm_Principal::BuscaDadosVendedor() {
    if (!dm_)
        return false;
    const bool ok = tv::BuscaDadosVendedor(*dm_, settings_);
    mostraConfiguracoes();
    return ok;
}

// Copies settings_ into the fields found by object name and skips names with no field, then fills
// the header and copy labels. A non-empty copy number keeps the company strip hidden.
void TFrm_Principal::mostraConfiguracoes() {
    const QList<QPair<const char*, const QString*>> campos = {
        {"wedtVendedor", &settings_.wedtVendedor}, {"wEdtNomeVendedor", &settings_.wEdtNomeVendedor},
        {"wedtEmpresa", &settings_.wedtEmpresa},   {"wedtBD", &settings_.wedtBD},
        {"wwEdtPrecoVenda", &settings_.wwEdtPrecoVenda}, {"wwedtTabPreco", &settings_.wwedtTabPreco},
        {"wwedtHost", &settings_.wwedtHost},       {"wwEdtCPG", &settings_.wwEdtCPG},
        {"wwEdit_TipoDesconto", &settings_.wwEdit_TipoDesconto},
        {"edtPeriodoGrid", &settings_.edtPeriodoGrid}, {"Edt_Forma_pgto", &settings_.Edt_Forma_pgto},
    };
    for (const auto& [nome, texto] : campos)
        if (QLineEdit* e = campo(QLatin1String(nome)))
            e->setText(*texto);
    lbEmpresa->setText(settings_.lbEmpresa);
    lbVendedor->setText(settings_.lbVendedor);
    lbstcopia->setText(settings_.sNoCopia);
    if (!settings_.sNoCopia.isEmpty())
        Rectangle_Empresa->hide();
}

// The theme saved is empty when the selection is "Default" (index 0) or nothing (-1). The
// provisioning file is the one set on the window, else the default file in the working directory.
void TFrm_Principal::GravaDadosVendedor() {
    if (!dm_)
        return;
    const QString tema = ComboBoxStyle->currentIndex() > 0 ? ComboBoxStyle->currentText() : QString();
    const QString arquivo = arquivoProvisionamento_.isEmpty()
                                ? arquivoProvisionamentoPadrao(dm_->diretorioTrabalho())
                                : arquivoProvisionamento_;
    tv::GravaDadosVendedor(*dm_, settings_, arquivo, tema);
    mostraConfiguracoes();
}

void TFrm_Principal::Button4Click() { GravaDadosVendedor(); }

// Rebuilds the list and selects the saved theme. An unknown or empty theme leaves "Default"
// selected.
void TFrm_Principal::ConfiguraTemas() {
    ComboBoxStyle->clear();
    ComboBoxStyle->addItems(kTemas);
    ComboBoxStyle->setCurrentIndex(0);
    if (!settings_.sTema.isEmpty())
        for (int i = 0; i < ComboBoxStyle->count(); ++i)
            if (ComboBoxStyle->itemText(i) == settings_.sTema)
                ComboBoxStyle->setCurrentIndex(i);
}

void TFrm_Principal::swtchExibTempoSwitch(bool ligado) {
    lbtempo->setVisible(ligado);
    settings_.bMostraTempo = ligado;
}

// Index 1 is the "Parâmetros" tab. Carriage returns become newlines so the device text breaks into
// lines in the memo.
void TFrm_Principal::tbcConfiguracoesChange(int indice) {
    if (indice == 1 && dm_)
        mmoTipoDisposiivo->setPlainText(dm_->BuscaDivice().replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// Always clears the time label, but only leaves the reports page; on the settings page Escape
// changes nothing else.
void TFrm_Principal::ChecaTabVoltar() {
    lbtempo->clear();
    if (tc_Frm_Principal->currentWidget() == tabRelatorios)
        tc_Frm_Principal->setCurrentWidget(TabMain);
}

void TFrm_Principal::voltaPaginaInicial() {
    if (tc_Frm_Principal->currentWidget() != TabMain)
        tc_Frm_Principal->setCurrentWidget(TabMain);
}

// Escape is consumed here, so it never reaches QMainWindow.
void TFrm_Principal::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        ChecaTabVoltar();
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

QString TFrm_Principal::textoEmpresa() const { return lbEmpresa->text(); }
QString TFrm_Principal::textoVersao() const { return lbstSE->text(); }
QString TFrm_Principal::textoCopia() const { return lbstcopia->text(); }
int TFrm_Principal::indiceTema() const { return ComboBoxStyle->currentIndex(); }

// telaAberta is emitted after the screen is shown and raised.
void TFrm_Principal::mostraTela(QWidget* tela) {
    tela->show();
    tela->raise();
    tela->activateWindow();
    emit telaAberta(tela);
}

#ifdef TV_TEM_NAVEGACAO
namespace {
// A browsing screen is created at its first use and then kept.
template <class Tela>
QWidget* navegacao(QPointer<QWidget>& guardada, TFrm_Principal& principal) {
    if (!guardada) {
        auto* frm = new Tela(principal);
        // The header texts are passed only at creation, so a kept screen keeps the texts it was
        // created with.
        frm->defineTextos(principal.textoEmpresa(), QString(), principal.textoVersao(), principal.textoCopia());
        guardada = frm;
    }
    return guardada;
}
}  // namespace
#endif

void TFrm_Principal::img_ClientesClick() {
#ifdef TV_TEM_NAVEGACAO
    const qint64 inicio = tickAtual();
    // cTempoFrm_ records the start only while times are shown. The label then shows the time it
    // took to open the screen.
    if (settings_.bMostraTempo)
        cTempoFrm_ = inicio;
    mostraTela(navegacao<TFrm_Clientes>(frmClientes_, *this));
    if (settings_.bMostraTempo)
        lbtempo->setText(textoTempo(inicio));
#endif
}

void TFrm_Principal::img_ProdutosClick() {
#ifdef TV_TEM_NAVEGACAO
    if (settings_.bMostraTempo)
        cTempoFrm_ = tickAtual();
    mostraTela(navegacao<TFrm_Produtos>(frmProdutos_, *this));
#endif
}

void TFrm_Principal::img_PedidosClick() {
    // The start tick is recorded even when this build has no order list.
    cTempoIni_ = tickAtual();
#ifdef TV_TEM_PEDIDOS
    if (!frmPedidoAntigo_) {
        // The order list opens the order screen when this build has it;
        // without it the list's commands open nothing.
        auto abridor = [this](int modo, std::optional<int> codigoAtual) {
#ifdef TV_TEM_CADASTRO_PEDIDOS
            // The list owns the order screen, so the list, not the main
            // window, comes back to the front when the order screen closes.
            return Cadpedidos2(*this, modo, codigoAtual, frmPedidoAntigo_.data());
#else
            Q_UNUSED(modo);
            Q_UNUSED(codigoAtual);
            return false;
#endif
        };
        // The opener is stored in the list and called when the list asks to open an order.
        frmPedidoAntigo_ = new TFrm_PedidoAntigo(*this, abridor);
    }
    mostraTela(frmPedidoAntigo_);
#endif
}

void TFrm_Principal::RelatoriosClick() {
    const qint64 inicio = tickAtual();
    tabRelatorios->setVisible(true);
    tc_Frm_Principal->setCurrentWidget(tabRelatorios);
    if (settings_.bMostraTempo)
        lbtempo->setText(textoTempo(inicio));
}

void TFrm_Principal::ActSincronismoUpdate() {
#ifdef TV_TEM_SINCRONISMO
    try {
        cTempoIni_ = tickAtual();
        // The signal connections are made only when the screen is created, so reopening it does
        // not duplicate them.
        if (!frmSincroniza_) {
            auto* frm = new TFrm_Sincroniza(*this);
            // Browsing screens show the imported rows on their next activation.
            connect(frm, &TFrm_Sincroniza::importacaoTerminada, this, [this] {
#ifdef TV_TEM_NAVEGACAO
                if (auto* c = qobject_cast<TelaNavegacao*>(frmClientes_.data()))
                    c->FechaConsulta();
                if (auto* p = qobject_cast<TelaNavegacao*>(frmProdutos_.data()))
                    p->FechaConsulta();
#endif
            });
            frm->defineExportador(&ExportaPedidos);
            // After an export, the pending-orders badge on the tile is recounted.
            connect(frm, &TFrm_Sincroniza::exportacaoTerminada, this, &TFrm_Principal::atualizaSeloSincronismo);
            frmSincroniza_ = frm;
        }
        mostraTela(frmSincroniza_);
    } catch (...) {
    }
#endif
}

void TFrm_Principal::img_SincronismoClick() { ActSincronismoUpdate(); }

void TFrm_Principal::imgClienteRotaClick() {
#ifdef TV_TEM_ROTA
    // A new report window each time, owned by the main window, shown modally.
    TFrmRelatorioRota relatorio(*this, selecoesRota_, this);
    relatorio.defineTextos(textoEmpresa(), QString(), textoVersao(), textoCopia());
    emit telaAberta(&relatorio);
    relatorio.executa();
#endif
}

void TFrm_Principal::imgRelatorioSaldoClick() {
#ifdef TV_TEM_ROTA
    // A new report window each time, shown modally.
    TfrmRelatoriosSaldo relatorio(*this, this);
    emit telaAberta(&relatorio);
    relatorio.executa();
#endif
}

void TFrm_Principal::backUp() {
    // The status label is replaced by the text tv::backUp returns.
    if (dm_)
        lbstSE->setText(tv::backUp(*dm_));
}

bool TFrm_Principal::IniciaCompanheiro() {
    if (processoRodando(kCompanheiro))
        return false;
    // The companion is looked for in the data module's working directory, else the current
    // directory, and it is started with its own folder as working directory.
    const QString caminho = QDir(dm_ ? dm_->diretorioTrabalho() : QDir::currentPath()).filePath(kCompanheiro);
    // A companion that cannot start is not reported.
    return QProcess::startDetached(caminho, {}, QFileInfo(caminho).absolutePath());
}

// The first close is refused while the question is asked. After "Sim", encerrando_ lets the close
// that follows the quit through. After "Não", the window stays open.
void TFrm_Principal::closeEvent(QCloseEvent* e) {
    if (encerrando_) {
        e->accept();
        return;
    }
    e->ignore();
    if (mensagens().Pergunta(QStringLiteral("SAIR"), QStringLiteral("Você realmente deseja sair?"))) {
        // The companion is started before the program is ended, and its result is not checked.
        IniciaCompanheiro();
        encerrando_ = true;
        if (encerra_)
            encerra_();
    }
}

}  // namespace tv
