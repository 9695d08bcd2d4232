// The exports opened in a real spreadsheet program (LibreOffice Calc, headless):
// every cell must come back as exported, text as text (no formula, no number
// made of a code) and numeric columns as numbers.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "TestDirs.h"
#include "grid/ExportaGrade.h"
#include "grid/GradeModelo.h"

// Readable failures: gtest prints a QString as its bytes otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace tv;

namespace {

struct Celula {
    QString tipo;     // office:value-type: "string", "float", ... empty for an empty cell
    QString valor;    // office:value of a number
    QString texto;    // the text shown, paragraphs joined by "\n"
    QString formula;  // table:formula, empty unless the reader made a formula
};
using Tabela = QList<QList<Celula>>;

// The first sheet of a flat ODS file, without the repeated empty tail.
Tabela leFods(const QString& arquivo) {
    Tabela t;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return t;
    QXmlStreamReader x(&f);
    int tabelas = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("table") && ++tabelas > 1)
            break;
        if (x.name() == QLatin1String("table-row")) {
            t.append(QList<Celula>());
        } else if (x.name() == QLatin1String("table-cell") || x.name() == QLatin1String("covered-table-cell")) {
            Celula c;
            const auto a = x.attributes();
            c.tipo = a.value(QLatin1String("office:value-type")).toString();
            c.valor = a.value(QLatin1String("office:value")).toString();
            c.formula = a.value(QLatin1String("table:formula")).toString();
            const int repete = std::max(1, a.value(QLatin1String("table:number-columns-repeated")).toInt());
            QStringList paragrafos;
            QString atual;
            int profundidade = 1;
            while (profundidade > 0 && !x.atEnd()) {
                x.readNext();
                if (x.isStartElement()) {
                    ++profundidade;
                    if (x.name() == QLatin1String("p"))
                        atual.clear();
                    else if (x.name() == QLatin1String("s"))
                        atual += QString(std::max(1, x.attributes().value(QLatin1String("text:c")).toInt()),
                                         QLatin1Char(' '));
                    else if (x.name() == QLatin1String("line-break"))
                        atual += QLatin1Char('\n');
                    else if (x.name() == QLatin1String("tab"))
                        atual += QLatin1Char('\t');
                } else if (x.isEndElement()) {
                    --profundidade;
                    if (x.name() == QLatin1String("p"))
                        paragrafos.append(atual);
                } else if (x.isCharacters()) {
                    atual += x.text();
                }
            }
            c.texto = paragrafos.join(QLatin1Char('\n'));
            for (int i = 0; i < std::min(repete, 64); ++i)
                t.last().append(c);
        }
    }
    for (auto& linha : t)
        while (!linha.isEmpty() && linha.last().tipo.isEmpty() && linha.last().texto.isEmpty())
            linha.removeLast();
    while (!t.isEmpty() && t.last().isEmpty())
        t.removeLast();
    return t;
}

// Converts `arquivos` to flat ODS in `saida` with LibreOffice, in a profile of
// its own so that parallel runs do not share one.
bool converte(const QString& perfil, const QString& filtro, const QStringList& arquivos, const QString& saida,
              QString* log) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *log = QStringLiteral("soffice not found: run scripts/setup.sh (libreoffice-calc)");
        return false;
    }
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(perfil).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore")};
    if (!filtro.isEmpty())
        args << QStringLiteral("--infilter=") + filtro;
    args << QStringLiteral("--convert-to") << QStringLiteral("fods") << QStringLiteral("--outdir") << saida
         << arquivos;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice, args);
    const bool fim = p.waitForFinished(240000);
    if (!fim)
        p.kill();
    *log = QString::fromUtf8(p.readAll());
    return fim && p.exitCode() == 0;
}

// Values a careless reader turns into formulas, links, numbers or dates.
const QStringList& textosPerigosos() {
    static const QStringList l{
        QStringLiteral("=HYPERLINK(\"http://x\";\"clique\")"),
        QStringLiteral("=2+3"),
        QStringLiteral("+12"),
        QStringLiteral("-5"),
        QStringLiteral("@SUM(1;2)"),
        QStringLiteral("00123"),
        QStringLiteral("01234567000195"),
        QStringLiteral("1.234,50"),
        QStringLiteral("2026-01-02"),
        QStringLiteral("12/03"),
        QStringLiteral("50%"),
        QStringLiteral("TRUE"),
        QStringLiteral("<b>Ferragens & Cia</b> 'q' \"a\""),
        QStringLiteral("Padaria 😀 Pão d'Água"),
        QStringLiteral("a;b,c"),
    };
    return l;
}

