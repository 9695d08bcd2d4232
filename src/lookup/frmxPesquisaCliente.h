#pragma once
// "Pesquisa Cliente": pick a client by trade name, optionally only among the
// clients of chosen cities. Created once and kept by its caller: the client
// list, the city selection and the column layout last between showings.
#include <QString>

#include "lookup/DialogoPesquisa.h"

class QTabWidget;

namespace tv {

class GradeModelo;

class TfrmPesquisaCli : public DialogoPesquisa {
    Q_OBJECT
public:
    enum Pagina { Clientes = 0, Filtro = 1 };

    explicit TfrmPesquisaCli(Shell& shell, QWidget* parent = nullptr);

    // The choice: empty after a return.
    QString codigo() const { return codigo_; }
    QString nome() const { return nome_; }
    // The selected cities as the dialog keeps them: SQL literals joined by ",".
    QString cidadesSelecionadas() const { return cidades_; }

    // Modal run (every showing prepares the lists first).
    int executa();

    // Runs at every showing: columns, the client list on the first one, the
    // "Clientes" page. Errors are shown; false when one occurred.
    bool CarregaListaClientes();
    void TabControlChange(int pagina);
    void Confirma() override;
    void Retorna() override;

    Pagina paginaAtual() const;
    void mostraPagina(Pagina p);
    bool temSemMov() const { return semMov_; }

    QTabWidget* abas() const { return abas_; }
    Grade* gridClientes() const { return gridClientes_; }
    Grade* gridCidades() const { return gridCidades_; }
    GradeModelo* clientes() const { return clientes_; }
    GradeModelo* cidades() const { return cidadesModelo_; }
    CaixaPesquisa* pesquisaClientes() const { return pesquisaClientes_; }
    CaixaPesquisa* pesquisaCidades() const { return pesquisaCidades_; }

signals:
    // On confirmation: what goes into the order screen's client field and
    // trade-name label.
    void clienteEscolhido(const QString& codigo, const QString& nome);

protected:
    CaixaPesquisa* caixaAtual() const override;
    bool enterConfirma() const override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool abreClientes(bool primeira);
    bool abreCidades();
    void entraFiltro();
    void entraClientes();
    void ajustaColunas();
    void erro(const QString& texto);

    QString codigo_;
    QString nome_;
    QString cidades_;
    bool semMov_ = false;
    bool mudandoPagina_ = false;
    QTabWidget* abas_;
    GradeModelo* clientes_;
    GradeModelo* cidadesModelo_;
    Grade* gridClientes_;
    Grade* gridCidades_;
    CaixaPesquisa* pesquisaClientes_;
    CaixaPesquisa* pesquisaCidades_;
};

}  // namespace tv
