/*
 * Answers questions about the open sale by passing them to its engine. The object holds only
 * references, so a change in the engine shows at the next call, and the sale must outlive it.
 */
#include "checkout/dialogs/windows/SaleDocumentLines.h"

#include "core/app/AppContext.h"
#include "sales/engine/SaleEngine.h"

#include <QWidget>

SaleLineTable& SaleDocumentLines::lines() {
    return m_engine.lines();
}

const StationSettings& SaleDocumentLines::settings() const {
    return m_engine.settings();
}

PricingRules SaleDocumentLines::rules() const {
    return m_engine.rules();
}

ItemFacts& SaleDocumentLines::facts() {
    return m_engine.facts();
}

MemberPoints SaleDocumentLines::memberPoints() const {
    return m_engine.memberPoints();
}

SaleHeader SaleDocumentLines::header() const {
    return m_engine.header();
}

Money SaleDocumentLines::orderRate() const {
    return m_engine.order().discountRate;
}

// Unlike memberAtSale(), this does not compare the card number.
const SaleMember* SaleDocumentLines::exemptMember() const {
    const auto& member = m_engine.member();
    return member ? &*member : nullptr;
}

// A card text " A12 " matches a member with card A12; a blank or differing one gives nullptr
// although a member is set.
const SaleMember* SaleDocumentLines::memberAtSale() const {
    const SaleEngine& engine = m_engine;
    const QString card = engine.header().cardNumber.trimmed();
    if (!engine.member() || card.isEmpty() || engine.member()->cardNumber != card)
        return nullptr;
    return &*engine.member();
}

// The cast also gives nullptr when the window found is no SaleDocument.
SaleDocument* Open_Sale_Document(AppContext& context) {
    return dynamic_cast<SaleDocument*>(context.windows().find(QStringLiteral("form_sales")));
}
