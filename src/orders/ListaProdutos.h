#pragma once
// The product lookup of the order screen over the local database, without
// widgets: the list of the client's price table, the list of the product
// records with the group filter, and the group switches of SIGRUPO. The
// switches are written on the screen's connection, so they land or are
// undone with the order's transaction.
#include <QString>
#include <QStringList>

namespace tv {

class GradeModelo;
class Tdm;

class ListaProdutos {
public:
    explicit ListaProdutos(Tdm& dm) : dm_(dm) {}

    // Columns of gridCadProdutos and gridGrupos, with their titles, widths
    // and display formats.
    static void defineColunasProdutos(GradeModelo& m);
    static void defineColunasGrupos(GradeModelo& m);

    // The products of the client's price table, by product code.
    bool carregaTabelaCliente(GradeModelo& m, int tabelaPreco, QString* erro) const;
    // Every product record by description, priced by `colunaPreco` (one of
    // the ITEM price columns); only the groups in `grupos` when any.
    bool carregaProdutos(GradeModelo& m, const QString& colunaPreco, const QStringList& grupos, QString* erro) const;

    // SIGRUPO by group code.
    bool carregaGrupos(GradeModelo& m, QString* erro) const;
    // Codes of the groups switched on in the model.
    static QStringList gruposLigados(const GradeModelo& m);
    // Writes one group row found by its old code.
    bool gravaGrupo(const QString& codigoAntigo, const QString& codigo, const QString& descricao, bool ligado,
                    QString* erro) const;
    // Switches every group that is on to off, in the table and in the model.
    bool desligaGrupos(GradeModelo& m, QString* erro) const;

private:
    Tdm& dm_;
};

// Fields the search box looks in.
inline const QStringList kCamposPesquisaProdutos = {QStringLiteral("Codigo"), QStringLiteral("DESCRICAO")};

}  // namespace tv
