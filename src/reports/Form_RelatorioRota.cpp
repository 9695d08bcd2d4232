/*
 * A modal dialog that walks the user through three tabs: tick routes, tick the towns of those
 * routes, then list the matching clients read from the local connection. Switching tabs drives the
 * loading, since each tab rebuilds its list from the ticks on the tabs before it; vaiPara marks
 * switches made by the code so they load nothing. The ticked routes and towns are written to the
 * shared lembradas_, which later pre-ticks towns. The grid on screen can be exported to a file,
 * and the grids size their columns to content and stretch the name columns to the window.
 */
#include "reports/Form_RelatorioRota.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Faixas.h"
#include "core/Janela.h"
#include "core/MessageService.h"
#include "core/Shell.h"
#include "data/LiteraisSql.h"
#include "data/sdm.h"

#include <algorithm>

namespace tv {

namespace {

// Lists only routes that have clients; the join yields one row per client, and the group by folds
// them back to one per route.
const QString kSqlRotas = QStringLiteral(
    "  select CODIGO_ROT,NOME_ROT from SIESTROT\n"
    "  inner join CLIENTES on  rota_cli  = codigo_rot\n"
    "  group by codigo_rot,nome_rot\n"
    "  order by codigo_rot");

// Builds the tick column that sits first in the route and town models; column 0 is read and
// written as the selection flag everywhere in this file.
ColunaGrade chave(const QString& campo, int largura) {
    ColunaGrade c(campo, QStringLiteral("Seleção"), largura);
    c.chave = true;
    return c;
}

// Wait cursor while a list is read or written.
class CursorEspera {
public:
    // Override cursors stack in Qt, so each construction is paired with exactly one restore in the
    // destructor, even when the guarded load fails; copying is deleted so no copy can restore
    // twice.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

// Width of a typical value of a column: nine rows in ten are no wider.
int larguraTipica(const Grade* g, int coluna) {
    const QAbstractItemModel* m = g->model();
    // At most 2000 rows are measured, which bounds the cost on long client lists.
    const int n = std::min(m->rowCount(), 2000);
    if (n == 0)
        return 0;
    const QFontMetrics fm(g->font());
    QList<int> larguras;
    larguras.reserve(n);
    // Measured with the grid's own font on the display text, so the result matches what the cells
    // draw.
    for (int r = 0; r < n; ++r)
        larguras.append(fm.horizontalAdvance(m->index(r, coluna).data(Qt::DisplayRole).toString()));
    std::sort(larguras.begin(), larguras.end());
    // Takes the 90th-percentile width: with 11 rows the index is (11-1)*9/10 = 9, the tenth
    // smallest; with 5 rows it is 4*9/10 = 3; with one row, 0.
    return larguras.at((larguras.size() - 1) * 9 / 10);
}

}  // namespace

// Builds the models, grids, title band, tabs and status line, then loads the routes and every
// town; the client tab stays hidden until a client list has been read.
TFrmRelatorioRota::TFrmRelatorioRota(Shell& shell, SelecoesRota& lembradas, QWidget* parent)
    : QDialog(parent), shell_(shell), lembradas_(lembradas), rotas_(new GradeModelo(this)), cidades_(new GradeModelo(this)),
      clientes_(new GradeModelo(this)), gridRota_(new Grade(this)), wdtgrdCidade_(new Grade(this)),
      gridClientes_(new Grade(this)), abas_(new QTabWidget(this)) {
    setWindowTitle(QStringLiteral("Relatório Rota"));
    setModal(true);

    // CODIGO_ROT and cidade_cli are later looked up by name to read the selections, so renaming
    // them here breaks those reads.
    rotas_->defineColunas({chave(QStringLiteral("selRota"), 50),
                           {QStringLiteral("CODIGO_ROT"), QStringLiteral("Código"), 100},
                           {QStringLiteral("NOME_ROT"), QStringLiteral("Rota"), 300}});
    cidades_->defineColunas({chave(QStringLiteral("selCidade"), 60),
                             {QStringLiteral("cidade_cli"), QStringLiteral("Cidade"), 300},
                             {QStringLiteral("estado_cli"), QStringLiteral("UF"), 100}});
    clientes_->defineColunas({{QStringLiteral("codigo_cli"), QStringLiteral("Código"), 60},
                              {QStringLiteral("nome_cli"), QStringLiteral("Nome"), 300},
                              {QStringLiteral("fant_cli"), QStringLiteral("Nome Fantasia"), 300},
                              {QStringLiteral("end_cli"), QStringLiteral("Endereço"), 300},
                              {QStringLiteral("nro_cli"), QStringLiteral("Número"), 52},
                              {QStringLiteral("bairro_cli"), QStringLiteral("Bairro"), 100},
                              {QStringLiteral("cidade_cli"), QStringLiteral("Cidade"), 200},
                              {QStringLiteral("fone_cli"), QStringLiteral("Telefone"), 100}});
    gridRota_->setObjectName(QStringLiteral("gridRota"));
    wdtgrdCidade_->setObjectName(QStringLiteral("wdtgrdCidade"));
    gridClientes_->setObjectName(QStringLiteral("gridClientes"));
    gridRota_->defineModelo(rotas_);
    wdtgrdCidade_->defineModelo(cidades_);
    gridClientes_->defineModelo(clientes_);
    gridRota_->defineAlturaTitulo(25);
    // The route and town lists only serve to tick their switches.
    gridRota_->horizontalHeader()->setSectionsMovable(false);
    wdtgrdCidade_->horizontalHeader()->setSectionsMovable(false);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setFixedHeight(48);
    barra->setStyleSheet(QStringLiteral(
        "#barra { background-color: #0A96C3; } QLabel { color: white; font-size: 18px; font-weight: bold; }"
        "QToolButton { color: white; background: transparent; border: none; font-size: 15px; padding: 4px 10px; }"
        "QToolButton:pressed { background: rgba(255,255,255,50); }"));
    auto* lb = new QHBoxLayout(barra);
    auto* voltar = botaoFaixa(barra, QStringLiteral("< Voltar"), QStringLiteral("btn_Clientes_voltar"));
    auto* exportar = botaoFaixa(barra, QStringLiteral("Exportar"), QStringLiteral("btnExportGrid"));
    auto* proximo = botaoFaixa(barra, QStringLiteral("Próximo >"), QStringLiteral("SpeedButton1"));
    auto* titulo = new QLabel(QStringLiteral("Rota"), barra);
    titulo->setObjectName(QStringLiteral("lbTitulo"));
    titulo->setAlignment(Qt::AlignCenter);
    // Both sides equally wide, so the title sits in the middle of the band.
    auto* esquerda = new QWidget(barra);
    auto* le = new QHBoxLayout(esquerda);
    le->setContentsMargins(0, 0, 0, 0);
    le->addWidget(voltar);
    le->addStretch(1);
    auto* direita = new QWidget(barra);
    auto* ld = new QHBoxLayout(direita);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->addStretch(1);
    ld->addWidget(exportar);
    ld->addWidget(proximo);
    // Polishing first makes the buttons' size hints include the style sheet's font and padding;
    // the wider side then fixes both widths.
    for (QToolButton* b : {voltar, exportar, proximo})
        b->ensurePolished();
    const int lado = std::max(esquerda->sizeHint().width(), direita->sizeHint().width());
    esquerda->setFixedWidth(lado);
    direita->setFixedWidth(lado);
    lb->addWidget(esquerda);
    lb->addWidget(titulo, 1);
    lb->addWidget(direita);
    connect(voltar, &QToolButton::clicked, this, &TFrmRelatorioRota::btn_Clientes_voltarClick);
    connect(exportar, &QToolButton::clicked, this, &TFrmRelatorioRota::btnExportGridClick);
    connect(proximo, &QToolButton::clicked, this, &TFrmRelatorioRota::SpeedButton1Click);
    raiz->addWidget(barra);

    abas_->addTab(gridRota_, QStringLiteral("Rota"));
    abas_->addTab(wdtgrdCidade_, QStringLiteral("Cidade"));
    abas_->addTab(gridClientes_, QStringLiteral("Cliente"));
    abas_->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 120px; min-height: 30px; font-size: 14px; }"));
    // Connected after the tabs are added, so only later switches reach TabControl1Change.
    connect(abas_, &QTabWidget::currentChanged, this, &TFrmRelatorioRota::TabControl1Change);
    raiz->addWidget(abas_, 1);

