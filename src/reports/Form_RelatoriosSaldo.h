#pragma once
// "Relatórios Saldo": for a date range, every sold item of the local orders
// with what it earned above the table price, and the running credit balance
// from the balance of the earlier orders to the current one.
#include <QDialog>
#include <QString>

#include "core/regras/Money.h"
#include "grid/Grade.h"

class QDateEdit;
class QLabel;
class QToolButton;

namespace tv {

class Shell;

class TfrmRelatoriosSaldo : public QDialog {
    Q_OBJECT
public:
    TfrmRelatoriosSaldo(Shell& shell, QWidget* parent);

    // Modal run. A grid period that is not a whole number leaves the report
    // unshown (already reported); the result is then Rejected.
    int executa();
    bool valido() const { return valido_; }

    // Handlers.
    void FormActivate();
    bool SQLCalc2();  // compute; false when refused or failed (already reported)
    void btnPesquisaClick() { SQLCalc2(); }
    void btnExportaClick();
    void exporta(FormatoExportacao f);

    QDateEdit* edtDataIni() const { return edtDataIni_; }
    QDateEdit* edtDataFim() const { return edtDataFim_; }
    QLabel* lblSaldoAnterior() const { return lblSaldoAnterior_; }
    QLabel* lblSaldo() const { return lblSaldo_; }
    Grade* gridSaldo() const { return gridSaldo_; }
    GradeModelo* linhas() const { return linhas_; }
    EscolhaExportacao* escolha() const { return escolha_; }
    // The balances of the last computation.
    Currency saldoAnterior() const { return anterior_; }
    Currency saldoFinal() const { return final_; }
    QString textoArquivoExportado() const;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void erro(const QString& texto);

    Shell& shell_;
    GradeModelo* linhas_;
    Grade* gridSaldo_;
    QDateEdit* edtDataIni_;
    QDateEdit* edtDataFim_;
    QLabel* lblSaldoAnterior_;
    QLabel* lblSaldo_;
    QLabel* lbArquivoExportado_;
    EscolhaExportacao* escolha_;
    Currency anterior_;
    Currency final_;
    bool valido_ = true;
    bool ativado_ = false;
};

}  // namespace tv
