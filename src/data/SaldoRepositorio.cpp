#include "data/SaldoRepositorio.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "data/FatiasPedidos.h"
#include "data/VersaoDados.h"
#include "data/sdm.h"

namespace tv {

namespace {

const char* const kForaDoLimite = "Valor fora do limite do tipo moeda no cálculo do saldo";

// A value in ten-thousandths as Currency::tryDeDouble rounds it. Off a tie
// (the only case where its exact error term matters) the nearest integer of
// the product is the answer; this keeps the fma call out of a million-row loop.
inline bool brutoDe(double v, qint64* r) {
    const double p = v * double(Currency::kEscala);
    if (std::fabs(p) < 4503599627370496.0) {
        const double n = std::nearbyint(p);
        if (std::fabs(p - n) != 0.5) {
            *r = qint64(n);
            return true;
        }
    }
    const auto c = Currency::tryDeDouble(v);
    if (!c)
        return false;
    *r = c->bruto();
    return true;
}

inline bool moedaDe(double v, Currency* r) {
    qint64 b;
    if (!brutoDe(v, &b))
        return false;
    *r = Currency::deBruto(b);
    return true;
}

// Q × U + surcharge − discount of a report row, in the money type.
void totalItemSql(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Currency v[4];
    for (int i = 0; i < argc && i < 4; ++i) {
        if (!moedaDe(sqlite3_value_double(argv[i]), &v[i])) {
            sqlite3_result_error(ctx, kForaDoLimite, -1);
            return;
        }
    }
    try {
        sqlite3_result_double(ctx, (v[0] * v[1] + v[2] - v[3]).toDouble());
    } catch (const ErroMoeda&) {
        sqlite3_result_error(ctx, kForaDoLimite, -1);
    }
}

// The running balance of each report row, worked out before the grid reads
// them: the grid's statement looks each row up by order and product.
struct SaldoCorrido {
    qint64 pedido;
    qint64 produto;
    qint64 bruto;
};

class Percurso;

struct EstadoConexao {
    std::vector<SaldoCorrido> saldos;  // by order and product
    size_t dica = 0;                   // rows are asked for in order: try the next one first
    Percurso* percurso = nullptr;      // the walk the rows of tv_saldo_percurso go to
};

void percursoPasso(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void percursoFim(sqlite3_context* ctx);

// The connections that carry the functions; SQLite drops an entry when it
// closes the connection (the backup closes and reopens it).
QHash<sqlite3*, EstadoConexao*>& estados() {
    static QHash<sqlite3*, EstadoConexao*> e;
    return e;
}

void apagaEstado(void* p) {
    auto* estado = static_cast<EstadoConexao*>(p);
    for (auto it = estados().begin(); it != estados().end();) {
        if (it.value() == estado)
            it = estados().erase(it);
        else
            ++it;
    }
    delete estado;
}

void saldoCorridoSql(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* e = static_cast<EstadoConexao*>(sqlite3_user_data(ctx));
    const SaldoCorrido alvo{sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), 0};
    const auto igual = [&](const SaldoCorrido& s) { return s.pedido == alvo.pedido && s.produto == alvo.produto; };
    const auto& v = e->saldos;
    size_t i = e->dica;
    if (i >= v.size() || !igual(v[i])) {
        const auto it = std::lower_bound(v.begin(), v.end(), alvo, [](const SaldoCorrido& a, const SaldoCorrido& b) {
            return a.pedido != b.pedido ? a.pedido < b.pedido : a.produto < b.produto;
        });
        if (it == v.end() || !igual(*it)) {
            sqlite3_result_null(ctx);
            return;
        }
        i = size_t(it - v.begin());
    }
    e->dica = i + 1;
    sqlite3_result_int64(ctx, v[i].bruto);
}

sqlite3* handleDe(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

// Registered once per connection handle: redefining a function while a
// staged read still runs on the handle would be refused.
EstadoConexao* registraFuncao(const QSqlDatabase& db, QString* erro) {
    sqlite3* h = handleDe(db);
    if (!h) {
        if (erro)
            *erro = QStringLiteral("Banco de dados local não está aberto");
        return nullptr;
    }
    if (EstadoConexao* e = estados().value(h))
        return e;
    auto* e = new EstadoConexao;
    estados().insert(h, e);
    // The destructor rides on the function that holds the state; SQLite also
    // calls it when the registration fails.
    if (sqlite3_create_function_v2(h, "tv_saldo_corrido", 2, SQLITE_UTF8, e, &saldoCorridoSql, nullptr, nullptr,
                                   &apagaEstado) != SQLITE_OK ||
        sqlite3_create_function_v2(h, "tv_total_item", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &totalItemSql, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(h, "tv_saldo_percurso", 9, SQLITE_UTF8, e, nullptr, &percursoPasso, &percursoFim,
                                   nullptr) != SQLITE_OK) {
        if (erro)
            *erro = QString::fromUtf8(sqlite3_errmsg(h));
        estados().remove(h);
        return nullptr;
    }
    return e;
}

QString textoTaxa(Currency t) { return QString::number(t.toDouble(), 'g', 15); }

void defineErro(QString* erro, const QString& texto) {
    if (erro)
        *erro = texto;
}

Currency moeda(const QVariant& v) { return Currency::deDouble(v.toDouble()); }

// The stored statement's inner select. Of several item rows of one product in
// an order, max(prod.CODIGO) makes the database take the bare columns from
// the newest row, so the rows summed and the rows listed are the same ones.
QString selectInterno(const QString& descMax, const QString& taxa, const QString& filtro) {
    return QStringLiteral(
               "       Select ped.CODIGO_PED Pedido,ped.DATA_PED Data,\r\n"
               "              prod.CODPRO_PED Produto, descricao,prod.COMPL_PED Complemento,\r\n"
               "             prod.QTDE_PED  Qtd,prod.PRVEN_PED Preco_de_Venda,\r\n"
               "             prod.VRUNIT_PED Valor_Unitario,\r\n"
               "             cast((prod.QTDE_PED * prod.VRUNIT_PED) as real) valorVenda,\r\n"
               "             cast((prod.QTDE_PED*((prod.VRUNIT_PED-prod.PRVEN_PED)+prod.ACREC_PED)) as real)Acrescimo,\r\n"
               "             prod.DESC_PED   Desconto,\r\n"
               "             prod.DESC_P_PED,\r\n"
               "             ") +
           descMax +
           QStringLiteral(
               ",\r\n"
               "              cast(((((prod.QTDE_PED*prod.VRUNIT_PED)-(prod.QTDE_PED*prod.PRVEN_PED))+prod.ACREC_PED) ) * ") +
           taxa +
           QStringLiteral(
               " as real) SaldoCalc,\r\n"
               "             max(prod.CODIGO) Item\r\n"
               "       from  pedidos ped\r\n"
               "       inner join PEDPROD prod on prod.CODIGO_PED = ped.CODIGO_PED\r\n"
               "       inner join ITEM i on i.CODITEM = prod.CODPRO_PED\r\n") +
           filtro +
           QStringLiteral(
               "       group by ped.CODIGO_PED,prod.CODPRO_PED\r\n"
               "\r\n"
               "      order by ped.CODIGO_PED,prod.CODPRO_PED\r\n");
}

const QString kSelectExterno = QStringLiteral(
    " select pedido,data ,produto,descricao,Complemento,  cast(Qtd as REAL) QTD,\r\n"
    " Preco_de_Venda  Preco_de_Venda,\r\n"
    " Valor_Unitario  Valor_Unitario,\r\n"
    " valorVenda   valorVenda,\r\n"
    " Acrescimo  Acrescimo,\r\n"
    " DESC_P_PED,\r\n"
    " DESC_MAX,\r\n"
    " SaldoCalc  Saldo,\r\n"
    "  Desconto\r\n"
    "\r\n"
    " from (\r\n");

// A number as SQLite's arithmetic holds it: NULL, a 64-bit integer, or a
// double. The statement's item amount is worked out with the same types and
// the same order of operations, so it is the very double the SQL gives.
struct Num {
    enum Tipo : char { Nulo, Inteiro, Real } tipo = Nulo;
    qint64 i = 0;
    double d = 0;
    double real() const { return tipo == Inteiro ? double(i) : d; }
};

Num numDe(sqlite3_value* v) {
    Num n;
    int t = sqlite3_value_type(v);
    if (t == SQLITE_TEXT || t == SQLITE_BLOB)
        t = sqlite3_value_numeric_type(v);
    switch (t) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        n.tipo = Num::Inteiro;
        n.i = sqlite3_value_int64(v);
        break;
    default:
        n.tipo = Num::Real;
        n.d = sqlite3_value_double(v);
        break;
    }
    return n;
}

Num numReal(double d) {
    Num n;
    n.tipo = Num::Real;
    n.d = d;
    return n;
}

// Integer operations that overflow go on in doubles, as SQLite's do.
Num mul(const Num& a, const Num& b) {
    if (a.tipo == Num::Nulo || b.tipo == Num::Nulo)
        return {};
    if (a.tipo == Num::Inteiro && b.tipo == Num::Inteiro) {
        Num r;
        if (!__builtin_mul_overflow(a.i, b.i, &r.i)) {
            r.tipo = Num::Inteiro;
            return r;
        }
    }
    return numReal(a.real() * b.real());
}

Num soma(const Num& a, const Num& b, bool subtrai) {
    if (a.tipo == Num::Nulo || b.tipo == Num::Nulo)
        return {};
    if (a.tipo == Num::Inteiro && b.tipo == Num::Inteiro) {
        Num r;
        if (!(subtrai ? __builtin_sub_overflow(a.i, b.i, &r.i) : __builtin_add_overflow(a.i, b.i, &r.i))) {
            r.tipo = Num::Inteiro;
            return r;
        }
    }
    return numReal(subtrai ? a.real() - b.real() : a.real() + b.real());
}

// A group-by value: numbers compare by value (2 and 2.0 are one group), text
// by its bytes (kept aside, in the group's list), NULL with NULL.
struct ValorChave {
    int tipo = SQLITE_NULL;  // SQLITE_NULL, SQLITE_FLOAT for any number, SQLITE_TEXT
    double numero = 0;       // the number, or the text's place in the list
};

ValorChave chaveDe(sqlite3_value* v, std::vector<QByteArray>& textos) {
    ValorChave k;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        k.tipo = SQLITE_FLOAT;
        k.numero = sqlite3_value_double(v);
        break;
    default:
        k.tipo = SQLITE_TEXT;
        k.numero = double(textos.size());
        textos.emplace_back(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        break;
    }
    return k;
}

bool iguais(const ValorChave& a, const ValorChave& b, const std::vector<QByteArray>& textos) {
    if (a.tipo != b.tipo)
        return false;
    if (a.tipo == SQLITE_TEXT)
        return textos[size_t(a.numero)] == textos[size_t(b.numero)];
    return a.numero == b.numero;
}

// A code as the joins compare it with an INTEGER key: a whole number, or none.
std::optional<qint64> codigoDe(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v);
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (d == std::trunc(d) && std::fabs(d) < 9.2e18)
            return qint64(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The product of a run of item rows, as the grouping compares it.
struct ChaveProduto {
    int tipo = SQLITE_NULL;  // SQLITE_NULL, SQLITE_FLOAT for any number, SQLITE_TEXT
    double numero = 0;
    QByteArray texto;
};

ChaveProduto produtoDe(sqlite3_value* v) {
    ChaveProduto k;
    k.tipo = sqlite3_value_type(v);
    if (k.tipo == SQLITE_INTEGER || k.tipo == SQLITE_FLOAT) {
        k.tipo = SQLITE_FLOAT;
        k.numero = sqlite3_value_double(v);
    } else if (k.tipo != SQLITE_NULL) {
        k.tipo = SQLITE_TEXT;
        k.texto = QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    }
    return k;
}

// Where `v` sorts against `k` in the database's order (NULL, numbers, text).
int comparaProduto(sqlite3_value* v, const ChaveProduto& k) {
    int tipo = sqlite3_value_type(v);
    if (tipo == SQLITE_INTEGER)
        tipo = SQLITE_FLOAT;
    else if (tipo == SQLITE_BLOB)
        tipo = SQLITE_TEXT;
    const auto posicao = [](int t) { return t == SQLITE_NULL ? 0 : t == SQLITE_FLOAT ? 1 : 2; };
    if (tipo != k.tipo)
        return posicao(tipo) < posicao(k.tipo) ? -1 : 1;
    if (tipo == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        return d < k.numero ? -1 : d > k.numero ? 1 : 0;
    }
    if (tipo == SQLITE_TEXT) {
        const QByteArrayView t(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        const int c = std::memcmp(t.data(), k.texto.constData(), size_t(std::min(t.size(), k.texto.size())));
        return c != 0 ? c : t.size() < k.texto.size() ? -1 : t.size() > k.texto.size() ? 1 : 0;
    }
    return 0;
}

// Which item rows of one order and product are statement rows: the newest
// of them, or (previous balance) the newest of each distinct quantity, unit
// price, discount value and discount percentage.
enum class Agrupamento { PedidoProduto, Anterior };

// One item row as the balance reads it.
struct LinhaItem {
    qint64 codigo = 0;
    Num qtde, unitario, tabela, acrescimo;
    double descP = 0;
    ValorChave chave[4];  // QTDE_PED, VRUNIT_PED, DESC_PED, DESC_P_PED (previous balance only)
};

// The columns of the walk, in this order.
enum Coluna { cPedido, cProduto, cCodigo, cQtde, cUnitario, cTabela, cAcrescimo, cDescP, cDescPed, kColunas };
const QString kColunasPercurso = QStringLiteral(
    "ped.CODIGO_PED, prod.CODPRO_PED, prod.CODIGO, prod.QTDE_PED, prod.VRUNIT_PED, prod.PRVEN_PED,\r\n"
    "       prod.ACREC_PED, prod.DESC_P_PED, prod.DESC_PED");
// The orders by number (their table, not the date index), each order's items
// from the index on PEDPROD (CODIGO_PED, CODPRO_PED, amounts): the rows come
// by order and product, and the item table itself is never visited.
const QString kFromPercurso = QStringLiteral(
    "  from PEDIDOS ped not indexed\r\n"
    "  cross join PEDPROD prod on prod.CODIGO_PED = ped.CODIGO_PED\r\n");
const QString kFromOrdenado = QStringLiteral(
    "  from PEDIDOS ped\r\n"
    "  inner join PEDPROD prod on prod.CODIGO_PED = ped.CODIGO_PED\r\n");

// The movement of one statement row, in ten-thousandths: the item's own
// amount ((Q×U − Q×T) + surcharge) × rate as the SQL statement yields it,
// less the discount above the product maximum.
bool movimentoItem(const LinhaItem& l, double descMax, const Num& taxa, qint64* r) {
    const Num calc = mul(soma(soma(mul(l.qtde, l.unitario), mul(l.qtde, l.tabela), true), l.acrescimo, false), taxa);
    LinhaSaldo s;
    if (!moedaDe(calc.tipo == Num::Nulo ? 0.0 : calc.real(), &s.saldoCalc) ||
        !moedaDe(l.qtde.tipo == Num::Nulo ? 0.0 : l.qtde.real(), &s.quantidade) ||
        !moedaDe(l.unitario.tipo == Num::Nulo ? 0.0 : l.unitario.real(), &s.valorUnitario))
        return false;
    // Without a discount percentage the rule spends nothing; it only works
    // out Q × U, which then must fit the money type. Well inside the limit
    // that needs no exact product (the exact one divides 128-bit numbers).
    if (!(l.descP > 0)) {
        const __int128 p = __int128(s.quantidade.bruto()) * s.valorUnitario.bruto();
        const __int128 folga = __int128(INT64_MAX) * (Currency::kEscala - 1);
        if (p < folga && p > -folga) {
            *r = s.saldoCalc.bruto();
            return true;
        }
    }
    if (!moedaDe(l.descP, &s.descontoPerc) || !moedaDe(descMax, &s.descMax))
        return false;
    try {
        *r = movimentoLinha(s).bruto();
    } catch (const ErroMoeda&) {
        return false;
    }
    return true;
}

// Groups the item rows as they come (each order's rows together, by product)
// and hands each statement row's movement on. Items whose product left ITEM
// are no statement rows.
class Percurso {
public:
    using Movimento = std::function<bool(qint64 pedido, qint64 produto, qint64 movimento)>;
    enum Resultado { Segue, ForaDeOrdem, Parou };

    Percurso(const QHash<qint64, double>& maximos, const QHash<QByteArray, double>& maximosTexto, Num taxa,
             bool porChave, Movimento f)
        : maximos_(maximos), maximosTexto_(maximosTexto), taxa_(taxa), porChave_(porChave), f_(std::move(f)) {}

    Resultado linha(sqlite3_value** v) {
        const qint64 ped = sqlite3_value_int64(v[cPedido]);
        if (grupo_.empty() || ped != pedido_ || comparaProduto(v[cProduto], produto_) != 0) {
            // A group left behind must not come back: the rows come by order
            // and product.
            if (!grupo_.empty() && (ped < pedido_ || (ped == pedido_ && comparaProduto(v[cProduto], produto_) < 0)))
                return ForaDeOrdem;
            if (!fecha())
                return Parou;
            pedido_ = ped;
            produto_ = produtoDe(v[cProduto]);
            // The product as a number, as the grid's statement hands it over.
            idProduto_ = sqlite3_value_int64(v[cProduto]);
            maximo_.reset();
            if (const auto c = codigoDe(v[cProduto])) {
                if (const auto m = maximos_.constFind(*c); m != maximos_.constEnd())
                    maximo_ = m.value();
            } else if (produto_.tipo == SQLITE_TEXT) {
                if (const auto m = maximosTexto_.constFind(produto_.texto); m != maximosTexto_.constEnd())
                    maximo_ = m.value();
            }
        }
        if (!maximo_) {
            grupo_.push_back({});  // keeps the group open; nothing of it counts
            grupo_.back().codigo = sqlite3_value_int64(v[cCodigo]);
            return Segue;
        }
        LinhaItem l;
        l.codigo = sqlite3_value_int64(v[cCodigo]);
        l.qtde = numDe(v[cQtde]);
        l.unitario = numDe(v[cUnitario]);
        l.tabela = numDe(v[cTabela]);
        l.acrescimo = numDe(v[cAcrescimo]);
        l.descP = sqlite3_value_double(v[cDescP]);
        if (porChave_) {
            l.chave[0] = chaveDe(v[cQtde], textos_);
            l.chave[1] = chaveDe(v[cUnitario], textos_);
            l.chave[2] = chaveDe(v[cDescPed], textos_);
            l.chave[3] = chaveDe(v[cDescP], textos_);
        }
        grupo_.push_back(l);
        return Segue;
    }

    // The last group; false when stopped.
    bool fecha() {
        if (grupo_.empty())
            return true;
        if (maximo_) {
            for (size_t i = 0; i < grupo_.size(); ++i) {
                // The statement row of a set of rows is its newest one.
                bool ultimo = true;
                for (size_t j = 0; j < grupo_.size() && ultimo; ++j) {
                    if (j == i || grupo_[j].codigo < grupo_[i].codigo)
                        continue;
                    bool mesmaChave = true;
                    for (int k = 0; porChave_ && k < 4 && mesmaChave; ++k)
                        mesmaChave = iguais(grupo_[j].chave[k], grupo_[i].chave[k], textos_);
                    ultimo = !mesmaChave;
                }
                if (!ultimo)
                    continue;
                qint64 mov;
                if (!movimentoItem(grupo_[i], *maximo_, taxa_, &mov)) {
                    erroMoeda_ = true;
                    return false;
                }
                if (!f_(pedido_, idProduto_, mov)) {
                    parou_ = true;
                    return false;
                }
            }
        }
        grupo_.clear();
        textos_.clear();
        return true;
    }

    bool erroMoeda() const { return erroMoeda_; }
    bool parou() const { return parou_; }  // by the receiver, which reported why

private:
    const QHash<qint64, double>& maximos_;
    const QHash<QByteArray, double>& maximosTexto_;
    const Num taxa_;
    const bool porChave_;
    Movimento f_;
    std::vector<LinhaItem> grupo_;   // the rows of the current order and product
    std::vector<QByteArray> textos_;  // text values of their keys
    qint64 pedido_ = 0;
    ChaveProduto produto_;
    qint64 idProduto_ = 0;
    std::optional<double> maximo_;  // none: the product left ITEM
    bool erroMoeda_ = false;
    bool parou_ = false;
};

const char* const kForaDeOrdem = "tv_saldo_percurso: fora de ordem";

// The walk inside the statement: SQLite hands each row's values straight
// over, without an API call per column.
void percursoPasso(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* e = static_cast<EstadoConexao*>(sqlite3_user_data(ctx));
    if (argc != kColunas || !e->percurso) {
        sqlite3_result_error(ctx, "tv_saldo_percurso: sem percurso", -1);
        return;
    }
    switch (e->percurso->linha(argv)) {
    case Percurso::Segue:
        return;
    case Percurso::ForaDeOrdem:
        sqlite3_result_error(ctx, kForaDeOrdem, -1);
        return;
    case Percurso::Parou:
        sqlite3_result_error(ctx, "tv_saldo_percurso: parou", -1);
        return;
    }
}

void percursoFim(sqlite3_context* ctx) { sqlite3_result_null(ctx); }

class Instrucao {
public:
    Instrucao(sqlite3* h, const QString& sql) {
        const QByteArray t = sql.toUtf8();
        rc_ = sqlite3_prepare_v2(h, t.constData(), int(t.size()), &st_, nullptr);
    }
    ~Instrucao() { sqlite3_finalize(st_); }
    Instrucao(const Instrucao&) = delete;
    Instrucao& operator=(const Instrucao&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && st_; }
    sqlite3_stmt* st() const { return st_; }
    // Binds in order: whole numbers as integers, anything else as text.
    bool liga(const QVariantList& valores) {
        for (int i = 0; i < valores.size(); ++i) {
            const QVariant& v = valores.at(i);
            int rc;
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                rc = sqlite3_bind_int64(st_, i + 1, v.toLongLong());
            else {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(st_, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK)
                return false;
        }
        return true;
    }

private:
    sqlite3_stmt* st_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

QString erroSqlite(sqlite3* h) { return QString::fromUtf8(sqlite3_errmsg(h)); }

// DESC_MAX by product; a code that is text (never a number) joins by its text.
struct Maximos {
    QHash<qint64, double> numeros;
    QHash<QByteArray, double> textos;
};

bool carregaMaximos(sqlite3* h, bool temDescMax, Maximos* m, QString* erro) {
    Instrucao q(h, temDescMax ? QStringLiteral("select CODITEM, DESC_MAX from ITEM")
                              : QStringLiteral("select CODITEM, 0 from ITEM"));
    if (!q.ok()) {
        defineErro(erro, erroSqlite(h));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(q.st())) == SQLITE_ROW) {
        sqlite3_value* c = sqlite3_column_value(q.st(), 0);
        if (const auto n = codigoDe(c))
            m->numeros.insert(*n, sqlite3_column_double(q.st(), 1));
        else if (sqlite3_value_type(c) == SQLITE_TEXT)
            m->textos.insert(produtoDe(c).texto, sqlite3_column_double(q.st(), 1));
    }
    if (rc != SQLITE_DONE) {
        defineErro(erro, erroSqlite(h));
        return false;
    }
    return true;
}

// Walks the statement rows of the orders `filtro` selects (a condition on
// ped, its values in `valores`), handing each row's order, product and
// movement to `f` (false stops the walk), by order and product. It reads
// the item index alone and works each row out here: the same rows and the
// same rule as the listing statements, without a join per row. The rows go
// through an aggregate inside the statement; should the database ever hand
// them in another order, `reinicia` forgets what `f` got and they are read
// again, sorted.
bool percorre(const QSqlDatabase& db, Currency taxa, bool temDescMax, Agrupamento ag, const QString& filtro,
              const QVariantList& valores, const Percurso::Movimento& f, const std::function<void()>& reinicia,
              QString* erro, const Maximos* lidos = nullptr) {
    sqlite3* h = handleDe(db);
    EstadoConexao* estado = registraFuncao(db, erro);
    if (!h || !estado)
        return false;
    // A walk in slices reads the maximums once for all of them.
    Maximos proprios;
    if (!lidos && !carregaMaximos(h, temDescMax, &proprios, erro))
        return false;
    const QHash<qint64, double>& maximos = lidos ? lidos->numeros : proprios.numeros;
    const QHash<QByteArray, double>& maximosTexto = lidos ? lidos->textos : proprios.textos;
    // The rate as the statement's literal reads it: "1" is an integer there.
    const QString textoT = textoTaxa(taxa);
    Num numTaxa;
    bool inteira = false;
    const qint64 taxaInteira = textoT.toLongLong(&inteira);
    if (inteira) {
        numTaxa.tipo = Num::Inteiro;
        numTaxa.i = taxaInteira;
    } else {
        numTaxa = numReal(textoT.toDouble());
    }
    const QString onde = filtro.isEmpty() ? QString() : QStringLiteral("  where ") + filtro + QStringLiteral("\r\n");
    const auto conclui = [&](Percurso& p, bool ok) {
        if (ok && p.fecha())
            return true;
        if (p.erroMoeda())
            defineErro(erro, QString::fromUtf8(kForaDoLimite));
        else if (!p.parou())
            defineErro(erro, erroSqlite(h));
        return false;
    };

    {
        Percurso p(maximos, maximosTexto, numTaxa, ag == Agrupamento::Anterior, f);
        Instrucao q(h, QStringLiteral("select tv_saldo_percurso(") + kColunasPercurso + QStringLiteral(")\r\n") +
                           kFromPercurso + onde);
        if (!q.ok() || !q.liga(valores)) {
            defineErro(erro, erroSqlite(h));
            return false;
        }
        estado->percurso = &p;
        const int rc = sqlite3_step(q.st());
        estado->percurso = nullptr;
        if (rc == SQLITE_ROW)
            return conclui(p, true);
        if (qstrcmp(sqlite3_errmsg(h), kForaDeOrdem) != 0)
            return conclui(p, false);
    }
    reinicia();
    Percurso p(maximos, maximosTexto, numTaxa, ag == Agrupamento::Anterior, f);
    Instrucao q(h, QStringLiteral("select ") + kColunasPercurso + QStringLiteral("\r\n") + kFromOrdenado + onde +
                       QStringLiteral("  order by ped.CODIGO_PED, prod.CODPRO_PED"));
    if (!q.ok() || !q.liga(valores)) {
        defineErro(erro, erroSqlite(h));
        return false;
    }
    sqlite3_stmt* st = q.st();
    sqlite3_value* v[kColunas];
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int c = 0; c < kColunas; ++c)
            v[c] = sqlite3_column_value(st, c);
        if (p.linha(v) != Percurso::Segue)
            return conclui(p, false);
    }
    return conclui(p, rc == SQLITE_DONE);
}

bool leLinhas(QSqlQuery& q, QList<LinhaExtratoSaldo>* r, QString* erro) {
    try {
        while (q.next()) {
            LinhaExtratoSaldo l;
            l.pedido = q.value(0).toLongLong();
            l.data = q.value(1).toString();
            l.produto = q.value(2).toLongLong();
            l.descricao = q.value(3).toString();
            l.complemento = q.value(4).toString();
            l.saldo.quantidade = moeda(q.value(5));
            l.precoTabela = moeda(q.value(6));
            l.saldo.valorUnitario = moeda(q.value(7));
            l.valorVenda = moeda(q.value(8));
            l.acrescimo = moeda(q.value(9));
            l.saldo.descontoPerc = moeda(q.value(10));
            l.saldo.descMax = moeda(q.value(11));
            l.saldo.saldoCalc = moeda(q.value(12));
            l.desconto = moeda(q.value(13));
            r->append(l);
        }
    } catch (const ErroMoeda&) {
        defineErro(erro, QStringLiteral("Valor fora do limite do tipo moeda no cálculo do saldo"));
        return false;
    }
    if (q.lastError().isValid()) {
        defineErro(erro, textoErroSql(q.lastError()));
        return false;
    }
    return true;
}

}  // namespace

SaldoRepositorio::SaldoRepositorio(QSqlDatabase db, Currency taxa) : db_(std::move(db)), taxa_(taxa) {}

bool SaldoRepositorio::registraFuncoes(const QSqlDatabase& db, QString* erro) {
    return registraFuncao(db, erro) != nullptr;
}

void SaldoRepositorio::defineTaxa(Currency taxa) {
    if (taxa != taxa_)
        invalida();
    taxa_ = taxa;
}

bool SaldoRepositorio::itemTemDescMax() const {
    return db_.record(QStringLiteral("ITEM")).contains(QStringLiteral("DESC_MAX"));
}

bool SaldoRepositorio::linhas(QList<LinhaExtratoSaldo>* r, QString* erro) const {
    r->clear();
    const QString sql = kSelectExterno +
                        selectInterno(itemTemDescMax() ? QStringLiteral("i.DESC_MAX") : QStringLiteral("0 DESC_MAX"),
                                      textoTaxa(taxa_), {}) +
                        QStringLiteral(" )U");
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        defineErro(erro, textoErroSql(q.lastError()));
        return false;
    }
    return leLinhas(q, r, erro);
}

namespace {

// The sum of the statement rows of the orders `filtro` selects.
bool somaLinhas(const QSqlDatabase& db, Currency taxa, bool temDescMax, bool porChaveAnterior, const QString& filtro,
                const QVariantList& valores, const Maximos* maximos, Currency* r, QString* erro) {
    Currency total;
    const bool ok = percorre(
        db, taxa, temDescMax, porChaveAnterior ? Agrupamento::Anterior : Agrupamento::PedidoProduto, filtro, valores,
        [&](qint64, qint64, qint64 mov) {
            const auto t = Currency::trySoma(total, Currency::deBruto(mov));
            if (!t) {
                defineErro(erro, QString::fromUtf8(kForaDoLimite));
                return false;
            }
            total = *t;
            return true;
        },
        [&] { total = Currency(); }, erro, maximos);
    if (ok)
        *r = total;
    return ok;
}

}  // namespace

bool SaldoRepositorio::somaGrupos(bool porChaveAnterior, const QString& filtro, const QVariantList& valores,
                                  Currency* r, QString* erro) const {
    return somaLinhas(db_, taxa_, itemTemDescMax(), porChaveAnterior, filtro, valores, nullptr, r, erro);
}

// The sum of every order worked out a slice of orders at a time.
struct SaldoRepositorio::Adiantamento {
    VersaoDados versao;  // the local data the partial sum belongs to
    bool temDescMax = false;
    Maximos maximos;
    FatiasPedidos fatias;
    Currency parcial;
};

SaldoRepositorio::~SaldoRepositorio() = default;

bool SaldoRepositorio::somaGuardadaAtual() const {
    VersaoDados v;
    return cacheValido_ && versaoDados(db_, &v) && v == versaoCache_;
}

void SaldoRepositorio::invalida() {
    cacheValido_ = false;
    adianta_.reset();
}

bool SaldoRepositorio::etapaAdiantada(int pedidos, QString* erro) {
    Adiantamento& a = *adianta_;
    if (!a.fatias.avanca(db_, pedidos, erro))
        return false;
    QStringList condicoes;
    QVariantList valores;
    a.fatias.condicoes(QStringLiteral("ped.CODIGO_PED"), &condicoes, &valores);
    Currency fatia;
    if (!somaLinhas(db_, taxa_, a.temDescMax, false, condicoes.join(QStringLiteral(" and ")), valores, &a.maximos,
                    &fatia, erro))
        return false;
    const auto t = Currency::trySoma(a.parcial, fatia);
    if (!t) {
        defineErro(erro, QString::fromUtf8(kForaDoLimite));
        return false;
    }
    a.parcial = *t;
    return true;
}

bool SaldoRepositorio::adiantaSoma(int pedidosPorEtapa) {
    VersaoDados v;
    if (!versaoDados(db_, &v) || (cacheValido_ && v == versaoCache_)) {
        adianta_.reset();
        return false;
    }
    if (!adianta_ || adianta_->versao != v) {
        // The maximums are read once, as a step of their own.
        auto a = std::make_unique<Adiantamento>();
        a->versao = v;
        a->temDescMax = itemTemDescMax();
        if (!carregaMaximos(handleDe(db_), a->temDescMax, &a->maximos, nullptr)) {
            adianta_.reset();
            return false;
        }
        adianta_ = std::move(a);
        return true;
    }
    // Errors are left to the computation that needs the sum: it reports them.
    if (!etapaAdiantada(std::max(pedidosPorEtapa, 1), nullptr)) {
        adianta_.reset();
        return false;
    }
    if (!adianta_->fatias.ultima())
        return true;
    somaCache_ = adianta_->parcial;
    versaoCache_ = v;
    cacheValido_ = true;
    adianta_.reset();
    return false;
}

bool SaldoRepositorio::CalculaSaldo2(Currency* saldo, QString* erro, qint64 semPedido) {
    ultimoDoCache_ = false;
    VersaoDados v;
    if (!versaoDados(db_, &v, erro))
        return false;
    Currency total;
    if (cacheValido_ && v == versaoCache_) {
        total = somaCache_;
        ultimoDoCache_ = true;
    } else if (adianta_ && adianta_->versao == v) {
        // The work ahead stopped short: only what it left is summed now.
        cacheValido_ = false;
        const bool ok = etapaAdiantada(0, erro);
        total = adianta_->parcial;
        adianta_.reset();
        if (!ok)
            return false;
        somaCache_ = total;
        versaoCache_ = v;
        cacheValido_ = true;
    } else {
        cacheValido_ = false;
        adianta_.reset();
        if (!somaGrupos(false, {}, {}, &total, erro))
            return false;
        somaCache_ = total;
        versaoCache_ = v;
        cacheValido_ = true;
    }
    if (semPedido > 0) {
        Currency doPedido;
        if (!somaGrupos(false, QStringLiteral("ped.CODIGO_PED = ?"), {semPedido}, &doPedido, erro))
            return false;
        const auto resto = Currency::tryDiferenca(total, doPedido);
        if (!resto) {
            defineErro(erro, QStringLiteral("Valor fora do limite do tipo moeda no cálculo do saldo"));
            return false;
        }
        total = *resto;
    }
    *saldo = naoNegativo(total);
    return true;
}

bool SaldoRepositorio::calculaSaldoCredito(qint64 pedidoEmEdicao, QList<ItemSaldoTela> itens,
                                           std::optional<qint64> codProAtual, Currency* saldo, QString* erro) {
    Currency r;
    if (!CalculaSaldo2(&r, erro, pedidoEmEdicao))
        return false;
    const bool temDescMax = itemTemDescMax();
    QSqlQuery q(db_);
    if (!q.prepare(temDescMax ? QStringLiteral("select DESC_MAX from ITEM where CODITEM = ?")
                              : QStringLiteral("select 0 from ITEM where CODITEM = ?"))) {
        defineErro(erro, textoErroSql(q.lastError()));
        return false;
    }
    try {
        for (ItemSaldoTela& it : itens) {
            if (it.descMax)
                continue;
            q.addBindValue(it.produto);
            if (!q.exec()) {
                defineErro(erro, textoErroSql(q.lastError()));
                return false;
            }
            if (q.next())
                it.descMax = moeda(q.value(0));
            q.finish();
        }
        *saldo = tv::calculaSaldoCredito(r, itens, codProAtual);
    } catch (const ErroMoeda&) {
        defineErro(erro, QStringLiteral("Valor fora do limite do tipo moeda no cálculo do saldo"));
        return false;
    }
    return true;
}

bool SaldoRepositorio::saldoAnterior(const QString& limite, Currency* saldo, QString* erro) const {
    // One row per distinct order, product, quantity, unit price and discount.
    return somaGrupos(true, QStringLiteral("ped.DATA_PED <= ?"), {limite}, saldo, erro);
}

namespace {
QString sqlPeriodo(const QString& descMax, const QString& taxa, const QString& inicio, const QString& fim,
                   QVariantList* valores) {
    QString filtro;
    if (!inicio.trimmed().isEmpty() && !fim.trimmed().isEmpty()) {
        filtro = QStringLiteral("              where DATA_PED between ? AND ?\r\n");
        *valores = {inicio, fim};
    }
    // The report's surcharge column: Q × (U − T) + the item's surcharge.
    QString interno = selectInterno(descMax, taxa, filtro);
    interno.replace(
        QStringLiteral("cast((prod.QTDE_PED*((prod.VRUNIT_PED-prod.PRVEN_PED)+prod.ACREC_PED)) as real)Acrescimo"),
        QStringLiteral("cast(((prod.QTDE_PED*(prod.VRUNIT_PED-prod.PRVEN_PED)+prod.ACREC_PED)) as real)Acrescimo"));
    return kSelectExterno + interno + QStringLiteral(" )U");
}
}  // namespace

bool SaldoRepositorio::linhasPeriodo(const QString& inicio, const QString& fim, QList<LinhaExtratoSaldo>* r,
                                     QString* erro) const {
    r->clear();
    QVariantList valores;
    const QString sql =
        sqlPeriodo(itemTemDescMax() ? QStringLiteral("i.DESC_MAX") : QStringLiteral("0 DESC_MAX"), textoTaxa(taxa_),
                   inicio, fim, &valores);
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        defineErro(erro, textoErroSql(q.lastError()));
        return false;
    }
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        defineErro(erro, textoErroSql(q.lastError()));
        return false;
    }
    return leLinhas(q, r, erro);
}

