#pragma once
// Loading and saving the installation's settings row DADOS, the provisioning
// record that identifies the installation, and the database backup.
// The main window wraps these and refreshes its widgets; the synchronisation
// screen and the headless import call them through the Shell or directly.
#include <QString>
#include <optional>

#include "core/Settings.h"

namespace tv {

class Tdm;

// The values the user cannot type: they come from an INI file.
struct RegistroProvisionamento {
    QString COPIA;
    QString EMPRESA;
    QString VENDEDOR;
    QString NOME_VEN;
    QString SERVER_VEN;
    QString BD_VEN;
    QString BD_USER;
    QString BD_SENHA;
};

// "provision.ini" in the working directory.
QString arquivoProvisionamentoPadrao(const QString& diretorioTrabalho);

// Reads the record from `arquivo` (keys at the top or under [General]).
// On failure returns nullopt and a Portuguese message naming the file and key.
std::optional<RegistroProvisionamento> LeProvisionamento(const QString& arquivo, QString* erro);

// Texts of the rules shown on the settings page.
QString textoRegraPreco(int iCFG_PREVEN, const QString& atual);
QString textoRegraDesconto(int iCFG_DESC_ACRE, const QString& atual);

// Loads the first row of DADOS into `s`. True when a configured row (COPIA not
// blank) was loaded. Errors: eShowMessage with the "Situação Atípica" text.
bool BuscaDadosVendedor(Tdm& dm, Settings& s);

// Saves the settings row from the provisioning record (the "Salvar" button).
// Refuses while orders are pending. `tema`: the selected theme name, or empty
// for "Default". Reloads `s` afterwards. True when the row was written.
bool GravaDadosVendedor(Tdm& dm, Settings& s, const RegistroProvisionamento& reg, const QString& tema);
// The same, reading the record from `arquivoProvisionamento` after the
// pending-orders test; a bad file is reported and nothing is saved.
bool GravaDadosVendedor(Tdm& dm, Settings& s, const QString& arquivoProvisionamento, const QString& tema);

// Copies QVBD.DB3 into the "BackUp" folder of the working directory, replacing
// an older copy; closes and reopens conLite around the copy. Returns the status
// text "ERP VOLTEN - Tarvelle V<version>-Bpk: hh: nn: ss.zzz". Throws
// std::runtime_error carrying the system's message on failure.
QString backUp(Tdm& dm);
// Elapsed time of a backup as "hh: nn: ss.zzz" (a quarter second: "00: 00: 00.250").
QString textoDuracaoBackup(qint64 ms);

}  // namespace tv
