#include "core/base/LegacyCodec.h"
#include "core/db/SchemaUpgrade.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/lists/TableQuery.h"
#include "core/logic/ProductTexts.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "core/windows/Tform_main.h"
#include "members/balances/windows/BalanceWindows.h"
#include "pos_devices/devices/PtyPair.h"
#include "statistics/daily/DailyFixture.h"
#include "statistics/daily/logic/DailyTexts.h"
#include "statistics/daily/windows/DailyWindows.h"
#include "statistics/daily/windows/Tform_end_of_day.h"
#include "statistics/reports/windows/ReportsWindows.h"
#include "support/KeyWalk.h"
#include "support/OldSchema.h"
#include "support/PdfTools.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using DailyFixture::Day;

namespace {

const QString Not_Administrator = u"当前用户无执行此操作的权限，请以管理员admin身份登陆执行此操作。"_s;
const QString Wrong_Password = u"admin密码错误。"_s;

// The day statement of the fixture's day with every filter off, as the printer gets it.
const QStringList Statement_Lines{u"销售明细 "_s,
                                  u"--------------------------------"_s,
                                  u"日期范围：2024-06-03-2024-06-03"_s,
                                  u"--------------------------------"_s,
                                  u"店铺名称: 所有店铺"_s,
                                  u"收 银 台: 所有收银台"_s,
                                  u"收 银 员: 所有收银员"_s,
                                  u"销 售 员: 所有销售员"_s,
                                  u"--------------------------------"_s,
                                  u"销售单数：6.00"_s,
                                  u"销售数量：17.00"_s,
                                  u"--------------------------------"_s,
                                  u"销售金额：121.00"_s,
                                  u"税收金额：0.00"_s,
                                  u"运费金额：0.00"_s,
                                  u"--------------------------------"_s,
                                  u"总计金额：121.00"_s,
                                  u"信用卡金额：30.00"_s,
                                  u"会员卡金额：0.00"_s,
                                  u"现金金额：91.00"_s,
                                  u"充值收现：0.00"_s,
                                  u"总收现金：91.00"_s,
                                  u"--------------------------------"_s,
                                  QString(),
                                  u"签字："_s,
                                  QString(),
                                  QString(),
                                  QString(),
                                  u"."_s};

// Line ends as the port printer writes them, each a newline.
QString lineEnds(QString text) {
    return text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

}  // namespace

// The daily detail window driven through its controls over a small day of sales.
class DailyWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openerNeedsTheRight();
    void firstShowSearchesTodayUnfiltered();
    void searchShowsTotalsAndTakings();
    void nothingFoundShowsZeros();
    void keysActOnce();
    void keysActOnceInEveryInput_data();
    void keysActOnceInEveryInput();
    void labelLettersFocusTheirFilter_data();
    void labelLettersFocusTheirFilter();
    void movingInTheReceiptsShowsItsLines();
    void linesWithoutAReceiptNumberAreListed_data();
    void linesWithoutAReceiptNumberAreListed();
    void linesWithoutAReceiptNumberGoAndAreDeleted();
    void deletingNeedsTheAdministrator();
    void passwordsAreMaskedAndChecked();
    void profitSwitch();
    void deletesThroughTheMenus();
    void findGoToAndTextFilter();
    void memberInformation();
    void dayStatementAndAllReceiptsOnThePrinter();
    void printoutsToPdf_data();
    void printoutsToPdf();
    void printoutMessages();
    void cutShortTemplateIsToldInChinese();
    void exportsTheReceipts();
    void refreshRunsTheLastSearch();
    void focusFollowsTheWindowsOfTheMainWindow();
    void tabReachesAndLeavesEachGrid_data();
    void tabReachesAndLeavesEachGrid();
    void tabPassesTheTotalsBy_data();
    void tabPassesTheTotalsBy();
    void screenshots();

private:
    Tform_end_of_day* open();
    void settle() { QCoreApplication::processEvents(); }
    void searchDay();
    void loginAsClerk();
    void chooseByKeys(const QString& grid, const QString& entry);
    template <class T>
    T* child(const QString& name) {
        return ShellFixture::control<T>(m_window, name);
    }
    QString text(const QString& edit) { return child<QLineEdit>(edit)->text(); }
    QString status(int panel) { return child<QLabel>(u"StatusBar1_Panel%1"_s.arg(panel))->text(); }
    QAction* entry(const QString& name) { return m_window->findChild<QAction*>(name); }
    // Moves a list (and its grid) to the row whose field holds the value.
    void select(TableQuery& list, const QString& field, const QVariant& value) {
        QVERIFY(list.locate(field, value));
        settle();
    }
    QStringList column(const TableQuery& list, const QString& field) {
        QStringList values;
        for (int r = 0; r < list.rowCount(); ++r)
            values << list.value(r, list.fieldIndex(field)).toString();
        return values;
    }

    std::unique_ptr<ShellFixture> m_f;
    QPointer<Tform_end_of_day> m_window;
};

void DailyWindowTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = u"admin"_s;
    installDefaultReports(m_f->context.paths());
    registerDailyWindows(m_f->context);
    Database& db = m_f->context.db();
    DailyFixture::addShop(db);
    db.exec(u"UPDATE SHU_XING_BIAO SET GONG_SI_MING_CHENG=?, SHOU_YIN_TAI=?"_s,
            {u"一号店\r\n二号店"_s, u"T1\r\nT2"_s});
}

void DailyWindowTest::cleanup() {
    delete m_window;
    m_f.reset();
}

Tform_end_of_day* DailyWindowTest::open() {
    Openers(m_f->context).Open_End_Of_Day_Window();
    m_window = qobject_cast<Tform_end_of_day*>(m_f->context.windows().find(u"form_end_of_day"_s));
    if (m_window) {
        m_window->resize(1366, 768);
        settle();
    }
    return m_window;
}

void DailyWindowTest::searchDay() {
    child<QDateEdit>(u"DateEdit_Min"_s)->setDate(Day);
    child<QDateEdit>(u"DateEdit_Max"_s)->setDate(Day);
    child<QPushButton>(u"BitBtn_Search"_s)->click();
    settle();
}

// An employee who may open the window but is not the administrator.
void DailyWindowTest::loginAsClerk() {
    m_f->context.db().exec(
        u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, MI_MA, Q_MEI_RI_MING_XI) VALUES (30, 'clerk', "
        "'1', 1)"_s);
    m_f->context.session().Current_User_Code = u"clerk"_s;
}

void DailyWindowTest::openerNeedsTheRight() {
    m_f->context.db().exec(
        u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, Q_MEI_RI_MING_XI) VALUES (31, 'nobody', 0)"_s);
    m_f->context.session().Current_User_Code = u"nobody"_s;
    QVERIFY(!open());
    QCOMPARE(m_f->prompts.messages, QStringList{u"对不起，当前用户无权限，请以管理员admin身份登陆操作。"_s});
}

