/*
 * Lists past orders for a chosen period in a window with three stacked pages: the order list, a
 * filter page with period buttons and totals, and the items of the selected order. FormShow works
 * out the default period, and FiltroPedidos turns the period and date fields into a query through
 * PedidosRepositorio. carregaLista loads that query into modelo_ and applies the typed search
 * again, then posiciona moves the selection. Totals are summed in steps by TotaisEmEtapas: as many
 * as fit in momentoTotaisMs_ at once, the rest on a zero-interval timer while the window is
 * visible. Include, change and delete ask repo_ for the stored state of the order first, then call
 * abridor_ or delete, and reload the list.
 */
#include "history/Form_PedidoAnt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Faixas.h"
#include "core/Janela.h"
#include "core/MessageService.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "core/regras/NumberFormat.h"
#include "data/sdm.h"
#include "grid/Grade.h"

namespace tv {

namespace {

// Texts for mensagens(). kMsgDatas is shown when the end date is before the start date. The two
// lot messages are shown when the stored order is already sent.
const QString kMsgDatas = QStringLiteral("Data Inicial maior que Final!");
const QString kMsgSemProdutos = QStringLiteral("Nenhum produto encontrado!");
const QString kMsgNaoAltera = QStringLiteral("Não é possível alterar. Pedido com Lote já enviado!");
const QString kMsgNaoExclui = QStringLiteral("Não é possível excluir. Pedido com Lote já enviado!");
const QString kMsgNaoEncontrado = QStringLiteral("Pedido não encontrado!");

// Display format shared by both date fields on the filter page.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// Columns of the order list, in screen order. Result fields not listed here follow as hidden
// columns. CDCLI_PED, which the search box names, is among them only if the query returns it.
QList<ColunaGrade> colunasLista() {
    // Built apart from the list so that its formato can be set before it goes into the braced
    // return list.
    ColunaGrade valor(QStringLiteral("VRTOT_PED"), QStringLiteral("Vr. Pedido"), 110);
    valor.formato = formatoMascara(kFmtValorGrade.toString());
    return {
        {QStringLiteral("CODIGO_PED"), QStringLiteral("No"), 70},
        {QStringLiteral("NOME_CLI"), QStringLiteral("Cliente"), 300},
        {QStringLiteral("DATA_PED"), QStringLiteral("Data"), 100},
        valor,
        {QStringLiteral("LOTE_WEB"), QStringLiteral("No Lote"), 80},
        {QStringLiteral("COD_MAPA"), QStringLiteral("Mapa"), 60},
        {QStringLiteral("DESC_PED"), QStringLiteral("Tipo de Pedido"), 200},
        {QStringLiteral("COD_TM_PED"), QStringLiteral("Tipo Movimento"), 120},
    };
}

// Columns of the items grid. Every money column comes from the dinheiro helper: 100 wide, with the
// value mask. Quantity gets its own mask.
QList<ColunaGrade> colunasItens() {
    // The field names are ASCII, so Latin-1 is enough for them. Titles are read as UTF-8 because
    // some, such as "Vr. Unitário", hold accented characters.
    auto dinheiro = [](const char* campo, const char* titulo) {
        ColunaGrade c(QString::fromLatin1(campo), QString::fromUtf8(titulo), 100);
        c.formato = formatoMascara(kFmtValorGrade.toString());
        return c;
    };
    ColunaGrade quantidade(QStringLiteral("QTDE_PED"), QStringLiteral("Quantidade"), 90);
    quantidade.formato = formatoMascara(kFmtQuantidade.toString());
    return {
        {QStringLiteral("CODPRO_PED"), QStringLiteral("Código"), 90},
        {QStringLiteral("DESCRICAO_PED"), QStringLiteral("Descrição"), 260},
        {QStringLiteral("DESC_UN_PED"), QStringLiteral("Unidade"), 70},
        quantidade,
        dinheiro("VRUNIT_PED", "Vr. Unitário"),
        dinheiro("PRVEN_PED", "Preço Venda"),
        dinheiro("DESC_PED", "Desconto"),
        dinheiro("ACREC_PED", "Acrecimo"),
        dinheiro("VR_TOTA_PED", "Vr. Total"),
        {QStringLiteral("COMPL_PED"), QStringLiteral("Complemento"), 200},
    };
}

// Flat coloured push button at least 140 x 44. `cor` is put into the style sheet as its
// background, and a pressed button turns grey.
QPushButton* botaoComando(QWidget* pai, const QString& texto, const QString& nome, const QString& cor) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setMinimumSize(140, 44);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                    " font-size: 15px; font-weight: bold; padding: 6px 18px; }"
                                    "QPushButton:pressed { background: #555555; }")
                         .arg(cor));
    return b;
}

