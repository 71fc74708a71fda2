/*
 * Applies the tender rules to the payment dialog's boxes as focus and text change. bindInputs
 * connects them and needs the boxes and buttons to exist already. From then on eventFilter turns
 * focus changes into enterInput and leaveInput, while a text change of the due or a tender runs
 * inputChanged, which writes the change box and so triggers changeChanged. m_entered names the box
 * whose exit rule is still owed, and m_returningFocus lets focus go back without an entry rule.
 * Tenders_Valid carries the exit rule's verdict to finish, which calls runPendingExitRule before
 * reading it.
 */
#include "checkout/payment/Tform_payment.h"
#include "core/app/AppContext.h"
#include "core/base/NumberHelpers.h"
#include "core/windows/InputHelpers.h"
#include "sales/engine/SaleEngine.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

// The rules of the amount inputs while the cashier types (the tender rules of the logic
// library, applied to the inputs).

namespace {

// Works on a copy of the box's own palette, so its other colour roles keep their values.
void setTextColor(QLineEdit* edit, const QColor& color) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, color);
    edit->setPalette(p);
}

}  // namespace

// Callers use the result without a null check, so a tender added to the enum needs a case here
// before any loop up to Tender_Count reaches it.
QLineEdit* Tform_payment::amountInput(Tender t) const {
    switch (t) {
        case Tender::Cash:
            return Edit_XIAN_JIN_JIN_E;
        case Tender::CreditCard:
            return Edit_XIN_YONG_KA_JIN_E;
        case Tender::DebitCard:
            return Edit_JIE_JI_KA_JIN_E;
        case Tender::Cheque:
            return Edit_ZHI_PIAO_JIN_E;
        case Tender::StoredValue:
            return Edit_CHU_ZHI_KA_JIN_E;
        case Tender::GiftCard:
            return Edit_LI_PIN_KA_JIN_E;
        case Tender::ElectronicAccount:
            return Edit_DIAN_ZI_ZHANG_HU_JIN_E;
    }
    return nullptr;
}

// The due and the seven tenders (the inputs whose change recomputes the change).
QList<QLineEdit*> Tform_payment::moneyInputs() const {
    QList<QLineEdit*> inputs = {Edit_YING_SHOU_JIN_E};
    // The cast needs the Tender values to run from 0 to Tender_Count - 1 without gaps; the other
    // loops over tenders rely on this too.
    for (int i = 0; i < Tender_Count; ++i)
        inputs << amountInput(Tender(i));
    return inputs;
}

// Amounts are passed on exactly as typed, so that a refused one can be shown again unchanged; only
// the card, cheque and account numbers are trimmed.
PaymentTexts Tform_payment::texts() const {
    PaymentTexts t;
    t.due = Edit_YING_SHOU_JIN_E->text();
    for (int i = 0; i < Tender_Count; ++i)
        t.tenders[std::size_t(i)] = amountInput(Tender(i))->text();
    t.change = Edit_ZHAO_LING_JIN_E->text();
    t.XIN_YONG_KA_HAO = Edit_XIN_YONG_KA_HAO->text().trimmed();
    t.JIE_JI_KA_HAO = Edit_JIE_JI_KA_HAO->text().trimmed();
    t.ZHI_PIAO_HAO = Edit_ZHI_PIAO_HAO->text().trimmed();
    t.LI_PIN_KA_HAO = Edit_LI_PIN_KA_HAO->text().trimmed();
    t.CHU_ZHI_KA_HAO = Edit_CHU_ZHI_KA_HAO->text().trimmed();
    t.DIAN_ZI_ZHANG_HU_HAO = Edit_DIAN_ZI_ZHANG_HU_HAO->text().trimmed();
    return t;
}

// On a bound box a text that differs also emits textChanged, so amounts set by code recompute the
// change just like typed ones.
void Tform_payment::setAmount(QLineEdit* edit, Money value) {
    edit->setText(value.toString(2));
}

// The due is left alone. Boxes are zeroed one by one, and each one whose text differs runs
// inputChanged, so the change passes through intermediate values.
void Tform_payment::zeroTenders(bool cashToo) {
    for (int i = 0; i < Tender_Count; ++i) {
        if (cashToo || Tender(i) != Tender::Cash)
            setAmount(amountInput(Tender(i)), Money());
    }
}

const SaleMember* Tform_payment::saleMember() const {
    if (!m_sale)
        return nullptr;
    // memberAtSale decides whether the member counts for this sale, but its result may point into
    // this local copy. The address returned is therefore that of the engine's own member, good
    // only while the engine keeps it.
    CheckoutSale probe;
    probe.header = m_sale->engine().header();
    probe.member = m_sale->engine().member();
    const SaleMember* m = probe.memberAtSale();
    return m ? &*m_sale->engine().member() : nullptr;
}

