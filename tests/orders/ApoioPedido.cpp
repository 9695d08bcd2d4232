/*
 * Sets up the order company's settings for the screen tests, and reads the order tables back from
 * a database file through a connection of its own. configuraEmpresa copies the fixture's choices
 * into Settings and fixes every other field. conteudo opens SQLite under a connection name unique
 * to the call and turns each PEDIDOS and PEDPROD row into field=value pairs joined by '|'. It can
 * also run SQLite's integrity check, and it drops the connection before returning.
 */
#include "ApoioPedido.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tv::test {

void configuraEmpresa(Settings& s, const EmpresaPedido& e) {
    s.bTAB_PRECOCliente = e.porCliente;
    s.bCFG_CPG = true;
    s.iCFG_DESC_ACRE = 6;
    s.iCFG_PREVEN = 2;
    s.CFG_TP_EMP = QStringLiteral("1");
    // The payment-form question is switched on ('S') only when the fixture names a form. An empty
    // form gives 'N' and leaves Edt_Forma_pgto empty.
    s.CFG_FPGTO = e.formaPgto.isEmpty() ? QStringLiteral("N") : QStringLiteral("S");
    s.Edt_Forma_pgto = e.formaPgto;
    s.sNoVendedor = QStringLiteral("7");
    s.wEdtNomeVendedor = e.nomeVendedor;
    s.CNPJ_Emp = e.cnpj;
}

QStringList conteudo(const QString& arquivo, QString* integridade) {
    QStringList linhas;
    // Unique, so that it never replaces a connection the test holds open.
    const QString nome = QStringLiteral("conteudo_%1").arg(reinterpret_cast<quintptr>(&linhas));
    {
        // The handle lives in this inner block so that it is destroyed before removeDatabase
        // below. Qt warns when a connection is removed while a QSqlDatabase still refers to it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(arquivo);
        if (!db.open())
            return {QStringLiteral("não abriu: ") + db.lastError().text()};
        for (const char* sql : {"select * from PEDIDOS order by CODIGO_PED", "select * from PEDPROD order by CODIGO"}) {
            QSqlQuery q(db);
            // A query that fails, such as one on a table the file lacks, adds one "erro:" line and
            // moves on to the next table instead of stopping the dump.
            if (!q.exec(QString::fromLatin1(sql))) {
                linhas << QStringLiteral("erro: ") + q.lastError().text();
                continue;
            }
            while (q.next()) {
                QStringList campos;
                for (int i = 0; i < q.record().count(); ++i)
                    campos << q.record().fieldName(i) + QLatin1Char('=') + q.value(i).toString();
                linhas << campos.join(QLatin1Char('|'));
            }
        }
        if (integridade) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA integrity_check"));
            *integridade = q.next() ? q.value(0).toString() : q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return linhas;
}

}  // namespace tv::test
