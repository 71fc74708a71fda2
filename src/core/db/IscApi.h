#pragma once

#include "core/base/Money.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <ibase.h>

class Database;

// The Firebird client library beside Qt's driver, on the same attachment: statements the
// driver cannot describe or run as we need (a read-only transaction, parameter lengths).

// The engine's messages of a failed call of the Firebird client library, in one line.
QString Firebird_Status_Text(const ISC_STATUS* status);

// Whether the status holds that error code.
bool Status_Has(const ISC_STATUS* status, ISC_STATUS code);

// Throws DbError with the status's messages.
[[noreturn]] void Throw_Firebird_Status(const ISC_STATUS* status);

// The attachment of the connection, shared with Qt's driver; throws DbError when closed.
isc_db_handle Attachment_Of(const Database& db);

// A read-only, read-committed (or snapshot) transaction that never waits; rolled back when it
// ends.
class IscReadTransaction {
public:
    explicit IscReadTransaction(isc_db_handle* db, bool snapshot = false);
    ~IscReadTransaction();
    IscReadTransaction(const IscReadTransaction&) = delete;
    IscReadTransaction& operator=(const IscReadTransaction&) = delete;
    isc_tr_handle* handle() { return &m_handle; }

private:
    isc_tr_handle m_handle = 0;
};

// A snapshot write transaction that reserves tables for itself when it begins, taken in the
// engine's lock manager (no database page is written for them). Read: it begins only once no
// other transaction holds a write to them, and writes to them from other transactions wait
// until it ends. Write: besides, it begins only once no other transaction holds them for write,
// so one such transaction at a time holds a table, the waiting ones granted in the order they
// asked. Rolled back unless committed.
class IscReservingTransaction {
public:
    enum class Reserve { Read, Write };
    // Begins the transaction; nothing when the tables were not free within
    // `lockTimeoutSeconds`. Throws DbError otherwise (a table that does not exist too).
    static std::unique_ptr<IscReservingTransaction> Begin(isc_db_handle* db, const QStringList& tables,
                                                          int lockTimeoutSeconds,
                                                          Reserve reserve = Reserve::Read);
    ~IscReservingTransaction();
    IscReservingTransaction(const IscReservingTransaction&) = delete;
    IscReservingTransaction& operator=(const IscReservingTransaction&) = delete;

    // Runs a statement that takes no values; throws DbError.
    void exec(const QString& sql);
    void commit();

private:
    IscReservingTransaction(isc_db_handle db, isc_tr_handle handle) : m_db(db), m_handle(handle) {}
    isc_db_handle m_db;  // a copy of the attachment's handle: the caller's may go first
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
// The bytes of a blob, read whole in the transaction. Throws DbError.
QByteArray Read_Blob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id);

// A descriptor area with room for `columns` variables (at least one).
Sqlda Make_Sqlda(int columns);

// Points the described parameters of `in` at the values (dates, integers and texts; an
// invalid or null value is NULL), in buffers and null indicators appended to `buffers` and
// `indicators` (reserve room in `indicators` for them first: they must not move until the
// statement has run). Throws DbError when the counts differ or a value cannot be bound.
void Bind_Parameters(XSQLDA* in, const QVariantList& values, std::vector<std::vector<ISC_INT64>>& buffers,
                     std::vector<short>& indicators);

// A column of a fetched row as Qt's Firebird driver gives it: texts as QString, integers as
// int or qint64, exact numerics with a scale as double, dates and times; NULL as a null
// value of that type.
QVariant Column_Value(const XSQLVAR& column);

// The columns of an executed query of Qt's Firebird driver, with the current row's values, as
// QSqlQuery::record() gives them (names, types, the scale as the precision), read from the
// statement's own description. The driver's record() looks up every NUMERIC column in the
// system tables with a statement of its own, outside a transaction in a transaction of its
// own too, and each such transaction writes the header page (with forced writes, a synchronous
// write): a member's row cost eight of them. The columns' declared precision, which only that
// look-up gives, is not read here. A query this cannot describe is asked the driver's way.
// QSqlQuery::value(name) calls the driver's record() as well: read values by position.
QSqlRecord Result_Record(const QSqlQuery& q);

// The most characters each "?" of the statement takes, in order: -1 where the parameter is
// not text or its character set is not known. Throws DbError when the statement does not
// prepare.
QVector<int> Parameter_Char_Lengths(const Database& db, const QString& sql);

// UTF-8 texts made into QStrings once each while they repeat (units, categories, brands...), so
// that many rows share one copy; past Most_Shared different texts (barcodes, names) further ones
// are made as they come.
class SharedTexts {
public:
    static constexpr size_t Most_Shared = 4096;
    QString text(std::string_view utf8);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_seen;
};

// The rows of a select statement read straight from the client library, in a read-only
// transaction of its own on the connection's attachment: for reads of hundreds of thousands of
// rows, where Qt's driver spends microseconds on every row and value. Parameters ("?") take
// dates, integers and texts (an invalid value is NULL). `snapshot`: the statement sees the
// database as it was when it began (read committed, a long statement may see rows committed
// while it runs). A connection found lost as the statement starts is opened again and the
// statement run anew. Throws DbError.
class IscRows {
public:
    IscRows(const Database& db, const QString& sql, const QVariantList& values, bool snapshot = false);
    ~IscRows();
    IscRows(const IscRows&) = delete;
    IscRows& operator=(const IscRows&) = delete;

    // The next row; false after the last.
    bool next();
    int columns() const;
    bool isNull(int column) const;
    // A column's value as fetched, valid until the next row: a text's bytes (without a VARCHAR's
    // length), a number's, date's or time stamp's binary value. For comparing rows of the same
    // statement; a NULL column's bytes are whatever the buffer holds (ask isNull first).
    std::string_view bytes(int column) const;
    // An integer column.
    qint64 integer(int column) const;
    // An exact numeric column in the four decimals money keeps (more decimals rounded half away
    // from zero).
    Money money(int column) const;
    // A text column (CHAR or VARCHAR) in the connection's UTF-8.
    QString text(int column) const;
    // The same, one copy of each text the column repeats (units, categories, brands...) shared
    // by the rows read, instead of each row holding its own.
    QString sharedText(int column);
    bool isBlob(int column) const;
    // A BLOB column's bytes, read whole in the statement's transaction.
    QByteArray blob(int column);
    // A DATE column.
    QDate date(int column) const;
    // A TIMESTAMP column as the engine keeps it, in 1/10000 seconds from its first day: time
    // stamps in their stored order (no time zone).
    qint64 timestampTicks(int column) const;

private:
    void open(const QString& sql, const QVariantList& values, bool snapshot);

    const Database& m_db;
    isc_db_handle m_attachment = 0;
    std::unique_ptr<IscReadTransaction> m_transaction;
    std::unique_ptr<IscStatement> m_statement;
    Sqlda m_out;
    Sqlda m_in;
    std::vector<std::vector<ISC_INT64>> m_buffers;  // 8-byte aligned
    std::vector<short> m_indicators;
    // The texts shared, per column.
    std::vector<SharedTexts> m_shared;
};
