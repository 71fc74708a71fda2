/*
 * Drives the payment window by keyboard, over a sales window holding a sale, and checks what the
 * cashier sees, what the database holds and what reaches the printer, the display and the receipt
 * files. A test sets till options and rings up lines first, then opens the window through the
 * fixture's pay() and sends keys to it. The recharge tests have no sale: they create the window by
 * its registered name and call setUpRecharge before showing it. The outcome is read from the
 * window after it has closed, so the window has to outlive its closing. Data altered between
 * ringing up and paying stand for another till at work.
 */
#include "PaymentFixture.h"
#include "checkout/posting/SalesOrder.h"
#include "core/app/KeyboardRules.h"
#include "core/app/PendingScans.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "sales/engine/SaleLineDataset.h"
#include "support/KeyWalk.h"
#include "support/LockAnswerer.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Reads the Text role of the box's palette, which is where the tests expect the window to put its
// red, green and blue.
QColor textColor(const QLineEdit* e) {
    return e->palette().color(QPalette::Text);
}

// Counts the rows of a whole table. The table name is joined into the SQL because a name cannot be
// bound as a parameter, so pass literals.
int count(Database& db, const char* table) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toInt();
}

// A file that cannot be opened gives an empty string, so a missing receipt fails the caller's
// contains() check instead of stopping the run. A missing file and an empty one look the same
// here.
QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// Qt Test runs the private slots as tests and calls init and cleanup around each one, and around
// each row where a slot ending in _data supplies rows. A new test must therefore be a private
// slot, and its row supplier must bear the same name plus _data.
class PaymentWindowTest : public QObject {
    Q_OBJECT
private slots:
    // A new fixture for every test and row, so options, prompts and stored sales of one cannot
    // leak into the next.
    void init() { m_f = std::make_unique<PaymentFixture>(); }
    void cleanup();
    void setUpFromTheSale();
    void paySaleReturnsTheOutcome();
    void changeColoursAndTheCreditButton();
    void withoutTheCreditRightNoCreditButton();
    void cashEqualsPayableCopiesTheDue();
    void refundIsPaidOutExactly();
    void creditCardTakesTheRest();
    void storedValueDrawsOnTheMember_data();
    void storedValueDrawsOnTheMember();
    void scannerInputIsWiped();
    void fastKeysAreAPersons_data();
    void fastKeysAreAPersons();
    void keysHeldWhileTheTillIsBusyAreTyped_data();
    void keysHeldWhileTheTillIsBusyAreTyped();
    void displayShowsTheTenders();
    void enterWithAnInvalidAmountPostsNothing();
    void shortPaymentIsRefused();
    void pastedTender_data();
    void pastedTender();
    void escapeCancels();
    void enterPostsPrintsAndStartsTheNextSale();
    void keptSaleIsLocked();
    void endPostsWithoutPrinting();
    void saleOnCredit();
    void cancelledDebtorChangesNothing();
    void refusedPostingKeepsTheWindow();
    void giftCardByItsNumber();
    void receiptNoteGoesWithTheSale();
    void salesOrderIsShownWithTheStoredNumber();
    void shippedSalesOrderHoldsEveryMemo();
    void keysActOnce();
    void keysActOnceInEveryInput();
    void tillAndShopAreListed();
    void rechargeMode();
    void rechargeModeRefusesBadValues_data();
    void rechargeModeRefusesBadValues();
    void screenshots();

private:
    // The fixture's own database, used both to arrange data behind the window's back and to read
    // what a posting stored. It can be used between init and cleanup, while m_f is set.
    Database& db() { return m_f->t.db(); }
    std::unique_ptr<PaymentFixture> m_f;
    // A QPointer turns null when the window is deleted, so a test may delete the window itself and
    // cleanup can still delete m_pay without harm.
    QPointer<Tform_payment> m_pay;
};

// Goes from the inside out: the payment window, then the sales window it was opened from, then the
// fixture whose context and database both were using. It also runs after a failed check, because a
// failing QCOMPARE merely returns from the test.
void PaymentWindowTest::cleanup() {
    delete m_pay;
    delete m_f->window;
    m_f.reset();
}

// The window takes its starting values from the sale: two at 12.50 make 25.00 due, and the
// member's card comes along.
void PaymentWindowTest::setUpFromTheSale() {
    m_f->ringUp(12.5, 2);
    m_f->attachMember(QStringLiteral("V001"), 50);
    m_pay = m_f->pay();
    QCOMPARE(m_pay->windowTitle(), QStringLiteral("结账 - ( 收银台：01 )"));
    QCOMPARE(m_pay->Edit_YING_SHOU_JIN_E->text(), QStringLiteral("25.00"));
    QVERIFY(m_pay->Edit_YING_SHOU_JIN_E->isReadOnly());
    QCOMPARE(textColor(m_pay->Edit_YING_SHOU_JIN_E), QColor(Qt::red));
    QCOMPARE(m_pay->Edit_CHU_ZHI_KA_HAO->text(), QStringLiteral("V001"));
    // The card was attached to the sale, so it is shown here but cannot be changed.
    QVERIFY(!m_pay->Edit_CHU_ZHI_KA_HAO->isEnabled());
    QCOMPARE(m_pay->Member_Card_Id, QStringLiteral("V001"));
    QCOMPARE(m_pay->Till_Id, QStringLiteral("01"));
    QCOMPARE(m_pay->ComboBox_YE_WU_LEI_XING->currentIndex(), 0);
    // The cashier can type the cash at once, without a key to reach the box.
    QCOMPARE(QApplication::focusWidget(), m_pay->Edit_XIAN_JIN_JIN_E);
    // With nothing tendered yet the change is 0.00 - 25.00, so a negative change is what is still
    // missing.
    QCOMPARE(m_pay->Edit_ZHAO_LING_JIN_E->text(), QStringLiteral("-25.00"));
    // Receipts are off at this till: the hint says where to switch them on.
    QVERIFY(m_pay->Label_Hint->isVisible());
    QVERIFY(m_pay->Edit_ZHAO_LING_JIN_E->isReadOnly());
    // Hidden, yet the End key still presses it, as keysActOnce checks.
    QVERIFY(!m_pay->BitBtn_Payment->isVisible());
}

// The sales window's payment command: the registered window through its typed interface,
// shown modally; the outcome comes back and the window is gone.
void PaymentWindowTest::paySaleReturnsTheOutcome() {
    m_f->ringUp(10);
    SalesWindowPayment side(*m_f->window);
    // Created by its registered name and reached through PaymentDialog, so the test depends on the
    // same registration and interface as the caller.
    QWidget* created = m_f->context.windows().create(QStringLiteral("form_payment"), m_f->context);
    auto* dialog = qobject_cast<PaymentDialog*>(created);
    QVERIFY(dialog);
    // Watches the window without owning it, to show later that it was deleted.
    QPointer<QWidget> window = created;
    // paySale blocks in its modal loop, so the keys have to be queued beforehand; the timer fires
    // once that loop runs.
    QTimer::singleShot(0, this, [&] {
        auto* pay = qobject_cast<Tform_payment*>(window.data());
        pay->Edit_XIAN_JIN_JIN_E->setText(QStringLiteral("20.00"));
        Press_Key(pay->Edit_XIAN_JIN_JIN_E, Qt::Key_Return);
    });
    const SalePaymentResult result = dialog->paySale(side);
    QVERIFY(result.posted);
    // 20.00 handed over for 10.00 due leaves 10.00 change.
    QCOMPARE(result.sale.change, Money::fromUnits(10));
    QCOMPARE(result.sale.receiptNumber,
             db().scalar(QStringLiteral("SELECT LIU_SHUI_HAO FROM ZHI_FU_BIAO")).toLongLong());
    // A window deleted with deleteLater stays until its DeferredDelete event is handled, and no
    // event loop runs at this point of the test. Sending those events by hand makes the check
    // below meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
    // Cancelled, nothing is posted.
    m_f->scan(QStringLiteral("6901234567892"));
    // The first window is gone, so the second payment needs one of its own; the pointer is set
    // again before the timer uses it.
    dialog = qobject_cast<PaymentDialog*>(
        m_f->context.windows().create(QStringLiteral("form_payment"), m_f->context));
    window = dynamic_cast<QWidget*>(dialog);
    QTimer::singleShot(0, this, [&] { Press_Key(window.data(), Qt::Key_Escape); });
    // Esc ends the modal loop, and the result then says that nothing was posted.
    QVERIFY(!dialog->paySale(side).posted);
}

