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

    // Saves a picture of a window when POS_SCREENSHOT_DIR names a folder.
    static void screenshot(QWidget* w, const QString& name) {
        const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
    }
};

using ShellFixture = ShellFixtureOf<ScriptedPrompts>;
