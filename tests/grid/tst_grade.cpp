// The grid layer: loading a query result, search matching, display formats,
// switch columns and the four export formats read back.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QTextDocumentFragment>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "MessageRecorder.h"
#include "TestDirs.h"
#include "grid/Grade.h"

using namespace tv;

namespace {

// A real SQLite file with a small client-like table.
class BaseTeste : public ::testing::Test {
protected:
    // The connection name comes from the fixture's address, so fixtures alive at the same time
    // never share a name; CLI is filled with the rows of linhas() through bound values.
    void SetUp() override {
        nome_ = QStringLiteral("grade-%1").arg(quintptr(this));
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome_);
        db_.setDatabaseName(dir_.file(QStringLiteral("t.db3")));
        ASSERT_TRUE(db_.open());
        QSqlQuery q(db_);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "create table CLI (CODIGO INTEGER primary key, NOME varchar(50), CIDADE varchar(50), "
            "VALOR decimal(14,3), OBS varchar(100))")));
        ASSERT_TRUE(q.prepare(QStringLiteral("insert into CLI values (?,?,?,?,?)")));
        // The five values of a row are bound in column order; QVariant() binds NULL.
        for (const auto& r : linhas()) {
            for (const QVariant& v : r)
                q.addBindValue(v);
            ASSERT_TRUE(q.exec());
        }
    }
    // The handle is dropped before removeDatabase so no QSqlDatabase copy of the connection is
    // alive when it is removed.
    void TearDown() override {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome_);
    }
    // Rows chosen to test escaping and matching: accents, comma and double quotes, HTML markup
    // with '&', '%' and ';', an underscore, control character 0x01, NULL in VALOR and in OBS, and
    // a large decimal.
    static QList<QVariantList> linhas() {
        return {
            {1, "JOÃO DA SILVA", "São Paulo", 1234.5, "cliente antigo"},
            {12, "Maria, Comércio \"ME\"", "D'Ávila", 0.25, "linha1\nlinha2"},
            {123, "<b>Ferragens & Cia</b>", "Campinas", -7.0, "50% à vista; resto a prazo"},
            {312, "joana_ltda", "santos", QVariant(), QStringLiteral("controle\x01" "fim")},
            {400, "Padaria 100%", "Itu", 99999999.999, QVariant()},
        };
    }
    // Columns are defined before loading; ordering by CODIGO fixes the row indices used in the
    // tests: 0→1, 1→12, 2→123, 3→312, 4→400.
    void carrega(GradeModelo& m, const QList<ColunaGrade>& cols = {}) {
        m.defineColunas(cols);
        QString erro;
        ASSERT_TRUE(m.carrega(db_, QStringLiteral("select * from CLI order by CODIGO"), {}, &erro))
            << erro.toStdString();
    }
    QList<int> todas(const GradeModelo& m) {
        QList<int> c;
        for (int i = 0; i < m.columnCount(); ++i)
            c.append(i);
        return c;
    }
    test::WorkDir dir_;
    QString nome_;
    QSqlDatabase db_;
};

// CODIGO of each row the model shows, in order, so filter results compare as a list.
QList<qint64> codigos(const GradeModelo& m) {
    QList<qint64> r;
    for (int i = 0; i < m.rowCount(); ++i)
        r.append(m.valor(i, QStringLiteral("CODIGO")).toLongLong());
    return r;
}

}  // namespace

// ---------------------------------------------------------------- search

struct CasoPesquisa {
    // texto is what the user types, modo chooses a match at the beginning or anywhere, esperado
    // lists the CODIGO values left.
    const char* texto;
    ModoPesquisa modo;
    QList<qint64> esperado;
};

class Pesquisa : public BaseTeste, public ::testing::WithParamInterface<CasoPesquisa> {};

// The filter searches NOME, CIDADE and CODIGO only.
TEST_P(Pesquisa, FiltraPelasColunasListadas) {
    GradeModelo m;
    carrega(m);
    const CasoPesquisa& c = GetParam();
    m.defineFiltro(QString::fromUtf8(c.texto), {"NOME", "CIDADE", "CODIGO"}, c.modo);
    EXPECT_EQ(codigos(m), c.esperado) << c.texto;
}

// Worked case: "12" at the beginning keeps 12 and 123 through CODIGO read as text, while anywhere
// also keeps 312; "%cia" keeps 123 because the leading '%' lets "cia" sit past "<b>Ferragens & ";
// a text shaped like SQL is matched as plain text and finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Casos, Pesquisa,
    ::testing::Values(
        CasoPesquisa{"", ModoPesquisa::Inicio, {1, 12, 123, 312, 400}},
        CasoPesquisa{"jo", ModoPesquisa::Inicio, {1, 312}},             // case ignored
        CasoPesquisa{"JOÃO", ModoPesquisa::Inicio, {1}},
        CasoPesquisa{"joão da", ModoPesquisa::Inicio, {1}},             // accented letters fold too
        CasoPesquisa{"são", ModoPesquisa::Inicio, {1}},                 // second listed column
        CasoPesquisa{"silva", ModoPesquisa::Inicio, {}},                // beginning only
        CasoPesquisa{"silva", ModoPesquisa::Qualquer, {1}},             // anywhere
        CasoPesquisa{"12", ModoPesquisa::Inicio, {12, 123}},            // numbers compare as text
        CasoPesquisa{"12", ModoPesquisa::Qualquer, {12, 123, 312}},
        CasoPesquisa{"d'á", ModoPesquisa::Inicio, {12}},                // apostrophe is plain text
        CasoPesquisa{"maria, comércio \"me", ModoPesquisa::Inicio, {12}},
        CasoPesquisa{"joana_", ModoPesquisa::Inicio, {312}},
        CasoPesquisa{"joan_", ModoPesquisa::Inicio, {}},                // "_" is no wildcard
        CasoPesquisa{"padaria 100%", ModoPesquisa::Inicio, {400}},        // "%" is the wildcard
        CasoPesquisa{"ma%com", ModoPesquisa::Inicio, {12}},
        CasoPesquisa{"%cia", ModoPesquisa::Inicio, {123}},
        CasoPesquisa{"%", ModoPesquisa::Inicio, {1, 12, 123, 312, 400}},
        CasoPesquisa{"x'; drop table CLI; --", ModoPesquisa::Qualquer, {}}));

