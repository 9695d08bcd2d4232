/*
 * Tdm owns a pair of named Qt connections, one SQLite file in the working directory and one MySQL,
 * and builds the local schema. ChecaConecaoinicial sets connection parameters, opens the file with
 * abreConLite, reads the table list into tabelas_ and calls CriaTabela to add missing tables,
 * columns and indexes. Writes go through executaScript, which splits scripts with separaComandos.
 * Before writing, altering or closing, the code calls concluiLeituras on the connection's open
 * reads. Errors become messages; the local queries that fail report the driver text through
 * textoErroSql.
 */
#include "data/sdm.h"

#include <atomic>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QVersionNumber>

#include <sqlite3.h>

#include "core/CompanyConfig.h"
#include "core/Janela.h"
#include "core/MessageService.h"
#include "data/Esquema.h"
#include "data/LeiturasAbertas.h"
#include "data/Transacao.h"

namespace tv {

namespace {

// Each Tdm takes the next number, so several instances get distinct connection names and never
// share a registered connection.
std::atomic<int> g_instancias{0};

// Shown after "=>" when a routine needs the local file and it is not open.
const QString kConexaoFechada = QStringLiteral("Conexão local fechada");

// Embedded quotes are doubled: a"b becomes "a""b".
QString citaIdentificador(const QString& nome) {
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// A piece made only of ';' and blanks is no statement.
bool ehVazio(const QString& comando) {
    for (const QChar c : comando)
        if (!c.isSpace() && c != QLatin1Char(';'))
            return false;
    return true;
}

QString rotuloArquitetura() {
    const QString arq = QSysInfo::currentCpuArchitecture();
    if (arq == QLatin1String("i386"))
        return QStringLiteral("arIntelX86");
    if (arq == QLatin1String("x86_64"))
        return QStringLiteral("arIntelX64");
    if (arq == QLatin1String("arm"))
        return QStringLiteral("arARM32");
    if (arq == QLatin1String("arm64"))
        return QStringLiteral("arARM64");
    return arq;
}

QString rotuloPlataforma() {
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_IOS)
    return QStringLiteral("pfiOS");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("pfMacOS");
#elif defined(Q_OS_ANDROID)
    return QStringLiteral("pfAndroid");
#else
    return QStringLiteral("pfLinux");
#endif
}

// Uses the DMI product name when the file exists and is not blank, otherwise the host name,
// otherwise "DESCONHECIDO", always in upper case.
QString modeloDispositivo() {
    QFile f(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    if (f.open(QIODevice::ReadOnly)) {
        const QString nome = QString::fromUtf8(f.readAll()).trimmed();
        if (!nome.isEmpty())
            return nome.toUpper();
    }
    const QString maquina = QSysInfo::machineHostName().trimmed();
    return maquina.isEmpty() ? QStringLiteral("DESCONHECIDO") : maquina.toUpper();
}

}  // namespace

// arquivoExiste chooses the text: an existing file is said to be left unchanged, a missing one
// could not be created.
QString textoFalhaAbertura(const QString& caminho, const QString& erro, bool arquivoExiste) {
    const QString arquivo = QDir::toNativeSeparators(caminho);
    return textoErroDm(erro) + QStringLiteral("\r\r") +
           (arquivoExiste ? QStringLiteral("O arquivo %1 não pôde ser usado como banco de dados local"
                                           " e não foi alterado.")
                          : QStringLiteral("Não foi possível criar o banco de dados local %1."))
               .arg(arquivo);
}

// Prefers the database's own text, then the driver's, then the combined text.
QString textoErroSql(const QSqlError& erro) {
    if (!erro.databaseText().isEmpty())
        return erro.databaseText();
    if (!erro.driverText().isEmpty())
        return erro.driverText();
    return erro.text();
}

// An empty directory means the current one; it is made absolute so caminhoBanco does not depend on
// later directory changes.
Tdm::Tdm(const QString& diretorioTrabalho, bool iniciar, QObject* parent)
    : QObject(parent),
      dir_(QDir(diretorioTrabalho.isEmpty() ? QDir::currentPath() : diretorioTrabalho).absolutePath()) {
    const int n = ++g_instancias;
    nomeLite_ = QStringLiteral("conLite_%1").arg(n);
    nomeMysql_ = QStringLiteral("conMysql_%1").arg(n);
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeLite_);
    // Without the MySQL client plugin the connection is registered but
    // invalid: opening it later reports the missing driver instead of crashing.
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nomeMysql_);
    CriaBancoDados();
    if (iniciar)
        ChecaConecaoinicial();
}

