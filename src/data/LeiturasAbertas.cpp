#include "data/LeiturasAbertas.h"

#include <utility>
#include <vector>

namespace tv {

namespace {

struct Leitura {
    IdLeitura id;
    QString conexao;
    std::function<void()> conclui;
};

// One thread does everything: no lock.
std::vector<Leitura>& registro() {
    static std::vector<Leitura> r;
    return r;
}

IdLeitura proximoId = 0;

}  // namespace

IdLeitura registraLeitura(const QString& conexao, std::function<void()> conclui) {
    registro().push_back({++proximoId, conexao, std::move(conclui)});
    return proximoId;
}

void retiraLeitura(IdLeitura id) {
    auto& r = registro();
    for (auto it = r.begin(); it != r.end(); ++it)
        if (it->id == id) {
            r.erase(it);
            return;
        }
}

void concluiLeituras(const QString& conexao) {
    // Each callback is taken out before it runs: it may register or retire
    // reads itself, and must never run twice.
    while (true) {
        auto& r = registro();
        auto it = r.begin();
        while (it != r.end() && it->conexao != conexao)
            ++it;
        if (it == r.end())
            return;
        std::function<void()> f = std::move(it->conclui);
        r.erase(it);
        if (f)
            f();
    }
}

int leiturasAbertas(const QString& conexao) {
    int n = 0;
    for (const Leitura& l : registro())
        n += l.conexao == conexao ? 1 : 0;
    return n;
}

}  // namespace tv