// Only the listed columns are searched; clearing the filter brings back all five rows.
TEST_F(BaseTeste, PesquisaSoNasColunasPedidasEVoltaAoTodoAoLimpar) {
    GradeModelo m;
    carrega(m);
    m.defineFiltro(QStringLiteral("cliente"), {"NOME"}, ModoPesquisa::Inicio);
    EXPECT_EQ(m.rowCount(), 0);  // OBS holds it but is not searched
    m.defineFiltro(QStringLiteral("cliente"), {"OBS"}, ModoPesquisa::Inicio);
    EXPECT_EQ(codigos(m), QList<qint64>{1});
    // After filtering, row 0 is the first row left visible, here code 1.
    EXPECT_EQ(m.texto(0, m.colunaDe("NOME")), QStringLiteral("JOÃO DA SILVA"));
    m.defineFiltro(QString(), {"OBS"}, ModoPesquisa::Inicio);
    EXPECT_EQ(m.rowCount(), 5);
    QSqlQuery q(db_);
    ASSERT_TRUE(q.exec("select count(*) from CLI"));
    ASSERT_TRUE(q.next());
    // The table still has its five rows after the searches.
    EXPECT_EQ(q.value(0).toInt(), 5);  // nothing typed reached the database
}

// ---------------------------------------------------------------- model

TEST_F(BaseTeste, ColunasListadasPrimeiroEAsOutrasOcultas) {
    // Listed columns come first in listed order ("nome" is matched to NOME regardless of case);
    // the other query columns follow, kept but hidden.
    GradeModelo m;
    ColunaGrade nome{QStringLiteral("nome"), QStringLiteral("Nome Cliente"), 250};
    ColunaGrade cod{QStringLiteral("CODIGO"), QStringLiteral("Código"), 60};
    carrega(m, {nome, cod});
    // Five columns: the two listed plus CIDADE, VALOR and OBS.
    ASSERT_EQ(m.columnCount(), 5);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome Cliente"));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_FALSE(m.coluna(2).visivel);
    // VALOR, declared decimal, counts as numeric; NOME does not.
    EXPECT_TRUE(m.numerica(m.colunaDe("VALOR")));
    EXPECT_FALSE(m.numerica(m.colunaDe("NOME")));
    // Row 3 is code 312, whose VALOR is NULL; row 4 is code 400, whose OBS is NULL and reads back
    // as an invalid QVariant.
    EXPECT_TRUE(m.valor(3, "VALOR").isNull());
    EXPECT_EQ(m.valor(0, "OBS").toString(), QStringLiteral("cliente antigo"));
    EXPECT_EQ(m.valor(4, "OBS"), QVariant());
}