// The handles live in an inner block so they are gone before removeDatabase, which expects no
// copies of the connection still in use.
Tdm::~Tdm() {
    concluiLeituras();
    {
        QSqlDatabase lite = QSqlDatabase::database(nomeLite_, false);
        lite.close();
        QSqlDatabase mysql = QSqlDatabase::database(nomeMysql_, false);
        mysql.close();
    }
    QSqlDatabase::removeDatabase(nomeLite_);
    QSqlDatabase::removeDatabase(nomeMysql_);
}

QSqlDatabase Tdm::conLite() const { return QSqlDatabase::database(nomeLite_, false); }
QSqlDatabase Tdm::conMysql() const { return QSqlDatabase::database(nomeMysql_, false); }

QString Tdm::caminhoBanco() const { return QDir(dir_).filePath(kArquivoBanco); }

// Always returns true; an open or schema-read failure is only reported by message, and tabelas_ is
// left empty then.
bool Tdm::ChecaConecaoinicial() {
    if (conLite().isOpen())
        mensagens().eShowMessage(QStringLiteral("Uniconect(Local) esta Conectado nos fontes "));
    if (conMysql().isOpen())
        mensagens().eShowMessage(QStringLiteral("Uniconect(Mysql) esta Conectado nos fontes"));

    CriaBancoDados();
    // Cleared first, so a failure below does not leave the list of a previous file.
    tabelas_.clear();
    // Sampled before opening, since opening a missing file creates it.
    const bool existiaAntes = QFileInfo::exists(caminhoBanco());
    if (!abreConLite()) {
        mensagens().eShowMessage(textoFalhaAbertura(caminhoBanco(), erroLite_, existiaAntes));
        return true;
    }
    bool ok = false;
    QString erro;
    const QStringList existentes = lerTabelasLocais(&ok, &erro);
    if (!ok) {
        mensagens().eShowMessage(textoErroDm(erro));
        return true;
    }
    tabelas_ = existentes;
    CriaTabela(tabelas_);
    return true;
}

// Only sets parameters; neither connection is opened here.
void Tdm::CriaBancoDados() {
    // The database lives in the working directory only; no folder is made
    // anywhere else.
    QSqlDatabase lite = conLite();
    lite.setDatabaseName(caminhoBanco());
    lite.setConnectOptions(QStringLiteral("QSQLITE_ENABLE_SHARED_CACHE"));

    const CompanyConfig& cfg = companyConfig();
    QSqlDatabase mysql = conMysql();
    mysql.setDatabaseName(cfg.bancoPadrao);
    mysql.setUserName(cfg.bancoPadrao);
    mysql.setHostName(cfg.servidorPadrao);
    mysql.setPassword(cfg.senhaPadrao);
}

// Returns false with erroLite_ set and the connection closed when the file cannot be opened or is
// not a SQLite database.
bool Tdm::abreConLite() {
    concluiLeituras();
    erroLite_.clear();
    QSqlDatabase db = conLite();
    // An open connection is closed first, so this always reopens from the file.
    if (db.isOpen())
        db.close();
    if (!db.open()) {
        erroLite_ = textoErroSql(db.lastError());
        db.close();
        return false;
    }
    {
        QSqlQuery q(db);
        // Reading the schema first proves the file is a SQLite database before
        // anything could write to it; a foreign file is left as it is.
        if (!q.exec(QStringLiteral("PRAGMA read_uncommitted = 1")) ||
            !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            erroLite_ = textoErroSql(q.lastError());
        }
    }
    if (!erroLite_.isEmpty()) {
        db.close();
        return false;
    }
    // Set only after a successful open; CriaTabela skips DADOS while it is false.
    bMobile_ = true;
    return true;
}

void Tdm::fechaConLite() {
    // SQLite would refuse to close under a statement still open.
    concluiLeituras();
    conLite().close();
}

void Tdm::concluiLeituras() { tv::concluiLeituras(nomeLite_); }

QStringList Tdm::lerTabelasLocais(bool* ok, QString* erro) const {
    QStringList nomes;
    QSqlDatabase db = conLite();
    if (!db.isOpen()) {
        if (ok)
            *ok = false;
        if (erro)
            *erro = kConexaoFechada;
        return nomes;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        if (ok)
            *ok = false;
        if (erro)
            *erro = textoErroSql(q.lastError());
        return nomes;
    }
    while (q.next())
        nomes << q.value(0).toString();
    if (ok)
        *ok = true;
    return nomes;
}

