#include "TillSteps.h"
#include "core/windows/Openers.h"
#include "statistics/daily/windows/DailyWindows.h"
#include "statistics/daily/windows/Tform_end_of_day.h"

#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

// A held sale (挂单) recalled (取单) with the keys comes back as it was held: its lines with
// their prices and price types, its boxes, member and salesman, without a question that could
// price it again. Paid, it is stored as shown and listed once in the daily detail.
class RecallWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recallBringsTheSaleBack_data();
    void recallBringsTheSaleBack();
    void receiptOfTwoSalesmenListedOnce();

private:
    // The boxes of the sales window a held sale keeps.
    QStringList boxes() const;
    // The first field in which two sales' lines differ; empty when none does.
    static QString firstDifference(const QVector<SaleLine>& a, const QVector<SaleLine>& b);
    // The daily detail opened on today: its receipt count and the receipts list's rows.
    std::pair<QString, int> dailyReceipts();

    std::unique_ptr<ReturnsFixture> m_f;
    std::unique_ptr<TillDriver> m_till;
    std::unique_ptr<TillSteps> m_steps;
};

void RecallWindowTest::init() {
    m_f = std::make_unique<ReturnsFixture>();
    registerDailyWindows(m_f->context);
    m_till = std::make_unique<TillDriver>(*m_f);
    m_till->openShop();
    m_steps = std::make_unique<TillSteps>(TillSteps{*m_till});
    m_till->db().exec(
        u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING, ZHUANG_TAI) VALUES (20, 'XS01', "
        "'销售一', 1)"_s);
    m_till->db().exec(
        u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING, ZHUANG_TAI) VALUES (21, 'XS02', "
        "'销售二', 1)"_s);
}

void RecallWindowTest::cleanup() {
    m_steps.reset();
    m_till.reset();
    delete m_f->window;
    m_f.reset();
}

QStringList RecallWindowTest::boxes() const {
    const Tform_sales* w = m_till->w;
    return {u"total "_s + w->Edit_Total->text(),
            u"discount "_s + w->Edit_Discount->text(),
            u"rate "_s + w->Edit_Discount_Rate->text(),
            u"price type "_s + QString::number(w->ComboBox_Price_Type->currentIndex()),
            u"card "_s + w->Edit_Card_Id->text(),
            u"salesman "_s + w->ComboBox_Salesman->currentText()};
}

QString RecallWindowTest::firstDifference(const QVector<SaleLine>& a, const QVector<SaleLine>& b) {
    if (a.size() != b.size())
        return u"%1 lines for %2"_s.arg(a.size()).arg(b.size());
    for (int i = 0; i < a.size(); ++i) {
        for (int field = 0; field < SaleLineFields::Count; ++field) {
            if (a[i].value(field) != b[i].value(field))
                return u"line %1 %2: %3 for %4"_s.arg(i).arg(
                    SaleLineFields::name(field), a[i].value(field).toString(), b[i].value(field).toString());
        }
        if (!(a[i] == b[i]))
            return u"line %1 differs beyond the record"_s.arg(i);
    }
    return QString();
}

std::pair<QString, int> RecallWindowTest::dailyReceipts() {
    Openers(m_f->context).Open_End_Of_Day_Window();
    auto* daily = qobject_cast<Tform_end_of_day*>(m_f->context.windows().find(u"form_end_of_day"_s));
    if (!daily)
        return {QString(), -1};
    QApplication::processEvents();
    const QString count = daily->findChild<QLineEdit*>(u"Edit_Orders_Count"_s)->text();
    const int rows = daily->findChild<QTableView*>(u"DBGrid_XIAO_SHOU_BIAO_GROUP"_s)->model()->rowCount();
    daily->close();
    delete daily;
    return {count, rows};
}

