/*
 * Checks three history windows from the outside: rows go into a fresh fixture database, a window
 * is opened, controls are set, keys are pressed, and the list, totals and status panels are read
 * back. Rows are inserted before the opening, since a window can search as it opens. The helpers
 * that read or drive controls all go through m_window, so a test assigns it right after opening
 * and checks it before using them. The expected totals are worked out by hand from the few rows
 * each test inserts.
 */
#include "core/base/LegacyCodec.h"
#include "core/lists/TableQuery.h"
#include "core/logic/ProductTexts.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/Openers.h"
#include "core/windows/Tform_main.h"
#include "statistics/history/HistoryFixture.h"
#include "support/KeyWalk.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Fixed bounds for searches that must not depend on the day the test runs. Both days belong to the
// range.
const QDate March_1(2024, 3, 1);
const QDate March_31(2024, 3, 31);

QDateTime at(const QDate& day, int hour, int minute = 0) {
    return QDateTime(day, QTime(hour, minute));
}

}  // namespace

// The item, supplier and employee histories driven through their controls over small fixtures.
class HistoryWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void itemHistoryOfOneItem();
    void recordWindowsInTheMainWindowSearchOnOpening_data();
    void recordWindowsInTheMainWindowSearchOnOpening();
    void supplierHistoryFilters();
    void employeeHistoryAsSalesmanOrCashier();
    void printsEachHistory_data();
    void printsEachHistory();
    void exportLeavesTheIdOut();
    void fitsSmallScreens_data();
    void fitsSmallScreens();
    void keysActOnceInEveryInput_data();
    void keysActOnceInEveryInput();

private:
    // The cast gives null for a window of another class, so each test checks m_window before going
    // on.
    HistoryListFrame* window(const QString& name) {
        return qobject_cast<HistoryListFrame*>(m_f->context.windows().find(name));
    }
    QString text(const QString& edit) { return HistoryFixture::child<QLineEdit>(m_window, edit)->text(); }
    QString status(int panel) {
        return HistoryFixture::child<QLabel>(m_window, u"StatusBar1_Panel%1"_s.arg(panel))->text();
    }
    // A key pressed in a control that has the focus.
    void press(const QString& control, Qt::Key key) {
        // Fetched as a plain QWidget, so the same helper serves combo boxes, date edits and line
        // edits. The focus is set first because some checks depend on where it ends up, not only
        // on the key.
        auto* w = HistoryFixture::child<QWidget>(m_window, control);
        w->setFocus();
        Press_Key(w, key);
    }
    // Sets the dates and searches with F1.
    void searchDates(const QDate& min, const QDate& max) {
        // Both dates are in place before F1, so the search sees the whole range. The key press
        // also leaves the focus in DateEdit_Max, which the supplier test uses to see DateEdit_Min
        // lose its input colour.
        HistoryFixture::child<QDateEdit>(m_window, u"DateEdit_Min"_s)->setDate(min);
        HistoryFixture::child<QDateEdit>(m_window, u"DateEdit_Max"_s)->setDate(max);
        press(u"DateEdit_Max"_s, Qt::Key_F1);
    }
    void setCombo(const QString& name, const QString& value) {
        // In a combo box that is not editable, setCurrentText picks the entry with exactly this
        // text and changes nothing if there is none; in an editable one it writes the text. The
        // value must therefore match an entry in full, such as "12 < 690001 可乐 >".
        HistoryFixture::child<QComboBox>(m_window, name)->setCurrentText(value);
    }
    void soldLine(int id, const QVariantMap& fields);
    void purchaseLine(int id, const QVariantMap& fields);

    // Holds the context that the windows work on, so it has to outlive m_window.
    std::unique_ptr<HistoryFixture> m_f;
    // Becomes null by itself when the window is destroyed, which is how a test sees that Esc has
    // closed it.
    QPointer<HistoryListFrame> m_window;
};

// Qt Test calls this before every test function and again for every data row, so no rows or
// windows carry over.
void HistoryWindowsTest::init() {
    m_f = std::make_unique<HistoryFixture>();
}

