// The order header of TfrmCadPedidos: the code checks with their description
// labels, the client check, the exit handlers of the header fields, the list
// buttons and the click rules. The lookups themselves run in
// ChecagemCabecalho; this file only shows what they found.
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "core/MessageService.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/uMetodosUteis.h"
#include "lookup/fmxPesquisaGeral.h"
#include "lookup/frmxPesquisaCliente.h"
#include "orders/ChecagemCabecalho.h"
#include "orders/EdicaoPedido.h"
#include "orders/fmxCadastroPedidos.h"

namespace tv {

namespace {

// Runs a field's exit handler when the focus leaves it for another field of
// the window (not when a dialog or the window switch takes it), and the
// click rules of the header fields.
class SaidaCampos : public QObject {
public:
    // Parented to `pai`, so Qt deletes the filter together with that object. `sai` is the exit
    // action run on focus loss and `clica` is the click rule.
    SaidaCampos(QObject* pai, std::function<void(QLineEdit*)> sai, std::function<void(QLineEdit*)> clica)
        : QObject(pai), sai_(std::move(sai)), clica_(std::move(clica)) {}

    // Always returns false, so every event still reaches the edit. Objects that are not line edits
    // are passed through untouched.
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* le = qobject_cast<QLineEdit*>(o);
        if (!le)
            return false;
        if (e->type() == QEvent::FocusOut) {
            // Leaving because another window became active or a popup opened is not an exit. A
            // hidden window is also skipped, so closing the dialog runs no checks on the field
            // that had the focus.
            const auto r = static_cast<QFocusEvent*>(e)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && le->window()->isVisible())
                sai_(le);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // After the edit has placed its caret for the click.
            QTimer::singleShot(0, le, [this, le] { clica_(le); });
        }
        return false;
    }

private:
    std::function<void(QLineEdit*)> sai_;
    std::function<void(QLineEdit*)> clica_;
};

// An exception that only stops the handler (the message was already shown).
struct Abortado : std::runtime_error {
    // Caught only in edtCliente2Exit, which puts the focus back on the client without a second
    // message.
    Abortado() : std::runtime_error("Operation aborted") {}
};

}  // namespace

