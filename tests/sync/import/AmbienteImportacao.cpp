/*
 * Builds one test installation and the probes that import tests use on it. The members start in
 * declaration order, so `dir` exists before `dm` opens the local database inside `dir.path()`.
 * `configura` fills `s` from the server's provisioning record, and `importa` then runs the connect
 * and import pair against `s`. `coluna` and `valor` read the local connection. `retrato` turns
 * every table into sorted text, so two snapshots are equal only when the schema and the rows
 * match. `bytesArquivo` reads the raw database file.
 */
#include "AmbienteImportacao.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

#include "data/SettingsService.h"
#include "sync/uImportaRegistros.h"

namespace tv::test {

AmbienteImportacao::AmbienteImportacao(const CoordsServidor& servidor)
    : banco(servidor), dm(std::make_unique<Tdm>(dir.path())) {
    // Throwing here stops the test at once, before any later query runs against a closed
    // connection.
    if (!dm->conLite().isOpen())
        throw std::runtime_error("local database did not open");
}

AmbienteImportacao::~AmbienteImportacao() = default;

void AmbienteImportacao::configura(int vendedor) {
    // On failure, the recorded messages become the exception text. On success they are cleared, so
    // a test sees only what later steps report.
    if (!GravaDadosVendedor(*dm, s, banco.provisionamento(vendedor), QString()))
        throw std::runtime_error("settings save failed: " + junta(msgs.textos()).toStdString());
    msgs.limpa();
}

bool AmbienteImportacao::importa() {
    // Only the status texts are reset for the run; the recorded messages build up until a test
    // clears them.
    status.textos.clear();
    // If the connection fails, the import is never attempted. The reason is in `msgs`.
    if (!ConfiguraBDMysqlWebInicial(*dm, s))
        return false;
    return ImportaRegistros(*dm, s, status);
}

QStringList AmbienteImportacao::coluna(const QString& sql) {
    QSqlQuery q(dm->conLite());
    if (!q.exec(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    QStringList r;
    while (q.next())
        r << q.value(0).toString();
    return r;
}

QString AmbienteImportacao::valor(const QString& sql) {
    const QStringList c = coluna(sql);
    // With no row the result is a marker text, so an assertion expecting "0" or a name fails
    // visibly.
    return c.isEmpty() ? QStringLiteral("<nenhuma linha>") : c.first();
}

QStringList AmbienteImportacao::retrato() {
    QStringList r;
    const QStringList tabelas =
        coluna(QStringLiteral("select name from sqlite_master where type='table' order by name"));
    r << coluna(QStringLiteral("select type || ':' || name || ':' || ifnull(sql,'') from sqlite_master order by 1"));
    for (const QString& t : tabelas) {
        QSqlQuery q(dm->conLite());
        // Each value is tagged with its Qt type name and nulls are written as `<null>`, so an
        // integer 1 and a text "1" compare as different.
        if (!q.exec(QStringLiteral("select * from \"%1\" order by 1").arg(t)))
            throw std::runtime_error(q.lastError().text().toStdString());
        QStringList linhas;
        while (q.next()) {
            QStringList cols;
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                cols << (q.value(i).isNull() ? QStringLiteral("<null>")
                                             : q.value(i).toString() + QLatin1Char('|') +
                                                   QString::fromLatin1(q.value(i).typeName()));
            linhas << cols.join(QLatin1Char(';'));
        }
        linhas.sort();
        // The rows are sorted first, so rowid order does not matter. The header line carries the
        // table name and row count, for example "CLIENTES: 180".
        r << t + QStringLiteral(": ") + QString::number(linhas.size());
        r << linhas;
    }
    return r;
}

QByteArray AmbienteImportacao::bytesArquivo() const {
    QFile f(dm->caminhoBanco());
    // If the file cannot be opened the result is empty, so a byte comparison fails instead of
    // throwing.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString junta(const QStringList& l) { return l.join(QLatin1Char('\n')); }

}  // namespace tv::test
