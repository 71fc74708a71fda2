#pragma once

#include "core/base/Money.h"
#include "statistics/query/SearchClauses.h"

#include <QString>
#include <QVector>

class Database;

// The nine takings figures of the daily detail, summed over the payment rows (ZHI_FU_BIAO)
// of the search's filters and dates.
namespace PaymentFigures {

enum Figure {
    Cash_Received,       // 总收现金: cash of sales and recharges less the change
    Cash_Sales,          // 现金金额: cash of sales less each row's change
    Credit_Card,         // 信用卡金额
    Debit_Card,          // 借记卡金额
    Gift_Card,           // 礼品卡金额
    Cheque,              // 支票金额
    Electronic_Account,  // 电子账户金额
    Recharge_Cash,       // 充值收现: amount due of the recharges paid in cash
    Stored_Value,        // 会员卡金额: stored value spent on sales less the change
    Figure_Count
};

// The edit each figure is written into, and its caption, in the order they are filled.
struct Edit {
    Figure figure;
    const char* edit;
    const char16_t* caption;
    bool shown;
    const char16_t* help;
};
const QVector<Edit>& Edits();

struct Figures {
    Money values[Figure_Count]{};
    Money operator[](Figure f) const { return values[f]; }
};

// All nine over the WHERE text of the search (one pass over the payment rows): each is the
// sum of its column over the rows its condition takes, 0 when no row is taken. Throws DbError.
Figures Read(const Database& db, const SearchClauses::Statement& where);

}  // namespace PaymentFigures
