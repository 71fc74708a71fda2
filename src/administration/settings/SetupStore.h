#pragma once

#include "administration/settings/SetupGroups.h"
#include "administration/settings/SetupRecord.h"
#include "core/base/PrinterCatalog.h"
#include "core/base/StationPaths.h"
#include "core/db/Database.h"

#include <QSet>
#include <QString>

#include <optional>

class SettingsRow;

// Moves the settings window's values between the settings tables and the station's files
// (Load_Setup_Controls, Save_Setup_Tables, Save_Setup_Files). It remembers what it loaded or
// last saved, and a save writes only what differs from that: the changed columns of the
// shared tables in one transaction, then each station file whose values changed, whole.
// `onHost` is Database_Is_Local: the host writes the shared groups to the tables, a client
// to its own files.
class SetupStore {
public:
    SetupStore(Database& db, StationPaths paths, const PrinterCatalog& printers);

    // Fills a copy of `shown` from the stores; a value a store does not hold keeps the one
    // shown. The result is what the store now counts as saved.
    SetupRecord load(const SetupRecord& shown, bool onHost);
    // The unified settings: removes the station's copies of the shared groups and loads
    // again; their files count as changed, so the next save on a client writes them anew.
    SetupRecord unify(const SetupRecord& shown, bool onHost);

    // What the window shows of the values just loaded counts as saved (a radio group shows
    // one of two stored flags that are both set).
    void acceptShown(const SetupRecord& shown) { m_saved = shown; }

    // Whether a save would write anything.
    bool hasChanges(const SetupRecord& shown, bool onHost) const;
    // Checks what would be written, then writes it. Empty on success, else the message for
    // the user; a failed check writes nothing.
    QString save(const SetupRecord& shown, bool onHost);
    const SetupRecord& saved() const { return m_saved; }

    // The saved default template; nothing while none is stored.
    std::optional<QString> defaultTemplate() const;
    // Stores the default template (F3), or only when none is stored yet. Throws DbError.
    void storeDefaultTemplate(const QString& text, bool onlyWhenNone) const;

    // A whole number in the text ("5", " 12 ", "1.00"); nothing for "1.5", letters or blank.
    static std::optional<qint64> Whole_Number(const QString& text);
    // The files the unified settings remove.
    static QStringList Station_Copies();

private:
    enum class Place { None, Table, File };
    Place readPlace(const Setups::Group& g, bool onHost, bool roundingColumn) const;
    Place writePlace(const Setups::Group& g, bool onHost, bool roundingColumn) const;
    bool roundingColumn() const;
    void readFile(const Setups::Group& g, SetupRecord& r) const;
    void readTable(const Setups::Group& g, const SettingsRow& row, SetupRecord& r) const;
    // The groups a save writes, by place.
    void plan(const SetupRecord& shown, bool onHost, QVector<const Setups::Group*>& tables,
              QVector<const Setups::Group*>& files) const;
    QString check(const QVector<const Setups::Group*>& tables, const SetupRecord& shown) const;
    void writeTables(const QVector<const Setups::Group*>& groups, const SetupRecord& shown, bool onHost,
                     bool roundingColumn) const;
    bool writeFile(const Setups::Group& g, const SetupRecord& shown) const;
    void markSaved(const Setups::Group& g, const SetupRecord& shown);

    Database& m_db;
    StationPaths m_paths;
    const PrinterCatalog& m_printers;
    SetupRecord m_saved;
    QSet<QString> m_rewrite;  // groups whose files the next save writes in any case
};