// Bold right-aligned total label. It shows "0,00" until mostraTotais writes a value, and
// CalculoTotPedidos clears it while a staged sum runs.
QLabel* valorTotal(QWidget* pai, const QString& nome) {
    auto* l = new QLabel(QStringLiteral("0,00"), pai);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(160);
    l->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    return l;
}

}  // namespace

// Builds the whole window. The search box is given the same four fields that carregaLista applies
// again after each reload, so both searches match the same way.
TFrm_PedidoAntigo::TFrm_PedidoAntigo(Shell& shell, AbridorPedido abridor, QWidget* parent)
    : QWidget(parent, Qt::Window), shell_(shell), repo_(shell.dm()), abridor_(std::move(abridor)),
      paginas_(new QStackedWidget(this)), modelo_(new GradeModelo(this)), grade_(new Grade(this)),
      pesquisa_(new CaixaPesquisa(modelo_,
                                  {QStringLiteral("CODIGO_PED"), QStringLiteral("DATA_PED"),
                                   QStringLiteral("CDCLI_PED"), QStringLiteral("VRTOT_PED")},
                                  ModoPesquisa::Inicio, this)),
      itens_(new GradeModelo(this)), gradeItens_(new Grade(this)) {
    setObjectName(QStringLiteral("TFrm_PedidoAntigo"));
    setWindowTitle(QStringLiteral("PEDIDOS"));
    // Zero interval: the timer fires on every event-loop turn while a staged totals sum is open.
    // Each tick runs one step and shows the totals once they are ready. It stops itself when the
    // window is hidden or nothing is left to sum, and showEvent starts it again.
    etapasTotais_ = new QTimer(this);
    etapasTotais_->setInterval(0);
    connect(etapasTotais_, &QTimer::timeout, this, [this] {
        if (!isVisible() || !calculandoTotais()) {
            etapasTotais_->stop();
            return;
        }
        if (etapaTotais() && totais_->pronto())
            mostraTotais();
    });
    // Columns are set before any carrega, as GradeModelo requires.
    modelo_->defineColunas(colunasLista());
    grade_->defineModelo(modelo_);
    grade_->setObjectName(QStringLiteral("grdPedidos"));
    itens_->defineColunas(colunasItens());
    gradeItens_->defineModelo(itens_);
    gradeItens_->setObjectName(QStringLiteral("grdItens"));
    pesquisa_->setObjectName(QStringLiteral("pesquisaPedidos"));
    pesquisa_->edit()->setObjectName(QStringLiteral("edtPesquisa"));
    // Activating a row opens its items, just as the Itens button does. The row number is ignored
    // because MostraProdutosPedido reads the grid's current row.
    connect(grade_, &Grade::linhaAtivada, this, [this](int) { btnItensClick(); });

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // Toolbar: back (left), title, items, filter, search and export (right).
    auto* barra = criaFaixa(this, kCorBarraPadrao, 48);
    auto* lb = new QHBoxLayout(barra);
    auto* voltar = botaoFaixa(barra, QStringLiteral("< Voltar"), QStringLiteral("btnVoltar"));
    auto* titulo = new QLabel(QStringLiteral("PEDIDOS"), barra);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    auto* btnItens = botaoFaixa(barra, QStringLiteral("Itens"), QStringLiteral("btnItens"));
    auto* btnFiltro = botaoFaixa(barra, QStringLiteral("Filtro"), QStringLiteral("btnFiltro"));
    auto* btnPesquisa = botaoFaixa(barra, QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisa"));
    // Present on the toolbar, without an action on this screen.
    auto* btnExportar = botaoFaixa(barra, QStringLiteral("Exportar"), QStringLiteral("btnExportar"));
    lb->addWidget(voltar);
    lb->addWidget(titulo, 1);
    // The title takes stretch 1, so these four tool buttons are pushed to the right edge.
    for (QToolButton* b : {btnItens, btnFiltro, btnPesquisa, btnExportar})
        lb->addWidget(b);
    connect(voltar, &QToolButton::clicked, this, &TFrm_PedidoAntigo::btnVoltarClick);
    connect(btnItens, &QToolButton::clicked, this, &TFrm_PedidoAntigo::btnItensClick);
    connect(btnFiltro, &QToolButton::clicked, this, &TFrm_PedidoAntigo::btnFiltroClick);
    connect(btnPesquisa, &QToolButton::clicked, this, &TFrm_PedidoAntigo::btnPesquisaClick);
    raiz->addWidget(barra);

    // Top band: company name and a short status.
    auto* topo = criaFaixa(this, QStringLiteral("#087DA3"), 30);
    auto* lt = new QHBoxLayout(topo);
    lt->setContentsMargins(8, 0, 8, 0);
    lbEmpresa_ = new QLabel(topo);
    lbEmpresa_->setObjectName(QStringLiteral("lbEmpresa"));
    lbStatus_ = new QLabel(topo);
    lbStatus_->setObjectName(QStringLiteral("lbStatus"));
    lt->addWidget(lbEmpresa_, 1);
    lt->addWidget(lbStatus_);
    raiz->addWidget(topo);

    // List page "Pedidos": search box, grid, command row.
    auto* pgPedidos = new QWidget(paginas_);
    pgPedidos->setObjectName(QStringLiteral("tabPedidos"));
    auto* lp = new QVBoxLayout(pgPedidos);
    lp->setContentsMargins(0, 0, 0, 0);
    auto* comandos = new QWidget(pgPedidos);
    auto* lcmd = new QHBoxLayout(comandos);
    lcmd->setContentsMargins(8, 6, 8, 6);
    auto* incluir = botaoComando(comandos, QStringLiteral("Incluir"), QStringLiteral("btnIncluir"),
                                 QStringLiteral("#31B824"));
    auto* alterar = botaoComando(comandos, QStringLiteral("Alterar"), QStringLiteral("btnAlterar"),
                                 QStringLiteral("#0A96C3"));
    auto* excluir = botaoComando(comandos, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"),
                                 QStringLiteral("#DF5447"));
    lcmd->addWidget(incluir);
    lcmd->addStretch(1);
    lcmd->addWidget(alterar);
    lcmd->addStretch(1);
    lcmd->addWidget(excluir);
    connect(incluir, &QPushButton::clicked, this, &TFrm_PedidoAntigo::btnIncluirClick);
    connect(alterar, &QPushButton::clicked, this, &TFrm_PedidoAntigo::btnAlterarClick);
    connect(excluir, &QPushButton::clicked, this, &TFrm_PedidoAntigo::btnExcluirClick);
    // A portrait tablet of exactly 800 x 1280 has the commands on top.
    const QScreen* tela = QGuiApplication::primaryScreen();
    // The size must match exactly. Any other screen, including a landscape 1280 x 800, gets the
    // commands below the grid.
    const bool comandosNoTopo = tela && tela->geometry().size() == QSize(800, 1280);
    if (comandosNoTopo)
        lp->addWidget(comandos);
    // The search box sits above the grid and starts hidden. btnPesquisaClick shows or hides it
    // through alterna, and FormShow hides it again.
    lp->addWidget(pesquisa_);
    lp->addWidget(grade_, 1);
    if (!comandosNoTopo)
        lp->addWidget(comandos);
    pesquisa_->hide();
    // paginaAtual and mostraPagina treat the stack index as a Pagina value. So the pages must be
    // added in the order the enum gives: list first, filter second, items third.
    paginas_->addWidget(pgPedidos);

    // Filter page "Filtro": period fields, the switch, period buttons, totals.
    auto* pgFiltro = new QWidget(paginas_);
    pgFiltro->setObjectName(QStringLiteral("tabFiltro"));
    auto* lf = new QVBoxLayout(pgFiltro);
    lf->setContentsMargins(16, 12, 16, 12);
    lf->setSpacing(12);
    auto* linhaPeriodo = new QHBoxLayout;
    linhaPeriodo->addWidget(new QLabel(QStringLiteral("Período:"), pgFiltro));
    edtDataIni_ = new QDateEdit(pgFiltro);
    edtDataIni_->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataFim_ = new QDateEdit(pgFiltro);
    edtDataFim_->setObjectName(QStringLiteral("edtDataFinal"));
    // Both fields show dd/MM/yyyy and open a calendar. CalculaPeriodo results, periodoClick and
    // FiltroPedidos write into them.
    for (QDateEdit* e : {edtDataIni_, edtDataFim_}) {
        e->setDisplayFormat(kFormatoData);
        e->setCalendarPopup(true);
        e->setMinimumHeight(36);
        e->setMinimumWidth(150);
    }
    linhaPeriodo->addWidget(edtDataIni_);
    linhaPeriodo->addWidget(new QLabel(QStringLiteral("a"), pgFiltro));
    linhaPeriodo->addWidget(edtDataFim_);
    // The dates typed take effect where the fields are read (totals, and the
    // re-query after a deletion); this button has no action of its own.
    auto* btnFiltrar = new QPushButton(QStringLiteral("Filtro"), pgFiltro);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    btnFiltrar->setMinimumHeight(36);
    linhaPeriodo->addWidget(btnFiltrar);
    linhaPeriodo->addStretch(1);
    lf->addLayout(linhaPeriodo);

    // Starts from the saved setting. FiltroPedidos passes its state to consultaLista to decide
    // whether exported orders are listed.
    swtExportados_ = new QCheckBox(QStringLiteral("Mostrar Pedidos já Exportados"), pgFiltro);
    swtExportados_->setObjectName(QStringLiteral("swtMostrarExportados"));
    lf->addWidget(swtExportados_);

    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    // One entry per period button: caption, object name and the period code that periodoClick
    // receives.
    const struct {
        const char* legenda;
        const char* nome;
        int codigo;
    } periodos[] = {
        {"Últimos 50 Dias", "btnUltimos50Dias", kPeriodoUltimos50},
        {"Todos", "btnTodos", kPeriodoTodos},
        {"Mês Passado", "btnMesPassado", kPeriodoMesPassado},
        {"Semana Passada", "btnSemanaPassada", kPeriodoSemanaPassada},
        {"Últimos 5 Dias", "btnUltimos5Dias", kPeriodoUltimos5},
        {"Dia Anterior", "btnDiaAnterior", kPeriodoDiaAnterior},
        {"Dia Atual", "btnDiaAtual", kPeriodoDiaAtual},
    };
    int n = 0;
    for (const auto& p : periodos) {
        auto* b = botaoComando(pgFiltro, QString::fromUtf8(p.legenda), QString::fromLatin1(p.nome),
                               QStringLiteral("#0A96C3"));
        b->setMinimumHeight(56);
        // The code is copied into a local so that the lambda captures its value and not a
        // reference to the loop entry.
        const int codigo = p.codigo;
        connect(b, &QPushButton::clicked, this, [this, codigo] { periodoClick(codigo); });
        // Four buttons per grid row. With seven entries, n = 0..3 fill row 0 and n = 4..6 fill row
        // 1; for example, n = 5, "Dia Anterior", lands at row 1, column 1.
        grid->addWidget(b, n / 4, n % 4);
        ++n;
    }
    lf->addLayout(grid);

    auto* totais = new QGridLayout;
    lbFechados_ = valorTotal(pgFiltro, QStringLiteral("lbFechados"));
    lbAbertos_ = valorTotal(pgFiltro, QStringLiteral("lbAbertos"));
    lbTotal_ = valorTotal(pgFiltro, QStringLiteral("lbTotal"));
    lbCubagem_ = valorTotal(pgFiltro, QStringLiteral("lbCubagem"));
    // Each pair becomes one grid row: caption in column 0, value label in column 1. The stretch on
    // column 2 keeps both to the left.
    const std::pair<const char*, QLabel*> linhasTotais[] = {
        {"Fechados:", lbFechados_}, {"Abertos:", lbAbertos_}, {"Total:", lbTotal_}, {"Cubagem:", lbCubagem_}};
    int t = 0;
    for (const auto& [legenda, valor] : linhasTotais) {
        auto* l = new QLabel(QString::fromUtf8(legenda), pgFiltro);
        l->setStyleSheet(QStringLiteral("font-size: 16px;"));
        totais->addWidget(l, t, 0);
        totais->addWidget(valor, t, 1);
        ++t;
    }
    totais->setColumnStretch(2, 1);
    lf->addLayout(totais);
    lf->addStretch(1);
    paginas_->addWidget(pgFiltro);

    // Items page "Produtos do Pedido".
    auto* pgItens = new QWidget(paginas_);
    pgItens->setObjectName(QStringLiteral("tabProdutosPedido"));
    auto* li = new QVBoxLayout(pgItens);
    li->setContentsMargins(0, 0, 0, 0);
    // Header of the items page. MostraProdutosPedido fills it with the order number and the client
    // name.
    lbPedidoItens_ = new QLabel(pgItens);
    lbPedidoItens_->setObjectName(QStringLiteral("lbPedidoItens"));
    lbPedidoItens_->setContentsMargins(8, 6, 8, 6);
    lbPedidoItens_->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
    li->addWidget(lbPedidoItens_);
    li->addWidget(gradeItens_, 1);
    auto* rodapeItens = new QHBoxLayout;
    rodapeItens->setContentsMargins(8, 6, 8, 6);
    // Label and field are shown or hidden together by MostraProdutosPedido, following
    // bTAB_PRECOCliente.
    lbVrDesconto_ = new QLabel(QStringLiteral("Vr. Desconto:"), pgItens);
    edtVrDesconto_ = new QLineEdit(pgItens);
    edtVrDesconto_->setObjectName(QStringLiteral("edtVrDesconto"));
    auto* lbVrTotal = new QLabel(QStringLiteral("Vr. Total:"), pgItens);
    edtVrTotal_ = new QLineEdit(pgItens);
    edtVrTotal_->setObjectName(QStringLiteral("edtVrTotal"));
    // Read-only: both only show values worked out from the loaded rows.
    for (QLineEdit* e : {edtVrDesconto_, edtVrTotal_}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(180);
        e->setMinimumHeight(32);
    }
    rodapeItens->addStretch(1);
    rodapeItens->addWidget(lbVrDesconto_);
    rodapeItens->addWidget(edtVrDesconto_);
    rodapeItens->addSpacing(16);
    rodapeItens->addWidget(lbVrTotal);
    rodapeItens->addWidget(edtVrTotal_);
    li->addLayout(rodapeItens);
    paginas_->addWidget(pgItens);
    raiz->addWidget(paginas_, 1);

    // Shown only when bMostraTempo is on; FormShow sets it and btnVoltarClick clears it.
    lbTempo_ = new QLabel(this);
    lbTempo_->setObjectName(QStringLiteral("lbTempo"));
    lbTempo_->setContentsMargins(8, 2, 8, 2);
    raiz->addWidget(lbTempo_);

    // Bottom band: version text and installation identifier.
    auto* rodape = criaFaixa(this, kCorBarraPadrao, 18);
    auto* lr = new QHBoxLayout(rodape);
    lr->setContentsMargins(8, 0, 8, 0);
    lbVersao_ = new QLabel(rodape);
    lbCopia_ = new QLabel(rodape);
    for (QLabel* l : {lbVersao_, lbCopia_})
        l->setStyleSheet(QStringLiteral("font-size: 11px;"));
    lr->addWidget(lbVersao_, 1);
    lr->addWidget(lbCopia_);
    raiz->addWidget(rodape);

    // Creation.
    swtExportados_->setChecked(shell_.settings().bMostraPedidosJaExportados);
    ajustaComoPrincipal(this, shell_.janelaPrincipal());
    defineTextos(shell_.textoEmpresa(), shell_.textoVersao(), shell_.textoCopia());
    // The window always opens on the order list.
    paginas_->setCurrentIndex(Pedidos);
}

void TFrm_PedidoAntigo::defineTextos(const QString& empresa, const QString& versao, const QString& copia) {
    lbEmpresa_->setText(empresa);
    lbVersao_->setText(versao);
    lbCopia_->setText(copia);
}

// When hoje_ is set, every period calculation uses its date instead of the system date.
QDate TFrm_PedidoAntigo::hoje() const { return hoje_ ? hoje_() : QDate::currentDate(); }

// A spontaneous show comes from the window system, such as restoring a minimised window. It only
// resumes a pending totals sum and does not reload the list. FormShow runs on shows the
// application itself asks for.
void TFrm_PedidoAntigo::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (calculandoTotais())
        etapasTotais_->start();
    if (!e->spontaneous())
        FormShow();
}

