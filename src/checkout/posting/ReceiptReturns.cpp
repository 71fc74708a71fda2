/*
 * Works out how much of each line of a receipt can still be returned. Lines_Left loads the sold
 * lines and replays the stored returns on them through Take_Return, which also takes a new return
 * from the same list. Each call reduces the list, so several returns against one receipt must go
 * through the same list to be counted together.
 */
#include "checkout/posting/ReceiptReturns.h"

#include "core/db/Database.h"

namespace ReceiptReturns {

namespace {

// Money compared as paid: a refund rounded to the cent may pay out up to half a cent more than
// is left (a line that takes what rounding the due left, 3 x 6.6667 for 20.00), never more.
bool withinCents(Money wanted, Money left) {
    // Half a cent of tolerance: with 6.6666 left, 6.67 passes and 6.68 does not.
    return wanted <= left + Money::fromRaw(Money::Scale / 200);
}

}  // namespace

QString Line_Key(const QVariant& itemId, const QString& barcode) {
    const QString id = itemId.isNull() ? QString() : QString::number(itemId.toLongLong());
    // The separator keeps id 1 with barcode 23 apart from id 12 with barcode 3.
    return id + QChar(0x1f) + barcode.trimmed().toUpper();
}

QString Line_Key(const SaleLine& line) {
    bool ok = false;
    const qint64 id = line.ID1.trimmed().toLongLong(&ok);
    return Line_Key(ok ? QVariant(id) : QVariant(), line.TIAO_MA);
}

Taken Take_Return(QVector<SoldLine>& lines, qint64 lineId, const QString& key, Money quantity, Money net) {
    if (lineId > 0) {
        for (SoldLine& l : lines) {
            if (l.id != lineId)
                continue;
            const Taken taken = quantity > l.quantityLeft      ? Taken::TooMany
                                : !withinCents(net, l.netLeft) ? Taken::TooMuchMoney
                                                               : Taken::Fits;
            // Subtracted even when the return does not fit, so what is left can go below zero and
            // the list no longer suits another attempt.
            l.quantityLeft -= quantity;
            l.netLeft -= net;
            return taken;
        }
        return Taken::TooMany;  // not a line the receipt sold
    }
    bool moneyFits = true;
    for (SoldLine& l : lines) {
        if (quantity <= Money())
            break;
        if (l.key != key || l.quantityLeft <= Money())
            continue;
        const Money taken = qMin(quantity, l.quantityLeft);
        // A return spread over several lines splits its money by quantity, and the last part takes
        // the remainder so that the parts add up exactly. Returning 4 for 40.00 against lines with
        // 2 and 3 left takes 2 for 20.00 from each.
        const Money takenNet =
            taken == quantity ? net
                              : Money::fromDouble(net.toDouble() * taken.toDouble() / quantity.toDouble());
        moneyFits = moneyFits && withinCents(takenNet, l.netLeft);
        l.quantityLeft -= taken;
        l.netLeft -= takenNet;
        quantity -= taken;
        net -= takenNet;
    }
    return quantity > Money() ? Taken::TooMany : moneyFits ? Taken::Fits : Taken::TooMuchMoney;
}

Taken Take_Return(QVector<SoldLine>& lines, const SaleLine& line) {
    // Returned lines carry negative quantity and money; the signs are turned because Take_Return
    // counts in positive amounts.
    return Take_Return(lines, line.originLine, Line_Key(line), Money::fromDouble(-line.SHU_LIANG),
                       Money::fromDouble(-line.SHI_SHOU_JIN_E));
}

QVector<SoldLine> Lines_Left(const Database& db, qint64 receipt) {
    QVector<SoldLine> lines;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ID, ID1, TIAO_MA, SHU_LIANG, SHI_SHOU_JIN_E "
                                "FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? "
                                "AND SHU_LIANG > 0 AND SHI_SHOU_JIN_E > 0 ORDER BY ID"),
                 {receipt}, 5)) {
        SoldLine l;
        l.id = r.value(0).toLongLong();
        l.key = Line_Key(r.value(1), r.value(2).toString());
        l.quantity = l.quantityLeft = toMoney(r.value(3));
        l.net = l.netLeft = toMoney(r.value(4));
        lines << l;
    }
    // Returns that name their line first, then older ones that name only the receipt.
    const QList<QVariantList> returned =
        db.rows(QStringLiteral("SELECT YUAN_XIAO_SHOU_ID, ID1, TIAO_MA, -SHU_LIANG, -SHI_SHOU_JIN_E "
                               "FROM XIAO_SHOU_BIAO WHERE YUAN_LIU_SHUI_HAO = ? AND SHU_LIANG < 0 "
                               "ORDER BY YUAN_XIAO_SHOU_ID NULLS LAST, ID"),
                {receipt}, 5);
    // A null line id reads as 0 and so is matched by key. If two equal lines sold 1 each, a return
    // naming the first takes that one, and an unnamed return then finds the second; in the reverse
    // order the first would drop to -1 and the second stay open.
    for (const QVariantList& r : returned)
        Take_Return(lines, r.value(0).toLongLong(), Line_Key(r.value(1), r.value(2).toString()),
                    toMoney(r.value(3)), toMoney(r.value(4)));
    return lines;
}

}  // namespace ReceiptReturns