// Wires the header by object name, so widgets with these names must already exist under the dialog
// before this runs. One shared filter serves all twelve fields.
void TfrmCadPedidos::montaCabecalho() {
    auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
    auto botao = [this](const char* n) { return findChild<QToolButton*>(QString::fromLatin1(n)); };

    // The hooks call the same exit handlers that a focus change runs. The payment-terms hook
    // always returns true, so leaving that field never stops the caller.
    ganchos_.validaTipoPed = [this] { return edtTipoMov2Exit(); };
    ganchos_.checaCliente = [this] { return edtCliente2Exit(); };
    ganchos_.checaCondPagamento = [this] {
        edtCondPagamentoExit();
        return true;
    };

    // Parented to the dialog, which owns the filter for its whole life.
    auto* saida = new SaidaCampos(
        this,
        [this](QLineEdit* campo) {
            // A handler that moves the focus must not run the exit of the
            // field it leaves again.
            if (saindoCampo_)
                return;
            saindoCampo_ = true;
            const QString n = campo->objectName();
            // Any exception from a handler is swallowed here so that saindoCampo_ is always reset
            // below. Without that, one failure would silence every later exit.
            try {
                // Only eight of the twelve filtered fields have an exit handler. edtDesconto,
                // edtPercDescPed, edtNo_Nf_Col and edtSerie_nf_col get only the click rule.
                if (n == QLatin1String("edtCliente"))
                    edtCliente2Exit();
                else if (n == QLatin1String("edtTipoPed"))
                    edtTipoMov2Exit();
                else if (n == QLatin1String("edtCondPagamento"))
                    edtCondPagamentoExit();
                else if (n == QLatin1String("edtDocumento"))
                    edtDocumento2Exit();
                else if (n == QLatin1String("edtVendedor"))
                    edtVendedor2Exit();
                else if (n == QLatin1String("edtValor_NF_Col"))
                    edtValor_NF_ColExit();
                else if (n == QLatin1String("edtValorEntrada"))
                    edtValorEntrada2Exit();
                else if (n == QLatin1String("edtTaxaComissaoPedido"))
                    edtTaxaComissaoPedido2Exit();
            } catch (...) {
            }
            saindoCampo_ = false;
        },
        [](QLineEdit* campo) {
            // Click rule: an empty field is left alone and the client code gets its caret at the
            // end. The six named fields keep the caret where the click put it. The other five
            // filtered fields (NF value, discount value and percentage, NF number and series)
            // select their whole text.
            if (campo->text().isEmpty())
                return;
            if (campo->objectName() == QLatin1String("edtCliente"))
                campo->end(false);
            else if (campo->objectName() != QLatin1String("edtTipoPed") &&
                     campo->objectName() != QLatin1String("edtCondPagamento") &&
                     campo->objectName() != QLatin1String("edtDocumento") &&
                     campo->objectName() != QLatin1String("edtVendedor") &&
                     campo->objectName() != QLatin1String("edtValorEntrada") &&
                     campo->objectName() != QLatin1String("edtTaxaComissaoPedido"))
                campo->selectAll();
        });
    // A name with no matching edit is skipped instead of failing.
    for (const char* n : {"edtCliente", "edtTipoPed", "edtCondPagamento", "edtDocumento", "edtVendedor",
                          "edtValor_NF_Col", "edtValorEntrada", "edtTaxaComissaoPedido", "edtDesconto",
                          "edtPercDescPed", "edtNo_Nf_Col", "edtSerie_nf_col"})
        if (QLineEdit* e = le(n))
            e->installEventFilter(saida);

    // The list buttons pass the description column before the code column to listaGeral.
    // PesquisaGeral takes the code column first.
    connect(botao("btnBuscaCli"), &QToolButton::clicked, this, [this] { PesquisaCliPed(); });
    connect(botao("EditButton3"), &QToolButton::clicked, this,
            [this] { listaGeral("NOME", "CODIGO", "tipoped", "edtTipoPed", [this] { edtTipoMov2Exit(); }); });
    connect(botao("EditButton4"), &QToolButton::clicked, this, [this] {
        listaGeral("NOME_CPG", "CODIGO_CPG", "SIESTCPG", "edtCondPagamento", [this] { edtCondPagamentoExit(); });
    });
    connect(botao("EditButton6"), &QToolButton::clicked, this, [this] {
        listaGeral("DESC_DOC", "CODIGO_DOC", "SIRBDOC", "edtDocumento", [this] { edtDocumento2Exit(); });
    });
    connect(botao("EditButton2"), &QToolButton::clicked, this, [this] {
        listaGeral("NOME_VEN", "CODIGO_VEN", "VENDEDOR", "edtVendedor", [this] { edtVendedor2Exit(); });
    });
    connect(botao("btnPesqDesP"), &QToolButton::clicked, this,
            [this] { PesquisaGeral(QStringLiteral("CODIGO_DES"), QStringLiteral("NOME_DES"), QStringLiteral("SIFICDES")); });
    connect(botao("btnPesqMedP"), &QToolButton::clicked, this,
            [this] { PesquisaGeral(QStringLiteral("CODIGO_MED"), QStringLiteral("NOME_MED"), QStringLiteral("SIFICMED")); });
    connect(botao("btnPesqModP"), &QToolButton::clicked, this,
            [this] { PesquisaGeral(QStringLiteral("CODIGO_MOD"), QStringLiteral("NOME_MOD"), QStringLiteral("SIFICMOD")); });
}

void TfrmCadPedidos::listaGeral(const char* colDescricao, const char* colCodigo, const char* nmtabela,
                                const char* nomeCampo, const std::function<void()>& aoSair) {
    // `campo` is found by the given object name and handed to the lookup, which fills it and then
    // calls `aoSair`.
    auto* campo = findChild<QLineEdit*>(QString::fromLatin1(nomeCampo));
    QString erro;
    // The handler runs right after the choice; the focus change it brings
    // must not run it a second time.
    saindoCampo_ = true;
    const ResultadoPesquisa r =
        callPesquisaGeral2(shell_, QString::fromLatin1(colDescricao), QString::fromLatin1(colCodigo),
                           QString::fromLatin1(nmtabela), campo, aoSair, &erro);
    saindoCampo_ = false;
    // Only a failed lookup is reported here; a cancelled or completed choice needs nothing more.
    if (r == ResultadoPesquisa::Falhou)
        mensagens().eShowMessage(textoSituacaoAtipica(erro));
}

