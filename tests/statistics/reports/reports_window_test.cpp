#include "core/base/LegacyCodec.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/lists/TableQuery.h"
#include "core/logic/ProductTexts.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "core/windows/Tform_main.h"
#include "statistics/query/SearchClauses.h"
#include "statistics/reports/ReportFixture.h"
#include "statistics/reports/windows/ReportPage.h"
#include "statistics/reports/windows/ReportsWindows.h"
#include "statistics/reports/windows/Tform_reports.h"
#include "support/KeyWalk.h"
#include "support/PrivateServer.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ReportPages;

// The statistics window driven through its controls over a small shop.
class ReportsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openerNeedsTheRight();
    void openedOnOnePageOnlyThatPageFills();
    void enterSearchesOnceAndMovesOn();
    void enterSearchesOnceFromEveryFilter_data();
    void enterSearchesOnceFromEveryFilter();
    void failedSearchShowsZeros_data();
    void failedSearchShowsZeros();
    void failedMembersSearchIsShown();
    void localServerStopsBeforeAPageIsShown();
    void countThatIsNoNumberIsRefused();
    void countPickedAndTypedByKeys();
    void printsThePageToPdf();
    void exportsTheRowsShown();
    void refreshReopensTheLastStatement();
    void refreshLeavesPagesNotSearchedAlone();
    void stockPageReadsInPortions();
    void rateShowsPercentAndEscCloses();
    void tabGoesRoundTheFiltersAndTheGrid();
    void insideTheMainWindow();
    void screenshots();

private:
    Tform_reports* open(int page);
    void settle() { QCoreApplication::processEvents(); }
    template <class T>
    T* child(const QString& name) {
        T* w = m_window->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    // The June 2024 range on a dated page, then its search.
    void searchJune(const QString& suffix, const QString& searchButton);
    QString status0() { return child<QLabel>(u"StatusBar1_Panel0"_s)->text(); }
    QString total(const QString& edit) { return child<QLineEdit>(edit)->text(); }
    TableQuery& list(const QString& name) { return *m_window->findChild<TableQuery*>(name); }
    // The page's printout as text without blanks; empty when it could not be made.
    QString printedText(int page);
    // The lines of the file the export button writes; none when it wrote no file.
    QStringList exportedLines(const QString& button);

    std::unique_ptr<ShellFixture> m_f;
    QPointer<Tform_reports> m_window;
};

void ReportsWindowTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = u"admin"_s;
    installDefaultReports(m_f->context.paths());
    registerReportWindows(m_f->context);
    ReportFixture::addAll(m_f->context.db());
}

void ReportsWindowTest::cleanup() {
    delete m_window;
    m_f.reset();
}

Tform_reports* ReportsWindowTest::open(int page) {
    Openers(m_f->context).Open_Reports_Window(page);
    m_window = qobject_cast<Tform_reports*>(m_f->context.windows().find(u"form_reports"_s));
    if (m_window) {
        m_window->resize(1100, 650);
        settle();
    }
    return m_window;
}

void ReportsWindowTest::searchJune(const QString& suffix, const QString& searchButton) {
    child<QDateEdit>(u"DateEdit_Min"_s + suffix)->setDate(QDate(2024, 6, 1));
    child<QDateEdit>(u"DateEdit_Max"_s + suffix)->setDate(QDate(2024, 6, 30));
    child<QPushButton>(searchButton)->click();
}

void ReportsWindowTest::openerNeedsTheRight() {
    m_f->context.db().exec(
        u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, Q_CHONG_JI_CHA_XUN) VALUES (30, 'clerk', 0)"_s);
    m_f->context.session().Current_User_Code = u"clerk"_s;
    QVERIFY(!open(0));
    QCOMPARE(m_f->prompts.messages.size(), 1);
}