// Resets the screen on each opening. It hides the search box, returns to the list, works out the
// default period and reloads the list with it.
void TFrm_PedidoAntigo::FormShow() {
    if (!pesquisa_->isHidden())
        pesquisa_->alterna();
    mostraPagina(Pedidos);
    const Settings& s = shell_.settings();
    // diasPadrao_ comes from the local CFG_PERI_GRID check and the saved grid period. It is kept
    // for later calls to CalculaPeriodo in FiltroPedidos and periodoClick.
    diasPadrao_ = DiasPeriodoPadrao(shell_.dm().ChecaCampoTabelaLocal(QStringLiteral("DADOS"),
                                                                      QStringLiteral("CFG_PERI_GRID")),
                                    s.edtPeriodoGrid);
    const FaixaPeriodo p = CalculaPeriodo(kPeriodoPadrao, hoje(), diasPadrao_);
    edtDataIni_->setDate(p.campoIni);
    edtDataFim_->setDate(p.campoFim);
    FiltroPedidos(kPeriodoPadrao);
    lbEmpresa_->setText(shell_.textoEmpresa());
    lbStatus_->clear();
    lbTempo_->setText(s.bMostraTempo ? tv::textoTempo(shell_.cTempoIni()) : QString());
    lbTempo_->setVisible(s.bMostraTempo);
}

