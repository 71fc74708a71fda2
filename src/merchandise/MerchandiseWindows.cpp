/*
 * Ties text keys to factories, so that a merchandise window can be built from its key and the
 * application context alone. Registering builds no window: a factory runs new each time it is
 * called. It passes no parent to the widget, so whoever calls the factory settles who owns the
 * result.
 */
#include "merchandise/MerchandiseWindows.h"

#include "core/app/AppContext.h"
#include "merchandise/import/Tform_import_item.h"
#include "merchandise/items/Tform_filter.h"
#include "merchandise/items/Tform_items.h"
#include "merchandise/labels/Tform_barcodes.h"
#include "merchandise/properties/Tform_properties.h"
#include "merchandise/purchase/Tform_orders.h"
#include "merchandise/stocktake/Tform_inventory_change.h"
#include "merchandise/stocktake/Tform_stock_taking.h"
#include "merchandise/suppliers/Tform_suppliers.h"
#include "merchandise/taxes/Tform_taxes.h"

// The lambdas capture nothing and take the context as their argument, so they can run long after
// this function has returned.
void registerMerchandiseWindows(AppContext& context) {
    WindowRegistry& registry = context.windows();
    // The key is plain text that the compiler can't check against the places that open the window,
    // so a renamed key has to be changed there too. The stated return type gives every factory
    // here the same signature, whatever class it builds.
    registry.registerWindow(QStringLiteral("form_items"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_items(ctx); });
    registry.registerWindow(QStringLiteral("form_suppliers"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_suppliers(ctx); });
    registry.registerWindow(QStringLiteral("form_taxes"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_taxes(ctx); });
    // This window and the filter below are registered as dialogs, the others here as embedded
    // windows.
    registry.registerWindow(QStringLiteral("form_properties"), WindowRegistry::Kind::Dialog,
                            [](AppContext& ctx) -> QWidget* { return new Tform_properties(ctx); });
    registry.registerWindow(QStringLiteral("form_filter"), WindowRegistry::Kind::Dialog,
                            [](AppContext& ctx) -> QWidget* { return new Tform_filter(ctx); });
    registry.registerWindow(QStringLiteral("form_orders"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_orders(ctx); });
    registry.registerWindow(QStringLiteral("form_stock_taking"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_stock_taking(ctx); });
    registry.registerWindow(QStringLiteral("form_inventory_change"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_inventory_change(ctx); });
    registry.registerWindow(QStringLiteral("form_import_item"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_import_item(ctx); });
    registry.registerWindow(QStringLiteral("form_barcodes"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_barcodes(ctx); });
}