void RecallWindowTest::recallBringsTheSaleBack_data() {
    QTest::addColumn<QString>("steps");  // the sale up to 挂单
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("after");  // a step after the recall; empty: none
    QTest::addColumn<QString>("paid");   // the amount due stored
    QTest::addColumn<QString>("salesman");
    QTest::addColumn<int>("receipts");     // the daily detail's count of today's receipts
    QTest::addColumn<QString>("between");  // the sale on screen at 取单, after 挂单
    // Items: A 100.00 (member 80.00), B 200.00, N 50.00 taking no discount (member 45.00),
    // C 2.00 (member 1.80); member M001 with member prices; promo code M30 is 30.00 off.
    QTest::newRow("member prices declined, an order rate")
        << u"scan A; scan N; memberno; rate 10"_s << u"140.00"_s << u"scan B"_s << u"320.00"_s << QString()
        << 1 << QString();
    QTest::newRow("member prices and a promo code")
        << u"scan A; scan B; member; promo M30"_s << u"270.00"_s << u"scan C"_s << u"271.80"_s << QString()
        << 1 << QString();
    QTest::newRow("the rate box as it stood") << u"scan B; scan A; member"_s << u"280.00"_s << QString()
                                              << u"280.00"_s << QString() << 1 << QString();
    QTest::newRow("a gift at member prices") << u"scan A; scan B; gift; member"_s << u"80.00"_s << QString()
                                             << u"80.00"_s << QString() << 1 << QString();
    QTest::newRow("member price of an item taking no discount, a retail receipt returned")
        << u"scan A; pay; scan N; member; returnlast"_s << u"-55.00"_s << QString() << u"-55.00"_s
        << QString() << 2 << QString();
    QTest::newRow("a member receipt's item taking no discount returned in a retail sale")
        << u"scan N; member; pay; returnlast"_s << u"-45.00"_s << u"scan A"_s << u"55.00"_s << QString() << 2
        << QString();
    QTest::newRow("a retail receipt's item taking no discount returned at a price typed at member prices")
        << u"scan N; pay; member; returnlast; edit ~ 40; card"_s << u"-40.00"_s << QString() << u"-40.00"_s
        << QString() << 2 << QString();
    QTest::newRow("held without a member, recalled where a member was found")
        << u"scan A; scan B"_s << u"300.00"_s << u"scan A"_s << u"400.00"_s << QString() << 1
        << u"memberno"_s;
    QTest::newRow("a member's sale whose last line joined from a sale held without one")
        << u"scan B; hold first; scan A; member; recall"_s << u"280.00"_s << QString() << u"280.00"_s
        << QString() << 1 << QString();
    QTest::newRow("the salesman") << u"salesman XS01; scan A; member"_s << u"80.00"_s << u"scan C"_s
                                  << u"81.80"_s << u"XS01"_s << 1 << QString();
}

void RecallWindowTest::recallBringsTheSaleBack() {
    QFETCH(QString, steps);
    QFETCH(QString, after);
    QFETCH(QString, paid);
    QFETCH(QString, salesman);
    QFETCH(int, receipts);
    QFETCH(QString, between);
    Tform_sales* w = m_till->w;
    m_steps->run(steps);
    if (QTest::currentTestFailed())
        return;
    QTEST(w->Edit_Total->text(), "total");
    const QStringList held = boxes();
    const QVector<SaleLine> heldLines = w->engine().lines().lines();
    m_steps->run(u"hold"_s);
    if (!between.isEmpty())
        m_steps->run(between);
    const qsizetype asked = m_f->prompts.questions.size();
    // The usual answer to any question the recall asks is Yes.
    m_f->prompts.questionAnswers = {true, true, true};
    m_steps->run(u"recall"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(boxes(), held);
    const QString changed = firstDifference(w->engine().lines().lines(), heldLines);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    QCOMPARE(m_f->prompts.questions.mid(asked), QStringList());
    m_f->prompts.questionAnswers.clear();
    if (!after.isEmpty())
        m_steps->run(after);
    m_steps->run(u"pay"_s);
    if (QTest::currentTestFailed())
        return;
    const qint64 receipt = m_till->lastReceipt;
    QCOMPARE(toMoney(m_till->db().scalar(u"SELECT YING_SHOU_JIN_E FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s,
                                         {receipt}))
                 .toString(2),
             paid);
    // Every line of the receipt, those added after the recall too, and the payment row carry
    // the sale's salesman.
    QStringList salesmen;
    for (const QVariant& v : m_till->db().column(
             u"SELECT XIAO_SHOU_YUAN FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? ORDER BY ID"_s, {receipt}))
        salesmen << v.toString();
    QCOMPARE(salesmen, QStringList(salesmen.size(), salesman));
    QCOMPARE(m_till->db()
                 .scalar(u"SELECT XIAO_SHOU_YUAN FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {receipt})
                 .toString()
                 .trimmed(),
             salesman);
    const auto [count, rows] = dailyReceipts();
    QCOMPARE(count, QString::number(receipts) + u".00"_s);
    QCOMPARE(rows, receipts);
}

// The line salesman command gives one line another salesman: the receipt is still one
// receipt of the daily detail, on one row.
void RecallWindowTest::receiptOfTwoSalesmenListedOnce() {
    m_steps->run(u"salesman XS01; scan A; scan B; linesalesman XS02; pay"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_till->db().column(u"SELECT XIAO_SHOU_YUAN FROM XIAO_SHOU_BIAO ORDER BY ID"_s).size(), 2);
    QCOMPARE(m_till->db().scalar(u"SELECT COUNT(DISTINCT XIAO_SHOU_YUAN) FROM XIAO_SHOU_BIAO"_s).toInt(), 2);
    const auto [count, rows] = dailyReceipts();
    QCOMPARE(count, u"1.00"_s);
    QCOMPARE(rows, 1);
}

QTEST_MAIN(RecallWindowTest)
#include "recall_window_test.moc"
