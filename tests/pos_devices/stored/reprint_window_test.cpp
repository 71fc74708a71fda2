/*
 * Drives the modal receipt reprint window with key presses and checks what it shows, what reaches
 * the printer port and which prompts it raises. Before each test, init fills a new fixture
 * database, names the till and routes printing to a pseudo-terminal. Then open creates the window
 * and gives it focus, because press sends its key to whichever widget holds the focus at that
 * moment. Till, settings and last-receipt files are put in place before the window opens. One test
 * goes through the sales window instead, where a timer has to close the dialog before the test can
 * go on.
 */
#include "core/base/IniFile.h"
#include "core/base/LegacyCodec.h"
#include "pos_devices/devices/PtyPair.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "pos_devices/stored/StoredSales.h"
#include "pos_devices/windows/ReceiptWindows.h"
#include "sales/SalesFixture.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The template ends its lines in CRLF, which the printed bytes keep, while the text box hands back
// plain line feeds. That is why shown() and the expected print differ in their line ends.
const QString Template = QStringLiteral("单号:[单号]\r\n[品名] [金额]\r\n");

// The text a receipt shows in the window: "单号:101" and its one line.
QString shown(int number) {
    return QStringLiteral("单号:%1\n商品%1 2.00\n").arg(number);
}

// Closes every reprint window that opens modally and keeps the number it showed.
class ModalWatcher : public QObject {
public:
    QStringList numbers;

    // A modal window holds up the test's own code until it closes, but its event loop still runs
    // timers, so a 10 ms poll can find and close it.
    ModalWatcher() {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // m_last keeps a window that is still closing from being counted twice. As a QPointer
            // it turns null once that window is destroyed, so a later window counts even at the
            // same address.
            if (!modal || modal->objectName() != u"form_print_receipt" || modal == m_last)
                return;
            m_last = modal;
            numbers << modal->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
            modal->close();
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

}  // namespace

// The reprint window 当天小票浏览 over receipts stored today at till 01 of 东门店 (101 to 103),
// with one of till 02 (104) and one of yesterday (99); receipts print to port COM2.
class ReprintWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each test and each data row, so every row gets a
    // fixture of its own.
    void init();
    void cleanup();
    void opensOnTheGivenReceiptAndPrintsIt();
    void keysMoveThroughTheList_data();
    void keysMoveThroughTheList();
    void searchClearsWhatIsNotListed();
    void lastReceiptWhenNoneToday();
    void nothingToShow();
    void escCloses();
    void salesWindowOpensIt();
    void screenshots();

private:
    QWidget* open(const QString& number);
    QLineEdit* edit1() const { return ShellFixture::control<QLineEdit>(m_window, QStringLiteral("Edit1")); }
    QString memo() const {
        return ShellFixture::control<QPlainTextEdit>(m_window, QStringLiteral("Memo1"))->toPlainText();
    }
    // Looks up the focus again for each key, so a key that moves the focus, such as F2, decides
    // where the next one goes.
    void press(int key) { Press_Key(QApplication::focusWidget(), Qt::Key(key)); }
    void useTill(const QString& till);
    QString printed(qsizetype size);

    std::unique_ptr<SalesFixture> m_f;
    std::unique_ptr<PtyPair> m_pty;
    // The window can be destroyed by closing it, as escCloses expects. The pointer is then null
    // and the delete in cleanup does nothing.
    QPointer<QWidget> m_window;
};