// Blanking the number box is enough to make a card found earlier stop counting, although
// m_giftCard still holds it.
std::optional<Money> Tform_payment::giftCardBalance() const {
    if (!m_giftCard || Edit_LI_PIN_KA_HAO->text().trimmed().isEmpty())
        return std::nullopt;
    return m_giftCard->balance;
}

// memberBalance stays unset without a member at the sale, which differs from a member whose
// balance is 0.
StoredValueContext Tform_payment::storedValueContext() const {
    StoredValueContext c;
    c.saleMode = m_type == BusinessType::Sale;
    if (const SaleMember* m = saleMember()) {
        c.memberBalance = Money::fromDouble(m->row.value(QStringLiteral("JIN_E")).toDouble());
        if (m->stopped)
            c.stoppedText = Stopped_Member_Text(m->cardNumber);
    }
    c.overdraft = m_context.settings().Allow_Member_Overdraft;
    return c;
}

void Tform_payment::sendToDisplay(const QString& text, int mode) {
    const StationSettings& s = m_context.settings();
    if (!s.Display_Enabled || !m_context.devices().Send_To_Customer_Display)
        return;
    m_context.devices().Send_To_Customer_Display(s.Display_Port, text, mode, s.Display_Bit_Rate.toInt());
}

// The change rule of the due and the tenders: the change, the customer display and the stored
// value's colour. A scanner's keys never reach a tender box: the keyboard rules keep them out
// of every amount box (a person's fast keys rolling into each other type).
void Tform_payment::inputChanged(QLineEdit* edit) {
    const PaymentAmounts a = amounts();
    const Money change = a.change();
    // If the text differs, changeChanged runs inside this call, so the credit button is up to date
    // before the colour is set.
    Edit_ZHAO_LING_JIN_E->setText(change.toString(2));
    switch (Change_Color(change)) {
        case ChangeColor::Black:
            setTextColor(Edit_ZHAO_LING_JIN_E, Qt::black);
            break;
        case ChangeColor::Blue:
            setTextColor(Edit_ZHAO_LING_JIN_E, Qt::blue);
            break;
        case ChangeColor::Green:
            setTextColor(Edit_ZHAO_LING_JIN_E, QColor(0x00, 0x80, 0x00));
            break;
    }
    // An emptied box has already updated the change, but sends nothing to the customer display.
    if (edit->text().trimmed().isEmpty())
        return;
    sendToDisplay(QStringLiteral("fff"), -1);
    sendToDisplay(a.received().toString(2), 3);
    // With a balance of 30.00, typing 50.00 turns the text red, while exactly 30.00 keeps the
    // dialog's normal text colour.
    if (edit == Edit_CHU_ZHI_KA_JIN_E) {
        const StoredValueContext c = storedValueContext();
        if (c.saleMode && c.memberBalance)
            setTextColor(
                edit, a[Tender::StoredValue] > *c.memberBalance ? Qt::red : palette().color(QPalette::Text));
    }
}

// The change input's rule: the credit-sale button while a positive due is not fully paid.
void Tform_payment::changeChanged() {
    // Without permission for credit the button's visibility is not touched here, yet the cancel
    // button is still placed.
    if (m_creditAllowed) {
        const PaymentAmounts a = amounts();
        BitBtn_Debt->setVisible(Credit_Button_Shown(a.due, Read_Amount(Edit_ZHAO_LING_JIN_E->text())));
    }
    placeCancelButton();
}

// Asks isVisibleTo rather than isVisible, so the answer also holds before the dialog is shown.
// With the credit button hidden, an OK button at y 300 and 40 high puts cancel at 320.
void Tform_payment::placeCancelButton() {
    const int top =
        BitBtn_Debt->isVisibleTo(this) ? BitBtn_Print_Order->y() : BitBtn_OK->y() + BitBtn_OK->height() / 2;
    BitBtn_Cancel->move(BitBtn_Cancel->x(), top);
}

