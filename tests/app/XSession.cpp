#include "XSession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <xcb/xcb.h>

namespace {

// A child that outlives a killed test would hold a display or the database.
void dieWithParent() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// The keyboard's side of the session, the X server and xdotool, runs before the other work of
// a crowded machine (where the test may raise its priority: as root): a keyboard and a scanner
// send their keys whatever the computer is busy with, and an X server reads its devices on a
// thread of its own, so their keys are stamped as sent.
void dieWithParentAndKeepUp() {
    dieWithParent();
    ::setpriority(PRIO_PROCESS, 0, -10);
}

// The key events the X server sends to the windows shown when it is made, read on a connection
// of its own: every window is asked for its key events, and the server reports each key event
// to every client that asked for it on the window it goes to, with the same time stamp. (Each
// window of the program asks for them itself, so the program gets every one as before.)
class KeyEvents {
public:
    explicit KeyEvents(const QString& display)
        : m_connection(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup); screen.rem;
             xcb_screen_next(&screen))
            watch(screen.data->root);
        nameKeys(setup->min_keycode, setup->max_keycode);
    }
    ~KeyEvents() { xcb_disconnect(m_connection); }
    KeyEvents(const KeyEvents&) = delete;
    KeyEvents& operator=(const KeyEvents&) = delete;

    // The key events come so far, reading until `presses` keys have been pressed and the last
    // of them released, or `timeoutMs` is up.
    QList<XSession::KeyStamp> read(int presses, int timeoutMs) {
        const QDeadlineTimer deadline(timeoutMs);
        while (!xcb_connection_has_error(m_connection)) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                std::unique_ptr<xcb_generic_event_t, decltype(&::free)> owned(event, &::free);
                const int type = event->response_type & 0x7f;
                if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
                    continue;
                const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
                m_keys.append({type == XCB_KEY_PRESS,
                               m_names.value(key->detail, QStringLiteral("key %1").arg(key->detail)),
                               key->time});
                if (type == XCB_KEY_PRESS && ++m_presses == presses)
                    m_last = key->detail;
                else if (type == XCB_KEY_RELEASE && m_presses >= presses && key->detail == m_last)
                    return m_keys;
            }
            if (deadline.hasExpired())
                break;
            pollfd more{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&more, 1, int(qMin<qint64>(deadline.remainingTime(), 100)));
        }
        return m_keys;
    }

private:
    // Asks for the key events of `window` and of every window under it.
    void watch(xcb_window_t window) {
        const uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &events);
        // A window destroyed meanwhile has no tree: its error is an event, passed over.
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&::free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr), &::free);
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            watch(children[i]);
    }

    // Each key code's name, by its first symbol on the server's keyboard. The answer comes after
    // every request before it: the windows' key events are asked for once it is here.
    void nameKeys(int first, int last) {
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&::free)> map(
            xcb_get_keyboard_mapping_reply(
                m_connection, xcb_get_keyboard_mapping(m_connection, first, last - first + 1), nullptr),
            &::free);
        if (!map || map->keysyms_per_keycode == 0)
            return;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map.get());
        const int codes = xcb_get_keyboard_mapping_keysyms_length(map.get()) / map->keysyms_per_keycode;
        for (int i = 0; i < codes; ++i) {
            const xcb_keysym_t symbol = symbols[i * map->keysyms_per_keycode];
            if (symbol > 0x20 && symbol < 0x7f)
                m_names[first + i] = QString(QChar(char16_t(symbol)));
            else if (symbol == 0xff0d)
                m_names[first + i] = QStringLiteral("Return");
            else if (symbol == 0xffe1 || symbol == 0xffe2)
                m_names[first + i] = QStringLiteral("Shift");
        }
    }

    xcb_connection_t* m_connection;
    QHash<int, QString> m_names;
    QList<XSession::KeyStamp> m_keys;
    int m_presses = 0;
    int m_last = -1;  // the key code of the last press waited for
};

}  // namespace

QString XSession::readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

XSession::~XSession() {
    stop(m_program, 10000);
    stop(m_windowManager, 3000);
    stop(m_server, 3000);
}

void XSession::stop(QProcess& process, int timeoutMs) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

QProcessEnvironment XSession::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    // Window titles are Chinese: xdotool reads and matches them as UTF-8.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

void XSession::startChild(QProcess& process, const QString& program, const QStringList& arguments,
                          bool keepUp) {
    process.setChildProcessModifier(keepUp ? dieWithParentAndKeepUp : dieWithParent);
    process.start(program, arguments);
}

