/*
 * Runs the life of the payment window: construction, set-up for a sale or a recharge, first
 * display, keys and cancelling. paySale() and payRecharge() each fill in the mode's data, block in
 * exec(), copy the result and schedule the window's deletion, so one window serves one payment.
 * The first show triggers FormShow(), which relies on the set-up having been done already. Keys
 * are mostly turned into clicks or focus changes, so keyboard and mouse take the same path. m_done
 * records that the payment has ended, and the enabled state of the cancel button tells whether
 * leaving is allowed.
 */
#include "checkout/payment/Tform_payment.h"

#include "checkout/posting/CheckoutReceipt.h"
#include "core/app/AppContext.h"
#include "core/app/PendingScans.h"
#include "core/base/IniFile.h"
#include "core/logic/StationSettingsLoader.h"
#include "core/windows/Openers.h"
#include "pos_devices/devices/PortTable.h"
#include "pos_devices/devices/ReceiptPrinter.h"
#include "sales/engine/SaleEngine.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

Tform_payment::Tform_payment(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context) {
    setObjectName(QStringLiteral("form_payment"));
    setWindowTitle(QStringLiteral("结账"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Must come first: the lines below and bindInputs() use the widget pointers, which are null
    // until the layout is built.
    buildLayout();
    Payment_Time = m_context.db().Server_Now();
    m_context.paths().ensureFolder(QStringLiteral("receipts"));
    for (QLineEdit* e : {Edit_XIN_YONG_KA_JIN_E, Edit_CHU_ZHI_KA_JIN_E})
        e->setText(QStringLiteral("0.00"));
    Edit_YING_SHOU_JIN_E->setReadOnly(true);
    m_creditAllowed = m_context.rights().Has_Right(QStringLiteral("Q_QIAN_ZHANG_XIAO_SHOU"));
    // Hiding the button also switches off its key, because F8 tests its visibility.
    BitBtn_Debt->setVisible(m_creditAllowed);
    bindInputs();
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_payment::BitBtn_OKClick);
    connect(BitBtn_Payment, &QPushButton::clicked, this, &Tform_payment::BitBtn_PaymentClick);
    connect(BitBtn_Print_Order, &QPushButton::clicked, this, &Tform_payment::BitBtn_Print_OrderClick);
    connect(BitBtn_Debt, &QPushButton::clicked, this, &Tform_payment::BitBtn_DebtClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &Tform_payment::BitBtn_CancelClick);
}

Tform_payment::~Tform_payment() = default;

void Tform_payment::setUpSale(PaymentSale& sale) {
    // Only the address is kept, so the sale must outlive the window's use of it. A non-null m_sale
    // is also how FormShow() recognises a sale.
    m_sale = &sale;
    // Scans left out of this window belong to the sale it pays: they wait in its window's list.
    PendingScans::Attach(this, PendingScans::Of(sale.saleWindow()));
    m_type = BusinessType::Sale;
    ComboBox_YE_WU_LEI_XING->setCurrentIndex(0);
    setWindowTitle(sale.paymentCaption());
    SaleEngine& engine = sale.engine();
    Edit_YING_SHOU_JIN_E->setText(engine.order().total.toString(2));
    if (saleMember()) {
        // With a member on the sale, the card is fixed by the sale: the number is filled in and
        // locked so that the cashier cannot pay from another card here.
        Edit_CHU_ZHI_KA_HAO->setText(engine.header().cardNumber);
        Edit_CHU_ZHI_KA_HAO->setReadOnly(true);
        Edit_CHU_ZHI_KA_HAO->setEnabled(false);
    }
    Member_Card_Id = engine.header().cardNumber.trimmed();
}

void Tform_payment::setUpRecharge(const RechargeRequest& request) {
    m_recharge = request;
    m_type = BusinessType::Recharge;
    ComboBox_YE_WU_LEI_XING->setCurrentIndex(1);
    setWindowTitle(QStringLiteral("充值结账"));
    Edit_YING_SHOU_JIN_E->setText(request.amountPaid.toString(2));
    // A recharge cannot be paid out of stored value, so that amount is locked, while the card
    // number only identifies the card being credited.
    Edit_CHU_ZHI_KA_JIN_E->setReadOnly(true);
    Edit_CHU_ZHI_KA_HAO->setText(request.card);
    Member_Card_Id = request.card.trimmed();
}

SalePaymentResult Tform_payment::paySale(PaymentSale& sale) {
    // The registry creates the window without a parent, so it is attached to the sales window
    // here. The flags are passed along because setParent() without them would turn the dialog into
    // an embedded child widget.
    setParent(sale.saleWindow(), windowFlags());
    setUpSale(sale);
    // The result is read after the modal loop; the window is freed afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    exec();
    const SalePaymentResult result = m_saleResult;
    deleteLater();
    return result;
}

RechargeResult Tform_payment::payRecharge(const RechargeRequest& request) {
    setUpRecharge(request);
    setAttribute(Qt::WA_DeleteOnClose, false);
    exec();
    // Copied before deleteLater(), so the caller gets a value that does not depend on the window.
    // BitBtn_CancelClick() leaves a default result here.
    const RechargeResult result = m_rechargeResult;
    deleteLater();
    return result;
}

void Tform_payment::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can receive several show events, for instance when it is restored. The flag keeps a
    // later one from reloading the settings and moving the focus while the cashier is typing.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tform_payment::FormShow() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        // Centred in the area left free by the taskbar, then raised by 70 pixels. With 1920 x 1040
        // available, the 472 x 360 window goes to x = 724 and y = 340 - 70 = 270.
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2 - 70);
    }
    StationSettings& s = m_context.settings();
    // The settings are read again; the sales window's own boxes are left as they are.
    StationSettingsLoader(m_context.db(), m_context.paths(), m_context.printers())
        .load(s, m_context.session().Current_User_Code, m_context.db().Database_Is_Local());
    Till_Id = IniFile(m_context.paths().path(QStringLiteral("Privates\\cashier_id.ini")))
                  .readString(QStringLiteral("Cashier"), QStringLiteral("ID"));
    Receipt_Copies = IniFile(m_context.paths().path(QStringLiteral("Privates\\Printer.ini")))
                         .readInteger(QStringLiteral("Printer"), QStringLiteral("iCopies"), 1);
    // On a sale the till comes from the sale's header and replaces the one read from the ini file,
    // so this has to stand after that read and before the till is registered below.
    if (m_sale)
        Till_Id = m_sale->engine().header().till.trimmed();
    placeCancelButton();
    QPalette due = Edit_YING_SHOU_JIN_E->palette();
    due.setColor(QPalette::Text, Qt::red);
    Edit_YING_SHOU_JIN_E->setPalette(due);
    Edit_XIAN_JIN_JIN_E->setEnabled(true);
    Label_Hint->setVisible(!s.Print_Receipt_On_Checkout);

    // The shop name of the rows: the sales window's; in recharge mode the station's, else the
    // first of the pick list.
    m_companyName = m_sale ? m_sale->engine().header().companyName.trimmed() : s.Company_Name.trimmed();
    try {
        // Taking the first line leaves a carriage return when lines end in CR LF: "A\r\nB" gives
        // "A\r", which trimmed() reduces to "A".
        if (m_companyName.isEmpty())
            m_companyName = CheckoutLookups::Shop_Name_List(m_context.db()).split(u'\n').value(0).trimmed();
        CheckoutLookups::Register_Shop_And_Till(m_context.db(), m_companyName, Till_Id);
    } catch (const DbError& e) {
        // A database error in these lists is reported but does not stop the payment; the window
        // carries on with the name it has.
        m_context.prompts().message(QStringLiteral("更新门店和收银台列表失败：") + e.message());
    }
    if (!m_companyName.isEmpty())
        s.Company_Name = m_companyName;

    // The cash input takes the focus; its entry rule runs now (the window is not active yet).
    Edit_XIAN_JIN_JIN_E->setFocus(Qt::OtherFocusReason);
    enterInput(Edit_XIAN_JIN_JIN_E);
}

