#pragma once
// What screens need from the main window, without depending on it: the data
// module, the settings record, the settings routines, timing and header texts.
// TFrm_Principal implements it; widget tests may implement it with a fixture.
#include <QString>
#include <QtGlobal>

class QWidget;

namespace tv {

class Tdm;
struct Settings;

class Shell {
public:
    virtual ~Shell() = default;

    virtual Tdm& dm() = 0;
    virtual Settings& settings() = 0;

    // Reload the settings row into settings() and the main window's fields.
    virtual bool BuscaDadosVendedor() = 0;
    // Save the settings row from the provisioning record.
    virtual void GravaDadosVendedor() = 0;

    // True when the first activation found no configured settings row.
    virtual bool bSemDados() const = 0;
    // Ticks (ms) taken when the order list / sync screen (cTempoIni) or the
    // browse screens (cTempoFrm) were opened.
    virtual qint64 cTempoIni() const = 0;
    virtual qint64 cTempoFrm() const = 0;

    // Number of the order last opened or saved (the main window's
    // iUltimoPedido): the order list positions on it, the order screen's
    // alteration mode loads it and a save sets it.
    virtual int iUltimoPedido() const = 0;
    virtual void defineUltimoPedido(int codigo) = 0;

    // The main window, for sizing and as dialog parent; may be null in tests.
    virtual QWidget* janelaPrincipal() = 0;
    // Header and status texts to copy into other screens.
    virtual QString textoEmpresa() const = 0;    // lbEmpresa
    virtual QString textoVersao() const = 0;     // lbstSE
    virtual QString textoCopia() const = 0;      // lbstcopia
    // Index of the selected theme (0 = "Default").
    virtual int indiceTema() const = 0;
    // Puts the main window back on its home page (browse screens do this on
    // activation and on close).
    virtual void voltaPaginaInicial() = 0;
};

}  // namespace tv
