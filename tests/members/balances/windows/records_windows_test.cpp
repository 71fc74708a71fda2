/*
 * Checks the two record windows and the points dialog against a small set of rows whose totals can
 * be worked out by hand. Each test calls seed() before opening a window, because the windows
 * search as they open and would otherwise show nothing of it. After that, changes to the filter
 * strip count only once a search runs, by F1, by the button or after the dialog closes. Totals are
 * compared as the formatted texts on screen, and stored results are read back from the database.
 * The same seeded numbers return in the printouts, so a change in seed() touches most of the
 * expectations.
 */
#include "BalanceFixture.h"
#include "core/lists/TableQuery.h"
#include "core/report/Report.h"
#include "core/windows/Openers.h"
#include "members/balances/logic/MemberPayments.h"
#include "members/balances/logic/MemberRecords.h"
#include "members/balances/windows/Tform_member_payment.h"
#include "members/balances/windows/Tform_member_records.h"
#include "members/balances/windows/Tform_point_change.h"
#include "support/KeyWalk.h"
#include "support/PdfTools.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStringDecoder>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

// The member records and member payment records windows and the points dialog, driven
// through their controls and keys.
class RecordsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordsOpenOnThisMonth();
    void recordsKeysActOnce();
    void stripKeysActOnceInEveryInput_data();
    void stripKeysActOnceInEveryInput();
    void pointsDialogFromTheRecords();
    void withoutTheExchangeTable();
    void anotherCardWaitsForTheSearch();
    void longCardFindsNobody();
    void exportsLeaveTheIdOut();
    void anEmptiedEndDateFindsNothing();
    void paymentsOpenOnThisMonth();
    void printouts_data();
    void printouts();
    void missingTemplate();
    void screenshots();

private:
    void seed();
    // The default card is in lower case on purpose: the sales rows are stored under VIP001, so the
    // search has to ignore case. openPayments() tests the opposite, with an upper-case card
    // against rows stored as vip001.
    Tform_member_records* openRecords(const QString& card = u"vip001"_s) {
        Openers(m_f->context).Open_Member_Records(card);
        auto* w = qobject_cast<Tform_member_records*>(m_f->context.windows().find(u"form_member_records"_s));
        if (w) {
            w->resize(1366, 700);
            // The tests send keys to the focused widget, which exists only while a window of the
            // application is active. A failure here only warns, so tests that need no keys can
            // still pass.
            w->activateWindow();
            if (!Wait_Until_Active(w))
                qWarning("the window did not become active");
        }
        return w;
    }
    Tform_member_payment* openPayments(const QString& card = u"VIP001"_s) {
        Openers(m_f->context).Open_Member_Payment(card);
        auto* w = qobject_cast<Tform_member_payment*>(m_f->context.windows().find(u"form_member_payment"_s));
        if (w) {
            w->resize(1366, 700);
            w->activateWindow();
            if (!Wait_Until_Active(w))
                qWarning("the window did not become active");
        }
        return w;
    }
    template <class T>
    static T* child(QWidget* w, const char* name) {
        return ShellFixture::control<T>(w, QString::fromLatin1(name));
    }
    // Gives the text as displayed, which is why even counts are compared as "2.00".
    static QString text(QWidget* w, const char* edit) { return child<QLineEdit>(w, edit)->text(); }

    std::unique_ptr<BalanceFixture> m_f;
    QDate m_first;  // of this month
};

void RecordsWindowsTest::init() {
    m_f = std::make_unique<BalanceFixture>();
    // The seeded rows are dated relative to today, so the preset for this month finds them
    // whenever the tests are run.
    const QDate today = QDate::currentDate();
    m_first = QDate(today.year(), today.month(), 1);
}

void RecordsWindowsTest::cleanup() {
    // Both names are tried after each test, though many tests open only one of the windows. They
    // go before the fixture, whose context and database they use.
    for (const char* name : {"form_member_records", "form_member_payment"})
        delete m_f->context.windows().find(QString::fromLatin1(name));
    m_f.reset();
}

