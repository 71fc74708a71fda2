#include "statistics/daily/logic/SaleDeletion.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "sales/engine/ReceiptOwner.h"

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace SaleDeletion {

namespace {

// The line (or receipt) was deleted by another till since the list was read.
struct Gone {};

struct Line {
    qint64 id = 0;
    qint64 receipt = 0;
    bool numbered = true;  // false for a line stored without a receipt number
    QVariant item;         // ID1; NULL for a line without item
    Money quantity, amount, points;
    qint64 memberId = 0;  // the member who bought the line, while it exists; 0: none
    // What the line added to that member's purchases.
    Money memberQuantity, memberAmount;
};

const QString Line_Columns =
    u"ID, LIU_SHUI_HAO, ID1, SHU_LIANG, SHI_SHOU_JIN_E, JI_FEN, HUI_YUAN_KA_HAO, "
    "YUAN_LIU_SHUI_HAO, YUAN_XIAO_SHOU_ID, HUI_YUAN_ID, SHI_JIAN, HUI_YUAN_SHU_LIANG, HUI_YUAN_JIN_E"_s;
constexpr int Line_Column_Count = 13;

Line lineOf(const Database& db, const QVariantList& r) {
    Line l;
    l.id = r.value(0).toLongLong();
    l.receipt = r.value(1).toLongLong();
    l.numbered = !r.value(1).isNull();
    l.item = r.value(2);
    l.quantity = toMoney(r.value(3));
    l.amount = toMoney(r.value(4));
    l.points = toMoney(r.value(5));
    l.memberId = Sold_To(db, l.receipt, r.value(6).toString(), r.value(9), r.value(10)).memberId;
    // The line stores what its posting added to the member's purchases.
    if (!r.value(11).isNull() && !r.value(12).isNull()) {
        l.memberQuantity = toMoney(r.value(11));
        l.memberAmount = toMoney(r.value(12));
        return l;
    }
    // Stored before that was recorded: its quantity and amount, but for goods returned against
    // a receipt sold without a member, or to a member gone or other than the line's (read as
    // the posting read the receipt's member), which the sale added nothing of to the member.
    SaleLine returned;
    returned.SHU_LIANG = l.quantity.toDouble();
    returned.originReceipt = r.value(7).toLongLong();
    returned.originLine = r.value(8).toLongLong();
    if (Returns_Against_Receipt(returned)) {
        const ReceiptOwner owner = Receipt_Member(db, returned);
        if (!owner.hasMember() || owner.memberId != l.memberId)
            return l;
    }
    l.memberQuantity = l.quantity;
    l.memberAmount = l.amount;
    return l;
}

QVariant money(Money m) {
    return moneyValue(m);
}

// The totals of the member who bought (none: 0) taken back: quantity, amount and points, and a
// visit when the receipt is gone.
void giveBackMember(const Database& db, qint64 memberId, Money quantity, Money amount, Money points,
                    bool visit) {
    if (memberId == 0)
        return;
    db.exec(
        u"UPDATE HUI_YUAN_BIAO SET XIAO_FEI_SHU_LIANG = COALESCE(XIAO_FEI_SHU_LIANG, 0) - ?, "
        "XIAO_FEI_JIN_E = COALESCE(XIAO_FEI_JIN_E, 0) - ?, JI_FEN = COALESCE(JI_FEN, 0) - ?, "
        "XIAO_FEI_CI_SHU = COALESCE(XIAO_FEI_CI_SHU, 0) - ? WHERE ID = ?"_s,
        {money(quantity), money(amount), money(points), visit ? 1 : 0, memberId});
}

// Stock back and sold quantity down; an item deleted since the sale is skipped.
void giveBackStock(const Database& db, const QVariant& item, Money quantity) {
    if (!item.isValid() || item.isNull())
        return;
    db.exec(
        u"UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG = COALESCE(KU_CUN_SHU_LIANG, 0) + ?, "
        "XIAO_SHOU_SHU_LIANG = COALESCE(XIAO_SHOU_SHU_LIANG, 0) - ? WHERE ID = ?"_s,
        {money(quantity), money(quantity), item});
}

// The receipt's payment row and debts, once it has no line left. Recharges are stored under
// number 0 and are never a sale's.
void deletePaymentAndDebts(const Database& db, qint64 receipt) {
    if (receipt == 0)
        return;
    db.exec(u"DELETE FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {receipt});
    if (db.Table_Exists(u"QIAN_ZHANG_BIAO"_s))
        db.exec(u"DELETE FROM QIAN_ZHANG_BIAO WHERE YE_WU_HAO_MA = ?"_s, {QString::number(receipt)});
}

// The payment row shrinks by the line's amount, when the receipt has exactly one.
void shrinkPayment(const Database& db, qint64 receipt, Money removed) {
    QString columns = u"ID, YING_SHOU_JIN_E, SHI_SHOU_JIN_E, ZHAO_LING_JIN_E"_s;
    for (const char* c : Tender_Columns)
        columns += u", "_s + QString::fromLatin1(c);
    const QList<QVariantList> rows = db.rows(
        u"SELECT "_s + columns + u" FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {receipt}, 4 + Tender_Count);
    if (rows.size() != 1)
        return;
    const QVariantList& r = rows.first();
    Payment before;
    before.due = toMoney(r.value(1));
    before.received = toMoney(r.value(2));
    before.change = toMoney(r.value(3));
    for (int t = 0; t < Tender_Count; ++t)
        before.tenders[t] = toMoney(r.value(4 + t));
    const Payment after = Shrink_Payment(before, removed);
    // Written as changes of what is stored, like every other amount a posting touches.
    QString sql =
        u"UPDATE ZHI_FU_BIAO SET YING_SHOU_JIN_E = COALESCE(YING_SHOU_JIN_E, 0) + ?, "
        "SHI_SHOU_JIN_E = COALESCE(SHI_SHOU_JIN_E, 0) + ?, ZHAO_LING_JIN_E = COALESCE(ZHAO_LING_JIN_E, 0) + ?"_s;
    QVariantList values{money(after.due - before.due), money(after.received - before.received),
                        money(after.change - before.change)};
    for (int t = 0; t < Tender_Count; ++t) {
        const QString c = QString::fromLatin1(Tender_Columns[t]);
        sql += u", "_s + c + u" = COALESCE("_s + c + u", 0) + ?"_s;
        values << money(after.tenders[t] - before.tenders[t]);
    }
    values << r.value(0);
    db.exec(sql + u" WHERE ID = ?"_s, values);
}

Result run(Database& db, const std::function<Result()>& step, const QString& goneText) {
    try {
        return runPosting(db, step);
    } catch (const Gone&) {
        return Result{false, false, goneText};
    } catch (const DbError& e) {
        return Result{false, false, Failed_Text + Engine_Error_Text(e)};
    }
}

}  // namespace

Payment Shrink_Payment(const Payment& p, Money removed) {
    Payment r;
    r.due = p.due - removed;
    r.received = r.due;
    r.change = Money();
    r.tenders = p.tenders;
    auto used = [](const std::array<Money, Tender_Count>& tenders) {
        QList<int> u;
        for (int t = 0; t < Tender_Count; ++t) {
            if (!tenders[t].isZero())
                u << t;
        }
        return u;
    };
    const QList<int> usedBefore = used(p.tenders);
    if (usedBefore.size() <= 1) {
        r.tenders[usedBefore.isEmpty() ? Cash : usedBefore.first()] = r.due;
        return r;
    }
    r.tenders[Cash] -= p.change;
    const QList<int> usedNow = used(r.tenders);
    Money rest = removed;
    for (int t : usedNow) {
        if (rest <= Money())
            break;
        if (r.tenders[t] <= Money())
            continue;
        const Money take = qMin(rest, r.tenders[t]);
        r.tenders[t] -= take;
        rest -= take;
    }
    if (!rest.isZero())
        r.tenders[usedNow.isEmpty() ? Cash : usedNow.first()] -= rest;
    return r;
}

Result Delete_Line(Database& db, qint64 lineId) {
    return run(
        db,
        [&]() -> Result {
            const QList<QVariantList> found =
                db.rows(u"SELECT "_s + Line_Columns + u" FROM XIAO_SHOU_BIAO WHERE ID = ?"_s, {lineId},
                        Line_Column_Count);
            if (found.isEmpty())
                throw Gone{};
            const Line line = lineOf(db, found.first());
            if (db.exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE ID = ?"_s, {lineId}).numRowsAffected() != 1)
                throw Gone{};
            // A line without a receipt number belongs to no receipt: no visit goes with it, and
            // the lists are searched again.
            const bool last =
                !line.numbered ||
                db.scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {line.receipt})
                        .toLongLong() == 0;
            // The member before the item, as a sale locks them, so the two never wait on each other.
            giveBackMember(db, line.memberId, line.memberQuantity, line.memberAmount, line.points,
                           last && line.numbered);
            giveBackStock(db, line.item, line.quantity);
            if (last)
                deletePaymentAndDebts(db, line.receipt);
            else
                shrinkPayment(db, line.receipt, line.amount);
            return Result{true, last, QString()};
        },
        Line_Gone_Text);
}

Result Delete_Receipt(Database& db, qint64 receiptNumber) {
    return run(
        db,
        [&]() -> Result {
            QVector<Line> lines;
            for (const QVariantList& r :
                 db.rows(u"SELECT "_s + Line_Columns +
                             u" FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? ORDER BY ID"_s,
                         {receiptNumber}, Line_Column_Count))
                lines << lineOf(db, r);
            if (lines.isEmpty())
                throw Gone{};
            if (db.exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {receiptNumber})
                    .numRowsAffected() != lines.size())
                throw Gone{};
            // Each member of the receipt's lines once, with the sums of its lines.
            struct Sums {
                Money quantity, amount, points;
            };
            std::map<qint64, Sums> members;
            std::map<qint64, Money> items;
            for (const Line& l : lines) {
                if (l.memberId != 0) {
                    Sums& s = members[l.memberId];
                    s.quantity += l.memberQuantity;
                    s.amount += l.memberAmount;
                    s.points += l.points;
                }
                if (l.item.isValid() && !l.item.isNull())
                    items[l.item.toLongLong()] += l.quantity;
            }
            for (const auto& [member, s] : members)
                giveBackMember(db, member, s.quantity, s.amount, s.points, true);
            // Items in id order, as a sale takes them.
            for (const auto& [item, quantity] : items)
                giveBackStock(db, item, quantity);
            deletePaymentAndDebts(db, receiptNumber);
            return Result{true, true, QString()};
        },
        Receipt_Gone_Text);
}

Result Delete_Unnumbered_Lines(Database& db, const QString& where, const QVariantList& values) {
    return run(
        db,
        [&]() -> Result {
            QVector<Line> lines;
            for (const QVariantList& r : db.rows(u"SELECT "_s + Line_Columns + u" FROM XIAO_SHOU_BIAO"_s +
                                                     where + u"AND LIU_SHUI_HAO IS NULL ORDER BY ID"_s,
                                                 values, Line_Column_Count))
                lines << lineOf(db, r);
            if (lines.isEmpty())
                throw Gone{};
            for (const Line& l : lines) {
                if (db.exec(u"DELETE FROM XIAO_SHOU_BIAO WHERE ID = ?"_s, {l.id}).numRowsAffected() != 1)
                    throw Gone{};
                giveBackMember(db, l.memberId, l.memberQuantity, l.memberAmount, l.points, false);
                giveBackStock(db, l.item, l.quantity);
            }
            return Result{true, true, QString()};
        },
        Lines_Gone_Text);
}

}  // namespace SaleDeletion
