// The amounts of the order screen: the item editor's prices, discounts,
// surcharges and quantities, the order total and the order discount, and the
// save. The arithmetic is CalculosPedido's; this file reads the fields, calls
// the rules and shows their answers.
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QDateEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/MessageService.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "core/regras/CalculosPedido.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/uMetodosUteis.h"
#include "data/sdm.h"
#include "orders/EdicaoPedido.h"
#include "orders/GravacaoPedido.h"
#include "orders/PedidoModelo.h"
#include "orders/fmxCadastroPedidos.h"

namespace tv {

namespace {

// Name of the dynamic property where each amount field keeps its last readable text; escreve sets
// it and leValor puts it back when the typed text cannot be read.
const char* const kUltimoValido = "tvUltimoValido";
const QString kMsgCampoInvalido =
    QStringLiteral("Valor Inválido: use apenas números, com vírgula para os centavos.");

// Lookups by object name that return the widget or null; callers use the result directly, so every
// name passed here must exist on the screen.
QLineEdit* le(const TfrmCadPedidos& t, const char* n) { return t.findChild<QLineEdit*>(QString::fromLatin1(n)); }
QLabel* lb(const TfrmCadPedidos& t, const char* n) { return t.findChild<QLabel*>(QString::fromLatin1(n)); }

// Writes a field and remembers the text as its last readable value.
void escreve(QLineEdit* e, const QString& texto) {
    // The text goes in first and the property second, so both always hold the same string; a later
    // unreadable entry is rolled back to exactly what was last shown.
    e->setText(texto);
    e->setProperty(kUltimoValido, texto);
}

// A typed amount: blank reads as 0 (the rules give blanks their own meaning
// through `vazio`); text that is no number or does not fit the money type is
// refused with a message and the field gets its last readable value back,
// so nothing unreadable ever reaches a stored amount.
std::optional<Currency> leValor(QLineEdit* e) {
    // Only nullopt means refusal here; a blank field comes back as a value, so the message and the
    // rollback below never fire for an empty field.
    const std::optional<Currency> v = LeValorCampo(e->text());
    if (v)
        return v;
    mensagens().eShowMessage(kMsgCampoInvalido);
    // A field never written through escreve has no property yet; for such a field the rollback
    // text is "0,00".
    const QVariant antes = e->property(kUltimoValido);
    e->setText(antes.isValid() ? antes.toString() : QStringLiteral("0,00"));
    return std::nullopt;
}

// fmt2 is used for amounts and fmt4 for the percentage fields, which keep four decimals.
QString fmt2(Currency v) { return FormataNumero(v, kFmtValorCampo); }
QString fmt4(Currency v) { return FormataNumero(v, kFmtPercentualCampo); }

// The quantity as the unit shows it: "2,50" for a fractional unit, "3" for a whole one.
QString textoQuantidade(Currency q, bool fracionada) {
    // For a whole unit the short money form is used, so a quantity of 3 shows as "3" rather than
    // "3,00".
    return fracionada ? fmt2(q) : FormataMoedaCurta(q);
}

// A thin view over the screen, holding only a reference: it is built fresh for every action, reads
// the fields into the rule structures and writes the rule's answer back, so nothing is cached
// between actions.
class ValoresTela {
public:
    explicit ValoresTela(TfrmCadPedidos& t) : t_(t) {}

    // The context a rule needs besides the typed values: the company's credit feature, the
    // discount ceiling, the current credit balance and the price setting.
    ContextoItem contexto() const {
        ContextoItem ctx;
        ctx.copiaFoca = t_.copiaFoca;
        ctx.descMax = t_.desc_max;
        ctx.saldo = SaldoCreditoAtual();
        ctx.iCFG_PREVEN = t_.shell().settings().iCFG_PREVEN;
        QLineEdit* u = tv::le(t_, "edtVrUnitario");
        // The unit price counts as editable only when the field is both enabled and writable; a
        // read-only field that is still enabled does not count.
        ctx.vrUnitarioEditavel = u->isEnabled() && !u->isReadOnly();
        return ctx;
    }