void HistoryWindowsTest::cleanup() {
    // The window goes before the fixture whose context it uses. If the test already closed it, or
    // cleared the pointer, the delete does nothing.
    delete m_window;
    m_f.reset();
}

void HistoryWindowsTest::soldLine(int id, const QVariantMap& fields) {
    QVariantMap row{{u"ID"_s, id}, {u"PIN_MING"_s, u"可乐"_s}, {u"LIU_SHUI_HAO"_s, 1000 + id}};
    row.insert(fields);
    // The day follows the time stamp unless the caller gives one, so the two agree by default. A
    // caller that leaves out RI_QI has to pass SHI_JIAN, or the day is an invalid date.
    if (!row.contains(u"RI_QI"_s))
        row.insert(u"RI_QI"_s, row.value(u"SHI_JIAN"_s).toDateTime().date());
    m_f->insert(u"XIAO_SHOU_BIAO"_s, row);
}

void HistoryWindowsTest::purchaseLine(int id, const QVariantMap& fields) {
    QVariantMap row{{u"ID"_s, id}, {u"LEI_BIE"_s, u"饮料"_s}};
    row.insert(fields);
    // Unlike soldLine, this replaces any RI_QI among the fields: the day of a purchase is always
    // that of its SHI_JIAN.
    row.insert(u"RI_QI"_s, row.value(u"SHI_JIAN"_s).toDateTime().date());
    m_f->insert(u"JIN_HUO_BIAO"_s, row);
}

void HistoryWindowsTest::itemHistoryOfOneItem() {
    // The window opens on the current month, so the rows are placed relative to today. The first
    // day of the month is the lower bound itself, whatever day the test runs.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // The size is a QVariant so that a line can have a null size as well as an empty one; the
    // history has to treat both as no size.
    auto line = [&](int id, const QString& barcode, const QVariant& size, double qty, double amount,
                    const QDateTime& when) {
        soldLine(id, {{u"TIAO_MA"_s, barcode},
                      {u"DAN_WEI"_s, u"瓶"_s},
                      {u"GUI_GE"_s, size},
                      {u"SHU_LIANG"_s, qty},
                      {u"SHI_SHOU_JIN_E"_s, amount},
                      {u"SHI_JIAN"_s, when}});
    };
    line(1, u"690001"_s, QVariant(), 2, 7, at(first, 9));                  // no size
    line(2, u"690001"_s, u""_s, -1, -3.5, at(first, 10));                  // a return, newest
    line(3, u"690001"_s, u"500ml"_s, 5, 17.5, at(first, 11));              // another size
    line(4, u"690002"_s, QVariant(), 1, 3, at(first, 12));                 // another item
    line(5, u"690001"_s, QVariant(), 4, 14, at(first.addMonths(-1), 12));  // last month
    line(6, QString(255, u'6'), QVariant(), 1, 3, at(first, 13));          // the start of a long scan

    Openers(m_f->context).Open_Item_Records(u"690001"_s, u""_s, u"瓶"_s);
    m_window = window(u"form_item_records"_s);
    QVERIFY(m_window);
    QCOMPARE(m_window->windowTitle(), u"商品销售记录"_s);
    QCOMPARE(HistoryFixture::child<QComboBox>(m_window, u"ComboBox_Date"_s)->currentText(), u"本月"_s);
    QCOMPARE(HistoryFixture::child<QDateEdit>(m_window, u"DateEdit_Min"_s)->date(), first);
    TableQuery& list = m_window->list();
    QCOMPARE(list.rowCount(), 2);
    // The newest line comes first, so row 0 is the return made at 10:00, not the sale at 9:00.
    QCOMPARE(list.value(0, list.fieldIndex(u"JIN_E"_s)).value<Money>(), Money::parseOrZero(u"-3.5"));
    // Returns count as negative: 2 - 1 = 1.00 in quantity and 7 - 3.50 = 3.50 in amount.
    QCOMPARE(text(u"Edit_Sales_Quantity"_s), u"1.00"_s);
    QCOMPARE(text(u"Edit_Sales_Amount"_s), u"3.50"_s);
    QCOMPARE(status(0), u"共 2 条"_s);
    QVERIFY2(status(1).startsWith(u"条码：690001  品名：可乐  单位：瓶  规格：  数量：-1.00  金额：-3.50"_s),
             qPrintable(status(1)));

    // A preset only sets the dates; F1 searches once.
    int opened = 0;
    // Connected after the search made on opening, so the count covers only what the keys below
    // cause.
    connect(&list, &TableQuery::opened, this, [&opened] { ++opened; });
    // End selects the last preset, whose range starts in 1999. The dates must change while the
    // count stays at 0.
    press(u"ComboBox_Date"_s, Qt::Key_End);
    QCOMPARE(HistoryFixture::child<QDateEdit>(m_window, u"DateEdit_Min"_s)->date(), QDate(1999, 1, 1));
    QCOMPARE(opened, 0);
    press(u"ComboBox_Date"_s, Qt::Key_F1);
    QCOMPARE(opened, 1);
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(text(u"Edit_Sales_Quantity"_s), u"5.00"_s);

    // Opening it for another item brings the same window forward unchanged.
    Openers(m_f->context).Open_Item_Records(u"690002"_s, u""_s, u"瓶"_s);
    QCOMPARE(window(u"form_item_records"_s), m_window.data());
    QCOMPARE(text(u"Edit_Barcode"_s), u"690001"_s);

    // Another barcode typed keeps the hidden unit and size; an empty result resets.
    auto* barcode = HistoryFixture::child<QLineEdit>(m_window, u"Edit_Barcode"_s);
    // No line has this barcode, so the total and status left from the previous search would show
    // up here if an empty result did not clear them.
    barcode->setText(u"690003"_s);
    press(u"Edit_Barcode"_s, Qt::Key_F1);
    QCOMPARE(list.rowCount(), 0);
    QCOMPARE(text(u"Edit_Sales_Amount"_s), u"0.00"_s);
    QCOMPARE(status(0), ProductTexts::Hint_Caption);
    // A scan longer than the barcode column finds nothing, not the item its start names.
    barcode->setText(QString(300, u'6'));
    press(u"Edit_Barcode"_s, Qt::Key_F1);
    QCOMPARE(list.rowCount(), 0);
    QCOMPARE(status(0), ProductTexts::Hint_Caption);

    // The window need not be destroyed within the key press itself, so the check keeps the event
    // loop running until the pointer clears.
    press(u"Edit_Barcode"_s, Qt::Key_Escape);
    QTRY_VERIFY(!m_window);
}

