/*
 * Parses, rounds, truncates and pads amount texts and values digit for digit. FormataValor and
 * FormatarComoMoeda rewrite user text through the money type, with deCentavos turning a whole
 * number of cents into it. ArredondaValor and TruncaDecimais work on fixed-digit texts from
 * detail::digitosFixos rather than on arithmetic, and AjustaDecimais picks between them by the
 * shared flag bTruncaValores. The rest are small padding, date and rule-of-three helpers.
 */
#include "core/regras/uMetodosUteis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tv {

bool bTruncaValores = true;

namespace {

const QString kZeroValor = QStringLiteral("0,00");

bool ehDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// An empty text is blank too, and any control character counts as blank along with the space.
bool ehBranco(const QString& t) {
    return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() <= ' '; });
}

// Position p counts from 1, as the normalisation rules are stated.
bool pontoEm(const QString& t, int p) { return p >= 1 && p <= t.size() && t[p - 1] == QLatin1Char('.'); }

void virgulaEm(QString& t, int p) {
    if (pontoEm(t, p))
        t[p - 1] = QLatin1Char(',');
}

QString semPontoNemVirgula(QString t) {
    t.remove(QLatin1Char('.'));
    t.remove(QLatin1Char(','));
    return t;
}

// Whole cents as the money type (cents × 100 ten-thousandths).
std::optional<Currency> deCentavos(std::int64_t centavos) {
    // The multiplication is done in 128 bits so the range test sees the true product: a cent count
    // beyond about 9.2e16 gives no value instead of wrapping.
    const __int128 bruto = static_cast<__int128>(centavos) * 100;
    if (bruto < INT64_MIN || bruto > INT64_MAX)
        return std::nullopt;
    return Currency::deBruto(static_cast<std::int64_t>(bruto));
}

}  // namespace

QString FormataValor(const QString& texto) {
    if (ehBranco(texto))
        return kZeroValor;
    const bool temPonto = texto.contains(QLatin1Char('.'));
    QString t = texto;

    // Decimal point guessed from the end: only the first match is replaced.
    const int L0 = static_cast<int>(t.size());
    // The last, second-to-last and third-to-last characters are tried in that order, so in
    // "1.234.5" only the dot before the 5 becomes a comma.
    for (int recuo = 0; recuo < 3; ++recuo) {
        if (pontoEm(t, L0 - recuo)) {
            t[L0 - recuo - 1] = QLatin1Char(',');
            break;
        }
    }

    // Decimal completion.
    if (t.endsWith(QLatin1Char(',')))
        t.append(QLatin1String("00"));
    else if (t.size() >= 2 && t[t.size() - 2] == QLatin1Char(','))
        t.append(QLatin1Char('0'));

    // Length rules: a dot inside a short text is a decimal point.
    switch (t.size()) {
    // These rules catch dots the loop missed. In "1.234" the dot is fourth from the end, so the
    // loop skips it, and case 5 turns the text into "1,234".
    case 3:
        virgulaEm(t, 1);
        break;
    case 4:
        virgulaEm(t, 1);
        virgulaEm(t, 2);
        break;
    case 5:
        virgulaEm(t, 2);
        virgulaEm(t, 3);
        break;
    case 6:
        virgulaEm(t, 3);
        virgulaEm(t, 4);
        break;
    case 7:
        virgulaEm(t, 4);
        virgulaEm(t, 5);
        virgulaEm(t, 6);
        if (pontoEm(t, 1) || pontoEm(t, 2))
            t.remove(QLatin1Char('.'));
        break;
    case 8:
        virgulaEm(t, 4);
        virgulaEm(t, 5);
        virgulaEm(t, 6);
        if (pontoEm(t, 1) || pontoEm(t, 2) || pontoEm(t, 3))
            t.remove(QLatin1Char('.'));
        break;
    default:
        break;
    }

    // With a dot in the input, every '.' still left is taken as a thousands separator and dropped
    // before the text is read.
    if (temPonto) {
        t.remove(QLatin1Char('.'));
        const auto moeda = LeMoeda(t);
        if (!moeda)
            return kZeroValor;
        // The intermediate text, stripped of '.' and ',', is read as a whole count of cents, which
        // deCentavos turns back into the money type. Any step that fails gives "0,00".
        const auto centavos = LeInteiro(semPontoNemVirgula(FormataNumero(*moeda, kFmtIntermediario)));
        if (!centavos)
            return kZeroValor;
        // The cents are exact; formatting them as money keeps every digit.
        const auto valor = deCentavos(*centavos);
        return valor ? FormataNumero(*valor, kFmtValorCampo) : kZeroValor;
    }
    const auto numero = LeNumero(t);
    return numero ? FormataNumero(*numero, kFmtValorCampo) : kZeroValor;
}

