/*
 * Edits one document line in a window and writes it back on OK. setRequest or editLine picks the
 * LineEditTarget, and show fills the boxes from what it starts with; setRequest needs the sale set
 * before it. From then on focus drives the work: inputEntered takes a snapshot of the boxes, and
 * leaveCurrent either writes what LineEditorMath worked out or puts the snapshot back. m_current,
 * Inputs_Accepted and m_rateFrom carry the state between these steps. BitBtn_OKClick checks the
 * numbers and the limit, settles the rate and hands the line to the target.
 */
#include "checkout/dialogs/windows/Tform_edit_sales_item.h"

#include "core/app/AppContext.h"
#include "core/base/NumberHelpers.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/NumberBoxes.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using LineEditorMath::Input;

namespace {

// m_enteredTexts is filled and put back by position in this order: its third text belongs to
// Amount. An input left out here is passed over by the focus handling and by the snapshot.
constexpr Input All_Inputs[] = {Input::Quantity, Input::Price, Input::Amount, Input::DiscountRate,
                                Input::Discount};

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMaxLength(20);
    return e;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QWidget* buddy = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// Locks the box against typing only: setText still works on it, so a value worked out from another
// input can reach it.
void setReadOnlyFace(QLineEdit* box) {
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, box->palette().color(QPalette::Button));
    box->setPalette(p);
}

// The quantity takes digits, "-", "." and the editing keys only.
class QuantityKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString t = static_cast<QKeyEvent*>(event)->text();
        // Keys without a single printable character, such as Backspace, the arrows or Ctrl+V, go
        // through. A paste can therefore bring in other text, which leaveCurrent refuses.
        if (t.size() != 1 || !t.at(0).isPrint())
            return false;
        const QChar c = t.at(0);
        // True swallows the key. Each key is judged alone, so "1-2" can be typed; whether the
        // whole text is a number is decided on leaving the box.
        return !((c >= u'0' && c <= u'9') || c == u'-' || c == u'.');
    }
};

}  // namespace

// The boxes must exist before applyRights locks them, and the limit must be read before show
// copies it into m_rules.
Tform_edit_sales_item::Tform_edit_sales_item(AppContext& context)
    : SaleDialogBase(context, QStringLiteral("form_edit_sales_item"), QStringLiteral("商品编辑")) {
    buildLayout();
    applyRights();
    readDiscountLimit();
}