// This month: three lines (one returned) and two exchanges of VIP001; last month one line,
// one exchange, one top-up; this month two top-ups and two stored-value payments.
void RecordsWindowsTest::seed() {
    Database& db = m_f->t.db();
    // The last day of the previous month, one day before the range starts, so a lower bound that
    // is off by a single day would show up in the totals.
    const QDate last = m_first.addDays(-1);
    // The amount is bound twice, as takings and as points, so both totals come out equal. A
    // negative quantity and amount make a returned line.
    auto line = [&](int id, const QDate& day, int qty, double amount) {
        db.exec(
            u"INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, HUI_YUAN_KA_HAO, TIAO_MA, PIN_MING, DAN_WEI, "
            u"GUI_GE, "
            "SHU_LIANG, SHI_SHOU_JIN_E, JI_FEN, RI_QI) VALUES (?, ?, 'VIP001', ?, '矿泉水', '瓶', '500ml', ?, ?, ?, ?)"_s,
            {id, 100 + id, QString(u"690123456789"_s + QString::number(id)), qty, amount, amount, day});
    };
    // This month gives 2 + 1 - 1 = 2 pieces and 20 + 12.5 - 10 = 22.5. With last month's line the
    // quantity becomes 2 + 9 = 11, which the search over the longest range expects.
    line(1, m_first, 2, 20);
    // The second of the month may still lie ahead when the test runs on the first; the range goes
    // on to the end of the month, so the line is found all the same.
    line(2, m_first.addDays(1), 1, 12.5);
    line(3, m_first.addDays(1), -1, -10);
    line(4, last, 9, 90);
    // The ID is drawn from the sequence, not fixed as in the other two helpers, so the sequence
    // already stands past these rows when the dialog adds one of its own.
    auto exchange = [&](const QDate& day, double points, int second) {
        db.exec(
            u"INSERT INTO JI_FEN_DUI_HUAN_BIAO (ID, KA_HAO, DUI_HUAN_RI_QI, DUI_HUAN_JI_FEN, "
            u"DUI_HUAN_NEI_RONG, "
            "GONG_SI_MING_CHENG, CAO_ZUO_REN, SHI_JIAN) VALUES (GEN_ID(S_JI_FEN_DUI_HUAN_BIAO_ID, 1), "
            "'VIP001', "
            "?, ?, '毛巾', '测试超市', 'admin', ?)"_s,
            {day, points, QDateTime(day, QTime(9, 0, second))});
    };
    exchange(m_first, 10, 1);
    exchange(m_first, 5.5, 2);
    exchange(last, 3, 3);
    // Type 1 rows count as top-ups with their amount due. Type 0 rows are sales, of which only the
    // part paid from the stored value counts.
    auto payment = [&](int id, int type, int receipt, const QDate& day, double due, double stored) {
        db.exec(
            u"INSERT INTO ZHI_FU_BIAO (ID, YE_WU_LEI_XING, LIU_SHUI_HAO, HUI_YUAN_KA_HAO, YING_SHOU_JIN_E, "
            "CHU_ZHI_KA_JIN_E, SHOU_YIN_YUAN, GONG_SI_MING_CHENG, RI_QI) VALUES (?, ?, ?, 'vip001', ?, ?, "
            "'admin', "
            "'测试超市', ?)"_s,
            {id, type, receipt, due, stored, day});
    };
    // Top-ups of this month: 100 + 50 = 150 in two rows. The 20 of last month stays out.
    payment(1, 1, 0, m_first, 100, 0);
    payment(2, 1, 0, m_first.addDays(1), 50, 0);
    payment(3, 0, 501, m_first, 80, 30);
    // Nothing was paid from the stored value here, so the row must be missing from the payments
    // list: two payments remain, 30 + 15 = 45.
    payment(4, 0, 502, m_first, 40, 0);
    payment(5, 0, 503, m_first, 60, 15);
    payment(6, 1, 0, last, 20, 0);
}

