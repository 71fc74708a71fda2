#pragma once

#include "core/base/Money.h"
#include "statistics/daily/logic/PaymentFigures.h"
#include "statistics/query/SearchClauses.h"

#include <QString>

class Database;
class Dataset;

// The totals under the daily detail's lists. The receipt-lines list sums its rows; the
// receipts and all-lines lists, which may stand for millions of sold lines, are summed by the
// database, giving exactly what their rows add up to.
namespace DailyTotals {

struct ListTotals {
    qint64 count = 0;  // rows of the list
    Money quantity;    // SHU_LIANG
    Money amount;      // SHI_SHOU_JIN_E
    Money tax;         // the three tax values (TAX1..3 of a receipt, TAX_VALUE1..3 of a line)
    Money shipping;    // YUN_FEI (a receipt's average over its lines)
    Money cost;        // CHENG_BEN_JIN_E (lines)
    Money profit;      // LI_RUN_JIN_E (lines)
    Money total() const { return tax + amount + shipping; }
};

// The totals of one search, with the ranges the windowed lists read within.
struct SearchTotals {
    ListTotals receipts;  // rows: receipt number, card, shop, cashier, salesman, date and time
    ListTotals lines;
    qint64 minId = 0, maxId = 0;          // ids of the lines
    qint64 minNumber = 0, maxNumber = 0;  // their receipt numbers
    // Lines without a receipt number: one receipt, listed before the numbered ones.
    bool unnumbered = false;
};

// Both lists' totals over the WHERE text (one pass over the receipt summary), and the payment
// figures when asked for. Throws DbError.
SearchTotals Read_Search_Totals(const Database& db, const SearchClauses::Statement& where,
                                PaymentFigures::Figures* figures = nullptr);

// A line list's totals summed row by row as currency (NULL counts 0).
ListTotals Sum_Lines(const Dataset& rows);

// A count shown like an amount: 12 reads "12.00".
QString Count_Text(qint64 count);
// Profit over amount x 100 with two decimals and "%"; "0.00%" when the amount is 0.
QString Profit_Rate_Text(Money profit, Money amount);

}  // namespace DailyTotals
