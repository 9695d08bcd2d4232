/*
 * Implements the client lookup dialog, a two-page tab with a client list and a list of cities
 * whose switches narrow the client list. The first showing defines the client columns, adding
 * CLI_SEMMOV when the local CLIENTES table has it, and loads every client. Changing pages carries
 * the selection across. Leaving the city page collects the ticked cities into cidades_ and reloads
 * the clients with a bound IN list. Entering it restores the ticks from cidades_ and then empties
 * it. Confirma emits the chosen code and trade name and closes; Retorna clears them.
 */
#include "lookup/frmxPesquisaCliente.h"

#include <QApplication>
#include <QHeaderView>
#include <QShowEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/MessageService.h"
#include "core/Shell.h"
#include "data/LiteraisSql.h"
#include "data/sdm.h"
#include "grid/Grade.h"

namespace tv {

namespace {

constexpr int kLarguraCodigo = 60;
constexpr int kLarguraSemMov = 80;
constexpr int kLarguraChave = 60;

const QString kCampoFiltro = QStringLiteral("filtro");
const QString kCampoCidade = QStringLiteral("CIDADE");

// Builds one tab page: the search box on top and the grid taking all the remaining height, with no
// margins or spacing.
QWidget* pagina(QWidget* pai, CaixaPesquisa* caixa, Grade* grade) {
    auto* p = new QWidget(pai);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(caixa);
    l->addWidget(grade, 1);
    return p;
}

}  // namespace

TfrmPesquisaCli::TfrmPesquisaCli(Shell& shell, QWidget* parent)
    : DialogoPesquisa(shell, QStringLiteral("Pesquisa Cliente"), parent), abas_(new QTabWidget(this)),
      clientes_(new GradeModelo(this)), cidadesModelo_(new GradeModelo(this)), gridClientes_(new Grade(this)),
      gridCidades_(new Grade(this)) {
    setObjectName(QStringLiteral("TfrmPesquisaCli"));
    gridClientes_->setObjectName(QStringLiteral("gridClientes"));
    gridCidades_->setObjectName(QStringLiteral("gridCidades"));
    abas_->setObjectName(QStringLiteral("TabControl1"));

    // The filtro column holds each city's switch; its header is "Filtro" and it is marked with the
    // chave flag.
    ColunaGrade chave(kCampoFiltro, QStringLiteral("Filtro"), kLarguraChave);
    chave.chave = true;
    cidadesModelo_->defineColunas({chave, {kCampoCidade, QStringLiteral("Cidade"), 300}});
    clientes_->defineLeituraEmEtapas(GradeModelo::kPaginaTela);
    gridClientes_->defineModelo(clientes_);
    gridCidades_->defineModelo(cidadesModelo_);
    // The city list only serves to tick its switches.
    gridCidades_->horizontalHeader()->setSectionsMovable(false);

    pesquisaClientes_ = new CaixaPesquisa(clientes_, {QStringLiteral("CODIGO_CLI"), QStringLiteral("FANT_CLI")},
                                          ModoPesquisa::Qualquer, this);
    // The city search only looks at the city name, never at the switch column.
    pesquisaCidades_ = new CaixaPesquisa(cidadesModelo_, {kCampoCidade}, ModoPesquisa::Qualquer, this);
    pesquisaClientes_->setObjectName(QStringLiteral("edtPesquisaClientes"));
    pesquisaCidades_->setObjectName(QStringLiteral("edtPesquisaCidades"));

    abas_->addTab(pagina(abas_, pesquisaClientes_, gridClientes_), QStringLiteral("Clientes"));
    abas_->addTab(pagina(abas_, pesquisaCidades_, gridCidades_), QStringLiteral("Filtro"));
    abas_->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 120px; min-height: 30px; font-size: 14px; }"));
    raiz_->addWidget(abas_, 1);
    // Every page change, whether a click or mostraPagina, goes through TabControlChange, which
    // carries the city selection between pages.
    connect(abas_, &QTabWidget::currentChanged, this, [this](int p) {
        if (!mudandoPagina_)
            TabControlChange(p);
    });

    acompanhaGrade(gridClientes_);
    acompanhaGrade(gridCidades_);
    // Activating a client row confirms it; this is the usual way a choice is made.
    connect(gridClientes_, &Grade::linhaAtivada, this, [this](int) { Confirma(); });
    // A double-click on a city confirms the current client too.
    connect(gridCidades_, &QAbstractItemView::doubleClicked, this, [this] { Confirma(); });

    ajustaTamanho(true);
}

int TfrmPesquisaCli::executa() { return exec(); }

// Each error text is wrapped by textoSituacaoAtipica and shown through the message service.
void TfrmPesquisaCli::erro(const QString& texto) { mensagens().eShowMessage(textoSituacaoAtipica(texto)); }

