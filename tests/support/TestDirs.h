#pragma once
#include <QString>
#include <QTemporaryDir>

namespace tv::test {

// A fresh, empty working directory removed at the end of the test.
class WorkDir {
public:
    WorkDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& nome) const { return dir_.filePath(nome); }

private:
    QTemporaryDir dir_;
};

// Source and build directories of the project (set by ctest).
QString sourceDir();
QString binaryDir();

}  // namespace tv::test
