#include "core/maintenance/DatabaseService.h"

#include "core/db/ConnectionSettings.h"
#include "core/db/Database.h"
#include "core/db/EmbeddedEngine.h"
#include "core/db/IscApi.h"

#include <QByteArray>

namespace {

void addString(QByteArray& spb, char item, const QByteArray& value, bool wideLength) {
    spb.append(item);
    if (wideLength) {
        spb.append(char(value.size() & 0xFF));
        spb.append(char((value.size() >> 8) & 0xFF));
    } else {
        spb.append(char(value.size()));
    }
    spb.append(value);
}

// Runs one request of the service manager (`action` on `file`, with its `parameters`) and waits
// until the service has finished it. The engine's error `harmless` counts as done. The first
// call into the client installs its own handler of SIGTERM and SIGINT, which would drop every
// connection at a logout: the program's handlers stay.
bool runAction(const QString& host, int port, char action, const QString& file, const QByteArray& parameters,
               QString* error, ISC_STATUS harmless = 0) {
    const KeepSignalHandlers keep;
    if (host.isEmpty())
        prepareEmbeddedEngine();
    const QByteArray service =
        (host.isEmpty() ? QString() : host + u'/' + QString::number(port) + u':').toUtf8() + "service_mgr";
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    addString(spb, isc_spb_user_name, Db_Credentials::User.toUtf8(), false);
    addString(spb, isc_spb_password, Db_Credentials::Password.toUtf8(), false);

    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = 0;
    if (isc_service_attach(status, 0, service.constData(), &handle, static_cast<unsigned short>(spb.size()),
                           spb.constData())) {
        if (error)
            *error = Firebird_Status_Text(status);
        return false;
    }
    QByteArray request;
    request.append(action);
    addString(request, isc_spb_dbname, file.toUtf8(), true);
    request.append(parameters);
    bool ok = !isc_service_start(status, &handle, nullptr, static_cast<unsigned short>(request.size()),
                                 request.constData());
    if (ok) {
        // The request runs in the service; asking for its output waits for the end.
        const char items[] = {isc_info_svc_line};
        char buffer[1024];
        for (;;) {
            if (isc_service_query(status, &handle, nullptr, 0, nullptr, sizeof items, items, sizeof buffer,
                                  buffer)) {
                ok = false;
                break;
            }
            if (buffer[0] != isc_info_svc_line)
                break;
            const int length = int(isc_vax_integer(buffer + 1, 2));
            if (length == 0)
                break;
        }
    }
    if (!ok && harmless && status[1] == harmless)
        ok = true;
    if (!ok && error)
        *error = Firebird_Status_Text(status);
    ISC_STATUS_ARRAY ignored{};
    isc_service_detach(ignored, &handle);
    return ok;
}

QByteArray byteItem(char item, char value) {
    return QByteArray(1, item) + QByteArray(1, value);
}

// A parameter with a four-byte value, least significant byte first.
QByteArray longItem(char item, quint32 value) {
    QByteArray bytes(1, item);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
    return bytes;
}

bool runProperties(const QString& host, int port, const QString& file, const QByteArray& properties,
                   QString* error, ISC_STATUS harmless = 0) {
    return runAction(host, port, isc_action_svc_properties, file, properties, error, harmless);
}

}  // namespace

namespace DatabaseService {

bool Shutdown(const QString& host, int port, const QString& file, QString* error) {
    const QByteArray properties =
        byteItem(isc_spb_prp_shutdown_mode, isc_spb_prp_sm_full) + longItem(isc_spb_prp_force_shutdown, 0);
    return runProperties(host, port, file, properties, error);
}

bool Bring_Online(const QString& host, int port, const QString& file, QString* error) {
    // A database that is on line already answers that the mode is invalid.
    return runProperties(host, port, file, byteItem(isc_spb_prp_online_mode, isc_spb_prp_sm_normal), error,
                         isc_bad_shutdown_mode);
}

bool Sweep(const QString& host, int port, const QString& file, QString* error) {
    return runAction(host, port, isc_action_svc_repair, file, longItem(isc_spb_options, isc_spb_rpr_sweep_db),
                     error);
}

}  // namespace DatabaseService