void Tform_payment::enterInput(QLineEdit* edit) {
    m_entered = edit;
    // Focus put back by keepFocus stops here: the entry rules below could overwrite the amount the
    // cashier has to correct.
    if (m_returningFocus)
        return;
    // Taken before any box is changed, so the rules judge the amounts the cashier saw on entering,
    // not those left after zeroing.
    const PaymentAmounts onEntry = amounts();
    edit->selectAll();
    if (edit == Edit_CHU_ZHI_KA_JIN_E) {
        Tenders_Valid = true;
        InputHelpers::Set_Enter_Color(edit, InputHelpers::Focus_Color());
        const StoredValueEntry e = Stored_Value_Entry(onEntry, storedValueContext());
        edit->setReadOnly(!e.editable);
        // Zeroing includes this box, so it has to come before the two fills; if both fills apply,
        // the explicit amount wins over the copied due.
        if (e.zeroAll)
            zeroTenders(true);
        if (e.copyDue)
            edit->setText(Edit_YING_SHOU_JIN_E->text());
        if (e.amount)
            setAmount(edit, *e.amount);
        edit->selectAll();
        // The flag is set before the message opens, so entering the box again does not repeat it.
        if (!e.message.isEmpty() && !m_stopTold) {
            m_stopTold = true;
            m_context.prompts().message(e.message);
        }
        return;
    }
    if (edit == Edit_LI_PIN_KA_JIN_E) {
        Tenders_Valid = true;
        edit->setReadOnly(!Gift_Card_Editable(giftCardBalance(), onEntry.due));
        InputHelpers::Set_Enter_Color(edit, InputHelpers::Focus_Color());
        return;
    }
    if (edit == Edit_XIAN_JIN_JIN_E) {
        // Cash starts afresh: with 80.00 due and 30.00 on a credit card, entering cash sets the
        // card to 0.00, and cash becomes 80.00 if the due is copied.
        zeroTenders(false);
        if (Cash_Entry_Copies_Due(onEntry.due, m_context.settings().Cash_Equals_Payable))
            edit->setText(Edit_YING_SHOU_JIN_E->text());
        edit->selectAll();
    } else if (edit == Edit_XIN_YONG_KA_JIN_E) {
        const CreditCardEntry e = Credit_Card_Entry(onEntry);
        if (e.zeroAll)
            zeroTenders(true);
        if (e.copyDue)
            edit->setText(Edit_YING_SHOU_JIN_E->text());
        if (e.amount)
            setAmount(edit, *e.amount);
        edit->selectAll();
    }
    InputHelpers::Set_Enter_Color(edit, InputHelpers::Focus_Color());
}

// setFocus delivers FocusIn at once, hence the flag around it. m_entered is set again afterwards
// because a box that already has the focus gets no FocusIn.
void Tform_payment::keepFocus(QLineEdit* edit) {
    m_returningFocus = true;
    edit->setFocus(Qt::OtherFocusReason);
    m_returningFocus = false;
    m_entered = edit;
    edit->selectAll();
}

void Tform_payment::leaveInput(QLineEdit* edit) {
    // Cleared first, so a focus loss while a message is open cannot run this rule a second time.
    if (m_entered == edit)
        m_entered = nullptr;
    Tenders_Valid = true;
    if (!moneyInputs().contains(edit) && edit != Edit_ZHAO_LING_JIN_E) {
        InputHelpers::Set_Exit_Color(edit, InputHelpers::Normal_Color());
        return;
    }
    if (!edit->text().trimmed().isEmpty() && !Read_Amount_Text(edit->text())) {
        // A pasted text that is no number stays in its box, told, instead of counting as 0.
        for (int i = 0; i < Tender_Count; ++i) {
            if (amountInput(Tender(i)) == edit)
                m_context.prompts().message(Bad_Number_Text(Tender_Name(Tender(i)) + QStringLiteral("金额")));
        }
        Tenders_Valid = false;
        m_failedInput = edit;
        m_failedText = edit->text();
        keepFocus(edit);
        return;
    }
    // Rewrites the box with two decimals before the amounts are read, so the tender rules see the
    // same value as the cashier.
    setAmount(edit, Read_Amount(edit->text()));
    const PaymentAmounts a = amounts();
    InputExit x;
    if (edit == Edit_XIN_YONG_KA_JIN_E) {
        x = Credit_Card_Exit(a[Tender::CreditCard], a.due);
    } else if (edit == Edit_CHU_ZHI_KA_JIN_E) {
        x = Stored_Value_Exit(a, storedValueContext());
    } else if (edit == Edit_LI_PIN_KA_JIN_E) {
        x = Gift_Card_Exit(a[Tender::GiftCard], giftCardBalance(), a.due);
    }
    Tenders_Valid = x.valid;
    if (!x.message.isEmpty())
        m_context.prompts().message(x.message);
    if (x.amount)
        setAmount(edit, *x.amount);
    if (x.clear)
        edit->clear();
    // Recorded after the rule has replaced or cleared the text, since runPendingExitRule compares
    // it with what the box then holds.
    if (!x.valid) {
        m_failedInput = edit;
        m_failedText = edit->text();
    }
    // Returns before the exit colour is set, so the box that keeps the focus also keeps its entry
    // colour.
    if (x.keepFocus) {
        keepFocus(edit);
        return;
    }
    InputHelpers::Set_Exit_Color(edit, InputHelpers::Normal_Color());
}