// The window's keys, seen before the focused control's.
bool Tform_payment::FormKeyDown(QKeyEvent* event, QWidget* control) {
    // True means the key is used up, even when the button it stands for is disabled and nothing
    // happens.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // In these two card number inputs Enter is left to the input, so finishing a number
            // does not also finish the checkout.
            if (control == Edit_LI_PIN_KA_HAO || control == Edit_CHU_ZHI_KA_HAO)
                return false;
            if (BitBtn_OK->isEnabled()) {
                // Moving the focus first makes the input being left lose it, so its exit handling
                // can run before the click. That may change the button's state, which is why it is
                // tested again.
                BitBtn_OK->setFocus(Qt::OtherFocusReason);
                if (BitBtn_OK->isEnabled())
                    BitBtn_OK->click();
            }
            return true;
        case Qt::Key_Escape:
            if (BitBtn_Cancel->isEnabled()) {
                BitBtn_Cancel->setFocus(Qt::OtherFocusReason);
                if (BitBtn_Cancel->isEnabled())
                    BitBtn_Cancel->click();
            }
            return true;
        case Qt::Key_Insert:
            receiptNote();
            return true;
        case Qt::Key_F1:
            Edit_XIAN_JIN_JIN_E->setFocus(Qt::OtherFocusReason);
            return true;
        case Qt::Key_F2:
            Edit_CHU_ZHI_KA_JIN_E->setFocus(Qt::OtherFocusReason);
            return true;
        case Qt::Key_F3:
            Edit_XIN_YONG_KA_JIN_E->setFocus(Qt::OtherFocusReason);
            return true;
        case Qt::Key_F8:
            // click() would also work on a hidden button, so this test is what keeps F8 from
            // selling on credit when the cashier lacks the right.
            if (BitBtn_Debt->isVisible())
                BitBtn_Debt->click();
            return true;
        case Qt::Key_F10:
            // Nothing is paid yet: the drawer asks for the password as everywhere else.
            Openers(m_context).Open_Drawer_With_Password();
            return true;
        case Qt::Key_F12:
            BitBtn_Print_Order->click();
            return true;
        // The braces give the local variable its own scope; without them the jumps to the later
        // cases would cross its initialisation and not compile.
        case Qt::Key_PageUp: {
            const PortTable ports(m_context.paths());
            ReceiptPrinter(
                DeviceContext{m_context.settings(), m_context.printers(), ports, m_context.prompts()},
                m_context.paths())
                .Print_Last_Receipt_If_Any();
            return true;
        }
        case Qt::Key_End:
            BitBtn_Payment->click();
            return true;
        default:
            return false;
    }
}