// The change box shows by its colour whether the tender is enough: 120 - 100 = 20.00 is green, 80
// - 100 = -20.00 is blue. The shortfall also brings up the credit button, and Cancel moves to make
// room for it.
void PaymentWindowTest::changeColoursAndTheCreditButton() {
    m_f->ringUp(100);
    m_pay = m_f->pay();
    PaymentFixture::enter(m_pay->Edit_XIAN_JIN_JIN_E, QStringLiteral("120"));
    QCOMPARE(m_pay->Edit_ZHAO_LING_JIN_E->text(), QStringLiteral("20.00"));
    QCOMPARE(textColor(m_pay->Edit_ZHAO_LING_JIN_E), QColor(0, 0x80, 0));
    QVERIFY(!m_pay->BitBtn_Debt->isVisible());
    // The place of Cancel while the credit button is hidden; withoutTheCreditRightNoCreditButton
    // expects the same one.
    QCOMPARE(m_pay->BitBtn_Cancel->y(), 280);
    // Selecting the old amount lets the typed digits replace it; otherwise 80 would be added to
    // what is there.
    m_pay->Edit_XIAN_JIN_JIN_E->selectAll();
    PaymentFixture::type(m_pay->Edit_XIAN_JIN_JIN_E, QStringLiteral("80"), true);
    QCOMPARE(m_pay->Edit_ZHAO_LING_JIN_E->text(), QStringLiteral("-20.00"));
    QCOMPARE(textColor(m_pay->Edit_ZHAO_LING_JIN_E), QColor(Qt::blue));
    QVERIFY(m_pay->BitBtn_Debt->isVisible());
    // With the credit button shown, Cancel stands level with the sales order button.
    QCOMPARE(m_pay->BitBtn_Cancel->y(), m_pay->BitBtn_Print_Order->y());
    // Leaving the input writes the amount in the money format.
    PaymentFixture::key(m_pay, Qt::Key_Down);
    // While typing, the text stays as typed; it becomes 80.00 when the focus leaves the box.
    QCOMPARE(m_pay->Edit_XIAN_JIN_JIN_E->text(), QStringLiteral("80.00"));
}

// The right is taken from the employees before the window opens. The sale is short by its full
// 100.00, which would otherwise bring up the credit button, so its absence comes from the right
// alone.
void PaymentWindowTest::withoutTheCreditRightNoCreditButton() {
    db().exec(QStringLiteral("UPDATE YUAN_GONG_BIAO SET Q_QIAN_ZHANG_XIAO_SHOU = 0"));
    m_f->ringUp(100);
    m_pay = m_f->pay();
    QVERIFY(!m_pay->BitBtn_Debt->isVisible());
    QCOMPARE(m_pay->BitBtn_Cancel->y(), 280);
    // The spy proves that F8 does not press the hidden button; checking that the window is still
    // open would not be enough, as a prompt could have been cancelled.
    QSignalSpy debt(m_pay->BitBtn_Debt, &QPushButton::clicked);
    PaymentFixture::key(m_pay, Qt::Key_F8);
    QCOMPARE(debt.count(), 0);
    QVERIFY(m_pay->isVisible());
}

// With this till option the due is copied into the cash box on opening, and again whenever the
// focus enters that box, which sets the other tenders back to 0.00.
void PaymentWindowTest::cashEqualsPayableCopiesTheDue() {
    m_f->tillOption("XIAN_JIN_DENG_YING_FU", true);
    m_f->ringUp(100);
    m_pay = m_f->pay();
    QCOMPARE(m_pay->Edit_XIAN_JIN_JIN_E->text(), QStringLiteral("100.00"));
    m_pay->Edit_LI_PIN_KA_JIN_E->setText(QStringLiteral("5.00"));
    // The cash box already has the focus, so it must lose it first; only then does the next line
    // give it a focus-in to act on.
    m_pay->Edit_XIN_YONG_KA_JIN_E->setFocus();
    m_pay->Edit_XIAN_JIN_JIN_E->setFocus();
    QCOMPARE(m_pay->Edit_XIAN_JIN_JIN_E->text(), QStringLiteral("100.00"));
    QCOMPARE(m_pay->Edit_LI_PIN_KA_JIN_E->text(), QStringLiteral("0.00"));
    QCOMPARE(m_pay->Edit_XIN_YONG_KA_JIN_E->text(), QStringLiteral("0.00"));
    // Had the 5.00 survived, the tenders would add up to 105.00 and the change would be 5.00.
    QCOMPARE(m_pay->Edit_ZHAO_LING_JIN_E->text(), QStringLiteral("0.00"));
}

void PaymentWindowTest::refundIsPaidOutExactly() {
    m_f->ringUp(10, 3);
    // Turns the line of 3 into a return of 3. After the quantity changes, the dependent amounts
    // are recomputed in order, gross first, then net, then cost to taxes, giving -3 x 10 = -30.00.
    m_f->window->engine().updateLine(0, [](SaleLine& l, const LineRecompute& r) {
        l.SHU_LIANG = -3;
        r.gross(l);
        r.netFromPrice(l);
        r.costToTaxes(l);
    });
    m_pay = m_f->pay();
    QCOMPARE(m_pay->Edit_YING_SHOU_JIN_E->text(), QStringLiteral("-30.00"));
    // For a refund the cash box starts with the whole amount to pay out.
    QCOMPARE(m_pay->Edit_XIAN_JIN_JIN_E->text(), QStringLiteral("-30.00"));
    // F3 moves the whole refund to the card: cash goes to 0.00 and the card takes -30.00.
    PaymentFixture::key(m_pay, Qt::Key_F3);
    QCOMPARE(m_pay->Edit_XIAN_JIN_JIN_E->text(), QStringLiteral("0.00"));
    QCOMPARE(m_pay->Edit_XIN_YONG_KA_JIN_E->text(), QStringLiteral("-30.00"));
    m_pay->Edit_XIN_YONG_KA_JIN_E->selectAll();
    PaymentFixture::type(m_pay->Edit_XIN_YONG_KA_JIN_E, QStringLiteral("10"), true);
    // F1 leaves the card box, and leaving is what checks it: 10 lies outside -30.00 to 0.00.
    PaymentFixture::key(m_pay, Qt::Key_F1);
    // Charging the card in a refund is refused with what the refund allows.
    QCOMPARE(m_f->prompts.messages,
             QStringList{QStringLiteral("退款时信用卡金额应在 -30.00 到 0.00 之间。")});
    // A refused amount keeps the focus in its box, set back to 0.00, and Tenders_Valid stays false
    // until a later check succeeds.
    QCOMPARE(QApplication::focusWidget(), m_pay->Edit_XIN_YONG_KA_JIN_E);
    QCOMPARE(m_pay->Edit_XIN_YONG_KA_JIN_E->text(), QStringLiteral("0.00"));
    QVERIFY(!m_pay->Tenders_Valid);
    // Paid out exactly in cash, the refund is stored and the stock comes back.
    PaymentFixture::key(m_pay, Qt::Key_F1);
    // With the card at 0.00, the cash box again holds the full refund, so Enter can finish.
    QCOMPARE(m_pay->Edit_XIAN_JIN_JIN_E->text(), QStringLiteral("-30.00"));
    PaymentFixture::key(m_pay, Qt::Key_Return);
    QVERIFY(m_pay->saleResult().posted);
    // The fixture's item starts with 100 in stock, so taking back 3 gives 103.
    QCOMPARE(db().scalar(QStringLiteral("SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO")).toDouble(), 103.0);
}

// F3 fills the card box with what the other tenders leave open: 100 - 30 = 70.00, which brings the
// change to 0.00.
void PaymentWindowTest::creditCardTakesTheRest() {
    m_f->ringUp(100);
    m_pay = m_f->pay();
    PaymentFixture::enter(m_pay->Edit_XIAN_JIN_JIN_E, QStringLiteral("30"));
    PaymentFixture::key(m_pay, Qt::Key_F3);
    QCOMPARE(m_pay->Edit_XIN_YONG_KA_JIN_E->text(), QStringLiteral("70.00"));
    QCOMPARE(m_pay->Edit_ZHAO_LING_JIN_E->text(), QStringLiteral("0.00"));
    // The focus goes elsewhere first, so that F3 enters the card box anew; the second press ends
    // with 0.00, not with the 70.00 kept.
    m_pay->Edit_CHU_ZHI_KA_JIN_E->setFocus();
    PaymentFixture::key(m_pay, Qt::Key_F3);
    QCOMPARE(m_pay->Edit_XIN_YONG_KA_JIN_E->text(), QStringLiteral("0.00"));
}

