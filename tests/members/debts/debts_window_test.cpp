/*
 * Drives the receivables window from the outside, through its named controls, menu actions and
 * keys, against a database that a shell fixture opens. init builds the fixture, signs in as admin
 * and registers the window; open then brings the window up through the regular opener. Debt rows
 * go in before open, because the window reads its lists on opening and on a search, not when the
 * table changes. Prompts take their answers from queues in the fixture, so an answer has to be
 * queued before the key or action that asks for it. What the window shows is compared with figures
 * worked out from the seeded rows.
 */
#include "core/base/LegacyCodec.h"
#include "core/lists/TableQuery.h"
#include "core/logic/DateRangePresets.h"
#include "core/logic/Rights.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "members/debts/DebtAccounts.h"
#include "members/debts/DebtWindows.h"
#include "members/debts/TForm_debts.h"
#include "support/KeyWalk.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

// The receivables window driven through its controls and keys.
class DebtsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openerNeedsTheRight();
    void opensOnAllDebtorsOfAllTime();
    void keysActOnce();
    void keysPressTheirButtonOnceInEveryControl_data();
    void keysPressTheirButtonOnceInEveryControl();
    void presetsWaitForTheSearch();
    void doubleClicksSwitchPages();
    void printsTheThreeListsToPdf_data();
    void printsTheThreeListsToPdf();
    void exportsTheSummary();
    void screenshots();

private:
    TForm_debts* open();
    template <class T>
    T* child(const QString& name) {
        // A name that matches no control ends the whole test program with that name in the output.
        // Callers therefore use the result without a null check.
        T* w = m_window->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    QString text(const QString& edit) { return child<QLineEdit>(edit)->text(); }
    // Writes one row past the window, with the sign the table keeps: a negative amount is a debt,
    // a positive one a repayment. The amount goes from text to Money, so no floating-point value
    // is involved. The address is fixed because the printed debt list is searched for it.
    void debt(const QString& name, const QString& phone, const char* amount, const QDateTime& time) {
        m_f->context.db().exec(
            u"INSERT INTO QIAN_ZHANG_BIAO (ID, KE_HU_XING_MING, LIAN_XI_DIAN_HUA, LIAN_XI_DI_ZHI, "
            u"ZONG_JIN_E, "
            "SHI_JIAN) VALUES (GEN_ID(S_QIAN_ZHANG_BIAO_ID, 1), ?, ?, ?, ?, ?)"_s,
            {name, phone, u"南京路1号"_s, moneyValue(Money::parseOrZero(QString::fromLatin1(amount))), time});
    }
    // The figures expected below follow from these rows. 张三 has debts of -100 and -30, together
    // -130, and repaid 50, which leaves -80; 李四 has -20; both customers together stand at -100.
    // The times run from 1 to 7 March 2026, each row later than the one before, so the order of
    // the lists can be checked too.
    void seed() {
        const QDateTime t(QDate(2026, 3, 1), QTime(9, 0));
        debt(u"张三"_s, u"13800"_s, "-100", t);
        debt(u"张三"_s, u"13800"_s, "-30", t.addDays(4));
        debt(u"张三"_s, u"13800"_s, "50", t.addDays(5));
        debt(u"李四"_s, u"13900"_s, "-20", t.addDays(6));
    }

    std::unique_ptr<ShellFixture> m_f;
    // Turns null by itself when the window is destroyed. That is how keysActOnce sees the window
    // close, and why cleanup can delete it whether or not it still exists.
    QPointer<TForm_debts> m_window;
};

void DebtsWindowTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    // When this check fails in init, QtTest skips the test function, so no test runs without its
    // database.
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = u"admin"_s;
    // The templates go under the fixture's own paths. The print test reads them there and later
    // removes one.
    installDefaultReports(m_f->context.paths());
    registerDebtWindows(m_f->context);
}

void DebtsWindowTest::cleanup() {
    // The window goes first because it was built on the fixture's context. Deleting a null pointer
    // does nothing, which covers a window that closed itself or was never opened.
    delete m_window;
    m_f.reset();
}

