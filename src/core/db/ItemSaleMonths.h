#pragma once

#include "core/db/ItemSaleLines.h"

#include <QByteArray>
#include <QDate>

#include <functional>

class Database;

// The narrow copy's folded rows (ItemSaleLines, HE_BING=1) summed by item number for each
// month, packed in one value per month (`Table`): a search of a month reads its pack and the
// month's unfolded rows instead of the month's 131,552 rows of the copy.
//
// A month's pack holds exactly the rows of the month marked folded as its transaction saw them:
// - the fold (ItemSaleLines::Fold_Totals) adds the rows it marks to their months' packs in its
//   snapshot transaction, so a reader's snapshot sees both or neither;
// - a folded row of the copy deleted or changed, or a row marked folded by another transaction
//   (a till of an older build folding), drops its month's pack (the trigger `Trigger`);
// - a pack is made anew only together with an update of every folded row of its month (no row
//   changes): a till deleting one of them meanwhile meets an update conflict on that row, and a
//   till that does so later sees the pack and drops it. A pack once made is only updated, so a
//   till dropping it conflicts with a fold updating it.
// A month without a pack is read from its rows; the next fold (or Build_Missing) makes it.
namespace ItemSaleMonths {

inline const QString Table = QStringLiteral("XIAO_SHOU_YUE_BAO");
inline const QString Trigger = QStringLiteral("XIAO_SHOU_ZHAI_YUE");

// The table and its index, then the trigger on the copy.
QList<ItemSaleLines::Object> Objects();

bool Exists(const Database& db);

// The first day of the month of `day`.
QDate Month_Of(const QDate& day);

// One item number's sums in a pack: its lines, and for each of ItemSaleLines::Summed_Columns
// the sum of its values (in 1/10000) and how many lines hold one.
struct Entry {
    qint64 number = 0;
    qint64 lines = 0;
    const qint64* sums = nullptr;
    const qint64* counts = nullptr;
};
// Calls `each` for every number of a packed month; false (nothing called) when the pack cannot
// be read (damaged, or packed with other columns).
bool Unpack(const QByteArray& packed, const std::function<void(const Entry&)>& each);

// Within the fold's snapshot transaction, before it marks the copy's unmarked rows: adds them
// to their months' packs, making a month's pack anew where it has none. Throws DbError.
void Fold_Unmarked(Database& db);

// Makes the packs of the months that have folded rows and no pack, each month in a snapshot
// transaction of its own (the connection must have none open); a month another till changes or
// packs meanwhile is left to the next time. Returns the months packed.
int Build_Missing(Database& db, const std::function<bool()>& cancelled = {});

}  // namespace ItemSaleMonths
