#pragma once

#include "core/base/LegacyCodec.h"

#include <QFile>
#include <QString>

// A held order's file cut back to its first `columns` columns on every row, as an earlier
// version of the till wrote it: the 49 fields alone, then with the two of a returned line's
// origin. Quoted texts keep their commas and quotes. False when the file could not be
// rewritten.
inline bool Keep_Held_Columns(const QString& path, int columns) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = LegacyCodec().decode(file.readAll());
    file.close();
    QString cut;
    int column = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u',')
            ++column;
        else if (!quoted && (c == u'\r' || c == u'\n'))
            column = 0;
        if (column < columns || (!quoted && (c == u'\r' || c == u'\n')))
            cut += c;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(LegacyCodec().encode(cut)) >= 0;
}
