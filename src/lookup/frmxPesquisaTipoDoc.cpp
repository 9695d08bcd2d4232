/*
 * Implements a lookup of document types from table sirbdoc, read once when the dialog is built.
 * Every change of the current row updates codigo_ and desc_ and emits documentoAtual, and so does
 * showing the dialog or a search that empties the list. Confirma emits the stored pair again and
 * closes. Retorna clears only the code, emits codigoEsvaziado and closes.
 */
#include "lookup/frmxPesquisaTipoDoc.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/MessageService.h"
#include "core/Shell.h"
#include "data/sdm.h"
#include "grid/Grade.h"

namespace tv {

namespace {
constexpr int kLarguraCodigo = 85;
}

TfrmPesquisaTipoDoc::TfrmPesquisaTipoDoc(Shell& shell, QWidget* parent)
    : DialogoPesquisa(shell, QStringLiteral("Consulta Tipo Documento"), parent), modelo_(new GradeModelo(this)),
      grade_(new Grade(this)) {
    setObjectName(QStringLiteral("TfrmPesquisaTipoDoc"));
    modelo_->defineColunas({{QStringLiteral("CODIGO_DOC"), QStringLiteral("Código"), kLarguraCodigo},
                            {QStringLiteral("DESC_DOC"), QStringLiteral("Descrição"), 300}});
    grade_->setObjectName(QStringLiteral("gridTipoDoc"));
    grade_->defineModelo(modelo_);
    pesquisa_ = new CaixaPesquisa(modelo_, {QStringLiteral("CODIGO_DOC"), QStringLiteral("DESC_DOC")},
                                  ModoPesquisa::Qualquer, this);
    pesquisa_->setObjectName(QStringLiteral("edtPesquisa"));

    // The single page sits inside a tab widget with one tab.
    auto* abas = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("TabControl1"));
    auto* pagina = new QWidget(abas);
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(pesquisa_);
    l->addWidget(grade_, 1);
    abas->addTab(pagina, QStringLiteral("Grid"));
    raiz_->addWidget(abas, 1);

    acompanhaGrade(grade_);
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { linhaMudou(); });
    // A search that lists nothing leaves no current row.
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
        // An empty reset triggers no row change, so linhaMudou is called here to hand out empty
        // values.
        if (modelo_->rowCount() == 0)
            linhaMudou();
    });
    connect(grade_, &Grade::linhaAtivada, this, [this](int) { Confirma(); });

    aplicaTema();
    ajustaTamanho(true);
    // Rows are read during construction, so the list is ready before any showing. The result is
    // not checked here; a failure has already been shown.
    AbreConsulta();
}

bool TfrmPesquisaTipoDoc::AbreConsulta() {
    if (!shell_.dm().conLite().isOpen())
        shell_.dm().abreConLite();
    QString e;
    if (!modelo_->carrega(shell_.dm().conLite(), QStringLiteral("select * from sirbdoc"), {}, &e)) {
        mensagens().eShowMessage(textoSituacaoAtipica(e));
        return false;
    }
    return true;
}

int TfrmPesquisaTipoDoc::executa() { return exec(); }

void TfrmPesquisaTipoDoc::linhaMudou() {
    const int linha = grade_->linhaAtual();
    // Without a current row both values become empty, and those empty values are emitted as well.
    codigo_ = linha >= 0 ? modelo_->valor(linha, QStringLiteral("CODIGO_DOC")).toString() : QString();
    desc_ = linha >= 0 ? modelo_->valor(linha, QStringLiteral("DESC_DOC")).toString() : QString();
    emit documentoAtual(codigo_, desc_);
}

void TfrmPesquisaTipoDoc::Confirma() {
    if (grade_->linhaAtual() < 0)
        return;  // nothing listed: there is no choice to return
    // The pair emitted is the one stored at the last row change.
    emit documentoAtual(codigo_, desc_);
    fecha(Accepted);
}

void TfrmPesquisaTipoDoc::Retorna() {
    // desc_ is kept, so desc() still holds the last description after a return.
    codigo_.clear();
    emit codigoEsvaziado();
    fecha(Rejected);
}

void TfrmPesquisaTipoDoc::showEvent(QShowEvent* e) {
    DialogoPesquisa::showEvent(e);
    // The caller connects after creation: the first positioning reaches it
    // when the dialog shows.
    if (!e->spontaneous())
        linhaMudou();
    grade_->setFocus();
}

void TfrmPesquisaTipoDoc::resizeEvent(QResizeEvent* e) {
    DialogoPesquisa::resizeEvent(e);
    ajustaColunas();
}

void TfrmPesquisaTipoDoc::ajustaColunas() {
    grade_->setColumnWidth(0, kLarguraCodigo);
    // The viewport width leaves out the frame and any scroll bar. A viewport 500 wide gives the
    // description 500 - 85 - 10 = 405, never below 100.
    grade_->setColumnWidth(1, std::max(100, grade_->viewport()->width() - kLarguraCodigo - 10));
}

}  // namespace tv