void TFrm_PedidoAntigo::FiltroPedidos(int periodo) {
    // Updates stay off through the reload and the repositioning, so the grid repaints once when
    // the list is done.
    grade_->setUpdatesEnabled(false);
    // A reversed range is reported and then narrowed to the end date. For example, 10/05 to 01/05
    // becomes 01/05 to 01/05 before the query is built.
    if (edtDataFim_->date() < edtDataIni_->date()) {
        mensagens().ShowMessage(kMsgDatas);
        edtDataIni_->setDate(edtDataFim_->date());
    }
    const FaixaPeriodo p = CalculaPeriodo(periodo, hoje(), diasPadrao_);
    carregaLista(PedidosRepositorio::consultaLista(p, edtDataIni_->date(), edtDataFim_->date(),
                                                   swtExportados_->isChecked()));
    // The list goes to its last row, or to the order last opened or saved.
    int linha = modelo_->rowCount() - 1;
    // Scans the visible (filtered) rows for the last order opened or saved. The first match wins,
    // and with no match the last row stays.
    if (const int ultimo = shell_.iUltimoPedido(); ultimo > 0) {
        const int c = modelo_->colunaDe(QStringLiteral("CODIGO_PED"));
        for (int i = 0; i < modelo_->rowCount(); ++i)
            if (modelo_->valor(i, c).toInt() == ultimo) {
                linha = i;
                break;
            }
    }
    posiciona(linha);
    if (p.listagem == ListagemPedidos::Todos) {
        // The fields show the span of the stored orders, so the totals cover
        // every one of them.
        if (const auto datas = repo_.datasExtremas()) {
            edtDataIni_->setDate(datas->first);
            edtDataFim_->setDate(datas->second);
        }
    }
    grade_->setUpdatesEnabled(true);
}

