#pragma once

#include "checkout/posting/CheckoutSale.h"
#include "checkout/posting/RechargeRequest.h"
#include "core/db/PostingMark.h"

#include <QString>

#include <stdexcept>

class Database;
class StationPaths;

// A posting refused by a guard (a gift card or a member balance that another till used up
// meanwhile, a member gone): the transaction is rolled back and the message shown.
class PostingRefused : public std::runtime_error {
public:
    explicit PostingRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A posting whose outcome the till cannot learn: the connection was lost while the sale was
// being stored and the database cannot be reached again. The sale may or may not be stored;
// posting it again with the same PostingMark finds out and never stores it twice.
class PostingUnknown : public std::runtime_error {
public:
    explicit PostingUnknown(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

namespace CheckoutPosting {

inline const QString Gift_Card_Short_Text = QStringLiteral("礼品卡余额不足。");
inline const QString Member_Balance_Short_Text = QStringLiteral("会员储值卡余额不足。");
inline const QString Member_Gone_Text = QStringLiteral("会员不存在，不能结账。");
inline const QString Recharge_Member_Gone_Text = QStringLiteral("会员不存在，不能充值。");
// Stored value paid or paid back on a sale without a member.
inline const QString Stored_Value_Without_Member_Text =
    QStringLiteral("本单没有会员，不能用会员卡付款或退款，请改用其他方式。");
// More goods returned against a receipt than it sold (another till returned them meanwhile).
inline const QString Receipt_Returned_Text = QStringLiteral("小票 %1 的商品已经退货，不能再退。");
// A line of a receipt refunded for more than was paid for it.
inline const QString Receipt_Overpaid_Text =
    QStringLiteral("小票 %1 的商品退款金额超过原来的付款金额，不能退。");
// Goods of a receipt whose member is gone (or that had none) that take back points from the
// member at the sale, who never earned them (the member deleted while the sale was open).
inline const QString Receipt_Points_Text =
    QStringLiteral("小票 %1 的退货商品不能扣回本单会员的积分，请重新结账。");

// What the payment window says when a posting failed and nothing was stored.
inline const QString Not_Stored_Text = QStringLiteral("结账失败，本单没有保存，可以再次结账。");
inline const QString Conflict_Text = QStringLiteral(
    "结账失败：其他收银台正在修改相同的商品、会员或礼品卡，本单没有保存。请再次结账，不会重复保存。");
// An id of the sale's rows that its generator drew was stored already, again and again (the
// posting passes over stored ids, so this is a generator that cannot be moved past them).
inline const QString Id_Taken_Text =
    QStringLiteral("数据库编号生成器给出的编号已被占用，请稍后再次结账；问题仍然存在时请联系管理员。");
inline const QString Outcome_Unknown_Text = QStringLiteral(
    "与数据库的连接中断，无法确认本单是否已经保存。请检查网络和数据库服务器，然后再次结账：本单已经保存时"
    "不会再保存一次。");

// A sale paid again after a payment whose outcome was unknown, found stored under its token, but
// with other lines or another amount due than those stored (changed since).
inline const QString Stored_Sale_Changed_Text = QStringLiteral(
    "小票 %1 已经保存（%2 件，应收 %3 元），但销售栏中的商品在那以后有改动，不能再按这一单结账。"
    "已经保存的商品不要再收款；请清空销售栏，把改动的商品作为新的一单录入结账。");

// A receipt number (Next_Generator_Id("LIU_SHUI_HAO")) that no stored sale has: a number the
// server hands out again after a crash is passed over. A failed read throws DbError.
qint64 Draw_Receipt_Number(Database& db);

// The payment row of the mark's sale is stored: under its receipt number with its token (for a
// mark without a token, held by an earlier version: a row under the number that carries none).
bool Sale_Stored(const Database& db, const PostingMark& mark);

// The delivery data file of the station; missing keys read as empty text, the ship date as the
// payment's date.
DeliveryData Read_Delivery_Data(const StationPaths& paths, const QDateTime& paymentTime);

// Stores a paid sale in one transaction, in this order: the rows other tills change too (the
// debt row with the customer's balance, on credit; the gift card; the member; the receipts
// lines are returned against; each item's stock and sold quantity, by item id), then the
// payment row with the mark's token, the delivery row and the sold lines (a line returned
// against a receipt with that receipt and the receipt's line, never taking back more of a line
// than it sold nor paying out more than it was paid). Stock, balances, points and card values
// change relative to what is stored; the gift card and (without overdraft) the member's
// balance are guarded. An update conflict with another till runs the whole posting again.
// The mark is the sale's for all its postings: the first makes its token, and the receipt
// number is drawn in the posting's transaction (a number drawn on its own costs a commit of its
// own), or the mark's number used again while the connection it was drawn on is still open.
// The mark is updated as the posting goes, also when it fails. A number found stored under
// another sale (handed out again after a crash) is not used: the sale is posted under a new one.
// A sale whose mark may be stored (mayBeStored) and is found under its number and token is not
// stored again (Before); one changed since is refused (Stored_Sale_Changed_Text). A failure may
// come after the commit, or the connection may be lost as the commit is answered: then the
// stored rows decide (after connecting again): a sale found stored is posted (Now), one that is
// not is posted once more on the new connection. A connection lost before the commit is opened
// again and the sale posted on it. Throws PostingRefused when a guard holds it back and DbError
// on any other failure (nothing is stored then), PostingUnknown when it cannot be learnt whether
// the sale is stored (also when a sale whose earlier outcome was unknown still cannot be looked
// for); mark->mayBeStored tells afterwards whether it may be. The member's purchases grow by
// the sale's quantity and amount due less the goods it returns against receipts sold without a
// member, which nobody bought as one (a member disabled, also at another till meanwhile, by its
// receipts' goods alone), and each line stores what it added to them.
enum class SaleStored { Now, Before };
SaleStored Post_Sale(Database& db, const CheckoutSale& sale, const std::optional<DeliveryData>& delivery,
                     const CheckoutPayment& payment, PostingMark* mark);
// A sale posted once, under the receipt number given (unless another sale has it).
SaleStored Post_Sale(Database& db, const CheckoutSale& sale, const std::optional<DeliveryData>& delivery,
                     const CheckoutPayment& payment, qint64 receiptNumber);

// Stores a member recharge in one transaction: the debt row (on credit), the payment row
// (business type 1, receipt number 0), the gift card, and the member credited by id while its
// card still matches the request. Returns the member's values after the credit. Throws
// PostingRefused ("会员不存在，不能充值。") when the member is gone or its card changed, and
// before anything is written when a box's value cannot be taken (Recharge_Bad_Box).
RechargeResult Post_Recharge(Database& db, const RechargeRequest& request, const CheckoutPayment& payment);

}  // namespace CheckoutPosting
