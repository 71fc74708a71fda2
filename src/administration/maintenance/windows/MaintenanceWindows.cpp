/*
 * Enters the maintenance windows in the registry of the application context, each under its form
 * name with a kind and a factory function. The factories capture nothing: they build the window
 * from the context they are given when called.
 */
#include "administration/maintenance/windows/MaintenanceWindows.h"

#include "administration/maintenance/windows/Tform_auto_backup_set.h"
#include "administration/maintenance/windows/Tform_backup.h"
#include "administration/maintenance/windows/Tform_initialize.h"
#include "administration/maintenance/windows/Tform_restore.h"
#include "administration/maintenance/windows/Tform_sql_search.h"
#include "core/app/AppContext.h"

void registerMaintenanceWindows(AppContext& context) {
    using Kind = WindowRegistry::Kind;
    WindowRegistry& windows = context.windows();
    // The window is created without a parent, so nothing here owns or deletes it; that falls to
    // whoever calls the factory.
    windows.registerWindow(QStringLiteral("form_backup"), Kind::Dialog,
                           [](AppContext& ctx) -> QWidget* { return new Tform_backup(ctx); });
    windows.registerWindow(QStringLiteral("form_restore"), Kind::Dialog,
                           [](AppContext& ctx) -> QWidget* { return new Tform_restore(ctx); });
    windows.registerWindow(QStringLiteral("form_auto_backup_set"), Kind::Dialog,
                           [](AppContext& ctx) -> QWidget* { return new Tform_auto_backup_set(ctx); });
    windows.registerWindow(QStringLiteral("form_initialize"), Kind::Dialog,
                           [](AppContext& ctx) -> QWidget* { return new Tform_initialize(ctx); });
    // The one window here registered as Embedded instead of Dialog; its name must match the one
    // used to open it.
    windows.registerWindow(QStringLiteral("form_sql_search"), Kind::Embedded,
                           [](AppContext& ctx) -> QWidget* { return new Tform_sql_search(ctx); });
}
