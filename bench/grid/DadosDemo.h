/*
 * Word lists and towns feed two fillers that insert routes and clients, and products, through
 * prepared statements, each filler inside one driver transaction. A fixed seed makes every run
 * produce the same rows. executa prints a failed statement's error on stderr, and a filler returns
 * false at the first such failure.
 */
#pragma once
// Demo-like master data for the benchmark and the screenshot: Brazilian names,
// towns and products, generated deterministically.
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace tv::demo {

// Each list is a function-local static, built on first use and shared afterwards.
inline const QStringList& nomes() {
    static const QStringList l{"Ana", "Bruno", "Carla", "Daniel", "Eduarda", "Fernando", "Gabriela", "Henrique",
                               "Isabela", "João", "Karina", "Lucas", "Mariana", "Nelson", "Otávio", "Paula",
                               "Rafael", "Sofia", "Tiago", "Vânia"};
    return l;
}
inline const QStringList& sobrenomes() {
    static const QStringList l{"Silva", "Souza", "Oliveira", "Pereira", "Costa", "Rodrigues", "Almeida",
                               "Nascimento", "Lima", "Araújo", "Fernandes", "Carvalho", "Gomes", "Martins"};
    return l;
}
inline const QStringList& ramos() {
    static const QStringList l{"Mercado", "Auto Peças", "Ferragens", "Padaria", "Farmácia", "Materiais de Construção",
                               "Mercearia", "Borracharia", "Distribuidora", "Armazém"};
    return l;
}
// rota is a route code: routes are inserted with codes 1 to 6 in the order of rotas(), so rota 1
// is "Campinas e Região".
struct Cidade {
    const char* nome;
    const char* uf;
    int rota;
};
inline const QList<Cidade>& cidades() {
    static const QList<Cidade> l{{"Campinas", "SP", 1},   {"Jundiaí", "SP", 1},        {"Itu", "SP", 1},
                                 {"Santos", "SP", 2},     {"São Vicente", "SP", 2},    {"Guarujá", "SP", 2},
                                 {"Sorocaba", "SP", 3},   {"Santa Bárbara D'Oeste", "SP", 3},
                                 {"Piracicaba", "SP", 3}, {"Ribeirão Preto", "SP", 4}, {"Franca", "SP", 4},
                                 {"Bauru", "SP", 5},      {"Marília", "SP", 5},        {"Londrina", "PR", 6}};
    return l;
}
inline const QStringList& rotas() {
    static const QStringList l{"Campinas e Região", "Baixada Santista", "Sorocabana", "Alta Mogiana",
                               "Centro-Oeste Paulista", "Norte do Paraná"};
    return l;
}

// Executes the prepared query with the values bound so far and prints the driver's error text when
// it fails.
inline bool executa(QSqlQuery& q) {
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
}

// Routes and `n` clients spread over the towns.
inline bool preencheClientes(const QSqlDatabase& db, int n, quint32 semente = 7) {
    // Every value comes from this one generator in call order. Adding, removing or reordering a
    // bounded() call changes every later value.
    QRandomGenerator r(semente);
    QSqlQuery q(db);
    // The result of begin is not checked; the commit's result is what the function returns.
    db.driver()->beginTransaction();
    q.prepare("insert into SIESTROT (CODIGO_ROT, NOME_ROT) values (?,?)");
    for (qsizetype i = 0; i < rotas().size(); ++i) {
        q.addBindValue(int(i + 1));
        q.addBindValue(rotas().at(i));
        if (!executa(q))
            return false;
    }
    q.prepare("insert into CLIENTES (CODIGO_CLI, NOME_CLI, FANT_CLI, END_CLI, NRO_CLI, BAIRRO_CLI, CEP_CLI, "
              "CIDADE_CLI, ESTADO_CLI, FONE_CLI, CPF_CLI, CGC_CLI, CONTAT_CLI, EMAIL, ROTA_CLI, CONCEITO, "
              "STATUS_CLI, OBS_CLI) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    static const QStringList ruas{"Rua das Flores", "Av. Brasil", "Rua XV de Novembro", "Rua São João",
                                  "Av. Paulista", "Rua Tiradentes"};
    static const QStringList bairros{"Centro", "Vila Nova", "Jardim América", "Boa Vista", "Industrial"};
    for (int i = 1; i <= n; ++i) {
        // A first name plus two surnames, stored in upper case.
        const QString nome = nomes().at(r.bounded(nomes().size())) + " " +
                             sobrenomes().at(r.bounded(sobrenomes().size())) + " " +
                             sobrenomes().at(r.bounded(sobrenomes().size()));
        const QString fantasia = ramos().at(r.bounded(ramos().size())) + " " +
                                 sobrenomes().at(r.bounded(sobrenomes().size()));
        const Cidade& c = cidades().at(r.bounded(cidades().size()));
        q.addBindValue(i);
        q.addBindValue(nome.toUpper());
        q.addBindValue(fantasia);
        q.addBindValue(ruas.at(r.bounded(ruas.size())));
        // bounded(low, high) excludes high, so the house number runs from 1 to 2999.
        q.addBindValue(QString::number(r.bounded(1, 3000)));
        q.addBindValue(bairros.at(r.bounded(bairros.size())));
        // Five digits, a dash and three digits, for example "13045-512".
        q.addBindValue(QStringLiteral("%1-%2").arg(r.bounded(10000, 99999)).arg(r.bounded(100, 999)));
        q.addBindValue(QString::fromUtf8(c.nome));
        q.addBindValue(QString::fromLatin1(c.uf));
        q.addBindValue(QStringLiteral("(%1) 9%2-%3").arg(r.bounded(11, 99)).arg(r.bounded(1000, 9999)).arg(r.bounded(1000, 9999)));
        // A 9-digit number right-aligned in 11 places with zeros, so 123456789 becomes
        // "00123456789".
        q.addBindValue(QStringLiteral("%1").arg(r.bounded(100000000, 999999999), 11, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("%1.%2.%3/0001-%4")
                           .arg(r.bounded(10, 99))
                           .arg(r.bounded(100, 999))
                           .arg(r.bounded(100, 999))
                           .arg(r.bounded(10, 99)));
        q.addBindValue(nomes().at(r.bounded(nomes().size())));
        q.addBindValue(QStringLiteral("contato%1@exemplo.com.br").arg(i));
        q.addBindValue(c.rota);
        // CONCEITO is "1", "2" or "3".
        q.addBindValue(QString::number(r.bounded(1, 4)));
        q.addBindValue(QStringLiteral("A"));
        // A null typed as text, so OBS_CLI is stored as NULL.
        q.addBindValue(QVariant(QMetaType(QMetaType::QString)));
        if (!executa(q))
            return false;
    }
    return db.driver()->commitTransaction();
}

inline bool preencheProdutos(const QSqlDatabase& db, int n, quint32 semente = 11) {
    QRandomGenerator r(semente);
    static const QStringList tipos{"PARAFUSO", "PORCA", "ARRUELA", "FILTRO DE ÓLEO", "PASTILHA DE FREIO",
                                   "CORREIA", "LÂMPADA", "ROLAMENTO", "PNEU", "BATERIA"};
    static const QStringList marcas{"ACME", "BOSCH", "NGK", "FRAM", "PIRELLI", "MOURA"};
    QSqlQuery q(db);
    db.driver()->beginTransaction();
    q.prepare("insert into ITEM (CODITEM, DESCRICAO, UNIDADE, DESCNUM, GRUPO, SALATUAL, VENDANORM, EAN_UNPRO, "
              "QTD_CAIXA, MARCA, STATUS_ITM, PESO_LIQ, PESO_BRU, COD_NCM) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 1; i <= n; ++i) {
        // Product codes run from 100001 to 100000+n.
        q.addBindValue(qint64(100000 + i));
        q.addBindValue(QStringLiteral("%1 %2 %3MM").arg(tipos.at(r.bounded(tipos.size())))
                           .arg(marcas.at(r.bounded(marcas.size())))
                           .arg(r.bounded(4, 40)));
        q.addBindValue(QStringLiteral("UN"));
        q.addBindValue(QStringLiteral("OR-%1").arg(r.bounded(10000, 99999)));
        q.addBindValue(QString::number(r.bounded(1, 30)));
        // SALATUAL in thousandths, 0 to 499.999; VENDANORM in cents, 0.10 to 19999.99.
        q.addBindValue(double(r.bounded(0, 500000)) / 1000.0);
        q.addBindValue(double(r.bounded(10, 2000000)) / 100.0);
        // A 7-digit number padded to 10 after "789" gives 13 characters, for example 1234567
        // becomes "7890001234567".
        q.addBindValue(QStringLiteral("789%1").arg(r.bounded(1000000, 9999999), 10, 10, QLatin1Char('0')));
        q.addBindValue(r.bounded(1, 48));
        q.addBindValue(marcas.at(r.bounded(marcas.size())));
        q.addBindValue(QStringLiteral("A"));
        q.addBindValue(double(r.bounded(1, 10000)) / 1000.0);
        q.addBindValue(double(r.bounded(1, 12000)) / 1000.0);
        q.addBindValue(QStringLiteral("8708%1").arg(r.bounded(1000, 9999)));
        if (!executa(q))
            return false;
    }
    return db.driver()->commitTransaction();
}

}  // namespace tv::demo
