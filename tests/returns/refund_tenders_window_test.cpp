#include "TillSteps.h"
#include "checkout/posting/FinishChecks.h"
#include "core/lists/TableQuery.h"
#include "members/balances/logic/MemberPayments.h"
#include "members/balances/logic/MemberRecords.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// A member's sale paid from the stored value, a credit card and cash, returned against its
// receipt and paid back in the payment window with the keys: the refund may be split between
// the tenders, each taking part of it, and the stored value paid back goes onto the member's
// balance and into the member's records.
class RefundTendersWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refundSplitBetweenTenders_data();
    void refundSplitBetweenTenders();

private:
    // F1 and `cash` typed (nothing typed: the cash keeps the due it copies), then each tender's
    // key (F2, F3) with its text typed over what the input took (nothing typed when empty);
    // Enter. What each tender's input took on entry.
    QStringList payWithKeys(const QString& cash, const QList<std::pair<Qt::Key, QString>>& tenders);
    Money memberValue(const char* column);

    std::unique_ptr<ReturnsFixture> m_f;
    std::unique_ptr<TillDriver> m_till;
    std::unique_ptr<TillSteps> m_steps;
};

void RefundTendersWindowTest::init() {
    m_f = std::make_unique<ReturnsFixture>();
    m_till = std::make_unique<TillDriver>(*m_f);
    m_till->openShop();
    m_steps = std::make_unique<TillSteps>(TillSteps{*m_till});
    m_f->addItem(9, TillDriver::barcode(u'Z'), u"商品Z"_s, 46, 10, 1000);
    m_till->db().exec(u"UPDATE HUI_YUAN_BIAO SET JIN_E = 150 WHERE KA_HAO = 'M001'"_s);
}

void RefundTendersWindowTest::cleanup() {
    m_steps.reset();
    m_till.reset();
    delete m_f->window;
    m_f.reset();
}

QStringList RefundTendersWindowTest::payWithKeys(const QString& cash,
                                                 const QList<std::pair<Qt::Key, QString>>& tenders) {
    QStringList filled;
    m_till->onWindow<Tform_payment>(Qt::Key_End, [&](Tform_payment* p) {
        ReturnsFixture::press(p, Qt::Key_F1);
        if (!cash.isEmpty()) {
            p->Edit_XIAN_JIN_JIN_E->selectAll();
            Type_Keys(p->Edit_XIAN_JIN_JIN_E, cash, 40);
        }
        for (const auto& [key, typed] : tenders) {
            ReturnsFixture::press(p, key);
            auto* input = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(input);
            filled << input->text();
            if (!typed.isEmpty()) {
                input->selectAll();
                Type_Keys(input, typed, 40);
            }
        }
        ReturnsFixture::press(p, Qt::Key_Return);
    });
    if (!QTest::qWaitFor([this] { return !m_f->context.windows().find(u"form_payment"_s); },
                         Wait_Deadline_Ms))
        QTest::qFail("the payment window stayed open", __FILE__, __LINE__);
    return filled;
}

Money RefundTendersWindowTest::memberValue(const char* column) {
    return toMoney(m_till->db().scalar(
        u"SELECT %1 FROM HUI_YUAN_BIAO WHERE KA_HAO = 'M001'"_s.arg(QString::fromLatin1(column))));
}

void RefundTendersWindowTest::refundSplitBetweenTenders_data() {
    QTest::addColumn<bool>("emptied");    // the cashier empties the card box (the member stays)
    QTest::addColumn<QString>("cash");    // typed into the cash input; empty: the due it copies
    QTest::addColumn<int>("key");         // the tender entered next: F2 stored value, F3 credit card
    QTest::addColumn<QString>("filled");  // what that tender took on entry
    QTest::addColumn<QString>("typed");   // typed over it; empty: nothing
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("paid");  // the refund's cash|card|stored value; empty: not stored
    const QString beyond = u"退款时会员卡金额应在 -196.00 到 0.00 之间。"_s;
    QTest::newRow("stored value and cash") << false << u"-96"_s << int(Qt::Key_F2) << u"-100.00"_s
                                           << u"-100"_s << QString() << u"-96.00|0.00|-100.00"_s;
    QTest::newRow("the whole refund onto the stored value")
        << false << QString() << int(Qt::Key_F2) << u"-196.00"_s << QString() << QString()
        << u"0.00|0.00|-196.00"_s;
    QTest::newRow("credit card and cash") << false << u"-146"_s << int(Qt::Key_F3) << u"-50.00"_s << QString()
                                          << QString() << u"-146.00|-50.00|0.00"_s;
    QTest::newRow("stored value beyond the due")
        << false << QString() << int(Qt::Key_F2) << u"-196.00"_s << u"-200"_s << beyond << QString();
    QTest::newRow("stored value charged in a refund")
        << false << u"-96"_s << int(Qt::Key_F2) << u"-100.00"_s << u"20"_s << beyond << QString();
    // The refund of the member's receipt keeps the member (the cashier is told): the stored value
    // takes its part back.
    QTest::newRow("the card box emptied: the stored value still takes the refund")
        << true << u"-96"_s << int(Qt::Key_F2) << u"-100.00"_s << u"-100"_s
        << u"本单有小票 %1 的退货商品，会员只能是这张小票的会员 M001，不能更换或取消。"_s
        << u"-96.00|0.00|-100.00"_s;
}