void Tform_edit_sales_item::buildLayout() {
    Edit_Quantity = edit(this, "Edit_Quantity");
    Edit_Price = edit(this, "Edit_Price");
    Edit_Amount = edit(this, "Edit_Amount");
    Edit_Discount_Rate = edit(this, "Edit_Discount_Rate");
    Edit_Discount = edit(this, "Edit_Discount");
    ComboBox_Salesman = new QComboBox(this);
    ComboBox_Salesman->setObjectName(QStringLiteral("ComboBox_Salesman"));
    ComboBox_Salesman->setEditable(true);
    ComboBox_Salesman->lineEdit()->setMaxLength(255);
    // The buddy serves more than the Alt key: captionOf finds an input's name through it. Label2
    // and Label8 are members because show rewords the one and hides the other for a purchase.
    Label2 = label(this, "Label2", QStringLiteral("售价(&P)"), Edit_Price);
    Label8 = label(this, "Label8", QStringLiteral("当前项销售员(&S)"), ComboBox_Salesman);
    std::tie(BitBtn_OK, BitBtn_Cancel) = InputHelpers::Make_Ok_Cancel_Buttons(this);
    BitBtn_OK->setText(QStringLiteral("确定(Enter)"));
    BitBtn_Cancel->setText(QStringLiteral("取消(Esc)"));

    auto* grid = new QGridLayout;
    grid->addWidget(label(this, "Label1", QStringLiteral("数量(&Q)"), Edit_Quantity), 0, 0);
    grid->addWidget(label(this, "Label3", QStringLiteral("金额(&A)"), Edit_Amount), 0, 4);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(Edit_Quantity, 1, 0);
    grid->addWidget(label(this, "Label6", QStringLiteral("X")), 1, 1);
    grid->addWidget(Edit_Price, 1, 2);
    grid->addWidget(label(this, "Label7", QStringLiteral("=")), 1, 3);
    grid->addWidget(Edit_Amount, 1, 4);
    grid->addWidget(label(this, "Label4", QStringLiteral("折扣率%(&D)"), Edit_Discount_Rate), 2, 0);
    grid->addWidget(label(this, "Label5", QStringLiteral("折扣金额(&V)"), Edit_Discount), 2, 2);
    grid->addWidget(Edit_Discount_Rate, 3, 0);
    grid->addWidget(Edit_Discount, 3, 2);
    grid->addWidget(Label8, 4, 0, 1, 3);
    grid->addWidget(ComboBox_Salesman, 5, 0, 1, 3);
    QHBoxLayout* buttons = InputHelpers::Ok_Cancel_Row(BitBtn_OK, BitBtn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    setTabOrder(Edit_Quantity, Edit_Price);
    setTabOrder(Edit_Price, Edit_Amount);
    setTabOrder(Edit_Amount, Edit_Discount_Rate);
    setTabOrder(Edit_Discount_Rate, Edit_Discount);
    setTabOrder(Edit_Discount, ComboBox_Salesman);
    setTabOrder(ComboBox_Salesman, BitBtn_OK);
    setTabOrder(BitBtn_OK, BitBtn_Cancel);
    InputHelpers::Install_Input_Colors(this);
    Edit_Quantity->installEventFilter(new QuantityKeys(this));
    NumberBoxes::Name(Edit_Quantity, QStringLiteral("数量"));
    for (QLineEdit* e : {Edit_Price, Edit_Amount, Edit_Discount_Rate, Edit_Discount})
        InputHelpers::Install_Numeric_Key_Filter(e);
    resize(515, 296);
    // The layout's own size, but at least 515 by 240: a hint of 480 x 260 gives 515 x 260.
    setFixedSize(sizeHint().expandedTo(QSize(515, 240)));

    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_edit_sales_item::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, [this] {
        // With no current input, a focus-out during closing finds nothing to leave, so a cancelled
        // edit raises no question or refusal.
        m_current.reset();
        reject();
    });
}

// Price and amount share one right, discount rate and discount amount another, and the quantity
// has its own. A missing right locks its boxes and leaves the others open.
void Tform_edit_sales_item::applyRights() {
    Rights& rights = m_context.rights();
    if (!rights.Has_Right(QStringLiteral("Q_XIU_GAI_JIA_GE"))) {
        setReadOnlyFace(Edit_Price);
        setReadOnlyFace(Edit_Amount);
    }
    if (!rights.Has_Right(QStringLiteral("Q_XIU_GAI_ZHE_KOU"))) {
        setReadOnlyFace(Edit_Discount_Rate);
        setReadOnlyFace(Edit_Discount);
    }
    if (!rights.Has_Right(QStringLiteral("Q_XIU_GAI_SHU_LIANG")))
        setReadOnlyFace(Edit_Quantity);
}

// The employee's limit when exactly one employee has the code; none (0) otherwise, and for a
// limit that is not set.
void Tform_edit_sales_item::readDiscountLimit() {
    guarded(QStringLiteral("读取员工折扣限制失败。"), [this] {
        // Both sides are upper-cased, so codes differing only in case match together: "a1" and
        // "A1" in the table give two rows, which counts as no limit.
        const QList<QVariantList> rows = m_context.db().rows(
            QStringLiteral("SELECT ZHE_KOU_LV FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?)"),
            {m_context.session().Current_User_Code});
        Discount_Limit = rows.size() == 1 ? toMoney(rows.first().value(0)) : Money();
    });
}

void Tform_edit_sales_item::setTarget(SaleDocument& sale) {
    takeSale(sale);
}

