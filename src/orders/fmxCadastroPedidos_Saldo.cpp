// The credit balance of the credit-feature companies on the order screen (the
// credit row of the item editor, the movement of an added item, the
// recomputations) and the copy of the client's last order into a new order.
// The arithmetic is SaldoCredito's, the stored orders are summed by
// SaldoRepositorio and the copied rows come from DuplicaPedido.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "core/MessageService.h"
#include "core/Faixas.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "core/regras/RegrasItens.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/SaldoCredito.h"
#include "core/regras/uMetodosUteis.h"
#include "data/SaldoRepositorio.h"
#include "data/sdm.h"
#include "orders/DuplicaPedido.h"
#include "orders/EdicaoPedido.h"
#include "orders/PedidoModelo.h"
#include "orders/fmxCadastroPedidos.h"

namespace tv {

namespace {

const QString kErroMoeda = QStringLiteral("Valor fora do limite do tipo moeda no cálculo do saldo");
// How often the kept balance is looked at once it is summed.
constexpr int kEsperaAdiantamentoMs = 500;

}  // namespace

QWidget* TfrmCadPedidos::montaLinhaCredito() {
    auto* lytCredito = new QWidget(this);
    lytCredito->setObjectName(QStringLiteral("lytCredito"));
    auto* h = new QHBoxLayout(lytCredito);
    h->setContentsMargins(0, 0, 0, 0);
    // The star marks the item's complement; it sits beside the credit it relates to.
    auto* imgAsterisco = new QToolButton(lytCredito);
    imgAsterisco->setObjectName(QStringLiteral("imgAsterisco"));
    imgAsterisco->setText(QStringLiteral("*"));
    imgAsterisco->setFocusPolicy(Qt::NoFocus);
    imgAsterisco->setMinimumSize(40, 40);
    imgAsterisco->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #0A96C3; border-radius: 6px;"
                                               " color: #0A96C3; font-weight: bold; background: white; }"));
    h->addWidget(imgAsterisco);
    h->addWidget(label("lblValorCredito", QStringLiteral("Valor Crédito:")));
    auto* edtVrCredito = edit("edtVrCredito");
    edtVrCredito->setReadOnly(true);
    edtVrCredito->setFocusPolicy(Qt::NoFocus);
    h->addWidget(edtVrCredito, 1);
    auto* calcular = new QPushButton(QStringLiteral("Calcular"), lytCredito);
    calcular->setObjectName(QStringLiteral("btnConsultarSaldo"));
    calcular->setFocusPolicy(Qt::NoFocus);
    calcular->setMinimumHeight(44);
    calcular->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 10px;"
                                           " padding: 4px 18px; font-weight: bold; }")
                                .arg(kCorBarraPadrao));
    h->addWidget(calcular);
    return lytCredito;
}

void TfrmCadPedidos::montaSaldo() {
    connect(findChild<QPushButton*>(QStringLiteral("btnConsultarSaldo")), &QPushButton::clicked, this,
            [this] { btnConsultarSaldoClick(); });
    connect(findChild<QToolButton*>(QStringLiteral("imgAsterisco")), &QToolButton::clicked, this,
            [this] { imgAsteriscoClick(); });
    connect(findChild<QToolButton*>(QStringLiteral("imgDuplicar")), &QToolButton::clicked, this,
            [this] { imgDuplicarClick(); });

    ganchosItem_.movimentaCredito = [this](ItemPedido&) { return movimentaCredito(); };
    ganchosItem_.recalculaCredito = [this] {
        // Only the credit-feature companies keep a balance.
        if (!copiaFoca)
            return;
        QString erro;
        if (!calculaSaldoCredito(&erro))
            mensagens().eShowMessage(textoSituacaoAtipica(erro));
    };

    adiantaSaldo_ = new QTimer(this);
    adiantaSaldo_->setInterval(0);
    connect(adiantaSaldo_, &QTimer::timeout, this, [this] {
        if (!isVisible() || !saldoRepo_) {
            adiantaSaldo_->stop();
            return;
        }
        // Once the sum is in, a look now and then: a write on the file (a
        // group switched in "Filtros", another connection's commit) forgets
        // it, and it is summed ahead again.
        adiantaSaldo_->setInterval(saldoRepo_->adiantaSoma() ? 0 : kEsperaAdiantamentoMs);
    });

    // The pricing rules read the balance of the screen in use; a company
    // without credit features has none to spend.
    QPointer<TfrmCadPedidos> tela(this);
    defineFonteSaldoCredito([tela]() { return tela && tela->copiaFoca ? tela->saldoAcre : Currency(); });
}

bool TfrmCadPedidos::movimentaCredito() {
    auto valor = [this](const char* n) { return valorDoCampo(findChild<QLineEdit*>(QString::fromLatin1(n))->text()); };
    InclusaoItem i;
    i.unitario = valor("edtVrUnitario");
    i.tabela = valor("edtPrecoVenda");
    i.quantidade = valor("edtQuantidade");
    i.descontoValor = valor("edtDescontoProduto");
    i.acrescimo = valor("edtAcrecimoProduto");
    // A percentage has four decimals, which the amount reading would cut.
    i.descontoPerc = LeMoeda(RetiraPontos(findChild<QLineEdit*>(QStringLiteral("edtDescontoProdutoPerc"))->text()).trimmed())
                         .value_or(Currency());
    i.descMax = desc_max;
    i.usouDesconto = usouDesconto;
    try {
        saldoAcre = movimentoInclusao(saldoAcre, i);
    } catch (const ErroMoeda&) {
        // The item is not added: a balance that missed its movement would be wrong.
        mensagens().eShowMessage(textoSituacaoAtipica(kErroMoeda));
        return false;
    }
    return true;
}

