#include "checkout/payment/Tform_payment.h"
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/posting/CheckoutReceipt.h"
#include "checkout/posting/FinishChecks.h"
#include "checkout/posting/SalesOrder.h"
#include "core/app/AppContext.h"
#include "core/app/PendingScans.h"
#include "core/base/Formats.h"
#include "core/report/Report.h"
#include "pos_devices/devices/PortTable.h"
#include "pos_devices/devices/ReceiptPrinter.h"
#include "sales/engine/SaleEngine.h"
#include "sales/engine/SaleLineDataset.h"
#include "sales/windows/SaleDocument.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

// The finishing buttons: checks first, then one transaction, then what follows a stored sale.

void Tform_payment::BitBtn_OKClick() {
    finish(Finish::Receipt);
}

void Tform_payment::BitBtn_PaymentClick() {
    finish(Finish::NoReceipt);
}

void Tform_payment::BitBtn_Print_OrderClick() {
    finish(Finish::SalesOrder);
}

void Tform_payment::BitBtn_DebtClick() {
    finish(Finish::Credit);
}

void Tform_payment::enableFinishButtons(bool on) {
    for (QPushButton* b : {BitBtn_OK, BitBtn_Print_Order, BitBtn_Debt, BitBtn_Cancel, BitBtn_Payment})
        b->setEnabled(on);
}

void Tform_payment::refuse(const FinishRefusal& refusal) {
    if (refusal.beep)
        QApplication::beep();
    m_context.prompts().message(refusal.message);
    // The input is shown again as it was typed: its entry rule does not run.
    keepFocus(refusal.focusDue ? Edit_YING_SHOU_JIN_E : amountInput(refusal.tender));
}

// The debtor of a sale on credit: name (required) and phone, with the member's or an earlier
// debt's details as defaults. False when the cashier cancels or leaves the name blank.
bool Tform_payment::askDebtor(Debtor* debtor) {
    if (const SaleMember* m = saleMember()) {
        debtor->name = m->row.value(QStringLiteral("XING_MING")).toString();
        debtor->phone = m->row.value(QStringLiteral("DIAN_HUA")).toString();
        debtor->address = m->row.value(QStringLiteral("DI_ZHI")).toString();
    }
    UserPrompts& prompts = m_context.prompts();
    const std::optional<QString> name =
        prompts.input(QStringLiteral("输入姓名"), QStringLiteral("请输入欠账人姓名(必填)："), debtor->name);
    if (!name)
        return false;
    if (name->trimmed().isEmpty()) {
        prompts.message(QStringLiteral("欠款客户姓名不能为空。"));
        return false;
    }
    debtor->name = *name;
    try {
        if (const auto earlier = CheckoutLookups::Earlier_Debt(m_context.db(), *name)) {
            debtor->phone = earlier->phone;
            debtor->address = earlier->address;
        }
    } catch (const DbError& e) {
        prompts.message(QStringLiteral("读取欠款记录失败：") + e.message());
        return false;
    }
    const std::optional<QString> phone =
        prompts.input(QStringLiteral("输入电话"), QStringLiteral("请输入欠账人电话："), debtor->phone);
    if (!phone)
        return false;
    debtor->phone = *phone;
    return true;
}

CheckoutPayment Tform_payment::payment(const PaymentAmounts& a) const {
    CheckoutPayment p;
    p.type = m_type;
    p.amounts = a;
    p.numbers = texts();
    p.memberCardId = Member_Card_Id;
    p.tillId = Till_Id;
    p.userCode = m_context.session().Current_User_Code;
    p.companyName = m_companyName;
    if (m_sale) {
        p.salesman = m_sale->engine().header().salesman.trimmed();
    } else if (auto* sales =
                   dynamic_cast<SaleDocument*>(m_context.windows().find(QStringLiteral("form_sales")))) {
        p.salesman = sales->engine().header().salesman.trimmed();
    }
    p.paymentTime = Payment_Time;
    if (m_giftCard && !Edit_LI_PIN_KA_HAO->text().trimmed().isEmpty())
        p.giftCardId = m_giftCard->id;
    p.overdraft = m_context.settings().Allow_Member_Overdraft;
    return p;
}

