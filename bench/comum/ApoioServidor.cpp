/*
 * Helpers shared by the benchmarks that drive a MariaDB server. They cover a fatal exit with a
 * message, the source tree taken from a build-time macro, parsing a KEY=VALUE coordinates file,
 * running a child process to its end, and reading the peak resident memory from /proc. zeraPico
 * and picoMiB are meant to bracket a measured step.
 */
#include "ApoioServidor.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace tv::bench {

[[noreturn]] void falha(const QString& t) {
    // The application name prefixes the message, so output from several benchmarks can be told
    // apart.
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(t));
    std::exit(1);
}

QString fonte() { return QStringLiteral(TARVELLE_SOURCE_DIR); }

// A missing or unreadable file ends the run. Unknown keys are ignored, and a key that never
// appears keeps its default: empty text, or port 0.
Coords leCoords(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        falha(QStringLiteral("no coordinates in %1").arg(arquivo));
    Coords c;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString l = in.readLine();
        // The value is everything after the first '=', so "K=a=b" gives "a=b". A line without '='
        // gives the whole line as key and an empty value.
        const QString k = l.section(QLatin1Char('='), 0, 0), v = l.section(QLatin1Char('='), 1);
        if (k == QLatin1String("TV_MARIADB_HOST")) c.host = v;
        // A port that is not a number becomes 0.
        if (k == QLatin1String("TV_MARIADB_PORT")) c.porta = v.toInt();
        if (k == QLatin1String("TV_MARIADB_SOCKET")) c.socket = v;
        if (k == QLatin1String("TV_MARIADB_ADMIN_USER")) c.usuario = v;
        if (k == QLatin1String("TV_MARIADB_ADMIN_PASSWORD")) c.senha = v;
    }
    return c;
}

int roda(const QString& prog, const QStringList& args, const QString& entrada, const QProcessEnvironment& env,
         QString* saida) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!entrada.isEmpty())
        p.setStandardInputFile(entrada);
    if (!saida)
        p.setStandardOutputFile(QProcess::nullDevice());
    p.start(prog, args);
    // This waits with no timeout. It returns false, and so -1, when the program could not be
    // started.
    if (!p.waitForFinished(-1))
        return -1;
    if (saida)
        *saida = QString::fromUtf8(p.readAllStandardOutput());
    if (p.exitCode() != 0)
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
    return p.exitCode();
}

void zeraPico() {
    // A failure to open is ignored, so picoMiB then reports the peak since start or since the last
    // reset that worked.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
double picoMiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Status of the run: one line per step with its time.

}  // namespace tv::bench
