#pragma once

#include "support/Deadlines.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal pair standing in for a serial or parallel port: the code under test writes
// to the device path, the test reads what arrived from the other end.
class PtyPair {
public:
    PtyPair() {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        m_device = QString::fromLocal8Bit(name);
        termios tio{};
        ::tcgetattr(m_slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() {
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isOpen() const { return m_master >= 0; }
    const QString& device() const { return m_device; }

    // What arrived: waits until `expected` bytes are there, then for any stray byte after them.
    QByteArray read(qsizetype expected) {
        QByteArray got;
        QDeadlineTimer deadline(expected > 0 ? Wait_Deadline_Ms : 300);
        while (!deadline.hasExpired()) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, int(qMin<qint64>(deadline.remainingTime(), 100))) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, n);
            if (got.size() >= expected && expected > 0)
                deadline.setRemainingTime(300);
        }
        return got;
    }

    // The output speed the port was set to.
    speed_t speed() const {
        termios tio{};
        ::tcgetattr(m_slave, &tio);
        return ::cfgetospeed(&tio);
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_device;
};