// ---------------------------------------------------------------- checks

bool TfrmCadPedidos::validaPesquisa2(const QString& tabela, const QString& coluna1, int /*iTamanho*/,
                                     QLabel* labelcompl, int /*tipo*/, QLineEdit* campo, const QString& coluna2) {
    // Cleared first, so a stale description never survives a failed, skipped or erroring check.
    if (labelcompl)
        labelcompl->clear();
    // A missing field, or a code that codigoDispensaBusca waives, counts as passed without any
    // lookup.
    if (!campo || codigoDispensaBusca(campo->text()))
        return true;
    const QString texto = campo->text();
    const Settings& s = shell_.settings();
    // A fresh checker is built from the data module and settings on each call, so no lookup state
    // carries over between fields.
    const ChecagemCabecalho chk(shell_.dm(), s);
    auto le = [this](const char* n) { return findChild<QLineEdit*>(QString::fromLatin1(n)); };
    auto lb = [this](const char* n) { return findChild<QLabel*>(QString::fromLatin1(n)); };
    auto descricao = [&](const QString& d) {
        if (labelcompl)
            labelcompl->setText(d);
    };
    bool naoEncontrado = false;
    QString erro;

    // Exceptions become `erro`. An error is reported but still returns true with the typed code
    // kept; only a clean "not found" returns false.
    try {
        // ITEM looks the product up by the order type in edtTipoPed. SIESTTP looks it up in the
        // client's price table, iNoTabelaPrecoCliente, which the CLIENTES case sets.
        if (tabela == QLatin1String("ITEM") || tabela == QLatin1String("SIESTTP")) {
            const bool item = tabela == QLatin1String("ITEM");
            const ProdutoChecado p = item ? chk.buscaProdutoItem(texto, le("edtTipoPed")->text())
                                          : chk.buscaProdutoTabela(texto, iNoTabelaPrecoCliente);
            // A price-type failure is reported on its own and does not stop filling the product.
            if (!p.erroTipoPreco.isEmpty())
                mensagens().ShowMessage(QStringLiteral("Erro ao consultar tipo de preço do item!"));
            erro = p.erro;
            naoEncontrado = !p.encontrado && erro.isEmpty();
            if (p.encontrado) {
                descricao(p.descricao);
                lb("lblUnidade")->setText(p.unidade);
                QString erroUni;
                uniFrac = chk.unidadeFracionada(p.unidade, &erroUni);
                // The default quantity follows the unit: "1,00" for a fractional unit, "1"
                // otherwise, with a decimal comma.
                le("edtQuantidade")->setText(uniFrac ? QStringLiteral("1,00") : QStringLiteral("1"));
                // An ITEM price goes through FormataValor; a price-table price is cut to two
                // decimals. The same text fills both the sale price and the unit price.
                const QString preco = item ? FormataValor(FormataReal(p.preco))
                                           : FormataDecimais(FormataReal(p.preco), 2);
                le("edtPrecoVenda")->setText(preco);
                le("edtVrUnitario")->setText(preco);
            }
            if (item && p.encontrado) {
                // Weight is rounded to two decimals by formatting and parsing again; an unreadable
                // result becomes 0.
                peso = LeNumero(FormataDecimais(FormataReal(p.peso), 2)).value_or(0);
                le("edtPeso")->setText(FormataNumero(peso, kFmtValorGrade));
                Qtdcaixa = p.qtdCaixa;
                le("edtQtdCaixa")->setText(FormataNumero(Qtdcaixa, kFmtValorGrade));
                auto* caixas = findChild<QWidget*>(QStringLiteral("lytCamposUnidades"));
                if (copiaFoca) {
                    // Example: Qtdcaixa 12 and unit "kg" show the box fields and set the quantity
                    // to 12, read-only. A box count of 0, or any other unit, hides them and leaves
                    // the quantity editable.
                    const bool porCaixa = Qtdcaixa > 0 && p.unidade.toUpper() == QLatin1String("KG");
                    caixas->setVisible(porCaixa);
                    le("edtVirtualUnid")->setVisible(porCaixa);
                    le("edtQuantidade")->setReadOnly(porCaixa);
                    if (porCaixa)
                        le("edtQuantidade")->setText(FormataNumero(Qtdcaixa, kFmtValorGrade));
                } else {
                    caixas->setVisible(false);
                }
                // The maximum discount is kept only with copiaFoca and a positive value;
                // otherwise, or when the conversion fails, it is zero.
                desc_max = Currency::tryDeDouble(copiaFoca && p.descMax > 0 ? p.descMax : 0).value_or(Currency());
                le("edtSaldoAtual")->setText(FormataDecimais(FormataReal(p.saldo), 2));
            }
            // A price-table product without copiaFoca hides all the box and virtual-unit widgets.
            if (!item && !copiaFoca) {
                findChild<QWidget*>(QStringLiteral("lytCamposUnidades"))->setVisible(false);
                for (const char* n : {"edtVirtualUnid", "edtQtdCaixa", "lblUnid"})
                    findChild<QWidget*>(QString::fromLatin1(n))->setVisible(false);
            }
        } else if (tabela == QLatin1String("CLIENTES")) {
            const ClienteChecado c = chk.checaCliente(texto);
            // lbCnpjcpf and lbTabelaPreco are not cleared here; they are only overwritten when a
            // client is found.
            for (const char* n : {"lblNomeCliente", "lblNomeFantCli", "lblenderecoCliente", "lblCidadeCliente",
                                  "lblBairroCliente", "lblCNPJCPFCliente", "lblInscricaoEstatudalCliente"})
                lb(n)->clear();
            erro = c.erro;
            auto* edtCliente = le("edtCliente");
            auto* perc = le("edtPercDescPed");
            auto* valor = le("edtDesconto");
            auto imagensDesconto = [&](bool v) {
                for (const char* n : {"imgMenosDescPedido", "imgMaisDescPedido"})
                    findChild<QWidget*>(QString::fromLatin1(n))->setVisible(v);
            };
            // When the lookup errors, nothing below runs: the previous client's discount and
            // permissions stay and the check returns true.
            if (!c.encontrado) {
                if (c.erro.isEmpty()) {
                    // A clean miss resets the order data and opens both discount fields at 0,0000.
                    LimpaDadosPedidos();
                    perc->setText(QStringLiteral("0,0000"));
                    for (QLineEdit* e : {perc, valor}) {
                        e->setReadOnly(false);
                        e->setEnabled(true);
                    }
                    imagensDesconto(true);
                    // No client, no sale: a previous client's permission
                    // must not keep the item pages open.
                    PermiteVenda = false;
                    edtCliente->setFocus();
                    naoEncontrado = true;
                }
            } else {
                // Resetting to 1 makes verificaPedidosCliete show its recent-order warning once
                // per client. The first warning moves the counter to 2 and shows it; later ones
                // move it to 3, 4 and stay silent.
                ContMensagem = 1;
                lb("lblNomeCliente")->setText(c.textos.nome);
                lb("lblNomeFantCli")->setText(c.textos.fantasia);
                lb("lblenderecoCliente")->setText(c.textos.endereco);
                lb("lblCidadeCliente")->setText(c.textos.cidade);
                lb("lblBairroCliente")->setText(c.textos.bairro);
                lb("lbCnpjcpf")->setText(c.textos.legendaDocumento);
                lb("lblCNPJCPFCliente")->setText(c.textos.documento);
                lb("lblInscricaoEstatudalCliente")->setText(c.textos.contato);

                iNoTabelaPrecoCliente = c.tabelaPreco;
                lb("lbTabelaPreco")->setText(QString::number(c.tabelaPreco));
                // The product list is reopened with the flag that says whether prices come from
                // the client's table.
                if (ganchos_.abreProdutos)
                    ganchos_.abreProdutos(s.bTAB_PRECOCliente);
                if (s.bTAB_PRECOCliente && c.tabelaSemProdutos)
                    mensagens().eShowMessage(kMsgSemProdutosTabela);

                const PermissaoVenda& p = c.permissao;
                // Kept for edtCliente2Exit, which shows it once and clears it.
                sMensagemClienteBloqueado = p.mensagem;
                PermiteVenda = p.permiteVenda;
                // VendaSoAvista changes only when the permission gives a value; otherwise the
                // previous client's setting stays.
                if (p.vendaSoAvista)
                    VendaSoAvista = *p.vendaSoAvista;
                // Cash-only terms force payment code "1" with its label before the proposal below
                // is computed.
                if (p.condPagamentoAVista) {
                    le("edtCondPagamento")->setText(QStringLiteral("1"));
                    lb("lblDescCondPgto")->setText(QStringLiteral("A Vista"));
                }
                if (p.focaCliente)
                    edtCliente->setFocus();

                const DescontoCliente& d = c.desconto;
                // A percentage the previous client imposed is not this
                // client's: it goes when the fields open again.
                const bool estavaTravado = !perc->isEnabled();
                if (d.percentual)
                    perc->setText(*d.percentual);
                else if (estavaTravado && !d.travado)
                    perc->setText(QStringLiteral("0,0000"));
                if (d.valor)
                    valor->setText(*d.valor);
                // Both discount fields lock or open together, and the plus/minus images follow the
                // percentage field.
                for (QLineEdit* e : {perc, valor}) {
                    e->setReadOnly(d.travado);
                    e->setEnabled(!d.travado);
                }
                imagensDesconto(perc->isEnabled());

                auto* cond = le("edtCondPagamento");
                // condPagamentoProposta returns a code only when one should replace the current
                // text; otherwise the field is kept.
                if (const auto t = condPagamentoProposta(iOpcao, VendaSoAvista, cond->text(), c.codPgCli))
                    cond->setText(*t);

                // The client's note is shown last, after every field is filled.
                if (!c.obs.isEmpty())
                    mensagens().eShowMessage(c.obs);
            }
        } else if (tabela.toUpper() == QLatin1String("TIPOPED")) {
            const Busca b = chk.buscaTipoPed(tabela, coluna1, coluna2, texto, iOpcao);
            erro = b.erro;
            descricao(b.descricao);
            // An inactive order type only warns; whether it passes depends on `encontrado` alone.
            if (b.inativo)
                mensagens().eShowMessage(kMsgTipoPedidoInativo);
            naoEncontrado = !b.encontrado && erro.isEmpty();
        } else {
            // Covers payment terms, documents, salespeople and any other plain code/description
            // table.
            const Busca b = chk.buscaGenerica(tabela, coluna1, coluna2, texto);
            erro = b.erro;
            descricao(b.descricao);
            naoEncontrado = !b.encontrado && erro.isEmpty();
        }
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }

    // An error is reported before a miss. Both can show only if a lookup returned an error and no
    // record at the same time.
    if (!erro.isEmpty())
        mensagens().eShowMessage(textoSituacaoAtipica(erro));
    if (naoEncontrado) {
        // The table name is appended to the fixed message, and the field is emptied so the user
        // must type again.
        mensagens().eShowMessage(kMsgNenhumRegistro + tabela);
        campo->clear();
        if (labelcompl)
            labelcompl->clear();
        campo->setFocus();
        return false;
    }
    return true;
}

