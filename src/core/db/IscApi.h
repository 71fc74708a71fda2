#pragma once

#include <QString>
#include <QVector>

#include <cstdlib>
#include <memory>

#include <ibase.h>

class Database;

// The Firebird client library beside Qt's driver, on the same attachment: statements the
// driver cannot describe or run as we need (a read-only transaction, parameter lengths).

// The engine's messages of a failed call of the Firebird client library, in one line.
QString Firebird_Status_Text(const ISC_STATUS* status);

// Throws DbError with the status's messages.
[[noreturn]] void Throw_Firebird_Status(const ISC_STATUS* status);

// The attachment of the connection, shared with Qt's driver; throws DbError when closed.
isc_db_handle Attachment_Of(const Database& db);

// A read-only, read-committed transaction that never waits; rolled back when it ends.
class IscReadTransaction {
public:
    explicit IscReadTransaction(isc_db_handle* db);
    ~IscReadTransaction();
    IscReadTransaction(const IscReadTransaction&) = delete;
    IscReadTransaction& operator=(const IscReadTransaction&) = delete;
    isc_tr_handle* handle() { return &m_handle; }

private:
    isc_tr_handle m_handle = 0;
};

// A statement handle, dropped when it ends.
class IscStatement {
public:
    explicit IscStatement(isc_db_handle* db);
    ~IscStatement();
    IscStatement(const IscStatement&) = delete;
    IscStatement& operator=(const IscStatement&) = delete;
    isc_stmt_handle* handle() { return &m_handle; }

private:
    isc_stmt_handle m_handle = 0;
};

struct SqldaDeleter {
    void operator()(XSQLDA* p) const { std::free(p); }
};
using Sqlda = std::unique_ptr<XSQLDA, SqldaDeleter>;
// A descriptor area with room for `columns` variables (at least one).
Sqlda Make_Sqlda(int columns);

// The most characters each "?" of the statement takes, in order: -1 where the parameter is
// not text or its character set is not known. Throws DbError when the statement does not
// prepare.
QVector<int> Parameter_Char_Lengths(const Database& db, const QString& sql);
