/*
 * Dialog for including or altering an order. The constructor builds the tab pages, and FormCreate
 * maps their named fields to CampoPedido values. On first show FormActivate applies the settings
 * and creates a new EdicaoPedido, whose model feeds the item grid. It then starts a transaction,
 * prepares the header for inclusion or alteration, and loads the items. Every key goes through
 * eventFilter to FormKeyDown. That method turns Enter and Tab into focus moves computed by
 * focoEnter and applied by aplicaFoco, and item business rules are delegated to the ganchos_
 * hooks. The dialog closes through fecha, which sets FCanClose; otherwise reject refuses.
 */
#include "orders/fmxCadastroPedidos.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/CompanyConfig.h"
#include "core/Faixas.h"
#include "core/Janela.h"
#include "core/MessageService.h"
#include "core/NumericKeyFilter.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/uMetodosUteis.h"
#include "data/SaldoRepositorio.h"
#include "data/sdm.h"
#include "grid/Grade.h"
#include "orders/EdicaoPedido.h"
#include "orders/PedidoModelo.h"
#include "orders/RepositorioPedido.h"

namespace tv {

namespace {

// Colours for the confirm (green) and cancel or remove (red) buttons built by botaoRetangulo.
const QString kCorVerdeBotao = QStringLiteral("#31B824");
const QString kCorVermelhoBotao = QStringLiteral("#DF5447");

// Runs one guarded step: an error becomes prefix + text and the set-up goes on.
template <typename F>
void passo(const QString& prefixo, F&& f) {
    // Only std::exception is caught, and other exception types still propagate. After the message
    // is shown the caller carries on, so one failing step in FormActivate or Configura does not
    // skip the later ones.
    try {
        f();
    } catch (const std::exception& e) {
        mensagens().eShowMessage(prefixo + QString::fromUtf8(e.what()));
    }
}

// A database value as a Brazilian decimal text, for FormataDecimais.
QString textoDecimal(const QVariant& v) {
    // Null or invalid values become "0", so the formatter always gets a number. A value that does
    // not convert to double is passed on as its own text.
    if (v.isNull() || !v.isValid())
        return QStringLiteral("0");
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? FormataReal(d) : v.toString();
}

QPushButton* botaoRetangulo(QWidget* pai, const QString& texto, const QString& nome, const QString& cor) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // NoFocus keeps a click from taking the focus off the field being edited. This matters for the
    // Enter chain in FormKeyDown.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(44);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 10px;"
                                    " padding: 4px 18px; font-weight: bold; }")
                         .arg(cor));
    return b;
}

QToolButton* imagem(QWidget* pai, const QString& texto, const QString& nome) {
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(40, 40);
    b->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #0A96C3; border-radius: 6px;"
                                    " color: #0A96C3; font-weight: bold; background: white; }"));
    return b;
}

}  // namespace

// Order matters: the mounting calls create the named widgets, and FormCreate finds them by name.
// The event filter is installed last and covers only widgets that exist at this point.
TfrmCadPedidos::TfrmCadPedidos(Shell& shell, QWidget* parent) : QDialog(parent), shell_(shell) {
    setObjectName(QStringLiteral("frmCadPedidos"));
    setWindowTitle(QStringLiteral("Cadastro de Pedidos"));
    setModal(true);
    QFont f = font();
    f.setPointSize(13);
    setFont(f);
    montaTela();
    montaItensPedido();
    montaCabecalho();
    montaSaldo();
    montaValores();
    FormCreate();
    // Every key of the window passes FormKeyDown before its field sees it.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

TfrmCadPedidos::~TfrmCadPedidos() = default;

// The field is parented to the dialog so findChild can locate it by object name. A layout may
// reparent it later, and it is still found as a descendant.
QLineEdit* TfrmCadPedidos::edit(const char* nome) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMinimumHeight(38);
    // A style sheet on the field would drop the window's font: set both.
    e->setStyleSheet(QStringLiteral("QLineEdit { font-size: 13pt; }"
                                    " QLineEdit:disabled { color: #404040; background: #ECECEC; }"));
    return e;
}

QLabel* TfrmCadPedidos::label(const char* nome, const QString& texto) {
    auto* l = new QLabel(texto, this);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// ---------------------------------------------------------------- layout

void TfrmCadPedidos::montaTela() {
    // Zero margins and spacing let the top bar and the tab widget fill the dialog edge to edge.
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // Top bar: save at the left, the order total in the middle, cancel at the right.
    barra_ = criaFaixa(this, kCorBarraPadrao, 80);
    auto* lb = new QHBoxLayout(barra_);
    img_salvar_ = botaoFaixa(barra_, QStringLiteral("\u2714  Salvar"), QStringLiteral("img_salvar"));
    img_cancelar_ = botaoFaixa(barra_, QStringLiteral("Cancelar  \u2716"), QStringLiteral("img_cancelar"));
    for (auto* b : {img_salvar_, img_cancelar_}) {
        QFont fb = b->font();
        fb.setPointSize(16);
        fb.setBold(true);
        b->setFont(fb);
    }
    // Placeholder text, replaced when the order total is computed.
    lbVrTotalPedido_ = new QLabel(QStringLiteral("R$ 000.000,00"), barra_);
    lbVrTotalPedido_->setObjectName(QStringLiteral("lbVrTotalPedido"));
    lbVrTotalPedido_->setAlignment(Qt::AlignCenter);
    QFont ft = lbVrTotalPedido_->font();
    ft.setPointSize(26);
    ft.setBold(true);
    lbVrTotalPedido_->setFont(ft);
    lb->addWidget(img_salvar_);
    lb->addWidget(lbVrTotalPedido_, 1);
    lb->addWidget(img_cancelar_);
    // Cancel goes through btnCancelar, which asks before discarding an order that has items.
    connect(img_cancelar_, &QToolButton::clicked, this, &TfrmCadPedidos::btnCancelar);
    raiz->addWidget(barra_);

    tcPedidos_ = new QTabWidget(this);
    tcPedidos_->setObjectName(QStringLiteral("tcPedidos"));
    tcPedidos_->setTabPosition(QTabWidget::North);
    tcPedidos_->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: 49px; min-width: 150px; font-size: 14pt; }"));
    tcPedidos_->addTab(montaDados(), QStringLiteral("Dados"));
    tcPedidos_->addTab(montaItens(), QStringLiteral("Itens"));
    tcPedidos_->addTab(montaInformacoes(), QStringLiteral("Informações"));
    tcPedidos_->addTab(montaProdutos(), QStringLiteral("Produtos"));
    tcPedidos_->addTab(montaCadastroProdutos(), QStringLiteral("Cadastro Produtos"));
    // The tab index is ignored, because tcPedidosChange reads the current page itself.
    connect(tcPedidos_, &QTabWidget::currentChanged, this, [this] { tcPedidosChange(); });
    raiz->addWidget(tcPedidos_, 1);
}

