#pragma once

#include "core/base/IniFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

// The built program (POS_PROGRAM) on a station folder of the test's own, started as the
// desktop session starts it (-minimized): the administrator, his password remembered, logs in
// by himself. What the program writes goes to program.log in the station folder, its exit copy
// into a folder of the test's. The main window's first showing removes the server shortcut
// put on the station's desktop: that tells the test that the program is up.
class ProgramStation {
public:
    ProgramStation() {
        const QDir dir(m_home.path());
        for (const char* sub : {"privates", "backups", "receipts", "Desktop"})
            dir.mkpath(QString::fromLatin1(sub));
        IniFile login(loginIni());
        login.setCacheUpdates(true);
        login.writeString(QStringLiteral("Login"), QStringLiteral("UserName"), QStringLiteral("admin"));
        login.writeBool(QStringLiteral("admin"), QStringLiteral("SavePassword"), true);
        login.writeBool(QStringLiteral("admin"), QStringLiteral("AutoLogin"), true);
        login.save();
        m_loginBefore = read(loginIni());
        QFile shortcut(shortcutFile());
        shortcut.open(QIODevice::WriteOnly);
    }
    ~ProgramStation() {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }
    ProgramStation(const ProgramStation&) = delete;
    ProgramStation& operator=(const ProgramStation&) = delete;

    QString path(const QString& name) const { return QDir(m_home.path()).filePath(name); }
    QString exitCopyRoot() const { return m_exitCopies.path(); }
    // privates/connection.ini
    bool connectTo(const QString& ip, int port, const QString& file) const {
        IniFile ini(path(QStringLiteral("privates/connection.ini")));
        ini.setCacheUpdates(true);
        ini.writeString(QStringLiteral("Connection"), QStringLiteral("Ip"), ip);
        ini.writeString(QStringLiteral("Connection"), QStringLiteral("Port"), QString::number(port));
        ini.writeString(QStringLiteral("Connection"), QStringLiteral("File"), file);
        return ini.save();
    }

    bool start(const QProcessEnvironment& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POS_EXIT_COPY_ROOT"), exitCopyRoot());
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("shoppos.prompts.info=true"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.insert(extra);
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        m_program.setStandardOutputFile(path(QStringLiteral("program.log")));
        m_program.start(qEnvironmentVariable("POS_PROGRAM"),
                        {QStringLiteral("--home"), m_home.path(), QStringLiteral("-minimized")});
        return m_program.waitForStarted();
    }
    QProcess& program() { return m_program; }
    bool running() const { return m_program.state() == QProcess::Running; }
    QByteArray log() const { return read(path(QStringLiteral("program.log"))); }
    // Logged in (the remembered login written back) and the main window shown.
    bool loggedIn() const { return read(loginIni()) != m_loginBefore && !QFile::exists(shortcutFile()); }
    // Waits while the program runs until `done` holds; false when `ms` passed or it ended first.
    bool waitFor(const std::function<bool()>& done, int ms = 120000) const {
        const QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired() && running())
            QThread::msleep(50);
        return done();
    }
    int exitCopies() const {
        return int(QDir(exitCopyRoot()).entryList({QStringLiteral("*.db")}, QDir::Files).size());
    }
    int backups() const {
        return int(
            QDir(path(QStringLiteral("backups"))).entryList({QStringLiteral("*.bak")}, QDir::Files).size());
    }

private:
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString loginIni() const { return path(QStringLiteral("privates/login.ini")); }
    QString shortcutFile() const { return path(QStringLiteral("Desktop/启动服务器.desktop")); }

    QTemporaryDir m_home;
    QTemporaryDir m_exitCopies;
    QByteArray m_loginBefore;
    QProcess m_program;
};
