#pragma once
// What the benchmarks that start a private MariaDB server share: the
// server's coordinates, running a command, and the process's peak memory.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tv::bench {

// Prints "<program>: <text>" and ends the benchmark with status 1.
[[noreturn]] void falha(const QString& texto);

// The source tree, for the scripts.
QString fonte();

// The coordinates scripts/mariadb-server.sh writes to DIR/coords.env.
struct Coords {
    QString host, socket, usuario, senha;
    int porta = 0;
};
Coords leCoords(const QString& arquivo);

// Runs a program to its end; its standard output goes to `saida` or is
// dropped, its standard error is printed on failure. The exit code, -1 when
// it did not finish.
int roda(const QString& prog, const QStringList& args, const QString& entrada = QString(),
         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), QString* saida = nullptr);

// Peak resident memory since the last reset (Linux: VmHWM, reset through
// /proc/self/clear_refs), in MiB; -1 when unknown.
void zeraPico();
double picoMiB();

}  // namespace tv::bench
