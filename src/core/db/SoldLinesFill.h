#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>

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
    // A part of a fill in parts (the fill named) has committed and another one follows; the
    // lines are free meanwhile (tests stop there).
    std::function<void(const QString& fill)> partDone = {};
    // How far a fill in parts has come, in percent (the upgrading till shows it).
    std::function<void(const QString& fill, int percent)> progress = {};
    // A test's fill in parts cuts the keys into this many parts at least (0: parts as long as
    // Part_Target_Ms).
    int fewestParts = 0;
};

// Runs the statements (without bound values) as one fill, as described above; gives up with
// DbError when the lines were never free within `waitMs`, or a statement fails (nothing of the
// fill is then written). The connection must have no transaction open.
void Run(Database& db, const QStringList& statements, int waitMs, const Hooks& hooks = {});

// A fill in parts, each of them the lines of one range of a key (the receipt number, the date,
// a position in an order worked out first). A part replaces the summary's rows of its range by
// what the range's lines make, whatever rows the triggers wrote there before; the first part
// reaches down to the lowest key and the last one up to the highest, so that every line is in a
// part however the lines changed since the range was read.
struct Parts {
    QString name;  // the summary's table
    // Statements run first, without holding the lines (they work out what the parts follow).
    QStringList prepare;
    // The lines' lowest and highest key now (after `prepare`); none when no line has one.
    std::function<std::optional<std::pair<qint64, qint64>>(const Database& db)> range;
    // The statements of the part of the keys above `above` (from the lowest when none) up to
    // `upTo` (up to the highest when none).
    std::function<QStringList(std::optional<qint64> above, std::optional<qint64> upTo)> part;
    // The statements of the lines without a key, run as a part of their own (none when empty).
    QStringList nullPart;
    // Keys in the first part; the next parts are sized so that one takes about Part_Target_Ms.
    qint64 firstWidth = 1;
};

// The condition of a part on `column`: above `above` (when given) and up to `upTo` (when
// given), each key written by `literal`; "<column> IS NOT NULL" when neither is given.
QString Key_Range(const QString& column, std::optional<qint64> above, std::optional<qint64> upTo,
                  const std::function<QString(qint64)>& literal = {});
// A key of the date `column` (a day number) as the date literal of that day.
QString Day_Literal(qint64 day);

// How long a part of a fill holds the lines, about; after a part, the tills that waited for it
// get Part_Gap_Ms to post before the next part asks for the lines.
inline constexpr int Part_Target_Ms = 250;
inline constexpr int Part_Gap_Ms = 250;

// Runs a fill in parts, each as Run runs a fill, with `last` (the end of the fill's record)
// added to the last part: the tills writing lines wait for one part at most, never for the
// whole fill. A fill that stops halfway leaves the parts done and is done again as a whole.
void Run_Parts(Database& db, const Parts& parts, const QStringList& last, int waitMs,
               const Hooks& hooks = {});

// Lets the threshold go once no transaction begun before the last fill is left, or the
// database's transaction numbers began again (a restored copy). A threshold still above every
// transaction while no fill is pending (`fillPending`) belongs to a fill that ended before it
// could set it: it is set to the transactions begun from now on.
void Release(Database& db, bool fillPending);

}  // namespace SoldLinesFill