void HistoryWindowsTest::recordWindowsInTheMainWindowSearchOnOpening_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("item history") << "form_item_records";
    QTest::newRow("employee history") << "form_employee_records";
}

// Opened inside the main window (the item list's 销售记录, the employee list's record command),
// a history shows the rows of what it was opened for at once, without F1.
void HistoryWindowsTest::recordWindowsInTheMainWindowSearchOnOpening() {
    QFETCH(QString, form);
    const QDate today = QDate::currentDate();
    // Both lines are stamped at midnight today, so they are never in the future. They differ in
    // barcode and in salesman, so either window must find exactly one of the two; two rows would
    // mean that the filter was not applied on opening.
    soldLine(1, {{u"TIAO_MA"_s, u"690001"_s},
                 {u"DAN_WEI"_s, u"瓶"_s},
                 {u"GUI_GE"_s, u""_s},
                 {u"SHU_LIANG"_s, 2},
                 {u"SHI_SHOU_JIN_E"_s, 7},
                 {u"XIAO_SHOU_YUAN"_s, u"s1"_s},
                 {u"SHI_JIAN"_s, at(today, 0)}});
    soldLine(2, {{u"TIAO_MA"_s, u"690002"_s},
                 {u"DAN_WEI"_s, u"瓶"_s},
                 {u"GUI_GE"_s, u""_s},
                 {u"SHU_LIANG"_s, 1},
                 {u"SHI_SHOU_JIN_E"_s, 3},
                 {u"XIAO_SHOU_YUAN"_s, u"s2"_s},
                 {u"SHI_JIAN"_s, at(today, 0)}});
    Tform_main main(m_f->context);
    QVERIFY(main.openAndShow());
    if (form == u"form_item_records")
        main.openers().Open_Item_Records(u"690001"_s, u""_s, u"瓶"_s);
    else
        main.openers().Open_Employee_Records(QString(), u"s1"_s);
    m_window = window(form);
    QVERIFY(m_window);
    QCOMPARE(m_window->list().rowCount(), 1);
    // Takes the window out of cleanup's reach. The main window it was opened in is a local that is
    // destroyed on return, and cleanup then has nothing left to delete.
    m_window = nullptr;
}

