#include "core/db/SaleCard.h"

#include "core/base/TextHelpers.h"

namespace SaleCard {

QString Stored(const QString& card) {
    const QString stored = Cut_To_Utf8_Bytes(card.trimmed(), 255);
    // A null text would be bound as NULL.
    return stored.isEmpty() ? QStringLiteral("") : stored;
}

Condition Rows_Of(const QString& card) {
    const QString trimmed = card.trimmed();
    // The engine compares texts ignoring trailing blanks: '' also finds a card of blanks.
    if (trimmed.isEmpty())
        return {
            QStringLiteral("(HUI_YUAN_KA_HAO IS NULL OR HUI_YUAN_KA_HAO = '')"), {}, QStringLiteral("RI_QI")};
    return {QStringLiteral("UPPER(HUI_YUAN_KA_HAO)=UPPER(?)"), {trimmed}, QStringLiteral("RI_QI+0")};
}

QDateTime Holding_Since(const QVariant& registered, const QVariant& changed) {
    const QDateTime from = registered.toDateTime();
    const QDateTime to = changed.toDateTime();
    if (!from.isValid())
        return to;
    return to.isValid() && to > from ? to : from;
}

Condition Holders_Rows(const Holder& holder) {
    // A row of unknown time may be the holder's.
    if (!holder.since.isValid())
        return {QStringLiteral("(HUI_YUAN_ID=? OR HUI_YUAN_ID IS NULL)"), {holder.id}, QString()};
    return {QStringLiteral("(HUI_YUAN_ID=? OR (HUI_YUAN_ID IS NULL AND (SHI_JIAN IS NULL OR SHI_JIAN>=?)))"),
            {holder.id, holder.since},
            QString()};
}

Condition Rows_Of(const QString& card, const std::optional<Holder>& holder) {
    Condition rows = Rows_Of(card);
    if (!holder || rows.values.isEmpty())
        return rows;
    const Condition own = Holders_Rows(*holder);
    rows.sql += QStringLiteral(" AND ") + own.sql;
    rows.values += own.values;
    return rows;
}

}  // namespace SaleCard
