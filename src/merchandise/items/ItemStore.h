#pragma once

#include "merchandise/items/ItemRecord.h"

#include <QDateTime>
#include <QString>

class Database;

// The save of the item page, without widgets: the item row with the reference lists, the
// suppliers and taxes it names and the till's member price option, as one transaction.
namespace ItemStore {

inline const QString Empty_Barcode = QStringLiteral("请输入商品条码。");
inline const QString Duplicate_Barcode = QStringLiteral("商品条码已存在，请重新输入。");
inline const QString Empty_Name = QStringLiteral("请输入商品名称。");

inline const QString Supplier_Gone =
    QStringLiteral("供应商“%1”已被删除（可能在其他电脑上），请重新选择供应商。");
inline const QString Tax_Gone = QStringLiteral("税率“%1”已被删除（可能在其他电脑上），请重新选择税率。");

enum class Outcome { Saved, EmptyBarcode, Duplicate, EmptyName, Gone, SupplierGone, TaxGone };
struct Result {
    Outcome outcome = Outcome::Saved;
    qint64 id = 0;
    bool memberPrices = false;  // the till now prices members by the items' member prices
    QString missing{};          // the supplier or tax gone
};
// The message of a refusal; empty for Saved. Gone is the register frame's text.
QString Message(Outcome outcome);
// The same with the name of a supplier or tax gone.
QString Message(const Result& result);

// Saves the item as one step; a refusal or an error writes nothing.
// - The barcode (trimmed) must not be empty, nor carried by another item (letter case
//   ignored; the edited item by its own ID) unless `allowDuplicates`; then the name (trimmed)
//   must not be empty. An edited item deleted meanwhile is Gone.
// - A new item gets its ID from the generator and `now`; texts are written trimmed, a blank
//   number input leaves its column alone (a new row takes the column's default). The stock of
//   a new item is the quantity; an edit changes the stored stock by what the quantity input was
//   changed by since the item was loaded (stock = stock + difference), so sales posted
//   meanwhile stay counted.
// - An edited item: only the columns whose value the user changed since the page loaded it
//   (`loaded`, the page's record then) are written; the others keep what is stored, changed by
//   another till meanwhile or not.
// - A supplier or tax name the page took from its register (ItemRecord's rows) is saved as that
//   row's name now, renamed meanwhile or not; a row deleted meanwhile refuses the save
//   (SupplierGone, TaxGone). Only a name typed by the user that no supplier or tax has yet
//   (letter case ignored) is added, enabled, a tax with the rate 0.
// - The unit, size and category the user entered join their reference lists.
// - A member price other than 0 (a NULL one counts as 0) switches the till to member prices.
// Throws DbError after the rollback (a failed generator read too).
Result Save_Item(Database& db, const ItemRecord& item, bool editMode, bool allowDuplicates,
                 const QDateTime& now, const ItemRecord* loaded = nullptr);

}  // namespace ItemStore