bool TfrmPesquisaCli::CarregaListaClientes() {
    aplicaTema();
    bool ok = true;
    // Only the first call sets up the columns and reads the list. Later showings keep the list,
    // its filter and the selected cities.
    if (!clientes_->carregado()) {
        // A failed or refused import leaves the local file closed.
        if (!shell_.dm().conLite().isOpen())
            shell_.dm().abreConLite();
        // Whether the local CLIENTES table has CLI_SEMMOV decides both the extra centred column
        // here and the extra select field in abreClientes.
        semMov_ = shell_.dm().ChecaCampoTabelaLocal(QStringLiteral("CLIENTES"), QStringLiteral("CLI_SEMMOV"));
        QList<ColunaGrade> cols{{QStringLiteral("CODIGO_CLI"), QStringLiteral("Código"), kLarguraCodigo},
                                {QStringLiteral("FANT_CLI"), QStringLiteral("Nome Fantasia"), 300}};
        if (semMov_) {
            ColunaGrade sm(QStringLiteral("CLI_SEMMOV"), QStringLiteral("Sem Mov."), kLarguraSemMov);
            sm.alinhamento = Qt::AlignCenter;
            cols.append(sm);
        }
        clientes_->defineColunas(cols);
        ok = abreClientes(true);
        // The city search box belongs to the Filtro page; entraFiltro shows it again.
        pesquisaCidades_->hide();
    }
    ajustaColunas();
    // Each showing starts on the client page. The page change runs entraClientes, which reloads
    // the clients with the cities still switched on.
    mostraPagina(Clientes);
    gridClientes_->setFocus();
    // When the list was already loaded, nothing was read and the result is true.
    return ok;
}

bool TfrmPesquisaCli::abreClientes(bool primeira) {
    QString sql;
    QVariantList valores;
    // The leading comma lets the field be appended directly after the fixed list, or left out when
    // the column is absent.
    const QString semMov = semMov_ ? QStringLiteral(", CLI_SEMMOV ") : QString();
    if (primeira) {
        sql = QStringLiteral("select CODIGO_CLI, FANT_CLI") + semMov + QStringLiteral("\n FROM CLIENTES\n ORDER BY FANT_CLI");
    } else {
        sql = QStringLiteral("select CODIGO_CLI, FANT_CLI, CIDADE_CLI") + semMov + QStringLiteral(" from CLIENTES");
        // The kept text is read back into names, each bound to its own "?".
        const QStringList nomes = leLiterais(cidades_);
        // With no city switched on there is no WHERE, so every client is listed. Example: ticking
        // two cities gives "Where CIDADE_CLI in (" followed by two markers and ")", with the two
        // names bound in order.
        if (!nomes.isEmpty()) {
            sql += QStringLiteral(" Where CIDADE_CLI in (") + marcadores(nomes.size()) + QStringLiteral(")");
            for (const QString& n : nomes)
                valores.append(n);
        }
        sql += QStringLiteral(" order by FANT_CLI");
    }
    QString e;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The model is read in stages of one screen page, a mode set in the constructor.
    const bool ok = clientes_->carrega(shell_.dm().conLite(), sql, valores, &e);
    // The search text typed before stays in force over the new list.
    if (ok && !pesquisaClientes_->edit()->text().isEmpty())
        clientes_->defineFiltro(pesquisaClientes_->edit()->text(),
                                {QStringLiteral("CODIGO_CLI"), QStringLiteral("FANT_CLI")}, ModoPesquisa::Qualquer);
    QApplication::restoreOverrideCursor();
    // The city column joins the list: the columns were laid out anew.
    ajustaColunas();
    if (!ok) {
        erro(e);
        return false;
    }
    return true;
}

bool TfrmPesquisaCli::abreCidades() {
    QString e;
    // null as filtro starts every switch off, and grouping gives one row per distinct city,
    // ordered by name.
    if (!cidadesModelo_->carrega(shell_.dm().conLite(),
                                 QStringLiteral(" select null as filtro, cidade_cli CIDADE from clientes \n"
                                                " group by cidade_cli \n"
                                                " order by cidade_cli "),
                                 {}, &e)) {
        erro(e);
        return false;
    }
    return true;
}

void TfrmPesquisaCli::TabControlChange(int p) {
    // Only index 1 counts as the Filtro page; any other index is treated as the client page.
    if (p == Filtro)
        entraFiltro();
    else
        entraClientes();
}

