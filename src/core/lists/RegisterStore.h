#pragma once

#include "core/base/Money.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

class Database;

// A value that tills change by their postings (a balance, points) as a page changed it: of a
// stored row, the change the user made (typed - shown) is added to the value stored now, so
// that what a till posted meanwhile stays; a new row gets the typed value.
struct RegisterChange {
    QString column;
    Money shown;
    Money typed;
};

// One row as a register window's editor saves it: the row's ID (0 for a new row), its key
// text and the other columns to write. Columns left out keep what is stored.
struct RegisterRow {
    qint64 id = 0;
    QString key;
    QVector<std::pair<QString, QVariant>> values;
    // A stored row whose key the page left as it loaded it: the key is neither checked nor
    // written (another till may have changed it meanwhile); the steps see the stored key.
    bool keyKept = false;
    QVector<RegisterChange> changes{};
};

// The save of a register window's editor, without widgets.
namespace RegisterStore {

// BelowZero: a value of `changes` that a till changed meanwhile would fall below zero by the
// page's change; `column` names it and `now` is its value stored now.
enum class Outcome { Saved, EmptyKey, Duplicate, Gone, BelowZero };
struct Result {
    Outcome outcome = Outcome::Saved;
    qint64 id = 0;
    QString column{};
    Money now{};
};

// What a page says for BelowZero: the value's caption (its label without "：") and its value now.
QString Below_Zero_Text(const QString& caption, Money now);

// Within a transaction: the change of one posted value of row `id` (see RegisterChange), the
// row locked. When another till changed the value since the page showed it and the change
// would now take it below zero, nothing is written and the value now comes back; otherwise the
// change is added (nothing for no change) and nothing comes back. A value the page did not see
// change may go below zero: that is what the user typed.
std::optional<Money> Apply_Change(const Database& db, const QString& table, qint64 id,
                                  const RegisterChange& change);

// True when another row of the table holds the key, compared without letter case.
bool Key_Exists(const Database& db, const QString& table, const QString& keyColumn, const QString& key,
                qint64 exceptId = 0);

// The stored key of row `id` when saving it with `newKey` (trimmed) renames it, else empty: a
// new row renames nothing, a blank stored key would match every row that names none, and a key
// kept as it was renames nothing (so a large row's references are not visited on every edit).
QString Renamed_From(const Database& db, const QString& table, const QString& keyColumn, qint64 id,
                     const QString& newKey);

// Within a save's transaction, the name to save for a name a page took from row `id` of a
// register (RegisterNames): the row's key now, renamed or not; the row stays locked until the
// transaction ends, so that a rename on another till and the save wait for one another
// instead of passing unseen. Nothing when the row is gone.
std::optional<QString> Current_Key(const Database& db, const QString& table, const QString& keyColumn,
                                   qint64 id);

// Saves the row as one step: the key is trimmed and must not be empty nor held by another row
// (letter case ignored; a kept key is not checked); a new row gets its ID from the table's
// generator and `now` as its SHI_JIAN; an existing row is updated by its ID (its posted values
// changed by Apply_Change; BelowZero writes nothing), and a row that no longer exists (another
// till deleted it) is reported as Gone with nothing written. `sameStep` runs inside the same
// transaction before the row is written (a rename carried into other tables). Database errors
// are thrown as DbError after the rollback.
Result Save_Row(Database& db, const QString& table, const QString& keyColumn, RegisterRow row,
                const QDateTime& now,
                const std::function<void(Database&, const RegisterRow&)>& sameStep = {});

}  // namespace RegisterStore
