/*
 * Registers Form_debts as an embedded window, with a factory that builds a TForm_debts from the
 * context it receives.
 */
#include "members/debts/DebtWindows.h"

#include "core/app/AppContext.h"
#include "members/debts/TForm_debts.h"

void registerDebtWindows(AppContext& context) {
    context.windows().registerWindow(QStringLiteral("Form_debts"), WindowRegistry::Kind::Embedded,
                                     [](AppContext& ctx) -> QWidget* { return new TForm_debts(ctx); });
}
