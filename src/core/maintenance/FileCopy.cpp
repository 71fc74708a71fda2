#include "core/maintenance/FileCopy.h"

#include "core/base/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

qint64 File_Size(const QString& path) {
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return -1;
    return f.size();
}

bool Copy_File_With_Progress(const QString& source, const QString& target,
                             const std::function<void(int)>& progress, QString* error) {
    const auto failed = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QFile in(source);
    if (!in.exists())
        return failed(QStringLiteral("文件不存在：") + source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("无法读取文件") + source + QStringLiteral("：") + in.errorString());
    WholeFile out(target);
    if (!out.open())
        return failed(QStringLiteral("无法写入文件") + target + QStringLiteral("：") + out.errorString());
    const qint64 size = in.size();
    const qint64 step = std::max<qint64>(size / 100, 64 * 1024);
    qint64 remaining = size;
    if (progress)
        progress(0);
    while (remaining > 0) {
        QCoreApplication::processEvents();
        const qint64 chunk = std::min(step, remaining);
        const QByteArray buffer = in.read(chunk);
        if (buffer.size() != chunk)
            return failed(QStringLiteral("无法读取文件") + source + QStringLiteral("：") + in.errorString());
        if (!out.write(buffer))
            return failed(QStringLiteral("无法写入文件") + target + QStringLiteral("：") + out.errorString());
        if (progress)
            progress(int((size - remaining) * 100 / size));
        remaining -= chunk;
    }
    // A copy is good only when it holds every byte of the source.
    if (out.written() != size || !out.commit())
        return failed(QStringLiteral("无法写入文件") + target + QStringLiteral("：") + out.errorString());
    if (progress)
        progress(0);
    return true;
}

bool Copy_File(const QString& source, const QString& target, QString* error) {
    return Copy_File_With_Progress(source, target, {}, error);
}

QString Right_Chars(const QString& text, int n) {
    return text.size() < n ? text : text.right(n);
}

QStringList List_Files_By_Extension(const QString& folder, const QString& extension) {
    QStringList names;
    const QDir dir(folder.trimmed());
    if (folder.trimmed().isEmpty() || !dir.exists())
        return names;
    const bool any = extension == u".*";
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& e : entries) {
        QCoreApplication::processEvents();
        if (e.isDir()) {
            names += List_Files_By_Extension(e.absoluteFilePath(), extension);
            continue;
        }
        const QString name = e.fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString ext = dot < 0 ? QString() : name.mid(dot);
        if (any || ext.compare(extension, Qt::CaseInsensitive) == 0)
            names << (dot < 0 ? name : name.left(dot));
    }
    return names;
}

QString Highest_Fixed_Drive(const QList<MountPoint>& mounts) {
    QStringList roots;
    for (const MountPoint& m : mounts) {
        if (m.device.startsWith(u"/dev/") && !m.device.startsWith(u"/dev/loop") && m.writable)
            roots << m.root;
    }
    if (roots.isEmpty())
        return QDir::homePath();
    std::sort(roots.begin(), roots.end());
    return roots.last();
}

QString Highest_Fixed_Drive() {
    QList<MountPoint> mounts;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady())
            continue;
        mounts << MountPoint{QString::fromLocal8Bit(s.device()), s.rootPath(),
                             !s.isReadOnly() && QFileInfo(s.rootPath()).isWritable()};
    }
    return Highest_Fixed_Drive(mounts);
}
