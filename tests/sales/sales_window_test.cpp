/*
 * Drives the sales window Tform_sales with simulated keys, scans and button clicks, and compares
 * what the cashier sees with the sale lines, the database and the ini files behind it. A test
 * usually seeds items and settings through its SalesFixture, opens the window and then acts on it;
 * answers to prompts are queued before the key or click that asks for them. The fixture records
 * the messages and questions shown, so a test can check both their text and how often they came.
 * Fixtures are not shared between tests, but the records of FakePicker are static and have to be
 * emptied before each run. A test that closes its window must not use the old window pointer
 * afterwards.
 */
#include "SalesFixture.h"
#include "core/base/WholeFile.h"
#include "core/logic/HelpFiles.h"
#include "core/windows/Tform_main.h"
#include "sales/windows/LineEntryController.h"
#include "sales/windows/SaleDocument.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// An item picker standing in for the sale dialogs' one: records what it was asked.
class FakePicker : public QDialog, public ItemPicker {
    Q_OBJECT
    Q_INTERFACES(SaleDialog ItemPicker)
public:
    // The records are static because the window registry creates the pickers itself through a
    // factory, so a test never holds a pointer to one. They outlive each picker and each test,
    // which is why init resets them.
    static inline QStringList searches;
    static inline int opened = 0;
    void setTarget(SaleDocument& sale) override { m_sale = &sale; }
    void search(const QString& text) override { searches << text; }
    // Returns at once without an event loop, so a scan that opens the picker does not block the
    // test. It adds no line to the sale and leaves the barcode box as it was; a test that goes on
    // typing has to empty the box itself.
    int exec() override {
        ++opened;
        return QDialog::Accepted;
    }
    SaleDocument* m_sale = nullptr;
};

// Reads the text through the model, so comparisons cover the formatting the cashier sees, such as
// "2.00" for a quantity of 2. Row and column count from 0, and column 0 holds the row number,
// which starts at 1.
QString cell(Tform_sales* w, int row, int column) {
    return w->DBGrid_Sales->model()->index(row, column).data().toString();
}

}  // namespace

// QtTest runs each private slot as a test, with init before it and cleanup after it. A slot ending
// in _data fills the table for the test of the same name, which then runs once per row, each row
// with its own init and cleanup.
class SalesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstScanAsksShopAndTill();
    void scanShowsLineAndTotal();
    void idAndWholeNameEntry();
    void nothingFoundBeeps();
    void severalMatchesWithoutPicker();
    void severalMatchesOpenThePicker();
    void weighedLabel();
    void escClearsBarcodeThenCardThenCloses();
    void functionKeysClickVisibleButtonsOnce_data();
    void functionKeysClickVisibleButtonsOnce();
    void keysActOnceAroundADialog();
    void otherKeysOfTheTableActOnce_data();
    void otherKeysOfTheTableActOnce();
    void commandCharactersOfTheEmptyBox();
    void incrementalListForTypedTextOnly();
    void gridColumnsAndRowNumbers();
    void paidSaleIsNotDeleted();
    void tillBoxKeepsFileAndLines();
    void keyListFromFiles();
    void altLettersTypeNothing();
    void freshStationShowsTheShippedKeyList();
    void totalGoesToTheCustomerDisplay();
    void looksAreAppliedAndStored();
    void locksKeepBoxesBetweenSales();
    void f2MovesTheTextToTheCardBox();
    void unreadableRateGivesNothingAway();
    void refusedLineIsReported();
    void totalShownWholeInANarrowWindow();
    void screenshots();

private:
    // Set only between init and cleanup. Each test and each data row gets its own database,
    // station folder and recorded prompts, so no test may count on what another one left behind.
    std::unique_ptr<SalesFixture> m_f;
};

void SalesWindowTest::init() {
    m_f = std::make_unique<SalesFixture>();
    FakePicker::searches.clear();
    FakePicker::opened = 0;
}

void SalesWindowTest::cleanup() {
    // The window works on the fixture's context and database, so it has to go before the fixture
    // does. The pointer is null when a test has already closed its window, and deleting null does
    // nothing.
    delete m_f->window;
    m_f.reset();
}

void SalesWindowTest::firstScanAsksShopAndTill() {
    m_f->addItem(1, QStringLiteral("6901234567892"), QStringLiteral("矿泉水"));
    Tform_sales* w = m_f->open();
    QVERIFY(w);
    // This test skips setUpStation, so shop name and till number are both still unknown and the
    // first scan asks for them. The answers are taken in the order of the questions: the name with
    // spaces around it first, then the till "00".
    m_f->prompts.inputAnswers = {QStringLiteral(" 东门店 "), QStringLiteral("00")};
    m_f->scan(QStringLiteral("6901234567892"));
    QCOMPARE(m_f->prompts.inputs,
             QStringList({QStringLiteral("初次使用前，必须先输入您的店铺名称: "),
                          QStringLiteral(
                              "初次使用前，必须先输入当前收银台编号(如01，02等,不收银的电脑请输入00): ")}));
    // The database and the panel hold the name without the surrounding spaces, while the sale line
    // checked further down carries the answer as it was typed.
    QCOMPARE(m_f->t.db().scalar(QStringLiteral("SELECT MING_CHENG FROM GONG_SI_XIN_XI_BIAO")).toString(),
             u"东门店");
    QCOMPARE(w->Panel_Company_Name->text(), u"东门店");
    QCOMPARE(IniFile(m_f->t.paths().path(QStringLiteral("Privates\\cashier_id.ini")))
                 .readString(QStringLiteral("Cashier"), QStringLiteral("ID")),
             u"00");
    // The scan that raised the two prompts is not lost: once they are answered its item is
    // entered, so one line exists without a second scan.
    QCOMPARE(w->engine().lines().count(), 1);
    QCOMPARE(w->engine().lines().at(0).SHOU_YIN_TAI, u"00");
    QCOMPARE(w->engine().lines().at(0).GONG_SI_MING_CHENG, u" 东门店 ");

    // A cancelled till prompt ends the entry; an empty answer is refused.
    IniFile(m_f->t.paths().path(QStringLiteral("Privates\\cashier_id.ini")))
        .writeString(QStringLiteral("Cashier"), QStringLiteral("ID"), QString());
    // One answer for each of the two scans below: nullopt is a cancelled prompt, the two spaces
    // are an answer that is blank once trimmed. Only the second one brings the message about an
    // empty till number.
    m_f->prompts.inputAnswers = {std::nullopt, QStringLiteral("  ")};
    m_f->scan(QStringLiteral("6901234567892"));
    m_f->scan(QStringLiteral("6901234567892"));
    QCOMPARE(m_f->prompts.messages.last(), u"收银台编号不能为空！");
    // A scan that got through would have added to the same line and made the quantity 2, so 1.0
    // proves that both were stopped before the item was entered.
    QCOMPARE(w->engine().lines().at(0).SHU_LIANG, 1.0);
}

