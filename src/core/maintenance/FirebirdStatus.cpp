/*
 * Joins the messages of a status vector with spaces.
 */
#include "core/maintenance/FirebirdStatus.h"

#include <QStringList>

QString Firebird_Status_Text(const ISC_STATUS* status) {
    char buffer[512];
    const ISC_STATUS* vector = status;
    QStringList parts;
    // Each call advances `vector` and returns 0 once no message is left.
    while (fb_interpret(buffer, sizeof buffer, &vector))
        parts << QString::fromUtf8(buffer);
    return parts.join(u' ');
}
