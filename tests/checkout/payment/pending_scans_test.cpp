// Scans that a box left out of the sales window wait in the sale's pending scans, shown beside
// the barcode box. Whatever the cashier does next, each is entered once, in the order scanned,
// into the sale it was scanned for, or the command refuses while they wait, naming them. Keys go
// through the window, as a window system delivers them.
#include "PaymentFixture.h"
#include "checkout/dialogs/windows/SaleDialogWindows.h"
#include "core/app/PendingScans.h"
#include "core/windows/NumberBoxes.h"
#include "core/windows/WidgetPrompts.h"
#include "sales/engine/HeldOrder.h"
#include "support/ModalStep.h"
#include "support/QueuedEvents.h"

#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString Water = u"6901234567892"_s;    // W, 3.00
const QString Noodles = u"6920202888883"_s;  // N, 5.00
const QString Tea = u"6900112233445"_s;      // T, 2.00
const QString Unknown = u"6909999999999"_s;  // U, no such item

QString Letter(const QString& code) {
    return code == Water ? u"W"_s : code == Noodles ? u"N"_s : code == Tea ? u"T"_s : u"U"_s;
}

QStringList Letters(const QStringList& codes) {
    QStringList out;
    for (const QString& code : codes)
        out << Letter(code);
    return out;
}

}  // namespace

class PendingScansTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void scansWaitUntilEntered_data();
    void scansWaitUntilEntered();
    void scansTypedInThePaymentJoinTheSale();
    void aPersonsCharactersInAMessageAreNotKept();
    void aBoxShownBeforeTheFocusCameBack();
    void aScanIntoTheHoldNameBoxHoldsNothing();
    void aScanIntoTheCloseQuestionKeepsTheWindow();
    void shownWholeBesideTheBarcodeBox_data();
    void shownWholeBesideTheBarcodeBox();

private:
    // The sales window with `line` sold (none: empty), then the unknown code scanned: its
    // "找不到此商品。" (the real message box) leaves out `scans`, and the cashier's Enter closes it.
    Tform_sales* leaveOut(const QStringList& scans, const QString& line, int width = 1366, int height = 768);
    // The sale's lines, "W:1 N:1".
    QString shape() const;

    std::unique_ptr<PaymentFixture> m_f;
};

void PendingScansTest::init() {
    m_f = std::make_unique<PaymentFixture>();
    registerSaleDialogs(m_f->context);
    m_f->addItem(1, Water, u"矿泉水"_s, 3, 1, 100);
    m_f->addItem(2, Noodles, u"方便面"_s, 5, 2, 100);
    m_f->addItem(3, Tea, u"绿茶"_s, 2, 1, 100);
}

void PendingScansTest::cleanup() {
    delete m_f->window;
    m_f.reset();
}

Tform_sales* PendingScansTest::leaveOut(const QStringList& scans, const QString& line, int width,
                                        int height) {
    Tform_sales* w = m_f->open(width, height);
    if (!line.isEmpty())
        m_f->scan(line);
    WidgetPrompts boxes;
    m_f->prompts.showMessagesIn = &boxes;
    const auto ran = Run_On_Modal<QMessageBox>([&](QMessageBox* message) {
        for (const QString& scan : scans)
            Scan_At_Focus(scan);
        QVERIFY(Run_Queued_Events());
        QVERIFY2(message->isVisible(), "a scan answered the message");
        QCOMPARE(message->informativeText(), u"未录入的扫描："_s + scans.join(u'、'));
        Tap_At_Focus(Qt::Key_Return);
        QTRY_VERIFY(!message->isVisible());
    });
    m_f->scan(Unknown);
    m_f->prompts.showMessagesIn = nullptr;
    if (!*ran)
        qWarning("no message was shown");
    m_f->prompts.messages.clear();
    return w;
}

QString PendingScansTest::shape() const {
    QStringList out;
    const SaleLineTable& lines = m_f->window->engine().lines();
    for (int i = 0; i < lines.count(); ++i)
        out << Letter(lines.at(i).TIAO_MA) + u':' + QString::number(lines.at(i).SHU_LIANG);
    return out.join(u' ');
}