void SalesWindowTest::scanShowsLineAndTotal() {
    m_f->setUpStation();
    m_f->addItem(1, QStringLiteral("6901234567892"), QStringLiteral("矿泉水"), 2.5, 1.2, 10,
                 QStringLiteral("瓶"), QStringLiteral("550ml"));
    m_f->addItem(2, QStringLiteral("6920202888883"), QStringLiteral("方便面"), 4.5);
    Tform_sales* w = m_f->open();
    m_f->scan(QStringLiteral("6901234567892"));
    m_f->scan(QStringLiteral("6920202888883"));
    // The third scan raises the quantity of row 0 instead of adding a third row, so the rows stay
    // in the order of first entry and the grid has 2 of them.
    m_f->scan(QStringLiteral("6901234567892"));  // adds up: the till option is on by default
    QVERIFY(m_f->prompts.messages.isEmpty());
    QCOMPARE(w->DBGrid_Sales->model()->rowCount(), 2);
    QCOMPARE(cell(w, 0, 0), u"1");
    QCOMPARE(cell(w, 0, 1), u"6901234567892");
    QCOMPARE(cell(w, 0, 2), u"矿泉水");
    QCOMPARE(cell(w, 0, 3), u"瓶");
    QCOMPARE(cell(w, 0, 4), u"550ml");
    QCOMPARE(cell(w, 0, 5), u"2.00");
    QCOMPARE(cell(w, 0, 6), u"2.50");
    QCOMPARE(cell(w, 0, 7), u"0.00");
    QCOMPARE(cell(w, 0, 9), u"5.00");
    // Column 10 is the stock left after this sale: the 10 pieces given to addItem less the 2 on
    // the line.
    QCOMPARE(cell(w, 0, 10), u"8.00");
    QCOMPARE(w->Edit_Quantity->text(), u"3.00");
    // 2 x 2.50 for the water and 1 x 4.50 for the noodles make 9.50, and the quantity box above
    // adds 2 and 1 to 3.00.
    QCOMPARE(w->Edit_Subtotal->text(), u"9.50");
    QCOMPARE(w->Edit_Total->text(), u"9.50");
    QCOMPARE(w->Edit_Barcode->text(), QString());
    // The emptied box has the focus again after each entry, so the next scan needs no click first.
    QCOMPARE(QApplication::focusWidget(), w->Edit_Barcode);
    QVERIFY(w->Sale_Has_Lines);
    const SaleLine& l = w->engine().lines().at(0);
    QCOMPARE(l.SHOU_YIN_YUAN, u"admin");
    QCOMPARE(l.SHOU_YIN_TAI, u"01");
    QCOMPARE(l.GONG_SI_MING_CHENG, u"测试超市");
    QCOMPARE(l.SHI_JIAN.date(), w->DateEdit1->date());
}

void SalesWindowTest::idAndWholeNameEntry() {
    m_f->setUpStation();
    m_f->addItem(57, QStringLiteral("690570"), QStringLiteral("Milk Tea"));
    m_f->addItem(58, QStringLiteral("690580"), QStringLiteral("停售品"));
    // Status 0 disables the item. It is set before the window opens, and the entry by id further
    // down must then find nothing.
    m_f->t.db().exec(QStringLiteral("UPDATE SHANG_PIN_BIAO SET ZHUANG_TAI=0 WHERE ID=58"));
    m_f->t.db().exec(
        QStringLiteral("INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (1, 'GC100', 100)"));
    Tform_sales* w = m_f->open();
    // "@-" and an id come from a pick in the item list: typed, the "@" alone is removed again.
    const auto enter = [w](const QString& text) {
        w->Edit_Barcode->setText(text);
        Press_Key(w->Edit_Barcode, Qt::Key_Return);
    };
    enter(QStringLiteral("@-57"));
    m_f->scan(QStringLiteral("milk TEA"));  // the whole name, letter case ignored
    // Of the two items only 58 is disabled, so the same kind of entry that worked for 57 is
    // ignored here.
    enter(QStringLiteral("@-58"));          // disabled: nothing, no message, the text stays
    QCOMPARE(w->Edit_Barcode->text(), u"@-58");
    // Emptied by hand because the refused entry left its text in the box.
    w->Edit_Barcode->clear();
    m_f->scan(QStringLiteral("gc100"));  // a gift card by its number
    // The first two entries are the same item 57 and share one line with quantity 2; the disabled
    // item adds none; the gift card makes the second line. That line has no item behind it, so its
    // ID1 is "-1", and its price is the card's amount of 100.
    QCOMPARE(w->engine().lines().count(), 2);
    QCOMPARE(w->engine().lines().at(0).SHU_LIANG, 2.0);
    QCOMPARE(w->engine().lines().at(1).ID1, u"-1");
    QCOMPARE(w->engine().lines().at(1).SHOU_JIA, 100.0);
    QVERIFY(m_f->prompts.messages.isEmpty());
}

void SalesWindowTest::nothingFoundBeeps() {
    m_f->setUpStation();
    Tform_sales* w = m_f->open();
    m_f->scan(QStringLiteral("123"));
    QCOMPARE(m_f->prompts.messages, QStringList{QStringLiteral("找不到此商品。")});
    QCOMPARE(w->Edit_Barcode->text(), QString());
    // The box was emptied after the failed search, so this Enter searches for nothing and must not
    // repeat the message.
    Press_Key(w->Edit_Barcode, Qt::Key_Return);  // empty box, no lines: nothing
    QCOMPARE(m_f->prompts.messages.size(), 1);
}

void SalesWindowTest::severalMatchesWithoutPicker() {
    // Three items share the barcode 555 and this test registers no form_select_item window. The
    // window then names the number of matches and enters none of them, rather than taking the
    // first.
    m_f->setUpStation();
    for (qint64 id : {1, 2, 3})
        m_f->addItem(id, QStringLiteral("555"), QStringLiteral("散装%1").arg(id));
    Tform_sales* w = m_f->open();
    m_f->scan(QStringLiteral("555"));
    QCOMPARE(m_f->prompts.messages, QStringList{QStringLiteral("有3个商品与“555”相符，请输入完整的条码。")});
    QCOMPARE(w->engine().lines().count(), 0);
}

void SalesWindowTest::severalMatchesOpenThePicker() {
    m_f->setUpStation();
    for (qint64 id : {1, 2})
        m_f->addItem(id, QStringLiteral("555"), QStringLiteral("散装%1").arg(id));
    // The registry calls this factory for each opening, so the scan and the space key below get a
    // picker each. It has to be registered before the scan that looks for it.
    m_f->context.windows().registerWindow(QStringLiteral("form_select_item"), WindowRegistry::Kind::Dialog,
                                          [](AppContext&) { return new FakePicker; });
    Tform_sales* w = m_f->open();
    m_f->scan(QStringLiteral("555"));
    QCOMPARE(FakePicker::searches, QStringList{QStringLiteral("555")});
    w->Edit_Barcode->clear();                   // the picker empties the box when it is done
    Press_Key(w->Edit_Barcode, Qt::Key_Space);  // space in the empty box: picker, no search
    // Opened twice, once by the scan and once by the space, but searched once: an empty box gives
    // the picker no text to look for.
    QCOMPARE(FakePicker::opened, 2);
    QCOMPARE(FakePicker::searches.size(), 1);
    QVERIFY(m_f->prompts.messages.isEmpty());
}

