#pragma once
// The working copy of the settings row DADOS that every screen reads. The main
// window owns the one instance; the settings load fills it (BuscaDadosVendedor).
#include <QString>

namespace tv {

struct Settings {
    // Rule fields.
    QString sNoCopia;                          // COPIA: installation identifier
    QString CFG_TP_EMP;                        // "9" = tyre-retreading company
    QString CFG_FPGTO;                         // SEV_FPGTO: "S" = default payment form offered
    QString CNPJ_Emp;                          // CNPJ
    bool bMostraPedidosJaExportados = false;   // SEV_EXI_PED = "S"
    QString sBdMysqlWebHost;                   // SERVER_VEN, trimmed (may be host:port)
    QString sBdMysqlWebNomeDatabase;           // BD_VEN, trimmed
    QString sBdMysqlWebUsuario;                // BD_USER, trimmed
    QString sBdMysqlWebSenha;                  // BD_SENHA, trimmed
    bool bTAB_PRECOCliente = false;            // TAB_PRECO = "C"
    bool bCFG_CPG = false;                     // CFG_CPG = "S"
    int iCFG_PREVEN = 0;                       // sale-price rule 1..3
    int iCFG_DESC_ACRE = 0;                    // discount and surcharge mode 1..6
    QString sTema;                             // TEMA
    int iNoVendedor = 0;                       // VENDEDOR
    QString sNoVendedor;                       // VENDEDOR as text
    bool bMostraTempo = true;                  // time display, on at every start

    // Texts of the settings page fields ("Dados" and "Parâmetros"); the
    // synchronisation screen copies them into its own page.
    QString wedtVendedor;
    QString wEdtNomeVendedor;
    QString wedtEmpresa;
    QString wedtBD;
    QString wwEdtPrecoVenda;
    QString wwedtTabPreco;
    QString wwedtHost;
    QString wwEdtCPG;
    QString wwEdit_TipoDesconto;
    QString edtPeriodoGrid;
    QString Edt_Forma_pgto;

    // Header texts of the main window.
    QString lbEmpresa;
    QString lbVendedor;
};

}  // namespace tv