void RefundTendersWindowTest::refundSplitBetweenTenders() {
    QFETCH(bool, emptied);
    QFETCH(QString, cash);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, paid);
    // 100.00 from the stored value, 50.00 by credit card, 46.00 in cash.
    m_steps->run(u"memberno; scan A; scan N; scan Z"_s);
    QCOMPARE(m_till->w->Edit_Total->text(), u"196.00"_s);
    QCOMPARE(payWithKeys(u"46"_s, {{Qt::Key_F2, u"100"_s}, {Qt::Key_F3, QString()}}),
             (QStringList{u"150.00"_s, u"50.00"_s}));
    const qint64 sale = m_till->db().scalar(u"SELECT MAX(LIU_SHUI_HAO) FROM ZHI_FU_BIAO"_s).toLongLong();
    QVERIFY(sale > 0);
    QCOMPARE(memberValue("JIN_E"), Money::fromUnits(50));

    m_till->returnReceipt(sale);
    if (emptied)
        m_steps->run(u"card"_s);
    QCOMPARE(m_till->w->Edit_Total->text(), u"-196.00"_s);
    QTEST(payWithKeys(cash, {{Qt::Key(key), typed}}).value(0), "filled");
    QCOMPARE(m_f->prompts.messages.join(u'|'), message.contains(u"%1"_s) ? message.arg(sale) : message);
    const QList<QVariantList> rows = m_till->db().rows(
        u"SELECT XIAN_JIN_JIN_E, XIN_YONG_KA_JIN_E, CHU_ZHI_KA_JIN_E, HUI_YUAN_KA_HAO FROM ZHI_FU_BIAO "
        "WHERE LIU_SHUI_HAO > ?"_s,
        {sale}, 4);
    QCOMPARE(rows.size(), paid.isEmpty() ? 0 : 1);
    const Money storedBack = paid.isEmpty() ? Money() : toMoney(rows.first().at(2));
    if (!paid.isEmpty()) {
        const QVariantList& r = rows.first();
        QCOMPARE(QStringList({toMoney(r.at(0)).toString(2), toMoney(r.at(1)).toString(2),
                              toMoney(r.at(2)).toString(2)})
                     .join(u'|'),
                 paid);
        QCOMPARE(r.at(3).toString(), u"M001"_s);
    }
    // The stored value paid back is the member's again; the refund counts in the member's
    // purchase totals and records.
    QCOMPARE(memberValue("JIN_E"), Money::fromUnits(50) - storedBack);
    QCOMPARE(memberValue("XIAO_FEI_JIN_E"), paid.isEmpty() ? Money::fromUnits(196) : Money());
    const QDate first(2000, 1, 1), last(2100, 12, 31);
    MemberPayments payments(m_till->db());
    payments.search(u"M001"_s, first, last);
    QCOMPARE(payments.ZQuery_ZHI_FU_JI_LU().rowCount(), storedBack.isZero() ? 1 : 2);
    QCOMPARE(payments.paymentTotals().sum, Money::fromUnits(100) + storedBack);
    QCOMPARE(payments.paymentTotals().balance, memberValue("JIN_E"));
    MemberRecords records(m_till->db(), false);
    records.search(u"M001"_s, first, last);
    QCOMPARE(records.ZQuery_Member_Records().rowCount(), paid.isEmpty() ? 3 : 6);
    QCOMPARE(records.salesTotals().amount, paid.isEmpty() ? Money::fromUnits(196) : Money());
}

QTEST_MAIN(RefundTendersWindowTest)
#include "refund_tenders_window_test.moc"