    // The editor's amounts; nullopt when one of them cannot be read.
    std::optional<CamposItem> leItem() const {
        // The table pairs each field name with the CamposItem member it fills; the loop reads the
        // fields in this order.
        CamposItem c;
        struct {
            const char* nome;
            Currency CamposItem::*campo;
        } const campos[] = {
            {"edtPrecoVenda", &CamposItem::T},          {"edtVrUnitario", &CamposItem::U},
            {"edtQuantidade", &CamposItem::Q},          {"edtDescontoProdutoPerc", &CamposItem::P},
            {"edtDescontoProduto", &CamposItem::D},     {"edtAcrecimoProdutoPerc", &CamposItem::A},
            {"edtAcrecimoProduto", &CamposItem::S},
        };
        for (const auto& k : campos) {
            const std::optional<Currency> v = leValor(tv::le(t_, k.nome));
            // The first unreadable field stops the read: leValor has already shown the message and
            // restored that field, the later fields are not read at all, and the rule does not
            // run.
            if (!v)
                return std::nullopt;
            c.*k.campo = *v;
        }
        // The total comes from a label the user cannot type into, so an unreadable text there
        // silently becomes zero instead of raising a message.
        c.Vt = LeValorCampo(lb(t_, "lblValorTotal")->text()).value_or(Currency());
        return c;
    }

    // Every editable field is written through escreve, so the values a rule settles on become the
    // fields' new rollback texts; the item total is also kept in cVrTotalProduto.
    void mostra(const CamposItem& c) {
        escreve(tv::le(t_, "edtPrecoVenda"), fmt2(c.T));
        escreve(tv::le(t_, "edtVrUnitario"), FormataValor(FormataMoedaCurta(c.U)));
        escreve(tv::le(t_, "edtQuantidade"), textoQuantidade(c.Q, t_.uniFrac));
        escreve(tv::le(t_, "edtDescontoProdutoPerc"), fmt4(c.P));
        escreve(tv::le(t_, "edtDescontoProduto"), fmt2(c.D));
        escreve(tv::le(t_, "edtAcrecimoProdutoPerc"), fmt4(c.A));
        escreve(tv::le(t_, "edtAcrecimoProduto"), fmt2(c.S));
        lb(t_, "lblValorTotal")->setText(fmt2(c.Vt));
        lb(t_, "lblValorproFinal")->setText(FormataValor(FormataMoedaCurta(c.Vn)));
        t_.cVrTotalProduto = c.Vt;
    }

    CamposQuantidade leQuantidade() const {
        CamposQuantidade q;
        // Unlike the item fields, these are read without a message or rollback: an unreadable box
        // count falls back to Currency::deBruto(10000), and an unreadable box size or weight falls
        // back to zero.
        q.caixas = LeValorCampo(tv::le(t_, "edtVirtualUnid")->text()).value_or(Currency::deBruto(10000));
        q.tamanhoCaixa = LeValorCampo(tv::le(t_, "edtQtdCaixa")->text()).value_or(Currency());
        q.peso = LeValorCampo(tv::le(t_, "edtPeso")->text()).value_or(Currency());
        return q;
    }
    void mostraQuantidade(const CamposQuantidade& q) {
        escreve(tv::le(t_, "edtVirtualUnid"), fmt2(q.caixas));
        escreve(tv::le(t_, "edtQtdCaixa"), fmt2(q.tamanhoCaixa));
        escreve(tv::le(t_, "edtPeso"), fmt2(q.peso));
    }
    ContextoQuantidade contextoQuantidade() const {
        ContextoQuantidade cq;
        cq.fracionada = t_.uniFrac;
        cq.peso = t_.peso;
        cq.qtdCaixa = t_.Qtdcaixa;
        cq.unidade = lb(t_, "lblUnidade")->text();
        cq.somenteLeitura = tv::le(t_, "edtQuantidade")->isReadOnly();
        // Tells the quantity rules whether the box-count field holds the focus at the moment the
        // rule runs.
        cq.caixasComFoco = t_.focusWidget() == tv::le(t_, "edtVirtualUnid");
        return cq;
    }

    // Shows what a rule answered; true when it was accepted.
    bool responde(const RespostaItem& r) {
        // The order matters: the rule's messages come first, then its error, then the focus move
        // and finally the credit recomputation.
        for (const QString& m : r.mensagens)
            mensagens().eShowMessage(m);
        if (!r.erro.isEmpty())
            mensagens().ShowMessage(r.erro);
        QWidget* foco = nullptr;
        switch (r.foco) {
        case FocoItem::VrUnitario: foco = tv::le(t_, "edtVrUnitario"); break;
        case FocoItem::Quantidade: foco = tv::le(t_, "edtQuantidade"); break;
        case FocoItem::DescontoValor: foco = tv::le(t_, "edtDescontoProduto"); break;
        case FocoItem::DescontoPerc: foco = tv::le(t_, "edtDescontoProdutoPerc"); break;
        case FocoItem::Nenhum: break;
        }
        if (foco)
            foco->setFocus();
        // recalculaCredito only recomputes the balance for credit-feature companies, so for other
        // companies this flag has no effect.
        if (r.recalculaSaldo && t_.ganchosItem().recalculaCredito)
            t_.ganchosItem().recalculaCredito();
        // A rule that reports acceptance but also fills erro still counts as refused.
        return r.aceito && r.erro.isEmpty();
    }