void DailyWindowTest::firstShowSearchesTodayUnfiltered() {
    DailyFixture::addLine(m_f->context.db(), {201, 201, 1, 4, 12, 0, nullptr, u"S1", u"可乐"},
                          QDate::currentDate());
    QVERIFY(open());
    QCOMPARE(m_window->windowTitle(), u"每日明细"_s);
    QCOMPARE(child<QComboBox>(u"ComboBox_Date"_s)->currentText(), u"今天"_s);
    QCOMPARE(child<QComboBox>(u"ComboBox_Date"_s)->count(), 17);
    QCOMPARE(child<QDateEdit>(u"DateEdit_Min"_s)->date(), QDate::currentDate());
    QCOMPARE(child<QDateEdit>(u"DateEdit_Max"_s)->date(), QDate::currentDate());
    auto* shops = child<QComboBox>(u"ComboBox_Company_Name"_s);
    QCOMPARE(shops->currentText(), u"所有店铺"_s);
    QCOMPARE(shops->itemText(2), u"二号店"_s);
    QCOMPARE(child<QComboBox>(u"ComboBox_Cashier_ID"_s)->itemText(1), u"T1"_s);
    QVERIFY(child<QComboBox>(u"ComboBox_Salesman"_s)->findText(u"admin"_s) > 0);
    QCOMPARE(m_window->receipts().rowCount(), 1);
    QCOMPARE(text(u"Edit_Orders_Count"_s), u"1.00"_s);
    QCOMPARE(text(u"Edit_Sales_Quantity"_s), u"4.00"_s);
    QCOMPARE(m_window->receiptLines().rowCount(), 1);
    QCOMPARE(m_window->allLines().rowCount(), 1);
    QCOMPARE(child<QTabWidget>(u"PageControl1"_s)->currentWidget(), child<QWidget>(u"TabSheet1"_s));
    // Showing the window again refills the lists, keeps what the filters show, searches not.
    shops->setEditText(u"二号店"_s);
    QSignalSpy opened(&m_window->receipts(), &TableQuery::opened);
    m_window->hide();
    m_window->show();
    settle();
    QCOMPARE(shops->currentText(), u"二号店"_s);
    QCOMPARE(opened.count(), 0);
}

void DailyWindowTest::searchShowsTotalsAndTakings() {
    QVERIFY(open());
    searchDay();
    // Six receipts, each on one row (105's lines name two salesmen).
    QCOMPARE(m_window->receipts().rowCount(), 6);
    const std::pair<const char16_t*, const char16_t*> expected[] = {
        {u"Edit_Orders_Count", u"6.00"},       {u"Edit_Sales_Quantity", u"17.00"},
        {u"Edit_Sales_Amount", u"121.00"},     {u"Edit_Total_Amount", u"121.00"},
        {u"Edit_Cash_Amount", u"91.00"},       {u"Edit_XIAN_JIN_JIN_E", u"91.00"},
        {u"Edit_XIN_YONG_KA_JIN_E", u"30.00"}, {u"Edit_CHU_ZHI_KA_JIN_E", u"0.00"},
        {u"Edit_CHONG_ZHI_JIN_E", u"0.00"},    {u"Edit_Orders_Count2", u"12.00"},
        {u"Edit_Sales_Quantity2", u"17.00"},   {u"Edit_Sales_Amount2", u"121.00"},
        {u"Edit_Cost_Amount2", u"72.60"},      {u"Edit_Profit_Amount2", u"48.40"},
        {u"Edit_Profit_Rate2", u"40.00%"}};
    for (const auto& [edit, value] : expected)
        QCOMPARE(text(QString::fromUtf16(edit)), QString::fromUtf16(value));
    // The hidden figures are filled, their labels not shown; the profit figures are masked.
    QVERIFY(!child<QLineEdit>(u"Edit_JIE_JI_KA_JIN_E"_s)->isVisibleTo(m_window));
    QVERIFY(child<QLineEdit>(u"Edit_Cash_Amount"_s)->isVisibleTo(m_window));
    QCOMPARE(child<QLineEdit>(u"Edit_Profit_Rate2"_s)->echoMode(), QLineEdit::Password);
    QCOMPARE(status(0), u"共 12 条"_s);  // the all-lines list opens last
    // One cashier's day: the typed code filters by equality.
    child<QComboBox>(u"ComboBox_Cashier"_s)->setEditText(u" C1 "_s);
    child<QPushButton>(u"BitBtn_Search"_s)->click();
    QCOMPARE(text(u"Edit_Orders_Count"_s), u"6.00"_s);
    QCOMPARE(text(u"Edit_Cash_Amount"_s), u"91.00"_s);
}

void DailyWindowTest::nothingFoundShowsZeros() {
    QVERIFY(open());
    searchDay();
    child<QComboBox>(u"ComboBox_Salesman"_s)->setEditText(u"S9"_s);
    child<QPushButton>(u"BitBtn_Search"_s)->click();
    settle();
    for (const char16_t* edit : {u"Edit_Orders_Count", u"Edit_Sales_Amount", u"Edit_Orders_Count1",
                                 u"Edit_Orders_Count2", u"Edit_Sales_Amount2", u"Edit_Profit_Rate2"})
        QVERIFY(text(QString::fromUtf16(edit)).startsWith(u"0.00"_s));
    // The takings follow the salesman of the payment rows (none is set there).
    QCOMPARE(text(u"Edit_Cash_Amount"_s), u"0.00"_s);
    QCOMPARE(status(0), ProductTexts::Hint_Caption);
    QVERIFY(!child<QPushButton>(u"BitBtn_Print_Receipt"_s)->isEnabled());
    QVERIFY(!entry(u"MenuItem_Print_Receipt"_s)->isEnabled());
    QCOMPARE(m_f->prompts.messages, QStringList());
}