// Runs create, then the follow-ups only if create succeeded; the first error's text goes to erro.
bool Tdm::criaUmaTabela(const QString& create, const QStringList& seguintes, QString* erro) {
    // Table and follow-ups (indexes, seed row) land together or not at all,
    // so a failed step is retried whole on the next start. Inside a
    // caller's transaction the statements simply join it.
    std::optional<Transacao> propria;
    // When a transaction cannot begin, as inside a caller's own, the guard is dropped and the
    // statements run within that one.
    if (conLite().isOpen()) {
        propria.emplace(conLite());
        if (!propria->ativa())
            propria.reset();
    }
    bool ok = executaScript({create}, erro);
    if (ok && !seguintes.isEmpty())
        ok = executaScript(seguintes, erro);
    // A failed commit has already been rolled back by Transacao, and its reason replaces erro.
    if (propria && ok && !propria->commit()) {
        ok = false;
        if (erro)
            *erro = propria->erro();
    }
    return ok;  // an uncommitted guard rolls back as it goes
}

// Stops at the first table that cannot be made, then refreshes tabelas_ and skips the column and
// index updates, so the next start retries from that table.
void Tdm::CriaTabela(const QStringList& tabelasExistentes) {
    for (const esquema::Tabela& t : esquema::tabelas()) {
        if (t.nome == QLatin1String("DADOS") && !bMobile_)
            continue;
        // Table names are compared without case, as SQLite does.
        if (tabelasExistentes.contains(t.nome, Qt::CaseInsensitive))
            continue;
        QString erro;
        if (!criaUmaTabela(t.create, t.seguintes, &erro)) {
            mensagens().eShowMessage(textoErroDm(erro));
            bool ok = false;
            const QStringList atuais = lerTabelasLocais(&ok);
            if (ok)
                tabelas_ = atuais;
            return;
        }
    }
    for (const esquema::Campo& c : esquema::camposAtualizacao())
        addCampoTabelaLocal(c.tabela, c.campo, c.tipo, c.padrao);
    // Only speed depends on these; a file where one cannot be made (locked,
    // read-only) works the same without it.
    for (const QString& indice : esquema::indicesAtualizacao())
        executaScript({indice}, nullptr);

    bool ok = false;
    const QStringList atuais = lerTabelasLocais(&ok);
    if (ok)
        tabelas_ = atuais;
}

// Unlike CriaTabela, a failed table is reported by name and the loop goes on with the rest.
void Tdm::criaTabRecalchutadora() {
    for (const esquema::Tabela& t : esquema::tabelasRecauchutadora()) {
        QString erro;
        if (!executaScript({t.create}, &erro))
            mensagens().eShowMessage(QStringLiteral("Erro na criação da tabela: ") + t.nome);
    }
    for (const esquema::Campo& c : esquema::camposRecauchutadora())
        addCampoTabelaLocal(c.tabela, c.campo, c.tipo, c.padrao);

    bool ok = false;
    const QStringList atuais = lerTabelasLocais(&ok);
    if (ok)
        tabelas_ = atuais;
}

// Returns true when the column exists already or was added; false, with a message, when the ALTER
// fails.
bool Tdm::addCampoTabelaLocal(const QString& tabela, const QString& campo, const QString& tipo,
                              const QString& padrao) {
    // A table altered under one of its open reads would be reported locked.
    concluiLeituras();
    // Also false when the connection is closed, so the ALTER is then attempted and fails with the
    // closed-connection error.
    if (ChecaCampoTabelaLocal(tabela, campo))
        return true;
    // Type and default are the program's own constants; the names are quoted.
    const QString sql = QStringLiteral(" ALTER TABLE ") + citaIdentificador(tabela.trimmed()) +
                        QStringLiteral(" ADD ") + citaIdentificador(campo) + QLatin1Char(' ') + tipo +
                        QLatin1Char(' ') + padrao + QLatin1Char(';');
    QString erro;
    if (!executaScript({sql}, &erro)) {
        mensagens().eShowMessage(QStringLiteral("Erro na criação do campo: ") + campo +
                                 QStringLiteral(" da tabela ") + tabela);
        return false;
    }
    return true;
}

bool Tdm::ChecaCampoTabelaLocal(const QString& tabela, const QString& campo) {
    QSqlDatabase db = conLite();
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // LIMIT 1 keeps the read small; the column list comes from the result even when the table is
    // empty.
    if (!q.exec(QStringLiteral(" select  * from ") + citaIdentificador(tabela.trimmed()) +
                QStringLiteral(" LIMIT 1"))) {
        mensagens().ShowMessage(QStringLiteral("Erro ao localizar o campo ") + campo +
                                QStringLiteral(" na tabela Local ") + tabela + QLatin1Char(' ') +
                                textoErroSql(q.lastError()));
        return false;
    }
    // The match is exact and case-sensitive.
    return temCampoExato(q.record(), campo);
}