void HistoryWindowsTest::supplierHistoryFilters() {
    auto line = [&](int id, int item, const QString& barcode, const QString& supplier, double qty,
                    double amount, const QDateTime& when) {
        // JIN_JIA is 2.0 on every line, even where JIN_E divided by the quantity gives something
        // else, so an average taken from the price column can be told from one taken from the
        // totals.
        purchaseLine(id, {{u"ID1"_s, item},
                          {u"TIAO_MA"_s, barcode},
                          {u"PIN_MING"_s, u"可乐"_s},
                          {u"GONG_YING_SHANG"_s, supplier},
                          {u"JIN_JIA"_s, 2.0},
                          {u"SHU_LIANG"_s, qty},
                          {u"JIN_E"_s, amount},
                          {u"SHI_JIAN"_s, when}});
    };
    line(11, 12, u"690001"_s, u"甲"_s, 10, 20, at(March_1, 0));          // the first day at midnight
    line(12, 12, u"690001"_s, u"甲"_s, -10, -20, at(March_31, 18, 30));  // a return late on the last day
    line(13, 13, u"12"_s, u"乙"_s, 4, 10, at(QDate(2024, 3, 15), 9));    // a barcode equal to the id
    line(14, 12, u"690001"_s, u"甲"_s, 3, 6, at(QDate(2024, 4, 1), 0));  // the day after
    line(15, 14, u"690009"_s, u""_s, 1, 1, at(QDate(2024, 3, 10), 9));   // no supplier

    Openers(m_f->context).Open_Supplier_Records(QString(), u"甲"_s);
    m_window = window(u"form_supplier_records"_s);
    QVERIFY(m_window);
    auto* suppliers = HistoryFixture::child<QComboBox>(m_window, u"ComboBox_Supplier"_s);
    QCOMPARE(suppliers->itemText(0), u"所有供应商"_s);
    // Four fits the entry for all plus the three different suppliers of the lines: 甲, 乙 and the
    // empty one.
    QCOMPARE(suppliers->count(), 4);
    QCOMPARE(suppliers->currentText(), u"甲"_s);
    // The item list comes in the background.
    auto* items = HistoryFixture::child<QComboBox>(m_window, u"ComboBox_Barcode"_s);
    // The index must be above 0, because findText gives -1 for a missing text and entry 0 is the
    // one for all items.
    QTRY_VERIFY(items->findText(u"12 < 690001 可乐 >"_s) > 0);
    QCOMPARE(items->currentText(), u"所有商品"_s);

    // The date input with the focus takes the input colour.
    QVERIFY(Wait_Until_Active(m_window));
    auto* min = HistoryFixture::child<QDateEdit>(m_window, u"DateEdit_Min"_s);
    // A widget only gets the real focus in an active window, hence the wait before this.
    min->setFocus();
    QCOMPARE(min->palette().color(QPalette::Base), InputHelpers::Focus_Color());

    searchDates(March_1, March_31);
    QCOMPARE(min->palette().color(QPalette::Base), InputHelpers::Normal_Color());
    TableQuery& list = m_window->list();
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(text(u"Edit_DETIAL_Records_Count"_s), u"2.00"_s);
    QCOMPARE(text(u"Edit_DETIAL_Quantity"_s), u"0.00"_s);
    QCOMPARE(text(u"Edit_DETIAL_Total"_s), u"0.00"_s);
    // With 10 - 10 = 0 pieces there is nothing to divide by, and the average shows as zero.
    QCOMPARE(text(u"Edit_DETIAL_Avg_Cost_Price"_s), u"0.00"_s);  // net quantity 0
    QCOMPARE(status(0), u"共 2 项"_s);
    QVERIFY(status(1).startsWith(u"序号：11  条码：690001"_s));
    // The ID column shows the row's place in the list.
    const int idColumn = list.fieldIndex(u"ID"_s);
    // Row 1 displays "2" although the lines' own IDs are 11 and 12, so displayed text cannot be
    // used to identify a line. The status panel above does give the real ID.
    QCOMPARE(list.data(list.index(1, idColumn), Qt::DisplayRole).toString(), u"2"_s);

    // An item entry searches by its id, and finds a barcode equal to that id too.
    setCombo(u"ComboBox_Supplier"_s, u"所有供应商"_s);
    setCombo(u"ComboBox_Barcode"_s, u"12 < 690001 可乐 >"_s);
    searchDates(March_1, March_31);
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(text(u"Edit_DETIAL_Quantity"_s), u"4.00"_s);
    QCOMPARE(text(u"Edit_DETIAL_Avg_Cost_Price"_s), u"2.50"_s);

    // An emptied supplier is a filter for the empty value, not for all.
    setCombo(u"ComboBox_Supplier"_s, QString());
    setCombo(u"ComboBox_Barcode"_s, u"所有商品"_s);
    searchDates(March_1, March_31);
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.currentValue(u"ID1"_s).toInt(), 14);
}

