/*
 * Saves one item of the item page in a single transaction: the checks come first, then the names
 * taken from register rows are brought up to date, the item row is written, and the reference
 * lists, the member price option and new supplier or tax rows follow. One function turns a record
 * into column and value pairs, and both the search for changed columns and the SQL are built from
 * these pairs. The set of changed columns then steers the later steps: a supplier, tax, unit, size
 * or category the user left alone is neither looked up nor added anywhere.
 */
#include "merchandise/items/ItemStore.h"

#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/lists/RegisterStore.h"
#include "core/logic/ReferenceLists.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace {

const QString Items = QStringLiteral("SHANG_PIN_BIAO");

// The table name is joined into the SQL because an identifier can't be a bound value; the callers
// pass fixed names. Both sides are upper-cased, so "abc" finds "ABC".
bool nameExists(const Database& db, const QString& table, const QString& name) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                         QStringLiteral(" WHERE UPPER(MING_CHENG)=UPPER(?)"),
                     {name})
               .toInt() > 0;
}

// A supplier or a tax named by the item, added with its name, time stamp, and enabled.
void addNamed(Database& db, const QString& table, const QString& name, const QDateTime& now, bool withRate) {
    // The same new tax typed into two of the tax inputs is added once: the second call already
    // finds the row the first one inserted in this transaction.
    if (name.isEmpty() || nameExists(db, table, name))
        return;
    const qint64 id = db.Next_Generator_Id(table);
    // Both forms bind the same three values, since the enabled flag and the rate are literals in
    // the text.
    db.exec(QStringLiteral("INSERT INTO ") + table +
                (withRate ? QStringLiteral(
                                " (ID, SHI_JIAN, MING_CHENG, ZHUANG_TAI, SHUI_LV) VALUES (?, ?, ?, 1, 0)")
                          : QStringLiteral(" (ID, SHI_JIAN, MING_CHENG, ZHUANG_TAI) VALUES (?, ?, ?, 1)")),
            {id, now, name});
}

// The columns the save writes besides the ID, the time stamp and the stock.
QVector<std::pair<QString, QVariant>> columnValues(const ItemRecord& r) {
    // A column added here reaches the insert, the update and the change detection together. The
    // stock stays out because an edit writes it as a difference, not as a value.
    QVector<std::pair<QString, QVariant>> v;
    v.push_back({QStringLiteral("TIAO_MA"), r.TIAO_MA.trimmed()});
    v.push_back({QStringLiteral("PIN_MING"), r.PIN_MING.trimmed()});
    const std::pair<const char*, const std::optional<Money>*> numbers[] = {
        {"LING_SHOU_JIA", &r.LING_SHOU_JIA}, {"JIN_JIA", &r.JIN_JIA},
        {"LI_RUN_LV", &r.LI_RUN_LV},         {"KU_CUN_XIA_XIAN", &r.KU_CUN_XIA_XIAN},
        {"TI_CHENG", &r.TI_CHENG},           {"JI_FEN", &r.JI_FEN},
        {"HUI_YUAN_JIA", &r.HUI_YUAN_JIA},   {"YUAN_GONG_JIA", &r.YUAN_GONG_JIA},
        {"PI_FA_JIA", &r.PI_FA_JIA},
    };
    for (const auto& [column, value] : numbers) {
        // A blank number yields no pair at all rather than a NULL, so neither an insert nor an
        // update names its column.
        if (value->has_value())
            v.push_back({QString::fromLatin1(column), moneyValue(**value)});
    }
    const std::pair<const char*, const QString*> texts[] = {
        {"SHUI_LV1", &r.SHUI_LV1}, {"SHUI_LV2", &r.SHUI_LV2},
        {"SHUI_LV3", &r.SHUI_LV3}, {"LEI_BIE", &r.LEI_BIE},
        {"PIN_PAI", &r.PIN_PAI},   {"DAN_WEI", &r.DAN_WEI},
        {"GUI_GE", &r.GUI_GE},     {"CHAN_DI", &r.CHAN_DI},
        {"CAI_ZHI", &r.CAI_ZHI},   {"HUO_HAO", &r.HUO_HAO},
        {"CHI_MA", &r.CHI_MA},     {"YAN_SE", &r.YAN_SE},
        {"BEI_ZHU", &r.BEI_ZHU},   {"GONG_YING_SHANG", &r.GONG_YING_SHANG},
    };
    // Page and loaded record are both trimmed here, so a blank added at the end of a text doesn't
    // count as a change.
    for (const auto& [column, value] : texts)
        v.push_back({QString::fromLatin1(column), value->trimmed()});
    v.push_back({QStringLiteral("CAN_YU_DA_ZHE"), int(r.CAN_YU_DA_ZHE)});
    v.push_back({QStringLiteral("CAN_YU_JI_FEN"), int(r.CAN_YU_JI_FEN)});
    v.push_back({QStringLiteral("CAN_YU_TI_CHENG"), int(r.CAN_YU_TI_CHENG)});
    v.push_back({QStringLiteral("ZHUANG_TAI"), int(r.ZHUANG_TAI)});
    // Without a picture a null byte array is bound, so removing the picture on the page sets the
    // column to NULL.
    v.push_back({QStringLiteral("TU_PIAN"),
                 r.TU_PIAN.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(r.TU_PIAN)});
    return v;
}