QWidget* TfrmCadPedidos::montaDados() {
    tbiDadosPedido_ = new QWidget(this);
    tbiDadosPedido_->setObjectName(QStringLiteral("tbiDadosPedido"));
    auto* v = new QVBoxLayout(tbiDadosPedido_);
    auto* lytFundoDados = new QWidget(tbiDadosPedido_);
    lytFundoDados->setObjectName(QStringLiteral("lytFundoDados"));
    v->addWidget(lytFundoDados, 1);
    auto* g = new QGridLayout(lytFundoDados);
    g->setHorizontalSpacing(8);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(7, 1);
    int r = 0;
    // Places a caption, field, lookup button and description in columns col to col+3 of row r,
    // skipping null parts. r is captured by reference, so ++r between calls moves to the next row.
    auto linha = [&](int col, QLabel* cap, QWidget* campo, QWidget* botao, QWidget* desc) {
        if (cap)
            g->addWidget(cap, r, col);
        if (campo)
            g->addWidget(campo, r, col + 1);
        if (botao)
            g->addWidget(botao, r, col + 2);
        if (desc)
            g->addWidget(desc, r, col + 3);
    };

    // Starts at the current date and time. Configura later disables it, and preparaAlteracao fills
    // it with the stored date.
    edtdataPedido_ = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    edtdataPedido_->setObjectName(QStringLiteral("edtdataPedido"));
    edtdataPedido_->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    edtdataPedido_->setMinimumHeight(38);
    auto* wedtNoPedido = edit("wedtNoPedido");
    // Read-only: the number comes from the inclusion or alteration setup in FormActivate.
    wedtNoPedido->setReadOnly(true);
    instalaFiltroNumerico(wedtNoPedido);
    linha(0, new QLabel(QStringLiteral("Data:"), this), edtdataPedido_, nullptr, nullptr);
    linha(4, new QLabel(QStringLiteral("Pedido Nº:"), this), wedtNoPedido, nullptr, nullptr);
    ++r;
    auto* edtTipoPed = edit("edtTipoPed");
    instalaFiltroNumerico(edtTipoPed);
    linha(0, new QLabel(QStringLiteral("Tipo Pedido:"), this), edtTipoPed, imagem(this, "...", "EditButton3"),
          label("lblDescTipoPed"));
    ++r;
    auto* edtCliente = edit("edtCliente");
    // The client field uses the digits-only filter, unlike the other code fields.
    instalaFiltroNumerico(edtCliente, FiltroNumerico::Digitos);
    linha(0, new QLabel(QStringLiteral("Cliente:"), this), edtCliente, imagem(this, "...", "btnBuscaCli"),
          label("lblNomeCliente"));
    g->addWidget(label("lblNomeFantCli"), r, 4, 1, 4);
    ++r;
    g->addWidget(label("lblenderecoCliente"), r, 1, 1, 3);
    g->addWidget(label("lblBairroCliente"), r, 5, 1, 1);
    g->addWidget(label("lblCidadeCliente"), r, 6, 1, 2);
    ++r;
    linha(0, label("lbCnpjcpf", QStringLiteral("CNPJ:")), label("lblCNPJCPFCliente"), nullptr, nullptr);
    linha(4, new QLabel(QStringLiteral("Contato:"), this), label("lblInscricaoEstatudalCliente"), nullptr, nullptr);
    ++r;
    auto* edtCondPagamento = edit("edtCondPagamento");
    instalaFiltroNumerico(edtCondPagamento);
    linha(0, new QLabel(QStringLiteral("Cond. Pagto:"), this), edtCondPagamento, imagem(this, "...", "EditButton4"),
          label("lblDescCondPgto"));
    auto* edtDocumento = edit("edtDocumento");
    instalaFiltroNumerico(edtDocumento);
    linha(4, label("labDocumento", QStringLiteral("Forma Pagto:")), edtDocumento, imagem(this, "...", "EditButton6"),
          label("lblDescTipoDoc"));
    ++r;

    // Order discount row.
    auto* lytDescontoPedido = new QWidget(this);
    lytDescontoPedido->setObjectName(QStringLiteral("lytDescontoPedido"));
    auto* hd = new QHBoxLayout(lytDescontoPedido);
    hd->setContentsMargins(0, 0, 0, 0);
    auto* edtPercDescPed = edit("edtPercDescPed");
    auto* edtDesconto = edit("edtDesconto");
    instalaFiltroNumerico(edtPercDescPed);
    instalaFiltroNumerico(edtDesconto);
    hd->addWidget(label("lblDescontoPedido", QStringLiteral("Desconto:")));
    hd->addWidget(imagem(this, QStringLiteral("\u2212"), QStringLiteral("imgMenosDescPedido")));
    hd->addWidget(edtPercDescPed);
    hd->addWidget(imagem(this, QStringLiteral("+"), QStringLiteral("imgMaisDescPedido")));
    hd->addWidget(new QLabel(QStringLiteral("%   R$"), this));
    hd->addWidget(edtDesconto);
    g->addWidget(lytDescontoPedido, r, 0, 1, 4);
    auto* edtCodMapa = edit("edtCodMapa");
    instalaFiltroNumerico(edtCodMapa, FiltroNumerico::CodigoMapa);
    linha(4, label("lblMapa", QStringLiteral("Mapa:")), edtCodMapa, nullptr, nullptr);
    ++r;

    auto* lytTabela = new QWidget(this);
    lytTabela->setObjectName(QStringLiteral("lytTabela"));
    auto* ht = new QHBoxLayout(lytTabela);
    ht->setContentsMargins(0, 0, 0, 0);
    ht->addWidget(label("lab_TabelaPreco", QStringLiteral("Tabela Preço:")));
    ht->addWidget(label("lbTabelaPreco", QStringLiteral("00")));
    ht->addStretch(1);
    g->addWidget(lytTabela, r, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Nome:"), this), r, 4);
    g->addWidget(edit("EdtNome"), r, 5, 1, 3);
    ++r;

    // Copy of the client's last order.
    auto* hdup = new QHBoxLayout;
    hdup->addWidget(imagem(this, QStringLiteral("Copiar"), QStringLiteral("imgDuplicar")));
    hdup->addWidget(label("lbl2_DescBuscaUltPedido", QStringLiteral("Busca  Produtos do Último Pedido")));
    hdup->addStretch(1);
    g->addLayout(hdup, r, 0, 1, 4);
    ++r;
    g->setRowStretch(r, 1);

    // Controls kept for their state only: never shown.
    auto* edtTipoDoc = edit("edtTipoDoc");
    edtTipoDoc->hide();
    for (const char* n : {"SpeedButton1", "SpeedButtonGeraAutomatico"}) {
        // The names and captions are crossed: SpeedButton1 gets "Gera Produto Automatico", and
        // SpeedButtonGeraAutomatico gets "Gera Produto". QByteArrayView compares the text, not the
        // pointer.
        auto* b = botaoRetangulo(this, n == QByteArrayView("SpeedButton1") ? QStringLiteral("Gera Produto Automatico")
                                                                           : QStringLiteral("Gera Produto"),
                                 QString::fromLatin1(n), kCorBarraPadrao);
        b->hide();
    }
    edit("wwEdit11")->hide();

    // Takes the focus away from real fields (closes the on-screen keyboard).
    auto* edtParaFocoDados = edit("edtParaFocoDados");
    edtParaFocoDados->setReadOnly(true);
    edtParaFocoDados->setParent(tbiDadosPedido_);
    edtParaFocoDados->setFixedSize(10, 10);

    auto* rod = new QHBoxLayout;
    rod->addWidget(label("lbempresa_principal"));
    rod->addStretch(1);
    rod->addWidget(label("lbTempo"));
    rod->addWidget(label("lbst_principal"));
    v->addLayout(rod);
    return tbiDadosPedido_;
}

QWidget* TfrmCadPedidos::montaItens() {
    tbiProdutosGrid_ = new QWidget(this);
    tbiProdutosGrid_->setObjectName(QStringLiteral("tbiProdutosGrid"));
    auto* v = new QVBoxLayout(tbiProdutosGrid_);
    v->setContentsMargins(0, 0, 0, 0);
    wwdgProdutos2_ = new QTableView(tbiProdutosGrid_);
    wwdgProdutos2_->setObjectName(QStringLiteral("wwdgProdutos2"));
    // One whole row is selected at a time, and cells cannot be edited. Items change through the
    // editor tab and the hooks.
    wwdgProdutos2_->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwdgProdutos2_->setSelectionMode(QAbstractItemView::SingleSelection);
    wwdgProdutos2_->setAlternatingRowColors(true);
    wwdgProdutos2_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are 45 pixels tall, which leaves room for touch.
    wwdgProdutos2_->verticalHeader()->setDefaultSectionSize(45);
    wwdgProdutos2_->verticalHeader()->hide();
    v->addWidget(wwdgProdutos2_, 1);
    auto* barra = criaFaixa(tbiProdutosGrid_, kCorBarraPadrao, 56);
    auto* h = new QHBoxLayout(barra);
    h->addWidget(botaoFaixa(barra, QStringLiteral("+  Incluir"), QStringLiteral("imgIncluirProd")));
    h->addStretch(1);
    h->addWidget(botaoFaixa(barra, QStringLiteral("\u270E  Alterar"), QStringLiteral("imgAlterarProd")));
    h->addStretch(1);
    h->addWidget(botaoFaixa(barra, QStringLiteral("\u2212  Excuir"), QStringLiteral("imgExluirProd")));
    v->addWidget(barra);
    return tbiProdutosGrid_;
}

QWidget* TfrmCadPedidos::montaInformacoes() {
    tabOutros_ = new QWidget(this);
    tabOutros_->setObjectName(QStringLiteral("tabOutros"));
    auto* g = new QGridLayout(tabOutros_);
    g->setColumnStretch(3, 1);
    int r = 0;
    auto par = [&](int col, QWidget* cap, QWidget* campo) {
        g->addWidget(cap, r, col);
        g->addWidget(campo, r, col + 1);
    };
    auto* edtNo = edit("edtNo_Nf_Col");
    // The collection invoice number takes at most 9 characters and the series 3. Both use the
    // numeric filter.
    edtNo->setMaxLength(9);
    instalaFiltroNumerico(edtNo);
    auto* edtSerie = edit("edtSerie_nf_col");
    edtSerie->setMaxLength(3);
    instalaFiltroNumerico(edtSerie);
    par(0, label("lblNo_Nf_Col", QStringLiteral("NF-e Nº:")), edtNo);
    par(2, label("lblSerie_nf_col", QStringLiteral("Série:")), edtSerie);
    ++r;
    auto* edtValor = edit("edtValor_NF_Col");
    edtValor->setMaxLength(18);
    instalaFiltroNumerico(edtValor);
    edtData_nf_Col_ = new QDateEdit(QDate::currentDate(), this);
    edtData_nf_Col_->setObjectName(QStringLiteral("edtData_nf_Col"));
    edtData_nf_Col_->setCalendarPopup(true);
    edtData_nf_Col_->setMinimumHeight(38);
    par(0, label("lblValor_NF_Col", QStringLiteral("Valor NF-e:")), edtValor);
    par(2, label("lblData_nf_Col", QStringLiteral("Data NF-e:")), edtData_nf_Col_);
    ++r;
    auto* edtValorEntrada = edit("edtValorEntrada");
    instalaFiltroNumerico(edtValorEntrada);
    par(0, label("Label18", QStringLiteral("Entrada:")), edtValorEntrada);
    ++r;
    auto* edtVendedor = edit("edtVendedor");
    // Disabled: inclusion fills it from the settings, and alteration fills it from the stored
    // order.
    edtVendedor->setEnabled(false);
    par(0, new QLabel(QStringLiteral("Vendedor:"), this), edtVendedor);
    g->addWidget(imagem(this, "...", "EditButton2"), r, 2);
    g->addWidget(label("lblNomeVendedor"), r, 3);
    ++r;
    auto* edtTaxa = edit("edtTaxaComissaoPedido");
    instalaFiltroNumerico(edtTaxa);
    par(0, label("lbComissaoPedido", QStringLiteral("Comissão:")), edtTaxa);
    auto* edtForma = edit("edtFormaPagamento");
    instalaFiltroNumerico(edtForma);
    par(2, label("labFormaPgto", QStringLiteral("Cód. Forma Pagto:")), edtForma);
    ++r;
    edtObservacao_ = new QPlainTextEdit(this);
    edtObservacao_->setObjectName(QStringLiteral("edtObservacao"));
    g->addWidget(new QLabel(QStringLiteral("Observação:"), this), r, 0, Qt::AlignTop);
    g->addWidget(edtObservacao_, r, 1, 1, 3);
    g->setRowStretch(r, 1);
    ++r;
    g->addWidget(label("lbstatuSE"), r, 0, 1, 2);
    g->addWidget(label("lbstcopia"), r, 2, 1, 2);
    return tabOutros_;
}

QWidget* TfrmCadPedidos::montaProdutos() {
    tbiProdutos_ = new QWidget(this);
    tbiProdutos_->setObjectName(QStringLiteral("tbiProdutos"));
    auto* v = new QVBoxLayout(tbiProdutos_);
    tbcProdutos_ = new QTabWidget(tbiProdutos_);
    tbcProdutos_->setObjectName(QStringLiteral("tbcProdutos"));
    v->addWidget(tbcProdutos_, 1);

    TabProdutos_ = new QWidget(this);
    TabProdutos_->setObjectName(QStringLiteral("TabProdutos"));
    auto* g = new QGridLayout(TabProdutos_);
    g->setColumnStretch(5, 1);
    int r = 0;
    // Builds a caption plus a "−" button, the field and a "+" button in one cell, and returns the
    // field. The button names are the ones Configura shows, hides or enables.
    auto maisMenos = [&](const char* campo, const char* menos, const char* mais, const QString& cap, int col) {
        auto* e = edit(campo);
        instalaFiltroNumerico(e);
        g->addWidget(new QLabel(cap, this), r, col);
        auto* h = new QHBoxLayout;
        h->addWidget(imagem(this, QStringLiteral("\u2212"), QString::fromLatin1(menos)));
        h->addWidget(e, 1);
        h->addWidget(imagem(this, QStringLiteral("+"), QString::fromLatin1(mais)));
        g->addLayout(h, r, col + 1);
        return e;
    };
    auto simples = [&](const char* campo, const QString& cap, int col) {
        auto* e = edit(campo);
        instalaFiltroNumerico(e);
        g->addWidget(new QLabel(cap, this), r, col);
        g->addWidget(e, r, col + 1);
        return e;
    };
    auto* edtCodigoProduto = simples("edtCodigoProduto", QStringLiteral("Produto:"), 0);
    g->addWidget(imagem(this, "...", "btn_Pesq_produto"), r, 2);
    g->addWidget(label("lblUnidade"), r, 3);
    (void)edtCodigoProduto;
    ++r;
    g->addWidget(label("lblDescricaoProduto"), r, 1, 1, 5);
    ++r;
    maisMenos("edtQuantidade", "imgMenos", "imgMais", QStringLiteral("Quantidade:"), 0);
    auto* lytCamposUnidades = new QWidget(this);
    lytCamposUnidades->setObjectName(QStringLiteral("lytCamposUnidades"));
    auto* hu = new QHBoxLayout(lytCamposUnidades);
    hu->setContentsMargins(0, 0, 0, 0);
    auto* edtVirtualUnid = edit("edtVirtualUnid");
    auto* edtQtdCaixa = edit("edtQtdCaixa");
    edtVirtualUnid->setReadOnly(true);
    edtQtdCaixa->setReadOnly(true);
    hu->addWidget(new QLabel(QStringLiteral("Caixas:"), this));
    hu->addWidget(edtVirtualUnid);
    hu->addWidget(edtQtdCaixa);
    hu->addWidget(label("lblUnid", QStringLiteral("UN")));
    g->addWidget(lytCamposUnidades, r, 3, 1, 3);
    ++r;
    auto* edtSaldoAtual = simples("edtSaldoAtual", QStringLiteral("Saldo Atual:"), 0);
    edtSaldoAtual->setReadOnly(true);
    auto* edtPeso = simples("edtPeso", QStringLiteral("Peso:"), 3);
    edtPeso->setReadOnly(true);
    g->addWidget(label("lblKG", QStringLiteral("KG")), r, 5);
    ++r;
    maisMenos("edtVrUnitario", "imgDecrVrunit", "imgAcreVrUnit", QStringLiteral("Vr. Unitário:"), 0);
    auto* edtPrecoVenda = simples("edtPrecoVenda", QStringLiteral("Preço Tabela:"), 3);
    edtPrecoVenda->setReadOnly(true);
    ++r;
    maisMenos("edtDescontoProdutoPerc", "imgMenosDesc", "imgMaisDesc", QStringLiteral("Desconto %:"), 0);
    simples("edtDescontoProduto", QStringLiteral("Desconto R$:"), 3);
    ++r;
    maisMenos("edtAcrecimoProdutoPerc", "imgAcreMenos", "imgAcreMais", QStringLiteral("Acréscimo %:"), 0);
    simples("edtAcrecimoProduto", QStringLiteral("Acréscimo R$:"), 3);
    ++r;
    auto* lytComissao = new QWidget(this);
    lytComissao->setObjectName(QStringLiteral("lytComissao"));
    auto* hcom = new QHBoxLayout(lytComissao);
    hcom->setContentsMargins(0, 0, 0, 0);
    hcom->addWidget(label("lbComissaoProduto", QStringLiteral("Comissão:")));
    auto* edtComissaoProduto = edit("edtComissaoProduto");
    instalaFiltroNumerico(edtComissaoProduto);
    hcom->addWidget(edtComissaoProduto);
    g->addWidget(lytComissao, r, 0, 1, 3);
    ++r;
    auto* edtCompl = edit("edtComplementoProduto");
    edtCompl->setMaxLength(100);
    g->addWidget(new QLabel(QStringLiteral("Complemento:"), this), r, 0);
    g->addWidget(edtCompl, r, 1, 1, 5);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("Vr. Total:"), this), r, 0);
    // Shows the current item's total. Inicio resets it to "0,00".
    auto* lblValorTotal = label("lblValorTotal", QStringLiteral("0,00"));
    QFont fv = lblValorTotal->font();
    fv.setPointSize(18);
    fv.setBold(true);
    lblValorTotal->setFont(fv);
    g->addWidget(lblValorTotal, r, 1);
    g->addWidget(montaLinhaCredito(), r, 2, 1, 4);
    ++r;
    g->setRowStretch(r, 1);
    ++r;
    auto* botoes = new QHBoxLayout;
    // The ADD button's visibility is read by estadoFoco as "including a new item".
    btnADDProduto_ = botaoRetangulo(this, QStringLiteral("ADD"), QStringLiteral("btnADDProduto"), kCorVerdeBotao);
    btnAlteraProduto_ =
        botaoRetangulo(this, QStringLiteral("Alterar"), QStringLiteral("btnAlteraProduto"), kCorVerdeBotao);
    btnCancelProduto_ =
        botaoRetangulo(this, QStringLiteral("Cancelar"), QStringLiteral("btnCancelProduto"), kCorVermelhoBotao);
    auto* btnREMProduto = botaoRetangulo(this, QStringLiteral("Excluir"), QStringLiteral("btnREMProduto"), kCorVermelhoBotao);
    btnREMProduto->setFixedSize(0, 0);   // a state marker: its visibility alone is read
    for (const char* n : {"btnCancelProduto2", "btnAlteraProduto2", "btnADDProduto2"})
        botaoRetangulo(this, QString::fromLatin1(n), QString::fromLatin1(n), kCorBarraPadrao)->hide();
    for (const char* n : {"wwEditpScroo1", "wwEditpScrool2"})
        edit(n)->hide();
    botoes->addWidget(btnADDProduto_);
    botoes->addWidget(btnAlteraProduto_);
    botoes->addWidget(btnREMProduto);
    botoes->addStretch(1);
    botoes->addWidget(btnCancelProduto_);
    g->addLayout(botoes, r, 0, 1, 6);
    // Focus sink for the item editor. resizeEvent keeps it just beyond the imgMenos button.
    auto* edtParaFoco = edit("edtParaFoco");
    edtParaFoco->setReadOnly(true);
    edtParaFoco->setParent(TabProdutos_);
    edtParaFoco->setFixedSize(10, 10);
    tbcProdutos_->addTab(TabProdutos_, QStringLiteral("Produtos"));

    TabPneus_ = new QWidget(this);
    TabPneus_->setObjectName(QStringLiteral("TabPneus"));
    auto* gp = new QGridLayout(TabPneus_);
    gp->setColumnStretch(3, 1);
    r = 0;
    // One table row per tyre attribute gives a field, a lookup button and a description label,
    // with the object names campo() looks up.
    const struct {
        const char *campo, *botao, *desc, *cap;
    } pneus[] = {
        {"edtMedidaP", "btnPesqMedP", "lblDescMed", "Medida:"},
        {"edtModelo", "btnPesqModP", "lblDescMod", "Modelo:"},
        {"edtDesenho", "btnPesqDesP", "lblDescDes", "Desenho:"},
    };
    for (const auto& p : pneus) {
        auto* e = edit(p.campo);
        instalaFiltroNumerico(e);
        gp->addWidget(new QLabel(QString::fromUtf8(p.cap), this), r, 0);
        gp->addWidget(e, r, 1);
        gp->addWidget(imagem(this, "...", p.botao), r, 2);
        gp->addWidget(label(p.desc), r, 3);
        ++r;
    }
    gp->addWidget(new QLabel(QStringLiteral("Nº Fogo:"), this), r, 0);
    gp->addWidget(edit("edtNumFogo"), r, 1);
    gp->setRowStretch(r + 1, 1);
    tbcProdutos_->addTab(TabPneus_, QStringLiteral("Pneus"));
    return tbiProdutos_;
}