    // Runs one item rule over the fields: read, apply, show.
    template <typename F>
    bool aplica(F&& regra) {
        std::optional<CamposItem> c = leItem();
        if (!c)
            return false;
        // The rule changes the fields in place; mostra runs before responde, so the fields show
        // the rule's values even when it refuses, and the focus move lands on fields that are
        // already rewritten.
        const RespostaItem r = regra(*c, contexto());
        mostra(*c);
        return responde(r);
    }

    template <typename F>
    bool aplicaQuantidade(F&& regra) {
        std::optional<CamposItem> c = leItem();
        if (!c)
            return false;
        CamposQuantidade q = leQuantidade();
        const RespostaItem r = regra(*c, q, contexto(), contextoQuantidade());
        // The box fields are written before the item fields, in the same order leQuantidade and
        // leItem read them.
        mostraQuantidade(q);
        mostra(*c);
        return responde(r);
    }

    // The discount plus image: a question on the way, Yes runs the confirmed step.
    void maisDesconto() {
        std::optional<CamposItem> c = leItem();
        if (!c)
            return;
        EstadoDescontoItem e{t_.verificaDesc, t_.usouDesconto};
        const ContextoItem ctx = contexto();
        // When the rule returns a question, its messages are shown first and then the question is
        // asked; Yes runs the confirmed step on the same fields, while No clears the response, so
        // the final responde shows nothing and reports a refusal.
        RespostaItem r = MaisDesconto(*c, ctx, e);
        mostra(*c);
        if (!r.pergunta.isEmpty()) {
            responde(r);
            if (mensagens().Confirma(r.pergunta)) {
                r = MaisDescontoConfirmado(*c, ctx, e);
                mostra(*c);
            } else {
                r = {};
            }
        }
        // The discount state flags are copied back whatever the answer, so a flag that the first
        // step changed stays changed even after No.
        t_.verificaDesc = e.verificaDesc;
        t_.usouDesconto = e.usouDesconto;
        responde(r);
    }
    void menosDesconto() {
        std::optional<CamposItem> c = leItem();
        if (!c)
            return;
        // Same flow as maisDesconto but with no question step: one rule call, then the state and
        // the answer.
        EstadoDescontoItem e{t_.verificaDesc, t_.usouDesconto};
        const RespostaItem r = MenosDesconto(*c, contexto(), e);
        mostra(*c);
        t_.verificaDesc = e.verificaDesc;
        t_.usouDesconto = e.usouDesconto;
        responde(r);
    }

    // ---- the order discount

    DescontoPedido leDesconto() const {
        DescontoPedido d;
        // The order discount fields are read leniently: an unreadable text counts as zero, with no
        // message.
        d.valor = LeValorCampo(tv::le(t_, "edtDesconto")->text()).value_or(Currency());
        d.perc = LeValorCampo(tv::le(t_, "edtPercDescPed")->text()).value_or(Currency());
        return d;
    }
    // With no order in edition, the item total is zero.
    Currency totalItens() const { return t_.edicao() ? t_.edicao()->modelo().totalItens() : Currency(); }

    // The rule may change the discount, so both fields are rewritten from d before anything else;
    // the total is recomputed only when the rule asks for it.
    void respondeDesconto(const DescontoPedido& d, const RespostaDescontoPedido& r, QLineEdit* editado) {
        escreve(tv::le(t_, "edtDesconto"), FormataNumero(d.valor, kFmtValorCampo));
        escreve(tv::le(t_, "edtPercDescPed"), fmt4(d.perc));
        if (!r.mensagem.isEmpty())
            mensagens().ShowMessage(r.mensagem);
        if (r.recalcula)
            t_.CalculaTotalPedido();
        // The edited field is focused and fully selected so the user can retype it; the plus and
        // minus images pass no field, so nothing is focused for them.
        if (r.focaCampo && editado) {
            editado->setFocus();
            editado->selectAll();
        }
        if (r.mostraTotalItens)
            lb(t_, "lbVrTotalPedido")->setText(QStringLiteral("R$: ") + FormataValor(FormataMoedaCurta(totalItens())));
    }

