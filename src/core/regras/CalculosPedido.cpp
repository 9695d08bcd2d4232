#include "core/regras/CalculosPedido.h"

#include <cmath>
#include <exception>

#include "core/regras/NumberFormat.h"
#include "core/regras/uMetodosUteis.h"

namespace tv {

namespace {

const Currency kZero;
const Currency kUm = Currency::deBruto(10000);
const Currency kCem = Currency::deBruto(1000000);
const Currency kCentavo = Currency::deBruto(100);

double dbl(Currency v) { return v.toDouble(); }
Currency m(double v) { return Currency::deDouble(v); }

// A field text read back as the screen reads it.
Currency leTexto(const QString& t) {
    const auto v = LeMoeda(RetiraPontos(t));
    if (!v)
        throw ErroMoeda(QStringLiteral("'%1' não é um valor válido").arg(t).toStdString());
    return *v;
}

// U × Q as the screen computes it: the two fields read as floating numbers.
double uq(const CamposItem& c) { return dbl(c.U) * dbl(c.Q); }

// The amount routines over a floating intermediate result, as the money type.
// For ordinary magnitudes they are computed here without the digit texts the
// routines build; the results are the same (the tests compare both over many
// values, ties included) and an item edit stays within a few microseconds.

constexpr double kLimiteRapido = 1e12;

// ArredondaValor's first step: the value rounded to three decimals, halves
// away from zero, judged on the double's exact binary value. v >= 0.
std::int64_t milesimos(double v) {
    // Away from an integer and from a half, the rounding of the product
    // (a few 1e-8 at most below 1e9) cannot change the answer.
    const double y = v * 1000.0;
    const double piso = std::floor(y);
    const double f = y - piso;
    if (y < 1e9 && f > 1e-4 && f < 1 - 1e-4 && std::fabs(f - 0.5) > 1e-4)
        return static_cast<std::int64_t>(piso) + (f > 0.5 ? 1 : 0);
    std::int64_t k = static_cast<std::int64_t>(std::floor(v * 1000.0));
    // The product was rounded: fma tells on which side of k the exact one lies.
    if (std::fma(v, 1000.0, -static_cast<double>(k)) < 0)
        --k;
    else if (std::fma(v, 1000.0, -static_cast<double>(k + 1)) >= 0)
        ++k;
    if (std::fma(v, 1000.0, -(static_cast<double>(k) + 0.5)) >= 0)
        ++k;
    return k;
}

Currency r2(double v) {
    if (!(std::fabs(v) < kLimiteRapido))
        return m(ArredondaValor(2, v));
    const std::int64_t n = milesimos(std::fabs(v));
    const std::int64_t cents = n / 10 + (n % 10 >= 5 ? 1 : 0);
    return Currency::deBruto(std::signbit(v) ? -cents * 100 : cents * 100);
}

Currency r4(double v) {
    if (!(std::fabs(v) < kLimiteRapido))
        return m(ArredondaValor(4, v));
    const std::int64_t n = milesimos(std::fabs(v));
    return Currency::deBruto(std::signbit(v) ? -n * 10 : n * 10);
}

Currency cut2(double v) {
    if (!bTruncaValores)
        return r2(v);
    if (!(std::fabs(v) < kLimiteRapido))
        return m(TruncaDecimais(2, v));
    // Five decimals fixed by rounding v × 100000 (halves away), then cut to two.
    const std::int64_t k5 = std::llround(std::fabs(v) * 100000.0);
    const std::int64_t cents = k5 / 1000;
    return Currency::deBruto(std::signbit(v) ? -cents * 100 : cents * 100);
}

RespostaItem comErro(RespostaItem r, const QString& prefixo, const std::exception& e) {
    r.aceito = false;
    r.erro = prefixo + QString::fromStdString(e.what());
    return r;
}

// Runs a rule; a failure of the money type becomes the rule's error text.
template <typename F>
RespostaItem protegido(const QString& prefixo, F&& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        return comErro({}, prefixo, e);
    }
}

// Merges what a nested step answered into the rule's answer.
void junta(RespostaItem& r, const RespostaItem& p) {
    for (const QString& msg : p.mensagens)
        if (!r.mensagens.contains(msg))
            r.mensagens.append(msg);
    if (!p.erro.isEmpty() && r.erro.isEmpty())
        r.erro = p.erro;
    if (p.foco != FocoItem::Nenhum)
        r.foco = p.foco;
    r.recalculaSaldo = r.recalculaSaldo || p.recalculaSaldo;
}

void recalcula(RespostaItem& r, CamposItem& c, const ContextoItem& ctx) {
    junta(r, CalculaTotalItemPedido(c, ctx));
}

// D and P capped at the allowance, P from the capped D.
void limitaDesconto(CamposItem& c, const ContextoItem& ctx, Currency base) {
    c.D = descontoPermitido(c, ctx);
    c.P = base > kZero ? r4(dbl(c.D) / dbl(base) * 100.0) : r4(dbl(c.D) * 100.0);
}

}  // namespace

