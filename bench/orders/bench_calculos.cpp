// The order arithmetic and the save of an order of 500 items, printed next to
// their targets: one item edit, the order total after an item change, the
// save (checks, writes, commit) and the backup of a 200 MiB database.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

#include "ShellTeste.h"
#include "core/regras/CalculosPedido.h"
#include "core/regras/NumberFormat.h"
#include "data/SettingsService.h"
#include "orders/EdicaoPedido.h"
#include "orders/GravacaoPedido.h"

using namespace tv;

namespace {

constexpr int kItens = 500;

void linha(const char* nome, double valor, const char* unidade, double alvo) {
    std::printf("%-58s %10.3f %-3s (alvo < %g %s) %s\n", nome, valor, unidade, alvo, unidade,
                valor < alvo ? "ok" : "ACIMA DO ALVO");
}

// CPU time of this thread: on a loaded machine the wall clock also counts
// the time other processes held the core.
double cpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

ItemPedido geraItem(QRandomGenerator& g) {
    CamposItem f;
    f.T = Currency::deBruto(static_cast<qint64>(1 + g.bounded(200000)) * 100);
    f.U = f.T;
    f.Q = Currency::deBruto(static_cast<qint64>(1 + g.bounded(50)) * 10000);
    f.P = Currency::deBruto(g.bounded(100000));
    CalculaTotalItemPedido(f, {});
    ItemPedido i;
    i.codProduto = QString::number(1 + g.bounded(5000));
    i.descricao = QStringLiteral("Produto ") + i.codProduto;
    i.unidade = QStringLiteral("UN");
    i.quantidade = f.Q;
    i.vrUnitario = f.U;
    i.prVenda = f.T;
    i.descPerc = f.P;
    i.desconto = f.D;
    i.total = f.Vt;
    return i;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);   // the test shell holds a stand-in main window
    QRandomGenerator g(2026);

    // One edit of an item: the discount percentage typed, with the recomputation.
    {
        constexpr int n = 200000;
        const ContextoItem ctx{};
        CamposItem base;
        base.T = base.U = Currency::deBruto(1234500);
        base.Q = Currency::deBruto(30000);
        Currency soma;
        QElapsedTimer t;
        t.start();
        const double cpu0 = cpuNs();
        for (int i = 0; i < n; ++i) {
            CamposItem c = base;
            c.P = Currency::deBruto((i % 5000) * 10);
            SaiDescontoPerc(c, ctx);
            soma += c.Vt;
        }
        const double cpu = (cpuNs() - cpu0) / 1000.0 / n;
        linha("aritmética de uma edição do item (percentual de desconto)", t.nsecsElapsed() / 1000.0 / n, "us", 10);
        linha("  a mesma, tempo de CPU", cpu, "us", 10);
        if (soma == Currency())
            std::printf("?\n");
    }

    // The order total after one item of 500 changed.
    {
        PedidoModelo modelo;
        QList<ItemPedido> itens;
        for (int i = 0; i < kItens; ++i)
            itens.append(geraItem(g));
        modelo.trocaItens(itens);
        std::vector<double> ms;
        for (int r = 0; r < 200; ++r) {
            QElapsedTimer t;
            t.start();
            DescontoPedido d{Currency(), Currency::deBruto(50000)};
            const Currency totalItens = modelo.totalItens();
            SaiPercDescPedido(d, totalItens, 5.0);
            const TotalPedido total = CalculaTotalPedido(totalItens, Currency::deBruto(100000), d.valor);
            ms.push_back(t.nsecsElapsed() / 1e6);
            if (total.erro.size() > 0)
                std::printf("%s\n", qPrintable(total.erro));
        }
        linha("total do pedido após mudar um item (500 itens)", mediana(ms), "ms", 5);
    }

    QTemporaryDir dir;
    test::ShellTeste shell(dir.path());
    shell.settings().sNoVendedor = QStringLiteral("7");

    // Saving an order of 500 items: checks, header and items, commit (backup apart).
    {
        std::vector<double> ms, backup;
        for (int r = 0; r < 5; ++r) {
            EdicaoPedido e(shell.dm());
            QString erro;
            if (!e.iniciaTransacao(&erro) || !e.preparaInclusao(&erro)) {
                std::printf("falhou: %s\n", qPrintable(erro));
                return 1;
            }
            for (int i = 0; i < kItens; ++i)
                e.modelo().adicionaItem(geraItem(g));
            CamposCabecalho k;
            k.numero = QString::number(e.modelo().cabecalho().codigo);
            k.data = QDateTime::currentDateTime();
            k.tipoPed = k.cliente = k.condPagamento = k.codTpMov = k.codMapa = QStringLiteral("1");
            k.vendedor = QStringLiteral("7");
            k.entrada = k.desconto = QStringLiteral("0,00");
            k.totalPedido = e.modelo().totalItens();
            GravacaoPedido grava(e, shell);
            QElapsedTimer t;
            t.start();
            const ResultadoGravacao res = grava.btnSalvar(k);
            const double total = t.nsecsElapsed() / 1e6;
            if (!res.gravado) {
                std::printf("falhou: %s\n", qPrintable(res.erro));
                return 1;
            }
            // The backup of this run is measured on its own, and taken out.
            t.restart();
            backUp(shell.dm());
            const double copia = t.nsecsElapsed() / 1e6;
            backup.push_back(copia);
            ms.push_back(std::max(0.0, total - copia));
        }
        linha("gravar pedido de 500 itens (validação, gravação, commit)", mediana(ms), "ms", 200);
    }

    // The backup of a 200 MiB database.
    {
        shell.executa(QStringLiteral("create table lastro (b blob)"));
        shell.executa(QStringLiteral("insert into lastro with recursive n(i) as (select 1 union all select i + 1 "
                                     "from n where i < 200) select zeroblob(1048576) from n"));
        const double mib = QFileInfo(shell.dm().caminhoBanco()).size() / 1048576.0;
        std::vector<double> s;
        for (int r = 0; r < 3; ++r) {
            QElapsedTimer t;
            t.start();
            backUp(shell.dm());
            s.push_back(t.nsecsElapsed() / 1e9);
        }
        std::printf("banco de %.0f MiB\n", mib);
        linha("backup do banco de 200 MiB", mediana(s), "s", 2);
    }
    return 0;
}
