#pragma once
// The data module: owns the local SQLite connection conLite and the company
// server connection conMysql for the whole process life, creates and upgrades
// the local schema, and offers the small shared services screens use.
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QSqlError;
class QSqlRecord;

namespace tv {

// The error text of a failed database call: the engine's own words when it
// gave any ("file is not a database"), otherwise the driver's.
QString textoErroSql(const QSqlError& erro);
// The start-up message when the local file cannot be opened: the error, which
// file, and that an existing file was left as it was.
QString textoFalhaAbertura(const QString& caminho, const QString& erro, bool arquivoExiste);

// True when the result has a column of exactly this name, letter case
// included: a column must always be added and tested under one name.
bool temCampoExato(const QSqlRecord& registro, const QString& campo);

class Tdm : public QObject {
    Q_OBJECT
public:
    // `diretorioTrabalho`: where "QVBD.DB3" lives (empty: the current
    // directory). Creating the module runs the start-up routine
    // (DataModuleCreate -> ChecaConecaoinicial) unless `iniciar` is false;
    // the connections are registered and preset either way.
    explicit Tdm(const QString& diretorioTrabalho, bool iniciar = true, QObject* parent = nullptr);
    ~Tdm() override;  // DataModuleDestroy: closes both connections

    // Start-up: preset connections, open/create the local file, create missing
    // tables, upgrade. Reports its errors itself; always true.
    bool ChecaConecaoinicial();
    void CriaBancoDados();
    // Creates every missing table of `tabelasExistentes` (case-insensitive),
    // then the upgrade step. Reports "=>" + error and stops at the first error.
    void CriaTabela(const QStringList& tabelasExistentes);
    void criaTabRecalchutadora();

    // Adds the column when the table has none of exactly that name. False
    // when the addition failed (already reported).
    bool addCampoTabelaLocal(const QString& tabela, const QString& campo, const QString& tipo,
                             const QString& padrao);
    bool ChecaCampoTabelaLocal(const QString& tabela, const QString& campo);
    bool ChecaTemPedidosPendentes();
    // Runs one statement or a script of several; false when one failed
    // (already reported as "=>" + error; the ones before it stay done).
    bool ExecutaSqlDiretoLocal(const QString& sSql);

    QString BuscaTema() const;       // always the default appearance: empty
    int ConfAlturaGrid() const;      // always 45
    QString BuscaDivice() const;     // device description, lines joined by '\r'

    // Connections. Both are registered for the life of the module; conLite()
    // never opens the connection by itself.
    QSqlDatabase conLite() const;
    QSqlDatabase conMysql() const;
    // Opens (or reopens) the local file and checks it is a readable SQLite
    // database; false on error, with the text in ultimoErroLite(). A file
    // that is not a database is left untouched and the connection closed.
    bool abreConLite();
    // Closes the local file; reads of it still open are finished first.
    void fechaConLite();
    // Makes every read of conLite left open across event-loop turns read its
    // remaining rows and finalize its statement (see data/LeiturasAbertas.h).
    void concluiLeituras();
    QString ultimoErroLite() const { return erroLite_; }

    QString diretorioTrabalho() const { return dir_; }
    QString caminhoBanco() const;    // working directory + "/QVBD.DB3"
    // The local table names read at start-up, refreshed after the module
    // creates tables.
    const QStringList& tabelasLocais() const { return tabelas_; }
    // Reads the current table names of the local database; `ok` false (and
    // `erro` set) when the read failed.
    QStringList lerTabelasLocais(bool* ok = nullptr, QString* erro = nullptr) const;

    // The script component: runs each statement of `comandos` (an entry may
    // hold several, separated by ';') on conLite in order and stops at the
    // first failure, whose error text goes to `erro`.
    bool executaScript(const QStringList& comandos, QString* erro);
    // Splits a script into complete statements (quotes, comments and trigger
    // bodies are respected); blank pieces are dropped.
    static QStringList separaComandos(const QString& script);

private:
    // One table with its follow-up statements, all or nothing.
    bool criaUmaTabela(const QString& create, const QStringList& seguintes, QString* erro);

    QString dir_;
    QString nomeLite_;
    QString nomeMysql_;
    QStringList tabelas_;
    QString erroLite_;
    bool bMobile_ = false;
};

}  // namespace tv
