/*
 * Works out which groups of settings differ from the last saved record and writes them to database
 * tables or files, according to the place each group has on this station. plan sorts the groups,
 * check refuses unparsable whole numbers bound for tables before anything is written, and save
 * then runs the tables first and the files after. m_saved is the shared baseline: it moves forward
 * only after a write succeeded, so a save that stops midway can be repeated and takes up what is
 * left. m_rewrite names file groups to be written even when unchanged.
 */
#include "administration/settings/SetupStore.h"
#include "administration/settings/SetupText.h"
#include "core/base/IniFile.h"
#include "core/db/Transaction.h"

#include <QDir>

using namespace Setups;

namespace {

const QString Receipt_Table = QStringLiteral("XIAO_PIAO_SHE_ZHI_BIAO");
const QString Template_Column = QStringLiteral("XIAO_PIAO_MO_BAN");
const QString Default_Template_Column = QStringLiteral("MO_REN_MO_BAN");

// The value a setting gives its column; nothing when the column is left as it is.
std::optional<QVariant> columnValue(const Setting& s, const SetupRecord& r) {
    switch (s.kind) {
        case Kind::Flag:
            return QVariant(r.flag(s.name) ? 1 : 0);
        case Kind::Choice:
            // With a choice of -1 no value is returned, so an UPDATE leaves the column alone and
            // an INSERT omits it.
            if (r.choice(s.name) < 0)
                return std::nullopt;
            return QVariant(r.choice(s.name));
        case Kind::Memo:
            return QVariant(SetupText::toStored(r.text(s.name)));
        case Kind::Text:
            break;
    }
    const QString text = r.text(s.name);
    if (s.special == Special::WholeNumber || s.special == Special::PointsRatio) {
        if (text.trimmed().isEmpty() && s.special == Special::PointsRatio)
            return std::nullopt;
        // check stops unparsable text only in the groups planned for writing. An INSERT also takes
        // in the table's other groups, and there such text ends up as 0.
        return QVariant(SetupStore::Whole_Number(text).value_or(0));
    }
    return QVariant(s.trimmed ? text.trimmed() : text);
}

struct ColumnWrite {
    QStringList columns;
    QVariantList values;
    bool hasTemplate = false;
};

}  // namespace

bool SetupStore::hasChanges(const SetupRecord& shown, bool onHost) const {
    QVector<const Group*> tables;
    QVector<const Group*> files;
    plan(shown, onHost, tables, files);
    return !tables.isEmpty() || !files.isEmpty();
}

void SetupStore::plan(const SetupRecord& shown, bool onHost, QVector<const Group*>& tables,
                      QVector<const Group*>& files) const {
    const QStringList changed = shown.differences(m_saved);
    const bool column = roundingColumn();
    // The lists keep pointers into Setup_Groups(), so its groups have to outlive the save. Their
    // order also sets the order of writing.
    for (const Group& g : Setup_Groups()) {
        bool groupChanged = false;
        for (const Setting& s : g.settings)
            groupChanged = groupChanged || changed.contains(s.name);
        // A group placed at Place::None lands in neither list, so changes there alone do not make
        // hasChanges true.
        const Place place = writePlace(g, onHost, column);
        if (place == Place::Table && groupChanged)
            tables << &g;
        else if (place == Place::File && (groupChanged || m_rewrite.contains(g.name)))
            files << &g;
    }
}

// Returns the message for the first bad number, or an empty string when none is found. save passes
// no file groups in, so their texts are not checked here.
QString SetupStore::check(const QVector<const Group*>& tables, const SetupRecord& shown) const {
    for (const Group* g : tables) {
        for (const Setting& s : g->settings) {
            if (s.special != Special::WholeNumber && s.special != Special::PointsRatio)
                continue;
            const QString text = shown.text(s.name);
            if (s.special == Special::PointsRatio && text.trimmed().isEmpty())
                continue;
            if (!Whole_Number(text))
                return s.label + QStringLiteral("必须是整数。");
        }
    }
    return QString();
}

QString SetupStore::save(const SetupRecord& shown, bool onHost) {
    QVector<const Group*> tables;
    QVector<const Group*> files;
    plan(shown, onHost, tables, files);
    if (const QString problem = check(tables, shown); !problem.isEmpty())
        return problem;
    if (!tables.isEmpty()) {
        try {
            writeTables(tables, shown, onHost, roundingColumn());
        } catch (const DbError& e) {
            return QStringLiteral("保存系统设置失败：") + e.message();
        }
        // Marking has to wait until writeTables is done: it compares against m_saved to find the
        // changed columns, and after a DbError the old baseline keeps these groups planned for the
        // next try.
        for (const Group* g : tables)
            markSaved(*g, shown);
    }
    // Files are written and marked one at a time. If the second of three fails, the first stays
    // saved and a repeated save plans the other two.
    for (const Group* g : files) {
        if (!writeFile(*g, shown))
            return QStringLiteral("保存系统设置失败：无法写入文件") +
                   QDir::toNativeSeparators(m_paths.path(g->file)) + QStringLiteral("。");
        markSaved(*g, shown);
        m_rewrite.remove(g->name);
    }
    // Groups this station keeps nowhere (the scale layout on a client) count as saved too.
    const bool column = roundingColumn();
    for (const Group& g : Setup_Groups()) {
        if (writePlace(g, onHost, column) == Place::None)
            markSaved(g, shown);
    }
    return QString();
}