// ---- Reading and forms -----------------------------------------------------

std::optional<Currency> LeValorCampo(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return Currency();
    return LeMoeda(RetiraPontos(texto));
}

std::optional<Currency> LeValorNormalizado(const QString& texto) {
    return LeMoeda(RetiraPontos(FormataValor(texto)));
}

// The field forms below are computed on the count of ten-thousandths; they
// give what the text routines give (the tests hold them to it) at a fraction
// of the cost, which matters because every item edit runs a dozen of them.

Currency norm2(Currency v) {
    // FormataValor reads the shortest text as a double and rounds that double's
    // exact binary value to cents, halves away from zero: only an exact half
    // (…,xx50) can fall either way, by the side the double lies on.
    const std::int64_t b = v.bruto();
    if (b < 0 || b > (std::int64_t{1} << 52))
        return leTexto(FormataValor(FormataMoedaCurta(v)));
    const std::int64_t resto = b % 100;
    std::int64_t cents = b / 100;
    if (resto > 50) {
        ++cents;
    } else if (resto == 50) {
        const double d = static_cast<double>(b) / 10000.0;
        if (std::fma(d, 10000.0, -static_cast<double>(b)) >= 0)
            ++cents;
    }
    return Currency::deBruto(cents * 100);
}

Currency exibe2(Currency v) {
    // "####,##0.00" of the exact decimal: halves away from zero.
    const std::int64_t b = v.bruto();
    if (b == INT64_MIN || b > INT64_MAX - 50)
        return leTexto(FormataNumero(v, kFmtValorCampo));
    const std::int64_t m = b < 0 ? -b : b;
    const std::int64_t r = (m + 50) / 100 * 100;
    return Currency::deBruto(b < 0 ? -r : r);
}

// Four decimals are what the money type holds: the form changes nothing.
Currency exibe4(Currency v) { return v; }
Currency corta2(Currency v) { return cut2(dbl(v)); }
Currency arredonda2(Currency v) { return r2(dbl(v)); }
Currency arredonda4(Currency v) { return r4(dbl(v)); }
Currency cortaReal2(double v) { return cut2(v); }
Currency arredondaReal2(double v) { return r2(v); }
Currency arredondaReal4(double v) { return r4(v); }


// ---- Item pricing ----------------------------------------------------------

Currency PrecoTabela(Currency precoProduto, std::optional<Currency> precoTabelaCliente, bool usaTabelaCliente) {
    return usaTabelaCliente && precoTabelaCliente ? *precoTabelaCliente : precoProduto;
}

Currency valorMaximoDescprod(const CamposItem& c, const ContextoItem& ctx) {
    try {
        return m(dbl(cut2(uq(c))) * dbl(ctx.descMax) / 100.0);
    } catch (const std::exception&) {
        return Currency();
    }
}

Currency descontoPermitido(const CamposItem& c, const ContextoItem& ctx) {
    const Currency M = valorMaximoDescprod(c, ctx);
    return ctx.saldo >= kZero ? M + ctx.saldo : M;
}

