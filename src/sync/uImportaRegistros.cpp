#include "sync/uImportaRegistros.h"

#include "app/core/MessageService.h"
#include "data/sdm.h"

namespace tv {

// First cut: the interface compiles; the import itself lands next.
CoordenadasServidor coordenadasServidor(const Settings& s) {
    CoordenadasServidor c;
    c.host = s.sBdMysqlWebHost.trimmed();
    c.banco = s.sBdMysqlWebNomeDatabase.trimmed();
    c.usuario = s.sBdMysqlWebUsuario.trimmed();
    c.senha = s.sBdMysqlWebSenha.trimmed();
    return c;
}
bool ConfiguraBDMysqlWebInicial(Tdm&, const Settings&) { return false; }
bool ChecaStatusImportaTabela(Tdm&) { return false; }
bool ChecaCampoTabelaWeb(Tdm&, const QString&, const QString&) { return false; }
bool ibExcluidadosBD(Tdm&, const QString&) { return false; }
ImportacaoRegistros::ImportacaoRegistros(Tdm& dm, Settings& s, StatusSincronismo& status)
    : dm_(dm), s_(s), status_(status) {}
bool ImportacaoRegistros::executa() { return false; }
void ImportacaoRegistros::ImportaDadossis() {}
void ImportacaoRegistros::ImportaWebClientes(qint64&) {}
void ImportacaoRegistros::ImportaWebTabela(const QString&) {}
bool ImportacaoRegistros::conexaoPerdida() const { return servidorPerdido_; }
bool ImportaRegistros(Tdm& dm, Settings& s, StatusSincronismo& status) {
    return ImportacaoRegistros(dm, s, status).executa();
}
void StatusConsole::AtivaCirculoProcessando(const QString& t) { mensagens().Status(t); }
void StatusConsole::AtivaCirculoErro(const QString& t) { mensagens().Status(t); }
void StatusConsole::AtivaCirculoFinalizou(const QString& t) { mensagens().Status(t); }
void StatusConsole::Progresso(qint64, qint64) {}
int ImportacaoHeadless(const QString& w, const QString& a) {
    ConsoleMessageService c;
    return ImportacaoHeadless(w, a, c);
}
int ImportacaoHeadless(const QString&, const QString&, MessageService&) { return 1; }

}  // namespace tv