// The query is kept in ultima_ so that AtualizaListaPedidos can repeat it with the same period and
// switch.
void TFrm_PedidoAntigo::carregaLista(const ConsultaSql& c) {
    ultima_ = c;
    QString erro;
    // On failure the error is shown and, per GradeModelo, the list is left empty. The search below
    // is still applied.
    if (!modelo_->carrega(shell_.dm().conLite(), c.sql, c.valores, &erro))
        mensagens().ShowMessage(textoSituacaoAtipica(erro));
    // The search typed before still applies to the new rows.
    if (const QString filtro = pesquisa_->edit()->text(); !filtro.isEmpty())
        modelo_->defineFiltro(filtro,
                              {QStringLiteral("CODIGO_PED"), QStringLiteral("DATA_PED"), QStringLiteral("CDCLI_PED"),
                               QStringLiteral("VRTOT_PED")},
                              ModoPesquisa::Inicio);
}

// Out-of-range rows, including -1 from an empty list, change nothing. The first displayed column
// is used so the current cell is a visible one; value(0) gives column 0 when none is reported.
void TFrm_PedidoAntigo::posiciona(int linha) {
    if (linha < 0 || linha >= modelo_->rowCount())
        return;
    const QList<int> colunas = grade_->colunasExibidas();
    grade_->setCurrentIndex(modelo_->index(linha, colunas.value(0)));
    grade_->selectRow(linha);
    grade_->scrollTo(modelo_->index(linha, colunas.value(0)));
}

