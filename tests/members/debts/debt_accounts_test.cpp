#include "core/base/UserPrompts.h"
#include "core/lists/TableQuery.h"
#include "members/debts/DebtAccounts.h"
#include "support/TestDb.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "name|phone|amount|yyyy-MM-dd hh:mm" rows of QIAN_ZHANG_BIAO.
void seed(Database& db, const QStringList& rows) {
    for (const QString& r : rows) {
        const QStringList f = r.split(u'|');
        const qint64 id = db.Next_Generator_Id(u"QIAN_ZHANG_BIAO"_s);
        db.exec(
            u"INSERT INTO QIAN_ZHANG_BIAO (ID, KE_HU_XING_MING, LIAN_XI_DIAN_HUA, LIAN_XI_DI_ZHI, "
            u"ZONG_JIN_E, "
            "YE_WU_LEI_XING, YE_WU_HAO_MA, SHI_JIAN) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {id, f.at(0), f.at(1), QString(u"地址"_s + QString::number(id)),
             moneyValue(*Money::parse(f.at(2))), u"0"_s, QString::number(1000 + id),
             QDateTime::fromString(f.at(3).size() == 16 ? QString(f.at(3) + u":00"_s) : f.at(3),
                                   u"yyyy-MM-dd hh:mm:ss"_s)});
    }
}

// The summary as "name|phone|balance" rows.
QStringList summary(DebtAccounts& a) {
    TableQuery& q = a.ZQuery_Debt_Group();
    QStringList rows;
    for (int r = 0; r < q.rowCount(); ++r)
        rows << q.value(r, 0).toString() + u'|' + q.value(r, 1).toString() + u'|' +
                    q.value(r, 2).value<Money>().toPlainString();
    return rows;
}

bool select(DebtAccounts& a, const QString& customer) {
    const QStringList c = customer.split(u'|');
    TableQuery& q = a.ZQuery_Debt_Group();
    for (int r = 0; r < q.rowCount(); ++r) {
        if (q.value(r, 0).toString() == c.at(0) && q.value(r, 1).toString() == c.at(1)) {
            q.setCurrentRow(r);
            return true;
        }
    }
    return false;
}

const QDate All_First(1999, 1, 1);
const QDate All_Last(9999, 12, 31);

}  // namespace

class DebtAccountsTest : public QObject {
    Q_OBJECT
private slots:
    void summaryAndDetails();
    void repayment_data();
    void repayment();
    void repaymentRow();
    void debtOfferedToTheCent();
};

// Debts of 100 and 30 and a repayment of 50: one debtor at -80, the lists newest first, the
// totals; a debt written in the last second of the range's last day belongs to it.
void DebtAccountsTest::summaryAndDetails() {
    TestDb t;
    seed(t.db(), {u"张三|138|-100|2026-03-01 09:00"_s, u"张三|138|-30|2026-03-05 23:59:59"_s,
                  u"张三|138|50|2026-03-06 10:00"_s, u"李四|139|-20|2026-03-07 10:00"_s,
                  u"王五|140|-10|2026-03-02 10:00"_s, u"王五|140|10|2026-03-03 10:00"_s});
    DebtAccounts a(t.db());
    a.search(All_First, All_Last);
    QCOMPARE(summary(a), (QStringList{u"张三|138|-80"_s, u"李四|139|-20"_s}));
    QCOMPARE(DebtAccounts::Amount_Total(a.ZQuery_Debt_Group()), Money::fromUnits(-100));
    QVERIFY(select(a, u"张三|138"_s));
    TableQuery& debts = a.ZQuery_Debt_Detail();
    QCOMPARE(debts.rowCount(), 2);
    QCOMPARE(debts.value(0, debts.fieldIndex(u"ZONG_JIN_E"_s)).value<Money>(), Money::fromUnits(-30));
    QCOMPARE(DebtAccounts::Amount_Total(debts), Money::fromUnits(-130));
    QCOMPARE(DebtAccounts::Amount_Total(a.ZQuery_Pay_Detail()), Money::fromUnits(50));

    // The last day counts to its last moment.
    a.search(QDate(2026, 3, 1), QDate(2026, 3, 5));
    QCOMPARE(summary(a), (QStringList{u"张三|138|-130"_s}));
    QCOMPARE(DebtAccounts::Amount_Total(a.ZQuery_Pay_Detail()), Money());
    // An empty summary leaves the detail lists as they were.
    a.search(QDate(2027, 1, 1), QDate(2027, 1, 2));
    QVERIFY(a.ZQuery_Debt_Group().isEmpty());
    QCOMPARE(DebtAccounts::Amount_Total(a.ZQuery_Debt_Detail()), Money::fromUnits(-130));
}