void Tform_edit_sales_item::setRequest(const LineEditRequest& request) {
    if (!request.caption.isEmpty())
        setWindowTitle(request.caption);
    // Only the open sale's lines are written here; another name leaves OK without effect.
    if (!m_sale || request.targetName.toLower() != u"memdataset_sales")
        return;
    m_target = std::make_unique<SaleLineEditTarget>(*m_sale, request.row);
    std::optional<LineEditStart> start = m_target->start();
    if (!start)
        return;
    // The line's own values come first and the request is laid over them, so the opening price and
    // rate kept by show are taken after the request.
    Take_Request(*start, request);
    show(*start, request.focus);
}

// Takes ownership of the target, which must not be null: start() is called on it at once. Neither
// the open sale nor a target name is needed on this path.
void Tform_edit_sales_item::editLine(std::unique_ptr<LineEditTarget> target, EditFocus focus) {
    m_target = std::move(target);
    if (const std::optional<LineEditStart> start = m_target->start())
        show(*start, focus);
}

// Fills the boxes and the rules but does not open the window, although it hides QWidget::show by
// name. The focus asked for is only stored; showEvent applies it, so this has to run before the
// dialog opens.
void Tform_edit_sales_item::show(const LineEditStart& start, EditFocus focus) {
    m_focus = focus;
    Edit_Quantity->setText(start.quantity.toString(2));
    Edit_Price->setText(start.price.toString(2));
    Edit_Amount->setText(start.amount.toString(2));
    Edit_Discount_Rate->setText(start.rate.toString(2));
    Edit_Discount->setText(start.discount.toString(2));
    ComboBox_Salesman->clear();
    ComboBox_Salesman->addItems(start.salesmen);
    // A salesman missing from the list gives index -1, which empties the edit text. Setting the
    // text afterwards keeps such a name on the line.
    ComboBox_Salesman->setCurrentIndex(ComboBox_Salesman->findText(start.salesman));
    ComboBox_Salesman->setEditText(start.salesman);
    m_rules.listPrice = start.listPrice;
    m_rules.discountType = m_context.settings().Discount_Type;
    m_rules.roundingMode = m_context.settings().Discount_Rounding_Mode;
    m_rules.discountLimit = Discount_Limit;
    m_openingPrice = start.price;
    // The box has the rate to two decimals only; this keeps it as it came, for a line whose rate
    // nothing has changed.
    m_openingRate = start.rate;
    m_rateFrom = RateFrom::Line;
    m_purchase = start.purchase;
    if (start.purchase) {
        Label2->setText(QStringLiteral("进价(&P)"));
        ComboBox_Salesman->hide();
        Label8->hide();
    }
    // A blank or unreadable id becomes 0 and leaves every box enabled. With -1 only the quantity
    // stays open, with -2 none of the five, and with -3 the quantity again.
    const qint64 id = start.itemId.trimmed().toLongLong();
    if (id <= -1) {
        for (QLineEdit* e : {Edit_Price, Edit_Amount, Edit_Discount_Rate, Edit_Discount})
            e->setEnabled(false);
    }
    if (id == -2)
        Edit_Quantity->setEnabled(false);
}

void Tform_edit_sales_item::showEvent(QShowEvent* event) {
    SaleDialogBase::showEvent(event);
    // The salesman is not one of the five inputs, so m_current stays empty and Enter goes straight
    // on to OK.
    if (m_focus == EditFocus::Salesman) {
        ComboBox_Salesman->setFocus();
        return;
    }
    static constexpr std::pair<EditFocus, Input> focusInputs[] = {
        {EditFocus::Quantity, Input::Quantity},
        {EditFocus::Price, Input::Price},
        {EditFocus::Amount, Input::Amount},
        {EditFocus::DiscountRate, Input::DiscountRate},
        {EditFocus::Discount, Input::Discount}};
    for (const auto& [focus, which] : focusInputs) {
        if (focus == m_focus && input(which)->isEnabled()) {
            input(which)->setFocus();
            // Called directly because the focus event of a window just opening can carry the
            // active-window reason, which eventFilter skips. If the event did count, m_current
            // already matches and no second snapshot is taken.
            inputEntered(which);
        }
    }
}

