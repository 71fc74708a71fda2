/*
 * Ties two window names to factories for the registry: each factory builds its window when it is
 * called, not here, and takes the context from the registry's call, so the lambdas capture
 * nothing.
 */
#include "members/balances/windows/BalanceWindows.h"

#include "core/app/AppContext.h"
#include "members/balances/windows/Tform_member_payment.h"
#include "members/balances/windows/Tform_member_records.h"

void registerBalanceWindows(AppContext& context) {
    WindowRegistry& registry = context.windows();
    registry.registerWindow(QStringLiteral("form_member_records"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_member_records(ctx); });
    registry.registerWindow(QStringLiteral("form_member_payment"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_member_payment(ctx); });
}
