/*
 * Drives the hand-over list window against a database holding five known records, and checks what
 * the user would see: rows, total boxes, status line, prompts, printed text and layout. Each test
 * starts from a new fixture and opens the window through its opener, so the rights check is part
 * of the path. Filters are set on the real inputs and take effect once F1 is pressed, after which
 * rows and totals are compared. Prompt answers are queued in the fixture before the action that
 * asks, and the texts shown are read back afterwards. A test that needs another user must switch
 * the session before opening the window.
 */
#include "core/lists/TableQuery.h"
#include "core/windows/Openers.h"
#include "statistics/history/HistoryFixture.h"
#include "statistics/history/windows/Tform_hand_over.h"
#include "statistics/history/windows/Tform_handovers.h"
#include "support/KeyWalk.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// The hand-over records: filters, totals, deletion by the administrator, and hand-overs made
// while the list is open.
class HandoversWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filtersAndTotals();
    void deletesExactlyTheRowChosen();
    void deletionIsForTheAdministrator();
    void handOverShowsAtOnce();
    void f2StartsAHandOver();
    void keysPressTheirButtonOnceInEveryInput_data();
    void keysPressTheirButtonOnceInEveryInput();
    void printsTheRecords();
    void openerNeedsTheRight();
    void fitsASmallScreen();

private:
    Tform_handovers* open();
    QString total(const QString& edit) { return HistoryFixture::child<QLineEdit>(m_window, edit)->text(); }
    void choose(const QString& combo, const QString& text) {
        HistoryFixture::child<QComboBox>(m_window, combo)->setCurrentText(text);
    }
    void press(const QString& control, Qt::Key key) {
        auto* w = HistoryFixture::child<QWidget>(m_window, control);
        w->setFocus();
        Press_Key(w, key);
    }
    // Triggers the action directly, so the popup menu never has to be shown and cannot block the
    // test.
    void menu(const QString& item) {
        auto* popup = HistoryFixture::child<QMenu>(m_window, u"PopupMenu_DBGrid_JIAO_BAN_BIAO"_s);
        HistoryFixture::child<QAction>(popup, item)->trigger();
    }
    void handOver(int id, const QString& shop, const QString& cashier, const QString& till, double expected,
                  double handedIn, const QDate& day);
    void addClerk(const QVariantMap& rights);

    // Owns the database, context and prompts that the window works with, so it has to outlive
    // m_window.
    std::unique_ptr<HistoryFixture> m_f;
    // Turns null by itself if the window is destroyed during a test, which keeps the delete in
    // cleanup() from running twice on one object.
    QPointer<Tform_handovers> m_window;
    // First day of the current month. The dates of the records are counted from it, so the
    // expected rows do not depend on the month the test runs in.
    QDate m_first;
};

// Qt Test calls this before each test function and again for each data row, so no test sees the
// deletions or additions of another. Records 1 to 4 fall in the current month; record 5 lies one
// day before it and must stay out of the list until the dates are changed.
void HandoversWindowTest::init() {
    m_f = std::make_unique<HistoryFixture>();
    const QDate today = QDate::currentDate();
    m_first = QDate(today.year(), today.month(), 1);
    handOver(1, u"一店"_s, u"zhang"_s, u"1"_s, 350, 352, m_first);
    handOver(2, u"一店"_s, u"li"_s, u"2"_s, 100, 90, m_first);
    // The cashier is in capitals here and in small letters in records 1, 4 and 5, which lets the
    // cashier filter show that it ignores case.
    handOver(3, u"二店"_s, u"ZHANG"_s, u"1"_s, 50, 50, m_first.addDays(1));
    handOver(4, u"一店"_s, u"zhang"_s, u"1"_s, 350, 352, m_first);            // alike the first
    handOver(5, u"一店"_s, u"zhang"_s, u"1"_s, 10, 10, m_first.addDays(-1));  // last month
    // The records above bring their own IDs. Setting the generator to the highest of them keeps
    // the next hand-over from getting an ID that is already taken.
    m_f->db().exec(u"SET GENERATOR S_JIAO_BAN_BIAO_ID TO 5"_s);
}

// The window goes first because it was opened on the fixture's context. Where no window was
// opened, m_window is null and the delete does nothing.
void HandoversWindowTest::cleanup() {
    delete m_window;
    m_f.reset();
}

