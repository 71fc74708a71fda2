// The sales window's payment command through the registered payment window: a sale paid end to
// end, the paid sale kept on screen and locked, and a payment window closed without paying.
#include "PaymentFixture.h"
#include "core/windows/Tform_main.h"
#include "sales/engine/SalePayment.h"
#include "support/WindowKeys.h"

#include <QComboBox>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class SalesPaymentTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void raisedTotalIsPaidEndToEnd();
    void keptSaleIsLockedUntilTheNextScan();
    void closedWithoutPayingKeepsTheSale();
    void screenshots();

private:
    // 3.00 and 2 x 5.00 in the sales window.
    Tform_sales* ringUp();
    // Runs `step` on the payment window once it is shown modally by the command.
    void onPaymentWindow(const std::function<void(Tform_payment*)>& step);
    void payCash(const QString& amount);
    Database& db() { return m_f->t.db(); }

    std::unique_ptr<PaymentFixture> m_f;
    int m_shown = 0;
};

void SalesPaymentTest::init() {
    m_f = std::make_unique<PaymentFixture>();
    m_shown = 0;
}

void SalesPaymentTest::cleanup() {
    delete m_f->window;
    m_f.reset();
}

Tform_sales* SalesPaymentTest::ringUp() {
    m_f->addItem(1, u"6901234567892"_s, u"农夫山泉饮用天然水"_s, 3, 1, 100, u"瓶"_s, u"550ml"_s);
    m_f->addItem(2, u"6920202888883"_s, u"康师傅红烧牛肉面"_s, 5, 2, 50, u"袋"_s, u"105g"_s);
    Tform_sales* w = m_f->open();
    m_f->scan(u"6901234567892"_s);
    m_f->scan(u"6920202888883"_s);
    m_f->scan(u"6920202888883"_s);
    return w;
}

void SalesPaymentTest::onPaymentWindow(const std::function<void(Tform_payment*)>& step) {
    QTimer::singleShot(0, this, [this, step] {
        auto* pay = qobject_cast<Tform_payment*>(QApplication::activeModalWidget());
        if (!pay) {
            qWarning("no payment window");
            return;
        }
        ++m_shown;
        step(pay);
        if (pay->isVisible())
            pay->close();
    });
}

void SalesPaymentTest::payCash(const QString& amount) {
    onPaymentWindow([amount](Tform_payment* pay) {
        PaymentFixture::enter(pay->Edit_XIAN_JIN_JIN_E, amount);
        PaymentFixture::key(pay, Qt::Key_Return);
    });
}

