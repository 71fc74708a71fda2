/*
 * Enters two dialog factories in the window registry, each building its window around the sale
 * document found at that moment.
 */
#include "returns/windows/ReturnWindows.h"

#include "checkout/dialogs/windows/SaleDocumentLines.h"
#include "core/app/AppContext.h"
#include "returns/windows/Tform_return_exchange_item.h"
#include "returns/windows/Tform_unhold_order.h"

void registerReturnWindows(AppContext& context) {
    context.windows().registerWindow(QStringLiteral("form_return_exchange_item"),
                                     WindowRegistry::Kind::Dialog, [](AppContext& ctx) -> QWidget* {
                                         // Looked up when the factory runs, not at registration,
                                         // because the dialog is bound to this document by
                                         // reference.
                                         SaleDocument* sale = Open_Sale_Document(ctx);
                                         return sale ? new Tform_return_exchange_item(ctx, *sale) : nullptr;
                                     });
    context.windows().registerWindow(QStringLiteral("form_unhold_order"), WindowRegistry::Kind::Dialog,
                                     [](AppContext& ctx) -> QWidget* {
                                         SaleDocument* sale = Open_Sale_Document(ctx);
                                         // Null tells the caller that there is no sale document
                                         // and so no window.
                                         return sale ? new Tform_unhold_order(ctx, *sale) : nullptr;
                                     });
}
