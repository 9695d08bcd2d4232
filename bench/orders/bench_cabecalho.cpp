// Leaving the client field of the order screen at scale: 100 000 clients,
// 200 000 products, a client price table of 50 000 rows and 100 000 orders in
// a real local database. Prints the time of the whole exit (client check,
// labels, price table, terms, the recent-order warning) on the real screen,
// for clients with and without a recent order, next to the target.
// `--indice-cliente` adds an index on PEDIDOS (CDCLI_PED, DATA_PED) first, to
// show what it buys.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "GeraPedidos.h"
#include "ShellTeste.h"
#include "core/MessageService.h"
#include "orders/fmxCadastroPedidos.h"

using namespace tv;

namespace {

constexpr double kAlvoMs = 50;

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Counts the messages instead of showing them.
class Contador : public MessageService {
public:
    void ShowMessage(const QString&) override { ++n; }
    bool Confirma(const QString&) override { return false; }
    QString MostraDialogo(const Mensagem&) override {
        ++n;
        return QStringLiteral("1");
    }
    int n = 0;
};

struct Figura {
    double mediana, maximo;
};

Figura mede(TfrmCadPedidos& tela, QLineEdit* cliente, int primeiro, int quantos) {
    std::vector<double> tempos;
    for (int c = primeiro; c < primeiro + quantos; ++c) {
        cliente->setText(QString::number(c));
        QElapsedTimer t;
        t.start();
        tela.edtCliente2Exit();
        tempos.push_back(ms(t));
    }
    std::sort(tempos.begin(), tempos.end());
    return {tempos[tempos.size() / 2], tempos.back()};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Contador mensagens;
    MensagensScope escopo(mensagens);
    QTemporaryDir dir;
    test::ShellTeste shell(dir.path());
    Settings& s = shell.settings();
    s.bTAB_PRECOCliente = true;
    s.bCFG_CPG = true;
    s.iCFG_DESC_ACRE = 6;
    s.CFG_TP_EMP = QStringLiteral("1");
    s.sNoVendedor = QStringLiteral("4");

    bench::ParametrosPedidos p;
    p.clientes = 100000;
    p.produtos = 200000;
    p.itensPorPedido = 1;
    QElapsedTimer t;
    t.start();
    QString erro;
    if (!bench::geraPedidos(shell.dm().conLite(), p, &erro)) {
        std::fprintf(stderr, "generation failed: %s\n", qPrintable(erro));
        return 1;
    }
    const bool ok =
        shell.executa(QStringLiteral("insert into SIESTTP (CONTROLE, CODCAD_TP, CODITEM, VENDANORM, DESCONTO)"
                                     " with recursive n(i) as (select 1 union all select i + 1 from n where i < 50000)"
                                     " select i, 1, i * 4, 2.5, 0 from n")) &&
        shell.executa(QStringLiteral("update CLIENTES set CODTAB_CLI = 1, COD_PG_CLI = 1, CONCEITO = '1'")) &&
        shell.executa(QStringLiteral("insert into SIESTCPG (CODIGO_CPG, NOME_CPG) values (1, 'A Vista')"));
    if (!ok) {
        std::fprintf(stderr, "price table failed\n");
        return 1;
    }
    if (app.arguments().contains(QStringLiteral("--indice-cliente")))
        shell.executa(QStringLiteral("create index if not exists PEDIDOS_CDCLI_PED_IDX on PEDIDOS (CDCLI_PED, DATA_PED)"));
    std::printf("Generated %d clients, %d products, a price table of 50000 rows and %d orders in %.0f ms\n\n",
                p.clientes, p.produtos, p.pedidos, ms(t));

    TfrmCadPedidos tela(shell);
    tela.hojeCabecalho = p.hoje;
    tela.prepara(kModoInclusao);
    tela.show();
    auto* cliente = tela.findChild<QLineEdit*>(QStringLiteral("edtCliente"));

    // The newest orders belong to the clients just below the last one; the
    // clients around 1000 bought two years ago.
    mensagens.n = 0;
    const Figura recente = mede(tela, cliente, 99500, 50);
    const int avisos = mensagens.n;
    mensagens.n = 0;
    const Figura antigo = mede(tela, cliente, 1000, 50);
    std::printf("Leaving the client field (all checks):           median   max   target\n");
    std::printf("  client with an order in the last 7 days (%2d warnings) %6.1f %6.1f  %4.0f ms  %s\n", avisos,
                recente.mediana, recente.maximo, kAlvoMs, recente.maximo <= kAlvoMs ? "ok" : "OVER");
    std::printf("  client without a recent order (%2d warnings)          %6.1f %6.1f  %4.0f ms  %s\n", mensagens.n,
                antigo.mediana, antigo.maximo, kAlvoMs, antigo.maximo <= kAlvoMs ? "ok" : "OVER");
    tela.btnCancelar();
    return 0;
}
