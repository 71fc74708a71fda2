// The payment window when storing a sale fails part way: after the commit, or with the
// connection lost as the commit is answered (through the Firebird server on loopback). The
// sale is stored once, whatever the cashier presses next.
#include "checkout/payment/PaymentFixture.h"
#include "checkout/posting/CheckoutPosting.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QtTest>

class PaymentOutcomeTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_f = std::make_unique<PaymentFixture>(); }
    void cleanup();
    void failuresAfterTheCommitLeaveThePaidSale();
    void enterAgainAfterAnUnknownOutcomeStoresNothingMore_data();
    void enterAgainAfterAnUnknownOutcomeStoresNothingMore();
    void conflictsOutlastingTheRetriesAreToldInChinese();

private:
    // The station's database goes to the Firebird server; the payment window reaches it
    // through the proxy, the test directly.
    void moveToServer();
    int stored(const char* table);

    std::unique_ptr<PaymentFixture> m_f;
    std::unique_ptr<CutProxy> m_proxy;
    std::unique_ptr<Database> m_check;
    QPointer<Tform_payment> m_pay;
};

void PaymentOutcomeTest::cleanup() {
    delete m_pay;
    delete m_f->window;
    m_check.reset();
    m_f.reset();
    m_proxy.reset();
}

void PaymentOutcomeTest::moveToServer() {
    m_f->moveToServer(&m_proxy, &m_check);
}

int PaymentOutcomeTest::stored(const char* table) {
    Database& db = m_check ? *m_check : m_f->t.db();
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1StringView(table)).toInt();
}

// A failure after the commit (injected into the transaction guard) and a drawer that fails
// are told as such; the sale is paid: the window closes and the next sale starts.
void PaymentOutcomeTest::failuresAfterTheCommitLeaveThePaidSale() {
    m_f->tillOption("DA_KAI_QIAN_XIANG", true);
    m_f->context.devices().Open_Cash_Drawer = [] { throw DbError(QStringLiteral("drawer gone")); };
    m_f->ringUp(12.5, 2);
    m_pay = m_f->pay();
    PaymentFixture::enter(m_pay->Edit_XIAN_JIN_JIN_E, QStringLiteral("30"));
    int commits = 0;
    m_f->context.db().setCommitHook([&](Database::CommitStep step) {
        if (step == Database::CommitStep::After && commits++ == 0)
            throw DbError(QStringLiteral("read failed"));
    });
    PaymentFixture::key(m_pay, Qt::Key_Return);
    m_f->context.db().setCommitHook({});
    QCOMPARE(m_f->prompts.messages,
             QStringList{QStringLiteral("本单已经保存，但打开钱箱失败：\ndrawer gone")});
    QVERIFY(!m_pay->isVisible());
    QVERIFY(m_pay->saleResult().posted);
    QCOMPARE(m_f->window->engine().lines().count(), 0);
    QCOMPARE(m_f->window->Edit_Receipt_Id->text(), QString::number(m_pay->saleResult().sale.receiptNumber));
    // Enter again reaches the sales window, whose sale is new and empty.
    PaymentFixture::key(m_f->window, Qt::Key_Return);
    QCOMPARE(stored("ZHI_FU_BIAO"), 1);
    QCOMPARE(stored("XIAO_SHOU_BIAO"), 1);
}

void PaymentOutcomeTest::enterAgainAfterAnUnknownOutcomeStoresNothingMore_data() {
    QTest::addColumn<bool>("cancelFirst");
    QTest::newRow("Enter again in the same window") << false;
    // The number stays with the sale: a later payment window of the same sale uses it too.
    QTest::newRow("cancelled, then paid in a new window") << true;
}

