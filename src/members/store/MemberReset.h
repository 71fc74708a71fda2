#pragma once

#include <QString>
#include <QVector>

#include <optional>

class Database;

// Setting one numeric column of the listed members to zero ("批量置零"), behind the
// administrator's password.
namespace MemberReset {

struct ResetColumn {
    QString item;      // menu item, MenuItem_modify_jifenbi
    QString caption;   // "积分比"
    QString column;    // JI_FEN_BI
    QString question;  // asked three times
    bool shown = true;
};

// The eight columns in menu order; the balance is present but not shown.
const QVector<ResetColumn>& Reset_Columns();

inline const QString Wrong_Password = QStringLiteral("admin密码错误。");
inline const QString Done = QStringLiteral("批量操作完成。");

// The stored password of the employee whose code is exactly "admin", trimmed and upper-cased;
// nothing unless exactly one such employee exists.
std::optional<QString> Admin_Password(const Database& db);
// The typed answer matches: trimmed and upper-cased, it equals the stored one.
bool Password_Matches(const QString& stored, const QString& typed);

// Sets the column (one of Reset_Columns) to 0 for exactly the members with these ids, in one
// transaction (the ids in batches, as an IN list takes at most 1,500 values). Returns the
// number of members changed; throws DbError (nothing changed) or std::invalid_argument for a
// column not in the list.
int Reset_Column(Database& db, const QString& column, const QVector<qint64>& ids);

}  // namespace MemberReset
