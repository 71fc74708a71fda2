/*
 * Independent helpers for dates, sorting, database lookups and grid layouts, with no state shared
 * between them. The database helpers treat failure differently: the member name and the row count
 * give an empty result on a closed connection but let a DbError pass, while the receipt number
 * turns a DbError into 0.
 */
#include "core/logic/SmallProcedures.h"

#include "core/base/Formats.h"
#include "core/base/IniFile.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

namespace SmallProcedures {

bool Is_Valid_Date(const QString& text) {
    return QDate::fromString(text.trimmed(), Formats::Short_Date).isValid();
}

void Quarter_Bounds(const QDateTime& date, QDateTime& first, QDateTime& last) {
    const QDate d = date.date();
    // Integer division groups the months in threes: August gives 7 / 3 * 3 + 1 = 7, so its quarter
    // starts in July.
    const int firstMonth = (d.month() - 1) / 3 * 3 + 1;
    const QDate start(d.year(), firstMonth, 1);
    // Stepping back one day from the next quarter avoids any table of month lengths: a start of 1
    // October gives 31 December.
    const QDate end = start.addMonths(3).addDays(-1);
    first = QDateTime(start, QTime(0, 0));
    last = QDateTime(end, QTime(23, 59, 59, 999));
}

void Sort_Descending(QStringList& items) {
    std::sort(items.begin(), items.end(), [](const QString& a, const QString& b) { return a > b; });
}

QString Member_Name_By_Card(const Database& db, const QString& cardNumber) {
    if (!db.isOpen())
        return QString();
    const QVariantList names = db.column(
        QStringLiteral("SELECT XING_MING FROM HUI_YUAN_BIAO WHERE UPPER(KA_HAO)=UPPER(?)"), {cardNumber});
    return names.size() == 1 ? names.first().toString() : QString();
}

int Count_Table_Rows(const Database& db, const QString& table) {
    if (!db.isOpen())
        return 0;
    // A table name cannot be bound as a parameter, so it is checked against an identifier pattern
    // before it is joined to the statement.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!name.match(table).hasMatch())
        throw DbError(QStringLiteral("表名不正确：") + table);
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

qint64 Max_Receipt_Number(const Database& db, const QString& tillId) {
    try {
        return db
            .scalar(QStringLiteral(
                        "SELECT MAX(LIU_SHUI_HAO) FROM XIAO_SHOU_BIAO WHERE UPPER(SHOU_YIN_TAI)=UPPER(?)"),
                    {tillId.trimmed().toUpper()})
            .toLongLong();
    } catch (const DbError&) {
        return 0;
    }
}

bool Save_Grid_Layout(const StationPaths& paths, const QString& gridName,
                      const QVector<GridColumn>& columns) {
    if (columns.isEmpty())
        return true;
    paths.ensureFolder(QStringLiteral("privates"));
    IniFile ini(paths.path(QStringLiteral("Privates\\") + gridName + QStringLiteral(".ini")));
    ini.setCacheUpdates(true);
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn& c = columns.at(i);
        // The column's position, counted from 0, is its key in each section, so one column's five
        // values share the same number.
        const QString key = QString::number(i);
        ini.writeString(QStringLiteral("DisplayName"), key,
                        c.displayName.isEmpty() ? QStringLiteral("GridColumn") : c.displayName);
        ini.writeBool(QStringLiteral("Visible"), key, c.visible);
        ini.writeInteger(QStringLiteral("Width"), key, c.width);
        ini.writeInteger(QStringLiteral("Aligenment"), key, c.alignment);
        ini.writeInteger(QStringLiteral("TitleAligenment"), key, c.titleAlignment);
    }
    return ini.save();
}

}  // namespace SmallProcedures