// Both rows have 80.00 due and 50.00 on the card. Without overdraft F2 offers the balance, 50.00,
// and 60 is refused for exceeding it. With overdraft F2 offers the full due, 80.00, and the limit
// is the due itself, which 90 exceeds.
void PaymentWindowTest::storedValueDrawsOnTheMember_data() {
    QTest::addColumn<bool>("overdraft");
    QTest::addColumn<QString>("onEntry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("afterLeaving");
    QTest::newRow("balance") << false << "50.00"
                             << "60"
                             << "会员储值卡余额不足。"
                             << "60.00";
    QTest::newRow("overdraft") << true << "80.00"
                               << "90"
                               << "会员卡支付金额不能大于应收。"
                               << "80.00";
}

void PaymentWindowTest::storedValueDrawsOnTheMember() {
    QFETCH(bool, overdraft);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    m_f->tillOption("HUI_YUAN_TOU_ZHI", overdraft);
    m_f->ringUp(80);
    m_f->attachMember(QStringLiteral("V001"), 50);
    m_pay = m_f->pay();
    PaymentFixture::key(m_pay, Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), m_pay->Edit_CHU_ZHI_KA_JIN_E);
    QVERIFY(!m_pay->Edit_CHU_ZHI_KA_JIN_E->isReadOnly());
    // QTEST compares with the column of that name in the current row, so onEntry and afterLeaving
    // need no QFETCH.
    QTEST(m_pay->Edit_CHU_ZHI_KA_JIN_E->text(), "onEntry");
    m_pay->Edit_CHU_ZHI_KA_JIN_E->selectAll();
    PaymentFixture::type(m_pay->Edit_CHU_ZHI_KA_JIN_E, typed, true);
    // Too high an amount turns red while it is being typed; the message waits until the box is
    // left.
    QCOMPARE(textColor(m_pay->Edit_CHU_ZHI_KA_JIN_E), QColor(Qt::red));
    PaymentFixture::key(m_pay, Qt::Key_Down);
    QCOMPARE(m_f->prompts.messages, QStringList{message});
    QTEST(m_pay->Edit_CHU_ZHI_KA_JIN_E->text(), "afterLeaving");
    // Over the balance, the text stays at 60.00, the tenders are invalid and the focus is held.
    // Over the due, the box is corrected to 80.00, so the tenders are valid and the focus moves on
    // to the next box.
    QCOMPARE(m_pay->Tenders_Valid, overdraft);
    QCOMPARE(QApplication::focusWidget(),
             overdraft ? m_pay->Edit_XIN_YONG_KA_JIN_E : m_pay->Edit_CHU_ZHI_KA_JIN_E);
}

// A scan aimed at the cash box must leave its text alone, and its closing Enter must not finish
// the payment. Digits typed by hand straight afterwards must still count.
void PaymentWindowTest::scannerInputIsWiped() {
    m_f->ringUp(100);
    m_pay = m_f->pay();
    QLineEdit* cash = m_pay->Edit_XIAN_JIN_JIN_E;
    cash->setFocus();
    cash->selectAll();
    // A scan, ending in Enter, never reaches the box.
    Scan_At_Focus(QStringLiteral("6901234567892"));
    // Keys may be held back until it is clear whether a scanner sent them. Waiting for that count
    // to reach 0 keeps the text check from passing too early.
    QTRY_COMPARE(KeyboardRules::keysHeldBack(), 0);
    QCOMPARE(cash->text(), QStringLiteral("0.00"));
    QVERIFY(m_pay->isVisible());
    cash->clear();
    PaymentFixture::type(cash, QStringLiteral("150"), true);
    QCOMPARE(cash->text(), QStringLiteral("150"));
    // 150 - 100 = 50.00, so the typed digits reached the sum and not just the box.
    QCOMPARE(m_pay->Edit_ZHAO_LING_JIN_E->text(), QStringLiteral("50.00"));
}

// The keyboard rules decide for the tenders as for every box: a fast cashier's digits, each
// pressed 10, 25 or 40 ms after the one before while it is still down, are typed; a scan that
// follows never reaches the tender, and waits in the sale's pending scans: the payment refuses
// while it waits.
void PaymentWindowTest::fastKeysAreAPersons_data() {
    QTest::addColumn<int>("apartMs");
    QTest::newRow("10 ms apart") << 10;
    QTest::newRow("25 ms apart") << 25;
    QTest::newRow("40 ms apart") << 40;
}

void PaymentWindowTest::fastKeysAreAPersons() {
    QFETCH(int, apartMs);
    m_f->ringUp(100);
    m_pay = m_f->pay();
    QLineEdit* cash = m_pay->Edit_XIAN_JIN_JIN_E;
    cash->selectAll();
    Roll_Keys(cash, u"150"_s, apartMs);
    // Still 150 and not 150.00: the box has not been left.
    QCOMPARE(cash->text(), u"150"_s);
    QCOMPARE(m_pay->Edit_ZHAO_LING_JIN_E->text(), u"50.00"_s);
    Scan_At_Focus(u"6920202888883"_s);
    QCOMPARE(cash->text(), u"150"_s);
    QVERIFY(m_pay->isVisible());
    // The code waits in the sales window's pending scans; neither the tender nor the barcode box
    // receives it.
    QCOMPARE(m_f->window->pendingScans().codes(), QStringList{u"6920202888883"_s});
    QCOMPARE(m_f->window->Edit_Barcode->text(), QString());
    // The cash covers the sale, 150 against 100, so the waiting scan is what makes Enter refuse
    // here.
    Tap_Key(cash, Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages, QStringList{PendingScans::Waiting_Text({u"6920202888883"_s})});
    QVERIFY(m_pay->isVisible());
    QCOMPARE(count(db(), "ZHI_FU_BIAO"), 0);
}

// A person's keys, held long or tapped short, 200 ms apart by the keyboard's stamps: the till is
// busy and handles the presses and releases together afterwards, and they still count as typed
// by hand, not scanned.
void PaymentWindowTest::keysHeldWhileTheTillIsBusyAreTyped_data() {
    QTest::addColumn<int>("holdMs");
    QTest::newRow("held 80 ms") << 80;
    QTest::newRow("tapped 10 ms") << 10;
    QTest::newRow("tapped 25 ms") << 25;
}

// Builds key events with chosen time stamps and queues them together, as if the till had been too
// busy to read them. They arrive at once, so only the stamps show that a person pressed them 200
// ms apart.
void PaymentWindowTest::keysHeldWhileTheTillIsBusyAreTyped() {
    QFETCH(int, holdMs);
    m_f->ringUp(100);
    m_pay = m_f->pay();
    QLineEdit* cash = m_pay->Edit_XIAN_JIN_JIN_E;
    cash->selectAll();
    QWindow* window = m_pay->windowHandle();
    // Starting one second ahead keeps the stamps later than those of keys sent before.
    ulong sent = window_keys_detail::Keyboard_Now() + 1000;
    for (const QChar c : QStringLiteral("150")) {
        // With a hold of 80 ms the presses are stamped 0, 200 and 400 after the start and the
        // releases 80, 280 and 480, so no two keys overlap.
        for (const auto& [type, at] :
             {std::pair{QEvent::KeyPress, sent}, {QEvent::KeyRelease, sent + ulong(holdMs)}}) {
            // Allocated with new because postEvent takes ownership and deletes the event after
            // delivery.
            auto* key = new QKeyEvent(type, c.unicode(), Qt::NoModifier, QString(c));
            key->setTimestamp(at);
            // Posted to the native window and not to the box, so the keys go the way real ones do
            // before they reach the widget with the focus.
            QCoreApplication::postEvent(window, key);
        }
        sent += 200;
    }
    QTRY_COMPARE(cash->text(), QStringLiteral("150"));
    QCOMPARE(m_pay->Edit_ZHAO_LING_JIN_E->text(), QStringLiteral("50.00"));
}

