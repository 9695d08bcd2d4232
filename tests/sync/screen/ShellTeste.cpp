#include "ShellTeste.h"

#include <QFile>

#include "app/core/Janela.h"
#include "app/settings/SettingsService.h"

namespace tv::test {

// The start tick is taken once, at construction; both cTempoIni and cTempoFrm report this same
// value.
ShellTeste::ShellTeste(const QString& diretorio) : dm_(std::make_unique<Tdm>(diretorio)) {
    tempoIni = tickAtual();
}

bool ShellTeste::BuscaDadosVendedor() { return tv::BuscaDadosVendedor(*dm_, s_); }

void ShellTeste::GravaDadosVendedor() {
    // The count goes up before the save runs, so tests see the request even when the save itself
    // fails.
    ++nGravacoes;
    tv::GravaDadosVendedor(*dm_, s_, arquivoProvisionamento(), QString());
}

QString ShellTeste::textoVersao() const { return textoStatusVersao(); }

QString ShellTeste::arquivoProvisionamento() const {
    return arquivoProvisionamentoPadrao(dm_->diretorioTrabalho());
}

void ShellTeste::escreveProvisionamento(const QString& nomeVendedor, const QString& host, const QString& banco,
                                        const QString& usuario, const QString& senha) {
    QFile f(arquivoProvisionamento());
    // If the file cannot be opened, nothing is written and no error is reported; a later save then
    // reads whatever file already exists.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QString ini = QStringLiteral(
                            "COPIA=\"C00042\"\nEMPRESA=\"Distribuidora Teste\"\nVENDEDOR=\"7\"\n"
                            "NOME_VEN=\"%1\"\nSERVER_VEN=\"%2\"\nBD_VEN=\"%3\"\nBD_USER=\"%4\"\n"
                            "BD_SENHA=\"%5\"\n")
                            .arg(nomeVendedor, host, banco, usuario, senha);
    f.write(ini.toUtf8());
}

}  // namespace tv::test
