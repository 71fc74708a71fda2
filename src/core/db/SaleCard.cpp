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

}  // namespace SaleCard