QWidget* TfrmCadPedidos::montaCadastroProdutos() {
    TabCadastroProd_ = new QWidget(this);
    TabCadastroProd_->setObjectName(QStringLiteral("TabCadastroProd"));
    auto* v = new QVBoxLayout(TabCadastroProd_);
    v->setContentsMargins(0, 0, 0, 0);
    auto* barra = criaFaixa(TabCadastroProd_, kCorBarraPadrao, 56);
    auto* h = new QHBoxLayout(barra);
    h->addWidget(botaoFaixa(barra, QStringLiteral("<  Voltar"), QStringLiteral("imgCancelaProd")));
    auto* edtSearchProdutos = edit("edtSearchProdutos");
    edtSearchProdutos->setPlaceholderText(QStringLiteral("Pesquisar"));
    h->addWidget(edtSearchProdutos, 1);
    h->addWidget(botaoFaixa(barra, QStringLiteral("\u2714  Confirmar"), QStringLiteral("imgConfirmaProd")));
    v->addWidget(barra);
    tbcInclusaoProd_ = new QTabWidget(TabCadastroProd_);
    tbcInclusaoProd_->setObjectName(QStringLiteral("tbcInclusaoProd"));
    tbcInclusaoProd_->setTabPosition(QTabWidget::South);
    tabGripProdutos_ = new QWidget(this);
    tabGripProdutos_->setObjectName(QStringLiteral("tabGripProdutos"));
    auto* vg = new QVBoxLayout(tabGripProdutos_);
    vg->setContentsMargins(0, 0, 0, 0);
    gridCadProdutos_ = new Grade(tabGripProdutos_);
    gridCadProdutos_->setObjectName(QStringLiteral("gridCadProdutos"));
    vg->addWidget(gridCadProdutos_);
    auto* TabFiltroProdutos = new QWidget(this);
    TabFiltroProdutos->setObjectName(QStringLiteral("TabFiltroProdutos"));
    auto* vf = new QVBoxLayout(TabFiltroProdutos);
    vf->setContentsMargins(0, 0, 0, 0);
    gridGrupos_ = new Grade(TabFiltroProdutos);
    gridGrupos_->setObjectName(QStringLiteral("gridGrupos"));
    vf->addWidget(gridGrupos_);
    tbcInclusaoProd_->addTab(tabGripProdutos_, QStringLiteral("Produtos"));
    tbcInclusaoProd_->addTab(TabFiltroProdutos, QStringLiteral("Filtros"));
    v->addWidget(tbcInclusaoProd_, 1);
    return TabCadastroProd_;
}