// Nothing is pressed in this test: the range, the totals and the member line must be there from
// opening alone.
void RecordsWindowsTest::recordsOpenOnThisMonth() {
    seed();
    Tform_member_records* w = openRecords();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"会员消费记录和积分记录"_s);
    QCOMPARE(child<QComboBox>(w, "ComboBox_Date")->currentText(), u"本月"_s);
    QCOMPARE(child<QComboBox>(w, "ComboBox_Date")->count(), 17);
    QCOMPARE(child<QDateEdit>(w, "DateEdit_Min")->date(), m_first);
    // One month on and one day back gives the last day whatever the month's length: 1 February
    // 2024 leads to 1 March and then to 29 February.
    QCOMPARE(child<QDateEdit>(w, "DateEdit_Max")->date(), m_first.addMonths(1).addDays(-1));
    QCOMPARE(text(w, "Edit_Card_Id"), u"vip001"_s);
    QCOMPARE(text(w, "Edit_Sales_Quantity"), u"2.00"_s);
    QCOMPARE(text(w, "Edit_Sales_Amount"), u"22.50"_s);
    QCOMPARE(text(w, "Edit_Point_Amount"), u"22.50"_s);
    QCOMPARE(text(w, "Edit_Dui_Huan_Ci_Shu"), u"2.00"_s);
    // 10 + 5.5 from the two exchanges of this month; the 3 of last month is left out.
    QCOMPARE(text(w, "Edit_Dui_Huan_Ji_Fen"), u"15.50"_s);
    // The points the member still has, taken from the member's record. They do not follow from the
    // lists, so the seeded exchanges do not lower them.
    QCOMPARE(text(w, "Edit_Ke_Yong_Ji_Fen"), u"100.00"_s);
    QVERIFY(!child<QLineEdit>(w, "Edit_Cost_Amount")->isVisible());
    auto* member = child<QLabel>(w, "Panel_Member_Information");
    QVERIFY(member->isVisible());
    QVERIFY(member->text().startsWith(u"卡号：VIP001  姓名：张三  性别：男"_s));
    QVERIFY(member->text().contains(u"消费次数：12.00"_s));
    // Cost and profit are neither shown nor exported; the exchange grid numbers its rows.
    auto* sales = child<QTableView>(w, "DBGrid_Member_Records");
    const TableQuery& q = w->records().ZQuery_Member_Records();
    // The column is looked up by field name, so the check survives a new order of fields. It is
    // hidden in the grid but still part of the query.
    QVERIFY(sales->isColumnHidden(q.fieldIndex(u"CHENG_BEN"_s)));
    QVERIFY(!sales->isColumnHidden(q.fieldIndex(u"RI_QI"_s)));
    auto* exchanges = child<QTableView>(w, "DBGrid_JI_FEN_DUI_HUAN");
    // Row index 1 shows 2: the first column counts rows from one and does not show the stored ID.
    QCOMPARE(exchanges->model()->data(exchanges->model()->index(1, 0)).toString(), u"2"_s);
    QCOMPARE(exchanges->model()->headerData(0, Qt::Horizontal).toString(), u"序号"_s);
    // The status bar names the current line.
    QVERIFY(child<QLabel>(w, "StatusBar1_Panel0")->text().startsWith(u"共 3 条"_s));
    QVERIFY(child<QLabel>(w, "StatusBar1_Panel1")->text().contains(u"品名：矿泉水"_s));
    // The two lists start with equal heights.
    const QList<int> sizes = child<QSplitter>(w, "Splitter1")->sizes();
    // An odd height cannot be split evenly, so a difference of up to two pixels passes.
    QVERIFY(qAbs(sizes.value(0) - sizes.value(1)) <= 2);
}

void RecordsWindowsTest::recordsKeysActOnce() {
    seed();
    // A guarded pointer, since Esc at the end destroys the window and the test watches for the
    // pointer to become null.
    QPointer<Tform_member_records> w = openRecords();
    QVERIFY(w);
    // Created after the window has opened, so the search made on opening is not counted.
    QSignalSpy searched(&w->records().ZQuery_Member_Records(), &TableQuery::opened);
    child<QLineEdit>(w, "Edit_Card_Id")->setFocus();
    BalanceFixture::press(Qt::Key_F1);
    QCOMPARE(searched.count(), 1);
    // Enter moves on from an input without searching.
    child<QComboBox>(w, "ComboBox_Date")->setFocus();
    BalanceFixture::press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child<QDateEdit>(w, "DateEdit_Min"));
    QCOMPARE(searched.count(), 1);
    // F2 opens the dialog once; closing it searches once.
    int dialogs = 0;
    BalanceFixture::whenModal<Tform_point_change>([&](Tform_point_change* d) {
        ++dialogs;
        QCOMPARE(d->Edit_Dui_Huan_Ka_Hao->text(), u"vip001"_s);
        BalanceFixture::press(Qt::Key_Escape);
    });
    BalanceFixture::press(Qt::Key_F2);
    QCOMPARE(dialogs, 1);
    // One search from F1 and one after the dialog, which happens even though the dialog was
    // cancelled.
    QCOMPARE(searched.count(), 2);
    // The Esc that closed the dialog must not have closed this window as well.
    QVERIFY(w);
    // The modal dialog took the activation away; without it the next key would find no focused
    // widget here.
    w->activateWindow();
    QVERIFY(Wait_Until_Active(w));
    BalanceFixture::press(Qt::Key_Escape);
    // Retries while events are processed, as the window may be destroyed only after the key press
    // has returned.
    QTRY_VERIFY(!w);
}

