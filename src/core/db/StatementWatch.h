#pragma once

#include "core/db/ServerProbe.h"

#include <QString>

#include <memory>

#include <ibase.h>

// Gives up a statement that waits on a server that no longer answers. A connection whose peer
// vanished (the server's computer switched off, the network gone) waits in the client library
// for an answer that never comes: the system notices only after a quarter of an hour, or never
// on a network that still takes the packets. While a statement runs on a connection to a
// server, a thread of the watch asks the server for a new connection (Probe_Server_Database)
// once the statement has not answered within Answer_Grace_Ms, and again Recheck_Ms after every
// trial that found the server there while it runs on (a long report, a wait for another till's
// lock). When that trial finds no server (nothing takes the connection, or twice in a row the
// server takes it and does not answer), the connection is closed under the statement, which
// then fails as a lost connection. However long the statement has run, a server that falls
// silent is so told within Told_Within_Ms: a pause and two trials. A statement that meets a
// silent server from its start holds its caller Hold_Ms at most: its first trial is given what
// is left of that time, and a server that takes that trial and does not answer it is gone.
class StatementWatch {
public:
    static constexpr int Answer_Grace_Ms = 1000;
    static constexpr int Recheck_Ms = 1000;
    static constexpr int Hold_Ms = Connect_Timeout_Seconds * 1000;
    static constexpr int Told_Within_Ms = Recheck_Ms + 2 * (Connect_Timeout_Seconds + 1) * 1000;

    // Watches `attachment`, a connection to `file` on the server at host:port, which stays
    // open while the watch lives.
    StatementWatch(isc_db_handle attachment, const QString& host, int port, const QString& file);
    // Does not wait for a trial under way: it ends on its own and closes nothing.
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    // A statement begins.
    void begin();
    // It answered, failed or was given up; true when the watch closed the connection under it.
    bool end();

private:
    struct State;
    static void run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
};
