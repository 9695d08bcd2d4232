#pragma once
// What the main window gives the synchronisation screen, over a real data
// module in a temporary working directory. The settings routines are the
// program's own; the fixture only counts the saves it was asked for.
#include <QString>
#include <memory>

#include "app/core/Settings.h"
#include "app/core/Shell.h"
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
    qint64 cTempoFrm() const override { return tempoIni; }
    QWidget* janelaPrincipal() override { return nullptr; }
    QString textoEmpresa() const override { return s_.lbEmpresa; }
    QString textoVersao() const override;
    QString textoCopia() const override { return s_.sNoCopia; }
    int indiceTema() const override { return 0; }
    void voltaPaginaInicial() override {}

    QString arquivoProvisionamento() const;
    // Writes provision.ini with these coordinates.
    void escreveProvisionamento(const QString& nomeVendedor, const QString& host, const QString& banco = "vendas",
                                const QString& usuario = "vendas", const QString& senha = "segredo1");

    bool semDados = false;
    qint64 tempoIni = 0;
    int nGravacoes = 0;

private:
    std::unique_ptr<Tdm> dm_;
    Settings s_;
};

}  // namespace tv::test
