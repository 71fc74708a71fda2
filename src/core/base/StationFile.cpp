/*
 * Reads a station file whole under the size limit of its kind and words each refusal as a message
 * for the user. The size is checked before reading and again on the bytes received.
 */
#include "core/base/StationFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString megabytes(qint64 bytes) {
    // Whole megabytes show no decimals, others one: 1048576 bytes are "1 MB", 1572864 are "1.5
    // MB".
    return QString::number(double(bytes) / double(1 << 20), 'f', bytes % (1 << 20) == 0 ? 0 : 1) +
           QStringLiteral(" MB");
}

QString tooLarge(qint64 size, const StationFileKind& kind) {
    return QStringLiteral("大小为%1，超过了%2的上限%3，可能已损坏或不是%2")
        .arg(megabytes(size), kind.name, megabytes(kind.maxBytes));
}

}  // namespace

QString Station_File_Size_Problem(const QString& path, const StationFileKind& kind) {
    const QFileInfo info(path);
    return info.exists() && info.size() > kind.maxBytes ? tooLarge(info.size(), kind) : QString();
}

StationFileRead Read_Station_File(const QString& path, const StationFileKind& kind) {
    StationFileRead r;
    QFile f(path);
    if (!f.exists())
        return r;
    r.exists = true;
    if (!f.open(QIODevice::ReadOnly)) {
        r.problem = QStringLiteral("无法读取（") + f.errorString() + QStringLiteral("）");
        return r;
    }
    if (f.size() > kind.maxBytes) {
        r.problem = tooLarge(f.size(), kind);
        return r;
    }
    // At most one byte more than allowed: a file that grows meanwhile (or a device without a
    // size) is refused all the same.
    r.bytes = f.read(kind.maxBytes + 1);
    if (f.error() != QFileDevice::NoError) {
        r.problem = QStringLiteral("无法读取（") + f.errorString() + QStringLiteral("）");
        // Bytes read before the error are dropped, so a result with a problem carries no partial
        // content.
        r.bytes.clear();
    } else if (r.bytes.size() > kind.maxBytes) {
        // The file may report a smaller size than was read, so the larger number goes into the
        // message.
        r.problem = tooLarge(qMax(f.size(), qint64(r.bytes.size())), kind);
        r.bytes.clear();
    }
    return r;
}
