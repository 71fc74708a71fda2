#include "checkout/posting/ReceiptReturns.h"

#include "core/db/Database.h"

namespace ReceiptReturns {

namespace {

Quantities sums(const Database& db, const QString& sql, qint64 receipt) {
    Quantities q;
    for (const QVariantList& r : db.rows(sql, {receipt}, 3))
        q[Line_Key(r.value(0), r.value(1).toString())] += toMoney(r.value(2));
    return q;
}

}  // namespace

QString Line_Key(const QVariant& itemId, const QString& barcode) {
    const QString id = itemId.isNull() ? QString() : QString::number(itemId.toLongLong());
    return id + QChar(0x1f) + barcode.trimmed().toUpper();
}

QString Line_Key(const SaleLine& line) {
    bool ok = false;
    const qint64 id = line.ID1.trimmed().toLongLong(&ok);
    return Line_Key(ok ? QVariant(id) : QVariant(), line.TIAO_MA);
}

Quantities Sold_Quantities(const Database& db, qint64 receipt) {
    return sums(db,
                QStringLiteral("SELECT ID1, TIAO_MA, SHU_LIANG FROM XIAO_SHOU_BIAO "
                               "WHERE LIU_SHUI_HAO = ? AND SHU_LIANG > 0 AND SHI_SHOU_JIN_E > 0"),
                receipt);
}

Quantities Returned_Quantities(const Database& db, qint64 receipt) {
    return sums(db,
                QStringLiteral("SELECT ID1, TIAO_MA, -SHU_LIANG FROM XIAO_SHOU_BIAO "
                               "WHERE YUAN_LIU_SHUI_HAO = ? AND SHU_LIANG < 0"),
                receipt);
}

}  // namespace ReceiptReturns
