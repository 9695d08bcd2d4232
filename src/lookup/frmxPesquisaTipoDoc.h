#pragma once
// "Consulta Tipo Documento": browse the document types (payment forms). The
// current row is handed out on every move, so the caller's fields follow the
// cursor; "Retornar" takes the code back and leaves the description.
#include <QString>

#include "lookup/DialogoPesquisa.h"

namespace tv {

class GradeModelo;

class TfrmPesquisaTipoDoc : public DialogoPesquisa {
    Q_OBJECT
public:
    explicit TfrmPesquisaTipoDoc(Shell& shell, QWidget* parent = nullptr);

    // The current (then chosen) document type; codigo() is empty after a return.
    QString codigo() const { return codigo_; }
    QString desc() const { return desc_; }

    // (Re)reads "select * from sirbdoc"; errors are shown, false then.
    bool AbreConsulta();
    int executa();

    void Confirma() override;
    void Retorna() override;

    Grade* grade() const { return grade_; }
    GradeModelo* modelo() const { return modelo_; }
    CaixaPesquisa* pesquisa() const { return pesquisa_; }

signals:
    // What goes into the order screen's codDoc and descDoc: on every change of
    // the current row and on confirmation.
    void documentoAtual(const QString& codigo, const QString& desc);
    // "Retornar": empty codDoc (descDoc keeps its text).
    void codigoEsvaziado();

protected:
    CaixaPesquisa* caixaAtual() const override { return pesquisa_; }
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void linhaMudou();
    void ajustaColunas();

    QString codigo_;
    QString desc_;
    GradeModelo* modelo_;
    Grade* grade_;
    CaixaPesquisa* pesquisa_;
};

}  // namespace tv
