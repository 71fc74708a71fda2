#pragma once

#include <QObject>

class Tform_sales;
class QLineEdit;

// The order boxes' own commands in the sales window: leaving the discount, rate, total,
// points and shipping boxes, the total's rounding menu (抹零 / 四舍五入 / 恢复原始金额), the promo code box
// and the price type. Each calls one order command of the sale engine; the boxes then show what the engine
// holds.
class PricingController : public QObject {
    Q_OBJECT
public:
    explicit PricingController(Tform_sales& form);

    // Reprice_Sale_Lines: the lines priced again for the price type in the box.
    void Reprice_Sale_Lines();
    // Leaving the rate box with `rate` written into it (the member's rate, or the neutral rate
    // when the member leaves); the focus ends in the barcode box.
    void passRate(const QString& rate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void boxLeft(QLineEdit* box);
    void Edit_Promo_CodeKeyPress();
    void totalMenu(int decimals, bool cut);
    void MenuItem_HuiFu_JinEClick();

    Tform_sales& f;
};