void SalesWindowTest::weighedLabel() {
    m_f->setUpStation();
    // Switched on in the database before the window opens; the check after the open shows that the
    // setting has been read.
    m_f->t.db().exec(QStringLiteral("UPDATE TIAO_MA_CHENG_SHE_ZHI_BIAO SET QI_YONG=1"));
    m_f->addItem(78, QStringLiteral("00078"), QStringLiteral("苹果"), 3);
    Tform_sales* w = m_f->open();
    QVERIFY(m_f->context.settings().Scale_Enabled);
    // The label carries the item's barcode 00078 and, further on, the digits 1250 for an amount of
    // 12.50. The weight is worked out from the price: 12.50 / 3 = 4.1666..., shown as 4.16, so it
    // is cut off and not rounded up to 4.17. The subtotal stays at the amount on the label; 4.16 x
    // 3 would give only 12.48.
    m_f->scan(QStringLiteral("8800078012505"));
    QCOMPARE(cell(w, 0, 5), u"4.16");
    QCOMPARE(cell(w, 0, 9), u"12.50");
    QCOMPARE(w->Edit_Total->text(), u"12.50");
}

// Each Esc undoes one thing, in a fixed order: the barcode text, then the card number, and only
// when both boxes are empty does it try to close the window. A cashier clearing a wrong scan
// therefore loses neither the card nor the sale.
void SalesWindowTest::escClearsBarcodeThenCardThenCloses() {
    m_f->setUpStation();
    m_f->addItem(1, QStringLiteral("111"), QStringLiteral("牙刷"));
    Tform_sales* w = m_f->open();
    m_f->scan(QStringLiteral("111"));
    w->Edit_Card_Id->setText(QStringLiteral("M001"));
    w->Edit_Barcode->setText(QStringLiteral("999"));
    w->Edit_Barcode->setFocus();
    Press_Key(w->Edit_Barcode, Qt::Key_Escape);
    QCOMPARE(w->Edit_Barcode->text(), QString());
    QCOMPARE(w->Edit_Card_Id->text(), u"M001");
    Press_Key(w->Edit_Barcode, Qt::Key_Escape);
    QCOMPARE(w->Edit_Card_Id->text(), QString());
    // No answer is queued, and a question without one counts as No, so the window has to stay open
    // with its line.
    Press_Key(w->Edit_Barcode, Qt::Key_Escape);  // an open sale: asked, answered No
    QCOMPARE(m_f->prompts.questions, QStringList{QStringLiteral("有商品正在销售，确认要关闭当前窗口吗？")});
    QVERIFY(w->isVisible());
    m_f->prompts.questionAnswers = {true};
    Press_Key(w->Edit_Barcode, Qt::Key_Escape);
    // The window goes away through the event loop and not within the key press, so the check waits
    // for it. From here on w points to a deleted window.
    QTRY_VERIFY(!m_f->window);
}

// Pairs each command key with the object name of its button. The test finds the button by that
// name, so renaming a button in the window means changing its row here.
void SalesWindowTest::functionKeysClickVisibleButtonsOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::newRow("End") << int(Qt::Key_End) << "BitBtn_Payment";
    QTest::newRow("Insert") << int(Qt::Key_Insert) << "BitBtn_Edit_Items";
    QTest::newRow("F3") << int(Qt::Key_F3) << "BitBtn_Shipping_Items";
    QTest::newRow("F4") << int(Qt::Key_F4) << "BitBtn_Empty_Items";
    QTest::newRow("F5") << int(Qt::Key_F5) << "BitBtn_New_Members";
    QTest::newRow("F6") << int(Qt::Key_F6) << "BitBtn_No_Barcode_Sales";
    QTest::newRow("F7") << int(Qt::Key_F7) << "BitBtn_Hold_Order";
    QTest::newRow("F8") << int(Qt::Key_F8) << "BitBtn_Unhold_Order";
    QTest::newRow("F9") << int(Qt::Key_F9) << "BitBtn_Return_Exchange_Items";
    QTest::newRow("F10") << int(Qt::Key_F10) << "BitBtn_Open_Cash_Drawer";
    QTest::newRow("F11") << int(Qt::Key_F11) << "BitBtn_Relogin";
    QTest::newRow("F12") << int(Qt::Key_F12) << "BitBtn_Lock_System";
}

void SalesWindowTest::functionKeysClickVisibleButtonsOnce() {
    QFETCH(int, key);
    QFETCH(QString, button);
    m_f->setUpStation();
    Tform_sales* w = m_f->open();
    auto* b = w->findChild<QPushButton*>(button);
    QVERIFY(b);
    QSignalSpy clicked(b, &QPushButton::clicked);
    // Must exist before the first key press: a modal dialog holds the press until it is closed,
    // and without something to answer it the test would hang.
    const ModalAnswerer answerer;  // the lock, drawer and login dialogs of F10 to F12
    Press_Key(w->Edit_Barcode, Qt::Key(key));
    QCOMPARE(clicked.count(), 1);
    // QAbstractButton::click() does nothing on a disabled button, so a key handler that relied on
    // it alone would fail this step. The button stays disabled to the end of the test; only its
    // visibility changes after this.
    b->setEnabled(false);  // a visible but disabled button is clicked all the same
    Press_Key(w->Edit_Barcode, Qt::Key(key));
    QCOMPARE(clicked.count(), 2);
    b->hide();  // a hidden button never is
    Press_Key(w->Edit_Barcode, Qt::Key(key));
    QCOMPARE(clicked.count(), 2);
    // From another box the key acts the same.
    b->show();
    w->Edit_Card_Id->setFocus();
    Press_Key(w->Edit_Card_Id, Qt::Key(key));
    // The count goes from 2 to 3, not 4: the card box and the window must not both act on the same
    // key press.
    QCOMPARE(clicked.count(), 3);
}

// A key whose command asks a question runs once, whatever the dialog does to the focus.
void SalesWindowTest::keysActOnceAroundADialog() {
    m_f->setUpStation();
    m_f->addItem(1, QStringLiteral("111"), QStringLiteral("牙刷"));
    Tform_sales* w = m_f->open();
    m_f->scan(QStringLiteral("111"));
    // Adds to the line of the first scan, so the sale has a single line with quantity 2 and one
    // confirmed Delete empties it.
    m_f->scan(QStringLiteral("111"));
    QSignalSpy emptied(w->BitBtn_Empty_Items, &QPushButton::clicked);
    Press_Key(w->Edit_Barcode, Qt::Key_Delete);
    // Comparing the whole list and not just its last entry proves that the question came once. A
    // key handled by both the box and the window would have asked twice.
    QCOMPARE(m_f->prompts.questions, QStringList{QStringLiteral("确认删除 ？")});
    QCOMPARE(w->engine().lines().count(), 1);  // answered No
    m_f->prompts.questionAnswers = {true};
    // The grid receives keys by itself, so Delete is tried from there as well. This time a Yes is
    // queued, and the line goes after exactly one more question.
    w->DBGrid_Sales->setFocus();
    Press_Key(w->DBGrid_Sales, Qt::Key_Delete);
    QCOMPARE(m_f->prompts.questions.size(), 2);
    QCOMPARE(w->engine().lines().count(), 0);
    QCOMPARE(w->Edit_Total->text(), u"0.00");
    // The sale is already empty at this point; only the number of clicks matters here.
    Press_Key(w->Edit_Barcode, Qt::Key_F4);
    QCOMPARE(emptied.count(), 1);
}