QString TfrmCadPedidos::BuscaCodTpMov(const QString& sTipoPed) {
    QString erro;
    // Passes an empty second argument. The result is returned even when an error was shown.
    const QString r = ChecagemCabecalho(shell_.dm(), shell_.settings())
                          .BuscaCodTpMov(sTipoPed, QString(), &erro);
    if (!erro.isEmpty())
        mensagens().eShowMessage(QStringLiteral("BuscaCodTpMov:\r") + erro);
    return r;
}

QString TfrmCadPedidos::checaRegUnicTabSecundarias(const QString& sTabela, const QString& sCampo) {
    QString valor, erro;
    // On failure an empty string is returned, the same as an empty stored value, so callers cannot
    // tell the two apart.
    if (!RepositorioPedido(shell_.dm()).valorRegistroUnico(sTabela, sCampo, &valor, &erro)) {
        mensagens().eShowMessage(textoSituacaoAtipica(erro));
        return {};
    }
    return valor;
}

void TfrmCadPedidos::verificaPedidosCliete(const QString& codigo) {
    QString erro;
    // hojeCabecalho, when valid, replaces today's date.
    const QDate hoje = hojeCabecalho.isValid() ? hojeCabecalho : QDate::currentDate();
    const auto p = ChecagemCabecalho(shell_.dm(), shell_.settings()).verificaPedidosCliete(codigo, hoje, &erro);
    if (!erro.isEmpty()) {
        mensagens().eShowMessage(textoSituacaoAtipica(erro));
        return;
    }
    // No recent order means no warning and no counter change.
    if (!p)
        return;
    ++ContMensagem;
    if (ContMensagem == 2)
        mensagens().eShowMessage(p->mensagem);
}