class Planilha : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("planilha"));
        db_.setDatabaseName(dir_.file(QStringLiteral("p.db3")));
        ASSERT_TRUE(db_.open());
        QSqlQuery q(db_);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "create table CLI (ID INTEGER primary key, CODIGO varchar(20), OBS varchar(100), VALOR decimal(14,3))")));
        ASSERT_TRUE(q.prepare(QStringLiteral("insert into CLI values (?,?,?,?)")));
        const QVariantList valores{1234.5, -7.0, 0.25, QVariant(), 99999999.999, 0.0, 12.0};
        for (qsizetype i = 0; i < textosPerigosos().size(); ++i) {
            q.addBindValue(int(i + 1));
            // Codes are text columns holding digits, the way client codes and CNPJs are kept.
            q.addBindValue(i % 2 ? textosPerigosos().at(i) : QStringLiteral("0%1").arg(i + 1, 4, 10, QChar('0')));
            q.addBindValue(textosPerigosos().at(i));
            q.addBindValue(valores.at(i % valores.size()));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        ColunaGrade valor{QStringLiteral("VALOR"), QStringLiteral("=Valor"), 80};
        valor.formato = [](const QVariant& v) {
            return v.isNull() ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
        };
        m_.defineColunas({{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                          {QStringLiteral("OBS"), QStringLiteral("Observação")},
                          valor,
                          {QStringLiteral("ID"), QStringLiteral("Nº")}});
        QString erro;
        ASSERT_TRUE(m_.carrega(db_, QStringLiteral("select CODIGO, OBS, VALOR, ID from CLI order by ID"), {}, &erro))
            << erro.toStdString();
        ASSERT_FALSE(m_.numerica(0));
        ASSERT_FALSE(m_.numerica(1));
        ASSERT_TRUE(m_.numerica(2));
        ASSERT_TRUE(m_.numerica(3));
        perfil_ = dir_.file(QStringLiteral("perfil"));
    }
    void TearDown() override {
        m_.limpa();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("planilha"));
    }

    QString grava(FormatoExportacao f, const QString& nome) {
        const QString caminho = dir_.file(nome);
        QFile arq(caminho);
        EXPECT_TRUE(arq.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString erro;
        EXPECT_TRUE(exportaGrade(f, m_, colunas_, arq, QStringLiteral("Cliente"), &erro)) << erro.toStdString();
        return caminho;
    }
    Tabela abre(const QString& filtro, const QStringList& arquivos, const QString& fods) {
        const QString saida = dir_.file(QStringLiteral("lido"));
        QString log;
        EXPECT_TRUE(converte(perfil_, filtro, arquivos, saida, &log)) << log.toStdString();
        const Tabela t = leFods(QDir(saida).filePath(fods));
        EXPECT_FALSE(t.isEmpty()) << "nothing read from " << fods.toStdString() << "\n" << log.toStdString();
        return t;
    }

    // Every cell as the grid holds it: titles and text columns as text, numeric
    // columns as numbers with the stored value, an empty value as an empty cell.
    void confere(const Tabela& t, const char* formato) {
        ASSERT_EQ(t.size(), m_.rowCount() + 1) << formato;
        for (qsizetype i = 0; i < colunas_.size(); ++i) {
            const Celula& c = t.at(0).value(i);
            EXPECT_EQ(c.tipo, QStringLiteral("string")) << formato << " title " << i;
            EXPECT_EQ(c.texto, m_.headerData(colunas_.at(i), Qt::Horizontal).toString()) << formato;
            EXPECT_TRUE(c.formula.isEmpty()) << formato;
        }
        for (int r = 0; r < m_.rowCount(); ++r) {
            for (qsizetype i = 0; i < colunas_.size(); ++i) {
                const int col = colunas_.at(i);
                const Celula c = t.at(r + 1).value(i);
                const auto onde = [&] {
                    return std::string(formato) + " row " + std::to_string(r + 1) + " column " + std::to_string(i) +
                           " (" + m_.texto(r, col).toStdString() + ")";
                };
                EXPECT_TRUE(c.formula.isEmpty()) << onde() << " became " << c.formula.toStdString();
                const QVariant v = m_.valor(r, col);
                if (m_.numerica(col)) {
                    if (v.isNull()) {
                        EXPECT_TRUE(c.tipo.isEmpty() && c.texto.isEmpty()) << onde();
                    } else {
                        EXPECT_EQ(c.tipo, QStringLiteral("float")) << onde();
                        EXPECT_DOUBLE_EQ(c.valor.toDouble(), v.toDouble()) << onde();
                    }
                } else {
                    EXPECT_EQ(c.tipo, QStringLiteral("string")) << onde();
                    EXPECT_EQ(c.texto, m_.texto(r, col)) << onde();
                }
            }
        }
    }

    test::WorkDir dir_;
    QSqlDatabase db_;
    GradeModelo m_;
    QList<int> colunas_{0, 1, 2, 3};
    QString perfil_;
};

}  // namespace

