/*
 * Makes a temporary directory from a name template under the system temp path, and reads source
 * and build directories from environment variables, empty when unset.
 */
#include "TestDirs.h"

#include <QDir>

namespace tv::test {

WorkDir::WorkDir() : dir_(QDir::tempPath() + QStringLiteral("/tarvelle-test-XXXXXX")) {}

QString sourceDir() { return qEnvironmentVariable("TARVELLE_SOURCE_DIR"); }
QString binaryDir() { return qEnvironmentVariable("TARVELLE_BINARY_DIR"); }

}  // namespace tv::test