// ---------------------------------------------------------------- exits

bool TfrmCadPedidos::edtCliente2Exit() {
    auto* edtCliente = findChild<QLineEdit*>(QStringLiteral("edtCliente"));
    auto lb = [this](const char* n) { return findChild<QLabel*>(QString::fromLatin1(n)); };
    try {
        // A waived code clears the client labels and the discount percentage without checking
        // anything. lblNomeCliente is not in this list.
        if (codigoDispensaBusca(edtCliente->text())) {
            for (const char* n : {"lblNomeFantCli", "lblenderecoCliente", "lblCidadeCliente", "lblBairroCliente",
                                  "lblCNPJCPFCliente", "lblInscricaoEstatudalCliente"})
                lb(n)->clear();
            findChild<QLineEdit*>(QStringLiteral("edtPercDescPed"))->clear();
            return true;
        }
        // In inclusion the payment code is set to "0" first, so validaPesquisa2 can then put in
        // "1" or its proposal.
        if (iOpcao == kModoInclusao)
            findChild<QLineEdit*>(QStringLiteral("edtCondPagamento"))->setText(QStringLiteral("0"));
        bool ok = validaPesquisa2(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO_CLI"), 0, lb("lblNomeCliente"),
                                  0, edtCliente, QStringLiteral("NOME_CLI"));
        // A pending blocked-client message turns a failed check into success, so the message is
        // shown and the pages follow PermiteVenda.
        if (!ok && !sMensagemClienteBloqueado.isEmpty())
            ok = true;
        auto pagina = [this](const char* n) {
            return tcPedidos_->indexOf(findChild<QWidget*>(QString::fromLatin1(n)));
        };
        if (ok) {
            if (!sMensagemClienteBloqueado.isEmpty()) {
                const QString m = sMensagemClienteBloqueado;
                sMensagemClienteBloqueado.clear();
                mensagens().eShowMessage(m);
            }
            if (PermiteVenda) {
                // A code that is blank after trimming opens the client lookup instead.
                if (edtCliente->text().trimmed().isEmpty()) {
                    PesquisaCliPed();
                } else {
                    // The product filter tab is hidden when prices come from the client's table.
                    tbcInclusaoProd_->setTabVisible(
                        tbcInclusaoProd_->indexOf(findChild<QWidget*>(QStringLiteral("TabFiltroProdutos"))),
                        !shell_.settings().bTAB_PRECOCliente);
                    // The recent-order warning runs only when a new order is being taken.
                    if (iOpcao == kModoInclusao)
                        verificaPedidosCliete(edtCliente->text().trimmed());
                }
            }
        } else {
            for (const char* n : {"tbiProdutosGrid", "tabOutros", "TabCadastroProd"})
                tcPedidos_->setTabEnabled(pagina(n), false);
            edtCliente->setFocus();
        }
        // Runs after both branches, so these pages end enabled exactly when PermiteVenda is true,
        // whatever was disabled above.
        for (const char* n : {"tbiProdutos", "tbiProdutosGrid", "tabOutros", "TabCadastroProd"})
            tcPedidos_->setTabEnabled(pagina(n), PermiteVenda);
        // Cleared on every path that gets here, so no message leaks into the next client.
        sMensagemClienteBloqueado.clear();
        return ok;
    } catch (const Abortado&) {
        edtCliente->setFocus();
        return false;
    } catch (const std::exception& e) {
        mensagens().eShowMessage(QStringLiteral("Erro ao preencher campos do Cliente ") + QString::fromUtf8(e.what()));
        edtCliente->setFocus();
        return false;
    }
}

