#include "pos_devices/devices/PortDevice.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A printer that stopped taking bytes must not hang the till.
constexpr int Write_Timeout_Ms = 5000;

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Only an existing character device is a port: a missing device is not created and a plain
// file is not written.
int openForWriting(const QString& devicePath) {
    if (devicePath.isEmpty())
        return -1;
    const QByteArray path = QFile::encodeName(devicePath);
    // Non-blocking, so a serial port without carrier does not hold the open.
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool lockExclusively(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void makeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return;  // not a terminal
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL;
    ::tcsetattr(fd, TCSANOW, &tio);
}

bool writeAll(int fd, const QByteArray& bytes) {
    const QDeadlineTimer deadline(Write_Timeout_Ms);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        if (deadline.hasExpired())
            return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, int(qMin<qint64>(deadline.remainingTime(), 50))) > 0)
            ::usleep(1000);  // some devices report writable while still busy
    }
    return true;
}

}  // namespace

bool PortDevice::available(const QString& devicePath) {
    const Descriptor d(openForWriting(devicePath));
    return d.valid() && lockExclusively(d.fd());
}

bool PortDevice::write(const QString& devicePath, const QByteArray& bytes) {
    const Descriptor d(openForWriting(devicePath));
    if (!d.valid() || !lockExclusively(d.fd()))
        return false;
    makeRaw(d.fd());
    return writeAll(d.fd(), bytes);
}
