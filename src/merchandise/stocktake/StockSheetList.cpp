/*
 * Builds the two selects on PAN_DIAN_BIAO that feed the sheet list and its lines, and adds up the
 * rows they load. The table is read as single count lines, and a sheet is simply the lines sharing
 * number, operator and date. The statements are only text with values to bind; running them is
 * left to the caller.
 */
#include "merchandise/stocktake/StockSheetList.h"

#include "core/base/Dataset.h"
#include "core/logic/DateRangePresets.h"

namespace StockSheetList {

Statement Group_Statement(const Filter& f) {
    Statement s;
    QString where = QStringLiteral("RI_QI >= ? AND RI_QI <= ?");
    // Both ends of the range are included. Values must be appended in the order of the question
    // marks: start, end, then the operator if there is one.
    s.values << (f.min.isValid() ? f.min : DateRangePresets::Min_Date())
             << (f.max.isValid() ? f.max : DateRangePresets::Max_Date());
    const QString person = f.operatorCode.trimmed();
    if (!person.isEmpty() && !person.contains(QStringLiteral("所有"))) {
        where += QStringLiteral(" AND CAO_ZUO_YUAN = ?");
        s.values << person;
    }
    s.sql = QStringLiteral(
                "SELECT DAN_HAO, SUM(KU_CUN_SHU_LIANG) AS KU_CUN_SHU_LIANG, SUM(PAN_DIAN_SHU_LIANG) AS "
                "PAN_DIAN_SHU_LIANG, SUM(KU_CUN_CHA_E) AS KU_CUN_CHA_E, CAO_ZUO_YUAN, RI_QI FROM "
                "PAN_DIAN_BIAO WHERE (") +
            where + QStringLiteral(") GROUP BY DAN_HAO, CAO_ZUO_YUAN, RI_QI ORDER BY DAN_HAO");
    return s;
}

Statement Detail_Statement(const QVariant& number) {
    return {QStringLiteral("SELECT * FROM PAN_DIAN_BIAO WHERE DAN_HAO = ? ORDER BY ID"), {number}};
}

Totals Totals_Of(const Dataset& list) {
    Totals t;
    const int book = list.fieldIndex(QStringLiteral("KU_CUN_SHU_LIANG"));
    const int counted = list.fieldIndex(QStringLiteral("PAN_DIAN_SHU_LIANG"));
    const int difference = list.fieldIndex(QStringLiteral("KU_CUN_CHA_E"));
    t.count = list.rowCount();
    const auto sum = [&list](int row, int field) {
        // A field missing from the list has a negative index and adds zero.
        return field >= 0 ? list.value(row, field).value<Money>() : Money();
    };
    for (int row = 0; row < t.count; ++row) {
        t.book += sum(row, book);
        t.counted += sum(row, counted);
        t.difference += sum(row, difference);
    }
    return t;
}

}  // namespace StockSheetList
