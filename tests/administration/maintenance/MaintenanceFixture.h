/*
 * Prepares what the maintenance window tests share: an open main connection, the user code admin
 * in the session and the registered windows, with shortcuts to the database.
 */
#pragma once

#include "administration/maintenance/windows/MaintenanceWindows.h"
#include "core/windows/ShellFixture.h"

#include <QTest>

// A logged-in station on the database host with the maintenance windows registered.
struct MaintenanceFixture : ShellFixture {
    MaintenanceFixture() {
        QString error;
        // A constructor cannot report a failed test, so the run is aborted here.
        if (!context.openMainConnection(&error))
            qFatal("cannot open the main connection: %s", qPrintable(error));
        context.session().Current_User_Code = QStringLiteral("admin");
        registerMaintenanceWindows(context);
    }

    Database& db() { return context.db(); }

    int count(const QString& table) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
};
