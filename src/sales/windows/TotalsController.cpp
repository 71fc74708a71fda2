/*
 * Keeps the order boxes in step with the sale engine and gives them their hints, selection and key
 * handling. Each changed signal of the engine runs showOrder, which brings the boxes up to the
 * order values; a new text in the total box goes on to the customer display within that same call.
 * In the other direction the event filter applies no amounts itself: Enter moves the focus to the
 * barcode box, and PricingController deals with the box that was left. The form must have its
 * engine and boxes built before this controller is constructed.
 */
#include "sales/windows/TotalsController.h"

#include "core/app/AppContext.h"
#include "core/base/NumberHelpers.h"
#include "core/windows/HoverHints.h"
#include "core/windows/InputHelpers.h"
#include "sales/windows/Tform_sales.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

bool isEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

}  // namespace

TotalsController::TotalsController(Tform_sales& form) : QObject(&form), f(form) {
    const std::pair<QLineEdit*, const char*> help[] = {
        {f.Edit_Discount, "在此处修改整单商品折扣金额，输入后按回车键确认。快捷切入键：Alt+V。"},
        {f.Edit_Discount_Rate, "在此处修改整单商品折扣率，输入后按回车键确认。快捷切入键：Alt+D。"},
        {f.Edit_Point, "在此处修改所售商品会员积分，按回车键确认。快速切入键：Alt+O。"},
        {f.Edit_Promo_Code, "在此处输入或扫描优惠码，按回车键确认。快速切入键：Alt+P。"},
        {f.Edit_Quantity, "此处显示当前所售商品总数量。"},
        {f.Edit_Shipping, "在此处修改所售商品运费，按回车键确认。快速切入键：Alt+I。"},
        {f.Edit_Subtotal, "此处显示当前销售商品原价总金额。"},
        {f.Edit_Tax, "此处显示所售商品税收金额。"},
        {f.Edit_Tax_Rate, "此处显示所售商品销售税率。"},
        {f.Edit_Total, "此处显示本次销售总计应收金额。"},
    };
    for (const auto& [box, text] : help)
        box->setProperty("help", QString::fromUtf8(text));
    // The combo boxes and the date box share this filter, so eventFilter also receives widgets
    // that are no QLineEdit.
    for (QWidget* w : std::initializer_list<QWidget*>{
             f.Edit_Subtotal, f.Edit_Quantity, f.Edit_Discount_Rate, f.Edit_Discount, f.Edit_Shipping,
             f.Edit_Tax_Rate, f.Edit_Tax, f.Edit_Point, f.Edit_Promo_Code, f.ComboBox_Price_Type,
             f.ComboBox_Salesman, f.Edit_Cashier_ID, f.DateEdit1, f.Edit_Total})
        w->installEventFilter(this);
    connect(f.Edit_Total, &QLineEdit::textChanged, this, &TotalsController::Edit_TotalChange);
    // Connecting fills nothing in: the boxes get their first values when the engine next emits
    // changed or showOrder is called.
    connect(&f.engine(), &SaleEngine::changed, this, &TotalsController::showOrder);
}

// An empty box reads as zero here, so a caller that must tell the two apart has to look at the
// text, as showOrder does.
Money TotalsController::boxValue(const QLineEdit* box) {
    return Money::parseOrZero(box->text());
}

void TotalsController::setText(QLineEdit* box, Money value) {
    // An equal text is left alone, which keeps the cursor and selection and emits no textChanged.
    // For the total box this means that an order change with the same total is not sent to the
    // customer display again.
    const QString text = value.toString(2);
    if (box->text() != text)
        box->setText(text);
}

void TotalsController::showOrder() {
    const SaleEngine& engine = f.engine();
    const OrderValues& o = engine.order();
    setText(f.Edit_Quantity, o.quantity);
    setText(f.Edit_Subtotal, o.subtotal);
    // The discount boxes keep what the cashier typed unless the engine changed their value.
    for (const auto& [box, value] :
         {std::pair{f.Edit_Discount_Rate, o.discountRate}, {f.Edit_Discount, o.discount}}) {
        // Compared as amounts, not as text: a typed 5 stays as it is while the engine holds 5.00.
        // An empty box would equal a zero discount, so the second test makes sure that the zero is
        // written.
        if (boxValue(box) != value || box->text().trimmed().isEmpty())
            setText(box, value);
    }
    setText(f.Edit_Tax_Rate, o.taxRate);
    setText(f.Edit_Tax, o.tax);
    setText(f.Edit_Point, o.points);
    // Edit_TotalChange runs inside this call, before the lines below have updated the box's lock
    // and Sale_Has_Lines; it must not depend on either.
    setText(f.Edit_Total, o.total);
    setText(f.Edit_Shipping, o.shipping);
    // The grid's data change: the total box follows the grid's lock.
    f.Edit_Total->setEnabled(!engine.locked());
    f.Sale_Has_Lines = engine.hasOpenLines();
}