// The two windows share the names of their inputs and search button; just the close button
// differs, so its name is a column of its own.
void RecordsWindowsTest::stripKeysActOnceInEveryInput_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("close");
    QTest::newRow("member records") << u"form_member_records"_s << u"BitBtn_Close"_s;
    QTest::newRow("recharge records") << u"form_member_payment"_s << u"BitBtn2"_s;
}

// In each input of the filter strip F1 searches once and Esc closes once; Enter goes on to the
// next control once, as Tab would; Down too, but in the date list, where it chooses.
void RecordsWindowsTest::stripKeysActOnceInEveryInput() {
    QFETCH(QString, form);
    QFETCH(QString, close);
    seed();
    QWidget* w = form == u"form_member_records" ? static_cast<QWidget*>(openRecords())
                                                : static_cast<QWidget*>(openPayments());
    QVERIFY(w);
    const QStringList inputs{u"ComboBox_Date"_s, u"DateEdit_Min"_s, u"DateEdit_Max"_s, u"Edit_Card_Id"_s};
    // The helper returns the inputs whose key led elsewhere than Tab does, so an empty list is the
    // pass.
    QCOMPARE(Not_Moving_Like_Tab(w, inputs, Qt::Key_Return), QStringList());
    // mid(1) leaves out the date list, the first entry, where Down must stay and is checked
    // separately below.
    QCOMPARE(Not_Moving_Like_Tab(w, inputs.mid(1), Qt::Key_Down), QStringList());
    QCOMPARE(Focus_After_Each(w, {u"ComboBox_Date"_s}, Qt::Key_Down), QStringList{u"ComboBox_Date"_s});
    int searches = 0;
    int closes = 0;
    // Connected after the focus walks, so only searches from the loop below are counted.
    connect(w->findChild<QPushButton*>(u"BitBtn_Search"_s), &QPushButton::clicked, w,
            [&searches] { ++searches; });
    auto* closeButton = w->findChild<QPushButton*>(close);
    closeButton->disconnect(w);  // counted, the window kept, so that every input is tried
    // This connection has the window as its receiver too, so it must come after the disconnect
    // above, which would remove it along with the window's own.
    connect(closeButton, &QPushButton::clicked, w, [&closes] { ++closes; });
    for (const QString& input : inputs) {
        Press_Key(w->findChild<QWidget*>(input), Qt::Key_F1);
        Press_Key(w->findChild<QWidget*>(input), Qt::Key_Escape);
    }
    // Four inputs must give exactly four searches and four closes; a key handled by both the input
    // and the window would give eight.
    QCOMPARE(searches, int(inputs.size()));
    QCOMPARE(closes, int(inputs.size()));
    delete w;
}

void RecordsWindowsTest::pointsDialogFromTheRecords() {
    seed();
    Tform_member_records* w = openRecords();
    QVERIFY(w);
    // Filled inside the handler and compared after click() returns, because a failing QCOMPARE in
    // the handler leaves only the handler and not the test.
    QString line;
    BalanceFixture::whenModal<Tform_point_change>([&](Tform_point_change* d) {
        line = d->LabelInformation1->text();
        QCOMPARE(QApplication::focusWidget(), d->Edit_Dui_Huan_Ji_Fen);
        Type_Keys(d->Edit_Dui_Huan_Ji_Fen, u"10.5"_s);
        BalanceFixture::press(Qt::Key_Return);  // to the goods
        d->Edit_Dui_Huan_Nei_Rong->insert(u"雨伞"_s);
        BalanceFixture::press(Qt::Key_Return);  // to the date
        BalanceFixture::press(Qt::Key_Return);  // to the exchange button
        QCOMPARE(QApplication::focusWidget(), d->BitBtn_Point_Change);
        BalanceFixture::press(Qt::Key_Return);  // exchanges
    });
    child<QPushButton>(w, "BitBtn_Change_Point")->click();
    QCOMPARE(line, u"会员姓名：张三     可用积分：100.00"_s);
    // 100 - 10.5 = 89.5.
    QCOMPARE(m_f->memberValue("JI_FEN"), Money::parseOrZero(u"89.5"));
    // Three seeded exchanges, last month's included, and the new one. The window's own count below
    // is 3, since it covers this month only.
    QCOMPARE(m_f->count("JI_FEN_DUI_HUAN_BIAO"), 4);
    // The records were read again: the new exchange and the points left.
    QCOMPARE(text(w, "Edit_Dui_Huan_Ci_Shu"), u"3.00"_s);
    // 15.5 + 10.5 = 26, without a search being pressed in between.
    QCOMPARE(text(w, "Edit_Dui_Huan_Ji_Fen"), u"26.00"_s);
    QCOMPARE(text(w, "Edit_Ke_Yong_Ji_Fen"), u"89.50"_s);
    QVERIFY(m_f->prompts.messages.isEmpty());
}

