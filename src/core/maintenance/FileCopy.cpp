#include "core/maintenance/FileCopy.h"

#include "core/base/StepHook.h"
#include "core/base/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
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

namespace {

// A file read from its start to its end past the system's cache where its file system allows
// (O_DIRECT; else through the cache): a backup or restore reads a whole database, which the
// cache would keep in blocks of up to 2 MB (see Drop_Cached_Pages) and for which it would push
// out the pages the engine keeps reading.
class WholeFileReader {
public:
    ~WholeFileReader() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // False with errno set when the file cannot be opened.
    bool open(const QByteArray& path) {
        m_path = path;
        m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_DIRECT);
        if (m_fd < 0 && errno == EINVAL)
            return reopenCached();
        return m_fd >= 0;
    }
    // Up to `n` bytes (a multiple of the alignment) into `into` (aligned); -1 with errno set.
    qint64 read(char* into, qint64 n) {
        for (;;) {
            const ssize_t got = ::pread(m_fd, into, size_t(n), m_at);
            if (got >= 0) {
                m_at += got;
                return got;
            }
            if (errno == EINTR)
                continue;
            // A file system that took O_DIRECT at open but not for reading.
            if (errno != EINVAL || m_cached || !reopenCached())
                return -1;
        }
    }
    qint64 size() const {
        struct stat st {};
        return ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : -1;
    }

private:
    bool reopenCached() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_cached = true;
        m_fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
        return m_fd >= 0;
    }

    QByteArray m_path;
    int m_fd = -1;
    bool m_cached = false;
    off_t m_at = 0;
};

constexpr qint64 Direct_Alignment = 4096;

struct AlignedFree {
    void operator()(char* p) const { std::free(p); }
};

}  // namespace

bool Copy_File_With_Progress(const QString& source, const QString& target,
                             const std::function<void(int)>& progress, QString* error) {
    const auto failed = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!QFileInfo::exists(source))
        return failed(QStringLiteral("文件不存在：") + source);
    const auto unreadable = [&](int errorNumber) {
        return failed(QStringLiteral("无法读取文件") + source + QStringLiteral("：") +
                      File_Error_Text(errorNumber));
    };
    WholeFileReader in;
    if (!in.open(QFile::encodeName(source)))
        return unreadable(errno);
    const qint64 size = in.size();
    if (size < 0)
        return unreadable(errno);
    WholeFile out(target);
    if (!out.open())
        return failed(QStringLiteral("无法写入文件") + target + QStringLiteral("：") + out.errorString());
    const qint64 step = (std::max<qint64>(size / 100, 64 * 1024) + Direct_Alignment - 1) / Direct_Alignment *
                        Direct_Alignment;
    void* memory = nullptr;
    if (::posix_memalign(&memory, size_t(Direct_Alignment), size_t(step)) != 0)
        return unreadable(ENOMEM);
    const std::unique_ptr<char, AlignedFree> buffer(static_cast<char*>(memory));
    qint64 remaining = size;
    if (progress)
        progress(0);
    while (remaining > 0) {
        QCoreApplication::processEvents();
        const qint64 chunk = std::min(step, remaining);
        // The last step asks for whole aligned blocks and gets what is left.
        const qint64 got = in.read(buffer.get(), std::min(step, (chunk + Direct_Alignment - 1) /
                                                                    Direct_Alignment * Direct_Alignment));
        if (got < 0)
            return unreadable(errno);
        if (got != chunk)
            return unreadable(EIO);
        if (!out.write(QByteArray::fromRawData(buffer.get(), qsizetype(chunk))))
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