// F1 searches once; Enter in a filter searches once and moves on; Esc closes the window.
void DailyWindowTest::keysActOnce() {
    QVERIFY(open());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QSignalSpy opened(&m_window->receipts(), &TableQuery::opened);
    auto* cashier = child<QComboBox>(u"ComboBox_Cashier"_s);
    cashier->setFocus();
    Press_Key(cashier, Qt::Key_F1);
    QCOMPARE(opened.count(), 1);
    Press_Key(cashier, Qt::Key_Return);
    QCOMPARE(opened.count(), 2);
    QCOMPARE(QApplication::focusWidget(), child<QComboBox>(u"ComboBox_Salesman"_s));
    // The filter combos take the focus colour; the date preset and the date boxes do not.
    QCOMPARE(QApplication::focusWidget()->palette().color(QPalette::Base), InputHelpers::Focus_Color());
    for (const QString& name : {u"ComboBox_Date"_s, u"DateEdit_Min"_s, u"DateEdit_Max"_s}) {
        QWidget* input = child<QWidget>(name);
        input->setFocus();
        QVERIFY2(input->palette().color(QPalette::Base) != InputHelpers::Focus_Color(), qPrintable(name));
    }
    cashier->setFocus();
    // A preset changes nothing until the search.
    auto* preset = child<QComboBox>(u"ComboBox_Date"_s);
    preset->setCurrentText(u"所有"_s);
    QCOMPARE(opened.count(), 2);
    QVERIFY(!preset->isEditable());
    Press_Key(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    QTRY_VERIFY(!m_window || !m_window->isVisible());
}

void DailyWindowTest::keysActOnceInEveryInput_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("enterMoves");  // Enter also goes on to the next input, as Tab would
    for (const char* combo :
         {"ComboBox_Company_Name", "ComboBox_Cashier_ID", "ComboBox_Cashier", "ComboBox_Salesman"})
        QTest::newRow(combo) << QString::fromLatin1(combo) << true;
    // The date preset has no key handler of its own here: Enter only searches.
    for (const char* other : {"ComboBox_Date", "DateEdit_Min", "DateEdit_Max", "DBGrid_XIAO_SHOU_BIAO_GROUP"})
        QTest::newRow(other) << QString::fromLatin1(other) << false;
}

// In every filter input and in the receipts list, F1 and Enter press the search button once and
// Esc closes the window; in the filter combos Enter also moves on once.
void DailyWindowTest::keysActOnceInEveryInput() {
    QFETCH(QString, input);
    QFETCH(bool, enterMoves);
    QVERIFY(open());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    auto* search = child<QPushButton>(u"BitBtn_Search"_s);
    QWidget* control = child<QWidget>(input);
    QCOMPARE(Clicks_Of(search, control, Qt::Key_F1), 1);
    control->setFocus();
    const QString tab = Tab_Next(control)->objectName();
    QCOMPARE(Clicks_Of(search, control, Qt::Key_Return), 1);
    QCOMPARE(QApplication::focusWidget()->objectName(), enterMoves ? tab : input);
    QCOMPARE(m_f->prompts.messages, QStringList());
    Press_Key(control, Qt::Key_Escape);
    QTRY_VERIFY(!m_window || !m_window->isVisible());
}

void DailyWindowTest::labelLettersFocusTheirFilter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("combo");
    QTest::newRow("Alt+N") << int(Qt::Key_N) << u"ComboBox_Company_Name"_s;
    QTest::newRow("Alt+C") << int(Qt::Key_C) << u"ComboBox_Cashier_ID"_s;
    QTest::newRow("Alt+R") << int(Qt::Key_R) << u"ComboBox_Cashier"_s;
    QTest::newRow("Alt+M") << int(Qt::Key_M) << u"ComboBox_Salesman"_s;
}

// The letter of a filter's label focuses its combo, from the receipts list, and types nothing.
void DailyWindowTest::labelLettersFocusTheirFilter() {
    QFETCH(int, key);
    QFETCH(QString, combo);
    QVERIFY(open());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QSignalSpy opened(&m_window->receipts(), &TableQuery::opened);
    const QString before = child<QComboBox>(combo)->currentText();
    Press_Key(child<QWidget>(u"DBGrid_XIAO_SHOU_BIAO_GROUP"_s), Qt::Key(key), Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(combo));
    QCOMPARE(child<QComboBox>(combo)->currentText(), before);
    QCOMPARE(opened.count(), 0);
}

void DailyWindowTest::movingInTheReceiptsShowsItsLines() {
    QVERIFY(open());
    searchDay();
    select(m_window->receipts(), u"LIU_SHUI_HAO"_s, 102);
    QCOMPARE(column(m_window->receiptLines(), u"ID"_s), (QStringList{u"3"_s, u"4"_s, u"5"_s}));
    QCOMPARE(text(u"Edit_Orders_Count1"_s), u"3.00"_s);
    QCOMPARE(text(u"Edit_Sales_Amount1"_s), u"60.00"_s);
    QCOMPARE(status(1), u"小票流水号：102  会员卡号：  数量：6  金额：60  日期：2024-06-03"_s);
    // The line grids number their rows; the profit columns stay hidden.
    auto* grid = child<QTableView>(u"DBGrid_XIAO_SHOU_BIAO_DETIAL"_s);
    const TableQuery& lines = m_window->receiptLines();
    QCOMPARE(lines.data(lines.index(2, lines.fieldIndex(u"ID"_s)), Qt::DisplayRole).toString(), u"3"_s);
    QVERIFY(grid->isColumnHidden(lines.fieldIndex(u"CHENG_BEN_JIA"_s)));
    QVERIFY(!grid->isColumnHidden(lines.fieldIndex(u"PIN_MING"_s)));
    QCOMPARE(
        lines.headerData(lines.fieldIndex(u"SHI_SHOU_JIN_E"_s), Qt::Horizontal, Qt::DisplayRole).toString(),
        u"实收金额"_s);
    select(m_window->receiptLines(), u"ID"_s, 4);
    QVERIFY(status(1).startsWith(u"  序号：2    条码：6902  品名：薯片  售价：10  数量：2  金额：20"_s));
}

// Deleting a line of the selected receipt is for the administrator only.
void DailyWindowTest::linesWithoutAReceiptNumberAreListed_data() {
    QTest::addColumn<bool>("upgraded");
    QTest::newRow("new database") << false;
    QTest::newRow("upgraded from the previous release") << true;
}