// A failed query returns false with the error text and empties the model, even though it was
// loaded before.
TEST_F(BaseTeste, ErroDaConsultaDeixaAGradeVazia) {
    GradeModelo m;
    carrega(m);
    QString erro;
    EXPECT_FALSE(m.carrega(db_, QStringLiteral("select * from NAO_EXISTE"), {}, &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(m.carregado());
}

TEST_F(BaseTeste, ChaveFicaNaMemoriaOuEGravadaPeloDono) {
    // "sel" is not in the query: a key column becomes a checkable column of its own at position 0,
    // unchecked on every row.
    GradeModelo m;
    ColunaGrade sel{QStringLiteral("sel"), QStringLiteral("Seleção"), 50};
    sel.chave = true;
    carrega(m, {sel, ColunaGrade{QStringLiteral("CODIGO"), QStringLiteral("Código")}});
    ASSERT_EQ(m.colunaDe("sel"), 0);
    EXPECT_EQ(m.data(m.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(m.flags(m.index(1, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m.flags(m.index(1, 1)) & Qt::ItemIsUserCheckable);

    // Without a gravaChave callback the check is kept in memory and the row's other values are
    // untouched.
    EXPECT_TRUE(m.setData(m.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(m.valor(1, 0).toBool());
    EXPECT_EQ(m.valor(1, "CODIGO").toLongLong(), 12);  // the rest of the row is intact
    EXPECT_EQ(m.valor(1, "OBS").toString(), QStringLiteral("linha1\nlinha2"));

    QList<int> gravadas;
    // The callback receives row, column and the new state; returning false refuses the change.
    m.gravaChave = [&](int linha, int, bool) {
        gravadas.append(linha);
        return linha != 2;  // the write of row 2 fails
    };
    EXPECT_TRUE(m.setData(m.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    // Row 2's write fails, so setData returns false and row 2 stays unchecked, while row 0's check
    // is kept.
    EXPECT_FALSE(m.setData(m.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(gravadas, (QList<int>{0, 2}));
    EXPECT_TRUE(m.valor(0, 0).toBool());
    EXPECT_FALSE(m.valor(2, 0).toBool());
}

struct CasoMascara {
    const char* mascara;
    double valor;
    const char* esperado;
};

class Mascara : public ::testing::TestWithParam<CasoMascara> {};

// formatoMascara returns a function that writes a number with '.' for thousands and ',' for
// decimals, rounded to the mask's decimals: 1234567.896 with two decimals gives "1.234.567,90"; a
// leading blank in the mask is kept and "#.00" writes 0.5 as ",50".
TEST_P(Mascara, FormataComoOsValoresDaTela) {
    const CasoMascara& c = GetParam();
    EXPECT_EQ(formatoMascara(QString::fromUtf8(c.mascara))(c.valor), QString::fromUtf8(c.esperado));
}

INSTANTIATE_TEST_SUITE_P(Casos, Mascara,
                         ::testing::Values(CasoMascara{"#,##0.00", 1234.5, "1.234,50"},
                                           CasoMascara{"#,##0.00", 0, "0,00"},
                                           CasoMascara{"#,##0.00", -1234567.891, "-1.234.567,89"},
                                           CasoMascara{" ###,###,##0.00", 1234567.896, " 1.234.567,90"},
                                           CasoMascara{"###,###,##0.00", 12.004, "12,00"},
                                           CasoMascara{"#0.0000", 1.5, "1,5000"},
                                           CasoMascara{"#.00", 0.5, ",50"}));

// ---------------------------------------------------------------- exports

namespace {

// RFC 4180 reader: quoted fields may hold commas, quotes and line breaks.
QList<QStringList> leCsv(QString t) {
    // A leading byte-order mark is not part of the first title.
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    QList<QStringList> linhas;
    QStringList linha;
    QString campo;
    bool aspas = false;
    // aspas is true inside a quoted field, where a doubled quote stands for one quote and commas,
    // CR and LF are plain text.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (aspas) {
            if (c == '"' && i + 1 < t.size() && t.at(i + 1) == '"') {
                campo += '"';
                ++i;
            } else if (c == '"') {
                aspas = false;
            } else {
                campo += c;
            }
        } else if (c == '"') {
            aspas = true;
        } else if (c == ',') {
            linha.append(campo);
            campo.clear();
        } else if (c == '\r') {
        } else if (c == '\n') {
            // Only an unquoted LF ends a row (unquoted CR is dropped), so a row is returned only
            // once its line break is read.
            linha.append(campo);
            campo.clear();
            linhas.append(linha);
            linha.clear();
        } else {
            campo += c;
        }
    }
    return linhas;
}

// Titles that hold a comma and quotes, and a VALOR column formatted with the mask, so every export
// must escape and format.
class Exportacao : public BaseTeste {
protected:
    void SetUp() override {
        BaseTeste::SetUp();
        ColunaGrade valor{QStringLiteral("VALOR"), QStringLiteral("Valor, R$"), 80};
        valor.formato = formatoMascara(QStringLiteral("#,##0.00"));
        carrega(m_, {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                     {QStringLiteral("NOME"), QStringLiteral("Nome \"Fantasia\"")},
                     {QStringLiteral("CIDADE"), QStringLiteral("Cidade")},
                     valor,
                     {QStringLiteral("OBS"), QStringLiteral("Observação")}});
        // Displayed order differs from the model's: Nome, Valor, Código, Obs, Cidade.
        colunas_ = {1, 3, 0, 4, 2};
    }
    // Exports into a memory buffer under the title "Cliente"; a false return fails the test with
    // the error text.
    QByteArray exporta(FormatoExportacao f) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        QString erro;
        EXPECT_TRUE(exportaGrade(f, m_, colunas_, b, QStringLiteral("Cliente"), &erro)) << erro.toStdString();
        return b.data();
    }
    // What the grid shows for every row, in the exported column order.
    QList<QStringList> esperado() {
        QList<QStringList> r;
        QStringList t;
        for (int c : colunas_)
            t.append(m_.headerData(c, Qt::Horizontal).toString());
        r.append(t);
        for (int l = 0; l < m_.rowCount(); ++l) {
            QStringList v;
            for (int c : colunas_)
                v.append(m_.texto(l, c));
            r.append(v);
        }
        return r;
    }
    // Loaded by SetUp with the five CLI rows; colunas_ gives the export order.
    GradeModelo m_;
    QList<int> colunas_;
};

}  // namespace

// Row 1 is code 1, whose formatted VALOR is "1.234,50"; row 2 is code 12, whose name holds a comma
// and quotes and whose Obs holds a line break.
TEST_F(Exportacao, CsvLidoDeVoltaComAspasVirgulasEQuebras) {
    const QByteArray dados = exporta(FormatoExportacao::Csv);
    const QList<QStringList> lido = leCsv(QString::fromUtf8(dados));
    EXPECT_EQ(lido, esperado());
    EXPECT_EQ(lido.at(2).at(0), QStringLiteral("Maria, Comércio \"ME\""));
    EXPECT_EQ(lido.at(2).at(3), QStringLiteral("linha1\nlinha2"));
    EXPECT_EQ(lido.at(1).at(1), QStringLiteral("1.234,50"));
    // Fields without delimiter, quote or break are written bare.
    EXPECT_TRUE(dados.contains("\r\n<b>Ferragens & Cia</b>,\"-7,00\",123,"));
}

TEST_F(Exportacao, CsvFiltradoLevaSoAsLinhasVisiveis) {
    // "jo" at the beginning of NOME leaves codes 1 and 312: a title row plus two rows, Código
    // being column 2 in export order.
    m_.defineFiltro(QStringLiteral("jo"), {"NOME"}, ModoPesquisa::Inicio);
    const QList<QStringList> lido = leCsv(QString::fromUtf8(exporta(FormatoExportacao::Csv)));
    ASSERT_EQ(lido.size(), 3);
    EXPECT_EQ(lido.at(1).at(2), QStringLiteral("1"));
    EXPECT_EQ(lido.at(2).at(2), QStringLiteral("312"));
}

TEST_F(Exportacao, TxtSemDelimitadorEmColunasAlinhadas) {
    QString t = QString::fromUtf8(exporta(FormatoExportacao::Txt));
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    const QStringList linhas = t.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A title line plus five rows, line breaks inside values not splitting a row.
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_FALSE(t.contains(QLatin1Char(',')) && t.contains(QStringLiteral("\",\"")));
    // Each column starts where its title starts, on every line.
    const qsizetype inicioCodigo = linhas.at(0).indexOf(QStringLiteral("Código"));
    const qsizetype inicioObs = linhas.at(0).indexOf(QStringLiteral("Observação"));
    ASSERT_GT(inicioCodigo, 0);
    const QList<QStringList> e = esperado();
    // Every row has its Obs value, with the line break turned into a blank, at the column where
    // "Observação" starts, and begins with its name.
    for (int l = 1; l < linhas.size(); ++l) {
        EXPECT_EQ(linhas.at(l).mid(inicioObs, e.at(l).at(3).size()), QString(e.at(l).at(3)).replace('\n', ' '))
            << l;
        EXPECT_EQ(linhas.at(l).left(e.at(l).at(0).size()), e.at(l).at(0));
    }
    // Numbers are aligned right: the value column ends at the same place.
    const qsizetype fimValor = linhas.at(1).indexOf(QStringLiteral("1.234,50")) + 8;
    EXPECT_EQ(linhas.at(2).indexOf(QStringLiteral("0,25")) + 4, fimValor);
}

TEST_F(Exportacao, XmlBemFormadoComTodosOsValores) {
    const QByteArray dados = exporta(FormatoExportacao::Xml);
    // Titles come from the titulo attribute of each coluna element; each linha element ends a row
    // of valor texts.
    QXmlStreamReader x(dados);
    QList<QStringList> lido;
    QStringList titulos, linha;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("coluna"))
            titulos.append(x.attributes().value(QLatin1String("titulo")).toString());
        else if (x.isStartElement() && x.name() == QLatin1String("valor"))
            linha.append(x.readElementText());
        else if (x.isEndElement() && x.name() == QLatin1String("linha")) {
            lido.append(linha);
            linha.clear();
        }
    }
    ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
    QList<QStringList> e = esperado();
    EXPECT_EQ(titulos, e.takeFirst());
    // Row 3 is code 312; its 0x01 character is dropped from the XML value.
    e[3][3] = QStringLiteral("controlefim");  // a control character cannot live in XML
    EXPECT_EQ(lido, e);
}

// Values are escaped, so a value's markup never becomes real HTML, and the page declares UTF-8.
TEST_F(Exportacao, HtmlEscapaOTexto) {
    const QString h = QString::fromUtf8(exporta(FormatoExportacao::Html));
    EXPECT_FALSE(h.contains(QStringLiteral("<b>Ferragens")));
    EXPECT_TRUE(h.contains(QStringLiteral("&lt;b&gt;Ferragens &amp; Cia&lt;/b&gt;")));
    EXPECT_TRUE(h.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // Read the cells back through Qt's HTML reader.
    QList<QStringList> lido;
    // Each tr, then each th or td cell inside it, is decoded back to plain text by Qt's HTML
    // reader.
    static const QRegularExpression linhaRe(QStringLiteral("<tr>(.*?)</tr>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression celulaRe(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    for (auto it = linhaRe.globalMatch(h); it.hasNext();) {
        const QString tr = it.next().captured(1);
        QStringList l;
        for (auto c = celulaRe.globalMatch(tr); c.hasNext();)
            l.append(QTextDocumentFragment::fromHtml(c.next().captured(1)).toPlainText());
        lido.append(l);
    }
    QList<QStringList> e = esperado();
    // Row 2 is code 12, whose Obs comes back with its line break.
    e[2][3] = QStringLiteral("linha1\nlinha2");
    EXPECT_EQ(lido, e);
}

// Records are split on CRLF; the file opens with an "ID;" record and ends with "E".
TEST_F(Exportacao, SylkComCelulasDeTextoEDeNumero) {
    const QString s = QString::fromUtf8(exporta(FormatoExportacao::Sylk));
    const QStringList registros = s.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_TRUE(registros.first().startsWith(QStringLiteral("ID;")));
    EXPECT_EQ(registros.last(), QStringLiteral("E"));
    // Cells by (row, column); text keeps its quotes, numbers have none.
    QMap<std::pair<int, int>, QString> celulas;
    // Cell records read "C;Y<row>;X<column>;K<value>": row 1 holds the titles, data rows start at
    // 2 in loaded order, columns count from 1 in export order.
    static const QRegularExpression re(QStringLiteral("^C;Y(\\d+);X(\\d+);K(.*)$"));
    for (const QString& r : registros) {
        const auto mm = re.match(r);
        if (mm.hasMatch())
            celulas[{mm.captured(1).toInt(), mm.captured(2).toInt()}] = mm.captured(3);
    }
    EXPECT_EQ(celulas.value({1, 1}), QStringLiteral("\"Nome \"Fantasia\"\""));
    EXPECT_EQ(celulas.value({1, 2}), QStringLiteral("\"Valor, R$\""));
    EXPECT_EQ(celulas.value({2, 1}), QStringLiteral("\"JOÃO DA SILVA\""));
    // Row 2 is code 1: VALOR goes out as the raw number 1234.5, not the displayed "1.234,50".
    EXPECT_EQ(celulas.value({2, 2}), QStringLiteral("1234.5"));   // number cell, raw value
    EXPECT_EQ(celulas.value({2, 3}), QStringLiteral("1"));
    EXPECT_EQ(celulas.value({4, 2}), QStringLiteral("-7"));
    EXPECT_EQ(celulas.value({6, 2}), QStringLiteral("99999999.999"));
    // Row 5 is code 312, whose NULL VALOR gets no cell.
    EXPECT_FALSE(celulas.contains({5, 2}));                        // NULL: no cell
    // A ';' inside text is written as ";;", so the cell is not cut there.
    EXPECT_EQ(celulas.value({4, 4}), QStringLiteral("\"50% à vista;; resto a prazo\""));
    EXPECT_EQ(celulas.value({3, 4}), QStringLiteral("\"linha1\x1B :linha2\""));  // the break kept
    EXPECT_EQ(celulas.value({3, 5}), QStringLiteral("\"D'Ávila\""));
}

// ---------------------------------------------------------------- odd characters

namespace {

// nome labels failures; the other three fields give the stored text and what each format must give
// back.
struct CasoEstranho {
    const char* nome;
    QString valor;     // as stored in the database
    QString sylk;      // what a spreadsheet program reads back from the SYLK cell
    QString xml;       // what an XML reader reads back
};

// A SYLK text field read as spreadsheet programs read it: it ends at a quote
// followed by a single ';' or at the end of the record; ";;" stands for ';'
// and ESC, blank, ':' for a line break. `inteiro` tells whether the field
// took the whole rest of the record.
QString leTextoSylk(const QString& k, bool* inteiro) {
    // fim is the last quote seen; a quote followed by ";;" is not an end and the scan resumes past
    // it. Example: K of `""a";;b""` ends at its last quote, the field is whole, and ";;" becomes
    // ';', giving `"a";b"`.
    qsizetype fim = -1;
    for (qsizetype i = 1; i < k.size(); ++i) {
        if (k.at(i) != QLatin1Char('"'))
            continue;
        fim = i;
        if (i + 1 < k.size() && k.at(i + 1) == QLatin1Char(';')) {
            if (i + 2 < k.size() && k.at(i + 2) == QLatin1Char(';')) {
                i += 2;
                fim = -1;
            } else {
                break;
            }
        }
    }
    *inteiro = fim == k.size() - 1;
    QString t = k.mid(1, fim - 1);
    t.replace(QStringLiteral(";;"), QStringLiteral(";"));
    t.replace(QStringLiteral("\x1B :"), QStringLiteral("\n"));
    return t;
}

class Estranhos : public ::testing::Test {
protected:
    void SetUp() override {
        nome_ = QStringLiteral("estranhos-%1").arg(quintptr(this));
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome_);
        db_.setDatabaseName(dir_.file(QStringLiteral("e.db3")));
        ASSERT_TRUE(db_.open());
        QSqlQuery q(db_);
        ASSERT_TRUE(q.exec(QStringLiteral("create table T (ID INTEGER primary key, TEXTO varchar(100))")));
        ASSERT_TRUE(q.prepare(QStringLiteral("insert into T values (?,?)")));
        // Each odd text is stored through a bound value, with ID equal to its index.
        for (qsizetype i = 0; i < casos().size(); ++i) {
            q.addBindValue(int(i));
            q.addBindValue(casos().at(i).valor);
            ASSERT_TRUE(q.exec());
        }
        // The title itself holds ';' and quotes, and TEXTO comes before ID.
        m_.defineColunas({{QStringLiteral("TEXTO"), QStringLiteral("Texto; \"livre\"")},
                          {QStringLiteral("ID"), QStringLiteral("Nº")}});
        QString erro;
        ASSERT_TRUE(m_.carrega(db_, QStringLiteral("select TEXTO, ID from T order by ID"), {}, &erro))
            << erro.toStdString();
        ASSERT_EQ(m_.rowCount(), casos().size());
        // What went into the file is what the grid holds.
        for (qsizetype i = 0; i < casos().size(); ++i)
            ASSERT_EQ(m_.texto(int(i), 0), casos().at(i).valor) << casos().at(i).nome;
    }
    void TearDown() override {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome_);
    }
    // Built once and shared by all tests: in SYLK and XML a CR or CRLF comes back as LF, ESC and
    // NUL are dropped, every other text comes back unchanged; CSV must give back the stored value
    // exactly.
    static const QList<CasoEstranho>& casos() {
        static const QList<CasoEstranho> c{
            {"ponto_e_virgula", "a;b;;c;", "a;b;;c;", "a;b;;c;"},
            {"crlf", "linha1\r\nlinha2", "linha1\nlinha2", "linha1\nlinha2"},
            {"cr_so", "x\ry", "x\ny", "x\ny"},
            {"lf_no_fim", "fim\n", "fim\n", "fim\n"},
            {"tab", "a\tb", "a\tb", "a\tb"},
            {"esc", "cor\x1B[0m", "cor[0m", "cor[0m"},
            {"nulo", QStringLiteral("nul") + QChar(0) + QStringLiteral("fim"), "nulfim", "nulfim"},
            {"marcacao", "]]> & <x a=\"1\"> 'q'", "]]> & <x a=\"1\"> 'q'", "]]> & <x a=\"1\"> 'q'"},
            {"aspas_e_ponto_e_virgula", "\"a\";b\"", "\"a\";b\"", "\"a\";b\""},
            {"fora_do_bmp", QString::fromUtf8("\xF0\x9F\x98\x80 ok"), QString::fromUtf8("\xF0\x9F\x98\x80 ok"),
             QString::fromUtf8("\xF0\x9F\x98\x80 ok")},
        };
        return c;
    }
    // Exports both columns, TEXTO then ID, into a memory buffer.
    QByteArray exporta(FormatoExportacao f) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        QString erro;
        EXPECT_TRUE(exportaGrade(f, m_, {0, 1}, b, QStringLiteral("Estranhos"), &erro)) << erro.toStdString();
        return b.data();
    }
    test::WorkDir dir_;
    QString nome_;
    QSqlDatabase db_;
    GradeModelo m_;
};

}  // namespace

TEST_F(Estranhos, SylkUmRegistroPorLinhaEOTextoLidoDeVolta) {
    const QString s = QString::fromUtf8(exporta(FormatoExportacao::Sylk));
    const QStringList registros = s.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    static const QRegularExpression re(QStringLiteral("^C;Y(\\d+);X(\\d+);K(.*)$"));
    QMap<std::pair<int, int>, QString> celulas;
    for (const QString& r : registros) {
        // Every record is a known one: nothing of a value leaked onto a line of its own.
        ASSERT_TRUE(r.startsWith(QLatin1String("ID;")) || r.startsWith(QLatin1String("B;")) || r == QLatin1String("E") ||
                    re.match(r).hasMatch())
            << r.toStdString();
        const auto mm = re.match(r);
        if (mm.hasMatch())
            celulas[{mm.captured(1).toInt(), mm.captured(2).toInt()}] = mm.captured(3);
    }
    bool inteiro = false;
    EXPECT_EQ(leTextoSylk(celulas.value({1, 1}), &inteiro), QStringLiteral("Texto; \"livre\""));
    EXPECT_TRUE(inteiro);
    // Case i is on SYLK row i + 2: its text in column 1, its ID as a bare number in column 2.
    for (qsizetype i = 0; i < casos().size(); ++i) {
        const CasoEstranho& c = casos().at(i);
        const QString k = celulas.value({int(i) + 2, 1});
        ASSERT_TRUE(k.startsWith(QLatin1Char('"'))) << c.nome;
        EXPECT_EQ(leTextoSylk(k, &inteiro), c.sylk) << c.nome;
        EXPECT_TRUE(inteiro) << c.nome;  // no ';' of the value ended the field early
        EXPECT_EQ(celulas.value({int(i) + 2, 2}), QString::number(i)) << c.nome;
    }
}

// Only the valor elements whose campo is TEXTO are collected, one per case in loaded order.
TEST_F(Estranhos, XmlBemFormadoEOTextoLidoDeVolta) {
    QXmlStreamReader x(exporta(FormatoExportacao::Xml));
    QStringList textos;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("valor") &&
            x.attributes().value(QLatin1String("campo")) == QLatin1String("TEXTO"))
            textos.append(x.readElementText());
    }
    ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
    ASSERT_EQ(textos.size(), casos().size());
    for (qsizetype i = 0; i < casos().size(); ++i)
        EXPECT_EQ(textos.at(i), casos().at(i).xml) << casos().at(i).nome;
}

// A title row plus one row per case, each field equal to the stored text, control characters
// included.
TEST_F(Estranhos, CsvDevolveOValorExato) {
    const QList<QStringList> lido = leCsv(QString::fromUtf8(exporta(FormatoExportacao::Csv)));
    ASSERT_EQ(lido.size(), casos().size() + 1);
    EXPECT_EQ(lido.at(0), (QStringList{"Texto; \"livre\"", "Nº"}));
    for (qsizetype i = 0; i < casos().size(); ++i)
        EXPECT_EQ(lido.at(i + 1), (QStringList{casos().at(i).valor, QString::number(i)})) << casos().at(i).nome;
}

// Markup in a value is escaped, '"' becoming &quot; while the apostrophe stays; both CRLF and a
// lone CR become a single <br>.
TEST_F(Estranhos, HtmlSemMarcacaoDoValorEComAsQuebras) {
    const QString h = QString::fromUtf8(exporta(FormatoExportacao::Html));
    EXPECT_FALSE(h.contains(QStringLiteral("<x a=")));
    EXPECT_TRUE(h.contains(QStringLiteral("]]&gt; &amp; &lt;x a=&quot;1&quot;&gt; 'q'")));
    EXPECT_TRUE(h.contains(QStringLiteral(">linha1<br>linha2</td>")));
    EXPECT_TRUE(h.contains(QStringLiteral(">x<br>y</td>")));  // a lone carriage return breaks too
}

// Fixed-width text read in an editor: a column starts at the same character on
// every line even when a value holds characters made of several code units.
namespace {

// Characters as an editor shows them (grapheme clusters).
qsizetype caracteres(const QString& s) {
    // Counts grapheme clusters: "😀" is two UTF-16 units but one character, and "e" with U+0301 is
    // two code points but one character.
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype n = 0;
    while (f.toNextBoundary() > 0)
        ++n;
    return n;
}

}  // namespace

TEST(ExportacaoTxt, ColunasAlinhadasComEmojiEAcentoCombinado) {
    test::WorkDir dir;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("txt-largura"));
    db.setDatabaseName(dir.file(QStringLiteral("t.db3")));
    ASSERT_TRUE(db.open());
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("create table T (ID INTEGER, NOME varchar(50), VALOR decimal(10,2), CIDADE varchar(50))")));
        ASSERT_TRUE(q.prepare(QStringLiteral("insert into T values (?,?,?,?)")));
        // In every row, name and city hold characters whose UTF-16 length differs from the number
        // of characters shown.
        const QList<QVariantList> linhas{
            {1, QStringLiteral("Ana 😀"), 10.5, QStringLiteral("Itu")},                    // outside the basic plane
            {2, QStringLiteral("Jose\u0301 Sa\u0301"), 1234.25, QStringLiteral("São Paulo")},  // combining accents
            {3, QStringLiteral("😀😀 Bar 🍺"), 7.0, QStringLiteral("Ribeira\u0303o Preto")},
            {4, QStringLiteral("Maria"), 0.5, QStringLiteral("Santos")},
        };
        for (const auto& l : linhas) {
            for (const QVariant& v : l)
                q.addBindValue(v);
            ASSERT_TRUE(q.exec());
        }
    }
    {
        GradeModelo m;
        m.defineColunas({{QStringLiteral("NOME"), QStringLiteral("Nome")},
                         {QStringLiteral("VALOR"), QStringLiteral("Valor")},
                         {QStringLiteral("CIDADE"), QStringLiteral("Cidade")},
                         {QStringLiteral("ID"), QStringLiteral("Nº")}});
        QString erro;
        ASSERT_TRUE(m.carrega(db, QStringLiteral("select NOME, VALOR, CIDADE, ID from T order by ID"), {}, &erro));
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(exportaTxt(m, {0, 1, 2, 3}, b, &erro)) << erro.toStdString();
        QString t = QString::fromUtf8(b.data());
        if (t.startsWith(QChar(0xFEFF)))
            t.remove(0, 1);
        const QStringList linhas = t.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(linhas.size(), 5);
        // Where the city column starts and where the value and the last column end,
        // counted in characters, on the title line and on every row.
        const qsizetype inicioCidade = caracteres(linhas.at(0).left(linhas.at(0).indexOf(QStringLiteral("Cidade"))));
        const auto fimDoValor = [&](int r) {
            const QString& l = linhas.at(r + 1);
            return caracteres(l.left(l.indexOf(m.texto(r, 1)) + m.texto(r, 1).size()));
        };
        const qsizetype fimValor = fimDoValor(0);
        // Every row must be as wide in characters as the first, so the last column is padded too.
        const qsizetype largura = caracteres(linhas.at(1));
        for (int r = 0; r < m.rowCount(); ++r) {
            const QString& l = linhas.at(r + 1);
            // The city starts where its title starts, the value ends at the same character as on
            // the first row, and the name opens the line.
            EXPECT_EQ(caracteres(l.left(l.indexOf(m.texto(r, 2)))), inicioCidade) << l.toStdString();
            EXPECT_EQ(fimDoValor(r), fimValor) << l.toStdString();  // numbers aligned right
            EXPECT_EQ(caracteres(l), largura) << l.toStdString();
            EXPECT_TRUE(l.startsWith(m.texto(r, 0))) << l.toStdString();
        }
    }
    // Closed and its handle dropped before the named connection is removed.
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("txt-largura"));
}

