#pragma once

#include "core/db/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// A statement prepared once and run many times with positional values (Money values bound as
// the driver expects them); failures throw DbError. Prepare it inside the transaction it runs
// in: the driver binds a statement to the transaction open when it is prepared.
class Statement {
public:
    Statement(const Database& db, const QString& sql);
    // Runs with the values; the number of rows changed.
    int run(const QVariantList& values);
    // Runs with the values without asking how many rows changed: through a server, the
    // question is a round trip of its own.
    void exec(const QVariantList& values);
    // Runs a statement with a RETURNING clause; the row it returned (NULLs when it changed
    // none), its first `columns` columns.
    QVariantList returning(const QVariantList& values, int columns);

private:
    [[noreturn]] void fail();

    const Database& m_db;
    QSqlQuery m_q;
    qint64 m_prepareNs = 0;  // told with the first run (Database::setStatementHook)
};