void HistoryWindowsTest::employeeHistoryAsSalesmanOrCashier() {
    m_f->insert(u"YUAN_GONG_BIAO"_s, {{u"ID"_s, 20}, {u"DAI_MA"_s, u"zhang"_s}});
    m_f->insert(u"SHANG_PIN_BIAO"_s,
                {{u"ID"_s, 31}, {u"TIAO_MA"_s, u"690001"_s}, {u"PIN_MING"_s, u"可乐"_s}});
    m_f->insert(u"SHANG_PIN_BIAO"_s,
                {{u"ID"_s, 32}, {u"TIAO_MA"_s, u"690002"_s}, {u"PIN_MING"_s, u"雪碧"_s}});
    auto line = [&](int id, const QString& salesman, const QString& cashier, double commission,
                    const QDateTime& when) {
        soldLine(id, {{u"ID1"_s, 31},
                      {u"TIAO_MA"_s, u"690001"_s},
                      {u"XIAO_SHOU_YUAN"_s, salesman},
                      {u"SHOU_YIN_YUAN"_s, cashier},
                      {u"SHU_LIANG"_s, 1.0},
                      {u"SHI_SHOU_JIN_E"_s, 3.5},
                      {u"TI_CHENG_JIN_E"_s, commission},
                      {u"SHI_JIAN"_s, when}});
    };
    line(41, u"zhang"_s, u"li"_s, 1.5, at(March_1, 10));
    line(42, u"zhang"_s, u"zhang"_s, 2, at(March_1, 11));   // salesman and cashier: listed once
    line(43, u"wang"_s, u"zhang"_s, 0.5, at(March_1, 12));  // only the cashier
    line(44, u"wang"_s, u"li"_s, 9, at(March_1, 13));
    line(45, u"ZHANG"_s, u"li"_s, 1, at(March_31, 23));  // late on the last day

    Openers(m_f->context).Open_Employee_Records(QString(), u"zhang"_s);
    m_window = window(u"form_employee_records"_s);
    QVERIFY(m_window);
    auto* employees = HistoryFixture::child<QComboBox>(m_window, u"ComboBox_Employee"_s);
    QCOMPARE(employees->currentText(), u"zhang"_s);
    QVERIFY(employees->findText(u"admin"_s) > 0);
    auto* items = HistoryFixture::child<QComboBox>(m_window, u"ComboBox_Barcode"_s);
    // The entry for all plus two catalogue items. Item 32 has no sales at all, so the list must
    // come from SHANG_PIN_BIAO and not from the sold lines.
    QTRY_COMPARE(items->count(), 3);
    QVERIFY(items->findText(u"32 < 690002 雪碧 >"_s) > 0);

    searchDates(March_1, March_31);
    TableQuery& list = m_window->list();
    QCOMPARE(list.rowCount(), 4);
    QCOMPARE(text(u"Edit_Zong_Ji_Lu"_s), u"4.00"_s);
    QCOMPARE(text(u"Edit_Zong_Jin_E"_s), u"14.00"_s);
    QCOMPARE(text(u"Edit_Zong_Ti_Cheng"_s), u"5.00"_s);
    // No per-row status line in this window.
    QCOMPARE(status(0), ProductTexts::Hint_Caption);

    // One item of the catalogue, as picked from the list.
    setCombo(u"ComboBox_Barcode"_s, u"32 < 690002 雪碧 >"_s);
    searchDates(March_1, March_31);
    // Every sold line is of item 31, so choosing item 32 must empty the list and reset the totals.
    QCOMPARE(list.rowCount(), 0);
    QCOMPARE(text(u"Edit_Zong_Ti_Cheng"_s), u"0.00"_s);
}