// Opened on page 3, only page 3 fills its filters and searches; page 0 does so when first shown.
void ReportsWindowTest::openedOnOnePageOnlyThatPageFills() {
    QVERIFY(open(Top_Employees));
    QCOMPARE(m_window->windowTitle(), u"员工业绩排行"_s);
    QVERIFY(list(u"ZQuery_Top_Employees"_s).isOpen());
    QCOMPARE(child<QComboBox>(u"ComboBox_Salesman"_s)->itemText(0), u"所有员工"_s);
    QVERIFY(child<QComboBox>(u"ComboBox_Salesman"_s)->findText(u"admin"_s) > 0);
    QCOMPARE(child<QComboBox>(u"ComboBox_Date2"_s)->currentText(), u"本月"_s);
    QCOMPARE(child<QDateEdit>(u"DateEdit_Min2"_s)->date(),
             QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    QVERIFY(!list(u"ZQuery_Top_Sale_Items"_s).isOpen());
    QCOMPARE(child<QComboBox>(u"ComboBox_Category"_s)->count(), 0);

    searchJune(u"2"_s, u"BitBtn_Search_Top_Employees"_s);
    QCOMPARE(list(u"ZQuery_Top_Employees"_s).rowCount(), 3);
    QCOMPARE(total(u"Edit_Sales_Amount2"_s), u"50.50"_s);
    QCOMPARE(total(u"Edit_Tax_Amount2"_s), u"0.80"_s);
    QCOMPARE(status0(), u"共 3 条"_s);

    child<QPushButton>(u"BitBtn_Top_Sales"_s)->click();
    settle();
    QCOMPARE(m_window->windowTitle(), u"商品销售排行"_s);
    QVERIFY(list(u"ZQuery_Top_Sale_Items"_s).isOpen());
    QCOMPARE(child<QComboBox>(u"ComboBox_Category"_s)->itemText(0), u"所有类别"_s);
    QCOMPARE(child<QComboBox>(u"ComboBox_Company_Name"_s)->itemText(2), u"二号店"_s);
    QCOMPARE(child<QComboBox>(u"ComboBox_Order_By"_s)->currentText(), u"数量"_s);
    QVERIFY(child<QComboBox>(u"ComboBox_Record_Count"_s)->isEditable());
    QVERIFY(!child<QComboBox>(u"ComboBox_Category"_s)->isEditable());

    // Back on page 3: its filters and rows are kept, nothing searches again.
    QSignalSpy opened(&list(u"ZQuery_Top_Employees"_s), &TableQuery::opened);
    child<QPushButton>(u"BitBtn_Top_Employees"_s)->click();
    settle();
    QCOMPARE(opened.count(), 0);
    QCOMPARE(child<QDateEdit>(u"DateEdit_Min2"_s)->date(), QDate(2024, 6, 1));
    QCOMPARE(status0(), u"共 3 条"_s);
}

void ReportsWindowTest::enterSearchesOnceAndMovesOn() {
    QVERIFY(open(Top_Sale_Items));
    m_window->show();
    child<QDateEdit>(u"DateEdit_Min"_s)->setDate(QDate(2024, 6, 1));
    child<QDateEdit>(u"DateEdit_Max"_s)->setDate(QDate(2024, 6, 30));
    auto* category = child<QComboBox>(u"ComboBox_Category"_s);
    category->setCurrentText(u"饮料"_s);
    category->setFocus();
    QSignalSpy opened(&list(u"ZQuery_Top_Sale_Items"_s), &TableQuery::opened);
    Press_Key(category, Qt::Key_Return);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(list(u"ZQuery_Top_Sale_Items"_s).rowCount(), 2);
    QCOMPARE(total(u"Edit_Sales_Quantity"_s), u"4.00"_s);
    QCOMPARE(m_window->focusWidget(), child<QComboBox>(u"ComboBox_Order_By"_s));
}

void ReportsWindowTest::enterSearchesOnceFromEveryFilter_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("top items") << int(Top_Sale_Items);
    QTest::newRow("top returns") << int(Top_Return_Items);
    QTest::newRow("top members") << int(Top_Members);
    QTest::newRow("top employees") << int(Top_Employees);
    QTest::newRow("profits") << int(Profits);
    QTest::newRow("incomes") << int(Incomes);
    QTest::newRow("stock value") << int(Inventorys);
}