bool XSession::start(QSize screen, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder"));
    // POS_X_SERVER_ENV ("NAME=value;NAME=value") runs the X server with more in its environment:
    // such as a library that sets its clock off this computer's, as a display on another
    // computer has it.
    QProcessEnvironment serverEnv = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : qEnvironmentVariable("POS_X_SERVER_ENV").split(u';', Qt::SkipEmptyParts))
        serverEnv.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    m_server.setProcessEnvironment(serverEnv);
    // -displayfd: the server takes the first free display and writes its number to stdout;
    // POS_X_DISPLAY (":140") names the display to take instead, where displays are shared out.
    const QString display = qEnvironmentVariable("POS_X_DISPLAY");
    QStringList arguments{QStringLiteral("-screen"),
                          QStringLiteral("0"),
                          QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                          QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"),
                          QStringLiteral("-noreset")};
    arguments =
        (display.isEmpty() ? QStringList{QStringLiteral("-displayfd"), QStringLiteral("1")}
                           : QStringList{display, QStringLiteral("-displayfd"), QStringLiteral("1")}) +
        arguments;
    startChild(m_server, QStringLiteral("Xvfb"), arguments, true);
    if (!m_server.waitForStarted(Deadline_Ms))
        return fail(QStringLiteral("Xvfb does not start: ") + m_server.errorString());
    const QDeadlineTimer deadline(Deadline_Ms);
    QByteArray number;
    while (!number.endsWith('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(200);
        number += m_server.readAllStandardOutput();
    }
    if (!number.endsWith('\n'))
        return fail(QStringLiteral("Xvfb names no display: ") +
                    QString::fromLocal8Bit(m_server.readAllStandardError()));
    m_display = u':' + QString::fromLatin1(number.trimmed());

    // The window manager runs its start-up command once it manages the screen.
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    startChild(m_windowManager, QStringLiteral("openbox"),
               {QStringLiteral("--startup"), QStringLiteral("echo wm-ready")});
    if (!m_windowManager.waitForStarted(Deadline_Ms))
        return fail(QStringLiteral("openbox does not start: ") + m_windowManager.errorString());
    QByteArray said;
    while (!said.contains("wm-ready") && !deadline.hasExpired() &&
           m_windowManager.state() == QProcess::Running) {
        m_windowManager.waitForReadyRead(200);
        said += m_windowManager.readAll();
    }
    if (!said.contains("wm-ready"))
        return fail(QStringLiteral("openbox is not ready: ") + QString::fromLocal8Bit(said));
    return true;
}

bool XSession::startProgram(const QString& program, const QStringList& arguments, const QString& logFile,
                            const QProcessEnvironment& extra, QString* error) {
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(extra);
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_program.setStandardOutputFile(logFile);
    startChild(m_program, program, arguments);
    if (m_program.waitForStarted(Deadline_Ms))
        return true;
    if (error)
        *error = program + QStringLiteral(" does not start: ") + m_program.errorString();
    return false;
}

bool XSession::stopProgram(int timeoutMs) {
    if (m_program.state() == QProcess::NotRunning)
        return true;
    m_program.terminate();
    if (m_program.waitForFinished(timeoutMs))
        return true;
    m_program.kill();
    m_program.waitForFinished(3000);
    return false;
}

bool XSession::programEnded(int timeoutMs) {
    return m_program.state() == QProcess::NotRunning || m_program.waitForFinished(timeoutMs);
}

void XSession::killProgram() {
    if (m_program.state() == QProcess::NotRunning)
        return;
    m_program.kill();
    m_program.waitForFinished(Deadline_Ms);
}

bool XSession::programRunning() const {
    return m_program.state() != QProcess::NotRunning;
}

bool XSession::xdotool(const QStringList& arguments, int timeoutMs, QString* output) {
    QProcess p;
    p.setProcessEnvironment(environment());
    startChild(p, QStringLiteral("xdotool"), arguments, true);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(3000);
        m_error =
            QStringLiteral("xdotool %1 did not finish in %2 ms").arg(arguments.join(u' ')).arg(timeoutMs);
        return false;
    }
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("xdotool %1: %2")
                      .arg(arguments.join(u' '), QString::fromUtf8(p.readAllStandardError()));
        return false;
    }
    return true;
}

QString XSession::activeTitle() {
    QString title;
    xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}, Deadline_Ms, &title);
    return title;
}

QString XSession::activeWindow() {
    QString window;
    xdotool({QStringLiteral("getactivewindow")}, Deadline_Ms, &window);
    return window;
}

QStringList XSession::windows(const QString& titlePattern) {
    // A search that finds none fails.
    QString ids;
    xdotool({QStringLiteral("search"), QStringLiteral("--name"), titlePattern}, Deadline_Ms, &ids);
    return ids.split(u'\n', Qt::SkipEmptyParts);
}

bool XSession::pauseWindowManager(bool paused) {
    const qint64 id = m_windowManager.processId();
    return id > 0 && ::kill(pid_t(id), paused ? SIGSTOP : SIGCONT) == 0;
}