void RecordsWindowsTest::withoutTheExchangeTable() {
    seed();
    // Dropped before the window opens, so that opening has to cope with the table's absence: the
    // exchange panel disappears while the sales totals still work.
    m_f->t.db().exec(u"DROP TABLE JI_FEN_DUI_HUAN_BIAO"_s);
    Tform_member_records* w = openRecords();
    QVERIFY(w);
    QVERIFY(!child<QWidget>(w, "Panel3")->isVisible());
    QCOMPARE(text(w, "Edit_Sales_Quantity"), u"2.00"_s);
    // F2 still opens the dialog, without goods and date.
    bool goodsShown = true;
    BalanceFixture::whenModal<Tform_point_change>([&](Tform_point_change* d) {
        goodsShown = d->Edit_Dui_Huan_Nei_Rong->isVisible() || d->DateEdit1->isVisible();
        Type_Keys(d->Edit_Dui_Huan_Ji_Fen, u"40"_s);
        BalanceFixture::press(Qt::Key_Return);  // no date: straight to the button
        QCOMPARE(QApplication::focusWidget(), d->BitBtn_Point_Change);
        BalanceFixture::press(Qt::Key_Return);
    });
    BalanceFixture::press(Qt::Key_F2);
    QVERIFY(!goodsShown);
    // 100 - 40 = 60: the points are deducted although there is no table to record the exchange in.
    QCOMPARE(m_f->memberValue("JI_FEN"), Money::fromUnits(60));
}

// Another card typed in does nothing until the search; an opener for another member only
// brings the window forward.
void RecordsWindowsTest::anotherCardWaitsForTheSearch() {
    seed();
    Tform_member_records* w = openRecords();
    QVERIFY(w);
    child<QLineEdit>(w, "Edit_Card_Id")->setText(u"NOBODY"_s);
    // Still the totals of the earlier card, since changing the text does not search.
    QCOMPARE(text(w, "Edit_Sales_Quantity"), u"2.00"_s);
    Openers(m_f->context).Open_Member_Records(u"VIP002"_s);
    // The window is already open, so the opener's VIP002 is dropped and the typed text stays.
    QCOMPARE(text(w, "Edit_Card_Id"), u"NOBODY"_s);
    child<QPushButton>(w, "BitBtn_Search")->click();
    QCOMPARE(text(w, "Edit_Sales_Quantity"), u"0.00"_s);
    QCOMPARE(text(w, "Edit_Ke_Yong_Ji_Fen"), u"0.00"_s);
    QVERIFY(!child<QLabel>(w, "Panel_Member_Information")->isVisible());
    QCOMPARE(child<QLabel>(w, "Panel_Member_Information")->text(), u"要查询的会员不存在。"_s);
    // A date range of the presets waits for the search too.
    auto* combo = child<QComboBox>(w, "ComboBox_Date");
    combo->setCurrentIndex(16);
    // Setting the index in code does not emit activated(), which Qt sends only for a choice by the
    // user, so it is emitted by hand.
    emit combo->activated(16);
    QCOMPARE(child<QDateEdit>(w, "DateEdit_Min")->date(), QDate(1999, 1, 1));
    child<QLineEdit>(w, "Edit_Card_Id")->setText(u"VIP001"_s);
    child<QPushButton>(w, "BitBtn_Search")->click();
    // The range now reaches back to 1999 and takes in last month's rows: 2 + 1 - 1 + 9 = 11
    // pieces, and three exchanges.
    QCOMPARE(text(w, "Edit_Sales_Quantity"), u"11.00"_s);
    QCOMPARE(text(w, "Edit_Dui_Huan_Ci_Shu"), u"3.00"_s);
}

