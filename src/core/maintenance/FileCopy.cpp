#include "core/maintenance/FileCopy.h"

#include "core/base/StepHook.h"
#include "core/base/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

qint64 File_Size(const QString& path) {
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return -1;
    return f.size();
}

void Drop_Cached_Pages(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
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
        if (remaining > size / 2 && remaining - chunk <= size / 2)
            Step_Reached("copy:half");
        remaining -= chunk;
    }
    // A copy is good only when it holds every byte of the source.
    if (out.written() != size || !out.commit())
        return failed(QStringLiteral("无法写入文件") + target + QStringLiteral("：") + out.errorString());
    Drop_Cached_Pages(target);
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
        // The window repaints meanwhile; keys wait: a key run now would act in the window that
        // is about to show the list (F8 again opened a second held-order window).
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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

namespace {

bool isLocalDiskType(const QString& type) {
    static const QStringList types = {
        QStringLiteral("ext2"),   QStringLiteral("ext3"),  QStringLiteral("ext4"), QStringLiteral("xfs"),
        QStringLiteral("btrfs"),  QStringLiteral("f2fs"),  QStringLiteral("jfs"),  QStringLiteral("reiserfs"),
        QStringLiteral("vfat"),   QStringLiteral("exfat"), QStringLiteral("ntfs"), QStringLiteral("ntfs3"),
        QStringLiteral("fuseblk")};
    return types.contains(type);
}

// Mount info escapes blanks and a few other characters as \ooo.
QString unescapeMountField(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(c);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QFile::decodeName(out);
}

// A block device counts as removable when the kernel says so or it sits on USB.
bool blockDeviceRemovable(const QString& device) {
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (name.isEmpty())
        return true;
    QString sys = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (sys.isEmpty())
        return true;
    if (sys.contains(QStringLiteral("/usb")))
        return true;
    if (QFileInfo::exists(sys + QStringLiteral("/partition")))
        sys = QFileInfo(sys).absolutePath();
    QFile removable(sys + QStringLiteral("/removable"));
    return removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1";
}

}  // namespace

QString Highest_Fixed_Drive(const QList<MountPoint>& mounts) {
    QStringList roots;
    for (const MountPoint& m : mounts) {
        if (m.device.startsWith(u"/dev/") && !m.device.startsWith(u"/dev/loop") && isLocalDiskType(m.type) &&
            m.subtree == u"/" && !m.removable && m.writable)
            roots << m.root;
    }
    if (roots.isEmpty())
        return QDir::homePath();
    std::sort(roots.begin(), roots.end());
    return roots.last();
}

QList<MountPoint> Mounted_File_Systems() {
    QList<MountPoint> mounts;
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return mounts;
    // id parent major:minor subtree mount-point options [optional...] - type source super-options
    for (const QByteArray& line : info.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf("-");
        if (f.size() < 7 || dash < 6 || dash + 2 >= f.size())
            continue;
        MountPoint m;
        m.subtree = unescapeMountField(f[3]);
        m.root = unescapeMountField(f[4]);
        m.type = QString::fromLatin1(f[dash + 1]);
        m.device = unescapeMountField(f[dash + 2]);
        m.writable = f[5].split(',').contains("rw") && QFileInfo(m.root).isWritable();
        m.removable = m.device.startsWith(u"/dev/") && blockDeviceRemovable(m.device);
        mounts << m;
    }
    return mounts;
}

QString Highest_Fixed_Drive() {
    return Highest_Fixed_Drive(Mounted_File_Systems());
}