// The total typed 1.00 higher and End pressed in the total box: the current line takes the
// difference, the payment window asks for the total shown, and the stored sale agrees with it.
void SalesPaymentTest::raisedTotalIsPaidEndToEnd() {
    Tform_sales* w = ringUp();
    w->Edit_Total->setFocus();
    w->Edit_Total->setText(u"14.00"_s);
    onPaymentWindow([](Tform_payment* pay) {
        QCOMPARE(pay->windowTitle(), u"结账 - ( 收银台：01 )");
        QCOMPARE(pay->Edit_YING_SHOU_JIN_E->text(), u"14.00");
        QCOMPARE(pay->ComboBox_YE_WU_LEI_XING->currentIndex(), 0);
        QVERIFY(pay->Edit_CHU_ZHI_KA_HAO->isEnabled());  // no member at the sale
        PaymentFixture::enter(pay->Edit_XIAN_JIN_JIN_E, u"20"_s);
        PaymentFixture::key(pay, Qt::Key_Return);
    });
    Press_Key(w->Edit_Total, Qt::Key_End);
    QCOMPARE(m_shown, 1);
    QCOMPARE(m_f->prompts.messages, QStringList());
    QTRY_VERIFY(!m_f->context.windows().find(u"form_payment"_s));
    // Posted: the next sale has started; the last sale's figures are shown.
    QVERIFY(w->engine().lines().isEmpty());
    QCOMPARE(w->Edit_Ying_Fu->text(), u"14.00");
    QCOMPARE(w->Edit_Shi_Shou->text(), u"20.00");
    QCOMPARE(w->Edit_Zhao_Ling->text(), u"6.00");
    QCOMPARE(db().scalar(u"SELECT YING_SHOU_JIN_E FROM ZHI_FU_BIAO"_s).toDouble(), 14.0);
    QCOMPARE(db().scalar(u"SELECT SUM(SHI_SHOU_JIN_E) FROM XIAO_SHOU_BIAO"_s).toDouble(), 14.0);
    QCOMPARE(db().scalar(u"SELECT SHOU_JIA FROM XIAO_SHOU_BIAO WHERE TIAO_MA='6920202888883'"_s).toDouble(),
             5.5);
    QCOMPARE(
        db().scalar(u"SELECT SHI_SHOU_JIN_E FROM XIAO_SHOU_BIAO WHERE TIAO_MA='6901234567892'"_s).toDouble(),
        3.0);
    QCOMPARE(db().scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID=2"_s).toDouble(), 48.0);
    QCOMPARE(w->Edit_Receipt_Id->text(), db().scalar(u"SELECT LIU_SHUI_HAO FROM ZHI_FU_BIAO"_s).toString());
}

// With the till option to keep the sales list the paid sale stays, locked: it cannot be paid,
// held or changed again; the next scan starts a new sale.
void SalesPaymentTest::keptSaleIsLockedUntilTheNextScan() {
    m_f->tillOption("XIAN_SHI_LIE_BIAO", true);
    Tform_sales* w = ringUp();
    payCash(u"13"_s);
    Press_Key(w->Edit_Barcode, Qt::Key_End);
    QCOMPARE(m_shown, 1);
    QCOMPARE(w->engine().lines().count(), 2);
    QVERIFY(w->engine().locked());
    QVERIFY(!w->DBGrid_Sales->isEnabled());
    QVERIFY(!w->Edit_Total->isEnabled());
    QVERIFY(!w->Sale_Has_Lines);
    // Paid already: End refuses without a payment window.
    Press_Key(w->Edit_Barcode, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList{Payment_Messages::Paid});
    QCOMPARE(m_shown, 1);
    QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(), 1);
    Press_Key(w->Edit_Barcode, Qt::Key_F7);
    QVERIFY(m_f->prompts.inputs.isEmpty());
    m_f->scan(u"6901234567892"_s);
    QVERIFY(!w->engine().locked());
    QVERIFY(w->DBGrid_Sales->isEnabled());
    QVERIFY(w->Edit_Total->isEnabled());
    QCOMPARE(w->engine().lines().count(), 1);
    QCOMPARE(w->Edit_Total->text(), u"3.00");
}

void SalesPaymentTest::closedWithoutPayingKeepsTheSale() {
    Tform_sales* w = ringUp();
    onPaymentWindow([](Tform_payment* pay) { PaymentFixture::key(pay, Qt::Key_Escape); });
    w->BitBtn_Payment->click();
    QCOMPARE(m_shown, 1);
    QTRY_VERIFY(!m_f->context.windows().find(u"form_payment"_s));
    QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(), 0);
    QCOMPARE(w->engine().lines().count(), 2);
    QVERIFY(!w->engine().locked());
    QVERIFY(w->Sale_Has_Lines);
    QCOMPARE(w->Edit_Total->text(), u"13.00");
}

// A paid sale kept on screen, as the cashier sees it.
void SalesPaymentTest::screenshots() {
    const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("POS_SCREENSHOT_DIR names no folder");
    m_f->tillOption("XIAN_SHI_LIE_BIAO", true);
    Tform_sales* w = ringUp();
    delete w;
    for (const auto& [width, height] : {std::pair{1366, 768}, std::pair{800, 600}}) {
        Tform_main main(m_f->context);
        main.resize(width, height);
        main.show();
        w = m_f->open(width, height);
        for (const char* code : {"6901234567892", "6920202888883", "6920202888883"})
            m_f->scan(QString::fromLatin1(code));
        payCash(u"20"_s);
        w->BitBtn_Payment->click();
        QVERIFY(w->engine().locked());
        QApplication::processEvents();
        main.grab().save(dir + u"/paid_locked_%1x%2.png"_s.arg(width).arg(height));
        delete m_f->window;
    }
}

QTEST_MAIN(SalesPaymentTest)
#include "sales_payment_test.moc"
