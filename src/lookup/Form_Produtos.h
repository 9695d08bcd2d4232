#pragma once
// "PRODUTOS": read-only browsing of the local product catalogue.
#include "lookup/TelaNavegacao.h"

namespace tv {

class TFrm_Produtos : public TelaNavegacao {
    Q_OBJECT
public:
    explicit TFrm_Produtos(Shell& shell, QWidget* parent = nullptr);
    void FormActivate() override;

protected:
    bool escFecha() const override { return true; }  // Esc closes from any page
};

}  // namespace tv