CheckoutSale Tform_payment::saleSnapshot() const {
    CheckoutSale sale;
    if (!m_sale)
        return sale;
    const SaleEngine& e = m_sale->engine();
    sale.lines = e.lines().lines();
    sale.header = e.header();
    sale.order = e.order();
    // The member's points move by the points box: the lines stored add up to it.
    Carry_Points_Rest(sale.lines, sale.order.points);
    sale.member = e.member();
    sale.hasShipping = m_sale->hasShippingInformation();
    return sale;
}

void Tform_payment::finish(Finish button) {
    runPendingExitRule();
    if (!Tenders_Valid || m_done || !BitBtn_Cancel->isEnabled())
        return;
    // Scans typed while the payment was up belong to this sale: it is not paid without them.
    if (const PendingScans* pending = PendingScans::Of(this);
        m_type == BusinessType::Sale && pending && !pending->isEmpty()) {
        refuse({PendingScans::Waiting_Text(pending->codes())});
        return;
    }
    PaymentAmounts a;
    if (const auto refusal = Check_Finish(texts(), button == Finish::Credit, &a)) {
        refuse(*refusal);
        return;
    }
    if (button == Finish::Credit && !a.change().isNegative()) {
        finish(Finish::Receipt);
        return;
    }
    CheckoutPayment pay = payment(a);
    const QString cashBefore = Edit_XIAN_JIN_JIN_E->text();
    if (button == Finish::Credit) {
        // Asked before anything changes; cancelling leaves the inputs as they were.
        if (!askDebtor(&pay.debtor))
            return;
        Book_Debt(pay);
        Edit_XIAN_JIN_JIN_E->setText(pay.amounts[Tender::Cash].toPlainString());
    }
    enableFinishButtons(false);
    if (!post(button, pay)) {
        if (button == Finish::Credit)
            Edit_XIAN_JIN_JIN_E->setText(cashBefore);
        enableFinishButtons(true);
        return;
    }
    m_done = true;
    accept();
}

namespace {

// A failed posting that stored nothing, as the cashier reads it.
QString notStoredText(const DbError& e) {
    if (e.isUpdateConflict())
        return CheckoutPosting::Conflict_Text;
    return CheckoutPosting::Not_Stored_Text + u'\n' + e.message();
}

QString rechargeFailedText(const DbError& e) {
    if (e.outcomeUnknown())
        return QStringLiteral(
            "与数据库的连接中断，无法确认本次充值是否已经保存。请在会员的充值记录中查看后再决定是否重新充值"
            "。");
    if (e.isUpdateConflict())
        return QStringLiteral("充值失败：其他收银台正在修改该会员的记录，本次充值没有保存，可以再次充值。");
    return QStringLiteral("充值失败，本次充值没有保存。\n") + e.message();
}

}  // namespace