// On every page, Enter in each filter (list or date) searches once and goes on to the next
// control once, as Tab would.
void ReportsWindowTest::enterSearchesOnceFromEveryFilter() {
    QFETCH(int, page);
    QVERIFY(open(page));
    m_window->show();
    QVERIFY(Wait_Until_Active(m_window));
    QWidget* sheet = child<QTabWidget>(u"PageControl1"_s)->currentWidget();
    QStringList filters;
    QPushButton* search = nullptr;
    for (QWidget* w : sheet->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->objectName().isEmpty())
            continue;
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w))
            filters << w->objectName();
        else if (w->objectName().startsWith(u"BitBtn_Search"))
            search = qobject_cast<QPushButton*>(w);
    }
    QVERIFY(search);
    QVERIFY(!filters.isEmpty());
    int searches = 0;
    connect(search, &QPushButton::clicked, m_window, [&searches] { ++searches; });
    QCOMPARE(Not_Moving_Like_Tab(m_window, filters, Qt::Key_Return), QStringList());
    QCOMPARE(searches, int(filters.size()));
}

void ReportsWindowTest::failedSearchShowsZeros_data() {
    QTest::addColumn<bool>("refresh");
    QTest::newRow("the page's search") << false;
    // Reopened from elsewhere (after a backup or a restore), the failure is reported there.
    QTest::newRow("reopened from elsewhere") << true;
}

// No figure describes rows that are not shown: a failed search or reopen zeroes the totals.
void ReportsWindowTest::failedSearchShowsZeros() {
    QFETCH(bool, refresh);
    QVERIFY(open(Top_Sale_Items));
    searchJune(QString(), u"BitBtn_Search_Top_Sales"_s);
    QCOMPARE(total(u"Edit_Sales_Amount"_s), u"50.50"_s);
    QCOMPARE(status0(), u"共 7 条"_s);
    m_f->context.db().close();
    if (refresh)
        Refresh_Open_Lists(m_f->context);
    else
        child<QPushButton>(u"BitBtn_Search_Top_Sales"_s)->click();
    QVERIFY(!list(u"ZQuery_Top_Sale_Items"_s).isOpen());
    QCOMPARE(child<QTableView>(u"DBGrid_Top_Sale_Items"_s)->model()->rowCount(), 0);
    for (const char16_t* edit : {u"Edit_Sales_Quantity", u"Edit_Sales_Amount", u"Edit_Cost_Amount",
                                 u"Edit_Profit_Amount", u"Edit_Tax_Amount", u"Edit_Shipping_Amount"})
        QCOMPARE(total(QString::fromUtf16(edit)), u"0.00"_s);
    QCOMPARE(status0(), ProductTexts::Hint_Caption);
    // Only the page that has searched is reopened, so one failure is reported.
    QCOMPARE(m_f->prompts.messages.size(), refresh ? 1 : 0);
    if (refresh)
        return;
    // A page whose lists cannot be read says so once and does not search.
    child<QPushButton>(u"BitBtn_Top_Members"_s)->click();
    settle();
    QCOMPARE(m_f->prompts.messages.size(), 1);
    QVERIFY(m_f->prompts.messages.last().startsWith(u"读取查询条件列表失败："_s));
    QVERIFY(!list(u"ZQuery_Top_Members"_s).isOpen());
}