// Every finishing key and button first runs the exit rule of the input being typed in (unless
// it has just failed and nothing was typed since).
void Tform_payment::runPendingExitRule() {
    if (QLineEdit* edit = m_entered) {
        // Running the rule again on unchanged text would only repeat its message; Tenders_Valid is
        // still false, so finish stops anyway.
        if (!Tenders_Valid && edit == m_failedInput && edit->text() == m_failedText)
            return;
        leaveInput(edit);
        // leaveInput forgot the box although the focus never left it. Without this, a later
        // FocusOut would skip the exit rule for whatever is typed next.
        if (edit->hasFocus() && !m_entered)
            m_entered = edit;
    }
}

void Tform_payment::giftCardNumberEntered() {
    const QString number = Edit_LI_PIN_KA_HAO->text().trimmed();
    if (number.isEmpty()) {
        m_context.prompts().message(QStringLiteral("请输入礼品卡号。"));
        Edit_LI_PIN_KA_HAO->setFocus();
        return;
    }
    // Replaces the earlier card even when nothing is found, so an unknown number leaves no old
    // balance in use.
    m_giftCard = CheckoutLookups::Find_Gift_Card(m_context.db(), number);
    Edit_LI_PIN_KA_JIN_E->setReadOnly(true);
    if (!m_giftCard) {
        m_context.prompts().message(QStringLiteral("礼品卡号不存在。"));
        Edit_LI_PIN_KA_HAO->clear();
        setAmount(Edit_LI_PIN_KA_JIN_E, Money());
        return;
    }
    Edit_LI_PIN_KA_JIN_E->setReadOnly(!Gift_Card_Editable(m_giftCard->balance, amounts().due));
    // An amount typed for a previous card is not carried over to the new one.
    setAmount(Edit_LI_PIN_KA_JIN_E, Money());
    if (Edit_LI_PIN_KA_JIN_E->isVisible()) {
        Edit_LI_PIN_KA_JIN_E->setFocus();
        Edit_LI_PIN_KA_JIN_E->selectAll();
    }
}

// Does nothing in a payment without a sale, as there is no sale window to look up the member;
// otherwise the box takes the text findMember returns.
void Tform_payment::storedValueCardEntered() {
    const QString card = Edit_CHU_ZHI_KA_HAO->text().trimmed();
    if (card.isEmpty() || !m_sale)
        return;
    Edit_CHU_ZHI_KA_HAO->setText(m_sale->findMember(card));
}

bool Tform_payment::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The dialog's own keys come first, for buttons as well as boxes; a key handled there
            // never reaches the box.
            if (FormKeyDown(key, qobject_cast<QWidget*>(watched)))
                return true;
            if (!edit)
                break;
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Enter is consumed for the two card number boxes, otherwise QDialog could take it as
            // a press of its default button.
            if (enter && edit == Edit_LI_PIN_KA_HAO) {
                giftCardNumberEntered();
                return true;
            }
            if (enter && edit == Edit_CHU_ZHI_KA_HAO) {
                storedValueCardEntered();
                return true;
            }
            if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
                InputHelpers::Move_Focus_By_Key(this, key->key(), false))
                return true;
            break;
        }
        case QEvent::FocusIn: {
            // Focus coming back with the window (after a message box) enters nothing.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (edit && why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                enterInput(edit);
            break;
        }
        case QEvent::FocusOut: {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            // Checking m_entered keeps a box whose rule has already run from running it again;
            // when only the window loses focus, the box stays entered.
            if (edit && m_entered == edit && why != Qt::ActiveWindowFocusReason &&
                why != Qt::PopupFocusReason)
                leaveInput(edit);
            break;
        }
        // The mouse press sets the cursor and drops the selection made on entry, so the amount is
        // selected again on release.
        case QEvent::MouseButtonRelease:
            if (edit && moneyInputs().contains(edit))
                edit->selectAll();
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

void Tform_payment::bindInputs() {
    for (QLineEdit* e : moneyInputs()) {
        // textChanged, unlike textEdited, also fires for texts set by code, which the entry rules
        // and zeroTenders depend on.
        connect(e, &QLineEdit::textChanged, this, [this, e] { inputChanged(e); });
        InputHelpers::Install_Numeric_Key_Filter(e);
    }
    Edit_ZHAO_LING_JIN_E->setReadOnly(true);
    InputHelpers::Install_Numeric_Key_Filter(Edit_ZHAO_LING_JIN_E);
    connect(Edit_ZHAO_LING_JIN_E, &QLineEdit::textChanged, this, [this] { changeChanged(); });
    const QList<QLineEdit*> all = findChildren<QLineEdit*>();
    for (QLineEdit* e : all) {
        e->installEventFilter(this);
        // Numbers fit their column.
        if (!moneyInputs().contains(e) && e != Edit_ZHAO_LING_JIN_E)
            e->setMaxLength(255);
    }
    // Buttons are watched too, so the dialog's keys work while a button has the focus.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->installEventFilter(this);
}