// ---------------------------------------------------------------- files

namespace {
// QStandardPaths' test mode sends exports to a test folder, emptied before and after each test;
// the file opener is replaced by one that records the path, and the previous opener is restored in
// TearDown.
class ArquivoExportado : public Exportacao {
protected:
    void SetUp() override {
        Exportacao::SetUp();
        QStandardPaths::setTestModeEnabled(true);
        QDir(pastaExportacao()).removeRecursively();
        // defineAbridorArquivo returns the opener it replaces, which TearDown puts back.
        anterior_ = defineAbridorArquivo([this](const QString& c) {
            abertos_.append(c);
            return false;  // no program for the type: must not be reported
        });
    }
    void TearDown() override {
        defineAbridorArquivo(anterior_);
        QDir(pastaExportacao()).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
        Exportacao::TearDown();
    }
    test::MessageRecorder msgs_;
    QStringList abertos_;
    AbridorArquivo anterior_;
};
}  // namespace

TEST_F(ArquivoExportado, GravaNaPastaDoUsuarioSubstituiEAbre) {
    // The export folder is the application's local data folder, under Qt's ".qttest" test
    // location.
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    EXPECT_TRUE(pasta.contains(QStringLiteral(".qttest")));
    QFile velho(QDir(pasta).filePath(QStringLiteral("Rota.txt")));
    QDir().mkpath(pasta);
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    // The old file is far larger than the new export, so leftover bytes would spoil the read-back.
    velho.write(QByteArray(100000, 'x'));
    velho.close();

    QString caminho;
    // The name gets an extension chosen by format: CSV is written as "Rota.txt", HTML, XML and
    // SYLK as ".html", ".xml" and ".slk".
    EXPECT_TRUE(exportaParaArquivo(FormatoExportacao::Csv, m_, colunas_, QStringLiteral("Rota"), &caminho));
    EXPECT_EQ(caminho, QDir(pasta).filePath(QStringLiteral("Rota.txt")));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(leCsv(QString::fromUtf8(f.readAll())), esperado());  // replaced, not appended
    // The opener is called once with the written path; its false return produces no message.
    EXPECT_EQ(abertos_, QStringList{caminho});
    EXPECT_TRUE(msgs_.registros().isEmpty());

    for (FormatoExportacao fmt : {FormatoExportacao::Html, FormatoExportacao::Xml, FormatoExportacao::Sylk})
        EXPECT_TRUE(exportaParaArquivo(fmt, m_, colunas_, QStringLiteral("Cidade")));
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(QStringLiteral("Cidade.html"))));
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(QStringLiteral("Cidade.xml"))));
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(QStringLiteral("Cidade.slk"))));
}

