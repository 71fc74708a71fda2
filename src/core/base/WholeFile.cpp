/*
 * Replaces a file by way of a temporary one in the same folder. The calls run open, write as often
 * as needed, then commit; the first failure is remembered, so later writes and the commit refuse
 * as well. Until the rename in commit, cancel or the destructor can still drop everything, and an
 * object destroyed without a commit leaves the target as it was.
 */
#include "core/base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString File_Error_Text(int errorNumber) {
    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
        return Disk_Full_Text;
    return qt_error_string(errorNumber);
}

WholeFile::WholeFile(QString path) : m_path(std::move(path)) {}

WholeFile::~WholeFile() {
    cancel();
}

bool WholeFile::fail(int errorNumber) {
    // Only the first reason is kept, as failures after it are mostly its consequences.
    if (!m_failed)
        m_error = File_Error_Text(errorNumber);
    m_failed = true;
    return false;
}

bool WholeFile::open() {
    cancel();
    m_failed = false;
    m_error.clear();
    m_written = 0;
    const QFileInfo target(m_path);
    // A symbolic link is followed, so the file it names is replaced and the link stays.
    const QString real = target.isSymLink() ? target.symLinkTarget() : target.absoluteFilePath();
    // From here on the path is the link's final target, which puts the temporary file in that
    // file's folder: a rename works only within one file system.
    m_path = real;
    const QByteArray pattern = QFile::encodeName(real + QStringLiteral(".XXXXXX"));
    QByteArray name = pattern;
    // mkostemp fills in the X's of the buffer and creates the file readable by its owner alone,
    // hence the permissions set below.
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0)
        return fail(errno);
    m_temp = QFile::decodeName(name);
    // The new file gets the old one's permissions, or the usual ones for a new file.
    struct stat old {};
    mode_t mode = 0666;
    if (::stat(QFile::encodeName(real).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so it is put back at once. With mask 022, 0666
        // becomes 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::fchmod(m_fd, mode);
    return true;
}

bool WholeFile::write(const QByteArray& bytes) {
    if (m_fd < 0)
        return fail(EBADF);
    if (m_failed)
        return false;
    qsizetype done = 0;
    // One call may take only part of the bytes, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
        m_written += n;
    }
    return true;
}

bool WholeFile::commit() {
    if (m_fd < 0)
        fail(EBADF);
    if (m_failed) {
        cancel();
        return false;
    }
    // The disk may refuse the data only when it is flushed; a file system without the call
    // (EINVAL) has nothing to flush.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
        fail(errno);
        cancel();
        return false;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || st.st_size != m_written) {
        fail(errno ? errno : EIO);
        cancel();
        return false;
    }
    const int fd = m_fd;
    // Forgotten before the close: after a failed close, cancel must not close the same number
    // again, which may by then belong to another file.
    m_fd = -1;
    if (::close(fd) != 0) {
        fail(errno);
        cancel();
        return false;
    }
    if (::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_path).constData()) != 0) {
        fail(errno);
        cancel();
        return false;
    }
    // The temporary name is gone after the rename; clearing it keeps the destructor from trying to
    // remove it.
    m_temp.clear();
    // The rename itself reaches the disk only with its folder.
    Sync_Folder(QFileInfo(m_path).absolutePath());
    return true;
}

void WholeFile::cancel() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(QFile::encodeName(m_temp).constData());
        m_temp.clear();
    }
}

bool Sync_Folder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

bool Write_Whole_File(const QString& path, const QByteArray& bytes, QString* error) {
    WholeFile file(path);
    // The first step that fails skips the rest, and the destructor removes what is left.
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}