// Maps each CampoPedido to its widget. Except for the date, each widget is found by object name on
// every call. Nenhum, or a name not found, gives nullptr, and vai ignores a null target.
QWidget* TfrmCadPedidos::campo(CampoPedido c) const {
    using C = CampoPedido;
    auto w = [this](const char* n) { return findChild<QWidget*>(QString::fromLatin1(n)); };
    switch (c) {
    case C::DataPedido: return edtdataPedido_;
    case C::TipoPed: return w("edtTipoPed");
    case C::Cliente: return w("edtCliente");
    case C::Vendedor: return w("edtVendedor");
    case C::CondPagamento: return w("edtCondPagamento");
    case C::PercDescPed: return w("edtPercDescPed");
    case C::TipoDoc: return w("edtTipoDoc");
    case C::Desconto: return w("edtDesconto");
    case C::Nome: return w("EdtNome");
    case C::CodMapa: return w("edtCodMapa");
    case C::CodigoProduto: return w("edtCodigoProduto");
    case C::Quantidade: return w("edtQuantidade");
    case C::VrUnitario: return w("edtVrUnitario");
    case C::DescontoProdutoPerc: return w("edtDescontoProdutoPerc");
    case C::DescontoProduto: return w("edtDescontoProduto");
    case C::AcrecimoProdutoPerc: return w("edtAcrecimoProdutoPerc");
    case C::AcrecimoProduto: return w("edtAcrecimoProduto");
    case C::ComissaoProduto: return w("edtComissaoProduto");
    case C::Complemento: return w("edtComplementoProduto");
    case C::MedidaP: return w("edtMedidaP");
    case C::Modelo: return w("edtModelo");
    case C::Desenho: return w("edtDesenho");
    case C::NumFogo: return w("edtNumFogo");
    case C::Nenhum: break;
    }
    return nullptr;
}

// ---------------------------------------------------------------- lifecycle

void TfrmCadPedidos::FormCreate() {
    // Walks every enum value from DataPedido to NumFogo and records the widgets found. FormKeyDown
    // uses this reverse map to tell which field has the focus.
    for (int c = static_cast<int>(CampoPedido::DataPedido); c <= static_cast<int>(CampoPedido::NumFogo); ++c)
        if (QWidget* w = campo(static_cast<CampoPedido>(c)))
            campos_.insert(w, static_cast<CampoPedido>(c));
    try {
        // Reset here; prepara later sets the real starting tick from the shell.
        cTempoIni = 0;
        for (const char* n : {"btnCancelProduto2", "btnAlteraProduto2", "btnADDProduto2", "wwEditpScroo1",
                              "wwEditpScrool2"})
            if (auto* w = findChild<QWidget*>(QString::fromLatin1(n)))
                w->hide();
        tcPedidos_->setCurrentWidget(tbiDadosPedido_);
        ajustaComoPrincipal(this, shell_.janelaPrincipal());
        barra_->setFixedHeight(80);
        // Grid setup has its own guard, so its failure is shown with a specific message and does
        // not reach the outer catch.
        passo(QStringLiteral("Erro ao configurar grid de produtos "), [&] { ajustaColunasProdutos(); });
    } catch (const std::exception& e) {
        mensagens().eShowMessage(QStringLiteral("Erro ao criar formulario de Pedidos ") + QString::fromUtf8(e.what()));
    }
}

// Must run before the dialog is shown. It sets the mode and sets bPrimeiraVez, so the next show
// runs FormActivate's full setup again.
void TfrmCadPedidos::prepara(int modo) {
    cTempoIni = shell_.cTempoIni();
    tempocadIni = shell_.cTempoIni();
    bPrimeiraVez = true;
    iOpcao = modo;
    LimpaDadosPedidos();
    if (ganchos_.limpaCamposItens)
        ganchos_.limpaCamposItens();
    UltimoProd.clear();
    ContMensagem = 1;
    if (auto* c = campo(CampoPedido::Cliente))
        c->setFocus();
}

