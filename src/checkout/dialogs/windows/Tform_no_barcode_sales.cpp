/*
 * Collects one manually typed line and adds it to the open sale, once or repeatedly. Focus events
 * record the entered box in m_current, and leaveCurrent then brings price, quantity and amount
 * into step. addLine leaves the current box, checks the numbers, passes the inputs to
 * Add_Manual_Line, and either closes or calls resetForNext. setTarget has to come first: without a
 * sale nothing is added.
 */
#include "checkout/dialogs/windows/Tform_no_barcode_sales.h"

#include "checkout/dialogs/logic/LineEditorMath.h"
#include "checkout/dialogs/logic/ManualLine.h"
#include "core/app/AppContext.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/NumberBoxes.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Also the name that is sold: addLine passes the box's text on unchanged, so a name nobody edited
// reaches the line as this text.
const QString Placeholder_Name = QStringLiteral("<无码商品>");

// Cannot tell a bad text from 0, so it is used where readOf or numbersValid has already checked
// the box, or where the text was just set.
Money valueOf(const QLineEdit* e) {
    return NumberBoxes::Value_Or_Zero(e);
}

// The input's number, a blank input 0; nothing for a text that is no number.
std::optional<Money> readOf(const QLineEdit* e) {
    return NumberBoxes::Is_Blank(e) ? std::optional<Money>(Money()) : NumberBoxes::Value(e);
}

}  // namespace

Tform_no_barcode_sales::Tform_no_barcode_sales(AppContext& context)
    : SaleDialogBase(context, QStringLiteral("form_no_barcode_sales"), QStringLiteral("无码销售")) {
    buildLayout();
}

void Tform_no_barcode_sales::buildLayout() {
    const auto edit = [this](const char* name, const QString& text) {
        QLineEdit* e = lineEdit(name, 20);
        e->setText(text);
        return e;
    };
    Edit_Item_Name = edit("Edit_Item_Name", Placeholder_Name);
    // Replaces the 20 characters the helper gives each box; the numbers keep that limit.
    Edit_Item_Name->setMaxLength(255);
    Edit_Price = edit("Edit_Price", QStringLiteral("0.00"));
    Edit_Quantity = edit("Edit_Quantity", QStringLiteral("1.00"));
    Edit_Amount = edit("Edit_Amount", QStringLiteral("0.00"));
    Edit_Cost_Price = edit("Edit_Cost_Price", QStringLiteral("0.00"));
    Edit_Ti_Cheng = edit("Edit_Ti_Cheng", QStringLiteral("0.00"));
    for (QLineEdit* e : {Edit_Price, Edit_Quantity, Edit_Amount, Edit_Cost_Price, Edit_Ti_Cheng})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Quantity and amount are not filtered by key; their texts are judged as a whole, by readOf on
    // leaving and by numbersValid on adding.
    for (QLineEdit* e : {Edit_Price, Edit_Cost_Price, Edit_Ti_Cheng})
        InputHelpers::Install_Numeric_Key_Filter(e);
    // The messages name them as adding the line does.
    NumberBoxes::Name(Edit_Price, QStringLiteral("单价"));
    NumberBoxes::Name(Edit_Quantity, QStringLiteral("数量"));
    NumberBoxes::Name(Edit_Amount, QStringLiteral("金额"));
    NumberBoxes::Name(Edit_Cost_Price, QStringLiteral("进价"));
    NumberBoxes::Name(Edit_Ti_Cheng, QStringLiteral("提成"));
    // Ticked and hidden, and not part of the layout. addLine still reads them, so unless other
    // code unticks one, a line takes part in discount, points and commission.
    const auto box = [this](const char* name, const QString& caption) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(true);
        b->hide();
        return b;
    };
    CheckBox_CAN_YU_DA_ZHE = box("CheckBox_CAN_YU_DA_ZHE", QStringLiteral("参与打折"));
    CheckBox_CAN_YU_JI_FEN = box("CheckBox_CAN_YU_JI_FEN", QStringLiteral("参与积分"));
    CheckBox_CAN_YU_TI_CHENG = box("CheckBox_CAN_YU_TI_CHENG", QStringLiteral("参与提成"));
    BitBtn_Ok = button("BitBtn_Ok", QStringLiteral("添加(Enter)"));
    BitBtn_Add_New = button("BitBtn_Add_New", QStringLiteral("继续添加(Insert)"));
    BitBtn_Cancel = button("BitBtn_Cancel", QStringLiteral("关闭(Esc)"));

    // Blue marks the three inputs that leaveCurrent works out from each other.
    const auto blue = [](QLabel* l) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(p);
        return l;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("品名(&N)："), Edit_Item_Name);
    form->addRow(blue(new QLabel(QStringLiteral("单价(&P)："), this)), Edit_Price);
    form->addRow(blue(new QLabel(QStringLiteral("数量(&Q)："), this)), Edit_Quantity);
    form->addRow(blue(new QLabel(QStringLiteral("金额(&A)："), this)), Edit_Amount);
    form->addRow(QStringLiteral("进价(&J)："), Edit_Cost_Price);
    form->addRow(QStringLiteral("提成(&T)："), Edit_Ti_Cheng);
    // QFormLayout sets a buddy only for labels it makes from a string. The three ready-made blue
    // labels need it set here, or Alt+P, Alt+Q and Alt+A would lead nowhere.
    for (int row = 0; row < form->rowCount(); ++row) {
        if (auto* l = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
            l->setBuddy(form->itemAt(row, QFormLayout::FieldRole)->widget());
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_Ok);
    buttons->addWidget(BitBtn_Add_New);
    buttons->addWidget(BitBtn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(371, 235)));
    InputHelpers::Install_Input_Colors(this);
    connect(BitBtn_Ok, &QPushButton::clicked, this, [this] { addLine(false); });
    connect(BitBtn_Add_New, &QPushButton::clicked, this, [this] { addLine(true); });
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tform_no_barcode_sales::showEvent(QShowEvent* event) {
    SaleDialogBase::showEvent(event);
    Edit_Price->setFocus();
    Edit_Price->selectAll();
    // Set by hand, since the focus event of an opening window may carry a reason that eventFilter
    // ignores. Without it, a price typed first would not work out the amount.
    m_current = Edit_Price;
}