void DebtAccountsTest::repayment_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("allTime");

    const QStringList zhang = {u"张三|138|-100|2026-03-01 09:00"_s, u"张三|138|-30|2026-03-05 10:00"_s,
                               u"张三|138|50|2026-03-06 10:00"_s};
    const QDate a1 = All_First, a2 = All_Last;
    QTest::newRow("several debts and a repayment")
        << zhang << a1 << a2 << u"张三|138"_s << u"30"_s
        << QStringList{u"本次还款成功,还款金额：30.00，仍欠金额：-50"_s} << QStringList{u"张三|138|-50"_s}
        << u"-50"_s;
    QTest::newRow("repaying all") << zhang << a1 << a2 << u"张三|138"_s << u"80"_s
                                  << QStringList{u"张三客户欠款已付清，不再显示。"_s} << QStringList{}
                                  << u"0"_s;
    QTest::newRow("the amount read") << zhang << a1 << a2 << u"张三|138"_s << u" 12.50"_s
                                     << QStringList{u"本次还款成功,还款金额：12.50，仍欠金额：-67.5"_s}
                                     << QStringList{u"张三|138|-67.5"_s} << u"-67.5"_s;
    QTest::newRow("repaying too much")
        << zhang << a1 << a2 << u"张三|138"_s << u"80.01"_s << QStringList{u"还款金额不能大于欠款金额。"_s}
        << QStringList{u"张三|138|-80"_s} << u"-80"_s;
    QTest::newRow("text that is not a number")
        << zhang << a1 << a2 << u"张三|138"_s << u"abc"_s << QStringList{u"还款金额必须大于0。"_s}
        << QStringList{u"张三|138|-80"_s} << u"-80"_s;
    QTest::newRow("a negative amount")
        << zhang << a1 << a2 << u"张三|138"_s << u"-5"_s << QStringList{u"还款金额必须大于0。"_s}
        << QStringList{u"张三|138|-80"_s} << u"-80"_s;
    // Any number above the debt is refused as such, also one beyond what an amount holds.
    for (const auto& [row, digits] :
         {std::pair{"12 digits", u"100000000000"_s}, std::pair{"14 digits", u"99999999999999"_s},
          std::pair{"20 digits", u"12345678901234567890"_s},
          std::pair{"14 digits pasted", u"¥99,999,999,999,999.00"_s}})
        QTest::newRow(row) << zhang << a1 << a2 << u"张三|138"_s << digits
                           << QStringList{u"还款金额不能大于欠款金额。"_s} << QStringList{u"张三|138|-80"_s}
                           << u"-80"_s;
    QTest::newRow("14 digits below 0")
        << zhang << a1 << a2 << u"张三|138"_s << u"-99999999999999"_s << QStringList{u"还款金额必须大于0。"_s}
        << QStringList{u"张三|138|-80"_s} << u"-80"_s;
    QTest::newRow("cancelled") << zhang << a1 << a2 << u"张三|138"_s << QString() << QStringList{}
                               << QStringList{u"张三|138|-80"_s} << u"-80"_s;

    // A debt the previous release stored with a third decimal is repaid to the cent: the amount
    // it rounds to clears it, a cent more is too much.
    const QStringList odd = {u"孙七|555|-66.665|2026-03-01 09:00"_s};
    QTest::newRow("a third decimal repaid whole")
        << odd << a1 << a2 << u"孙七|555"_s << u"66.67"_s << QStringList{u"孙七客户欠款已付清，不再显示。"_s}
        << QStringList{} << u"0.005"_s;
    QTest::newRow("a third decimal repaid in part")
        << odd << a1 << a2 << u"孙七|555"_s << u"66.66"_s
        << QStringList{u"本次还款成功,还款金额：66.66，仍欠金额：-0.005"_s}
        << QStringList{u"孙七|555|-0.005"_s} << u"-0.005"_s;
    QTest::newRow("a third decimal, a cent too much")
        << odd << a1 << a2 << u"孙七|555"_s << u"66.68"_s << QStringList{u"还款金额不能大于欠款金额。"_s}
        << QStringList{u"孙七|555|-66.665"_s} << u"-66.665"_s;

    // One name with two phones: two debtors; the repayment joins the selected phone, and the
    // message reports that debtor's remaining debt, not the namesake's listed first.
    const QStringList li = {u"李四|111|-40|2026-03-01 09:00"_s, u"李四|222|-60|2026-03-02 09:00"_s};
    QTest::newRow("one name with two phones")
        << li << a1 << a2 << u"李四|222"_s << u"10"_s
        << QStringList{u"本次还款成功,还款金额：10.00，仍欠金额：-50"_s}
        << QStringList{u"李四|111|-40"_s, u"李四|222|-50"_s} << u"-50"_s;
    QTest::newRow("one name with two phones, one paid off")
        << li << a1 << a2 << u"李四|222"_s << u"60"_s << QStringList{u"李四客户欠款已付清，不再显示。"_s}
        << QStringList{u"李四|111|-40"_s} << u"0"_s;

    // The range hides an old debt: the summary shows the range's balance, and a repayment of
    // it clears the customer from the list while the old debt remains.
    const QStringList wang = {u"王五|333|-100|2025-01-10 09:00"_s, u"王五|333|-30|2026-03-01 09:00"_s};
    QTest::newRow("a range that hides an old debt")
        << wang << QDate(2026, 1, 1) << QDate(2026, 12, 31) << u"王五|333"_s << u"30"_s
        << QStringList{u"王五客户欠款已付清，不再显示。"_s} << QStringList{} << u"-100"_s;

    // The range ends before a repayment: the list shows a debt that has been paid since. The
    // balance over all time refuses what would put the customer in credit.
    QTest::newRow("a stale debt already repaid")
        << QStringList{u"赵六|444|-100|2026-03-01 09:00"_s, u"赵六|444|100|2026-03-10 09:00"_s}
        << QDate(2026, 3, 1) << QDate(2026, 3, 5) << u"赵六|444"_s << u"50"_s
        << QStringList{u"当前客户无欠款。"_s} << QStringList{u"赵六|444|-100"_s} << u"0"_s;
    QTest::newRow("a stale debt partly repaid")
        << QStringList{u"赵六|444|-100|2026-03-01 09:00"_s, u"赵六|444|70|2026-03-10 09:00"_s}
        << QDate(2026, 3, 1) << QDate(2026, 3, 5) << u"赵六|444"_s << u"50"_s
        << QStringList{u"还款金额不能大于欠款金额。"_s} << QStringList{u"赵六|444|-100"_s} << u"-30"_s;
}

