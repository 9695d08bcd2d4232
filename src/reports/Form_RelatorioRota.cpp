#include "reports/Form_RelatorioRota.h"

#include <QApplication>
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

namespace tv {

namespace {

const QString kSqlRotas = QStringLiteral(
    "  select CODIGO_ROT,NOME_ROT from SIESTROT\n"
    "  inner join CLIENTES on  rota_cli  = codigo_rot\n"
    "  group by codigo_rot,nome_rot\n"
    "  order by codigo_rot");

ColunaGrade chave(const QString& campo, int largura) {
    ColunaGrade c(campo, QStringLiteral("Seleção"), largura);
    c.chave = true;
    return c;
}

// Wait cursor while a list is read or written.
class CursorEspera {
public:
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

}  // namespace

TFrmRelatorioRota::TFrmRelatorioRota(Shell& shell, SelecoesRota& lembradas, QWidget* parent)
    : QDialog(parent), shell_(shell), lembradas_(lembradas), rotas_(new GradeModelo(this)), cidades_(new GradeModelo(this)),
      clientes_(new GradeModelo(this)), gridRota_(new Grade(this)), wdtgrdCidade_(new Grade(this)),
      gridClientes_(new Grade(this)), abas_(new QTabWidget(this)) {
    setWindowTitle(QStringLiteral("Relatório Rota"));
    setModal(true);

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
    titulo->setAlignment(Qt::AlignCenter);
    lb->addWidget(voltar);
    lb->addWidget(titulo, 1);
    lb->addWidget(exportar);
    lb->addWidget(proximo);
    connect(voltar, &QToolButton::clicked, this, &TFrmRelatorioRota::btn_Clientes_voltarClick);
    connect(exportar, &QToolButton::clicked, this, &TFrmRelatorioRota::btnExportGridClick);
    connect(proximo, &QToolButton::clicked, this, &TFrmRelatorioRota::SpeedButton1Click);
    raiz->addWidget(barra);

    abas_->addTab(gridRota_, QStringLiteral("Rota"));
    abas_->addTab(wdtgrdCidade_, QStringLiteral("Cidade"));
    abas_->addTab(gridClientes_, QStringLiteral("Cliente"));
    abas_->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 120px; min-height: 30px; font-size: 14px; }"));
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
    ls->addWidget(lbVersao_);
    ls->addWidget(lbEmpresa_, 1);
    ls->addWidget(lbCopia_);
    raiz->addWidget(status);

    escolha_ = new EscolhaExportacao(this);
    connect(escolha_, &EscolhaExportacao::escolhido, this, &TFrmRelatorioRota::exporta);

    ajustaComoPrincipal(this, shell_.janelaPrincipal());

    // A failed or refused import leaves the local file closed.
    if (!shell_.dm().conLite().isOpen())
        shell_.dm().abreConLite();
    // FormCreate: the routes, then the towns (no route selected yet: all).
    CarregaRotas(false);
    carregaCidades(QStringLiteral(" select cidade_cli,estado_cli from CLIENTES ") +
                       QStringLiteral(" group by cidade_cli,estado_cli order by cidade_cli"),
                   {});
    abas_->setTabVisible(TabClientes, false);
}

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
    QList<QVariant> marcados;
    if (manterSelecao)
        marcados = codigosSelecionados();
    QString e;
    if (!rotas_->carrega(shell_.dm().conLite(), kSqlRotas, {}, &e)) {
        erro(e);
        return false;
    }
    const int cod = rotas_->colunaDe(QStringLiteral("CODIGO_ROT"));
    for (int i = 0; i < rotas_->rowCount() && !marcados.isEmpty(); ++i)
        if (marcados.contains(rotas_->valor(i, cod)))
            rotas_->defineValor(i, 0, true);
    return true;
}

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

bool TFrmRelatorioRota::carregaCidades(const QString& sql, const QVariantList& valores) {
    sqlCidades_ = sql;
    valoresCidades_ = valores;
    QString e;
    if (!cidades_->carrega(shell_.dm().conLite(), sql, valores, &e)) {
        erro(e);
        return false;
    }
    return true;
}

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
    if (!carregaCidades(sql, codigos))
        return false;

    // Pre-select the towns chosen last time. Names are compared whole, so
    // choosing "Santo André" does not also switch on "Santo".
    const QStringList lembradas = leLiterais(lembradas_.cidades);
    if (lembradas.isEmpty())
        return true;
    const int cid = cidades_->colunaDe(QStringLiteral("cidade_cli"));
    for (int i = 0; i < cidades_->rowCount(); ++i)
        if (lembradas.contains(cidades_->valor(i, cid).toString()))
            cidades_->defineValor(i, 0, true);
    return true;
}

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
    if (!codigos.isEmpty() && !nomes.isEmpty())
        condicao = QStringLiteral(" ROTA_CLI in (") + marcadores(codigos.size()) +
                   QStringLiteral(") and  cidade_cli in (") + marcadores(nomes.size()) + QStringLiteral(")");
    else if (!codigos.isEmpty())
        condicao = QStringLiteral(" ROTA_CLI in (") + marcadores(codigos.size()) + QStringLiteral(")");
    else if (!nomes.isEmpty())
        condicao = QStringLiteral("cidade_cli in (") + marcadores(nomes.size()) + QStringLiteral(")");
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
        CursorEspera espera;
        ok = clientes_->carrega(shell_.dm().conLite(), sql, valores, &e);
    }
    if (!ok) {
        erro(e);
        return false;
    }
    abas_->setTabVisible(TabClientes, true);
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
    vaiPara(TabRota);
    abas_->setTabVisible(TabRota, true);
    abas_->setTabVisible(TabCidade, true);
    abas_->setTabVisible(TabClientes, false);
    lembradas_.rotas.clear();
    CarregaRotas(false);
    carregaCidades(sqlCidades_, valoresCidades_);
}

void TFrmRelatorioRota::TabControl1Change(int pagina) {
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

void TFrmRelatorioRota::SpeedButton1Click() { MontaClientes(); }

void TFrmRelatorioRota::btn_Clientes_voltarClick() {
    if (paginaAtual() == TabClientes) {
        abas_->setTabVisible(TabRota, true);
        abas_->setTabVisible(TabCidade, true);
        vaiPara(TabRota);
        abas_->setTabVisible(TabClientes, false);
        return;
    }
    reject();
}

void TFrmRelatorioRota::btnExportGridClick() { escolha_->abre(); }

void TFrmRelatorioRota::exporta(FormatoExportacao f) {
    escolha_->hide();
    Grade* g = gradeAtiva();
    exportaParaArquivo(f, *g->modelo(), g->colunasExibidas(), baseAtiva());
}

TFrmRelatorioRota::Pagina TFrmRelatorioRota::paginaAtual() const { return Pagina(abas_->currentIndex()); }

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

void TFrmRelatorioRota::vaiPara(Pagina p) {
    mudandoPagina_ = true;
    abas_->setCurrentIndex(p);
    mudandoPagina_ = false;
}

bool TFrmRelatorioRota::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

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
    ajustaColunas();
}

void TFrmRelatorioRota::ajustaColunas() {
    // The name columns take what the other columns leave of the window (less
    // the grid's frame and scroll bar, so no horizontal scroll bar appears).
    const int margem = 2 * gridRota_->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    gridRota_->setColumnWidth(2, std::max(100, width() - 50 - 100 - margem));
    wdtgrdCidade_->setColumnWidth(1, std::max(100, width() - 60 - 100 - margem));
}

}  // namespace tv