void PendingScansTest::scansWaitUntilEntered_data() {
    QTest::addColumn<QStringList>("scans");    // left out by the message
    QTest::addColumn<QString>("line");         // sold before; empty: an empty sale
    QTest::addColumn<QString>("then");         // what the cashier does next
    QTest::addColumn<QString>("lines");        // the sale's lines then
    QTest::addColumn<QStringList>("waiting");  // the scans that wait then
    QTest::addColumn<QStringList>("told");     // the messages then
    QTest::addColumn<QStringList>("dialogs");  // the dialogs shown then
    QTest::addColumn<QString>("finally");      // the lines once Enter has entered what waits
    const QStringList nt{Noodles, Tea};
    const QStringList refused{PendingScans::Waiting_Text(nt)};
    const QStringList none;
    const QString all = u"W:1 N:1 T:1"_s;
    QTest::newRow("a new scan") << nt << Water << u"scan W"_s << u"W:2 N:1 T:1"_s << none << none << none
                                << u"W:2 N:1 T:1"_s;
    QTest::newRow("Enter") << nt << Water << u"Enter"_s << all << none << none << none << all;
    QTest::newRow("End") << nt << Water << u"End"_s << all << none << none << QStringList{u"form_payment"_s}
                         << all;
    QTest::newRow("End, the sale's only items waiting")
        << nt << QString() << u"End"_s << u"N:1 T:1"_s << none << none << QStringList{u"form_payment"_s}
        << u"N:1 T:1"_s;
    QTest::newRow("F2") << nt << Water << u"F2"_s << u"W:1"_s << nt << none << none << all;
    for (const char* key : {"F4", "F7", "F8", "F11", "F12", "Esc"}) {
        QTest::addRow("%s", key) << nt << Water << QString::fromLatin1(key) << u"W:1"_s << nt << refused
                                 << none << all;
    }
    QTest::newRow("F7, the sale's only items waiting")
        << nt << QString() << u"F7"_s << QString() << nt << refused << none << u"N:1 T:1"_s;
    QTest::newRow("a scan into another window's number box")
        << nt << Water << u"scan T elsewhere"_s << u"W:1"_s << nt
        << QStringList{PendingScans::Refused_Text({Tea})} << none << all;
    QTest::newRow("a failed look-up, then a scan")
        << QStringList{Unknown, Noodles} << Water << u"scan T"_s << u"W:1"_s << nt
        << QStringList{u"找不到此商品。\n"_s + Unknown} << none << all;
}

// The table's step after the scans were left out, then Enter for what still waits: no step
// drops a scan, replaces it, or carries it into another sale or window.
void PendingScansTest::scansWaitUntilEntered() {
    QFETCH(QStringList, scans);
    QFETCH(QString, line);
    QFETCH(QString, then);
    Tform_sales* w = leaveOut(scans, line);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(Letters(w->pendingScans().codes()), Letters(scans));
    QVERIFY(w->Label_Pending_Scans->isVisible());
    QCOMPARE(w->Edit_Barcode->text(), QString());
    ModalAnswerer answerer;
    QLineEdit* box = w->Edit_Barcode;
    box->setFocus();
    if (then == u"scan W") {
        Scan_Keys(box, Water);
    } else if (then == u"scan T") {
        Scan_Keys(box, Tea);
    } else if (then == u"Enter") {
        Press_Key(box, Qt::Key_Return);
    } else if (then == u"scan T elsewhere") {
        QWidget other;
        auto* amount = new QLineEdit(&other);
        NumberBoxes::Install(amount, u"金额"_s, NumberBoxes::Leave::AsTyped);
        (new QVBoxLayout(&other))->addWidget(amount);
        other.show();
        QVERIFY(Wait_Until_Active(&other));
        window_keys_detail::Focus(amount);
        Scan_At_Focus(Tea);
        QTRY_VERIFY(!m_f->prompts.messages.isEmpty());
        QCOMPARE(amount->text(), QString());
    } else {
        static const QHash<QString, Qt::Key> keys{{u"End"_s, Qt::Key_End}, {u"F2"_s, Qt::Key_F2},
                                                  {u"F4"_s, Qt::Key_F4},   {u"F7"_s, Qt::Key_F7},
                                                  {u"F8"_s, Qt::Key_F8},   {u"F11"_s, Qt::Key_F11},
                                                  {u"F12"_s, Qt::Key_F12}, {u"Esc"_s, Qt::Key_Escape}};
        QVERIFY(keys.contains(then));
        Press_Key(box, keys.value(then));
    }
    QTEST(shape(), "lines");
    QFETCH(QStringList, waiting);
    QCOMPARE(Letters(w->pendingScans().codes()), Letters(waiting));
    QTEST(m_f->prompts.messages, "told");
    QTEST(answerer.shown, "dialogs");
    QVERIFY(m_f->prompts.inputs.isEmpty());
    QCOMPARE(w->Edit_Card_Id->text(), QString());
    QVERIFY(w->isVisible());
    QCOMPARE(w->Label_Pending_Scans->isVisible(), !w->pendingScans().isEmpty());

    // What waits is entered by the cashier's Enter, into this sale.
    if (!w->pendingScans().isEmpty()) {
        box->setFocus();
        Press_Key(box, Qt::Key_Return);
    }
    QTEST(shape(), "finally");
    QCOMPARE(w->pendingScans().codes(), QStringList());
    QVERIFY(!w->Label_Pending_Scans->isVisible());
}

