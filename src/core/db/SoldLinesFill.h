#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Database;

// The first fill of a kept summary of the sold lines (XIAO_SHOU_BIAO) from the lines already
// sold, while tills that run already keep writing lines: the fill and the writers never
// interleave, so that the summary equals its statement whatever the tills did meanwhile.
//
// - The fill runs in a snapshot transaction that reserves the lines for itself: it begins once
//   every transaction that has written lines has ended, so it sees all of them, and every
//   write of lines waits until it ends.
// - A writer whose snapshot began before the fill ended would not see the fill's rows and keep
//   the summary as if they were missing. While the threshold generator is above a writer's
//   transaction number, the trigger on the lines makes the writer update the lock row, which
//   the fill has updated: it meets an update conflict, and its posting runs again on a
//   snapshot that sees the fill. The threshold stands above every transaction during the fill
//   and at the first transaction begun after it from then on; a later start lets it go once no
//   older transaction is left.
namespace SoldLinesFill {

inline const QString Lock_Table = QStringLiteral("XIAO_SHOU_TIAN_CHONG_SUO");
inline const QString Threshold = QStringLiteral("S_XIAO_SHOU_TIAN_CHONG_ID");
inline const QString Trigger = QStringLiteral("XIAO_SHOU_TIAN_CHONG");

// The one-row lock table and the trigger on the lines.
QString Lock_Table_Sql();
QString Trigger_Sql();

// How long one attempt to begin the fill waits for the tills writing lines; between attempts
// the writers that queued behind it go on.
inline constexpr int Attempt_Seconds = 1;

struct Hooks {
    // An attempt found lines still being written (tests wait for it).
    std::function<void()> waiting;
    // The fill's transaction has begun and holds the lines (tests stop there).
    std::function<void()> started;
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