// The columns whose value the user changed on the page since the item was loaded.
QSet<QString> changedColumns(const ItemRecord& page, const ItemRecord& loaded) {
    const QVector<std::pair<QString, QVariant>> before = columnValues(loaded);
    QSet<QString> changed;
    // Only the page's pairs are walked. A price loaded as 12.50 and typed as 13.00 gets into the
    // set; a price blanked on the page has no pair and does not. A number that was blank at
    // loading and is filled now has no earlier pair and counts as changed.
    for (const auto& [column, value] : columnValues(page)) {
        const auto was = std::find_if(before.cbegin(), before.cend(),
                                      [&column](const auto& b) { return b.first == column; });
        if (was == before.cend() || was->second != value)
            changed.insert(column);
    }
    return changed;
}

// Writes the item: a new one whole; of an edited one the columns in `only` (nothing: all).
qint64 writeItem(Database& db, const ItemRecord& item, const QSet<QString>* only, bool editMode,
                 const QDateTime& now) {
    // Names and values must grow in step, because the placeholders are filled by position.
    QStringList columns;
    QVariantList bound;
    for (const auto& [column, value] : columnValues(item)) {
        if (only && !only->contains(column))
            continue;
        columns << column;
        bound << value;
    }
    if (!editMode) {
        // The ID is drawn before the insert so that it can be both bound and returned to the
        // caller.
        const qint64 id = db.Next_Generator_Id(Items);
        columns << QStringLiteral("ID") << QStringLiteral("SHI_JIAN");
        bound << id << now;
        if (item.KU_CUN_SHU_LIANG) {
            columns << QStringLiteral("KU_CUN_SHU_LIANG");
            bound << moneyValue(*item.KU_CUN_SHU_LIANG);
        }
        // One "?," is repeated per column and the last comma cut off: three columns give "?,?,?".
        db.exec(QStringLiteral("INSERT INTO SHANG_PIN_BIAO (") + columns.join(u',') +
                    QStringLiteral(") VALUES (") + QStringLiteral("?,").repeated(columns.size()).chopped(1) +
                    u')',
                bound);
        return id;
    }
    QStringList set;
    for (const QString& c : columns)
        set << c + QStringLiteral("=?");
    // Only what the user changed on the page reaches the stock, relative to the stored value.
    const Money change = item.KU_CUN_SHU_LIANG.value_or(item.loadedStock.value_or(Money())) -
                         item.loadedStock.value_or(Money());
    // With 10 loaded and 12 typed the change is 2, so a stored stock that sales have brought down
    // to 7 meanwhile becomes 9. A blank input falls back to the loaded stock and gives a change of
    // 0.
    if (!change.isZero()) {
        // NULL plus a number stays NULL in SQL, so a stock never set has to count as 0 first.
        set << QStringLiteral("KU_CUN_SHU_LIANG=COALESCE(KU_CUN_SHU_LIANG,0)+?");
        bound << moneyValue(change);
    }
    // With nothing changed there is no column to set, and an UPDATE with an empty SET list would
    // be a syntax error.
    if (set.isEmpty())
        return item.id;
    // The ID is bound last because its placeholder stands in the WHERE clause, after those of the
    // SET list.
    bound << item.id;
    db.exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET ") + set.join(u',') + QStringLiteral(" WHERE ID=?"),
            bound);
    return item.id;
}

