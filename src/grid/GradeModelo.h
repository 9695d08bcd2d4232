#pragma once
// The rows of a query result held for a grid: column titles, widths, display
// formats, on/off switch columns and a case-insensitive search filter.
//
// Rows are kept packed (one byte array per row) so that 100 000 clients with
// every column of the table stay small; values are decoded only when shown,
// searched or exported. A local SQLite connection is read through SQLite
// itself straight into that buffer; any other connection through QSqlQuery.
// A long local list can be read in stages: a first page at once, the rest in
// slices on later event-loop turns, appended without disturbing the view.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QSqlQuery;
class QTimer;
struct sqlite3;

namespace tv {

// Display text of one value; empty function = the default text.
using FormatoValor = std::function<QString(const QVariant&)>;

struct ColunaGrade {
    ColunaGrade() = default;
    ColunaGrade(QString c, QString t = {}, int l = 100)
        : campo(std::move(c)), titulo(std::move(t)), largura(l) {}

    QString campo;           // field of the query result (case-insensitive); a field
                             // the result lacks becomes a column held in memory
    QString titulo;          // empty: the field name
    int largura = 100;
    bool visivel = true;
    bool chave = false;      // on/off switch, edited by the user
    Qt::Alignment alinhamento = {};  // none: numbers right, text left
    FormatoValor formato;
};

// How the typed text must match a field.
enum class ModoPesquisa {
    Inicio,    // the field begins with the text
    Qualquer,  // the text occurs anywhere in the field
};

// Case-insensitive "%" pattern match: "%" in `padrao` stands for any run of
// characters (as in the LIKE pattern the search box builds); every other
// character, quotes and "_" included, stands for itself.
class PadraoPesquisa {
public:
    PadraoPesquisa() = default;
    PadraoPesquisa(const QString& texto, ModoPesquisa modo);
    bool vazio() const { return partes_.isEmpty(); }
    bool casa(QStringView campo) const;
    bool casaUtf8(QByteArrayView campo) const;  // fast path over stored text

private:
    QStringList partes_;               // case-folded pieces between the "%"
    std::vector<QByteArray> partesAscii_;  // the same pieces when all ASCII
    bool ascii_ = true;
    bool ancorado_ = true;             // first piece must be at the start
    QByteArray inicioAscii_;           // ASCII start of a non-ASCII anchored pattern
    // Reused for every field a non-ASCII pattern is matched against.
    mutable QString buffer_;
};

class GradeModelo : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GradeModelo(QObject* parent = nullptr);
    ~GradeModelo() override;  // a read still open is finalized, never left on the file

    // Columns the screen lists, in its order. Fields of the result that are
    // not listed follow them, hidden. Call before carrega().
    void defineColunas(const QList<ColunaGrade>& colunas);

    // Reads every row of `sql` (values bound in order). On error the model is
    // left empty and the error text returned in `erro`.
    bool carrega(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {},
                 QString* erro = nullptr);
    bool carrega(QSqlQuery& consulta, QString* erro = nullptr);  // already executed
    void limpa();
    bool carregado() const { return carregado_; }
    // Whether the last read went through SQLite's own API rather than QSqlQuery.
    bool leituraDireta() const { return leituraDireta_; }
    // Forget the rows so that the next use reloads (the data changed under us).
    void fecha() { carregado_ = false; }

    // Staged reading of local lists: carrega() returns once `primeiraPagina`
    // rows are in; the rest comes in slices of `fatia` rows (0: as many as
    // fit in a few milliseconds) on later event-loop turns. 0 turns it off.
    // While a read is open the data module can make it finish at once
    // (Tdm::concluiLeituras), which it does before closing the file and
    // around transactions. Other connections are always read whole.
    void defineLeituraEmEtapas(int primeiraPagina, int fatia = 0);
    // First page of the screens' long lists: more rows than a maximised grid shows.
    static constexpr int kPaginaTela = 200;
    bool lendo() const { return leitura_ != nullptr; }
    // Reads the next slice now; false once every row is in.
    bool leFatia();
    // Reads every remaining row now. Whatever needs the whole list (an
    // export, a look-up by key) calls it first; const because the list the
    // model stands for does not change, only how much of it is in memory.
    void completaLeitura() const;

    // Search: keeps the rows where one of `campos` matches `texto`.
    void defineFiltro(const QString& texto, const QStringList& campos, ModoPesquisa modo);
    QString textoFiltro() const { return textoFiltro_; }

