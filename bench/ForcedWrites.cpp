/*
 * Changes the forced-writes setting by attaching to the database once with that setting in the
 * parameter block, then detaching; no SQL is run. When the attach fails, the engine's status
 * vector is turned into readable text for the caller.
 */
#include "bench/ForcedWrites.h"

#include "core/db/ConnectionSettings.h"
#include "core/db/Database.h"

#include <QFile>

#include <ibase.h>

bool Set_Forced_Writes(const QString& file, bool on, QString* error) {
    QByteArray dpb(1, char(isc_dpb_version1));
    const auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        // Each entry is tag, length, value, with the length in a single byte, so a value may have
        // at most 255 bytes.
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(char(isc_dpb_user_name), Db_Credentials::User.toUtf8());
    add(char(isc_dpb_password), Db_Credentials::Password.toUtf8());
    add(char(isc_dpb_force_write), QByteArray(1, char(on ? 1 : 0)));
    const QByteArray path = QFile::encodeName(file);
    const KeepSignalHandlers keep;
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (isc_attach_database(status, 0, path.constData(), &handle, short(dpb.size()), dpb.constData())) {
        char buffer[512];
        const ISC_STATUS* vector = status;
        QString text;
        while (fb_interpret(buffer, sizeof buffer, &vector))
            text += QString::fromLocal8Bit(buffer) + u'\n';
        *error = QStringLiteral("cannot set forced writes of %1: %2").arg(file, text.trimmed());
        return false;
    }
    isc_detach_database(status, &handle);
    return true;
}