// The supplier and tax names to save, of the columns the save writes. A name the page took
// from a register row is that row's name now (renamed on another till meanwhile: the new
// name), the row locked until the save ends; a row gone since refuses the save (its name in
// `missing`). A typed name is saved as typed.
std::optional<ItemStore::Outcome> resolveNames(const Database& db, ItemRecord& item,
                                               const std::function<bool(const char*)>& changed,
                                               QString* missing) {
    // Ties a column to the record's text, the register row it came from, that register's table and
    // the refusal to give when the row is gone. `name` points into the item, so a new name is
    // written straight back.
    struct Named {
        const char* column;
        QString* name;
        qint64 row;
        const char* table;
        ItemStore::Outcome gone;
    };
    const Named named[] = {
        {"GONG_YING_SHANG", &item.GONG_YING_SHANG, item.supplierRow, "GONG_YING_SHANG_BIAO",
         ItemStore::Outcome::SupplierGone},
        {"SHUI_LV1", &item.SHUI_LV1, item.taxRows[0], "SHUI_LV_BIAO", ItemStore::Outcome::TaxGone},
        {"SHUI_LV2", &item.SHUI_LV2, item.taxRows[1], "SHUI_LV_BIAO", ItemStore::Outcome::TaxGone},
        {"SHUI_LV3", &item.SHUI_LV3, item.taxRows[2], "SHUI_LV_BIAO", ItemStore::Outcome::TaxGone},
    };
    for (const Named& n : named) {
        // An unchanged column is skipped, so a supplier deleted elsewhere doesn't block a save
        // that only changes a price. Row 0 means a typed name, and a blank name has nothing to
        // look up.
        if (!changed(n.column) || n.row == 0 || n.name->trimmed().isEmpty())
            continue;
        const std::optional<QString> now =
            RegisterStore::Current_Key(db, QLatin1StringView(n.table), QStringLiteral("MING_CHENG"), n.row);
        // The first missing row ends the search. Names already replaced in `item` do no harm, as
        // the caller then returns without writing it.
        if (!now) {
            *missing = n.name->trimmed();
            return n.gone;
        }
        *n.name = *now;
    }
    return std::nullopt;
}

}  // namespace

