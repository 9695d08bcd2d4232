// The order list's periods on fixed dates, and the rule that tells a sent
// order from a pending one.
#include <QDate>
#include <QVariant>

#include <gtest/gtest.h>

#include "core/regras/PeriodosPedidos.h"

using namespace tv;

namespace {

// Parses "YYYY-MM-DD" text into a date for the cases below.
QDate d(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// Converts back to ISO text so that failed comparisons print readable dates.
std::string nome(const QDate& x) { return x.toString(Qt::ISODate).toStdString(); }

// Each row gives a period code, today's date and the default-period day count, followed by the
// range the list must cover and the range the two date fields must show.
TEST(PeriodosPedidos, IntervalosListadosECamposEmDatasFixas) {
    struct Caso {
        const char* descricao;
        int codigo;
        const char* hoje;
        // Read only by the default period and by unknown codes, which fall back to it.
        int dias;
        const char* listaIni;
        const char* listaFim;
        const char* campoIni;
        const char* campoFim;
    };
    // The listed range and the field range differ in the week and five-day cases, so the two pairs
    // are checked separately.
    const Caso casos[] = {
        // The month of today - 30: on 31 March that is March, on 30 March February.
        {"mês passado em 31/03", kPeriodoMesPassado, "2026-03-31", 0, "2026-03-01", "2026-03-31", "2026-03-01",
         "2026-03-31"},
        {"mês passado em 30/03", kPeriodoMesPassado, "2026-03-30", 0, "2026-02-01", "2026-02-28", "2026-02-01",
         "2026-02-28"},
        {"mês passado bissexto", kPeriodoMesPassado, "2024-03-30", 0, "2024-02-01", "2024-02-29", "2024-02-01",
         "2024-02-29"},
        {"mês passado na virada do ano", kPeriodoMesPassado, "2026-01-01", 0, "2025-12-01", "2025-12-31",
         "2025-12-01", "2025-12-31"},
        // Wednesday 9 Dec 2026: last week is Mon 30 Nov .. Sun 6 Dec; the fields
        // show Sun 29 Nov .. Sat 5 Dec.
        {"semana passada numa quarta", kPeriodoSemanaPassada, "2026-12-09", 0, "2026-11-30", "2026-12-06",
         "2026-11-29", "2026-12-05"},
        // Monday 7 Dec: two weeks listed (23 Nov .. 6 Dec).
        {"semana passada numa segunda", kPeriodoSemanaPassada, "2026-12-07", 0, "2026-11-23", "2026-12-06",
         "2026-11-29", "2026-12-05"},
        // Sunday 13 Dec: last week and the current one (30 Nov .. 13 Dec).
        {"semana passada num domingo", kPeriodoSemanaPassada, "2026-12-13", 0, "2026-11-30", "2026-12-13",
         "2026-11-29", "2026-12-05"},
        {"últimos 5 dias", kPeriodoUltimos5, "2026-03-03", 0, "2026-02-24", "2026-03-03", "2026-02-25",
         "2026-03-03"},
        {"dia anterior na virada do mês", kPeriodoDiaAnterior, "2026-03-01", 0, "2026-02-28", "2026-02-28",
         "2026-02-28", "2026-02-28"},
        {"dia atual", kPeriodoDiaAtual, "2026-03-01", 0, "2026-03-01", "2026-03-01", "2026-03-01", "2026-03-01"},
        {"padrão com 30 dias", kPeriodoPadrao, "2026-03-31", 30, "2026-03-01", "2026-03-31", "2026-03-01",
         "2026-03-31"},
        {"padrão com 7 dias", kPeriodoPadrao, "2026-01-03", 7, "2025-12-27", "2026-01-03", "2025-12-27",
         "2026-01-03"},
        {"código desconhecido é o padrão", 9, "2026-01-03", 2, "2026-01-01", "2026-01-03", "2026-01-01",
         "2026-01-03"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        // The result depends only on the code, the given "today" and the day count, so fixed dates
        // give repeatable results.
        const FaixaPeriodo p = CalculaPeriodo(c.codigo, d(c.hoje), c.dias);
        // Every code in this table lists by date interval; the last-50 and all codes are tested
        // separately.
        EXPECT_EQ(p.listagem, ListagemPedidos::Intervalo);
        EXPECT_EQ(nome(p.listaIni), c.listaIni);
        EXPECT_EQ(nome(p.listaFim), c.listaFim);
        EXPECT_EQ(nome(p.campoIni), c.campoIni);
        EXPECT_EQ(nome(p.campoFim), c.campoFim);
        // In this table, only the default code and the unknown code 9, which falls back to it,
        // hide orders already sent.
        EXPECT_EQ(p.soPendentes, c.codigo == kPeriodoPadrao || c.codigo == 9);
    }
}

TEST(PeriodosPedidos, Ultimos50ETodosNaoListamPorData) {
    const FaixaPeriodo u = CalculaPeriodo(kPeriodoUltimos50, d("2026-03-31"), 30);
    EXPECT_EQ(u.listagem, ListagemPedidos::Maiores50);
    // 31 March minus 50 days: 30 days back to 1 March and 20 more to 9 February.
    EXPECT_EQ(nome(u.campoIni), "2026-02-09");  // the totals cover the last 50 days
    EXPECT_EQ(nome(u.campoFim), "2026-03-31");
    EXPECT_TRUE(u.soPendentes);

    const FaixaPeriodo t = CalculaPeriodo(kPeriodoTodos, d("2026-03-31"), 30);
    EXPECT_EQ(t.listagem, ListagemPedidos::Todos);
    // The "all" period leaves the field dates invalid instead of computing them.
    EXPECT_FALSE(t.campoIni.isValid());  // set from the stored orders after listing
    EXPECT_FALSE(t.soPendentes);
}

TEST(PeriodosPedidos, SoOsPeriodosZeroEUmEscondemExportados) {
    // Across codes 0 to 7, only codes 0 and 1 list pending orders alone.
    for (int codigo = 0; codigo <= 7; ++codigo)
        EXPECT_EQ(CalculaPeriodo(codigo, d("2026-06-15"), 30).soPendentes, codigo <= 1) << codigo;
}

TEST(PeriodosPedidos, DiasDoPeriodoPadrao) {
    struct Caso {
        bool temColuna;
        const char* campo;
        int dias;
    };
    // A table without the column gives 7 days; otherwise the trimmed number is used, including 0,
    // while empty, blank or non-numeric text gives 30.
    const Caso casos[] = {
        {false, "45", 7},  // an old settings table: a week
        {true, "45", 45},  {true, " 12 ", 12}, {true, "", 30},
        {true, "   ", 30}, {true, "abc", 30}, {true, "0", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DiasPeriodoPadrao(c.temColuna, QString::fromUtf8(c.campo)), c.dias)
            << c.temColuna << " '" << c.campo << "'";
}

TEST(SituacaoPedido, LoteVazioEEnvio) {
    struct Caso {
        QVariant lote;
        QVariant status;
        bool enviado;
    };
    // A batch that is missing, blank, numeric zero or the text "0" counts as no batch; any other
    // batch value, even unreadable text, marks the order as sent, and so does a status of "S",
    // even with a leading space.
    const Caso casos[] = {
        {QVariant(), QVariant("V"), false},
        {QVariant(QString()), QVariant("V"), false},
        {QVariant(QStringLiteral("  ")), QVariant("V"), false},
        {QVariant(0), QVariant("V"), false},
        {QVariant(0.0), QVariant(), false},
        {QVariant(QStringLiteral("0")), QVariant("V"), false},
        {QVariant(17), QVariant("V"), true},
        {QVariant(17), QVariant("S"), true},
        {QVariant(QStringLiteral("x")), QVariant("V"), true},  // unreadable counts as sent
        {QVariant(), QVariant("S"), true},                      // exported status, no batch
        {QVariant(0), QVariant(" S"), true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PedidoEnviado(c.lote, c.status), c.enviado)
            << c.lote.toString().toStdString() << "/" << c.status.toString().toStdString();
}

}  // namespace