// validaPesquisa2 lets a waived code through. The second test below makes the order type
// mandatory: it returns to the data page and gives the field the focus.
bool TfrmCadPedidos::edtTipoMov2Exit() {
    auto* campo = findChild<QLineEdit*>(QStringLiteral("edtTipoPed"));
    if (!validaPesquisa2(QStringLiteral("tipoped"), QStringLiteral("CODIGO"), 0,
                         findChild<QLabel*>(QStringLiteral("lblDescTipoPed")), 0, campo, QStringLiteral("NOME"))) {
        campo->setFocus();
        return false;
    }
    if (codigoDispensaBusca(campo->text())) {
        mensagens().eShowMessage(QStringLiteral("Código do Tipo de Pedido não preenchido ou com valor invalido!"));
        tcPedidos_->setCurrentWidget(tbiDadosPedido_);
        campo->setFocus();
        return false;
    }
    return true;
}

void TfrmCadPedidos::edtCondPagamentoExit() {
    auto* campo = findChild<QLineEdit*>(QStringLiteral("edtCondPagamento"));
    // An empty code is neither checked nor followed by any focus move.
    if (campo->text().isEmpty())
        return;
    if (!validaPesquisa2(QStringLiteral("SIESTCPG"), QStringLiteral("CODIGO_CPG"), 0,
                         findChild<QLabel*>(QStringLiteral("lblDescCondPgto")), 0, campo, QStringLiteral("NOME_CPG")))
        campo->setFocus();
    // In copiaFoca inclusion with no item yet, the surcharge and unit-price fields and their
    // buttons open, and the item editor page is shown. This needs a current edicao_.
    if (copiaFoca && iOpcao == kModoInclusao && edicao_ && edicao_->modelo().nItens() == 0) {
        for (const char* n : {"edtAcrecimoProdutoPerc", "edtVrUnitario"}) {
            auto* e = findChild<QLineEdit*>(QString::fromLatin1(n));
            e->setReadOnly(false);
            e->setEnabled(true);
        }
        for (const char* n : {"imgAcreMais", "imgAcreMenos", "imgAcreVrUnit", "imgDecrVrunit"})
            findChild<QWidget*>(QString::fromLatin1(n))->setEnabled(true);
        tcPedidos_->setCurrentWidget(TabCadastroProd_);
    }
    // Every non-empty case ends here, after a failed check too, so this focus replaces the one set
    // above.
    findChild<QWidget*>(QStringLiteral("edtParaFocoDados"))->setFocus();
}