// Opens the window with the rights check included and then looks it up by name. After a refusal
// there is nothing to find and the result is null, which openerNeedsTheRight counts on; other
// tests wrap the call in QVERIFY before they touch a control.
TForm_debts* DebtsWindowTest::open() {
    Openers(m_f->context).Open_Debts_Window();
    m_window = qobject_cast<TForm_debts*>(m_f->context.windows().find(u"form_Debts"_s));
    if (m_window) {
        m_window->resize(1100, 650);
        // Lets the pending resize and layout events run, so that a test starts from a settled
        // window.
        QCoreApplication::processEvents();
    }
    return m_window;
}

void DebtsWindowTest::openerNeedsTheRight() {
    // The 0 in the last column withholds the right to this window from the clerk. The same fixture
    // then serves admin, so only the user code differs between the refusal and the opening.
    m_f->context.db().exec(
        u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, Q_YING_SHOU_GUAN_LI) VALUES (30, 'clerk', 0)"_s);
    m_f->context.session().Current_User_Code = u"clerk"_s;
    QVERIFY(!open());
    QCOMPARE(m_f->prompts.messages, QStringList{Rights::Refused_Text});
    m_f->context.session().Current_User_Code = u"admin"_s;
    QVERIFY(open());
    QCOMPARE(m_window->windowTitle(), u"应收账款"_s);
    // A second opening brings the same window forward.
    Openers(m_f->context).Open_Debts_Window();
    // The name is written here as Form_debts and in open as form_Debts, so this also requires the
    // lookup to ignore letter case.
    QCOMPARE(m_f->context.windows().find(u"Form_debts"_s), m_window.data());
}

void DebtsWindowTest::opensOnAllDebtorsOfAllTime() {
    seed();
    QVERIFY(open());
    QCOMPARE(child<QComboBox>(u"ComboBox_Date"_s)->currentText(), u"所有"_s);
    QCOMPARE(child<QComboBox>(u"ComboBox_Date"_s)->count(), 17);
    QCOMPARE(child<QDateEdit>(u"DateEdit_Min"_s)->text(), u"1999-01-01"_s);
    QCOMPARE(child<QDateEdit>(u"DateEdit_Max"_s)->text(), u"9999-12-31"_s);
    // Four rows make two lines, since the summary groups them by customer.
    QCOMPARE(m_window->accounts().ZQuery_Debt_Group().rowCount(), 2);
    QCOMPARE(text(u"Edit_Name"_s), u"张三"_s);
    // These boxes belong to the selected customer, the first line after opening: -100 and -30 give
    // -130.00, the repayment is 50.00, and -80.00 remains. Edit_Total_Debt, whose name differs
    // from Edit_Total_Debts by one letter, sums all customers instead: -80 and -20 give -100.00.
    QCOMPARE(text(u"Edit_Total_Debts"_s), u"-130.00"_s);
    QCOMPARE(text(u"Edit_Pay_Debts"_s), u"50.00"_s);
    QCOMPARE(text(u"Edit_Current_Debts"_s), u"-80.00"_s);
    QCOMPARE(text(u"Edit_Total_Debt"_s), u"-100.00"_s);
    auto* grid = child<QTableView>(u"DBGrid_Debt_Detail"_s);
    // The repayment of 50 is newer than both debts but belongs to the other detail list, so the
    // debt of -30 comes first here.
    QCOMPARE(grid->model()->index(0, 3).data().toString(), u"-30.00"_s);  // newest first
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), u"联系地址"_s);
    for (const char* name :
         {"Edit_Name", "Edit_Total_Debts", "Edit_Pay_Debts", "Edit_Current_Debts", "Edit_Total_Debt"})
        QVERIFY(child<QLineEdit>(QString::fromLatin1(name))->isReadOnly());
    QVERIFY(!child<QPushButton>(u"BitBtn_Export"_s)->isVisible());
    QVERIFY(!child<QPushButton>(u"BitBtn_Print"_s)->isVisible());

    // Choosing the second debtor refreshes the boxes and the detail lists.
    child<QTableView>(u"DBGrid_Debt_Group"_s)->selectRow(1);
    // 李四 has no repayment: the total equals the current debt, and the repaid box shows 0.00
    // instead of staying empty.
    QCOMPARE(text(u"Edit_Name"_s), u"李四"_s);
    QCOMPARE(text(u"Edit_Current_Debts"_s), u"-20.00"_s);
    QCOMPARE(text(u"Edit_Total_Debts"_s), u"-20.00"_s);
    QCOMPARE(text(u"Edit_Pay_Debts"_s), u"0.00"_s);
}

