#pragma once

#include <QList>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A virtual X server (Xvfb, on a display it picks itself) with a window manager (openbox), one
// program started on it, and xdotool to press keys into the active window as a keyboard does.
// Every process it starts dies with the test, also when the test itself is killed.
class XSession {
public:
    // How long a step of the session may take before it counts as hung: starting the X server,
    // the window manager or the program, a window showing, a key sent, a screenshot. Only a hang
    // runs into it; on a crowded machine (a load of several times the processors) each of these
    // has taken tens of seconds.
    static constexpr int Deadline_Ms = 240000;
    // The main window's title, as a pattern for waitActive; a dialog's title is followed by the
    // program's name, a message box has the program's name alone.
    static inline const QString Main_Window = QStringLiteral("^易收银$");
    // The text of a file the program wrote (its output log), empty when it cannot be read.
    static QString readText(const QString& path);

    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    // Ends the program, the window manager and the X server.
    ~XSession();

    // Starts the X server with one screen of `screen` pixels and the window manager.
    bool start(QSize screen, QString* error);
    const QString& display() const { return m_display; }

    // Starts `program` on the display; its output goes to `logFile`.
    bool startProgram(const QString& program, const QStringList& arguments, const QString& logFile,
                      const QProcessEnvironment& extra, QString* error);
    // Asks the program to end (SIGTERM) and waits for it; false when it had to be killed.
    bool stopProgram(int timeoutMs = Deadline_Ms);
    bool programRunning() const;
    // True once the program has ended, waiting for it at most `timeoutMs` (0: just looks).
    bool programEnded(int timeoutMs = 0);
    // Kills the program at once (SIGKILL), as a till switched off; waits until it is gone.
    void killProgram();
    // The program's process id, 0 when it does not run.
    qint64 programId() const { return m_program.processId(); }

    // Waits until a visible window whose title matches `titlePattern` (a regular expression) is
    // the active one, the one that receives the keys; `window` takes its id.
    bool waitActive(const QString& titlePattern, int timeoutMs = Deadline_Ms, QString* window = nullptr);
    // Waits until the window with this id is active again (a message box may share its title).
    bool waitActiveWindow(const QString& window, int timeoutMs = Deadline_Ms);
    QString activeTitle();
    // The id of the active window, empty when none is.
    QString activeWindow();
    // The ids of the windows, shown or not, whose title matches `titlePattern`.
    QStringList windows(const QString& titlePattern);
    // Stops the window manager (SIGSTOP), or lets it go on (SIGCONT): while it is stopped a new
    // window is not shown, and the keyboard stays with the window that has it.
    bool pauseWindowManager(bool paused);
    // The size of a window's own area, without the frame the window manager puts around it.
    QSize windowSize(const QString& window);
    // Presses and releases each key in turn (xdotool key names: "Return", "F2", "asterisk"),
    // each held `holdMs` milliseconds: as a person does, or (under 35 ms) as a barcode scanner.
    bool keys(const QStringList& names, int holdMs = 60);
    // Holds a key down for `holdMs` milliseconds, as a person leaning on it: the X server
    // repeats it meanwhile by itself.
    bool holdKey(const QString& name, int holdMs);
    // Types `text`, holding each key `holdMs` milliseconds as a person does (a scanner types
    // faster than 35 ms a key).
    bool type(const QString& text, int holdMs = 60);
    // Scans `code` (digits and letters) as a barcode scanner does: its keys and Return in one
    // burst, each key held `holdMs` and as long again before the next. The key events the X
    // server sends the windows meanwhile are read with its time stamps, the ones the program
    // reads too (lastScanStamps).
    bool scan(const QString& code, int holdMs = 4);
    // A scanner presses its keys at most Scanner_Pace_Ms apart on average, each at most
    // Scanner_Gap_Ms after the key event before: well within what the program takes for a scan
    // (keys under 30 ms apart on average, each within 40 ms of the key event before), and
    // faster than any person types.
    static constexpr int Scanner_Pace_Ms = 25;
    static constexpr int Scanner_Gap_Ms = 35;
    // Whether the last scan reached the X server at a scanner's pace, by the server's own
    // stamps, every key seen. On a crowded machine xdotool or the X server can be kept from the
    // processor between two keys: such a scan is a person's typing as the program sees it, and
    // tells nothing of how it takes a scan.
    bool lastScanAtScannersPace() const;
    // The last scan's key events as the X server stamped them, for the log: each key down (+)
    // or up (-) with the ms since the first, such as "6+0 6-4 9+8 9-12 ... Return-56" (xdotool
    // releases each key once more just before it presses it).
    QString lastScanStamps() const;
    // The whole screen as a PNG file.
    bool screenshot(const QString& file);

    // What went wrong last, for the failure message.
    const QString& lastError() const { return m_error; }

    // A key event as the X server stamped it (its clock, in ms).
    struct KeyStamp {
        bool press = false;
        QString key;  // its name ("6", "Return"), or its key code on the X server
        quint32 time = 0;
    };

private:
    bool xdotool(const QStringList& arguments, int timeoutMs, QString* output = nullptr);
    QProcessEnvironment environment() const;
    void startChild(QProcess& process, const QString& program, const QStringList& arguments,
                    bool keepUp = false);
    static void stop(QProcess& process, int timeoutMs);

    QTemporaryDir m_dir;  // the window manager's home: no user's settings change it
    QString m_display;
    QProcess m_server;
    QProcess m_windowManager;
    QProcess m_program;
    QString m_error;
    QStringList m_scanKeys;  // the keys the last scan pressed, in order
    QList<KeyStamp> m_scanStamps;
};