void ReprintWindowTest::init() {
    m_f = std::make_unique<SalesFixture>();
    registerReceiptWindows(m_f->context);
    const Database& db = m_f->t.db();
    // Takes the day from the database server rather than the local clock, so the receipts are
    // dated by the server's idea of today.
    const QDate today = db.Server_Now().date();
    // Each product is named after its receipt number, so the text box alone tells which receipt is
    // shown.
    for (int n : {101, 102, 103})
        StoredSales::soldLine(db, n, today, {{QStringLiteral("PIN_MING"), QStringLiteral("商品%1").arg(n)}});
    StoredSales::soldLine(db, 104, today, {{QStringLiteral("SHOU_YIN_TAI"), QStringLiteral("02")}});
    StoredSales::soldLine(db, 99, today.addDays(-1));
    db.exec(QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG=?"), {QStringLiteral("东门店")});
    useTill(QStringLiteral("01"));

    StationSettings& s = m_f->context.settings();
    s.Company_Name = QStringLiteral("东门店");
    s.Receipt_Template = Template;
    m_pty = std::make_unique<PtyPair>();
    // useTill has already ensured the privates folder this file goes into. COM2 leads to the
    // pseudo-terminal's device, so m_pty can read back what the window prints.
    IniFile(m_f->t.paths().path(QStringLiteral("privates\\ports.ini")))
        .writeString(QStringLiteral("Ports"), QStringLiteral("COM2"), m_pty->device());
    s.Print_By_Driver = false;
    s.Print_By_Port = true;
    s.Printer_Port = QStringLiteral("COM2");
    m_f->context.session().Current_User_Code = QStringLiteral("C01");
}

void ReprintWindowTest::cleanup() {
    // The windows go first, while the fixture whose context they were created with still exists.
    // The terminal goes last, after everything that could print to it.
    delete m_window;
    delete m_f->window;
    m_f.reset();
    m_pty.reset();
}

// May be called again after init: two tests replace till 01 with 09 before opening the window,
// which leaves them without a receipt of today.
void ReprintWindowTest::useTill(const QString& till) {
    m_f->t.paths().ensureFolder(QStringLiteral("privates"));
    IniFile(m_f->t.paths().path(QStringLiteral("Privates\\cashier_id.ini")))
        .writeString(QStringLiteral("Cashier"), QStringLiteral("ID"), till);
}

// As the opener does, but shown without a modal loop.
QWidget* ReprintWindowTest::open(const QString& number) {
    m_window = m_f->context.windows().create(QStringLiteral("form_print_receipt"), m_f->context);
    // The number has to be in the box before the window is shown, because showing it is what loads
    // the receipt.
    edit1()->setText(number);
    m_window->show();
    // Without an active window there may be no focus widget, and press would have nowhere to send
    // its key.
    QApplication::setActiveWindow(m_window);
    QApplication::processEvents();
    return m_window;
}

// The size counts encoded bytes, not characters. Callers measure the encoded expected text, since
// a Chinese character takes more than one byte.
QString ReprintWindowTest::printed(qsizetype size) {
    return LegacyCodec().decode(m_pty->read(size));
}

void ReprintWindowTest::opensOnTheGivenReceiptAndPrintsIt() {
    QVERIFY(open(QStringLiteral("102")));
    QCOMPARE(m_window->windowTitle(), u"当天小票浏览");
    QCOMPARE(memo(), shown(102));
    QCOMPARE(QApplication::focusWidget(), edit1());
    press(Qt::Key_Insert);
    // The print adds three empty lines after the receipt text itself.
    const QString expected = QStringLiteral("单号:102\r\n商品102 2.00\r\n\r\n\r\n\r\n");
    QCOMPARE(printed(LegacyCodec().encode(expected).size()), expected);
    QCOMPARE(m_f->prompts.messages, QStringList());
}

void ReprintWindowTest::keysMoveThroughTheList_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("numbers");  // the number box after each key
    QTest::newRow("PageUp, PageDown") << QList<int>{Qt::Key_PageUp, Qt::Key_PageDown} << QList<int>{101, 103};
    // Starting from 102, the first Down reaches 103, the second stays there, the third wraps to
    // 101 and the fourth goes on to 102.
    QTest::newRow("Down stays once on the last, then wraps")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
        << QList<int>{103, 103, 101, 102};
    QTest::newRow("Up stays once on the first, then wraps")
        << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up} << QList<int>{101, 101, 103};
    QTest::newRow("Left and Right") << QList<int>{Qt::Key_Left, Qt::Key_Right, Qt::Key_Right}
                                    << QList<int>{101, 102, 103};
    QTest::newRow("from the text box")
        << QList<int>{Qt::Key_F2, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_F1} << QList<int>{102, 103, 101, 101};
}

void ReprintWindowTest::keysMoveThroughTheList() {
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, numbers);
    open(QStringLiteral("102"));
    QList<int> seen;
    // The text is compared after each key, so a number that moves without its receipt fails at
    // that step and not only at the end.
    for (int key : keys) {
        press(key);
        seen << edit1()->text().toInt();
        QCOMPARE(memo(), shown(seen.last()));
    }
    QCOMPARE(seen, numbers);
    QCOMPARE(m_f->prompts.messages, QStringList());
}

void ReprintWindowTest::searchClearsWhatIsNotListed() {
    open(QStringLiteral("102"));
    QLineEdit* edit = edit1();
    edit->clear();
    press(Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages, QStringList({QStringLiteral("请输入销售单号！")}));
    QCOMPARE(QApplication::focusWidget(), edit);

    // Another till's receipt, yesterday's, and one too long to be a receipt number: the box is
    // cleared and the text box keeps the receipt shown.
    for (const char* typed : {"104", "99", "99999999999"}) {
        edit->clear();
        Type_Keys(edit, QString::fromLatin1(typed));
        press(Qt::Key_Return);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(memo(), shown(102));
    }
    // Still only the prompt for the empty box: a number that is not listed is cleared without a
    // message.
    QCOMPARE(m_f->prompts.messages.size(), 1);

    // The box takes digits only, so these keys leave 101. The keypad's Enter then searches just as
    // Return does above.
    Type_Keys(edit, QStringLiteral("1a0-1 "));
    QCOMPARE(edit->text(), u"101");
    press(Qt::Key_Enter);
    QCOMPARE(memo(), shown(101));
}