// F2 repays once, F1 searches once, Esc closes.
void DebtsWindowTest::keysActOnce() {
    seed();
    QVERIFY(open());
    m_window->show();
    QWidget* grid = child<QTableView>(u"DBGrid_Debt_Group"_s);
    grid->setFocus();
    // Both answers must be waiting before F2 is pressed: yes to the question, then 30 as the
    // amount.
    m_f->prompts.questionAnswers << true;
    m_f->prompts.inputAnswers << u"30"_s;
    Press_Key(grid, Qt::Key_F2);
    // A key handled twice would ask twice, so a single question shows that F2 acted once.
    QCOMPARE(m_f->prompts.questions.size(), 1);
    QCOMPARE(m_f->prompts.messages, QStringList{u"本次还款成功,还款金额：30.00，仍欠金额：-50"_s});
    // -80 plus the 30 just repaid gives -50, and the repaid total rises from 50 to 80. The boxes
    // must show this without a new search.
    QCOMPARE(text(u"Edit_Current_Debts"_s), u"-50.00"_s);
    QCOMPARE(text(u"Edit_Pay_Debts"_s), u"80.00"_s);

    // This row goes in behind the window's back. The count stays at 2 until F1 searches again,
    // which proves that the third line comes from the key.
    debt(u"王五"_s, u"1"_s, "-5", QDateTime::currentDateTime());
    QCOMPARE(m_window->accounts().ZQuery_Debt_Group().rowCount(), 2);
    Press_Key(grid, Qt::Key_F1);
    QCOMPARE(m_window->accounts().ZQuery_Debt_Group().rowCount(), 3);
    QCOMPARE(m_f->prompts.questions.size(), 1);

    Press_Key(grid, Qt::Key_Escape);
    // The window may be destroyed only after control returns to the event loop, so this check
    // keeps trying until the guarded pointer is null.
    QTRY_VERIFY(!m_window);
}

void DebtsWindowTest::keysPressTheirButtonOnceInEveryControl_data() {
    QTest::addColumn<QString>("control");
    // The names cover a combo box, date editors, tables and a read-only text box, which each have
    // key handling of their own in Qt and could swallow a key.
    for (const char* control : {"ComboBox_Date", "DateEdit_Min", "DateEdit_Max", "DBGrid_Debt_Group",
                                "DBGrid_Pay_Detail", "Edit_Name"})
        QTest::newRow(control) << QString::fromLatin1(control);
}

// F1, F2 and Esc press their button once from every control of the window.
void DebtsWindowTest::keysPressTheirButtonOnceInEveryControl() {
    QFETCH(QString, control);
    seed();
    QVERIFY(open());
    m_window->show();
    QWidget* input = child<QWidget>(control);
    const std::pair<Qt::Key, const char*> buttons[] = {
        {Qt::Key_F1, "BitBtn_Search"}, {Qt::Key_F2, "BitBtn_Pay_Debts"}, {Qt::Key_Escape, "BitBtn_Close"}};
    for (const auto& [key, name] : buttons)
        QVERIFY2(Clicks_Of(child<QPushButton>(QString::fromLatin1(name)), input, key) == 1, name);
    // The loop has pressed Esc by now, yet the window must still stand and no message may have
    // appeared. The presses are to be counted without a repayment or a closing taking place.
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_f->prompts.messages, QStringList());
}

