#pragma once

#include "platform/pathmapper.h"
#include "platform/settings.h"

#include <QString>

namespace session {

/// Database path of a folder under C:\torvenix of the server, built from the
/// program's folder: local disc C: -> 127.0.0.1, a share \\S\x -> S, any other
/// drive -> empty host.
QString Monta_Caminho_BD(const QString& pasta, const QString& nome);

/// The workstation database named by the configuration:
/// server + ":C:\torvenix\interfac" + workstation code + "\torvenix.bd".
QString caminhoInterfacConfigurado(const QString& ipServidorCentral, const QString& estacao);

/// The shared database named by the configuration.
QString caminhoDadosConfigurado(const QString& ipServidorCentral);

/// Turns a database path of the form HOST:C:\torvenix\X\TORVENIX.BD into what
/// Firebird attaches to: the mapped local file for the embedded engine, or
/// host:server-path in server mode (an empty host means the central server).
QString alvoDaConexao(const QString& caminho, const platform::ProgramSettings& settings,
                      const platform::PathMapper& mapper, const QString& ipServidorCentral);

} // namespace session
