#include "grid/GradeModelo.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tv {

namespace {

// Tags of the packed values.
enum : char { kNulo = 0, kInteiro = 1, kDecimal = 2, kTexto = 3, kLogico = 4 };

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

void escreveTamanho(QByteArray& b, quint32 n) {
    while (n >= 0x80) {
        b.append(char((n & 0x7F) | 0x80));
        n >>= 7;
    }
    b.append(char(n));
}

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

char minuscula(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// ASCII case-insensitive search of `agulha` (already lower case) in `palheiro` from `de`.
qsizetype achaAscii(QByteArrayView palheiro, const QByteArray& agulha, qsizetype de) {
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

}  // namespace

// ---------------------------------------------------------------- search

PadraoPesquisa::PadraoPesquisa(const QString& texto, ModoPesquisa modo)
    : ancorado_(modo == ModoPesquisa::Inicio) {
    if (texto.isEmpty())
        return;
    const QStringList pedacos = texto.toCaseFolded().split(QLatin1Char('%'));
    for (const QString& p : pedacos)
        partes_.append(p);
    // "%" alone (or only "%") matches everything: keep a single empty piece.
    ascii_ = ehAscii(texto);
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
        buffer_.resize(campo.size());
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QChar* fim = utf8.appendToBuffer(buffer_.data(), campo);
        return casa(QStringView(buffer_.data(), fim - buffer_.data()));
    }
    // ASCII bytes never occur inside a multi-byte UTF-8 sequence, so a byte
    // search is exact for an ASCII pattern.
    qsizetype pos = 0;
    for (size_t i = 0; i < partesAscii_.size(); ++i) {
        const QByteArray& parte = partesAscii_[i];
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

GradeModelo::GradeModelo(QObject* parent) : QAbstractTableModel(parent) {}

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
    QSqlQuery q(db);
    q.setForwardOnly(true);  // every row is read once: no need for the driver's cache
    if (!q.prepare(sql)) {
        if (erro)
            *erro = q.lastError().text();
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

bool GradeModelo::carrega(QSqlQuery& q, QString* erro) {
    beginResetModel();
    const QSqlRecord rec = q.record();
    colunas_ = definidas_;
    QList<int> campoDe;  // model column -> record field, -1 for columns held in memory
    for (const ColunaGrade& c : std::as_const(colunas_))
        campoDe.append(rec.indexOf(c.campo));
    for (int i = 0; i < rec.count(); ++i) {
        bool listado = false;
        for (const ColunaGrade& c : std::as_const(definidas_))
            listado = listado || c.campo.compare(rec.fieldName(i), Qt::CaseInsensitive) == 0;
        if (listado)
            continue;
        ColunaGrade oculta;
        oculta.campo = rec.fieldName(i);
        oculta.visivel = false;
        colunas_.append(oculta);
        campoDe.append(i);
    }
    const int n = int(colunas_.size());
    std::vector<char> viuTexto(size_t(n), 0), viuNumero(size_t(n), 0);
    dados_.clear();
    dados_.shrink_to_fit();
    inicio_.clear();
    inicio_.shrink_to_fit();
    visiveis_.clear();
    filtrado_ = false;
    textoFiltro_.clear();
    QByteArray linha;
    while (q.next()) {
        linha.resize(0);  // keeps its buffer
        for (int c = 0; c < n; ++c) {
            const int f = campoDe.at(c);
            QVariant v;
            if (f >= 0)
                v = q.value(f);
            else if (colunas_.at(c).chave)
                v = false;
            codifica(linha, v);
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
    dados_.shrink_to_fit();
    inicio_.shrink_to_fit();
    bool ok = !q.lastError().isValid();
    if (!ok && erro)
        *erro = q.lastError().text();
    numerica_.assign(size_t(n), false);
    for (int c = 0; c < n; ++c) {
        const int f = campoDe.at(c);
        if (viuNumero[size_t(c)] || viuTexto[size_t(c)])
            numerica_[size_t(c)] = viuNumero[size_t(c)] && !viuTexto[size_t(c)];
        else if (f >= 0)
            numerica_[size_t(c)] = tipoNumerico(rec.field(f).metaType());
    }
    if (!ok) {
        dados_.clear();
        inicio_.clear();
    }
    carregado_ = ok;
    endResetModel();
    return ok;
}

void GradeModelo::limpa() {
    beginResetModel();
    esvaziaLinhas();
    endResetModel();
}

void GradeModelo::esvaziaLinhas() {
    // Gives the memory back too: a list may have held 100 000 rows.
    dados_.clear();
    dados_.shrink_to_fit();
    inicio_.clear();
    inicio_.shrink_to_fit();
    visiveis_.clear();
    filtrado_ = false;
    carregado_ = false;
}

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
        tmp.resize(24);
        const auto r = std::to_chars(tmp.data(), tmp.data() + tmp.size(), i);
        return QByteArrayView(tmp.constData(), r.ptr - tmp.constData());
    }
    default:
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

void GradeModelo::defineFiltro(const QString& texto, const QStringList& campos, ModoPesquisa modo) {
    beginResetModel();
    textoFiltro_ = texto;
    const PadraoPesquisa padrao(texto, modo);
    visiveis_.clear();  // keeps its capacity: repeated searches do not allocate
    filtrado_ = !padrao.vazio();
    if (filtrado_) {
        std::vector<int> cols;
        for (const QString& c : campos)
            if (const int i = colunaDe(c); i >= 0)
                cols.push_back(i);
        // The cheapest fields to reach come first; a row stops at its first match.
        std::sort(cols.begin(), cols.end());
        QByteArray tmp;
        for (size_t r = 0; r < inicio_.size(); ++r) {
            const char* linha = dados_.data() + inicio_[r];
            for (int c : cols) {
                if (padrao.casaUtf8(textoBruto(linha, c, tmp))) {
                    visiveis_.push_back(int(r));
                    break;
                }
            }
        }
    }
    endResetModel();
}

int GradeModelo::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return filtrado_ ? int(visiveis_.size()) : int(inicio_.size());
}

int GradeModelo::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(colunas_.size());
}

int GradeModelo::colunaDe(const QString& campo) const {
    for (int i = 0; i < colunas_.size(); ++i)
        if (colunas_.at(i).campo.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant GradeModelo::valor(int linha, int coluna) const {
    if (linha < 0 || linha >= rowCount() || coluna < 0 || coluna >= colunas_.size())
        return {};
    return decodifica(bruta(origem(linha)), coluna);
}

QVariant GradeModelo::valor(int linha, const QString& campo) const { return valor(linha, colunaDe(campo)); }

QString GradeModelo::texto(int linha, int coluna) const {
    const QVariant v = valor(linha, coluna);
    const ColunaGrade& c = colunas_.at(coluna);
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
        return c.chave ? QVariant() : QVariant(texto(index.row(), index.column()));
    case Qt::EditRole:
        return valor(index.row(), index.column());
    case Qt::CheckStateRole:
        if (!c.chave)
            return {};
        return valor(index.row(), index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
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
        return c.titulo.isEmpty() ? c.campo : c.titulo;
    }
    return {};
}

Qt::ItemFlags GradeModelo::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (colunas_.at(index.column()).chave)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool GradeModelo::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || !colunas_.at(index.column()).chave)
        return false;
    const bool ligado = value.toInt() == Qt::Checked;
    if (gravaChave && !gravaChave(index.row(), index.column(), ligado))
        return false;
    return defineValor(index.row(), index.column(), ligado);
}

}  // namespace tv
