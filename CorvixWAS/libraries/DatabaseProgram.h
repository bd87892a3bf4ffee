#pragma once

#include "platform/Process.h"

/// The program that serves a library's database: MongoDB's where one is configured, else CorvixDocumentServer.
namespace server::databaseprogram {

/// The folder that holds this installation's databases, one folder for each library.
QString databasesFolder();

/// What starts a server for the database in `dbPath`, on a port of the loopback interface.
Command command(const QString& dbPath, int port);

/// Stops the servers that run on this installation's databases, waits for them, and removes their socket files.
void stopAllServers();

} // namespace server::databaseprogram