QLineEdit* Tform_edit_sales_item::input(Input which) const {
    switch (which) {
        case Input::Quantity:
            return Edit_Quantity;
        case Input::Price:
            return Edit_Price;
        case Input::Amount:
            return Edit_Amount;
        case Input::DiscountRate:
            return Edit_Discount_Rate;
        case Input::Discount:
            return Edit_Discount;
    }
    return Edit_Quantity;
}

// Nothing for widgets outside the five, such as the salesman box and the buttons; eventFilter
// relies on that to ignore them.
std::optional<Input> Tform_edit_sales_item::inputOf(const QObject* w) const {
    for (Input which : All_Inputs) {
        if (input(which) == w)
            return which;
    }
    return std::nullopt;
}

// The caption of the label naming `box` ("进价" when the editor edits a purchase line).
QString Tform_edit_sales_item::captionOf(const QLineEdit* box) const {
    for (const QLabel* l : findChildren<QLabel*>()) {
        if (l->buddy() == box)
            return Caption_Of_Label(l->text());
    }
    return QString();
}

// Unreadable text comes out as zero here, so callers check the text first where that matters.
LineEditorMath::Values Tform_edit_sales_item::values() const {
    using NumberBoxes::Value_Or_Zero;
    return {Value_Or_Zero(Edit_Quantity), Value_Or_Zero(Edit_Price), Value_Or_Zero(Edit_Amount),
            Value_Or_Zero(Edit_Discount_Rate), Value_Or_Zero(Edit_Discount)};
}

// Starts an edit: the value, the five texts and the origin of the rate are kept together, so that
// a refusal can undo all of them.
void Tform_edit_sales_item::inputEntered(Input which) {
    QLineEdit* e = input(which);
    e->selectAll();
    m_current = which;
    m_entered = NumberBoxes::Value_Or_Zero(e);
    m_enteredRateFrom = m_rateFrom;
    m_enteredTexts.clear();
    for (Input each : All_Inputs)
        m_enteredTexts << input(each)->text();
    // A fresh entry clears an earlier refusal. An entry made by leaveCurrent giving the focus back
    // must not, or previewKey would find the flag true right after the refusal and press OK.
    if (!m_refocusing)
        Inputs_Accepted = true;
}

void Tform_edit_sales_item::leaveCurrent() {
    if (!m_current)
        return;
    const Input which = *m_current;
    // Cleared before anything else, so that a focus-out caused by a prompt, or by previewKey
    // moving to the OK button, does not run the same exit twice.
    m_current.reset();
    LineEditorMath::Exit exit;
    if (QLineEdit* box = input(which); !NumberBoxes::Is_Blank(box) && !NumberBoxes::Value(box)) {
        // A text that reads as no number (a pasted one) is refused: no other input is worked
        // out from it as 0, and the line stays as it was.
        exit.refusal = Not_A_Number_Text(captionOf(box));
        exit.accepted = false;
        exit.refocus = true;
        exit.selectText = true;
    } else {
        // The question (Yes changes the price, No the quantity) is passed as a callable and
        // appears only if Leave calls it.
        exit = LineEditorMath::Leave(which, values(), m_entered, m_rules, [this] {
            return m_context.prompts().question(QStringLiteral("点是变售价，点否变数量？"),
                                                QStringLiteral("确认"));
        });
    }
    const std::pair<const std::optional<QString>*, QLineEdit*> writes[] = {{&exit.quantity, Edit_Quantity},
                                                                           {&exit.price, Edit_Price},
                                                                           {&exit.amount, Edit_Amount},
                                                                           {&exit.rate, Edit_Discount_Rate},
                                                                           {&exit.discount, Edit_Discount}};
    if (exit.refusal.isEmpty()) {
        // An unset text means the exit has nothing to say about that box, which keeps what it
        // shows.
        for (const auto& [text, box] : writes) {
            if (*text)
                box->setText(**text);
        }
        // An exit that gives no rate leaves the origin alone, so a line whose rate was never
        // worked out still counts as RateFrom::Line at OK.
        if (exit.rate)
            m_rateFrom = which == Input::DiscountRate ? RateFrom::Typed : RateFrom::Worked;
    } else {
        // A refused value leaves the line as it was: no price or amount stays in its box with
        // the discount gone from the others.
        for (int i = 0; i < int(m_enteredTexts.size()); ++i)
            input(All_Inputs[i])->setText(m_enteredTexts.at(i));
        m_rateFrom = m_enteredRateFrom;
    }
    // Unset means no verdict: the flag then keeps its value.
    if (exit.accepted)
        Inputs_Accepted = *exit.accepted;
    // Shown after the boxes are back, so the old values stand behind the message.
    if (!exit.refusal.isEmpty())
        m_context.prompts().message(exit.refusal);
    if (exit.refocus) {
        // After Enter the box may still have the focus, and setFocus then sends no event; the
        // direct inputEntered takes the new snapshot in either case. The flag covers both ways in.
        m_refocusing = true;
        input(which)->setFocus();
        inputEntered(which);
        if (!exit.selectText)
            input(which)->deselect();
        m_refocusing = false;
    }
}