// Runs on every show. FormActivate returns at once unless prepara armed bPrimeiraVez.
void TfrmCadPedidos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

// The steps run in order and several depend on earlier ones. Configura arms bPrimeiraVez again,
// step 6 clears it, and steps 8–11 need the EdicaoPedido created in step 6.
void TfrmCadPedidos::FormActivate() {
    if (!bPrimeiraVez)
        return;
    const Settings& s = shell_.settings();
    auto* edtCliente = findChild<QLineEdit*>(QStringLiteral("edtCliente"));

    // 1
    FCanClose = false;
    if (s.bMostraTempo)
        tempoAtivacao_ = tickAtual() - cTempoIni;
    // 2
    passo(QStringLiteral("Erro ao carregar configurações do Pedido "), [&] {
        Configura();
        // Moves the focus sink just past the dialog's width and height, out of sight.
        if (auto* p = findChild<QWidget*>(QStringLiteral("edtParaFocoDados")))
            p->move(width() + 5, height() + 5);
    });
    // 3
    const bool documento = s.CFG_FPGTO == QStringLiteral("S");
    for (const char* n : {"edtDocumento", "lblDescTipoDoc", "labDocumento", "EditButton6"})
        findChild<QWidget*>(QString::fromLatin1(n))->setVisible(documento);
    // 4
    mostraItemEditor(false);
    tcPedidos_->setCurrentWidget(tbiDadosPedido_);
    img_salvar_->setVisible(true);
    tcPedidos_->setTabPosition(QTabWidget::North);
    // 5
    passo(QStringLiteral("Erros na configurações Inicias "), [&] { Inicio(); });
    // 6: a new use of the screen; the order in memory starts empty.
    edicao_ = std::make_unique<EdicaoPedido>(shell_.dm());
    wwdgProdutos2_->setModel(&edicao_->modelo());
    // Column 1 takes the remaining width of the grid.
    wwdgProdutos2_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Must come after step 2, because Configura sets bPrimeiraVez back to true. Cleared here,
    // later shows of this activation skip setup.
    bPrimeiraVez = false;
    // 7
    QString erro;
    // A failed transaction start is only reported, and the header and items still load.
    if (!edicao_->iniciaTransacao(&erro))
        mensagens().eShowMessage(QStringLiteral("Erro ao iniciar inclusão do pedido ") + erro);
    // 8, 9
    if (iOpcao == kModoInclusao)
        preparaInclusao();
    else
        preparaAlteracao();
    // 10
    findChild<QLineEdit*>(QStringLiteral("wedtNoPedido"))->setText(QString::number(iNoRegistro));
    tcPedidos_->setCurrentWidget(tbiDadosPedido_);
    // 11
    {
        // The header is copied, given the number shown, and stored back before carregaItens runs.
        // The total hook then sees the loaded items.
        CabecalhoPedido c = edicao_->modelo().cabecalho();
        c.codigo = iNoRegistro;
        edicao_->modelo().defineCabecalho(c);
        QString erroItens;
        if (!edicao_->carregaItens(&erroItens))
            mensagens().eShowMessage(textoSituacaoAtipica(erroItens));
        if (ganchos_.calculaTotalPedido)
            ganchos_.calculaTotalPedido();
    }
    // 12
    if (iOpcao == kModoInclusao && edicao_->modelo().nItens() == 0 && tcPedidos_->currentWidget() == TabCadastroProd_)
        findChild<QLineEdit*>(QStringLiteral("edtSearchProdutos"))->clear();
    // 13
    if (copiaFoca && edtCliente)
        edtCliente->setFocus();
    if (tcPedidos_->currentWidget() == TabCadastroProd_)
        gridCadProdutos_->setFocus();
    iniciaAdiantamentoSaldo();
    // 14
    if (s.bMostraTempo)
        findChild<QLabel*>(QStringLiteral("lbTempo"))
            ->setText(QStringLiteral("Tempo:") + QString::number(tempoAtivacao_) + QLatin1Char('/') +
                      QString::number(tickAtual() - cTempoIni));
}

// Sets the defaults: type "1", or the only code in tipoped when it has exactly one row. The map
// code comes from the company. After the type check and a clear, EdicaoPedido reserves the number.
// Any throw skips the rest and ends in one message.
void TfrmCadPedidos::preparaInclusao() {
    const Settings& s = shell_.settings();
    try {
        edtdataPedido_->setDateTime(QDateTime::currentDateTime());
        auto* edtTipoPed = findChild<QLineEdit*>(QStringLiteral("edtTipoPed"));
        edtTipoPed->setText(QStringLiteral("1"));
        // codigoMapaInicial decides both the starting text and whether the map field and its label
        // are shown.
        const CodigoMapa mapa = codigoMapaInicial(s.CNPJ_Emp, companyConfig().raizEmpresaMapa);
        auto* edtCodMapa = findChild<QLineEdit*>(QStringLiteral("edtCodMapa"));
        edtCodMapa->setText(mapa.texto);
        edtCodMapa->setVisible(mapa.visivel);
        findChild<QLabel*>(QStringLiteral("lblMapa"))->setVisible(mapa.visivel);
        findChild<QLabel*>(QStringLiteral("lblNomeVendedor"))->setText(s.wEdtNomeVendedor);
        QString unico, erro;
        if (!edicao_->repositorio().valorRegistroUnico(QStringLiteral("tipoped"), QStringLiteral("codigo"), &unico, &erro))
            throw std::runtime_error(erro.toStdString());
        if (!unico.isEmpty())
            edtTipoPed->setText(unico);
        // A type check that fails aborts the setup through the catch below. iNoRegistro then keeps
        // its earlier value.
        if (ganchos_.validaTipoPed && !ganchos_.validaTipoPed())
            throw std::runtime_error("Operation aborted");
        if (ganchos_.limpaCamposItens)
            ganchos_.limpaCamposItens();
        LimpaDadosPedidos();
        // The new order's number comes from EdicaoPedido's header, not from a value in this form.
        if (!edicao_->preparaInclusao(&erro))
            throw std::runtime_error(erro.toStdString());
        iNoRegistro = edicao_->modelo().cabecalho().codigo;
        findChild<QLineEdit*>(QStringLiteral("edtVendedor"))->setText(s.sNoVendedor);
        findChild<QLineEdit*>(QStringLiteral("edtCliente"))->setEnabled(true);
    } catch (const std::exception& e) {
        mensagens().eShowMessage(QStringLiteral("Erro ao iniciar a inclusão do Pedido ") + QString::fromUtf8(e.what()));
    }
}