    void saiPercentual() {
        QLineEdit* e = tv::le(t_, "edtPercDescPed");
        std::optional<double> p;
        // A blank field is passed as nullopt so the rule can tell "left empty" apart from a typed
        // 0; an unreadable entry stops the step here, with the field already restored.
        if (!e->text().trimmed().isEmpty()) {
            const std::optional<Currency> v = leValor(e);
            if (!v)
                return;
            p = v->toDouble();
        }
        DescontoPedido d = leDesconto();
        const RespostaDescontoPedido r = SaiPercDescPedido(d, totalItens(), p);
        respondeDesconto(d, r, e);
    }
    void saiValor() {
        QLineEdit* e = tv::le(t_, "edtDesconto");
        std::optional<Currency> v;
        // Same as saiPercentual, except that the typed discount is passed as a Currency amount
        // rather than a double.
        if (!e->text().trimmed().isEmpty()) {
            v = leValor(e);
            if (!v)
                return;
        }
        DescontoPedido d = leDesconto();
        const RespostaDescontoPedido r = SaiValorDescPedido(d, totalItens(), v);
        respondeDesconto(d, r, e);
    }
    void maisMenosDesconto(bool mais) {
        // This only checks that the percentage can be read; the value itself comes from leDesconto
        // below.
        if (!leValor(tv::le(t_, "edtPercDescPed")))
            return;
        DescontoPedido d = leDesconto();
        const Currency T = totalItens();
        // With an item total of zero or less there is nothing to take a percentage of, so both
        // buttons do nothing.
        if (T <= Currency())
            return;
        const RespostaDescontoPedido r = mais ? MaisDescPedido(d, T) : MenosDescPedido(d, T);
        // When the plus rule has a message to show, the focus goes to the plus image first, so the
        // focus stays off the discount fields.
        if (mais && !r.mensagem.isEmpty())
            if (auto* img = t_.findChild<QWidget*>(QStringLiteral("imgMaisDescPedido")))
                img->setFocus();
        respondeDesconto(d, r, nullptr);
    }

private:
    TfrmCadPedidos& t_;
};

// Runs a field's exit rule when the user leaves it for another field of the
// window; a dialog or the window switch taking the focus does not count.
class SaidaValores : public QObject {
public:
    // The screen is made the parent, so the filter is deleted together with the screen.
    SaidaValores(TfrmCadPedidos& t) : QObject(&t), t_(t) {}

    bool eventFilter(QObject* o, QEvent* e) override {
        auto* campo = qobject_cast<QLineEdit*>(o);
        if (!campo)
            return false;
        // The select-all is queued for the next pass of the event loop, so it runs after the line
        // edit has handled the release itself.
        if (e->type() == QEvent::MouseButtonRelease && !campo->text().isEmpty()) {
            QTimer::singleShot(0, campo, [campo] { campo->selectAll(); });
        } else if (e->type() == QEvent::FocusOut) {
            const auto r = static_cast<QFocusEvent*>(e)->reason();
            // ativo_ blocks nested exits: a rule answer can call setFocus on another field, which
            // sends a new FocusOut while sai is still running; without the guard that would start
            // a second exit rule in the middle of the first.
            if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || !t_.isVisible() || ativo_)
                return false;
            ativo_ = true;
            sai(campo->objectName());
            ativo_ = false;
        }
        // Events are never consumed, so the line edit still gets every event.
        return false;
    }

private:
    void sai(const QString& n) {
        // Item fields go to the item editor's exit hook; the two order discount fields go to their
        // own rules below.
        static const QHash<QString, CampoPedido> item = {
            {QStringLiteral("edtQuantidade"), CampoPedido::Quantidade},
            {QStringLiteral("edtVrUnitario"), CampoPedido::VrUnitario},
            {QStringLiteral("edtDescontoProduto"), CampoPedido::DescontoProduto},
            {QStringLiteral("edtDescontoProdutoPerc"), CampoPedido::DescontoProdutoPerc},
            {QStringLiteral("edtAcrecimoProdutoPerc"), CampoPedido::AcrecimoProdutoPerc},
            {QStringLiteral("edtComissaoProduto"), CampoPedido::ComissaoProduto},
        };
        const auto it = item.find(n);
        if (it != item.end()) {
            // A field left with no product loaded has nothing to price.
            if (!le(t_, "edtCodigoProduto")->text().trimmed().isEmpty() && t_.ganchosItem().saiCampo)
                t_.ganchosItem().saiCampo(it.value());
            return;
        }
        // These two hooks are set in montaValores to saiPercentual and saiValor.
        if (n == QLatin1String("edtPercDescPed") && t_.ganchos().regraPercDescPed)
            t_.ganchos().regraPercDescPed();
        else if (n == QLatin1String("edtDesconto") && t_.ganchosItem().regraDescontoPedido)
            t_.ganchosItem().regraDescontoPedido();
    }

