#pragma once
// "Pesquisa": pick a code and description from any local table. The caller
// names the table and its two columns; the dialog returns the chosen pair.
#include <QString>

#include <functional>

#include "lookup/DialogoPesquisa.h"

class QLineEdit;

namespace tv {

class GradeModelo;

class TfrmPesquisaGeral : public DialogoPesquisa {
    Q_OBJECT
public:
    explicit TfrmPesquisaGeral(Shell& shell, QWidget* parent = nullptr);
    TfrmPesquisaGeral(Shell& shell, const QString& colDescricao, const QString& colCodigo, const QString& nmtabela,
                      QWidget* parent = nullptr);

    // Table and columns to read; set before the first showing.
    void defineTabela(const QString& nmtabela, const QString& colCodigo, const QString& colDescricao);
    QString nmtabela() const { return nmtabela_; }
    QString colCodigo() const { return colCodigo_; }
    QString colDescricao() const { return colDescricao_; }

    // The choice: empty when the dialog was left without one.
    QString retorno() const { return retorno_; }
    QString descRet() const { return descRet_; }

    // Reads the rows (first showing only). A table or column the local
    // database lacks, or a failed read, gives false with the text in erro().
    bool AbreConsulta();
    QString erro() const { return erro_; }
    // The statement last run.
    QString sql() const { return sql_; }

    // Modal run. When the rows cannot be read the dialog is not shown and the
    // result is Rejected with erro() set: the caller reports it.
    int executa();

    void Confirma() override;
    void Retorna() override;

    Grade* grade() const { return grade_; }
    GradeModelo* modelo() const { return modelo_; }
    CaixaPesquisa* pesquisa() const { return pesquisa_; }

protected:
    CaixaPesquisa* caixaAtual() const override { return pesquisa_; }
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void monta();
    void ajustaColunas();

    QString nmtabela_;
    QString colCodigo_;
    QString colDescricao_;
    QString retorno_;
    QString descRet_;
    QString erro_;
    QString sql_;
    bool aberta_ = false;
    GradeModelo* modelo_ = nullptr;
    Grade* grade_ = nullptr;
    CaixaPesquisa* pesquisa_ = nullptr;
};

// How a lookup for an edit ended.
enum class ResultadoPesquisa {
    Escolhido,  // a code was written into the edit
    Cancelado,  // left without a choice; the edit is untouched
    Falhou,     // the rows could not be read; the error text is given
};

// Opens the general lookup over `nmtabela` for one edit of the order header.
// On a choice the code goes into `edit`, the edit takes the focus and
// `aoSair` (the edit's exit handler) runs. A failure is not shown here: the
// text goes to `erro` for the caller to report.
ResultadoPesquisa callPesquisaGeral2(Shell& shell, const QString& colDescricao, const QString& colCodigo,
                                     const QString& nmtabela, QLineEdit* edit,
                                     const std::function<void()>& aoSair = {}, QString* erro = nullptr);

}  // namespace tv
