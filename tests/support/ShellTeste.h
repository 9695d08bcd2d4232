#pragma once
// What the main window gives the other screens, over a real data module in a
// temporary working directory: the program's own settings routines, a stand-in
// main window for sizing, counters of what the screens asked for, and helpers
// that fill the local tables screens read.
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <memory>

#include "core/Settings.h"
#include "core/Shell.h"
#include "data/sdm.h"

namespace tv::test {

class ShellTeste : public Shell {
public:
    explicit ShellTeste(const QString& diretorio);

    Tdm& dm() override { return *dm_; }
    Settings& settings() override { return s_; }
    bool BuscaDadosVendedor() override;
    void GravaDadosVendedor() override;
    bool bSemDados() const override { return semDados; }
    qint64 cTempoIni() const override { return tempoIni; }
    qint64 cTempoFrm() const override { return tempoFrm; }
    int iUltimoPedido() const override { return ultimoPedido; }
    void defineUltimoPedido(int codigo) override { ultimoPedido = codigo; }
    QWidget* janelaPrincipal() override { return &principal_; }
    // The header texts: the fixed ones when set, else what the settings hold.
    QString textoEmpresa() const override { return empresa.isEmpty() ? s_.lbEmpresa : empresa; }
    QString textoVersao() const override;
    QString textoCopia() const override { return copia.isEmpty() ? s_.sNoCopia : copia; }
    int indiceTema() const override { return 0; }
    void voltaPaginaInicial() override { ++voltasInicio; }

    QString arquivoProvisionamento() const;
    // Writes provision.ini with these coordinates.
    void escreveProvisionamento(const QString& nomeVendedor, const QString& host, const QString& banco = "vendas",
                                const QString& usuario = "vendas", const QString& senha = "segredo1");

    // Runs one statement with bound values on the local database; false on error.
    bool executa(const QString& sql, const QVariantList& valores = {});
    bool cliente(int codigo, const QString& nome, const QString& fantasia, const QString& cidade,
                 const QString& uf, int rota, const QString& fone = QStringLiteral(" "));
    bool rota(int codigo, const QString& nome);
    bool produto(qint64 codigo, const QString& descricao, double preco, double saldo,
                 const QString& descnum = {});

    QString empresa;
    QString copia;
    bool semDados = false;
    qint64 tempoIni = 0;
    qint64 tempoFrm = 0;
    int nGravacoes = 0;
    int voltasInicio = 0;
    int ultimoPedido = 0;

private:
    std::unique_ptr<Tdm> dm_;
    Settings s_;
    QWidget principal_;
};

}  // namespace tv::test