// Stores one record directly in the table, without the hand-over dialog. The difference is derived
// as handed in minus expected, so a shortage is negative: 90 against 100 gives -10. Over records 1
// to 4 the differences are 2, -10, 0 and 2, which is the -6.00 the tests expect as total.
void HandoversWindowTest::handOver(int id, const QString& shop, const QString& cashier, const QString& till,
                                   double expected, double handedIn, const QDate& day) {
    m_f->insert(u"JIAO_BAN_BIAO"_s, {{u"ID"_s, id},
                                     {u"GONG_SI_MING_CHENG"_s, shop},
                                     {u"SHOU_YIN_YUAN"_s, cashier},
                                     {u"SHOU_YIN_TAI"_s, till},
                                     {u"YING_JIAO_JIN_E"_s, expected},
                                     {u"SHI_JIAO_JIN_E"_s, handedIn},
                                     {u"CHANG_DUAN_KUAN_JIN_E"_s, handedIn - expected},
                                     {u"RI_QI"_s, day},
                                     {u"KAI_SHI_SHI_JIAN"_s, QTime(8, 0)},
                                     {u"JIE_SHU_SHI_JIAN"_s, QTime(17, 0)},
                                     {u"CAO_ZUO_YUAN"_s, u"admin"_s},
                                     {u"SHI_JIAN"_s, QDateTime(day, QTime(17, 1))}});
}

// Adds an employee with just the rights given and makes that employee the session's user. Call it
// before open(), since the opener decides by the current user.
void HandoversWindowTest::addClerk(const QVariantMap& rights) {
    QVariantMap row{{u"ID"_s, 30}, {u"DAI_MA"_s, u"clerk"_s}};
    row.insert(rights);
    m_f->insert(u"YUAN_GONG_BIAO"_s, row);
    m_f->context.session().Current_User_Code = u"clerk"_s;
}

// Opens the window as the program does and then looks it up by object name. The result is null
// when the opener refuses, so callers check it before using m_window.
Tform_handovers* HandoversWindowTest::open() {
    Openers(m_f->context).Open_Handovers_Window();
    m_window = qobject_cast<Tform_handovers*>(m_f->context.windows().find(u"form_handovers"_s));
    if (m_window)
        m_window->resize(1100, 600);
    return m_window;
}

void HandoversWindowTest::filtersAndTotals() {
    QVERIFY(open());
    QCOMPARE(m_window->windowTitle(), u"交班管理"_s);
    TableQuery& list = m_window->list();
    // Records 1 to 4. The expected sums are 350 + 100 + 50 + 350 = 850 and 352 + 90 + 50 + 352 =
    // 844; the count is shown with two decimals like the amounts.
    QCOMPARE(list.rowCount(), 4);
    QCOMPARE(total(u"Edit_JIAO_BAN_CI_SHU"_s), u"4.00"_s);
    QCOMPARE(total(u"Edit_YING_JIAO_JIN_E"_s), u"850.00"_s);
    QCOMPARE(total(u"Edit_SHI_JIAO_JIN_E"_s), u"844.00"_s);
    QCOMPARE(total(u"Edit_CHANG_DUAN_KUAN_JIN_E"_s), u"-6.00"_s);
    // ID is read but not shown.
    auto* grid = HistoryFixture::child<QTableView>(m_window, u"DBGrid_JIAO_BAN_BIAO"_s);
    QVERIFY(grid->isColumnHidden(list.fieldIndex(u"ID"_s)));
    QVERIFY(!grid->isColumnHidden(list.fieldIndex(u"SHI_JIAN"_s)));
    const QString status = HistoryFixture::child<QLabel>(m_window, u"StatusBar1_Panel1"_s)->text();
    // Only the beginning is compared, so text may follow the operator. The values are those of
    // record 1, with 352 - 350 = 2.00 as the difference.
    QVERIFY2(status.startsWith(u"交班日期："_s + m_first.toString(u"yyyy-MM-dd"_s) +
                               u"  收银员：zhang  应交金额：350.00  实交金额：352.00  长短款金额：2.00  "
                               "开始时间：08:00:00  结束时间：17:00:00  操 作 员：admin"_s),
             qPrintable(status));

    // A chosen entry matches without regard to case.
    choose(u"ComboBox_Cashier"_s, u"zhang"_s);
    press(u"ComboBox_Cashier"_s, Qt::Key_F1);
    // Records 1, 3 and 4; number 3 matches although it is stored as ZHANG.
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(total(u"Edit_JIAO_BAN_CI_SHU"_s), u"3.00"_s);
    // Text that is no entry of the list filters nothing.
    choose(u"ComboBox_Cashier"_s, u"zha"_s);
    press(u"ComboBox_Cashier"_s, Qt::Key_F1);
    QCOMPARE(list.rowCount(), 4);
    choose(u"ComboBox_Company_Name"_s, u"二店"_s);
    press(u"ComboBox_Company_Name"_s, Qt::Key_F1);
    // The cashier box still holds "zha", which filters nothing, so the shop alone leaves record 3.
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(total(u"Edit_YING_JIAO_JIN_E"_s), u"50.00"_s);
    // The last day of the range is in it; the month before only with its dates.
    choose(u"ComboBox_Company_Name"_s, u"所有店铺"_s);
    // Both ends are set to the same day, the last of the previous month. One row is found only if
    // the range covers that whole day, and it must be record 5.
    HistoryFixture::child<QDateEdit>(m_window, u"DateEdit_Min"_s)->setDate(m_first.addDays(-1));
    HistoryFixture::child<QDateEdit>(m_window, u"DateEdit_Max"_s)->setDate(m_first.addDays(-1));
    press(u"DateEdit_Max"_s, Qt::Key_F1);
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.currentValue(u"ID"_s).toInt(), 5);
}

