// Formats and reads one million amounts with every display pattern and prints
// nanoseconds and heap allocations per call, next to snprintf("%.2f") and
// strtod measured in the same run. Allocations are counted by wrapping the C
// allocator, which both operator new and QString use.
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/regras/uMetodosUteis.h"

extern "C" {
// The malloc, calloc and realloc defined below replace the C library's symbols and forward to
// these glibc entry points, counting each call on the way.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

// Counts calls, not bytes: a realloc counts once whatever its size, and frees are not subtracted.
static unsigned long g_alocacoes = 0;

void* malloc(size_t n) {
    ++g_alocacoes;
    return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
    ++g_alocacoes;
    return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
    ++g_alocacoes;
    return __libc_realloc(p, n);
}
// Releases only forward, so the figure is allocations made per call, not blocks still held.
void free(void* p) { __libc_free(p); }
}

namespace {

// Every measured operation runs kN times, and mede divides by kN to give per-call figures.
constexpr int kN = 1000000;
std::size_t g_sorvedouro = 0;  // printed at the end, so no result can be dropped

struct Medida {
    double ns;
    double alocacoes;
};

// Runs f for i from 0 to kN-1 between two steady_clock readings and returns mean nanoseconds and
// mean allocations per call. For example, 3 000 000 counted allocations over the million calls
// read as 3.00. Loop and lambda overhead are included in the time.
template <typename F>
Medida mede(F&& f) {
    const unsigned long a0 = g_alocacoes;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kN; ++i)
        f(i);
    const auto t1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::nano>(t1 - t0).count() / kN,
            static_cast<double>(g_alocacoes - a0) / kN};
}

// The ratio is the time divided by base, the snprintf time. On the snprintf row base is its own
// time, so that row reads 1.00x.
void imprime(const char* nome, Medida m, double base) {
    std::printf("%-44s %8.1f ns/chamada  %5.2fx snprintf  %5.2f alocações/chamada\n", nome, m.ns, m.ns / base,
                m.alocacoes);
}

}  // namespace