// No receipt of this till today: the last receipt of checkout with its number.
void ReprintWindowTest::lastReceiptWhenNoneToday() {
    useTill(QStringLiteral("09"));
    const ReceiptFiles files(m_f->t.paths());
    QVERIFY(files.writeLastReceipt(QStringLiteral("上一单\r\n合计:9.00\r\n")));
    QVERIFY(files.writeLastReceiptId(77));
    open(QStringLiteral("103"));
    QCOMPARE(edit1()->text(), u"77");
    // The saved text already ends its last line and the window adds one more line end. Printing
    // adds three, which makes five in a row after 9.00.
    QCOMPARE(memo(), QStringLiteral("上一单\n合计:9.00\n\n"));
    press(Qt::Key_Return);  // nothing listed to search
    QCOMPARE(memo(), QStringLiteral("上一单\n合计:9.00\n\n"));
    press(Qt::Key_Insert);
    const QString expected = QStringLiteral("上一单\r\n合计:9.00\r\n\r\n\r\n\r\n\r\n");
    QCOMPARE(printed(LegacyCodec().encode(expected).size()), expected);
    QCOMPARE(m_f->prompts.messages, QStringList());
}

void ReprintWindowTest::nothingToShow() {
    useTill(QStringLiteral("09"));
    // Neither a listed receipt nor a saved last one exists here, so the given number stays in the
    // box over an empty text.
    open(QStringLiteral("5"));
    QCOMPARE(edit1()->text(), u"5");
    QCOMPARE(memo(), QString());
    press(Qt::Key_Insert);
    QCOMPARE(m_f->prompts.messages, QStringList({QStringLiteral("小票内容为空，不能打印。")}));
    // With nothing listed a move leaves no number to show.
    press(Qt::Key_Down);
    QCOMPARE(edit1()->text(), QString());
    QCOMPARE(m_f->prompts.messages.last(), u"请输入销售单号！");
    QCOMPARE(m_pty->read(0), QByteArray());
}

void ReprintWindowTest::escCloses() {
    open(QStringLiteral("101"));
    press(Qt::Key_Escape);
    // Waits through the event loop until the QPointer is null, so the window must be destroyed and
    // not merely hidden.
    QTRY_VERIFY(!m_window);
}

// The sales window's 小票浏览(PageUp) opens the window on the till's last receipt number, once
// per click or key.
void ReprintWindowTest::salesWindowOpensIt() {
    m_f->context.session().Current_User_Code = QStringLiteral("admin");
    Tform_sales* sales = m_f->open();
    QVERIFY(sales);
    ModalWatcher watcher;
    sales->findChild<QPushButton*>(QStringLiteral("BitBtn_Show_Receipt"))->click();
    QCOMPARE(watcher.numbers, QStringList({QStringLiteral("103")}));
    sales->Edit_Barcode->setFocus();
    // Opens the window a second time. The call returns only after the watcher has closed it, so
    // the list can be compared at once.
    Press_Key(sales->Edit_Barcode, Qt::Key_PageUp);
    QCOMPARE(watcher.numbers, QStringList({QStringLiteral("103"), QStringLiteral("103")}));
}

void ReprintWindowTest::screenshots() {
    const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("POS_SCREENSHOT_DIR names no folder");
    m_f->context.settings().Receipt_Template = QStringLiteral(
        "[小票标题]\r\n单号:[单号]  收银员:[收银员]\r\n日期:[日期] "
        "[时间]\r\n------------------------------\r\n"
        "[品名]\r\n  [数量] x [单价] = [金额]\r\n------------------------------\r\n件数:[件数]  "
        "合计:[合计]\r\n"
        "现金:[现金]  找零:[找零]\r\n[附加文本]\r\n");
    m_f->context.settings().Receipt_Title = QStringLiteral("[店铺名称]");
    m_f->context.settings().Receipt_Message = QStringLiteral("谢谢惠顾，欢迎再次光临！");
    // A total of 2 paid with 10, so the receipt has a change of 8.00 to show.
    StoredSales::payment(m_f->t.db(), 102, 2, 10);
    open(QStringLiteral("102"));
    const QPixmap window = m_window->grab();
    for (const QSize& screen : {QSize(1366, 768), QSize(800, 600)}) {
        // Keeps 60 pixels of height free: on the 800x600 screen the window may be at most 540
        // high.
        QVERIFY(window.width() <= screen.width() && window.height() + 60 <= screen.height());
        QPixmap desk(screen);
        desk.fill(QColor(0x3a, 0x6e, 0xa5));
        // The temporary painter ends with this statement, so the pixmap is no longer being painted
        // on when it is saved.
        QPainter(&desk).drawPixmap((screen.width() - window.width()) / 2,
                                   (screen.height() - window.height()) / 2, window);
        QVERIFY(desk.save(
            QStringLiteral("%1/print_receipt_%2x%3.png").arg(dir).arg(screen.width()).arg(screen.height())));
    }
}

QTEST_MAIN(ReprintWindowTest)
#include "reprint_window_test.moc"
