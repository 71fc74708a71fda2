#include "core/db/ServerProbe.h"

#include "core/db/ConnectionSettings.h"
#include "core/db/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <future>

#include <ibase.h>

namespace {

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

ServerProbeResult attach(const QByteArray& name, int timeoutSeconds) {
    QByteArray dpb(1, char(isc_dpb_version1));
    dpb += char(isc_dpb_connect_timeout);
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
    char buffer[512];
    const ISC_STATUS* vector = status;
    QStringList lines;
    while (fb_interpret(buffer, sizeof buffer, &vector))
        lines << QString::fromLocal8Bit(buffer);
    r.engineText = lines.join(u'\n');
    return r;
}

}  // namespace

ServerProbeResult Probe_Server_Database(const QString& host, int port, const QString& file,
                                        int timeoutSeconds) {
    const QByteArray name = (host + u'/' + QString::number(port) + u':' + file).toLocal8Bit();
    QElapsedTimer clock;
    clock.start();
    std::future<ServerProbeResult> pending =
        std::async(std::launch::async, [name, timeoutSeconds] { return attach(name, timeoutSeconds); });
    // The window thread paints meanwhile; what the user types waits for the answer.
    while (pending.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    }
    ServerProbeResult r = pending.get();
    r.timedOut = !r.ok && r.network && clock.elapsed() >= timeoutSeconds * 1000 - 500;
    return r;
}
