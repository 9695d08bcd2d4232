// Grid layer at scale: 100 000 clients and 200 000 products in a real local
// database. Prints the time to open each browsing list until its first rows
// are painted (target < 300 ms) and until every row is in, per search keystroke (target < 50 ms) and per
// export format, next to a plain SELECT of the same rows, plus the memory held.
// `bench_grade --abertura` stops after opening the lists (for a profiler).
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QLineEdit>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <sqlite3.h>

#include "DadosDemo.h"
#include "ShellTeste.h"
#include "core/MessageService.h"
#include "lookup/Form_Clientes.h"
#include "lookup/Form_Produtos.h"

using namespace tv;

namespace {

// The figures below depend on what else the 2 cores run.
QString cargaMedia() {
    // The first three fields of /proc/loadavg are the 1, 5 and 15 minute averages; the result is
    // "?" when the file cannot be read.
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Current resident size in kB, or -1 when /proc cannot be read.
long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Reads every row and the given columns the way any consumer must: the baseline.
double selectPuro(const QSqlDatabase& db, const QString& sql, const QStringList& campos, int* linhas) {
    // Column positions are looked up once, outside the loop.
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(sql);
    QList<int> idx;
    for (const QString& c : campos)
        idx.append(q.record().indexOf(c));
    int n = 0;
    qsizetype soma = 0;
    while (q.next()) {
        for (int i : idx)
            soma += q.value(i).toString().size();
        ++n;
    }
    *linhas = n;
    // soma is never negative, so the added term is 0; it only makes the result depend on the
    // values read.
    return t.nsecsElapsed() / 1e6 + (soma < 0 ? 1 : 0);
}

// SQLite alone stepping a list's statement without reading a value: the floor
// of any read of it. Sorting on a column without index means the first row
// comes only after every row was read and sorted.
void sqliteSozinho(const QSqlDatabase& db, const char* nome, const char* sql) {
    // The SQLite Qt driver's handle holds the sqlite3 pointer, which is read through a cast.
    auto* con = *static_cast<sqlite3* const*>(db.driver()->handle().constData());
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    // A statement that fails to prepare prints nothing.
    if (sqlite3_prepare_v2(con, sql, -1, &st, nullptr) != SQLITE_OK)
        return;
    double primeira = -1;
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // With no rows, primeira stays -1 and is printed as such.
        if (primeira < 0)
            primeira = t.nsecsElapsed() / 1e6;
        ++n;
    }
    sqlite3_finalize(st);
    std::printf("  %-9s SQLite alone: first row after %.0f ms, all %d rows stepped in %.0f ms\n", nome, primeira, n,
                t.nsecsElapsed() / 1e6);
}

// The model reading the list on its own (no screen).
void modeloSozinho(const QSqlDatabase& db, const char* nome, const QString& sql) {
    GradeModelo m;
    QElapsedTimer t;
    t.start();
    m.carrega(db, sql);
    std::printf("  %-9s rows read into the grid model in %.0f ms\n", nome, t.nsecsElapsed() / 1e6);
}

const char* veredito(bool ok) { return ok ? "met" : "NOT MET"; }

// From creating the screen until its window, first rows included, is painted.
template <class Tela>
double abre(test::ShellTeste& shell, std::unique_ptr<Tela>& tela, double* leitura, double* todas) {
    // Three times come from one clock: after FormActivate (rows read), after grab (painted), and
    // after the model stops reading (every row in). Tela must offer construction from the shell,
    // FormActivate, grab and modelo().
    QElapsedTimer t;
    t.start();
    tela = std::make_unique<Tela>(shell);
    tela->show();
    tela->FormActivate();
    // Whether the offscreen platform activated the window or not, the rows
    // are read by now; grab() runs the same paint a screen update would.
    *leitura = t.nsecsElapsed() / 1e6;
    const QImage img = tela->grab().toImage();
    const double ms = t.nsecsElapsed() / 1e6;
    // The rest of the list arrives on later event-loop turns.
    while (tela->modelo()->lendo())
        QCoreApplication::processEvents();
    *todas = t.nsecsElapsed() / 1e6;
    // A null grab yields -1, which mostraAbertura treats as a miss.
    return img.isNull() ? -1 : ms;
}

bool mostraAbertura(const char* nome, double ms, double leitura, double todas, const GradeModelo& m,
                    int colunas) {
    // The screen must have been grabbed and painted in under 300 ms.
    const bool ok = ms >= 0 && ms < 300;
    std::printf("  %-9s %4.0f ms to first rows painted (%.0f ms until the first page was read; target < 300 ms: "
                "%s); %.0f ms until every one of %d rows was in, %d columns held\n",
                nome, ms, leitura, veredito(ok), todas, m.rowCount(), colunas);
    return ok;
}

bool mostraPesquisa(const char* tela, TelaNavegacao& t, const QStringList& teclas) {
    // Opens the search field before typing.
    t.btnPesquisaClick();
    std::vector<double> tempos;
    double pior = 0;
    QString textoPior;
    // Every keystroke list is typed three times. Each setText is timed on its own, so only work
    // done before setText returns is counted.
    for (int rep = 0; rep < 3; ++rep)
        for (const QString& texto : teclas) {
            QElapsedTimer c;
            c.start();
            t.pesquisa()->edit()->setText(texto);
            tempos.push_back(c.nsecsElapsed() / 1e6);
            // Strict > keeps the first of equal slowest times.
            if (tempos.back() > pior) {
                pior = tempos.back();
                textoPior = texto;
            }
        }
    std::sort(tempos.begin(), tempos.end());
    double soma = 0;
    for (double v : tempos)
        soma += v;
    // The verdict uses the slowest keystroke, not the mean.
    const bool ok = tempos.back() < 50;
    // With 23 keystrokes × 3 = 69 times, the median is tempos[34] and the 95th percentile
    // tempos[65]. With 19 × 3 = 57, they are tempos[28] and tempos[54].
    std::printf("  %-9s search keystroke over %d rows: mean %.1f ms, median %.1f ms, 95th percentile %.1f ms, "
                "slowest %.1f ms (\"%s\") over %zu keystrokes (target < 50 ms: %s)\n",
                tela, t.modelo()->totalLinhas(), soma / double(tempos.size()), tempos[tempos.size() / 2],
                tempos[tempos.size() * 95 / 100], tempos.back(), qPrintable(textoPior), tempos.size(), veredito(ok));
    // Clearing brings back the full list for later steps.
    t.pesquisa()->edit()->clear();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConsoleMessageService console;
    MensagensScope escopo(console);
    QTemporaryDir dir;
    test::ShellTeste shell(dir.path());
    const QSqlDatabase db = shell.dm().conLite();

    const int nClientes = 100000, nProdutos = 200000;
    QElapsedTimer t;
    t.start();
    // The filler has already printed the failing statement.
    if (!demo::preencheClientes(db, nClientes) || !demo::preencheProdutos(db, nProdutos))
        return 1;
    std::printf("Filled %d clients and %d products in %.0f ms\n\n", nClientes, nProdutos, t.nsecsElapsed() / 1e6);

    const long rssInicio = rssKb();
    int linhas = 0;
    const QStringList camposClientes{"CODIGO_CLI", "FANT_CLI", "CIDADE_CLI", "NOME_CLI", "ESTADO_CLI", "CONTAT_CLI",
                                     "FONE_CLI", "EMAIL", "CGC_CLI", "ROTA_CLI", "CONCEITO"};
    // The plain SELECTs use the same orderings as the lists, so the comparison is like for like.
    const double selCli = selectPuro(db, "select * from Clientes order by fant_cli", camposClientes, &linhas);
    std::printf("Plain SELECT of the client list (%d rows, 11 columns read): %.0f ms\n", linhas, selCli);
    const QStringList camposProdutos{"CODITEM", "DESCRICAO", "UNIDADE", "VENDANORM", "SALATUAL",
                                     "MARCA", "EAN_UNPRO", "QTD_CAIXA", "GRUPO", "DESCNUM"};
    const double selPro = selectPuro(db, "select * from item order by descricao", camposProdutos, &linhas);
    std::printf("Plain SELECT of the product list (%d rows, 10 columns read): %.0f ms\n\n", linhas, selPro);

    std::printf("Opening the lists (every column of the table held, the listed ones shown; load average %s):\n",
                qPrintable(cargaMedia()));
    std::unique_ptr<TFrm_Clientes> pc;
    std::unique_ptr<TFrm_Produtos> pp;
    double leituraCli = 0, leituraPro = 0, todasCli = 0, todasPro = 0;
    // Both screens stay open until main ends, so the later memory figure covers both lists.
    const double abreCli = abre(shell, pc, &leituraCli, &todasCli);
    const double abrePro = abre(shell, pp, &leituraPro, &todasPro);
    TFrm_Clientes& clientes = *pc;
    TFrm_Produtos& produtos = *pp;
    bool metas = mostraAbertura("Clientes", abreCli, leituraCli, todasCli, *clientes.modelo(), clientes.modelo()->columnCount());
    // The call comes before && metas so that it runs and prints even when an earlier target was
    // missed.
    metas = mostraAbertura("Produtos", abrePro, leituraPro, todasPro, *produtos.modelo(), produtos.modelo()->columnCount()) &&
            metas;
    std::printf("  rows held: clients %.1f MB, products %.1f MB\n", double(clientes.modelo()->memoriaLinhas()) / 1e6,
                double(produtos.modelo()->memoriaLinhas()) / 1e6);
    const long rssAberto = rssKb();
    std::printf("  resident memory: %ld kB before, %ld kB with both lists open (+%.1f MB)\n\n", rssInicio, rssAberto,
                double(rssAberto - rssInicio) / 1024.0);
    std::printf("Reading the lists (the machine's load average now: %s):\n", qPrintable(cargaMedia()));
    sqliteSozinho(db, "Clientes", "select * from Clientes order by fant_cli");
    modeloSozinho(db, "Clientes", QStringLiteral("select * from Clientes order by fant_cli"));
    sqliteSozinho(db, "Produtos", "select * from item order by descricao");
    modeloSozinho(db, "Produtos", QStringLiteral("select * from item order by descricao"));
    std::printf("\n");

    // With --abertura the exit code carries the opening verdict: 0 when met, 2 when not.
    if (app.arguments().contains(QStringLiteral("--abertura")))
        return metas ? 0 : 2;

    std::printf("Search (each keystroke refilters every row):\n");
    // As above, each mostraPesquisa comes before && so that it always runs.
    metas = mostraPesquisa("Clientes", clientes, {"M", "ME", "MER", "MERC", "MERCA", "MERC", "MER", "ME", "M", "", "j", "jo",
                                          "joã", "joão", "c", "ca", "cam", "camp", "1", "12", "123", "%silva", ""}) &&
            metas;
    metas = mostraPesquisa("Produtos", produtos, {"P", "PA", "PAR", "PARA", "PARAF", "F", "FI", "FIL", "O", "OR", "OR-",
                                          "OR-1", "OR-12", "1", "10", "100", "1000", "%bosch", ""}) &&
            metas;

    // Memory across many searches: the filter reuses its row list.
    for (int i = 0; i < 50; ++i)
        for (const char* s : {"a", "ma", "mar", "xyz", "", "%a%"})
            clientes.pesquisa()->edit()->setText(QString::fromLatin1(s));
    // 50 × 6 = 300 warm-up searches come first, then 200 × 6 = 1200 more. The difference shows
    // whether repeated filtering keeps growing memory.
    const long rss1 = rssKb();
    for (int i = 0; i < 200; ++i)
        for (const char* s : {"a", "ma", "mar", "xyz", "", "%a%"})
            clientes.pesquisa()->edit()->setText(QString::fromLatin1(s));
    const long rss2 = rssKb();
    std::printf("  resident memory after 300 searches: %ld kB; after 1200 more: %ld kB (growth %ld kB)\n\n", rss1,
                rss2, rss2 - rss1);
    // Clearing the search restores every row, so the export covers the whole list.
    clientes.pesquisa()->edit()->clear();

    std::printf("Export of the client list (%d rows, the 11 shown columns) vs the plain SELECT (%.0f ms):\n",
                clientes.modelo()->rowCount(), selCli);
    // Only the columns the grid shows are exported.
    const QList<int> cols = clientes.grade()->colunasExibidas();
    for (FormatoExportacao f : formatosExportacao()) {
        QFile arq(dir.filePath(nomeArquivoExportacao(QStringLiteral("Cliente"), f)));
        arq.open(QIODevice::WriteOnly);
        // The clock reused from the fill is restarted for each format.
        t.restart();
        exportaGrade(f, *clientes.modelo(), cols, arq, QStringLiteral("Cliente"));
        arq.close();
        // The time includes close, so the file's final write is counted.
        const double ms = t.nsecsElapsed() / 1e6;
        std::printf("  %-4s %6.0f ms  (%.2fx the SELECT, target <= 3x)  %8.1f MB\n",
                    qPrintable(legendaFormato(f)), ms, ms / selCli, double(arq.size()) / 1e6);
    }
    std::printf("\nOpening and search targets: %s\n", metas ? "all met" : "NOT all met");
    // The run exits 0 whether or not the targets were met; only --abertura returns 2.
    return 0;
}