// Scans typed while the payment window is up belong to the sale it pays: the payment refuses
// while they wait; End enters them and pays them with the rest, and the next sale starts empty.
void PendingScansTest::scansTypedInThePaymentJoinTheSale() {
    Tform_sales* w = m_f->open();
    m_f->scan(Water);
    QStringList told;
    const auto first = Run_On_Modal<Tform_payment>([&](Tform_payment* pay) {
        PaymentFixture::enter(pay->Edit_XIAN_JIN_JIN_E, u"20"_s);
        Scan_At_Focus(Noodles);
        QVERIFY(Run_Queued_Events());
        QCOMPARE(pay->Edit_XIAN_JIN_JIN_E->text(), u"20"_s);
        QCOMPARE(w->pendingScans().codes(), QStringList{Noodles});
        PaymentFixture::key(pay, Qt::Key_Return);
        QVERIFY(pay->isVisible());
        told = m_f->prompts.messages;
        PaymentFixture::key(pay, Qt::Key_Escape);
        QTRY_VERIFY(!pay->isVisible());
    });
    Press_Key(w->Edit_Barcode, Qt::Key_End);
    QVERIFY(*first);
    QCOMPARE(told, QStringList{PendingScans::Waiting_Text({Noodles})});
    QCOMPARE(m_f->t.db().scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(), 0);
    QCOMPARE(shape(), u"W:1"_s);
    QString due;
    const auto second = Run_On_Modal<Tform_payment>([&](Tform_payment* pay) {
        due = pay->Edit_YING_SHOU_JIN_E->text();
        PaymentFixture::enter(pay->Edit_XIAN_JIN_JIN_E, u"20"_s);
        PaymentFixture::key(pay, Qt::Key_Return);
    });
    Press_Key(w->Edit_Barcode, Qt::Key_End);
    QVERIFY(*second);
    QCOMPARE(due, u"8.00"_s);
    QTRY_VERIFY(!m_f->context.windows().find(u"form_payment"_s));
    QCOMPARE(m_f->t.db().scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(), 1);
    const QVariantList noodles{Noodles};
    QCOMPARE(m_f->t.db().scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE TIAO_MA = ?"_s, noodles).toInt(),
             1);
    QCOMPARE(shape(), QString());
    QCOMPARE(w->pendingScans().codes(), QStringList());
}

// A person's characters typed into a message (a box that takes no text) are refused and never
// kept: they come out neither as a scan nor in the barcode box.
void PendingScansTest::aPersonsCharactersInAMessageAreNotKept() {
    Tform_sales* w = m_f->open();
    WidgetPrompts boxes;
    m_f->prompts.showMessagesIn = &boxes;
    QString asked;
    const auto ran = Run_On_Modal<QMessageBox>([&](QMessageBox* message) {
        asked = message->text();
        Type_At_Focus(u"100"_s, Person_Hold_Ms);
        QTRY_COMPARE(KeyboardRules::keysHeldBack(), 0);
        QVERIFY(message->isVisible());
        Tap_At_Focus(Qt::Key_Return);
        QTRY_VERIFY(!message->isVisible());
    });
    Press_Key(w->Edit_Barcode, Qt::Key_End);
    m_f->prompts.showMessagesIn = nullptr;
    QVERIFY(*ran);
    QCOMPARE(asked, u"销售栏商品为空，不能结账。"_s);
    QCOMPARE(w->pendingScans().codes(), QStringList());
    QCOMPARE(w->Edit_Barcode->text(), QString());
    m_f->prompts.messages.clear();
    m_f->scan(Water);
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(shape(), u"W:1"_s);
}

// A box shown right after another closed, before the window system handed the focus back to the
// sales window (the first scan of a new station: the till number, then "找不到此商品。"): the
// scans it leaves out still belong to the sale.
void PendingScansTest::aBoxShownBeforeTheFocusCameBack() {
    Tform_sales* w = m_f->open();
    QTRY_COMPARE(QApplication::focusWidget(), w->Edit_Barcode);
    QApplication::setActiveWindow(nullptr);
    QCOMPARE(QApplication::focusWidget(), nullptr);
    WidgetPrompts boxes;
    const auto ran = Run_On_Modal<QMessageBox>([&](QMessageBox* message) {
        Scan_At_Focus(Water);
        Scan_At_Focus(Tea);
        QVERIFY(Run_Queued_Events());
        QCOMPARE(message->informativeText(), u"未录入的扫描："_s + Water + u'、' + Tea);
        Tap_At_Focus(Qt::Key_Return);
        QTRY_VERIFY(!message->isVisible());
    });
    boxes.message(u"找不到此商品。"_s, {});
    QVERIFY(*ran);
    QCOMPARE(Letters(w->pendingScans().codes()), (QStringList{u"W"_s, u"T"_s}));
    QCOMPARE(m_f->prompts.messages, QStringList());
}