    TfrmCadPedidos& t_;
    bool ativo_ = false;
};

}  // namespace

void TfrmCadPedidos::montaValores() {
    // The labels the totals show that the layout does not have yet.
    auto* vt = findChild<QLabel*>(QStringLiteral("lblValorTotal"));
    // The new unit-price label goes in the same grid row as the total, at column 4 and spanning
    // two columns, and takes the total's font; if the parent layout is not a grid, no label is
    // added.
    if (auto* g = qobject_cast<QGridLayout*>(vt->parentWidget()->layout())) {
        int r = 0, c = 0, rs = 0, cs = 0;
        g->getItemPosition(g->indexOf(vt), &r, &c, &rs, &cs);
        g->addWidget(new QLabel(QStringLiteral("Vr. Unitário:"), this), r, 3);
        auto* vn = label("lblValorproFinal", QStringLiteral("0,00"));
        vn->setFont(vt->font());
        g->addWidget(vn, r, 4, 1, 2);
    }
    if (auto* v = qobject_cast<QVBoxLayout*>(tbiProdutosGrid_->layout())) {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(8, 2, 8, 2);
        h->addWidget(new QLabel(QStringLiteral("Total dos Produtos"), this));
        h->addWidget(label("lbl_total_Produtos", QStringLiteral("R$: 0,00")));
        h->addStretch(1);
        h->addWidget(new QLabel(QStringLiteral("Cubagem:"), this));
        h->addWidget(label("lbl_Cubagem_Total_produtos", QStringLiteral(" m3")));
        // Index 1 places the totals bar right after the first item of the tab's layout.
        v->insertLayout(1, h);
    }

    // Each hook builds its own ValoresTela when it runs, so it always reads the screen as it is at
    // that moment.
    auto valores = [this] { return ValoresTela(*this); };
    ganchosItem_.calculaItem = [this, valores] {
        valores().aplica([](CamposItem& c, const ContextoItem& ctx) { return CalculaTotalItemPedido(c, ctx); });
    };
    ganchosItem_.fimCarregaProduto = [this, valores] {
        // Box mode: the quantity follows the box count.
        ValoresTela v = valores();
        // In box mode the box fields are set up from the loaded product and then shown, before the
        // client check below.
        if (modoCaixa(copiaFoca, Qtdcaixa, findChild<QLabel*>(QStringLiteral("lblUnidade"))->text())) {
            if (std::optional<CamposItem> c = v.leItem()) {
                CamposQuantidade q = v.leQuantidade();
                iniciaModoCaixa(*c, q, v.contextoQuantidade());
                v.mostraQuantidade(q);
                v.mostra(*c);
            }
        }
        // BuscaUltimoDescontoAcrecimo: a product without a client is not priced for anyone.
        if (findChild<QLineEdit*>(QStringLiteral("edtCliente"))->text().trimmed().isEmpty()) {
            mensagens().eShowMessage(QStringLiteral("Campo código do Cliente não está preenchido!"));
            tcPedidos_->setCurrentWidget(tbiDadosPedido_);
            findChild<QLineEdit*>(QStringLiteral("edtCliente"))->setFocus();
        }
    };
    ganchosItem_.saiCampo = [this, valores](CampoPedido c) {
        ValoresTela v = valores();
        switch (c) {
        case CampoPedido::Quantidade:
            v.aplicaQuantidade([](CamposItem& i, CamposQuantidade& q, const ContextoItem& ctx,
                                  const ContextoQuantidade& cq) { return SaiQuantidade(i, q, ctx, cq); });
            break;
        case CampoPedido::VrUnitario:
            v.aplica([](CamposItem& i, const ContextoItem& ctx) { return SaiVrUnitario(i, ctx); });
            break;
        case CampoPedido::DescontoProduto: {
            // Blankness is checked before aplica: leItem reads a blank as zero and mostra then
            // writes "0,00" back, so after aplica the rule could no longer tell that the field had
            // been left empty.
            const bool vazio = findChild<QLineEdit*>(QStringLiteral("edtDescontoProduto"))->text().trimmed().isEmpty();
            v.aplica([vazio](CamposItem& i, const ContextoItem& ctx) { return SaiDescontoValor(i, ctx, vazio); });
            break;
        }
        case CampoPedido::DescontoProdutoPerc:
            v.aplica([](CamposItem& i, const ContextoItem& ctx) { return SaiDescontoPerc(i, ctx); });
            break;
        case CampoPedido::AcrecimoProdutoPerc:
            v.aplica([](CamposItem& i, const ContextoItem& ctx) { return SaiAcrescimoPerc(i, ctx); });
            break;
        case CampoPedido::ComissaoProduto: {
            auto* e = findChild<QLineEdit*>(QStringLiteral("edtComissaoProduto"));
            // Commission is not part of CamposItem: it is only checked for readability,
            // reformatted and then validated.
            if (leValor(e)) {
                e->setText(FormataValor(e->text()));
                ValidaValor(e);
            }
            break;
        }
        default: break;
        }
    };
    ganchosItem_.checaVrTotalProduto = [this, valores] {
        // Without a product code the rule still runs, but the fields are not rewritten, so an
        // empty editor stays empty.
        const bool semCodigo = findChild<QLineEdit*>(QStringLiteral("edtCodigoProduto"))->text().trimmed().isEmpty();
        ValoresTela v = valores();
        std::optional<CamposItem> c = v.leItem();
        if (!c)
            return false;
        const RespostaItem r = ChecaVrTotalProduto(*c, v.contexto(), semCodigo);
        if (!semCodigo)
            v.mostra(*c);
        // A refusal that carries messages brings the item editor and its product tab forward, so
        // the user sees the field the messages are about.
        if (!r.aceito && !r.mensagens.isEmpty()) {
            mostraItemEditor(true);
            tcPedidos_->setCurrentWidget(tbiProdutos_);
            tbcProdutos_->setCurrentWidget(TabProdutos_);
        }
        return v.responde(r);
    };
    ganchosItem_.checaPrecoVenda = [valores] {
        ValoresTela v = valores();
        std::optional<CamposItem> c = v.leItem();
        // Short-circuits: if a field is unreadable, the rule is not called and the result is
        // false.
        return c && v.responde(ChecaprecoVenda(*c, v.contexto(), true));
    };
    ganchos_.calculaTotalPedido = [this] { CalculaTotalPedido(); };
    ganchos_.regraPercDescPed = [valores] { valores().saiPercentual(); };
    ganchosItem_.regraDescontoPedido = [valores] { valores().saiValor(); };
    // Typed into the unit price: the caret stays at the end of the text.
    ganchos_.digitaMoeda = [this](QKeyEvent*) {
        // Deferred so the caret moves after the line edit has inserted the typed key.
        QTimer::singleShot(0, this, [this] { findChild<QLineEdit*>(QStringLiteral("edtVrUnitario"))->end(false); });
    };

    // An image that is not found on the screen is simply left without a handler.
    auto clique = [this](const char* nome, std::function<void()> f) {
        if (auto* b = findChild<QToolButton*>(QString::fromLatin1(nome)))
            connect(b, &QToolButton::clicked, this, std::move(f));
    };
    auto passoU = [valores](bool mais) {
        ValoresTela v = valores();
        std::optional<CamposItem> c = v.leItem();
        if (!c)
            return;
        const ContextoItem ctx = v.contexto();
        // The unit-price step rules change c in place and then follow the same show-then-respond
        // order as aplica.
        const RespostaItem r = mais ? MaisVrUnitario(*c, ctx) : MenosVrUnitario(*c, ctx);
        v.mostra(*c);
        v.responde(r);
    };
    clique("imgAcreVrUnit", [passoU] { passoU(true); });
    clique("imgDecrVrunit", [passoU] { passoU(false); });
    clique("imgMaisDesc", [valores] { valores().maisDesconto(); });
    clique("imgMenosDesc", [valores] { valores().menosDesconto(); });
    clique("imgAcreMais", [valores] {
        valores().aplica([](CamposItem& c, const ContextoItem& ctx) { return MaisAcrescimo(c, ctx); });
    });
    clique("imgAcreMenos", [valores] {
        valores().aplica([](CamposItem& c, const ContextoItem& ctx) { return MenosAcrescimo(c, ctx); });
    });
    clique("imgMais", [valores] {
        valores().aplicaQuantidade([](CamposItem& c, CamposQuantidade& q, const ContextoItem& ctx,
                                      const ContextoQuantidade& cq) { return MaisQuantidade(c, q, ctx, cq); });
    });
    clique("imgMenos", [valores] {
        valores().aplicaQuantidade([](CamposItem& c, CamposQuantidade& q, const ContextoItem& ctx,
                                      const ContextoQuantidade& cq) { return MenosQuantidade(c, q, ctx, cq); });
    });
    clique("imgMaisDescPedido", [valores] { valores().maisMenosDesconto(true); });
    clique("imgMenosDescPedido", [valores] { valores().maisMenosDesconto(false); });
    clique("img_salvar", [this] { img_SalvarClick(); });

    // One filter is shared by all eight fields; sai tells them apart by object name.
    auto* saida = new SaidaValores(*this);
    for (const char* n : {"edtQuantidade", "edtVrUnitario", "edtDescontoProduto", "edtDescontoProdutoPerc",
                          "edtAcrecimoProdutoPerc", "edtComissaoProduto", "edtPercDescPed", "edtDesconto"})
        findChild<QLineEdit*>(QString::fromLatin1(n))->installEventFilter(saida);
    // The surcharge amount is read-only: it changes only when a rule rewrites it, for example the
    // surcharge percentage's exit rule.
    findChild<QLineEdit*>(QStringLiteral("edtAcrecimoProduto"))->setReadOnly(true);
}

