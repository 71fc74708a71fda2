#pragma once

#include "core/db/Database.h"
#include "support/OpenTestConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

#include <pwd.h>
#include <unistd.h>

// Makes a database file the Firebird server's (it runs as its own user) and lets it into the
// file's folder.
inline void Give_To_Server(const QString& file) {
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    QFile::setPermissions(QFileInfo(file).absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                              QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    if (const passwd* pw = getpwnam("firebird")) {
        if (chown(QFile::encodeName(file).constData(), pw->pw_uid, pw->pw_gid) != 0)
            qWarning("chown failed");
    }
}

// A copy of the template database in a folder the Firebird server (running as its own user)
// can open, for tests of several connections or several programs on one database.
class ServerDb {
public:
    ServerDb() {
        m_dir.setAutoRemove(true);
        m_file = m_dir.path() + QStringLiteral("/shop.db");
        if (!QFile::copy(QString::fromLocal8Bit(qgetenv("POS_TEST_TEMPLATE_DB")), m_file))
            qFatal("cannot copy the template database");
        giveToServer();
    }
    // Makes the folder and the file the server's.
    void giveToServer() const { Give_To_Server(m_file); }
    // Lets the server create files beside the database (the delta file of a backup), as
    // the README's set-up for several tills does.
    void giveFolderToServer() const {
        if (const passwd* pw = getpwnam("firebird")) {
            if (chown(QFile::encodeName(m_dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0)
                qWarning("chown failed");
        }
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                QFile::ExeOther);
    }
    const QString& file() const { return m_file; }
    // A till's connection to the database through the Firebird server on this computer.
    std::unique_ptr<Database> connectTill(const QString& connectionName) const {
        return connect(connectionName, QStringLiteral("127.0.0.1"), Database::LocalMode::Auto);
    }
    // A till's connection through a proxy on this computer's `port` (CutProxy) to the server.
    std::unique_ptr<Database> connectTillThrough(quint16 port, const QString& connectionName) const {
        return connect(connectionName, QStringLiteral("127.0.0.1"), Database::LocalMode::Auto, port);
    }
    // The database host's own connection: no Ip, served by the Firebird server on this computer.
    std::unique_ptr<Database> connectHost() const {
        return connect(QUuid::createUuid().toString(QUuid::WithoutBraces), QString(),
                       Database::LocalMode::ServerOnly);
    }

private:
    std::unique_ptr<Database> connect(const QString& connectionName, const QString& ip,
                                      Database::LocalMode mode, quint16 port = 0) const {
        auto db = std::make_unique<Database>(connectionName);
        db->setLocalMode(mode);
        ConnectionSettings s;
        s.ip = ip;
        if (port > 0)
            s.port = port;
        s.file = m_file;
        QString error;
        if (!Open_Test_Connection(*db, s, &error))
            qFatal("cannot reach the test server: %s", qPrintable(error));
        return db;
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/pos-server-XXXXXX")};
    QString m_file;
};
