#pragma once
// The money type: a fixed-point decimal with four decimal places, held as a
// signed 64-bit count of ten-thousandths. Amounts, prices, quantities and
// percentages live in memory in this form; the database columns are doubles.
//
// Products and quotients are rounded back to four decimals (ties to even), as
// the classic currency type does. Overflow and division by zero are never
// wrapped: the operators throw ErroMoeda, the try* functions return nullopt.
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace tv {

class ErroMoeda : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Currency {
public:
    static constexpr std::int64_t kEscala = 10000;

    constexpr Currency() = default;

    // From a count of ten-thousandths (12345 is 1,2345).
    static constexpr Currency deBruto(std::int64_t bruto) {
        Currency c;
        c.v_ = bruto;
        return c;
    }
    // From a whole number of units; nullopt when out of range.
    static std::optional<Currency> tryDeInteiro(std::int64_t unidades) noexcept;
    // From a double: the ten-thousandth nearest to its exact binary value,
    // ties to even (0.03125 gives 0,0312). nullopt for NaN, infinities and
    // values outside the range.
    static std::optional<Currency> tryDeDouble(double v) noexcept;
    // As tryDeDouble, throwing ErroMoeda on failure.
    static Currency deDouble(double v);

    constexpr std::int64_t bruto() const { return v_; }
    double toDouble() const { return static_cast<double>(v_) / static_cast<double>(kEscala); }

    static std::optional<Currency> trySoma(Currency a, Currency b) noexcept;
    static std::optional<Currency> tryDiferenca(Currency a, Currency b) noexcept;
    static std::optional<Currency> tryProduto(Currency a, Currency b) noexcept;
    // nullopt also when b is zero.
    static std::optional<Currency> tryQuociente(Currency a, Currency b) noexcept;

    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator/(Currency a, Currency b);
    Currency operator-() const;
    Currency& operator+=(Currency b) { return *this = *this + b; }
    Currency& operator-=(Currency b) { return *this = *this - b; }
    Currency& operator*=(Currency b) { return *this = *this * b; }
    Currency& operator/=(Currency b) { return *this = *this / b; }

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

    static constexpr Currency maximo() { return deBruto(INT64_MAX); }
    static constexpr Currency minimo() { return deBruto(INT64_MIN); }

private:
    std::int64_t v_ = 0;
};

Currency abs(Currency c);

}  // namespace tv