void DebtAccountsTest::repayment() {
    QFETCH(QStringList, rows);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, customer);
    QFETCH(QString, answer);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, after);
    QFETCH(QString, allTime);
    TestDb t;
    seed(t.db(), rows);
    DebtAccounts a(t.db());
    a.search(first, last);
    QVERIFY(select(a, customer));
    ScriptedPrompts prompts;
    prompts.questionAnswers << true;
    prompts.inputAnswers << (answer.isNull() ? std::nullopt : std::optional<QString>(answer));
    const int before = t.db().scalar(u"SELECT COUNT(*) FROM QIAN_ZHANG_BIAO"_s).toInt();
    a.Pay_Debts(prompts, u"admin"_s);
    QCOMPARE(prompts.messages, messages);
    const bool posted = !messages.isEmpty() && (messages.first().startsWith(u"本次还款成功"_s) ||
                                                messages.first().endsWith(u"不再显示。"_s));
    QCOMPARE(t.db().scalar(u"SELECT COUNT(*) FROM QIAN_ZHANG_BIAO"_s).toInt(), before + (posted ? 1 : 0));
    a.search(first, last);
    QCOMPARE(summary(a), after);
    const QStringList c = customer.split(u'|');
    QCOMPARE(a.Balance(c.at(0), c.at(1)).toPlainString(), allTime);
}

