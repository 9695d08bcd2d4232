#pragma once
// The data module: owns the local SQLite connection conLite and the company
// server connection conMysql for the whole process life, creates and upgrades
// the local schema, and offers the small shared services screens use.
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tv {

class Tdm : public QObject {
    Q_OBJECT
public:
    // `diretorioTrabalho`: where "QVBD.DB3" lives. Creating the module runs the
    // start-up routine (DataModuleCreate -> ChecaConecaoinicial) unless
    // `iniciar` is false.
    explicit Tdm(const QString& diretorioTrabalho, bool iniciar = true, QObject* parent = nullptr);
    ~Tdm() override;  // DataModuleDestroy: closes both connections

    // Start-up: preset connections, open/create the local file, create missing
    // tables, upgrade. Reports its errors itself; always true.
    bool ChecaConecaoinicial();
    void CriaBancoDados();
    // Creates every missing table of `tabelasExistentes` (case-insensitive),
    // then the upgrade step.
    void CriaTabela(const QStringList& tabelasExistentes);
    void criaTabRecalchutadora();

    void addCampoTabelaLocal(const QString& tabela, const QString& campo, const QString& tipo,
                             const QString& padrao);
    bool ChecaCampoTabelaLocal(const QString& tabela, const QString& campo);
    bool ChecaTemPedidosPendentes();
    void ExecutaSqlDiretoLocal(const QString& sSql);

    QString BuscaTema() const;       // always the default appearance: empty
    int ConfAlturaGrid() const;      // always 45
    QString BuscaDivice() const;     // device description, lines joined by '\r'

    // Connections. Both are valid for the life of the module.
    QSqlDatabase conLite() const;
    QSqlDatabase conMysql() const;
    bool abreConLite();              // opens (or reopens) the local file; false on error
    void fechaConLite();

    QString diretorioTrabalho() const { return dir_; }
    QString caminhoBanco() const;    // working directory + "/QVBD.DB3"
    const QStringList& tabelasLocais() const { return tabelas_; }

private:
    bool executaScript(const QStringList& comandos, QString* erro);

    QString dir_;
    QString nomeLite_;
    QString nomeMysql_;
    QStringList tabelas_;
    bool bMobile_ = false;
};

}  // namespace tv
