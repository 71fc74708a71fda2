/*
 * Registers the reprint dialog by name, with a factory that creates a new, parentless window at
 * each call.
 */
#include "pos_devices/windows/ReceiptWindows.h"

#include "core/app/AppContext.h"
#include "pos_devices/windows/Tform_print_receipt.h"

void registerReceiptWindows(AppContext& context) {
    context.windows().registerWindow(
        QStringLiteral("form_print_receipt"), WindowRegistry::Kind::Dialog,
        [](AppContext& ctx) -> QWidget* { return new Tform_print_receipt(ctx); });
}