void PaymentWindowTest::displayShowsTheTenders() {
    m_f->useDisplay();
    m_f->ringUp(100);
    m_pay = m_f->pay();
    // Takes off what the display was sent while ringing up and opening, so the next read holds
    // just what the digit causes.
    m_f->displayPort.read(0);
    QLineEdit* cash = m_pay->Edit_XIAN_JIN_JIN_E;
    cash->selectAll();
    PaymentFixture::type(cash, QStringLiteral("5"), true);
    const QByteArray clear = QByteArray::fromHex("1b51410d");
    // The 11 is the length of what follows the clear command: 3 bytes, then 8 with the amount. The
    // amount is sent in money format although the box still reads 5.
    QCOMPARE(m_f->displayPort.read(clear.size() + 11), clear + QByteArray("\x1bs3\x1bQA5.00\r"));
    cash->clear();
    // Emptying the box sends the display nothing.
    QCOMPARE(m_f->displayPort.read(0), QByteArray());
}

void PaymentWindowTest::enterWithAnInvalidAmountPostsNothing() {
    m_f->ringUp(100);
    m_pay = m_f->pay();
    // 150 on the card exceeds the 100.00 due. Unlike cash, a card cannot give change, so this is
    // refused.
    PaymentFixture::enter(m_pay->Edit_XIN_YONG_KA_JIN_E, QStringLiteral("150"));
    PaymentFixture::key(m_pay, Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages, QStringList{QStringLiteral("信用卡金额不能大于应收金额。")});
    QVERIFY(m_pay->isVisible());
    QCOMPARE(count(db(), "ZHI_FU_BIAO"), 0);
    // The finishing keys all run the check of the input first.
    for (int k : {Qt::Key_End, Qt::Key_F12}) {
        // The refused amount is put back before each key, so every finishing key meets a bad value
        // and not one already corrected.
        m_pay->Edit_XIN_YONG_KA_JIN_E->setText(QStringLiteral("150.00"));
        PaymentFixture::key(m_pay, k);
        QVERIFY(m_pay->isVisible());
    }
    QCOMPARE(count(db(), "ZHI_FU_BIAO"), 0);
}

// Both tenders are valid in themselves, but 30 + 50 = 80 does not reach 100. The message is
// therefore about the total, and the focus returns to cash.
void PaymentWindowTest::shortPaymentIsRefused() {
    m_f->ringUp(100);
    m_pay = m_f->pay();
    PaymentFixture::enter(m_pay->Edit_XIAN_JIN_JIN_E, QStringLiteral("30"));
    PaymentFixture::key(m_pay, Qt::Key_F3);
    m_pay->Edit_XIN_YONG_KA_JIN_E->selectAll();
    // Replaces the 70.00 that F3 filled in, which would have covered the sale.
    PaymentFixture::type(m_pay->Edit_XIN_YONG_KA_JIN_E, QStringLiteral("50"), true);
    PaymentFixture::key(m_pay, Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages, QStringList{QStringLiteral("实收金额不足，不能结账，请重新输入。")});
    QCOMPARE(QApplication::focusWidget(), m_pay->Edit_XIAN_JIN_JIN_E);
    // What was typed stays.
    QCOMPARE(m_pay->Edit_XIN_YONG_KA_JIN_E->text(), QStringLiteral("50.00"));
    // OK must be usable again after a refusal, or the cashier could not correct the amount and go
    // on.
    QVERIFY(m_pay->BitBtn_OK->isEnabled());
    QCOMPARE(count(db(), "ZHI_FU_BIAO"), 0);
}

void PaymentWindowTest::pastedTender_data() {
    QTest::addColumn<QString>("box");  // the tender's box; F3 leaves cash, Tab the others
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");  // the box once left; the text as pasted when refused
    QTest::addColumn<QString>("card");   // the credit card box, which takes the rest of cash
    QTest::addColumn<QString>("message");
    const QString cash = u"Edit_XIAN_JIN_JIN_E"_s;
    const QString refused = QStringLiteral("请输入正确的现金金额。");
    QTest::newRow("letters") << cash << u"abc"_s << u"abc"_s << u"0.00"_s << refused;
    QTest::newRow("Chinese") << cash << u"一百"_s << u"一百"_s << u"0.00"_s << refused;
    QTest::newRow("exponent") << cash << u"1e5"_s << u"1e5"_s << u"0.00"_s << refused;
    QTest::newRow("30 digits") << cash << u"123456789012345678901234567890"_s
                               << u"123456789012345678901234567890"_s << u"0.00"_s << refused;
    QTest::newRow("thousands") << cash << u"1,000.00"_s << u"1000.00"_s << u"500.00"_s << QString();
    QTest::newRow("full-width") << cash << u"１２０.５"_s << u"120.50"_s << u"1379.50"_s << QString();
    QTest::newRow("yuan") << cash << u"¥100元"_s << u"100.00"_s << u"1400.00"_s << QString();
    QTest::newRow("blanks") << cash << u"  150 "_s << u"150.00"_s << u"1350.00"_s << QString();
    // The credit card box, which the fixture's station shows beside cash.
    const auto other = [](const char* name, const QString& box, const QString& pasted, const QString& shown,
                          const QString& message) {
        // These rows paste into the card box itself, so the card column stays empty and the test
        // skips that check.
        QTest::newRow(name) << box << pasted << shown << QString() << message;
    };
    other("credit card letters", u"Edit_XIN_YONG_KA_JIN_E"_s, u"abc"_s, u"abc"_s,
          u"请输入正确的信用卡金额。"_s);
    other("credit card thousands", u"Edit_XIN_YONG_KA_JIN_E"_s, u"1,000.00"_s, u"1000.00"_s, QString());
    other("credit card Chinese", u"Edit_XIN_YONG_KA_JIN_E"_s, u"一千元"_s, u"一千元"_s,
          u"请输入正确的信用卡金额。"_s);
    other("credit card full-width", u"Edit_XIN_YONG_KA_JIN_E"_s, u"１２０.５"_s, u"120.50"_s, QString());
}

// A tender pasted that reads as no number is refused, named, back in its box, and nothing is
// posted; the forms shops copy read as the number they show.
void PaymentWindowTest::pastedTender() {
    QFETCH(QString, box);
    QFETCH(QString, pasted);
    QFETCH(QString, card);
    QFETCH(QString, message);
    m_f->ringUp(1500);
    m_pay = m_f->pay();
    // The rows name the box by its object name, so a renamed widget is caught by the next check
    // instead of being dereferenced as null.
    auto* tender = m_pay->findChild<QLineEdit*>(box);
    QVERIFY(tender);
    tender->setFocus(Qt::TabFocusReason);
    QApplication::clipboard()->setText(pasted);
    Paste_Over(tender);  // a person's keys: the box wipes what a scanner's keys put in it
    // Leaving the box is what checks the pasted text. F3 is used for cash because it also fills
    // the card box with the rest.
    Tap_Key(tender, tender == m_pay->Edit_XIAN_JIN_JIN_E ? Qt::Key_F3 : Qt::Key_Tab);
    QTEST(tender->text(), "shown");
    if (!card.isEmpty())
        QCOMPARE(m_pay->Edit_XIN_YONG_KA_JIN_E->text(), card);
    // Accepted rows end here; what follows concerns refusals.
    if (message.isEmpty()) {
        QVERIFY(m_f->prompts.messages.isEmpty());
        return;
    }
    QCOMPARE(m_f->prompts.messages, QStringList{message});
    QCOMPARE(QApplication::focusWidget(), tender);
    // Trying to finish with the refused text still in the box must not store a sale.
    PaymentFixture::key(m_pay, Qt::Key_Return);
    QVERIFY(m_pay->isVisible());
    QCOMPARE(count(db(), "ZHI_FU_BIAO"), 0);
}

void PaymentWindowTest::escapeCancels() {
    m_f->ringUp(100);
    // The receipts folder may not exist yet in the test's directory, and the delivery file needs
    // it.
    QDir().mkpath(m_f->t.paths().path(QStringLiteral("receipts")));
    IniFile(ReceiptFiles(m_f->t.paths()).shippingPath())
        .writeString(QStringLiteral("Shipping"), QStringLiteral("Name"), QStringLiteral("王五"));
    m_pay = m_f->pay();
    PaymentFixture::key(m_pay, Qt::Key_Escape);
    QVERIFY(!m_pay->isVisible());
    QVERIFY(!m_pay->saleResult().posted);
    QCOMPARE(count(db(), "ZHI_FU_BIAO"), 0);
    // The delivery data stay with the sale that is still open.
    QVERIFY(QFile::exists(ReceiptFiles(m_f->t.paths()).shippingPath()));
    // Cancelling leaves the line in the sale, so the cashier can go on selling or pay later.
    QCOMPARE(m_f->window->engine().lines().count(), 1);
}