// Stores the checkout and does what follows; false (with the message shown) when nothing was
// stored, or when it is not known whether it was (paying again then finds out). A connection
// lost meanwhile is opened again by the next statement, here or in any window.
bool Tform_payment::post(Finish button, const CheckoutPayment& given) {
    CheckoutPayment pay = given;
    Database& db = m_context.db();
    UserPrompts& prompts = m_context.prompts();
    const bool writesReceipt = button == Finish::Receipt || button == Finish::Credit;
    CheckoutSale sale;
    // The posting of an earlier payment of the sale whose outcome was unknown is posted with again.
    PostingMark posting = m_sale ? m_sale->pendingPosting() : PostingMark();
    // While the sale may be stored its posting stays with it, so that paying again finds it
    // instead of storing a second sale.
    const auto keepPosting = [&] {
        if (m_sale)
            m_sale->setPendingPosting(posting.mayBeStored ? posting : PostingMark());
    };
    try {
        if (m_type == BusinessType::Sale && writesReceipt && !Payment_Time_Refreshed) {
            // The receipt and the stored rows carry the time of this payment.
            Payment_Time = db.Server_Now();
            Payment_Time_Refreshed = true;
        }
        pay.paymentTime = Payment_Time;
        if (m_type == BusinessType::Recharge) {
            m_rechargeResult = CheckoutPosting::Post_Recharge(db, *m_recharge, pay);
        } else {
            sale = saleSnapshot();
            std::optional<DeliveryData> delivery;
            if (sale.hasShipping)
                delivery = CheckoutPosting::Read_Delivery_Data(m_context.paths(), Payment_Time);
            CheckoutPosting::Post_Sale(db, sale, delivery, pay, &posting);
        }
    } catch (const PostingRefused& e) {
        keepPosting();
        prompts.message(e.message());
        return false;
    } catch (const PostingUnknown& e) {
        keepPosting();
        prompts.message(e.message());
        return false;
    } catch (const DbError& e) {
        keepPosting();
        prompts.message(m_type == BusinessType::Recharge ? rechargeFailedText(e) : notStoredText(e));
        return false;
    }
    // Stored: nothing that follows makes it a failure.
    if (m_type == BusinessType::Recharge)
        afterRecharge(pay);
    else
        afterSale(button, sale, pay, posting.receiptNumber);
    return true;
}

// A step that follows a stored checkout: a failure is told, and the checkout stays stored.
void Tform_payment::afterCommit(const QString& what, const std::function<void()>& step) {
    try {
        step();
    } catch (const DbError& e) {
        m_context.prompts().message(QStringLiteral("本单已经保存，但%1失败：\n").arg(what) + e.message());
    } catch (const std::exception& e) {
        m_context.prompts().message(QStringLiteral("本单已经保存，但%1失败：\n").arg(what) +
                                    QString::fromLocal8Bit(e.what()));
    }
}

void Tform_payment::printReceipt(const QString& text) {
    if (text.isEmpty())
        return;
    const PortTable ports(m_context.paths());
    ReceiptPrinter(DeviceContext{m_context.settings(), m_context.printers(), ports, m_context.prompts()},
                   m_context.paths())
        .Print_Receipt(text, Receipt_Copies);
}

// After the commit: drawer, receipt, display, the sales window's next step, the last receipt.
// Each step on its own: one that fails is told and the others still run.
void Tform_payment::afterSale(Finish button, const CheckoutSale& sale, const CheckoutPayment& pay,
                              qint64 number) {
    const StationSettings& s = m_context.settings();
    m_saleResult.posted = true;
    m_saleResult.sale = PaidSale{number, pay.amounts.due, pay.amounts.received(), pay.amounts.change()};
    if (s.Open_Drawer_On_Checkout && m_context.devices().Open_Cash_Drawer)
        afterCommit(QStringLiteral("打开钱箱"), [&] { m_context.devices().Open_Cash_Drawer(); });
    // Every finish writes this sale's receipt values, printed or not.
    QString text;
    afterCommit(QStringLiteral("写小票"), [&] {
        QString error;
        text = CheckoutReceipt::Write_Sale_Receipt(CheckoutReceipt::Receipt_Data(sale, pay, number),
                                                   m_context.paths(), s, &error);
        if (!error.isEmpty())
            m_context.prompts().message(error);
    });
    if (s.Print_Receipt_On_Checkout && !Receipt_Printed) {
        afterCommit(QStringLiteral("打印"), [&] {
            if (button == Finish::Receipt || button == Finish::Credit) {
                Receipt_Printed = true;
                printReceipt(text);
            } else if (button == Finish::SalesOrder) {
                Receipt_Printed = true;
                Print_Sales_Order(sale, number);
            }
        });
    }
    if (s.Display_Enabled) {
        afterCommit(QStringLiteral("客户显示屏显示"), [&] {
            QThread::msleep(100);
            sendToDisplay(QStringLiteral("fff"), -1);
            sendToDisplay(Edit_ZHAO_LING_JIN_E->text(), 4);
        });
    }
    afterCommit(QStringLiteral("开始下一单"), [&] { m_sale->salePosted(m_saleResult.sale); });
    afterCommit(QStringLiteral("删除送货信息"), [&] { m_sale->deleteShippingInformation(); });
    afterCommit(QStringLiteral("保存上一单小票"), [&] {
        QString error;
        if (!CheckoutReceipt::Keep_Last_Receipt(m_context.paths(), text, number, &error))
            m_context.prompts().message(error);
    });
    afterCommit(QStringLiteral("关闭窗口"), [&] { Close_Windows_After_Sale(); });
}

