#include "grid/ExportaGrade.h"

#include <QDesktopServices>
#include <QDir>
#include <QCursor>
#include <QGuiApplication>
#include <QIODevice>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QXmlStreamWriter>

#include <cmath>

#include "core/MessageService.h"
#include "grid/GradeModelo.h"

namespace tv {

namespace {

// Collects output and hands it to the device in large blocks.
class Saida {
public:
    explicit Saida(QIODevice& d) : d_(d) { buf_.reserve(kBloco + 4096); }
    void add(const QByteArray& b) {
        buf_.append(b);
        if (buf_.size() >= kBloco)
            descarrega();
    }
    void add(const char* s) {
        buf_.append(s);
        if (buf_.size() >= kBloco)
            descarrega();
    }
    void add(const QString& s) { add(s.toUtf8()); }
    bool termina(QString* erro) {
        descarrega();
        if (falhou_ && erro)
            *erro = d_.errorString();
        return !falhou_;
    }

private:
    static constexpr qsizetype kBloco = 1 << 16;
    void descarrega() {
        if (!falhou_ && !buf_.isEmpty() && d_.write(buf_) != buf_.size())
            falhou_ = true;
        buf_.clear();
    }
    QIODevice& d_;
    QByteArray buf_;
    bool falhou_ = false;
};

QString tituloDe(const GradeModelo& m, int c) { return m.headerData(c, Qt::Horizontal).toString(); }

// XML 1.0 admits no control characters other than tab and line breaks.
QString limpaXml(const QString& s) {
    QString r;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF)
            continue;
        r.append(c);
    }
    return r;
}

// A SYLK text cell. A record is one line: a line break inside the text is
// written as ESC, blank, ':' (what spreadsheet programs write and read back as
// a break); other control characters, ESC above all, are left out.
QString textoSylk(const QString& s) {
    QString r;
    r.reserve(s.size() + 2);
    r.append(QLatin1Char('"'));
    bool simples = true;
    for (QChar c : s)
        simples = simples && c.unicode() >= 0x20 && c != QLatin1Char(';');
    if (simples) {
        r.append(s);
        r.append(QLatin1Char('"'));
        return r;
    }
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        if (u == '\r' || u == '\n') {
            if (u == '\r' && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n'))
                ++i;
            r.append(QLatin1String("\x1B :"));
        } else if (u == ';') {
            r.append(QLatin1String(";;"));  // a single ';' would end the field
        } else if (u >= 0x20 || u == '\t') {
            r.append(s.at(i));
        }
    }
    r.append(QLatin1Char('"'));
    return r;
}

QString semQuebras(QString s) {
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

AbridorArquivo& abridor() {
    static AbridorArquivo a;
    return a;
}

// A cell that a spreadsheet must hold as a number: a numeric column (not a
// switch) with a finite value. Anything else goes as the text shown.
bool valorNumerico(const GradeModelo& m, int linha, int c, double* numero) {
    if (!m.numerica(c) || m.coluna(c).chave)
        return false;
    const QVariant v = m.valor(linha, c);
    if (v.isNull())
        return false;
    bool ok = false;
    *numero = v.toDouble(&ok);
    return ok && std::isfinite(*numero);
}

// How many characters a reader sees: grapheme clusters, so that an emoji
// (two UTF-16 units) or a letter with a combining accent counts as one.
qsizetype larguraVisivel(const QString& s) {
    bool simples = true;
    for (QChar c : s)
        if (c.unicode() >= 0x300) {
            simples = false;
            break;
        }
    if (simples)
        return s.size();
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype n = 0;
    while (f.toNextBoundary() > 0)
        ++n;
    return n;
}

QString completa(const QString& s, qsizetype largura, bool direita) {
    const qsizetype falta = largura - larguraVisivel(s);
    if (falta <= 0)
        return s;
    return direita ? QString(falta, QLatin1Char(' ')) + s : s + QString(falta, QLatin1Char(' '));
}

}  // namespace