void SetupStore::markSaved(const Group& g, const SetupRecord& shown) {
    for (const Setting& s : g.settings)
        m_saved.set(s.name, shown.value(s.name));
}

// Each table gets the changed columns of its first row; a table without a row gets the row
// with every value the window shows. All tables in one transaction.
void SetupStore::writeTables(const QVector<const Group*>& groups, const SetupRecord& shown, bool onHost,
                             bool roundingColumn) const {
    const QStringList changed = shown.differences(m_saved);
    QStringList order;
    QHash<QString, ColumnWrite> updates;
    for (const Group* g : groups) {
        // QHash has no fixed order, so order remembers the tables as they first appear. Groups
        // sharing a table gather in one ColumnWrite and thus one UPDATE.
        if (!order.contains(g->table))
            order << g->table;
        ColumnWrite& w = updates[g->table];
        for (const Setting& s : g->settings) {
            if (s.column.isEmpty() || !changed.contains(s.name))
                continue;
            if (const auto v = columnValue(s, shown)) {
                w.columns << s.column;
                w.values << *v;
                w.hasTemplate = w.hasTemplate || s.column == Template_Column;
            }
        }
    }
    runPosting(m_db, [&] {
        for (const QString& table : order) {
            const ColumnWrite& w = updates.value(table);
            // Changes may yield no column value, such as a choice of -1; then neither UPDATE nor
            // INSERT runs for this table.
            if (w.columns.isEmpty())
                continue;
            QStringList sets;
            for (const QString& c : w.columns)
                sets << c + QStringLiteral(" = ?");
            QVariantList values = w.values;
            // A template saved while no default exists becomes the default.
            if (w.hasTemplate) {
                // Its placeholder comes last in the SET list, which is why the template value is
                // appended last as well. With no default, COALESCE(NULL, 'A') stores 'A'; an
                // existing 'B' stays 'B'.
                sets << Default_Template_Column + QStringLiteral(" = COALESCE(") + Default_Template_Column +
                            QStringLiteral(", ?)");
                values << values.at(w.columns.indexOf(Template_Column));
            }
            // Table and column names come from the declarations, never from input.
            if (m_db.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u", ") +
                              QStringLiteral(" ROWS 1"),
                          values)
                    .numRowsAffected() > 0)
                continue;
            // Zero rows affected by an UPDATE without WHERE means an empty table.
            QStringList columns;
            QVariantList all;
            // Groups kept elsewhere on this station are left out of the new row.
            for (const Group& g : Setup_Groups()) {
                if (g.table != table || writePlace(g, onHost, roundingColumn) != Place::Table)
                    continue;
                for (const Setting& s : g.settings) {
                    const auto v = s.column.isEmpty() ? std::nullopt : columnValue(s, shown);
                    if (!v)
                        continue;
                    columns << s.column;
                    all << *v;
                    if (s.column == Template_Column) {
                        columns << Default_Template_Column;
                        all << *v;
                    }
                }
            }
            m_db.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u", ") +
                          QStringLiteral(") VALUES (") +
                          QStringList(columns.size(), QStringLiteral("?")).join(u", ") + u')',
                      all);
        }
    });
}

bool SetupStore::writeFile(const Group& g, const SetupRecord& shown) const {
    const QString path = m_paths.path(g.file);
    // A ReceiptText group is one text filling the whole file, taken from its first setting, so the
    // group needs at least one.
    if (g.store == Store::ReceiptText)
        return SetupText::writeFile(path, shown.text(g.settings.first().name));
    IniFile ini(path);
    ini.setCacheUpdates(true);
    // Each setting with a key is written, changed or not, and a negative choice is written too,
    // unlike in a table column.
    for (const Setting& s : g.settings) {
        if (s.key.isEmpty())
            continue;
        switch (s.kind) {
            case Kind::Flag:
                ini.writeBool(g.section, s.key, shown.flag(s.name));
                break;
            case Kind::Choice:
                ini.writeInteger(g.section, s.key, shown.choice(s.name));
                break;
            case Kind::Text:
            case Kind::Memo:
                ini.writeString(g.section, s.key, shown.text(s.name));
                break;
        }
    }
    return ini.save();
}

void SetupStore::storeDefaultTemplate(const QString& text, bool onlyWhenNone) const {
    const QString value = SetupText::toStored(text);
    runPosting(m_db, [&] {
        // COALESCE keeps a default already there; the plain placeholder replaces it. Both forms
        // take exactly one value, so the same bind list serves.
        const QString set = onlyWhenNone ? QStringLiteral("COALESCE(MO_REN_MO_BAN, ?)") : QStringLiteral("?");
        if (m_db.exec(QStringLiteral("UPDATE ") + Receipt_Table + QStringLiteral(" SET MO_REN_MO_BAN = ") +
                          set + QStringLiteral(" ROWS 1"),
                      {value})
                .numRowsAffected() > 0)
            return;
        m_db.exec(
            QStringLiteral("INSERT INTO ") + Receipt_Table + QStringLiteral(" (MO_REN_MO_BAN) VALUES (?)"),
            {value});
    });
}