namespace ItemStore {

// The supplier and tax texts still hold their "%1" here; the overload for a Result fills it in.
QString Message(Outcome outcome) {
    switch (outcome) {
        case Outcome::EmptyBarcode:
            return Empty_Barcode;
        case Outcome::Duplicate:
            return Duplicate_Barcode;
        case Outcome::EmptyName:
            return Empty_Name;
        case Outcome::Gone:
            return QStringLiteral("此记录已被删除（可能在其他电脑上），未能保存。");
        case Outcome::SupplierGone:
            return Supplier_Gone;
        case Outcome::TaxGone:
            return Tax_Gone;
        case Outcome::Saved:
            break;
    }
    return QString();
}

QString Message(const Result& result) {
    const QString text = Message(result.outcome);
    // QString::arg warns when the text has no place marker, so it is called just for texts that
    // have one.
    return text.contains(u"%1") ? text.arg(result.missing) : text;
}

Result Save_Item(Database& db, const ItemRecord& page, bool editMode, bool allowDuplicates,
                 const QDateTime& now, const ItemRecord* loaded) {
    // columnValues trims the same way, so the barcode checked is the barcode stored.
    const QString barcode = page.TIAO_MA.trimmed();
    // Of an edited item only what the user changed is written: what another till changed
    // meanwhile in the rest stays (a supplier or tax renamed meanwhile stays renamed).
    const std::optional<QSet<QString>> only =
        editMode && loaded ? std::optional<QSet<QString>>(changedColumns(page, *loaded)) : std::nullopt;
    // Without a set, for a new item or an edit without a loaded record, each column counts as
    // changed.
    const auto changed = [&only](const char* column) {
        return !only || only->contains(QString::fromLatin1(column));
    };
    // The refusals below all return before the first write. A new check belongs above writeItem
    // too.
    return runPosting(db, [&] {
        Result result;
        if (barcode.isEmpty())
            return Result{Outcome::EmptyBarcode};
        if (!allowDuplicates) {
            // An edited item leaves itself out by its ID, or it would be its own duplicate. "ab1"
            // clashes with "AB1".
            const int others =
                db.scalar(
                      QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE UPPER(TIAO_MA)=UPPER(?)") +
                          (editMode ? QStringLiteral(" AND ID<>?") : QString()),
                      editMode ? QVariantList{barcode, page.id} : QVariantList{barcode})
                    .toInt();
            if (others > 0)
                return Result{Outcome::Duplicate};
        }
        if (page.PIN_MING.trimmed().isEmpty())
            return Result{Outcome::EmptyName};
        // An UPDATE of a deleted row would simply match nothing and the save would look
        // successful.
        if (editMode &&
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE ID=?"), {page.id}).toInt() ==
                0)
            return Result{Outcome::Gone};
        // The page's record is const, and resolveNames replaces names; the steps after it must use
        // this copy.
        ItemRecord item = page;
        if (const std::optional<Outcome> gone = resolveNames(db, item, changed, &result.missing)) {
            result.outcome = *gone;
            return result;
        }
        result.id = writeItem(db, item, only ? &*only : nullptr, editMode, now);
        // The lists take the values the user entered, not those the page showed unchanged.
        const std::pair<const char*, const QString*> lists[] = {
            {"DAN_WEI", &item.DAN_WEI}, {"GUI_GE", &item.GUI_GE}, {"LEI_BIE", &item.LEI_BIE}};
        for (const auto& [column, value] : lists) {
            if (changed(column))
                ReferenceLists::Extend_List(db, QString::fromLatin1(column), {*value});
        }
        // The price is read back from the row because a blank or unchanged input leaves the stored
        // one in force. Saving an item that already has a member price therefore sets the option
        // as well.
        if (!toMoney(
                 db.scalar(QStringLiteral("SELECT HUI_YUAN_JIA FROM SHANG_PIN_BIAO WHERE ID=?"), {result.id}))
                 .isZero()) {
            // An UPDATE changes nothing in an empty table, so the settings row is inserted first
            // if there is none.
            if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM SHOU_YIN_TAI_SHE_ZHI_BIAO")).toInt() == 0)
                db.exec(QStringLiteral(
                    "INSERT INTO SHOU_YIN_TAI_SHE_ZHI_BIAO (HUI_YUAN_JIA_GE_LEI_XING) VALUES (1)"));
            else
                db.exec(QStringLiteral("UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET HUI_YUAN_JIA_GE_LEI_XING=1"));
            // Tells the caller to switch its settings in memory to member prices too.
            result.memberPrices = true;
        }
        // Only a name the user typed becomes a new supplier or tax.
        if (changed("GONG_YING_SHANG") && item.supplierRow == 0)
            addNamed(db, QStringLiteral("GONG_YING_SHANG_BIAO"), item.GONG_YING_SHANG.trimmed(), now, false);
        const std::pair<const char*, const QString*> taxes[] = {
            {"SHUI_LV1", &item.SHUI_LV1}, {"SHUI_LV2", &item.SHUI_LV2}, {"SHUI_LV3", &item.SHUI_LV3}};
        // The order of `taxes` must match that of `taxRows`, as one index serves both.
        for (size_t i = 0; i < 3; ++i) {
            if (changed(taxes[i].first) && item.taxRows[i] == 0)
                addNamed(db, QStringLiteral("SHUI_LV_BIAO"), taxes[i].second->trimmed(), now, true);
        }
        return result;
    });
}

}  // namespace ItemStore
