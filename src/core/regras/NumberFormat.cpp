/*
 * Formats doubles and fixed-point money values as Brazilian-style text and parses such text back.
 * Double formatting goes through digitosFixos, which yields ASCII digits rounded halves away from
 * zero. It then goes through compila, which turns a picture pattern into prefix, suffix, digit
 * counts and grouping, and monta, which assembles the result with a single allocation. Money
 * values are formatted from their raw ten-thousandths with integer arithmetic only. The readers
 * LeMoeda and LeNumero share varre, which splits text into sign, integer digits, decimal digits
 * and exponent; LeMoeda rounds those digits exactly, LeNumero hands a rebuilt C-locale text to
 * from_chars, and LeInteiro has its own scanner.
 */
#include "core/regras/NumberFormat.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tv {

namespace detail {

namespace {
// Adds one unit in the last place of an ASCII "ddd.ddd" text; a carry out of
// the first digit shifts the text right. Returns the new length.
int incrementa(char* buf, int n) {
    for (int i = n - 1; i >= 0; --i) {
        if (buf[i] == '.')
            continue;
        if (buf[i] != '9') {
            ++buf[i];
            return n;
        }
        buf[i] = '0';
    }
    // Reached only when every digit was '9': "9.99" is "0.00" here and becomes "10.00", length 5.
    // The caller must leave one spare byte past n, which digitosFixos does by letting to_chars
    // write at most kBufDigitos - 1 bytes.
    std::memmove(buf + 1, buf, static_cast<size_t>(n));
    buf[0] = '1';
    return n + 1;
}
}  // namespace

int digitosFixos(double v, int decimais, char* buf) {
    decimais = std::clamp(decimais, 0, 20);
    const double a = std::fabs(v);
    // A tie at `decimais` is only possible when the value has at most
    // decimais+1 binary fraction digits; then decimais+1 decimal digits show it
    // exactly and the half is decided on them. Otherwise the correctly rounded
    // conversion cannot meet a tie and already rounds to the nearest.
    const double escalado = std::ldexp(a, decimais + 1);
    // Example: 0.125 with 2 decimals scales by 2^3 to 1.0, so it is exact; 0.1 scales to 0.8 and
    // takes the direct path below.
    const bool exato = std::isfinite(escalado) && escalado == std::trunc(escalado);
    if (!exato) {
        auto r = std::to_chars(buf, buf + kBufDigitos - 1, a, std::chars_format::fixed, decimais);
        return static_cast<int>(r.ptr - buf);
    }
    // Example: 0.125 with 2 decimals writes "0.125", drops the '5' leaving "0.12", and incrementa
    // gives "0.13". Because this text is exact, a last digit of 5 is a true half, so rounding up
    // is halves away from zero.
    auto r = std::to_chars(buf, buf + kBufDigitos - 1, a, std::chars_format::fixed, decimais + 1);
    int n = static_cast<int>(r.ptr - buf);
    // With decimais 0, 2.5 is written "2.5", cut to "2" and incremented to "3".
    const char ultimo = buf[--n];
    if (decimais == 0)
        --n;  // the '.' left before the dropped digit
    if (ultimo >= '5')
        n = incrementa(buf, n);
    return n;
}

}  // namespace detail

namespace {

bool ehDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
// Every code unit up to U+0020, control characters included, counts as blank.
bool ehEspaco(QChar c) { return c.unicode() <= ' '; }

// A compiled display pattern. prefixo and sufixo are views into the pattern text, which must
// outlive it. minInt counts integer places from the first '0' on; maxDec counts all places after
// the point and minDec is the place of the last '0' there.
struct Padrao {
    QStringView prefixo;
    QStringView sufixo;
    bool temDigitos = false;
    bool milhar = false;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
};

bool ehMarcador(QChar c) {
    const char16_t u = c.unicode();
    return u == '0' || u == '#' || u == '.' || u == ',';
}

// Text before the first marker is the prefix and text after the last is the suffix; non-marker
// characters between them are dropped. Without any marker the whole pattern is the prefix and
// temDigitos stays false. Example "#,##0.00": milhar true, minInt 1, maxDec 2, minDec 2; "#.##"
// gives minInt 0, minDec 0, maxDec 2.
Padrao compila(QStringView p) {
    Padrao r;
    qsizetype ini = -1, fim = -1;
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (ehMarcador(p[i])) {
            if (ini < 0)
                ini = i;
            fim = i;
        }
    }
    if (ini < 0) {
        r.prefixo = p;
        return r;
    }
    r.temDigitos = true;
    r.prefixo = p.first(ini);
    r.sufixo = p.sliced(fim + 1);
    bool ponto = false;
    bool viuZero = false;
    for (qsizetype i = ini; i <= fim; ++i) {
        const char16_t c = p[i].unicode();
        if (c == '.') {
            ponto = true;  // only the first one counts
        } else if (c == ',') {
            if (!ponto)
                r.milhar = true;
        } else if (c == '0' || c == '#') {
            // A '#' ahead of the first '0' adds nothing, but every place from a '0' on counts, so
            // "#0" gives minInt 1 and "0#" gives 2.
            if (!ponto) {
                viuZero = viuZero || c == '0';
                if (viuZero)
                    ++r.minInt;
            } else {
                ++r.maxDec;
                if (c == '0')
                    r.minDec = r.maxDec;
            }
        }
    }
    // The cap of 20 matches the clamp in digitosFixos, so FormataNumero's split of its text by
    // maxDec stays in step.
    r.maxDec = std::min(r.maxDec, 20);
    r.minDec = std::min(r.minDec, r.maxDec);
    return r;
}

