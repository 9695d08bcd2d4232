/*
 * Holds a query result as packed bytes and serves it as a Qt table model. Rows sit one after
 * another in dados_, with one tagged value per column and inicio_ giving each row's offset.
 * visiveis_ lists the rows that pass the search when filtrado_ is set, and expostas_ counts the
 * rows the view has been told of. carrega first tries reading SQLite directly, possibly in
 * timer-driven slices after a first page, and otherwise falls back to QSqlQuery. PadraoPesquisa
 * matches '%'-separated pieces, on raw UTF-8 bytes where possible.
 */
#include "grid/GradeModelo.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlDriver>
#include <QStringDecoder>
#include <QElapsedTimer>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>

#include "data/LeiturasAbertas.h"

namespace tv {

namespace {

// Tags of the packed values.
enum : char { kNulo = 0, kInteiro = 1, kDecimal = 2, kTexto = 3, kLogico = 4 };

// Bool is not in the list, so a boolean result value counts as text when columns are aligned.
bool tipoNumerico(QMetaType t) {
    switch (t.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Writes lengths seven bits per byte, low bits first, with the high bit set on every byte but the
// last. 300 becomes 0xAC 0x02, and any length below 128 takes a single byte.
void escreveTamanho(QByteArray& b, quint32 n) {
    while (n >= 0x80) {
        b.append(char((n & 0x7F) | 0x80));
        n >>= 7;
    }
    b.append(char(n));
}

// Reverses escreveTamanho and moves p past the length bytes: 0xAC 0x02 gives 44 + (2 << 7) = 300.
quint32 leTamanho(const char*& p) {
    quint32 n = 0;
    int desloc = 0;
    while (true) {
        const auto c = static_cast<unsigned char>(*p++);
        n |= quint32(c & 0x7F) << desloc;
        if (!(c & 0x80))
            return n;
        desloc += 7;
    }
}

// Moves `p` past one packed value.
void pula(const char*& p) {
    // The tag byte sets the payload size. kInteiro and kDecimal carry 8 raw host-order bytes, and
    // kTexto a length followed by UTF-8 bytes. kLogico carries one byte, while kNulo and any other
    // tag carry nothing.
    switch (*p++) {
    case kInteiro:
    case kDecimal:
        p += 8;
        break;
    case kTexto: {
        const quint32 n = leTamanho(p);
        p += n;
        break;
    }
    case kLogico:
        p += 1;
        break;
    default:
        break;
    }
}

// Reaching a column means skipping every value before it, so the cost grows with the column index:
// column 0 is immediate, and column 30 walks 30 values.
const char* posicao(const char* linha, int coluna) {
    const char* p = linha;
    for (int i = 0; i < coluna; ++i)
        pula(p);
    return p;
}

bool ehAscii(QStringView s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Only A to Z are lowered. Bytes of 0x80 and above, including UTF-8 continuation bytes, pass
// unchanged.
char minuscula(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// ASCII case-insensitive search of `agulha` (already lower case) in `palheiro` from `de`.
qsizetype achaAscii(QByteArrayView palheiro, const QByteArray& agulha, qsizetype de) {
    // An empty needle matches at de itself. Otherwise each start position is tried in turn with a
    // lowered byte comparison; for example 'ab' in 'xAB' from 0 is found at 1.
    const qsizetype n = agulha.size();
    if (n == 0)
        return de;
    for (qsizetype i = de; i + n <= palheiro.size(); ++i) {
        qsizetype j = 0;
        while (j < n && minuscula(palheiro[i + j]) == agulha[j])
            ++j;
        if (j == n)
            return i;
    }
    return -1;
}

// The Qt SQLite driver's handle of an open connection; null for any other driver.
sqlite3* conexaoSqlite(const QSqlDatabase& db) {
    // A closed database, or one with no driver, never takes the direct path.
    if (!db.isOpen() || !db.driver())
        return nullptr;
    // Another precision policy would turn numbers into other types.
    if (db.driver()->numericalPrecisionPolicy() != QSql::LowPrecisionDouble)
        return nullptr;
    const QVariant h = db.driver()->handle();
    // The handle is used only when its type name is exactly sqlite3*, which leaves out other
    // drivers.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

// Whether the file keeps its text as UTF-8 (the default; UTF-16 files exist).
bool arquivoUtf8(sqlite3* con) {
    sqlite3_stmt* st = nullptr;
    bool utf8 = false;
    if (sqlite3_prepare_v2(con, "pragma encoding", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        utf8 = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "UTF-8") == 0;
    sqlite3_finalize(st);
    return utf8;
}

// Binds the value types the driver binds the same way; false for the rest.
bool ligaValor(sqlite3_stmt* st, int i, const QVariant& v) {
    // A null binds SQL NULL whatever its type. UInt, Bool and every type not listed return false,
    // which sends the whole load to the generic path.
    if (v.isNull())
        return sqlite3_bind_null(st, i) == SQLITE_OK;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, i, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, v.toDouble()) == SQLITE_OK;
    case QMetaType::QString: {
        const QString texto = v.toString();
        if (!texto.isValidUtf16())
            return false;  // a lone surrogate: the driver's UTF-16 binding decides
        const QByteArray t = texto.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because t is destroyed
        // when this block ends.
        return sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default:
        return false;
    }
}

// Whether the Qt driver gives a result field of this declared type a numeric
// type (what aligns a column with no value to the right).
bool tipoDeclaradoNumerico(const char* declarado) {
    if (!declarado)
        return false;
    // Matches exact names after lowering, plus any type starting with numeric. 'INTEGER' and
    // 'NUMERIC(10,2)' count; 'BIGINT' and 'VARCHAR' do not.
    const QByteArray t = QByteArray(declarado).toLower();
    return t == "integer" || t == "int" || t == "double" || t == "float" || t == "real" ||
           t.startsWith("numeric");
}

// Checks that n bytes are well-formed UTF-8 without decoding them into a string. Lead bytes C2 to
// DF, E0 to EF and F0 to F4 announce 1, 2 or 3 continuation bytes. C0, C1, F5 to FF and stray
// continuation bytes fail.
bool utf8Valido(const unsigned char* p, int n) {
    int i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time.
        if (i + 8 <= n) {
            quint64 bloco;
            std::memcpy(&bloco, p + i, 8);
            // No byte in the block has its high bit set, so all eight are ASCII.
            if (!(bloco & 0x8080808080808080ULL)) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence must end within n. A lead byte that needs more bytes than remain fails.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = p[i + k];
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are invalid.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Writes the tag and n raw payload bytes with a single resize.
void acrescenta(std::vector<char>& b, char marca, const void* valor, size_t n) {
    const size_t t = b.size();
    b.resize(t + 1 + n);
    b[t] = marca;
    std::memcpy(b.data() + t + 1, valor, n);
}

// Uses the same length coding as escreveTamanho, written straight into the row buffer. A 5-byte
// text becomes kTexto, 0x05 and its five bytes.
void acrescentaTexto(std::vector<char>& b, const char* p, int n) {
    b.push_back(kTexto);
    auto tamanho = quint32(n);
    while (tamanho >= 0x80) {
        b.push_back(char((tamanho & 0x7F) | 0x80));
        tamanho >>= 7;
    }
    b.push_back(char(tamanho));
    b.insert(b.end(), p, p + n);
}

}  // namespace

// ---------------------------------------------------------------- search

PadraoPesquisa::PadraoPesquisa(const QString& texto, ModoPesquisa modo)
    : ancorado_(modo == ModoPesquisa::Inicio) {
    // Empty text leaves no pieces, and casa and casaUtf8 treat that as matching every field.
    if (texto.isEmpty())
        return;
    // Pieces are case-folded once here and compared case-insensitively later. 'ab%cd' gives 'ab'
    // and 'cd', which must occur in that order; in Inicio mode, 'ab' must also open the field.
    const QStringList pedacos = texto.toCaseFolded().split(QLatin1Char('%'));
    for (const QString& p : pedacos)
        partes_.append(p);
    // "%" alone (or only "%") matches everything: keep a single empty piece.
    ascii_ = ehAscii(texto);
    // An all-ASCII pattern is also kept as bytes for the byte search in casaUtf8. Otherwise, in
    // anchored mode, the ASCII characters of the first piece up to its first non-ASCII one are
    // kept as a cheap prefix test.
    if (ascii_)
        for (const QString& p : std::as_const(partes_))
            partesAscii_.push_back(p.toLatin1());
    else if (ancorado_)
        for (QChar c : std::as_const(partes_.first())) {
            if (c.unicode() >= 0x80)
                break;
            inicioAscii_.append(char(c.unicode()));
        }
}

// pos moves past each match, so pieces are found left to right without overlapping. 'a%a' needs
// two separate a's: it matches 'aba' but not 'ab'.
bool PadraoPesquisa::casa(QStringView campo) const {
    if (partes_.isEmpty())
        return true;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < partes_.size(); ++i) {
        const QString& parte = partes_.at(i);
        if (i == 0 && ancorado_) {
            if (!campo.startsWith(parte, Qt::CaseInsensitive))
                return false;
            pos = parte.size();
            continue;
        }
        const qsizetype achou = campo.indexOf(parte, pos, Qt::CaseInsensitive);
        if (achou < 0)
            return false;
        pos = achou + parte.size();
    }
    return true;
}

bool PadraoPesquisa::casaUtf8(QByteArrayView campo) const {
    if (partes_.isEmpty())
        return true;
    if (!ascii_) {
        // Most fields are told apart by their ASCII start, without decoding;
        // a non-ASCII byte there could fold to ASCII, so it is decoded.
        for (qsizetype j = 0; j < inicioAscii_.size(); ++j) {
            if (j >= campo.size())
                return false;
            const char c = campo[j];
            if (static_cast<unsigned char>(c) >= 0x80)
                break;
            if (minuscula(c) != inicioAscii_[j])
                return false;
        }
        // A field that must only begin with the text is decoded only as far
        // as the text could reach (a UTF-8 character takes at most 4 bytes).
        if (ancorado_ && partes_.size() == 1)
            campo = campo.first(std::min(campo.size(), partes_.first().size() * 4 + 4));
        // One QChar per byte is always enough, because a UTF-8 sequence never yields more UTF-16
        // units than it has bytes. buffer_ is reused from call to call instead of allocating per
        // field.
        buffer_.resize(campo.size());
        // A stateless decoder keeps nothing from one field to the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QChar* fim = utf8.appendToBuffer(buffer_.data(), campo);
        return casa(QStringView(buffer_.data(), fim - buffer_.data()));
    }
    // ASCII bytes never occur inside a multi-byte UTF-8 sequence, so a byte
    // search is exact for an ASCII pattern.
    qsizetype pos = 0;
    for (size_t i = 0; i < partesAscii_.size(); ++i) {
        const QByteArray& parte = partesAscii_[i];
        // The anchored first piece is compared byte by byte from offset 0, after lowering the
        // field's bytes.
        if (i == 0 && ancorado_) {
            if (campo.size() < parte.size())
                return false;
            for (qsizetype j = 0; j < parte.size(); ++j)
                if (minuscula(campo[j]) != parte[j])
                    return false;
            pos = parte.size();
            continue;
        }
        const qsizetype achou = achaAscii(campo, parte, pos);
        if (achou < 0)
            return false;
        pos = achou + parte.size();
    }
    return true;
}

// ---------------------------------------------------------------- model

// An open staged read: its statement and what the rows read so far taught
// about the columns.
struct GradeModelo::Leitura {
    sqlite3_stmt* st = nullptr;
    IdLeitura id = 0;
    QSqlDatabase db;  // for a whole read again should a slice fail
    QString sql;
    QVariantList valores;
    bool textoUtf8 = true;
    // The four byte vectors are indexed by model column, except declaradoNumerico, which is
    // indexed by result field. emMemoria holds the tag written for columns with no field.
    QList<int> campoDe;
    std::vector<char> viuTexto, viuNumero, declaradoNumerico, emMemoria;

    // The Leitura owns st, so every early return in leSqlite drops the prepared statement.
    // Finalizing a null statement does nothing, and id 0 means no registration; leFatia clears
    // both before this runs.
    ~Leitura() {
        sqlite3_finalize(st);
        if (id)
            retiraLeitura(id);
    }
};

GradeModelo::GradeModelo(QObject* parent) : QAbstractTableModel(parent) {}

GradeModelo::~GradeModelo() = default;

// Negative values become 0. A first page of 0 reads everything at once, and a slice of 0 makes
// later slices time-bound instead of row-bound.
void GradeModelo::defineLeituraEmEtapas(int primeiraPagina, int fatia) {
    primeiraPagina_ = std::max(0, primeiraPagina);
    fatia_ = std::max(0, fatia);
}

// definidas_ keeps the declared list so that montaColunas can rebuild colunas_ from it on every
// load. Existing rows are dropped because their packed layout follows the old columns.
void GradeModelo::defineColunas(const QList<ColunaGrade>& colunas) {
    beginResetModel();
    definidas_ = colunas;
    colunas_ = colunas;
    numerica_.assign(size_t(colunas_.size()), false);
    esvaziaLinhas();
    endResetModel();
}

bool GradeModelo::carrega(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                          QString* erro) {
    abandonaLeitura();
    // The direct path is kept only when it read the statement. Any refusal falls to QSqlQuery,
    // which also produces the error text.
    if (sqlite3* con = conexaoSqlite(db); con && leSqlite(con, db, sql, valores)) {
        leituraDireta_ = true;
        return true;
    }
    return leGenerico(db, sql, valores, erro);
}

bool GradeModelo::leGenerico(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                             QString* erro) {
    leituraDireta_ = false;
    QSqlQuery q(db);
    q.setForwardOnly(true);  // every row is read once: no need for the driver's cache
    if (!q.prepare(sql)) {
        if (erro)
            *erro = q.lastError().text();
        // A failed load leaves the model empty instead of showing the previous list.
        limpa();
        return false;
    }
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        if (erro)
            *erro = q.lastError().text();
        limpa();
        return false;
    }
    return carrega(q, erro);
}

// Also serves a query executed elsewhere; any staged read still running is stopped first.
bool GradeModelo::carrega(QSqlQuery& q, QString* erro) {
    abandonaLeitura();
    leituraDireta_ = false;
    beginResetModel();
    const bool ok = leConsulta(q, erro);
    endResetModel();
    return ok;
}

// Example: declared columns codigo and marcado with result fields codigo and nome give columns
// codigo, marcado and a hidden nome, with campoDe 0, -1, 1.
QList<int> GradeModelo::montaColunas(const QStringList& campos, const std::function<int(const QString&)>& indice) {
    colunas_ = definidas_;
    QList<int> campoDe;  // model column -> result field, -1 for columns held in memory
    for (const ColunaGrade& c : std::as_const(colunas_))
        campoDe.append(indice(c.campo));
    // Every result field not named by a declared column (compared case-insensitively) becomes a
    // hidden column, so all fields stay reachable through valor and colunaDe.
    for (qsizetype i = 0; i < campos.size(); ++i) {
        bool listado = false;
        for (const ColunaGrade& c : std::as_const(definidas_))
            listado = listado || c.campo.compare(campos.at(i), Qt::CaseInsensitive) == 0;
        if (listado)
            continue;
        ColunaGrade oculta;
        oculta.campo = campos.at(i);
        oculta.visivel = false;
        colunas_.append(oculta);
        campoDe.append(int(i));
    }
    return campoDe;
}

// Clears rows and the search without notifying the view, so both callers call it from inside a
// model reset.
void GradeModelo::comecaLeitura() {
    expostas_ = 0;
    padrao_ = PadraoPesquisa();
    colunasFiltro_.clear();
    dados_.clear();
    dados_.shrink_to_fit();
    inicio_.clear();
    inicio_.shrink_to_fit();
    visiveis_.clear();
    filtrado_ = false;
    textoFiltro_.clear();
}

void GradeModelo::calculaAlinhamento(const QList<int>& campoDe, const std::vector<char>& viuNumero,
                                     const std::vector<char>& viuTexto,
                                     const std::vector<char>& declaradoNumerico) {
    // A column is right-aligned only if the values seen so far are all numbers; one text value
    // makes it left-aligned. With no values seen, a result column follows its declared type and a
    // column held in memory stays left-aligned.
    const size_t n = size_t(colunas_.size());
    numerica_.assign(n, false);
    for (size_t c = 0; c < n; ++c) {
        const int f = campoDe.at(qsizetype(c));
        if (viuNumero[c] || viuTexto[c])
            numerica_[c] = viuNumero[c] && !viuTexto[c];
        else if (f >= 0)
            numerica_[c] = declaradoNumerico[size_t(f)] != 0;
    }
}

void GradeModelo::concluiLeitura(const QList<int>& campoDe, const std::vector<char>& viuNumero,
                                 const std::vector<char>& viuTexto, const std::vector<char>& declaradoNumerico,
                                 bool ok) {
    calculaAlinhamento(campoDe, viuNumero, viuTexto, declaradoNumerico);
    // Success trims spare capacity and exposes every row. Failure empties everything, so a
    // half-read list is never shown.
    if (ok) {
        dados_.shrink_to_fit();
        inicio_.shrink_to_fit();
        expostas_ = inicio_.size();
    } else {
        esvaziaLinhas();
    }
    carregado_ = ok;
}

bool GradeModelo::leConsulta(QSqlQuery& q, QString* erro) {
    const QSqlRecord rec = q.record();
    QStringList campos;
    std::vector<char> declaradoNumerico;
    for (int i = 0; i < rec.count(); ++i) {
        campos.append(rec.fieldName(i));
        declaradoNumerico.push_back(tipoNumerico(rec.field(i).metaType()) ? 1 : 0);
    }
    const QList<int> campoDe = montaColunas(campos, [&rec](const QString& c) { return rec.indexOf(c); });
    const int n = int(colunas_.size());
    std::vector<char> viuTexto(size_t(n), 0), viuNumero(size_t(n), 0);
    comecaLeitura();
    QByteArray linha;
    while (q.next()) {
        linha.resize(0);  // keeps its buffer
        for (int c = 0; c < n; ++c) {
            const int f = campoDe.at(c);
            QVariant v;
            // Columns with no result field get null, or false for switch columns, so every row
            // holds one value per column.
            if (f >= 0)
                v = q.value(f);
            else if (colunas_.at(c).chave)
                v = false;
            codifica(linha, v);
            // Only values from the result count for alignment; the false of an in-memory switch
            // does not.
            if (!v.isNull() && f >= 0) {
                if (tipoNumerico(v.metaType()))
                    viuNumero[size_t(c)] = 1;
                else
                    viuTexto[size_t(c)] = 1;
            }
        }
        inicio_.push_back(qsizetype(dados_.size()));
        dados_.insert(dados_.end(), linha.constBegin(), linha.constEnd());
    }
    // next() returns false both at the end and on error; the error state tells the two apart.
    const bool ok = !q.lastError().isValid();
    if (!ok && erro)
        *erro = q.lastError().text();
    concluiLeitura(campoDe, viuNumero, viuTexto, declaradoNumerico, ok);
    return ok;
}

bool GradeModelo::leSqlite(sqlite3* con, const QSqlDatabase& db, const QString& sql,
                           const QVariantList& valores) {
    // Field names with a table part are matched by QSqlRecord's own rules.
    for (const ColunaGrade& c : std::as_const(definidas_))
        if (c.campo.contains(QLatin1Char('.')))
            return false;
    const QByteArray texto = sql.toUtf8();
    auto l = std::make_unique<Leitura>();
    const char* resto = nullptr;
    if (sqlite3_prepare_v2(con, texto.constData(), int(texto.size()), &l->st, &resto) != SQLITE_OK || !l->st)
        return false;
    sqlite3_stmt* bruto = l->st;
    // Only a single read-only statement is read here: anything else (and
    // every error text) is the generic path's business, and nothing may run
    // twice when the generic path takes over.
    if (!sqlite3_stmt_readonly(bruto) || sqlite3_column_count(bruto) == 0)
        return false;
    // Only whitespace may follow the first statement. Anything after it sends the load to the
    // generic path before anything has run.
    for (const char* p = resto; p && *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return false;
    // Each value must match one placeholder. A count mismatch is left to the driver's path.
    if (sqlite3_bind_parameter_count(bruto) != valores.size())
        return false;
    for (int i = 0; i < int(valores.size()); ++i) {
        if (sqlite3_bind_parameter_name(bruto, i + 1))
            return false;  // named or numbered placeholders
        if (!ligaValor(bruto, i + 1, valores.at(i)))
            return false;
    }

    const int nCampos = sqlite3_column_count(bruto);
    QStringList campos;
    for (int i = 0; i < nCampos; ++i) {
        // The Qt driver drops double quotes from result names.
        campos.append(QString::fromUtf8(sqlite3_column_name(bruto, i)).remove(QLatin1Char('"')));
        l->declaradoNumerico.push_back(tipoDeclaradoNumerico(sqlite3_column_decltype(bruto, i)) ? 1 : 0);
    }
    l->textoUtf8 = arquivoUtf8(con);
    l->db = db;
    l->sql = sql;
    l->valores = valores;

    // The reset starts only after every check has passed, so a refusal above leaves the model
    // untouched.
    beginResetModel();
    l->campoDe = montaColunas(campos, [&campos](const QString& c) {
        for (qsizetype i = 0; i < campos.size(); ++i)
            if (campos.at(i).compare(c, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    });
    const size_t n = size_t(colunas_.size());
    l->viuTexto.assign(n, 0);
    l->viuNumero.assign(n, 0);
    // Columns without a field are written as null, or as a false switch for chave columns.
    l->emMemoria.assign(n, kNulo);
    for (size_t c = 0; c < n; ++c)
        if (colunas_.at(qsizetype(c)).chave)
            l->emMemoria[c] = kLogico;
    comecaLeitura();
    // Grows like the buffer it fills; the last list read is a fair first guess.
    dados_.reserve(size_t(reservaDados_));
    inicio_.reserve(size_t(reservaLinhas_));

    // With no first page set, the limit is effectively unbounded and passos reads to the end.
    const int rc = passos(*l, primeiraPagina_ > 0 ? primeiraPagina_ : std::numeric_limits<int>::max());
    // SQLITE_ROW here means the page limit was reached, not an error.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // The generic path reads again and reports the failure in its words.
        esvaziaLinhas();
        endResetModel();
        return false;
    }
    expostas_ = inicio_.size();
    // Read to the end in one go: the sizes become the next reservation, and the load finishes the
    // same way as the generic one.
    if (rc == SQLITE_DONE) {
        reservaDados_ = qsizetype(dados_.size());
        reservaLinhas_ = qsizetype(inicio_.size());
        concluiLeitura(l->campoDe, l->viuNumero, l->viuTexto, l->declaradoNumerico, true);
        endResetModel();
        return true;
    }
    // The first page is in: show it, and read the rest on later turns.
    leitura_ = std::move(l);
    // No dataChanged here, because the view is still inside the reset.
    atualizaAlinhamento(*leitura_, false);
    carregado_ = true;
    endResetModel();
    // Registered under the connection's name with completaLeitura as its callback, which reads all
    // remaining rows at once. leFatia withdraws the id when the read ends.
    leitura_->id = registraLeitura(db.connectionName(), [this] { completaLeitura(); });
    if (!proximaFatia_) {
        proximaFatia_ = new QTimer(this);
        proximaFatia_->setSingleShot(true);
        proximaFatia_->setInterval(0);
        // The timer is created once and reused by later loads. Each timeout reads one slice and
        // restarts while leFatia reports more, so the event loop runs between slices.
        connect(proximaFatia_, &QTimer::timeout, this, [this] {
            if (leFatia())
                proximaFatia_->start();
        });
    }
    proximaFatia_->start();
    return true;
}

// Appends rows to dados_ and inicio_ until the statement ends or fails, or the slice limit is
// reached; an early stop returns SQLITE_ROW. A positive maximo counts rows; otherwise the clock is
// checked every 64 rows.
int GradeModelo::passos(Leitura& l, int maximo) {
    sqlite3_stmt* const bruto = l.st;
    const int n = int(colunas_.size());
    // Without a row count, a slice lasts a few milliseconds: input and
    // painting wait no longer than that between slices.
    QElapsedTimer relogio;
    if (maximo <= 0)
        relogio.start();
    int lidas = 0;
    int rc;
    while ((rc = sqlite3_step(bruto)) == SQLITE_ROW) {
        inicio_.push_back(qsizetype(dados_.size()));
        for (int c = 0; c < n; ++c) {
            const int f = l.campoDe.at(c);
            if (f < 0) {
                // kLogico is followed by its 0 byte, so an in-memory switch reads as false; kNulo
                // has no payload.
                dados_.push_back(l.emMemoria[size_t(c)]);
                if (l.emMemoria[size_t(c)] == kLogico)
                    dados_.push_back(0);
                continue;
            }
            switch (sqlite3_column_type(bruto, f)) {
            case SQLITE_INTEGER: {
                const qint64 i = sqlite3_column_int64(bruto, f);
                acrescenta(dados_, kInteiro, &i, 8);
                l.viuNumero[size_t(c)] = 1;
                break;
            }
            case SQLITE_FLOAT: {
                const double d = sqlite3_column_double(bruto, f);
                acrescenta(dados_, kDecimal, &d, 8);
                l.viuNumero[size_t(c)] = 1;
                break;
            }
            case SQLITE_TEXT: {
                // In a UTF-8 file the text's own bytes serve; asking for them
                // as text would copy each value just to end it with a NUL.
                const auto* p = l.textoUtf8 ? static_cast<const unsigned char*>(sqlite3_column_blob(bruto, f))
                                            : sqlite3_column_text(bruto, f);
                const int bytes = sqlite3_column_bytes(bruto, f);
                // Valid bytes are stored as they are, with sqlite3_column_bytes giving their
                // length without any terminator.
                if (utf8Valido(p, bytes)) {
                    acrescentaTexto(dados_, reinterpret_cast<const char*>(p), bytes);
                } else {
                    // Bad bytes are replaced as the driver's UTF-16 text would have them.
                    const auto* u = static_cast<const QChar*>(sqlite3_column_text16(bruto, f));
                    const QByteArray t = QString(u, sqlite3_column_bytes16(bruto, f) / 2).toUtf8();
                    acrescentaTexto(dados_, t.constData(), int(t.size()));
                }
                l.viuTexto[size_t(c)] = 1;
                break;
            }
            case SQLITE_BLOB: {
                // Shown like the driver's byte array: its bytes read as UTF-8.
                const auto* p = static_cast<const char*>(sqlite3_column_blob(bruto, f));
                const QByteArray t = QString::fromUtf8(p, sqlite3_column_bytes(bruto, f)).toUtf8();
                acrescentaTexto(dados_, t.constData(), int(t.size()));
                l.viuTexto[size_t(c)] = 1;
                break;
            }
            // SQLITE_NULL and any other type are stored as a bare kNulo tag.
            default:
                dados_.push_back(kNulo);
                break;
            }
        }
        ++lidas;
        // Example: with maximo 500 the loop returns after row 500. With maximo 0 it returns at the
        // first multiple of 64 rows where more than 8 ms have elapsed.
        if (maximo > 0 ? lidas >= maximo : (lidas % 64 == 0 && relogio.nsecsElapsed() > 8'000'000))
            return SQLITE_ROW;
    }
    return rc;
}

// Returns true only while more rows may remain, which keeps the timer and completaLeitura going.
// Every path that ends the read returns false.
bool GradeModelo::leFatia() {
    if (!leitura_)
        return false;
    // A fatia_ of 0 gives time-bound slices through passos.
    const int rc = passos(*leitura_, fatia_);
    if (rc == SQLITE_ROW) {
        expoeLinhas();
        atualizaAlinhamento(*leitura_, true);
        return true;
    }
    // The statement is finalized before anyone hears of the new rows.
    const std::unique_ptr<Leitura> l = std::move(leitura_);
    // l stays alive as a local, so its db, sql and valores remain usable after leitura_ is
    // emptied.
    if (proximaFatia_)
        proximaFatia_->stop();
    sqlite3_finalize(l->st);
    l->st = nullptr;
    if (l->id) {
        retiraLeitura(l->id);
        l->id = 0;
    }
    if (rc != SQLITE_DONE) {
        // Aborted under us (a rollback that changed the schema, a lost
        // file): the list is read again whole rather than left short.
        const QString texto = textoFiltro_;
        const PadraoPesquisa padrao = padrao_;
        const std::vector<int> cols = colunasFiltro_;
        const bool filtrado = filtrado_;
        QString erro;
        // leGenerico reloads through comecaLeitura, which clears the search. The search saved
        // above is applied again to the new rows.
        if (!leGenerico(l->db, l->sql, l->valores, &erro)) {
            emit falhaLeitura(erro);
            return false;
        }
        if (filtrado) {
            beginResetModel();
            textoFiltro_ = texto;
            padrao_ = padrao;
            colunasFiltro_ = cols;
            filtrado_ = true;
            visiveis_.clear();
            QByteArray tmp;
            for (size_t r = 0; r < inicio_.size(); ++r)
                if (passaFiltro(r, tmp))
                    visiveis_.push_back(int(r));
            endResetModel();
        }
        emit leituraConcluida();
        return false;
    }
    // The final sizes become the reservation for the next direct load.
    reservaDados_ = qsizetype(dados_.size());
    reservaLinhas_ = qsizetype(inicio_.size());
    dados_.shrink_to_fit();
    inicio_.shrink_to_fit();
    // The last slice's rows are announced only after the statement is finalized.
    expoeLinhas();
    atualizaAlinhamento(*l, true);
    emit leituraConcluida();
    return false;
}

// Raising fatia_ to the largest int lets one leFatia call read every remaining row. The loop stops
// at its false return, and the old slice size is restored for the next load.
void GradeModelo::completaLeitura() const {
    // Models are never created const; see the declaration.
    auto* eu = const_cast<GradeModelo*>(this);
    const int fatia = eu->fatia_;
    eu->fatia_ = std::numeric_limits<int>::max();
    while (eu->leFatia()) {
    }
    eu->fatia_ = fatia;
}

// A row passes when any filter column matches; with no filter columns, no row passes. tmp holds
// the text of values that are not stored as text.
bool GradeModelo::passaFiltro(size_t linha, QByteArray& tmp) const {
    const char* l = dados_.data() + inicio_[linha];
    for (int c : colunasFiltro_)
        if (padrao_.casaUtf8(textoBruto(l, c, tmp)))
            return true;
    return false;
}

// Announces rows read since the last call. Example: expostas_ 500 and 800 rows read, with a filter
// matching 3 of the new rows, inserts 3 rows at the end of visiveis_ and sets expostas_ to 800.
void GradeModelo::expoeLinhas() {
    const size_t total = inicio_.size();
    if (expostas_ >= total)
        return;
    const size_t de = expostas_;
    if (!filtrado_) {
        beginInsertRows({}, int(de), int(total) - 1);
        expostas_ = total;
        endInsertRows();
        return;
    }
    std::vector<int> novas;
    QByteArray tmp;
    for (size_t r = de; r < total; ++r)
        if (passaFiltro(r, tmp))
            novas.push_back(int(r));
    expostas_ = total;
    if (novas.empty())
        return;
    const int primeira = int(visiveis_.size());
    beginInsertRows({}, primeira, primeira + int(novas.size()) - 1);
    visiveis_.insert(visiveis_.end(), novas.begin(), novas.end());
    endInsertRows();
}

// Recomputes alignment from what the read has seen so far. With avisa set and rows shown, each
// column whose alignment changed is repainted over all its rows.
void GradeModelo::atualizaAlinhamento(const Leitura& l, bool avisa) {
    const std::vector<bool> antes = numerica_;
    calculaAlinhamento(l.campoDe, l.viuNumero, l.viuTexto, l.declaradoNumerico);
    const int linhas = rowCount();
    if (!avisa || linhas == 0)
        return;
    // A text met further down turns a column of numbers left-aligned.
    for (size_t c = 0; c < numerica_.size(); ++c)
        if (c >= antes.size() || antes[c] != numerica_[c])
            emit dataChanged(index(0, int(c)), index(linhas - 1, int(c)), {Qt::TextAlignmentRole});
}

// Destroying the read finalizes its statement and withdraws its registration through Leitura's
// destructor. Rows already read stay.
void GradeModelo::abandonaLeitura() {
    if (proximaFatia_)
        proximaFatia_->stop();
    leitura_.reset();
}

void GradeModelo::limpa() {
    beginResetModel();
    esvaziaLinhas();
    endResetModel();
}

// Signals nothing itself; limpa, defineColunas and the load paths wrap it in a model reset.
void GradeModelo::esvaziaLinhas() {
    abandonaLeitura();
    expostas_ = 0;
    // Gives the memory back too: a list may have held 100 000 rows.
    dados_.clear();
    dados_.shrink_to_fit();
    inicio_.clear();
    inicio_.shrink_to_fit();
    visiveis_.clear();
    filtrado_ = false;
    carregado_ = false;
}

// Uses the same layout that passos writes, so rows from both paths decode alike. Unsigned values
// go through toLongLong. Anything not bool or numeric is stored as its toString text.
void GradeModelo::codifica(QByteArray& b, const QVariant& v) {
    if (v.isNull()) {
        b.append(kNulo);
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        b.append(kLogico);
        b.append(v.toBool() ? char(1) : char(0));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const qint64 i = v.toLongLong();
        b.append(kInteiro);
        b.append(reinterpret_cast<const char*>(&i), 8);
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        b.append(kDecimal);
        b.append(reinterpret_cast<const char*>(&d), 8);
        return;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        b.append(kTexto);
        escreveTamanho(b, quint32(t.size()));
        b.append(t);
        return;
    }
    }
}

// A kInteiro comes back as qint64 and a kDecimal as double, whatever type the value had when
// stored.
QVariant GradeModelo::decodifica(const char* linha, int coluna) const {
    const char* p = posicao(linha, coluna);
    switch (*p++) {
    case kInteiro: {
        qint64 i;
        std::memcpy(&i, p, 8);
        return QVariant(i);
    }
    case kDecimal: {
        double d;
        std::memcpy(&d, p, 8);
        return QVariant(d);
    }
    case kTexto: {
        const quint32 n = leTamanho(p);
        return QVariant(QString::fromUtf8(p, qsizetype(n)));
    }
    case kLogico:
        return QVariant(*p != 0);
    default:
        return QVariant();
    }
}

// For text, the view points into dados_; otherwise it points into tmp. It stays valid only until
// dados_ grows or tmp is reused.
QByteArrayView GradeModelo::textoBruto(const char* linha, int coluna, QByteArray& tmp) const {
    const char* p = posicao(linha, coluna);
    switch (*p) {
    case kTexto: {
        ++p;
        const quint32 n = leTamanho(p);
        return QByteArrayView(p, qsizetype(n));
    }
    case kNulo:
        return {};
    case kInteiro: {
        // Codes are searched as text; no allocation for them.
        qint64 i;
        std::memcpy(&i, p + 1, 8);
        // 24 bytes hold any qint64 in decimal, which takes at most 20 characters with the sign.
        tmp.resize(24);
        const auto r = std::to_chars(tmp.data(), tmp.data() + tmp.size(), i);
        return QByteArrayView(tmp.constData(), r.ptr - tmp.constData());
    }
    default:
        // Decimals and switches are searched as textoPadrao shows them, so a search for 1,5 (not
        // 1.5) and for Sim or Não finds them.
        tmp = textoPadrao(decodifica(linha, coluna)).toUtf8();
        return tmp;
    }
}

QString GradeModelo::textoPadrao(const QVariant& v) {
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case QMetaType::Double:
    case QMetaType::Float: {
        // Built once: Brazilian Portuguese with no group separator, so 1234.5 shows as 1234,5 with
        // the shortest digits that round-trip.
        static const QLocale br = [] {
            QLocale l(QLocale::Portuguese, QLocale::Brazil);
            l.setNumberOptions(QLocale::OmitGroupSeparator);
            return l;
        }();
        return br.toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    default:
        return v.toString();
    }
}

// Replaces the search with a full model reset. Rows read so far are filtered here, and rows read
// later are filtered in expoeLinhas.
void GradeModelo::defineFiltro(const QString& texto, const QStringList& campos, ModoPesquisa modo) {
    beginResetModel();
    textoFiltro_ = texto;
    padrao_ = PadraoPesquisa(texto, modo);
    visiveis_.clear();  // keeps its capacity: repeated searches do not allocate
    colunasFiltro_.clear();
    // Every row read so far is shown (filtered) from now on; rows still to
    // come are filtered as they arrive.
    expostas_ = inicio_.size();
    // Filtering is on only when the new pattern is not vazio. Otherwise rowCount shows every row
    // read so far.
    filtrado_ = !padrao_.vazio();
    if (filtrado_) {
        for (const QString& c : campos)
            if (const int i = colunaDe(c); i >= 0)
                colunasFiltro_.push_back(i);
        // The cheapest fields to reach come first; a row stops at its first match.
        std::sort(colunasFiltro_.begin(), colunasFiltro_.end());
        QByteArray tmp;
        for (size_t r = 0; r < inicio_.size(); ++r)
            if (passaFiltro(r, tmp))
                visiveis_.push_back(int(r));
    }
    endResetModel();
}

// When filtered, counts the rows in visiveis_. Otherwise it counts the announced rows, which can
// lag behind inicio_ during a staged read.
int GradeModelo::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return filtrado_ ? int(visiveis_.size()) : int(expostas_);
}

int GradeModelo::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(colunas_.size());
}

// Case-insensitive; returns the first matching column, or -1.
int GradeModelo::colunaDe(const QString& campo) const {
    for (int i = 0; i < colunas_.size(); ++i)
        if (colunas_.at(i).campo.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant GradeModelo::valor(int linha, int coluna) const {
    // A row outside the shown rows, or a column out of range, yields a null value.
    if (linha < 0 || linha >= rowCount() || coluna < 0 || coluna >= colunas_.size())
        return {};
    return decodifica(bruta(origem(linha)), coluna);
}

QVariant GradeModelo::valor(int linha, const QString& campo) const { return valor(linha, colunaDe(campo)); }

// coluna must be in range: colunas_.at is reached even when valor has returned null.
QString GradeModelo::texto(int linha, int coluna) const {
    const QVariant v = valor(linha, coluna);
    const ColunaGrade& c = colunas_.at(coluna);
    // A column format sees only non-null values, and null becomes empty text. Switch columns show
    // Sim or Não.
    if (c.formato && !v.isNull())
        return c.formato(v);
    return textoPadrao(c.chave ? QVariant(v.toBool()) : v);
}

bool GradeModelo::defineValor(int linha, int coluna, const QVariant& v) {
    if (linha < 0 || linha >= rowCount() || coluna < 0 || coluna >= colunas_.size())
        return false;
    // The new version of the row goes to the end of the buffer (switches
    // are flipped in small in-memory lists, so the old bytes are no loss).
    const int r = origem(linha);
    QByteArray nova;
    for (int c = 0; c < colunas_.size(); ++c)
        codifica(nova, c == coluna ? v : decodifica(bruta(r), c));
    // Repointing the row's offset is enough; the shown row number does not change.
    inicio_[size_t(r)] = qsizetype(dados_.size());
    dados_.insert(dados_.end(), nova.constBegin(), nova.constEnd());
    const QModelIndex i = index(linha, coluna);
    emit dataChanged(i, i);
    return true;
}

QVariant GradeModelo::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const ColunaGrade& c = colunas_.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Switch columns show only their check box, with no text.
        return c.chave ? QVariant() : QVariant(texto(index.row(), index.column()));
    case Qt::EditRole:
        return valor(index.row(), index.column());
    case Qt::CheckStateRole:
        if (!c.chave)
            return {};
        return valor(index.row(), index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Priority goes to the column's own alignment, then centred switches, then right for
        // numeric columns and left for the rest, vertically centred.
        if (c.alinhamento)
            return QVariant::fromValue(c.alinhamento);
        if (c.chave)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignVCenter) |
                                   (numerica_[size_t(index.column())] ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant GradeModelo::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= colunas_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        const ColunaGrade& c = colunas_.at(section);
        // An empty titulo falls back to the field name.
        return c.titulo.isEmpty() ? c.campo : c.titulo;
    }
    return {};
}

Qt::ItemFlags GradeModelo::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Cells are never editable; switch columns are also user-checkable.
    if (colunas_.at(index.column()).chave)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool GradeModelo::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || !colunas_.at(index.column()).chave)
        return false;
    // Only Qt::Checked counts as on.
    const bool ligado = value.toInt() == Qt::Checked;
    // gravaChave, when set, is asked first. A false answer leaves the stored value and the view
    // unchanged.
    if (gravaChave && !gravaChave(index.row(), index.column(), ligado))
        return false;
    return defineValor(index.row(), index.column(), ligado);
}

}  // namespace tv
