// Imports a scaled company (default 50 000 clients, 100 000 products,
// 1 000 000 price-table rows) from a private MariaDB server and prints, from
// the same run: the import's wall time and peak memory, and the baseline
// (reading the same tables with `mariadb --quick` into /dev/null, plus
// inserting the same rows into an empty SQLite file with one prepared
// statement per table in one transaction through the SQLite C API).
//
//   bench_importa [--clients N] [--products M] [--prices K] [--keep DIR]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include <mysql.h>
#include <sqlite3.h>

#include "ApoioServidor.h"
#include "core/MessageService.h"
#include "data/SettingsService.h"
#include "data/sdm.h"
#include "sync/uImportaRegistros.h"

using namespace tv;
using namespace tv::bench;

namespace {

// Prints how long each import step took when the next one begins. fecha closes the last step, and
// a run of "Importando Clientes" messages counts as one step.
class StatusCronometrado : public StatusSincronismo {
public:
    void AtivaCirculoProcessando(const QString& t) override { passo(t); }
    void AtivaCirculoErro(const QString& t) override { passo(QStringLiteral("ERRO ") + t); }
    void AtivaCirculoFinalizou(const QString& t) override { passo(t); }
    void fecha() { passo(QString()); }

private:
    void passo(const QString& t) {
        // Messages "Importando Clientes 1000" and then "Importando Clientes 2000" both match, so
        // the step keeps one label and its clock is not restarted. The printed line therefore
        // covers every client message.
        if (t.startsWith(QLatin1String("Importando Clientes")) && atual_.startsWith(QLatin1String("Importando Clientes"))) {
            atual_ = QStringLiteral("Importando Clientes");
            return;
        }
        // On the first call `atual_` is empty and nothing is printed. fecha passes an empty text,
        // so after the last step is printed no new step is open.
        if (!atual_.isEmpty())
            std::printf("    %-32s %8.2f s\n", qPrintable(atual_), double(relogio_.nsecsElapsed()) / 1e9);
        atual_ = t;
        relogio_.restart();
    }
    QString atual_;
    QElapsedTimer relogio_;
};

QStringList colunasLocais(sqlite3* db, const QString& tabela) {
    QStringList r;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(tabela).toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    return r;
}

// One field read from the server; `tipo` says which member holds the value. The Nulo default is
// what a NULL field keeps, since NULLs are skipped when filling.
struct Valor {
    enum { Nulo, Int, Real, Texto } tipo = Nulo;
    qint64 i = 0;
    double d = 0;
    std::string t;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int clientes = 50000, produtos = 100000, precos = 1000000;
    QString manter;
    const QStringList args = app.arguments();
    // Each option takes the next argument as its value. A missing value reads as an empty string,
    // which makes a count 0; any other argument goes to falha with the usage text.
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const QString v = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--clients")) clientes = v.toInt(), ++i;
        else if (a == QLatin1String("--products")) produtos = v.toInt(), ++i;
        else if (a == QLatin1String("--prices")) precos = v.toInt(), ++i;
        else if (a == QLatin1String("--keep")) manter = v, ++i;
        else falha(QStringLiteral("usage: bench_importa [--clients N] [--products M] [--prices K] [--keep DIR]"));
    }
    ConsoleMessageService console;
    MensagensScope escopo(console);

    QTemporaryDir tmp;
    // With --keep the files stay in the given directory; otherwise they live in a temporary
    // directory that is removed with `tmp`.
    const QString base = manter.isEmpty() ? tmp.path() : QDir(manter).absolutePath();
    const QString dirServidor = base + QStringLiteral("/mariadb");
    std::printf("Scaled company: %d clients, %d products, %d price-table rows\n", clientes, produtos, precos);