// Writes the pattern's output for the digits `ip` (integer part) and `dp`
// (exactly maxDec decimals).
QString monta(const Padrao& p, bool negativo, const char* ip, int ni, const char* dp, int nd) {
    // Leading zeros are removed so that minInt alone decides the zero padding; decimals shrink
    // only down to minDec.
    while (ni > 0 && *ip == '0') {
        ++ip;
        --ni;
    }
    while (nd > p.minDec && dp[nd - 1] == '0')
        --nd;
    bool temValor = ni > 0;
    for (int i = 0; i < nd && !temValor; ++i)
        temValor = dp[i] != '0';
    // A value that rounded to all zeros, such as -0.001 with two decimals, loses its minus sign.
    negativo = negativo && temValor;

    const int nInt = std::max(ni, p.minInt);
    // The total is computed up front, so the string is allocated once and filled through a raw
    // pointer.
    const int seps = (p.milhar && nInt > 3) ? (nInt - 1) / 3 : 0;
    const qsizetype total = p.prefixo.size() + (negativo ? 1 : 0) + nInt + seps + (nd > 0 ? 1 + nd : 0) +
                            p.sufixo.size();
    QString r(total, Qt::Uninitialized);
    QChar* o = r.data();
    for (QChar c : p.prefixo)
        *o++ = c;
    if (negativo)
        *o++ = QLatin1Char('-');
    const int zeros = nInt - ni;
    for (int i = 0; i < nInt; ++i) {
        // Example: nInt 7 gives 2 separators, placed before positions 1 and 4: 1.234.567.
        if (seps && i > 0 && (nInt - i) % 3 == 0)
            *o++ = QLatin1Char('.');
        *o++ = QLatin1Char(i < zeros ? '0' : ip[i - zeros]);
    }
    if (nd > 0) {
        *o++ = QLatin1Char(',');
        for (int i = 0; i < nd; ++i)
            *o++ = QLatin1Char(dp[i]);
    }
    for (QChar c : p.sufixo)
        *o++ = c;
    return r;
}

