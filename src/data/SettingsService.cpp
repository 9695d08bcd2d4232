/*
 * Reads the provisioning INI into a record, writes that record into the single settings row of the
 * local DADOS table, and loads that row back into Settings; it also copies the local database file
 * into a backup folder. GravaDadosVendedor refuses while unsent orders exist, then gravaLinha
 * inserts or updates the row and calls BuscaDadosVendedor so Settings mirror what was stored.
 * Inside the load and the save, errors are thrown as ErroConfiguracao and caught at the function's
 * edge, where they become one message. LeProvisionamento instead hands its error text back through
 * an out parameter. backUp closes the local connection for the copy and reopens it on every way
 * out.
 */
#include "data/SettingsService.h"

#include <filesystem>
#include <system_error>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

#include "core/CompanyConfig.h"
#include "core/Janela.h"
#include "core/MessageService.h"
#include "data/sdm.h"

namespace tv {

namespace {

// Raised inside the load and the save; reported with the "Situação Atípica" text.
struct ErroConfiguracao : std::runtime_error {
    using std::runtime_error::runtime_error;
    // Converts with toStdString (UTF-8), which is why the catch blocks decode what() with
    // fromUtf8.
    explicit ErroConfiguracao(const QString& t) : std::runtime_error(t.toStdString()) {}
    // Reverses the UTF-8 conversion of the constructor.
    QString texto() const { return QString::fromStdString(what()); }
};

// Blanks around the number are allowed: " 7 " gives 7. An empty, null or non-numeric value such as
// "7a" throws, naming the column, which ends the load that called it.
int comoInteiro(const QVariant& v, const char* coluna) {
    bool ok = false;
    const QString t = v.toString().trimmed();
    const int n = t.toInt(&ok);
    if (!ok)
        throw ErroConfiguracao(QStringLiteral("'%1' não é um valor inteiro válido (%2)")
                                   .arg(v.toString(), QLatin1String(coluna)));
    return n;
}

// Every key must be present before anything is read; a missing key is reported in this order, so
// with several missing, the first listed here is named.
const QStringList kChavesProvisionamento = {
    QStringLiteral("COPIA"),      QStringLiteral("EMPRESA"), QStringLiteral("VENDEDOR"),
    QStringLiteral("NOME_VEN"),   QStringLiteral("SERVER_VEN"), QStringLiteral("BD_VEN"),
    QStringLiteral("BD_USER"),    QStringLiteral("BD_SENHA"),
};

// QSettings splits unquoted values at commas; a value is one text here.
QString valorIni(const QSettings& ini, const QString& chave) {
    // A value such as "a,b" comes back as a two-item list; joining restores the single text.
    const QVariant v = ini.value(chave);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

}  // namespace

QString arquivoProvisionamentoPadrao(const QString& diretorioTrabalho) {
    return QDir(diretorioTrabalho).filePath(QStringLiteral("provision.ini"));
}

// Each failure goes through falha, so the caller gets nullopt and, when erro is given, the
// matching text.
std::optional<RegistroProvisionamento> LeProvisionamento(const QString& arquivo, QString* erro) {
    auto falha = [&](const QString& t) -> std::optional<RegistroProvisionamento> {
        if (erro)
            *erro = t;
        return std::nullopt;
    };
    const QFileInfo info(arquivo);
    if (!info.exists())
        return falha(QStringLiteral("Arquivo de provisionamento não encontrado: %1").arg(arquivo));
    // The open test catches files that exist and look readable but still cannot be opened.
    if (!info.isFile() || !info.isReadable() || !QFile(arquivo).open(QIODevice::ReadOnly))
        return falha(QStringLiteral("Não foi possível ler o arquivo de provisionamento: %1").arg(arquivo));

    // QSettings reads the whole file at construction, so status() here reflects parse errors.
    QSettings ini(arquivo, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return falha(QStringLiteral("Arquivo de provisionamento inválido: %1").arg(arquivo));

    // Only presence is checked here; a key present with an empty value passes and is judged below.
    for (const QString& chave : kChavesProvisionamento)
        if (!ini.contains(chave))
            return falha(QStringLiteral("O arquivo de provisionamento %1 não tem a chave %2")
                             .arg(arquivo, chave));

    RegistroProvisionamento r;
    r.COPIA = valorIni(ini, QStringLiteral("COPIA")).trimmed();
    // EMPRESA, NOME_VEN and BD_SENHA are kept untrimmed, so blanks around a password survive; the
    // other values are trimmed.
    r.EMPRESA = valorIni(ini, QStringLiteral("EMPRESA"));
    r.VENDEDOR = valorIni(ini, QStringLiteral("VENDEDOR")).trimmed();
    r.NOME_VEN = valorIni(ini, QStringLiteral("NOME_VEN"));
    r.SERVER_VEN = valorIni(ini, QStringLiteral("SERVER_VEN")).trimmed();
    r.BD_VEN = valorIni(ini, QStringLiteral("BD_VEN")).trimmed();
    r.BD_USER = valorIni(ini, QStringLiteral("BD_USER")).trimmed();
    // The value is read through valorIni, so a password containing a comma comes back whole.
    r.BD_SENHA = valorIni(ini, QStringLiteral("BD_SENHA"));

    // A blank identifier would leave the installation unconfigured; a
    // non-numeric salesperson code cannot be stored in VENDEDOR.
    if (r.COPIA.isEmpty())
        return falha(QStringLiteral("O arquivo de provisionamento %1 tem a chave %2 vazia")
                         .arg(arquivo, QStringLiteral("COPIA")));
    bool ok = false;
    // The number itself is discarded; only validity matters. " 42 " passes after the trim above,
    // while an empty value or "12a" fails.
    r.VENDEDOR.toLongLong(&ok);
    if (!ok)
        return falha(QStringLiteral("O arquivo de provisionamento %1 tem um valor inválido na chave %2: %3")
                         .arg(arquivo, QStringLiteral("VENDEDOR"), r.VENDEDOR));
    return r;
}

// An unknown code such as 0 returns atual, so the text already on screen stays as it was.
QString textoRegraPreco(int iCFG_PREVEN, const QString& atual) {
    switch (iCFG_PREVEN) {
    case 1: return QStringLiteral("Não Edita Preço de Venda");
    case 2: return QStringLiteral("Maior ou igual ao do Cadastro");
    case 3: return QStringLiteral("Livre");
    default: return atual;
    }
}

// Codes 1 to 6 have texts; any other value keeps atual unchanged.
QString textoRegraDesconto(int iCFG_DESC_ACRE, const QString& atual) {
    switch (iCFG_DESC_ACRE) {
    case 1: return QStringLiteral("Não tem Desconto e Não tem Acrecimo");
    case 2: return QStringLiteral("Tem Desconto no Produto");
    case 3: return QStringLiteral("Tem Acrecimo no Produto");
    case 4: return QStringLiteral("Tem Desconto e Acrecimo com Preço de Venda Bloqueado");
    case 5: return QStringLiteral("Tem Desconto e Acrecimo com Preço de Venda Liberado");
    case 6: return QStringLiteral("Desconto somente no Total");
    default: return atual;
    }
}

// Reads through the campo helper, so a missing column or a bad integer throws and ends the load
// with one message. A blank COPIA counts as unconfigured and returns false without a message.
bool BuscaDadosVendedor(Tdm& dm, Settings& s) {
    bool resultado = false;
    // A local file that could not be opened was reported when it was opened;
    // there is no row to load and nothing new to say.
    if (!dm.conLite().isOpen())
        return false;
    try {
        QSqlQuery q(dm.conLite());
        if (!q.exec(QStringLiteral("select * from DADOS")))
            throw ErroConfiguracao(textoErroSql(q.lastError()));
        // An empty table is not an error: false, no message.
        if (!q.next())
            return false;
        const QSqlRecord rec = q.record();
        // A column the row lacks stops the load like any other error.
        const auto campo = [&](const char* nome) {
            const int i = rec.indexOf(QLatin1String(nome));
            if (i < 0)
                throw ErroConfiguracao(QStringLiteral("Campo %1 não encontrado na tabela DADOS")
                                           .arg(QLatin1String(nome)));
            return q.value(i);
        };
        // Checked before any field of s is written, so an unconfigured row leaves s untouched.
        if (campo("COPIA").toString().trimmed().isEmpty())
            return false;

        s.sNoCopia = campo("COPIA").toString();
        s.CFG_TP_EMP = campo("CFG_TP_EMP").toString();
        s.CFG_FPGTO = campo("SEV_FPGTO").toString();
        s.CNPJ_Emp = campo("CNPJ").toString();
        s.wEdtNomeVendedor = campo("NOME_VEN").toString();
        s.wedtEmpresa = campo("EMPRESA").toString();
        s.wedtVendedor = campo("VENDEDOR").toString();
        // Only read when the column exists; otherwise bMostraPedidosJaExportados keeps its prior
        // value.
        if (dm.ChecaCampoTabelaLocal(QStringLiteral("DADOS"), QStringLiteral("SEV_EXI_PED")))
            s.bMostraPedidosJaExportados = campo("SEV_EXI_PED").toString() == QLatin1String("S");

        s.sBdMysqlWebHost = campo("SERVER_VEN").toString().trimmed();
        s.sBdMysqlWebNomeDatabase = campo("BD_VEN").toString().trimmed();
        s.sBdMysqlWebUsuario = campo("BD_USER").toString().trimmed();
        s.sBdMysqlWebSenha = campo("BD_SENHA").toString().trimmed();
        s.wedtBD = s.sBdMysqlWebNomeDatabase;
        // A configured host is shown as is; a blank one names the built-in server.
        s.wwedtHost = s.sBdMysqlWebHost.isEmpty() ? companyConfig().rotuloServidorPadrao : s.sBdMysqlWebHost;

        // Only an exact "C" selects per-client prices; anything else, including blank, means the
        // product register.
        s.bTAB_PRECOCliente = campo("TAB_PRECO").toString() == QLatin1String("C");
        s.wwedtTabPreco = s.bTAB_PRECOCliente ? QStringLiteral("Tabela por Cliente")
                                              : QStringLiteral("Cadastro de Produto");
        s.bCFG_CPG = campo("CFG_CPG").toString() == QLatin1String("S");
        s.wwEdtCPG = s.bCFG_CPG ? QStringLiteral("Livre") : QStringLiteral("Fixa no Cliente");

        s.iCFG_PREVEN = comoInteiro(campo("CFG_PREVEN"), "CFG_PREVEN");
        // Passing the current text as atual means an unknown code leaves the display as it was.
        s.wwEdtPrecoVenda = textoRegraPreco(s.iCFG_PREVEN, s.wwEdtPrecoVenda);
        s.iCFG_DESC_ACRE = comoInteiro(campo("CFG_DESC_ACRE"), "CFG_DESC_ACRE");
        s.wwEdit_TipoDesconto = textoRegraDesconto(s.iCFG_DESC_ACRE, s.wwEdit_TipoDesconto);

        s.sTema = campo("TEMA").toString();
        // Set before the steps below, so an error in one of them is still reported but the call
        // returns true, and the fields after the failing step keep their old values.
        resultado = true;

        // VENDEDOR must parse as an integer here; provisioning checked it with toLongLong.
        s.iNoVendedor = comoInteiro(campo("VENDEDOR"), "VENDEDOR");
        s.sNoVendedor = campo("VENDEDOR").toString();
        s.lbEmpresa = campo("EMPRESA").toString();
        s.lbVendedor = s.sNoVendedor + QLatin1Char('-') + campo("NOME_VEN").toString();

        s.edtPeriodoGrid = campo("CFG_PERI_GRID").toString();
        // When the CFG_RB_DOC column is absent the text "100" is used.
        s.Edt_Forma_pgto = rec.indexOf(QStringLiteral("CFG_RB_DOC")) >= 0
                               ? campo("CFG_RB_DOC").toString()
                               : QStringLiteral("100");
    } catch (const std::exception& e) {
        // Every error of the load arrives here, whether an SQL failure, a missing column or a bad
        // number.
        mensagens().eShowMessage(textoSituacaoAtipica(QString::fromUtf8(e.what())));
    }
    return resultado;
}

namespace {

// Writes the record into the first DADOS row, or inserts a row when the table is empty, then
// reloads s and asks for an import. The fields of s shown on the page are set first, so they hold
// the record even when the write fails.
bool gravaLinha(Tdm& dm, Settings& s, const RegistroProvisionamento& reg, const QString& tema) {
    try {
        // What the settings page shows of the record.
        s.wedtBD = reg.BD_VEN;
        s.wedtEmpresa = reg.EMPRESA;
        s.wedtVendedor = reg.VENDEDOR;
        s.wEdtNomeVendedor = reg.NOME_VEN;

        QSqlDatabase db = dm.conLite();
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select * from DADOS")))
            throw ErroConfiguracao(q.lastError().text());
        const bool existe = q.next();
        const QSqlRecord rec = q.record();
        // A row with an empty TAB_PRECO, or none at all, also gets the defaults below; an already
        // configured row keeps its price and discount rules.
        const bool linhaNova = !existe || q.value(QStringLiteral("TAB_PRECO")).toString().isEmpty();
        // Releases the read before new statements run on the same connection.
        q.finish();
        // The row read above is the first of the table scan; the update
        // addresses that same row.
        QVariant rowid;
        if (existe) {
            if (!q.exec(QStringLiteral("select rowid from DADOS order by rowid limit 1")) || !q.next())
                throw ErroConfiguracao(q.lastError().text());
            // Kept to bind as the last parameter of the update.
            rowid = q.value(0);
            q.finish();
        }

        // Column -> value, written in one bound statement.
        QList<QPair<QString, QVariant>> valores = {
            {QStringLiteral("COPIA"), reg.COPIA},
            {QStringLiteral("EMPRESA"), reg.EMPRESA},
            {QStringLiteral("VENDEDOR"), reg.VENDEDOR},
            {QStringLiteral("NOME_VEN"), reg.NOME_VEN},
            {QStringLiteral("CNPJ"), QString()},
        };
        // For a fresh row: client price table, fixed payment condition, free pricing and no
        // discount, plus empty texts for the descriptive columns.
        if (linhaNova) {
            valores += {{QStringLiteral("TAB_PRECO"), QStringLiteral("C")},
                        {QStringLiteral("CFG_CPG"), QStringLiteral("N")},
                        {QStringLiteral("CFG_SALDO"), QStringLiteral("1")},
                        {QStringLiteral("CFG_PREVEN"), QStringLiteral("3")},
                        {QStringLiteral("CFG_DESC_ACRE"), QStringLiteral("1")},
                        {QStringLiteral("DESC_MAX"), 0},
                        {QStringLiteral("DESC_PEDIDO"), 0}};
            for (const char* vazio : {"END_VEN", "EMAIL_POP", "EMAIL_USER", "EMAIL_SENHA", "BAIRRO_VEN",
                                      "CIDADE_VEN", "ESTADO_VEN", "CGC_VEN", "TAM_FONTE", "NOME_FONTE",
                                      "CFG_POSICAO", "TIPO_ITEM", "TAM_ITEM", "EMAIL_VEN", "CPF_VEN"})
                valores += {QLatin1String(vazio), QString()};
        }
        valores += {{QStringLiteral("SERVER_VEN"), reg.SERVER_VEN},
                    {QStringLiteral("BD_VEN"), reg.BD_VEN},
                    {QStringLiteral("BD_USER"), reg.BD_USER},
                    {QStringLiteral("BD_SENHA"), reg.BD_SENHA},
                    {QStringLiteral("TEMA"), tema}};
        // Older tables may lack these; they are simply not written then.
        for (const char* opcional : {"USUARIO", "SENHA", "COD_CLI"})
            if (rec.indexOf(QLatin1String(opcional)) >= 0)
                valores += {QLatin1String(opcional), QString()};

        // Names are wrapped in double quotes; every column gets one "?" so the bound values line
        // up by position.
        QStringList colunas, marcas;
        for (const auto& [coluna, valor] : valores) {
            colunas << QLatin1Char('"') + coluna + QLatin1Char('"');
            marcas << QStringLiteral("?");
        }
        QString sql;
        if (existe) {
            QStringList atribuicoes;
            for (const QString& c : colunas)
                atribuicoes << c + QStringLiteral(" = ?");
            // Binds every column in order, then the rowid, matching the "where rowid = ?" at the
            // end.
            sql = QStringLiteral("update DADOS set %1 where rowid = ?").arg(atribuicoes.join(QStringLiteral(", ")));
        } else {
            // Used when DADOS has no row yet; the column list and the placeholder list have equal
            // length.
            sql = QStringLiteral("insert into DADOS (%1) values (%2)")
                      .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
        }
        QSqlQuery grava(db);
        if (!grava.prepare(sql))
            throw ErroConfiguracao(grava.lastError().text());
        // Values are bound in the same order as colunas was built.
        for (const auto& par : valores) {
            // A null QString binds as NULL; the settings columns want empty text.
            if (par.second.typeId() == QMetaType::QString && par.second.toString().isNull())
                grava.addBindValue(QString::fromLatin1(""));
            else
                grava.addBindValue(par.second);
        }
        // The rowid goes last because its placeholder comes after every assignment.
        if (existe)
            grava.addBindValue(rowid);
        if (!grava.exec())
            throw ErroConfiguracao(grava.lastError().text());
    } catch (const std::exception& e) {
        mensagens().ShowMessage(textoSituacaoAtipica(QString::fromUtf8(e.what())));
        return false;
    }
    // The row just written is read back so every derived field of s is refreshed; its result is
    // not needed here.
    BuscaDadosVendedor(dm, s);
    mensagens().eShowMessage(QStringLiteral("Execute a Importação de Registros"));
    return true;
}

// Returns true when the save must be refused, after telling the user to export first.
bool recusaComPendentes(Tdm& dm) {
    if (!dm.ChecaTemPedidosPendentes())
        return false;
    mensagens().eShowMessage(QStringLiteral("Há pedidos não enviados\r\rExporte os Pedidos primeiro"));
    return true;
}

}  // namespace

// Pending orders are checked before anything of the record is applied to s.
bool GravaDadosVendedor(Tdm& dm, Settings& s, const RegistroProvisionamento& reg, const QString& tema) {
    if (recusaComPendentes(dm))
        return false;
    return gravaLinha(dm, s, reg, tema);
}

// The file is only read once no order is pending, so with pending orders a broken file goes
// unmentioned.
bool GravaDadosVendedor(Tdm& dm, Settings& s, const QString& arquivoProvisionamento, const QString& tema) {
    if (recusaComPendentes(dm))
        return false;
    QString erro;
    const auto reg = LeProvisionamento(arquivoProvisionamento, &erro);
    if (!reg) {
        mensagens().ShowMessage(textoSituacaoAtipica(erro));
        return false;
    }
    return gravaLinha(dm, s, *reg, tema);
}

// Throws std::runtime_error on any failure after the reopen guard is set; the guard still reopens
// conLite as the exception leaves.
QString backUp(Tdm& dm) {
    const QDateTime inicio = QDateTime::currentDateTime();
    const QString origem = dm.caminhoBanco();
    // The file is closed for the copy, so no statement of this program writes to it meanwhile.
    dm.fechaConLite();
    // The local connection is reopened whatever happens, so screens keep working.
    struct Reabre {
        Tdm& dm;
        ~Reabre() { dm.abreConLite(); }
    } reabre{dm};

    const QDir trabalho(dm.diretorioTrabalho());
    const QString pasta = trabalho.filePath(QStringLiteral("BackUp"));
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta).toStdString());
    const QString destino = QDir(pasta).filePath(kArquivoBanco);
    // Copy beside the old backup first, so a failed copy never loses it.
    const QString temporario = destino + QStringLiteral(".tmp");
    // QFile::copy will not overwrite, so a leftover temporary from an earlier failed run must go
    // first.
    QFile::remove(temporario);
    QFile fonte(origem);
    if (!fonte.copy(temporario)) {
        const QString motivo = fonte.errorString();
        QFile::remove(temporario);
        throw std::runtime_error(motivo.toStdString());
    }
    // One rename replaces the old copy: there is never a moment without a backup.
    std::error_code ec;
    // Paths are encoded to the local 8-bit form that std::filesystem expects; errors come back in
    // ec instead of being thrown.
    std::filesystem::rename(QFile::encodeName(temporario).toStdString(), QFile::encodeName(destino).toStdString(), ec);
    if (ec) {
        QFile::remove(temporario);
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar %1: %2").arg(destino, QString::fromStdString(ec.message())).toStdString());
    }

    // The duration starts before closing the connection, so it includes the close as well as the
    // copy and rename.
    return textoStatusVersao() + QStringLiteral("-Bpk: ") +
           textoDuracaoBackup(inicio.msecsTo(QDateTime::currentDateTime()));
}

// Hours are not wrapped at 24. For 3723004 ms: 3723004/3600000 = 1, (3723004/60000)%60 = 2,
// (3723004/1000)%60 = 3, 3723004%1000 = 4, giving "01: 02: 03.004".
QString textoDuracaoBackup(qint64 ms) {
    return QStringLiteral("%1: %2: %3.%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg((ms / 60000) % 60, 2, 10, QLatin1Char('0'))
        .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

}  // namespace tv