// A scanned text longer than the card column (a long QR code) finds no member, even one whose
// card is its first 255 characters: the box does not cut what is typed.
void RecordsWindowsTest::longCardFindsNobody() {
    seed();
    // The trap for a shortened search: if the 300 typed characters were cut to 255, this member
    // would be found.
    m_f->t.db().exec(u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING) VALUES (2, ?, '李四')"_s,
                     {QString(255, u'8')});
    Tform_member_records* w = openRecords();
    QVERIFY(w);
    auto* card = child<QLineEdit>(w, "Edit_Card_Id");
    card->setFocus();
    // The opener's card is still in the box; selecting it makes the typed text replace it.
    card->selectAll();
    Type_Keys(card, QString(300, u'8'));
    child<QPushButton>(w, "BitBtn_Search")->click();
    QCOMPARE(card->text(), QString(300, u'8'));
    QCOMPARE(child<QLabel>(w, "Panel_Member_Information")->text(), u"要查询的会员不存在。"_s);
    QCOMPARE(text(w, "Edit_Sales_Quantity"), u"0.00"_s);
    QCOMPARE(w->records().ZQuery_Member_Records().rowCount(), 0);
    // The overlong card must count as a plain miss and not lead to a message.
    QVERIFY(m_f->prompts.messages.isEmpty());
}

void RecordsWindowsTest::exportsLeaveTheIdOut() {
    seed();
    Tform_member_records* w = openRecords();
    QVERIFY(w);
    const QString exchanges = m_f->t.folder() + u"/exchanges.csv"_s;
    const QString sales = m_f->t.folder() + u"/sales.csv"_s;
    // The answers stand in the order of the two triggers below: the exchanges first, then the
    // sales. Swapping one pair without the other would send each list to the wrong file.
    m_f->prompts.fileAnswers = {exchanges, sales};
    w->findChild<QAction*>(u"MenuItem_Export_JI_FEN_BIAO"_s)->trigger();
    w->findChild<QAction*>(u"MenuItem_Export"_s)->trigger();
    // Decodes the first line as GB18030 and trims the line end. A file that cannot be opened gives
    // an empty string, so a failed export shows up in the comparison.
    auto head = [](const QString& path) {
        QFile f(path);
        QStringDecoder gb18030("GB18030");
        return f.open(QIODevice::ReadOnly) ? QString(gb18030(f.readLine())).trimmed() : QString();
    };
    // The columns shown, by their captions: no ID, no cost or profit.
    QCOMPARE(head(exchanges), u"兑换日期,会员卡号,兑换积分,兑换商品,店铺名称,操作员,操作时间"_s);
    QCOMPARE(head(sales), u"条码,品名,单位,规格,数量,金额,积分,销售日期"_s);
}

// The end date emptied by hand stands for 30 December 1899: nothing is found; a date can be
// typed into it again.
void RecordsWindowsTest::anEmptiedEndDateFindsNothing() {
    seed();
    Tform_member_records* w = openRecords();
    QVERIFY(w);
    auto* max = child<QDateEdit>(w, "DateEdit_Max");
    max->setFocus();
    Press_Key(max, Qt::Key_A, Qt::ControlModifier);
    Press_Key(max, Qt::Key_Backspace);
    // Moves the focus away first, so the date is read in the state the input settles into after
    // editing.
    child<QLineEdit>(w, "Edit_Card_Id")->setFocus();
    QCOMPARE(max->date(), QDate(1899, 12, 30));
    QCOMPARE(max->text().trimmed(), QString());
    BalanceFixture::press(Qt::Key_F1);
    // The range now ends long before it starts, so no row can fall within it.
    QCOMPARE(text(w, "Edit_Sales_Quantity"), u"0.00"_s);
    QCOMPARE(text(w, "Edit_Dui_Huan_Ci_Shu"), u"0.00"_s);

    // The emptied input takes a typed date again, and a step (the arrow keys here move between
    // the inputs; the spin buttons and the wheel step) starts from today.
    max->setFocus();
    // Digits alone are enough: they fill year, month and day in turn, 2024, 05 and 01.
    Type_Keys(max, u"20240501"_s);
    QCOMPARE(max->date(), QDate(2024, 5, 1));
    Press_Key(max, Qt::Key_A, Qt::ControlModifier);
    Press_Key(max, Qt::Key_Backspace);
    max->stepUp();
    QCOMPARE(max->date(), QDate::currentDate());
}

