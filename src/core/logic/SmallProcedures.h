#pragma once

#include "core/base/StationPaths.h"
#include "core/base/TextHelpers.h"
#include "core/db/Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// Small procedures shared by many windows.
namespace SmallProcedures {

// Pad_Left lives with the other text helpers (core/base/TextHelpers.h).
using ::Pad_Left;
// The text is a date in the short date format.
bool Is_Valid_Date(const QString& text);
// The calendar quarter of `date`: its first day at 00:00 and its last day at 23:59:59.999.
void Quarter_Bounds(const QDateTime& date, QDateTime& first, QDateTime& last);
// Greatest text first, by code-unit order (date-named files come newest first).
void Sort_Descending(QStringList& items);

// The member's name for a card, compared without case; empty unless exactly one member.
QString Member_Name_By_Card(const Database& db, const QString& cardNumber);
// Rows of one of the program's tables; 0 when the connection is closed.
int Count_Table_Rows(const Database& db, const QString& table);
// The highest receipt number of a till; 0 when it has none or the query fails.
qint64 Max_Receipt_Number(const Database& db, const QString& tillId);

// One grid column as the layout file stores it.
struct GridColumn {
    QString displayName;  // field name, else title, else "GridColumn"
    bool visible = true;
    int width = 64;
    int alignment = 1;       // 1 left, 2 centre, 3 right
    int titleAlignment = 1;  // the same for the title
};
// Writes Privates\<grid>.ini; nothing for a grid without columns.
bool Save_Grid_Layout(const StationPaths& paths, const QString& gridName, const QVector<GridColumn>& columns);

}  // namespace SmallProcedures