RespostaItem CalculaTotalItemPedido(CamposItem& c, const ContextoItem& ctx) {
    return protegido(kErroCalculaTotal, [&] {
        RespostaItem r;
        // Steps 2 to 4 use the unit price as it stands before it is rebuilt.
        const Currency G = r2(uq(c));
        c.P = arredonda4(c.P);
        if (!ctx.copiaFoca) {
            c.D = r2(dbl(G) * dbl(c.P) / 100.0);
        } else if (c.P > kZero) {
            const Currency base = cut2(uq(c));
            c.D = r2(dbl(base) * dbl(c.P) / 100.0);
            if (norm2(c.D) > valorMaximoDescprod(c, ctx) + ctx.saldo)
                limitaDesconto(c, ctx, base);
        }
        // The unit price is never kept on its own terms: table price plus surcharge.
        c.S = arredonda2(m(dbl(c.T) * dbl(c.A) / 100.0));
        c.U = norm2(c.T + c.S);

        const Currency base = cut2(uq(c));
        if (ctx.copiaFoca && c.U > c.T)
            c.Vt = m(uq(c) - dbl(c.D));
        else
            c.Vt = corta2(base - c.D);
        c.Vn = c.Q > kZero ? norm2(m((dbl(base) - dbl(c.D)) / dbl(c.Q))) : norm2(m(uq(c) - dbl(c.D)));

        c.Vt = exibe2(c.Vt);
        c.D = exibe2(c.D);
        c.S = exibe2(c.S);
        c.P = exibe4(c.P);
        c.A = exibe4(c.A);
        return r;
    });
}

RespostaItem ChecaprecoVenda(const CamposItem& c, const ContextoItem& ctx, bool exibeMSG) {
    RespostaItem r;
    try {
        switch (ctx.iCFG_PREVEN) {
        case 1:
        case 3:
            return r;
        case 2:
            if (cut2(dbl(c.T) * dbl(c.Q)) > cut2(dbl(c.Q) * dbl(c.U)) - c.D + c.S) {
                r.aceito = false;
                if (exibeMSG)
                    r.mensagens << kMsgPrecoInferior + QStringLiteral("\r\rPreço Minímo: ") + FormataMoedaCurta(c.T);
                r.foco = FocoItem::VrUnitario;
            }
            return r;
        default:
            r.aceito = false;
            return r;
        }
    } catch (const std::exception& e) {
        return comErro(r, kErroChecaPreco, e);
    }
}

RespostaItem ChecaVrTotalProduto(CamposItem& c, const ContextoItem& ctx, bool codigoProdutoVazio) {
    if (codigoProdutoVazio) {
        RespostaItem r;
        r.aceito = false;
        return r;
    }
    return protegido(kErroValidaTotalItem, [&] {
        RespostaItem r;
        recalcula(r, c, ctx);
        if (!r.erro.isEmpty()) {
            r.aceito = false;
            return r;
        }
        const Currency total = m(uq(c) - dbl(c.D) + dbl(c.S));
        if (total <= kZero) {
            r.aceito = false;
            r.mensagens << kMsgTotalItemZero;
            r.foco = FocoItem::VrUnitario;
        }
        return r;
    });
}

namespace {

// The surcharge percentage, four decimals, whose surcharge on T is exactly
// `dif`: with a two-decimal percentage a price of 1.000,00 or more would come
// back several cents off what was typed, and near 10.000,00 even four decimals
// need the neighbour of the plain quotient.
Currency percentualQueReproduz(Currency T, Currency dif) {
    const Currency base = m(dbl(dif) * 100.0 / dbl(T));
    for (int k = 0; k <= 50; ++k) {
        for (int sinal : {1, -1}) {
            const Currency a = base + Currency::deBruto(sinal * k);
            if (arredonda2(m(dbl(T) * dbl(a) / 100.0)) == dif)
                return a;
            if (k == 0)
                break;
        }
    }
    return base;
}

}  // namespace

