#pragma once

#include "core/base/Money.h"
#include "core/base/StationPaths.h"
#include "core/base/StationSettings.h"
#include "pos_devices/receipt/ReceiptFormatter.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Shared by the receipt tests: fixture folders and whole-file reads and writes.
namespace ReceiptTest {

inline QString fixtureDir(const QString& name = QString()) {
    const QString root = qEnvironmentVariable("POS_SOURCE_DIR") + QStringLiteral("/tests/fixtures/receipts");
    return name.isEmpty() ? root : root + u'/' + name;
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString readText(const QString& path) {
    return QString::fromUtf8(readBytes(path));
}

inline void writeText(const QString& path, const QString& text) {
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
}

inline Money money(const char* text) {
    return Money::parseOrZero(QString::fromLatin1(text));
}

// A station in a temporary folder, its shop named 便民超市, on Wednesday 15 May 2024.
struct TempStation {
    QTemporaryDir dir;
    StationPaths paths{dir.path()};
    StationSettings settings;

    TempStation() { settings.Company_Name = QStringLiteral("便民超市"); }
    ReceiptStation station() const { return ReceiptStation{paths, settings, QDate(2024, 5, 15)}; }
};

// True when every line break of the text is CR LF.
inline bool onlyCrLf(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
            return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    }
    return true;
}

}  // namespace ReceiptTest
