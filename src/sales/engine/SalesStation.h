#pragma once

#include "core/base/StationPaths.h"
#include "core/db/Database.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The station files and stores of the sales window: the till number, the key list, the shop
// title's visibility and the shop's name.
class SalesStation {
public:
    SalesStation(Database& db, const StationPaths& paths) : m_db(db), m_paths(paths) {}

    // Privates\cashier_id.ini [Cashier] ID; empty when missing.
    QString tillId() const;
    void setTillId(const QString& id);

    // Privates\showkeylist.ini [set] show (default true) and width (default `defaultWidth`).
    bool keyListShown() const;
    int keyListWidth(int defaultWidth) const;
    void storeKeyList(bool shown, int width);
    // The text of key.txt in the program folder; nothing when it is missing.
    std::optional<QString> keyText() const;

    // The tax mode of re-pricing: settings\tax.ini [Tax] Mode when that file exists, else the
    // shop's tax mode.
    int repriceTaxMode(int shopTaxMode) const;

    // Privates\panelshow.ini [set] Panel_Company_Name (default true).
    bool titleShown() const;
    void setTitleShown(bool shown);

    // The shop's name, stored as typed: on the database host in GONG_SI_XIN_XI_BIAO (a row
    // is added when the table is empty), elsewhere in settings\company.ini [Company] Name.
    void storeShopName(const QString& name);

    // The shared looks of the shop title (DIAN_BIAO_SHE_ZHI_BIAO) and the sales grid
    // (XIAO_SHOU_LAN_SHE_ZHI_BIAO): the one row's columns, NULL where unset.
    QVariantMap look(const QString& table) const;
    // Writes the given columns into the one row, adding the row when the table is empty.
    void storeLook(const QString& table, const QVariantMap& columns);

private:
    QString file(const char* relative) const;

    Database& m_db;
    const StationPaths& m_paths;
};
