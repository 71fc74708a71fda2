/*
 * Presents a generic TableQuery as the employees list. One static column table supplies the
 * labels, alignments and visible fields, while the remaining functions format the query's current
 * state as status text or install a row filter. Setup also hands the query a row check that keeps
 * a pointer to that query and a reference to the database, so both must outlive the last row
 * checked.
 */
#include "core/employees/EmployeeList.h"

#include "core/base/Money.h"
#include "core/employees/EmployeeStore.h"
#include "core/lists/TableQuery.h"

#include <QStringList>

namespace EmployeeList {

// The width shares add up to 0.967, which leaves about 3% of the grid's width unassigned; a new
// column has to fit into that or take from another.
const QVector<Column>& Columns() {
    static const QVector<Column> columns = {
        {QStringLiteral("ID"), QStringLiteral("序号"), 0.05, Qt::AlignCenter},
        {QStringLiteral("DAI_MA"), QStringLiteral("员工编号"), 0.08, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("MI_MA"), QStringLiteral("登陆密码"), 0.08, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("XING_MING"), QStringLiteral("姓名"), 0.087, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("XING_BIE"), QStringLiteral("性别"), 0.08, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("ZHI_WU"), QStringLiteral("职务"), 0.08, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("YONG_JIN_LV"), QStringLiteral("销售提成率%"), 0.07,
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("ZHE_KOU_LV"), QStringLiteral("最高折扣率%"), 0.07,
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("DIAN_HUA"), QStringLiteral("电话"), 0.08, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("YOU_XIANG"), QStringLiteral("邮箱"), 0.08, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("DI_ZHI"), QStringLiteral("地址"), 0.11, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("SHI_JIAN"), QStringLiteral("创建时间"), 0.10, Qt::AlignLeft | Qt::AlignVCenter},
    };
    return columns;
}

void Setup_List_Query(TableQuery& query, const Database& db) {
    QStringList visible;
    for (const Column& c : Columns()) {
        query.setDisplayLabel(c.field, c.title);
        query.setAlignment(c.field, c.alignment);
        visible << c.field;
    }
    query.setVisibleFields(visible);
    query.setRowNumberField(QStringLiteral("ID"));
    query.setSortField(QStringLiteral("ID"), true);
    // Cell edits and imports keep the editor's rule on codes.
    TableQuery* list = &query;
    // An empty answer accepts the row. The check passes row.value(0) as the row's own id, so ID
    // must stay the first field, otherwise an unchanged code would be counted as its own
    // duplicate.
    query.setRowCheck([list, &db](const QVector<QVariant>& row) {
        const int code = list->fieldIndex(QStringLiteral("DAI_MA"));
        return code < 0 ? QString()
                        : EmployeeStore::Check_Employee_Code(db, row.value(code).toString(), row.value(0));
    });
}

QString Count_Text(const TableQuery& query) {
    return QStringLiteral("共 ") + QString::number(query.rowCount()) + QStringLiteral(" 项  ");
}

QString Row_Text(const TableQuery& query) {
    auto text = [&](const char* field) { return query.currentValue(QString::fromLatin1(field)).toString(); };
    // A NULL rate is formatted as a default Money, not left blank.
    auto rate = [&](const char* field) {
        const QVariant v = query.currentValue(QString::fromLatin1(field));
        return (v.isNull() ? Money() : v.value<Money>()).toString(2);
    };
    const QString gap = QStringLiteral("    ");
    // The number shown is the position in the list, so row 0 prints as 1.
    return QStringLiteral("  序号：") + QString::number(query.currentRow() + 1) + gap +
           QStringLiteral("员工编号：") + text("DAI_MA") + gap + QStringLiteral("密码：") + text("MI_MA") +
           gap + QStringLiteral("姓名：") + text("XING_MING") + gap + QStringLiteral("职务：") +
           text("ZHI_WU") + gap + QStringLiteral("提成率：") + rate("YONG_JIN_LV") + gap +
           QStringLiteral("打折率：") + rate("ZHE_KOU_LV") + gap + QStringLiteral("电话：") +
           text("DIAN_HUA") + gap + QStringLiteral("邮箱：") + text("YOU_XIANG") + gap +
           QStringLiteral("地址：") + text("DI_ZHI");
}

void Locate(TableQuery& query, const QString& text) {
    QVector<int> fields;
    for (const char* name : {"DAI_MA", "XING_MING", "DIAN_HUA"})
        fields << query.fieldIndex(QString::fromLatin1(name));
    // The field indexes are resolved once, here, and copied into the filter.
    query.setFilter([fields, text](const QVector<QVariant>& row) {
        for (int f : fields) {
            // NULL is skipped before the comparison because it converts to an empty string and
            // would otherwise match an empty search text.
            if (f >= 0 && !row.at(f).isNull() && row.at(f).toString() == text)
                return true;
        }
        return false;
    });
}

}  // namespace EmployeeList
