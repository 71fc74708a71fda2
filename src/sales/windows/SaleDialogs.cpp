/*
 * Opens the sale dialogs by registered name, one of each name at a time. Open creates the widget,
 * gives it the sale, lets the caller prepare it and then shows it; the line editor and the member
 * picker are Open with their own preparation.
 */
#include "sales/windows/SaleDialogs.h"

#include "core/app/AppContext.h"
#include "sales/engine/SaleEngine.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace SaleDialogs {

bool Open(SaleDocument& sale, AppContext& context, const QString& name,
          const std::function<void(QWidget*)>& prepare) {
    WindowRegistry& registry = context.windows();
    if (registry.find(name))
        return false;
    QPointer<QWidget> w = registry.create(name, context);
    if (!w)
        return false;
    if (auto* dialog = qobject_cast<SaleDialog*>(w.data()))
        dialog->setTarget(sale);
    if (prepare)
        prepare(w);
    // A dialog that finished its work while being prepared has closed itself: it lost its
    // delete-on-close mark and waits for deletion.
    if (!w || !w->testAttribute(Qt::WA_DeleteOnClose))
        return true;
    if (auto* dialog = qobject_cast<QDialog*>(w.data())) {
        dialog->exec();
        // QDialog::exec itself deletes a dialog marked delete-on-close, so w is normally null by
        // now; the QPointer notices this where a plain pointer would dangle.
        if (w)
            w->close();
    } else {
        w->show();
    }
    return true;
}

bool Open_Line_Editor(SaleDocument& sale, AppContext& context, SaleLineEditor::Focus focus,
                      const QString& caption) {
    SaleEngine& engine = sale.engine();
    if (engine.locked() || engine.lines().isEmpty() || engine.lines().current() < 0)
        return false;
    return Open(sale, context, QStringLiteral("form_edit_sales_item"), [&](QWidget* w) {
        if (!caption.isEmpty())
            w->setWindowTitle(caption);
        if (auto* editor = qobject_cast<SaleLineEditor*>(w))
            editor->editCurrentLine(focus);
    });
}

// Without runSearch the search text is ignored. A search that settles the choice at once may close
// the picker while it is being prepared; Open then returns true without showing it.
bool Open_Member_Picker(SaleDocument& sale, AppContext& context, const QString& search, bool runSearch) {
    return Open(sale, context, QStringLiteral("form_select_member"), [&](QWidget* w) {
        if (auto* picker = qobject_cast<MemberPicker*>(w); picker && runSearch)
            picker->search(search);
    });
}

}  // namespace SaleDialogs
