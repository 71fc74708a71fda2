/*
 * Hands the registry a factory for form_sales, which builds a new Tform_sales from the given
 * context when called.
 */
#include "sales/windows/SalesWindows.h"

#include "core/app/AppContext.h"
#include "sales/windows/Tform_sales.h"

void registerSalesWindows(AppContext& context) {
    context.windows().registerWindow(QStringLiteral("form_sales"), WindowRegistry::Kind::Embedded,
                                     [](AppContext& ctx) -> QWidget* { return new Tform_sales(ctx); });
}
