#pragma once

#include <QObject>
#include <QTimer>

class Database;

// A station whose empty Ip was served by the embedded engine (no server answered when it
// started) moves to the Firebird server on this computer within seconds of its answering, at a
// moment when nothing runs: no dialog or window waiting for an answer, no database work under
// way. Until then the server cannot open the file for the other tills. What is on screen (a
// sale being rung up) stays: it is in the windows, not in the connection.
class LocalServerMove : public QObject {
public:
    static constexpr int Check_Ms = 2000;

    explicit LocalServerMove(Database& db, QObject* parent = nullptr);
    // No more moves (the program ends); a move under way finds the connection closed.
    void stop() { m_timer.stop(); }

private:
    void check();

    Database& m_db;
    QTimer m_timer;
    // The server now answering cannot open the file (it is not its to read and write): it is
    // not asked again until it has stopped and answers anew.
    bool m_refused = false;
};
