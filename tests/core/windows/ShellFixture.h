#pragma once

#include "core/app/AppContext.h"
#include "core/base/IniFile.h"
#include "support/TestDb.h"

#include <QDir>

// A station folder with a fresh database, scripted prompts (or the real dialogs) and an
// application context that opens the database with the embedded engine.
template <class Prompts>
struct ShellFixtureOf {
    TestDb t;
    Prompts prompts;
    AppContext context{StationPaths(t.folder()), prompts};

    ShellFixtureOf() {
        context.setLocalMode(Database::LocalMode::EmbeddedOnly);
        IniFile ini(t.paths().path(QStringLiteral("Privates\\connection.ini")));
        QDir().mkpath(t.paths().path(QStringLiteral("privates")));
        ini.writeString(QStringLiteral("Connection"), QStringLiteral("File"), t.file());
    }

    // Inserts a row given as column = value pairs on the main connection.
    void insert(const QString& table, const QVariantMap& row) {
        QStringList marks;
        QVariantList values;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            marks << QStringLiteral("?");
            values << it.value();
        }
        context.db().exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                              row.keys().join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') + u')',
                          values);
    }

    // A control of a window by its component name; a missing one ends the test run.
    template <class T>
    static T* control(const QObject* window, const QString& name) {
        T* w = window ? window->findChild<T*>(name) : nullptr;
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    template <class T>
    static T* child(QWidget* window, const QString& name) {
        return control<T>(window, name);
    }

    // Saves a picture of a window when POS_SCREENSHOT_DIR names a folder.
    static void screenshot(QWidget* w, const QString& name) {
        const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
    }
};

using ShellFixture = ShellFixtureOf<ScriptedPrompts>;