// A station of its own file served by the Firebird server on this computer; the server stops,
// and another page is asked for with its search at once (its key and Enter pressed together):
// the search finds the connection lost and opens the file with the station's own engine; the
// page, shown meanwhile, fills its filters through that connection, not "数据库没有连接", and
// shows its rows.
void ReportsWindowTest::localServerStopsBeforeAPageIsShown() {
    QVERIFY2(PrivateServer::Unavailable().isEmpty(), qPrintable(PrivateServer::Unavailable()));
    Database& db = m_f->context.db();
    db.close();
    PrivateServer server;
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    // A copy of the shop, never opened by this program's engine.
    const QString shop = m_f->context.paths().path(u"shop.db"_s);
    QVERIFY(QFile::copy(m_f->t.file(), shop));
    IniFile ini(m_f->context.paths().path(u"Privates\\connection.ini"_s));
    QVERIFY(ini.writeString(u"Connection"_s, u"Port"_s, QString::number(server.port())));
    QVERIFY(ini.writeString(u"Connection"_s, u"File"_s, shop));
    m_f->context.setLocalMode(Database::LocalMode::Auto);
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    QVERIFY(!db.isEmbedded());
    QVERIFY(open(Top_Sale_Items));
    searchJune(QString(), u"BitBtn_Search_Top_Sales"_s);
    QCOMPARE(total(u"Edit_Sales_Amount"_s), u"50.50"_s);

    server.kill();
    child<QPushButton>(u"BitBtn_Top_Members"_s)->click();
    // Before the members page is shown, a posting elsewhere has the open lists read again.
    Refresh_Open_Lists(m_f->context);
    QCOMPARE(total(u"Edit_Sales_Amount"_s), u"50.50"_s);
    QTRY_VERIFY(child<QComboBox>(u"ComboBox_Company_Name5"_s)->count() > 0 ||
                !m_f->prompts.messages.isEmpty());
    QVERIFY2(m_f->prompts.messages.isEmpty(), qPrintable(m_f->prompts.messages.join(u"\n----\n")));
    QTRY_COMPARE(total(u"Edit_XIAO_FEI_JIN_E"_s), u"125.00"_s);
    QVERIFY(db.isEmbedded());
}

// The members page shows what failed, and zeroes its totals as well.
void ReportsWindowTest::failedMembersSearchIsShown() {
    QVERIFY(open(Top_Members));
    QCOMPARE(total(u"Edit_XIAO_FEI_JIN_E"_s), u"125.00"_s);
    delete m_window;
    m_f->context.db().exec(u"ALTER TABLE HUI_YUAN_BIAO DROP XIAO_FEI_CI_SHU"_s);
    QVERIFY(open(Top_Members));
    QCOMPARE(m_f->prompts.messages.size(), 1);
    QVERIFY(m_f->prompts.messages.last().startsWith(u"查询失败："_s));
    QCOMPARE(total(u"Edit_XIAO_FEI_JIN_E"_s), u"0.00"_s);
    QCOMPARE(child<QComboBox>(u"ComboBox_Category2"_s)->itemText(1), u"金卡"_s);
}

void ReportsWindowTest::countThatIsNoNumberIsRefused() {
    QVERIFY(open(Inventorys));
    QCOMPARE(list(u"ZQuery_inventorys"_s).rowCount(), 3);
    auto* count = child<QComboBox>(u"ComboBox_Record_Count6"_s);
    // Typed, other characters than digits do not get in.
    QVERIFY(Wait_Until_Active(count->window()));
    count->setFocus();
    count->lineEdit()->selectAll();
    Type_Keys(count, u"2x;"_s);
    // The list completes the 2 to its 20; Delete keeps what was typed.
    QCOMPARE(count->currentText(), u"20"_s);
    Press_Key(count, Qt::Key_Delete);
    QCOMPARE(count->currentText(), u"2"_s);
    child<QPushButton>(u"BitBtn_Search_Inventorys"_s)->click();
    QCOMPARE(list(u"ZQuery_inventorys"_s).rowCount(), 2);
    // Pasted, it never reaches the statement.
    const QString before = list(u"ZQuery_inventorys"_s).sql();
    count->setEditText(u"2 ID FROM RDB$DATABASE --"_s);
    child<QPushButton>(u"BitBtn_Search_Inventorys"_s)->click();
    QCOMPARE(m_f->prompts.messages, QStringList{SearchClauses::Count_Not_Whole});
    QCOMPARE(list(u"ZQuery_inventorys"_s).sql(), before);
    QCOMPARE(list(u"ZQuery_inventorys"_s).rowCount(), 2);
}