// The whole successful path with printing: 25.00 due, 30.00 in cash, 5.00 change. One receipt
// number has to turn up in the payment row, the sale line, the printout, the last-receipt files
// and the sales window.
void PaymentWindowTest::enterPostsPrintsAndStartsTheNextSale() {
    m_f->printReceipts();
    m_f->tillOption("DA_KAI_QIAN_XIANG", true);
    m_f->ringUp(12.5, 2);
    m_pay = m_f->pay();
    PaymentFixture::enter(m_pay->Edit_XIAN_JIN_JIN_E, QStringLiteral("30"));
    PaymentFixture::key(m_pay, Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages, QStringList());
    QVERIFY(!m_pay->isVisible());
    // A reference into the closed window, which is still alive here; do not delete m_pay before
    // the last use of r.
    const SalePaymentResult& r = m_pay->saleResult();
    QVERIFY(r.posted);
    QCOMPARE(r.sale.due, Money::fromUnits(25));
    QCOMPARE(r.sale.received, Money::fromUnits(30));
    QCOMPARE(r.sale.change, Money::fromUnits(5));
    const qint64 number = r.sale.receiptNumber;
    QCOMPARE(db().scalar(QStringLiteral("SELECT LIU_SHUI_HAO FROM ZHI_FU_BIAO")).toLongLong(), number);
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ?"), {number})
            .toInt(),
        1);
    // Two sold from a stock of 100.
    QCOMPARE(db().scalar(QStringLiteral("SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO")).toDouble(), 98.0);
    QCOMPARE(m_f->drawerOpened, 1);
    // The receipt printed carries the number stored; so does the last receipt.
    const QByteArray printed = m_f->printerPort.read(100);
    QVERIFY2(printed.contains(QByteArray::number(number)), printed.constData());
    const ReceiptFiles files(m_f->t.paths());
    QVERIFY(fileText(files.lastReceiptPath()).contains(QStringLiteral("单号:%1").arg(number)));
    QCOMPARE(IniFile(files.lastReceiptIdPath()).readString(QStringLiteral("receipt"), QStringLiteral("id")),
             QString::number(number));
    // The sales window shows the receipt and starts the next sale.
    Tform_sales* w = m_f->window;
    // The number and the amounts of the paid sale stay on show although its lines are already
    // cleared.
    QCOMPARE(w->Edit_Receipt_Id->text(), QString::number(number));
    QCOMPARE(w->Edit_Ying_Fu->text(), QStringLiteral("25.00"));
    QCOMPARE(w->Edit_Shi_Shou->text(), QStringLiteral("30.00"));
    QCOMPARE(w->Edit_Zhao_Ling->text(), QStringLiteral("5.00"));
    QCOMPARE(w->engine().lines().count(), 0);
    QVERIFY(w->DBGrid_Sales->isEnabled());
}

// With this option the paid lines stay on the screen. The engine is locked and the inputs are
// disabled, so a sale that is already stored cannot be edited.
void PaymentWindowTest::keptSaleIsLocked() {
    m_f->tillOption("XIAN_SHI_LIE_BIAO", true);
    m_f->ringUp(10);
    m_pay = m_f->pay();
    PaymentFixture::key(m_pay, Qt::Key_F1);
    m_pay->Edit_XIAN_JIN_JIN_E->setText(QStringLiteral("10.00"));
    PaymentFixture::key(m_pay, Qt::Key_Return);
    Tform_sales* w = m_f->window;
    QCOMPARE(w->engine().lines().count(), 1);
    QVERIFY(w->engine().locked());
    QVERIFY(!w->DBGrid_Sales->isEnabled());
    QVERIFY(!w->Edit_Total->isEnabled());
    QVERIFY(!w->Edit_Card_Id->isEnabled());
}

void PaymentWindowTest::endPostsWithoutPrinting() {
    m_f->printReceipts();
    m_f->ringUp(10);
    m_pay = m_f->pay();
    m_pay->Edit_XIAN_JIN_JIN_E->setText(QStringLiteral("10.00"));
    PaymentFixture::key(m_pay, Qt::Key_End);
    QVERIFY(m_pay->saleResult().posted);
    // Receipts are switched on at this till, so the empty port is due to the End key and not to
    // the settings.
    QCOMPARE(m_f->printerPort.read(0), QByteArray());
    // The receipt values of this sale are written all the same.
    const qint64 number = m_pay->saleResult().sale.receiptNumber;
    const ReceiptFiles files(m_f->t.paths());
    QCOMPARE(IniFile(files.textPath()).readString(QStringLiteral("Text"), QStringLiteral("Numberic")),
             QString::number(number));
    QVERIFY(fileText(files.lastReceiptPath()).contains(QStringLiteral("单号:%1").arg(number)));
}

// Pays 60.00 of 100.00 and books the missing 40.00 as a debt under the sale's receipt number. The
// payment row and the receipt values differ on purpose: the row books the full 100.00, the receipt
// shows what was handed over.
void PaymentWindowTest::saleOnCredit() {
    m_f->ringUp(100);
    m_f->attachMember(QStringLiteral("V001"), 0);
    m_pay = m_f->pay();
    PaymentFixture::enter(m_pay->Edit_XIAN_JIN_JIN_E, QStringLiteral("60"));
    // The answers are used in the order of the prompts: the name first, then the telephone number.
    m_f->prompts.inputAnswers = {QStringLiteral("张三"), QStringLiteral("13900000000")};
    PaymentFixture::key(m_pay, Qt::Key_F8);
    QCOMPARE(m_f->prompts.inputs,
             (QStringList{QStringLiteral("请输入欠账人姓名(必填)："), QStringLiteral("请输入欠账人电话：")}));
    QVERIFY(m_pay->saleResult().posted);
    const qint64 number = m_pay->saleResult().sale.receiptNumber;
    const QList<QVariantList> debt =
        db().rows(QStringLiteral("SELECT ZONG_JIN_E, KE_HU_XING_MING, LIAN_XI_DIAN_HUA, LIAN_XI_DI_ZHI, "
                                 "YE_WU_HAO_MA FROM QIAN_ZHANG_BIAO"));
    QCOMPARE(debt.size(), 1);
    // The debt is stored as a negative amount, 60 - 100 = -40.00.
    QCOMPARE(toMoney(debt[0][0]), Money::fromUnits(-40));
    QCOMPARE(debt[0][1].toString(), QStringLiteral("张三"));
    QCOMPARE(debt[0][2].toString(), QStringLiteral("13900000000"));
    // Nobody was asked for the address, so it has to come from the data already attached to the
    // sale.
    QCOMPARE(debt[0][3].toString(), QStringLiteral("解放路1号"));
    QCOMPARE(debt[0][4].toString(), QString::number(number));
    // Cash is booked as 60.00 plus the 40.00 owed, so the row balances against the due and the
    // change is zero.
    QCOMPARE(toMoney(db().scalar(QStringLiteral("SELECT XIAN_JIN_JIN_E FROM ZHI_FU_BIAO"))),
             Money::fromUnits(100));
    QCOMPARE(toMoney(db().scalar(QStringLiteral("SELECT ZHAO_LING_JIN_E FROM ZHI_FU_BIAO"))), Money());
    QCOMPARE(toMoney(db().scalar(QStringLiteral("SELECT JIN_E FROM HUI_YUAN_BIAO"))), Money());
    // The receipt values show the cash handed over and the debt, not the cash booked.
    const IniFile receipt(ReceiptFiles(m_f->t.paths()).textPath());
    const QString text = QStringLiteral("Text");
    QCOMPARE(receipt.readString(text, QStringLiteral("Debt")), QStringLiteral("-40.00"));
    QCOMPARE(receipt.readString(text, QStringLiteral("Cash")), QStringLiteral("60.00"));
    QCOMPARE(receipt.readString(text, QStringLiteral("PayAmount")), QStringLiteral("60.00"));
}