// The question, the amount prompt with the debt as its default, and the row written.
void DebtAccountsTest::repaymentRow() {
    TestDb t;
    seed(t.db(), {u"张三|138|-100.5|2026-03-01 09:00"_s, u"张三|138|-30|2026-03-05 10:00"_s});
    DebtAccounts a(t.db());
    a.search(All_First, All_Last);
    ScriptedPrompts prompts;
    prompts.questionAnswers << false;
    a.Pay_Debts(prompts, u"admin"_s);
    QCOMPARE(prompts.questions, QStringList{u"对当前客户 张三 执行还款操作 ？"_s});
    QVERIFY(prompts.inputs.isEmpty());

    prompts.questionAnswers << true;
    prompts.inputAnswers << u"0.5"_s;
    a.Pay_Debts(prompts, u"cashier7"_s);
    QCOMPARE(prompts.inputs, QStringList{u"请输入本次还款金额(欠款金额130.5)："_s});
    QCOMPARE(prompts.inputsNumber, QList<bool>{true});  // a box no scan answers
    const auto row = t.db().rows(
        u"SELECT KE_HU_XING_MING, LIAN_XI_DIAN_HUA, LIAN_XI_DI_ZHI, ZONG_JIN_E, YE_WU_LEI_XING, "
        u"YE_WU_HAO_MA, "
        "CAO_ZUO_YUAN, SHI_JIAN, ID FROM QIAN_ZHANG_BIAO WHERE ZONG_JIN_E > 0"_s);
    QCOMPARE(row.size(), 1);
    const QVariantList& r = row.first();
    QCOMPARE(r.at(0).toString(), u"张三"_s);
    QCOMPARE(r.at(1).toString(), u"138"_s);
    QCOMPARE(r.at(2).toString(), u"地址2"_s);  // the newest debt's address
    QCOMPARE(toMoney(r.at(3)), Money::parseOrZero(u"0.5"));
    QCOMPARE(r.at(4).toString(), u"3"_s);
    QVERIFY(!r.at(5).isNull());
    QCOMPARE(r.at(5).toString(), QString());
    QCOMPARE(r.at(6).toString(), u"cashier7"_s);
    QVERIFY(qAbs(r.at(7).toDateTime().secsTo(QDateTime::currentDateTime())) < 120);
    QCOMPARE(r.at(8).toLongLong(), t.db().Current_Generator_Id(u"QIAN_ZHANG_BIAO"_s));
}

// The prompt offers a debt stored with a third decimal to the cent, and the amount offered
// is taken.
void DebtAccountsTest::debtOfferedToTheCent() {
    TestDb t;
    seed(t.db(), {u"孙七|555|-66.665|2026-03-01 09:00"_s});
    DebtAccounts a(t.db());
    a.search(All_First, All_Last);
    ScriptedPrompts prompts;
    prompts.questionAnswers << true << true;
    prompts.inputAnswers << std::nullopt;
    a.Pay_Debts(prompts, u"admin"_s);
    QCOMPARE(prompts.inputs, QStringList{u"请输入本次还款金额(欠款金额66.67)："_s});
    prompts.inputAnswers << u"66.67"_s;
    a.Pay_Debts(prompts, u"admin"_s);
    QCOMPARE(prompts.messages, QStringList{u"孙七客户欠款已付清，不再显示。"_s});
    QVERIFY(!a.Balance(u"孙七"_s, u"555"_s).isNegative());
}

QTEST_GUILESS_MAIN(DebtAccountsTest)
#include "debt_accounts_test.moc"