bool TfrmCadPedidos::edtDocumento2Exit() {
    return validaPesquisa2(QStringLiteral("SIRBDOC"), QStringLiteral("CODIGO_DOC"), 0,
                           findChild<QLabel*>(QStringLiteral("lblDescTipoDoc")), 0,
                           findChild<QLineEdit*>(QStringLiteral("edtDocumento")), QStringLiteral("DESC_DOC"));
}

bool TfrmCadPedidos::edtVendedor2Exit() {
    // The description column name is passed with its mixed case as written.
    return validaPesquisa2(QStringLiteral("VENDEDOR"), QStringLiteral("CODIGO_VEN"), 0,
                           findChild<QLabel*>(QStringLiteral("lblNomeVendedor")), 0,
                           findChild<QLineEdit*>(QStringLiteral("edtVendedor")), QStringLiteral("Nome_ven"));
}

void TfrmCadPedidos::edtValor_NF_ColExit() {
    auto* e = findChild<QLineEdit*>(QStringLiteral("edtValor_NF_Col"));
    // Reformats the typed amount in place; no lookup.
    e->setText(FormataValor(e->text()));
}

void TfrmCadPedidos::edtValorEntrada2Exit() {
    // ValidaValor works on the field itself; then the order total is recomputed through the hook,
    // when one is set.
    ValidaValor(findChild<QLineEdit*>(QStringLiteral("edtValorEntrada")));
    if (ganchos_.calculaTotalPedido)
        ganchos_.calculaTotalPedido();
}

