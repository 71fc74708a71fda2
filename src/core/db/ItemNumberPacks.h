#pragma once

#include "core/db/ItemSaleLines.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <string_view>

class Database;

// The texts of the narrow copy's item numbers (ItemSaleLines::Item_Table) packed by runs of
// consecutive numbers, each run's texts compressed into one value: reading them all takes a few
// hundred pages read in order instead of the thousands of the numbers' own rows (each unpacked
// to its twelve VARCHAR(255) texts), which is what a search's first reads of the day cost.
// A number's texts never change once made and new numbers are higher, so runs are only added,
// once every number of the run has been handed out by the generator. A run holds the numbers
// committed when it was packed: a number of its range missing from it (its sale committed later,
// or rolled back) is read from the numbers' table, as are numbers past the last run, so the
// packs need not keep up with tills of an older build.
namespace ItemNumberPacks {

inline const QString Table = QStringLiteral("XIAO_SHOU_PIN_JIAN_BAO");
inline const QString Index = QStringLiteral("IX_XSPJB_ID_MIN");
// Numbers per run.
inline constexpr int Numbers_Per_Pack = 1024;
// The texts of a number: ItemSaleLines::Numbered_Columns().
inline constexpr int Packed_Columns = 12;

// The table (each run's first and last number and its packed texts) and its index.
QList<ItemSaleLines::Object> Objects();
bool Exists(const Database& db);

// Packs the runs of numbers the generator has handed out past the last run, each of `perPack`
// numbers, each committed on its own; the runs added. A run another till packed at the same
// time is left to it. Throws DbError.
int Pack_New(Database& db, int perPack = Numbers_Per_Pack);

// One number's texts as packed (UTF-8), in the order of ItemSaleLines::Numbered_Columns();
// isNull tells a NULL text from an empty one.
struct Texts {
    qint64 number = 0;
    std::string_view texts[Packed_Columns];
    bool isNull[Packed_Columns] = {};
};

// Calls `each` for every number of a packed run, in order. False (nothing called) when the
// value is not a run this build packs (damaged, or texts of other columns).
bool Unpack(const QByteArray& packed, const std::function<void(const Texts&)>& each);

// The runs inflated, on several threads at once (inflating is most of what reading the runs
// costs: 60 MB of texts for the full shop's 297,290 numbers); a damaged run gives an empty value.
QList<QByteArray> Inflate(const QList<QByteArray>& packed);
// As Unpack, for a run inflated already; the texts point into `inflated`.
bool Unpack_Inflated(const QByteArray& inflated, const std::function<void(const Texts&)>& each);

}  // namespace ItemNumberPacks
