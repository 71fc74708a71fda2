/*
 * Runs scripts of till steps through the real windows and then reads the stored receipts back from
 * the database. Each data row gives a script and the number of receipts it must leave. The test
 * splits the script at the semicolons, handles two step names itself and passes the others to
 * TillSteps. All steps of a row share one fixture and one till, so a later step builds on the
 * receipts stored before it.
 */
#include "TillSteps.h"
#include "checkout/dialogs/windows/Tform_no_barcode_sales.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// A sale without a member, however the cashier came to it with the keys, stores its member
// card one way: an empty text on the payment row and on every sold line, never NULL.
class SaleWithoutMemberWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storedCardIsEmptyText_data();
    void storedCardIsEmptyText();

private:
    // F9: the receipt read into the return grid (F12), item `code` scanned into the exchange
    // box, both handed to the sale (Insert).
    void exchange(qint64 receipt, QChar code);
    // F6: a line without barcode, its amount typed.
    void manualLine(const QString& amount);

    std::unique_ptr<ReturnsFixture> m_f;
    std::unique_ptr<TillDriver> m_till;
    std::unique_ptr<TillSteps> m_steps;
};

void SaleWithoutMemberWindowTest::init() {
    m_f = std::make_unique<ReturnsFixture>();
    m_till = std::make_unique<TillDriver>(*m_f);
    m_till->openShop();
    // make_unique initialises with parentheses, so the braces build a TillSteps first and the
    // owned object is made from it.
    m_steps = std::make_unique<TillSteps>(TillSteps{*m_till});
}

// Releases in the reverse order of init: the steps refer to the till and the till to the fixture.
// The window goes while the fixture it was opened from still exists.
void SaleWithoutMemberWindowTest::cleanup() {
    m_steps.reset();
    m_till.reset();
    delete m_f->window;
    m_f.reset();
}

void SaleWithoutMemberWindowTest::exchange(qint64 receipt, QChar code) {
    m_till->onWindow<Tform_return_exchange_item>(Qt::Key_F9, [&](Tform_return_exchange_item* r) {
        r->Edit_Enter->setFocus();
        Type_Keys(r->Edit_Enter, QString::number(receipt));
        ReturnsFixture::press(r, Qt::Key_F12);
        r->Edit_Enter1->setFocus();
        Type_Keys(r->Edit_Enter1, TillDriver::barcode(code));
        Press_Key(r->Edit_Enter1, Qt::Key_Return);
        ReturnsFixture::press(r, Qt::Key_Insert);
    });
}

void SaleWithoutMemberWindowTest::manualLine(const QString& amount) {
    m_till->onWindow<Tform_no_barcode_sales>(Qt::Key_F6, [&](Tform_no_barcode_sales* d) {
        d->Edit_Amount->setFocus();
        // Selecting the whole text makes the typed amount replace whatever the box holds, not add
        // to it.
        d->Edit_Amount->selectAll();
        Type_Keys(d->Edit_Amount, amount);
        ReturnsFixture::press(d, Qt::Key_Return);
    });
}

void SaleWithoutMemberWindowTest::storedCardIsEmptyText_data() {
    QTest::addColumn<QString>("steps");  // TillSteps; "exchange" and "manual" are this test's
    // Payment rows expected at the end: a return or an exchange pays a second time, so 2.
    QTest::addColumn<int>("receipts");
    QTest::newRow("a sale") << u"scan A; pay"_s << 1;
    QTest::newRow("the member taken off") << u"memberno; scan A; card; pay"_s << 1;
    QTest::newRow("a held order recalled") << u"scan A; hold; recall; pay"_s << 1;
    QTest::newRow("a held order of a member taken off, recalled")
        << u"memberno; scan A; card; hold; recall; pay"_s << 1;
    QTest::newRow("a return") << u"scan A; pay; returnlast; pay"_s << 2;
    QTest::newRow("an exchange") << u"scan A; pay; exchange; pay"_s << 2;
    QTest::newRow("a line without barcode") << u"manual; pay"_s << 1;
}

void SaleWithoutMemberWindowTest::storedCardIsEmptyText() {
    QFETCH(QString, steps);
    for (const QString& s : steps.split(u';', Qt::SkipEmptyParts)) {
        // Splitting "manual; pay" leaves " pay" with its blank, and the comparisons below are
        // exact.
        const QString step = s.trimmed();
        if (step == u"exchange")
            exchange(m_till->lastReceipt, u'B');
        else if (step == u"manual")
            manualLine(u"30"_s);
        else
            m_steps->run(step);
        // A failed check inside a helper returns from that helper only, so the loop has to stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
    }
    QTEST(int(m_till->db().scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt()), "receipts");
    const QList<QVariantList> cards = m_till->db().rows(
        u"SELECT 'payment', LIU_SHUI_HAO, HUI_YUAN_KA_HAO FROM ZHI_FU_BIAO UNION ALL "
        "SELECT 'line', LIU_SHUI_HAO, HUI_YUAN_KA_HAO FROM XIAO_SHOU_BIAO"_s,
        {}, 3);
    // With one receipt, 2 rows mean its payment and at least one sold line, so the loop below has
    // both to check.
    QVERIFY(cards.size() >= 2);
    for (const QVariantList& c : cards) {
        // Trimmed because a union may pad 'line' to the length of 'payment'.
        const QString where = c.at(0).toString().trimmed() + u" of receipt "_s + c.at(1).toString();
        // NULL also converts to an empty string, so the next check alone would let it through.
        QVERIFY2(!c.at(2).isNull(), qPrintable(where + u" stores NULL"_s));
        QVERIFY2(c.at(2).toString().isEmpty(), qPrintable(where + u" stores "_s + c.at(2).toString()));
    }
    QCOMPARE(m_f->prompts.messages, QStringList());
}

QTEST_MAIN(SaleWithoutMemberWindowTest)
#include "sale_without_member_window_test.moc"