// Sold lines without a receipt number are a receipt of their own: the receipts list shows it
// first, so that it holds as many rows as the count above it (and the day statement) says,
// and its lines show below it. Walked by keys from the first receipt to the last.
void DailyWindowTest::linesWithoutAReceiptNumberAreListed() {
    QFETCH(bool, upgraded);
    Database& db = m_f->context.db();
    if (upgraded) {
        // The older version's tables hold rows of their own with these ids.
        for (const char* table : {"HUI_YUAN_BIAO", "SHANG_PIN_BIAO", "QIAN_ZHANG_BIAO"})
            db.exec(u"DELETE FROM "_s + QString::fromLatin1(table));
        makeOldSchema(db);
    }
    // Two lines without a number, one of them on another day.
    DailyFixture::addLine(db, {13, 0, 1, 2, 9, 0, nullptr, u"S1", u"可乐"});
    DailyFixture::addLine(db, {14, 0, 2, 1, 4, 0, nullptr, u"S1", u"薯片"}, Day.addDays(1));
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET LIU_SHUI_HAO=NULL WHERE ID>12"_s);
    if (upgraded)
        SchemaUpgrade(db).run();
    QVERIFY(open());
    searchDay();
    QVERIFY(Wait_Until_Active(m_window));
    QCOMPARE(text(u"Edit_Orders_Count"_s), u"7.00"_s);
    QCOMPARE(text(u"Edit_Sales_Quantity"_s), u"19.00"_s);
    QCOMPARE(m_window->receipts().total(), 7);
    auto* grid = child<QTableView>(u"DBGrid_XIAO_SHOU_BIAO_GROUP"_s);
    grid->setFocus();
    Press_At_Focus(Qt::Key_End);
    Press_At_Focus(Qt::Key_Home);
    TableQuery& receipts = m_window->receipts();
    QStringList numbers;
    Money quantity;
    for (int last = -1; receipts.currentRow() != last;) {
        last = receipts.currentRow();
        numbers << receipts.currentValue(u"LIU_SHUI_HAO"_s).toString();
        quantity += toMoney(receipts.currentValue(u"SHU_LIANG"_s));
        if (numbers.size() == 1) {
            // The lines without a number of the day searched.
            QCOMPARE(column(m_window->receiptLines(), u"ID"_s), QStringList{u"13"_s});
            QCOMPARE(text(u"Edit_Sales_Quantity1"_s), u"2.00"_s);
            QCOMPARE(text(u"Edit_Sales_Amount1"_s), u"9.00"_s);
        }
        Press_At_Focus(Qt::Key_Down);
    }
    QCOMPARE(numbers, (QStringList{QString(), u"101"_s, u"102"_s, u"103"_s, u"104"_s, u"105"_s, u"106"_s}));
    QCOMPARE(quantity.toString(2), text(u"Edit_Sales_Quantity"_s));
    QCOMPARE(m_window->allLines().total(), 13);
}

