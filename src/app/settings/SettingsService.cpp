/*
 * Builds the default provisioning path: provision.ini inside the given working directory.
 */
#include "app/settings/SettingsService.h"

#include <QDir>

namespace tv {

QString arquivoProvisionamentoPadrao(const QString& diretorioTrabalho) {
    return QDir(diretorioTrabalho).filePath(QStringLiteral("provision.ini"));
}

}  // namespace tv
