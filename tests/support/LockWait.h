#pragma once

#include "core/db/Database.h"
#include "support/Deadlines.h"

#include <QDeadlineTimer>
#include <QString>
#include <QtTest>

#include <functional>

// Waits until another connection to the database `observer` is open on runs a statement (one
// whose text contains `sqlPart`, when given) that stays running over two looks in a row: a
// second till waiting for a lock the first one holds, which it then waits for until the first
// ends its transaction. Looks through the engine's monitoring tables, each look in a
// transaction of its own; `observer` is a connection of the test's own that holds no
// transaction open. False once `ended` says the other till has finished (it did not wait), or
// at the deadline.
inline bool Wait_Until_Waiting(const Database& observer, const std::function<bool()>& ended,
                               const QString& sqlPart = QString(), int timeoutMs = 120000) {
    QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM MON$STATEMENTS s JOIN MON$ATTACHMENTS a ON a.MON$ATTACHMENT_ID = "
        "s.MON$ATTACHMENT_ID WHERE s.MON$STATE = 1 AND a.MON$SYSTEM_FLAG = 0 AND "
        "s.MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    QVariantList values;
    if (!sqlPart.isEmpty()) {
        sql += QStringLiteral(" AND s.MON$SQL_TEXT CONTAINING ?");
        values << sqlPart;
    }
    const QDeadlineTimer deadline(timeoutMs);
    int seen = 0;
    while (!deadline.hasExpired()) {
        if (ended())
            return false;
        seen = observer.scalar(sql, values).toInt() > 0 ? seen + 1 : 0;
        if (seen >= 2)
            return true;
        QTest::qWait(20);  // between looks
    }
    return false;
}