// Keys that reach the window itself (no control took them): Enter and Esc are the window's
// key table's, not the dialog's default actions.
void Tform_payment::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyDown(event, focusWidget()))
        QWidget::keyPressEvent(event);
}

// Insert: a note printed on this checkout's receipt and, on a sale, kept with every line.
void Tform_payment::receiptNote() {
    const std::optional<QString> note =
        m_context.prompts().input(QStringLiteral("小票备注"), QStringLiteral("请输入本单小票备注："));
    // A dismissed prompt changes nothing, while a confirmed empty text goes on and replaces the
    // earlier note.
    if (!note)
        return;
    if (m_sale && m_type == BusinessType::Sale) {
        // The window takes no input while the lines are rewritten, so no checkout can be started
        // halfway through.
        setEnabled(false);
        m_sale->engine().rewriteField(SaleLineFields::indexOf(QStringLiteral("BEI_ZHU")), *note);
        setEnabled(true);
    }
    if (!CheckoutReceipt::Write_Receipt_Note(m_context.paths(), *note))
        m_context.prompts().message(QStringLiteral("无法保存小票备注。"));
}

void Tform_payment::BitBtn_CancelClick() {
    enableFinishButtons(false);
    // Both results go back to their defaults, so the waiting caller sees no completed payment in
    // either mode.
    m_saleResult = SalePaymentResult();
    m_rechargeResult = RechargeResult();
    m_done = true;
    // The base version is named on purpose. The window's own reject() does nothing once m_done is
    // set, so calling it here would leave the dialog open.
    QDialog::reject();
}

// The close box cancels the payment.
void Tform_payment::reject() {
    // With the cancel button disabled the request is dropped and the window stays open.
    if (!m_done && BitBtn_Cancel->isEnabled())
        BitBtn_CancelClick();
}

void Tform_payment::closeEvent(QCloseEvent* event) {
    // A checkout being stored is not interrupted.
    if (!m_done && !BitBtn_Cancel->isEnabled()) {
        event->ignore();
        return;
    }
    if (!m_done)
        BitBtn_CancelClick();
    QDialog::closeEvent(event);
}
