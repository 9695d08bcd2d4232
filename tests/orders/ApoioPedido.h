#pragma once
// What the order tests share: the order company's settings, a fresh local
// database per case, the stored orders read back from the file, and the real
// order screen opened over the fixture's database.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "MessageRecorder.h"
#include "ShellTeste.h"
#include "TestDirs.h"
#include "core/regras/NumberFormat.h"
#include "core/regras/RegrasItens.h"
#include "core/regras/uMetodosUteis.h"
#include "orders/EdicaoPedido.h"
#include "orders/fmxCadastroPedidos.h"
#include "orders/uIncluirAlterarPedido.h"

namespace tv::test {

// The order company the screen tests run as: payment terms on the header,
// discount and surcharge mode 6, sale-price rule 2, no tyres, seller 7.
struct EmpresaPedido {
    bool porCliente = false;   // prices from the client's price table
    QString formaPgto = {};    // the payment form the header proposes; empty: none is asked
    QString cnpj = QStringLiteral("11111111000111");
    QString nomeVendedor = {}; // seller 7's name as the login left it
};
void configuraEmpresa(Settings& s, const EmpresaPedido& e);

// Every row of PEDIDOS and PEDPROD as text, read through a connection of its
// own: what the file holds, not what the screen's open transaction sees.
// `integridade` receives SQLite's integrity check.
QStringList conteudo(const QString& arquivo, QString* integridade = nullptr);

// A fresh local database per case, with the message recorder answering.
class BasePedido : public ::testing::Test {
protected:
    void SetUp() override { shell_ = std::make_unique<ShellTeste>(dir_.path()); }
    Tdm& dm() { return shell_->dm(); }

    MessageRecorder msgs_;
    WorkDir dir_;
    std::unique_ptr<ShellTeste> shell_;
};

// The real order screen over the database of the fixture `Base`: opened
// without a modal loop (the first activation runs on show) and destroyed
// after each case with the process-wide state it changes.
template <typename Base>
class ComTelaPedido : public Base {
protected:
    void TearDown() override {
        tela_.reset();
        destroiTelaPedidos();
        // A credit-feature company turns the truncation off for the process.
        bTruncaValores = true;
        Base::TearDown();
    }
    // Created on the first use; later opens reuse it.
    TfrmCadPedidos& tela() {
        if (!tela_)
            tela_ = std::make_unique<TfrmCadPedidos>(*this->shell_, this->shell_->janelaPrincipal());
        return *tela_;
    }
    TfrmCadPedidos& abre(int modo = kModoInclusao) {
        TfrmCadPedidos& t = tela();
        t.prepara(modo);
        t.show();
        return t;
    }
    // Replaces the pricing rules (tst_pedido_completo covers them) by a plain
    // stand-in, total = quantity × unit price − discount, so that the amounts
    // typed are the ones that count; `depois` runs after each total.
    void precoSimples(std::function<void()> depois = {}) {
        GanchosItem& g = tela_->ganchosItem();
        g.saiCampo = nullptr;
        g.checaVrTotalProduto = nullptr;
        g.checaPrecoVenda = nullptr;
        g.fimCarregaProduto = nullptr;
        g.calculaItem = [this, depois] {
            const Currency q = valorDoCampo(texto("edtQuantidade"));
            const Currency u = valorDoCampo(texto("edtVrUnitario"));
            const Currency d = valorDoCampo(texto("edtDescontoProduto"));
            w<QLabel>("lblValorTotal")->setText(FormataValor(FormataReal((q * u - d).toDouble())));
            if (depois)
                depois();
        };
    }

    template <typename T = QWidget>
    T* w(const char* nome) {
        T* x = tela_->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    QString texto(const char* nome) { return w<QLineEdit>(nome)->text(); }
    QString legenda(const char* nome) { return w<QLabel>(nome)->text(); }
    QWidget* pagina() { return w<QTabWidget>("tcPedidos")->currentWidget(); }
    void clica(const char* nome) { QTest::mouseClick(w<QAbstractButton>(nome), Qt::LeftButton); }
    // Focuses the field and replaces its text.
    void digita(const char* nome, const QString& t) {
        auto* e = w<QLineEdit>(nome);
        e->setFocus();
        e->selectAll();
        e->setText(t);
    }
    const QList<ItemPedido>& itens() { return tela_->edicao()->modelo().itens(); }

    std::unique_ptr<TfrmCadPedidos> tela_;
};

}  // namespace tv::test