RespostaItem SaiVrUnitario(CamposItem& c, const ContextoItem& ctx) {
    return protegido(kErroVrUnitario, [&] {
        RespostaItem r;
        c.U = norm2(c.U);
        if (c.U < c.T) {
            c.U = c.T;
            c.A = kZero;
            c.S = kZero;
            recalcula(r, c, ctx);
            r.mensagens << kMsgAbaixoTabela;
            r.foco = FocoItem::VrUnitario;
            return r;
        }
        if (c.U == c.T) {
            const RespostaItem p = ChecaprecoVenda(c, ctx, true);
            junta(r, p);
            if (!p.aceito)
                recalcula(r, c, ctx);
        } else {
            const Currency dif = c.U - c.T;
            c.A = c.T > kZero ? percentualQueReproduz(c.T, dif) : dif * kCem;
            c.S = norm2(dif);
        }
        if (c.U == c.T && ctx.vrUnitarioEditavel) {
            c.A = kZero;
            c.S = kZero;
        }
        recalcula(r, c, ctx);
        const RespostaItem p = ChecaprecoVenda(c, ctx, true);
        junta(r, p);
        if (p.aceito) {
            recalcula(r, c, ctx);
            r.foco = FocoItem::Quantidade;
        }
        r.aceito = p.aceito;
        return r;
    });
}

RespostaItem MaisVrUnitario(CamposItem& c, const ContextoItem& ctx) {
    return protegido(kErroMaisVrUnitario, [&] {
        c.U = exibe2(c.U + kCentavo);
        return SaiVrUnitario(c, ctx);
    });
}

RespostaItem MenosVrUnitario(CamposItem& c, const ContextoItem& ctx) {
    return protegido(kErroMenosVrUnitario, [&] {
        if (c.U <= c.T)
            return RespostaItem{};
        c.U = exibe2(c.U - kCentavo);
        return SaiVrUnitario(c, ctx);
    });
}

RespostaItem SaiDescontoValor(CamposItem& c, const ContextoItem& ctx, bool vazio) {
    return protegido(kErroDescontoValor, [&] {
        RespostaItem r;
        if (vazio) {
            c.D = kZero;
            c.P = kZero;
            recalcula(r, c, ctx);
            return r;
        }
        if (ctx.copiaFoca) {
            if (norm2(c.D) > valorMaximoDescprod(c, ctx) + ctx.saldo)
                c.D = descontoPermitido(c, ctx);
        } else {
            c.D = norm2(c.D);
            if (c.D < kZero) {
                c.D = -c.D;
                r.mensagens << kMsgValorNegativo;
            }
        }
        const Currency mu = m(uq(c));
        c.P = mu > kZero ? r4(dbl(c.D) / dbl(mu) * 100.0) : r4(dbl(c.D) * 100.0);
        c.D = norm2(c.D);
        // The recomputation takes D from P, so the stored value is the one P gives.
        recalcula(r, c, ctx);
        return r;
    });
}

RespostaItem SaiDescontoPerc(CamposItem& c, const ContextoItem& ctx) {
    return protegido(kErroDescontoPerc, [&] {
        RespostaItem r;
        const Currency p1 = m(AjustaDecimais(4, dbl(c.P)));
        c.P = arredonda4(c.P);
        const Currency base = cut2(uq(c));
        c.D = r2(dbl(base) * dbl(p1) / 100.0);
        if (ctx.copiaFoca && m(uq(c) * dbl(p1) / 100.0) > valorMaximoDescprod(c, ctx) + ctx.saldo) {
            const Currency permitido = descontoPermitido(c, ctx);
            c.D = ctx.saldo >= kZero ? norm2(arredonda2(permitido)) : arredonda2(permitido);
            c.P = uq(c) > 0 ? r4(dbl(c.D) / dbl(base) * 100.0) : r4(dbl(c.D) * 100.0);
        }
        c.P = arredonda4(c.P);
        if (c.P < kZero) {
            c.P = -c.P;
            r.mensagens << kMsgValorNegativo;
        }
        recalcula(r, c, ctx);
        return r;
    });
}

