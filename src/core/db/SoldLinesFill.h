#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Database;

// The first fill of a kept summary of the sold lines (XIAO_SHOU_BIAO) from the lines already
// sold, while tills that run already keep writing lines, so that the summary equals its
// statement whatever the tills did meanwhile; a till paying a sale does not wait for it.
//
// Each kept summary keeps a line's values by the line (the narrow copy, the item history's copy)
// or by its receipt (the receipt summary). A line added to a receipt that no other transaction
// stored lines of (every sale paid, a return included) is summed from its own receipt's lines
// alone, which no fill touches before it commits: such a writer and a fill cannot spoil each
// other, whatever their order. Any other write of lines (a line changed or deleted, a line
// added to a receipt stored before) must not interleave with a fill:
// - The fill begins once every transaction that had written lines when it was asked for has
//   ended (it reserves the lines for a moment for that, and lets them go), then runs in a
//   snapshot transaction that first updates the lock row.
// - While the threshold generator is above a writer's transaction number, the trigger on the
//   lines makes such a writer update the lock row: during the fill it waits for the fill; a
//   writer whose snapshot began before the fill ended meets an update conflict, and its posting
//   runs again on a snapshot that sees the fill. The threshold stands above every transaction
//   during the fill and at the first transaction begun after it from then on; a later start
//   lets it go once no older transaction is left.
namespace SoldLinesFill {

inline const QString Lock_Table = QStringLiteral("XIAO_SHOU_TIAN_CHONG_SUO");
inline const QString Threshold = QStringLiteral("S_XIAO_SHOU_TIAN_CHONG_ID");
inline const QString Trigger = QStringLiteral("XIAO_SHOU_TIAN_CHONG");

// The one-row lock table and the trigger on the lines.
QString Lock_Table_Sql();
QString Trigger_Sql();
// Whether the trigger on the lines lets the tills paying sales pass a fill (a database of an
// earlier version holds one that makes every writer of lines wait).
bool Trigger_Current(const Database& db);

// How long one attempt to begin the fill waits for the tills writing lines; between attempts
// the writers that queued behind it go on.
inline constexpr int Attempt_Seconds = 1;

struct Hooks {
    // An attempt found lines still being written (tests wait for it).
    std::function<void()> waiting;
    // The fill's transaction has begun and holds the lock row (tests stop there).
    std::function<void()> started;
    // The fill's statements have run, its transaction not committed yet (tests stop there).
    std::function<void()> filled = {};
};

// Runs the statements (without bound values) as one fill, as described above; gives up with
// DbError when the lines were never free within `waitMs`, or a statement fails (nothing of the
// fill is then written). The connection must have no transaction open.
void Run(Database& db, const QStringList& statements, int waitMs, const Hooks& hooks = {});

// Lets the threshold go once no transaction begun before the last fill is left, or the
// database's transaction numbers began again (a restored copy). A threshold still above every
// transaction while no fill is pending (`fillPending`) belongs to a fill that ended before it
// could set it: it is set to the transactions begun from now on.
void Release(Database& db, bool fillPending);

}  // namespace SoldLinesFill