void TfrmCadPedidos::preparaAlteracao() {
    const Settings& s = shell_.settings();
    auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
    try {
        // The order to alter is the one the shell last pointed at.
        const int alvo = shell_.iUltimoPedido();
        bool encontrado = false;
        QString erro;
        if (!edicao_->carregaPedido(alvo, &encontrado, &erro))
            throw std::runtime_error(erro.toStdString());
        // When the order does not exist, the number shown is the target anyway, and the fields
        // keep the state set by Inicio.
        if (!encontrado) {
            // Nothing to fill: the header stays cleared rather than showing
            // another order's data as this one.
            mensagens().eShowMessage(QStringLiteral("Não é o pedido que você quer alterar"));
            iNoRegistro = alvo;
        } else {
            const QSqlRecord& r = *edicao_->registro();
            QStringList faltando;
            const bool pneus = s.CFG_TP_EMP == QStringLiteral("9");
            const CabecalhoPedido c = cabecalhoDeRegistro(r, pneus, &faltando);
            // A record with another number is only flagged. The form then works on the number the
            // record holds.
            if (c.codigo != alvo)
                mensagens().eShowMessage(QStringLiteral("Não é o pedido que você quer alterar"));
            iNoRegistro = c.codigo;
            edicao_->modelo().defineCabecalho(c);
            // The header is stored first, then any missing column aborts filling the form. The
            // catch shows the list of missing names.
            if (!faltando.isEmpty())
                throw std::runtime_error(
                    (QStringLiteral("campo não encontrado em PEDIDOS: ") + faltando.join(QStringLiteral(", ")))
                        .toStdString());
            // The full ISO date-time is tried first. Otherwise the first ten characters are read
            // as a date at midnight, and an unreadable value leaves an invalid date-time.
            const QDateTime data = QDateTime::fromString(c.data.toString(), Qt::ISODate);
            const QDate dia = QDate::fromString(c.data.toString().left(10), Qt::ISODate);
            edtdataPedido_->setDateTime(data.isValid() ? data : QDateTime(dia, QTime(0, 0)));
            le("edtCliente")->setText(c.cliente);
            le("edtCondPagamento")->setText(c.condPagamento);
            cVrTotalPedido = c.vrTotal;
            // The entry value is read from the record, not the header, and formatted with two
            // decimals through textoDecimal.
            le("edtValorEntrada")->setText(FormataDecimais(textoDecimal(r.value(QStringLiteral("VRENT_PED"))), 2));
            le("edtTaxaComissaoPedido")->setText(c.txComissao);
            le("edtTipoPed")->setText(c.tipoPed);
            le("edtVendedor")->setText(c.vendedor);
            le("edtFormaPagamento")->setText(c.formaPgto);
            le("edtDocumento")->setText(c.documento);
            le("edtCodMapa")->setText(c.codMapa);
            le("EdtNome")->setText(c.nome);
            edtObservacao_->setPlainText(c.obs);
            // Collection-invoice fields are filled only for company type "9", matching the columns
            // cabecalhoDeRegistro was told to expect.
            if (pneus) {
                le("edtNo_Nf_Col")->setText(c.noNfCol);
                le("edtSerie_nf_col")->setText(c.serNfCol);
                const QDate dnf = QDate::fromString(c.dtNfCol.toString().left(10), Qt::ISODate);
                if (dnf.isValid())
                    edtData_nf_Col_->setDate(dnf);
                le("edtValor_NF_Col")->setText(FormataValor(textoDecimal(r.value(QStringLiteral("VR_NF_COL")))));
            }
            // Each hook in the list runs, in the listed order, when it is set. validaTipoPed
            // appears twice, so it runs twice.
            for (const auto& checa : {ganchos_.validaTipoPed, ganchos_.checaCliente, ganchos_.validaTipoPed,
                                      ganchos_.checaCondPagamento})
                if (checa)
                    checa();
            findChild<QLabel*>(QStringLiteral("lblDescTipoDoc"))->clear();
            le("edtDesconto")->setText(FormataDecimais(textoDecimal(r.value(QStringLiteral("VR_DESC"))), 2));
            // The percentage is filled, with four decimals, only when the column exists in the
            // record.
            if (r.indexOf(QStringLiteral("PERC_DESC_PED")) >= 0)
                le("edtPercDescPed")->setText(
                    FormataDecimais(textoDecimal(r.value(QStringLiteral("PERC_DESC_PED"))), 4));
            if (ganchos_.regraPercDescPed)
                ganchos_.regraPercDescPed();
        }
    } catch (const std::exception& e) {
        mensagens().eShowMessage(QStringLiteral("Erro ao carregar dados para Alteração do Pedido: ") +
                                 QString::fromUtf8(e.what()));
    }
    // The client of an existing order cannot be changed, whatever happened above.
    le("edtCliente")->setEnabled(false);
}

// Gathers settings and the current enabled state of the item fields, lets calculaConfigura decide
// visibility and enabling, then applies the result. mostra silently skips names it cannot find;
// the direct w(...) and le(...) calls do not.
void TfrmCadPedidos::Configura() {
    const Settings& s = shell_.settings();
    auto w = [this](const char* n) { return findChild<QWidget*>(QString::fromLatin1(n)); };
    auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
    auto mostra = [&](std::initializer_list<const char*> nomes, bool v) {
        for (const char* n : nomes)
            if (QWidget* x = w(n))
                x->setVisible(v);
    };

    EntradaConfigura e;
    e.iCFG_DESC_ACRE = s.iCFG_DESC_ACRE;
    e.iCFG_PREVEN = s.iCFG_PREVEN;
    e.bTAB_PRECOCliente = s.bTAB_PRECOCliente;
    e.bCFG_CPG = s.bCFG_CPG;
    e.CFG_TP_EMP = s.CFG_TP_EMP;
    e.CFG_FPGTO = s.CFG_FPGTO;
    e.empresaCredito = companyConfig().ehEmpresaCredito(s.CNPJ_Emp);
    e.bMostraTempo = s.bMostraTempo;
    e.iOpcao = iOpcao;
    // Snapshot of the item fields before this run changes them, so the computed state can depend
    // on how they were left.
    e.itemAtual = {le("edtVrUnitario")->isEnabled(), le("edtDescontoProdutoPerc")->isEnabled(),
                   le("edtDescontoProduto")->isEnabled(), le("edtAcrecimoProdutoPerc")->isEnabled(),
                   le("edtAcrecimoProduto")->isEnabled()};
    const EstadoConfigura c = calculaConfigura(e);

    mostra({"lytDescontoPedido", "lblDescontoPedido"}, c.descontoPedidoVisivel);
    verificaDesc = false;
    copiaFoca = false;
    passo(QStringLiteral("Erro ao configurar o Tema: "), [&] {
        // The theme's style sheet is appended only when a theme index above 0 is chosen.
        if (shell_.indiceTema() > 0)
            setStyleSheet(styleSheet() + shell_.dm().BuscaTema());
    });
    mostra({"SpeedButton1"}, false);
    passo(QStringLiteral("Erro ao configurar Campos da Coleta de Pneus: "), [&] {
        edtData_nf_Col_->setDate(QDate::currentDate());
        // Tyre tab and collection-invoice fields share one visibility flag.
        tbcProdutos_->setTabVisible(tbcProdutos_->indexOf(TabPneus_), c.pneusVisivel);
        mostra({"edtNo_Nf_Col", "lblNo_Nf_Col", "edtSerie_nf_col", "lblSerie_nf_col", "edtValor_NF_Col",
                "lblValor_NF_Col", "edtData_nf_Col", "lblData_nf_Col"},
               c.pneusVisivel);
        mostra({"edtValorEntrada", "Label18"}, c.entradaVisivel);
    });
    {
        tbcProdutos_->setCurrentWidget(TabProdutos_);
        // The order date is shown but cannot be changed.
        edtdataPedido_->setEnabled(false);
        edtdataPedido_->setReadOnly(true);
        for (const char* n : {"imgMais", "imgMenos", "imgMaisDesc", "imgMenosDesc", "imgAcreMais", "imgAcreMenos"}) {
            w(n)->setVisible(true);
            w(n)->setEnabled(true);
        }
    }
    passo(QStringLiteral("Erro ao configurar Campos Dados da Empresa: "), [&] {
        findChild<QLabel*>(QStringLiteral("lbempresa_principal"))->setText(shell_.textoEmpresa());
        findChild<QLabel*>(QStringLiteral("lbst_principal"))->setText(shell_.textoVersao());
    });
    mostra({"edtDocumento", "lblDescTipoDoc", "labDocumento", "EditButton6"}, c.documentoVisivel);
    passo(QStringLiteral("Erro ao configurar Regra de Negocio: "), [&] {
        le("edtVrUnitario")->setEnabled(c.item.vrUnitario);
        le("edtDescontoProdutoPerc")->setEnabled(c.item.descontoPerc);
        le("edtDescontoProduto")->setEnabled(c.item.descontoValor);
        le("edtAcrecimoProdutoPerc")->setEnabled(c.item.acrescimoPerc);
        le("edtAcrecimoProduto")->setEnabled(c.item.acrescimoValor);
        mostra({"imgAcreVrUnit", "imgDecrVrunit"}, c.imagensVrUnitario);
        w("imgAcreVrUnit")->setEnabled(c.imagensVrUnitario);
        w("imgDecrVrunit")->setEnabled(c.imagensVrUnitario);
        mostra({"imgMaisDesc", "imgMenosDesc"}, c.imagensDesconto);
        mostra({"imgAcreMais", "imgAcreMenos"}, c.imagensAcrescimo);
    });
    mostra({"SpeedButtonGeraAutomatico", "wwEdit11", "edtTaxaComissaoPedido", "lbComissaoPedido",
            "edtComissaoProduto", "lbComissaoProduto", "lytComissao"},
           false);
    le("edtCondPagamento")->setEnabled(c.condPagamentoHabilitado);
    mostra({"lbTempo"}, c.lbTempoVisivel);
    // Arms the flag that FormActivate clears after step 6.
    bPrimeiraVez = true;
    mostra({"edtFormaPagamento", "labFormaPgto"}, false);
    mostra({"imgDuplicar", "lbl2_DescBuscaUltPedido"}, c.duplicarVisivel);
    mostra({"imgAsterisco", "edtVrCredito", "btnConsultarSaldo", "lblValorCredito", "lytCredito"}, c.creditoVisivel);
    if (c.creditoVisivel) {
        w("imgAsterisco")->setEnabled(true);
        w("btnConsultarSaldo")->setEnabled(true);
    }
    copiaFoca = c.copiaFoca;
    // Can only turn truncation off; this method never turns it back on.
    if (c.arredondaValores)
        bTruncaValores = false;
    // Read-only keeps the surcharge value visible while blocking typing.
    le("edtAcrecimoProduto")->setReadOnly(c.acrescimoValorSomenteLeitura);
    le("edtTipoDoc")->clear();
    findChild<QLabel*>(QStringLiteral("lblDescTipoDoc"))->clear();
    // Both reset on each activation; the client check hooks decide them again.
    PermiteVenda = false;
    VendaSoAvista = false;
    // Older files may lack the tyre-collection columns the save writes;
    // each failure is reported by the data module.
    RepositorioPedido(shell_.dm()).garanteColunasColeta();
}

