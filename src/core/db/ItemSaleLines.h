#pragma once

#include "core/db/Database.h"
#include "core/db/SoldLinesFill.h"

#include <QString>
#include <QStringList>

// A narrow copy of the sold lines (XIAO_SHOU_BIAO) for summing them by item: one row per line
// with its id, date, item number and summed columns. The engine unpacks every declared byte of
// a row it reads, and a sold line has many long texts; summing the copy instead of the lines
// reads a small fraction of the bytes.
//
// The item number stands for the line's shop and its eleven item texts (barcode, name, unit,
// size, category, ...), each set of texts numbered once in `Item_Table`, so that an item renamed
// between sales is two items here, as it is in the lines. Texts the engine compares as equal
// (trailing blanks do not count) share a number. Two tills numbering the same new texts at once
// may give them two numbers; readers merge numbers on their texts, so that does no harm.
//
// A trigger on the lines keeps the copy: it adds a new line's row, replaces an updated line's
// row when a copied value changed, and deletes a deleted line's row.
namespace ItemSaleLines {

inline const QString Table = QStringLiteral("XIAO_SHOU_ZHAI_BIAO");
inline const QString Item_Table = QStringLiteral("XIAO_SHOU_PIN_JIAN_BIAO");
inline const QString Item_Generator = QStringLiteral("S_XIAO_SHOU_PIN_JIAN_BIAO_ID");
inline const QString Trigger = QStringLiteral("XIAO_SHOU_ZHAI");
// The copy's sums of all time by item number: one row per number (HANG_SHU lines; each summed
// column with "<column>_HANG", the lines holding a value in it), for the rows of the copy
// marked HE_BING=1. New rows of the copy are unmarked until a fold adds them.
inline const QString Totals_Table = QStringLiteral("XIAO_SHOU_PIN_LEI_JI_BIAO");

// The item's texts, in the order of the top items' statement.
const QStringList& Item_Columns();
// The numbered texts: the shop, then the item's texts.
const QStringList& Numbered_Columns();
// The summed columns of the lines, kept under the same names.
const QStringList& Summed_Columns();

struct Object {
    QString name;
    QString sql;
};
// The tables (the copy, the numbers, the totals), the trigger and the indexes.
QList<Object> Tables();
QString Trigger_Sql();
QList<Object> Indexes();

bool Exists(const Database& db);

// Within the caller's transaction: replaces every row of the copy and of the totals by the
// lines as this transaction sees them, numbering texts that have no number yet (numbers stay as
// they are).
void Fill(Database& db);
// The statements of Fill, which take no bound values.
QStringList Fill_Statements();
// The first fill in steps (SoldLinesFill): steps of about `linesPerStep` lines each, by the
// lines' ids, each adding the row of every line of its range that has none (numbering texts
// that have no number yet), marked; then steps that sum the marked rows into the totals of the
// numbers that have none, a range of numbers a step. What tills add meanwhile (their rows
// unmarked, to the next fold) and what the steps before added stays.
SoldLinesFill::Steps Fill_Steps(const Database& db, int linesPerStep = SoldLinesFill::Step_Lines);

// Adds the copy's unmarked rows to the totals and marks them: one snapshot transaction (the
// connection must have none open) that adds exactly the rows it marks. Returns whether there
// were any; none are added while the copy's first fill is pending (it sums the totals last).
// Throws DbError (for instance when another till folds at the same time).
bool Fold_Totals(Database& db);

// "<column>_HANG"
QString Counted(const QString& column);

}  // namespace ItemSaleLines
