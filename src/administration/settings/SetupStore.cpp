/*
 * Reads the declared settings groups from tables or station files into a SetupRecord. For each
 * group load() asks readPlace() where to look, then readFile() or readTable() overwrites only what
 * that place supplies, so the rest keeps the value shown. The result is also kept in m_saved as
 * the state later changes are measured against. unify() first deletes the station's copies, so
 * that the same load falls through to the tables.
 */
#include "administration/settings/SetupStore.h"

#include "administration/settings/SetupText.h"
#include "core/base/IniFile.h"
#include "core/base/Money.h"
#include "core/logic/SettingsRow.h"

#include <QFile>
#include <QHash>

using namespace Setups;

namespace {

const QString Till_Table = QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO");
const QString Rounding_Column = QStringLiteral("MO_LING_LEI_XING");

// A setting whose `choices` was left at 0 accepts no value at all.
bool inRange(const Setting& s, int value) {
    return value >= 0 && value < s.choices;
}

}  // namespace

// The database and the printer catalog are kept as references and must outlive the store. Until
// the first load, the declared defaults count as saved.
SetupStore::SetupStore(Database& db, StationPaths paths, const PrinterCatalog& printers)
    : m_db(db), m_paths(std::move(paths)), m_printers(printers), m_saved(SetupRecord::defaults()) {}

// Must match the files of the Shared and ReceiptText groups. A group added there but not here
// would keep its client copy through unify() and be loaded from it instead of the table.
QStringList SetupStore::Station_Copies() {
    return {
        QStringLiteral("settings\\company.ini"),          QStringLiteral("settings\\printer.ini"),
        QStringLiteral("settings\\cash_drawer.ini"),      QStringLiteral("settings\\customer_display.ini"),
        QStringLiteral("receipts\\receipt_template.txt"), QStringLiteral("receipts\\receipt_title.txt"),
        QStringLiteral("receipts\\receipt_message.txt")};
}

// Money holds a scaled integer, so a remainder after dividing by Scale means a fraction: "1.00" is
// exactly one Scale and gives 1, "1.5" leaves half a Scale and gives nothing.
std::optional<qint64> SetupStore::Whole_Number(const QString& text) {
    const std::optional<Money> m = Money::parse(text.trimmed());
    if (!m || m->raw() % Money::Scale != 0)
        return std::nullopt;
    return m->raw() / Money::Scale;
}

bool SetupStore::roundingColumn() const {
    return m_db.Field_Exists(Rounding_Column, Till_Table);
}

SetupStore::Place SetupStore::readPlace(const Group& g, bool onHost, bool roundingColumn) const {
    const bool fileExists = QFile::exists(m_paths.path(g.file));
    switch (g.store) {
        case Store::Station:
            return Place::File;
        case Store::Rounding:
            return roundingColumn ? Place::Table : Place::File;
        case Store::TaxMode:
            // The file wins here even on the host, unlike the groups that reach the last line,
            // where the host always reads the table.
            return fileExists ? Place::File : Place::Table;
        case Store::Shared:
        case Store::Scale:
        case Store::TillOptions:
        case Store::ReceiptText:
            break;
    }
    return !onHost && fileExists ? Place::File : Place::Table;
}

SetupStore::Place SetupStore::writePlace(const Group& g, bool onHost, bool roundingColumn) const {
    switch (g.store) {
        case Store::Station:
            return Place::File;
        case Store::Rounding:
            return roundingColumn ? Place::Table : Place::File;
        case Store::Shared:
        case Store::ReceiptText:
            return onHost ? Place::Table : Place::File;
        case Store::Scale:
            // A client has nowhere to write the scale layout; None keeps it out of both places.
            return onHost ? Place::Table : Place::None;
        case Store::TillOptions:
        case Store::TaxMode:
            break;
    }
    return Place::Table;
}

SetupRecord SetupStore::load(const SetupRecord& shown, bool onHost) {
    SetupRecord r = shown;
    const bool column = roundingColumn();
    QHash<QString, SettingsRow> rows;
    for (const Group& g : Setup_Groups()) {
        // Rounding starts from 0, not from the value shown, so a NULL column or an unusable number
        // in the file gives 0.
        if (g.store == Store::Rounding)
            r.set(g.settings.first().name, 0);
        if (readPlace(g, onHost, column) == Place::File) {
            readFile(g, r);
            continue;
        }
        // One read per table: rounding and till, for example, then see the same row.
        if (!rows.contains(g.table))
            rows.insert(g.table, SettingsRow::read(m_db, g.table));
        readTable(g, rows.value(g.table), r);
    }
    m_saved = r;
    m_rewrite.clear();
    return r;
}