    auto* status = new QFrame(this);
    status->setObjectName(QStringLiteral("status"));
    status->setFixedHeight(18);
    status->setStyleSheet(QStringLiteral("#status { background-color: #0A96C3; } QLabel { color: white; font-size: 11px; }"));
    auto* ls = new QHBoxLayout(status);
    ls->setContentsMargins(8, 0, 8, 0);
    lbVersao_ = new QLabel(shell_.textoVersao(), status);
    lbEmpresa_ = new QLabel(shell_.textoEmpresa(), status);
    lbCopia_ = new QLabel(shell_.textoCopia(), status);
    lbEmpresa_->setAlignment(Qt::AlignCenter);
    // Where the last export went: without a program for the file type the
    // file opens nowhere, and this line is all the user has.
    lbArquivoExportado_ = new QLabel(status);
    lbArquivoExportado_->setObjectName(QStringLiteral("lbArquivoExportado"));
    lbArquivoExportado_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ls->addWidget(lbVersao_);
    ls->addWidget(lbEmpresa_, 1);
    ls->addWidget(lbArquivoExportado_);
    ls->addSpacing(12);
    ls->addWidget(lbCopia_);
    raiz->addWidget(status);

    // Exporting takes two steps: abre shows the chooser, and the chosen format arrives through
    // escolhido at exporta.
    escolha_ = new EscolhaExportacao(this);
    connect(escolha_, &EscolhaExportacao::escolhido, this, &TFrmRelatorioRota::exporta);