// Opens the grid's menu with the menu key and takes the entry with Down and Enter.
void DailyWindowTest::chooseByKeys(const QString& grid, const QString& entry) {
    Press_Key(child<QTableView>(grid), Qt::Key_Menu);
    QTRY_VERIFY(QApplication::activePopupWidget());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    for (int i = 0; i < 20 && !(menu->activeAction() && menu->activeAction()->objectName() == entry); ++i)
        Press_At_Focus(Qt::Key_Down);
    QVERIFY(menu->activeAction() && menu->activeAction()->objectName() == entry);
    Press_At_Focus(Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    settle();
}

// The row of the lines without a receipt number: 转到小票 from such a line goes to it, and 删除记录
// on it (the admin password, the question) deletes the lines of the search that carry no number,
// with their stock and their member's figures given back; a line of another day stays.
void DailyWindowTest::linesWithoutAReceiptNumberGoAndAreDeleted() {
    Database& db = m_f->context.db();
    DailyFixture::addLine(db, {13, 0, 1, 2, 9, 9, u"M001", u"S1", u"可乐"});
    DailyFixture::addLine(db, {14, 0, 2, 1, 4, 0, nullptr, u"S1", u"薯片"});
    DailyFixture::addLine(db, {15, 0, 2, 1, 4, 0, nullptr, u"S1", u"薯片"}, Day.addDays(1));
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET LIU_SHUI_HAO=NULL WHERE ID>12"_s);
    const auto figures = [&db] {
        return db.rows(u"SELECT KU_CUN_SHU_LIANG, XIAO_SHOU_SHU_LIANG FROM SHANG_PIN_BIAO ORDER BY ID"_s) +
               db.rows(
                   u"SELECT XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E, JI_FEN, XIAO_FEI_CI_SHU FROM HUI_YUAN_BIAO "
                   "ORDER BY ID"_s);
    };
    const QList<QVariantList> before = figures();
    loginAsClerk();
    QVERIFY(open());
    searchDay();
    QVERIFY(Wait_Until_Active(m_window));
    ScriptedPrompts& p = m_f->prompts;
    TableQuery& receipts = m_window->receipts();
    auto* pages = child<QTabWidget>(u"PageControl1"_s);

    pages->setCurrentWidget(child<QWidget>(u"TabSheet2"_s));
    select(receipts, u"LIU_SHUI_HAO"_s, 105);
    select(m_window->allLines(), u"ID"_s, 14);
    chooseByKeys(u"DBGrid_XIAO_SHOU_BIAO_DETIAL1"_s, u"MenuItem_View_Orders"_s);
    QCOMPARE(p.messages, QStringList());
    QCOMPARE(pages->currentWidget(), child<QWidget>(u"TabSheet1"_s));
    QVERIFY(receipts.currentValue(u"LIU_SHUI_HAO"_s).isNull());
    QCOMPARE(column(m_window->receiptLines(), u"ID"_s), (QStringList{u"13"_s, u"14"_s}));

    p.inputAnswers << u"946"_s;
    p.questionAnswers << true;
    chooseByKeys(u"DBGrid_XIAO_SHOU_BIAO_GROUP"_s, u"MenuItem_Delete_Group"_s);
    QCOMPARE(p.inputs, QStringList{u"请输入admin密码："_s});
    QCOMPARE(p.questions, QStringList{u"删除记录 ？"_s});
    QCOMPARE(p.messages, QStringList());
    QCOMPARE(db.column(u"SELECT ID FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO IS NULL"_s), QVariantList{15});
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO"_s).toInt(), 13);
    const QList<QVariantList> after = figures();
    // Item 1 gets 2 back, item 2 one; M001 loses line 13's quantity, amount and points, no visit.
    const auto m = [](double v) { return Money::fromDouble(v); };
    QCOMPARE(toMoney(after[0][0]) - toMoney(before[0][0]), m(2));
    QCOMPARE(toMoney(before[0][1]) - toMoney(after[0][1]), m(2));
    QCOMPARE(toMoney(after[1][0]) - toMoney(before[1][0]), m(1));
    QCOMPARE(toMoney(before[1][1]) - toMoney(after[1][1]), m(1));
    QCOMPARE(toMoney(before[2][0]) - toMoney(after[2][0]), m(2));
    QCOMPARE(toMoney(before[2][1]) - toMoney(after[2][1]), m(9));
    QCOMPARE(toMoney(before[2][2]) - toMoney(after[2][2]), m(9));
    QCOMPARE(toMoney(after[2][3]), toMoney(before[2][3]));
    QCOMPARE(after.mid(3), before.mid(3));
    // The lists are searched again: the row is gone.
    QVERIFY(!receipts.currentValue(u"LIU_SHUI_HAO"_s).isNull());
    QCOMPARE(receipts.total(), 6);
}

void DailyWindowTest::deletingNeedsTheAdministrator() {
    loginAsClerk();
    QVERIFY(open());
    searchDay();
    select(m_window->receipts(), u"LIU_SHUI_HAO"_s, 101);
    entry(u"MenuItem_DELETE_DETIAL"_s)->trigger();
    QCOMPARE(m_f->prompts.messages, QStringList{Not_Administrator});
    QCOMPARE(m_f->prompts.questions, QStringList());
    QCOMPARE(m_f->context.db().scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO"_s).toInt(), 12);
}

// The other deletions ask for the admin password, typed into a masked input; a wrong one or
// No at the question changes nothing.
void DailyWindowTest::passwordsAreMaskedAndChecked() {
    loginAsClerk();
    QVERIFY(open());
    searchDay();
    ScriptedPrompts& p = m_f->prompts;
    select(m_window->allLines(), u"ID"_s, 2);
    p.inputAnswers << u"wrong"_s << u" 946 "_s;
    p.questionAnswers << false;
    entry(u"MenuItem_DELETE_DETIAL1"_s)->trigger();
    entry(u"MenuItem_DELETE_DETIAL1"_s)->trigger();
    QCOMPARE(p.inputs, (QStringList{u"请输入admin密码："_s, u"请输入admin密码："_s}));
    QCOMPARE(p.inputsMasked, (QList<bool>{true, true}));
    QCOMPARE(p.messages, QStringList{Wrong_Password});
    QCOMPARE(p.questions, QStringList{u"删除记录 ？"_s});
    QCOMPARE(m_f->context.db().scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO"_s).toInt(), 12);
    // Cancelled, nothing is said.
    entry(u"MenuItem_Delete_Group"_s)->trigger();
    QCOMPARE(p.messages.size(), 1);
    QCOMPARE(p.questions.size(), 1);
}

void DailyWindowTest::profitSwitch() {
    loginAsClerk();
    QVERIFY(open());
    searchDay();
    auto* profit = child<QPushButton>(u"BitBtn_Show_Profit"_s);
    auto* grid = child<QTableView>(u"DBGrid_XIAO_SHOU_BIAO_DETIAL1"_s);
    const int cost = m_window->allLines().fieldIndex(u"CHENG_BEN_JIN_E"_s);
    ScriptedPrompts& p = m_f->prompts;
    p.inputAnswers << u"x"_s << u"946"_s;
    profit->click();
    QCOMPARE(p.messages, QStringList{Wrong_Password});
    QVERIFY(!m_window->profitShown());
    profit->click();
    QVERIFY(m_window->profitShown());
    QCOMPARE(child<QLineEdit>(u"Edit_Profit_Amount2"_s)->echoMode(), QLineEdit::Normal);
    QVERIFY(!grid->isColumnHidden(cost));
    // Hiding asks nothing; a new search hides them again.
    profit->click();
    QVERIFY(!m_window->profitShown());
    QVERIFY(grid->isColumnHidden(cost));
    QCOMPARE(p.inputs.size(), 2);
    p.inputAnswers << u"946"_s;
    profit->click();
    QVERIFY(m_window->profitShown());
    child<QPushButton>(u"BitBtn_Search"_s)->click();
    QVERIFY(!m_window->profitShown());
    QCOMPARE(child<QLineEdit>(u"Edit_Cost_Amount2"_s)->echoMode(), QLineEdit::Password);
    // The administrator is not asked.
    m_f->context.session().Current_User_Code = u"admin"_s;
    profit->click();
    QVERIFY(m_window->profitShown());
    QCOMPARE(p.inputs.size(), 3);
}

void DailyWindowTest::deletesThroughTheMenus() {
    QVERIFY(open());
    searchDay();
    ScriptedPrompts& p = m_f->prompts;
    // A line of a receipt that keeps lines: only that receipt's lines are read again.
    select(m_window->receipts(), u"LIU_SHUI_HAO"_s, 101);
    select(m_window->receiptLines(), u"ID"_s, 2);
    p.questionAnswers << true;
    entry(u"MenuItem_DELETE_DETIAL"_s)->trigger();
    QCOMPARE(column(m_window->receiptLines(), u"ID"_s), QStringList{u"1"_s});
    QCOMPARE(text(u"Edit_Sales_Amount1"_s), u"10.00"_s);
    QCOMPARE(text(u"Edit_Sales_Amount"_s), u"121.00"_s);
    // A whole receipt (its lines name two salesmen): every list is searched again.
    select(m_window->receipts(), u"LIU_SHUI_HAO"_s, 105);
    p.questionAnswers << true;
    entry(u"MenuItem_Delete_Group"_s)->trigger();
    QCOMPARE(m_window->receipts().rowCount(), 5);
    QCOMPARE(text(u"Edit_Orders_Count"_s), u"5.00"_s);
    QCOMPARE(text(u"Edit_Sales_Amount"_s), u"98.00"_s);
    QCOMPARE(text(u"Edit_Orders_Count2"_s), u"9.00"_s);
    QCOMPARE(text(u"Edit_Cash_Amount"_s), u"68.00"_s);
    // The last line of a receipt from the all-lines list: its receipt goes.
    select(m_window->allLines(), u"ID"_s, 8);
    p.questionAnswers << true;
    entry(u"MenuItem_DELETE_DETIAL1"_s)->trigger();
    QCOMPARE(text(u"Edit_Orders_Count"_s), u"4.00"_s);
    QVERIFY(!column(m_window->receipts(), u"LIU_SHUI_HAO"_s).contains(u"104"_s));
    QCOMPARE(p.messages, QStringList());
}

void DailyWindowTest::findGoToAndTextFilter() {
    QVERIFY(open());
    searchDay();
    ScriptedPrompts& p = m_f->prompts;
    TableQuery& receipts = m_window->receipts();
    select(receipts, u"LIU_SHUI_HAO"_s, 101);
    p.inputAnswers << u"999"_s << u"  "_s << u"104"_s;
    for (int i = 0; i < 3; ++i)
        entry(u"MenuItem_Find_Receipt"_s)->trigger();
    QCOMPARE(p.messages, QStringList{u"找不到此小票。"_s});
    QCOMPARE(receipts.currentValue(u"LIU_SHUI_HAO"_s).toInt(), 104);

    // From a line to its receipt on the first page.
    auto* pages = child<QTabWidget>(u"PageControl1"_s);
    pages->setCurrentWidget(child<QWidget>(u"TabSheet2"_s));
    select(m_window->allLines(), u"ID"_s, 10);
    entry(u"MenuItem_View_Orders"_s)->trigger();
    settle();
    QCOMPARE(pages->currentWidget(), child<QWidget>(u"TabSheet1"_s));
    QCOMPARE(receipts.currentValue(u"LIU_SHUI_HAO"_s).toInt(), 105);
    QCOMPARE(column(m_window->receiptLines(), u"ID"_s), (QStringList{u"9"_s, u"10"_s}));

    // The text as typed, a quote too; the totals stay those of the search, and profit figures
    // revealed before stay revealed (the list is narrowed, not opened again).
    m_f->context.db().exec(u"UPDATE XIAO_SHOU_BIAO SET BEI_ZHU='O''Brien' WHERE ID IN (3, 11)"_s);
    child<QPushButton>(u"BitBtn_Search"_s)->click();
    m_window->BitBtn_Show_ProfitClick();
    QVERIFY(m_window->profitShown());
    p.inputAnswers << u"O'Brien"_s << u" "_s << std::nullopt;
    entry(u"MenuItem_Find_Item"_s)->trigger();
    QCOMPARE(column(m_window->allLines(), u"ID"_s), (QStringList{u"3"_s, u"11"_s}));
    QCOMPARE(text(u"Edit_Orders_Count2"_s), u"12.00"_s);
    QVERIFY(m_window->profitShown());
    QCOMPARE(child<QLineEdit>(u"Edit_Profit_Amount2"_s)->echoMode(), QLineEdit::Normal);
    QVERIFY(!child<QTableView>(u"DBGrid_XIAO_SHOU_BIAO_DETIAL1"_s)
                 ->isColumnHidden(m_window->allLines().fieldIndex(u"LI_RUN_JIN_E"_s)));
    QCOMPARE(status(0), u"共 2 条"_s);
    entry(u"MenuItem_Find_Item"_s)->trigger();
    entry(u"MenuItem_Find_Item"_s)->trigger();
    QCOMPARE(p.messages.last(), u"输入不能为空。"_s);
    QCOMPARE(m_window->allLines().rowCount(), 2);
    // The refresh keeps the filter; a search ends it.
    entry(u"MenuItem_Refersh_Detail1"_s)->trigger();
    QCOMPARE(m_window->allLines().rowCount(), 2);
    child<QPushButton>(u"BitBtn_Search"_s)->click();
    QCOMPARE(m_window->allLines().rowCount(), 12);
    entry(u"MenuItem_Go_Last_Detial1"_s)->trigger();
    QCOMPARE(m_window->allLines().currentValue(u"ID"_s).toInt(), 12);
    entry(u"MenuItem_Go_First_Detial1"_s)->trigger();
    QCOMPARE(m_window->allLines().currentValue(u"ID"_s).toInt(), 1);
}

void DailyWindowTest::memberInformation() {
    QVERIFY(open());
    searchDay();
    TableQuery& receipts = m_window->receipts();
    QMenu* menu = m_window->findChild<QMenu*>(u"PopupMenu_XIAO_SHOU_BIAO_GROUP"_s);
    // No member entries for a receipt without a member, its card stored NULL (101) or empty (106).
    QCOMPARE(
        m_f->context.db()
            .scalar(
                u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE HUI_YUAN_KA_HAO = '' AND LIU_SHUI_HAO = 106"_s)
            .toInt(),
        2);
    for (const int receipt : {101, 106}) {
        select(receipts, u"LIU_SHUI_HAO"_s, receipt);
        m_window->PopupMenu_XIAO_SHOU_BIAO_GROUPPopup();
        for (const char16_t* name :
             {u"MenuItem_Member_Information1", u"MenuItem_Member_Record", u"MenuItem11"})
            QVERIFY(!menu->findChild<QAction*>(QString::fromUtf16(name))->isVisible());
    }
    select(receipts, u"LIU_SHUI_HAO"_s, 104);
    m_window->PopupMenu_XIAO_SHOU_BIAO_GROUPPopup();
    QVERIFY(entry(u"MenuItem_Member_Information1"_s)->isVisible());
    // The member records window is not built in here: its entry is offered but off.
    QVERIFY(entry(u"MenuItem_Member_Record"_s)->isVisible());
    QVERIFY(!entry(u"MenuItem_Member_Record"_s)->isEnabled());
    entry(u"MenuItem_Member_Information1"_s)->trigger();
    QCOMPARE(m_f->prompts.messages.size(), 1);
    QVERIFY(
        m_f->prompts.messages.first().startsWith(u"姓名: 张三\r\n\r\n性别: 男\r\n\r\n电话: 13800000001"_s));
    QVERIFY(m_f->prompts.messages.first().endsWith(
        u"次数: 5.00\r\n\r\n数量: 20.00\r\n\r\n金额: 200.00\r\n\r\n"
        "积分: 200.00\r\n\r\n账户余额: 50.00\r\n\r\n可用次数: 2.00"_s));
    // A member whose totals are NULL, found by a card in another case, from the lines list.
    m_f->context.db().exec(u"UPDATE HUI_YUAN_BIAO SET JIN_E=NULL, CI_SHU=NULL WHERE ID=2"_s);
    select(m_window->allLines(), u"ID"_s, 6);
    entry(u"MenuItem_MemberInformation1"_s)->trigger();
    QCOMPARE(m_f->prompts.messages.size(), 2);
    QVERIFY(m_f->prompts.messages.last().endsWith(u"账户余额: 0.00\r\n\r\n可用次数: 0.00"_s));
    // A line without card shows nothing.
    select(m_window->allLines(), u"ID"_s, 1);
    entry(u"MenuItem_MemberInformation1"_s)->trigger();
    QCOMPARE(m_f->prompts.messages.size(), 2);
    // With the member records window built in, its entry opens it on the receipt's card.
    registerBalanceWindows(m_f->context);
    select(receipts, u"LIU_SHUI_HAO"_s, 104);
    m_window->PopupMenu_XIAO_SHOU_BIAO_GROUPPopup();
    QVERIFY(entry(u"MenuItem_Member_Record"_s)->isEnabled());
    entry(u"MenuItem_Member_Record"_s)->trigger();
    settle();
    QWidget* records = m_f->context.windows().find(u"form_member_records"_s);
    QVERIFY(records);
    QCOMPARE(ShellFixture::control<QLineEdit>(records, u"Edit_Card_Id"_s)->text(), u"M001"_s);
    delete records;
}

// The day statement and every receipt of the list go to the receipt printer, here a port.
void DailyWindowTest::dayStatementAndAllReceiptsOnThePrinter() {
    QVERIFY(open());
    PtyPair port;
    QVERIFY(port.isOpen());
    QDir().mkpath(m_f->context.paths().path(u"privates"_s));
    IniFile(m_f->context.paths().path(u"privates\\ports.ini"_s))
        .writeString(u"Ports"_s, u"COM2"_s, port.device());
    StationSettings& s = m_f->context.settings();
    s.Print_By_Driver = false;
    s.Print_By_Port = true;
    s.Printer_Port = u"COM2"_s;
    s.Receipt_Template = u"[Numberic]\r\n"_s;
    s.Receipt_Title.clear();
    s.Receipt_Message.clear();
    searchDay();
    const LegacyCodec codec;

    child<QPushButton>(u"BitBtn_Print"_s)->click();
    const QString statement = Statement_Lines.join(u"\r\n"_s) + u"\r\n\r\n\r\n\r\n"_s;
    QCOMPARE(codec.decode(port.read(codec.encode(statement).size())), statement);

    m_f->prompts.questionAnswers << true;
    entry(u"MenuItem_Print_All_Receipt"_s)->trigger();
    QCOMPARE(m_f->prompts.questions, QStringList{u"确认打印所有 6 张小票 ？"_s});
    const QString job = lineEnds(codec.decode(port.read(1)));
    // Two empty lines, each receipt once in the list's order, then the summary.
    QVERIFY2(job.startsWith(u"\n\n101\n"_s), qPrintable(job));
    QStringList numbers;
    for (const QString& line : job.split(u'\n')) {
        if (line.size() == 3 && line.toInt() > 100)
            numbers << line;
    }
    QCOMPARE(numbers.join(u' '), u"101 102 103 104 105 106"_s);
    QStringList summary = Statement_Lines;
    // No empty line before the signature, two after it.
    summary.removeAt(25);
    summary.removeAt(23);
    QVERIFY2(job.endsWith(u"\n\n"_s + summary.join(u'\n') + u"\n\n\n"_s), qPrintable(job));
    QCOMPARE(m_window->receipts().currentValue(u"LIU_SHUI_HAO"_s).toInt(), 101);
    QCOMPARE(m_f->prompts.messages, QStringList());
}

void DailyWindowTest::printoutsToPdf_data() {
    QTest::addColumn<QString>("printout");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("all lines") << u"all lines"_s
                               << QStringList{u"销售单详情表"_s,     u"销售日期：2024-06-03-2024-06-03"_s,
                                              u"记录数：12.00"_s,    u"销售金额：121.00"_s,
                                              u"成本金额：******"_s, u"利润率：******"_s,
                                              u"旧商品"_s,           u"第1页共1页"_s};
    QTest::newRow("all lines, profit shown")
        << u"all lines, profit"_s
        << QStringList{u"成本金额：72.60"_s, u"利润金额：48.40"_s, u"利润率：40.00%"_s};
    QTest::newRow("lines of the receipt") << u"receipt lines"_s
                                          << QStringList{u"每日销售单详情表(单号：102)"_s, u"记录数：3.00"_s,
                                                         u"销售金额：60.00"_s, u"条码"_s, u"30.00"_s};
    QTest::newRow("receipts") << u"receipts"_s
                              << QStringList{u"每日销售单汇总表(2024-06-03-2024-06-03)"_s,
                                             u"销售日期：2024-06-03-2024-06-03"_s,
                                             u"销售单数：6.00"_s,
                                             u"流水号"_s,
                                             u"会员卡号"_s,
                                             u"M002"_s,
                                             u"时间:"_s};
    QTest::newRow("sales list") << u"sales list"_s
                                << QStringList{u"销售清单"_s, u"销售单号：102"_s, u"日期：2024-06-03"_s,
                                               u"合计金额：60.00"_s, u"单价"_s};
    QTest::newRow("delivery note") << u"delivery"_s
                                   << QStringList{u"送货单"_s, u"收货人：王五"_s, u"地址：北京路1号"_s,
                                                  u"运费：12.00"_s, u"打印时间:"_s};
}

// Each printout with its memos, read back from the PDF it renders.
void DailyWindowTest::printoutsToPdf() {
    QFETCH(QString, printout);
    QFETCH(QStringList, texts);
    QVERIFY(open());
    searchDay();
    select(m_window->receipts(), u"LIU_SHUI_HAO"_s, 102);
    Report report;
    MemDataset delivery;
    if (printout == u"all lines, profit") {
        m_window->BitBtn_Show_ProfitClick();
        QVERIFY(m_window->prepareReport(report, m_window->allLinesPrintout(), &m_window->allLines()));
    } else if (printout == u"all lines") {
        QVERIFY(m_window->prepareReport(report, m_window->allLinesPrintout(), &m_window->allLines()));
    } else if (printout == u"receipt lines") {
        QVERIFY(m_window->prepareReport(report, m_window->receiptLinesPrintout(), &m_window->receiptLines()));
    } else if (printout == u"receipts") {
        QVERIFY(m_window->prepareReport(report, m_window->receiptsPrintout(), &m_window->receipts()));
    } else if (printout == u"sales list") {
        QVERIFY(m_window->prepareReport(report, m_window->salesListPrintout(), &m_window->receiptLines()));
    } else {
        DailyFixture::insert(m_f->context.db(), u"SONG_HUO_BIAO"_s,
                             {{u"ID"_s, 1},
                              {u"LIU_SHUI_HAO"_s, 102},
                              {u"XING_MING"_s, u"王五"_s},
                              {u"DI_ZHI"_s, u"北京路1号"_s},
                              {u"YUN_FEI"_s, 12}});
        const TableQuery::ReadRows read =
            TableQuery::Read_Rows(m_f->context.db(), u"select * from SONG_HUO_BIAO"_s, {});
        delivery.fields() = read.fields;
        delivery.appendRow(read.rows.first());
        QVERIFY(m_window->prepareReport(report, DailyTexts::Delivery_Note(delivery, 0), nullptr));
    }
    const QString pdf = m_f->t.folder() + u"/printout.pdf"_s;
    QString error;
    QVERIFY2(report.renderPdf(pdf, &error), qPrintable(error));
    const QString out = PdfTools::squeezed(PdfTools::pdfText(pdf));
    for (const QString& t : texts)
        QVERIFY2(out.contains(t), qPrintable(t + u'\n' + out));
}

void DailyWindowTest::printoutMessages() {
    QVERIFY(open());
    searchDay();
    ScriptedPrompts& p = m_f->prompts;
    m_window->MenuItem_Print_ShippingClick();
    QCOMPARE(p.messages.last(), u"找不到送货信息。"_s);
    for (const char16_t* file : {u"day_sales_group", u"day_sales_detial1", u"sales1"})
        QFile::remove(m_f->context.paths().path(u"reports\\"_s + QString::fromUtf16(file) + u".lrf"_s));
    entry(u"MenuItem_Print_Group_Report"_s)->trigger();
    QCOMPARE(p.messages.last(), u"找不到报表文件day_sales_group.lrf"_s);
    entry(u"MenuItem_Print_Detial_Report1"_s)->trigger();
    QCOMPARE(p.messages.last(), u"找不到报表文件day_sales_detial1.lrf。"_s);
    entry(u"MenuItem_Print_Orders1"_s)->trigger();
    QCOMPARE(p.messages.last(), u"找不到报表文件sales1.lrf。"_s);
}

// A sales-list template cut short (a copy broken off at line 21) is refused in Chinese, with
// the line where it ends.
void DailyWindowTest::cutShortTemplateIsToldInChinese() {
    QVERIFY(open());
    searchDay();
    const QString path = m_f->context.paths().path(u"reports\\sales1.lrf"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QVERIFY(lines.size() > 25);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.mid(0, 20).join('\n') + '\n' + lines.at(20).left(lines.at(20).size() / 2));
    file.close();
    entry(u"MenuItem_Print_Orders1"_s)->trigger();
    QCOMPARE(
        m_f->prompts.messages,
        QStringList{
            u"报表文件sales1.lrf无法读取：第 21 行：文件在此处提前结束，内容不完整（文件可能只保存了一部分）"_s});
}

// The receipts as the grid shows them, from the first column on.
void DailyWindowTest::exportsTheReceipts() {
    QVERIFY(open());
    searchDay();
    const QString file = m_f->t.folder() + u"/receipts.csv"_s;
    m_f->prompts.fileAnswers << file;
    entry(u"MenuItem_Export_Group_Data"_s)->trigger();
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = LegacyCodec().decode(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(0), u"小票号,会员卡号,数量,金额,积分,运费,店铺名称,销售日期"_s);
    QVERIFY2(lines.at(1).startsWith(u"\t101,"_s), qPrintable(lines.at(1)));
}

// Lists reopened from outside run their last search, not what the filters show now.
void DailyWindowTest::refreshRunsTheLastSearch() {
    QVERIFY(open());
    searchDay();
    child<QComboBox>(u"ComboBox_Cashier"_s)->setEditText(u"C9"_s);
    DailyFixture::addLine(m_f->context.db(), {300, 107, 1, 1, 4, 0, nullptr, u"S1", u"可乐"});
    Refresh_Open_Lists(m_f->context);
    settle();
    QCOMPARE(m_window->receipts().rowCount(), 7);
    QCOMPARE(m_window->allLines().rowCount(), 13);
    QCOMPARE(text(u"Edit_Sales_Amount2"_s), u"125.00"_s);
}

// Worked from the home panel by keys alone, as on a display (no control is given the focus):
// the daily detail and the statistics each take the focus in their first filter when opened by
// their letter, Esc closes each, and the home panel is in front again with the keyboard; only
// Esc there asks to end the program.
void DailyWindowTest::focusFollowsTheWindowsOfTheMainWindow() {
    registerReportWindows(m_f->context, [](const QString&) {});
    Tform_main main(m_f->context);
    QVERIFY(main.openAndShow());
    QVERIFY(Wait_Until_Active(&main));
    QWidget* home = m_f->context.windows().find(u"form_home"_s);
    QVERIFY(home);
    const QPointer<QWidget> before = QApplication::focusWidget();
    for (const auto& [letter, form, first] :
         {std::tuple{Qt::Key_D, u"form_end_of_day"_s, u"ComboBox_Company_Name"_s},
          std::tuple{Qt::Key_V, u"form_reports"_s, u"ComboBox_Date"_s}}) {
        Press_At_Focus(letter);
        QPointer<QWidget> w = m_f->context.windows().find(form);
        QVERIFY2(w, qPrintable(form));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && w->isAncestorOf(focus),
                 qPrintable(form + u": the focus is on "_s + (focus ? focus->objectName() : u"nothing"_s)));
        QCOMPARE(focus->objectName(), first);
        Press_At_Focus(Qt::Key_Escape);
        QTRY_VERIFY2(!m_f->context.windows().find(form), qPrintable(form));
        QVERIFY(home->isVisible());
        QCOMPARE(QApplication::focusWidget(), before.data());
        QCOMPARE(m_f->prompts.questions, QStringList());
        QVERIFY(main.isVisible());
    }
    Press_At_Focus(Qt::Key_Escape);
    QCOMPARE(m_f->prompts.questions, QStringList{u"确认退出收银系统 ？"_s});
    QVERIFY(main.isVisible());
}

void DailyWindowTest::tabReachesAndLeavesEachGrid_data() {
    QTest::addColumn<QString>("grid");
    QTest::newRow("receipts") << "DBGrid_XIAO_SHOU_BIAO_GROUP";
    QTest::newRow("lines of the receipt") << "DBGrid_XIAO_SHOU_BIAO_DETIAL";
}

// Tab reaches each grid of the first page from the filters and leads on, round to the filters
// again; a date box takes one press.
void DailyWindowTest::tabReachesAndLeavesEachGrid() {
    QFETCH(QString, grid);
    QVERIFY(open());
    searchDay();
    QVERIFY(Wait_Until_Active(m_window));
    auto* shop = child<QComboBox>(u"ComboBox_Company_Name"_s);
    auto* target = child<QTableView>(grid);
    child<QDateEdit>(u"DateEdit_Min"_s)->setFocus();
    Press_At_Focus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QDateEdit>(u"DateEdit_Max"_s));
    QStringList passed = Tab_To(target);
    QVERIFY2(!passed.endsWith(u"(not reached)"_s), qPrintable(passed.join(u", ")));
    passed = Tab_To(shop);
    QVERIFY2(!passed.contains(grid) && !passed.endsWith(u"(not reached)"_s), qPrintable(passed.join(u", ")));
}

void DailyWindowTest::tabPassesTheTotalsBy_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("receipts") << 0;
    QTest::newRow("all lines") << 1;
}

// Tab, and Shift+Tab, go round the window through what a person can change: the filters, the
// dates, the buttons and the grids, never the totals that only show figures (which a click
// still selects, to copy a figure).
void DailyWindowTest::tabPassesTheTotalsBy() {
    QFETCH(int, page);
    QVERIFY(open());
    searchDay();
    QVERIFY(Wait_Until_Active(m_window));
    child<QTabWidget>(u"PageControl1"_s)->setCurrentIndex(page);
    auto* shop = child<QComboBox>(u"ComboBox_Company_Name"_s);
    for (const bool back : {false, true}) {
        shop->setFocus();
        Press_At_Focus(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QStringList passed = Tab_To(shop, back);
        QVERIFY2(!passed.endsWith(u"(not reached)"_s), qPrintable(passed.join(u", ")));
        QVERIFY2(passed.filter(QRegularExpression(u"^Edit_"_s)).isEmpty(), qPrintable(passed.join(u", ")));
        QVERIFY2(passed.contains(u"BitBtn_Search"_s), qPrintable(passed.join(u", ")));
    }
    auto* total = child<QLineEdit>(page == 0 ? u"Edit_Sales_Amount"_s : u"Edit_Sales_Amount2"_s);
    QTest::mouseClick(total, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), total);
}

void DailyWindowTest::screenshots() {
    QVERIFY(open());
    searchDay();
    select(m_window->receipts(), u"LIU_SHUI_HAO"_s, 102);
    auto* pages = child<QTabWidget>(u"PageControl1"_s);
    for (const QSize& size : {QSize(1366, 768), QSize(800, 600)}) {
        m_window->resize(size);
        m_window->show();
        pages->setCurrentIndex(0);
        settle();
        ShellFixture::screenshot(m_window, u"daily_receipts_%1"_s.arg(size.width()));
        pages->setCurrentIndex(1);
        settle();
        ShellFixture::screenshot(m_window, u"daily_lines_%1"_s.arg(size.width()));
    }
}

QTEST_MAIN(DailyWindowTest)
#include "daily_window_test.moc"