// The top-selling count is typed for any entry but 所有, which is only picked. Picking by the
// arrow keys back and forth keeps the box one Tab stop, and picking never crashes the window
// (making the box's edit again after 所有 once walked a focus chain left pointing at the edit
// deleted with it).
void ReportsWindowTest::countPickedAndTypedByKeys() {
    QVERIFY(open(Top_Sale_Items));
    auto* count = child<QComboBox>(u"ComboBox_Record_Count"_s);
    QVERIFY(Wait_Until_Active(count->window()));
    QCOMPARE(count->currentText(), u"所有"_s);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Up})
        Press_Key(count, key);
    QCOMPARE(count->currentText(), u"所有"_s);
    Type_Keys(count, u"5a"_s);
    QCOMPARE(count->currentText(), u"所有"_s);
    Press_Key(count, Qt::Key_Down);
    QCOMPARE(count->currentText(), u"10"_s);
    count->lineEdit()->selectAll();
    Type_Keys(count, u"3x"_s);
    QCOMPARE(count->currentText(), u"30"_s);
    // One stop: Shift+Tab leaves the box and Tab comes back to it.
    Press_At_Focus(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() != count && QApplication::focusWidget() != count->lineEdit());
    Press_At_Focus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), count);
}

QStringList ReportsWindowTest::exportedLines(const QString& button) {
    const QString file = m_f->t.folder() + u"/"_s + button + u".csv"_s;
    m_f->prompts.fileAnswers << file;
    child<QPushButton>(button)->click();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return LegacyCodec().decode(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

QString ReportsWindowTest::printedText(int page) {
    Report report;
    if (!m_window->page(page)->prepareReport(report))
        return {};
    const QString pdf = m_f->t.folder() + u"/page"_s + QString::number(page) + u".pdf"_s;
    QString error;
    if (!report.renderPdf(pdf, &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    QProcess text;
    text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    if (!text.waitForFinished())
        return {};
    return QString::fromUtf8(text.readAllStandardOutput()).remove(u' ');
}

void ReportsWindowTest::printsThePageToPdf() {
    QVERIFY(open(Top_Sale_Items));
    searchJune(QString(), u"BitBtn_Search_Top_Sales"_s);
    const QString out = printedText(Top_Sale_Items);
    QVERIFY(!out.isEmpty());
    for (const char16_t* expected :
         {u"商品销售排行榜", u"日期：2024-06-01-2024-06-30", u"打印时间:", u"条码", u"品名", u"类别", u"数量",
          u"金额", u"成本", u"利润", u"可口可乐", u"3.50", u"20.00", u"总销售数量：11.00",
          u"总销售金额：50.50", u"总销售成本：31.50", u"总销售利润：19.00", u"第1页共1页"})
        QVERIFY2(out.contains(QString::fromUtf16(expected)),
                 qPrintable(QString::fromUtf16(expected) + u'\n' + out));
    // A missing template is reported.
    QFile::remove(m_f->context.paths().path(u"reports\\top_sales.lrf"_s));
    child<QPushButton>(u"BitBtn_Print_Top_Sales"_s)->click();
    QCOMPARE(m_f->prompts.messages.last(), u"找不到报表文件top_sales.lrf。"_s);
}

void ReportsWindowTest::exportsTheRowsShown() {
    QVERIFY(open(Profits));
    searchJune(u"3"_s, u"BitBtn_Search_Profits"_s);
    const QStringList lines = exportedLines(u"BitBtn_Export_Profits"_s);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(0), u"销售日期,销售数量,销售金额,销售成本,销售利润,利润率"_s);
    // Amounts as the list exports fixed-point fields: as text, with four decimals.
    QCOMPARE(lines.at(6), u"\t2024-06-08,\t1.0000,\t0.0000,\t1.0000,\t-1.0000,\t0.0000"_s);
}

// Reopened from elsewhere, a page runs its last statement again, not the filters now shown.
void ReportsWindowTest::refreshReopensTheLastStatement() {
    QVERIFY(open(Top_Return_Items));
    searchJune(u"1"_s, u"BitBtn_Search_Top_Returns"_s);
    QCOMPARE(total(u"Edit_Sales_Quantity1"_s), u"-3.00"_s);
    child<QComboBox>(u"ComboBox_Category1"_s)->setCurrentText(u"饮料"_s);
    m_f->context.db().exec(
        u"INSERT INTO XIAO_SHOU_BIAO (ID, ID1, TIAO_MA, PIN_MING, LEI_BIE, GUI_GE, DAN_WEI, SHU_LIANG, "
        u"SHI_SHOU_JIN_E, "
        u"RI_QI) VALUES (99, 2, '6902', '薯片', '零食', '袋', '个', -4, -20, '2024-06-20')"_s);
    Refresh_Open_Lists(m_f->context);
    QCOMPARE(total(u"Edit_Sales_Quantity1"_s), u"-7.00"_s);
    QCOMPARE(list(u"ZQuery_Top_Return_Items"_s).rowCount(), 2);
}

// A page that has not searched yet has no statement to reopen: it stays closed, and its first
// showing fills its filters and searches as usual.
void ReportsWindowTest::refreshLeavesPagesNotSearchedAlone() {
    QVERIFY(open(Inventorys));
    QVERIFY(list(u"ZQuery_inventorys"_s).isOpen());
    Refresh_Open_Lists(m_f->context);
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(list(u"ZQuery_inventorys"_s).rowCount(), 3);
    for (const char16_t* name : {u"ZQuery_Top_Sale_Items", u"ZQuery_Top_Return_Items", u"ZQuery_Top_Members",
                                 u"ZQuery_Top_Employees", u"ZQuery_Profits", u"ZQuery_Incomes"})
        QVERIFY2(!list(QString::fromUtf16(name)).isOpen(), qPrintable(QString::fromUtf16(name)));
    child<QPushButton>(u"BitBtn_Top_Sales"_s)->click();
    settle();
    QCOMPARE(child<QComboBox>(u"ComboBox_Category"_s)->itemText(0), u"所有类别"_s);
    QCOMPARE(child<QComboBox>(u"ComboBox_Date"_s)->currentText(), u"本月"_s);
    QVERIFY(list(u"ZQuery_Top_Sale_Items"_s).isOpen());
    QVERIFY(list(u"ZQuery_Top_Sale_Items"_s).sql().contains(u"GROUP BY"_s));
}

// Without a record count the stock page holds a window of its rows: the count and the totals are
// the whole list's, printing and export give every row, a refresh reads the list again.
void ReportsWindowTest::stockPageReadsInPortions() {
    QVERIFY(open(Inventorys));
    m_window->page(Inventorys)->setWindowSize(2, 4);
    child<QPushButton>(u"BitBtn_Search_Inventorys"_s)->click();
    TableQuery& stock = list(u"ZQuery_inventorys"_s);
    QVERIFY(stock.windowed());
    QCOMPARE(stock.rowCount(), 2);
    QCOMPARE(stock.total(), 3);
    QCOMPARE(status0(), u"共 3 条"_s);
    const auto totals = [this] {
        QStringList out;
        for (const char16_t* edit : {u"Edit_KU_CUN_SHU_LIANG", u"Edit_KU_CUN_CHENG_BEN", u"Edit_KU_CUN_JIN_E",
                                     u"Edit_HUI_YUAN_JIA_JIN_E", u"Edit_KU_CUN_LI_RUN"})
            out << total(QString::fromUtf16(edit));
        return out;
    };
    // A NULL member or purchase price adds 0; the negative stock subtracts.
    QCOMPARE(totals(), (QStringList{u"8.00"_s, u"14.00"_s, u"20.00"_s, u"25.00"_s, u"6.00"_s}));

    const QStringList lines = exportedLines(u"BitBtn_Export_Inventorys"_s);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0),
             u"条码,品名,单位,规格,类别,供应商,库存数量,库存金额,会员价库存,库存成本,库存利润"_s);
    QVERIFY2(lines.at(3).startsWith(u"\t6903,"_s), qPrintable(lines.at(3)));

    const QString out = printedText(Inventorys);
    QVERIFY(!out.isEmpty());
    for (const char16_t* expected : {u"6901", u"6902", u"6903", u"总库存数量：8.00", u"总库存利润：6.00"})
        QVERIFY2(out.contains(QString::fromUtf16(expected)),
                 qPrintable(QString::fromUtf16(expected) + u'\n' + out));

    // Reopened from elsewhere, the list and its totals are read again.
    m_f->context.db().exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LEI_BIE, KU_CUN_SHU_LIANG, LING_SHOU_JIA, "
        u"HUI_YUAN_JIA, JIN_JIA) VALUES (50, '6950', '饼干', '零食', 1, 2, 1.5, 1)"_s);
    Refresh_Open_Lists(m_f->context);
    QVERIFY(stock.windowed());
    QCOMPARE(status0(), u"共 4 条"_s);
    QCOMPARE(totals(), (QStringList{u"9.00"_s, u"15.00"_s, u"22.00"_s, u"26.50"_s, u"7.00"_s}));

    // With a record count the rows are read whole.
    child<QComboBox>(u"ComboBox_Record_Count6"_s)->setEditText(u"3"_s);
    child<QPushButton>(u"BitBtn_Search_Inventorys"_s)->click();
    QVERIFY(!stock.windowed());
    QCOMPARE(stock.rowCount(), 3);
    QCOMPARE(status0(), u"共 3 条"_s);

    // A failed search shows no figure.
    child<QComboBox>(u"ComboBox_Record_Count6"_s)->setEditText(u"所有"_s);
    m_f->context.db().close();
    child<QPushButton>(u"BitBtn_Search_Inventorys"_s)->click();
    QVERIFY(!stock.isOpen());
    QCOMPARE(totals(), (QStringList{u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s}));
}