void HistoryWindowsTest::printsEachHistory_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("item") << u"form_item_records"_s << u"Item_Records.lrf"_s
                          << QStringList{u"商品销售记录表690001"_s,
                                         u"条码"_s,
                                         u"规格"_s,
                                         u"日期：2024-03-01-2024-03-31"_s,
                                         u"总销售数量：2.00"_s,
                                         u"总销售金额：7.00"_s,
                                         u"第1页共1页"_s,
                                         u"打印时间:"_s};
    QTest::newRow("supplier") << u"form_supplier_records"_s << u"supplier_records.lrf"_s
                              << QStringList{u"进货记录表"_s,         u"日期范围：2024-03-01-2024-03-31"_s,
                                             u"共有条数：1.00"_s,     u"平均进价：3.50"_s,
                                             u"总数量：2.00"_s,       u"总金额：7.00"_s,
                                             u"供应商：所有供应商"_s, u"商品：所有商品"_s};
    QTest::newRow("employee") << u"form_employee_records"_s << u"employee_records.lrf"_s
                              << QStringList{
                                     u"员工销售记录表"_s,   u"销售员：所有员工"_s, u"流水号"_s,    u"提成"_s,
                                     u"总提成金额：0.50"_s, u"总销售金额：7.00"_s, u"第1页共1页"_s};
}

void HistoryWindowsTest::printsEachHistory() {
    QFETCH(QString, window);
    QFETCH(QString, file);
    QFETCH(QStringList, texts);
    // One sale and one purchase with the same quantity and amount, so each window finds a single
    // row and the expected totals are 2.00 and 7.00 throughout, with 7 / 2 = 3.50 as the average
    // cost.
    soldLine(1, {{u"TIAO_MA"_s, u"690001"_s},
                 {u"DAN_WEI"_s, u""_s},
                 {u"GUI_GE"_s, u""_s},
                 {u"SHU_LIANG"_s, 2.0},
                 {u"SHOU_JIA"_s, 3.5},
                 {u"SHI_SHOU_JIN_E"_s, 7.0},
                 {u"TI_CHENG_JIN_E"_s, 0.5},
                 {u"SHI_JIAN"_s, at(March_1, 9)}});
    purchaseLine(2, {{u"TIAO_MA"_s, u"690001"_s},
                     {u"PIN_MING"_s, u"可乐"_s},
                     {u"JIN_JIA"_s, 3.5},
                     {u"SHU_LIANG"_s, 2.0},
                     {u"JIN_E"_s, 7.0},
                     {u"SHI_JIAN"_s, at(March_1, 9)}});
    Openers o(m_f->context);
    // The item window is opened with a null unit and size, while the sale has empty ones; they
    // still have to match for the row count below to be 1.
    if (window == u"form_item_records")
        o.Open_Item_Records(u"690001"_s, QString(), QString());
    else if (window == u"form_supplier_records")
        o.Open_Supplier_Records(QString(), QString());
    else
        o.Open_Employee_Records(QString(), QString());
    // The fetched variable named window hides the member function, so the call needs this->.
    m_window = this->window(window);
    QVERIFY(m_window);
    searchDates(March_1, March_31);
    QCOMPARE(m_window->list().rowCount(), 1);
    Report report;
    QVERIFY(m_window->prepareReport(report));
    const QString out = m_f->pdfText(report, window);
    for (const QString& expected : texts)
        QVERIFY2(out.contains(expected), qPrintable(expected + u'\n' + out));
    // A missing template is named.
    QFile::remove(m_f->context.paths().path(u"reports/"_s + file));
    Report missing;
    QVERIFY(!m_window->prepareReport(missing));
    QCOMPARE(m_f->prompts.messages.last(), u"找不到报表文件"_s + file + u"。"_s);
}

