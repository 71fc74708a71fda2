#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a desktop logout or shutdown, Ctrl+C, a closed terminal)
// into a request on the event loop, so the program closes as the exit command does. The
// Firebird client library installs a handler of its own that drops every connection and
// leaves the program running on dead handles; these handlers replace it. Create once in
// main, before the first connection.
class SignalCloser : public QObject {
    Q_OBJECT
public:
    explicit SignalCloser(QObject* parent = nullptr);
    ~SignalCloser() override;

    // True when the handlers of this object are the ones in place for all three signals.
    static bool installed();

signals:
    void closeRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
