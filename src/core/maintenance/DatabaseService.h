#pragma once

#include <QString>

// Database properties set through the Firebird services manager of the engine that serves
// the file: the server on `host` (and `port`), or this program's embedded engine when the
// host is empty.
namespace DatabaseService {

// Full shutdown at once: every attachment, this program's and other tills', is ended and no
// new one is let in until the database is brought on line again.
bool Shutdown(const QString& host, int port, const QString& file, QString* error);

// Normal operation again; a database that is on line already stays so.
bool Bring_Online(const QString& host, int port, const QString& file, QString* error);

// Sweeps the database: the record versions of transactions that were rolled back or never
// ended are removed, and the oldest interesting transaction moves up to the oldest active one.
bool Sweep(const QString& host, int port, const QString& file, QString* error);

}  // namespace DatabaseService
