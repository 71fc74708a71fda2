/*
 * Tries to attach to a Firebird database without holding the caller past its deadline.
 * Probe_Server_Database hands the trial to a detached thread, which opens a plain TCP connection,
 * then attaches through the client library with the seconds left and sorts the status vector into
 * the result's flags. The answer comes back through a shared Pending under its mutex, which the
 * caller polls in short waits; if the deadline comes first, the caller composes a time-out result
 * itself.
 */
#include "core/db/ServerProbe.h"

#include "core/db/ConnectionSettings.h"
#include "core/db/Database.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <ibase.h>

namespace {

using Clock = std::chrono::steady_clock;

// The length goes into a single byte, so `text` must be at most 255 bytes.
void addText(QByteArray& dpb, char item, const QByteArray& text) {
    dpb += item;
    dpb += char(text.size());
    dpb += text;
}

bool isNetworkError(ISC_STATUS code) {
    switch (code) {
        case isc_network_error:
        case isc_net_connect_err:
        case isc_net_connect_listen_err:
        case isc_net_lookup_err:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_connect_reject:
        case isc_lost_db_connection:
            return true;
        default:
            return false;
    }
}

// Looks through the whole vector, as a telling code may stand behind a more general first one.
bool hasCode(const ISC_STATUS* status, ISC_STATUS code) {
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        if (*p == isc_arg_gds && p[1] == code)
            return true;
        // An entry is a tag and a value, except a counted string, which is a tag, a length and a
        // pointer; a wrong stride would read values as tags.
        p += *p == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

// An I/O error whose system error is a refused permission: the server's account may not read
// or write the file (or reach its folder).
bool deniedFile(const ISC_STATUS* status, const QString& text) {
    if (!hasCode(status, isc_io_error))
        return false;
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        if (*p == isc_arg_unix && (p[1] == EACCES || p[1] == EPERM))
            return true;
        p += *p == isc_arg_cstring ? 3 : 2;
    }
    // Without such an error number in the vector, the message decides, by its English wording
    // only.
    return text.contains(u"Permission denied", Qt::CaseInsensitive);
}

ServerProbeResult attach(const QByteArray& name, int timeoutSeconds) {
    QByteArray dpb(1, char(isc_dpb_version1));
    dpb += char(isc_dpb_connect_timeout);
    // The item's length, then the integer's bytes as they lie in memory: on a little-endian
    // machine, 4 seconds gives 4, 0, 0, 0.
    dpb += char(4);
    const qint32 timeout = timeoutSeconds;
    dpb.append(reinterpret_cast<const char*>(&timeout), 4);
    addText(dpb, isc_dpb_user_name, Db_Credentials::User.toUtf8());
    addText(dpb, isc_dpb_password, Db_Credentials::Password.toUtf8());
    addText(dpb, isc_dpb_lc_ctype, "UTF8");
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    ServerProbeResult r;
    const KeepSignalHandlers keep;
    if (isc_attach_database(status, 0, name.constData(), &handle, short(dpb.size()), dpb.constData()) == 0) {
        isc_detach_database(status, &handle);
        r.ok = true;
        return r;
    }
    r.network = isNetworkError(status[1]);
    r.shutDown = status[1] == isc_shutdown;
    r.inUse = hasCode(status, isc_already_opened);
    char buffer[512];
    // fb_interpret moves this pointer on with each message, until none is left.
    const ISC_STATUS* vector = status;
    QStringList lines;
    while (fb_interpret(buffer, sizeof buffer, &vector))
        lines << QString::fromLocal8Bit(buffer);
    r.engineText = lines.join(u'\n');
    r.fileDenied = deniedFile(status, r.engineText);
    return r;
}

// Negative once the deadline has passed, so callers clamp it.
qint64 msLeft(Clock::time_point deadline) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

ServerProbeResult noAnswer() {
    ServerProbeResult r;
    r.network = true;
    r.timedOut = true;
    r.unreachable = true;
    return r;
}

// The TCP connection first, within the time-out; a port that refuses is left to the client
// library, which says so in its own words.
ServerProbeResult tryServer(const QString& host, int port, const QByteArray& name,
                            Clock::time_point deadline) {
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    // At least 1 ms: Qt takes -1 as waiting without limit.
    const bool connected = socket.waitForConnected(int(qMax<qint64>(1, msLeft(deadline))));
    const bool timedOut = !connected && socket.error() == QAbstractSocket::SocketTimeoutError;
    socket.abort();
    if (timedOut)
        return noAnswer();
    // Rounded up to whole seconds, at least 1: 2300 ms left gives 3.
    const int seconds = int(qMax<qint64>(1, (msLeft(deadline) + 999) / 1000));
    ServerProbeResult r = attach(name, seconds);
    r.unreachable = !connected && !r.ok;
    return r;
}

// The trial's answer, handed from its thread to the waiting one (which may have stopped
// waiting).
struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    // Set under the mutex together with `result`, which holds only defaults until then.
    bool ready = false;
    ServerProbeResult result;
};

}  // namespace

bool Server_Port_Answers(const QString& host, int port, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    const bool ok = socket.waitForConnected(timeoutMs);
    socket.abort();
    return ok;
}

ServerProbeResult Probe_Server_Database(const QString& host, int port, const QString& file,
                                        QDeadlineTimer given, bool handleEvents) {
    const QByteArray name = (host + u'/' + QString::number(port) + u':' + file).toLocal8Bit();
    // A deadline of forever is cut to the default, 4000 ms; an expired one gives 0, and the wait
    // below is skipped.
    const qint64 givenMs = given.isForever() ? Connect_Timeout_Seconds * 1000 : given.remainingTime();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(qMax<qint64>(0, givenMs));
    // Owned by both threads, since the trial may outlive this call; for the same reason the lambda
    // captures copies.
    auto pending = std::make_shared<Pending>();
    std::thread([pending, host, port, name, deadline] {
        ServerProbeResult r = tryServer(host, port, name, deadline);
        {
            const std::lock_guard lock(pending->mutex);
            pending->result = std::move(r);
            pending->ready = true;
        }
        pending->done.notify_all();
    }).detach();
    // The window thread paints meanwhile; what the user types waits for the answer. Firebird
    // counts its time-out in whole seconds: the wait ends at the deadline all the same, and the
    // trial is left to end alone.
    QCoreApplication* app = QCoreApplication::instance();
    const bool windowThread = handleEvents && app && QThread::currentThread() == app->thread();
    std::unique_lock lock(pending->mutex);
    while (!pending->ready && Clock::now() < deadline) {
        if (windowThread) {
            // Released while events run, so that the trial can store its answer meanwhile.
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents,
                                            int(std::clamp<qint64>(msLeft(deadline), 1, 50)));
            lock.lock();
        }
        // Waits in slices of at most 50 ms, so that window events get their turn again soon.
        pending->done.wait_until(lock, qMin(deadline, Clock::now() + std::chrono::milliseconds(50)),
                                 [&] { return pending->ready; });
    }
    ServerProbeResult r = pending->result;
    if (!pending->ready) {
        r.network = true;
        r.timedOut = true;
        // The client library has said nothing yet: what is known, in its manner.
        r.engineText = QStringLiteral("no answer from %1/%2 within %3 s (connection timed out)")
                           .arg(host)
                           .arg(port)
                           .arg(QString::number(double(givenMs) / 1000, 'g', 2));
    }
    // A network failure close to the deadline counts as a time-out too: with 4 s given, one at 3.6
    // s does (400 ms left), a refusal after 0.1 s does not.
    r.timedOut = r.timedOut || (!r.ok && r.network && msLeft(deadline) <= 500);
    return r;
}