void HistoryWindowsTest::exportLeavesTheIdOut() {
    purchaseLine(2, {{u"TIAO_MA"_s, u"690001"_s},
                     {u"PIN_MING"_s, u"可乐"_s},
                     {u"SHU_LIANG"_s, 2.0},
                     {u"JIN_E"_s, 7.0},
                     {u"SHI_JIAN"_s, at(March_1, 9)}});
    Openers(m_f->context).Open_Supplier_Records(QString(), QString());
    m_window = window(u"form_supplier_records"_s);
    QVERIFY(m_window);
    searchDates(March_1, March_31);
    const QString file = m_f->t.folder() + u"/jin_huo.csv"_s;
    // The answer is queued before the action is triggered, because the export asks for its file
    // while it runs.
    m_f->prompts.fileAnswers << file;
    auto* menu = HistoryFixture::child<QMenu>(m_window, u"PopupMenu_DBGrid_JIN_HUO_BIAO"_s);
    HistoryFixture::child<QAction>(menu, u"MenuItem_Export_Data"_s)->trigger();
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // Exported in the legacy code page.
    const QStringList lines = LegacyCodec().decode(csv.readAll()).split(u'\n');
    QVERIFY2(lines.first().startsWith(u"条码"_s), qPrintable(lines.first()));
    QVERIFY(!lines.first().contains(u"序号"_s));
    // value(1) gives an empty string if there is no second line, so a missing row fails the check
    // instead of stopping the program.
    QVERIFY(lines.value(1).contains(u"690001"_s));
}

void HistoryWindowsTest::fitsSmallScreens_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("800x600") << QSize(800, 600);
}

// Every filter, button and total stays inside the window on a small screen.
void HistoryWindowsTest::fitsSmallScreens() {
    QFETCH(QSize, size);
    const QDate today = QDate::currentDate();
    // Today's date and the salesman admin put all three lines into what the window shows on
    // opening; no search key is pressed here.
    for (int i = 1; i <= 3; ++i)
        soldLine(i, {{u"TIAO_MA"_s, u"69000%1"_s.arg(i)},
                     {u"SHU_LIANG"_s, 1.0 * i},
                     {u"SHOU_JIA"_s, 3.5},
                     {u"SHI_SHOU_JIN_E"_s, 3.5 * i},
                     {u"CHENG_BEN_JIN_E"_s, 2.0 * i},
                     {u"LI_RUN_JIN_E"_s, 1.5 * i},
                     {u"TI_CHENG_JIN_E"_s, 0.1 * i},
                     {u"XIAO_SHOU_YUAN"_s, u"admin"_s},
                     {u"SHOU_YIN_YUAN"_s, u"li"_s},
                     {u"SHI_JIAN"_s, QDateTime(today, QTime(12, i))}});
    Openers(m_f->context).Open_Employee_Records(QString(), u"admin"_s);
    m_window = window(u"form_employee_records"_s);
    QVERIFY(m_window);
    // An 800x600 screen leaves 790x480, and 1366x768 leaves 1356x648.
    m_window->resize(size.width() - 10, size.height() - 120);  // the main window's client area
    QApplication::processEvents();
    // Qt does not shrink a window below its minimum size, so a layout that needs more room shows
    // up here as a different size.
    QCOMPARE(m_window->size(), QSize(size.width() - 10, size.height() - 120));
    QCOMPARE(m_window->list().rowCount(), 3);
    const QRect inside = m_window->rect();
    for (const char* name : {"ComboBox_Date", "DateEdit_Max", "ComboBox_Employee", "ComboBox_Barcode",
                             "BitBtn_Search", "BitBtn_Close", "Edit_Zong_Ji_Lu", "Edit_Zong_Li_Run"}) {
        auto* w = HistoryFixture::child<QWidget>(m_window, QString::fromLatin1(name));
        // Controls may sit inside nested panels, so their corner is mapped to window coordinates
        // before the whole rectangle is compared.
        const QRect r(w->mapTo(m_window, QPoint(0, 0)), w->size());
        QVERIFY2(w->isVisible() && inside.contains(r), name);
    }
    auto* grid = HistoryFixture::child<QTableView>(m_window, u"DBGrid_YUAN_GONG_JI_LU_BIAO"_s);
    // The controls must not fit at the cost of the grid, which keeps more than 150 pixels even out
    // of a height of 480.
    QVERIFY(grid->height() > 150);
    ShellFixture::screenshot(m_window, u"employee_records_%1x%2"_s.arg(size.width()).arg(size.height()));
}