QString naoFinito(double v) {
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Divisors for cutting the four raw decimals down to maxDec places; only indexes 0..4 are used.
constexpr std::uint64_t kPot10[] = {1ull, 10ull, 100ull, 1000ull, 10000ull};

std::uint64_t magnitude(std::int64_t v) {
    // Negates through v + 1 so INT64_MIN gives 2^63 without signed overflow.
    return v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1u : static_cast<std::uint64_t>(v);
}

// Decimal digits of u, no leading zeros ("" for 0). Returns the length.
int escreveInteiro(std::uint64_t u, char* buf) {
    // A 64-bit value has at most 20 digits; they come out lowest first and are reversed into buf.
    char tmp[24];
    int n = 0;
    while (u > 0) {
        tmp[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    }
    for (int i = 0; i < n; ++i)
        buf[i] = tmp[n - 1 - i];
    return n;
}

// Exactly `n` digits of u, zero-padded on the left.
void escreveFixo(std::uint64_t u, int n, char* buf) {
    // Digits above the n-th are dropped, so callers pass u below 10^n.
    for (int i = n - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + u % 10);
        u /= 10;
    }
}

// The parts of a number text, as ranges of the text.
struct Varredura {
    bool negativo = false;
    const QChar* ini = nullptr;   // integer digits
    qsizetype nInt = 0;
    // Without a ',' this still points just past the integer digits, with nDec 0.
    const QChar* dec = nullptr;   // decimal digits
    qsizetype nDec = 0;
    long expoente = 0;
};

// Returns false unless the whole trimmed text is consumed and at least one digit appears in the
// integer or decimal part: "5," and ",5" pass, "," and "1e" fail. The exponent is only recorded,
// not applied.
bool varre(QStringView t, Varredura& v) {
    qsizetype i = 0, n = t.size();
    while (i < n && ehEspaco(t[i]))
        ++i;
    while (n > i && ehEspaco(t[n - 1]))
        --n;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        v.negativo = t[i] == QLatin1Char('-');
        ++i;
    }
    v.ini = t.data() + i;
    while (i < n && ehDigito(t[i]))
        ++i;
    v.nInt = t.data() + i - v.ini;
    v.dec = t.data() + i;
    if (i < n && t[i] == QLatin1Char(',')) {
        ++i;
        v.dec = t.data() + i;
        while (i < n && ehDigito(t[i]))
            ++i;
        v.nDec = t.data() + i - v.dec;
    }
    if (v.nInt + v.nDec == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        bool expNeg = false;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
            expNeg = t[i] == QLatin1Char('-');
            ++i;
        }
        const qsizetype ini = i;
        long e = 0;
        while (i < n && ehDigito(t[i])) {
            // Far beyond any representable value; capping keeps it from overflowing.
            e = std::min(e * 10 + (t[i].unicode() - '0'), 1000000L);
            ++i;
        }
        if (i == ini)
            return false;
        v.expoente = expNeg ? -e : e;
    }
    return i == n;
}

}  // namespace

QString FormataNumero(double v, QStringView padrao) {
    if (!std::isfinite(v))
        return naoFinito(v);
    const Padrao p = compila(padrao);
    if (!p.temDigitos)
        return p.prefixo.toString();
    char buf[detail::kBufDigitos];
    const int n = detail::digitosFixos(v, p.maxDec, buf);
    // digitosFixos writes exactly maxDec decimals after a point, so the integer digits are the
    // first n - maxDec - 1 characters and the decimals the last maxDec.
    const int ni = p.maxDec > 0 ? n - p.maxDec - 1 : n;
    // signbit is also set for -0.0; monta drops the sign when no digit is nonzero.
    return monta(p, std::signbit(v), buf, ni, buf + n - p.maxDec, p.maxDec);
}

QString FormataNumero(Currency v, QStringView padrao) {
    const Padrao p = compila(padrao);
    if (!p.temDigitos)
        return p.prefixo.toString();
    const std::uint64_t u = magnitude(v.bruto());
    char ip[24];
    char dp[24];
    int ni;
    // With four or more places the raw value is exact: its four decimals are followed by zeros up
    // to maxDec, at most 20, which fits dp.
    if (p.maxDec >= 4) {
        ni = escreveInteiro(u / 10000, ip);
        escreveFixo(u % 10000, 4, dp);
        std::memset(dp + 4, '0', static_cast<size_t>(p.maxDec - 4));
    } else {
        const std::uint64_t escala = kPot10[4 - p.maxDec];
        std::uint64_t q = u / escala;
        // Example: raw 12345 (1,2345) to two places has escala 100, q 123 and remainder 45, below
        // half, giving 1,23; raw 12350 has remainder 50 and gives 1,24. Rounding the magnitude
        // makes this halves away from zero for negatives too.
        if (2 * (u % escala) >= escala)
            ++q;  // halves away from zero
        // q carries maxDec decimals; with maxDec 0 the divisor is 1 and escreveFixo writes
        // nothing.
        ni = escreveInteiro(q / kPot10[p.maxDec], ip);
        escreveFixo(q % kPot10[p.maxDec], p.maxDec, dp);
    }
    return monta(p, v.bruto() < 0, ip, ni, dp, p.maxDec);
}