void PaymentWindowTest::cancelledDebtorChangesNothing() {
    m_f->ringUp(100);
    m_pay = m_f->pay();
    PaymentFixture::enter(m_pay->Edit_XIAN_JIN_JIN_E, QStringLiteral("60"));
    // A name of blanks counts as empty and is refused.
    m_f->prompts.inputAnswers = {QStringLiteral("  ")};
    PaymentFixture::key(m_pay, Qt::Key_F8);
    QCOMPARE(m_f->prompts.messages, QStringList{QStringLiteral("欠款客户姓名不能为空。")});
    // The name is given but the second prompt is cancelled; giving up there must also leave the
    // tender, the buttons and the tables as they were.
    m_f->prompts.inputAnswers = {QStringLiteral("李四"), std::nullopt};
    PaymentFixture::key(m_pay, Qt::Key_F8);
    QCOMPARE(m_pay->Edit_XIAN_JIN_JIN_E->text(), QStringLiteral("60.00"));
    QCOMPARE(m_pay->Edit_ZHAO_LING_JIN_E->text(), QStringLiteral("-40.00"));
    QVERIFY(m_pay->BitBtn_OK->isEnabled() && m_pay->BitBtn_Cancel->isEnabled());
    QVERIFY(m_pay->isVisible());
    QCOMPARE(count(db(), "ZHI_FU_BIAO"), 0);
    QCOMPARE(count(db(), "QIAN_ZHANG_BIAO"), 0);
}

// The window offers what the sale knew of the member, and the posting checks the balance in the
// database. Here the first is 100 and the second 5, so the 80.00 passes the window and is refused
// on posting.
void PaymentWindowTest::refusedPostingKeepsTheWindow() {
    m_f->ringUp(80);
    m_f->attachMember(QStringLiteral("V001"), 100);
    // Another till spent the balance meanwhile.
    db().exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET JIN_E = 5"));
    m_pay = m_f->pay();
    PaymentFixture::key(m_pay, Qt::Key_F2);
    QCOMPARE(m_pay->Edit_CHU_ZHI_KA_JIN_E->text(), QStringLiteral("80.00"));
    PaymentFixture::key(m_pay, Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages, QStringList{QStringLiteral("会员储值卡余额不足。")});
    QVERIFY(m_pay->isVisible());
    QVERIFY(!m_pay->saleResult().posted);
    QVERIFY(m_pay->BitBtn_OK->isEnabled());
    QCOMPARE(count(db(), "ZHI_FU_BIAO"), 0);
    // Neither the payment nor the sale line may remain: a refused posting stores nothing.
    QCOMPARE(count(db(), "XIAO_SHOU_BIAO"), 0);
    QCOMPARE(m_f->window->engine().lines().count(), 1);
}

// The gift-card inputs are kept hidden; their rules work all the same for a caller that
// fills them.
void PaymentWindowTest::giftCardByItsNumber() {
    // The card starts with 20, enough for the 20.00 drawn on it further down.
    db().exec(QStringLiteral("INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (3, 'G003', 20)"));
    m_f->ringUp(50);
    m_pay = m_f->pay();
    m_pay->Edit_LI_PIN_KA_HAO->setText(QStringLiteral("G404"));
    // Hidden, the input takes no keys from a display: its Enter is sent to it directly.
    QTest::keyClick(m_pay->Edit_LI_PIN_KA_HAO, Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages, QStringList{QStringLiteral("礼品卡号不存在。")});
    // An unknown number is cleared, so it cannot be stored with the sale.
    QCOMPARE(m_pay->Edit_LI_PIN_KA_HAO->text(), QString());
    QVERIFY(m_pay->isVisible());
    m_pay->Edit_LI_PIN_KA_HAO->setText(QStringLiteral("G003"));
    QTest::keyClick(m_pay->Edit_LI_PIN_KA_HAO, Qt::Key_Return);
    // The amount can be entered once the number has been found.
    QVERIFY(!m_pay->Edit_LI_PIN_KA_JIN_E->isReadOnly());
    // Another till used the card meanwhile: the posting is held back whole.
    db().exec(QStringLiteral("UPDATE LI_PIN_KA_BIAO SET JIN_E = 10"));
    // 20.00 from the card and 30.00 in cash make up the 50.00 due, so the refusal below comes from
    // the card's balance, now 10.
    m_pay->Edit_LI_PIN_KA_JIN_E->setText(QStringLiteral("20.00"));
    m_pay->Edit_XIAN_JIN_JIN_E->setText(QStringLiteral("30.00"));
    PaymentFixture::key(m_pay, Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages.last(), QStringLiteral("礼品卡余额不足。"));
    QCOMPARE(count(db(), "ZHI_FU_BIAO"), 0);
    db().exec(QStringLiteral("UPDATE LI_PIN_KA_BIAO SET JIN_E = 25"));
    // The same window with the same tenders posts once the card holds enough: 25 - 20 = 5 remains
    // on it.
    PaymentFixture::key(m_pay, Qt::Key_Return);
    QVERIFY(m_pay->saleResult().posted);
    QCOMPARE(toMoney(db().scalar(QStringLiteral("SELECT JIN_E FROM LI_PIN_KA_BIAO"))), Money::fromUnits(5));
    QCOMPARE(db().scalar(QStringLiteral("SELECT LI_PIN_KA_KA_HAO FROM ZHI_FU_BIAO")).toString(),
             QStringLiteral("G003"));
}

// Insert asks for a note, writes it to the receipt values and copies it to the lines of the sale,
// from where the posting stores it. Two items are rung up to show that it is not just the first
// line that gets it.
void PaymentWindowTest::receiptNoteGoesWithTheSale() {
    m_f->ringUp(10, 1);
    m_f->addItem(2, QStringLiteral("6920202888883"), QStringLiteral("方便面"), 5);
    m_f->scan(QStringLiteral("6920202888883"));
    m_pay = m_f->pay();
    m_f->prompts.inputAnswers = {QStringLiteral("送货上门")};
    PaymentFixture::key(m_pay, Qt::Key_Insert);
    const ReceiptFiles files(m_f->t.paths());
    QCOMPARE(IniFile(files.textPath()).readString(QStringLiteral("Text"), QStringLiteral("ReceiptNote")),
             QStringLiteral("送货上门"));
    for (const SaleLine& l : m_f->window->engine().lines().lines())
        QCOMPARE(l.BEI_ZHU, QStringLiteral("送货上门"));
    // The exact sum of both items, 10 + 5.
    m_pay->Edit_XIAN_JIN_JIN_E->setText(QStringLiteral("15.00"));
    PaymentFixture::key(m_pay, Qt::Key_Return);
    QCOMPARE(db().column(QStringLiteral("SELECT BEI_ZHU FROM XIAO_SHOU_BIAO")),
             (QVariantList{QStringLiteral("送货上门"), QStringLiteral("送货上门")}));
    // The note belonged to this checkout.
    QCOMPARE(IniFile(files.textPath()).readString(QStringLiteral("Text"), QStringLiteral("ReceiptNote")),
             QString());
}

void PaymentWindowTest::salesOrderIsShownWithTheStoredNumber() {
    m_f->tillOption("DA_YIN_XIAO_PIAO", true);
    installDefaultReports(m_f->t.paths());
    // A fixed printer list makes the result independent of the printers installed on the machine.
    // The context is given the address of this local, so it is set back to null further down.
    FixedPrinterCatalog printers;
    printers.printers = {QStringLiteral("A4")};
    m_f->context.setPrinterCatalog(&printers);
    // Two items at 617.25 make the 1234.50 tendered.
    m_f->ringUp(617.25);
    m_f->addItem(2, QStringLiteral("6920202888883"), QStringLiteral("方便面"), 617.25);
    m_f->scan(QStringLiteral("6920202888883"));
    m_pay = m_f->pay();
    m_pay->Edit_XIAN_JIN_JIN_E->setText(QStringLiteral("1234.50"));
    QString shownTitle;
    QStringList memoTexts;
    // The preview is modal and holds up the F12 press until it is closed. The queued timer runs
    // inside its loop, notes the title and closes it.
    QTimer::singleShot(0, this, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(top); preview && preview->isVisible()) {
                shownTitle = preview->windowTitle();
                preview->reject();
            }
        }
    });
    PaymentFixture::key(m_pay, Qt::Key_F12);
    QVERIFY(m_pay->saleResult().posted);
    QCOMPARE(m_f->prompts.messages, QStringList());
    // An empty title means the timer found no visible preview.
    QVERIFY2(!shownTitle.isEmpty(), "no sales order preview was shown");
    m_f->context.setPrinterCatalog(nullptr);
    // Every row keeps its own points, not the sale's.
    QCOMPARE(db().column(QStringLiteral("SELECT JI_FEN FROM XIAO_SHOU_BIAO ORDER BY ID")),
             (QVariantList{617.25, 617.25}));
}