    ajustaComoPrincipal(this, shell_.janelaPrincipal());

    // A failed or refused import leaves the local file closed.
    if (!shell_.dm().conLite().isOpen())
        shell_.dm().abreConLite();
    // FormCreate: the routes, then the towns (no route selected yet: all).
    CarregaRotas(false);
    // carregaCidades stores this statement, so the first activation reloads the same list of all
    // towns.
    carregaCidades(QStringLiteral(" select cidade_cli,estado_cli from CLIENTES ") +
                       QStringLiteral(" group by cidade_cli,estado_cli order by cidade_cli"),
                   {});
    // Pagina values serve directly as tab indexes, matching the order of the addTab calls above.
    abas_->setTabVisible(TabClientes, false);
}

// The status argument is ignored; only the three status-line labels change.
void TFrmRelatorioRota::defineTextos(const QString& empresa, const QString& /*status*/, const QString& versao,
                                     const QString& copia) {
    lbEmpresa_->setText(empresa);
    lbVersao_->setText(versao);
    lbCopia_->setText(copia);
}

int TFrmRelatorioRota::executa() { return exec(); }

void TFrmRelatorioRota::erro(const QString& texto) { mensagens().ShowMessage(textoSituacaoAtipica(texto)); }

// ---------------------------------------------------------------- lists

bool TFrmRelatorioRota::CarregaRotas(bool manterSelecao) {
    // Ticks are read before the reload because carrega replaces the rows; they are restored by
    // matching CODIGO_ROT values, and routes that vanished just drop out. Callers in this file
    // ignore the result.
    QList<QVariant> marcados;
    if (manterSelecao)
        marcados = codigosSelecionados();
    QString e;
    if (!rotas_->carrega(shell_.dm().conLite(), kSqlRotas, {}, &e)) {
        erro(e);
        return false;
    }
    ajustaLarguras(gridRota_);
    const int cod = rotas_->colunaDe(QStringLiteral("CODIGO_ROT"));
    for (int i = 0; i < rotas_->rowCount() && !marcados.isEmpty(); ++i)
        if (marcados.contains(rotas_->valor(i, cod)))
            rotas_->defineValor(i, 0, true);
    return true;
}

// Returns the codes as the model's own QVariants, so they compare equal when re-ticking in
// CarregaRotas and go out as bound values.
QList<QVariant> TFrmRelatorioRota::codigosSelecionados() const {
    QList<QVariant> r;
    const int cod = rotas_->colunaDe(QStringLiteral("CODIGO_ROT"));
    for (int i = 0; i < rotas_->rowCount(); ++i)
        if (rotas_->valor(i, 0).toBool())
            r.append(rotas_->valor(i, cod));
    return r;
}

QStringList TFrmRelatorioRota::cidadesSelecionadas() const {
    QStringList r;
    const int cid = cidades_->colunaDe(QStringLiteral("cidade_cli"));
    for (int i = 0; i < cidades_->rowCount(); ++i)
        if (cidades_->valor(i, 0).toBool())
            r.append(cidades_->valor(i, cid).toString());
    return r;
}

// The statement and values are stored even when the load fails, so FormActivate repeats the same
// query.
bool TFrmRelatorioRota::carregaCidades(const QString& sql, const QVariantList& valores) {
    sqlCidades_ = sql;
    valoresCidades_ = valores;
    QString e;
    if (!cidades_->carrega(shell_.dm().conLite(), sql, valores, &e)) {
        erro(e);
        return false;
    }
    ajustaLarguras(wdtgrdCidade_);
    return true;
}

// Saves the ticked routes to lembradas_.rotas and reloads the towns of those routes, or all towns
// when none is ticked, then re-ticks the remembered towns.
bool TFrmRelatorioRota::MontaCidades() {
    const QList<QVariant> codigos = codigosSelecionados();
    QStringList textos;
    for (const QVariant& c : codigos)
        textos.append(c.toString());
    lembradas_.rotas = textos.join(QLatin1Char(','));

    QString sql = QStringLiteral(" select cidade_cli,estado_cli from CLIENTES ");
    if (!codigos.isEmpty())
        sql += QStringLiteral(" where ROTA_CLI in (") + marcadores(codigos.size()) + QStringLiteral(") ");
    sql += QStringLiteral(" group by cidade_cli,estado_cli order by cidade_cli");
    // The route codes are the bound values, one per placeholder from marcadores.
    if (!carregaCidades(sql, codigos))
        return false;

    // Pre-select the towns chosen last time. Names are compared whole, so
    // choosing "Santo André" does not also switch on "Santo".
    const QStringList lembradas = leLiterais(lembradas_.cidades);
    // The remembered towns are written only by MontaClientes, so ticks made on the town tab since
    // the last client list do not survive this reload.
    if (lembradas.isEmpty())
        return true;
    const int cid = cidades_->colunaDe(QStringLiteral("cidade_cli"));
    for (int i = 0; i < cidades_->rowCount(); ++i)
        if (lembradas.contains(cidades_->valor(i, cid).toString()))
            cidades_->defineValor(i, 0, true);
    return true;
}

// Saves both selections to lembradas_, builds the filter from whichever of routes and towns are
// ticked, loads the clients under a wait cursor and then shows the client tab.
bool TFrmRelatorioRota::MontaClientes() {
    const QList<QVariant> codigos = codigosSelecionados();
    QStringList textos;
    for (const QVariant& c : codigos)
        textos.append(c.toString());
    lembradas_.rotas = textos.join(QLatin1Char(','));
    const QStringList nomes = cidadesSelecionadas();
    lembradas_.cidades = listaLiterais(nomes);

    // Codes and town names are bound, never spliced into the statement.
    QString condicao;
    QVariantList valores;
    // Example: routes 3 and 7 with town X give two route placeholders and one town placeholder,
    // and the values [3, 7, X]; with nothing ticked, every client is listed.
    if (!codigos.isEmpty() && !nomes.isEmpty())
        condicao = QStringLiteral(" ROTA_CLI in (") + marcadores(codigos.size()) +
                   QStringLiteral(") and  cidade_cli in (") + marcadores(nomes.size()) + QStringLiteral(")");
    else if (!codigos.isEmpty())
        condicao = QStringLiteral(" ROTA_CLI in (") + marcadores(codigos.size()) + QStringLiteral(")");
    else if (!nomes.isEmpty())
        condicao = QStringLiteral("cidade_cli in (") + marcadores(nomes.size()) + QStringLiteral(")");
    // Codes come first, then names, matching the placeholder order in condicao.
    valores += codigos;
    for (const QString& n : nomes)
        valores.append(n);
    QString sql = QStringLiteral("select codigo_cli,nome_cli,fant_cli,end_cli,nro_cli,bairro_cli,fone_cli,cidade_cli "
                                 "from clientes");
    if (!condicao.isEmpty())
        sql += QStringLiteral(" where ") + condicao;
    QString e;
    bool ok;
    {
        // Scoped so the cursor is restored before any error message appears.
        CursorEspera espera;
        ok = clientes_->carrega(shell_.dm().conLite(), sql, valores, &e);
    }
    if (!ok) {
        erro(e);
        return false;
    }
    ajustaLarguras(gridClientes_);
    abas_->setTabVisible(TabClientes, true);
    // Done through vaiPara so that this switch does not call MontaClientes again.
    vaiPara(TabClientes);
    return true;
}

// ---------------------------------------------------------------- handlers

void TFrmRelatorioRota::FormActivate() {
    // Runs once per opening: coming back from the program that shows an
    // exported file must not throw the user's selections away.
    if (ativado_)
        return;
    ativado_ = true;
    // Goes to the route tab without a reload, then rebuilds the routes with nothing ticked and the
    // towns from the last stored statement. Clearing lembradas_.rotas forgets the remembered
    // routes, while the remembered towns stay.
    vaiPara(TabRota);
    abas_->setTabVisible(TabRota, true);
    abas_->setTabVisible(TabCidade, true);
    abas_->setTabVisible(TabClientes, false);
    lembradas_.rotas.clear();
    CarregaRotas(false);
    carregaCidades(sqlCidades_, valoresCidades_);
}

void TFrmRelatorioRota::TabControl1Change(int pagina) {
    // Set only inside vaiPara, so switches made by the code load nothing.
    if (mudandoPagina_)
        return;
    switch (pagina) {
    case TabRota:
        CarregaRotas(true);
        break;
    case TabCidade:
        MontaCidades();
        break;
    case TabClientes:
        MontaClientes();
        break;
    default:
        break;
    }
}

// Next builds the client list from any tab.
void TFrmRelatorioRota::SpeedButton1Click() { MontaClientes(); }

void TFrmRelatorioRota::btn_Clientes_voltarClick() {
    if (paginaAtual() == TabClientes) {
        abas_->setTabVisible(TabRota, true);
        abas_->setTabVisible(TabCidade, true);
        // Moving to the route tab before hiding the client tab keeps the hidden tab from being the
        // current one.
        vaiPara(TabRota);
        abas_->setTabVisible(TabClientes, false);
        return;
    }
    // From the route or town tab, Back closes the dialog as rejected.
    reject();
}

void TFrmRelatorioRota::btnExportGridClick() { escolha_->abre(); }

// Exports the grid on screen with only its displayed columns, passing the tab's name from
// baseAtiva.
void TFrmRelatorioRota::exporta(FormatoExportacao f) {
    escolha_->hide();
    Grade* g = gradeAtiva();
    QString caminho;
    // A write failure has its own message; a file that no program opened is
    // no error, but the user learns where it is.
    if (exportaParaArquivo(f, *g->modelo(), g->colunasExibidas(), baseAtiva(), &caminho))
        lbArquivoExportado_->setText(QStringLiteral("Arquivo gravado em ") + QDir::toNativeSeparators(caminho));
    else
        lbArquivoExportado_->clear();
}

// Gives the status-line text that tells where the last export went.
QString TFrmRelatorioRota::textoArquivoExportado() const { return lbArquivoExportado_->text(); }

TFrmRelatorioRota::Pagina TFrmRelatorioRota::paginaAtual() const { return Pagina(abas_->currentIndex()); }

// Any index other than the town and client tabs, including -1, maps to the route grid.
Grade* TFrmRelatorioRota::gradeAtiva() const {
    switch (paginaAtual()) {
    case TabCidade: return wdtgrdCidade_;
    case TabClientes: return gridClientes_;
    default: return gridRota_;
    }
}

QString TFrmRelatorioRota::baseAtiva() const {
    switch (paginaAtual()) {
    case TabCidade: return QStringLiteral("Cidade");
    case TabClientes: return QStringLiteral("Cliente");
    default: return QStringLiteral("Rota");
    }
}

// currentChanged reaches TabControl1Change synchronously, so the flag is up for the whole handling
// of this switch.
void TFrmRelatorioRota::vaiPara(Pagina p) {
    mudandoPagina_ = true;
    abas_->setCurrentIndex(p);
    mudandoPagina_ = false;
}

// WindowActivate arrives on every activation, such as a return from another window; the flag in
// FormActivate lets only the first one through.
bool TFrmRelatorioRota::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

// Escape first dismisses the export chooser, then acts as Back; the event is accepted and not
// passed on, so QDialog's own Escape handling never rejects the dialog directly.
void TFrmRelatorioRota::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (escolha_->isVisible())
            escolha_->hide();
        else
            btn_Clientes_voltarClick();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmRelatorioRota::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Stretching depends on the dialog width, so it runs after the base class has handled the new
    // size.
    ajustaColunas();
}

