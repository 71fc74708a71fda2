/*
 * Wires together the services that the windows share and keeps an open sales window in step with
 * the station settings. Opening the main connection comes before loading the settings, which reads
 * through it. Each load fills the shared settings first and then copies the results into the sales
 * window's controls, found by object name.
 */
#include "core/app/AppContext.h"

#include "core/app/KeyboardRules.h"
#include "core/app/PendingScans.h"
#include "core/app/WindowFocus.h"
#include "core/db/ConnectionSettings.h"
#include "core/logic/StationSettingsLoader.h"
#include "core/maintenance/StationStart.h"

#include <QApplication>
#include <QComboBox>
#include <QVariant>
#include <QWidget>

AppContext::AppContext(StationPaths paths, UserPrompts& prompts)
    : m_paths(std::move(paths)), m_prompts(prompts), m_rights(m_db, m_session, m_prompts) {
    // Built before any window, so that the windows' own key previews come first.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Without a QApplication both pointers stay null, so callers of keyboard() must allow for
        // that.
        m_keyboard = std::make_unique<KeyboardRules>(m_windows);
        // A scan left out of a window with nowhere to put it is named, never dropped unseen.
        QObject::connect(
            m_keyboard.get(), &KeyboardRules::scansRefused, m_keyboard.get(),
            [this](const QStringList& codes) { m_prompts.message(PendingScans::Refused_Text(codes)); });
        m_focus = std::make_unique<WindowFocus>(m_windows);
    }
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares. The keyboard rules remove their filter from qApp as they go, so the application object
// must outlive this context.
AppContext::~AppContext() = default;

void AppContext::setPrinterCatalog(const PrinterCatalog* catalog) {
    // Null brings back the empty list, so printers() has an object to refer to. The catalogue is
    // not owned and must outlive its use here.
    m_printers = catalog ? catalog : &m_noPrinters;
}

void AppContext::setLocalMode(Database::LocalMode mode) {
    m_localMode = mode;
    m_db.setLocalMode(mode);
}

bool AppContext::openMainConnection(QString* error) {
    m_db.setLocalMode(m_localMode);
    return Open_Station_Database(m_db, m_paths, error);
}

void AppContext::Load_Station_Settings() {
    const StationSettingsLoader loader(m_db, m_paths, printers());
    loader.load(m_settings, m_session.Current_User_Code, m_db.Database_Is_Local());
    // A settings file left unread is told once a run, not at every window that loads again.
    for (const QString& problem : loader.problems()) {
        // Compared by exact text: a problem worded differently is told as a new one.
        if (!m_toldSettingsProblems.contains(problem)) {
            m_toldSettingsProblems << problem;
            m_prompts.message(problem, QStringLiteral("错误"));
        }
    }
    // Must follow the load, since the shop name shown comes from the settings just filled.
    applyToSalesWindow();
}

void AppContext::applyToSalesWindow() {
    QWidget* sales = m_windows.find(QStringLiteral("form_sales"));
    if (!sales)
        return;
    const StationSettingsLoader loader(m_db, m_paths, printers());
    if (auto* salesman = sales->findChild<QComboBox*>(QStringLiteral("ComboBox_Salesman"))) {
        // Cleared first so that repeated loads do not double the codes; the salesman chosen until
        // then is dropped.
        salesman->clear();
        salesman->addItems(loader.enabledEmployeeCodes());
        salesman->addItem(QString());
    }
    if (auto* till = sales->findChild<QWidget*>(QStringLiteral("Edit_Cashier_ID")))
        till->setProperty("text", loader.stationCashierId(till->property("text").toString()));
    if (auto* cashier = sales->findChild<QWidget*>(QStringLiteral("Edit_Cashier")))
        cashier->setProperty("text", m_session.Current_User_Code);
    if (auto* shop = sales->findChild<QWidget*>(QStringLiteral("Panel_Company_Name")))
        shop->setProperty("text", m_settings.Company_Name.trimmed());
}
