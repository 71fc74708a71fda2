// The sales window's commands around the sale: payment command, held and recalled sales, the
// new sale, the shipping menu and delivery note, the session commands, help lines, closing, and
// a grid a cashier can read at 800 x 600.
#include "SalesFixture.h"
#include "core/logic/ProductTexts.h"
#include "core/logic/Rights.h"
#include "core/report/DefaultReports.h"
#include "core/report/Report.h"
#include "core/windows/Tform_main.h"
#include "sales/engine/HeldOrder.h"
#include "sales/engine/SalePayment.h"
#include "sales/windows/SaleDocument.h"
#include "sales/windows/ShippingCommands.h"
#include "support/PdfTools.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The held-order window: records the names it was given and, when asked to, hands the lines of
// one held order back to the sale.
class FakeHeldOrders : public QDialog, public HeldOrderPicker {
    Q_OBJECT
    Q_INTERFACES(SaleDialog HeldOrderPicker)
public:
    // Static because the window registry's factory builds the dialog and the tests hold no pointer
    // to it; init clears these records, as they outlive one test's fixture.
    static inline QStringList names;
    static inline QString caption;
    static inline QString recallFile;  // the file handed back on exec; none when empty
    static inline bool recalled = false;
    void setTarget(SaleDocument& sale) override { m_sale = &sale; }
    void setOrderNames(const QStringList& list) override { names = list; }
    // Returns at once without showing a window or running an event loop. The caption is read here,
    // so whatever title the sale gives the dialog must be set before exec.
    int exec() override {
        caption = windowTitle();
        if (!recallFile.isEmpty()) {
            const HeldOrder order = Read_Held_Order(recallFile);
            // True when the file was read and the sale refused none of its lines. An unreadable
            // order stops at ok(), so nothing from it reaches the sale, and recalled then ends up
            // false.
            recalled = order.ok() && m_sale->recallHeldLines(order.lines, Held_Sale(order)).isEmpty();
        }
        return QDialog::Accepted;
    }
    // Borrowed, not owned. It must be set through setTarget before exec runs with a recallFile,
    // since exec calls the sale through it.
    SaleDocument* m_sale = nullptr;
};

// A sale dialog that only records that it was shown, with its caption.
class FakeDialog : public QDialog, public ShippingDialog {
    Q_OBJECT
    Q_INTERFACES(SaleDialog ShippingDialog)
public:
    // Keeps the order of calls: a start call adds "new" or "file" and exec then adds the caption.
    // Opening stored delivery data therefore reads "file", "送货信息"; a dialog with no start call
    // leaves its caption alone.
    static inline QStringList shown;
    void setTarget(SaleDocument&) override {}
    void startNew() override { shown << u"new"_s; }
    void startFromFile() override { shown << u"file"_s; }
    int exec() override {
        shown << windowTitle();
        return QDialog::Accepted;
    }
};

