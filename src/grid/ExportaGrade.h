#pragma once
// Export of a grid's rows: every row that passes the grid's filter, the given
// columns in the given (displayed) order with their titles. Text is UTF-8.
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

namespace tv {

class GradeModelo;

enum class FormatoExportacao { Html, Csv, Txt, Xml, Sylk };

// "HTML", "CSV", "TXT", "XML", "SYLK": the chooser's captions, top to bottom.
QString legendaFormato(FormatoExportacao f);
const QList<FormatoExportacao>& formatosExportacao();

// base + ".html" / ".txt" (CSV and TXT share it) / ".xml" / ".slk".
QString nomeArquivoExportacao(const QString& base, FormatoExportacao f);

// Writers. Each returns false (and the reason in `erro`) when the device fails.
// HTML table. Text cells are marked as text, so a spreadsheet program opening
// the file keeps "=2+3" or "00123" as typed; numeric columns go as numbers.
bool exportaHtml(const GradeModelo& m, const QList<int>& colunas, QIODevice& saida, const QString& titulo,
                 QString* erro = nullptr);
// Delimited text; fields holding the delimiter, a quote or a line break are
// quoted. The format cannot mark a cell as text: values are written as they
// are, and a reader that parses fields (a leading =, +, -, @) must import the
// columns as text to keep them.
bool exportaCsv(const GradeModelo& m, const QList<int>& colunas, QIODevice& saida, QString* erro = nullptr);
// The delimited text with the delimiter cleared: fixed-width columns, each as
// wide as its longest value counted in characters as a reader sees them
// (an emoji or an accented letter built of two code points is one), numbers
// aligned right.
bool exportaTxt(const GradeModelo& m, const QList<int>& colunas, QIODevice& saida, QString* erro = nullptr);
bool exportaXml(const GradeModelo& m, const QList<int>& colunas, QIODevice& saida, const QString& titulo,
                QString* erro = nullptr);
// SYLK: text cells as string constants (never formulas), numeric columns as
// number cells.
bool exportaSylk(const GradeModelo& m, const QList<int>& colunas, QIODevice& saida, QString* erro = nullptr);

bool exportaGrade(FormatoExportacao f, const GradeModelo& m, const QList<int>& colunas, QIODevice& saida,
                  const QString& titulo, QString* erro = nullptr);

// The per-user local application-data folder (created when missing).
QString pastaExportacao();

// Opens a file with the system's default program. Tests substitute it.
using AbridorArquivo = std::function<bool(const QString& caminho)>;
// Installs `a` (empty = the desktop's default program); returns the previous one.
AbridorArquivo defineAbridorArquivo(AbridorArquivo a);

// Writes the export to pastaExportacao()/nomeArquivoExportacao(base, f),
// replacing a file of that name, then opens it. A failure to write is
// reported with the file's path through the platform message box and gives
// false; a failure to open is not reported. `caminho` receives the path.
bool exportaParaArquivo(FormatoExportacao f, const GradeModelo& m, const QList<int>& colunas,
                        const QString& base, QString* caminho = nullptr);

}  // namespace tv
