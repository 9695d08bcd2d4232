#pragma once
// Compile-time configuration of the installation: the built-in company lists,
// the default company server and its password. All values are fictional.
// Tests substitute their own lists with CompanyConfigScope.
#include <QString>
#include <QStringList>

namespace tv {

struct CompanyConfig {
    QStringList empresasCredito;   // credit-feature companies: 14-digit CNPJ texts
    QString raizEmpresaMapa;       // map-code company: 8-digit CNPJ root
    QString empresaRecauchutadora; // retreading company: 14-digit CNPJ
    QString servidorPadrao;        // default company server host
    QString senhaPadrao;           // default password, 8 characters
    QString rotuloServidorPadrao;  // what "Host:" shows when the host is blank
    QString bancoPadrao;           // preset database and user of conMysql

    bool ehEmpresaCredito(const QString& cnpj) const { return empresasCredito.contains(cnpj); }
    bool ehEmpresaMapa(const QString& cnpj) const {
        return !raizEmpresaMapa.isEmpty() && cnpj.left(8) == raizEmpresaMapa;
    }
    bool ehEmpresaRecauchutadora(const QString& cnpj) const {
        return !empresaRecauchutadora.isEmpty() && cnpj == empresaRecauchutadora;
    }
};

// The configuration in force (the built-in one unless a test substituted it).
const CompanyConfig& companyConfig();
// The built-in values.
const CompanyConfig& companyConfigPadrao();

class CompanyConfigScope {
public:
    explicit CompanyConfigScope(const CompanyConfig& c);
    ~CompanyConfigScope();
    CompanyConfigScope(const CompanyConfigScope&) = delete;
    CompanyConfigScope& operator=(const CompanyConfigScope&) = delete;

private:
    const CompanyConfig* anterior_;
};

}  // namespace tv
