#pragma once

#include "core/db/ServerProbe.h"

#include <QObject>
#include <QTimer>

#include <memory>

class Database;

// A station whose empty Ip was served by the embedded engine (no server answered when it
// started, or the server went away since) moves to the Firebird server on this computer within
// seconds of its answering, at a moment when nothing runs: no dialog or window waiting for an
// answer, no database work under way. Until then the server cannot open the file for the other
// tills. What is on screen (a sale being rung up) stays: it is in the windows, not in the
// connection. The server is asked on a thread of its own, so that one that takes the connection
// and never answers holds none of the cashier's keys; the move itself follows an answer that
// the server can open the file.
class LocalServerMove : public QObject {
public:
    static constexpr int Check_Ms = 2000;

    explicit LocalServerMove(Database& db, QObject* parent = nullptr);
    ~LocalServerMove() override;
    LocalServerMove(const LocalServerMove&) = delete;
    LocalServerMove& operator=(const LocalServerMove&) = delete;

    // No more moves (the program ends); a move under way finds the connection closed.
    void stop() { m_timer.stop(); }

private:
    // What the thread asking the server found.
    struct Answer {
        bool portAnswers = false;  // something takes connections on the port
        bool asked = false;        // the server was asked to open the file
        ServerProbeResult probe;
    };
    struct Trial;

    void check();
    void answered(const Answer& answer);
    void move();

    Database& m_db;
    QTimer m_timer;
    // Shared with the thread of the trial under way, which outlives the move when the program
    // ends meanwhile.
    std::shared_ptr<Trial> m_trial;
    bool m_asking = false;
    // The server answered that it can open the file: the move waits for an idle moment.
    bool m_ready = false;
    // The server now answering cannot open the file (it is not its to read and write): it is
    // not asked again until it has stopped and answers anew.
    bool m_refused = false;
};
