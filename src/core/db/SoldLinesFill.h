#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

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
// A fill runs in steps, each a snapshot transaction of its own that first updates the lock row
// and commits apart: the pages a fill writes are written at each step's commit, instead of
// waiting dirty in the engine's cache until the end of a fill of millions of rows, where a
// till's commit or read had to write them first, one after another. A step adds what is
// missing for its range of lines (receipts, item numbers), so that the steps committed before
// a fill stopped halfway stay, and the next start goes on from them.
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
    // A step of the fill has committed.
    std::function<void()> stepCommitted = {};
};

// A fill's steps: how many, and each step's statements (without bound values), made as the
// step comes.
struct Steps {
    qsizetype count = 0;
    std::function<QStringList(qsizetype step)> statements;
    // The steps given whole.
    static Steps Of(const QVector<QStringList>& steps) {
        return {steps.size(), [steps](qsizetype step) { return steps.at(step); }};
    }
    // Adds statements to the last step.
    void addToLast(const QStringList& more) {
        statements = [count = count, all = std::move(statements), more](qsizetype step) {
            return step + 1 == count ? all(step) + more : all(step);
        };
    }
};

// Runs the steps as one fill, as described above: `started` in the first step, `filled` in
// the last. Gives up with DbError when the lines were never free within `waitMs`, or a
// statement fails (the step is then not written; the steps before it are). The connection
// must have no transaction open.
void Run(Database& db, const Steps& steps, int waitMs, const Hooks& hooks = {});
inline void Run(Database& db, const QStringList& statements, int waitMs, const Hooks& hooks = {}) {
    Run(db, Steps::Of({statements}), waitMs, hooks);
}

// The conditions on `column` (an integer key that is never NULL) of the steps of a fill over
// the keys from `first` to `last`, about `perStep` keys a step: "<column> < b1", "<column> >= b1
// AND <column> < b2", ..., "<column> >= bn". The first and the last are open, so that keys
// written since the bounds were read are in a step too.
QStringList Ranges(const QString& column, qint64 first, qint64 last, qint64 perStep);
// The same with the bounds given (each the first key of a step after the first).
QStringList Ranges(const QString& column, const QVector<qint64>& bounds);

// The lowest and the highest value of an integer column of the table that an ascending index
// serves, found through the index (MAX would read every row): an empty pair when no row has
// one.
std::optional<std::pair<qint64, qint64>> Key_Span(const Database& db, const QString& table,
                                                  const QString& column);

// Whether the upgrade's step `step` (the first fill of the summary of that name) has not ended
// yet: the upgrade records it until it is done.
bool Pending(const Database& db, const QString& step);
// Whether the kept summary `table` is there and its first fill has ended. Until then (another
// till's upgrade still making or filling it) it holds part of the shop's figures, or nothing:
// its readers read the lines instead.
bool Filled(const Database& db, const QString& table);

// The lines a step of a fill covers, about: a step's pages are written at its commit, while a
// till pays beside it, and each commit costs a step its own writes.
inline constexpr int Step_Lines = 50000;

// Lets the threshold go once no transaction begun before the last fill is left, or the
// database's transaction numbers began again (a restored copy). A threshold still above every
// transaction while no fill is pending (`fillPending`) belongs to a fill that ended before it
// could set it: it is set to the transactions begun from now on.
void Release(Database& db, bool fillPending);

}  // namespace SoldLinesFill