TEST_F(Planilha, HtmlMantemTextoComoTextoENumerosComoNumeros) {
    const QString html = grava(FormatoExportacao::Html, QStringLiteral("Cliente.html"));
    confere(abre(QStringLiteral("HTML (StarCalc)"), {html}, QStringLiteral("Cliente.fods")), "HTML");
}

// SYLK text cells are string constants; the default CSV import is in the same
// call to show what a delimited file cannot promise.
TEST_F(Planilha, SylkMantemTextoECsvDependeDaImportacao) {
    const QString slk = grava(FormatoExportacao::Sylk, QStringLiteral("Cliente.slk"));
    const QString csv = grava(FormatoExportacao::Csv, QStringLiteral("Padrao.csv"));
    const Tabela sylk = abre(QString(), {slk, csv}, QStringLiteral("Cliente.fods"));
    confere(sylk, "SYLK");

    // CSV read with the reader's default options: the reader decides, and it
    // parses a leading '=' into a formula and a code of digits into a number.
    // This is why the file is not meant to be opened that way (see below).
    const Tabela padrao = leFods(QDir(dir_.file(QStringLiteral("lido"))).filePath(QStringLiteral("Padrao.fods")));
    ASSERT_EQ(padrao.size(), m_.rowCount() + 1);
    const qsizetype formula = textosPerigosos().indexOf(QStringLiteral("=2+3")) + 1;
    EXPECT_FALSE(padrao.at(formula).value(1).formula.isEmpty());
    const qsizetype codigo = textosPerigosos().indexOf(QStringLiteral("00123")) + 1;
    EXPECT_EQ(padrao.at(codigo).value(1).tipo, QStringLiteral("float"));
}

// CSV cannot mark a cell as text, so the file keeps the values as they are:
// imported with its columns as text (UTF-8, ',' and '"'), every cell comes back
// exactly as the grid shows it, numbers included.
TEST_F(Planilha, CsvImportadoComoTextoDevolveCadaCelula) {
    const QString csv = grava(FormatoExportacao::Csv, QStringLiteral("Cliente.csv"));
    const Tabela t = abre(QStringLiteral("Text - txt - csv (StarCalc):44,34,76,1,1/2/2/2/3/2/4/2,1046"), {csv},
                          QStringLiteral("Cliente.fods"));
    ASSERT_EQ(t.size(), m_.rowCount() + 1);
    for (int r = -1; r < m_.rowCount(); ++r)
        for (qsizetype i = 0; i < colunas_.size(); ++i) {
            const Celula c = t.at(r + 1).value(i);
            const QString esperado =
                r < 0 ? m_.headerData(colunas_.at(i), Qt::Horizontal).toString() : m_.texto(r, colunas_.at(i));
            EXPECT_TRUE(c.formula.isEmpty()) << r << "," << i;
            EXPECT_EQ(c.texto, esperado) << r << "," << i;
            if (!esperado.isEmpty())
                EXPECT_EQ(c.tipo, QStringLiteral("string")) << r << "," << i;
        }
}