QSize XSession::windowSize(const QString& window) {
    QString shell;
    if (!xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, Deadline_Ms,
                 &shell))
        return {};
    QSize size;
    for (const QString& line : shell.split(u'\n')) {
        if (line.startsWith(u"WIDTH="))
            size.setWidth(line.mid(6).toInt());
        else if (line.startsWith(u"HEIGHT="))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

bool XSession::waitActive(const QString& titlePattern, int timeoutMs, QString* window) {
    const QDeadlineTimer deadline(timeoutMs);
    // First the window itself, then its activation by the window manager. A search fails at
    // once when a window it looks at is destroyed meanwhile: it is tried again.
    const QStringList search{QStringLiteral("search"), QStringLiteral("--sync"),
                             QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titlePattern};
    while (!xdotool(search, int(deadline.remainingTime()))) {
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("no window \"%1\" (active: \"%2\")").arg(titlePattern, activeTitle());
            return false;
        }
        QThread::msleep(100);
    }
    const QRegularExpression title(titlePattern);
    QString seen;
    while (!deadline.hasExpired()) {
        seen = activeTitle();
        if (title.match(seen).hasMatch())
            return !window || xdotool({QStringLiteral("getactivewindow")}, Deadline_Ms, window);
        QThread::msleep(50);
    }
    m_error = QStringLiteral("window \"%1\" is not active (active: \"%2\")").arg(titlePattern, seen);
    return false;
}

bool XSession::waitActiveWindow(const QString& window, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QString seen;
    while (!deadline.hasExpired()) {
        if (xdotool({QStringLiteral("getactivewindow")}, Deadline_Ms, &seen) && seen == window)
            return true;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("window %1 is not active again (active: \"%2\")").arg(window, activeTitle());
    return false;
}

bool XSession::keys(const QStringList& names, int holdMs) {
    // xdotool holds each key half of its delay.
    for (const QString& name : names) {
        if (!xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QString::number(2 * holdMs), name},
                     Deadline_Ms))
            return false;
    }
    return true;
}

bool XSession::holdKey(const QString& name, int holdMs) {
    if (!xdotool({QStringLiteral("keydown"), name}, Deadline_Ms))
        return false;
    QThread::msleep(holdMs);
    return xdotool({QStringLiteral("keyup"), name}, Deadline_Ms);
}

bool XSession::type(const QString& text, int holdMs) {
    // xdotool holds each key half of its delay.
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(2 * holdMs), text},
                   Deadline_Ms);
}

bool XSession::scan(const QString& code, int holdMs) {
    // One xdotool run for the whole burst (a second run starts only some ms later): each
    // character by its key name, then Return. A capital is typed with Shift.
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(2 * holdMs)};
    m_scanKeys.clear();
    for (const QChar c : code) {
        arguments << QString(c);
        if (c.isUpper())
            m_scanKeys << QStringLiteral("Shift");
        m_scanKeys << QString(c);
    }
    arguments << QStringLiteral("Return");
    m_scanKeys << QStringLiteral("Return");
    KeyEvents sent(m_display);
    const bool ok = xdotool(arguments, Deadline_Ms);
    // xdotool has ended once its keys are sent: the server stamps them as soon as it gets to
    // them. Keys that went to a window made during the scan are not seen, nor waited for long.
    m_scanStamps = ok ? sent.read(int(m_scanKeys.size()), 10000) : QList<KeyStamp>();
    return ok;
}

bool XSession::lastScanAtScannersPace() const {
    // xdotool releases each key once more just before it presses it: a release of a key that is
    // not down is not the scanner's.
    QSet<QString> down;
    std::optional<quint32> before;
    QList<quint32> presses;
    for (const KeyStamp& stamp : m_scanStamps) {
        if (stamp.press) {
            if (before && stamp.time - *before > quint32(Scanner_Gap_Ms))
                return false;
            presses << stamp.time;
            down.insert(stamp.key);
        } else if (!down.remove(stamp.key)) {
            continue;
        }
        before = stamp.time;
    }
    return presses.size() >= m_scanKeys.size() && presses.size() >= 2 &&
           presses.last() - presses.first() <= quint32(Scanner_Pace_Ms * (presses.size() - 1));
}

QString XSession::lastScanStamps() const {
    if (m_scanStamps.isEmpty())
        return QStringLiteral("no key events seen");
    QStringList said;
    for (const KeyStamp& stamp : m_scanStamps)
        said << stamp.key + (stamp.press ? u'+' : u'-') +
                    QString::number(stamp.time - m_scanStamps.first().time);
    return said.join(u' ');
}

bool XSession::screenshot(const QString& file) {
    QProcess p;
    p.setProcessEnvironment(environment());
    startChild(p, QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    const bool ok = p.waitForFinished(Deadline_Ms) && p.exitCode() == 0 && QFile::exists(file);
    if (!ok)
        m_error = QStringLiteral("no screenshot: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return ok;
}