// Runs after an order screen reports a change. It repeats the last query and goes to the last row,
// not to iUltimoPedido.
void TFrm_PedidoAntigo::AtualizaListaPedidos() {
    carregaLista(ultima_);
    posiciona(modelo_->rowCount() - 1);
}

// Any earlier sum is stopped and replaced by one for the dates now in the fields. At least one
// step always runs. If a step fails, etapaTotais has already reported it and dropped totais_, so
// this returns at once.
void TFrm_PedidoAntigo::CalculoTotPedidos() {
    etapasTotais_->stop();
    totais_ = std::make_unique<TotaisEmEtapas>(shell_.dm(), edtDataIni_->date(), edtDataFim_->date());
    // What fits in a moment is summed now; a long period goes on over the
    // next turns of the event loop, so the window keeps answering.
    QElapsedTimer t;
    t.start();
    // Steps run until the sum is ready or momentoTotaisMs_ has passed. For example, with a 50 ms
    // budget, three steps finished in 20 ms are shown at once; a longer period clears the labels
    // and leaves the rest to the timer.
    do {
        if (!etapaTotais())
            return;
    } while (!totais_->pronto() && t.elapsed() < momentoTotaisMs_);
    if (totais_->pronto()) {
        mostraTotais();
        return;
    }
    for (QLabel* l : {lbFechados_, lbAbertos_, lbTotal_, lbCubagem_})
        l->clear();
    lbStatus_->setText(QStringLiteral("Calculando totais..."));
    etapasTotais_->start();
}

// False once the sum is ready, and also after a failure, because etapaTotais then resets totais_
// to null.
bool TFrm_PedidoAntigo::calculandoTotais() const { return totais_ && !totais_->pronto(); }

// On failure the sum is dropped, the timer stopped, the status cleared and the error shown. After
// a false return, callers must not touch totais_, since it is null.
bool TFrm_PedidoAntigo::etapaTotais() {
    QString erro;
    if (totais_->etapa(&erro))
        return true;
    totais_.reset();
    etapasTotais_->stop();
    lbStatus_->clear();
    mensagens().ShowMessage(textoSituacaoAtipica(erro));
    return false;
}

