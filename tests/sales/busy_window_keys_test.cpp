// Keys the window system holds for the sales window while a look-up holds the window thread, read
// only once the look-up's message ("找不到此商品。") shows, which blocks the sales window: none
// is dropped. A scan among them is named in the message and waits for the cashier; End is named
// and does not open the payment.
#include "SalesFixture.h"
#include "core/windows/WidgetPrompts.h"
#include "support/ModalStep.h"
#include "support/WindowKeys.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Queues, for `window`, the keys typed from `at` on by the keyboard's clock, as the window system
// keeps them while the program is busy: each of `typed` is a scan (its keys at a scanner's pace,
// then Enter) or a person's "End".
void Queue_Typed(QWindow* window, ulong at, const QStringList& typed) {
    using namespace window_keys_detail;
    const auto queue = [window](QEvent::Type type, int key, const QString& text, ulong time) {
        Queued_Key_Entry()(window, Key_Time_At(time), type, key, Qt::NoModifier, text, false, 1);
    };
    for (const QString& each : typed) {
        at += Person_Gap_Ms;
        if (each == u"End") {
            queue(QEvent::KeyPress, Qt::Key_End, {}, at);
            at += Person_Hold_Ms;
            queue(QEvent::KeyRelease, Qt::Key_End, {}, at);
            continue;
        }
        for (const QChar c : QString(each + u'\n')) {
            const auto [key, text] = Key_Of(c);
            queue(QEvent::KeyPress, key, text, at);
            queue(QEvent::KeyRelease, key, text, at + Scanner_Hold_Ms);
            at += Scanner_Gap_Ms;
        }
    }
}

}  // namespace

class BusyWindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    void keysTypedWhileBusyReachTheMessage_data();
    void keysTypedWhileBusyReachTheMessage();
};

void BusyWindowKeysTest::keysTypedWhileBusyReachTheMessage_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QStringList>("waiting");
    QTest::newRow("a scan, then End")
        << QStringList{u"6901002"_s, u"End"_s} << u"未录入的扫描：6901002\n未执行的按键：End"_s
        << QStringList{u"6901002"_s};
    QTest::newRow("End, then a scan")
        << QStringList{u"End"_s, u"6901002"_s} << u"未录入的扫描：6901002\n未执行的按键：End"_s
        << QStringList{u"6901002"_s};
    QTest::newRow("two scans") << QStringList{u"6901002"_s, u"6901003"_s}
                               << u"未录入的扫描：6901002、6901003"_s
                               << QStringList{u"6901002"_s, u"6901003"_s};
}

void BusyWindowKeysTest::keysTypedWhileBusyReachTheMessage() {
    using namespace window_keys_detail;
    QFETCH(QStringList, typed);
    QFETCH(QString, told);
    QFETCH(QStringList, waiting);
    SalesFixture f;
    WidgetPrompts boxes;
    f.prompts.showMessagesIn = &boxes;
    const auto scripted = qScopeGuard([&f] { f.prompts.showMessagesIn = nullptr; });
    f.setUpStation();
    f.addItem(1, u"6901002"_s, u"面包"_s);
    f.addItem(2, u"6901003"_s, u"牛奶"_s);
    Tform_sales* w = f.open();
    const auto closed = qScopeGuard([&f] { delete f.window; });
    QVERIFY(w);
    QSignalSpy paid(w->BitBtn_Payment, &QPushButton::clicked);
    QLineEdit* barcode = w->Edit_Barcode;
    // A person types a code the shop does not have; the keys typed after its Enter wait while
    // the Enter's look-up holds the window.
    Type_Keys(barcode, u"6909999"_s);
    QWindow* window = Focus(barcode);
    const ulong enterAt = Person_Key_Time();
    Queued_Key_Entry()(window, Key_Time_At(enterAt + Person_Hold_Ms), QEvent::KeyRelease, Qt::Key_Return,
                       Qt::NoModifier, u"\r"_s, false, 1);
    Queue_Typed(window, enterAt + Person_Hold_Ms, typed);
    QString text;
    QString informative;
    const auto ran = Run_On_Modal<QMessageBox>([&](QMessageBox* message) {
        QTRY_COMPARE(Window_System_Events_Waiting(), 0);
        Wait_Keys_Settled();
        text = message->text();
        informative = message->informativeText();
        QVERIFY(message->isVisible());
        Tap_At_Focus(Qt::Key_Return);
        QTRY_VERIFY(!message->isVisible());
    });
    Send(window, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s, false, enterAt);
    QVERIFY(*ran);
    QCOMPARE(text, u"找不到此商品。"_s);
    QCOMPARE(informative, told);
    QCOMPARE(paid.count(), 0);
    // The scans wait for the cashier in the order scanned: each Enter sells one.
    for (const QString& code : std::as_const(waiting)) {
        QTRY_COMPARE(barcode->text(), code);
        Tap_Key(barcode, Qt::Key_Return);
    }
    const SaleLineTable& lines = w->engine().lines();
    QCOMPARE(lines.count(), waiting.size());
    for (int i = 0; i < lines.count(); ++i) {
        QCOMPARE(lines.at(i).TIAO_MA, waiting.at(i));
        QCOMPARE(lines.at(i).SHU_LIANG, 1.0);
    }
    QCOMPARE(barcode->text(), QString());
    QCOMPARE(paid.count(), 0);
}

QTEST_MAIN(BusyWindowKeysTest)
#include "busy_window_keys_test.moc"