// The shipped reports\sales.lrf has a memo of every name the sales order fills, and prints
// them as filled.
void PaymentWindowTest::shippedSalesOrderHoldsEveryMemo() {
    // Installs the default reports into the test's directory first, since the report is loaded
    // from there.
    installDefaultReports(m_f->t.paths());
    Report report;
    QVERIFY(report.load(m_f->t.paths(), QStringLiteral("sales.lrf"), m_f->prompts));
    SalesOrderValues v;
    v.companyName = QStringLiteral("测试超市");
    v.documentNumber = 42;
    v.total = QStringLiteral("1234.50");
    // setMemo returns false for a name the report does not have, so a memo renamed on either side
    // fails here, with its name.
    for (const auto& [name, text] : Sales_Order_Memos(v))
        QVERIFY2(report.setMemo(name, text), qPrintable(name));
    for (const QString& name : Sales_Order_Value_Memos)
        QVERIFY2(report.setMemoFormat(name, Sales_Order_Value_Format), qPrintable(name));
    // One line of 2 x 617.25 = 1234.50, matching the total above.
    SaleLine line;
    line.TIAO_MA = QStringLiteral("6901234567892");
    line.PIN_MING = QStringLiteral("矿泉水");
    line.SHU_LIANG = 2;
    line.SHOU_JIA = 617.25;
    line.SHI_SHOU_JIN_E = 1234.5;
    // The report is handed the address of this dataset, so it must stay alive until prepare() has
    // run.
    SaleLineDataset lines({line});
    report.setDataset(&lines);
    const QStringList texts = report.prepare().texts(0);
    // The total has to appear twice, in Chinese capital numerals and in digits, both made from the
    // single value 1234.50. On failure the message lists the texts found.
    for (const QString& shown :
         {QStringLiteral(" 合计(大写)：壹仟贰佰叁拾肆元伍角"), QStringLiteral(" 合计(小写)：1234.50"),
          QStringLiteral("测试超市销售单"), QStringLiteral(" 单据编号：42"), QStringLiteral("617.25"),
          QStringLiteral("1234.50"), QStringLiteral("矿泉水")})
        QVERIFY2(texts.contains(shown), qPrintable(shown + u'\n' + texts.join(u'|')));
}

// Guards against one key press being handled twice, for instance by both the window and the
// focused widget. Spies count the button presses; the prompts, the printer and the drawer count
// the effects.
void PaymentWindowTest::keysActOnce() {
    m_f->printReceipts();
    // A marker text that is easy to count in the printer's output.
    QVERIFY(ReceiptFiles(m_f->t.paths()).writeLastReceipt(QStringLiteral("LAST-4711")));
    m_f->ringUp(100);
    m_pay = m_f->pay();
    // Page Up prints the last receipt once.
    PaymentFixture::key(m_pay, Qt::Key_PageUp);
    // The marker has 9 characters, so that many bytes are awaited; a second printout would raise
    // the count to 2.
    QCOMPARE(m_f->printerPort.read(9).count("LAST-4711"), 1);
    QSignalSpy ok(m_pay->BitBtn_OK, &QPushButton::clicked);
    QSignalSpy order(m_pay->BitBtn_Print_Order, &QPushButton::clicked);
    QSignalSpy end(m_pay->BitBtn_Payment, &QPushButton::clicked);
    QSignalSpy debt(m_pay->BitBtn_Debt, &QPushButton::clicked);
    // Nothing is paid yet: the drawer asks for the operator's password.
    LockAnswerer lock(QStringLiteral("946"));
    // Enter, F12 and End each press one button, while F10 opens the drawer. The focus returns to
    // cash before each key because a refusal may move it.
    for (int k : {Qt::Key_Return, Qt::Key_F12, Qt::Key_End, Qt::Key_F10}) {
        m_pay->Edit_XIAN_JIN_JIN_E->setFocus();
        PaymentFixture::key(m_pay, k);
    }
    QCOMPARE(ok.count(), 1);
    QCOMPARE(order.count(), 1);
    QCOMPARE(end.count(), 1);
    QCOMPARE(lock.shown, 1);
    QCOMPARE(m_f->drawerOpened, 1);
    // Each refused once: the sale is short.
    QCOMPARE(m_f->prompts.messages.count(QStringLiteral("实收金额不足，不能结账，请重新输入。")), 3);
    // nullopt cancels the first prompt, so F8 asks once and books nothing.
    m_f->prompts.inputAnswers = {std::nullopt};
    PaymentFixture::key(m_pay, Qt::Key_F8);
    QCOMPARE(debt.count(), 1);
    QCOMPARE(m_f->prompts.inputs.size(), 1);
    // Enter on a button acts once as well.
    m_pay->BitBtn_Cancel->setFocus();
    Press_Key(m_pay->BitBtn_Cancel, Qt::Key_Return);
    // Enter with the focus on Cancel presses OK instead: its count goes from 1 to 2 and the window
    // stays open.
    QCOMPARE(ok.count(), 2);
    QVERIFY(m_pay->isVisible());
}

// Each key of the window, pressed once in each input it shows, acts once: Enter, F12, End and
// Esc press their button once (Enter in a card number input is that input's own), F1, F2 and F3
// go to their input.
void PaymentWindowTest::keysActOnceInEveryInput() {
    m_f->ringUp(100);
    m_pay = m_f->pay();
    // The inputs are looked up at run time, so one added to the window later is covered without
    // changing this test.
    const QStringList inputs = Shown_Inputs(m_pay);
    // An empty list would let the loops below pass without testing anything.
    QVERIFY(inputs.contains(QStringLiteral("Edit_XIAN_JIN_JIN_E")));
    // Faulty pairs of input and key are collected and compared at the end, so one run reports all
    // of them.
    QStringList wrong;
    for (const QString& name : inputs) {
        auto* input = m_pay->findChild<QWidget*>(name);
        const bool cardNumber = input == m_pay->Edit_CHU_ZHI_KA_HAO || input == m_pay->Edit_LI_PIN_KA_HAO;
        const std::tuple<Qt::Key, QPushButton*, int> buttons[] = {
            {Qt::Key_Return, m_pay->BitBtn_OK, cardNumber ? 0 : 1},
            {Qt::Key_F12, m_pay->BitBtn_Print_Order, 1},
            {Qt::Key_End, m_pay->BitBtn_Payment, 1},
            {Qt::Key_Escape, m_pay->BitBtn_Cancel, 1}};
        for (const auto& [key, button, expected] : buttons) {
            const int clicks = Clicks_Of(button, input, key);
            if (clicks != expected)
                wrong << QStringLiteral("%1 %2: %3").arg(name, button->objectName()).arg(clicks);
        }
        const std::pair<Qt::Key, QLineEdit*> focus[] = {{Qt::Key_F1, m_pay->Edit_XIAN_JIN_JIN_E},
                                                        {Qt::Key_F2, m_pay->Edit_CHU_ZHI_KA_JIN_E},
                                                        {Qt::Key_F3, m_pay->Edit_XIN_YONG_KA_JIN_E}};
        for (const auto& [key, target] : focus) {
            Press_Key(input, key);
            // The entry names the input and the key; the key's number is its distance from F1 plus
            // 1, so Key_F3 gives 2 + 1 = 3.
            if (QApplication::focusWidget() != target)
                wrong << QStringLiteral("%1 F%2").arg(name).arg(int(key) - int(Qt::Key_F1) + 1);
        }
    }
    QCOMPARE(wrong, QStringList());
    // A prompt here would mean that a press went on to post or to check the unpaid sale.
    QCOMPARE(m_f->prompts.messages, QStringList());
    QVERIFY(m_pay->isVisible());
}

// Opening the payment window enters the shop's name if there is none, and adds this till to the
// list if it is missing.
void PaymentWindowTest::tillAndShopAreListed() {
    db().exec(QStringLiteral("UPDATE SHU_XING_BIAO SET SHOU_YIN_TAI = '00', GONG_SI_MING_CHENG = NULL"));
    m_f->ringUp(10);
    // Opened twice, because the second opening must not add the till again.
    for (int i = 0; i < 2; ++i) {
        m_pay = m_f->pay();
        PaymentFixture::key(m_pay, Qt::Key_Escape);
        delete m_pay;
    }
    const QList<QVariantList> lists =
        db().rows(QStringLiteral("SELECT GONG_SI_MING_CHENG, SHOU_YIN_TAI FROM SHU_XING_BIAO"));
    QCOMPARE(QString::fromUtf8(lists[0][0].toByteArray()), QStringLiteral("测试超市"));
    // Till 01 was appended once on a line of its own, and the 00 already there was kept.
    QCOMPARE(QString::fromUtf8(lists[0][1].toByteArray()), QStringLiteral("00\r\n01"));
}