bool Tform_no_barcode_sales::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto* e = qobject_cast<QLineEdit*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (e && e->window() == this && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason) {
            if (event->type() == QEvent::FocusIn) {
                m_current = e;
                // Typing then replaces the placeholder at once.
                if (e == Edit_Item_Name)
                    e->selectAll();
            } else if (e == m_current) {
                leaveCurrent();
            }
        }
    }
    return SaleDialogBase::eventFilter(watched, event);
}

bool Tform_no_barcode_sales::previewKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Insert) {
        // click() does not move the focus, so the box being typed in is left by addLine and not by
        // a focus event.
        BitBtn_Add_New->click();
        return true;
    }
    return buttonKeys(event, BitBtn_Ok, BitBtn_Cancel);
}

void Tform_no_barcode_sales::leaveCurrent() {
    QLineEdit* e = m_current;
    // One exit per entry: when addLine has already left the box, the focus-out that follows no
    // longer matches m_current.
    m_current = nullptr;
    if (!e || e == Edit_Item_Name)
        return;
    // A text that is no number stays as it is, for adding the line to refuse, and works out
    // nothing (it is not 0).
    if (!readOf(e))
        return;
    using LineEditorMath::Divide;
    using LineEditorMath::Multiply;
    // Both are read before a box is rewritten to two decimals, so the product uses the text as
    // typed.
    const std::optional<Money> price = readOf(Edit_Price);
    const std::optional<Money> quantity = readOf(Edit_Quantity);
    if (e == Edit_Price || e == Edit_Quantity) {
        e->setText(valueOf(e).toString(2));
        // Price 2.50 and quantity 4 give 10.00. If the other box holds no number, the amount stays
        // as it is.
        if (price && quantity)
            Edit_Amount->setText(Multiply(*price, *quantity).toString(2));
    } else if (e == Edit_Amount) {
        // A typed amount changes the price, not the quantity: 20.00 for 4 gives 5.00. Quantity 0
        // cannot divide, so the price is kept.
        if (price && quantity && !quantity->isZero())
            Edit_Price->setText(Divide(valueOf(Edit_Amount), *quantity).toString(2));
        Edit_Amount->setText(valueOf(Edit_Amount).toString(2));
    } else {
        // Purchase price and commission affect no other box; "3" just becomes "3.00".
        e->setText(valueOf(e).toString(2));
    }
}

void Tform_no_barcode_sales::addLine(bool stayOpen) {
    // The typed value counts: the input with the focus is left first.
    leaveCurrent();
    if (!numbersValid({{Edit_Price, u"单价"},
                       {Edit_Quantity, u"数量"},
                       {Edit_Amount, u"金额"},
                       {Edit_Cost_Price, u"进价"},
                       {Edit_Ti_Cheng, u"提成"}}))
        return;
    // The dialog stays open with its inputs untouched.
    if (!m_sale)
        return;
    // The amount is not handed over. A typed amount counts through the price that leaveCurrent
    // worked out from it.
    ManualLineInputs in;
    in.name = Edit_Item_Name->text();
    in.price = valueOf(Edit_Price);
    in.quantity = valueOf(Edit_Quantity);
    in.costPrice = valueOf(Edit_Cost_Price);
    in.commission = valueOf(Edit_Ti_Cheng);
    in.takesDiscount = CheckBox_CAN_YU_DA_ZHE->isChecked();
    in.takesPoints = CheckBox_CAN_YU_JI_FEN->isChecked();
    in.takesCommission = CheckBox_CAN_YU_TI_CHENG->isChecked();
    Add_Manual_Line(*m_sale, in);
    if (stayOpen)
        resetForNext();
    else
        accept();
}

// Name, price, quantity and amount go back to their opening values; purchase price and commission
// are not touched and carry over to the next line.
void Tform_no_barcode_sales::resetForNext() {
    Edit_Item_Name->setText(Placeholder_Name);
    Edit_Price->setText(QStringLiteral("0.00"));
    Edit_Quantity->setText(QStringLiteral("1.00"));
    Edit_Amount->setText(LineEditorMath::Multiply(valueOf(Edit_Price), valueOf(Edit_Quantity)).toString(2));
    Edit_Price->setFocus();
    Edit_Price->selectAll();
    // After Insert the price box may already have the focus, so no focus event comes, and
    // leaveCurrent has emptied m_current. Setting it here lets the next price work out its amount.
    m_current = Edit_Price;
}