// Compares each field name exactly; QSqlRecord::indexOf would match regardless of case.
bool temCampoExato(const QSqlRecord& registro, const QString& campo) {
    for (int i = 0; i < registro.count(); ++i)
        if (registro.fieldName(i) == campo)
            return true;
    return false;
}

bool Tdm::ChecaTemPedidosPendentes() {
    // When the orders cannot be read the answer is "yes": callers then refuse
    // to change what unsent orders depend on.
    QSqlDatabase db = conLite();
    if (!db.isOpen()) {
        mensagens().eShowMessage(textoErroDm(kConexaoFechada));
        return true;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from Pedidos"))) {
        mensagens().eShowMessage(textoErroDm(textoErroSql(q.lastError())));
        return true;
    }
    const int lote = q.record().indexOf(QStringLiteral("LOTE_WEB"));
    if (lote < 0) {
        mensagens().eShowMessage(textoErroDm(QStringLiteral("Campo LOTE_WEB não encontrado em Pedidos")));
        return true;
    }
    // An empty or NULL batch number reads as 0: not sent yet.
    while (q.next())
        if (q.value(lote).toInt() == 0)
            return true;
    // Reached only when every order has a nonzero LOTE_WEB, including when Pedidos is empty.
    return false;
}

bool Tdm::ExecutaSqlDiretoLocal(const QString& sSql) {
    QString erro;
    if (!executaScript({sSql}, &erro)) {
        mensagens().eShowMessage(textoErroDm(erro));
        return false;
    }
    return true;
}

// Always an empty string.
QString Tdm::BuscaTema() const { return QString(); }

// A fixed height, whatever the device.
int Tdm::ConfAlturaGrid() const { return 45; }

// Lines are joined by '\r'. A kernel "6.5.0-14" adds "6.5", and without a GUI application or
// screen the size line reads "Resolução:0x0".
QString Tdm::BuscaDivice() const {
    QStringList linhas;
    linhas << QStringLiteral("Desktop") << modeloDispositivo() << rotuloPlataforma()
           << rotuloArquitetura() << QSysInfo::prettyProductName();
    const QString kernel = QSysInfo::kernelVersion();
    linhas << kernel;
    // Parsing stops at the first non-numeric part, so a suffix after the numbers is ignored.
    const QVersionNumber v = QVersionNumber::fromString(kernel);
    linhas << QStringLiteral("%1.%2").arg(v.majorVersion()).arg(v.minorVersion());
    // A default QSize is -1 by -1, hence the clamps to 0 below.
    QSize tela;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen())
        tela = QGuiApplication::primaryScreen()->size();
    linhas << QStringLiteral("Resolução:%1x%2").arg(tela.width() < 0 ? 0 : tela.width())
                  .arg(tela.height() < 0 ? 0 : tela.height());
    return linhas.join(QLatin1Char('\r'));
}

// Runs every statement of every entry in order and stops at the first failure; earlier statements
// stay applied unless a transaction is open. An empty list succeeds.
bool Tdm::executaScript(const QStringList& comandos, QString* erro) {
    // An autocommit write lands only once no read of the connection is open.
    concluiLeituras();
    QSqlDatabase db = conLite();
    if (!db.isOpen()) {
        if (erro)
            *erro = kConexaoFechada;
        return false;
    }
    for (const QString& entrada : comandos) {
        for (const QString& comando : separaComandos(entrada)) {
            QSqlQuery q(db);
            if (!q.exec(comando)) {
                if (erro)
                    *erro = textoErroSql(q.lastError());
                return false;
            }
        }
    }
    return true;
}

// A piece is cut only where sqlite3_complete accepts the text up to a ';'. For "insert into t
// values('a;b'); select 1", the ';' in the quote does not complete the statement, so the result is
// the insert with its ';' and then "select 1".
QStringList Tdm::separaComandos(const QString& script) {
    QStringList comandos;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script.at(i) != QLatin1Char(';'))
            continue;
        // sqlite3_complete knows quotes, comments and trigger bodies: a ';'
        // inside them does not end the statement.
        const QString candidato = script.mid(inicio, i - inicio + 1);
        // The candidate always begins after the last accepted cut.
        if (sqlite3_complete(candidato.toUtf8().constData())) {
            if (!ehVazio(candidato))
                comandos << candidato.trimmed();
            inicio = i + 1;
        }
    }
    // Text after the last complete statement is kept even without a closing ';'.
    const QString resto = script.mid(inicio);
    if (!ehVazio(resto))
        comandos << resto.trimmed();
    return comandos;
}

}  // namespace tv
