#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

class Database;

// One row as a register window's editor saves it: the row's ID (0 for a new row), its key
// text and the other columns to write. Columns left out keep what is stored.
struct RegisterRow {
    qint64 id = 0;
    QString key;
    QVector<std::pair<QString, QVariant>> values;
};

// The save of a register window's editor, without widgets.
namespace RegisterStore {

enum class Outcome { Saved, EmptyKey, Duplicate, Gone };
struct Result {
    Outcome outcome = Outcome::Saved;
    qint64 id = 0;
};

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
// (letter case ignored); a new row gets its ID from the table's generator and `now` as its
// SHI_JIAN; an existing row is updated by its ID, and a row that no longer exists (another till
// deleted it) is reported as Gone with nothing written. `sameStep` runs inside the same
// transaction before the row is written (a rename carried into other tables). Database errors
// are thrown as DbError after the rollback.
Result Save_Row(Database& db, const QString& table, const QString& keyColumn, RegisterRow row,
                const QDateTime& now,
                const std::function<void(Database&, const RegisterRow&)>& sameStep = {});

}  // namespace RegisterStore