void DebtsWindowTest::presetsWaitForTheSearch() {
    debt(u"张三"_s, u"1"_s, "-10", QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    debt(u"李四"_s, u"2"_s, "-10", QDateTime::currentDateTime());
    QVERIFY(open());
    auto* combo = child<QComboBox>(u"ComboBox_Date"_s);
    // In Qt, setCurrentIndex does not emit activated, which is kept for a choice by the user. The
    // signal is therefore emitted by hand to stand for that choice.
    combo->setCurrentIndex(DateRangePresets::Today);
    emit combo->activated(DateRangePresets::Today);
    QCOMPARE(child<QDateEdit>(u"DateEdit_Min"_s)->date(), QDate::currentDate());
    QCOMPARE(child<QDateEdit>(u"DateEdit_Max"_s)->date(), QDate::currentDate());
    // The preset has changed only the two date boxes so far. The list still holds both customers
    // until the button is clicked, and then the debt of 2020 falls outside today's range.
    QCOMPARE(m_window->accounts().ZQuery_Debt_Group().rowCount(), 2);
    child<QPushButton>(u"BitBtn_Search"_s)->click();
    QCOMPARE(m_window->accounts().ZQuery_Debt_Group().rowCount(), 1);
    QCOMPARE(text(u"Edit_Name"_s), u"李四"_s);
}

void DebtsWindowTest::doubleClicksSwitchPages() {
    seed();
    QVERIFY(open());
    auto* pages = child<QTabWidget>(u"PageControl1"_s);
    QCOMPARE(pages->currentWidget()->objectName(), u"TabSheet1"_s);
    // The index passed is invalid, so the page switch must depend on the double click alone and
    // not on a row.
    emit child<QTableView>(u"DBGrid_Debt_Group"_s)->doubleClicked(QModelIndex());
    QCOMPARE(pages->currentWidget()->objectName(), u"TabSheet2"_s);
    emit child<QTableView>(u"DBGrid_Debt_Detail"_s)->doubleClicked(QModelIndex());
    QCOMPARE(pages->currentWidget()->objectName(), u"TabSheet1"_s);
}

void DebtsWindowTest::printsTheThreeListsToPdf_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    // Expected texts are written without spaces because the test strips them from the extracted
    // text; a date and time thus run together, as in 2026-03-0109:00:00. The two detail lists
    // concern 张三, the customer selected on opening.
    QTest::newRow("summary") << int(TForm_debts::List::Debt_Group) << u"debt_group.lrf"_s
                             << QStringList{u"应收款汇总表"_s,
                                            u"日期:1999-01-01-9999-12-31"_s,
                                            u"客户姓名"_s,
                                            u"联系电话"_s,
                                            u"欠款金额"_s,
                                            u"张三"_s,
                                            u"13800"_s,
                                            u"-80.00"_s,
                                            u"应收总金额：-100.00"_s,
                                            u"第1页共1页"_s,
                                            u"时间:"_s};
    QTest::newRow("debts")
        << int(TForm_debts::List::Debt_Detail) << u"debt_detail.lrf"_s
        << QStringList{u"客户张三欠款明细表"_s,  u"联系地址"_s,  u"欠款金额"_s, u"时间"_s,
                       u"南京路1号"_s,           u"-100.00"_s,   u"-30.00"_s,   u"2026-03-0109:00:00"_s,
                       u"总欠款金额：-130.00"_s, u"第1页共1页"_s};
    QTest::newRow("repayments") << int(TForm_debts::List::Pay_Detail) << u"pay_detail.lrf"_s
                                << QStringList{u"客户张三还款明细表"_s, u"还款金额"_s, u"50.00"_s,
                                               u"总还款金额：50.00"_s, u"第1页共1页"_s};
}

