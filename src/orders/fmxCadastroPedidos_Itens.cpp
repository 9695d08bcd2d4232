// The item pages of the order screen: the "Itens" grid with its toolbar, the
// item editor with its "Pneus" sub-page and the product lookup with its group
// filter. Items live in the order's in-memory model until the save; the
// checks are the plain routines of ChecagemProduto and RegrasItens, and the
// pricing, quantity, total and credit steps are the hooks of GanchosItem.
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <utility>

#include "core/MessageService.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/RegrasItens.h"
#include "core/regras/uMetodosUteis.h"
#include "data/sdm.h"
#include "grid/Grade.h"
#include "grid/GradeModelo.h"
#include "lookup/fmxPesquisaGeral.h"
#include "orders/ChecagemProduto.h"
#include "orders/EdicaoPedido.h"
#include "orders/ListaProdutos.h"
#include "orders/PedidoModelo.h"
#include "orders/fmxCadastroPedidos.h"

namespace tv {

namespace {

// Goes through a double, so the text is whatever FormataReal makes of the double form of the
// amount; the display of quantities and prices in the editor is built on it.
QString textoMoeda(Currency c) { return FormataReal(c.toDouble()); }

// Puts a caption label named `nome` inside a rounded button, so that the
// caption is a control of its own as the screen's state reads it.
QLabel* legendaBotao(QPushButton* b, const char* nome) {
    // The label starts with the button's own caption. The button's text is then cleared so the
    // caption is not drawn twice. Mouse events pass through the label, so a click on the caption
    // still reaches the button.
    auto* l = new QLabel(b->text(), b);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(4, 0, 4, 0);
    h->addWidget(l);
    b->setText(QString());
    b->setMinimumWidth(120);
    return l;
}

// Each row describes one tyre attribute: the editor field, the label that shows its description,
// and the table with its code and name columns. Rows are used by index: 0 is the size, 1 the model
// and 2 the pattern, matching edtMedidaPExit, edtModeloExit and edtDesenhoExit.
struct Pneu {
    const char *campo, *label, *tabela, *codigo, *nome;
};
const Pneu kPneus[] = {
    {"edtMedidaP", "lblDescMed", "SIFICMED", "CODIGO_MED", "NOME_MED"},
    {"edtModelo", "lblDescMod", "SIFICMOD", "CODIGO_MOD", "NOME_MOD"},
    {"edtDesenho", "lblDescDes", "SIFICDES", "CODIGO_DES", "NOME_DES"},
};

}  // namespace

// ---------------------------------------------------------------- set-up

void TfrmCadPedidos::montaItensPedido() {
    // Widgets are found by object name, so each name here must match the form's widget exactly.
    auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
    auto tb = [this](const char* n) { return findChild<QToolButton*>(QString::fromLatin1(n)); };

    // Item grid: the order's rows, whole-row selection, word wrap.
    wwdgProdutos2_->verticalHeader()->setDefaultSectionSize(65);
    wwdgProdutos2_->setWordWrap(true);
    wwdgProdutos2_->setAlternatingRowColors(false);

    // The returned labels are not kept. Later code finds them by these object names to switch the
    // captions between "Salvar" and "Alterar".
    legendaBotao(btnADDProduto_, "btnADDProdutot");
    legendaBotao(btnAlteraProduto_, "btnAlteraProdutot");
    if (auto* r = findChild<QPushButton*>(QStringLiteral("btnREMProduto")))
        r->setVisible(true);

    // The screen owns both models; the grids get raw pointers to them, so the models must stay
    // alive for as long as the grids use them.
    uqProdutos_ = std::make_unique<GradeModelo>();
    uqGrupos_ = std::make_unique<GradeModelo>();
    ListaProdutos::defineColunasProdutos(*uqProdutos_);
    // The product list is read again each time a client is chosen: its first
    // page comes at once and the rest on the next turns, so leaving the
    // client field does not wait for a whole product table.
    uqProdutos_->defineLeituraEmEtapas(GradeModelo::kPaginaTela);
    ListaProdutos::defineColunasGrupos(*uqGrupos_);
    gridCadProdutos_->defineModelo(uqProdutos_.get());
    gridCadProdutos_->defineAlturaLinha(50);
    gridCadProdutos_->setAlternatingRowColors(true);
    gridGrupos_->defineModelo(uqGrupos_.get());
    // A switch is written at once, on the screen's connection: it lands or is
    // undone with the order.
    uqGrupos_->gravaChave = [this](int linha, int, bool ligado) {
        GradeModelo& m = *uqGrupos_;
        const QString codigo = m.valor(linha, QStringLiteral("CODIGO_GRU")).toString();
        QString erro;
        if (!ListaProdutos(shell_.dm()).gravaGrupo(codigo, codigo, m.valor(linha, QStringLiteral("DESC_GRU")).toString(),
                                                   ligado, &erro)) {
            mensagens().eShowMessage(textoSituacaoAtipica(erro));
            return false;
        }
        return true;
    };

    // The item grid's double-click and btnAlteraProduto both reach imgAlterarProdClick. That
    // method decides from which editor buttons are visible whether to start a change or save one.
    connect(tb("imgIncluirProd"), &QToolButton::clicked, this, [this] { imgIncluirProdClick(); });
    connect(tb("imgAlterarProd"), &QToolButton::clicked, this, [this] { imgAlterarProdClick(); });
    connect(tb("imgExluirProd"), &QToolButton::clicked, this, [this] { imgExluirProdClick(); });
    connect(wwdgProdutos2_, &QTableView::doubleClicked, this, [this] { imgAlterarProdClick(); });
    connect(btnADDProduto_, &QPushButton::clicked, this, [this] { btnADDProdutoClick(); });
    connect(btnAlteraProduto_, &QPushButton::clicked, this, [this] { imgAlterarProdClick(); });
    connect(btnCancelProduto_, &QPushButton::clicked, this, [this] { btnCancelProdutoClick(); });
    connect(tb("btn_Pesq_produto"), &QToolButton::clicked, this, [this] { btn_Pesq_produtoClick(); });
    connect(tb("imgConfirmaProd"), &QToolButton::clicked, this, [this] { imgConfirmaProdClick(); });
    connect(tb("imgCancelaProd"), &QToolButton::clicked, this, [this] { imgCancelaProdClick(); });
    connect(gridCadProdutos_, &Grade::linhaAtivada, this, [this] { escolheProdutoDaLista(); });
    connect(gridGrupos_, &Grade::linhaAtivada, this, [this] { escolheProdutoDaLista(); });
    connect(tbcInclusaoProd_, &QTabWidget::currentChanged, this, [this] { tbcInclusaoProdChange(); });
    // Typing filters the rows already loaded; it does not read the product table again.
    connect(le("edtSearchProdutos"), &QLineEdit::textChanged, this, [this](const QString& t) {
        uqProdutos_->defineFiltro(t, kCamposPesquisaProdutos, ModoPesquisa::Qualquer);
    });
    // The tyre search buttons are wired with the header's lookups
    // (PesquisaGeral), which fill the code and its description.
    for (int i = 0; i < 3; ++i) {
        le(kPneus[i].campo)->setMaxLength(6);
    }
    le("edtNumFogo")->setMaxLength(10);
    le("edtComplementoProduto")->setMaxLength(100);

    // These hooks let the order's header side start the item routines of this file without knowing
    // its widgets.
    ganchos_.checaProduto = [this] { return edtCodigoProdutoExit(); };
    ganchos_.incluiItem = [this] { btnADDProdutoClick(); };
    ganchos_.alteraItem = [this] { imgAlterarProdClick(); };
    ganchos_.novoItem = [this] { imgIncluirProdClick(); };
    // Called when the screen is (re)opened: a use that ended inside the
    // editor must not leave the next one without page tabs.
    ganchos_.limpaCamposItens = [this] {
        LimpaCamposItens();
        mostraAbas(true);
    };
    // std::exchange reads setaNaLista_ and clears it in one step. An arrow key therefore skips
    // exactly one reload, and the next call loads the list as usual.
    ganchos_.abreProdutos = [this](bool porCliente) {
        if (std::exchange(setaNaLista_, false))
            return;
        AbreProdutosPedidos(porCliente);
    };
}

// Sizes the lookup grid's columns from the screen width. Example at width 800 with the group list:
// the description gets 800 − 200 − 90 − 20 − 116 = 374. With the price-table list it gets 800 −
// 200 − 20 = 580. Below 181 the floor of 181 is used instead.
void TfrmCadPedidos::ajustaColunasProdutos() {
    const bool porCliente = shell_.settings().bTAB_PRECOCliente;
    const int largura = width();
    GradeModelo& m = *uqProdutos_;
    auto col = [&](const char* campo) { return m.colunaDe(QString::fromLatin1(campo)); };
    // The balance gets room for its thousands: at 70 the stock of a
    // product in the hundreds no longer fits the tablet font.
    const int codigo = 70, unidade = 50, preco = 80, saldo = 90, grupo = 116;
    auto define = [&](const char* campo, int w, bool visivel) {
        const int c = col(campo);
        // A field the loaded list does not have is skipped, so the same call serves both lists.
        if (c < 0)
            return;
        gridCadProdutos_->setColumnHidden(c, !visivel);
        if (visivel)
            gridCadProdutos_->setColumnWidth(c, w);
    };
    // The price-table list has neither balance nor group: the description
    // takes their room.
    int descricao = largura - (preco + codigo + unidade) - (porCliente ? 0 : saldo) - 20;
    if (!porCliente)
        descricao -= grupo;
    define("Codigo", codigo, true);
    define("UNIDADE", unidade, true);
    define("VENDANORM", preco, true);
    define("SALATUAL", saldo, !porCliente);
    define("GRUPO", grupo, !porCliente);
    define("DESCRICAO", std::max(181, descricao), true);
    // The group grid is sized only once its model has a "status" column. At width 800 the
    // description gets 800 − 210 = 590, with a floor of 200.
    const int st = uqGrupos_->colunaDe(QStringLiteral("status"));
    if (st >= 0) {
        gridGrupos_->setColumnWidth(st, 60);
        gridGrupos_->setColumnWidth(uqGrupos_->colunaDe(QStringLiteral("CODIGO_GRU")), 120);
        gridGrupos_->setColumnWidth(uqGrupos_->colunaDe(QStringLiteral("DESC_GRU")),
                                    std::max(200, largura - (60 + 120 + 30)));
    }
}

// ---------------------------------------------------------------- events

bool TfrmCadPedidos::itensEventFilter(QObject* o, QEvent* e) {
    // The order's model is bound at each use of the screen; its columns get
    // their widths and hidden state when the grid is shown.
    if (o == wwdgProdutos2_ && e->type() == QEvent::Show && wwdgProdutos2_->model()) {
        // Interactive mode lets the user drag the column widths. Columns from kPrimeiraOculta on
        // stay hidden. Returning false lets the Show event go on to the grid.
        auto* h = wwdgProdutos2_->horizontalHeader();
        h->setSectionResizeMode(QHeaderView::Interactive);
        for (int c = 0; c < PedidoModelo::NColunas; ++c) {
            const bool visivel = c < PedidoModelo::kPrimeiraOculta;
            wwdgProdutos2_->setColumnHidden(c, !visivel);
            if (visivel)
                wwdgProdutos2_->setColumnWidth(c, PedidoModelo::largura(c));
        }
        return false;
    }
    // Up and Down walk the loaded list: reloading it there would put the
    // selection back on the last product at every key (and read the whole
    // product table again).
    if (e->type() == QEvent::KeyPress && tcPedidos_->currentWidget() == TabCadastroProd_ &&
        uqProdutos_->carregado()) {
        // Any other key pressed on the lookup page sets the flag back to false, so only a reload
        // that directly follows an arrow key is skipped.
        const int k = static_cast<QKeyEvent*>(e)->key();
        setaNaLista_ = k == Qt::Key_Up || k == Qt::Key_Down;
    }
    // Events for the code field are never consumed, so it still gets and loses focus normally.
    auto* codigo = campo(CampoPedido::CodigoProduto);
    if (o == codigo) {
        if (e->type() == QEvent::FocusIn) {
            edtCodigoProdutoEnter();
        } else if (e->type() == QEvent::FocusOut) {
            // Only the user leaving the field checks it: hiding the page or
            // another window taking the focus does not.
            const auto r = static_cast<QFocusEvent*>(e)->reason();
            if ((r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason) &&
                codigo->isVisible() && codigo->isEnabled() && tcPedidos_->currentWidget() == tbiProdutos_)
                edtCodigoProdutoExit();
        }
        return false;
    }
    // Only focus leaving by mouse, Tab or Backtab checks a tyre field. The loop stops at the first
    // matching field and does not consume the event.
    if (e->type() == QEvent::FocusOut) {
        for (int i = 0; i < 3; ++i)
            if (o == findChild<QWidget*>(QString::fromLatin1(kPneus[i].campo))) {
                const auto r = static_cast<QFocusEvent*>(e)->reason();
                if (r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason)
                    checaPneu(i);
                return false;
            }
    }
    // Delete, acted on at key release, removes the selected item after confirmation. Returning
    // true keeps the grid from handling the key itself.
    if (e->type() == QEvent::KeyRelease && o == wwdgProdutos2_ &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        imgExluirProdClick();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- editor

void TfrmCadPedidos::mostraAbas(bool visiveis) { tcPedidos_->tabBar()->setVisible(visiveis); }

void TfrmCadPedidos::fechaEditor(QWidget* destino) {
    // The destination first: hiding the current page would make the tab
    // control pick a neighbour, and the product lookup reloads its list
    // whenever it becomes current.
    tcPedidos_->setCurrentWidget(destino);
    mostraItemEditor(false);
}

// codProAtualDOPedido is cleared even when the sale is refused. When PermiteVenda is false nothing
// else changes, and imgConfirmaProdClick relies on that to tell that no inclusion started. Hiding
// the change and remove buttons while the add button stays visible is how imgAlterarProdClick
// later knows an inclusion is under way.
void TfrmCadPedidos::imgIncluirProdClick() {
    codProAtualDOPedido.clear();
    if (!PermiteVenda)
        return;
    LimpaCamposItens();
    findChild<QLabel*>(QStringLiteral("btnADDProdutot"))->setText(QStringLiteral("Salvar"));
    mostraItemEditor(true);
    tcPedidos_->setCurrentWidget(tbiProdutos_);
    tbcProdutos_->setCurrentWidget(TabProdutos_);
    btnAlteraProduto_->hide();
    findChild<QWidget*>(QStringLiteral("btnREMProduto"))->hide();
    btnCancelProduto_->show();
    mostraAbas(false);
    img_salvar_->hide();
    img_cancelar_->hide();
    verificaDesc = false;
    campo(CampoPedido::CodigoProduto)->setFocus();
}

void TfrmCadPedidos::edtCodigoProdutoEnter() {
    // Puts the cursor after the last character without selecting the text.
    if (auto* c = qobject_cast<QLineEdit*>(campo(CampoPedido::CodigoProduto)))
        c->end(false);
}

// Checks the typed product code and fills the editor from the product record. An empty code opens
// the lookup instead and returns false. A code already in the order fails quietly, since the check
// is made without a message. When it succeeds, focus moves to the quantity. The hooks run in a
// fixed order: fimCarregaProduto first, then calculaItem, so the item's totals are computed on the
// product just loaded.
bool TfrmCadPedidos::edtCodigoProdutoExit() {
    const Settings& s = shell_.settings();
    auto* cod = qobject_cast<QLineEdit*>(campo(CampoPedido::CodigoProduto));
    auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
    auto lb = [this](const char* n) { return findChild<QLabel*>(QString::fromLatin1(n)); };
    if (cod->text().trimmed().isEmpty()) {
        mostraItemEditor(true);
        tcPedidos_->setCurrentWidget(TabCadastroProd_);
        gridCadProdutos_->setFocus();
        return false;
    }
    // The same code checked a moment ago (Enter, then the focus leaving).
    if (!codigoChecado_.isEmpty() && cod->text() == codigoChecado_)
        return true;
    if (!verificaProduto(cod->text(), false))
        return false;

    ConsultaProduto c;
    c.codigo = cod->text();
    c.tabelaCliente = s.bTAB_PRECOCliente;
    c.tabelaPreco = iNoTabelaPrecoCliente;
    c.tipoPed = le("edtTipoPed")->text();
    c.copiaFoca = copiaFoca;
    const ProdutoEncontrado p = checaProduto(shell_.dm(), c);
    lb("lblDescricaoProduto")->clear();
    if (!p.erroTipoPreco.isEmpty())
        mensagens().ShowMessage(QStringLiteral("Erro ao consultar tipo de preço do item!"));
    if (p.situacao == ProdutoEncontrado::NaoEncontrado || p.situacao == ProdutoEncontrado::Erro) {
        mensagens().eShowMessage(p.mensagem);
        // A code that was not found goes; one that could not be checked stays
        // for another try, but is not taken as a product.
        if (p.situacao == ProdutoEncontrado::NaoEncontrado)
            cod->clear();
        codigoChecado_.clear();
        cod->setFocus();
        return false;
    }
    // Vazio returns true without filling anything, and codigoChecado_ is left as it was.
    if (p.situacao == ProdutoEncontrado::Vazio)
        return true;

    // Written as the database holds it, so that "0012" and "12" are one product.
    cod->setText(p.codigo);
    codigoChecado_ = p.codigo;
    lb("lblDescricaoProduto")->setText(p.descricao);
    lb("lblUnidade")->setText(p.unidade);
    uniFrac = p.fracionada;
    peso = p.peso;
    Qtdcaixa = p.qtdCaixa;
    auto* qtd = le("edtQuantidade");
    // A fractional unit starts at "1,00" and a whole unit at "1"; the input hints follow the same
    // choice.
    qtd->setText(uniFrac ? QStringLiteral("1,00") : QStringLiteral("1"));
    qtd->setInputMethodHints(uniFrac ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    le("edtPrecoVenda")->setText(p.preco);
    le("edtVrUnitario")->setText(p.preco);
    // desc_max is reset before the branches, so it stays zero unless an ITEM product is loaded
    // with copiaFoca.
    desc_max = Currency();
    auto* caixas = findChild<QWidget*>(QStringLiteral("lytCamposUnidades"));
    if (p.tabela == QStringLiteral("ITEM")) {
        le("edtPeso")->setText(FormataNumero(p.peso, u"#,##0.00"));
        le("edtQtdCaixa")->setText(FormataNumero(p.qtdCaixa, u"#,##0.00"));
        if (copiaFoca) {
            // A product sold in KG with a box quantity is entered by boxes: the quantity becomes
            // read-only and is preset to the box quantity.
            const bool porCaixa = p.qtdCaixa > 0 && p.unidade.toUpper() == QStringLiteral("KG");
            caixas->setVisible(porCaixa);
            le("edtVirtualUnid")->setVisible(porCaixa);
            qtd->setReadOnly(porCaixa);
            if (porCaixa)
                qtd->setText(FormataNumero(p.qtdCaixa, u"#,##0.00"));
            if (p.semDescMax)
                mensagens().eShowMessage(QStringLiteral("Campo DESC_MAX não encontrado!"));
            desc_max = p.descMax;
        } else {
            caixas->hide();
        }
        le("edtSaldoAtual")->setText(p.saldo);
    } else if (!copiaFoca) {
        for (const char* n : {"lytCamposUnidades", "edtVirtualUnid", "edtQtdCaixa", "lblUnid"})
            findChild<QWidget*>(QString::fromLatin1(n))->hide();
    }
    if (ganchosItem_.fimCarregaProduto)
        ganchosItem_.fimCarregaProduto();
    if (ganchosItem_.calculaItem)
        ganchosItem_.calculaItem();
    qtd->setFocus();
    return true;
}

bool TfrmCadPedidos::verificaProduto(const QString& codigo, bool mostraMensagem) {
    // The codes of every item already in the order are collected; with no order bound the list is
    // empty. Whether the code is accepted is decided by aceitaProduto, which also gets the company
    // type.
    QList<QString> codigos;
    if (edicao_) {
        const auto& itens = edicao_->modelo().itens();
        codigos.reserve(itens.size());
        for (const ItemPedido& i : itens)
            codigos.append(i.codProduto);
    }
    if (aceitaProduto(codigo.trimmed(), codigos, shell_.settings().CFG_TP_EMP))
        return true;
    if (mostraMensagem)
        mensagens().eShowMessage(kMsgProdutoJaInserido);
    return false;
}

bool TfrmCadPedidos::checaPneu(int qual) {
    const Pneu& p = kPneus[qual];
    auto* e = findChild<QLineEdit*>(QString::fromLatin1(p.campo));
    auto* l = findChild<QLabel*>(QString::fromLatin1(p.label));
    // The label is cleared first, so a failed check leaves it empty. On failure the field is also
    // cleared and gets the focus back.
    l->clear();
    const AtributoEncontrado r = checaAtributoPneu(shell_.dm(), QString::fromLatin1(p.tabela),
                                                   QString::fromLatin1(p.codigo), QString::fromLatin1(p.nome), e->text());
    if (r.ok) {
        l->setText(r.descricao);
        return true;
    }
    mensagens().eShowMessage(r.mensagem);
    e->clear();
    e->setFocus();
    return false;
}

bool TfrmCadPedidos::edtMedidaPExit() { return checaPneu(0); }
bool TfrmCadPedidos::edtModeloExit() { return checaPneu(1); }
bool TfrmCadPedidos::edtDesenhoExit() { return checaPneu(2); }

// Puts the editor back in idle mode: code enabled, add and remove buttons visible, "Alterar"
// caption, cancel hidden. It also sets provisorioAlterando_ to 0, so it must run before a change
// records the row it edits. Clearing codigoChecado_ makes the next exit of the code field read the
// product again.
void TfrmCadPedidos::LimpaCamposItens() {
    try {
        auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
        auto* cod = le("edtCodigoProduto");
        cod->clear();
        codigoChecado_.clear();
        findChild<QLabel*>(QStringLiteral("lblDescricaoProduto"))->clear();
        findChild<QLabel*>(QStringLiteral("lblUnidade"))->clear();
        for (const char* n : {"edtPrecoVenda", "edtVrUnitario", "edtQuantidade", "edtComissaoProduto",
                              "edtDescontoProduto", "edtAcrecimoProduto", "edtQtdCaixa"})
            le(n)->setText(QStringLiteral("0,00"));
        findChild<QLabel*>(QStringLiteral("lblValorTotal"))->setText(QStringLiteral("0,00"));
        le("edtDescontoProdutoPerc")->setText(QStringLiteral("0,0000"));
        le("edtAcrecimoProdutoPerc")->setText(QStringLiteral("0,0000"));
        le("edtComplementoProduto")->clear();
        le("edtVrCredito")->clear();
        le("edtVirtualUnid")->setText(QStringLiteral("1,00"));
        cod->setEnabled(true);
        btnADDProduto_->show();
        findChild<QWidget*>(QStringLiteral("btnREMProduto"))->show();
        findChild<QLabel*>(QStringLiteral("btnAlteraProdutot"))->setText(QStringLiteral("Alterar"));
        btnCancelProduto_->hide();
        provisorioAlterando_ = 0;
        // The tyre fields exist only for company type "9" and are cleared only for it.
        if (shell_.settings().CFG_TP_EMP == QStringLiteral("9")) {
            for (const Pneu& p : kPneus) {
                le(p.campo)->clear();
                findChild<QLabel*>(QString::fromLatin1(p.label))->clear();
            }
            le("edtNumFogo")->clear();
        }
    } catch (const std::exception& e) {
        mensagens().eShowMessage(QStringLiteral("Erro ao limpar os campos do Item: ") + QString::fromUtf8(e.what()));
    }
}

// Leaves the editor without touching the order and gives back the order's save and cancel buttons
// and the page tabs.
void TfrmCadPedidos::btnCancelProdutoClick() {
    codProAtualDOPedido.clear();
    LimpaCamposItens();
    fechaEditor(tbiProdutosGrid_);
    img_salvar_->show();
    img_cancelar_->show();
    mostraAbas(true);
}

// ---------------------------------------------------------------- validation

bool TfrmCadPedidos::ValidaItensProduto() {
    auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
    try {
        // The texts are checked as typed; validaItem decides what is missing and which field
        // should get the focus.
        EntradaValidacaoItem e;
        e.codigo = le("edtCodigoProduto")->text();
        e.total = findChild<QLabel*>(QStringLiteral("lblValorTotal"))->text();
        e.vrUnitario = le("edtVrUnitario")->text();
        e.quantidade = le("edtQuantidade")->text();
        e.medida = le("edtMedidaP")->text();
        e.modelo = le("edtModelo")->text();
        e.desenho = le("edtDesenho")->text();
        e.numFogo = le("edtNumFogo")->text();
        e.CFG_TP_EMP = shell_.settings().CFG_TP_EMP;
        const ResultadoValidacaoItem r = validaItem(e);
        if (!r.ok) {
            mensagens().eShowMessage(r.mensagem);
            mostraItemEditor(true);
            tcPedidos_->setCurrentWidget(tbiProdutos_);
            using D = DestinoValidacao;
            QWidget* foco = nullptr;
            switch (r.destino) {
            case D::CodigoProduto: foco = le("edtCodigoProduto"); break;
            case D::VrUnitario:
                tbcProdutos_->setCurrentWidget(TabProdutos_);
                foco = le("edtVrUnitario");
                break;
            case D::Quantidade: foco = le("edtQuantidade"); break;
            case D::Medida: foco = le("edtMedidaP"); break;
            case D::Modelo: foco = le("edtModelo"); break;
            case D::Desenho: foco = le("edtDesenho"); break;
            case D::NumFogo: foco = le("edtNumFogo"); break;
            case D::Editor:
            case D::Nenhum: break;
            }
            // Destinations that come at or after Medida in the enum are on the "Pneus" sub-page,
            // which is brought forward before the focus is set.
            if (r.destino >= D::Medida)
                tbcProdutos_->setCurrentWidget(TabPneus_);
            if (foco)
                foco->setFocus();
            return false;
        }
        // When the hook is set, its answer is the final result of the validation.
        if (ganchosItem_.checaPrecoVenda)
            return ganchosItem_.checaPrecoVenda();
        return true;
    } catch (const std::exception& ex) {
        mensagens().eShowMessage(QStringLiteral("Erro ao Validar os Campos dos Itens: ") + QString::fromUtf8(ex.what()));
        return true;
    }
}

// ---------------------------------------------------------------- add, change, delete

void TfrmCadPedidos::confirmaCampoDigitado() {
    // The action buttons take no focus, so a value still being typed was never processed by
    // leaving its field. This runs that leaving step for whichever field has the focus: a quantity
    // is validated and the item recalculated, and a discount or surcharge field goes to the
    // saiCampo hook.
    QWidget* f = focusWidget();
    if (!f)
        return;
    if (f == campo(CampoPedido::Quantidade)) {
        ValidaValor(qobject_cast<QLineEdit*>(f));
        if (ganchosItem_.calculaItem)
            ganchosItem_.calculaItem();
        return;
    }
    for (CampoPedido c : {CampoPedido::DescontoProduto, CampoPedido::DescontoProdutoPerc,
                          CampoPedido::AcrecimoProdutoPerc, CampoPedido::AcrecimoProduto})
        if (f == campo(c) && ganchosItem_.saiCampo)
            ganchosItem_.saiCampo(c);
}

// A percentage discount on the order takes precedence over a value discount. The rule runs again
// after each add, change or delete so the discount is computed against the changed items. When
// both are zero nothing runs.
void TfrmCadPedidos::reaplicaDescontoPedido() {
    auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
    if (valorDoCampo(le("edtPercDescPed")->text()) > Currency()) {
        if (ganchos_.regraPercDescPed)
            ganchos_.regraPercDescPed();
    } else if (valorDoCampo(le("edtDesconto")->text()) > Currency()) {
        if (ganchosItem_.regraDescontoPedido)
            ganchosItem_.regraDescontoPedido();
    }
}

// Builds an item from the editor's texts, converted by valoresDoEditor. The surcharge fields are
// always zero here, and the tyre fields are copied only when company type "9" made v.pneus true.
// The item's own codigo and provisorio are not set here.
ItemPedido TfrmCadPedidos::itemDoEditor() const {
    auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n))->text(); };
    auto lb = [this](const char* n) { return findChild<QLabel*>(QString::fromLatin1(n))->text(); };
    TextosItem c;
    c.codigo = le("edtCodigoProduto");
    c.descricao = lb("lblDescricaoProduto");
    c.unidade = lb("lblUnidade");
    c.quantidade = le("edtQuantidade");
    c.vrUnitario = le("edtVrUnitario");
    c.prVenda = le("edtPrecoVenda");
    c.desconto = le("edtDescontoProduto");
    c.descontoPerc = le("edtDescontoProdutoPerc");
    c.comissao = le("edtComissaoProduto");
    c.total = lb("lblValorTotal");
    c.complemento = le("edtComplementoProduto");
    c.medida = le("edtMedidaP");
    c.modelo = le("edtModelo");
    c.desenho = le("edtDesenho");
    c.numFogo = le("edtNumFogo");
    const ValoresItem v = valoresDoEditor(c, shell_.settings().CFG_TP_EMP == QStringLiteral("9"));
    ItemPedido i;
    i.codProduto = v.codigo;
    i.descricao = v.descricao;
    i.unidade = v.unidade;
    i.quantidade = v.quantidade;
    i.vrUnitario = v.vrUnitario;
    i.prVenda = v.prVenda;
    i.desconto = v.desconto;
    i.descPerc = v.descPerc;
    i.acrePerc = Currency();
    i.acrescimo = Currency();
    i.txComissao = v.txComissao;
    i.total = v.total;
    i.complemento = v.complemento;
    if (v.pneus) {
        i.medida = v.medida;
        i.modelo = v.modelo;
        i.desenho = v.desenho;
        i.noFogo = v.noFogo;
    }
    return i;
}

// Adds the editor's item to the order's in-memory model. UltimoProd is recorded first so the
// lookup can reselect this product later.
void TfrmCadPedidos::btnADDProdutoClick() {
    if (!edicao_)
        return;
    auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
    const QString codigo = le("edtCodigoProduto")->text().trimmed();
    UltimoProd = codigo;
    confirmaCampoDigitado();
    // A code typed but never checked (the button takes no focus, so the field
    // was not left): load the product and let the salesperson see it before
    // it is added, rather than adding a row without description or price.
    if (!codigo.isEmpty() && codigo != QStringLiteral("0") && codigo != codigoChecado_) {
        if (verificaProduto(codigo, true))
            edtCodigoProdutoExit();
        return;
    }
    if (ganchosItem_.checaVrTotalProduto && !ganchosItem_.checaVrTotalProduto())
        return;
    if (!ValidaItensProduto())
        return;
    if (!verificaProduto(codigo, true))
        return;
    ItemPedido item = itemDoEditor();
    // With copiaFoca the credit hook can still refuse the item after all checks have passed; in
    // that case nothing is added.
    if (copiaFoca && ganchosItem_.movimentaCredito && !ganchosItem_.movimentaCredito(item))
        return;
    edicao_->modelo().adicionaItem(std::move(item));
    if (ganchos_.calculaTotalPedido)
        ganchos_.calculaTotalPedido();
    reaplicaDescontoPedido();
    LimpaCamposItens();
    wwdgProdutos2_->scrollToBottom();
    img_salvar_->show();
    img_cancelar_->show();
    mostraAbas(true);
    // LimpaCamposItens left the quantity at "0,00"; the next item starts at one instead.
    le("edtQuantidade")->setText(QStringLiteral("1,00"));
    // During a copiaFoca inclusion the next item is chosen from the lookup right away, with the
    // surcharge and unit-price controls enabled again. Any other case returns to the item grid.
    if (copiaFoca && iOpcao == kModoInclusao) {
        le("edtAcrecimoProdutoPerc")->setReadOnly(false);
        le("edtVrUnitario")->setReadOnly(false);
        for (const char* n : {"imgAcreMais", "imgAcreMenos", "imgAcreVrUnit", "imgDecrVrunit"})
            findChild<QWidget*>(QString::fromLatin1(n))->setEnabled(true);
        if (auto* sink = le("edtParaFoco"))
            sink->setFocus();
        tcPedidos_->setCurrentWidget(TabCadastroProd_);
    } else {
        fechaEditor(tbiProdutosGrid_);
    }
}

// Returns -1 when there is no order or no item. When the grid has no current index, the first item
// (row 0) is used.
int TfrmCadPedidos::linhaItemSelecionada() const {
    if (!edicao_ || edicao_->modelo().nItens() == 0)
        return -1;
    const QModelIndex i = wwdgProdutos2_->currentIndex();
    return i.isValid() ? i.row() : 0;
}

void TfrmCadPedidos::imgAlterarProdClick() {
    confirmaCampoDigitado();
    // Idle means both the add and remove buttons are visible. A change in progress hides both, and
    // an inclusion hides only the remove button.
    const bool idle = !btnADDProduto_->isHidden() && !findChild<QWidget*>(QStringLiteral("btnREMProduto"))->isHidden();
    if (idle) {
        if (edicao_ && edicao_->modelo().nItens() > 0)
            ConfirmaAlteraProduto();
        return;
    }
    // Including a new item: there is no row to change.
    if (!btnADDProduto_->isHidden())
        return;
    try {
        auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
        if (!ValidaItensProduto())
            return;
        if (!ValidaValor(le("edtVrUnitario")) || !ValidaValor(le("edtQuantidade")))
            return;
        if (ganchosItem_.checaVrTotalProduto && !ganchosItem_.checaVrTotalProduto())
            return;
        PedidoModelo& m = edicao_->modelo();
        // The row is found again by the key recorded when the change started, not by the grid's
        // selection, so a selection moved while editing does not change which item is written. A
        // missing row throws and ends as the error message below.
        const int linha = m.linhaDoProvisorio(provisorioAlterando_);
        if (linha < 0)
            throw std::runtime_error("item não encontrado");
        const ItemPedido novo = itemDoEditor();
        // Only the editable fields are copied over the stored item; its product code, description
        // and unit keep the row's values.
        ItemPedido item = m.itens().at(linha);
        item.quantidade = novo.quantidade;
        item.vrUnitario = novo.vrUnitario;
        item.prVenda = novo.prVenda;
        item.desconto = novo.desconto;
        item.descPerc = novo.descPerc;
        item.acrePerc = Currency();
        item.acrescimo = Currency();
        item.txComissao = novo.txComissao;
        item.total = novo.total;
        item.complemento = novo.complemento;
        if (shell_.settings().CFG_TP_EMP == QStringLiteral("9")) {
            item.medida = novo.medida;
            item.modelo = novo.modelo;
            item.desenho = novo.desenho;
            item.noFogo = novo.noFogo;
        }
        m.alteraItem(linha, item);
        img_salvar_->show();
        img_cancelar_->show();
        mostraAbas(true);
        if (ganchos_.calculaTotalPedido)
            ganchos_.calculaTotalPedido();
        reaplicaDescontoPedido();
        LimpaCamposItens();
        campo(CampoPedido::CodigoProduto)->setFocus();
        if (copiaFoca && ganchosItem_.recalculaCredito)
            ganchosItem_.recalculaCredito();
        fechaEditor(tbiProdutosGrid_);
        // The changed row is selected again after the editor closes.
        wwdgProdutos2_->selectRow(linha);
    } catch (const std::exception& e) {
        mensagens().eShowMessage(QStringLiteral("Erro ao gravar a alteração do produto: ") + QString::fromUtf8(e.what()));
    }
}

// Asks before loading the selected item into the editor. The prompt shows code and description on
// separate lines split by '\r'. The item's numeric codigo is kept in codProAtualDOPedido.
void TfrmCadPedidos::ConfirmaAlteraProduto() {
    try {
        const int linha = linhaItemSelecionada();
        if (linha < 0)
            return;
        const ItemPedido& i = edicao_->modelo().itens().at(linha);
        codProAtualDOPedido = QString::number(i.codigo);
        const QString texto = QStringLiteral("Deseja alterar o Item: ") + QLatin1Char('\r') + i.codProduto +
                              QLatin1Char('\r') + i.descricao + QStringLiteral("?") + QStringLiteral("?");
        if (!mensagens().Pergunta(QStringLiteral("ALTERAÇÃO"), texto))
            return;
        wwdgProdutos2_->selectRow(linha);
        GravaAlteraProduto();
        // The change button stays visible as the save button; GravaAlteraProduto has already set
        // its caption to "Salvar".
        btnAlteraProduto_->show();
        img_salvar_->hide();
        img_cancelar_->hide();
        mostraAbas(false);
        campo(CampoPedido::Quantidade)->setFocus();
    } catch (const std::exception& e) {
        mensagens().eShowMessage(QStringLiteral("Erro ao Confirmar a Alteração do Produto: ") +
                                 QString::fromUtf8(e.what()));
    }
}

void TfrmCadPedidos::GravaAlteraProduto() {
    auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
    auto lb = [this](const char* n) { return findChild<QLabel*>(QString::fromLatin1(n)); };
    try {
        const int linha = linhaItemSelecionada();
        if (linha < 0)
            return;
        const ItemPedido i = edicao_->modelo().itens().at(linha);
        mostraItemEditor(true);
        tcPedidos_->setCurrentWidget(tbiProdutos_);
        tbcProdutos_->setCurrentWidget(TabProdutos_);
        // The fields are cleared before provisorioAlterando_ is set, because LimpaCamposItens
        // resets it to 0.
        LimpaCamposItens();
        provisorioAlterando_ = i.provisorio;

        // The product record refills description, unit and stock; a product
        // gone from it since keeps what the row holds (a change writes neither).
        ConsultaProduto c;
        c.codigo = i.codProduto;
        c.tipoPed = le("edtTipoPed")->text();
        c.copiaFoca = copiaFoca;
        const ProdutoEncontrado p = checaProduto(shell_.dm(), c);
        le("edtCodigoProduto")->setText(i.codProduto);
        if (p.encontrado()) {
            lb("lblDescricaoProduto")->setText(p.descricao);
            lb("lblUnidade")->setText(p.unidade);
            uniFrac = p.fracionada;
            peso = p.peso;
            Qtdcaixa = p.qtdCaixa;
            le("edtSaldoAtual")->setText(p.saldo);
            le("edtPeso")->setText(FormataNumero(p.peso, u"#,##0.00"));
            le("edtQtdCaixa")->setText(FormataNumero(p.qtdCaixa, u"#,##0.00"));
            if (ganchosItem_.fimCarregaProduto)
                ganchosItem_.fimCarregaProduto();
        } else {
            mensagens().eShowMessage(p.mensagem);
            lb("lblDescricaoProduto")->setText(i.descricao);
            lb("lblUnidade")->setText(i.unidade);
            // With the product missing, the quantity is shown as a whole-unit value, because
            // uniFrac is false.
            uniFrac = false;
        }
        // Marks the code as checked so its field's exit does not read the product again; the field
        // is disabled anyway below.
        codigoChecado_ = i.codProduto;
        le("edtQuantidade")->setText(uniFrac ? FormataValor(textoMoeda(i.quantidade)) : textoMoeda(i.quantidade));
        le("edtVrUnitario")->setText(FormataValor(textoMoeda(i.vrUnitario)));
        le("edtPrecoVenda")->setText(FormataValor(textoMoeda(i.prVenda)));
        le("edtDescontoProduto")->setText(FormataValor(textoMoeda(i.desconto)));
        // The percentage is rounded to 4 decimals. If it cannot be turned back into a Currency,
        // zero is shown.
        le("edtDescontoProdutoPerc")
            ->setText(FormataMoedaCurta(Currency::tryDeDouble(AjustaDecimais(4, i.descPerc.toDouble())).value_or(Currency())));
        desc_max = Currency();
        if (copiaFoca)
            usouDesconto = false;
        le("edtComissaoProduto")->setText(FormataValor(textoMoeda(i.txComissao)));
        lb("lblValorTotal")->setText(FormataValor(textoMoeda(i.total)));
        le("edtComplementoProduto")->setText(i.complemento);
        if (shell_.settings().CFG_TP_EMP == QStringLiteral("9")) {
            le("edtMedidaP")->setText(i.medida.isNull() ? QString() : i.medida.toString());
            le("edtModelo")->setText(i.modelo.isNull() ? QString() : i.modelo.toString());
            le("edtDesenho")->setText(i.desenho.isNull() ? QString() : i.desenho.toString());
            le("edtNumFogo")->setText(i.noFogo);
            // Checking each tyre code fills its description label again. A code that fails the
            // check is cleared from its field.
            for (int t = 0; t < 3; ++t)
                checaPneu(t);
        }
        le("edtCodigoProduto")->setEnabled(false);
        btnADDProduto_->hide();
        findChild<QWidget*>(QStringLiteral("btnREMProduto"))->hide();
        lb("btnAlteraProdutot")->setText(QStringLiteral("Salvar"));
        btnCancelProduto_->show();
        // The surcharge percentage is derived from the unit price against the sale price and the
        // quantity, since the item stores no surcharge of its own.
        le("edtAcrecimoProdutoPerc")
            ->setText(FormataMoedaCurta(percentualAcrescimo(le("edtVrUnitario")->text(), le("edtPrecoVenda")->text(),
                                                            le("edtQuantidade")->text())));
        if (ganchosItem_.calculaItem)
            ganchosItem_.calculaItem();
    } catch (const std::exception& e) {
        mensagens().eShowMessage(textoSituacaoAtipica(QString::fromUtf8(e.what())));
    }
}

void TfrmCadPedidos::imgExluirProdClick() {
    // Asks before removing the selected item. After removal the order discount, total and credit
    // are computed again; with no selectable row nothing happens.
    const int linha = linhaItemSelecionada();
    if (linha < 0)
        return;
    const ItemPedido& i = edicao_->modelo().itens().at(linha);
    if (!mensagens().Pergunta(QStringLiteral("EXCLUSÃO"),
                              QStringLiteral("Confirma a exclusão do produto") + i.codProduto + QStringLiteral("?")))
        return;
    edicao_->modelo().removeItem(linha);
    reaplicaDescontoPedido();
    if (ganchos_.calculaTotalPedido)
        ganchos_.calculaTotalPedido();
    if (ganchosItem_.recalculaCredito)
        ganchosItem_.recalculaCredito();
}

// ---------------------------------------------------------------- product lookup

void TfrmCadPedidos::btn_Pesq_produtoClick() {
    mostraItemEditor(true);
    tcPedidos_->setCurrentWidget(TabCadastroProd_);
}

bool TfrmCadPedidos::checaProdutosTabela() {
    QString erro;
    // Reports whether the client's price table iNoTabelaPrecoCliente has products. A read error is
    // shown, and the result is still returned.
    const bool tem = tv::checaProdutosTabela(shell_.dm(), iNoTabelaPrecoCliente, &erro);
    if (!erro.isEmpty())
        mensagens().eShowMessage(textoSituacaoAtipica(erro));
    return tem;
}

// Loads the lookup list. With reabrir true it reads the client's price table. Otherwise it reads
// the groups, switches them all off when no last product is recorded, and reads the products of
// the switched-on groups priced in the column for the order type. Columns are sized even when
// loading failed, before the error is thrown. Focus and repositioning happen after an error too.
void TfrmCadPedidos::AbreProdutosPedidos(bool reabrir) {
    const ListaProdutos lista(shell_.dm());
    auto* busca = findChild<QLineEdit*>(QStringLiteral("edtSearchProdutos"));
    auto* filtros = findChild<QWidget*>(QStringLiteral("TabFiltroProdutos"));
    try {
        LimpaCamposItens();
        // The price-table list has no groups: "Filtros" is not offered.
        tbcInclusaoProd_->setTabVisible(tbcInclusaoProd_->indexOf(filtros), !reabrir);
        QString erro;
        bool ok = true;
        if (reabrir) {
            ok = lista.carregaTabelaCliente(*uqProdutos_, iNoTabelaPrecoCliente, &erro);
        } else {
            ok = lista.carregaGrupos(*uqGrupos_, &erro);
            if (ok && UltimoProd.trimmed().isEmpty())
                ok = lista.desligaGrupos(*uqGrupos_, &erro);
            if (ok) {
                const QString coluna =
                    colunaPrecoItem(tipoPrecoDoPedido(shell_.dm(), findChild<QLineEdit*>(QStringLiteral("edtTipoPed"))->text()));
                ok = lista.carregaProdutos(*uqProdutos_, coluna, ListaProdutos::gruposLigados(*uqGrupos_), &erro);
            }
        }
        ajustaColunasProdutos();
        if (!ok)
            throw std::runtime_error(erro.toStdString());
        // An order with no items starts the lookup with an empty search; otherwise the previous
        // search text filters the new list.
        if (edicao_ && edicao_->modelo().nItens() == 0)
            busca->clear();
        if (!busca->text().isEmpty())
            uqProdutos_->defineFiltro(busca->text(), kCamposPesquisaProdutos, ModoPesquisa::Qualquer);
    } catch (const std::exception& e) {
        mensagens().eShowMessage(QStringLiteral("Erro ao pesquisar produtos ") + QString::fromUtf8(e.what()));
    }
    gridCadProdutos_->setFocus();
    posicionaUltimoProd();
}

// Reads the products again for the groups now switched on. It keeps the search text and reselects
// the last product.
void TfrmCadPedidos::FiltraGrupos() {
    const ListaProdutos lista(shell_.dm());
    QString erro;
    const QString coluna =
        colunaPrecoItem(tipoPrecoDoPedido(shell_.dm(), findChild<QLineEdit*>(QStringLiteral("edtTipoPed"))->text()));
    if (!lista.carregaProdutos(*uqProdutos_, coluna, ListaProdutos::gruposLigados(*uqGrupos_), &erro))
        mensagens().eShowMessage(QStringLiteral("Erro ao pesquisar produtos ") + erro);
    ajustaColunasProdutos();
    auto* busca = findChild<QLineEdit*>(QStringLiteral("edtSearchProdutos"));
    if (!busca->text().isEmpty())
        uqProdutos_->defineFiltro(busca->text(), kCamposPesquisaProdutos, ModoPesquisa::Qualquer);
    posicionaUltimoProd();
}

// Selects the last product used in the lookup, or row 0 when it is not found. When the search
// misses and the model is still reading, the model completes its reading and only the new rows are
// searched. Example: 50 rows read with the product at row 120; the first pass misses, then the
// search from row 50 finds it at 120.
void TfrmCadPedidos::posicionaUltimoProd() {
    GradeModelo& m = *uqProdutos_;
    if (m.rowCount() == 0)
        return;
    int linha = 0;
    const QString alvo = UltimoProd.trimmed();
    if (!alvo.isEmpty()) {
        const int c = m.colunaDe(QStringLiteral("Codigo"));
        const auto procura = [&](int de) {
            for (int l = de; l < m.rowCount(); ++l)
                if (m.valor(l, c).toString() == alvo)
                    return l;
            return -1;
        };
        int achada = procura(0);
        if (achada < 0 && m.lendo()) {
            // The last product may be beyond the rows read so far.
            const int lidas = m.rowCount();
            m.completaLeitura();
            achada = procura(lidas);
        }
        linha = std::max(achada, 0);
    }
    gridCadProdutos_->setCurrentIndex(m.index(linha, std::max(0, m.colunaDe(QStringLiteral("Codigo")))));
    gridCadProdutos_->selectRow(linha);
}

// Acts only when the inner product tab becomes current while the lookup page is shown. In the
// group list the products are read again each time, so group switches changed on the "Filtros" tab
// take effect.
void TfrmCadPedidos::tbcInclusaoProdChange() {
    if (tbcInclusaoProd_->currentWidget() != tabGripProdutos_ || tcPedidos_->currentWidget() != TabCadastroProd_)
        return;
    if (!shell_.settings().bTAB_PRECOCliente)
        FiltraGrupos();
    if (uqProdutos_->rowCount() > 0) {
        posicionaUltimoProd();
        gridCadProdutos_->setFocus();
    }
}

// A product already in the order keeps the focus on the list; otherwise it is confirmed as if the
// confirm button had been pressed.
void TfrmCadPedidos::escolheProdutoDaLista() {
    const int linha = gridCadProdutos_->linhaAtual();
    if (linha < 0)
        return;
    const QString codigo = uqProdutos_->valor(linha, QStringLiteral("Codigo")).toString();
    if (!verificaProduto(codigo, true)) {
        gridCadProdutos_->setFocus();
        return;
    }
    imgConfirmaProdClick();
}

void TfrmCadPedidos::imgConfirmaProdClick() {
    if (uqProdutos_->rowCount() == 0)
        return;
    // Without a current row the first row is taken.
    const int linha = std::max(0, gridCadProdutos_->linhaAtual());
    const QString codigo = uqProdutos_->valor(linha, QStringLiteral("Codigo")).toString();
    if (!verificaProduto(codigo, true)) {
        tcPedidos_->setCurrentWidget(TabCadastroProd_);
        return;
    }
    // Starting an inclusion clears codigoChecado_, so the exit check below reads the product and
    // moves the focus to the quantity.
    imgIncluirProdClick();
    if (tcPedidos_->currentWidget() != tbiProdutos_)
        return;   // no client that may buy: nothing was started
    auto* cod = qobject_cast<QLineEdit*>(campo(CampoPedido::CodigoProduto));
    cod->setText(codigo);
    cod->setFocus();
    edtCodigoProdutoExit();
}

void TfrmCadPedidos::imgCancelaProdClick() {
    // The four pages are made visible again before the editor returns to inclusion mode.
    for (QWidget* p : {tbiDadosPedido_, tbiProdutosGrid_, tabOutros_, tbiProdutos_})
        tcPedidos_->setTabVisible(tcPedidos_->indexOf(p), true);
    mostraAbas(false);
    LimpaCamposItens();
    findChild<QLabel*>(QStringLiteral("btnADDProdutot"))->setText(QStringLiteral("Salvar"));
    btnAlteraProduto_->hide();
    findChild<QWidget*>(QStringLiteral("btnREMProduto"))->hide();
    btnCancelProduto_->show();
    img_salvar_->hide();
    verificaDesc = false;
    // With copiaFoca, leaving the lookup also cancels the new item and returns to the order's data
    // page. Otherwise the editor stays open with the focus on the code.
    if (copiaFoca) {
        btnCancelProdutoClick();
        tcPedidos_->setCurrentWidget(tbiDadosPedido_);
    } else {
        tcPedidos_->setCurrentWidget(tbiProdutos_);
        campo(CampoPedido::CodigoProduto)->setFocus();
    }
}

}  // namespace tv