void ReportsWindowTest::rateShowsPercentAndEscCloses() {
    QVERIFY(open(Profits));
    searchJune(u"3"_s, u"BitBtn_Search_Profits"_s);
    const QAbstractItemModel* grid = child<QTableView>(u"DBGrid_Profits"_s)->model();
    const int rate = list(u"ZQuery_Profits"_s).fieldIndex(u"LI_RUN_LV"_s);
    QCOMPARE(grid->index(0, rate).data().toString(), u"33.33%"_s);
    QCOMPARE(grid->index(5, rate).data().toString(), u"0.00%"_s);
    QVERIFY(child<QTableView>(u"DBGrid_Profits"_s)
                ->isColumnHidden(list(u"ZQuery_Profits"_s).fieldIndex(u"TI_CHENG"_s)));
    QVERIFY(!child<QWidget>(u"ComboBox_Order_By4"_s)->isVisibleTo(m_window));
    m_window->show();
    child<QComboBox>(u"ComboBox_Category3"_s)->setFocus();
    Press_Key(child<QComboBox>(u"ComboBox_Category3"_s), Qt::Key_Escape);
    QVERIFY(m_window.isNull() || !m_window->isVisible());
}

// Tab goes from each filter box to the next with one press (a date box too), on into the grid,
// out of it and round to the filters again; Shift+Tab goes back into the grid.
void ReportsWindowTest::tabGoesRoundTheFiltersAndTheGrid() {
    QVERIFY(open(Top_Sale_Items));
    m_window->show();
    QVERIFY(Wait_Until_Active(m_window));
    auto* date = child<QComboBox>(u"ComboBox_Date"_s);
    auto* grid = child<QTableView>(u"DBGrid_Top_Sale_Items"_s);
    date->setFocus();
    Press_At_Focus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QDateEdit>(u"DateEdit_Min"_s));
    Press_At_Focus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QDateEdit>(u"DateEdit_Max"_s));
    QStringList passed = Tab_To(grid);
    QVERIFY2(!passed.endsWith(u"(not reached)"_s), qPrintable(passed.join(u", ")));
    passed = Tab_To(date);
    QVERIFY2(!passed.contains(grid->objectName()) && !passed.endsWith(u"(not reached)"_s),
             qPrintable(passed.join(u", ")));
    passed = Tab_To(grid, true);
    QVERIFY2(!passed.endsWith(u"(not reached)"_s), qPrintable(passed.join(u", ")));
}