// Summing every stored order takes a while on a large file: for a
// credit-feature company it is done in slices while the salesperson fills in
// the header, so the first "Calcular" or the first item that moves the
// balance finds it ready.
void TfrmCadPedidos::iniciaAdiantamentoSaldo() {
    if (!copiaFoca) {
        adiantaSaldo_->stop();   // still armed by a credit-feature company's earlier use
        return;
    }
    if (!saldoRepo_)
        saldoRepo_ = std::make_unique<SaldoRepositorio>(shell_.dm().conLite(), kTaxaCredito);
    adiantaSaldo_->start(0);
}

bool TfrmCadPedidos::saldoAdiantado() const { return saldoRepo_ && saldoRepo_->somaGuardadaAtual(); }

bool TfrmCadPedidos::calculaSaldoCredito(QString* erro) {
    if (!saldoRepo_)
        saldoRepo_ = std::make_unique<SaldoRepositorio>(shell_.dm().conLite(), kTaxaCredito);
    QList<ItemSaldoTela> itens;
    qint64 pedidoEmEdicao = 0;
    if (edicao_) {
        // The stored items of the order being changed are on the screen:
        // counting the stored ones too would spend or earn them twice.
        if (edicao_->alteracao())
            pedidoEmEdicao = edicao_->modelo().cabecalho().codigo;
        for (const ItemPedido& i : edicao_->modelo().itens()) {
            // The item open in the editor for a change: its values are not
            // settled until the change is saved.
            if (provisorioAlterando_ != 0 && i.provisorio == provisorioAlterando_)
                continue;
            ItemSaldoTela t;
            t.codigo = i.codigo;
            t.produto = codigoProdutoNumerico(i.codProduto).value_or(0);
            t.quantidade = i.quantidade;
            t.valorUnitario = i.vrUnitario;
            t.precoTabela = i.prVenda;
            t.descontoPerc = i.descPerc;
            t.descontoValor = i.desconto;
            itens.append(t);
        }
    }
    Currency r;
    if (!saldoRepo_->calculaSaldoCredito(pedidoEmEdicao, itens, std::nullopt, &r, erro))
        return false;
    saldoAcre = r;
    return true;
}

void TfrmCadPedidos::btnConsultarSaldoClick() {
    QString erro;
    if (!calculaSaldoCredito(&erro)) {
        mensagens().eShowMessage(textoSituacaoAtipica(erro));
        return;
    }
    findChild<QLineEdit*>(QStringLiteral("edtVrCredito"))->setText(textoValorCredito(saldoAcre));
}

void TfrmCadPedidos::imgAsteriscoClick() {
    if (auto* c = findChild<QLineEdit*>(QStringLiteral("edtComplementoProduto")))
        c->setText(marcaAsterisco(c->text()).left(c->maxLength()));
}

void TfrmCadPedidos::imgDuplicarClick() {
    if (!edicao_ || iOpcao != kModoInclusao)
        return;
    const QString cliente = findChild<QLineEdit*>(QStringLiteral("edtCliente"))->text();
    if (clienteNaoInformado(cliente)) {
        mensagens().eShowMessage(QStringLiteral("Cliente não informado"));
        return;
    }
    PedidoModelo& m = edicao_->modelo();
    if (m.nItens() > 0) {
        mensagens().eShowMessage(QStringLiteral("Ja foi informado produtos") + QLatin1Char('\r') +
                                 QStringLiteral("Produtos informados:") + QString::number(m.nItens()));
        return;
    }
    ConsultaDuplicacao c;
    c.cliente = cliente;
    c.tabelaCliente = shell_.settings().bTAB_PRECOCliente;
    c.tabelaPreco = iNoTabelaPrecoCliente;
    c.tipoPed = findChild<QLineEdit*>(QStringLiteral("edtTipoPed"))->text();
    const ResultadoDuplicacao r = itensUltimoPedido(shell_.dm(), c);
    wwdgProdutos2_->setUpdatesEnabled(false);
    for (const ItemPedido& i : r.itens)
        m.adicionaItem(i);
    wwdgProdutos2_->setUpdatesEnabled(true);
    if (!r.erro.isEmpty())
        mensagens().eShowMessage(QStringLiteral("Erro ao duplicar Pedido: ") + r.erro);
    if (m.nItens() > 0)
        wwdgProdutos2_->selectRow(0);
    if (ganchos_.calculaTotalPedido)
        ganchos_.calculaTotalPedido();
    tcPedidos_->setCurrentWidget(tbiProdutosGrid_);
    if (m.nItens() == 0 && r.erro.isEmpty())
        mensagens().eShowMessage(QStringLiteral("Não foi encontrado outro pedido para este cliente"));
}

}  // namespace tv
