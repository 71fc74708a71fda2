#pragma once

#include "administration/maintenance/windows/MaintenanceWindows.h"
#include "core/windows/ShellFixture.h"

#include <QTest>
#include <QWidget>

// A logged-in station on the database host with the maintenance windows registered, and
// helpers to write rows and find controls.
struct MaintenanceFixture : ShellFixture {
    MaintenanceFixture() {
        QString error;
        if (!context.openMainConnection(&error))
            qFatal("cannot open the main connection: %s", qPrintable(error));
        context.session().Current_User_Code = QStringLiteral("admin");
        registerMaintenanceWindows(context);
    }

    Database& db() { return context.db(); }

    // Inserts a row given as column = value pairs.
    void insert(const QString& table, const QVariantMap& row) {
        QStringList marks;
        QVariantList values;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            marks << QStringLiteral("?");
            values << it.value();
        }
        db().exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + row.keys().join(u',') +
                      QStringLiteral(") VALUES (") + marks.join(u',') + u')',
                  values);
    }
    int count(const QString& table) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    template <class T>
    static T* child(QWidget* window, const QString& name) {
        T* w = window->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
};
