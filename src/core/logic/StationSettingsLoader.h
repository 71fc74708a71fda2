#pragma once

#include "core/base/PrinterCatalog.h"
#include "core/base/StationPaths.h"
#include "core/base/StationSettings.h"
#include "core/db/Database.h"

#include <QString>
#include <QStringList>

// Load_Station_Settings: fills the station settings from the station's own files and the
// one-row settings tables. For the shop data, receipt texts, printer, drawer and display a
// station file counts only when it exists and the database is on another computer; the till
// options, tax mode, scale layout and discount limit always come from the database.
// A failing query throws DbError; the settings read before it keep their new values.
class StationSettingsLoader {
public:
    StationSettingsLoader(Database& db, const StationPaths& paths, const PrinterCatalog& printers);

    void load(StationSettings& s, const QString& currentUserCode, bool databaseIsLocal) const;

    // The codes of the enabled employees in id order, blank codes left out (the salesman list
    // of the sales window, which adds one empty entry after them).
    QStringList enabledEmployeeCodes() const;
    // Privates\cashier_id.ini [Cashier] ID.
    QString stationCashierId(const QString& def = QString()) const;
    // The settings files the loads so far left unread because they are far larger than any
    // settings file, each with its path and size: such a file counts as missing (the shared
    // settings table serves instead).
    const QStringList& problems() const { return m_problems; }

private:
    void loadCompany(StationSettings& s, bool useFiles) const;
    void loadReceiptTexts(StationSettings& s, bool useFiles) const;
    void loadTillOptions(StationSettings& s) const;
    void loadScale(StationSettings& s) const;
    void loadDiscountLimit(StationSettings& s, const QString& userCode) const;
    void loadPrinter(StationSettings& s, bool useFiles) const;
    void loadDrawer(StationSettings& s, bool useFiles) const;
    void loadDisplay(StationSettings& s, bool useFiles) const;
    // A settings file of the station that counts: it exists, the database is remote and the
    // file is no larger than a settings file can be.
    bool stationFile(const QString& relative, bool useFiles) const;
    // False, and the reason kept for problems(), for a file far too large to be a settings file.
    bool fits(const QString& relative) const;
    QString fileName(const QString& relative) const { return m_paths.path(relative); }

    Database& m_db;
    const StationPaths& m_paths;
    const PrinterCatalog& m_printers;
    mutable QStringList m_problems;
};
