/*
 * Sets up a test's database wholly in the constructor, from the file POS_TEST_TEMPLATE_DB names. A
 * missing template, failed copy or failed open ends the process through qFatal, so a constructed
 * object holds an open database.
 */
#pragma once

#include "core/base/StationPaths.h"
#include "core/db/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

// A fresh database for one test: a copy of the template database that the test run creates
// once, opened with the embedded engine in a temporary station folder.
class TestDb {
public:
    TestDb() : m_paths(m_dir.path()) {
        const QByteArray templ = qgetenv("POS_TEST_TEMPLATE_DB");
        if (templ.isEmpty() || !QFile::exists(QString::fromLocal8Bit(templ)))
            qFatal("POS_TEST_TEMPLATE_DB does not name the template database");
        m_file = m_paths.path(QStringLiteral("data.db"));
        if (!QFile::copy(QString::fromLocal8Bit(templ), m_file))
            qFatal("cannot copy the template database");
        // QFile::copy carries the template's permissions over, so a read-only template would
        // otherwise give a read-only copy.
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
        // The fresh UUID keeps connection names distinct when one process holds several of these
        // objects.
        m_db = std::make_unique<Database>(QStringLiteral("test-") +
                                          QUuid::createUuid().toString(QUuid::WithoutBraces));
        m_db->setLocalMode(Database::LocalMode::EmbeddedOnly);
        ConnectionSettings s;
        s.file = m_file;
        QString error;
        if (!m_db->open(s, &error))
            qFatal("cannot open the test database: %s", qPrintable(error));
    }

    Database& db() { return *m_db; }
    const QString& file() const { return m_file; }
    const StationPaths& paths() const { return m_paths; }
    QString folder() const { return m_dir.path(); }

private:
    // Declared first: m_paths is built from its path, and it is destroyed last, so m_db goes
    // before the folder is removed.
    QTemporaryDir m_dir;
    StationPaths m_paths;
    QString m_file;
    std::unique_ptr<Database> m_db;
};
