#pragma once

#include <QString>

// What the header page of a database file says, read from the file itself (no engine): a
// database whose engine refuses it, or an engine that has ended, can still be told apart.
struct DatabaseHeaderState {
    bool read = false;      // the file could be read and begins with a Firebird header page
    bool shutDown = false;  // shut down (full, single-user or multi-user maintenance)
};

DatabaseHeaderState Read_Database_Header(const QString& file);