bool SaldoRepositorio::gradePeriodo(const QString& inicio, const QString& fim, Currency anterior, GradeSaldo* g,
                                    QString* erro) const {
    EstadoConexao* estado = registraFuncao(db_, erro);
    if (!estado)
        return false;
    QVariantList datas;
    const QString periodo =
        sqlPeriodo(itemTemDescMax() ? QStringLiteral("i.DESC_MAX") : QStringLiteral("0 DESC_MAX"), textoTaxa(taxa_),
                   inicio, fim, &datas);
    // The running balance, walked here over the period's statement rows in
    // their order: the previous balance plus each row's movement.
    std::vector<SaldoCorrido> saldos;
    Currency corrente = anterior;
    const bool ok = percorre(
        db_, taxa_, itemTemDescMax(), Agrupamento::PedidoProduto,
        datas.isEmpty() ? QString() : QStringLiteral("ped.DATA_PED between ? AND ?"), datas,
        [&](qint64 pedido, qint64 produto, qint64 mov) {
            const auto t = Currency::trySoma(corrente, Currency::deBruto(mov));
            if (!t) {
                defineErro(erro, QString::fromUtf8(kForaDoLimite));
                return false;
            }
            corrente = *t;
            saldos.push_back({pedido, produto, corrente.bruto()});
            return true;
        },
        [&] {
            saldos.clear();
            corrente = anterior;
        },
        erro);
    if (!ok)
        return false;
    g->linhas = qsizetype(saldos.size());
    g->saldoFinal = corrente;
    // The grid looks each row's balance up; it reads its rows right after.
    estado->saldos = std::move(saldos);
    estado->dica = 0;
    g->sql = QStringLiteral(
                 "select pedido, data, produto, descricao, Complemento, QTD, Preco_de_Venda, Valor_Unitario,\r\n"
                 "  valorVenda, Acrescimo, Desconto,\r\n"
                 "  tv_total_item(QTD, Valor_Unitario, Acrescimo, Desconto) totalItem,\r\n"
                 "  Saldo SaldoCalc,\r\n"
                 "  tv_saldo_corrido(pedido, produto) / 10000.0 Saldo,\r\n"
                 "  tv_saldo_corrido(pedido, produto) SaldoBruto\r\n"
                 "from (\r\n") +
             periodo + QStringLiteral("\r\n) R\r\norder by pedido, produto");
    g->valores = datas;
    return true;
}

}  // namespace tv