QString RetiraPontos(const QString& texto) {
    if (ehBranco(texto))
        return QString();
    QString t = texto;
    t.remove(QLatin1Char('.'));
    return t;
}

bool EhNumerico(const QString& texto) {
    if (ehBranco(texto))
        return false;
    return LeMoeda(texto).has_value();
}

double AjustaDecimais(int n, double v) {
    return bTruncaValores ? TruncaDecimais(n, v) : ArredondaValor(n, v);
}

// Trace for 1.2349 with n = 2: the text is "1,235", so inteiro 1 and fracao 2300 (the kept
// decimals padded to four places) make 1,23. decimais[2] is '5', so a cent is added, giving 1,24.
double ArredondaValor(int n, double v) {
    if (!std::isfinite(v))
        throw ErroMoeda("Valor inválido para arredondamento");
    if (std::signbit(v))
        return -ArredondaValor(n, -v);
    n = std::clamp(n, 0, 15);
    // The "%10.3f" text: integer part, ',' and three decimals.
    char buf[detail::kBufDigitos];
    const int len = detail::digitosFixos(v, 3, buf);
    const int ni = len - 4;
    const char* decimais = buf + ni + 1;
    const int usados = std::min(n, 3);

    // Integer part plus the kept decimals, read as the money type.
    std::uint64_t inteiro = 0;
    // The uint64 loop accepts at most fifteen integer digits. A fifteen-digit value above about
    // 922 trillion still fails the 128-bit test below.
    if (ni > 15)
        throw ErroMoeda("Valor fora do intervalo do tipo monetário");
    for (int i = 0; i < ni; ++i)
        inteiro = inteiro * 10 + static_cast<std::uint64_t>(buf[i] - '0');
    std::uint64_t fracao = 0;
    for (int i = 0; i < 4; ++i)
        fracao = fracao * 10 + (i < usados ? static_cast<std::uint64_t>(decimais[i] - '0') : 0u);
    const __int128 bruto = static_cast<__int128>(inteiro) * Currency::kEscala + fracao;
    if (bruto > INT64_MAX)
        throw ErroMoeda("Valor fora do intervalo do tipo monetário");
    Currency r = Currency::deBruto(static_cast<std::int64_t>(bruto));
    // The increment is a cent whatever n is.
    if (n < 3 && decimais[n] >= '5')
        r = r + Currency::deBruto(100);
    return r.toDouble();
}

double TruncaDecimais(int n, double v) {
    if (!std::isfinite(v))
        throw ErroMoeda("Valor inválido para truncamento");
    if (std::signbit(v))
        return -TruncaDecimais(n, -v);
    n = std::clamp(n, 0, 5);
    const double escalado = v * 100000.0;
    if (!std::isfinite(escalado))
        throw ErroMoeda("Valor fora do intervalo para truncamento");
    // The twenty-digit text of the scaled value; its last five digits are the
    // decimals. (Beyond twenty digits the integer part simply grows.)
    char digitos[detail::kBufDigitos];
    int nd = detail::digitosFixos(escalado, 0, digitos);
    char texto[detail::kBufDigitos + 32];
    int len = 0;
    // The zero padding makes the text at least twenty characters long, so the integer part is
    // never empty: 0.5 scales to 50000, leaving the integer text "000000000000000".
    for (int i = nd; i < 20; ++i)
        texto[len++] = '0';
    std::memcpy(texto + len, digitos, static_cast<size_t>(nd));
    len += nd;
    const int ni = len - 5;
    // Integer part, '.', the first n decimals: read as the nearest double,
    // which is what reading the digits and dividing by 10^n gives.
    std::memmove(texto + ni + 1, texto + ni, static_cast<size_t>(n));
    texto[ni] = '.';
    const int fim = ni + 1 + n;
    double r = 0;
    std::from_chars(texto, texto + fim, r);
    return r;
}

// Example: a = 2, b = 3, c = 5 gives 5 × 3 = 15, then 15 ÷ 2 = 7,5.
Currency RegraDeTres(Currency a, Currency b, Currency c) {
    const auto produto = Currency::tryProduto(c, b);
    if (!produto)
        return Currency();
    return Currency::tryQuociente(*produto, a).value_or(Currency());
}

