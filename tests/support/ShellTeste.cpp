/*
 * Implements the shell over a real data module rooted in the given directory, sending vendor-data
 * calls to the program's own routines and counting saves. The insert helpers all go through
 * executa on the module's local connection, so they work only after the constructor has built the
 * module.
 */
#include "ShellTeste.h"

#include <QFile>
#include <QSqlQuery>

#include "core/Janela.h"
#include "data/SettingsService.h"

namespace tv::test {

ShellTeste::ShellTeste(const QString& diretorio) : dm_(std::make_unique<Tdm>(diretorio)) {
    principal_.resize(1100, 760);
    // Start and form times take one tick, so both begin equal.
    tempoIni = tempoFrm = tickAtual();
}

bool ShellTeste::BuscaDadosVendedor() { return tv::BuscaDadosVendedor(*dm_, s_); }

void ShellTeste::GravaDadosVendedor() {
    // Counted before the write, so each call is seen even when the write fails.
    ++nGravacoes;
    tv::GravaDadosVendedor(*dm_, s_, arquivoProvisionamento(), QString());
}

QString ShellTeste::textoVersao() const { return textoStatusVersao(); }

QString ShellTeste::arquivoProvisionamento() const {
    return arquivoProvisionamentoPadrao(dm_->diretorioTrabalho());
}

void ShellTeste::escreveProvisionamento(const QString& nomeVendedor, const QString& host, const QString& banco,
                                        const QString& usuario, const QString& senha) {
    QFile f(arquivoProvisionamento());
    // When the file cannot be opened it returns silently, leaving any earlier file; otherwise
    // Truncate replaces the old contents.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QString ini = QStringLiteral(
                            "COPIA=\"C00042\"\nEMPRESA=\"Distribuidora Teste\"\nVENDEDOR=\"7\"\n"
                            "NOME_VEN=\"%1\"\nSERVER_VEN=\"%2\"\nBD_VEN=\"%3\"\nBD_USER=\"%4\"\n"
                            "BD_SENHA=\"%5\"\n")
                            .arg(nomeVendedor, host, banco, usuario, senha);
    f.write(ini.toUtf8());
}

bool ShellTeste::executa(const QString& sql, const QVariantList& valores) {
    QSqlQuery q(dm_->conLite());
    // A statement that fails to prepare returns false before binding; values bind positionally in
    // list order, so their count must match the placeholders.
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : valores)
        q.addBindValue(v);
    return q.exec();
}

bool ShellTeste::cliente(int codigo, const QString& nome, const QString& fantasia, const QString& cidade,
                         const QString& uf, int rota, const QString& fone) {
    // Derived fields follow the code: for 7 the address is "Rua 7", number "70", CPF "00000000007"
    // padded to 11 digits and CGC "00000007/0001-00".
    return executa(QStringLiteral("insert into CLIENTES (CODIGO_CLI, NOME_CLI, FANT_CLI, END_CLI, NRO_CLI, "
                                  "BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI, FONE_CLI, ROTA_CLI, CPF_CLI, CGC_CLI, "
                                  "EMAIL, CONCEITO, STATUS_CLI, OBS_CLI) "
                                  "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                   {codigo, nome, fantasia, QStringLiteral("Rua %1").arg(codigo), QString::number(codigo * 10),
                    QStringLiteral("Centro"), cidade, uf, fone, rota,
                    QStringLiteral("%1").arg(codigo, 11, 10, QLatin1Char('0')),
                    QStringLiteral("%1/0001-00").arg(codigo, 8, 10, QLatin1Char('0')),
                    QStringLiteral("c%1@exemplo.com.br").arg(codigo), QStringLiteral("1"), QStringLiteral("A"),
                    QStringLiteral("Observação do cliente %1").arg(codigo)});
}

bool ShellTeste::rota(int codigo, const QString& nome) {
    return executa(QStringLiteral("insert into SIESTROT (CODIGO_ROT, NOME_ROT) values (?,?)"), {codigo, nome});
}

bool ShellTeste::produto(qint64 codigo, const QString& descricao, double preco, double saldo,
                         const QString& descnum) {
    // Unit, brand, group, box size 12 and status are fixed; only code, description, price, balance
    // and descnum vary.
    return executa(QStringLiteral("insert into ITEM (CODITEM, DESCRICAO, UNIDADE, VENDANORM, SALATUAL, DESCNUM, "
                                  "MARCA, GRUPO, QTD_CAIXA, STATUS_ITM) values (?,?,?,?,?,?,?,?,?,?)"),
                   {codigo, descricao, QStringLiteral("UN"), preco, saldo, descnum, QStringLiteral("ACME"),
                    QStringLiteral("001"), 12, QStringLiteral("A")});
}

}  // namespace tv::test
