/*
 * Implements a modal lookup that lists a code and a description from any table of the local SQLite
 * database and hands back the pair the user picks. Construction builds a search box and a
 * two-column grid over a model read in stages. AbreConsulta checks that the named table and
 * columns exist, builds a SELECT that aliases them to CODIGO and DESCRICAO, and loads it once
 * until defineTabela resets it. Confirma copies the current row into retorno_ and descRet_, and
 * Retorna clears both. callPesquisaGeral2 runs the whole lookup for one edit: read under a wait
 * cursor, show, then write the code back and call the exit handler.
 */
#include "lookup/fmxPesquisaGeral.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <memory>

#include "core/Shell.h"
#include "data/sdm.h"
#include "grid/Grade.h"

namespace tv {

namespace {

constexpr int kLarguraCodigo = 100;

// Wraps a name in double quotes and doubles any quote inside it, so it reads as one identifier:
// a"b becomes "a""b".
QString identificador(const QString& nome) {
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// The table and columns come from the caller and become identifiers of the
// statement: they must exist. (SQLite would read a quoted name it does not
// know as a text constant and list that text as every row's code.)
bool checaTabela(const QSqlDatabase& db, const QString& tabela, const QStringList& colunas, QString* erro) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The table name is bound as a value. An unknown table gives no rows rather than an error,
    // which is why an empty result below means the table is missing.
    q.prepare(QStringLiteral("select name from pragma_table_info(?)"));
    q.addBindValue(tabela);
    if (!q.exec()) {
        *erro = textoErroSql(q.lastError());
        return false;
    }
    QStringList existentes;
    while (q.next())
        existentes.append(q.value(0).toString());
    if (existentes.isEmpty()) {
        *erro = QStringLiteral("no such table: ") + tabela;
        return false;
    }
    // Matching ignores case because SQLite identifiers do: codigo finds a column declared as
    // CODIGO.
    for (const QString& c : colunas)
        if (!existentes.contains(c, Qt::CaseInsensitive)) {
            *erro = QStringLiteral("no such column: ") + c;
            return false;
        }
    return true;
}

}  // namespace

TfrmPesquisaGeral::TfrmPesquisaGeral(Shell& shell, QWidget* parent)
    : DialogoPesquisa(shell, QStringLiteral("Pesquisa"), parent) {
    monta();
}

TfrmPesquisaGeral::TfrmPesquisaGeral(Shell& shell, const QString& colDescricao, const QString& colCodigo,
                                     const QString& nmtabela, QWidget* parent)
    : TfrmPesquisaGeral(shell, parent) {
    // The delegated constructor has already built the widgets, so only the table and columns are
    // stored here. Nothing is read until AbreConsulta.
    defineTabela(nmtabela, colCodigo, colDescricao);
}

void TfrmPesquisaGeral::monta() {
    setObjectName(QStringLiteral("TfrmPesquisaGeral"));
    modelo_ = new GradeModelo(this);
    modelo_->defineLeituraEmEtapas(GradeModelo::kPaginaTela);
    // CODIGO and DESCRICAO are the aliases the SELECT in AbreConsulta gives its two columns, so
    // the grid, the search box and Confirma all find them whatever the caller's column names are.
    ColunaGrade codigo(QStringLiteral("CODIGO"), QStringLiteral("Código"), kLarguraCodigo);
    ColunaGrade descricao(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300);
    modelo_->defineColunas({codigo, descricao});
    grade_ = new Grade(this);
    grade_->setObjectName(QStringLiteral("gridPesquisa"));
    grade_->defineModelo(modelo_);
    grade_->defineAlturaLinha(shell_.dm().ConfAlturaGrid());
    pesquisa_ = new CaixaPesquisa(modelo_, {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
                                  ModoPesquisa::Qualquer, this);
    pesquisa_->setObjectName(QStringLiteral("edtPesquisa"));
    pesquisa_->edit()->setObjectName(QStringLiteral("edtPesquisaTexto"));
    raiz_->addWidget(pesquisa_);
    raiz_->addWidget(grade_, 1);
    acompanhaGrade(grade_);
    // Activating a row confirms it, so retorno_ and descRet_ get that row's values.
    connect(grade_, &Grade::linhaAtivada, this, [this](int) { Confirma(); });

    aplicaTema();
    ajustaTamanho(false);
}

void TfrmPesquisaGeral::defineTabela(const QString& nmtabela, const QString& colCodigo,
                                     const QString& colDescricao) {
    nmtabela_ = nmtabela.trimmed();
    colCodigo_ = colCodigo.trimmed();
    colDescricao_ = colDescricao.trimmed();
    // Clearing the flag makes the next AbreConsulta read the new table instead of returning early.
    aberta_ = false;
}

bool TfrmPesquisaGeral::AbreConsulta() {
    // Once the rows are loaded, later calls from showEvent or executa return at once, without
    // reading again.
    if (aberta_)
        return true;
    erro_.clear();
    const QSqlDatabase db = shell_.dm().conLite();
    if (!db.isOpen() && !shell_.dm().abreConLite()) {
        erro_ = shell_.dm().ultimoErroLite();
        return false;
    }
    if (!checaTabela(db, nmtabela_, {colCodigo_, colDescricao_}, &erro_)) {
        // The grid is emptied so rows from an earlier table are not offered under a table that
        // failed the check.
        modelo_->limpa();
        return false;
    }
    // For table TIPOPED with columns CODIGO and DESCRICAO this gives: SELECT "CODIGO" as CODIGO ,
    // "DESCRICAO" as DESCRICAO FROM "TIPOPED", then the status condition, then order by DESCRICAO.
    // The upper-case comparison below also matches tipoped.
    sql_ = QStringLiteral("SELECT ") + identificador(colCodigo_) + QStringLiteral(" as CODIGO , ") +
           identificador(colDescricao_) + QStringLiteral(" as DESCRICAO FROM ") + identificador(nmtabela_);
    // Inactive order types are not offered.
    if (nmtabela_.toUpper() == QStringLiteral("TIPOPED"))
        sql_ += QStringLiteral("\n where STATUS<>'I'");
    sql_ += QStringLiteral(" order by DESCRICAO");
    if (!modelo_->carrega(db, sql_, {}, &erro_))
        return false;
    aberta_ = true;
    ajustaColunas();
    return true;
}

int TfrmPesquisaGeral::executa() {
    // The previous choice is cleared first, so a failed read or a cancelled run leaves retorno()
    // empty.
    retorno_.clear();
    descRet_.clear();
    if (!AbreConsulta())
        return Rejected;
    return exec();
}

void TfrmPesquisaGeral::Confirma() {
    const int linha = grade_->linhaAtual();
    if (linha < 0)
        return;  // nothing listed: there is no choice to return
    retorno_ = modelo_->valor(linha, QStringLiteral("CODIGO")).toString();
    descRet_ = modelo_->valor(linha, QStringLiteral("DESCRICAO")).toString();
    fecha(Accepted);
}

void TfrmPesquisaGeral::Retorna() {
    retorno_.clear();
    descRet_.clear();
    fecha(Rejected);
}

void TfrmPesquisaGeral::showEvent(QShowEvent* e) {
    DialogoPesquisa::showEvent(e);
    // When callPesquisaGeral2 or executa has already read the rows, this returns at once because
    // of aberta_.
    AbreConsulta();
    grade_->setFocus();
}

void TfrmPesquisaGeral::resizeEvent(QResizeEvent* e) {
    DialogoPesquisa::resizeEvent(e);
    ajustaColunas();
}

void TfrmPesquisaGeral::ajustaColunas() {
    // A code column with no width yet falls back to its default. With the dialog 500 wide and the
    // code at 100, the description gets 500 - 100 - 40 = 360; it never goes below 100.
    const int codigo = grade_->columnWidth(0) > 0 ? grade_->columnWidth(0) : kLarguraCodigo;
    grade_->setColumnWidth(1, std::max(100, width() - codigo - 40));
}

ResultadoPesquisa callPesquisaGeral2(Shell& shell, const QString& colDescricao, const QString& colCodigo,
                                     const QString& nmtabela, QLineEdit* edit, const std::function<void()>& aoSair,
                                     QString* erro) {
    // The dialog is parented to the edit's window or, with no edit, to the main window, so it
    // stays over the screen that opened it.
    QWidget* pai = edit ? edit->window() : shell.janelaPrincipal();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto dlg = std::make_unique<TfrmPesquisaGeral>(shell, colDescricao, colCodigo, nmtabela, pai);
    // Reading before executa means a failure is reported without showing an empty dialog. The read
    // inside executa then returns at once.
    const bool lido = dlg->AbreConsulta();
    // The wait indicator covers the reading, not the user's choosing.
    QApplication::restoreOverrideCursor();
    if (!lido) {
        if (erro)
            *erro = dlg->erro();
        return ResultadoPesquisa::Falhou;
    }
    if (dlg->executa() != QDialog::Accepted)
        return ResultadoPesquisa::Cancelado;
    // The code is copied before the dialog is destroyed. The edit and the exit handler are only
    // touched after a confirmed choice.
    const QString codigo = dlg->retorno();
    dlg.reset();
    if (edit) {
        edit->setText(codigo);
        edit->setFocus();
    }
    if (aoSair)
        aoSair();
    return ResultadoPesquisa::Escolhido;
}

}  // namespace tv