void TfrmPesquisaCli::entraFiltro() {
    pesquisaClientes_->hide();
    pesquisaCidades_->show();
    const QStringList escolhidas = leLiterais(cidades_);
    // When the city rows are already loaded, only the switches of the kept cities are turned on.
    // Otherwise the rows are read again, with every switch off.
    if (!escolhidas.isEmpty() && cidadesModelo_->carregado()) {
        // The cities of the list in force are the ones switched on.
        const int chave = cidadesModelo_->colunaDe(kCampoFiltro);
        const int cidade = cidadesModelo_->colunaDe(kCampoCidade);
        for (int i = 0; i < cidadesModelo_->rowCount(); ++i)
            if (escolhidas.contains(cidadesModelo_->valor(i, cidade).toString()))
                cidadesModelo_->defineValor(i, chave, true);
    } else {
        abreCidades();
    }
    if (cidadesModelo_->rowCount() > 0)
        gridCidades_->setCurrentIndex(cidadesModelo_->index(0, 1));
    // While this page is open cidades_ is empty; entraClientes rebuilds it from the switches when
    // the page is left.
    cidades_.clear();
}

void TfrmPesquisaCli::entraClientes() {
    // A hidden search box keeps no filter: every city row counts below.
    pesquisaCidades_->edit()->clear();
    pesquisaCidades_->hide();
    pesquisaClientes_->show();
    QStringList nomes;
    const int chave = cidadesModelo_->colunaDe(kCampoFiltro);
    const int cidade = cidadesModelo_->colunaDe(kCampoCidade);
    for (int i = 0; i < cidadesModelo_->rowCount(); ++i)
        if (cidadesModelo_->valor(i, chave).toBool())
            nomes.append(cidadesModelo_->valor(i, cidade).toString());
    // The ticked names become the kept text, and abreClientes reads that text back to bind one
    // name per marker.
    cidades_ = listaLiterais(nomes);
    // The client list is reloaded on every return to this page, even when no city is switched on.
    abreClientes(false);
    gridClientes_->setFocus();
}

void TfrmPesquisaCli::Confirma() {
    const int linha = gridClientes_->linhaAtual();
    if (linha < 0)
        return;  // nothing listed: there is no choice to return
    // Both values come from the current row of the client model, which may be filtered by the
    // search box.
    nome_ = clientes_->valor(linha, QStringLiteral("FANT_CLI")).toString();
    codigo_ = clientes_->valor(linha, QStringLiteral("CODIGO_CLI")).toString();
    // The signal is emitted before closing, so connected slots run while the dialog still exists.
    emit clienteEscolhido(codigo_, nome_);
    fecha(Accepted);
}

void TfrmPesquisaCli::Retorna() {
    codigo_.clear();
    nome_.clear();
    fecha(Rejected);
}

TfrmPesquisaCli::Pagina TfrmPesquisaCli::paginaAtual() const { return Pagina(abas_->currentIndex()); }

void TfrmPesquisaCli::mostraPagina(Pagina p) { abas_->setCurrentIndex(p); }

CaixaPesquisa* TfrmPesquisaCli::caixaAtual() const {
    // The search box in use follows the page: the city search on Filtro, the client search
    // otherwise.
    return paginaAtual() == Filtro ? pesquisaCidades_ : pesquisaClientes_;
}

// Only the Clientes page reports true; on the Filtro page it is false.
bool TfrmPesquisaCli::enterConfirma() const { return paginaAtual() == Clientes; }

void TfrmPesquisaCli::showEvent(QShowEvent* e) {
    DialogoPesquisa::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show requested by the program reloads.
    if (!e->spontaneous())
        CarregaListaClientes();
}

void TfrmPesquisaCli::resizeEvent(QResizeEvent* e) {
    DialogoPesquisa::resizeEvent(e);
    ajustaColunas();
}

void TfrmPesquisaCli::ajustaColunas() {
    gridCidades_->setColumnWidth(0, kLarguraChave);
    // The city name takes the width left after the switch column. At width 600 that is 600 - 60 -
    // 20 = 520, and never below 100.
    gridCidades_->setColumnWidth(1, std::max(100, width() - kLarguraChave - 20));
    const int fant = clientes_->colunaDe(QStringLiteral("FANT_CLI"));
    // Before the client columns are defined there is no FANT_CLI column, so only the city widths
    // are set.
    if (fant < 0)
        return;
    gridClientes_->setColumnWidth(clientes_->colunaDe(QStringLiteral("CODIGO_CLI")), kLarguraCodigo);
    // With CLI_SEMMOV shown, a dialog 600 wide gives the trade name 600 - 60 - 80 - 40 = 420;
    // without it, 600 - 60 - 20 = 520.
    const int resto = semMov_ ? width() - kLarguraCodigo - kLarguraSemMov - 40 : width() - kLarguraCodigo - 20;
    gridClientes_->setColumnWidth(fant, std::max(100, resto));
}

}  // namespace tv
