/*
 * Shows a master table as a searchable grid page and a record page, and keeps the rows in step
 * with the local SQLite file. AbreConsulta reads the definition's query into the model and stamps
 * the connection with its data version. It then restores the search text and the current row.
 * FormActivate runs on every window activation, and on a show that does not activate the window.
 * It reads again only when the model is not loaded or the stamp changed, and it does not repeat a
 * failed read while the file stays as it was. The subclass hooks aposAbrir and ajustaColunas run
 * after reads and activations. The toolbar buttons and Esc move between the two pages or close the
 * window.
 */
#include "lookup/TelaNavegacao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QSqlDriver>
#include <QVBoxLayout>

#include <sqlite3.h>

#include "core/Faixas.h"
#include "core/Janela.h"
#include "core/MessageService.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "data/sdm.h"

namespace tv {


// The initialisers use def_ and modelo_ after setting them, which relies on the members being
// declared in this same order.
TelaNavegacao::TelaNavegacao(Shell& shell, Definicao def, QWidget* parent)
    : QWidget(parent, Qt::Window), shell_(shell), def_(std::move(def)), modelo_(new GradeModelo(this)),
      grade_(new Grade(this)),
      pesquisa_(new CaixaPesquisa(modelo_, def_.camposPesquisa, ModoPesquisa::Inicio, this)),
      ficha_(new FichaRegistro(def_.ficha, this)), paginas_(new QStackedWidget(this)) {
    setWindowTitle(def_.titulo);
    modelo_->defineColunas(def_.colunas);
    // The first rows show at once; the rest of a long list follows.
    modelo_->defineLeituraEmEtapas(GradeModelo::kPaginaTela);
    // A staged read ends some time after carrega returns, so the hooks run again here to see every
    // row, not only the first page.
    connect(modelo_, &GradeModelo::leituraConcluida, this, [this] {
        aposAbrir();
        ajustaColunas();
    });
    grade_->defineModelo(modelo_);
    grade_->setObjectName(QStringLiteral("grade"));
    // The activated row's index is ignored; btnDetalheClick shows the current row.
    connect(grade_, &Grade::linhaAtivada, this, [this](int) { btnDetalheClick(); });

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // Toolbar: back (left), title, search and detail (right).
    auto* barra = criaFaixa(this, kCorBarraPadrao, 48);
    auto* lb = new QHBoxLayout(barra);
    auto* voltar = botaoFaixa(barra, QStringLiteral("< Voltar"), QStringLiteral("btnVoltar"));
    auto* pesquisar = botaoFaixa(barra, QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisa"));
    auto* detalhe = botaoFaixa(barra, QStringLiteral("Detalhe"), QStringLiteral("btnDetalhe"));
    lbTitulo_ = new QLabel(def_.titulo, barra);
    lbTitulo_->setAlignment(Qt::AlignCenter);
    lbTitulo_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    lb->addWidget(voltar);
    lb->addWidget(lbTitulo_, 1);
    lb->addWidget(pesquisar);
    lb->addWidget(detalhe);
    connect(voltar, &QToolButton::clicked, this, &TelaNavegacao::btnVoltarClick);
    connect(pesquisar, &QToolButton::clicked, this, &TelaNavegacao::btnPesquisaClick);
    connect(detalhe, &QToolButton::clicked, this, &TelaNavegacao::btnDetalheClick);
    raiz->addWidget(barra);

    // Top band: company name and a short status.
    auto* topo = criaFaixa(this, QStringLiteral("#087DA3"), 30);
    auto* lt = new QHBoxLayout(topo);
    lt->setContentsMargins(8, 0, 8, 0);
    lbEmpresa_ = new QLabel(topo);
    lbStatus_ = new QLabel(topo);
    lt->addWidget(lbEmpresa_, 1);
    lt->addWidget(lbStatus_);
    raiz->addWidget(topo);

    // Pages; their headers are hidden, only the buttons change them.
    auto* consulta = new QWidget(paginas_);
    auto* lc = new QVBoxLayout(consulta);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(pesquisa_);
    lc->addWidget(grade_, 1);
    // Hidden until Pesquisar toggles it through alterna.
    pesquisa_->hide();
    paginas_->addWidget(consulta);
    paginas_->addWidget(ficha_);
    raiz->addWidget(paginas_, 1);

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

    ajustaComoPrincipal(this, shell_.janelaPrincipal());
    mostraPagina(Consulta);
}

void TelaNavegacao::defineTextos(const QString& empresa, const QString& status, const QString& versao,
                                 const QString& copia) {
    lbEmpresa_->setText(empresa);
    lbStatus_->setText(status);
    lbVersao_->setText(versao);
    lbCopia_->setText(copia);
}

// Once the model is emptied it no longer counts as loaded, so the next FormActivate reads the rows
// again.
void TelaNavegacao::FechaConsulta() { modelo_->fecha(); }

TelaNavegacao::Carimbo TelaNavegacao::carimbo() const {
    Carimbo c;
    const QSqlDatabase db = shell_.dm().conLite();
    if (!db.isOpen() || !db.driver())
        return c;
    const QVariant h = db.driver()->handle();
    // The handle is cast only when the driver reports a sqlite3 pointer; any other driver yields
    // an invalid stamp, which makes every activation read again.
    if (qstrcmp(h.typeName(), "sqlite3*") != 0)
        return c;
    auto* con = *static_cast<sqlite3* const*>(h.data());
    unsigned int versao = 0;
    // SQLite changes this counter when a change to the database is committed. Together with the
    // handle, it lets FormActivate compare two stamps.
    if (!con || sqlite3_file_control(con, "main", SQLITE_FCNTL_DATA_VERSION, &versao) != SQLITE_OK)
        return c;
    c.conexao = con;
    c.versao = versao;
    c.valido = true;
    return c;
}

bool TelaNavegacao::AbreConsulta() {
    // Every path below restores the cursor before it returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString erro;
    const QString filtro = modelo_->textoFiltro();
    // The current row is found again by its code after the reload.
    const int linha = grade_->linhaAtual();
    // The key is column 0 of the model, that is, the first field returned by the query.
    const QVariant chave = linha >= 0 ? modelo_->valor(linha, 0) : QVariant();
    // A failed or refused import leaves the local file closed.
    if (!shell_.dm().conLite().isOpen())
        shell_.dm().abreConLite();
    // The stamp is taken before the read, so a change committed during the read makes the next
    // activation read again.
    lido_ = carimbo();
    const bool ok = modelo_->carrega(shell_.dm().conLite(), def_.sql, {}, &erro);
    if (ok)
        aposAbrir();
    // The search text typed before survives a reload.
    if (ok && !filtro.isEmpty())
        modelo_->defineFiltro(filtro, def_.camposPesquisa, ModoPesquisa::Inicio);
    if (ok && chave.isValid()) {
        int achou = -1;
        // Among the rows read so far, else among all of them.
        for (int volta = 0; volta < 2 && achou < 0; ++volta) {
            if (volta == 1) {
                if (!modelo_->lendo())
                    break;
                modelo_->completaLeitura();
            }
            for (int i = 0; i < modelo_->rowCount() && achou < 0; ++i)
                if (modelo_->valor(i, 0) == chave)
                    achou = i;
        }
        if (achou >= 0)
            grade_->setCurrentIndex(modelo_->index(achou, grade_->colunasExibidas().value(0)));
    }
    QApplication::restoreOverrideCursor();
    falhou_ = !ok;
    if (!ok) {
        // FormActivate compares this stamp with the file's current state and skips the read while
        // they are equal.
        carimboFalha_ = carimbo();
        mensagens().ShowMessage(textoSituacaoAtipica(erro));
        return false;
    }
    return true;
}

void TelaNavegacao::FormActivate() {
    shell_.voltaPaginaInicial();
    const Carimbo agora = carimbo();
    // The rows are stale when nothing is loaded, the last stamp was invalid, or the connection or
    // its data version changed.
    const bool velho = !modelo_->carregado() || !lido_.valido || !(agora == lido_);
    if (velho && !(falhou_ && agora == carimboFalha_))
        AbreConsulta();
    ajustaColunas();
    // The time text is followed by the window's current size, for example "= Resol:1280 x 800".
    if (shell_.settings().bMostraTempo)
        lbTempo_->setText(tv::textoTempo(shell_.cTempoFrm()) + QStringLiteral("  = Resol:") +
                          QString::number(width()) + QStringLiteral(" x ") + QString::number(height()));
    lbTempo_->setVisible(shell_.settings().bMostraTempo);
}

void TelaNavegacao::btnPesquisaClick() {
    mostraPagina(Consulta);
    pesquisa_->alterna();
}

void TelaNavegacao::btnDetalheClick() {
    int linha = grade_->linhaAtual();
    // With no current row, the first row is shown; an empty list leaves the page as it is.
    if (linha < 0 && modelo_->rowCount() > 0)
        linha = 0;
    if (linha < 0)
        return;  // nothing to show
    grade_->selectRow(linha);
    ficha_->mostra(*modelo_, linha);
    mostraPagina(Detalhe);
}

void TelaNavegacao::btnVoltarClick() {
    // On the record page the button goes back to the grid; on the grid page it closes the window.
    if (paginaAtual() == Detalhe)
        mostraPagina(Consulta);
    else
        close();
}

TelaNavegacao::Pagina TelaNavegacao::paginaAtual() const { return Pagina(paginas_->currentIndex()); }

void TelaNavegacao::mostraPagina(Pagina p) {
    paginas_->setCurrentIndex(p);
    if (p == Consulta)
        grade_->setFocus();
}

QString TelaNavegacao::textoTempo() const { return lbTempo_->text(); }
QString TelaNavegacao::textoEmpresa() const { return lbEmpresa_->text(); }
QString TelaNavegacao::textoVersao() const { return lbVersao_->text(); }

bool TelaNavegacao::event(QEvent* e) {
    // This runs on each activation, including when a message box or another window gives the focus
    // back.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void TelaNavegacao::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window manager may show the window without activating it (focus
    // stealing prevention): the list must not stay empty until a click.
    if (!isActiveWindow())
        FormActivate();
}

void TelaNavegacao::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    falhou_ = false;  // the next showing tries the read again
}

void TelaNavegacao::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // The search box gives the key up only when it does not use it.
        if (escFecha())
            close();
        else
            btnVoltarClick();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TelaNavegacao::closeEvent(QCloseEvent* e) {
    // Closing always accepts, after returning the shell to its first page, just as each activation
    // does.
    shell_.voltaPaginaInicial();
    e->accept();
}

}  // namespace tv
