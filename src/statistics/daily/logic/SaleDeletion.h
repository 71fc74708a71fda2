#pragma once

#include "core/base/Money.h"

#include <QString>
#include <QVariantList>

#include <array>

class Database;

// Taking posted sales back out of the database: a sold line or a whole receipt, with what
// posting it took given back. Each deletion is one transaction: the sold lines, the item's
// stock and sold quantity, the member's totals and points, the payment row and the receipt's
// debts change together or not at all, always relative to what is stored now. Receipt numbers
// are compared as the integers they are.
namespace SaleDeletion {

inline const QString Failed_Text = QStringLiteral("删除销售记录失败：");
inline const QString Line_Gone_Text = QStringLiteral("此销售记录已被其他收银台删除，未做任何更改。");
inline const QString Receipt_Gone_Text = QStringLiteral("此小票已被其他收银台删除，未做任何更改。");
inline const QString Lines_Gone_Text = QStringLiteral("这些销售记录已被其他收银台删除，未做任何更改。");

struct Result {
    bool deleted = false;
    // The receipt has no line left: its payment row and debts are gone too.
    bool receiptGone = false;
    // What the user is told when nothing was deleted.
    QString message;
};

// Deletes the sold line of that id. Stock goes up and sold quantity down by its quantity; the
// member who bought it loses its points, what the line added to the member's purchases (stored
// with the line by its posting: nothing for goods a disabled member took beside its receipts'
// nor for goods returned against a receipt sold without a member; a line stored before that was
// recorded counts its quantity and amount but for such a return), and one visit when it was the
// receipt's last line; the payment row shrinks by its amount (Shrink_Payment), or goes with the
// debts when no line is left.
Result Delete_Line(Database& db, qint64 lineId);

// Deletes every line of the receipt, its payment row and its debts, giving back each line's
// stock and each member's quantity, amount, points (as Delete_Line) and one visit.
Result Delete_Receipt(Database& db, qint64 receiptNumber);

// Deletes the sold lines without a receipt number that a search finds (`where`, a WHERE text
// with its values, as the daily detail builds it), giving back each line's stock and its
// member's quantity, amount and points. No receipt goes with them: no visit is taken, no
// payment row or debt is touched.
Result Delete_Unnumbered_Lines(Database& db, const QString& where, const QVariantList& values);

// The tenders of a payment row in the order a deletion takes from them: cash, credit card,
// stored value, cheque, electronic account, debit card, gift card.
enum Tender {
    Cash,
    Credit_Card,
    Stored_Value,
    Cheque,
    Electronic_Account,
    Debit_Card,
    Gift_Card,
    Tender_Count
};
inline constexpr const char* Tender_Columns[Tender_Count] = {
    "XIAN_JIN_JIN_E",         "XIN_YONG_KA_JIN_E", "CHU_ZHI_KA_JIN_E", "ZHI_PIAO_JIN_E",
    "DIAN_ZI_ZHANG_HU_JIN_E", "JIE_JI_KA_JIN_E",   "LI_PIN_KA_JIN_E"};

struct Payment {
    Money due;       // YING_SHOU_JIN_E
    Money received;  // SHI_SHOU_JIN_E
    Money change;    // ZHAO_LING_JIN_E
    std::array<Money, Tender_Count> tenders{};
};

// The payment row after a line of `removed` is taken off: due, received and the tenders all
// come to the new due, the change to 0. With one tender used, it takes the new due. With
// several, the change is first taken from the cash, then the removed amount comes off the
// used tenders in order, each down to 0 at most; what is left (or a removed return line, a
// negative amount) goes to the first used tender.
Payment Shrink_Payment(const Payment& payment, Money removed);

}  // namespace SaleDeletion