void PaymentWindowTest::rechargeMode() {
    m_f->printReceipts();
    // The member starts with 30 on the card; the posting is to add to that and not replace it.
    m_f->t.db().exec(
        QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, JIN_E, JI_FEN) VALUES (9, 'V009', 30, 4)"));
    RechargeRequest request;
    request.memberId = 9;
    request.card = QStringLiteral("V009");
    request.amountPaid = Money::fromUnits(100);
    request.bonus = Money::fromUnits(20);
    m_pay = qobject_cast<Tform_payment*>(
        m_f->context.windows().create(QStringLiteral("form_payment"), m_f->context));
    // The window must survive its own closing, since rechargeResult() is read from it afterwards.
    m_pay->setAttribute(Qt::WA_DeleteOnClose, false);
    m_pay->setUpRecharge(request);
    m_pay->show();
    // Keys go to the active window, so sending them earlier could lose them.
    QVERIFY(Wait_Until_Active(m_pay));
    QCOMPARE(m_pay->windowTitle(), QStringLiteral("充值结账"));
    QCOMPARE(m_pay->Edit_YING_SHOU_JIN_E->text(), QStringLiteral("100.00"));
    PaymentFixture::key(m_pay, Qt::Key_F2);
    // In recharge mode the stored-value amount is closed to input, so a card cannot pay for its
    // own recharge.
    QVERIFY(m_pay->Edit_CHU_ZHI_KA_JIN_E->isReadOnly());
    PaymentFixture::key(m_pay, Qt::Key_F1);
    m_pay->Edit_XIAN_JIN_JIN_E->setText(QStringLiteral("100.00"));
    PaymentFixture::key(m_pay, Qt::Key_End);
    const RechargeResult& r = m_pay->rechargeResult();
    QVERIFY(r.posted);
    // 30 on the card, 100 paid and 20 bonus make 150; the due above was 100.00, without the bonus.
    QCOMPARE(r.balance, Money::fromUnits(150));
    QCOMPARE(toMoney(db().scalar(QStringLiteral("SELECT JIN_E FROM HUI_YUAN_BIAO WHERE ID = 9"))),
             Money::fromUnits(150));
    // The payment row of a recharge carries business type 1, while the sale in setUpFromTheSale
    // selects index 0.
    QCOMPARE(db().scalar(QStringLiteral("SELECT YE_WU_LEI_XING FROM ZHI_FU_BIAO")).toInt(), 1);
    // Every finishing button prints the recharge receipt; it is the last receipt now.
    const QByteArray printed = m_f->printerPort.read(50);
    // The End key prints here, unlike for a sale, where it posts without printing.
    QVERIFY2(printed.contains("V009"), printed.constData());
    const QString last = fileText(ReceiptFiles(m_f->t.paths()).lastReceiptPath());
    QVERIFY(last.startsWith(QStringLiteral("会员充值\r\n")));
    QVERIFY(last.contains(QStringLiteral("当前卡金额：150.00")));
    QVERIFY(!QFile::exists(ReceiptFiles(m_f->t.paths()).lastReceiptIdPath()));
}

// Handed uses that are not whole and above 0, or a bonus below 0, the recharge mode refuses
// to finish, naming the box: nothing is stored and the window stays open.
void PaymentWindowTest::rechargeModeRefusesBadValues_data() {
    QTest::addColumn<bool>("countCard");
    QTest::addColumn<QString>("extra");  // the bonus, or the uses of a count card
    QTest::addColumn<QString>("message");
    QTest::newRow("negative uses") << true << QStringLiteral("-2")
                                   << QStringLiteral("请输入正确的使用次数。");
    QTest::newRow("fractional uses") << true << QStringLiteral("1.5")
                                     << QStringLiteral("请输入正确的使用次数。");
    QTest::newRow("negative bonus") << false << QStringLiteral("-5")
                                    << QStringLiteral("请输入正确的赠送金额。");
}

// The bad value comes in through the request, not through a box the cashier types in, so the check
// has to happen on finishing. The cash of 50.00 equals the due, which leaves the bad value as the
// one reason to refuse.
void PaymentWindowTest::rechargeModeRefusesBadValues() {
    QFETCH(bool, countCard);
    QFETCH(QString, extra);
    QFETCH(QString, message);
    m_f->t.db().exec(
        QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, JIN_E, CI_SHU) VALUES (9, 'V009', 30, 2)"));
    RechargeRequest request;
    request.memberId = 9;
    request.card = QStringLiteral("V009");
    // The kind decides where extra goes: into the uses of a count card, or into the bonus of a
    // stored-value card. Money can hold -2 and 1.5, so parsing succeeds and it is up to the window
    // to refuse them.
    request.kind = countCard ? RechargeRequest::Kind::CountCard : RechargeRequest::Kind::StoredValue;
    request.amountPaid = Money::fromUnits(50);
    (countCard ? request.uses : request.bonus) = *Money::parse(extra);
    m_pay = qobject_cast<Tform_payment*>(
        m_f->context.windows().create(QStringLiteral("form_payment"), m_f->context));
    m_pay->setAttribute(Qt::WA_DeleteOnClose, false);
    m_pay->setUpRecharge(request);
    m_pay->show();
    QVERIFY(Wait_Until_Active(m_pay));
    m_pay->Edit_XIAN_JIN_JIN_E->setText(QStringLiteral("50.00"));
    PaymentFixture::key(m_pay, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList{message});
    QVERIFY(!m_pay->rechargeResult().posted);
    QVERIFY(m_pay->isVisible());
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZHI_FU_BIAO")).toInt(), 0);
    // Read as one row to show that both the balance of 30 and the 2 uses are unchanged.
    const QList<QVariantList> member =
        db().rows(QStringLiteral("SELECT JIN_E, CI_SHU FROM HUI_YUAN_BIAO WHERE ID = 9"));
    QCOMPARE(toMoney(member[0][0]), Money::fromUnits(30));
    QCOMPARE(toMoney(member[0][1]), Money::fromUnits(2));
}

// Makes pictures for people to look at and checks nothing itself. It is skipped unless the
// environment variable names a folder.
void PaymentWindowTest::screenshots() {
    const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("POS_SCREENSHOT_DIR names no folder");
    m_f->ringUp(12.5, 2);
    m_f->attachMember(QStringLiteral("V001"), 50);
    // One round for each screen size. The files with the size in their name are kept apart;
    // payment-window.png is written in both rounds, so the last one remains.
    for (const auto& [w, h] : {std::pair{1366, 768}, std::pair{800, 600}}) {
        m_f->window->resize(w, h);
        m_pay = m_f->pay();
        PaymentFixture::enter(m_pay->Edit_XIAN_JIN_JIN_E, QStringLiteral("20"));
        // Lets pending layout and paint work finish before the windows are grabbed.
        QApplication::processEvents();
        // The dialog over the sales window, on a screen of that size.
        QPixmap screen(w, h);
        screen.fill(Qt::darkGray);
        QPainter p(&screen);
        p.drawPixmap(0, 0, m_f->window->grab());
        const QPixmap dialog = m_pay->grab();
        // Centred, then moved up by 70 pixels: on an 800 x 600 screen a dialog of 500 x 300 would
        // stand at 150, 80.
        p.drawPixmap((w - dialog.width()) / 2, (h - dialog.height()) / 2 - 70, dialog);
        // The painter has to let go of the pixmap before it is saved.
        p.end();
        screen.save(QStringLiteral("%1/payment-%2x%3.png").arg(dir).arg(w).arg(h));
        m_pay->grab().save(QStringLiteral("%1/payment-window.png").arg(dir));
        PaymentFixture::key(m_pay, Qt::Key_Escape);
        // The next round opens a new window, so this one must be gone first.
        delete m_pay;
    }
}

// Supplies main() with a QApplication and runs the slots. The moc include below is needed because
// the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(PaymentWindowTest)
#include "payment_window_test.moc"