bool Tform_edit_sales_item::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto which = inputOf(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching windows or opening a context menu is not leaving the input. If coming back
        // counted as an entry, a half-typed text would replace the snapshot a refusal has to
        // restore.
        const bool moved = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (which && moved) {
            if (event->type() == QEvent::FocusIn && !(m_current == which))
                inputEntered(*which);
            else if (event->type() == QEvent::FocusOut && m_current == which)
                leaveCurrent();
        }
    }
    return SaleDialogBase::eventFilter(watched, event);
}

bool Tform_edit_sales_item::previewKey(QKeyEvent* event) {
    // Enter is handled below, so buttonKeys gets no OK button, only Cancel.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return buttonKeys(event, nullptr, BitBtn_Cancel);
    // Leaving the input may refuse its value and give it the focus again.
    leaveCurrent();
    // After a refusal the dialog stays open, with the key still consumed.
    if (Inputs_Accepted) {
        BitBtn_OK->setFocus();
        BitBtn_OK->click();
    }
    return true;
}

void Tform_edit_sales_item::BitBtn_OKClick() {
    // There is no target when setRequest turned the request down.
    if (!Inputs_Accepted || !m_target)
        return;
    if (!numbersValid({{Edit_Quantity, u"数量"},
                       {Edit_Price, u"售价"},
                       {Edit_Amount, u"金额"},
                       {Edit_Discount_Rate, u"折扣率"},
                       {Edit_Discount, u"折扣金额"}}))
        return;
    // Read only after numbersValid, because values() would turn an unreadable text into 0.
    LineEditorMath::Values v = values();
    // A typed rate was held to the limit as typed; the price the till's rounding gives it is
    // the shop's. Any other lower price is held to the rate it really takes.
    if (const QString refusal = LineEditorMath::Price_Refusal(v, m_openingPrice, m_rules);
        !m_purchase && m_rateFrom != RateFrom::Typed && !refusal.isEmpty()) {
        // Nothing has been written yet. Moving to the price box counts as a fresh entry, so the
        // cashier can correct it and press OK again.
        m_context.prompts().message(refusal);
        Edit_Price->setFocus();
        return;
    }
    // The line keeps the rate it really takes: its own when the editor worked nothing out, the
    // typed one, or the one its price, amount and discount give.
    switch (m_rateFrom) {
        case RateFrom::Line:
            // The box's two-decimal text is passed over for the rate the line came with.
            v.rate = m_openingRate;
            break;
        case RateFrom::Typed:
            break;
        case RateFrom::Worked:
            v.rate = LineEditorMath::Written_Rate(v, m_rules);
            break;
    }
    // The salesman goes along as the text in the box, listed or not, and also when a purchase has
    // hidden it.
    m_target->apply({v.quantity, v.price, v.amount, v.rate, v.discount, ComboBox_Salesman->currentText()});
    accept();
}