void Tform_payment::afterRecharge(const CheckoutPayment& pay) {
    const StationSettings& s = m_context.settings();
    if (s.Open_Drawer_On_Checkout && m_context.devices().Open_Cash_Drawer)
        afterCommit(QStringLiteral("打开钱箱"), [&] { m_context.devices().Open_Cash_Drawer(); });
    const QString text =
        Recharge_Receipt_Text(m_rechargeResult, Edit_YING_SHOU_JIN_E->text(), pay.paymentTime);
    Receipt_Printed = false;
    if (s.Print_Receipt_On_Checkout && !Receipt_Printed) {
        Receipt_Printed = true;
        afterCommit(QStringLiteral("打印"), [&] { printReceipt(text); });
    }
    if (s.Display_Enabled) {
        afterCommit(QStringLiteral("客户显示屏显示"), [&] {
            QThread::msleep(100);
            sendToDisplay(QStringLiteral("fff"), -1);
            sendToDisplay(Edit_ZHAO_LING_JIN_E->text(), 4);
        });
    }
    afterCommit(QStringLiteral("保存上一单小票"), [&] {
        QString error;
        if (!CheckoutReceipt::Keep_Last_Receipt(m_context.paths(), text, std::nullopt, &error))
            m_context.prompts().message(error);
    });
}

// The sale as a sales order (reports\sales.lrf) in the report preview, with the number it was
// stored under.
void Tform_payment::Print_Sales_Order(const CheckoutSale& sale, qint64 number) {
    if (m_context.printers().installedPrinters().isEmpty() || m_type != BusinessType::Sale)
        return;
    Report report;
    if (!report.load(m_context.paths(), QStringLiteral("sales.lrf"), m_context.prompts()))
        return;
    const StationSettings& s = m_context.settings();
    SalesOrderValues v;
    v.companyName = s.Company_Name;
    v.companyAddress = s.Company_Address;
    v.companyPhone = s.Company_Phone;
    v.receiptMessage = s.Receipt_Message;
    v.documentNumber = number;
    v.saleDate = sale.header.saleDate.date().toString(Formats::Short_Date);
    v.cashier = sale.header.cashier;
    v.total = sale.order.total.toString(2);
    v.cardBox = sale.header.cardNumber;
    if (sale.member)
        v.memberName = sale.member->row.value(QStringLiteral("XING_MING")).toString();
    for (const auto& [name, text] : Sales_Order_Memos(v))
        report.setMemo(name, text);
    for (const QString& name : Sales_Order_Value_Memos)
        report.setMemoFormat(name, Sales_Order_Value_Format);
    SaleLineDataset lines(sale.lines);
    report.setDataset(&lines);
    report.preview(this);
}

void Tform_payment::Close_Windows_After_Sale() {
    if (m_type != BusinessType::Sale)
        return;
    for (const char* name : {"form_items", "form_members", "form_end_of_day", "form_reports"}) {
        if (QWidget* w = m_context.windows().find(QString::fromLatin1(name)))
            w->close();
    }
}
