#pragma once
// "CLIENTES": read-only browsing of the local clients.
#include "lookup/TelaNavegacao.h"

namespace tv {

class TFrm_Clientes : public TelaNavegacao {
    Q_OBJECT
public:
    explicit TFrm_Clientes(Shell& shell, QWidget* parent = nullptr);
    void FormActivate() override;

protected:
    bool escFecha() const override { return false; }  // Esc backs out of "Detalhe" first
};

}  // namespace tv
