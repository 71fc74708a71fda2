/*
 * Determines which member a returned receipt was sold to and whether that member still exists and
 * is enabled. A returned line leads to its stored receipt line, whose card, buyer id and sale time
 * go to Sold_To; that decides by the buyer id when there is one and by the card otherwise. The
 * functions over a whole sale query once per receipt, and one of them clears the points of returns
 * whose receipt has no member left to take them from.
 */
#include "sales/engine/ReceiptOwner.h"

#include "core/db/Database.h"
#include "core/db/SaleCard.h"

#include <QDateTime>
#include <QSet>

#include <map>

QString ReceiptOwner::keptText() const {
    return QStringLiteral("本单有小票 %1 的退货商品，会员只能是这张小票的会员 %2，不能更换或取消。")
        .arg(receipt)
        .arg(card);
}

QString ReceiptOwner::stateText() const {
    // Nothing to tell for a receipt sold without a card or to a member who is still enabled. What
    // remains is a disabled member, then one that was not found.
    if (card.isEmpty() || (hasMember() && enabled))
        return QString();
    if (hasMember())
        return QStringLiteral("小票 %1 的会员 %2 已停用，退货仍从该会员扣回积分和消费。")
            .arg(receipt)
            .arg(card);
    return QStringLiteral("小票 %1 的会员 %2 已删除，退货不扣回任何会员的积分和消费。")
        .arg(receipt)
        .arg(card);
}

bool ReceiptOwner::isCard(const QString& other) const {
    return card.compare(other.trimmed(), Qt::CaseInsensitive) == 0;
}

bool Returns_Against_Receipt(const SaleLine& line) {
    return line.originReceipt > 0 && line.SHU_LIANG < 0;
}

// A receipt without a member counts as another's whatever card the sale carries.
bool Returned_From_Another(const ReceiptOwner& receipt, const QString& saleCard) {
    return !receipt.hasMember() || !receipt.isCard(saleCard);
}

ReceiptOwner Receipt_Member(const Database& db, const SaleLine& returned) {
    // A line held by an earlier version may name its receipt alone; the lines of one receipt
    // are stored with one member.
    const QList<QVariantList> rows =
        returned.originLine > 0
            ? db.rows(QStringLiteral("SELECT HUI_YUAN_KA_HAO, HUI_YUAN_ID, SHI_JIAN FROM XIAO_SHOU_BIAO "
                                     "WHERE ID = ?"),
                      {returned.originLine}, 3)
            : db.rows(
                  QStringLiteral("SELECT FIRST 1 HUI_YUAN_KA_HAO, HUI_YUAN_ID, SHI_JIAN FROM XIAO_SHOU_BIAO "
                                 "WHERE LIU_SHUI_HAO = ? AND SHU_LIANG > 0 ORDER BY ID"),
                  {returned.originReceipt}, 3);
    const QVariantList row = rows.value(0);
    // When no receipt line was found the values are empty, and Sold_To returns an owner without
    // card or member.
    return Sold_To(db, returned.originReceipt, row.value(0).toString(), row.value(1), row.value(2));
}

ReceiptOwner Sold_To(const Database& db, qint64 receipt, const QString& card, const QVariant& buyer,
                     const QVariant& soldAt) {
    ReceiptOwner owner{receipt, card.trimmed()};
    if (owner.card.isEmpty())
        return owner;
    // A recorded buyer id settles the matter, even when its member row is gone: the card is not
    // searched then, as someone else may hold it by now. In that case boughtBy is set but memberId
    // is not.
    if (buyer.isValid() && !buyer.isNull()) {
        owner.boughtBy = buyer.toLongLong();
        const QList<QVariantList> member =
            db.rows(QStringLiteral("SELECT ID, ZHUANG_TAI, KA_HAO FROM HUI_YUAN_BIAO WHERE ID = ?"),
                    {owner.boughtBy}, 3);
        if (!member.isEmpty()) {
            owner.memberId = owner.boughtBy;
            owner.enabled = member.first().value(1).toInt() == 1;
            // The member's present card replaces the one stored at the sale, so a card changed
            // since still matches in isCard; an empty one leaves the stored card.
            if (const QString now = member.first().value(2).toString().trimmed(); !now.isEmpty())
                owner.card = now;
        }
        return owner;
    }
    // Stored before the buyer was recorded: the member as the daily detail's deletion finds it,
    // the one member holding the card, whatever its state, unless it was registered or given
    // the card after the sale.
    const QList<QVariantList> members =
        db.rows(QStringLiteral("SELECT ID, ZHUANG_TAI, SHI_JIAN, HUAN_KA_SHI_JIAN FROM HUI_YUAN_BIAO "
                               "WHERE UPPER(KA_HAO) = UPPER(?)"),
                {owner.card}, 4);
    // With two members on one card the buyer cannot be told apart, so the owner stays without a
    // member.
    if (members.size() != 1)
        return owner;
    const QDateTime since = SaleCard::Holding_Since(members.first().value(2), members.first().value(3));
    const QDateTime sold = soldAt.toDateTime();
    // A card held since 12:00 cannot have bought at 10:00. Equal times pass, and when either time
    // is unknown the holder is accepted.
    if (since.isValid() && sold.isValid() && since > sold)
        return owner;
    owner.memberId = members.first().value(0).toLongLong();
    owner.enabled = members.first().value(1).toInt() == 1;
    return owner;
}

QVector<ReceiptOwner> Receipt_Owners(const Database& db, const QVector<SaleLine>& lines) {
    QSet<qint64> read;
    QVector<ReceiptOwner> owners;
    for (const SaleLine& l : lines) {
        if (!Returns_Against_Receipt(l) || read.contains(l.originReceipt))
            continue;
        read.insert(l.originReceipt);
        // Owners without a member are kept in the list too, in the order their receipts first
        // appear.
        owners << Receipt_Member(db, l);
    }
    return owners;
}

std::optional<ReceiptOwner> Receipt_Member(const Database& db, const QVector<SaleLine>& lines) {
    for (const ReceiptOwner& owner : Receipt_Owners(db, lines)) {
        if (owner.hasMember())
            return owner;
    }
    return std::nullopt;
}

QVector<ReceiptOwner> Drop_Points_Of_Memberless_Returns(const Database& db, QVector<SaleLine>& lines) {
    std::map<qint64, ReceiptOwner> receipts;
    QVector<ReceiptOwner> changed;
    QSet<qint64> told;
    for (SaleLine& l : lines) {
        // Lines with no points in either place are skipped before the database is asked.
        if (!Returns_Against_Receipt(l) || (l.JI_FEN.isZero() && (!l.earned || l.earned->points.isZero())))
            continue;
        auto owner = receipts.find(l.originReceipt);
        // The owner is remembered per receipt, so further lines of the same receipt need no query.
        if (owner == receipts.end())
            owner = receipts.emplace(l.originReceipt, Receipt_Member(db, l)).first;
        if (owner->second.hasMember())
            continue;
        // Both values are cleared, as a recompute takes the points of a line read from a receipt
        // from what that receipt's line earned.
        l.JI_FEN = Money();
        if (l.earned)
            l.earned->points = Money();
        // Each affected line loses its points, but its receipt is reported once: three such lines
        // of one receipt give one entry.
        if (!told.contains(l.originReceipt)) {
            told.insert(l.originReceipt);
            changed << owner->second;
        }
    }
    return changed;
}
