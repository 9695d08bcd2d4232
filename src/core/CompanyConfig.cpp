#include "core/CompanyConfig.h"

namespace tv {

namespace {
const CompanyConfig kPadrao{
    // Credit-feature companies (fictional registration numbers).
    {QStringLiteral("11222333000181"), QStringLiteral("22333444000172"),
     QStringLiteral("33444555000163"), QStringLiteral("44555666000154")},
    // Map-code company: registration root.
    QStringLiteral("55666777"),
    // Retreading company.
    QStringLiteral("66777888000136"),
    // Default company server and its password.
    QStringLiteral("servidor.tarvelle.example"),
    QStringLiteral("Tv7#q2Lm"),
    QStringLiteral("Servidor Padrão"),
    QStringLiteral("quorvanta13"),
};
const CompanyConfig* g_atual = &kPadrao;
}  // namespace

const CompanyConfig& companyConfig() { return *g_atual; }
const CompanyConfig& companyConfigPadrao() { return kPadrao; }

CompanyConfigScope::CompanyConfigScope(const CompanyConfig& c) : anterior_(g_atual) { g_atual = &c; }
CompanyConfigScope::~CompanyConfigScope() { g_atual = anterior_; }

}  // namespace tv
