// Grid layer at scale: 100 000 clients and 200 000 products in a real local
// database. Prints the time to open each browsing list, per search keystroke,
// and per export format, next to a plain SELECT of the same rows, plus the
// resident memory before and after many searches.
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "DadosDemo.h"
#include "ShellTeste.h"
#include "core/MessageService.h"
#include "lookup/Form_Clientes.h"
#include "lookup/Form_Produtos.h"

using namespace tv;

namespace {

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
    return t.nsecsElapsed() / 1e6 + (soma < 0 ? 1 : 0);
}

void mostraPesquisa(const char* tela, TelaNavegacao& t, const QStringList& teclas) {
    t.btnPesquisaClick();
    std::vector<double> tempos;
    double pior = 0;
    QString textoPior;
    for (int rep = 0; rep < 3; ++rep)
        for (const QString& texto : teclas) {
            QElapsedTimer c;
            c.start();
            t.pesquisa()->edit()->setText(texto);
            tempos.push_back(c.nsecsElapsed() / 1e6);
            if (tempos.back() > pior) {
                pior = tempos.back();
                textoPior = texto;
            }
        }
    std::sort(tempos.begin(), tempos.end());
    double soma = 0;
    for (double v : tempos)
        soma += v;
    std::printf("  %-9s search keystroke over %d rows: mean %.1f ms, median %.1f ms, 95th percentile %.1f ms, "
                "max %.1f ms (\"%s\") over %zu keystrokes (target < 50 ms)\n",
                tela, t.modelo()->totalLinhas(), soma / double(tempos.size()), tempos[tempos.size() / 2],
                tempos[tempos.size() * 95 / 100], tempos.back(), qPrintable(textoPior), tempos.size());
    t.pesquisa()->edit()->clear();
}

}  // namespace

int main(int argc, char** argv) {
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
    if (!demo::preencheClientes(db, nClientes) || !demo::preencheProdutos(db, nProdutos))
        return 1;
    std::printf("Filled %d clients and %d products in %.0f ms\n\n", nClientes, nProdutos, t.nsecsElapsed() / 1e6);

    const long rssInicio = rssKb();
    int linhas = 0;
    const QStringList camposClientes{"CODIGO_CLI", "FANT_CLI", "CIDADE_CLI", "NOME_CLI", "ESTADO_CLI", "CONTAT_CLI",
                                     "FONE_CLI", "EMAIL", "CGC_CLI", "ROTA_CLI", "CONCEITO"};
    const double selCli = selectPuro(db, "select * from Clientes order by fant_cli", camposClientes, &linhas);
    std::printf("Plain SELECT of the client list (%d rows, 11 columns read): %.0f ms\n", linhas, selCli);
    const QStringList camposProdutos{"CODITEM", "DESCRICAO", "UNIDADE", "VENDANORM", "SALATUAL",
                                     "MARCA", "EAN_UNPRO", "QTD_CAIXA", "GRUPO", "DESCNUM"};
    const double selPro = selectPuro(db, "select * from item order by descricao", camposProdutos, &linhas);
    std::printf("Plain SELECT of the product list (%d rows, 10 columns read): %.0f ms\n\n", linhas, selPro);

    std::printf("Opening the lists (every column of the table held, the listed ones shown):\n");
    t.restart();
    TFrm_Clientes clientes(shell);
    clientes.FormActivate();
    std::printf("  Clientes: %.0f ms for %d rows\n", t.nsecsElapsed() / 1e6, clientes.modelo()->rowCount());
    t.restart();
    TFrm_Produtos produtos(shell);
    produtos.FormActivate();
    std::printf("  Produtos: %.0f ms for %d rows\n", t.nsecsElapsed() / 1e6, produtos.modelo()->rowCount());
    std::printf("  rows held: clients %.1f MB (%d columns), products %.1f MB (%d columns)\n",
                double(clientes.modelo()->memoriaLinhas()) / 1e6, clientes.modelo()->columnCount(),
                double(produtos.modelo()->memoriaLinhas()) / 1e6, produtos.modelo()->columnCount());
    const long rssAberto = rssKb();
    std::printf("  resident memory: %ld kB before, %ld kB with both lists open\n\n", rssInicio, rssAberto);

    std::printf("Search (each keystroke refilters every row):\n");
    mostraPesquisa("Clientes", clientes, {"M", "ME", "MER", "MERC", "MERCA", "MERC", "MER", "ME", "M", "", "j", "jo",
                                          "joã", "joão", "c", "ca", "cam", "camp", "1", "12", "123", "%silva", ""});
    mostraPesquisa("Produtos", produtos, {"P", "PA", "PAR", "PARA", "PARAF", "F", "FI", "FIL", "O", "OR", "OR-",
                                          "OR-1", "OR-12", "1", "10", "100", "1000", "%bosch", ""});

    // Memory across many searches: the filter reuses its row list.
    for (int i = 0; i < 50; ++i)
        for (const char* s : {"a", "ma", "mar", "xyz", "", "%a%"})
            clientes.pesquisa()->edit()->setText(QString::fromLatin1(s));
    const long rss1 = rssKb();
    for (int i = 0; i < 200; ++i)
        for (const char* s : {"a", "ma", "mar", "xyz", "", "%a%"})
            clientes.pesquisa()->edit()->setText(QString::fromLatin1(s));
    const long rss2 = rssKb();
    std::printf("  resident memory after 300 searches: %ld kB; after 1200 more: %ld kB (growth %ld kB)\n\n", rss1,
                rss2, rss2 - rss1);
    clientes.pesquisa()->edit()->clear();

    std::printf("Export of the client list (%d rows, the 11 shown columns) vs the plain SELECT (%.0f ms):\n",
                clientes.modelo()->rowCount(), selCli);
    const QList<int> cols = clientes.grade()->colunasExibidas();
    for (FormatoExportacao f : formatosExportacao()) {
        QFile arq(dir.filePath(nomeArquivoExportacao(QStringLiteral("Cliente"), f)));
        arq.open(QIODevice::WriteOnly);
        t.restart();
        exportaGrade(f, *clientes.modelo(), cols, arq, QStringLiteral("Cliente"));
        arq.close();
        const double ms = t.nsecsElapsed() / 1e6;
        std::printf("  %-4s %6.0f ms  (%.2fx the SELECT, target <= 3x)  %8.1f MB\n",
                    qPrintable(legendaFormato(f)), ms, ms / selCli, double(arq.size()) / 1e6);
    }
    return 0;
}
