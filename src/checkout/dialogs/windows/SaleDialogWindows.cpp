/*
 * Ties each sale dialog's window name to a factory, so that the registry can create a dialog by
 * name without knowing its class.
 */
#include "checkout/dialogs/windows/SaleDialogWindows.h"

#include "checkout/dialogs/windows/Tform_add_member.h"
#include "checkout/dialogs/windows/Tform_edit_sales_item.h"
#include "checkout/dialogs/windows/Tform_no_barcode_sales.h"
#include "checkout/dialogs/windows/Tform_select_item.h"
#include "checkout/dialogs/windows/Tform_select_member.h"
#include "checkout/dialogs/windows/Tform_select_member_card.h"
#include "checkout/dialogs/windows/Tform_select_salesman.h"
#include "checkout/dialogs/windows/Tform_shipping_information.h"
#include "core/app/AppContext.h"

namespace {

// The lambda is instantiated per dialog type, so a type needs a constructor that takes just the
// AppContext. It creates the dialog from the context passed in at the call and captures nothing;
// registering builds no dialog itself. The name is the registry key and has to be distinct for
// each dialog.
template <class Dialog>
void add(AppContext& context, const char* name) {
    context.windows().registerWindow(QString::fromLatin1(name), WindowRegistry::Kind::Dialog,
                                     [](AppContext& ctx) -> QWidget* { return new Dialog(ctx); });
}

}  // namespace

void registerSaleDialogs(AppContext& context) {
    add<Tform_select_item>(context, "form_select_item");
    add<Tform_edit_sales_item>(context, "form_edit_sales_item");
    add<Tform_select_salesman>(context, "form_select_salesman");
    add<Tform_select_member>(context, "form_select_member");
    add<Tform_select_member_card>(context, "form_select_member_card");
    add<Tform_no_barcode_sales>(context, "form_no_barcode_sales");
    add<Tform_add_member>(context, "form_add_member");
    add<Tform_shipping_information>(context, "form_shipping_information");
}
