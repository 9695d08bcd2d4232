#pragma once
// What the main window gives the browsing screens and the reports, over a real
// data module in a temporary working directory, plus helpers that fill the
// local tables the screens read.
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <memory>

#include "app/core/Janela.h"
#include "app/core/Settings.h"
#include "app/core/Shell.h"
#include "data/sdm.h"

namespace tv::test {

class ShellNavegacao : public Shell {
public:
    // The data module is built from the directory before the body runs. The start and form times
    // then share one tick until a test changes tempoFrm.
    explicit ShellNavegacao(const QString& diretorio) : dm_(std::make_unique<Tdm>(diretorio)) {
        principal_.resize(1100, 760);
        tempoFrm = tickAtual();
    }

    Tdm& dm() override { return *dm_; }
    Settings& settings() override { return s_; }
    bool BuscaDadosVendedor() override { return true; }
    void GravaDadosVendedor() override {}
    bool bSemDados() const override { return false; }
    // Both start and form time read the same field, so assigning tempoFrm moves both at once.
    qint64 cTempoIni() const override { return tempoFrm; }
    qint64 cTempoFrm() const override { return tempoFrm; }
    QWidget* janelaPrincipal() override { return &principal_; }
    QString textoEmpresa() const override { return QStringLiteral("DISTRIBUIDORA EXEMPLO LTDA"); }
    QString textoVersao() const override { return textoStatusVersao(); }
    QString textoCopia() const override { return QStringLiteral("0001-TESTE"); }
    int indiceTema() const override { return 0; }
    // Instead of navigating, each call only increments voltasInicio, so a test can assert how
    // often a screen asked to go home.
    void voltaPaginaInicial() override { ++voltasInicio; }

    // Runs one statement with bound values; false on error.
    bool executa(const QString& sql, const QVariantList& valores = {}) {
        // Values bind positionally in list order, so their count and order must match the
        // placeholders. A prepare failure returns false before anything is bound.
        QSqlQuery q(dm_->conLite());
        if (!q.prepare(sql))
            return false;
        for (const QVariant& v : valores)
            q.addBindValue(v);
        return q.exec();
    }
    bool cliente(int codigo, const QString& nome, const QString& fantasia, const QString& cidade,
                 const QString& uf, int rota, const QString& fone = QStringLiteral(" ")) {
        // Values not passed in are derived from codigo. For example, 7 gives "Rua 7", number "70",
        // CPF "00000000007" and CGC "00000007/0001-00".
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
    bool rota(int codigo, const QString& nome) {
        return executa(QStringLiteral("insert into SIESTROT (CODIGO_ROT, NOME_ROT) values (?,?)"), {codigo, nome});
    }
    // Unit, brand, group, case quantity 12 and status "A" are fixed, so only code, text, price,
    // stock and descnum vary between items.
    bool produto(qint64 codigo, const QString& descricao, double preco, double saldo, const QString& descnum = {}) {
        return executa(QStringLiteral("insert into ITEM (CODITEM, DESCRICAO, UNIDADE, VENDANORM, SALATUAL, DESCNUM, "
                                      "MARCA, GRUPO, QTD_CAIXA, STATUS_ITM) values (?,?,?,?,?,?,?,?,?,?)"),
                       {codigo, descricao, QStringLiteral("UN"), preco, saldo, descnum, QStringLiteral("ACME"),
                        QStringLiteral("001"), 12, QStringLiteral("A")});
    }

    qint64 tempoFrm = 0;
    int voltasInicio = 0;

private:
    // Declared first among the private members, so it is destroyed after the window and settings.
    std::unique_ptr<Tdm> dm_;
    Settings s_;
    QWidget principal_;
};

}  // namespace tv::test