// Each visible column gets the largest of its designed width, its header hint and its typical
// value plus folga; that width is recorded as natural, and then the name columns are stretched
// again.
void TFrmRelatorioRota::ajustaLarguras(Grade* g) {
    GradeModelo* m = g->modelo();
    // Cell text margins of the item delegate, both sides, and a little air.
    const int folga = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 6;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (g->isColumnHidden(c))
            continue;
        // The designed width is the least; the title and a typical value fit.
        const int largura = std::max({m->coluna(c).largura, g->horizontalHeader()->sectionSizeHint(c),
                                      larguraTipica(g, c) + folga});
        g->setColumnWidth(c, largura);
        // Kept per grid and column so that ajustaColunas never shrinks a stretched column below
        // it.
        larguraNatural_[g][c] = largura;
    }
    ajustaColunas();
}

void TFrmRelatorioRota::ajustaColunas() {
    // The name columns take what the other columns leave of the window (less
    // the grid's frame and scroll bar, so no horizontal scroll bar appears),
    // never less than their own natural width.
    const auto estica = [this](Grade* g, int coluna) {
        const int margem = 2 * g->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
        int outras = 0;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (c != coluna && !g->isColumnHidden(c))
                outras += g->columnWidth(c);
        // Falls back to the designed width while the grid has not been sized yet.
        const int natural = larguraNatural_[g].value(coluna, g->modelo()->coluna(coluna).largura);
        // Example: a dialog 900 wide, other columns 150 and a margin of 24 give max(natural, 726).
        g->setColumnWidth(coluna, std::max(natural, width() - outras - margem));
    };
    // Only the route name (column 2) and the town (column 1) stretch; the client grid keeps its
    // measured widths.
    estica(gridRota_, 2);
    estica(wdtgrdCidade_, 1);
}

}  // namespace tv