// Every change of the total goes to the customer display (lamp 2), unless the payment window
// shows its own amounts.
void TotalsController::Edit_TotalChange() {
    AppContext& c = f.context();
    const StationSettings& s = c.settings();
    // The send function is tested like a setting because it may be unset, and calling it then
    // would fail.
    if (f.Edit_Total->text().trimmed().isEmpty() || !s.Display_Enabled ||
        !c.devices().Send_To_Customer_Display || c.windows().find(QStringLiteral("form_payment")))
        return;
    // Two sends on the same port and bit rate, the total second. A bit rate text that is no number
    // becomes 0 through toInt.
    c.devices().Send_To_Customer_Display(s.Display_Port, QStringLiteral("fff"), -1,
                                         s.Display_Bit_Rate.toInt());
    c.devices().Send_To_Customer_Display(s.Display_Port, f.Edit_Total->text(), 2, s.Display_Bit_Rate.toInt());
}

bool TotalsController::eventFilter(QObject* watched, QEvent* event) {
    // Null for the combo boxes and the date box, so every test on box fails for them; they have to
    // be recognised through watched.
    auto* box = qobject_cast<QLineEdit*>(watched);
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            HoverHints::Follow(
                watched, event, [this](const QString& hint) { f.showHelp(hint); },
                [this] { f.restoreHint(); });
            return false;
        case QEvent::FocusIn:
            // Entering the price type opens its list; leaving closes it.
            if (watched == f.ComboBox_Price_Type &&
                static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
                static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
                QTimer::singleShot(0, f.ComboBox_Price_Type, [this] {
                    // The focus may have moved on before the timer fires, and a list opened then
                    // would drop down over another control's input.
                    if (f.ComboBox_Price_Type->hasFocus())
                        f.ComboBox_Price_Type->showPopup();
                });
            // Deferred until the current event is done: a mouse press that brings the focus also
            // places the cursor, which would undo a selection made right here.
            if (box == f.Edit_Discount || box == f.Edit_Discount_Rate || box == f.Edit_Shipping ||
                box == f.Edit_Point)
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
            return false;
        case QEvent::FocusOut:
            // A dialog or menu taking the focus for a moment is no exit from the box.
            if (const auto reason = static_cast<QFocusEvent*>(event)->reason();
                reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
            // Nor is the focus going into the box's own list as it drops down (the first time
            // the list shows, its view takes the focus with no popup reason).
            if (watched == f.ComboBox_Price_Type && !f.ComboBox_Price_Type->view()->hasFocus())
                f.ComboBox_Price_Type->hidePopup();
            // The discount, rate, total, points and shipping boxes are left through
            // PricingController.
            return false;
        case QEvent::MouseButtonRelease:
            // The press has already cleared the selection made on entry, so it is made again on
            // release. Part of the text selected by dragging is widened to the whole amount too.
            if (box == f.Edit_Discount || box == f.Edit_Discount_Rate || box == f.Edit_Shipping ||
                box == f.Edit_Point)
                box->selectAll();
            return false;
        case QEvent::MouseButtonDblClick:
            // Consumed, because the line edit's own double click would replace this selection with
            // a single word.
            if (box == f.Edit_Total && !box->isReadOnly()) {
                box->selectAll();
                return true;
            }
            return false;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (isEnter(key) && box) {
                // Enter leaves the total box in any state, but the discount boxes only while they
                // can be edited; otherwise the key passes on to the box unconsumed.
                if (box == f.Edit_Total || ((box == f.Edit_Discount_Rate || box == f.Edit_Discount) &&
                                            !box->isReadOnly() && box->isEnabled())) {
                    f.Edit_Barcode->setFocus();
                    return true;
                }
                if (box == f.Edit_Point || box == f.Edit_Shipping) {
                    // Reformatted; a text that is no number stays for the exit to refuse.
                    if (const std::optional<Money> value = Read_Amount_Text(box->text()))
                        setText(box, *value);
                    // Comes after the reformatting because the focus loss is handled within this
                    // call: the exit must already find 5.00 where 5 was typed.
                    f.Edit_Barcode->setFocus();
                    return true;
                }
            }
            // The result decides whether the key is consumed. When it is, an arrow in the date box
            // or a combo box moves the focus and does not change the value.
            if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && watched != f.Edit_Total)
                return InputHelpers::Move_Focus_By_Key(&f, key->key(), false);
            return false;
        }
        default:
            return false;
    }
}