TEST_F(ArquivoExportado, FalhaAoGravarEAvisadaComOCaminho) {
    // A folder where the file should go: the file cannot be written.
    const QString bloqueio = QDir(pastaExportacao()).filePath(QStringLiteral("Cliente.xml"));
    // A non-empty folder holds the file's name, so the file cannot be written.
    ASSERT_TRUE(QDir().mkpath(bloqueio + QStringLiteral("/dentro")));
    EXPECT_FALSE(exportaParaArquivo(FormatoExportacao::Xml, m_, colunas_, QStringLiteral("Cliente")));
    ASSERT_EQ(msgs_.registros().size(), 1);
    EXPECT_EQ(msgs_.registros().at(0).canal, Canal::Plataforma);
    // One Plataforma message naming the blocked path with native separators; the opener is never
    // called.
    EXPECT_TRUE(msgs_.contem(QDir::toNativeSeparators(bloqueio)));
    EXPECT_TRUE(abertos_.isEmpty());
}

// ---------------------------------------------------------------- widget

TEST_F(BaseTeste, GradeExportaNaOrdemExibidaSemAsOcultas) {
    GradeModelo m;
    ColunaGrade obs{QStringLiteral("OBS"), QStringLiteral("Obs")};
    obs.visivel = false;
    // CODIGO, NOME, OBS (hidden) and CIDADE are listed; VALOR, left out, lands at column 4.
    carrega(m, {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 60},
                {QStringLiteral("NOME"), QStringLiteral("Nome"), 300},
                obs,
                {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 200}});
    Grade g;
    g.defineModelo(&m);
    // The width listed for NOME is applied to the view.
    EXPECT_EQ(g.columnWidth(1), 300);
    EXPECT_TRUE(g.isColumnHidden(2));
    EXPECT_TRUE(g.isColumnHidden(4));  // VALOR: not listed
    // Visual order with hidden columns left out.
    EXPECT_EQ(g.colunasExibidas(), (QList<int>{0, 1, 3}));
    // Visual section 3 is Cidade (logical 3); after the move the visual order is Cidade, Código,
    // Nome.
    g.horizontalHeader()->moveSection(3, 0);  // the user drags "Cidade" to the front
    EXPECT_EQ(g.colunasExibidas(), (QList<int>{3, 0, 1}));
    // A reload (e.g. after a search) keeps the layout the user made.
    m.defineFiltro(QStringLiteral("j"), {"NOME"}, ModoPesquisa::Inicio);
    EXPECT_EQ(g.colunasExibidas(), (QList<int>{3, 0, 1}));
    // Rows are 35 pixels high.
    EXPECT_EQ(g.verticalHeader()->defaultSectionSize(), 35);
}