// Records 1 and 4 agree in every column except ID. Deleting by the visible values would take both,
// so the test picks 4 and checks that 1 is still there. The list and totals must follow at once:
// 850 - 350 = 500.
void HandoversWindowTest::deletesExactlyTheRowChosen() {
    QVERIFY(open());
    TableQuery& list = m_window->list();
    QVERIFY(list.locate(u"ID"_s, 4));
    m_f->prompts.questionAnswers = {true};
    menu(u"MenuItem_Delete_Record"_s);
    QCOMPARE(m_f->prompts.questions, QStringList{u"删除记录 ？"_s});
    QCOMPARE(m_f->db().column(u"SELECT ID FROM JIAO_BAN_BIAO ORDER BY ID"_s), QVariantList({1, 2, 3, 5}));
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(total(u"Edit_JIAO_BAN_CI_SHU"_s), u"3.00"_s);
    QCOMPARE(total(u"Edit_YING_JIAO_JIN_E"_s), u"500.00"_s);
}

// The clerk may open the window but not delete. A yes is queued on purpose: if the question were
// asked after all, the record would go and the count of 5 would no longer hold. The refusal has to
// come before any question.
void HandoversWindowTest::deletionIsForTheAdministrator() {
    addClerk({{u"Q_JIAO_BAN_GUAN_LI"_s, 1}});
    QVERIFY(open());
    m_f->prompts.questionAnswers = {true};
    menu(u"MenuItem_Delete_Record"_s);
    QCOMPARE(m_f->prompts.messages, QStringList{Tform_handovers::Admin_Only_Text});
    QVERIFY(m_f->prompts.questions.isEmpty());
    QCOMPARE(m_f->db().scalar(u"SELECT COUNT(*) FROM JIAO_BAN_BIAO"_s).toInt(), 5);
}

// Makes a hand-over in the dialog while the list is open and expects the list to reload and stand
// on the new record. The dialog gets a fixed clock of 18:00 today and the login time is midnight,
// so the shift's length does not depend on when the test runs.
void HandoversWindowTest::handOverShowsAtOnce() {
    QVERIFY(open());
    const QDate today = QDate::currentDate();
    m_f->context.session().Login_Time = u"00:00:00"_s;
    Tform_hand_over dialog(m_f->context, [today] { return QDateTime(today, QTime(18, 0)); });
    dialog.show();
    HistoryFixture::child<QLineEdit>(&dialog, u"Edit_SHI_JIAO_JIN_E"_s)->setText(u"5"_s);
    // Answers are used in order, so the first question gets a yes and a second one a no.
    m_f->prompts.questionAnswers = {true, false};
    HistoryFixture::child<QAbstractButton>(&dialog, u"BitBtn_OK"_s)->click();
    QCOMPARE(m_f->prompts.messages, QStringList{u"交班成功！"_s});
    // Read after the hand-over, so this is the number the new record received.
    const qint64 id = m_f->db().Current_Generator_Id(u"JIAO_BAN_BIAO"_s);
    TableQuery& list = m_window->list();
    QCOMPARE(list.rowCount(), 5);
    QCOMPARE(list.currentValue(u"ID"_s).toLongLong(), id);
    QCOMPARE(total(u"Edit_JIAO_BAN_CI_SHU"_s), u"5.00"_s);
}

