// Exports 10 000 pending orders with 100 000 items to a private MariaDB server
// whose pedidos already holds 1 000 000 old rows, and prints, from the same
// run: the export's wall time and peak memory, the confirmed local stamping
// time, and the baseline (the same rows written with the MariaDB C API as
// multi-row INSERTs in one transaction).
//
//   bench_exporta [--orders N] [--items-per-order K] [--old M]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <string>

#include <mysql.h>

#include "ApoioServidor.h"
#include "core/MessageService.h"
#include "data/SettingsService.h"
#include "data/sdm.h"
#include "sync/uExportarPedidos.h"
#include "sync/uImportaRegistros.h"

using namespace tv;
using namespace tv::bench;

namespace {

// Keeps the export's status calls quiet apart from errors, which are printed indented so that a
// failing export shows why.
class StatusMudo : public StatusSincronismo {
public:
    void AtivaCirculoProcessando(const QString&) override {}
    void AtivaCirculoErro(const QString& t) override { std::printf("    ERRO %s\n", qPrintable(t)); }
    void AtivaCirculoFinalizou(const QString&) override {}
};

// Runs one statement on the local connection; any failure ends the benchmark with the statement in
// the message.
void sqlLocal(Tdm& dm, const QString& sql) {
    QSqlQuery q(dm.conLite());
    if (!q.exec(sql))
        falha(QStringLiteral("local: %1").arg(sql));
}

// mysql_real_escape_string needs at most 2*len+1 bytes, and the resize keeps only what it wrote.
// For example, O'Neil (6 bytes) gets a 13-byte buffer and becomes 'O\'Neil' with quotes added. The
// escaping follows the connection's character set, so it is set before use.
std::string esc(MYSQL* h, const QByteArray& v) {
    std::string r(size_t(v.size()) * 2 + 1, '\0');
    r.resize(mysql_real_escape_string(h, r.data(), v.constData(), static_cast<unsigned long>(v.size())));
    return "'" + r + "'";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // With 10 items per order, the defaults give the 100 000 items the header describes.
    int pedidos = 10000, porPedido = 10, antigos = 1000000;
    const QStringList args = app.arguments();
    // Options are read in pairs, so a final option without a value is silently ignored. An unknown
    // option ends the run, and a value that is not a number becomes 0.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--orders")) pedidos = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--items-per-order")) porPedido = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--old")) antigos = args[i + 1].toInt();
        else falha(QStringLiteral("usage: bench_exporta [--orders N] [--items-per-order K] [--old M]"));
    }
    ConsoleMessageService console;
    MensagensScope escopo(console);
    // tmp is declared before para, so it is destroyed after it: the server is stopped before its
    // directory is removed.
    QTemporaryDir tmp;
    const QString base = tmp.path();
    const QString dirServidor = base + QStringLiteral("/mariadb");
    if (roda(QStringLiteral("bash"), {fonte() + QStringLiteral("/scripts/mariadb-server.sh"), QStringLiteral("start"),
                                      dirServidor, QStringLiteral("--fresh")}) != 0)
        falha(QStringLiteral("the MariaDB server did not start (is mariadb-server installed?)"));
    // Stops the server when main returns normally.
    struct Para {
        QString dir;
        ~Para() {
            roda(QStringLiteral("bash"), {fonte() + QStringLiteral("/scripts/mariadb-server.sh"), QStringLiteral("stop"), dir});
        }
    } para{dirServidor};
    const Coords c = leCoords(dirServidor + QStringLiteral("/coords.env"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The admin password reaches the mariadb client through its environment rather than its
    // arguments.
    env.insert(QStringLiteral("MYSQL_PWD"), c.senha);
    // --no-defaults keeps option files on the machine from changing how the client connects.
    const QStringList cliente = {QStringLiteral("--no-defaults"), QStringLiteral("-h"), c.host, QStringLiteral("-P"),
                                 QString::number(c.porta), QStringLiteral("-u"), c.usuario};
    const QString banco = QStringLiteral("bench");
    const QString usuario = QStringLiteral("vendedor_bench");
    // "b" followed by a random 64-bit number in base 36 holds only letters and digits. It can
    // therefore go inside quotes in cria.sql and the settings without escaping.
    const QString senha = QStringLiteral("b%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
    {
        QFile f(base + QStringLiteral("/cria.sql"));
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("CREATE DATABASE %1; CREATE USER '%2'@'127.0.0.1' IDENTIFIED BY '%3'; "
                               "GRANT ALL ON %1.* TO '%2'@'127.0.0.1';")
                    .arg(banco, usuario, senha)
                    .toUtf8());
    }
    // Runs cria.sql as the admin user, fed through standard input.
    if (roda(QStringLiteral("mariadb"), cliente, base + QStringLiteral("/cria.sql"), env) != 0)
        falha(QStringLiteral("could not create the database"));
    const QString sql = base + QStringLiteral("/empresa.sql");
    if (roda(QStringLiteral("python3"), {fonte() + QStringLiteral("/scripts/demo/gera_empresa.py"),
                                         QStringLiteral("--demo"), QStringLiteral("--out"), sql}) != 0)
        falha(QStringLiteral("the generator failed"));
    {
        // The company's old orders: the export must not read them.
        QFile f(sql);
        // The old rows come from MariaDB's seq_1_to_N sequence table, each with no_dav equal to
        // its number, lote 1 marked exported and status 'S'.
        f.open(QIODevice::Append);
        f.write(QStringLiteral("\nINSERT INTO LOTE (COD_LOTE, ST_EXPORTADO) VALUES (1, 'S');\n"
                               "INSERT INTO pedidos (cod_cli, nome, vr_total, no_dav, NO_LOTE, data_ped, status_ped, "
                               "OBS_PVE) SELECT 101, 'CLIENTE ANTIGO', 10, seq, 1, '2020-01-01', 'S', "
                               "REPEAT('x', 100) FROM seq_1_to_%1;\n")
                    .arg(antigos)
                    .toUtf8());
    }
    // The load is timed only so that the operator can see it; it is kept out of every figure.
    QElapsedTimer t;
    t.start();
    if (roda(QStringLiteral("mariadb"), cliente + QStringList{banco}, sql, env) != 0)
        falha(QStringLiteral("loading the company failed"));
    std::printf("Server: demo company + %d old pedidos rows loaded in %.1f s (not measured)\n", antigos,
                double(t.elapsed()) / 1000.0);

    const QString dirLocal = base + QStringLiteral("/instalacao");
    QDir().mkpath(dirLocal);
    // Empties the local tables and then, in one transaction, generates the orders and their items
    // with recursive CTEs. Item i belongs to order (i-1)/K+1, so with K = 10 items 1 to 10 go to
    // order 1 and item 11 to order 2. The item count is computed in 64 bits so it cannot overflow
    // int.
    auto preparaLocal = [&](Tdm& dm) {
        sqlLocal(dm, QStringLiteral("delete from PEDIDOS"));
        sqlLocal(dm, QStringLiteral("delete from PEDPROD"));
        sqlLocal(dm, QStringLiteral("begin"));
        sqlLocal(dm, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO PEDIDOS (CODIGO_PED, DATA_PED, CDCLI_PED, CDCPG_PED, VRTOT_PED, VRENT_PED, VR_DESC, "
            "COD_TM_PED, CODDOC_PED, COD_VE_PED, COD_MAPA, NOME, OBS_PED, STATUS_PED) "
            "SELECT i, '2026-03-14', 100 + i % 50, 7, 250.5, 0, 2.25, 51, 3, 3, i % 4, 'CLIENTE ' || i, "
            "'observação do pedido ' || i, 'V' FROM n").arg(pedidos));
        sqlLocal(dm, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO PEDPROD (CODIGO, CODIGO_PED, CODPRO_PED, DESCRICAO_PED, QTDE_PED, VRUNIT_PED, PRVEN_PED, "
            "DESC_PED, VR_TOTA_PED, COMPL_PED) SELECT i, (i - 1) / %2 + 1, 1000 + i % 300, 'PRODUTO', 2, 12.5, "
            "12.5, 0.25, 25, 'complemento' FROM n").arg(qint64(pedidos) * porPedido).arg(porPedido));
        sqlLocal(dm, QStringLiteral("commit"));
    };

    // ---- baseline: the same rows through the C API, multi-row INSERTs, one transaction
    // The server is measured before and after the export: it may still be
    // settling after the load of the old rows, and both runs see that equally.
    auto linhaDeBase = [&]() -> double {
        // The baseline connects as the benchmark user with compression, reads the same local rows,
        // and writes them in 1000-row INSERTs inside one transaction. It ends with the lote update
        // and a commit. The clock starts after the connection and the local open, so neither is
        // counted.
        double segBase = 0;
        MYSQL* h = mysql_init(nullptr);
        if (!mysql_real_connect(h, qPrintable(c.host), qPrintable(usuario), qPrintable(senha), qPrintable(banco),
                                static_cast<unsigned int>(c.porta), nullptr, CLIENT_COMPRESS))
            falha(QStringLiteral("baseline connection"));
        // utf8mb4 makes esc and the server agree on how the text's bytes are encoded.
        mysql_set_character_set(h, "utf8mb4");
        Tdm dm(dirLocal);
        QElapsedTimer relogio;
        relogio.start();
        auto exec = [&](const std::string& s) {
            if (mysql_real_query(h, s.data(), static_cast<unsigned long>(s.size())) != 0)
                falha(QStringLiteral("baseline: %1").arg(QString::fromUtf8(mysql_error(h))));
        };
        exec("START TRANSACTION");
        const std::string cabP =
            "INSERT INTO pedidos (codigo_ped,cod_cli,nome,cond_pgto,vr_total,vr_desc,VR_ACRE,tbl_preco,tipo_ped,"
            "no_dav,obs_ped,NO_LOTE,data_ped,status_ped,codvend_ped,form_pgto,filial,cod_mapa,OBS_PVE,no_nf_col,"
            "ser_nf_col,dt_nf_col,vr_nf_col,CODDOC_PED) VALUES ";
        std::string stm;
        int n = 0;
        QSqlQuery q(dm.conLite());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from PEDIDOS"));
        while (q.next()) {
            // The first row of each batch brings the statement header; later rows are appended
            // after a comma.
            stm += n ? "," : cabP;
            // vr_total is the local total plus the discount, so 250.5 + 2.25 is written as
            // 252.7500. no_dav holds the local CODIGO_PED as text, and the lote is the fixed 999.
            stm += "(NULL," + q.value("CDCLI_PED").toString().toStdString() + "," +
                   esc(h, q.value("NOME").toString().toUtf8()) + "," + q.value("CDCPG_PED").toString().toStdString() +
                   "," + QString::number(q.value("VRTOT_PED").toDouble() + q.value("VR_DESC").toDouble(), 'f', 4).toStdString() +
                   "," + QString::number(q.value("VR_DESC").toDouble(), 'f', 4).toStdString() + ",0.0000,''," +
                   q.value("COD_TM_PED").toString().toStdString() + ",'" + q.value("CODIGO_PED").toString().toStdString() +
                   "',NULL,999,'2026-03-14 00:00:00','S',3,'0','1','000001'," +
                   esc(h, q.value("OBS_PED").toString().toUtf8()) + ",NULL,NULL,NULL,NULL,'3')";
            // The batch is flushed every 1000 rows, so 10 000 orders take 10 statements.
            if (++n == 1000) {
                exec(stm);
                stm.clear();
                n = 0;
            }
        }
        // The last partial batch, if any.
        if (n)
            exec(stm);
        // Resets the batch state so the items start a fresh statement with their own header.
        stm.clear();
        n = 0;
        const std::string cabI =
            "INSERT INTO pedprod (codigo,no_dav,codpro_ped,qtde,vr_unit,vr_vendido,vr_desc,DESC_P_PED,ACREC_P_PED,"
            "ACREC_PED,vr_total,item_status,NO_LOTE,MEDI_ITP,MODE_ITP,DESEN_ITP,NOFOGO_ITP,PROC_ITP,COMPL_ITP) VALUES ";
        q.exec(QStringLiteral("select * from PEDPROD"));
        // Every amount is written with 4 decimals. Columns that preparaLocal does not fill read as
        // null and come out as 0.0000.
        auto d4 = [&](const char* col) { return QString::number(q.value(col).toDouble(), 'f', 4).toStdString(); };
        while (q.next()) {
            stm += n ? "," : cabI;
            // codigo holds the local order number, which matches the order's no_dav written above.
            stm += "(NULL," + q.value("CODIGO_PED").toString().toStdString() + ",'" +
                   q.value("CODPRO_PED").toString().toStdString() + "'," + d4("QTDE_PED") + "," + d4("VRUNIT_PED") +
                   "," + d4("PRVEN_PED") + "," + d4("DESC_PED") + "," + d4("DESC_P_PED") + "," + d4("ACREC_P_PED") +
                   "," + d4("ACREC_PED") + "," + d4("VR_TOTA_PED") + ",'S',999,NULL,NULL,NULL,NULL,NULL," +
                   esc(h, q.value("COMPL_PED").toString().toUtf8()) + ")";
            if (++n == 1000) {
                exec(stm);
                stm.clear();
                n = 0;
            }
        }
        if (n)
            exec(stm);
        exec("UPDATE LOTE SET ST_EXPORTADO = 'S' WHERE COD_LOTE = 1");
        exec("COMMIT");
        // The time includes the commit.
        segBase = double(relogio.nsecsElapsed()) / 1e9;
        mysql_close(h);
        return segBase;
    };

    {
        // Writes the seller's server address, database, user and password, then reads them back;
        // both steps must succeed. The block closes its Tdm before the baseline opens its own.
        Tdm dm(dirLocal);
        Settings s;
        RegistroProvisionamento reg;
        reg.COPIA = QStringLiteral("BENCH1");
        reg.EMPRESA = QStringLiteral("Distribuidora Escala Ltda");
        reg.VENDEDOR = QStringLiteral("3");
        reg.NOME_VEN = QStringLiteral("Vendedor Bench");
        reg.SERVER_VEN = QStringLiteral("%1:%2").arg(c.host).arg(c.porta);
        reg.BD_VEN = banco;
        reg.BD_USER = usuario;
        reg.BD_SENHA = senha;
        if (!GravaDadosVendedor(dm, s, reg, QString()) || !BuscaDadosVendedor(dm, s))
            falha(QStringLiteral("settings"));
        preparaLocal(dm);
        std::printf("Local: %d pending orders, %lld items\n\n", pedidos, qint64(pedidos) * porPedido);
    }
    // First baseline run, before the export.
    const double segBase1 = linhaDeBase();

    double segExport = 0, segCarimbo = 0, pico = 0;
    bool ok = false;
    {
        Tdm dm(dirLocal);
        Settings s;
        if (!BuscaDadosVendedor(dm, s))
            falha(QStringLiteral("settings"));

        StatusMudo status;
        ExportacaoPedidos e(dm, s, status);
        QElapsedTimer carimbo;
        qint64 nsMarca = 0;
        // The clock restarts at LoteLembrado and at ServidorConfirmado, and nsMarca keeps the time
        // reached at PedidosMarcados. When the steps arrive in that order, stamping is mark time
        // plus the time from confirmation to the end. For example, 0.2 s plus 0.3 s gives 0.5 s.
        e.aoEtapa = [&](ExportacaoPedidos::Etapa et, int) {
            if (et == ExportacaoPedidos::Etapa::LoteLembrado || et == ExportacaoPedidos::Etapa::ServidorConfirmado)
                carimbo.restart();
            if (et == ExportacaoPedidos::Etapa::PedidosMarcados)
                nsMarca = carimbo.nsecsElapsed();
        };
        // The reset comes just before the export, so the peak reflects the export. Memory already
        // resident at the reset still counts.
        zeraPico();
        QElapsedTimer relogio;
        relogio.start();
        ok = e.executa() == ExportacaoPedidos::Resultado::Confirmado;
        segExport = double(relogio.nsecsElapsed()) / 1e9;
        segCarimbo = double(nsMarca + carimbo.nsecsElapsed()) / 1e9;
        pico = picoMiB();
        // A confirmed batch must also have sent every generated order.
        if (!ok || e.pedidosEnviados() != pedidos)
            falha(QStringLiteral("the export did not confirm its batch"));
    }

    const double segBase2 = linhaDeBase();
    // Averaging the runs before and after the export evens out the server settling after the load.
    const double segBase = (segBase1 + segBase2) / 2;

    std::printf("Export of %d orders / %lld items (ExportaPedidos): %8.2f s\n", pedidos, qint64(pedidos) * porPedido,
                segExport);
    std::printf("Baseline: C API multi-row INSERTs, one transaction:  %8.2f s  (before %.2f s, after %.2f s)\n",
                segBase, segBase1, segBase2);
    // Values above 1.5 miss the target printed on the same line.
    std::printf("Export / baseline:                                   %8.2f x  (target <= 1.5)\n", segExport / segBase);
    std::printf("Export peak memory (VmHWM):                          %8.1f MiB  (target < 128 MiB)\n", pico);
    std::printf("Confirmed local stamping (mark + confirm + commit):   %8.3f s  (target < 1 s)\n", segCarimbo);
    return 0;
}