QString FormataDecimais(const QString& texto, int n) {
    const QString erro = QStringLiteral("0,0");
    n = std::max(n, 0);
    const qsizetype virgula = texto.indexOf(QLatin1Char(','));
    if (virgula >= 0 && texto.indexOf(QLatin1Char(','), virgula + 1) >= 0)
        return erro;
    const QStringView parteInteira = virgula >= 0 ? QStringView(texto).first(virgula) : QStringView(texto);
    QString decimais = virgula >= 0 ? texto.sliced(virgula + 1) : QString();
    if (!std::all_of(decimais.cbegin(), decimais.cend(), ehDigito))
        return erro;

    std::int64_t inteiro = 0;
    bool menos = false;
    if (!parteInteira.trimmed().isEmpty()) {
        const auto lido = LeInteiro(parteInteira);
        if (!lido)
            return erro;
        inteiro = *lido;
        menos = parteInteira.trimmed().startsWith(QLatin1Char('-'));
    }
    if (decimais.size() < n)
        decimais.append(QString(n - decimais.size(), QLatin1Char('0')));
    // -0,5 must keep its sign even though its integer part reads as 0.
    const bool decimaisNaoNulos =
        std::any_of(decimais.cbegin(), decimais.cend(), [](QChar c) { return c != QLatin1Char('0'); });
    QString r;
    // Trace for "-0,5" with n = 2: inteiro is 0, menos is true and the decimals are padded to
    // "50", so "-0" is written in front of ",50".
    if (inteiro == 0 && menos && decimaisNaoNulos)
        r = QStringLiteral("-0");
    else
        r = QString::number(inteiro);
    r += QLatin1Char(',');
    r += decimais;
    return r;
}

QString CompletaDireita(const QString& texto, int tamanho, const QString& preenche) {
    QString r = texto;
    // An empty filler could never lengthen the text, so the text is returned as it is. A filler
    // longer than one character can overshoot: "ab" filled with "xy" to 5 characters gives
    // "abxyxy".
    if (preenche.isEmpty())
        return r;
    while (r.size() < tamanho)
        r += preenche;
    return r;
}

QDate PrimeiroDiaMes(const QDate& data) {
    if (!data.isValid())
        return QDate();
    return QDate(data.year(), data.month(), 1);
}

QDate UltimoDiaMes(const QDate& data) {
    if (!data.isValid())
        return QDate();
    // Stepping back a day from the first of the next month lands on the month's real last day, the
    // 29th for February in a leap year.
    return PrimeiroDiaMes(data).addMonths(1).addDays(-1);
}

QString StrZero(double numero, int total, int decimais) {
    QString t = FormataFixo(numero, 0, decimais);
    const bool menos = t.startsWith(QLatin1Char('-'));
    if (menos)
        t.remove(0, 1);
    // The sign counts toward total: if the formatted text is "-12", total 5 leaves four places and
    // gives "-0012".
    const qsizetype largura = total - (menos ? 1 : 0);
    if (t.size() < largura)
        t.prepend(QString(largura - t.size(), QLatin1Char('0')));
    return menos ? QLatin1Char('-') + t : t;
}

QString StrZero2(const QString& texto, int total) {
    if (texto.size() >= total)
        return texto;
    return QString(total - texto.size(), QLatin1Char('0')) + texto;
}

bool FormatarComoMoeda(QString& texto, int& cursor, QChar& tecla, QString* erro) {
    const char16_t k = tecla.unicode();
    const bool backspace = k == 8;
    const bool tab = k == 9;
    if (backspace || tab || (k >= '0' && k <= '9')) {
        // Trace: the field showed "0,01" and has already appended the key 2, giving "0,012".
        // Dropping the separators leaves "0012", which is read as 12 cents and written "0,12".
        const QString digitos = semPontoNemVirgula(texto.isEmpty() ? kZeroValor : texto);
        const auto centavos = LeInteiro(digitos);
        const auto valor = centavos ? deCentavos(*centavos) : std::nullopt;
        if (!valor) {
            if (erro) {
                *erro = centavos ? QStringLiteral("'%1' está fora do intervalo de valores").arg(digitos)
                                 : QStringLiteral("'%1' não é um número inteiro válido").arg(digitos);
            }
            return false;
        }
        texto = FormataNumero(*valor, kFmtValorCampo);
        cursor = static_cast<int>(texto.size());
    }
    // Backspace and Tab pass on to the field. Every other key, digit or not, is consumed, even
    // when the text was not rewritten.
    if (!backspace && !tab)
        tecla = QChar();
    return true;
}

}  // namespace tv