    // Model interface: rows are the rows that pass the filter.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    int totalLinhas() const { return int(inicio_.size()); }
    // Bytes held for the rows (packed values, row starts, filter list).
    qsizetype memoriaLinhas() const {
        return qsizetype(dados_.capacity() + inicio_.capacity() * sizeof(qsizetype) +
                         visiveis_.capacity() * sizeof(int));
    }
    const ColunaGrade& coluna(int c) const { return colunas_.at(c); }
    int colunaDe(const QString& campo) const;  // -1 when missing
    bool numerica(int c) const { return numerica_.at(c); }

    // Values of the visible (filtered) row `linha`.
    QVariant valor(int linha, int coluna) const;
    QVariant valor(int linha, const QString& campo) const;
    QString texto(int linha, int coluna) const;  // as shown (formatted)
    bool defineValor(int linha, int coluna, const QVariant& v);

    // Called when the user flips a switch; returning false keeps the old
    // value (write-back failed). Without it the change stays in memory.
    std::function<bool(int linha, int coluna, bool ligado)> gravaChave;

    // Default display of a value: integers plain, decimals with ',' and no
    // thousands separator, text as is.
    static QString textoPadrao(const QVariant& v);

signals:
    // A staged read has every row in (column widths may be measured again).
    void leituraConcluida();
    // A staged read failed after its first page and could not be read again
    // whole; the model is left empty.
    void falhaLeitura(const QString& erro);

private:
    struct Leitura;

    // Drops every row; callers wrap it in a model reset.
    void esvaziaLinhas();
    // Screen columns first, then the result's other fields hidden; returns
    // the result field of each model column (-1: held in memory).
    QList<int> montaColunas(const QStringList& campos, const std::function<int(const QString&)>& indice);
    void comecaLeitura();
    // Alignment of each column from the values seen, else from the field's
    // declared type; a failed read leaves no rows.
    void concluiLeitura(const QList<int>& campoDe, const std::vector<char>& viuNumero,
                        const std::vector<char>& viuTexto, const std::vector<char>& declaradoNumerico, bool ok);
    // Reads `sql` through the SQLite C API. Returns false without touching
    // the model when the statement needs the generic path (it also decides
    // error texts, so a failure to prepare or step ends up there too).
    bool leSqlite(sqlite3* con, const QSqlDatabase& db, const QString& sql, const QVariantList& valores);
    bool leGenerico(const QSqlDatabase& db, const QString& sql, const QVariantList& valores, QString* erro);
    bool leConsulta(QSqlQuery& consulta, QString* erro);
    // Steps up to `maximo` rows (0: until the time budget of a slice runs
    // out) into the buffer; returns SQLITE_ROW while rows remain.
    int passos(Leitura& l, int maximo);
    // Shows the rows read but not yet shown, filtered when a search is on.
    void expoeLinhas();
    void atualizaAlinhamento(const Leitura& l, bool avisa);
    void calculaAlinhamento(const QList<int>& campoDe, const std::vector<char>& viuNumero,
                            const std::vector<char>& viuTexto, const std::vector<char>& declaradoNumerico);
    // Finalizes the open read without reading further.
    void abandonaLeitura();
    QVariant decodifica(const char* linha, int coluna) const;
    QByteArrayView textoBruto(const char* linha, int coluna, QByteArray& tmp) const;
    const char* bruta(int origem) const { return dados_.data() + inicio_[size_t(origem)]; }
    static void codifica(QByteArray& destino, const QVariant& v);
    int origem(int linha) const { return filtrado_ ? visiveis_[size_t(linha)] : linha; }
    bool passaFiltro(size_t linha, QByteArray& tmp) const;

    QList<ColunaGrade> definidas_;
    QList<ColunaGrade> colunas_;
    std::vector<bool> numerica_;
    // Every row packed back to back in one buffer: no allocation per row.
    std::vector<char> dados_;
    std::vector<qsizetype> inicio_;  // where each row starts in dados_
    std::vector<int> visiveis_;
    // Rows shown: while a staged read runs, the buffer may hold rows the
    // views were not told about yet.
    size_t expostas_ = 0;
    bool filtrado_ = false;
    PadraoPesquisa padrao_;           // the search in force, for rows still arriving
    std::vector<int> colunasFiltro_;
    int primeiraPagina_ = 0;
    int fatia_ = 0;
    std::unique_ptr<Leitura> leitura_;
    QTimer* proximaFatia_ = nullptr;
    bool carregado_ = false;
    bool leituraDireta_ = false;
    QString textoFiltro_;
    // Size of the last list read: the next read of it reserves as much.
    qsizetype reservaDados_ = 0;
    qsizetype reservaLinhas_ = 0;
};

}  // namespace tv