// These keys need more than a click count: they may move the focus, click a button or open a
// window, and each row fills only the columns that apply to it.
void SalesWindowTest::otherKeysOfTheTableActOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("control");     // where the key is pressed
    QTest::addColumn<QString>("button");      // clicked once; empty: none
    QTest::addColumn<QString>("focusAfter");  // empty: not looked at
    QTest::addColumn<QStringList>("opened");  // windows and dialogs opened, once each
    QTest::newRow("F1 from the card box") << int(Qt::Key_F1) << "Edit_Card_Id"
                                          << ""
                                          << "Edit_Barcode" << QStringList();
    QTest::newRow("F1 from the grid") << int(Qt::Key_F1) << "DBGrid_Sales"
                                      << ""
                                      << "Edit_Barcode" << QStringList();
    QTest::newRow("Home") << int(Qt::Key_Home) << "Edit_Barcode"
                          << ""
                          << "" << QStringList{u"form_home"_qs};
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << "Edit_Barcode"
                            << "BitBtn_Show_Receipt"
                            << "" << QStringList();
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << "Edit_Card_Id"
                              << ""
                              << "" << QStringList{u"form_modify_password"_qs};
}

// The keys of the table that focus a box or open a window, each pressed once from a box of the
// window: the command runs once.
void SalesWindowTest::otherKeysOfTheTableActOnce() {
    QFETCH(int, key);
    QFETCH(QString, control);
    QFETCH(QString, button);
    QFETCH(QString, focusAfter);
    QFETCH(QStringList, opened);
    m_f->setUpStation();
    QStringList embedded;
    // Registers a bare widget as the home window, so the Home key has something to open, and notes
    // each creation. The factory writes to a local list by reference, so form_home may be opened
    // only while this function runs.
    m_f->context.windows().registerWindow(QStringLiteral("form_home"), WindowRegistry::Kind::Embedded,
                                          [&embedded](AppContext&) {
                                              embedded << QStringLiteral("form_home");
                                              auto* home = new QWidget;
                                              home->setObjectName(QStringLiteral("form_home"));
                                              return home;
                                          });
    Tform_sales* w = m_f->open();
    int clicks = 0;
    // Rows without a button leave the count at 0, which the comparison after the key press then
    // expects.
    if (!button.isEmpty())
        connect(w->findChild<QPushButton*>(button), &QPushButton::clicked, w, [&clicks] { ++clicks; });
    auto* target = w->findChild<QWidget*>(control);
    QVERIFY(target);
    const ModalAnswerer answerer;
    Press_Key(target, Qt::Key(key));
    QCOMPARE(clicks, button.isEmpty() ? 0 : 1);
    // Embedded windows are noted by the factory and dialogs by the answerer, so the two lists
    // together name whatever opened. For PageDown this is an empty list plus form_modify_password.
    // A command that ran twice would show its window twice and fail.
    QCOMPARE(embedded + answerer.shown, opened);
    if (!focusAfter.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    // None of these command keys may leave a character behind, or it would become part of the next
    // barcode.
    QCOMPARE(w->Edit_Barcode->text(), QString());
    // The factory gives the home widget no parent, so the test deletes it by its name.
    delete m_f->context.windows().find(QStringLiteral("form_home"));
}

void SalesWindowTest::commandCharactersOfTheEmptyBox() {
    m_f->setUpStation();
    Tform_sales* w = m_f->open();
    // The command characters act through the window's menu items, so a spy on each action counts
    // how often its command ran.
    QSignalSpy add(w->menuItem(QStringLiteral("MenuItem_Quantity_Add")), &QAction::triggered);
    QSignalSpy rate(w->menuItem(QStringLiteral("MenuItem_Edit_Discount_Rate")), &QAction::triggered);
    QSignalSpy reduce(w->menuItem(QStringLiteral("MenuItem_Quantity_Reduce")), &QAction::triggered);
    Type_Keys(w->Edit_Barcode, QStringLiteral("+"));
    Type_Keys(w->Edit_Barcode, QStringLiteral("/"));
    QCOMPARE(add.count(), 1);
    QCOMPARE(rate.count(), 1);
    QCOMPARE(w->Edit_Barcode->text(), QString());  // the character is removed again
    // A slash after other text is an ordinary character: the rate command stays at one run and
    // "12/" remains in the box. Only a character typed into an empty box is a command.
    Type_Keys(w->Edit_Barcode, QStringLiteral("12/"));
    QCOMPARE(rate.count(), 1);
    QCOMPARE(w->Edit_Barcode->text(), u"12/");
    // On the grid: Shift+minus lowers, the plain minus does nothing.
    w->DBGrid_Sales->setFocus();
    Press_Key(w->DBGrid_Sales, '-');
    QCOMPARE(reduce.count(), 0);
    // With Shift held, the minus key arrives as an underscore, so the test sends that character
    // together with the modifier.
    Press_Key(w->DBGrid_Sales, '_', Qt::ShiftModifier);
    QCOMPARE(reduce.count(), 1);
}

void SalesWindowTest::incrementalListForTypedTextOnly() {
    m_f->setUpStation();
    m_f->addItem(57, QStringLiteral("690570"), QStringLiteral("牛奶"), 3.5, 2, 10, QStringLiteral("盒"),
                 QStringLiteral("250ml"));
    m_f->addItem(58, QStringLiteral("690571"), QStringLiteral("Milk powder"), 50, 30, 10,
                 QStringLiteral("罐"));
    Tform_sales* w = m_f->open();
    // The search works on an index that has to be ready first; typing earlier could find no
    // matches and make the test depend on timing.
    w->lineEntry().itemSearch().waitForIndex();
    // The last argument tells typing by hand (true) from the fast input of a scanner (false). Only
    // typed text may open the list, because a scan is complete by itself and ends with Enter.
    SalesFixture::type(w->Edit_Barcode, QStringLiteral("6905"), true);
    QVERIFY(w->ListBox_Barcodes->isVisible());
    QCOMPARE(w->ListBox_Barcodes->count(), 2);
    // The id is padded to four places and the parts are set apart by two spaces. Item 58 has no
    // specification, and its entry below leaves that part out instead of showing a gap.
    QCOMPARE(w->ListBox_Barcodes->item(0)->text(), u"  57 < 690570  牛奶  盒  250ml  3.50 >");
    QCOMPARE(w->ListBox_Barcodes->item(1)->text(), u"  58 < 690571  Milk powder  罐  50.00 >");
    // The first Down selects the first entry and the second moves on to item 58, so the Enter that
    // follows must take the selection and not the typed "6905".
    Press_Key(w->Edit_Barcode, Qt::Key_Down);
    Press_Key(w->Edit_Barcode, Qt::Key_Down);
    Press_Key(w->Edit_Barcode, Qt::Key_Return);  // the selected entry is entered by its id
    QVERIFY(!w->ListBox_Barcodes->isVisible());
    QCOMPARE(w->engine().lines().count(), 1);
    QCOMPARE(w->engine().lines().at(0).ID1, u"58");

    SalesFixture::type(w->Edit_Barcode, QStringLiteral("MILK"), true);  // case ignored
    // Only item 58 has "Milk" in its name; item 57 is called 牛奶 and does not match.
    QCOMPARE(w->ListBox_Barcodes->count(), 1);
    w->Edit_Barcode->clear();
    SalesFixture::type(w->Edit_Barcode, QStringLiteral("690570"), false);  // a scanner: no list
    QVERIFY(!w->ListBox_Barcodes->isVisible());
    Press_Key(w->Edit_Barcode, Qt::Key_Return);
    QCOMPARE(w->engine().lines().count(), 2);

    // An item added elsewhere shows at once (the change log), without reloading the list.
    m_f->addItem(90, QStringLiteral("999"), QStringLiteral("新到牛奶"));
    SalesFixture::type(w->Edit_Barcode, QStringLiteral("牛奶"), true);
    QCOMPARE(w->ListBox_Barcodes->count(), 2);
    // Item 57 also contains 牛奶 and comes first, so the item added just now is the second entry.
    QCOMPARE(w->ListBox_Barcodes->item(1)->text().left(4), u"  90");
}

void SalesWindowTest::gridColumnsAndRowNumbers() {
    m_f->setUpStation();
    for (qint64 id : {1, 2, 3})
        m_f->addItem(id, QString::number(100 + id), QStringLiteral("商品%1").arg(id));
    Tform_sales* w = m_f->open();
    for (const char* code : {"101", "102", "103"})
        m_f->scan(QString::fromLatin1(code));
    // The column widths depend on the room in the viewport, so it is fixed at 1000 pixels to get
    // the same numbers on any screen, and the layout is then worked out again explicitly.
    w->DBGrid_Sales->viewport()->setFixedWidth(1000);
    w->Layout_Sales_Grid_Columns();
    // The eleven widths add up to 978, which fits the 1000 pixels set above without a horizontal
    // scroll bar.
    const int widths[] = {50, 150, 250, 80, 80, 60, 60, 60, 60, 60, 68};
    for (int c = 0; c < 11; ++c)
        QCOMPARE(w->DBGrid_Sales->columnWidth(c), widths[c]);
    QCOMPARE(w->DBGrid_Sales->model()->headerData(10, Qt::Horizontal).toString(), u"库存");
    w->engine().lines().setCurrent(1);
    // click() does not move the focus as a mouse click would, so the focus is set by hand to match
    // what happens at the till.
    w->BitBtn_Delete_Item->setFocus();
    m_f->prompts.questionAnswers = {true};
    w->BitBtn_Delete_Item->click();
    // Deleting the second of three rows moves item 3 up. Its row number becomes 2, so the numbers
    // follow the position in the grid and do not stay with a line.
    QCOMPARE(cell(w, 1, 0), u"2");
    QCOMPARE(cell(w, 1, 2), u"商品3");
    // The callback changes the quantity alone and does not use the recompute object it is handed.
    // A line with quantity 0 then has its name drawn in red.
    w->engine().updateLine(0, [](SaleLine& l, const LineRecompute&) { l.SHU_LIANG = 0; });
    QCOMPARE(w->DBGrid_Sales->model()->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

void SalesWindowTest::paidSaleIsNotDeleted() {
    m_f->setUpStation();
    m_f->addItem(1, QStringLiteral("111"), QStringLiteral("牙刷"));
    Tform_sales* w = m_f->open();
    m_f->scan(QStringLiteral("111"));
    // Puts the sale in the state it has after payment without going through the payment window.
    // The line is still in the engine, but the grid is disabled and Sale_Has_Lines turns false.
    w->engine().setLocked(true);
    QVERIFY(!w->DBGrid_Sales->isEnabled());
    QVERIFY(!w->Sale_Has_Lines);
    w->BitBtn_Delete_Item->click();
    QCOMPARE(m_f->prompts.messages,
             QStringList{QStringLiteral("销售单已结账和锁定，不能删除。要开始，请重新扫描或清空(F4)。")});
    m_f->scan(QStringLiteral("111"));  // the next scan starts a new sale
    QVERIFY(!w->engine().locked());
    QCOMPARE(w->engine().lines().count(), 1);
    // Had the scan been added to the paid sale, the quantity would be 2. A single line with
    // quantity 1 shows that the old line was dropped first.
    QCOMPARE(w->engine().lines().at(0).SHU_LIANG, 1.0);
}

void SalesWindowTest::tillBoxKeepsFileAndLines() {
    m_f->setUpStation();
    m_f->addItem(1, QStringLiteral("111"), QStringLiteral("牙刷"));
    Tform_sales* w = m_f->open();
    m_f->scan(QStringLiteral("111"));
    const QString file = m_f->t.paths().path(QStringLiteral("Privates\\cashier_id.ini"));
    w->Edit_Cashier_ID->clear();
    w->Edit_Cashier_ID->setFocus();
    Type_Keys(w->Edit_Cashier_ID, QStringLiteral("1"));
    // The file follows each typed character, while the sale lines and the setting are checked only
    // once the box has lost the focus.
    QCOMPARE(IniFile(file).readString(QStringLiteral("Cashier"), QStringLiteral("ID")), u"1");
    Type_Keys(w->Edit_Cashier_ID, QStringLiteral("2 "));
    QCOMPARE(IniFile(file).readString(QStringLiteral("Cashier"), QStringLiteral("ID")), u"12");
    // The file already says 12, but the line keeps the till number it was entered with until the
    // focus leaves the box.
    QCOMPARE(w->engine().lines().at(0).SHOU_YIN_TAI, u"01");
    w->Edit_Barcode->setFocus();  // leaving the box stamps every line
    QCOMPARE(w->engine().lines().at(0).SHOU_YIN_TAI, u"12");
    QCOMPARE(m_f->context.settings().Cashier_Id, u"12");
    // The box keeps the trailing space as typed; the file, the lines and the setting hold the
    // trimmed number.
    QCOMPARE(w->Edit_Cashier_ID->text(), u"12 ");
    QCOMPARE(w->StatusPanel[2]->text(), u"操作员：admin");
}

void SalesWindowTest::keyListFromFiles() {
    m_f->setUpStation();
    // Written before the window opens, because the window takes its list from the station folder
    // as it opens. The CRLF line ends come back as plain newlines in the text box.
    QFile keys(m_f->t.paths().path(QStringLiteral("key.txt")));
    QVERIFY(keys.open(QIODevice::WriteOnly));
    keys.write("F1 条码\r\nF4 清空\r\n");
    keys.close();
    Tform_sales* w = m_f->open();
    QCOMPARE(w->Memo_Keys->toPlainText(), u"F1 条码\nF4 清空\n");
    QVERIFY(!w->Memo_Keys->isHidden());
    Press_Key(w->Edit_Barcode, Qt::Key_H, Qt::AltModifier | Qt::ShiftModifier);  // not exactly Alt
    QVERIFY(!w->Memo_Keys->isHidden());
    // Alt+H switches the list and moves the focus with it: hiding puts it back in the barcode box,
    // showing puts it in the list, and Enter in the list returns to the barcode box. Scans would
    // otherwise go to the wrong control.
    Press_Key(w->Edit_Barcode, Qt::Key_H, Qt::AltModifier);
    QVERIFY(w->Memo_Keys->isHidden());
    QCOMPARE(QApplication::focusWidget(), w->Edit_Barcode);
    Press_Key(w->Edit_Barcode, Qt::Key_H, Qt::AltModifier);
    QVERIFY(!w->Memo_Keys->isHidden());
    QCOMPARE(QApplication::focusWidget(), w->Memo_Keys);
    Press_Key(w->Memo_Keys, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->Edit_Barcode);
    w->menuItem(QStringLiteral("MenuItem_Hide_Key_List"))->trigger();
    w->close();
    QTRY_VERIFY(!m_f->window);
    const IniFile ini(m_f->t.paths().path(QStringLiteral("Privates\\showkeylist.ini")));
    // The default passed here is true, so false can only come from a value that was really stored.
    // The width below works the same way with a default of 0.
    QVERIFY(!ini.readBool(QStringLiteral("set"), QStringLiteral("show"), true));
    QVERIFY(ini.readInteger(QStringLiteral("set"), QStringLiteral("width"), 0) > 0);
    // The earlier window is gone, so w is set to the new one, which must read the stored choice
    // and start with its list hidden even though key.txt is still there.
    w = m_f->open();
    QVERIFY(w->Memo_Keys->isHidden());
}

// Alt with a letter is a command (Alt+H shows or hides the key list, an underlined letter
// focuses or presses its control): none types into a box, so the scan after them reads its
// barcode.
void SalesWindowTest::altLettersTypeNothing() {
    m_f->setUpStation();
    m_f->addItem(1, QStringLiteral("6901234567892"), QStringLiteral("矿泉水"), 2.5);
    Tform_sales* w = m_f->open();
    ModalAnswerer answerer;
    // Takes name and text of every line edit in the window, including those nested in other
    // controls, so a stray letter shows up wherever it lands and the failure message names the
    // box.
    const auto texts = [w] {
        QStringList all;
        for (const QLineEdit* edit : w->findChildren<QLineEdit*>())
            all << edit->objectName() + u'=' + edit->text();
        return all;
    };
    const QStringList before = texts();
    // Settled means that no modal dialog is open and no button is still held down. The next letter
    // sent before that could go to a dialog or be swallowed by the button's flash.
    const auto settled = [w] {
        const auto buttons = w->findChildren<QAbstractButton*>();
        return !QApplication::activeModalWidget() &&
               std::none_of(buttons.cbegin(), buttons.cend(),
                            [](const QAbstractButton* b) { return b->isDown(); });
    };
    // The codes of Qt::Key_A to Qt::Key_Z equal the capital letters in ASCII, so the character
    // converts directly to a key.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // The letter before may have moved the focus to another box, so each one starts again from
        // the barcode box.
        w->Edit_Barcode->setFocus();
        Press_Key(w->Edit_Barcode, Qt::Key(letter), Qt::AltModifier);
        // An underlined button is pressed after its flash, and the dialog it opens is answered.
        QTRY_VERIFY(settled());
        // A box whose list drops down as it is entered (the price type) is left by Esc, as a
        // cashier leaves it.
        if (QApplication::activePopupWidget()) {
            Press_At_Focus(Qt::Key_Escape);
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        QVERIFY2(texts() == before,
                 qPrintable(u"Alt+"_s + QLatin1Char(letter) + u": "_s + texts().join(u", ")));
    }
    // The run pressed Alt+H exactly once, so the list that was showing is now hidden. This also
    // proves that the letters reached their commands and were not simply ignored.
    QVERIFY(w->Memo_Keys->isHidden());
    // (Alt+R, the member records, asks for a card number first.)
    m_f->prompts.messages.clear();
    w->Edit_Barcode->setFocus();
    // Sends the keys to whatever has the focus, as a real scanner does, and not to a chosen box. A
    // focus left in the wrong place would therefore make this scan fail.
    Type_At_Focus(QStringLiteral("6901234567892"));
    Press_At_Focus(Qt::Key_Return);
    QCOMPARE(w->engine().lines().count(), 1);
    QCOMPARE(w->engine().lines().at(0).TIAO_MA, u"6901234567892"_s);
    QVERIFY2(m_f->prompts.messages.isEmpty(), qPrintable(m_f->prompts.messages.join(u" | ")));
}

// The program copies its key list into a fresh station folder; a shop's own list is kept.
void SalesWindowTest::freshStationShowsTheShippedKeyList() {
    m_f->setUpStation();
    const QString file = m_f->t.paths().path(QStringLiteral("key.txt"));
    QVERIFY(!QFile::exists(file));
    QString error;
    // The returned list names the files that were copied, so it covers both what was installed and
    // that nothing was there before.
    QCOMPARE(HelpFiles::Install_Help_Files(m_f->t.paths(), &error),
             (QStringList{QStringLiteral("fguide.txt"), QStringLiteral("key.txt")}));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    Tform_sales* w = m_f->open();
    const QString shown = w->Memo_Keys->toPlainText();
    QFile shipped(HelpFiles::Shipped_Folder() + QStringLiteral("/key.txt"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    // The shipped file is read as raw bytes while the text box returns plain newlines, so the two
    // are equal only as long as the shipped file has LF line ends and is UTF-8.
    QCOMPARE(shown, QString::fromUtf8(shipped.readAll()));
    // Every function key of the window is listed.
    for (int n = 1; n <= 12; ++n)
        QVERIFY2(shown.contains(QStringLiteral("\nF%1 ").arg(n)), qPrintable(QStringLiteral("F%1").arg(n)));
    // Each key has to start its line and be followed by a space, so a mention within another
    // description does not count. For the function keys the space also keeps F1 from being found
    // in F10. A key on the very first line of the file would not match, as no newline comes before
    // it.
    for (const char* key : {"\nEnd ", "\nEsc ", "\nAlt+S ", "\nAlt+H ", "\n*  "})
        QVERIFY2(shown.contains(QString::fromLatin1(key)), key);
    QVERIFY(!w->Memo_Keys->isHidden());
    w->close();
    QTRY_VERIFY(!m_f->window);

    QVERIFY(Write_Whole_File(file, "F4 本店清空\n"));
    // An empty result means that nothing was copied: files that already exist are left alone,
    // including the shop's own list written just above.
    QVERIFY(HelpFiles::Install_Help_Files(m_f->t.paths()).isEmpty());
    QCOMPARE(m_f->open()->Memo_Keys->toPlainText(), u"F4 本店清空\n");
}

void SalesWindowTest::totalGoesToTheCustomerDisplay() {
    m_f->setUpStation();
    m_f->addItem(1, QStringLiteral("111"), QStringLiteral("牙刷"), 12.5);
    m_f->t.db().exec(QStringLiteral("UPDATE XIAN_SHI_PING_SHE_ZHI_BIAO SET QI_YONG=1"));
    QStringList frames;
    // Replaces the device call, so frames are collected and no display is needed. Mode and text
    // are joined into one string, which lets a single comparison check both and their order.
    m_f->context.devices().Send_To_Customer_Display = [&frames](const QString&, const QString& text, int mode,
                                                                int) {
        frames << QStringLiteral("%1:%2").arg(mode).arg(text);
        return true;
    };
    m_f->open();
    QVERIFY(m_f->context.settings().Display_Enabled);
    // Drops whatever was sent while the window opened, so the list holds only the frames of the
    // scan.
    frames.clear();
    m_f->scan(QStringLiteral("111"));
    QCOMPARE(frames, QStringList({QStringLiteral("-1:fff"), QStringLiteral("2:12.50")}));
    auto* payment = new QDialog;
    // The window knows the payment window by its object name. It is shown without exec(), so the
    // next scan can run while it is on screen.
    payment->setObjectName(QStringLiteral("form_payment"));
    payment->show();
    m_f->scan(QStringLiteral("111"));
    QCOMPARE(frames.size(), 2);  // nothing while the payment window shows its own amounts
    delete payment;
}

void SalesWindowTest::looksAreAppliedAndStored() {
    m_f->setUpStation();
    m_f->t.db().exec(
        QStringLiteral("INSERT INTO XIAO_SHOU_LAN_SHE_ZHI_BIAO (BEI_JING_YAN_SE, ZI_TI_DA_XIAO, "
                       "ZI_TI_YANG_SHI, HANG_HAO) VALUES (255, 14, 'fsboldfsitalic', 30)"));
    Tform_sales* w = m_f->open();
    // The stored colour 255 has red in its lowest byte, so it gives pure red; read as RRGGBB it
    // would be blue.
    QCOMPARE(w->DBGrid_Sales->palette().color(QPalette::Base), QColor(Qt::red));
    QCOMPARE(w->DBGrid_Sales->font().pointSize(), 14);
    // The style is a single text with the style names run together, and both of them must take
    // effect.
    QVERIFY(w->DBGrid_Sales->font().bold() && w->DBGrid_Sales->font().italic());
    QCOMPARE(w->DBGrid_Sales->verticalHeader()->defaultSectionSize(), 30);

    m_f->prompts.questionAnswers = {true};
    w->menuItem(QStringLiteral("MenuItem_DBGridSales_Default"))->trigger();
    // Confirming the question resets the row height from 30 to 18 at once, without opening the
    // window again.
    QCOMPARE(w->DBGrid_Sales->verticalHeader()->defaultSectionSize(), 18);
    const auto row = m_f->t.db().rows(QStringLiteral(
        "SELECT ZI_TI_MING_CHENG, ZI_TI_DA_XIAO, HANG_HAO, BEI_JING_YAN_SE FROM XIAO_SHOU_LAN_SHE_ZHI_BIAO"));
    // One row remains, so the defaults took the place of the seeded row and were not added beside
    // it.
    QCOMPARE(row.size(), 1);
    QCOMPARE(row[0][0].toString(), u"default");
    QCOMPARE(row[0][1].toInt(), 0);
    QCOMPARE(row[0][2].toInt(), 18);
    QCOMPARE(row[0][3].toInt(), -2147483643);

    w->menuItem(QStringLiteral("MenuItem_Align_Right"))->trigger();
    QCOMPARE(
        m_f->t.db().scalar(QStringLiteral("SELECT DUI_QI_FANG_SHI FROM DIAN_BIAO_SHE_ZHI_BIAO")).toString(),
        u"right");
    w->menuItem(QStringLiteral("MenuItem_Hide_Title1"))->trigger();
    QVERIFY(w->Panel_Company_Name->isHidden());
    QVERIFY(!IniFile(m_f->t.paths().path(QStringLiteral("Privates\\panelshow.ini")))
                 .readBool(QStringLiteral("set"), QStringLiteral("Panel_Company_Name"), true));

    // Another employee is refused and nothing changes.
    m_f->t.db().exec(
        QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING, ZHUANG_TAI) "
                       "VALUES (99, 'c1', '收银员', 1)"));
    // Only the session's user code changes while the same window stays open, so the permission has
    // to be checked when a menu item is used and not once at the opening.
    m_f->context.session().Current_User_Code = QStringLiteral("c1");
    w->menuItem(QStringLiteral("MenuItem_Align_Left"))->trigger();
    w->menuItem(QStringLiteral("MenuItem_DBGridSales_BackColor"))->trigger();
    QCOMPARE(m_f->prompts.messages,
             QStringList({QStringLiteral("当前用户无权限，请用管理员账号登陆修改。"),
                          QStringLiteral("当前用户无权限，请用管理员账号admin登陆修改。")}));
    // The refused Align_Left left the stored value from the admin's earlier Align_Right untouched.
    QCOMPARE(
        m_f->t.db().scalar(QStringLiteral("SELECT DUI_QI_FANG_SHI FROM DIAN_BIAO_SHE_ZHI_BIAO")).toString(),
        u"right");
}

void SalesWindowTest::locksKeepBoxesBetweenSales() {
    m_f->setUpStation();
    Tform_sales* w = m_f->open();
    w->ComboBox_Price_Type->setCurrentIndex(1);
    w->ComboBox_Salesman->setEditText(QStringLiteral("admin"));
    // Locks the price type only. The salesman box is filled but left unlocked, so emptying the
    // sale shows both outcomes side by side.
    w->menuItem(QStringLiteral("MenuItem_Lock_Price_Type"))->trigger();
    QVERIFY(!w->ComboBox_Price_Type->isEnabled());
    w->BitBtn_Empty_Items->click();
    QCOMPARE(w->ComboBox_Price_Type->currentIndex(), 1);
    QVERIFY(!w->ComboBox_Price_Type->isEnabled());
    QCOMPARE(w->ComboBox_Salesman->currentText(), QString());  // not locked: cleared
    // The same menu item also releases the lock, and the next emptying then sets the price type
    // back to its first entry.
    w->menuItem(QStringLiteral("MenuItem_Lock_Price_Type"))->trigger();
    QVERIFY(w->ComboBox_Price_Type->isEnabled());
    w->BitBtn_Empty_Items->click();
    QCOMPARE(w->ComboBox_Price_Type->currentIndex(), 0);
}

void SalesWindowTest::f2MovesTheTextToTheCardBox() {
    m_f->setUpStation();
    // Gives the typed number a member to find, so the search started by F2 has a match.
    m_f->t.db().exec(
        QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, ZHE_KOU_LV) VALUES (1, '80000001', 0)"));
    Tform_sales* w = m_f->open();
    QSignalSpy find(w->BitBtn_Find_Member, &QPushButton::clicked);
    Press_Key(w->Edit_Barcode, Qt::Key_F2);  // nothing typed: only the focus moves
    QCOMPARE(QApplication::focusWidget(), w->Edit_Card_Id);
    QCOMPARE(find.count(), 0);
    w->Edit_Barcode->setFocus();
    // With text in the barcode box, F2 does three things: it moves the text to the card box,
    // empties the barcode box and clicks the search button once.
    Type_Keys(w->Edit_Barcode, QStringLiteral("80000001"));
    Press_Key(w->Edit_Barcode, Qt::Key_F2);
    QCOMPARE(w->Edit_Barcode->text(), QString());
    QCOMPARE(w->Edit_Card_Id->text(), u"80000001");
    QCOMPARE(find.count(), 1);
}

// Under the second discount type a rate box left blank or with no number means no discount;
// a text that is no number is refused, back in the box.
void SalesWindowTest::unreadableRateGivesNothingAway() {
    m_f->setUpStation();
    m_f->t.db().exec(QStringLiteral("UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET ZHE_KOU_LEI_XING=1"));
    m_f->addItem(1, QStringLiteral("111"), QStringLiteral("牙刷"), 8);
    Tform_sales* w = m_f->open();
    QCOMPARE(w->Edit_Discount_Rate->text(), u"100.00");
    w->Edit_Discount_Rate->setFocus();
    w->Edit_Discount_Rate->setText(QStringLiteral("abc"));
    // The rate is checked when its box loses the focus, so setting the text alone brings no
    // message; moving to the barcode box does.
    w->Edit_Barcode->setFocus();
    QCOMPARE(m_f->prompts.messages, QStringList{QStringLiteral("请输入正确的折扣率。")});
    QCOMPARE(w->Edit_Discount_Rate->text(), u"100.00");
    // The focus may come back only after pending events have run, so the comparison is repeated
    // until it holds.
    QTRY_COMPARE(QApplication::focusWidget(), w->Edit_Discount_Rate);
    w->Edit_Discount_Rate->setText(QString());
    m_f->scan(QStringLiteral("111"));
    QCOMPARE(w->Edit_Discount_Rate->text(), u"100.00");
    // A blank rate counts as 100 percent, so the total is the full price of 8.00. Taken as 0 it
    // would have given the item away for 0.00.
    QCOMPARE(w->Edit_Total->text(), u"8.00");
}

void SalesWindowTest::refusedLineIsReported() {
    m_f->setUpStation();
    m_f->t.db().exec(QStringLiteral("UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET FU_SHU_XIAO_SHOU=0"));
    // The last argument is a stock of 1. The first scan brings it down to 0, which is still
    // allowed; the second would make it -1 and is refused, because the setting above switches off
    // sales below zero.
    m_f->addItem(1, QStringLiteral("111"), QStringLiteral("最后一件"), 10, 2, 1);
    m_f->t.db().exec(
        QStringLiteral("INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, SHOU_YIN_TAI) VALUES (1, 57, '01')"));
    Tform_sales* w = m_f->open();
    QCOMPARE(w->Edit_Receipt_Id->text(), u"57");  // the till's last receipt
    m_f->scan(QStringLiteral("111"));
    m_f->scan(QStringLiteral("111"));  // the stock would drop below 0
    QCOMPARE(m_f->prompts.messages, QStringList{QStringLiteral("当前商品库存为负数，不能销售!")});
    QCOMPARE(w->engine().lines().at(0).SHU_LIANG, 1.0);
    // The box is emptied even though the scan was refused, so the next barcode does not join the
    // old one.
    QCOMPARE(w->Edit_Barcode->text(), QString());
    QCOMPARE(w->Edit_Total->text(), u"10.00");
}

void SalesWindowTest::screenshots() {
    // The pictures are made only on request: without the variable the test counts as skipped and
    // not as failed.
    const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("POS_SCREENSHOT_DIR names no folder");
    m_f->setUpStation();
    m_f->addItem(1, QStringLiteral("6901234567892"), QStringLiteral("农夫山泉饮用天然水"), 2, 1, 120,
                 QStringLiteral("瓶"), QStringLiteral("550ml"));
    m_f->addItem(2, QStringLiteral("6920202888883"), QStringLiteral("康师傅红烧牛肉面"), 4.5, 3, 48,
                 QStringLiteral("袋"), QStringLiteral("105g"));
    m_f->addItem(3, QStringLiteral("6903148042441"), QStringLiteral("伊利纯牛奶"), 3.5, 2.4, 36,
                 QStringLiteral("盒"), QStringLiteral("250ml"));
    m_f->addItem(4, QStringLiteral("6954767412573"), QStringLiteral("得力中性笔"), 1.5, 0.8, 200,
                 QStringLiteral("支"), QStringLiteral("0.5mm"));
    // Installed before the windows open, so the key list is part of the pictures.
    HelpFiles::Install_Help_Files(m_f->t.paths());
    for (const auto& [w, h] : {std::pair{1366, 768}, std::pair{800, 600}}) {
        // The window as the cashier sees it: embedded in the main window.
        Tform_main main(m_f->context);
        main.resize(w, h);
        main.show();
        Tform_sales* win = m_f->open(w, h);
        // A parent proves that the window was embedded in the main window; opened on its own, it
        // would be missing from the picture of the main window.
        QVERIFY(win && win->parentWidget());
        for (const char* code :
             {"6901234567892", "6920202888883", "6903148042441", "6901234567892", "6954767412573"})
            m_f->scan(QString::fromLatin1(code));
        // Lets pending layout work finish, so the size check and the picture show the final state.
        QApplication::processEvents();
        QVERIFY2(main.width() <= w && main.height() <= h, "the main window grew past the screen");
        main.grab().save(dir + QStringLiteral("/sales_%1x%2.png").arg(w).arg(h));
        // All four barcodes start with 69, so the typed text opens a list with every item for the
        // second picture.
        SalesFixture::type(win->Edit_Barcode, QStringLiteral("69"), true);
        main.grab().save(dir + QStringLiteral("/sales_list_%1x%2.png").arg(w).arg(h));
        // Each size starts with a new sales window, and this one goes while its main window still
        // exists.
        delete m_f->window;
    }
}

// At 800 x 600 the total box is narrow: a refund's minus sign and a large total's first digits
// are shown, the font made smaller as far as needed, and back to full size for a short total.
void SalesWindowTest::totalShownWholeInANarrowWindow() {
    m_f->setUpStation();
    m_f->addItem(1, QStringLiteral("6901234567892"), QStringLiteral("电视机"), 9999.99, 5000, 10);
    m_f->addItem(2, QStringLiteral("6920202888883"), QStringLiteral("面包"), 6, 3, 10);
    // The main window is a local variable and takes the embedded sales window with it when the
    // test ends; cleanup then finds the fixture's pointer empty.
    Tform_main main(m_f->context);
    main.resize(800, 600);
    main.show();
    Tform_sales* win = m_f->open(800, 600);
    QVERIFY(win);
    QLineEdit* total = win->Edit_Total;
    // Measures the text in the font in use against the inner width of the box. The comparison is
    // strict, so a text that fills the box exactly counts as cut off.
    const auto shownWhole = [total] {
        const int room = total->contentsRect().width();
        return QFontMetrics(total->font()).horizontalAdvance(total->text()) < room;
    };
    m_f->scan(QStringLiteral("6920202888883"));
    QCOMPARE(total->text(), u"6.00"_s);
    // 22 points is the full size, used as long as the text fits, as the short 6.00 does.
    QCOMPARE(total->font().pointSize(), 22);
    for (int i = 0; i < 3; ++i)
        m_f->scan(QStringLiteral("6901234567892"));
    // 6.00 + 3 x 9999.99 = 30005.97, long enough to need a smaller font in this width.
    QCOMPARE(total->text(), u"30005.97"_s);
    QVERIFY2(shownWhole(),
             qPrintable(u"%1 at %2 points"_s.arg(total->text()).arg(total->font().pointSize())));
    QVERIFY(total->font().pointSize() < 22);
    Press_Key(win->Edit_Barcode, Qt::Key_F4);  // 清空本单
    QTRY_COMPARE(total->text(), u"0.00"_s);
    // The size has to be worked out again from the full size for each total; shrinking from the
    // current size alone would leave the short 0.00 small.
    QCOMPARE(total->font().pointSize(), 22);
}

// The Q_OBJECT classes are declared in this source file and not in a header, so the generated moc
// code has to be included below them or the program will not link.
QTEST_MAIN(SalesWindowTest)
#include "sales_window_test.moc"