void TfrmCadPedidos::CalculaTotalPedido() {
    auto* entrada = findChild<QLineEdit*>(QStringLiteral("edtValorEntrada"));
    auto* desconto = findChild<QLineEdit*>(QStringLiteral("edtDesconto"));
    // Blanks become "0" first so the reads below succeed; the discount goes through
    // LeValorNormalizado, a different reader from the one used for the down payment.
    if (entrada->text().trimmed().isEmpty())
        entrada->setText(QStringLiteral("0"));
    if (desconto->text().trimmed().isEmpty())
        desconto->setText(QStringLiteral("0"));
    const Currency itens = edicao_ ? edicao_->modelo().totalItens() : Currency();
    const std::optional<Currency> vEntrada = LeValorCampo(entrada->text());
    const std::optional<Currency> vDesconto = LeValorNormalizado(desconto->text());
    if (!vEntrada || !vDesconto) {
        mensagens().ShowMessage(kErroTotalPedido + kMsgValorInvalido);
        return;
    }
    // The namespace qualification calls the free rule function and not this member of the same
    // name.
    const TotalPedido t = tv::CalculaTotalPedido(itens, *vEntrada, *vDesconto);
    if (!t.erro.isEmpty()) {
        mensagens().ShowMessage(kErroTotalPedido + t.erro);
        return;
    }
    // cVrTotalPedido is the value btnSalvar later sends as the order total, so it holds the result
    // of the last successful recomputation.
    cVrTotalPedido = t.total;
    // A negative total is shown in red.
    lbVrTotalPedido_->setStyleSheet(t.negativo ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
    lbVrTotalPedido_->setText(QStringLiteral("R$: ") + FormataNumero(t.total, kFmtValorGrade));
    findChild<QLineEdit*>(QStringLiteral("edtTipoPed"))->setEnabled(t.tipoPedHabilitado);
    findChild<QLabel*>(QStringLiteral("lbl_total_Produtos"))
        ->setText(QStringLiteral("R$: ") + FormataNumero(t.totalItens, kFmtValorCampo));

    // Volume: quantity × the product's CUBAG_ITM, the product code bound.
    double volume = 0;
    if (edicao_) {
        // The query is prepared once and rebound for each item; an item with no row in item, or a
        // failed exec, adds nothing. For example, 3 units at CUBAG_ITM 0,02 add 0,06.
        QSqlQuery q(shell_.dm().conLite());
        if (q.prepare(QStringLiteral("select CUBAG_ITM from item where CODITEM = ?")))
            for (const ItemPedido& i : edicao_->modelo().itens()) {
                q.bindValue(0, i.codProduto);
                if (q.exec() && q.next())
                    volume += i.quantidade.toDouble() * q.value(0).toDouble();
            }
    }
    // A total of zero or less shows only the unit, with no number.
    findChild<QLabel*>(QStringLiteral("lbl_Cubagem_Total_produtos"))
        ->setText(volume <= 0 ? QStringLiteral(" m3") : FormataNumero(volume, kFmtCubagem) + QStringLiteral("m3"));
}

void TfrmCadPedidos::img_SalvarClick() {
    // A discount still being typed counts as left.
    QWidget* f = focusWidget();
    // Clicking the save image need not move the focus, so a discount field being typed in would
    // never get its FocusOut; its exit rule is run here so the discount is settled before the
    // save.
    if (f && f->objectName() == QLatin1String("edtPercDescPed") && ganchos_.regraPercDescPed)
        ganchos_.regraPercDescPed();
    else if (f && f->objectName() == QLatin1String("edtDesconto") && ganchosItem_.regraDescontoPedido)
        ganchosItem_.regraDescontoPedido();
    btnSalvar();
}

bool TfrmCadPedidos::btnSalvar() {
    // With no order in edition there is nothing to save.
    if (!edicao_)
        return false;
    auto texto = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n))->text(); };
    CamposCabecalho c;
    c.numero = texto("wedtNoPedido");
    c.data = edtdataPedido_->dateTime();
    c.tipoPed = texto("edtTipoPed");
    c.cliente = texto("edtCliente");
    c.condPagamento = texto("edtCondPagamento");
    c.entrada = texto("edtValorEntrada");
    c.desconto = texto("edtDesconto");
    c.percDesconto = texto("edtPercDescPed");
    // The visibility flags tell the save whether the hidden fields count at all.
    c.descontoPedidoVisivel = !findChild<QWidget*>(QStringLiteral("lytDescontoPedido"))->isHidden();
    c.txComissao = texto("edtTaxaComissaoPedido");
    c.codTpMov = BuscaCodTpMov(c.tipoPed);
    c.formaPgto = texto("edtDocumento");
    c.formaPgtoVisivel = !findChild<QWidget*>(QStringLiteral("edtDocumento"))->isHidden();
    c.vendedor = texto("edtVendedor");
    c.codMapa = texto("edtCodMapa");
    c.nome = texto("EdtNome");
    c.obs = edtObservacao_->toPlainText();
    c.vrNfCol = texto("edtValor_NF_Col");
    c.noNfCol = texto("edtNo_Nf_Col");
    c.serNfCol = texto("edtSerie_nf_col");
    // The collected invoice date is set only while its editor is shown; otherwise it keeps the
    // CamposCabecalho default.
    if (edtData_nf_Col_ && edtData_nf_Col_->isVisible())
        c.dtNfCol = edtData_nf_Col_->date();
    c.totalPedido = cVrTotalPedido;

    // GravacaoPedido validates and writes; its answer may carry values to put back on the screen,
    // which is done here whether or not the save succeeded.
    const ResultadoGravacao r = GravacaoPedido(*edicao_, shell_).btnSalvar(c);
    const ResultadoValidacao& v = r.validacao;
    if (!v.vendedor.isEmpty())
        findChild<QLineEdit*>(QStringLiteral("edtVendedor"))->setText(v.vendedor);
    // A suggested payment condition is applied only when the field is blank, so a typed value is
    // never replaced.
    if (!v.condPagamento.isEmpty() && texto("edtCondPagamento").trimmed().isEmpty()) {
        findChild<QLineEdit*>(QStringLiteral("edtCondPagamento"))->setText(v.condPagamento);
        if (v.checaCondPagamento && ganchos_.checaCondPagamento)
            ganchos_.checaCondPagamento();
    }
    if (v.recalculaTotal)
        CalculaTotalPedido();
    if (!r.gravado) {
        if (!v.ok) {
            // This validation result sends the user to add a product instead of focusing a header
            // field.
            if (v.iniciaItem) {
                tcPedidos_->setCurrentWidget(tbiProdutosGrid_);
                imgIncluirProdClick();
            } else {
                if (v.paginaDados)
                    tcPedidos_->setCurrentWidget(tbiDadosPedido_);
                QWidget* foco = nullptr;
                switch (v.foco) {
                case CampoValidacao::DataPedido: foco = edtdataPedido_; break;
                case CampoValidacao::Cliente: foco = campo(CampoPedido::Cliente); break;
                case CampoValidacao::TipoPed: foco = campo(CampoPedido::TipoPed); break;
                case CampoValidacao::FormaPgto: foco = findChild<QWidget*>(QStringLiteral("edtDocumento")); break;
                case CampoValidacao::CodMapa: foco = campo(CampoPedido::CodMapa); break;
                case CampoValidacao::Desconto: foco = campo(CampoPedido::Desconto); break;
                case CampoValidacao::Nenhum: break;
                }
                if (foco)
                    foco->setFocus();
            }
        }
        // The screen stays open with its transaction: correct and save again, or cancel.
        return false;
    }
    // Only after a successful save is the last-product memory cleared and the dialog closed as
    // accepted.
    UltimoProd.clear();
    fecha(QDialog::Accepted);
    return true;
}

}  // namespace tv
