#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Files far larger than any station file, and what reading one costs: the peak of this
// process's resident memory (Linux VmHWM), which a test resets before the reader runs.
namespace BigFiles {

// Writes `head`, then `unit` again and again until the file holds at least `bytes` bytes.
inline bool Write_Big_File(const QString& path, const QByteArray& head, const QByteArray& unit,
                           qint64 bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(head) != head.size())
        return false;
    QByteArray block;
    while (block.size() < (1 << 20))
        block += unit;
    for (qint64 written = head.size(); written < bytes; written += block.size()) {
        if (f.write(block) != block.size())
            return false;
    }
    return true;
}

// Forgets the peak so far: from now on the peak is what is resident now or later.
inline bool Reset_Peak_Memory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The peak resident memory since the last reset, in bytes; -1 when it cannot be read.
inline qint64 Peak_Memory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Runs `read` and returns how far the peak rose above what was resident before it.
template <typename Read>
qint64 Peak_Growth(Read&& read) {
    if (!Reset_Peak_Memory())
        return -1;
    const qint64 before = Peak_Memory();
    read();
    return Peak_Memory() - before;
}

}  // namespace BigFiles