namespace {

// One point more, D from the new P.
void maisUmPonto(CamposItem& c) {
    c.P = arredonda4(c.P + kUm);
    c.D = r2(dbl(cut2(dbl(c.Q) * dbl(c.U))) * dbl(c.P) / 100.0);
}

void zeraDesconto(CamposItem& c, EstadoDescontoItem& e, RespostaItem& r) {
    c.P = kZero;
    c.D = kZero;
    r.recalculaSaldo = true;
    e.verificaDesc = false;
    e.usouDesconto = false;
}

RespostaItem passoConfirmado(CamposItem& c, const ContextoItem& ctx, EstadoDescontoItem& e) {
    RespostaItem r;
    const Currency base = cut2(dbl(c.Q) * dbl(c.U));
    const Currency X = cut2(dbl(base) * (dbl(c.P) + 1.0) / 100.0);
    const Currency M = valorMaximoDescprod(c, ctx);
    if (X > M + ctx.saldo) {
        c.D = norm2(descontoPermitido(c, ctx));
        c.P = r4(dbl(c.D) / dbl(base) * 100.0);
        c.D = r2(dbl(base) * dbl(c.P) / 100.0);
        recalcula(r, c, ctx);
        e.verificaDesc = true;
        e.usouDesconto = true;
        if (c.P <= kZero) {
            zeraDesconto(c, e, r);
            recalcula(r, c, ctx);
        }
    } else {
        maisUmPonto(c);
        recalcula(r, c, ctx);
        e.verificaDesc = true;
        e.usouDesconto = true;
    }
    return r;
}

}  // namespace

RespostaItem MaisDesconto(CamposItem& c, const ContextoItem& ctx, EstadoDescontoItem& e) {
    return protegido(kErroMaisDesconto, [&] {
        RespostaItem r;
        if (ctx.copiaFoca && !e.verificaDesc) {
            if (ctx.descMax > c.P) {
                maisUmPonto(c);
                recalcula(r, c, ctx);
            } else if (ctx.saldo > kZero) {
                r.pergunta = kPerguntaDescontoSuperior;
            } else {
                r.aceito = false;
                r.mensagens << kMsgSemCredito;
            }
            return r;
        }
        if (!ctx.copiaFoca) {
            // No upper limit here: an item whose total turns negative is refused
            // when it is added.
            maisUmPonto(c);
            recalcula(r, c, ctx);
            return r;
        }
        const Currency M = valorMaximoDescprod(c, ctx);
        if (e.usouDesconto && ctx.saldo <= kZero) {
            r.aceito = false;
            r.mensagens << kMsgSemCredito;
            return r;
        }
        if (c.D >= M + ctx.saldo) {
            r.aceito = false;
            r.mensagens << kMsgCreditoInferior;
            return r;
        }
        const Currency X = RegraDeTres(kCem, c.P + kUm, m(uq(c)));
        if (e.usouDesconto && X > M + ctx.saldo) {
            c.D = norm2(descontoPermitido(c, ctx));
            const Currency base = cut2(uq(c));
            c.P = uq(c) > 0 ? norm2(m(dbl(c.D) * 100.0 / dbl(base))) : norm2(c.D * kCem);
            if (c.P <= kZero)
                zeraDesconto(c, e, r);
        } else {
            maisUmPonto(c);
            if (norm2(c.D) > M + ctx.saldo) {
                c.D = descontoPermitido(c, ctx);
                const Currency base = r2(uq(c));
                c.P = base > kZero ? norm2(r4(dbl(c.D) * 100.0 / dbl(base))) : norm2(r4(dbl(c.D) * 100.0));
            }
        }
        recalcula(r, c, ctx);
        return r;
    });
}

RespostaItem MaisDescontoConfirmado(CamposItem& c, const ContextoItem& ctx, EstadoDescontoItem& e) {
    return protegido(kErroMaisDesconto, [&] { return passoConfirmado(c, ctx, e); });
}

