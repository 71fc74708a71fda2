#pragma once

#include "core/base/Money.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class Dataset;

// The document list of the purchase window: one row per saved document of a date range,
// narrowed to a supplier or a barcode, with its summed quantity and amount; and the totals
// shown under a list.
namespace OrderList {

struct Filter {
    QDate min, max;    // an invalid date stands for 1999-01-01 and 9999-12-31
    QString supplier;  // ignored when blank or holding "所有" ("所有供应商")
    QString barcode;   // likewise ("所有商品")
};

struct Statement {
    QString sql;
    QVariantList values;
};

// The grouped select: PI_CI_RI_QI, GONG_YING_SHANG, SHU_LIANG, JIN_E, LEI_XING, JING_SHOU_REN,
// RI_QI by document number. With a barcode only that barcode's lines are summed.
Statement Group_Statement(const Filter& filter);
// The lines of one document (every column), in the order they were saved.
Statement Detail_Statement(const QVariant& number);

// True when a filter text narrows the list.
bool Narrows(const QString& text);

struct Totals {
    Money quantity;
    Money amount;
    Money average;  // amount / quantity, 0 when the quantity is 0
    int count = 0;
};
// The sums of SHU_LIANG and JIN_E over the list's rows.
Totals Totals_Of(const Dataset& list);

}  // namespace OrderList
