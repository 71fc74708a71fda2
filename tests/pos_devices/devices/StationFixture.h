#pragma once

#include "core/base/IniFile.h"
#include "core/base/StationPaths.h"
#include "core/base/StationSettings.h"
#include "core/base/UserPrompts.h"
#include "pos_devices/devices/PortTable.h"

#include <QTemporaryDir>

// A station folder of its own, its port table and scripted message boxes.
struct StationFixture {
    QTemporaryDir home;
    StationPaths paths{home.path()};
    PortTable ports{paths};
    StationSettings settings;
    ScriptedPrompts prompts;

    // privates/ports.ini: `key` (a port name or a display port number) -> device.
    void mapPort(const QString& key, const QString& device) {
        IniFile(paths.path(QStringLiteral("privates\\ports.ini")))
            .writeString(QStringLiteral("Ports"), key, device);
    }
};