void TfrmCadPedidos::edtTaxaComissaoPedido2Exit() {
    // Only the value format is checked; the total is not recomputed.
    ValidaValor(findChild<QLineEdit*>(QStringLiteral("edtTaxaComissaoPedido")));
}

// ---------------------------------------------------------------- lookups

void TfrmCadPedidos::PesquisaCliPed() {
    auto* edtCliente = findChild<QLineEdit*>(QStringLiteral("edtCliente"));
    try {
        // Created once, parented to the dialog and reused on later calls. The connection is made
        // only that once, so a choice writes the code and name a single time.
        if (!pesquisaCli_) {
            pesquisaCli_ = new TfrmPesquisaCli(shell_, this);
            connect(pesquisaCli_, &TfrmPesquisaCli::clienteEscolhido, this,
                    [this, edtCliente](const QString& codigo, const QString& nome) {
                        edtCliente->setText(codigo);
                        findChild<QLabel*>(QStringLiteral("lblNomeFantCli"))->setText(nome);
                    });
        }
        // Saved and restored rather than set to false, because this also runs from inside
        // edtCliente2Exit, whose guard must survive.
        const bool antes = saindoCampo_;
        saindoCampo_ = true;
        pesquisaCli_->executa();
        saindoCampo_ = antes;
        // The checks are called directly rather than through the focus filter, which the guard
        // would block. With no code chosen, the focus simply returns to the client.
        if (!edtCliente->text().trimmed().isEmpty()) {
            edtCliente2Exit();
            edtCondPagamentoExit();
        } else {
            edtCliente->setFocus();
        }
    } catch (const std::exception& e) {
        mensagens().eShowMessage(QStringLiteral("Erro ao Pesquisar o Cliente: ") + QString::fromUtf8(e.what()));
    }
}

QString TfrmCadPedidos::PesquisaGeral(const QString& colCodigo, const QString& colDescricao, const QString& nmtabela) {
    // A new dialog on the stack each call, sized to the main window when there is one.
    TfrmPesquisaGeral dlg(shell_, colDescricao, colCodigo, nmtabela, this);
    if (QWidget* p = shell_.janelaPrincipal())
        dlg.resize(p->size());
    // When the query cannot open, the reason is shown and no dialog appears.
    if (!dlg.AbreConsulta()) {
        mensagens().eShowMessage(textoSituacaoAtipica(dlg.erro()));
        return {};
    }
    const bool antes = saindoCampo_;
    saindoCampo_ = true;
    const int r = dlg.executa();
    saindoCampo_ = antes;
    // Cancelling writes nothing.
    if (r != QDialog::Accepted)
        return {};
    // Only these three tables have a destination; a choice from any other table is discarded.
    const struct {
        const char *tabela, *campo, *label;
    } destinos[] = {
        {"SIFICMED", "edtMedidaP", "lblDescMed"},
        {"SIFICMOD", "edtModelo", "lblDescMod"},
        {"SIFICDES", "edtDesenho", "lblDescDes"},
    };
    for (const auto& d : destinos)
        if (nmtabela == QLatin1String(d.tabela)) {
            findChild<QLineEdit*>(QString::fromLatin1(d.campo))->setText(dlg.retorno());
            findChild<QLabel*>(QString::fromLatin1(d.label))->setText(dlg.descRet());
        }
    // Returns an empty string on every path; the choice reaches the screen only through the fields
    // filled above.
    return {};
}

}  // namespace tv