RespostaItem MenosDesconto(CamposItem& c, const ContextoItem& ctx, EstadoDescontoItem& e) {
    return protegido(kErroMenosDesconto, [&] {
        RespostaItem r;
        if (c.P >= kUm) {
            const Currency M = valorMaximoDescprod(c, ctx);
            if (ctx.copiaFoca && e.usouDesconto && c.D >= M + ctx.saldo && ctx.saldo > kZero) {
                c.D = M;
                c.P = arredonda4(ctx.descMax);
            } else if (ctx.copiaFoca) {
                c.P = arredonda4(c.P - kUm);
                if (c.D >= kCentavo && c.P < kUm) {
                    c.P = kZero;
                    c.D = kZero;
                }
            } else {
                c.P = arredonda4(c.P - kUm);
            }
        } else if (c.D >= kCentavo) {
            c.P = kZero;
            c.D = kZero;
        }
        recalcula(r, c, ctx);
        return r;
    });
}

RespostaItem SaiAcrescimoPerc(CamposItem& c, const ContextoItem& ctx) {
    RespostaItem r;
    if (c.A < kZero) {
        c.A = -c.A;
        r.mensagens << kMsgValorNegativo;
    }
    // Errors of this exit are ignored.
    RespostaItem calc = CalculaTotalItemPedido(c, ctx);
    calc.erro.clear();
    junta(r, calc);
    return r;
}

RespostaItem MaisAcrescimo(CamposItem& c, const ContextoItem& ctx) {
    return protegido(kErroMaisAcrescimo, [&] {
        RespostaItem r;
        c.A = c.A + kUm;
        recalcula(r, c, ctx);
        return r;
    });
}

RespostaItem MenosAcrescimo(CamposItem& c, const ContextoItem& ctx) {
    return protegido(kErroMenosAcrescimo, [&] {
        RespostaItem r;
        if (c.A >= kUm)
            c.A = arredonda4(c.A - kUm);
        else if (c.S >= kCentavo)
            c.A = kZero;
        recalcula(r, c, ctx);
        return r;
    });
}

// ---- Quantities ------------------------------------------------------------

bool modoCaixa(bool copiaFoca, double qtdCaixa, const QString& unidade) {
    return copiaFoca && qtdCaixa > 0 && unidade.trimmed().toUpper() == QStringLiteral("KG");
}

Currency quantidadeFracionada(Currency q, bool fracionada) {
    const Currency n = norm2(q);
    if (fracionada)
        return n;
    // The whole part only, not rounded: 2,7 gives 2.
    return Currency::deBruto(n.bruto() / Currency::kEscala * Currency::kEscala);
}

namespace {

Currency mq(double v) { return Currency::deDouble(v); }

// The box-size field after a step; n is the new box count or quantity.
void atualizaTamanhoCaixa(CamposQuantidade& q, const ContextoItem& ctx, const ContextoQuantidade& cq, Currency n) {
    if (!ctx.copiaFoca)
        return;
    if (cq.unidade.trimmed().toUpper() == QStringLiteral("KG")) {
        if (q.caixas > Currency() && q.tamanhoCaixa > Currency())
            q.tamanhoCaixa = exibe2(mq(cq.qtdCaixa));
        else
            q.tamanhoCaixa = exibe2(mq(cq.qtdCaixa * dbl(n)));
    } else {
        q.tamanhoCaixa = exibe2(mq(dbl(n) * cq.qtdCaixa));
    }
}

}  // namespace

void iniciaModoCaixa(CamposItem& c, CamposQuantidade& q, const ContextoQuantidade& cq) {
    q.caixas = kUm;
    q.tamanhoCaixa = exibe2(mq(cq.qtdCaixa));
    c.Q = q.tamanhoCaixa;
    q.peso = exibe2(mq(cq.peso));
}

RespostaItem SaiQuantidade(CamposItem& c, CamposQuantidade& q, const ContextoItem& ctx,
                           const ContextoQuantidade& cq) {
    return protegido(kErroSaiQuantidade, [&] {
        RespostaItem r;
        if (c.Q == kZero) {
            c.Q = kUm;
            recalcula(r, c, ctx);
            return r;
        }
        if (cq.somenteLeitura)
            return r;
        if (c.Q < kZero) {
            c.Q = -c.Q;
            r.mensagens << kMsgValorNegativo;
        }
        c.Q = quantidadeFracionada(c.Q, cq.fracionada);
        q.peso = exibe2(mq(dbl(c.Q) * cq.peso));
        q.tamanhoCaixa = exibe2(mq(dbl(c.Q) * cq.qtdCaixa));
        recalcula(r, c, ctx);
        return r;
    });
}