SetupRecord SetupStore::unify(const SetupRecord& shown, bool onHost) {
    for (const QString& file : Station_Copies())
        QFile::remove(m_paths.path(file));
    SetupRecord r = load(shown, onHost);
    // Has to follow load(), which clears m_rewrite. Only groups that a client writes to files are
    // marked.
    for (const Group& g : Setup_Groups()) {
        if (g.store == Store::Shared || g.store == Store::ReceiptText)
            m_rewrite.insert(g.name);
    }
    return r;
}

void SetupStore::readFile(const Group& g, SetupRecord& r) const {
    const QString path = m_paths.path(g.file);
    if (g.store == Store::ReceiptText) {
        if (QFile::exists(path))
            r.set(g.settings.first().name, SetupText::fromFile(path));
        return;
    }
    const IniFile ini(path);
    for (const Setting& s : g.settings) {
        if (s.key.isEmpty() && s.buttonKeys.isEmpty())
            continue;
        const QVariant current = r.value(s.name);
        // Without a declared file default, the value shown serves as the default, so a missing key
        // changes nothing.
        const QVariant def = s.fileDefault.isValid() ? s.fileDefault : current;
        switch (s.kind) {
            case Kind::Flag:
                r.set(s.name, ini.readBool(g.section, s.key, def.toBool()));
                break;
            case Kind::Choice: {
                int value = current.toInt();
                if (!s.buttonKeys.isEmpty()) {
                    // One boolean per button, applied in order like ticking the buttons one by one.
                    for (int i = 0; i < s.buttonKeys.size(); ++i) {
                        // With 0 selected and the keys stored as 0 and 1, the first pass clears
                        // the selection to -1 and the second sets 1. If both are set the last
                        // wins; if both are off, -1 remains; a missing key leaves its button as it
                        // was.
                        if (ini.readBool(g.section, s.buttonKeys.at(i), value == i))
                            value = i;
                        else if (value == i)
                            value = -1;
                    }
                } else if (const int v = ini.readInteger(g.section, s.key, def.toInt()); inRange(s, v)) {
                    value = v;
                }
                r.set(s.name, value);
                break;
            }
            case Kind::Text:
            case Kind::Memo:
                if (s.special == Special::PrinterName) {
                    const QString name = ini.readString(g.section, s.key, m_printers.currentPrinterName());
                    // The file's printer name is matched with case, the table's without. A missing
                    // key already yields the current printer.
                    r.set(s.name, m_printers.installedOrCurrent(name, Qt::CaseSensitive));
                } else {
                    r.set(s.name, ini.readString(g.section, s.key, def.toString()));
                }
                break;
        }
    }
}

void SetupStore::readTable(const Group& g, const SettingsRow& row, SetupRecord& r) const {
    for (const Setting& s : g.settings) {
        if (s.column.isEmpty())
            continue;
        // Handled before the NULL test, so the nullValue declared for a printer name is not used
        // here.
        if (s.special == Special::PrinterName) {
            r.set(s.name, m_printers.installedOrCurrent(row.text(s.column), Qt::CaseInsensitive));
            continue;
        }
        if (!row.has(s.column)) {
            if (s.nullValue.isValid())
                r.set(s.name, s.nullValue);
            continue;
        }
        switch (s.kind) {
            case Kind::Flag:
                r.set(s.name, row.boolean(s.column));
                break;
            case Kind::Choice:
                // An out-of-range number gives otherValue if one is declared; otherwise the choice
                // shown stays.
                if (const int v = row.integer(s.column); inRange(s, v))
                    r.set(s.name, v);
                else if (s.otherValue.isValid())
                    r.set(s.name, s.otherValue);
                break;
            case Kind::Memo:
                r.set(s.name, SetupText::fromStored(row.text(s.column)));
                break;
            case Kind::Text:
                // A points ratio stored as "5" is shown as "5.00"; other texts are taken
                // unchanged.
                r.set(s.name, s.special == Special::PointsRatio
                                  ? Money::parseOrZero(row.text(s.column)).toString(2)
                                  : row.text(s.column));
                break;
        }
    }
}

// Reads the table directly because no settings group declares this column, so it is neither in
// m_saved nor touched by load(). No value means none is stored, which callers can tell apart from
// a stored empty text.
std::optional<QString> SetupStore::defaultTemplate() const {
    const QString column = QStringLiteral("MO_REN_MO_BAN");
    const SettingsRow row = SettingsRow::read(m_db, QStringLiteral("XIAO_PIAO_SHE_ZHI_BIAO"));
    if (!row.has(column))
        return std::nullopt;
    return SetupText::fromStored(row.text(column));
}