QString legendaFormato(FormatoExportacao f) {
    switch (f) {
    case FormatoExportacao::Html: return QStringLiteral("HTML");
    case FormatoExportacao::Csv: return QStringLiteral("CSV");
    case FormatoExportacao::Txt: return QStringLiteral("TXT");
    case FormatoExportacao::Xml: return QStringLiteral("XML");
    case FormatoExportacao::Sylk: return QStringLiteral("SYLK");
    }
    return {};
}

const QList<FormatoExportacao>& formatosExportacao() {
    static const QList<FormatoExportacao> l{FormatoExportacao::Html, FormatoExportacao::Csv,
                                            FormatoExportacao::Txt, FormatoExportacao::Xml,
                                            FormatoExportacao::Sylk};
    return l;
}

QString nomeArquivoExportacao(const QString& base, FormatoExportacao f) {
    switch (f) {
    case FormatoExportacao::Html: return base + QStringLiteral(".html");
    case FormatoExportacao::Csv:
    case FormatoExportacao::Txt: return base + QStringLiteral(".txt");
    case FormatoExportacao::Xml: return base + QStringLiteral(".xml");
    case FormatoExportacao::Sylk: return base + QStringLiteral(".slk");
    }
    return base;
}

namespace {

// How a spreadsheet program must read a cell. Without a mark LibreOffice and
// Excel parse HTML cell text as typed input: "=2+3" becomes a formula, "00123"
// the number 123, a CNPJ loses its leading zero. "sdnum" with the text format
// "@" is what LibreOffice honours, "mso-number-format" (through the class) what
// Excel honours. A number cell carries its value in "sdval", so it is read the
// same whatever the reader's locale, and a display format like the grid's.
QByteArray celulaHtml(const char* tag, const QString& texto) {
    QByteArray r("<");
    r += tag;
    r += " class=\"t\" sdnum=\"1046;0;@\">";
    QString t = texto.toHtmlEscaped();
    if (t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')))
        t.replace(QLatin1String("\r\n"), QLatin1String("<br>"))
            .replace(QLatin1Char('\r'), QLatin1String("<br>"))
            .replace(QLatin1Char('\n'), QLatin1String("<br>"));
    r += t.toUtf8();
    r += "</";
    r += tag;
    r += ">";
    return r;
}

// Format code (en-US notation, converted by the reader to its locale) with as
// many decimals as the grid shows and grouping when the grid groups.
QByteArray formatoNumeroHtml(const QString& mostrado) {
    const qsizetype virgula = mostrado.lastIndexOf(QLatin1Char(','));
    int decimais = 0;
    if (virgula >= 0)
        for (qsizetype i = virgula + 1; i < mostrado.size() && mostrado.at(i).isDigit(); ++i)
            ++decimais;
    QByteArray f = mostrado.contains(QLatin1Char('.')) ? "#,##0" : "0";
    if (decimais > 0)
        f += "." + QByteArray(decimais, '0');
    return f;
}

}  // namespace

bool exportaHtml(const GradeModelo& m, const QList<int>& colunas, QIODevice& saida, const QString& titulo,
                 QString* erro) {
    m.completaLeitura();  // every row, and the alignment they settle
    Saida s(saida);
    s.add("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    s.add(titulo.toHtmlEscaped());
    s.add("</title>\n<style>table{border-collapse:collapse;font-family:sans-serif}"
          "th,td{border:1px solid #999;padding:2px 6px}th{background:#0a96c3;color:#fff}"
          "td.n{text-align:right}.t{mso-number-format:\"\\@\"}</style>\n</head>\n<body>\n<table>\n<thead>\n<tr>");
    for (int c : colunas)
        s.add(celulaHtml("th", tituloDe(m, c)));
    s.add("</tr>\n</thead>\n<tbody>\n");
    const int linhas = m.rowCount();
    for (int r = 0; r < linhas; ++r) {
        s.add("<tr>");
        for (int c : colunas) {
            const QString t = m.texto(r, c);
            double numero = 0;
            if (valorNumerico(m, r, c, &numero)) {
                QByteArray td("<td class=\"n\" sdval=\"");
                td += QByteArray::number(numero, 'g', QLocale::FloatingPointShortest);
                td += "\" sdnum=\"1033;0;";
                td += formatoNumeroHtml(t);
                td += "\">";
                td += t.toHtmlEscaped().toUtf8();
                td += "</td>";
                s.add(td);
            } else if (t.isEmpty()) {
                s.add("<td></td>");
            } else {
                s.add(celulaHtml("td", t));
            }
        }
        s.add("</tr>\n");
    }
    s.add("</tbody>\n</table>\n</body>\n</html>\n");
    return s.termina(erro);
}

bool exportaCsv(const GradeModelo& m, const QList<int>& colunas, QIODevice& saida, QString* erro) {
    m.completaLeitura();  // every row, and the alignment they settle
    Saida s(saida);
    s.add("\xEF\xBB\xBF");  // BOM: spreadsheet programs then read the text as UTF-8
    auto campo = [](const QString& t) {
        if (!t.contains(QLatin1Char(',')) && !t.contains(QLatin1Char('"')) && !t.contains(QLatin1Char('\n')) &&
            !t.contains(QLatin1Char('\r')))
            return t;
        QString q = t;
        q.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    };
    auto linha = [&](auto&& texto) {
        QString l;
        for (qsizetype i = 0; i < colunas.size(); ++i) {
            if (i)
                l.append(QLatin1Char(','));
            l.append(campo(texto(colunas.at(i))));
        }
        l.append(QLatin1String("\r\n"));
        s.add(l);
    };
    linha([&](int c) { return tituloDe(m, c); });
    const int linhas = m.rowCount();
    for (int r = 0; r < linhas; ++r)
        linha([&](int c) { return m.texto(r, c); });
    return s.termina(erro);
}

bool exportaTxt(const GradeModelo& m, const QList<int>& colunas, QIODevice& saida, QString* erro) {
    m.completaLeitura();  // every row, and the alignment they settle
    const int linhas = m.rowCount();
    const qsizetype nc = colunas.size();
    std::vector<QString> textos;
    textos.reserve(size_t((linhas + 1) * nc));
    QList<qsizetype> largura(nc, 0);
    for (qsizetype i = 0; i < nc; ++i) {
        textos.push_back(semQuebras(tituloDe(m, colunas.at(i))));
        largura[i] = larguraVisivel(textos.back());
    }
    for (int r = 0; r < linhas; ++r)
        for (qsizetype i = 0; i < nc; ++i) {
            textos.push_back(semQuebras(m.texto(r, colunas.at(i))));
            largura[i] = std::max(largura[i], larguraVisivel(textos.back()));
        }
    Saida s(saida);
    s.add("\xEF\xBB\xBF");
    size_t k = 0;
    for (int r = -1; r < linhas; ++r) {
        QString l;
        for (qsizetype i = 0; i < nc; ++i) {
            const QString& t = textos[k++];
            if (i)
                l.append(QLatin1Char(' '));
            const bool direita = r >= 0 && m.numerica(colunas.at(i));
            const bool ultima = i == nc - 1;
            l.append(ultima && !direita ? t : completa(t, largura[i], direita));
        }
        l.append(QLatin1String("\r\n"));
        s.add(l);
    }
    return s.termina(erro);
}

bool exportaXml(const GradeModelo& m, const QList<int>& colunas, QIODevice& saida, const QString& titulo,
                QString* erro) {
    m.completaLeitura();  // every row, and the alignment they settle
    QXmlStreamWriter x(&saida);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("grade"));
    x.writeAttribute(QStringLiteral("titulo"), limpaXml(titulo));
    x.writeStartElement(QStringLiteral("colunas"));
    for (int c : colunas) {
        x.writeEmptyElement(QStringLiteral("coluna"));
        x.writeAttribute(QStringLiteral("campo"), limpaXml(m.coluna(c).campo));
        x.writeAttribute(QStringLiteral("titulo"), limpaXml(tituloDe(m, c)));
    }
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("linhas"));
    const int linhas = m.rowCount();
    const QString kLinha = QStringLiteral("linha"), kValor = QStringLiteral("valor"),
                  kCampo = QStringLiteral("campo");
    for (int r = 0; r < linhas && !x.hasError(); ++r) {
        x.writeStartElement(kLinha);
        for (int c : colunas) {
            x.writeStartElement(kValor);
            x.writeAttribute(kCampo, m.coluna(c).campo);
            x.writeCharacters(limpaXml(m.texto(r, c)));
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    if (x.hasError()) {
        if (erro)
            *erro = saida.errorString();
        return false;
    }
    return true;
}

bool exportaSylk(const GradeModelo& m, const QList<int>& colunas, QIODevice& saida, QString* erro) {
    m.completaLeitura();  // every row, and the alignment they settle
    Saida s(saida);
    const int linhas = m.rowCount();
    s.add("ID;PTarvelle;N;E\r\n");
    s.add(QStringLiteral("B;Y%1;X%2;D0 0 %3 %4\r\n")
              .arg(linhas + 1)
              .arg(colunas.size())
              .arg(linhas)
              .arg(std::max<qsizetype>(colunas.size() - 1, 0)));
    for (qsizetype i = 0; i < colunas.size(); ++i)
        s.add(QStringLiteral("C;Y1;X%1;K%2\r\n").arg(i + 1).arg(textoSylk(tituloDe(m, colunas.at(i)))));
    for (int r = 0; r < linhas; ++r) {
        for (qsizetype i = 0; i < colunas.size(); ++i) {
            const int c = colunas.at(i);
            const QVariant v = m.valor(r, c);
            if (v.isNull() && !m.coluna(c).chave)
                continue;
            QString k;
            const bool decimal = v.metaType().id() == QMetaType::Double;
            // An infinite value has no SYLK number: it goes as the text shown.
            if (m.numerica(c) && !m.coluna(c).chave && (!decimal || std::isfinite(v.toDouble()))) {
                if (decimal)
                    k = QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
                else
                    k = QString::number(v.toLongLong());
            } else {
                k = textoSylk(m.texto(r, c));
            }
            QString l = QStringLiteral("C;Y");
            l += QString::number(r + 2);
            l += QStringLiteral(";X");
            l += QString::number(i + 1);
            l += QStringLiteral(";K");
            l += k;
            l += QStringLiteral("\r\n");
            s.add(l);
        }
    }
    s.add("E\r\n");
    return s.termina(erro);
}

bool exportaGrade(FormatoExportacao f, const GradeModelo& m, const QList<int>& colunas, QIODevice& saida,
                  const QString& titulo, QString* erro) {
    switch (f) {
    case FormatoExportacao::Html: return exportaHtml(m, colunas, saida, titulo, erro);
    case FormatoExportacao::Csv: return exportaCsv(m, colunas, saida, erro);
    case FormatoExportacao::Txt: return exportaTxt(m, colunas, saida, erro);
    case FormatoExportacao::Xml: return exportaXml(m, colunas, saida, titulo, erro);
    case FormatoExportacao::Sylk: return exportaSylk(m, colunas, saida, erro);
    }
    return false;
}

QString pastaExportacao() {
    QString p = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (p.isEmpty())
        p = QDir::homePath();
    QDir().mkpath(p);
    return p;
}

AbridorArquivo defineAbridorArquivo(AbridorArquivo a) {
    AbridorArquivo anterior = abridor();
    abridor() = std::move(a);
    return anterior;
}

bool exportaParaArquivo(FormatoExportacao f, const GradeModelo& m, const QList<int>& colunas,
                        const QString& base, QString* caminho) {
    const QString path = QDir(pastaExportacao()).filePath(nomeArquivoExportacao(base, f));
    if (caminho)
        *caminho = path;
    QString erro;
    const bool janelas = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (janelas)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QSaveFile arq(path);  // the old file is replaced only by a complete new one
    bool ok = arq.open(QIODevice::WriteOnly);
    if (!ok)
        erro = arq.errorString();
    else if (!exportaGrade(f, m, colunas, arq, base, &erro)) {
        ok = false;
        arq.cancelWriting();
    } else if (!arq.commit()) {
        ok = false;
        erro = arq.errorString();
    }
    if (janelas)
        QGuiApplication::restoreOverrideCursor();
    if (!ok) {
        mensagens().ShowMessage(QStringLiteral("Não foi possível gravar o arquivo ") +
                                QDir::toNativeSeparators(path) + QStringLiteral("\r\r") + erro);
        return false;
    }
    // Opening is best effort: without a program for the type the file stays there.
    if (abridor())
        abridor()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}

}  // namespace tv
