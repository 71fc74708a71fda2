#include "checkout/posting/CheckoutPosting.h"

#include "checkout/posting/ReceiptReturns.h"
#include "checkout/posting/TenderRules.h"
#include "core/base/Formats.h"
#include "core/base/IniFile.h"
#include "core/base/NumberHelpers.h"
#include "core/base/StationPaths.h"
#include "core/base/TextHelpers.h"
#include "core/db/Database.h"
#include "core/db/PostingTurn.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/SaleCard.h"
#include "core/db/Statement.h"
#include "core/db/TakenKeys.h"
#include "core/db/Transaction.h"
#include "sales/engine/LineRecompute.h"
#include "sales/engine/ReceiptOwner.h"

#include <QUuid>

#include <algorithm>
#include <map>
#include <optional>

namespace {

// Another sale is stored under the receipt number the posting drew: the server handed it out
// again after a crash that lost its generator's step.
struct NumberTaken {};

QVariant money(Money m) {
    return QVariant::fromValue(m);
}

QVariant money(double d) {
    return QVariant::fromValue(Money::fromDouble(d));
}

// User text stored in a VARCHAR(255) column: cut at a whole character.
QVariant text255(const QString& s) {
    return Cut_To_Utf8_Bytes(s, 255);
}

QVariant nullableText(const std::optional<QString>& s) {
    return s ? QVariant(*s) : QVariant(QMetaType::fromType<QString>());
}

// An item attribute of a sold line (brand, colour, size, ...): NULL when it is empty. A line
// scanned from an item whose column is NULL and the same line brought back from a held
// order's file (where NULL became an empty text) store the same value, so the reports that
// group by the attributes show the item on one row.
QVariant attribute(const QString& s) {
    return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

void insertDebt(const Database& db, const CheckoutPayment& p, qint64 receiptNumber) {
    if (!p.debt || p.debt->isZero() || !db.Table_Exists(QStringLiteral("QIAN_ZHANG_BIAO")))
        return;
    db.exec(
        QStringLiteral("INSERT INTO QIAN_ZHANG_BIAO (ID, YE_WU_LEI_XING, YE_WU_HAO_MA, KE_HU_XING_MING, "
                       "LIAN_XI_DIAN_HUA, LIAN_XI_DI_ZHI, CAO_ZUO_YUAN, ZONG_JIN_E, SHI_JIAN) "
                       "VALUES (GEN_ID(S_QIAN_ZHANG_BIAO_ID, 1), ?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP)"),
        {QString::number(int(p.type)), QString::number(receiptNumber), text255(p.debtor.name),
         text255(p.debtor.phone), text255(p.debtor.address), p.userCode, money(*p.debt)});
}

// The payment row; `memberId` is the member it was stored for (0: none), recorded beside its
// card as the sold lines record theirs.
void insertPayment(const Database& db, const CheckoutPayment& p, qint64 receiptNumber, const QDate& date,
                   qint64 memberId, const QString& token = QString()) {
    const PaymentAmounts& a = p.amounts;
    const PaymentTexts& n = p.numbers;
    db.exec(
        QStringLiteral(
            "INSERT INTO ZHI_FU_BIAO (ID, YE_WU_LEI_XING, LIU_SHUI_HAO, HUI_YUAN_KA_HAO, XIAN_JIN_JIN_E, "
            "XIN_YONG_KA_JIN_E, XIN_YONG_KA_HAO, JIE_JI_KA_JIN_E, JIE_JI_KA_HAO, ZHI_PIAO_JIN_E, "
            "ZHI_PIAO_HAO, "
            "LI_PIN_KA_JIN_E, LI_PIN_KA_KA_HAO, CHU_ZHI_KA_JIN_E, CHU_ZHI_KA_HAO, DIAN_ZI_ZHANG_HU_JIN_E, "
            "DIAN_ZI_ZHANG_HU_HAO, YING_SHOU_JIN_E, SHI_SHOU_JIN_E, ZHAO_LING_JIN_E, SHOU_YIN_YUAN, "
            "XIAO_SHOU_YUAN, SHOU_YIN_TAI, GONG_SI_MING_CHENG, RI_QI, SHI_JIAN, BEI_ZHU, JIE_ZHANG_BIAO_SHI, "
            "HUI_YUAN_ID) "
            "VALUES (GEN_ID(S_ZHI_FU_BIAO_ID, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, "
            "?, ?, ?, ?, ?, '', ?, ?)"),
        {int(p.type),
         receiptNumber,
         SaleCard::Stored(p.memberCardId),
         money(a[Tender::Cash]),
         money(a[Tender::CreditCard]),
         text255(n.XIN_YONG_KA_HAO),
         money(a[Tender::DebitCard]),
         text255(n.JIE_JI_KA_HAO),
         money(a[Tender::Cheque]),
         text255(n.ZHI_PIAO_HAO),
         money(a[Tender::GiftCard]),
         text255(n.LI_PIN_KA_HAO),
         money(a[Tender::StoredValue]),
         text255(n.CHU_ZHI_KA_HAO),
         money(a[Tender::ElectronicAccount]),
         text255(n.DIAN_ZI_ZHANG_HU_HAO),
         money(a.due),
         money(a.received()),
         money(a.change()),
         p.userCode,
         nullableText(p.salesman),
         p.tillId,
         p.companyName,
         date,
         p.paymentTime,
         token.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(token),
         memberId != 0 ? QVariant(memberId) : QVariant(QMetaType::fromType<qint64>())});
}

void chargeGiftCard(const Database& db, const CheckoutPayment& p) {
    const Money amount = p.amounts[Tender::GiftCard];
    if (!p.giftCardId || amount.isZero())
        return;
    // The changed row is told by RETURNING, which comes back with the update; counting the rows
    // changed would be a round trip of its own to the server while the posting holds its turn.
    const bool changed = !Statement(db, QStringLiteral("UPDATE LI_PIN_KA_BIAO SET JIN_E = JIN_E - ? "
                                                       "WHERE ID = ? AND JIN_E >= ? RETURNING ID"))
                              .returning({money(amount), *p.giftCardId, money(amount)}, 1)
                              .at(0)
                              .isNull();
    if (!changed)
        throw PostingRefused(CheckoutPosting::Gift_Card_Short_Text);
}

// The receipt a returned line was read from; NULL on every other line.
QVariant returnedFrom(const SaleLine& line) {
    return line.originReceipt > 0 && line.SHU_LIANG < 0 ? QVariant(line.originReceipt)
                                                        : QVariant(QMetaType::fromType<qint64>());
}

// The receipts the sale returns goods against, each with its member (none: a sale without one).
using ReceiptOwners = std::map<qint64, ReceiptOwner>;
ReceiptOwners returnedReceipts(const Database& db, const CheckoutSale& sale) {
    ReceiptOwners members;
    for (const SaleLine& l : sale.lines) {
        if (!returnedFrom(l).isNull() && !members.count(l.originReceipt))
            members.emplace(l.originReceipt, Receipt_Member(db, l));
    }
    return members;
}

// What each line of the sale adds to its member's purchases (XIAO_FEI_SHU_LIANG and
// XIAO_FEI_JIN_E), stored with the line so that a deletion takes back exactly that: its
// quantity and its amount with taxes; nothing for goods returned against a receipt of another
// member or of none (nobody bought those as this member: what they pay back is no purchase of
// it, as they take back no points), and for a disabled member nothing but its receipts' goods.
// An enabled member's purchases grow by the amount due less those others' goods: what the due
// holds beyond the lines (shipping, the rounding of the total) goes with the first line, as
// does the rounding of the quantity to the cent (as the quantity box shows a sale's).
struct MemberShare {
    Money quantity, amount;
};
using MemberShares = QVector<MemberShare>;
MemberShares memberShares(const CheckoutSale& sale, const CheckoutPayment& p, const ReceiptOwners& receipts,
                          const QString& card, bool stopped) {
    MemberShares shares;
    Money quantity, counted, other;
    for (const SaleLine& l : sale.lines) {
        const Money amount = Money::fromDouble(l.SHI_SHOU_JIN_E) + l.Tax_Value1 + l.Tax_Value2 + l.Tax_Value3;
        const bool returned = !returnedFrom(l).isNull();
        if (returned && Returned_From_Another(receipts.at(l.originReceipt), card)) {
            other += amount;
            shares << MemberShare{};
        } else if (stopped && !returned) {
            shares << MemberShare{};
        } else {
            shares << MemberShare{Money::fromDouble(l.SHU_LIANG), amount};
            quantity += shares.last().quantity;
            counted += amount;
        }
    }
    if (!shares.isEmpty()) {
        shares.first().quantity += Box_Value(quantity) - quantity;
        if (!stopped)
            shares.first().amount += p.amounts.due - other - counted;
    }
    return shares;
}

// A disabled member's stored value pays for nothing, and nothing but its receipts' goods moves
// its points.
void refuseStopped(const CheckoutSale& sale, Money storedValue, const QString& card) {
    if (storedValue > Money())
        throw PostingRefused(Stopped_Member_Text(card));
    if (std::any_of(sale.lines.begin(), sale.lines.end(),
                    [](const SaleLine& l) { return l.CAN_YU_JI_FEN && !l.earned && !l.JI_FEN.isZero(); }))
        throw PostingRefused(Stopped_Member_Points_Text.arg(card.trimmed()));
}

// The member is charged as its state stands when the sale is stored: one disabled at another
// till since it came onto the sale is charged as a disabled one (or the sale refused), like one
// disabled before. Returns what each line added to its purchases (none without a member).
MemberShares chargeMember(const Database& db, const CheckoutSale& sale, const CheckoutPayment& p,
                          const ReceiptOwners& receipts) {
    const qint64 id = sale.memberId();
    const Money storedValue = p.amounts[Tender::StoredValue];
    if (id == 0) {
        // Stored value without a member would be stored on the payment row, no balance changed.
        if (!storedValue.isZero())
            throw PostingRefused(CheckoutPosting::Stored_Value_Without_Member_Text);
        return {};
    }
    const SaleMember& member = *sale.memberAtSale();
    for (bool stopped = member.stopped;;) {
        if (stopped)
            refuseStopped(sale, storedValue, member.cardNumber);
        const MemberShares shares = memberShares(sale, p, receipts, member.cardNumber, stopped);
        Money quantity, amount;
        for (const MemberShare& s : shares) {
            quantity += s.quantity;
            amount += s.amount;
        }
        QString sql = QStringLiteral(
            "UPDATE HUI_YUAN_BIAO SET JIN_E = COALESCE(JIN_E, 0) - ?, JI_FEN = COALESCE(JI_FEN, 0) + ?, "
            "XIAO_FEI_SHU_LIANG = COALESCE(XIAO_FEI_SHU_LIANG, 0) + ?, "
            "XIAO_FEI_JIN_E = COALESCE(XIAO_FEI_JIN_E, 0) + ?, "
            "XIAO_FEI_CI_SHU = COALESCE(XIAO_FEI_CI_SHU, 0) + 1, XIAO_FEI_RI_QI = ? WHERE ID = ?");
        QVariantList values = {money(storedValue), money(sale.order.points), money(quantity),
                               money(amount),      p.paymentTime.date(),     id};
        if (!p.overdraft && storedValue > Money()) {
            sql += QStringLiteral(" AND COALESCE(JIN_E, 0) >= ?");
            values << money(storedValue);
        }
        // Enabled at the sale, as the look-up reads it: still enabled.
        if (!stopped)
            sql += QStringLiteral(" AND ZHUANG_TAI = 1");
        // As the gift card's: the changed row told by RETURNING.
        if (!Statement(db, sql + QStringLiteral(" RETURNING ID")).returning(values, 1).at(0).isNull())
            return shares;
        const QList<QVariantList> now =
            db.rows(QStringLiteral("SELECT ZHUANG_TAI FROM HUI_YUAN_BIAO WHERE ID = ?"), {id}, 1);
        if (now.isEmpty())
            throw PostingRefused(CheckoutPosting::Member_Gone_Text);
        if (stopped || now.first().value(0).toInt() == 1)
            throw PostingRefused(CheckoutPosting::Member_Balance_Short_Text);
        stopped = true;
    }
}

void insertDelivery(const Database& db, const CheckoutSale& sale, const DeliveryData& d, qint64 receiptNumber,
                    const QDateTime& time) {
    db.exec(
        QStringLiteral("INSERT INTO SONG_HUO_BIAO (ID, LIU_SHUI_HAO, ZONG_JIN_E, ZONG_JIAN_SHU, XING_MING, "
                       "DI_ZHI, GUO_JIA, SHENG_FEN, CHENG_SHI, YOU_BIAN, DIAN_HUA, YOU_XIANG, IM_HAO, "
                       "WU_LIU_GONG_SI, WU_LIU_DAN_HAO, YUN_SONG_RI_QI, YUN_FEI, BEI_ZHU, SHI_JIAN) "
                       "VALUES (GEN_ID(S_SONG_HUO_BIAO_ID, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, '', ?)"),
        {receiptNumber, money(sale.order.total), money(sale.order.quantity), text255(d.Name),
         text255(d.Address), text255(d.Country), text255(d.State), text255(d.City), text255(d.Zip),
         text255(d.Phone), text255(d.Email), text255(d.IM), text255(d.SendCompany), text255(d.SendPO),
         text255(d.SendDate), money(sale.order.shipping), time});
}

QVariant itemIdValue(const SaleLine& line) {
    bool ok = false;
    const qint64 id = line.ID1.trimmed().toLongLong(&ok);
    return ok ? QVariant(id) : QVariant(QMetaType::fromType<qint64>());
}

// The line of the receipt a returned line was read from; NULL on every other line.
QVariant returnedLine(const SaleLine& line) {
    return !returnedFrom(line).isNull() && line.originLine > 0 ? QVariant(line.originLine)
                                                               : QVariant(QMetaType::fromType<qint64>());
}

// Lines returned against a receipt never take back more of a receipt line than it sold, nor
// pay out more than it was paid, and those of a member's receipt go back from that member,
// disabled or not; those of a receipt whose member is gone, or that had none, take back no
// points from the member at the sale. The receipt's sold lines are locked first: a till
// returning from the same receipt at the same moment meets an update conflict, and its
// posting runs again and sees this return.
void guardReturns(const Database& db, const CheckoutSale& sale, const ReceiptOwners& receipts) {
    std::map<qint64, QVector<const SaleLine*>> returning;
    for (const SaleLine& l : sale.lines) {
        if (!returnedFrom(l).isNull())
            returning[l.originReceipt] << &l;
    }
    const SaleMember* member = sale.memberAtSale();
    using ReceiptReturns::Taken;
    for (const auto& [receipt, lines] : returning) {
        const ReceiptOwner& owner = receipts.at(receipt);
        if (owner.hasMember() && !owner.isCard(member ? member->cardNumber : QString()))
            throw PostingRefused(owner.keptText());
        if (member && Returned_From_Another(owner, member->cardNumber) &&
            std::any_of(lines.begin(), lines.end(),
                        [](const SaleLine* l) { return l->CAN_YU_JI_FEN && !l->JI_FEN.isZero(); }))
            throw PostingRefused(CheckoutPosting::Receipt_Points_Text.arg(receipt));
        db.exec(
            QStringLiteral("UPDATE XIAO_SHOU_BIAO SET LIU_SHUI_HAO = LIU_SHUI_HAO WHERE LIU_SHUI_HAO = ?"),
            {receipt});
        QVector<ReceiptReturns::SoldLine> left = ReceiptReturns::Lines_Left(db, receipt);
        for (const SaleLine* l : lines) {
            switch (ReceiptReturns::Take_Return(left, *l)) {
                case Taken::Fits:
                    break;
                case Taken::TooMany:
                    throw PostingRefused(CheckoutPosting::Receipt_Returned_Text.arg(receipt));
                case Taken::TooMuchMoney:
                    throw PostingRefused(CheckoutPosting::Receipt_Overpaid_Text.arg(receipt));
            }
        }
    }
}

// The sale's items as this posting changed them: the quantity taken from each and the
// supplier its row now holds.
struct ChargedItem {
    Money quantity;
    std::optional<QString> supplier;  // none when no item row has the id
};
using ChargedItems = std::map<qint64, ChargedItem>;

// The supplier each line is stored with. A line names the supplier its item had when it was
// rung up; a rename since (on any till) rewrote the items and the stored lines, not the sale
// on screen. The item's row, which this posting changed first, holds the name now: a line that
// names its item's supplier (letter case aside) is stored with the name as the item holds it.
// A line that names another supplier (a line read back from an older receipt, an item given
// another supplier since) keeps its name while a supplier of that name exists, whose row the
// posting then locks so that a rename cannot pass it unseen; a name that no supplier holds any
// more gives way to the item's supplier. A line without an item keeps its name.
QVector<QString> storedSuppliers(const Database& db, const CheckoutSale& sale, const ChargedItems& items) {
    std::map<QString, bool> registered;  // by upper-case name
    const auto isRegistered = [&](const QString& name) {
        const QString key = name.toUpper();
        const auto known = registered.find(key);
        if (known != registered.end())
            return known->second;
        const bool found = !db.rows(QStringLiteral("SELECT ID FROM GONG_YING_SHANG_BIAO WHERE "
                                                   "UPPER(MING_CHENG) = UPPER(?) WITH LOCK"),
                                    {name}, 1)
                                .isEmpty();
        return registered[key] = found;
    };
    QVector<QString> out;
    for (const SaleLine& l : sale.lines) {
        const QVariant id = itemIdValue(l);
        const auto item = id.isNull() ? items.end() : items.find(id.toLongLong());
        const QString* supplier =
            item != items.end() && item->second.supplier ? &*item->second.supplier : nullptr;
        if (supplier && supplier->toUpper() == l.GONG_YING_SHANG.toUpper())
            out << *supplier;
        else if (l.GONG_YING_SHANG.trimmed().isEmpty() || isRegistered(l.GONG_YING_SHANG))
            out << l.GONG_YING_SHANG;
        else
            out << (supplier && !supplier->trimmed().isEmpty() ? *supplier : l.GONG_YING_SHANG);
    }
    return out;
}

// Stock and sold quantity once per item, in the order of the item ids: tills that lock the
// same items always lock them in the same order, so two sales never wait on each other in a
// circle (which the engine would end only after its deadlock timeout). Each update hands back
// the item's supplier, which the lines are stored with (no read of the items of its own).
ChargedItems chargeItems(const Database& db, const CheckoutSale& sale) {
    ChargedItems items;
    for (const SaleLine& l : sale.lines) {
        const QVariant itemId = itemIdValue(l);
        if (!itemId.isNull() && itemId.toLongLong() > 0)
            items[itemId.toLongLong()].quantity += Money::fromDouble(l.SHU_LIANG);
    }
    if (items.empty())
        return items;
    Statement stock(db,
                    QStringLiteral("UPDATE SHANG_PIN_BIAO SET "
                                   "KU_CUN_SHU_LIANG = COALESCE(KU_CUN_SHU_LIANG, 0) - ?, "
                                   "XIAO_SHOU_SHU_LIANG = COALESCE(XIAO_SHOU_SHU_LIANG, 0) + ? WHERE ID = ? "
                                   "RETURNING ID, GONG_YING_SHANG"));
    for (auto& [item, charged] : items) {
        const QVariantList row = stock.returning({money(charged.quantity), money(charged.quantity), item}, 2);
        if (!row.at(0).isNull())
            charged.supplier = row.at(1).toString();
    }
    return items;
}

// The rows a posting changes that other tills' postings change as well: its turn is taken at
// them before its transaction begins.
PostingTurn::Rows sharedRows(const CheckoutSale* sale, const CheckoutPayment& p, qint64 memberId) {
    PostingTurn::Rows rows;
    if (p.giftCardId && !p.amounts[Tender::GiftCard].isZero())
        rows.emplace_back(PostingTurn::Row::GiftCard, *p.giftCardId);
    if (memberId != 0)
        rows.emplace_back(PostingTurn::Row::Member, memberId);
    if (sale) {
        for (const SaleLine& l : sale->lines) {
            const QVariant itemId = itemIdValue(l);
            if (!itemId.isNull() && itemId.toLongLong() > 0)
                rows.emplace_back(PostingTurn::Row::Item, itemId.toLongLong());
        }
    }
    return rows;
}

void postLines(const Database& db, const CheckoutSale& sale, const CheckoutPayment& p, qint64 receiptNumber,
               const ChargedItems& items, const MemberShares& shares) {
    Statement sold(
        db,
        QStringLiteral(
            "INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, HUI_YUAN_KA_HAO, ID1, TIAO_MA, PIN_MING, HUO_HAO, "
            "LEI_BIE, PIN_PAI, DAN_WEI, GUI_GE, YAN_SE, CHI_MA, CAI_ZHI, CHAN_DI, CAN_YU_DA_ZHE, "
            "CAN_YU_JI_FEN, CAN_YU_TI_CHENG, YUAN_JIA, SHU_LIANG, ZHE_KOU_LV, SHOU_JIA, CHENG_BEN_JIA, "
            "ZONG_JIN_E, ZHE_KOU_JIN_E, SHI_SHOU_JIN_E, CHENG_BEN_JIN_E, LI_RUN_JIN_E, TI_CHENG_JIN_E, "
            "JI_FEN, YUN_FEI, TAX_NAME1, TAX_RATE1, TAX_VALUE1, TAX_NAME2, TAX_RATE2, TAX_VALUE2, TAX_NAME3, "
            "TAX_RATE3, TAX_VALUE3, XIAO_SHOU_YUAN, SHOU_YIN_YUAN, SHOU_YIN_TAI, GONG_YING_SHANG, "
            "GONG_SI_MING_CHENG, YOU_HUI_MA, YE_WU_LEI_XING, JIA_GE_LEI_XING, BEI_ZHU, RI_QI, SHI_JIAN, "
            "YUAN_LIU_SHUI_HAO, YUAN_XIAO_SHOU_ID, HUI_YUAN_ID, HUI_YUAN_SHU_LIANG, HUI_YUAN_JIN_E) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString card = SaleCard::Stored(sale.header.cardNumber);
    // The buyer is recorded by its id: a card number can be given to another member later.
    const qint64 memberId = sale.memberId();
    const QVariant buyer = memberId != 0 ? QVariant(memberId) : QVariant(QMetaType::fromType<qint64>());
    const QString cashier = sale.header.cashier.trimmed();
    const QString till = sale.header.till.trimmed();
    // The ids of all the lines drawn at once (each draw is a write of its own), the receipt
    // summary's trigger switched off, so that the receipt is worked out once after its lines,
    // not again for each line, and the payment rows under the receipt number counted
    // (this sale's own and any other's): one statement, as each is a round trip to the server
    // made while the posting holds its turn at the shared rows, which other tills queue for.
    // (The engine takes no parameter for a generator's step; the count is a number of ours.)
    const qint64 count = sale.lines.size();
    bool ok = false;
    const QVariantList drawn =
        db.rows(
              QStringLiteral("SELECT GEN_ID(S_XIAO_SHOU_BIAO_ID, %1), %2, (SELECT COUNT(*) FROM ZHI_FU_BIAO "
                             "WHERE LIU_SHUI_HAO = ?) FROM RDB$DATABASE")
                  .arg(count)
                  .arg(ReceiptSummary::Suspend_Column()),
              {receiptNumber}, 3)
            .value(0);
    qint64 id = drawn.value(0).toLongLong(&ok) - count;
    if (!ok)
        throw DbError(QStringLiteral("生成子加1错误"));
    if (drawn.value(2).toLongLong() > 1)
        throw NumberTaken{};
    const QVector<QString> suppliers = storedSuppliers(db, sale, items);
    qsizetype at = 0;
    // Each line is stored without asking how many rows the insert stored.
    for (const SaleLine& l : sale.lines) {
        const QVariant itemId = itemIdValue(l);
        const MemberShare share = shares.value(at);
        sold.exec(
            {++id,
             receiptNumber,
             card,
             itemId,
             l.TIAO_MA,
             l.PIN_MING,
             attribute(l.HUO_HAO),
             attribute(l.LEI_BIE),
             attribute(l.PIN_PAI),
             attribute(l.DAN_WEI),
             attribute(l.GUI_GE),
             attribute(l.YAN_SE),
             attribute(l.CHI_MA),
             attribute(l.CAI_ZHI),
             attribute(l.CHAN_DI),
             int(l.CAN_YU_DA_ZHE),
             int(l.CAN_YU_JI_FEN),
             int(l.CAN_YU_TI_CHENG),
             money(l.YUAN_JIA),
             money(l.SHU_LIANG),
             money(l.ZHE_KOU_LV),
             money(l.SHOU_JIA),
             money(l.CHENG_BEN_JIA),
             money(l.ZONG_JIN_E),
             money(l.ZHE_KOU_JIN_E),
             money(l.SHI_SHOU_JIN_E),
             money(l.CHENG_BEN_JIN_E),
             money(l.LI_RUN_JIN_E),
             money(l.TI_CHENG_JIN_E),
             money(l.JI_FEN),
             money(sale.order.shipping),
             l.Tax_Name1,
             money(l.Tax_Rate1),
             money(l.Tax_Value1),
             l.Tax_Name2,
             money(l.Tax_Rate2),
             money(l.Tax_Value2),
             l.Tax_Name3,
             money(l.Tax_Rate3),
             money(l.Tax_Value3),
             l.XIAO_SHOU_YUAN,
             cashier,
             till,
             suppliers.at(at++),
             p.companyName,
             l.YOU_HUI_MA,
             int(BusinessType::Sale),
             l.JIA_GE_LEI_XING,
             l.BEI_ZHU,
             l.SHI_JIAN.isValid() ? QVariant(l.SHI_JIAN.date()) : QVariant(QMetaType::fromType<QDate>()),
             p.paymentTime,
             returnedFrom(l),
             returnedLine(l),
             buyer,
             money(share.quantity),
             money(share.amount)});
    }
    ReceiptSummary::Work_Out(db, receiptNumber);
}

// The amount due stored with the mark's payment row, when there is one.
std::optional<Money> storedDue(const Database& db, const PostingMark& mark) {
    if (mark.receiptNumber == 0)
        return std::nullopt;
    // A sale held by an earlier version carries no token, nor do the rows that version stored.
    const bool token = !mark.token.isEmpty();
    QVariantList values = {mark.receiptNumber, int(BusinessType::Sale)};
    if (token)
        values << mark.token;
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("SELECT FIRST 1 YING_SHOU_JIN_E FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ? AND "
                       "YE_WU_LEI_XING = ? AND ") +
            (token ? QStringLiteral("JIE_ZHANG_BIAO_SHI = ?") : QStringLiteral("JIE_ZHANG_BIAO_SHI IS NULL")),
        values, 1);
    if (rows.isEmpty())
        return std::nullopt;
    return toMoney(rows.first().value(0));
}

// A sale found stored by an earlier payment whose outcome was unknown: it is this sale only
// when the lines and the amount due are those stored. A sale changed since (an item scanned or
// returned after that payment) is refused, so that what was added is neither dropped without a
// word nor what was stored charged again.
CheckoutPosting::SaleStored storedBefore(const Database& db, const CheckoutSale& sale,
                                         const CheckoutPayment& payment, qint64 receiptNumber, Money due) {
    const QList<QVariantList> lines = db.rows(
        QStringLiteral("SELECT COUNT(*), SUM(SHU_LIANG) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? AND "
                       "YE_WU_LEI_XING = ?"),
        {receiptNumber, int(BusinessType::Sale)}, 2);
    Money quantity;
    for (const SaleLine& l : sale.lines)
        quantity += Money::fromDouble(l.SHU_LIANG);
    const qint64 count = lines.value(0).value(0).toLongLong();
    const Money storedQuantity = toMoney(lines.value(0).value(1));
    if (count == sale.lines.size() && storedQuantity == quantity && due == payment.amounts.due)
        return CheckoutPosting::SaleStored::Before;
    throw PostingRefused(CheckoutPosting::Stored_Sale_Changed_Text.arg(receiptNumber)
                             .arg(storedQuantity.toString(2), due.toString(2)));
}

// The receipt-number generator went back and handed out `number`, which `table` holds: it
// passes over the numbers stored from it on at once (after a generator set back to 0, one draw
// a number took a draw for every sale ever stored).
void passStoredNumbers(const Database& db, const QString& table, qint64 number) {
    Pass_Stored(db, QStringLiteral("S_LIU_SHUI_HAO_ID"), table, QStringLiteral("LIU_SHUI_HAO"), number);
}

}  // namespace

namespace CheckoutPosting {

qint64 Draw_Receipt_Number(Database& db) {
    for (;;) {
        const qint64 number = db.Next_Generator_Id(QStringLiteral("LIU_SHUI_HAO"));
        if (!db.scalar(QStringLiteral("SELECT FIRST 1 1 FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"), {number})
                 .isValid())
            return number;
        passStoredNumbers(db, QStringLiteral("ZHI_FU_BIAO"), number);
    }
}

bool Sale_Stored(const Database& db, const PostingMark& mark) {
    return storedDue(db, mark).has_value();
}

DeliveryData Read_Delivery_Data(const StationPaths& paths, const QDateTime& paymentTime) {
    const IniFile ini(paths.path(QStringLiteral("receipts\\shipping_information.ini")));
    const QString s = QStringLiteral("Shipping");
    auto key = [&](const char* name) { return ini.readString(s, QString::fromLatin1(name)); };
    DeliveryData d;
    d.Name = key("Name");
    d.Address = key("Address");
    d.Country = key("Country");
    d.State = key("State");
    d.City = key("City");
    d.Zip = key("Zip");
    d.Phone = key("Phone");
    d.Email = key("Email");
    d.IM = key("IM");
    d.SendCompany = key("SendCompany");
    d.SendPO = key("SendPO");
    d.SendDate =
        ini.readString(s, QStringLiteral("SendDate"), paymentTime.date().toString(Formats::Short_Date));
    return d;
}

SaleStored Post_Sale(Database& db, const CheckoutSale& sale, const std::optional<DeliveryData>& delivery,
                     const CheckoutPayment& payment, qint64 receiptNumber) {
    PostingMark mark;
    mark.receiptNumber = receiptNumber;
    mark.drawnOn = db.openSerial();
    return Post_Sale(db, sale, delivery, payment, &mark);
}

SaleStored Post_Sale(Database& db, const CheckoutSale& sale, const std::optional<DeliveryData>& delivery,
                     const CheckoutPayment& payment, PostingMark* posting) {
    PostingMark& mark = *posting;
    // The payment row carries the sale date of the sales window.
    const QDate date =
        sale.header.saleDate.isValid() ? sale.header.saleDate.date() : payment.paymentTime.date();
    const auto store = [&] {
        const PostingTurn turn(db, sharedRows(&sale, payment, sale.memberId()));
        return runPosting(db, [&] {
            if (mark.mayBeStored) {
                if (const std::optional<Money> due = storedDue(db, mark))
                    return storedBefore(db, sale, payment, mark.receiptNumber, *due);
                // Not stored: the earlier posting's connection is over (see Database::reconnect).
                mark.mayBeStored = false;
            }
            if (mark.token.isEmpty())
                mark.token = QUuid::createUuid().toString(QUuid::WithoutBraces);
            if (mark.receiptNumber == 0 || mark.drawnOn != db.openSerial()) {
                mark.receiptNumber = db.Next_Generator_Id(QStringLiteral("LIU_SHUI_HAO"));
                mark.drawnOn = db.openSerial();
            }
            // The rows other tills change as well come first, each kind in one order on every
            // till: the snapshot then starts right before they are locked, so a till that
            // waited for another's commit runs again from here, not after storing everything.
            insertDebt(db, payment, mark.receiptNumber);
            chargeGiftCard(db, payment);
            const ReceiptOwners receipts = returnedReceipts(db, sale);
            const MemberShares shares = chargeMember(db, sale, payment, receipts);
            guardReturns(db, sale, receipts);
            const ChargedItems items = chargeItems(db, sale);
            insertPayment(db, payment, mark.receiptNumber, date, sale.memberId(), mark.token);
            if (sale.hasShipping && delivery)
                insertDelivery(db, sale, *delivery, mark.receiptNumber, payment.paymentTime);
            postLines(db, sale, payment, mark.receiptNumber, items, shares);
            return SaleStored::Now;
        });
    };
    // Rolled back; posted again under a number no stored sale has.
    const auto drawAgain = [&] {
        mark.receiptNumber = Draw_Receipt_Number(db);
        mark.drawnOn = db.openSerial();
    };
    for (int round = 1;; ++round) {
        try {
            const SaleStored stored = store();
            mark.mayBeStored = true;
            return stored;
        } catch (const NumberTaken&) {
            drawAgain();
        } catch (const DbError& failed) {
            const std::optional<TakenKey> taken = Taken_Key(failed);
            if (taken && taken->table == Sale_Numbers_Table) {
                // Another till's sale under the same number was stored first (this posting's
                // payment waited for its commit), or stored and deleted since.
                passStoredNumbers(db, Sale_Numbers_Table, mark.receiptNumber);
                drawAgain();
                continue;
            }
            // A failure after the commit, or the connection lost while the commit was under way:
            // the stored rows tell (read on the connection opened again; the lost one is over).
            // A connection lost before the commit stored nothing.
            if (failed.outcomeUnknown())
                mark.mayBeStored = true;
            bool stored = false;
            try {
                stored = !mark.token.isEmpty() && Sale_Stored(db, mark);
            } catch (const DbError&) {
                if (mark.mayBeStored)
                    throw PostingUnknown(Outcome_Unknown_Text);
                throw failed;
            }
            if (stored) {
                mark.mayBeStored = true;
                return SaleStored::Now;
            }
            // A sale held by an earlier version that could not be looked for.
            if (mark.mayBeStored && mark.token.isEmpty())
                throw PostingUnknown(Outcome_Unknown_Text);
            mark.mayBeStored = false;
            // Nothing is stored: the failure is told as it is, or after a commit whose answer
            // was lost the sale is posted once more.
            if (!failed.outcomeUnknown() || round >= 3) {
                if (taken)
                    throw DbError(Id_Taken_Text, failed.sqlError());
                throw;
            }
        }
    }
}

RechargeResult Post_Recharge(Database& db, const RechargeRequest& request, const CheckoutPayment& payment) {
    if (const RechargeBox bad = Recharge_Bad_Box(request); bad != RechargeBox::None)
        throw PostingRefused(Recharge_Bad_Box_Text(bad));
    const PostingTurn turn(db, sharedRows(nullptr, payment, request.memberId));
    return runPosting(db, [&] {
        insertDebt(db, payment, 0);
        insertPayment(db, payment, 0, payment.paymentTime.date(), request.memberId);
        chargeGiftCard(db, payment);
        const bool countCard = request.kind == RechargeRequest::Kind::CountCard;
        const QString sql =
            countCard ? QStringLiteral(
                            "UPDATE HUI_YUAN_BIAO SET JIN_E = COALESCE(JIN_E, 0) + ?, "
                            "CI_SHU = COALESCE(CI_SHU, 0) + ? WHERE ID = ? AND LOWER(KA_HAO) = LOWER(?)")
                      : QStringLiteral(
                            "UPDATE HUI_YUAN_BIAO SET JIN_E = COALESCE(JIN_E, 0) + ? "
                            "WHERE ID = ? AND LOWER(KA_HAO) = LOWER(?)");
        const QString card = request.card.trimmed();
        const QVariantList values =
            countCard ? QVariantList{money(request.amountPaid), money(request.uses), request.memberId, card}
                      : QVariantList{money(request.amountPaid + request.bonus), request.memberId, card};
        if (Statement(db, sql).run(values) != 1)
            throw PostingRefused(Recharge_Member_Gone_Text);
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("SELECT KA_HAO, JIN_E, CI_SHU, JI_FEN FROM HUI_YUAN_BIAO WHERE ID = ?"),
                    {request.memberId});
        RechargeResult r;
        r.posted = true;
        r.card = rows.value(0).value(0).toString();
        r.balance = toMoney(rows.value(0).value(1));
        r.uses = toMoney(rows.value(0).value(2));
        r.points = toMoney(rows.value(0).value(3));
        return r;
    });
}

}  // namespace CheckoutPosting

RechargeBox Recharge_Bad_Box(const RechargeRequest& request) {
    const auto cents = [](Money m) { return m.rounded(2) == m; };
    if (request.amountPaid <= Money() || !cents(request.amountPaid))
        return RechargeBox::Amount;
    if (request.kind == RechargeRequest::Kind::CountCard) {
        if (request.uses <= Money() || request.uses.rounded(0) != request.uses)
            return RechargeBox::Uses;
    } else if (request.bonus.isNegative() || !cents(request.bonus)) {
        return RechargeBox::Bonus;
    }
    return RechargeBox::None;
}

QString Recharge_Bad_Box_Text(RechargeBox box) {
    switch (box) {
        case RechargeBox::Amount:
            return Bad_Number_Text(QStringLiteral("交费金额"));
        case RechargeBox::Bonus:
            return Bad_Number_Text(QStringLiteral("赠送金额"));
        case RechargeBox::Uses:
            return Bad_Number_Text(QStringLiteral("使用次数"));
        case RechargeBox::None:
            break;
    }
    return QString();
}

QString Recharge_Receipt_Text(const RechargeResult& member, const QString& dueText,
                              const QDateTime& paymentTime) {
    const QString crlf = QStringLiteral("\r\n");
    const QString rule = QStringLiteral("---------------------------");
    return QStringLiteral("会员充值") + crlf + rule + crlf + QStringLiteral("会员卡号：") + member.card +
           crlf + QStringLiteral("本次充值：") + dueText + crlf + rule + crlf +
           QStringLiteral("当前卡金额：") + member.balance.toString(2) + crlf +
           QStringLiteral("当前卡次数：") + member.uses.toString(2) + crlf + QStringLiteral("当前卡积分：") +
           member.points.toString(2) + crlf + rule + crlf + paymentTime.date().toString(Formats::Short_Date) +
           u' ' + paymentTime.time().toString(Formats::Long_Time) + crlf + crlf + crlf;
}
