#pragma once
// Reads of a connection left open across event-loop turns (a list shown
// while the rest of its rows is still being read). SQLite refuses to close a
// file with an open statement, and a transaction begun or ended under one
// can abort it or delay an autocommit write, so whoever closes, begins or
// ends first makes every such read finish: its remaining rows read at once
// and its statement finalized.
//
// The registry lives here because the data module must reach the readers
// while they live in layers above it.
#include <QString>

#include <functional>

namespace tv {

using IdLeitura = quint64;

// `conclui` must read the remaining rows and finalize the statement; it is
// called at most once, after which the read is no longer registered.
IdLeitura registraLeitura(const QString& conexao, std::function<void()> conclui);
// The read ended by itself (or its owner went away): forget it.
void retiraLeitura(IdLeitura id);
// Finishes every open read of the connection named `conexao`.
void concluiLeituras(const QString& conexao);
// How many reads of `conexao` are open.
int leiturasAbertas(const QString& conexao);

}  // namespace tv