RespostaItem MaisQuantidade(CamposItem& c, CamposQuantidade& q, const ContextoItem& ctx,
                            const ContextoQuantidade& cq) {
    return protegido(kErroMaisQuantidade, [&] {
        RespostaItem r;
        Currency n;
        if (cq.caixasComFoco || cq.somenteLeitura) {
            q.caixas = exibe2(q.caixas + kUm);
            q.peso = exibe2(mq(cq.peso * dbl(q.caixas)));
            c.Q = quantidadeFracionada(norm2(q.caixas * q.tamanhoCaixa), cq.fracionada);
            n = q.caixas;
        } else {
            const Currency anterior = c.Q;
            c.Q = quantidadeFracionada(c.Q + kUm, cq.fracionada);
            q.peso = exibe2(mq(cq.peso * dbl(anterior + kUm)));
            n = c.Q;
        }
        atualizaTamanhoCaixa(q, ctx, cq, n);
        recalcula(r, c, ctx);
        return r;
    });
}

RespostaItem MenosQuantidade(CamposItem& c, CamposQuantidade& q, const ContextoItem& ctx,
                             const ContextoQuantidade& cq) {
    return protegido(kErroMenosQuantidade, [&] {
        RespostaItem r;
        // Never below one unit.
        if (c.Q < Currency::deBruto(20000))
            return r;
        Currency n;
        if ((cq.caixasComFoco || cq.somenteLeitura) && q.caixas >= Currency::deBruto(20000)) {
            q.caixas = exibe2(q.caixas - kUm);
            q.peso = exibe2(mq(cq.peso * dbl(q.caixas)));
            c.Q = quantidadeFracionada(norm2(q.caixas * q.tamanhoCaixa), cq.fracionada);
            n = q.caixas;
        } else if (cq.somenteLeitura) {
            n = kZero;
        } else {
            const Currency anterior = c.Q;
            c.Q = quantidadeFracionada(c.Q - kUm, cq.fracionada);
            q.peso = exibe2(mq(cq.peso * dbl(anterior - kUm)));
            n = c.Q;
        }
        atualizaTamanhoCaixa(q, ctx, cq, n);
        // A smaller quantity never leaves a discount above what is allowed.
        if (ctx.copiaFoca && norm2(c.D) > valorMaximoDescprod(c, ctx) + ctx.saldo) {
            c.D = descontoPermitido(c, ctx);
            const Currency base = cut2(uq(c));
            c.P = base > kZero ? r4(dbl(c.D) * 100.0 / dbl(base)) : r4(dbl(c.D) * 100.0);
        }
        c.Q = quantidadeFracionada(c.Q, cq.fracionada);
        recalcula(r, c, ctx);
        return r;
    });
}

// ---- Order total and order discount ----------------------------------------

TotalPedido CalculaTotalPedido(Currency totalItens, Currency entrada, Currency desconto) {
    TotalPedido t;
    t.totalItens = totalItens;
    const auto semEntrada = Currency::tryDiferenca(totalItens, entrada);
    const auto total = semEntrada ? Currency::tryDiferenca(*semEntrada, desconto) : std::nullopt;
    if (!total) {
        t.erro = kErroTotalPedido + QStringLiteral("Valor fora do intervalo do tipo monetário");
        return t;
    }
    t.total = *total;
    t.negativo = t.total < Currency();
    // The order type may change only while nothing is charged.
    t.tipoPedHabilitado = t.total == Currency();
    return t;
}

namespace {

Currency percExibido(double p) { return leTexto(FormataNumero(p, kFmtPercentualCampo)); }

// round(T × 10000) with halves to even, as a whole count of ten-thousandths.
double brutoPar(Currency t) { return static_cast<double>(t.bruto()); }

}  // namespace