// Non-finite values are padded the same way. The sign is written only when a nonzero digit
// survives rounding, so -0.0004 with 3 decimals gives "0,000". largura is a minimum: longer text
// is never cut.
QString FormataFixo(double v, int largura, int decimais) {
    if (!std::isfinite(v)) {
        QString corpo = naoFinito(v);
        return largura > corpo.size() ? corpo.rightJustified(largura) : corpo;
    }
    decimais = std::clamp(decimais, 0, 20);
    char buf[detail::kBufDigitos];
    const int n = detail::digitosFixos(v, decimais, buf);
    bool temValor = false;
    for (int i = 0; i < n && !temValor; ++i)
        temValor = buf[i] >= '1' && buf[i] <= '9';
    const bool negativo = std::signbit(v) && temValor;
    const int corpo = n + (negativo ? 1 : 0);
    const int brancos = std::max(largura - corpo, 0);
    QString r(brancos + corpo, Qt::Uninitialized);
    QChar* o = r.data();
    for (int i = 0; i < brancos; ++i)
        *o++ = QLatin1Char(' ');
    if (negativo)
        *o++ = QLatin1Char('-');
    for (int i = 0; i < n; ++i)
        *o++ = QLatin1Char(buf[i] == '.' ? ',' : buf[i]);
    return r;
}

// Sign, up to 19 integer digits, ',' and four decimals fit the 32-byte buffer. An empty integer
// part becomes '0', so raw -1 gives "-0,0001"; when all four decimals are zero the ',' is dropped
// too.
QString FormataMoedaCurta(Currency v) {
    const std::uint64_t u = magnitude(v.bruto());
    char buf[32];
    int n = 0;
    if (v.bruto() < 0)
        buf[n++] = '-';
    const int ni = escreveInteiro(u / 10000, buf + n);
    if (ni == 0)
        buf[n++] = '0';
    n += ni;
    char dp[4];
    escreveFixo(u % 10000, 4, dp);
    int nd = 4;
    while (nd > 0 && dp[nd - 1] == '0')
        --nd;
    if (nd > 0) {
        buf[n++] = ',';
        std::memcpy(buf + n, dp, static_cast<size_t>(nd));
        n += nd;
    }
    return QString::fromLatin1(buf, n);
}

QString FormataReal(double v) {
    if (!std::isfinite(v))
        return naoFinito(v);
    // -0.0 compares equal to 0, so it also gives "0".
    if (v == 0)
        return QStringLiteral("0");
    char buf[64];
    // Next to the largest double, fifteen digits would round beyond it and no
    // longer read back; the shortest exact form does.
    const auto r = std::fabs(v) > 1.79769313486231e308
                       ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general)
                       : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    const char* fim = r.ptr;
    const char* e = std::find(static_cast<const char*>(buf), fim, 'e');
    QString out;
    out.reserve(fim - buf);
    for (const char* c = buf; c != e; ++c)
        out.append(QLatin1Char(*c == '.' ? ',' : *c));
    if (e != fim) {
        // "e+20" / "e-07" become "E20" / "E-7".
        int expoente = 0;
        // Integer from_chars accepts a leading '-' but not '+', hence the skip; leading zeros are
        // absorbed, so "e-07" reads -7.
        std::from_chars(e + (e[1] == '+' ? 2 : 1), fim, expoente);
        out.append(QLatin1Char('E'));
        out.append(QString::number(expoente));
    }
    return out;
}

// The integer and decimal digits are read as one sequence D, and the raw count of ten-thousandths
// is D × 10^k with k = exponent - nDec + 4. Example "1,5": D is 15, k is 3, raw 15000.
std::optional<Currency> LeMoeda(QStringView texto) {
    Varredura v;
    if (!varre(texto, v))
        return std::nullopt;
    const qsizetype total = v.nInt + v.nDec;
    auto digito = [&](qsizetype j) -> int {
        const QChar c = j < v.nInt ? v.ini[j] : v.dec[j - v.nInt];
        return c.unicode() - '0';
    };
    qsizetype s = 0;
    while (s < total && digito(s) == 0)
        ++s;
    // All digits zero gives zero whatever the sign or exponent.
    if (s == total)
        return Currency();
    const qsizetype m = total - s;                    // significant digits
    const long k = v.expoente - static_cast<long>(v.nDec) + 4;  // raw = D × 10^k
    __int128 bruto = 0;
    if (k >= 0) {
        // m + k is the raw value's digit count; beyond 19 it cannot fit 64 bits, and 19-digit
        // values over the limit are caught by the final range check. The bound also keeps the
        // __int128 arithmetic from overflowing.
        if (m + k > 19)
            return std::nullopt;
        for (qsizetype j = s; j < total; ++j)
            bruto = bruto * 10 + digito(j);
        for (long j = 0; j < k; ++j)
            bruto *= 10;
    } else {
        // Example "0,00015": D 15, m 2, k -1, so one digit is kept (bruto 1), primeiro is 5 with
        // no rest and bruto is odd, giving raw 2. For "0,00005" no digit is kept, bruto 0 is even
        // and the result is 0.
        const qsizetype mantidos = m + k;  // digits before the rounding point
        if (mantidos > 19)
            return std::nullopt;
        int primeiro = 0;
        bool resto = false;
        if (mantidos >= 0) {
            for (qsizetype j = s; j < s + mantidos; ++j)
                bruto = bruto * 10 + digito(j);
            primeiro = digito(s + mantidos);
            for (qsizetype j = s + mantidos + 1; j < total && !resto; ++j)
                resto = digito(j) != 0;
        }
        // mantidos < 0: below a twentieth of a ten-thousandth, rounds to zero.
        if (primeiro > 5 || (primeiro == 5 && (resto || (bruto % 2) != 0)))
            ++bruto;
    }
    if (v.negativo)
        bruto = -bruto;
    // The check is on the signed value, so -922337203685477,5808 is accepted while the same digits
    // without the sign are not.
    if (bruto < INT64_MIN || bruto > INT64_MAX)
        return std::nullopt;
    return Currency::deBruto(static_cast<std::int64_t>(bruto));
}