void RecordsWindowsTest::paymentsOpenOnThisMonth() {
    seed();
    QPointer<Tform_member_payment> w = openPayments();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"会员充值记录及储值卡消费记录"_s);
    QCOMPARE(child<QComboBox>(w, "ComboBox_Date")->currentText(), u"本月"_s);
    QCOMPARE(text(w, "Edit_CHONG_ZHI_CI_SHU"), u"2.00"_s);
    // 100 + 50; the balance of 30 on the next line comes from the member's record and is repeated
    // beside the payments list.
    QCOMPARE(text(w, "Edit_CHONG_ZHI_JIN_E"), u"150.00"_s);
    QCOMPARE(text(w, "Edit_KE_YONG_JIN_E"), u"30.00"_s);
    QCOMPARE(text(w, "Edit_ZHI_FU_CI_SHU"), u"2.00"_s);
    QCOMPARE(text(w, "Edit_ZHI_FU_JIN_E"), u"45.00"_s);
    QCOMPARE(text(w, "Edit_KE_YONG_JIN_E1"), u"30.00"_s);
    auto* charges = child<QTableView>(w, "DBGrid_CHONG_ZHI_JI_LU");
    QCOMPARE(charges->model()->headerData(1, Qt::Horizontal).toString(), u"充值流水号"_s);
    QCOMPARE(charges->model()->data(charges->model()->index(1, 0)).toString(), u"2"_s);
    QCOMPARE(charges->model()->data(charges->model()->index(1, 1)).toString(), u"0"_s);
    auto* paid = child<QTableView>(w, "DBGrid_ZHI_FU_JI_LU");
    // The second row is receipt 503, since 502 used no stored value and is not listed.
    QCOMPARE(paid->model()->data(paid->model()->index(1, 1)).toString(), u"503"_s);
    auto* member = child<QLabel>(w, "Panel_Member_Information");
    auto* top = child<QWidget>(w, "Panel1");
    QVERIFY(member->isVisible());
    QCOMPARE(top->height(), 85);
    // Emptying the card hides the member line at once; the lists wait for the search.
    QSignalSpy searched(&w->payments().ZQuery_CHONG_ZHI_JI_LU(), &TableQuery::opened);
    child<QLineEdit>(w, "Edit_Card_Id")->clear();
    QVERIFY(!member->isVisible());
    // The panel gives up the height of the hidden member line, 85 down to 42.
    QCOMPARE(top->height(), 42);
    QCOMPARE(searched.count(), 0);
    child<QLineEdit>(w, "Edit_Card_Id")->setFocus();
    BalanceFixture::press(Qt::Key_F1);
    QCOMPARE(searched.count(), 1);
    // With an empty card the search runs but matches nobody, so the totals fall to zero.
    QCOMPARE(text(w, "Edit_CHONG_ZHI_CI_SHU"), u"0.00"_s);
    BalanceFixture::press(Qt::Key_Escape);
    QTRY_VERIFY(!w);
}

// The row's name is the template's file name, which printouts() also uses to name the copied PDF.
// The list travels as an int so that the enums of two different windows fit one column.
void RecordsWindowsTest::printouts_data() {
    QTest::addColumn<bool>("payments");
    QTest::addColumn<int>("list");
    QTest::addColumn<QStringList>("expected");
    // The totals repeat the sums worked out from seed(). The 12.50 is the amount of a single line,
    // which shows that the rows are printed and not just the totals.
    QTest::addRow("member_records.lrf")
        << false << int(Tform_member_records::List::Sales) << QStringList{u"会员消费积分记录表vip001"_s,
                                                                          u"条码"_s,
                                                                          u"积分"_s,
                                                                          u"总数量：2.00"_s,
                                                                          u"总金额：22.50"_s,
                                                                          u"消费积分：22.50"_s,
                                                                          u"12.50"_s,
                                                                          u"第1页共1页"_s,
                                                                          u"打印时间:"_s};
    // Here 5.50 is the second exchange on its own, next to the sum of 15.50.
    QTest::addRow("point_records.lrf") << false << int(Tform_member_records::List::Exchanges)
                                       << QStringList{u"会员积分兑换记录表vip001"_s,
                                                      u"兑换商品"_s,
                                                      u"总兑换次数：2.00"_s,
                                                      u"总兑换积分：15.50"_s,
                                                      u"总可用积分：100.00"_s,
                                                      u"5.50"_s,
                                                      u"毛巾"_s};
    QTest::addRow("member_charges.lrf")
        << true << int(Tform_member_payment::List::Charges)
        << QStringList{
               u"会员充值记录表VIP001"_s, u"充值流水号"_s,        u"充值金额"_s, u"总充值次数：2.00"_s,
               u"总充值金额：150.00"_s,   u"总可用金额：30.00"_s, u"测试超市"_s};
    QTest::addRow("member_payments.lrf")
        << true << int(Tform_member_payment::List::Payments)
        << QStringList{
               u"会员卡支付记录表VIP001"_s, u"小票流水号"_s,      u"支付金额"_s, u"总支付次数：2.00"_s,
               u"总支付金额：45.00"_s,      u"可用余额：30.00"_s, u"503"_s};
}