// Compares two sales line by line in the same order and stops at the first difference, logging the
// field's name and both values so that a failing test tells which figure changed.
bool sameLines(const QVector<SaleLine>& a, const QVector<SaleLine>& b) {
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // Starts at 1, so field 0 is left out: two lines that differ there alone still count as
        // the same.
        for (int field = 1; field < SaleLineFields::Count; ++field) {
            if (a[i].value(field) != b[i].value(field)) {
                qWarning() << SaleLineFields::name(field) << a[i].value(field) << b[i].value(field);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Drives the sales window by key presses, button clicks and menu actions, with the prompts'
// answers scripted beforehand. Qt Test runs the private slots as tests, with init and cleanup
// around them; a slot ending in _data supplies the rows for the test of the same name.
class SaleCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void paymentRefusals();
    void paymentMovesTheRaisedTotalOntoTheCurrentLine();
    void unreadableTotalOpensNothing();
    void holdWritesTheSaleAndStartsANewOne();
    void holdNames();
    void failedHoldKeepsTheSale();
    void paidSaleIsNotHeld();
    void recallListsHeldOrdersAndTakesLinesBack();
    void refusedRecallLineStaysOut();
    void newSaleRemovesDeliveryData();
    void shippingMenu();
    void deliveryNotePrintsToPdf();
    void sessionCommandsOpenTheirDialogOnce_data();
    void sessionCommandsOpenTheirDialogOnce();
    void returnWindowNeedsItsRight();
    void helpLines();
    void statusBarAndSalesman();
    void closingResetsDisplayAndDeliveryData();
    void gridShowsWholeBarcodesAndNumbers();
    void screenshots();

private:
    Tform_sales* openWithLines();
    QString ordersFolder() const { return m_f->t.paths().path(u"orders"_s); }
    // Shared by writeShipping and the checks that the file is still there or gone, so both sides
    // speak of the same path.
    QString shippingFile() const { return m_f->t.paths().path(u"receipts\\shipping_information.ini"_s); }
    void writeShipping(const QString& name, const QString& amount);

    // Made in init and dropped in cleanup, so no sale, database row or scripted answer passes from
    // one test to the next.
    std::unique_ptr<SalesFixture> m_f;
};

void SaleCommandsTest::init() {
    // The station is set up before a test opens the window. The fakes' static records are cleared
    // here as well, because a new fixture does not reset them.
    m_f = std::make_unique<SalesFixture>();
    m_f->setUpStation();
    FakeHeldOrders::names.clear();
    FakeHeldOrders::caption.clear();
    FakeHeldOrders::recallFile.clear();
    FakeHeldOrders::recalled = false;
    FakeDialog::shown.clear();
}

void SaleCommandsTest::cleanup() {
    // The window goes first, while the context it was opened with still exists. After the closing
    // test the pointer is already null, and deleting null does nothing.
    delete m_f->window;
    m_f.reset();
}

// Two items on the sale: 2 x 5.00 toothbrushes after one cup at 3.00.
Tform_sales* SaleCommandsTest::openWithLines() {
    m_f->addItem(1, u"6901234567892"_s, u"杯子"_s, 3, 1);
    m_f->addItem(2, u"6920202888883"_s, u"牙刷"_s, 5, 2);
    Tform_sales* w = m_f->open();
    m_f->scan(u"6901234567892"_s);
    m_f->scan(u"6920202888883"_s);
    // Scanning the same barcode again raises the quantity of its line instead of adding a third.
    // The sale has two lines with the toothbrushes current, and comes to 3.00 + 2 x 5.00 = 13.00.
    m_f->scan(u"6920202888883"_s);
    return w;
}

// Writes the delivery file and nothing on the window. The summary label and the swap of the two
// shipping buttons come from setShippingSummary, which a test calls itself when it needs them. The
// amount is stored as the text given.
void SaleCommandsTest::writeShipping(const QString& name, const QString& amount) {
    QDir().mkpath(m_f->t.paths().path(u"receipts"_s));
    IniFile ini(shippingFile());
    ini.writeString(u"Shipping"_s, u"Name"_s, name);
    ini.writeString(u"Shipping"_s, u"Address"_s, u"人民路1号"_s);
    ini.writeString(u"Shipping"_s, u"Phone"_s, u"13800000000"_s);
    ini.writeString(u"Shipping"_s, u"SendCompany"_s, u"顺丰"_s);
    ini.writeString(u"Shipping"_s, u"SendPo"_s, u"SF1234"_s);
    ini.writeString(u"Shipping"_s, u"SendDate"_s, u"2026-12-12"_s);
    ini.writeString(u"Shipping"_s, u"SendAmount"_s, amount);
}

void SaleCommandsTest::paymentRefusals() {
    m_f->addItem(1, u"111"_s, u"牙刷"_s);
    Tform_sales* w = m_f->open();
    // Covers both ways into payment: the End key here with no lines, and the button further down
    // with a paid sale.
    Press_Key(w->Edit_Barcode, Qt::Key_End);
    QCOMPARE(m_f->prompts.messages, QStringList{Payment_Messages::Empty});
    m_f->scan(u"111"_s);
    w->engine().setLocked(true);  // paid and kept on screen
    // Focus is moved away first, so that finding it in the barcode box afterwards proves the
    // refusal put it there.
    w->Edit_Card_Id->setFocus();
    w->BitBtn_Payment->click();
    QCOMPARE(m_f->prompts.messages.last(), Payment_Messages::Paid);
    QVERIFY(w->Edit_Barcode->hasFocus());
    // One message for each of the two refusals, so neither was told twice.
    QCOMPARE(m_f->prompts.messages.size(), 2);
}

// End pressed with a total typed 1.00 above the lines: the current line takes it (price 5.50),
// and without a payment window nothing more happens.
void SaleCommandsTest::paymentMovesTheRaisedTotalOntoTheCurrentLine() {
    Tform_sales* w = openWithLines();
    QCOMPARE(w->Edit_Total->text(), u"13.00");
    w->Edit_Total->setFocus();
    w->Edit_Total->setText(u"14.00"_s);
    Press_Key(w->Edit_Total, Qt::Key_End);
    QVERIFY(m_f->prompts.messages.isEmpty());
    // Row 1 is the current line because it was scanned last. The typed 14.00 is 1.00 above 13.00,
    // so its amount goes from 10.00 to 11.00 and its price to 11.00 / 2 = 5.50.
    const SaleLine& l = w->engine().lines().at(1);
    QCOMPARE(l.SHU_LIANG, 2.0);
    QCOMPARE(l.SHI_SHOU_JIN_E, 11.0);
    QCOMPARE(l.SHOU_JIA, 5.5);
    // The discount turns negative because the line now sells above its retail price: 10.00 - 11.00
    // = -1.00.
    QCOMPARE(l.ZHE_KOU_JIN_E, Money::parseOrZero(u"-1.00"));
    QCOMPARE(w->engine().lines().at(0).SHI_SHOU_JIN_E, 3.0);
    QCOMPARE(w->Edit_Total->text(), u"14.00");
    QCOMPARE(w->engine().order().total, Money::fromUnits(14));
    // Pressed again: nothing left to move.
    w->BitBtn_Payment->click();
    // The lines now add up to 3.00 + 11.00 = 14.00, the same as the box, so there is no difference
    // to put on a line a second time.
    QCOMPARE(w->engine().lines().at(1).SHI_SHOU_JIN_E, 11.0);
}

void SaleCommandsTest::unreadableTotalOpensNothing() {
    Tform_sales* w = openWithLines();
    // A copy of the lines, not a reference, so it still holds the state before the payment
    // attempts when it is compared.
    const QVector<SaleLine> before = w->engine().lines().lines();
    // An empty box and a number written in Chinese characters are both refused as unreadable,
    // rather than taken as zero or converted, and the lines keep their prices.
    for (const QString& text : {u""_s, u"十三"_s}) {
        w->Edit_Total->setText(text);
        w->BitBtn_Payment->click();
        QCOMPARE(m_f->prompts.messages.last(), Payment_Messages::Unreadable_Total);
        QVERIFY(sameLines(w->engine().lines().lines(), before));
    }
}

void SaleCommandsTest::holdWritesTheSaleAndStartsANewOne() {
    Tform_sales* w = openWithLines();
    // Copied before the hold, which empties the sale; the copy is what the written file is
    // compared with.
    const QVector<SaleLine> lines = w->engine().lines().lines();
    m_f->prompts.inputAnswers = {u"张三"_s};
    Press_Key(w->Edit_Barcode, Qt::Key_F7);
    QCOMPARE(m_f->prompts.inputs, QStringList{u"请输入要挂起的单据名称："_s});
    QVERIFY(m_f->prompts.messages.isEmpty());
    QVERIFY(w->engine().lines().isEmpty());
    QCOMPARE(w->Edit_Total->text(), u"0.00");
    // The name typed becomes the file name, with .ord added, in the orders folder. Reading it back
    // with Read_Held_Order checks that a hold survives the round trip field by field.
    const HeldOrder held = Read_Held_Order(ordersFolder() + u"/张三.ord"_s);
    QVERIFY2(held.ok(), qPrintable(held.message));
    QVERIFY(sameLines(held.lines, lines));
    // An empty sale is not held: nothing is asked.
    Press_Key(w->Edit_Barcode, Qt::Key_F7);
    QCOMPARE(m_f->prompts.inputs.size(), 1);
}

// A name with a path separator is refused and asked again; an empty name takes the date and
// time; an existing name is replaced only after the cashier agrees.
void SaleCommandsTest::holdNames() {
    Tform_sales* w = openWithLines();
    // The first answer is refused and the name asked again; nullopt then cancels that second
    // prompt, which ends the hold with the sale still on screen.
    m_f->prompts.inputAnswers = {u"../a/b"_s, std::nullopt};
    w->BitBtn_Hold_Order->click();
    QCOMPARE(m_f->prompts.messages, QStringList{HeldOrders::Name_Refused});
    QCOMPARE(m_f->prompts.inputs.size(), 2);
    QCOMPARE(w->engine().lines().count(), 2);
    // Both the data folder and the orders folder are searched, because a name starting with ../
    // would otherwise be written outside the orders folder.
    QVERIFY(QDir(m_f->t.folder()).entryList({u"*.ord"_s}, QDir::Files).isEmpty());
    QVERIFY(QDir(ordersFolder()).entryList(QDir::Files).isEmpty());

    // Blanks count as an empty name, so the file is named by eight digits, an underscore and six
    // digits.
    m_f->prompts.inputAnswers = {u"  "_s};
    w->BitBtn_Hold_Order->click();
    const QStringList files = QDir(ordersFolder()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY2(QRegularExpression(u"^\\d{8}_\\d{6}\\.ord$"_s).match(files.first()).hasMatch(),
             qPrintable(files.first()));
    QVERIFY(w->engine().lines().isEmpty());

    // One line on this sale against two in the file already held: the number of lines read back
    // tells whether the file was replaced.
    m_f->scan(u"6901234567892"_s);
    // Takes off the four characters of ".ord", since the prompt expects the name without its
    // ending.
    const QString name = files.first().chopped(4);
    // The nullopt is there to cancel if the name is asked again after the No, so the sale stays
    // unheld.
    m_f->prompts.inputAnswers = {name, std::nullopt};
    m_f->prompts.questionAnswers = {false};
    w->BitBtn_Hold_Order->click();
    QCOMPARE(m_f->prompts.questions, QStringList{u"挂起的单据“%1”已经存在，要替换它吗？"_s.arg(name)});
    QCOMPARE(w->engine().lines().count(), 1);
    // Still the two lines of the first hold: answering No left the existing file untouched.
    QCOMPARE(Read_Held_Order(ordersFolder() + u'/' + files.first()).lines.size(), 2);
    m_f->prompts.inputAnswers = {name};
    m_f->prompts.questionAnswers = {true};
    w->BitBtn_Hold_Order->click();
    QVERIFY(w->engine().lines().isEmpty());
    QCOMPARE(Read_Held_Order(ordersFolder() + u'/' + files.first()).lines.size(), 1);
}

// A held order that cannot be written (a read-only orders folder) keeps the sale on screen.
void SaleCommandsTest::failedHoldKeepsTheSale() {
    Tform_sales* w = openWithLines();
    // The folder has to exist before it can be mounted over or have its permissions changed.
    QVERIFY(QDir().mkpath(ordersFolder()));
    bool mounted = false;
    if (getuid() == 0) {
        // Root writes into a folder without write permission: make it a read-only file system.
        mounted = QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"ro,size=64k"_s, u"tmpfs"_s,
                                                 ordersFolder()}) == 0;
        QVERIFY2(mounted, "a read-only file system could not be mounted");
    } else {
        // Without the write permission no file can be created in the folder, while the execute
        // permission still lets it be entered.
        QVERIFY(QFile::setPermissions(ordersFolder(), QFile::ReadOwner | QFile::ExeOwner));
    }
    m_f->prompts.inputAnswers = {u"张三"_s};
    w->BitBtn_Hold_Order->click();
    // Undone before the checks below: a failing QCOMPARE or QVERIFY returns from the test at once
    // and would leave the folder read-only or mounted.
    if (mounted)
        QProcess::execute(u"umount"_s, {ordersFolder()});
    else
        QFile::setPermissions(ordersFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // One message and no second name prompt expected; the lines and the total must be as they
    // were, so the cashier can go on selling or hold again.
    QCOMPARE(m_f->prompts.messages.size(), 1);
    QVERIFY2(m_f->prompts.messages.first().startsWith(u"挂单没有成功，本单商品仍在销售栏中。"_s),
             qPrintable(m_f->prompts.messages.first()));
    QCOMPARE(w->engine().lines().count(), 2);
    QCOMPARE(w->Edit_Total->text(), u"13.00");
    QVERIFY(!QFile::exists(ordersFolder() + u"/张三.ord"_s));
}

void SaleCommandsTest::paidSaleIsNotHeld() {
    Tform_sales* w = openWithLines();
    // Unlike payment, which tells the cashier that the sale is paid, holding a locked sale is
    // passed over silently: no name is asked and no message shown.
    w->engine().setLocked(true);
    Press_Key(w->Edit_Barcode, Qt::Key_F7);
    QVERIFY(m_f->prompts.inputs.isEmpty());
    QVERIFY(m_f->prompts.messages.isEmpty());
    QCOMPARE(w->engine().lines().count(), 2);
}

void SaleCommandsTest::recallListsHeldOrdersAndTakesLinesBack() {
    // Registers the fake under the name the sale opens for recalling, before F8 is pressed, so the
    // test runs through the window's own command.
    m_f->context.windows().registerWindow(u"form_unhold_order"_s, WindowRegistry::Kind::Dialog,
                                          [](AppContext&) -> QWidget* { return new FakeHeldOrders; });
    Tform_sales* w = openWithLines();
    const QVector<SaleLine> lines = w->engine().lines().lines();
    m_f->prompts.inputAnswers = {u"三号桌"_s};
    w->BitBtn_Hold_Order->click();
    QVERIFY(w->engine().lines().isEmpty());
    // A paid sale kept on screen is cleared before the held lines come in.
    m_f->scan(u"6901234567892"_s);
    w->engine().setLocked(true);
    // Tells the fake which file to hand back on exec. Left empty, as init sets it, the dialog
    // would open and close without touching the sale.
    FakeHeldOrders::recallFile = Held_Order_Path(m_f->t.paths(), u"三号桌"_s);
    Press_Key(w->Edit_Barcode, Qt::Key_F8);
    QCOMPARE(FakeHeldOrders::caption, u"取单");
    // The picker is given the name as the cashier typed it, without folder or ending.
    QCOMPARE(FakeHeldOrders::names, QStringList{u"三号桌"_s});
    QVERIFY(FakeHeldOrders::recalled);
    QVERIFY(!w->engine().locked());
    // Just the held lines, in their order: the cup of the paid sale is gone and the lock with it.
    // Had it stayed, there would be a third line.
    QVERIFY(sameLines(w->engine().lines().lines(), lines));
    QCOMPARE(w->Edit_Total->text(), u"13.00");
    QVERIFY(w->Sale_Has_Lines);
}

// A held line the checks refuse (below its cost) stays out of the sale and is handed back;
// the other lines come in.
void SaleCommandsTest::refusedRecallLineStaysOut() {
    Tform_sales* w = openWithLines();
    QVector<SaleLine> held = w->engine().lines().lines();
    held[1].SHOU_JIA = 0.5;  // cost 2.00
    // Empties the window's sale; held is a separate copy, so its changed price is still there to
    // be recalled.
    w->BitBtn_Empty_Items->click();
    m_f->scan(u"6901234567892"_s);
    // Calls the sale directly, without the picker. The returned vector holds the lines that were
    // refused; an empty one means the whole order came in.
    const QVector<SaleLine> refused = w->recallHeldLines(held, HeldSale{});
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().TIAO_MA, held[1].TIAO_MA);
    // The recalled cup comes in as a line of its own behind the cup just scanned, though the
    // barcode is the same; two scans of it would have shared one line.
    QCOMPARE(w->engine().lines().count(), 2);
    QCOMPARE(w->engine().lines().at(1).TIAO_MA, held[0].TIAO_MA);
    QCOMPARE(m_f->prompts.messages, QStringList{u"6920202888883商品售价低于进价，不能销售!"_s});
}

void SaleCommandsTest::newSaleRemovesDeliveryData() {
    Tform_sales* w = openWithLines();
    writeShipping(u"张三"_s, u"10.00"_s);
    w->setShippingSummary(u"张三 人民路1号"_s);
    // With a summary set, the button for a new entry gives way to the menu button. isHidden asks
    // for the widget's own state, whether or not its parents are on screen.
    QVERIFY(w->BitBtn_Shipping_Items->isHidden());
    QVERIFY(!w->BitBtn_Shipping_PopupMenu->isHidden());
    // F4 clears the delivery data along with the lines: the file, the summary and the swapped
    // buttons all go back, so the next customer's sale does not carry this one's address.
    Press_Key(w->Edit_Barcode, Qt::Key_F4);
    QVERIFY(w->engine().lines().isEmpty());
    QVERIFY(!QFile::exists(shippingFile()));
    QCOMPARE(w->Label_Shipping_Information->text(), QString());
    QVERIFY(!w->BitBtn_Shipping_Items->isHidden());
    QVERIFY(w->BitBtn_Shipping_PopupMenu->isHidden());
}

void SaleCommandsTest::shippingMenu() {
    m_f->context.windows().registerWindow(u"form_shipping_information"_s, WindowRegistry::Kind::Dialog,
                                          [](AppContext&) -> QWidget* { return new FakeDialog; });
    Tform_sales* w = openWithLines();
    QAction* edit = w->menuItem(u"MenuItem_Edit_Shipping_Information"_s);
    QAction* remove = w->menuItem(u"MenuItem_Delete_Shipping_Information"_s);
    QAction* print = w->menuItem(u"MenuItem_Print_Shipping_Information"_s);
    // Emitted by hand so the menu's entries are brought up to date without opening a popup. Print
    // depends on the delivery file; edit and delete stay enabled without it.
    emit w->PopupMenu_Shipping->aboutToShow();
    QVERIFY(!print->isEnabled());
    QVERIFY(edit->isEnabled() && remove->isEnabled());
    // Without a summary the edit command opens nothing, even with a file.
    writeShipping(u"张三"_s, u"10.00"_s);
    // Needed again: the entries are refreshed when the menu is about to show, not when the file
    // appears.
    emit w->PopupMenu_Shipping->aboutToShow();
    QVERIFY(print->isEnabled());
    edit->trigger();
    QVERIFY(FakeDialog::shown.isEmpty());
    w->setShippingSummary(u"张三 人民路1号"_s);
    edit->trigger();
    // "file" before the caption shows the dialog was told to load the stored data, not to begin a
    // new entry.
    QCOMPARE(FakeDialog::shown, (QStringList{u"file"_s, u"送货信息"_s}));
    // Delete asks nothing; the charge stays.
    w->Edit_Shipping->setFocus();
    w->Edit_Shipping->setText(u"10.00"_s);
    // Leaving the box is what brings the charge into the total: 13.00 + 10.00 = 23.00.
    w->Edit_Barcode->setFocus();
    QCOMPARE(w->Edit_Total->text(), u"23.00");
    remove->trigger();
    QVERIFY(m_f->prompts.questions.isEmpty());
    QVERIFY(!QFile::exists(shippingFile()));
    QCOMPARE(w->Label_Shipping_Information->text(), QString());
    QVERIFY(w->BitBtn_Shipping_PopupMenu->isHidden());
    QCOMPARE(w->Edit_Shipping->text(), u"10.00");
    QCOMPARE(w->Edit_Total->text(), u"23.00");
    QVERIFY(w->Edit_Barcode->hasFocus());
    // Without the file it only clears the summary.
    w->setShippingSummary(u"李四"_s);
    remove->trigger();
    QCOMPARE(w->Label_Shipping_Information->text(), QString());
    // The menu button opens the menu; the F3 button opens a new entry.
    w->BitBtn_Shipping_Items->click();
    // The first two entries came from the edit command above, so mid(2) looks at what this button
    // added.
    QCOMPARE(FakeDialog::shown.mid(2), (QStringList{u"new"_s, u"送货信息"_s}));
}

// The delivery note from reports/shipping.lrf: the stored texts, the charge as stored.
void SaleCommandsTest::deliveryNotePrintsToPdf() {
    QString error;
    // Puts the default report files in place, among them the shipping.lrf the delivery note is
    // built from.
    installDefaultReports(m_f->t.paths(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    Tform_sales* w = openWithLines();
    Report none;
    QVERIFY(!w->shipping().prepareDeliveryNote(none));  // no delivery data: nothing to print
    QVERIFY(m_f->prompts.messages.isEmpty());
    writeShipping(u"张三"_s, u"12.00"_s);
    // Deliberately different from the 12.00 in the file, so the printed charge tells which of the
    // two was used: 12.00 must be there and 15.00 must not.
    w->Edit_Shipping->setText(u"15.00"_s);
    Report note;
    QVERIFY(w->shipping().prepareDeliveryNote(note));
    const QString pdf = m_f->t.folder() + u"/shipping.pdf"_s;
    QVERIFY2(note.renderPdf(pdf, &error), qPrintable(error));
    const QString text = PdfTools::squeezed(PdfTools::pdfText(pdf));
    for (const QString& expected :
         {u"送货单"_s, u"收货人："_s, u"张三"_s, u"地址："_s, u"人民路1号"_s, u"电话："_s, u"13800000000"_s,
          u"运送公司："_s, u"顺丰"_s, u"运送单号："_s, u"SF1234"_s, u"运送日期："_s, u"2026-12-12"_s,
          u"运费："_s, u"12.00"_s, u"QQ号："_s, u"打印时间:"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u"\n"_s + text));
    QVERIFY(!text.contains(u"15.00"_s));
    // A field name still in brackets would mean the report's placeholder was not replaced by its
    // value.
    QVERIFY(!text.contains(u"[Date]"_s));
    // The delivery data is still there and the report file is not. This case is told to the
    // cashier, while missing delivery data above returns false without a message.
    QFile::remove(m_f->t.paths().path(u"reports\\shipping.lrf"_s));
    Report missing;
    QVERIFY(!w->shipping().prepareDeliveryNote(missing));
    QCOMPARE(m_f->prompts.messages, QStringList{u"找不到报表文件shipping.lrf。"_s});
}

void SaleCommandsTest::sessionCommandsOpenTheirDialogOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    // F10 and F12 lead to the same dialog, so the dialog's name cannot tell them apart; the count
    // of drawer openings does.
    QTest::newRow("F10 drawer with password")
        << int(Qt::Key_F10) << u"BitBtn_Open_Cash_Drawer"_s << u"form_lock_system"_s;
    QTest::newRow("F11 relogin") << int(Qt::Key_F11) << u"BitBtn_Relogin"_s << u"form_login"_s;
    QTest::newRow("F12 lock") << int(Qt::Key_F12) << u"BitBtn_Lock_System"_s << u"form_lock_system"_s;
}

void SaleCommandsTest::sessionCommandsOpenTheirDialogOnce() {
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    int drawers = 0;
    // Replaces the real drawer with a counter, so opening it can be checked without a device.
    m_f->context.devices().Open_Cash_Drawer = [&drawers] { ++drawers; };
    Tform_sales* w = openWithLines();
    // Has to exist before the key press: a modal dialog's exec does not return to the test until
    // something answers it.
    ModalAnswerer answerer;
    Press_Key(w->Edit_Barcode, Qt::Key(key));
    QCOMPARE(answerer.shown, QStringList{dialog});
    w->findChild<QPushButton*>(button)->click();
    QCOMPARE(answerer.shown, (QStringList{dialog, dialog}));
    // F10 opens the drawer twice, once by the key and once by the button; the other two commands
    // leave it shut.
    QCOMPARE(drawers, key == Qt::Key_F10 ? 2 : 0);
    QCOMPARE(w->engine().lines().count(), 2);
}

void SaleCommandsTest::returnWindowNeedsItsRight() {
    m_f->context.windows().registerWindow(u"form_return_exchange_item"_s, WindowRegistry::Kind::Dialog,
                                          [](AppContext&) -> QWidget* { return new FakeDialog; });
    Tform_sales* w = openWithLines();
    Press_Key(w->Edit_Barcode, Qt::Key_F9);
    QCOMPARE(FakeDialog::shown, QStringList{u"退货换货"_s});
    // The right is withdrawn while the window is open. The refusal of the next F9 shows it is
    // looked up when the command is given, not remembered from when the window opened.
    m_f->context.db().exec(u"UPDATE YUAN_GONG_BIAO SET Q_TUI_HUO_HUAN_HUO=0 WHERE DAI_MA='admin'"_s);
    Press_Key(w->Edit_Barcode, Qt::Key_F9);
    QCOMPARE(FakeDialog::shown.size(), 1);
    QCOMPARE(m_f->prompts.messages, QStringList{Rights::Refused_Text});
}

void SaleCommandsTest::helpLines() {
    Tform_sales* w = m_f->open();
    const std::pair<QWidget*, QString> lines[] = {
        {w->BitBtn_Payment, u"点击此按钮，对本次销售进行收银结账操作。快捷键：Enter/回车、End键。"_s},
        {w->BitBtn_Hold_Order, u"点击此按钮，挂起保存当前销售单。快捷键：F7。"_s},
        {w->BitBtn_Shipping_PopupMenu, u"点击此按钮，修改、打印、删除商品送货信息。"_s},
        {w->DateEdit1, u"此处选择销售日期。快捷键：Alt+D。"_s},
    };
    w->restoreHint();
    // Taken as the baseline: after the mouse leaves a control, the panel must show this text
    // again.
    const QString hint = w->StatusPanel[1]->text();
    for (const auto& [control, text] : lines) {
        // Sent straight to the control, so no real mouse is needed and even a hidden control, such
        // as the shipping menu button on a sale without delivery data, can be tested. sendEvent
        // delivers at once, so the event may live on the stack.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(control, &enter);
        QCOMPARE(w->StatusPanel[1]->text(), text);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
        QCOMPARE(w->StatusPanel[1]->text(), hint);
    }
}

// The status bar counts the lines and describes the current one; a salesman chosen in the box
// goes into every line.
void SaleCommandsTest::statusBarAndSalesman() {
    Tform_sales* w = openWithLines();
    QCOMPARE(w->StatusPanel[0]->text(), u"共计：2 项  ");
    // Describes the second line, which is current because it was scanned last; the amount is 2.00
    // x 5.00 = 10.00.
    QCOMPARE(w->StatusPanel[1]->text(),
             u"条码：6920202888883   品名：牙刷   原价：5.00   折扣：0.00   售价：5.00   "
             u"数量：2.00   金额：10.00");
    w->engine().lines().setCurrent(0);
    QVERIFY(w->StatusPanel[1]->text().startsWith(u"条码：6901234567892   品名：杯子"_s));
    const int admin = w->ComboBox_Salesman->findText(u"admin"_s);
    QVERIFY(admin >= 0);
    w->ComboBox_Salesman->setCurrentIndex(admin);
    // setCurrentIndex called from code does not emit activated, which Qt keeps for a choice made
    // by the user, so the signal is sent by hand.
    emit w->ComboBox_Salesman->activated(admin);
    for (const SaleLine& l : w->engine().lines().lines())
        QCOMPARE(l.XIAO_SHOU_YUAN, u"admin");
    w->BitBtn_Empty_Items->click();
    QCOMPARE(w->StatusPanel[0]->text(), u"共计：0 项  ");
    QCOMPARE(w->StatusPanel[1]->text(), ProductTexts::Default_Hint_Text());
    // With no lines left the amounts read 0.00 rather than blank or the figures of the last sale.
    for (QLineEdit* box : {w->Edit_Quantity, w->Edit_Subtotal, w->Edit_Discount, w->Edit_Tax_Rate,
                           w->Edit_Tax, w->Edit_Point, w->Edit_Total, w->Edit_Shipping})
        QCOMPARE(box->text(), u"0.00");
}

void SaleCommandsTest::closingResetsDisplayAndDeliveryData() {
    m_f->t.db().exec(u"UPDATE XIAN_SHI_PING_SHE_ZHI_BIAO SET QI_YONG=1"_s);
    QStringList frames;
    // Records what would go to the display as "mode:text", in the order sent, and reports success.
    // The fourth argument is not recorded.
    m_f->context.devices().Send_To_Customer_Display = [&frames](const QString&, const QString& text, int mode,
                                                                int) {
        frames << u"%1:%2"_s.arg(mode).arg(text);
        return true;
    };
    Tform_sales* w = openWithLines();
    writeShipping(u"张三"_s, u"10.00"_s);
    // Drops the frames sent while the items were scanned, so the check below sees those from the
    // refused close alone.
    frames.clear();
    w->close();  // an unpaid sale: answered No
    QCOMPARE(m_f->prompts.questions, QStringList{u"有商品正在销售，确认要关闭当前窗口吗？"_s});
    QVERIFY(m_f->window);
    QVERIFY(frames.isEmpty());
    QVERIFY(QFile::exists(shippingFile()));
    w->BitBtn_Empty_Items->click();
    // Emptying the sale may send frames of its own; clearing here leaves just those sent while
    // closing.
    frames.clear();
    w->close();
    // The window may go later than close() returns, so the event loop is run until the fixture's
    // pointer turns null.
    QTRY_VERIFY(!m_f->window);
    // The exact sequence counts, including the repeated first frame; an extra, missing or
    // reordered frame fails the test.
    QCOMPARE(frames, (QStringList{u"2:0.00"_s, u"-1:fff"_s, u"2:0.00"_s}));
    QVERIFY(!QFile::exists(shippingFile()));
}

// At 800 x 600 every barcode, quantity, price and stock figure is shown whole, the columns
// keep their order and titles, and the grid needs no scrolling sideways.
void SaleCommandsTest::gridShowsWholeBarcodesAndNumbers() {
    // Long figures on purpose: a price of 1234.5 here and a stock of 12345.67 on the next item put
    // the number columns under strain at this width.
    m_f->addItem(1, u"6901234567892"_s, u"农夫山泉饮用天然水（家庭装）"_s, 1234.5, 1, 118, u"瓶"_s,
                 u"550ml"_s);
    m_f->addItem(2, u"6920202888883"_s, u"康师傅红烧牛肉面"_s, 4.5, 3, 12345.67, u"袋"_s, u"105g"_s);
    Tform_sales* w = m_f->open(800, 600);
    m_f->scan(u"6901234567892"_s);
    m_f->scan(u"6920202888883"_s);
    // Lets the pending layout and resize events run, so the column widths measured below are the
    // final ones.
    QApplication::processEvents();
    QTableView* grid = w->DBGrid_Sales;
    const QStringList titles = {u"序号"_s,   u"条码"_s,  u"品名"_s, u"单位"_s, u"规格"_s, u"数量"_s,
                                u"零售价"_s, u"折扣%"_s, u"售价"_s, u"金额"_s, u"库存"_s};
    QCOMPARE(grid->model()->columnCount(), titles.size());
    const QFontMetrics fm(grid->font());
    int total = 0;
    for (int c = 0; c < titles.size(); ++c) {
        QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        // Added before the name column is skipped, so its width counts towards the sum that must
        // fit the viewport.
        total += grid->columnWidth(c);
        if (titles[c] == u"品名")
            continue;
        for (int row = 0; row < 2; ++row) {
            const QString text = grid->model()->index(row, c).data().toString();
            // The width must hold the text in the grid's own font plus 6 pixels to spare; with
            // less, a barcode or number could be cut off.
            QVERIFY2(grid->columnWidth(c) >= fm.horizontalAdvance(text) + 6,
                     qPrintable(titles[c] + u": "_s + text));
        }
    }
    QVERIFY2(total <= grid->viewport()->width(), qPrintable(QString::number(total)));
    // The name is the one column allowed to be cut, but it must keep room for four Chinese
    // characters.
    QVERIFY(grid->columnWidth(2) >= fm.horizontalAdvance(u"品名品名"_s));
}

// The window as the cashier sees it, embedded in the main window: a sale recalled from a held
// order with its delivery data, and a paid sale kept on screen.
void SaleCommandsTest::screenshots() {
    // Runs when the variable names a folder; otherwise the test is skipped, not failed, as the
    // pictures are for looking at and are compared with nothing.
    const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("POS_SCREENSHOT_DIR names no folder");
    m_f->addItem(1, u"6901234567892"_s, u"农夫山泉饮用天然水"_s, 2, 1, 118, u"瓶"_s, u"550ml"_s);
    m_f->addItem(2, u"6920202888883"_s, u"康师傅红烧牛肉面"_s, 4.5, 3, 1048, u"袋"_s, u"105g"_s);
    m_f->addItem(3, u"6903148042441"_s, u"伊利纯牛奶"_s, 3.5, 2.4, 36, u"盒"_s, u"250ml"_s);
    m_f->context.windows().registerWindow(u"form_unhold_order"_s, WindowRegistry::Kind::Dialog,
                                          [](AppContext&) -> QWidget* { return new FakeHeldOrders; });
    for (const auto& [width, height] : {std::pair{1366, 768}, std::pair{800, 600}}) {
        // Made before the sales window opens, so that window is embedded in it; the parentWidget
        // check below makes sure of that.
        Tform_main main(m_f->context);
        main.resize(width, height);
        main.show();
        Tform_sales* w = m_f->open(width, height);
        QVERIFY(w && w->parentWidget());
        for (const char* code : {"6901234567892", "6920202888883", "6920202888883", "6903148042441"})
            m_f->scan(QString::fromLatin1(code));
        m_f->prompts.inputAnswers = {u"三号桌"_s};
        w->BitBtn_Hold_Order->click();
        FakeHeldOrders::recallFile = Held_Order_Path(m_f->t.paths(), u"三号桌"_s);
        // Goes through a real hold and recall, so the picture shows lines read back from the file.
        w->BitBtn_Unhold_Order->click();
        QVERIFY(FakeHeldOrders::recalled);
        writeShipping(u"张三"_s, u"10.00"_s);
        w->setShippingSummary(u"张三  人民路1号  13800000000\n顺丰 SF1234"_s);
        QApplication::processEvents();
        const QString size = u"%1x%2"_s.arg(width).arg(height);
        main.grab().save(dir + u"/recalled_"_s + size + u".png"_s);
        // The next size holds under the same name; with the file still there, the hold would ask
        // whether to replace it.
        QVERIFY(QFile::remove(FakeHeldOrders::recallFile));
        // Closed out before main leaves scope and before the next pass opens its own window
        // through the fixture.
        delete m_f->window;
    }
}

// Supplies the main function that creates the QApplication and runs the class. The moc file is
// included after it because the Q_OBJECT classes are defined in this source file, not in a header.
QTEST_MAIN(SaleCommandsTest)
#include "sale_commands_test.moc"
