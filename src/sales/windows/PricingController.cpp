/*
 * Turns the cashier's work in the order boxes into sale engine commands. Leaving a box goes
 * through eventFilter to boxLeft, which gives the box's text to the engine and writes back the
 * value the engine then holds; Enter in the promo code box, the total's menu entries and a picked
 * price type call the engine directly. The order values live in the engine, so the controller
 * keeps nothing but its reference to the form.
 */
#include "sales/windows/PricingController.h"

#include "core/app/AppContext.h"
#include "sales/engine/SalesStation.h"
#include "sales/windows/Tform_sales.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

PricingController::PricingController(Tform_sales& form) : QObject(&form), f(form) {
    for (QLineEdit* box : {f.Edit_Discount, f.Edit_Discount_Rate, f.Edit_Total, f.Edit_Point, f.Edit_Shipping,
                           f.Edit_Promo_Code})
        box->installEventFilter(this);
    const std::pair<const char*, std::pair<int, bool>> menu[] = {
        {"MenuItem_MoLing_Yuan", {0, true}}, {"MenuItem_MoLing_JIao", {1, true}},
        {"MenuItem_MoLing_Fen", {2, true}},  {"MenuItem_SiShe_Yuan", {0, false}},
        {"MenuItem_SiShe_Jiao", {1, false}}, {"MenuItem_SiShe_Fen", {2, false}},
    };
    // Each entry carries its decimals and whether to cut: MenuItem_SiShe_Jiao holds {1, false}, so
    // totalMenu(1, false) calls roundTotal with one decimal.
    for (const auto& [name, how] : menu) {
        const auto [decimals, cut] = how;
        connect(f.menuItem(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, decimals, cut] { totalMenu(decimals, cut); });
    }
    connect(f.menuItem(QStringLiteral("MenuItem_HuiFu_JinE")), &QAction::triggered, this,
            &PricingController::MenuItem_HuiFu_JinEClick);
    // ComboBox_Price_TypeSelect: a price type picked by the cashier.
    connect(f.ComboBox_Price_Type, &QComboBox::activated, this, &PricingController::Reprice_Sale_Lines);
}

// The engine gets a callback that fetches an item by its id, the tax mode SalesStation derives
// from the Tax_Mode setting, and whether the rate box is enabled at this moment.
void PricingController::Reprice_Sale_Lines() {
    AppContext& c = f.context();
    const int taxMode = SalesStation(c.db(), c.paths()).repriceTaxMode(c.settings().Tax_Mode);
    f.engine().repriceLines([this](qint64 id) { return f.catalog().byId(id); }, taxMode,
                            f.Edit_Discount_Rate->isEnabled());
    f.Edit_Barcode->setFocus();
}

// Text set by code causes no focus exit, so the engine is called here explicitly. Its outcome is
// not looked at: unlike in boxLeft, a refusal does not bring the focus back to the rate box.
void PricingController::passRate(const QString& rate) {
    f.Edit_Discount_Rate->setText(rate);
    f.engine().leaveRateBox(rate, f.context().prompts());
    f.Edit_Barcode->setFocus();
}

// The exit of a box: the command with what the box holds; a rate the limit refused, or a text
// the box cannot take, sends the focus back to the box left.
void PricingController::boxLeft(QLineEdit* box) {
    SaleEngine& engine = f.engine();
    UserPrompts& prompts = f.context().prompts();
    SaleEngine::BoxExit exit = SaleEngine::BoxExit::Done;
    if (box == f.Edit_Discount)
        exit = engine.leaveDiscountBox(box->text(), prompts);
    else if (box == f.Edit_Discount_Rate)
        exit = engine.leaveRateBox(box->text(), prompts);
    else if (box == f.Edit_Total)
        exit = engine.leaveTotalBox(box->text(), prompts);
    else if (box == f.Edit_Point)
        exit = engine.leavePointsBox(box->text(), prompts);
    else if (box == f.Edit_Shipping)
        exit = engine.leaveShippingBox(box->text(), prompts);
    // The box left shows its value in Money_Format, also when the value did not change.
    const OrderValues& o = engine.order();
    // Points are the fallback of this chain, so a further box watched by eventFilter needs its own
    // branch here and above, or it would show the points.
    const Money shown = box == f.Edit_Discount        ? o.discount
                        : box == f.Edit_Discount_Rate ? o.discountRate
                        : box == f.Edit_Total         ? o.total
                        : box == f.Edit_Shipping      ? o.shipping
                                                      : o.points;
    box->setText(shown.toString(2));
    if (exit == SaleEngine::BoxExit::Refused) {
        // The focus change is still under way here, so the return waits for the event loop. With
        // the box as context, the call is dropped if the box is destroyed first.
        QTimer::singleShot(0, box, [box] {
            box->setFocus();
            box->selectAll();
        });
    }
}

void PricingController::Edit_Promo_CodeKeyPress() {
    const QString code = f.Edit_Promo_Code->text().trimmed();
    f.engine().applyPromoCode(code, f.catalog().promoCodes(code), f.context().prompts());
    f.Edit_Promo_Code->clear();
    f.Edit_Barcode->setFocus();
}

// 抹零取整 and 四舍五入: the total box's value cut or rounded becomes the wanted total.
void PricingController::totalMenu(int decimals, bool cut) {
    const QString total = f.Edit_Total->text();
    if (cut)
        f.engine().cutTotal(total, decimals, f.context().prompts());
    else
        f.engine().roundTotal(total, decimals, f.context().prompts());
    f.Edit_Barcode->setFocus();
}

void PricingController::MenuItem_HuiFu_JinEClick() {
    f.engine().restoreTotal(f.Edit_Total->text(), f.context().prompts());
    f.Edit_Barcode->setFocus();
}

bool PricingController::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::FocusOut && box != f.Edit_Promo_Code) {
        // A dialog or menu taking the focus for a moment is no exit from the box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            boxLeft(box);
    } else if (event->type() == QEvent::KeyPress && box == f.Edit_Promo_Code) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key, Enter the keypad's. Returning true ends the key press here, so
        // neither the box nor the window around it acts on it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit_Promo_CodeKeyPress();
            return true;
        }
    }
    // False lets the box handle the event itself too, a focus exit included, after boxLeft has
    // run.
    return false;
}