    // ---- private server and the scaled company (not measured)
    if (roda(QStringLiteral("bash"), {fonte() + QStringLiteral("/scripts/mariadb-server.sh"), QStringLiteral("start"),
                                      dirServidor, QStringLiteral("--fresh")}) != 0)
        falha(QStringLiteral("the MariaDB server did not start (is mariadb-server installed?)"));
    // The destructor runs the stop script when `para` leaves scope, so the server started above is
    // stopped on the normal return from main.
    struct Para {
        QString dir;
        ~Para() {
            roda(QStringLiteral("bash"), {fonte() + QStringLiteral("/scripts/mariadb-server.sh"), QStringLiteral("stop"), dir});
        }
    } para{dirServidor};
    const Coords c = leCoords(dirServidor + QStringLiteral("/coords.env"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The server password goes to the mariadb client through MYSQL_PWD, not on its command line.
    env.insert(QStringLiteral("MYSQL_PWD"), c.senha);
    const QStringList cliente = {QStringLiteral("--no-defaults"), QStringLiteral("-h"), c.host, QStringLiteral("-P"),
                                 QString::number(c.porta), QStringLiteral("-u"), c.usuario};
    const QString banco = QStringLiteral("bench");
    const QString usuario = QStringLiteral("vendedor_bench");
    // A random 64-bit number written in base 36 with a "b" in front.
    const QString senha = QStringLiteral("b%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
    {
        QFile f(base + QStringLiteral("/cria.sql"));
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("CREATE DATABASE %1; CREATE USER '%2'@'127.0.0.1' IDENTIFIED BY '%3'; "
                               "GRANT ALL ON %1.* TO '%2'@'127.0.0.1';")
                    .arg(banco, usuario, senha)
                    .toUtf8());
    }
    if (roda(QStringLiteral("mariadb"), cliente, base + QStringLiteral("/cria.sql"), env) != 0)
        falha(QStringLiteral("could not create the database"));
    // The file holds the new user's password, so it is removed once the database exists.
    QFile::remove(base + QStringLiteral("/cria.sql"));
    QElapsedTimer t;
    t.start();
    const QString sql = base + QStringLiteral("/empresa.sql");
    if (roda(QStringLiteral("python3"),
             {fonte() + QStringLiteral("/scripts/demo/gera_empresa.py"), QStringLiteral("--clients"),
              QString::number(clientes), QStringLiteral("--products"), QString::number(produtos),
              QStringLiteral("--prices"), QString::number(precos), QStringLiteral("--out"), sql}) != 0)
        falha(QStringLiteral("the generator failed"));
    if (roda(QStringLiteral("mariadb"), cliente + QStringList{banco}, sql, env) != 0)
        falha(QStringLiteral("loading the company failed"));
    QFile::remove(sql);
    std::printf("Company generated and loaded in %.1f s (not measured)\n\n", double(t.elapsed()) / 1000.0);

    // ---- the import, as the application runs it
    const QString dirLocal = base + QStringLiteral("/instalacao");
    QDir().mkpath(dirLocal);
    double segImport = 0, pico = 0;
    bool ok = false;
    {
        // The local database object lives only in this block, so it is closed before the baseline
        // opens the same file read-only.
        Tdm dm(dirLocal);
        Settings s;
        RegistroProvisionamento reg{QStringLiteral("BENCH1"), QStringLiteral("Distribuidora Escala Ltda"),
                                    QStringLiteral("3"), QStringLiteral("Vendedor Bench"),
                                    QStringLiteral("%1:%2").arg(c.host).arg(c.porta), banco, usuario, senha};
        if (!GravaDadosVendedor(dm, s, reg, QString()))
            falha(QStringLiteral("settings save failed"));
        // The peak is reset right before the import, so picoMiB reports the peak from here on.
        zeraPico();
        std::printf("Import (ConfiguraBDMysqlWebInicial + ImportaRegistros):\n");
        StatusCronometrado status;
        t.restart();
        // ImportaRegistros runs only if the web database setup succeeded; `ok` is false if either
        // fails.
        ok = ConfiguraBDMysqlWebInicial(dm, s) && ImportaRegistros(dm, s, status);
        segImport = double(t.nsecsElapsed()) / 1e9;
        status.fecha();
        pico = picoMiB();
    }
    if (!ok)
        falha(QStringLiteral("the import failed"));

    // ---- baseline 1: the mariadb client reads the same tables
    const QStringList tabelas = {QStringLiteral("SIGRUPO"), QStringLiteral("SIESTUNI"), QStringLiteral("SIGRUEMP"),
                                 QStringLiteral("SIESTCPG"), QStringLiteral("ITEM"),     QStringLiteral("tipoped"),
                                 QStringLiteral("SIRBDOC"),  QStringLiteral("SIESTROT"), QStringLiteral("SIESTTP")};
    // `consultas[k]` pairs with `destinos[k]` below: the clients query first, then the tables in
    // the order of `tabelas`.
    QStringList consultas = {QStringLiteral("select * from clientes where vendedor = 3 order by codigo_cli")};
    for (const QString& tb : tabelas)
        consultas << QStringLiteral("Select * From ") + tb;
    {
        QFile f(base + QStringLiteral("/le.sql"));
        f.open(QIODevice::WriteOnly);
        f.write((consultas.join(QStringLiteral(";\n")) + QStringLiteral(";\n")).toUtf8());
    }
    t.restart();
    // The same queries run through the command-line client, streaming (--quick) in batch format,
    // as the read part of the baseline.
    if (roda(QStringLiteral("mariadb"), cliente + QStringList{QStringLiteral("--quick"), QStringLiteral("--batch"), banco},
             base + QStringLiteral("/le.sql"), env) != 0)
        falha(QStringLiteral("mariadb --quick failed"));
    const double segLeitura = double(t.nsecsElapsed()) / 1e9;

    // ---- baseline 2: the same rows into an empty SQLite file, one prepared
    // statement per table, one transaction. Rows are read into memory first
    // (not measured) so only the insert is timed.
    const QString dirVazio = base + QStringLiteral("/vazio");
    QDir().mkpath(dirVazio);
    // The same empty schema the import ended with (its added columns included).
    sqlite3* db = nullptr;
    // A new file in its own directory, given the imported schema below and then filled by the
    // baseline.
    sqlite3_open((dirVazio + QStringLiteral("/QVBD.DB3")).toUtf8().constData(), &db);
    {
        sqlite3* importado = nullptr;
        sqlite3_open_v2((dirLocal + QStringLiteral("/QVBD.DB3")).toUtf8().constData(), &importado, SQLITE_OPEN_READONLY,
                        nullptr);
        sqlite3_stmt* st = nullptr;
        // `type = 'index'` is 0 for tables and 1 for indexes, so every table is created before any
        // index; within each group the order is rowid.
        sqlite3_prepare_v2(importado,
                           "select sql from sqlite_master where sql is not null order by type = 'index', rowid", -1,
                           &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            sqlite3_exec(db, reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
        sqlite3_close(importado);
    }
    MYSQL* m = mysql_init(nullptr);
    if (!mysql_real_connect(m, c.host.toUtf8().constData(), c.usuario.toUtf8().constData(), c.senha.toUtf8().constData(),
                            banco.toUtf8().constData(), unsigned(c.porta), nullptr, 0))
        falha(QString::fromUtf8(mysql_error(m)));
    // utf8mb4 makes text arrive as UTF-8 bytes, which are bound unchanged with sqlite3_bind_text.
    mysql_set_character_set(m, "utf8mb4");
    double segInsercao = 0;
    qint64 linhasTotal = 0;
    const QStringList destinos = QStringList{QStringLiteral("CLIENTES")} + tabelas;
    // All tables are inserted in one transaction; the commit is timed on its own at the end and
    // added to the insert time.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int k = 0; k < consultas.size(); ++k) {
        const QByteArray q = consultas[k].toUtf8();
        mysql_real_query(m, q.constData(), q.size());
        // mysql_use_result fetches rows as they are read instead of holding the whole result on
        // the client.
        MYSQL_RES* r = mysql_use_result(m);
        const unsigned n = mysql_num_fields(r);
        MYSQL_FIELD* f = mysql_fetch_fields(r);
        // Only the columns the local table has (the import drops the others).
        std::vector<unsigned> usa;
        QStringList nomes;
        for (unsigned i = 0; i < n; ++i) {
            const QString nome = QString::fromUtf8(f[i].name);
            // Names are matched without case, so a server column named CODITEM matches a local
            // coditem.
            if (colunasLocais(db, destinos[k]).contains(nome, Qt::CaseInsensitive)) {
                usa.push_back(i);
                nomes << QStringLiteral("\"%1\"").arg(nome);
            }
        }
        std::vector<std::vector<Valor>> linhas;
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            unsigned long* len = mysql_fetch_lengths(r);
            std::vector<Valor> l(usa.size());
            for (size_t j = 0; j < usa.size(); ++j) {
                const unsigned i = usa[j];
                // A NULL field keeps the Nulo default and is later bound as NULL.
                if (!row[i])
                    continue;
                // A numeric type with no decimals that is not FLOAT or DOUBLE counts as an
                // integer: INT becomes Int, while a DECIMAL with 2 decimals becomes Real.
                const bool inteiro = IS_NUM(f[i].type) && f[i].decimals == 0 && f[i].type != MYSQL_TYPE_FLOAT &&
                                     f[i].type != MYSQL_TYPE_DOUBLE;
                if (inteiro) {
                    l[j].tipo = Valor::Int;
                    std::from_chars(row[i], row[i] + len[i], l[j].i);
                } else if (IS_NUM(f[i].type)) {
                    l[j].tipo = Valor::Real;
                    std::from_chars(row[i], row[i] + len[i], l[j].d);
                } else {
                    l[j].tipo = Valor::Texto;
                    l[j].t.assign(row[i], len[i]);
                }
            }
            linhas.push_back(std::move(l));
        }
        mysql_free_result(r);
        QStringList marcas;
        for (int i = 0; i < nomes.size(); ++i)
            marcas << QStringLiteral("?");
        // For example INSERT INTO "ITEM" ("CODITEM","DESCRICAO") VALUES (?,?), with one mark per
        // kept column.
        const QByteArray ins = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                   .arg(destinos[k], nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')))
                                   .toUtf8();
        // The clock restarts only after the rows are in memory, so only preparing and inserting
        // are timed.
        t.restart();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ins.constData(), -1, &st, nullptr);
        for (const auto& l : linhas) {
            for (size_t j = 0; j < l.size(); ++j) {
                const int p = int(j) + 1;
                switch (l[j].tipo) {
                case Valor::Nulo: sqlite3_bind_null(st, p); break;
                case Valor::Int: sqlite3_bind_int64(st, p, l[j].i); break;
                case Valor::Real: sqlite3_bind_double(st, p, l[j].d); break;
                // SQLITE_STATIC makes SQLite use the bytes in place; they belong to `linhas`,
                // which outlives each step.
                case Valor::Texto: sqlite3_bind_text(st, p, l[j].t.data(), int(l[j].t.size()), SQLITE_STATIC); break;
                }
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                falha(QStringLiteral("baseline insert into %1: %2").arg(destinos[k], QString::fromUtf8(sqlite3_errmsg(db))));
            // The reset makes the prepared statement reusable for the next row; every column is
            // bound again, so no old binding carries over.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        segInsercao += double(t.nsecsElapsed()) / 1e9;
        linhasTotal += qint64(linhas.size());
    }
    t.restart();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    segInsercao += double(t.nsecsElapsed()) / 1e9;
    sqlite3_close(db);
    mysql_close(m);

    // The baseline is the read time plus the insert time. An import of 30 s against a 20 s
    // baseline prints a ratio of 1.5.
    const double baseline = segLeitura + segInsercao;
    std::printf("\nRows read from the server:         %lld\n", static_cast<long long>(linhasTotal));
    std::printf("Import wall time:                  %8.2f s (includes the 1 s pause after the clients)\n", segImport);
    std::printf("Import peak memory (VmHWM):        %8.1f MiB  (target < 256 MiB)\n", pico);
    std::printf("Baseline: mariadb --quick read:    %8.2f s\n", segLeitura);
    std::printf("Baseline: SQLite C API insert:     %8.2f s\n", segInsercao);
    std::printf("Baseline total:                    %8.2f s\n", baseline);
    std::printf("Import / baseline:                 %8.2f x  (target <= 2.0)\n", segImport / baseline);
    return 0;
}