// Resets labels and defaults in step 5, before preparaInclusao or preparaAlteracao, which may
// clear or refill the same fields.
void TfrmCadPedidos::Inicio() {
    const Settings& s = shell_.settings();
    btnCancelProduto_->hide();
    mostraItemEditor(false);
    findChild<QLabel*>(QStringLiteral("lblValorTotal"))->setText(QStringLiteral("0,00"));
    findChild<QLabel*>(QStringLiteral("lbstatuSE"))->setText(shell_.textoVersao());
    findChild<QLabel*>(QStringLiteral("lbstcopia"))->setText(shell_.textoCopia());
    findChild<QLabel*>(QStringLiteral("lbTempo"))->clear();
    edtdataPedido_->setDateTime(QDateTime::currentDateTime());
    for (const char* n : {"lblDescricaoProduto", "lblNomeCliente", "lblNomeFantCli", "lblNomeVendedor", "lblDescTipoPed",
                          "lblDescCondPgto", "lblDescTipoDoc", "lblenderecoCliente", "lblCidadeCliente",
                          "lblBairroCliente", "lblCNPJCPFCliente", "lblInscricaoEstatudalCliente"})
        findChild<QLabel*>(QString::fromLatin1(n))->clear();
    iNoTabelaPrecoCliente = 0;
    findChild<QLabel*>(QStringLiteral("lbTabelaPreco"))->setText(QStringLiteral("00"));
    // Observation and name start as a single space, not empty. A later LimpaDadosPedidos empties
    // them again.
    edtObservacao_->setPlainText(QStringLiteral(" "));
    findChild<QLineEdit*>(QStringLiteral("EdtNome"))->setText(QStringLiteral(" "));
    findChild<QLineEdit*>(QStringLiteral("edtDocumento"))->setText(s.Edt_Forma_pgto);
    findChild<QLineEdit*>(QStringLiteral("edtFormaPagamento"))->setText(QStringLiteral("0"));
    // The price-table row shows only when prices follow the client's table.
    for (const char* n : {"lytTabela", "lab_TabelaPreco", "lbTabelaPreco"})
        findChild<QWidget*>(QString::fromLatin1(n))->setVisible(s.bTAB_PRECOCliente);
}

// Clears the client, payment and discount fields to their starting texts. Tyre collection fields
// are touched only for company type "9". A failure is shown and not passed on.
void TfrmCadPedidos::LimpaDadosPedidos() {
    try {
        auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
        for (const char* n : {"edtCliente", "edtTipoDoc", "edtValorEntrada", "edtCondPagamento", "EdtNome"})
            le(n)->clear();
        for (const char* n : {"lblNomeCliente", "lblNomeFantCli", "lblenderecoCliente", "lblCidadeCliente",
                              "lblBairroCliente", "lblCNPJCPFCliente", "lblInscricaoEstatudalCliente",
                              "lblDescTipoDoc", "lblDescCondPgto"})
            findChild<QLabel*>(QString::fromLatin1(n))->clear();
        edtObservacao_->clear();
        // Clearing the stored total keeps a previous order's total from carrying into the next.
        cVrTotalPedido = Currency();
        le("edtDesconto")->setText(QStringLiteral("0,00"));
        le("edtPercDescPed")->setText(QStringLiteral("0,0000"));
        if (shell_.settings().CFG_TP_EMP == QStringLiteral("9")) {
            le("edtValor_NF_Col")->setText(QStringLiteral("0,00"));
            le("edtNumFogo")->clear();
            le("edtNo_Nf_Col")->clear();
            le("edtSerie_nf_col")->clear();
        }
        sMensagemClienteBloqueado.clear();
    } catch (const std::exception& e) {
        mensagens().eShowMessage(QStringLiteral("Erro ao limpar dados do Pedido: ") + QString::fromUtf8(e.what()));
    }
}

void TfrmCadPedidos::mostraItemEditor(bool visivel) {
    // The item editor tab is hidden, not removed, so its index and widgets stay valid.
    tcPedidos_->setTabVisible(tcPedidos_->indexOf(tbiProdutos_), visivel);
}

void TfrmCadPedidos::tcPedidosChange() {
    QWidget* pagina = tcPedidos_->currentWidget();
    // For a new order the client can change only while no items exist. Before the first activation
    // edicao_ is null and this is skipped.
    if (iOpcao == kModoInclusao && edicao_)
        findChild<QLineEdit*>(QStringLiteral("edtCliente"))->setEnabled(edicao_->modelo().nItens() == 0);
    if (pagina == tbiProdutos_)
        tbcProdutos_->setCurrentWidget(TabProdutos_);
    if (pagina == TabCadastroProd_) {
        tbcInclusaoProd_->setCurrentWidget(tabGripProdutos_);
        if (ganchos_.abreProdutos)
            ganchos_.abreProdutos(shell_.settings().bTAB_PRECOCliente);
        gridCadProdutos_->setFocus();
    }
    if (pagina == tbiProdutosGrid_)
        wwdgProdutos2_->setFocus();
    // On the product lookup page, save and cancel are hidden; Esc leads back to the item editor.
    const bool lookup = pagina == TabCadastroProd_;
    img_salvar_->setVisible(!lookup);
    img_cancelar_->setVisible(!lookup);
}

// ---------------------------------------------------------------- keyboard

bool TfrmCadPedidos::eventFilter(QObject* o, QEvent* e) {
    // The items' filter sees every event first, and an event it consumes goes no further.
    if (itensEventFilter(o, e))
        return true;
    // Only key presses for widgets in this dialog's own window, and only while it is visible, go
    // to FormKeyDown. Its return value decides whether the key is consumed.
    if (e->type() == QEvent::KeyPress && isVisible() && o->isWidgetType() &&
        static_cast<QWidget*>(o)->window() == this)
        return FormKeyDown(static_cast<QKeyEvent*>(e), static_cast<QWidget*>(o));
    return QDialog::eventFilter(o, e);
}

void TfrmCadPedidos::keyPressEvent(QKeyEvent* e) {
    // Keys that reach the dialog itself use the widget with the focus as target. Unhandled keys
    // get the default dialog handling.
    if (!FormKeyDown(e, focusWidget()))
        QDialog::keyPressEvent(e);
}

// A fresh snapshot of the form for the pure focus rules. aplicaFoco and FormKeyDown build it again
// after hooks run, since those may change it. Visibility uses isHidden, meaning explicitly hidden,
// not whether the field is on screen.
EstadoFoco TfrmCadPedidos::estadoFoco() const {
    auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
    EstadoFoco e;
    e.clienteHabilitado = le("edtCliente")->isEnabled();
    e.clienteVazio = le("edtCliente")->text().trimmed().isEmpty();
    e.permiteVenda = PermiteVenda;
    e.copiaFoca = copiaFoca;
    e.condPagamentoHabilitado = le("edtCondPagamento")->isEnabled();
    e.percDescPedHabilitado = le("edtPercDescPed")->isEnabled();
    e.descontoPedidoVisivel = !findChild<QWidget*>(QStringLiteral("lytDescontoPedido"))->isHidden();
    e.textoDesconto = le("edtDesconto")->text();
    e.totalItens = edicao_ ? edicao_->modelo().totalItens() : Currency();
    e.textoQuantidade = le("edtQuantidade")->text();
    e.vrUnitarioHabilitado = le("edtVrUnitario")->isEnabled();
    e.comissaoProdutoVisivel = !le("edtComissaoProduto")->isHidden();
    // The item editor is in include mode while the ADD button is not hidden.
    e.modoInclusaoItem = !btnADDProduto_->isHidden();
    e.codigoProdutoVazio = le("edtCodigoProduto")->text().trimmed().isEmpty();
    return e;
}

void TfrmCadPedidos::vai(QWidget* w) {
    if (!w)
        return;
    // Tab focus plus selectAll makes typing replace the old value.
    w->setFocus(Qt::TabFocusReason);
    if (auto* le = qobject_cast<QLineEdit*>(w))
        le->selectAll();
}

