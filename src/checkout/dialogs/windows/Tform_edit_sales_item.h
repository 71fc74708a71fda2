#pragma once

#include "checkout/dialogs/logic/LineEditTarget.h"
#include "checkout/dialogs/logic/LineEditorMath.h"
#include "checkout/dialogs/windows/SaleDialogBase.h"
#include "sales/windows/SaleDocument.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The sale-line editor (商品编辑): quantity x price = amount, discount rate and amount, and the
// line's salesman. Leaving an input works the others out (LineEditorMath) and checks the
// employee's discount limit: a value the limit refuses puts every input back as it stood when
// that input was entered. OK holds a price below the line's to the limit once more and writes
// the line through its LineEditTarget.
class Tform_edit_sales_item : public SaleDialogBase, public SaleLineEditor {
    Q_OBJECT
    Q_INTERFACES(SaleDialog SaleLineEditor)
public:
    explicit Tform_edit_sales_item(AppContext& context);

    // SaleDialog, SaleLineEditor: a line of the open sale ("memdataset_sales"); the request
    // brings the five inputs, the list price, the salesmen and the focus.
    void setTarget(SaleDocument& sale) override;
    void setRequest(const LineEditRequest& request) override;
    // Another document's line, the inputs from the line.
    void editLine(std::unique_ptr<LineEditTarget> target, EditFocus focus);

    void BitBtn_OKClick();

    QLineEdit* Edit_Quantity = nullptr;
    QLineEdit* Edit_Price = nullptr;
    QLineEdit* Edit_Amount = nullptr;
    QLineEdit* Edit_Discount_Rate = nullptr;
    QLineEdit* Edit_Discount = nullptr;
    QComboBox* ComboBox_Salesman = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* BitBtn_OK = nullptr;
    QPushButton* BitBtn_Cancel = nullptr;

    bool Inputs_Accepted = true;
    Money Discount_Limit;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool previewKey(QKeyEvent* event) override;

private:
    void buildLayout();
    void applyRights();
    void readDiscountLimit();
    QLineEdit* input(LineEditorMath::Input which) const;
    std::optional<LineEditorMath::Input> inputOf(const QObject* w) const;
    LineEditorMath::Values values() const;
    QString captionOf(const QLineEdit* box) const;
    void inputEntered(LineEditorMath::Input which);
    // The exit of the input that has the focus; runs once per entering.
    void leaveCurrent();

    std::unique_ptr<LineEditTarget> m_target;
    LineEditorMath::Rules m_rules;
    void show(const LineEditStart& start, EditFocus focus);

    EditFocus m_focus = EditFocus::Quantity;
    std::optional<LineEditorMath::Input> m_current;  // the input entered and not yet left
    Money m_entered;                                 // its value when entered
    QStringList m_enteredTexts;                      // the five inputs' texts then
    bool m_refocusing = false;                       // a refused exit gives the focus back
    Money m_openingPrice;                            // the line's price when the editor opened
    Money m_openingRate;                             // the line's rate then, as the line holds it
    // Where the rate input's value comes from: the line as it was, the cashier's typing, or an
    // exit that worked it out from a price, an amount or a discount.
    enum class RateFrom { Line, Typed, Worked };
    RateFrom m_rateFrom = RateFrom::Line;
    RateFrom m_enteredRateFrom = RateFrom::Line;  // as it was when the current input was entered
    bool m_purchase = false;                      // a purchase line: no discount limit at OK
};
