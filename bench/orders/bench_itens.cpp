// The item pages of the order screen on a large local database: 200 000
// products, a client price table of 50 000 rows and an order holding 300
// items. Prints each figure (median of several runs) next to its target.
//   bench_itens [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "ShellTeste.h"
#include "core/MessageService.h"
#include "grid/GradeModelo.h"
#include "orders/EdicaoPedido.h"
#include "orders/ListaProdutos.h"
#include "orders/fmxCadastroPedidos.h"
#include "orders/uIncluirAlterarPedido.h"

using namespace tv;

namespace {

// Product groups are assigned as i % kGrupos, so every product points at one of the kGrupos codes
// inserted into SIGRUPO.
constexpr int kProdutos = 200000;
constexpr int kTabela = 50000;
constexpr int kItens = 300;
constexpr int kGrupos = 40;

// Answers every question "Sim" without printing: the figures stay readable.
class Silencioso : public MessageService {
public:
    // ultima keeps the latest message shown; it is printed after the item edits of each pass.
    void ShowMessage(const QString& t) override { ultima = t; }
    bool Confirma(const QString&) override { return true; }
    QString MostraDialogo(const Mensagem& m) override {
        // Questions are answered but not stored, so ultima holds only the other kinds of message.
        if (m.tipo != QLatin1String("PERGUNTA"))
            ultima = m.texto;
        return QStringLiteral("1");
    }
    QString ultima;
};

// All inserts run in one transaction that is committed at the end. The first failed insert returns
// false without committing. Each prepared statement is reused, binding fresh values before every
// exec.
bool preenche(QSqlDatabase db) {
    QSqlQuery q(db);
    if (!db.transaction())
        return false;
    q.prepare(QStringLiteral("insert into ITEM (CODITEM, DESCRICAO, UNIDADE, VENDANORM, CUSTMEDIO, SALATUAL, GRUPO)"
                             " values (?,?,?,?,?,?,?)"));
    for (int i = 1; i <= kProdutos; ++i) {
        q.addBindValue(i);
        // The description number is (i * 7919) % kProdutos. So code 1 gets 7919 and code 26 gets
        // 205894 % 200000 = 5894, instead of following the code order.
        q.addBindValue(QStringLiteral("PRODUTO %1 MARCA %2").arg((i * 7919) % kProdutos).arg(i % 97));
        q.addBindValue(i % 5 == 0 ? QStringLiteral("KG") : QStringLiteral("UN"));
        q.addBindValue(1 + (i % 1000) / 10.0);
        q.addBindValue(1 + (i % 500) / 10.0);
        q.addBindValue(i % 300);
        // The group code is zero-padded to three digits: product 41 gives 41 % 40 = 1, stored as
        // "001", the same form used for SIGRUPO codes below.
        q.addBindValue(QStringLiteral("%1").arg(i % kGrupos, 3, 10, QLatin1Char('0')));
        if (!q.exec())
            return false;
    }
    // Table 5 rows point at CODITEM i * 3, so they cover products 3, 6, … 150000. The screen is
    // later told to use table 5.
    q.prepare(QStringLiteral("insert into SIESTTP (CONTROLE, CODCAD_TP, CODITEM, VENDANORM, DESCONTO) values (?,?,?,?,0)"));
    for (int i = 1; i <= kTabela; ++i) {
        q.addBindValue(i);
        q.addBindValue(5);
        q.addBindValue(i * 3);
        q.addBindValue(2 + (i % 700) / 10.0);
        if (!q.exec())
            return false;
    }
    q.prepare(QStringLiteral("insert into SIGRUPO (CODIGO_GRU, DESC_GRU, STATUS) values (?,?,0)"));
    for (int g = 0; g < kGrupos; ++g) {
        q.addBindValue(QStringLiteral("%1").arg(g, 3, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("GRUPO %1").arg(g));
        if (!q.exec())
            return false;
    }
    // UN and KG are the only two units given to products above.
    q.exec(QStringLiteral("insert into SIESTUNI (CODIGO_UNI, NOME_UNI, FRAC_UNI) values ('UN','Unidade','N'),"
                          " ('KG','Quilo','S')"));
    q.exec(QStringLiteral("insert into tipoped (CODIGO, NOME, TP_PRECO) values (1, 'Venda', '2')"));
    // Order 1 is the order the screen loads in alteration mode below. On failure the driver's
    // error text is printed.
    if (!q.exec(QStringLiteral("insert into PEDIDOS (CODIGO_PED, DATA_PED, TIPO_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED,"
                               " VRENT_PED, VR_DESC, COD_TM_PED, CODDOC_PED, COD_VE_PED, COD_MAPA, NOME, OBS_PED,"
                               " STATUS_PED, TX_COMISSAO, FORM_PGTO) values (1, '2026-03-02', 1, 40, 1, 6000, 0, 0, 1,"
                               " 100, 7, 0, 'Balcão', ' ', 'V', 0, 0)"))) {
        std::fprintf(stderr, "%s\n", q.lastError().text().toLocal8Bit().constData());
        return false;
    }
    // The 300 items use product codes i * 3, that is 3 to 900, all present in ITEM and in table 5.
    q.prepare(QStringLiteral("insert into PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED, DESC_UN_PED, QTDE_PED,"
                             " VRUNIT_PED, PRVEN_PED, VR_TOTA_PED) values (?, 1, ?, ?, 'UN', 2, 10, 10, 20)"));
    for (int i = 1; i <= kItens; ++i) {
        q.addBindValue(i);
        q.addBindValue(i * 3);
        q.addBindValue(QStringLiteral("ITEM %1").arg(i));
        if (!q.exec())
            return false;
    }
    return db.commit();
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // An empty vector gives 0. For an even count the upper of the two middle values is taken; with
    // 7 runs it is index 3.
    return v.empty() ? 0 : v[v.size() / 2];
}

// antes prepares each run outside the timer. acao is timed together with a processEvents, so work
// deferred to the event loop counts in the figure. The median of the runs is returned.
double mede(int vezes, const std::function<void()>& antes, const std::function<void()>& acao) {
    std::vector<double> t;
    for (int i = 0; i < vezes; ++i) {
        if (antes)
            antes();
        QElapsedTimer c;
        c.start();
        acao();
        QApplication::processEvents();   // the grids repaint
        t.push_back(c.nsecsElapsed() / 1e6);
    }
    return mediana(t);
}

void mostra(const char* oque, double ms, double alvo) {
    std::printf("%-58s %9.2f ms   alvo < %5.0f ms   %s\n", oque, ms, alvo, ms < alvo ? "ok" : "ACIMA");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The run count comes from argv[1] and is raised to at least 1 (a non-numeric argument gives
    // 0, so 1). The default is 7.
    const int vezes = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    Silencioso msgs;
    MensagensScope escopo(msgs);
    QTemporaryDir dir;
    test::ShellTeste shell(dir.path());
    QElapsedTimer carga;
    carga.start();
    if (!preenche(shell.dm().conLite())) {
        std::fprintf(stderr, "could not fill the database\n");
        return 1;
    }
    std::printf("base: %d produtos, tabela de preço com %d linhas, pedido com %d itens (%lld ms)\n", kProdutos, kTabela,
                kItens, carga.elapsed());

    {
        // The statements alone, every row read at once (the screen reads a
        // first page and the rest on later turns): a reference, not a target.
        const ListaProdutos lista(shell.dm());
        GradeModelo g;
        ListaProdutos::defineColunasProdutos(g);
        QString erro;
        std::printf("%-58s %9.2f ms   (referência: todas as linhas de uma vez)\n", "  só a consulta: tabela do cliente",
                    mede(vezes, {}, [&] { lista.carregaTabelaCliente(g, 5, &erro); }));
        std::printf("%-58s %9.2f ms   (referência: todas as linhas de uma vez)\n", "  só a consulta: cadastro",
                    mede(vezes, {}, [&] { lista.carregaProdutos(g, "VENDANORM", {}, &erro); }));
    }

    // These settings are made before either screen is built in the loop below.
    Settings& s = shell.settings();
    s.bCFG_CPG = true;
    s.iCFG_DESC_ACRE = 6;
    s.iCFG_PREVEN = 2;
    s.CFG_TP_EMP = QStringLiteral("1");
    s.sNoVendedor = QStringLiteral("7");
    shell.defineUltimoPedido(1);

    // The same measurements run twice on a fresh screen: first with prices from the product
    // register, then from client table 5.
    for (const bool porCliente : {false, true}) {
        s.bTAB_PRECOCliente = porCliente;
        TfrmCadPedidos t(shell, shell.janelaPrincipal());
        t.prepara(kModoAlteracao);
        t.show();
        QApplication::processEvents();
        t.PermiteVenda = true;
        t.iNoTabelaPrecoCliente = 5;
        // Without the 300 items of order 1 the figures would mean nothing, so the run stops with
        // exit code 1.
        if (t.edicao()->modelo().nItens() != kItens) {
            std::fprintf(stderr, "the order was not loaded\n");
            return 1;
        }
        auto* codigo = t.findChild<QLineEdit*>(QStringLiteral("edtCodigoProduto"));
        auto* busca = t.findChild<QLineEdit*>(QStringLiteral("edtSearchProdutos"));
        auto* abas = t.findChild<QTabWidget*>(QStringLiteral("tcPedidos"));
        const char* modo = porCliente ? "tabela do cliente" : "cadastro de produtos";
        std::printf("\n-- preços da %s\n", modo);

        int proximo = 0;
        const double saida = mede(
            vezes,
            [&] {
                t.imgIncluirProdClick();
                // Each run uses code 3 * (1000 + 37 * k): k = 1 gives 3111 and k = 2 gives 3222.
                // All are multiples of 3 within table 5. proximo keeps counting into the
                // item-inclusion runs.
                codigo->setText(QString::number(3 * (1000 + 37 * ++proximo)));
            },
            [&] { t.edtCodigoProdutoExit(); });
        mostra("sair do código do produto", saida, 20);

        const double lista = mede(
            vezes, [&] { abas->setCurrentWidget(abas->widget(1)); }, [&] { t.btn_Pesq_produtoClick(); });
        mostra(porCliente ? "abrir a lista de produtos (tabela do cliente)" : "abrir a lista de produtos (cadastro)",
               lista, 300);
        std::printf("%-58s %9d linhas\n", "  linhas na lista", t.uqProdutos()->rowCount());

        const QString digitado = QStringLiteral("produto 12");
        int n = 0;
        // There are at least as many runs as the text has characters, so every prefix is typed.
        // antes sets the text one character short and acao adds that character, so each timed step
        // is one key. For example, n = 0 gives "" then "p", and n = 1 gives "p" then "pr".
        const double tecla = mede(
            std::max(vezes, int(digitado.size())), [&] { busca->setText(digitado.left(n % digitado.size())); },
            [&] { busca->setText(digitado.left(n++ % digitado.size() + 1)); });
        mostra("uma tecla na pesquisa", tecla, 50);
        // The search is cleared before the next measurements.
        busca->clear();

        // The group filter is measured only on the product-register pass.
        if (!porCliente) {
            GradeModelo* g = t.uqGrupos();
            auto* inner = t.findChild<QTabWidget*>(QStringLiteral("tbcInclusaoProd"));
            int grupo = 0;
            const double filtro = mede(
                vezes,
                [&] {
                    inner->setCurrentIndex(1);
                    const int st = g->colunaDe(QStringLiteral("status"));
                    // Each run checks the next group's status cell (cycling through 40) with the
                    // group tab showing. Only the return to the list tab is timed. Checked groups
                    // stay checked across runs.
                    g->setData(g->index(grupo++ % kGrupos, st), Qt::Checked, Qt::CheckStateRole);
                },
                [&] { inner->setCurrentIndex(0); });
            mostra("ligar um grupo e voltar à lista", filtro, 200);
            std::printf("%-58s %9d linhas\n", "  linhas com os grupos ligados", t.uqProdutos()->rowCount());
        }

        auto* grade = t.findChild<QTableView*>(QStringLiteral("wwdgProdutos2"));
        const double inclui = mede(
            vezes,
            [&] {
                t.imgIncluirProdClick();
                // Codes continue from the exit runs. For example, proximo = 8 gives 3 * 20328 =
                // 60984, which is in table 5.
                codigo->setText(QString::number(3 * (20000 + 41 * ++proximo)));
                t.edtCodigoProdutoExit();
            },
            [&] { t.btnADDProdutoClick(); });
        mostra("incluir um item (grade atualizada)", inclui, 20);
        // antes selects row 150 on the second tab and clicks alter once; only the second click is
        // timed.
        const double altera = mede(
            vezes,
            [&] {
                abas->setCurrentWidget(abas->widget(1));
                grade->setCurrentIndex(grade->model()->index(150, 0));
                t.imgAlterarProdClick();   // question answered "Sim": the row is loaded
            },
            [&] { t.imgAlterarProdClick(); });
        mostra("alterar um item (grade atualizada)", altera, 20);
        const double exclui = mede(
            vezes, [&] { grade->setCurrentIndex(grade->model()->index(10, 0)); }, [&] { t.imgExluirProdClick(); });
        mostra("excluir um item (grade atualizada)", exclui, 20);
        if (!msgs.ultima.isEmpty())
            std::printf("última mensagem: %s\n", msgs.ultima.toLocal8Bit().constData());
        // The item count reflects the items included and deleted in this pass.
        std::printf("%-58s %9d itens\n", "  itens no pedido", t.edicao()->modelo().nItens());
        // The screen is cancelled at the end of each pass; the next pass builds a new one with the
        // other price setting.
        t.btnCancelar();
    }
    return 0;
}