// The parts are rewritten as C-locale text ('-', digits, '.', decimals, 'e' exponent), with a '0'
// supplied when there are no integer digits. from_chars then does the correctly rounded
// conversion. The exponent cap in varre keeps the text short.
std::optional<double> LeNumero(QStringView texto) {
    Varredura v;
    if (!varre(texto, v))
        return std::nullopt;
    QVarLengthArray<char, 128> buf;
    buf.reserve(v.nInt + v.nDec + 16);
    if (v.negativo)
        buf.append('-');
    if (v.nInt == 0)
        buf.append('0');
    for (qsizetype i = 0; i < v.nInt; ++i)
        buf.append(static_cast<char>(v.ini[i].unicode()));
    if (v.nDec > 0) {
        buf.append('.');
        for (qsizetype i = 0; i < v.nDec; ++i)
            buf.append(static_cast<char>(v.dec[i].unicode()));
    }
    if (v.expoente != 0) {
        char e[24];
        e[0] = 'e';
        auto r = std::to_chars(e + 1, e + sizeof e, v.expoente);
        buf.append(e, r.ptr - e);
    }
    double d = 0;
    auto r = std::from_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::general);
    if (r.ptr != buf.data() + buf.size())
        return std::nullopt;
    // Underflow and overflow both come back as result_out_of_range; the decimal exponent of the
    // first significant digit tells them apart. Example "0,005e-320": nInt 1, s 3, so 1 - 3 - 1 -
    // 320 = -323 and the result is 0; "1e400" gives 400 and nullopt.
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for a double is zero; too large is an error.
        qsizetype s = 0;
        while (s < v.nInt + v.nDec && (s < v.nInt ? v.ini[s] : v.dec[s - v.nInt]) == QLatin1Char('0'))
            ++s;
        const long expoenteDecimal = static_cast<long>(v.nInt - s - 1) + v.expoente;
        if (expoenteDecimal < 0)
            return v.negativo ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (r.ec != std::errc() || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// A separate scanner that accepts no ',' and no exponent. The bound is 2^63 for negatives and 2^63
// - 1 otherwise.
std::optional<std::int64_t> LeInteiro(QStringView t) {
    qsizetype i = 0, n = t.size();
    while (i < n && ehEspaco(t[i]))
        ++i;
    while (n > i && ehEspaco(t[n - 1]))
        --n;
    bool negativo = false;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negativo = t[i] == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return std::nullopt;
    const std::uint64_t limite = negativo ? 9223372036854775808ull : 9223372036854775807ull;
    std::uint64_t u = 0;
    for (; i < n; ++i) {
        if (!ehDigito(t[i]))
            return std::nullopt;
        const unsigned d = t[i].unicode() - '0';
        // Rejects when u × 10 + d would pass the bound. "9223372036854775808" fails at its last
        // digit, since u 922337203685477580 exceeds (limite - 8) / 10 = 922337203685477579; with a
        // '-' the bound is 2^63 and the same digits pass.
        if (u > (limite - d) / 10)
            return std::nullopt;
        u = u * 10 + d;
    }
    if (negativo)
        return u == 9223372036854775808ull ? INT64_MIN : -static_cast<std::int64_t>(u);
    return static_cast<std::int64_t>(u);
}

}  // namespace tv
