#pragma once

#include "core/base/StationPaths.h"
#include "core/db/Database.h"

#include <QString>

// Creates a new shop database file: the whole schema, the generators, the one-row settings
// tables with their defaults and the administrator "admin" (password 946) with every right.
namespace DatabaseCreator {

// Creates `file` with the embedded engine; false (and a message) when it cannot.
bool createDatabase(const QString& file, QString* error);
// Switches the file's forced writes (each page written through to the disk at once, the default
// of a created database) on or off, on the embedded engine; the file must have no other
// attachment. Used where a database is filled in bulk before it is used.
bool setForcedWrites(const QString& file, bool on, QString* error);
// Fills an open, empty database with the schema and the starting rows.
void installSchema(Database& db);
// A first start: no connection settings were ever written on this station and its default
// data.db on this computer does not exist.
bool isFirstStart(const StationPaths& paths, const ConnectionSettings& settings);
// The start-up step: creates the default data.db on a first start, and only then. Never
// touches a file at a path the user typed, never replaces a database that went missing.
bool ensureDefaultDatabase(const StationPaths& paths, const ConnectionSettings& settings, QString* error);

}  // namespace DatabaseCreator