// The answer to the commit is lost and the server cannot be reached at once: the cashier is
// told that it is not known whether the sale was stored; paying again once the server answers
// finds it stored and closes the window.
void PaymentOutcomeTest::enterAgainAfterAnUnknownOutcomeStoresNothingMore() {
    QFETCH(bool, cancelFirst);
    m_f->ringUp(12.5, 2);
    m_pay = m_f->pay();
    moveToServer();
    m_f->context.db().setCommitHook([this](Database::CommitStep step) {
        if (step == Database::CommitStep::Before) {
            m_proxy->setRefusing(true);
            m_proxy->loseNextAnswer();
        }
    });
    PaymentFixture::enter(m_pay->Edit_XIAN_JIN_JIN_E, QStringLiteral("30"));
    PaymentFixture::key(m_pay, Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages, QStringList{CheckoutPosting::Outcome_Unknown_Text});
    QVERIFY(m_pay->isVisible());
    QVERIFY(m_pay->BitBtn_OK->isEnabled());
    QVERIFY(!m_pay->saleResult().posted);
    QCOMPARE(stored("ZHI_FU_BIAO"), 1);  // the server did commit it
    const qint64 number =
        m_check->scalar(QStringLiteral("SELECT LIU_SHUI_HAO FROM ZHI_FU_BIAO")).toLongLong();

    m_f->context.db().setCommitHook({});
    m_proxy->setRefusing(false);
    if (cancelFirst) {
        PaymentFixture::key(m_pay, Qt::Key_Escape);
        QVERIFY(!m_pay->isVisible());
        delete m_pay;
        QCOMPARE(m_f->window->engine().lines().count(), 1);
        m_pay = m_f->pay();
        PaymentFixture::enter(m_pay->Edit_XIAN_JIN_JIN_E, QStringLiteral("30"));
    }
    PaymentFixture::key(m_pay, Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages.size(), 1);
    QVERIFY(!m_pay->isVisible());
    QVERIFY(m_pay->saleResult().posted);
    QCOMPARE(m_pay->saleResult().sale.receiptNumber, number);
    QCOMPARE(stored("ZHI_FU_BIAO"), 1);
    QCOMPARE(stored("XIAO_SHOU_BIAO"), 1);
    QCOMPARE(m_check->scalar(QStringLiteral("SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO")).toDouble(), 98.0);
    QCOMPARE(m_f->window->engine().lines().count(), 0);
}

// Every attempt meets an update conflict (another till keeps changing the same rows): the
// posting tries again for the whole retry time, then tells the cashier in Chinese that nothing
// was stored and paying again is safe. Paying again stores the sale once, under its number.
void PaymentOutcomeTest::conflictsOutlastingTheRetriesAreToldInChinese() {
    m_f->ringUp(12.5, 2);
    m_pay = m_f->pay();
    PaymentFixture::enter(m_pay->Edit_XIAN_JIN_JIN_E, QStringLiteral("30"));
    int attempts = 0;
    m_f->context.db().setCommitHook([&](Database::CommitStep step) {
        if (step != Database::CommitStep::Before)
            return;
        ++attempts;
        throw DbError(QStringLiteral("deadlock"),
                      QSqlError(QStringLiteral("update conflicts with concurrent update"), QString(),
                                QSqlError::TransactionError, QStringLiteral("-913")));
    });
    QElapsedTimer clock;
    clock.start();
    PaymentFixture::key(m_pay, Qt::Key_Return);
    QVERIFY(attempts >= Min_Posting_Attempts);
    QVERIFY(clock.elapsed() >= Conflict_Retry_Ms);
    QCOMPARE(m_f->prompts.messages, QStringList{CheckoutPosting::Conflict_Text});
    QVERIFY(m_pay->isVisible());
    QVERIFY(!m_pay->saleResult().posted);
    QCOMPARE(stored("ZHI_FU_BIAO"), 0);
    QCOMPARE(stored("XIAO_SHOU_BIAO"), 0);

    m_f->context.db().setCommitHook({});
    PaymentFixture::key(m_pay, Qt::Key_Return);
    QVERIFY(!m_pay->isVisible());
    QVERIFY(m_pay->saleResult().posted);
    QCOMPARE(stored("ZHI_FU_BIAO"), 1);
    QCOMPARE(stored("XIAO_SHOU_BIAO"), 1);
    QCOMPARE(m_f->t.db().scalar(QStringLiteral("SELECT LIU_SHUI_HAO FROM ZHI_FU_BIAO")).toLongLong(),
             m_pay->saleResult().sale.receiptNumber);
}

QTEST_MAIN(PaymentOutcomeTest)
#include "payment_outcome_test.moc"