void RecordsWindowsTest::printouts() {
    QFETCH(bool, payments);
    QFETCH(int, list);
    QFETCH(QStringList, expected);
    seed();
    Report report;
    if (payments) {
        Tform_member_payment* w = openPayments();
        QVERIFY(w);
        // The int is turned back into the enum of the window chosen by the payments flag; the
        // other branch does the same with its own enum.
        QVERIFY(w->prepareReport(Tform_member_payment::List(list), report));
    } else {
        Tform_member_records* w = openRecords();
        QVERIFY(w);
        QVERIFY(w->prepareReport(Tform_member_records::List(list), report));
    }
    const QString from = m_first.toString(u"yyyy-MM-dd"_s);
    // For February 2024 the memo reads 日期：2024-02-01-2024-02-29, the same hyphen joining the two
    // dates.
    QCOMPARE(report.memoText(u"Memo_RI_QI_FAN_WEI"_s),
             u"日期："_s + from + u'-' + m_first.addMonths(1).addDays(-1).toString(u"yyyy-MM-dd"_s));
    const QString pdf = m_f->t.folder() + u"/list.pdf"_s;
    QString error;
    QVERIFY2(report.renderPdf(pdf, &error), qPrintable(error));
    // Keeps a copy for viewing when the folder is set, for example member_charges.pdf for the row
    // member_charges.lrf.
    if (const QString shots = qEnvironmentVariable("POS_SCREENSHOT_DIR"); !shots.isEmpty())
        QFile::copy(
            pdf, shots + u'/' + QString::fromLatin1(QTest::currentDataTag()).replace(u".lrf"_s, u".pdf"_s));
    const QString out = PdfTools::squeezed(PdfTools::pdfText(pdf));
    // Looks for the pieces one by one, so their order on the page is not checked. A failure prints
    // the whole extracted text with the missing piece.
    for (const QString& e : expected)
        QVERIFY2(out.contains(e), qPrintable(e + u"\n"_s + out));
}

void RecordsWindowsTest::missingTemplate() {
    seed();
    // Removed before the report is prepared. prepareReport() must then return false and give one
    // message naming the file without its folder.
    QFile::remove(m_f->context.paths().path(u"reports/point_records.lrf"_s));
    Tform_member_records* w = openRecords();
    QVERIFY(w);
    Report report;
    QVERIFY(!w->prepareReport(Tform_member_records::List::Exchanges, report));
    QCOMPARE(m_f->prompts.messages, QStringList{u"找不到报表文件point_records.lrf。"_s});
}

// Has no comparisons of its own beyond the windows opening; it saves pictures for viewing and is
// skipped when the variable is not set.
void RecordsWindowsTest::screenshots() {
    const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("POS_SCREENSHOT_DIR names no folder");
    seed();
    Tform_member_records* records = openRecords();
    Tform_member_payment* payments = openPayments();
    QVERIFY(records && payments);
    // The main window's client area at each screen size.
    for (const auto& [w, h] : {std::pair{1366, 690}, std::pair{800, 520}}) {
        for (QWidget* window : std::initializer_list<QWidget*>{records, payments}) {
            window->resize(w, h);
            // Lets the new size reach the layout before the window is grabbed.
            QApplication::processEvents();
            window->grab().save(
                QStringLiteral("%1/%2-%3x%4.png").arg(dir, window->objectName()).arg(w).arg(h));
        }
    }
}

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is declared in a
// source file, not in a header.
QTEST_MAIN(RecordsWindowsTest)
#include "records_windows_test.moc"
