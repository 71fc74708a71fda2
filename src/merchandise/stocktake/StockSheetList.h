#pragma once

#include "core/base/Money.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class Dataset;

// The sheet list of the stock-taking window: one row per saved sheet of a date range, narrowed
// to an operator, with its summed quantities; the lines of one sheet; the totals under a list.
namespace StockSheetList {

struct Filter {
    QDate min, max;        // an invalid date stands for 1999-01-01 and 9999-12-31
    QString operatorCode;  // ignored when blank or holding "所有" ("所有员工")
};

struct Statement {
    QString sql;
    QVariantList values;
};

// The grouped select: DAN_HAO, KU_CUN_SHU_LIANG, PAN_DIAN_SHU_LIANG, KU_CUN_CHA_E (sums),
// CAO_ZUO_YUAN, RI_QI, by sheet number.
Statement Group_Statement(const Filter& filter);
// The lines of one sheet (every column), in the order they were saved.
Statement Detail_Statement(const QVariant& number);

struct Totals {
    Money book, counted, difference;
    int count = 0;
};
// The sums of KU_CUN_SHU_LIANG, PAN_DIAN_SHU_LIANG and KU_CUN_CHA_E over the list's rows.
Totals Totals_Of(const Dataset& list);

}  // namespace StockSheetList