// F2 opens a modal dialog, and the key press does not return until that dialog closes. The timer
// keeps firing in the dialog's own event loop, notes the object name and rejects the dialog;
// without it the test would hang.
void HandoversWindowTest::f2StartsAHandOver() {
    QVERIFY(open());
    QString opened;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = dialog->objectName();
            dialog->reject();
            closer.stop();
        }
    });
    closer.start(20);
    press(u"ComboBox_Date"_s, Qt::Key_F2);
    QCOMPARE(opened, u"form_hand_over"_s);
    // Needed if no dialog came up, as the timer then never stopped itself.
    closer.stop();
    // Without the hand-over right the button refuses.
    m_f->db().exec(u"UPDATE YUAN_GONG_BIAO SET Q_SHOU_YIN_JIAO_BAN=0 WHERE DAI_MA='admin'"_s);
    menu(u"MenuItem_handover"_s);
    QCOMPARE(m_f->prompts.messages, QStringList{Rights::Refused_Text});
}

// One row per input, named after the control, so a failure tells which input lost or doubled the
// key.
void HandoversWindowTest::keysPressTheirButtonOnceInEveryInput_data() {
    QTest::addColumn<QString>("control");
    for (const char* control : {"ComboBox_Date", "DateEdit_Min", "DateEdit_Max", "ComboBox_Company_Name",
                                "ComboBox_Cashier", "ComboBox_Cashier_ID", "DBGrid_JIAO_BAN_BIAO"})
        QTest::newRow(control) << QString::fromLatin1(control);
}

// F1 presses the search button once and F2 the hand-over button once, from every filter input
// and the list.
void HandoversWindowTest::keysPressTheirButtonOnceInEveryInput() {
    QFETCH(QString, control);
    QVERIFY(open());
    QWidget* input = HistoryFixture::child<QWidget>(m_window, control);
    auto* search = HistoryFixture::child<QPushButton>(m_window, u"BitBtn_Search"_s);
    auto* handOver = HistoryFixture::child<QPushButton>(m_window, u"BitBtn_hand_over"_s);
    QCOMPARE(Clicks_Of(search, input, Qt::Key_F1), 1);
    QCOMPARE(Clicks_Of(handOver, input, Qt::Key_F2), 1);
    QCOMPARE(m_f->prompts.messages, QStringList());
}

// The text is read back from the finished PDF. The shop and cashier parts are expected without the
// blanks that separate them in the memo. A failure prints the text looked for and the whole
// output.
void HandoversWindowTest::printsTheRecords() {
    QVERIFY(open());
    Report report;
    QVERIFY(m_window->prepareReport(report));
    const QString out = m_f->pdfText(report, u"hand_overs"_s);
    for (const QString& expected :
         {u"交班记录表"_s, u"交班日期"_s, u"长短款"_s, u"店铺名称：所有店铺收银员：所有收银员"_s,
          u"交班次数：4.00"_s, u"应交金额：850.00"_s, u"实交金额：844.00"_s, u"长短款金额：-6.00"_s,
          u"352.00"_s, u"第1页共1页"_s})
        QVERIFY2(out.contains(expected), qPrintable(expected + u'\n' + out));
}

// With the right at 0 the opener must show the refusal and create no window, so open() returns
// null.
void HandoversWindowTest::openerNeedsTheRight() {
    addClerk({{u"Q_JIAO_BAN_GUAN_LI"_s, 0}});
    QVERIFY(!open());
    QCOMPARE(m_f->prompts.messages, QStringList{Rights::Refused_Text});
}

// The filters and the three buttons stay inside the client area of an 800 x 600 screen.
void HandoversWindowTest::fitsASmallScreen() {
    QVERIFY(open());
    m_window->resize(790, 480);
    QApplication::processEvents();
    // A layout whose minimum size is larger would have kept the window from shrinking, so the size
    // is checked before the positions.
    QCOMPARE(m_window->size(), QSize(790, 480));
    for (const char* name :
         {"ComboBox_Company_Name", "ComboBox_Cashier", "ComboBox_Cashier_ID", "BitBtn_Search",
          "BitBtn_hand_over", "BitBtn_Close", "Edit_CHANG_DUAN_KUAN_JIN_E"}) {
        auto* w = HistoryFixture::child<QWidget>(m_window, QString::fromLatin1(name));
        // The controls may sit inside nested panels; their corners are mapped to window
        // coordinates before the comparison.
        const QRect r(w->mapTo(m_window, QPoint(0, 0)), w->size());
        QVERIFY2(w->isVisible() && m_window->rect().contains(r), name);
    }
    ShellFixture::screenshot(m_window, u"handovers_800x600"_s);
}

// Creates the QApplication that widgets need before any test runs.
QTEST_MAIN(HandoversWindowTest)
#include "handovers_window_test.moc"
