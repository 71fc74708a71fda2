#pragma once

#include <QList>
#include <QString>
#include <QVector>

class Database;

// The batch reset of the item list: one number column of every listed item set to 0.
namespace ItemBatchReset {

struct Command {
    QString menuItem;  // MenuItem_Modify_JinJia
    QString caption;   // "进价"
    QString column;    // JIN_JIA
    QString question;  // asked three times
    bool shown = true;
};

// The nine commands in menu order; the retail price's is not shown.
const QVector<Command>& Commands();

inline const QString Done_Text = QStringLiteral("批量操作完成。");

// Sets the column to 0 for exactly these items, as one transaction; nothing is written when
// any update fails. The column must be one of the commands' columns. Throws DbError.
void Reset_Column(Database& db, const QString& column, const QList<qint64>& ids);

}  // namespace ItemBatchReset