TEST_F(BaseTeste, FichaMostraALinhaAtualComAsLegendas) {
    GradeModelo m;
    ColunaGrade valor{QStringLiteral("VALOR"), QStringLiteral("Valor")};
    valor.formato = formatoMascara(QStringLiteral("#,##0.00"));
    carrega(m, {valor});
    // Each pair is a caption and a field name; the field is found regardless of case ("obs" shows
    // OBS).
    FichaRegistro f({{QStringLiteral("Código:"), QStringLiteral("CODIGO")},
                     {QStringLiteral("Valor:"), QStringLiteral("VALOR")},
                     {QStringLiteral("Obs:"), QStringLiteral("obs")}});
    // Row 2 is code 123; VALOR is shown through its column's mask as "-7,00", and every field is
    // read-only.
    f.mostra(m, 2);
    EXPECT_EQ(f.legendas(), (QStringList{"Código:", "Valor:", "Obs:"}));
    EXPECT_EQ(f.texto("CODIGO"), QStringLiteral("123"));
    EXPECT_EQ(f.texto("VALOR"), QStringLiteral("-7,00"));
    EXPECT_EQ(f.texto("OBS"), QStringLiteral("50% à vista; resto a prazo"));
    for (QLineEdit* e : f.findChildren<QLineEdit*>())
        EXPECT_TRUE(e->isReadOnly());
}
