/*
 * Finds the member whose receipt the sale's returned lines belong to, going by the card number
 * stored with the receipt's lines in XIAO_SHOU_BIAO. The search over a sale takes the lines in
 * order, looks up one line per receipt and stops at the first receipt that has a card.
 */
#include "sales/engine/ReceiptMember.h"

#include "core/db/Database.h"

#include <QSet>

QString ReceiptMember::keptText() const {
    return QStringLiteral("本单有小票 %1 的退货商品，会员只能是这张小票的会员 %2，不能更换或取消。")
        .arg(receipt)
        .arg(card);
}

bool ReceiptMember::isCard(const QString& other) const {
    return card.compare(other.trimmed(), Qt::CaseInsensitive) == 0;
}

bool Returns_Against_Receipt(const SaleLine& line) {
    return line.originReceipt > 0 && line.SHU_LIANG < 0;
}

ReceiptMember Receipt_Member(const Database& db, const SaleLine& returned) {
    // A line held by an earlier version may name its receipt alone; the lines of one receipt
    // are stored with one card.
    const QList<QVariantList> rows =
        returned.originLine > 0
            ? db.rows(QStringLiteral("SELECT HUI_YUAN_KA_HAO FROM XIAO_SHOU_BIAO WHERE ID = ?"),
                      {returned.originLine}, 1)
            : db.rows(QStringLiteral("SELECT FIRST 1 HUI_YUAN_KA_HAO FROM XIAO_SHOU_BIAO "
                                     "WHERE LIU_SHUI_HAO = ? AND SHU_LIANG > 0 ORDER BY ID"),
                      {returned.originReceipt}, 1);
    // No row, or a NULL card, gives an empty card, which stands for a receipt without a member.
    return {returned.originReceipt, rows.value(0).value(0).toString().trimmed()};
}

std::optional<ReceiptMember> Receipt_Member(const Database& db, const QVector<SaleLine>& lines) {
    QSet<qint64> read;
    for (const SaleLine& l : lines) {
        if (!Returns_Against_Receipt(l) || read.contains(l.originReceipt))
            continue;
        // Marked before the look-up, so a receipt without a member is not queried again for its
        // other lines.
        read.insert(l.originReceipt);
        if (ReceiptMember owner = Receipt_Member(db, l); !owner.card.isEmpty())
            return owner;
    }
    return std::nullopt;
}