// F7's name box keeps a scan out; the scan belongs to the sale, so the hold that the person's
// Enter then asks for is refused before anything is written: no held order without it.
void PendingScansTest::aScanIntoTheHoldNameBoxHoldsNothing() {
    Tform_sales* w = m_f->open();
    m_f->scan(Water);
    const QDir orders(m_f->context.paths().path(HeldOrders::Folder));
    const auto held = [&orders] { return orders.entryList({u"*"_s + HeldOrders::Extension}, QDir::Files); };
    WidgetPrompts boxes;
    m_f->prompts.showInputsIn = &boxes;
    const auto ran = Run_On_Modal<QInputDialog>([&](QInputDialog* box) {
        Scan_At_Focus(Tea);
        QVERIFY(Run_Queued_Events());
        QVERIFY2(box->isVisible(), "the scan answered the name box");
        Tap_At_Focus(Qt::Key_Return);
        QTRY_VERIFY(!box->isVisible());
    });
    Press_Key(w->Edit_Barcode, Qt::Key_F7);
    m_f->prompts.showInputsIn = nullptr;
    QVERIFY(*ran);
    QCOMPARE(m_f->prompts.messages, QStringList{PendingScans::Waiting_Text({Tea})});
    QCOMPARE(held(), QStringList());
    QCOMPARE(shape(), u"W:1"_s);
    QCOMPARE(Letters(w->pendingScans().codes()), QStringList{u"T"_s});
    // Entered, the sale is held whole and leaves the window.
    Press_Key(w->Edit_Barcode, Qt::Key_Return);
    QCOMPARE(shape(), u"W:1 T:1"_s);
    m_f->prompts.inputAnswers = {u"h1"_s};
    Press_Key(w->Edit_Barcode, Qt::Key_F7);
    QCOMPARE(held(), QStringList{u"h1"_s + HeldOrders::Extension});
    QCOMPARE(shape(), QString());
}

// Closing the window with a sale on it asks first; a scan met by that question belongs to the
// sale: the person's Yes does not close the window without it.
void PendingScansTest::aScanIntoTheCloseQuestionKeepsTheWindow() {
    Tform_sales* w = m_f->open();
    m_f->scan(Water);
    WidgetPrompts boxes;
    m_f->prompts.showQuestionsIn = &boxes;
    const auto ran = Run_On_Modal<QMessageBox>([&](QMessageBox* box) {
        Scan_At_Focus(Tea);
        QVERIFY(Run_Queued_Events());
        QVERIFY2(box->isVisible(), "the scan answered the question");
        Tap_At_Focus(Qt::Key_Y);
        QTRY_VERIFY(!box->isVisible());
    });
    QVERIFY(!w->close());
    m_f->prompts.showQuestionsIn = nullptr;
    QVERIFY(*ran);
    QCOMPARE(m_f->prompts.questions, QStringList{u"有商品正在销售，确认要关闭当前窗口吗？"_s});
    QCOMPARE(m_f->prompts.messages, QStringList{PendingScans::Waiting_Text({Tea})});
    QVERIFY(w->isVisible());
    QCOMPARE(Letters(w->pendingScans().codes()), QStringList{u"T"_s});
    Press_Key(w->Edit_Barcode, Qt::Key_Return);
    QCOMPARE(shape(), u"W:1 T:1"_s);
}

void PendingScansTest::shownWholeBesideTheBarcodeBox_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("800 x 600") << QSize(800, 600);
    QTest::newRow("1366 x 768") << QSize(1366, 768);
}

// The scans that wait are shown beside the barcode box, their count and every code, whole.
void PendingScansTest::shownWholeBesideTheBarcodeBox() {
    QFETCH(QSize, screen);
    Tform_sales* w = leaveOut({Noodles, Tea, Water}, Water, screen.width(), screen.height());
    QLabel* shown = w->Label_Pending_Scans;
    QTRY_VERIFY(shown->isVisible());
    const QStringList waiting{Noodles, Tea, Water};
    QCOMPARE(shown->text(), u"待录入3个："_s + waiting.join(u'、'));
    QVERIFY2(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->contentsRect().width(),
             qPrintable(u"%1 px for %2 px"_s.arg(shown->contentsRect().width())
                            .arg(shown->fontMetrics().horizontalAdvance(shown->text()))));
    const QRect box = w->Edit_Barcode->geometry();
    QVERIFY(shown->geometry().right() < box.left() && shown->y() < box.bottom() &&
            shown->geometry().bottom() > box.top());
    QVERIFY(w->rect().contains(shown->mapTo(w, shown->rect().bottomRight())));
}

QTEST_MAIN(PendingScansTest)
#include "pending_scans_test.moc"
