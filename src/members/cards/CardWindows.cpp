/*
 * Ties two form names to captureless factories, each of which creates a new embedded window from
 * the context it is handed when called, not from the one used here to register.
 */
#include "members/cards/CardWindows.h"

#include "core/app/AppContext.h"
#include "members/cards/Tform_gift_cards.h"
#include "members/cards/Tform_promo_codes.h"

void registerCardWindows(AppContext& context) {
    WindowRegistry& registry = context.windows();
    registry.registerWindow(QStringLiteral("form_gift_cards"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_gift_cards(ctx); });
    registry.registerWindow(QStringLiteral("form_promo_codes"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_promo_codes(ctx); });
}