// Stops the timer and writes the finished sums. Money values use the field format; cubage uses its
// own format with "m3" appended.
void TFrm_PedidoAntigo::mostraTotais() {
    etapasTotais_->stop();
    lbStatus_->clear();
    const TotaisPedidos& t = totais_->totais();
    lbFechados_->setText(FormataNumero(t.fechados, kFmtValorCampo));
    lbAbertos_->setText(FormataNumero(t.abertos, kFmtValorCampo));
    lbTotal_->setText(FormataNumero(t.total, kFmtValorCampo));
    lbCubagem_->setText(FormataNumero(t.cubagem, kFmtCubagem) + QStringLiteral("m3"));
}

// Code of the current row, or of row 0 when the grid has no current row. Empty when the list has
// no rows or the code is not an integer.
std::optional<int> TFrm_PedidoAntigo::pedidoAtual() const {
    if (modelo_->rowCount() == 0)
        return std::nullopt;
    int linha = grade_->linhaAtual();
    if (linha < 0)
        linha = 0;
    const QVariant v = modelo_->valor(linha, QStringLiteral("CODIGO_PED"));
    bool ok = false;
    const int codigo = v.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return codigo;
}

// Loads the items of the current order and their total. With no order it reports that no products
// were found and goes back to the list. On a load error it stays on the items page.
void TFrm_PedidoAntigo::MostraProdutosPedido() {
    const bool desconto = shell_.settings().bTAB_PRECOCliente;
    lbVrDesconto_->setVisible(desconto);
    edtVrDesconto_->setVisible(desconto);
    const std::optional<int> codigo = pedidoAtual();
    if (!codigo) {
        mensagens().ShowMessage(kMsgSemProdutos);
        mostraPagina(Pedidos);
        return;
    }
    const ConsultaSql c = PedidosRepositorio::consultaItens(*codigo);
    QString erro;
    if (!itens_->carrega(shell_.dm().conLite(), c.sql, c.valores, &erro)) {
        mensagens().eShowMessage(textoSituacaoAtipica(erro));
        return;
    }
    // The field shows what the order's items add up to.
    Currency soma;
    const int col = itens_->colunaDe(QStringLiteral("VR_TOTA_PED"));
    // Any value that cannot become a Currency, or whose addition fails in trySoma, is skipped. The
    // total is the sum of the rest.
    for (int i = 0; i < itens_->rowCount(); ++i)
        if (const auto v = Currency::tryDeDouble(itens_->valor(i, col).toDouble()))
            if (const auto s = Currency::trySoma(soma, *v))
                soma = *s;
    edtVrTotal_->setText(QStringLiteral("R$: ") + FormataNumero(soma, kFmtValorCampo));
    // Same fallback to row 0 as pedidoAtual, so the header names the order whose items were just
    // loaded.
    const int linha = std::max(grade_->linhaAtual(), 0);
    lbPedidoItens_->setText(QStringLiteral("Produtos do Pedido ") + QString::number(*codigo) +
                            QStringLiteral(": ") + modelo_->texto(linha, modelo_->colunaDe(QStringLiteral("NOME_CLI"))));
    edtVrDesconto_->setText(
        FormataNumero(modelo_->valor(linha, QStringLiteral("VR_DESC")).toDouble(), kFmtValorCampo));
}

// The page changes before loading, so on an empty list MostraProdutosPedido can switch back to the
// list.
void TFrm_PedidoAntigo::btnItensClick() {
    mostraPagina(ProdutosPedido);
    MostraProdutosPedido();
}

void TFrm_PedidoAntigo::btnFiltroClick() { mostraPagina(Filtro); }

// The list page comes up first so that the search box is toggled where it is visible.
void TFrm_PedidoAntigo::btnPesquisaClick() {
    mostraPagina(Pedidos);
    pesquisa_->alterna();
}

// The fields are set only when the period gives a valid start date; otherwise the typed dates
// stay. The list is reloaded, and the totals are summed again over the fields.
void TFrm_PedidoAntigo::periodoClick(int codigo) {
    const FaixaPeriodo p = CalculaPeriodo(codigo, hoje(), diasPadrao_);
    if (p.campoIni.isValid()) {
        edtDataIni_->setDate(p.campoIni);
        edtDataFim_->setDate(p.campoFim);
    }
    FiltroPedidos(codigo);
    CalculoTotPedidos();
}

// Mode 1 with the current code, which may be empty. A true result reloads the list, and any
// exception from the order screen is dropped here.
void TFrm_PedidoAntigo::btnIncluirClick() {
    mostraPagina(Pedidos);
    try {
        if (abridor_ && abridor_(1, pedidoAtual()))
            AtualizaListaPedidos();
    } catch (...) {
    }
}

