#pragma once

#include "core/db/IscApi.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>

// Short reads that a till makes again and again (the item of a scanned barcode), run in one
// read-only, read-committed transaction kept open on the connection's attachment, each
// statement prepared once. A statement of its own would start and commit a transaction for
// every scan, which costs several times the read itself. Read committed, every read sees
// what other tills and windows have committed; a read-only read-committed transaction holds
// back no garbage collection. The statements prepared here keep the indexes they use from
// being dropped by another till meanwhile (the schema upgrade tries that again at its next
// start).
class KeptReads {
public:
    explicit KeptReads(isc_db_handle attachment);
    ~KeptReads();
    KeptReads(const KeptReads&) = delete;
    KeptReads& operator=(const KeptReads&) = delete;

    // The rows of a select with its parameters bound (dates, integers, texts; NULL for an
    // invalid value), each row's first `columns` columns (all when negative) as Qt's driver
    // gives them. Throws DbError; the caller then drops this object.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values, int columns);

private:
    struct Prepared;
    Prepared& prepared(const QString& sql);

    isc_db_handle m_attachment;
    IscReadTransaction m_transaction;
    QHash<QString, std::shared_ptr<Prepared>> m_statements;
};
