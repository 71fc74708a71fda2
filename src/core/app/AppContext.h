#pragma once

#include "core/app/DeviceHooks.h"
#include "core/app/WindowRegistry.h"
#include "core/base/PrinterCatalog.h"
#include "core/base/StationPaths.h"
#include "core/base/StationSettings.h"
#include "core/base/UserPrompts.h"
#include "core/db/Database.h"
#include "core/logic/Rights.h"
#include "core/logic/Session.h"

#include <QString>
#include <QStringList>

#include <memory>

class KeyboardRules;
class WindowFocus;

// The root of the program: built once by main (or by a test) and handed to every window
// factory. It owns the main connection, the station folder, the station settings, the
// logged-in employee with the rights checks, the prompts service, the window registry, the
// device hooks, and the keyboard and focus rules that every window follows.
class AppContext {
public:
    AppContext(StationPaths paths, UserPrompts& prompts);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    const StationPaths& paths() const { return m_paths; }
    Database& db() { return m_db; }
    StationSettings& settings() { return m_settings; }
    Session& session() { return m_session; }
    Rights& rights() { return m_rights; }
    UserPrompts& prompts() { return m_prompts; }
    WindowRegistry& windows() { return m_windows; }
    DeviceHooks& devices() { return m_devices; }
    // The keyboard rules; none without a QApplication.
    KeyboardRules* keyboard() { return m_keyboard.get(); }

    // The installed printers; a fixed empty list until the device layer sets its catalogue.
    const PrinterCatalog& printers() const { return *m_printers; }
    void setPrinterCatalog(const PrinterCatalog* catalog);

    // How an empty Ip is served, for the main and the login connection (tests: embedded).
    Database::LocalMode localMode() const { return m_localMode; }
    void setLocalMode(Database::LocalMode mode);

    // The program was started with a parameter of its own (such as the autostart entry's
    // -minimized); options such as --home do not count.
    bool startedWithParameter() const { return m_startedWithParameter; }
    void setStartedWithParameter(bool on) { m_startedWithParameter = on; }

    // Opens the main connection as Privates\connection.ini says (refused when the file cannot
    // be read); on the database host a backup lock left by a killed copy is lifted.
    bool openMainConnection(QString* error);

    // Load_Station_Settings: the settings from the files and tables, and an open sales
    // window's salesman list, till, cashier and shop name.
    void Load_Station_Settings();

private:
    void applyToSalesWindow();

    StationPaths m_paths;
    UserPrompts& m_prompts;
    Database m_db;
    StationSettings m_settings;
    Session m_session;
    Rights m_rights;
    WindowRegistry m_windows;
    DeviceHooks m_devices;
    FixedPrinterCatalog m_noPrinters;
    const PrinterCatalog* m_printers = &m_noPrinters;
    Database::LocalMode m_localMode = Database::LocalMode::Auto;
    bool m_startedWithParameter = false;
    QStringList m_toldSettingsProblems;
    std::unique_ptr<KeyboardRules> m_keyboard;
    std::unique_ptr<WindowFocus> m_focus;
};