// Embedded in the main window: opened on one page, only that page fills; the menu entry takes
// the page's caption; the page keys switch pages once each.
void ReportsWindowTest::insideTheMainWindow() {
    Tform_main main(m_f->context);
    registerReportWindows(m_f->context, [&main](const QString& caption) {
        main.menuItem(u"MenuItem_Report_Window"_s)->setText(caption);
    });
    QVERIFY(main.openAndShow());
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.openers().Open_Reports_Window(Top_Employees);
    m_window = qobject_cast<Tform_reports*>(m_f->context.windows().find(u"form_reports"_s));
    QVERIFY(m_window);
    settle();
    QVERIFY(list(u"ZQuery_Top_Employees"_s).isOpen());
    QVERIFY(!list(u"ZQuery_Top_Sale_Items"_s).isOpen());
    QCOMPARE(main.menuItem(u"MenuItem_Report_Window"_s)->text(), u"员工业绩排行"_s);
    // The opener again, on another page.
    main.openers().Open_Reports_Window(Inventorys);
    settle();
    QCOMPARE(main.menuItem(u"MenuItem_Report_Window"_s)->text(), u"商品库存统计"_s);
    QCOMPARE(list(u"ZQuery_inventorys"_s).rowCount(), 3);
    QVERIFY(!list(u"ZQuery_Top_Sale_Items"_s).isOpen());
    // Alt+S shows the top-selling page.
    main.activateWindow();
    child<QComboBox>(u"ComboBox_Category5"_s)->setFocus();
    QSignalSpy sales(&list(u"ZQuery_Top_Sale_Items"_s), &TableQuery::opened);
    // The accelerator clicks its button after a short flash; Press_Key waits for it.
    Press_Key(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(m_window->currentPage(), m_window->page(Top_Sale_Items));
    QTRY_COMPARE(sales.count(), 1);
    QVERIFY(Run_Queued_Events());
    QCOMPARE(sales.count(), 1);
    // Alt+E is the employees page's, not the close button's (whose caption underlines E too).
    Press_Key(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(m_window->currentPage(), m_window->page(Top_Employees));
    QVERIFY(m_window->isVisible());
    // Closed, the window is freed; the next opening starts afresh.
    m_window->close();
    QTRY_VERIFY(m_window.isNull());
    QVERIFY(!m_f->context.windows().find(u"form_reports"_s));
}

void ReportsWindowTest::screenshots() {
    QVERIFY(open(Top_Sale_Items));
    searchJune(QString(), u"BitBtn_Search_Top_Sales"_s);
    for (const QSize& size : {QSize(1366, 768), QSize(800, 600)}) {
        m_window->resize(size);
        m_window->show();
        settle();
        ShellFixture::screenshot(m_window, u"top_sales_%1"_s.arg(size.width()));
    }
    child<QPushButton>(u"BitBtn_Incomes"_s)->click();
    settle();
    searchJune(u"4"_s, u"BitBtn_Search_Incomes"_s);
    for (const QSize& size : {QSize(1366, 768), QSize(800, 600)}) {
        m_window->resize(size);
        settle();
        ShellFixture::screenshot(m_window, u"incomes_%1"_s.arg(size.width()));
    }
    child<QPushButton>(u"BitBtn_Inventorys"_s)->click();
    settle();
    for (const QSize& size : {QSize(1366, 768), QSize(800, 600)}) {
        m_window->resize(size);
        settle();
        ShellFixture::screenshot(m_window, u"inventorys_%1"_s.arg(size.width()));
    }
    QVERIFY(m_window->minimumSizeHint().width() <= 800);
}

QTEST_MAIN(ReportsWindowTest)
#include "reports_window_test.moc"
