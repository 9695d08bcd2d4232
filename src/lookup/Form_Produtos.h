#pragma once
// "PRODUTOS": read-only browsing of the local product catalogue.
#include "lookup/TelaNavegacao.h"

namespace tv {

class TFrm_Produtos : public TelaNavegacao {
    Q_OBJECT
public:
    explicit TFrm_Produtos(Shell& shell, QWidget* parent = nullptr);

protected:
    bool escFecha() const override { return true; }  // Esc closes from any page
    void aposAbrir() override;
    void ajustaColunas() override;

private:
    int tamanhoCodigo_ = 0;  // characters the code column holds
};

}  // namespace tv
