/*
 * Binds three history specs to the common list frame and makes them, along with the two hand-over
 * windows, available by name. The constructors add nothing of their own: what differs between the
 * lists is the spec each passes to HistoryListFrame. Registration hands over factory functions,
 * not windows.
 */
#include "statistics/history/windows/HistoryWindows.h"

#include "core/app/AppContext.h"
#include "statistics/history/windows/Tform_hand_over.h"
#include "statistics/history/windows/Tform_handovers.h"

// The frame keeps a reference to the spec, so the object returned here must outlive the window.
Tform_item_records::Tform_item_records(AppContext& context, QWidget* parent)
    : HistoryListFrame(context, HistoryList::Item_Records(), parent) {}

Tform_supplier_records::Tform_supplier_records(AppContext& context, QWidget* parent)
    : HistoryListFrame(context, HistoryList::Supplier_Records(), parent) {}

Tform_employee_records::Tform_employee_records(AppContext& context, QWidget* parent)
    : HistoryListFrame(context, HistoryList::Employee_Records(), parent) {}

void registerHistoryWindows(AppContext& context) {
    using Kind = WindowRegistry::Kind;
    WindowRegistry& windows = context.windows();
    windows.registerWindow(QStringLiteral("form_item_records"), Kind::Embedded,
                           [](AppContext& ctx) -> QWidget* { return new Tform_item_records(ctx); });
    windows.registerWindow(QStringLiteral("form_supplier_records"), Kind::Embedded,
                           [](AppContext& ctx) -> QWidget* { return new Tform_supplier_records(ctx); });
    windows.registerWindow(QStringLiteral("form_employee_records"), Kind::Embedded,
                           [](AppContext& ctx) -> QWidget* { return new Tform_employee_records(ctx); });
    // Tform_hand_over looks the records window up under this same name to refresh it, so the two
    // strings must stay equal.
    windows.registerWindow(QStringLiteral("form_handovers"), Kind::Embedded,
                           [](AppContext& ctx) -> QWidget* { return new Tform_handovers(ctx); });
    windows.registerWindow(QStringLiteral("form_hand_over"), Kind::Dialog,
                           [](AppContext& ctx) -> QWidget* { return new Tform_hand_over(ctx); });
}
