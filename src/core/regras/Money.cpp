#include "core/regras/Money.h"

#include <cmath>

namespace tv {

namespace {

using i128 = __int128;

bool cabe(i128 v) { return v >= INT64_MIN && v <= INT64_MAX; }

// n ÷ d rounded to the nearest integer, ties to even.
i128 divideParEven(i128 n, i128 d) {
    i128 q = n / d;
    i128 r = n % d;
    if (r == 0)
        return q;
    const i128 ar = r < 0 ? -r : r;
    const i128 ad = d < 0 ? -d : d;
    const int sinal = ((n < 0) != (d < 0)) ? -1 : 1;
    if (2 * ar > ad || (2 * ar == ad && (q % 2) != 0))
        q += sinal;
    return q;
}

std::optional<Currency> deI128(i128 v) {
    if (!cabe(v))
        return std::nullopt;
    return Currency::deBruto(static_cast<std::int64_t>(v));
}

[[noreturn]] void estouro(const char* operacao) {
    throw ErroMoeda(std::string("Estouro de valor monetário (") + operacao + ")");
}

}  // namespace

std::optional<Currency> Currency::tryDeInteiro(std::int64_t unidades) noexcept {
    return deI128(static_cast<i128>(unidades) * kEscala);
}

std::optional<Currency> Currency::tryDeDouble(double v) noexcept {
    if (!std::isfinite(v))
        return std::nullopt;
    // The nearest ten-thousandth to the exact value of v. The product p is
    // rounded, but its error e is exact (fma): v × 10000 = p + e.
    const double p = v * static_cast<double>(kEscala);
    const double e = std::fma(v, static_cast<double>(kEscala), -p);
    if (!(std::fabs(p) <= 9.3e18))
        return std::nullopt;
    i128 r;
    if (std::fabs(p) < 4503599627370496.0) {  // 2^52: p may have a fraction
        double n = std::nearbyint(p);  // default rounding: to nearest, ties to even
        // The error can only matter when p sits exactly on a half.
        if (std::fabs(p - n) == 0.5 && e != 0)
            n = e > 0 ? std::ceil(p) : std::floor(p);
        r = static_cast<i128>(n);
    } else {
        // p is a whole number; the fraction, if any, is in e.
        const double piso = std::floor(e);
        const double fracao = e - piso;
        r = static_cast<i128>(p) + static_cast<i128>(piso);
        if (fracao > 0.5 || (fracao == 0.5 && (r % 2) != 0))
            ++r;
    }
    return deI128(r);
}

Currency Currency::deDouble(double v) {
    if (auto c = tryDeDouble(v))
        return *c;
    throw ErroMoeda("Valor fora do intervalo do tipo monetário");
}

std::optional<Currency> Currency::trySoma(Currency a, Currency b) noexcept {
    return deI128(static_cast<i128>(a.v_) + b.v_);
}

std::optional<Currency> Currency::tryDiferenca(Currency a, Currency b) noexcept {
    return deI128(static_cast<i128>(a.v_) - b.v_);
}

std::optional<Currency> Currency::tryProduto(Currency a, Currency b) noexcept {
    return deI128(divideParEven(static_cast<i128>(a.v_) * b.v_, kEscala));
}

std::optional<Currency> Currency::tryQuociente(Currency a, Currency b) noexcept {
    if (b.v_ == 0)
        return std::nullopt;
    return deI128(divideParEven(static_cast<i128>(a.v_) * kEscala, b.v_));
}

Currency operator+(Currency a, Currency b) {
    if (auto r = Currency::trySoma(a, b))
        return *r;
    estouro("soma");
}

Currency operator-(Currency a, Currency b) {
    if (auto r = Currency::tryDiferenca(a, b))
        return *r;
    estouro("subtração");
}

Currency operator*(Currency a, Currency b) {
    if (auto r = Currency::tryProduto(a, b))
        return *r;
    estouro("multiplicação");
}

Currency operator/(Currency a, Currency b) {
    if (b.bruto() == 0)
        throw ErroMoeda("Divisão por zero");
    if (auto r = Currency::tryQuociente(a, b))
        return *r;
    estouro("divisão");
}

Currency Currency::operator-() const {
    if (v_ == INT64_MIN)
        estouro("negação");
    return deBruto(-v_);
}

Currency abs(Currency c) { return c.bruto() < 0 ? -c : c; }

}  // namespace tv