void HistoryWindowsTest::keysActOnceInEveryInput_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("inputs");
    const QStringList dates{u"ComboBox_Date"_s, u"DateEdit_Min"_s, u"DateEdit_Max"_s};
    QTest::newRow("items") << u"form_item_records"_s << (dates + QStringList{u"Edit_Barcode"_s});
    QTest::newRow("suppliers") << u"form_supplier_records"_s
                               << (dates + QStringList{u"ComboBox_Supplier"_s, u"ComboBox_Barcode"_s});
    QTest::newRow("employees") << u"form_employee_records"_s
                               << (dates + QStringList{u"ComboBox_Employee"_s, u"ComboBox_Barcode"_s});
}

// In every filter input F1 searches once and Esc closes once; Enter goes on to the next control
// once, as Tab would.
void HistoryWindowsTest::keysActOnceInEveryInput() {
    QFETCH(QString, form);
    QFETCH(QStringList, inputs);
    Openers o(m_f->context);
    if (form == u"form_item_records")
        o.Open_Item_Records(u"690001"_s, QString(), QString());
    else if (form == u"form_supplier_records")
        o.Open_Supplier_Records(QString(), QString());
    else
        o.Open_Employee_Records(QString(), QString());
    m_window = window(form);
    QVERIFY(m_window);
    QVERIFY(Wait_Until_Active(m_window));
    // Done before the counters are connected, so that nothing Enter causes is counted. Comparing
    // with an empty list makes a failure print the list's contents.
    QCOMPARE(Not_Moving_Like_Tab(m_window, inputs, Qt::Key_Return), QStringList());
    int searches = 0;
    int closes = 0;
    auto* search = HistoryFixture::child<QPushButton>(m_window, u"BitBtn_Search"_s);
    auto* close = HistoryFixture::child<QPushButton>(m_window, u"BitBtn_Close"_s);
    connect(search, &QPushButton::clicked, m_window, [&searches] { ++searches; });
    // The close button is counted and the window kept, so that every input is tried.
    close->disconnect(m_window);
    // Connected after the disconnect, which removes every connection from the button to the
    // window. This one has the window as its context object and would go with the others if it
    // were made earlier.
    connect(close, &QPushButton::clicked, m_window, [&closes] { ++closes; });
    for (const QString& input : inputs) {
        press(input, Qt::Key_F1);
        press(input, Qt::Key_Escape);
    }
    // One click for each input: 4 in the item window, 5 in the other two. A key handled by both
    // the control and the window would make the count too high, an ignored one too low. The cast
    // is there because QCOMPARE wants both sides of the same type.
    QCOMPARE(searches, int(inputs.size()));
    QCOMPARE(closes, int(inputs.size()));
}

// Creates the QApplication that widgets need before the tests run. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(HistoryWindowsTest)
#include "history_windows_test.moc"