RespostaDescontoPedido SaiPercDescPedido(DescontoPedido& d, Currency totalItens, std::optional<double> perc) {
    RespostaDescontoPedido r;
    if (!perc) {
        d = {};
        return r;
    }
    const double p = *perc;
    if (p <= 0) {
        d.valor = Currency();
        d.perc = percExibido(p);
        r.recalcula = true;
        return r;
    }
    if (totalItens <= Currency()) {
        d.perc = percExibido(p);
        return r;
    }
    const double D = brutoPar(totalItens) * p / 100.0;
    if (D >= brutoPar(totalItens)) {
        r.mensagem = kMsgPercPedido100;
        d.perc = percExibido(p);
        r.focaCampo = true;
        r.mostraTotalItens = true;
        return r;
    }
    d.perc = percExibido(p);
    d.valor = leTexto(FormataNumero(TruncaDecimais(2, D / 10000.0), u"####,####0.00"));
    r.recalcula = true;
    return r;
}

RespostaDescontoPedido MaisDescPedido(DescontoPedido& d, Currency totalItens) {
    RespostaDescontoPedido r;
    if (totalItens <= Currency())
        return r;
    const double p = dbl(d.perc) + 1.0;
    const double D = brutoPar(totalItens) * p / 100.0;
    if (D >= brutoPar(totalItens)) {
        r.mensagem = kMsgPercPedido100Mais;
        d.perc = percExibido(std::min(p, 100.0));
        r.mostraTotalItens = true;
        return r;
    }
    d.perc = percExibido(p);
    d.valor = leTexto(FormataNumero(TruncaDecimais(2, D / 10000.0), u"####,####0.00"));
    r.recalcula = true;
    return r;
}

RespostaDescontoPedido MenosDescPedido(DescontoPedido& d, Currency totalItens) {
    RespostaDescontoPedido r;
    if (totalItens <= Currency())
        return r;
    // Stops at zero: a negative percentage would add to the order instead of
    // discounting it.
    const double q = dbl(d.perc) - 1.0;
    const double p = q > 0 ? q : (dbl(d.perc) > 0 ? 0.0 : dbl(d.perc));
    d.perc = percExibido(p);
    const double bruto = std::nearbyint(brutoPar(totalItens) * dbl(d.perc) / 100.0);
    d.valor = leTexto(FormataValor(RetiraPontos(FormataMoedaCurta(Currency::deBruto(static_cast<qint64>(bruto))))));
    r.recalcula = true;
    return r;
}

RespostaDescontoPedido SaiValorDescPedido(DescontoPedido& d, Currency totalItens, std::optional<Currency> valor) {
    RespostaDescontoPedido r;
    if (!valor) {
        d.valor = Currency();
        d.perc = exibe4(d.perc);
        return r;
    }
    Currency v = norm2(*valor);
    if (totalItens <= Currency()) {
        d.valor = v;
        return r;
    }
    if (v >= totalItens) {
        r.mensagem = kMsgDescontoPedidoSuperior;
        r.focaCampo = true;
        r.mostraTotalItens = true;
        return r;
    }
    if (v < Currency()) {
        v = -v;
        r.mensagem = kMsgValorNegativo;
    }
    d.valor = v;
    d.perc = percExibido(dbl(v) / dbl(totalItens) * 100.0);
    r.recalcula = true;
    return r;
}

DescontoPedido DescontoPedidoCarregado(Currency valorGravado, Currency percGravado, Currency totalItens) {
    DescontoPedido d{valorGravado, percGravado};
    // A value typed by the user is stored with its percentage rounded to four
    // decimals; recomputing the value from that percentage can lose a cent
    // (100,00 of 300,00 would come back as 99,99). When the stored pair is the
    // one the value rule gives for these items, the stored value stays.
    if (totalItens > Currency() && valorGravado > Currency() && valorGravado < totalItens &&
        percExibido(dbl(valorGravado) / dbl(totalItens) * 100.0) == percGravado)
        return d;
    DescontoPedido p = d;
    SaiPercDescPedido(p, totalItens, dbl(percGravado));
    return p;
}

Currency PercDescPedidoGravado(double perc) { return m(TruncaDecimais(4, perc)); }

}  // namespace tv
