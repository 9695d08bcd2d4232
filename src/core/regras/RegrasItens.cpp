/*
 * Item rules for the order screen. Codes are reduced to product numbers for the duplicate check,
 * and an item's texts pass an ordered validation gate. The surcharge percentage is rebuilt from
 * unit price, table price and quantity, and the editor's texts become the typed amounts a row is
 * written with. Amount texts lose their thousands dots before being read, and a reading failure
 * falls back to a missing value or zero rather than an error.
 */
#include "core/regras/RegrasItens.h"

#include <exception>

#include "core/regras/NumberFormat.h"
#include "core/regras/uMetodosUteis.h"

namespace tv {

namespace {

// A field's text with its thousands dots removed, as a number; none when
// blank or unreadable.
std::optional<double> numeroSemPontos(const QString& texto) {
    const QString t = RetiraPontos(texto.trimmed());
    if (t.isEmpty())
        return std::nullopt;
    return LeNumero(t);
}

std::optional<Currency> moedaSemPontos(const QString& texto) {
    const QString t = RetiraPontos(texto.trimmed());
    if (t.isEmpty())
        return std::nullopt;
    return LeMoeda(t);
}

QVariant inteiroOuNulo(const QString& texto) {
    const auto n = LeInteiro(texto.trimmed());
    // A failed reading gives a null of type LongLong instead of an invalid QVariant, so the value
    // keeps its integer type while carrying nothing.
    return n ? QVariant(qint64(*n)) : QVariant(QMetaType(QMetaType::LongLong));
}

}  // namespace

std::optional<qint64> codigoProdutoNumerico(const QString& texto) {
    const QString t = texto.trimmed();
    // Digits only: a sign, blanks inside or any other character is no code.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // A code made only of zeros passes the digit check but reads as 0 and is refused; "0012" reads
    // as 12.
    const auto n = LeInteiro(t);
    if (!n || *n <= 0)
        return std::nullopt;
    return qint64(*n);
}

bool aceitaProduto(const QString& codigo, const QList<QString>& codigosNoPedido, const QString& CFG_TP_EMP) {
    if (CFG_TP_EMP == QStringLiteral("9"))
        return true;
    const auto numero = codigoProdutoNumerico(codigo);
    for (const QString& c : codigosNoPedido) {
        if (c == codigo)
            return false;
        // Each listed code matches either as the same text or as the same product number. A code
        // that is no number can only match by text.
        if (numero && codigoProdutoNumerico(c) == numero)
            return false;
    }
    return true;
}

ResultadoValidacaoItem validaItem(const EntradaValidacaoItem& e) {
    using D = DestinoValidacao;
    auto recusa = [](const char* msg, D d) { return ResultadoValidacaoItem{false, QString::fromUtf8(msg), d}; };
    const QString codigo = e.codigo.trimmed();
    if (codigo.isEmpty() || codigo == QStringLiteral("0"))
        return recusa("Preencha o campo Produto!", D::CodigoProduto);
    const auto total = moedaSemPontos(e.total);
    // An unreadable total passes this check; only a readable negative one is refused.
    if (total && *total < Currency())
        return recusa("Valor total do item negativo!", D::Editor);
    const auto unitario = moedaSemPontos(e.vrUnitario);
    if (!unitario || *unitario <= Currency())
        return recusa("Valor Unitário não pode ser menor ou igual a zero!", D::VrUnitario);
    const auto qtde = moedaSemPontos(e.quantidade);
    if (!qtde || *qtde <= Currency())
        return recusa("Quantidade não pode ser menor ou igual a zero!", D::Quantidade);
    // The tyre fields are required only for company type "9", and only after all the amounts have
    // passed.
    if (e.CFG_TP_EMP == QStringLiteral("9")) {
        if (e.medida.trimmed().isEmpty())
            return recusa("Deve se Informar a Medida!", D::Medida);
        if (e.modelo.trimmed().isEmpty())
            return recusa("Deve se Informar o Modelo!", D::Modelo);
        if (e.desenho.trimmed().isEmpty())
            return recusa("Deve se Informar o Desenho!", D::Desenho);
        if (e.numFogo.trimmed().isEmpty())
            return recusa("Deve se Informar o Número do Fogo!", D::NumFogo);
    }
    return {};
}

Currency percentualAcrescimo(const QString& vrUnitario, const QString& prVenda, const QString& quantidade) {
    try {
        const double u = numeroSemPontos(vrUnitario).value_or(0);
        const double t = numeroSemPontos(prVenda).value_or(0);
        const double q = numeroSemPontos(quantidade).value_or(0);
        // Example: U 11, T 10 and Q 2 give a table total of 20 and D = 22 − 20 = 2, so 2 ÷ 20 ×
        // 100 = 10. A table total that is not positive skips the division.
        const double totalTabela = AjustaDecimais(2, t * q);
        const double d = AjustaDecimais(2, u * q) - totalTabela;
        const double p = totalTabela <= 0 ? ArredondaValor(4, d * 100) : ArredondaValor(4, d / totalTabela * 100);
        // A percentage outside the money range comes back as zero.
        return Currency::tryDeDouble(p).value_or(Currency());
    } catch (const std::exception&) {
        // Amounts beyond the money range show no surcharge rather than a wrong one.
        return Currency();
    }
}

Currency valorDoCampo(const QString& texto) {
    // The text is first brought to the field's display form; its dots are then removed before the
    // money reading.
    return LeMoeda(RetiraPontos(FormataValor(texto))).value_or(Currency());
}

ValoresItem valoresDoEditor(const TextosItem& c, bool pneus) {
    ValoresItem v;
    v.codigo = c.codigo.trimmed();
    v.descricao = c.descricao;
    v.unidade = c.unidade;
    v.quantidade = valorDoCampo(c.quantidade);
    v.vrUnitario = valorDoCampo(c.vrUnitario);
    v.prVenda = valorDoCampo(c.prVenda);
    v.desconto = valorDoCampo(c.desconto);
    try {
        const auto p = numeroSemPontos(c.descontoPerc);
        // The percentage is read as a plain number, not through FormataValor, and adjusted to four
        // decimals; a blank text gives zero.
        v.descPerc = p ? Currency::tryDeDouble(AjustaDecimais(4, *p)).value_or(Currency()) : Currency();
    } catch (const std::exception&) {
        v.descPerc = Currency();
    }
    v.txComissao = valorDoCampo(c.comissao);
    v.total = valorDoCampo(c.total);
    // Only the code is trimmed. Description, unit and complement keep their blanks, and the
    // complement is cut to 100 characters.
    v.complemento = c.complemento.left(100);
    v.pneus = pneus;
    // Without pneus, the three tyre values stay invalid QVariants and the fire number stays empty.
    if (pneus) {
        v.medida = inteiroOuNulo(c.medida);
        v.modelo = inteiroOuNulo(c.modelo);
        v.desenho = inteiroOuNulo(c.desenho);
        v.noFogo = c.numFogo;
    }
    return v;
}

}  // namespace tv
