#pragma once

#include <QDeadlineTimer>
#include <QString>

// A trial attach to a database on a Firebird server, run off the calling thread (the window
// thread keeps painting meanwhile) and given up after a time-out. The SQL driver's own attach
// cannot be given one, and Firebird's connect time-out covers only the talk after the TCP
// connection is made: to a host that does not answer at all, a connect waits for the system's
// time-out (two minutes on Linux, 21 seconds on Windows). The probe first makes a TCP
// connection of its own within the time-out, then attaches with Firebird's time-out set to
// what is left, and stops waiting when the time is up whatever the client library does (the
// trial goes on alone and ends by itself). It tells whether the server answers and opens the
// file, and why not.
struct ServerProbeResult {
    bool ok = false;
    bool network = false;      // the server was not reached (not the file's fault)
    bool timedOut = false;     // no answer within the timeout
    bool unreachable = false;  // not even a TCP connection was made (refused, or no answer)
    bool shutDown = false;     // the server answered: the database is shut down
    bool inUse = false;        // the server answered: another program's embedded engine holds the file
    bool fileDenied = false;   // the server answered: its system lets it not read or write the file
    QString engineText;        // the engine's reason
};

// How long a till waits for the server to answer a new connection: on a shop's network a
// server answers in a fraction of a second, and the cashier is told within a few seconds when
// it does not.
inline constexpr int Connect_Timeout_Seconds = 4;

// Whether something takes a TCP connection on host:port within `timeoutMs` (a server on this
// computer refuses at once when none listens).
bool Server_Port_Answers(const QString& host, int port, int timeoutMs = 700);

// Given up at `deadline`. On the window thread its events are handled meanwhile (without the
// user's input), unless `handleEvents` is false: nothing else may run then (the caller's
// connection is closed for a moment).
ServerProbeResult Probe_Server_Database(const QString& host, int port, const QString& file,
                                        QDeadlineTimer deadline, bool handleEvents = true);
inline ServerProbeResult Probe_Server_Database(const QString& host, int port, const QString& file,
                                               int timeoutSeconds = Connect_Timeout_Seconds,
                                               bool handleEvents = true) {
    return Probe_Server_Database(host, port, file, QDeadlineTimer(timeoutSeconds * 1000), handleEvents);
}