// Carries out one focus decision. It may rewrite the current field's text and unlock the item
// discount percentage, then it moves, checks the product, or asks to include or alter the item.
void TfrmCadPedidos::aplicaFoco(const ResultadoFoco& r, QWidget* atual) {
    if (r.novoTexto)
        if (auto* le = qobject_cast<QLineEdit*>(atual))
            le->setText(*r.novoTexto);
    if (r.liberaDescontoItem) {
        auto* d = findChild<QLineEdit*>(QStringLiteral("edtDescontoProdutoPerc"));
        d->setEnabled(true);
        d->setReadOnly(false);
        // The unlocked discount starts at zero with four decimals.
        d->setText(QStringLiteral("0,0000"));
    }
    switch (r.acao) {
    case AcaoFoco::Move: {
        // A hidden or disabled destination cannot take the focus; follow its
        // own Enter rule instead of leaving the focus stuck where it was.
        CampoPedido destino = r.destino;
        // Follows at most 8 hops. It stops on a missing widget, on one that can take focus, on the
        // current field, or when the skipped field's rule is not a plain move. For example, a
        // disabled X whose rule moves to Y leads to trying Y. After 8 hops the last destination
        // gets the focus call anyway.
        for (int passos = 0; passos < 8; ++passos) {
            QWidget* alvo = campo(destino);
            if (!alvo || (alvo->isVisibleTo(this) && alvo->isEnabled()) || alvo == atual)
                break;
            const ResultadoFoco seguinte = focoEnter(destino, estadoFoco());
            if (seguinte.acao != AcaoFoco::Move || seguinte.liberaDescontoItem)
                break;
            destino = seguinte.destino;
        }
        vai(campo(destino));
        break;
    }
    case AcaoFoco::ChecaProduto:
        // A product check that fails keeps the focus where it is. Otherwise the next field depends
        // on whether the product code is empty.
        if (ganchos_.checaProduto && !ganchos_.checaProduto())
            return;
        vai(campo(destinoAposProduto(estadoFoco().codigoProdutoVazio)));
        break;
    case AcaoFoco::ConfirmaIncluir:
        ConfirmaINcluir(kPerguntaIncluirItem);
        break;
    case AcaoFoco::ConfirmaAlterar:
        ConfirmaAlterar(kPerguntaAlterarItem);
        break;
    case AcaoFoco::Fica:
    case AcaoFoco::Ignora:
        break;
    }
}

// Returns true when the key was consumed. The numbered branches are tried in order, and the first
// that matches decides.
bool TfrmCadPedidos::FormKeyDown(QKeyEvent* ev, QWidget* alvo) {
    QWidget* pagina = tcPedidos_->currentWidget();
    const int k = ev->key();
    // 1
    if (k == Qt::Key_Escape) {
        // Esc on the lookup page returns to the item editor. Anywhere else it cancels, and any
        // exception from the cancel is swallowed so the key still counts as handled.
        if (pagina == TabCadastroProd_) {
            mostraItemEditor(true);
            tcPedidos_->setCurrentWidget(tbiProdutos_);
            tbcProdutos_->setCurrentWidget(TabProdutos_);
        } else {
            try {
                btnCancelar();
            } catch (...) {
            }
        }
        return true;
    }
    // 2
    if (k == Qt::Key_Right && pagina == tbiDadosPedido_) {
        // The page change moves the focus: the client is checked once.
        const bool antes = saindoCampo_;
        saindoCampo_ = true;
        if (ganchos_.checaCliente)
            ganchos_.checaCliente();
        tcPedidos_->setCurrentWidget(tbiProdutosGrid_);
        saindoCampo_ = antes;
        return true;
    }
    // 3
    const QString texto = ev->text();
    // A single ASCII letter or digit typed on the lookup page jumps to the search field. It seeds
    // the field only when it is empty, and the key is consumed. Typing inside the search field is
    // left to the field.
    if (pagina == TabCadastroProd_ && texto.size() == 1 && texto.at(0).unicode() < 128 && texto.at(0).isLetterOrNumber()) {
        auto* busca = findChild<QLineEdit*>(QStringLiteral("edtSearchProdutos"));
        if (alvo != busca) {
            busca->setFocus();
            if (busca->text().trimmed().isEmpty())
                busca->setText(texto);
            busca->end(false);
            return true;
        }
        return false;
    }
    // 4
    if (k == Qt::Key_Insert && pagina == tbiProdutosGrid_) {
        if (ganchos_.novoItem)
            ganchos_.novoItem();
        return true;
    }
    // 5
    QWidget* foco = alvo;
    // Enter and Tab are handled only for mapped fields. Other widgets get false, so Tab keeps its
    // normal focus chain.
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab) {
        const auto it = campos_.constFind(foco);
        if (it == campos_.constEnd())
            return false;
        // The client's rule reads PermiteVenda: check a typed client first,
        // as leaving the field does, and do not check it again on the move.
        const bool cliente = it.value() == CampoPedido::Cliente && !saindoCampo_ &&
                             !estadoFoco().clienteVazio && ganchos_.checaCliente;
        if (cliente) {
            saindoCampo_ = true;
            ganchos_.checaCliente();
        }
        const ResultadoFoco r = focoEnter(it.value(), estadoFoco());
        // Ignora leaves the key unconsumed, so the field's own handling runs.
        if (r.acao != AcaoFoco::Ignora)
            aplicaFoco(r, foco);
        if (cliente)
            saindoCampo_ = false;
        return r.acao != AcaoFoco::Ignora;
    }
    // 6
    if (foco && foco == campo(CampoPedido::VrUnitario)) {
        if (ganchos_.digitaMoeda)
            ganchos_.digitaMoeda(ev);
        return false;
    }
    // Up and Down on the lookup page reopen the product list and are not consumed.
    if (pagina == TabCadastroProd_ && (k == Qt::Key_Up || k == Qt::Key_Down) && ganchos_.abreProdutos)
        ganchos_.abreProdutos(shell_.settings().bTAB_PRECOCliente);
    return false;
}

void TfrmCadPedidos::ConfirmaINcluir(const QString& sMsg) {
    // The hook runs only after the user confirms, and only when it is set.
    if (mensagens().Confirma(sMsg) && ganchos_.incluiItem)
        ganchos_.incluiItem();
}

void TfrmCadPedidos::ConfirmaAlterar(const QString& sMsg) {
    if (mensagens().Confirma(sMsg) && ganchos_.alteraItem)
        ganchos_.alteraItem();
}

// ---------------------------------------------------------------- closing

void TfrmCadPedidos::btnCancelar() {
    // The question is asked only when items exist. An empty order cancels directly, and a "no"
    // answer keeps the dialog open.
    if (edicao_ && edicao_->modelo().nItens() > 0) {
        const bool inclusao = iOpcao == kModoInclusao;
        const QString titulo = inclusao ? QStringLiteral("INCLUSÃO") : QStringLiteral("ALTERAÇÃO");
        const QString texto = (inclusao ? QStringLiteral("Deseja Cancelar este Novo Pedido")
                                        : QStringLiteral("Deseja perder as alterações feitas neste Pedido")) +
                              QStringLiteral("?");
        if (!mensagens().Pergunta(titulo, texto))
            return;
    }
    // The transaction is cancelled before closing. A cancel error is shown, and the dialog closes
    // anyway.
    CancelaTransacao();
    fecha(QDialog::Rejected);
}

void TfrmCadPedidos::CancelaTransacao() {
    if (!edicao_)
        return;
    QString erro;
    if (!edicao_->cancela(&erro))
        mensagens().eShowMessage(textoSituacaoAtipica(erro));
}

void TfrmCadPedidos::fecha(int resultado) {
    // FCanClose is set before done, so a reject reached while closing is not refused.
    FCanClose = true;
    FormClose();
    QDialog::done(resultado);
}

void TfrmCadPedidos::reject() {
    // The frame, Esc outside the key handler and the platform all land here.
    if (!FCanClose) {
        mensagens().eShowMessage(QStringLiteral("Use o Botão cancelar"));
        return;
    }
    FormClose();
    QDialog::reject();
}

void TfrmCadPedidos::FormClose() {
    // The model is detached first, so the grid never points at the model that reset destroys.
    wwdgProdutos2_->setModel(nullptr);
    // Whatever the save did not commit goes with the editing object.
    edicao_.reset();
}

// Like FormClose, but it also closes and reopens the local connection.
void TfrmCadPedidos::Fechando() {
    wwdgProdutos2_->setModel(nullptr);
    edicao_.reset();
    shell_.dm().fechaConLite();
    shell_.dm().abreConLite();
}

void TfrmCadPedidos::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Keeps the focus sink just below and right of imgMenos, in TabProdutos coordinates. Both
    // widgets must exist.
    if (auto* p = findChild<QWidget*>(QStringLiteral("edtParaFoco")))
        if (auto* menos = findChild<QWidget*>(QStringLiteral("imgMenos")))
            p->move(menos->mapTo(TabProdutos_, QPoint(menos->width() + 2, menos->height() + 2)));
}

}  // namespace tv