void DebtsWindowTest::printsTheThreeListsToPdf() {
    QFETCH(int, list);
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    seed();
    QVERIFY(open());
    Report report;
    QVERIFY(m_window->prepareReport(TForm_debts::List(list), report));
    const QString pdf = m_f->t.folder() + u"/debts.pdf"_s;
    QString error;
    QVERIFY2(report.renderPdf(pdf, &error), qPrintable(error));
    // Only when the variable is set is a copy of the PDF kept there, named after the template, so
    // debt_group.lrf gives debt_group.pdf.
    if (const QString shots = qEnvironmentVariable("POS_SCREENSHOT_DIR"); !shots.isEmpty())
        QFile::copy(pdf, shots + u'/' + QString(file).replace(u".lrf"_s, u".pdf"_s));
    QProcess pdftotext;
    // Needs the pdftotext program on the search path. The final dash sends the text to standard
    // output, where it is read below.
    pdftotext.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    QVERIFY(pdftotext.waitForFinished());
    QString out = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The layout option pads columns with spaces, so how many stand between two words depends on
    // the page. Without them the comparison rests on the text alone.
    out.remove(u' ');
    for (const QString& e : expected)
        QVERIFY2(out.contains(e), qPrintable(e + u'\n' + out));
    // A missing template is named, without a full stop.
    QFile::remove(m_f->context.paths().path(u"reports/"_s + file));
    // A fresh Report is used so that nothing loaded by the first one can hide the missing
    // template.
    Report missing;
    QVERIFY(!m_window->prepareReport(TForm_debts::List(list), missing));
    QCOMPARE(m_f->prompts.messages.last(), u"找不到报表文件"_s + file);
}

void DebtsWindowTest::exportsTheSummary() {
    seed();
    QVERIFY(open());
    const QString csv = m_f->t.folder() + u"/debts.csv"_s;
    // The file dialog is answered from this queue, so the path has to be there before the action
    // is triggered.
    m_f->prompts.fileAnswers << csv;
    child<QAction>(u"MenuItem_Export_Debt_Group"_s)->trigger();
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The bytes are decoded with LegacyCodec before any comparison. The header is matched to the
    // letter, including the commas and the CRLF at its end.
    const QString content = LegacyCodec().decode(f.readAll());
    QVERIFY2(content.startsWith(u"客户姓名,联系电话,欠款金额\r\n"_s), qPrintable(content));
    QVERIFY2(content.contains(u"张三"_s) && content.contains(u"李四"_s), qPrintable(content));
    // The menus carry their commands in order ("-" a separator).
    const auto entries = [this](const QString& menu) {
        QStringList texts;
        for (QAction* a : m_window->findChild<QMenu*>(menu)->actions())
            texts << (a->isSeparator() ? u"-"_s : a->text());
        return texts;
    };
    // The order counts as well as the texts. Only the summary menu offers a repayment, set apart
    // by a separator.
    QCOMPARE(entries(u"PopupMenu_Debt_Group"_s),
             (QStringList{u"现在还款"_s, u"-"_s, u"导出数据"_s, u"打印报表"_s}));
    for (const QString& menu : {u"PopupMenu_Debt_Detail"_s, u"PopupMenu_Pay_Detail"_s})
        QCOMPARE(entries(menu), (QStringList{u"导出数据"_s, u"-"_s, u"打印报表"_s}));
    for (const char* name :
         {"MenuItem_Pay_Debts", "MenuItem_Print_Debt_Group", "MenuItem_Export_Debt_Detail",
          "MenuItem_Print_Debt_Detail", "MenuItem_Export_Pay_Detail", "MenuItem_Print_Pay_Detail"})
        QVERIFY2(m_window->findChild<QAction*>(QString::fromLatin1(name)), name);
}

void DebtsWindowTest::screenshots() {
    seed();
    QVERIFY(open());
    m_window->show();
    // The smaller size is the tight one. QWidget geometry is relative to the parent and right() is
    // x + width - 1, so a button at 700 with a width of 100 ends at 799 and just fits a bar 800
    // wide.
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        m_window->resize(size);
        QCoreApplication::processEvents();
        // Every caption and box of the bars fits.
        for (QWidget* w : {static_cast<QWidget*>(child<QPushButton>(u"BitBtn_Pay_Debts"_s)),
                           static_cast<QWidget*>(child<QPushButton>(u"BitBtn_Close"_s))})
            QVERIFY(w->geometry().right() < w->parentWidget()->width());
        ShellFixture::screenshot(m_window, u"debts_%1x%2"_s.arg(size.width()).arg(size.height()));
    }
}

QTEST_MAIN(DebtsWindowTest)
#include "debts_window_test.moc"
