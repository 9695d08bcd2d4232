/*
 * Shows the balance report: a date range, a grid of sold items read from the local database in
 * stages, and the previous and current balances. The constructor builds the bands and seeds the
 * range from the grid-period setting; a period that is not an integer clears valido_, so executa
 * returns Rejected without showing the dialog. The first activation runs SQLCalc2 once if the grid
 * is empty, and Pesquisar runs it again. SQLCalc2 checks that PEDIDOS has a row, parses the range,
 * asks SaldoRepositorio for the previous balance and the period query, loads the model and stores
 * both balances. Export goes from EscolhaExportacao's chosen format to exportaParaArquivo, and the
 * status label shows the result.
 */
#include "reports/Form_RelatoriosSaldo.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/CompanyConfig.h"
#include "core/Faixas.h"
#include "core/Janela.h"
#include "core/MessageService.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/SaldoCredito.h"
#include "data/SaldoRepositorio.h"
#include "data/sdm.h"

namespace tv {

namespace {

// Display format shared by the two date editors and the date column; the queries themselves get
// yyyy-MM-dd text (see SQLCalc2).
const QString kFmtData = QStringLiteral("dd/MM/yyyy");

// Money column: the same field, title and width as a plain ColunaGrade, but values go through the
// "#0.00" mask.
ColunaGrade valor(const QString& campo, const QString& titulo, int largura) {
    ColunaGrade c(campo, titulo, largura);
    c.formato = formatoMascara(QStringLiteral("#0.00"));
    return c;
}

// Date editor with a popup calendar, found by its object name, and at least wide enough for a
// dd/MM/yyyy date.
QDateEdit* campoData(QWidget* pai, const QString& nome) {
    auto* e = new QDateEdit(pai);
    e->setObjectName(nome);
    e->setDisplayFormat(kFmtData);
    e->setCalendarPopup(true);
    e->setMinimumWidth(130);
    return e;
}

// Sets the wait cursor while alive and restores it when destroyed, so every early return in
// SQLCalc2 after it restores the cursor. Copying is deleted so each set has exactly one restore.
class CursorEspera {
public:
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

}  // namespace

TfrmRelatoriosSaldo::TfrmRelatoriosSaldo(Shell& shell, QWidget* parent)
    : QDialog(parent), shell_(shell), linhas_(new GradeModelo(this)), gridSaldo_(new Grade(this)) {
    setWindowTitle(QStringLiteral("Relatórios Saldo"));
    setModal(true);

    ColunaGrade data(QStringLiteral("data"), QStringLiteral("Data"), 95);
    // Values arrive as ISO date text. A valid date is shown as dd/MM/yyyy; anything else, such as
    // the null date of the opening row, is shown as its own text.
    data.formato = [](const QVariant& v) {
        const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
        return d.isValid() ? d.toString(kFmtData) : v.toString();
    };
    // Kept in the model but hidden, with no title and zero width.
    ColunaGrade descricao(QStringLiteral("descricao"), {}, 0);
    descricao.visivel = false;
    // The field names must match the column aliases of every query loaded into linhas_, including
    // the opening-row select in SQLCalc2.
    linhas_->defineColunas({{QStringLiteral("pedido"), QStringLiteral("Pedido"), 70},
                            data,
                            {QStringLiteral("produto"), QStringLiteral("Produto"), 80},
                            descricao,
                            {QStringLiteral("Complemento"), QStringLiteral("Complemento"), 140},
                            {QStringLiteral("QTD"), QStringLiteral("Qtd"), 60},
                            valor(QStringLiteral("Preco_de_Venda"), QStringLiteral("Valor da Tabela "), 110),
                            valor(QStringLiteral("Valor_Unitario"), QStringLiteral("Valor Unitário"), 110),
                            valor(QStringLiteral("valorVenda"), QStringLiteral("Valor Total"), 100),
                            valor(QStringLiteral("Acrescimo"), QStringLiteral("Acréscimo"), 90),
                            valor(QStringLiteral("Desconto"), QStringLiteral("Desconto"), 90),
                            valor(QStringLiteral("totalItem"), QStringLiteral("Total Item"), 100),
                            valor(QStringLiteral("SaldoCalc"), QStringLiteral("Saldo Calc"), 100),
                            valor(QStringLiteral("Saldo"), QStringLiteral("Saldo"), 110)});
    // Rows are read one screen-sized page at a time; later pages arrive on later turns, as noted
    // in SQLCalc2.
    linhas_->defineLeituraEmEtapas(GradeModelo::kPaginaTela);
    // Failures while reading later pages reach the user through the same message path as the other
    // errors.
    connect(linhas_, &GradeModelo::falhaLeitura, this, &TfrmRelatoriosSaldo::erro);
    gridSaldo_->setObjectName(QStringLiteral("gridSaldo"));
    gridSaldo_->defineModelo(linhas_);
    gridSaldo_->defineAlturaLinha(40);
    gridSaldo_->defineAlturaTitulo(25);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // Company bar.
    auto* empresa = criaFaixa(this, QStringLiteral("#07789C"), 26);
    auto* le = new QHBoxLayout(empresa);
    le->setContentsMargins(8, 0, 8, 0);
    auto* lbEmpresa = new QLabel(shell_.textoEmpresa(), empresa);
    lbEmpresa->setObjectName(QStringLiteral("lbEmpresa"));
    lbEmpresa->setAlignment(Qt::AlignCenter);
    le->addWidget(lbEmpresa, 1);
    raiz->addWidget(empresa);

    // Toolbar: back, title, export.
    auto* barra = criaFaixa(this, kCorBarraPadrao, 48);
    auto* lb = new QHBoxLayout(barra);
    auto* voltar = botaoFaixa(barra, QStringLiteral("< Voltar"), QStringLiteral("btnVoltar"));
    auto* exportar = botaoFaixa(barra, QStringLiteral("Exportar"), QStringLiteral("btnExporta"));
    auto* titulo = new QLabel(QStringLiteral("Saldo Pedidos"), barra);
    titulo->setObjectName(QStringLiteral("lbTitulo"));
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    // Polishing applies the style first, so the two size hints compared below reflect the styled
    // buttons.
    voltar->ensurePolished();
    exportar->ensurePolished();
    // Equal sides keep the title in the middle of the band.
    const int lado = std::max(voltar->sizeHint().width(), exportar->sizeHint().width());
    voltar->setFixedWidth(lado);
    exportar->setFixedWidth(lado);
    lb->addWidget(voltar);
    lb->addWidget(titulo, 1);
    lb->addWidget(exportar);
    connect(voltar, &QToolButton::clicked, this, &QDialog::reject);
    connect(exportar, &QToolButton::clicked, this, &TfrmRelatoriosSaldo::btnExportaClick);
    raiz->addWidget(barra);

    // Filter bar: the range, the search button and the two balances.
    auto* filtro = new QFrame(this);
    filtro->setObjectName(QStringLiteral("filtro"));
    filtro->setStyleSheet(QStringLiteral("#filtro { background-color: #E8F4F8; } QLabel { font-size: 14px; }"));
    auto* lf = new QHBoxLayout(filtro);
    lf->setContentsMargins(10, 6, 10, 6);
    edtDataIni_ = campoData(filtro, QStringLiteral("edtDataIni"));
    edtDataFim_ = campoData(filtro, QStringLiteral("edtDataFim"));
    auto* pesquisa = new QPushButton(QStringLiteral("Pesquisar"), filtro);
    pesquisa->setObjectName(QStringLiteral("btnPesquisa"));
    connect(pesquisa, &QPushButton::clicked, this, &TfrmRelatoriosSaldo::btnPesquisaClick);
    lblSaldoAnterior_ = new QLabel(QStringLiteral("Saldo Anterior:"), filtro);
    lblSaldoAnterior_->setObjectName(QStringLiteral("lblSaldoAnterior"));
    lblSaldo_ = new QLabel(QStringLiteral("Saldo Atual:"), filtro);
    lblSaldo_->setObjectName(QStringLiteral("lblSaldo"));
    lblSaldo_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lf->addWidget(new QLabel(QStringLiteral("De:"), filtro));
    lf->addWidget(edtDataIni_);
    lf->addSpacing(8);
    lf->addWidget(new QLabel(QStringLiteral("Até:"), filtro));
    lf->addWidget(edtDataFim_);
    lf->addSpacing(8);
    lf->addWidget(pesquisa);
    lf->addStretch(1);
    lf->addWidget(lblSaldoAnterior_);
    lf->addSpacing(24);
    lf->addWidget(lblSaldo_);
    raiz->addWidget(filtro);

    raiz->addWidget(gridSaldo_, 1);

    // Status bar: version, installation identifier, where the last export went.
    auto* status = criaFaixa(this, kCorBarraPadrao, 18);
    auto* ls = new QHBoxLayout(status);
    ls->setContentsMargins(8, 0, 8, 0);
    auto* lbVersao = new QLabel(shell_.textoVersao(), status);
    auto* lbCopia = new QLabel(shell_.textoCopia(), status);
    lbArquivoExportado_ = new QLabel(status);
    lbArquivoExportado_->setObjectName(QStringLiteral("lbArquivoExportado"));
    lbArquivoExportado_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ls->addWidget(lbVersao);
    ls->addStretch(1);
    ls->addWidget(lbArquivoExportado_);
    ls->addSpacing(12);
    ls->addWidget(lbCopia);
    raiz->addWidget(status);

    escolha_ = new EscolhaExportacao(this);
    connect(escolha_, &EscolhaExportacao::escolhido, this, &TfrmRelatoriosSaldo::exporta);

    ajustaComoPrincipal(this, shell_.janelaPrincipal());

    // FormCreate: the range ends today and spans the grid period.
    const QString periodo = shell_.settings().edtPeriodoGrid.trimmed();
    // If the setting is not an integer, valido_ is cleared, the message is shown, and the range
    // falls back to today.
    bool ok = false;
    const int dias = periodo.toInt(&ok);
    if (!ok) {
        valido_ = false;
        mensagens().ShowMessage(QStringLiteral("'") + periodo + QStringLiteral("' não é um número inteiro válido"));
    }
    const QDate hoje = QDate::currentDate();
    edtDataFim_->setDate(hoje);
    // Example: a period of "30" starts the range 30 days before today; an invalid period gives a
    // start equal to the end.
    edtDataIni_->setDate(hoje.addDays(-(ok ? dias : 0)));

    // Opens the local connection when it is closed, so the first computation can use it.
    if (!shell_.dm().conLite().isOpen())
        shell_.dm().abreConLite();
}

int TfrmRelatoriosSaldo::executa() { return valido_ ? exec() : int(QDialog::Rejected); }

void TfrmRelatoriosSaldo::erro(const QString& texto) { mensagens().ShowMessage(texto); }

bool TfrmRelatoriosSaldo::SQLCalc2() {
    QSqlDatabase db = shell_.dm().conLite();
    {
        QSqlQuery q(db);
        // A failed probe is reported and returns false. An empty PEDIDOS returns true and touches
        // neither the grid nor the labels, so the previous results stay on screen.
        if (!q.exec(QStringLiteral("select 1 from PEDIDOS limit 1"))) {
            erro(textoErroSql(q.lastError()));
            return false;
        }
        if (!q.next())
            return true;
    }
    // Parses the editors' text; a refused range shows its message and leaves the grid as it was.
    const PeriodoSaldo p = lePeriodoSaldo(edtDataIni_->text(), edtDataFim_->text());
    if (!p.ok) {
        erro(p.erro);
        return false;
    }
    // Read at every computation: the company may have changed in the settings.
    SaldoRepositorio repo(db, taxaSaldo(companyConfig().ehEmpresaCredito(shell_.settings().CNPJ_Emp)));
    CursorEspera espera;
    QString e;
    Currency anterior;
    // The previous balance is read only when the range filters: it is the balance up to the day
    // before the start. Without a filter, anterior keeps its default value.
    if (!p.semFiltro() &&
        !repo.saldoAnterior(p.inicio.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")), &anterior, &e)) {
        erro(e);
        return false;
    }
    // Empty bounds tell gradePeriodo to take every order.
    const QString ini = p.semFiltro() ? QString() : p.inicio.toString(QStringLiteral("yyyy-MM-dd"));
    const QString fim = p.semFiltro() ? QString() : p.fim.toString(QStringLiteral("yyyy-MM-dd"));
    SaldoRepositorio::GradeSaldo grade;
    if (!repo.gradePeriodo(ini, fim, anterior, &grade, &e)) {
        erro(e);
        return false;
    }
    if (grade.linhas > 0) {
        // The first page shows at once, the rest follows on later turns; the
        // balances are known already.
        if (!linhas_->carrega(db, grade.sql, grade.valores, &e)) {
            erro(e);
            return false;
        }
        lblSaldo_->setText(textoSaldoAtual(grade.saldoFinal));
    } else {
        // Only the opening row, holding the previous balance; the current
        // balance label keeps its text.
        const QString abertura = QStringLiteral(
            "select null pedido, null data, null produto, null descricao, null Complemento, null QTD,"
            " null Preco_de_Venda, null Valor_Unitario, null valorVenda, null Acrescimo, null Desconto,"
            " null totalItem, null SaldoCalc, ? / 10000.0 Saldo, ? SaldoBruto");
        // Both parameters are the raw amount. The first, divided by 10000.0, becomes the displayed
        // Saldo (1234500 gives 123.45); the second stays raw as SaldoBruto.
        if (!linhas_->carrega(db, abertura, {qlonglong(anterior.bruto()), qlonglong(anterior.bruto())}, &e)) {
            erro(e);
            return false;
        }
    }
    // The balances are stored only after a successful load, so saldoAnterior and saldoFinal
    // describe the last computation that succeeded.
    anterior_ = anterior;
    final_ = grade.saldoFinal;
    lblSaldoAnterior_->setText(textoSaldoAnterior(anterior));
    return true;
}

void TfrmRelatoriosSaldo::FormActivate() {
    // Both the activation event and the zero-delay timer call this. The flag turns every call
    // after the first into a no-op, and a grid that already has rows is not recomputed.
    if (ativado_)
        return;
    ativado_ = true;
    if (linhas_->rowCount() == 0)
        SQLCalc2();
}

void TfrmRelatoriosSaldo::btnExportaClick() { escolha_->abre(); }

// Hides the chooser, then writes the model's displayed columns under the base name "Saldo". The
// label shows the native path on success and is cleared on failure. Raising the grid puts it back
// above its sibling widgets.
void TfrmRelatoriosSaldo::exporta(FormatoExportacao f) {
    escolha_->hide();
    QString caminho;
    if (exportaParaArquivo(f, *linhas_, gridSaldo_->colunasExibidas(), QStringLiteral("Saldo"), &caminho))
        lbArquivoExportado_->setText(QStringLiteral("Arquivo gravado em ") + QDir::toNativeSeparators(caminho));
    else
        lbArquivoExportado_->clear();
    gridSaldo_->raise();
}

QString TfrmRelatoriosSaldo::textoArquivoExportado() const { return lbArquivoExportado_->text(); }

bool TfrmRelatoriosSaldo::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TfrmRelatoriosSaldo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Where no window manager activates the window, its first showing does.
    QTimer::singleShot(0, this, &TfrmRelatoriosSaldo::FormActivate);
}

void TfrmRelatoriosSaldo::keyPressEvent(QKeyEvent* e) {
    // Escape first closes an open export chooser, and otherwise rejects the dialog. It is accepted
    // in both cases so it goes no further.
    if (e->key() == Qt::Key_Escape) {
        if (escolha_->isVisible())
            escolha_->hide();
        else
            reject();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace tv