// Does nothing on an empty list. An order no longer stored is passed over without a message,
// unlike in btnExcluirClick.
void TFrm_PedidoAntigo::btnAlterarClick() {
    const std::optional<int> codigo = pedidoAtual();
    if (!codigo)
        return;
    mostraPagina(Pedidos);
    // The stored row decides, not the list read earlier: an export may have
    // sent the order since.
    QString erro;
    switch (repo_.situacao(*codigo, &erro)) {
    case SituacaoPedido::NaoEncontrado:
        return;
    case SituacaoPedido::Erro:
        mensagens().ShowMessage(textoSituacaoAtipica(erro));
        return;
    case SituacaoPedido::Enviado:
        mensagens().eShowMessage(kMsgNaoAltera);
        return;
    case SituacaoPedido::Pendente:
        break;
    }
    // The order screen reports its own opening errors; none may escape into
    // the event loop.
    try {
        if (abridor_ && abridor_(2, codigo))
            AtualizaListaPedidos();
    } catch (...) {
    }
}

// State is checked before asking for confirmation. A refusal leaves the list as it was. After any
// outcome of a confirmed deletion, the list is reloaded with the default period under a wait
// cursor.
void TFrm_PedidoAntigo::btnExcluirClick() {
    const std::optional<int> codigo = pedidoAtual();
    if (codigo) {
        QString erro;
        switch (repo_.situacao(*codigo, &erro)) {
        case SituacaoPedido::NaoEncontrado:
            mensagens().ShowMessage(kMsgNaoEncontrado);
            break;
        case SituacaoPedido::Erro:
            mensagens().ShowMessage(textoSituacaoAtipica(erro));
            break;
        case SituacaoPedido::Enviado:
            mensagens().ShowMessage(kMsgNaoExclui);
            break;
        case SituacaoPedido::Pendente:
            if (mensagens().Confirma(QStringLiteral("Deseja realmente excluir o pedido: ") +
                                     QString::number(*codigo) + QStringLiteral("?"))) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                switch (repo_.ExcluiPedido(*codigo, &erro)) {
                case ResultadoExclusao::Excluido:
                    break;
                case ResultadoExclusao::Enviado:
                    mensagens().ShowMessage(kMsgNaoExclui);
                    break;
                case ResultadoExclusao::NaoEncontrado:
                    mensagens().ShowMessage(kMsgNaoEncontrado);
                    break;
                case ResultadoExclusao::Erro:
                    mensagens().ShowMessage(textoSituacaoAtipica(erro));
                    break;
                }
                // Reloads with the default period code but the dates now in the fields, not with
                // ultima_.
                FiltroPedidos(kPeriodoPadrao);
                QApplication::restoreOverrideCursor();
            }
            break;
        }
    }
    mostraPagina(Pedidos);
}

// Steps back one page: items to list, filter to list, list closes the window. Leaving the items
// page empties the items model.
void TFrm_PedidoAntigo::btnVoltarClick() {
    lbTempo_->clear();
    switch (paginaAtual()) {
    case ProdutosPedido:
        itens_->limpa();
        mostraPagina(Pedidos);
        break;
    case Filtro:
        mostraPagina(Pedidos);
        break;
    case Pedidos:
        close();
        break;
    }
}

TFrm_PedidoAntigo::Pagina TFrm_PedidoAntigo::paginaAtual() const { return Pagina(paginas_->currentIndex()); }

// Totals are summed only when the filter page is entered, not when it is already showing. The list
// page takes focus so that keys reach the grid.
void TFrm_PedidoAntigo::mostraPagina(Pagina p) {
    const bool mudou = paginaAtual() != p;
    paginas_->setCurrentIndex(p);
    if (p == Pedidos)
        grade_->setFocus();
    // The totals follow the period fields whenever the filter page comes up.
    if (p == Filtro && mudou)
        CalculoTotPedidos();
}

// Escape works as the back button. The event is accepted so the base class does not handle it as
// well.
void TFrm_PedidoAntigo::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        btnVoltarClick();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Return the label and field texts as shown, formatting and the "m3" suffix included.
QString TFrm_PedidoAntigo::textoFechados() const { return lbFechados_->text(); }
QString TFrm_PedidoAntigo::textoAbertos() const { return lbAbertos_->text(); }
QString TFrm_PedidoAntigo::textoTotal() const { return lbTotal_->text(); }
QString TFrm_PedidoAntigo::textoCubagem() const { return lbCubagem_->text(); }
QString TFrm_PedidoAntigo::textoVrTotal() const { return edtVrTotal_->text(); }
QString TFrm_PedidoAntigo::textoTempo() const { return lbTempo_->text(); }
QString TFrm_PedidoAntigo::textoEmpresa() const { return lbEmpresa_->text(); }

}  // namespace tv