int main() {
    using namespace tv;
    // The fixed seed gives the same million values on every run, so runs can be compared.
    std::mt19937_64 rng(2026);
    std::uniform_int_distribution<int> digitos(1, 11);
    std::vector<double> valores(kN);
    std::vector<Currency> moedas(kN);
    for (int i = 0; i < kN; ++i) {
        // The draw has two steps: first a digit count from 1 to 11, then an amount from 0 to
        // 10^digits thousandths. Short and long amounts are therefore about equally common. For
        // example, 3 digits gives 0..1000 thousandths, that is 0 to 1,000; 11 digits reaches
        // 100,000,000.000.
        std::uniform_int_distribution<long long> milesimos(0, static_cast<long long>(std::pow(10.0, digitos(rng))));
        // Every fifth value (i % 5 == 0) is negated, so negative amounts are formatted as well.
        const long long m = milesimos(rng) * (i % 5 == 0 ? -1 : 1);
        valores[i] = static_cast<double>(m) / 1000.0;
        moedas[i] = Currency::deBruto(m * 10);
    }

    std::printf("%d valores, de 0,001 a 100.000.000,000\n\n", kN);
    char buf[64];
    // snprintf into a 64-byte stack buffer is the baseline, and its time is the base for every
    // ratio printed after it.
    const Medida snp = mede([&](int i) {
        g_sorvedouro += static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "%.2f", valores[i]));
    });
    imprime("snprintf(\"%.2f\") (referência)", snp, snp.ns);

    const QStringView padroes[] = {kFmtValorGrade,     kFmtValorCampo,    kFmtIntermediario,
                                   kFmtPercentual,     kFmtDescAcre,      kFmtPrecoCatalogo,
                                   kFmtSaldoCatalogo,  kFmtPercentualCampo, kFmtCubagem,
                                   kFmtQuantidade,     kFmtVinteDigitos};
    double pior = 0;
    // Each display pattern is timed over the same million values. pior keeps the largest ratio to
    // snprintf over all formatting and reading rows.
    for (QStringView p : padroes) {
        const Medida m = mede([&](int i) { g_sorvedouro += FormataNumero(valores[i], p).size(); });
        const std::string nome = "FormataNumero(double, \"" + p.toString().toStdString() + "\")";
        imprime(nome.c_str(), m, snp.ns);
        pior = std::max(pior, m.ns / snp.ns);
    }
    const Medida moeda = mede([&](int i) { g_sorvedouro += FormataNumero(moedas[i], kFmtValorGrade).size(); });
    imprime("FormataNumero(Currency, \"#,##0.00\")", moeda, snp.ns);
    const Medida fixo = mede([&](int i) { g_sorvedouro += FormataFixo(valores[i], 10, 3).size(); });
    imprime("FormataFixo(\"%10.3f\")", fixo, snp.ns);
    const Medida curta = mede([&](int i) { g_sorvedouro += FormataMoedaCurta(moedas[i]).size(); });
    imprime("FormataMoedaCurta", curta, snp.ns);
    pior = std::max({pior, moeda.ns / snp.ns, fixo.ns / snp.ns, curta.ns / snp.ns});

    // Reading: the texts the fields hold.
    std::vector<QString> textos(kN);
    // The texts to read are built before any timing. The library readers get QStrings formatted
    // with kFmtCubagem, while strtod gets snprintf("%.2f") text.
    std::vector<std::string> textosC(kN);
    for (int i = 0; i < kN; ++i) {
        textos[i] = FormataNumero(valores[i], kFmtCubagem);
        std::snprintf(buf, sizeof buf, "%.2f", valores[i]);
        textosC[i] = buf;
    }
    std::printf("\n");
    const Medida strtodM = mede([&](int i) { g_sorvedouro += static_cast<std::size_t>(std::strtod(textosC[i].c_str(), nullptr)); });
    imprime("strtod (referência de leitura)", strtodM, snp.ns);
    // Each reader's result is reduced to an integer and added to the checksum, just like the
    // formatted lengths above.
    const Medida leMoeda = mede([&](int i) { g_sorvedouro += static_cast<std::size_t>(LeMoeda(textos[i])->bruto()); });
    imprime("LeMoeda", leMoeda, snp.ns);
    const Medida leNumero = mede([&](int i) { g_sorvedouro += static_cast<std::size_t>(*LeNumero(textos[i])); });
    imprime("LeNumero", leNumero, snp.ns);
    const Medida ehNum = mede([&](int i) { g_sorvedouro += EhNumerico(textos[i]); });
    imprime("EhNumerico", ehNum, snp.ns);
    pior = std::max({pior, leMoeda.ns / snp.ns, leNumero.ns / snp.ns, ehNum.ns / snp.ns});

    std::printf("\n");
    // These three rows are printed but left out of pior, so they do not count toward the 3x goal.
    const Medida fv = mede([&](int i) { g_sorvedouro += FormataValor(textos[i]).size(); });
    imprime("FormataValor (texto \"###0.00\")", fv, snp.ns);
    // fabs gives the rounding and truncation calls only non-negative values.
    const Medida arr = mede([&](int i) { g_sorvedouro += static_cast<std::size_t>(ArredondaValor(2, std::fabs(valores[i]))); });
    imprime("ArredondaValor(2)", arr, snp.ns);
    const Medida tru = mede([&](int i) { g_sorvedouro += static_cast<std::size_t>(TruncaDecimais(2, std::fabs(valores[i]))); });
    imprime("TruncaDecimais(2)", tru, snp.ns);

    std::printf("\n(soma de controle %zu)\n", g_sorvedouro);
    // Example: a 150 ns formatting call against a 50 ns snprintf call gives 3.00x.
    std::printf("Pior razão entre formatação/leitura e snprintf: %.2fx (meta: 3x)\n", pior);
    return 0;
}
