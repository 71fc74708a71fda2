/*
 * A signal handler writes the signal's number as one byte into a socket pair, and a notifier on
 * the other end has the event loop read it and emit closeRequested. The pair is global because a
 * plain handler has no object to reach. The constructor makes the pair before the handlers, and
 * the destructor removes the handlers before it closes the pair.
 */
#include "core/app/SignalCloser.h"

#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
const int Signals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe work here: the number goes to the event loop through the pipe.
void onSignal(int number) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

SignalCloser::SignalCloser(QObject* parent) : QObject(parent) {
    // Non-blocking at both ends: a full buffer cannot hang the handler, and the loop in readSignal
    // ends once nothing is left.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        qWarning("signal pipe not created");
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalCloser::readSignal);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : Signals)
        ::sigaction(number, &action, nullptr);
}

SignalCloser::~SignalCloser() {
    for (int number : Signals)
        ::signal(number, SIG_DFL);
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool SignalCloser::installed() {
    for (int number : Signals) {
        struct sigaction current {};
        if (::sigaction(number, nullptr, &current) != 0 || current.sa_handler != onSignal)
            return false;
    }
    return true;
}

void SignalCloser::readSignal() {
    char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit closeRequested(int(byte));
}
