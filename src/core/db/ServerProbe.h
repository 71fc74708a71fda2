#pragma once

#include <QString>

// A trial attach to a database on a Firebird server, with Firebird's connect timeout, run off
// the calling thread while the window thread keeps painting. The SQL driver's own attach
// cannot be given a timeout: against a host that never answers it waits minutes. The probe
// tells within the timeout whether the server answers and opens the file, and why not.
struct ServerProbeResult {
    bool ok = false;
    bool network = false;   // the server was not reached (not the file's fault)
    bool timedOut = false;  // no answer within the timeout
    bool shutDown = false;  // the server answered: the database is shut down
    QString engineText;     // the engine's reason
};

inline constexpr int Connect_Timeout_Seconds = 10;

ServerProbeResult Probe_Server_Database(const QString& host, int port, const QString& file,
                                        int timeoutSeconds = Connect_Timeout_Seconds);
