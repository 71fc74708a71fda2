// The boxes of the prompts service (a message, a question, an input box) as a till's keyboard
// and barcode scanner reach them through the window: a person's key answers a box once, a
// scanner's burst or a key sent before the box was on screen never does, whatever the window
// system's clock says compared with this computer's.
#include "core/app/KeyboardRules.h"
#include "core/app/PendingScans.h"
#include "core/app/WindowRegistry.h"
#include "core/windows/WidgetPrompts.h"
#include "support/ModalStep.h"
#include "support/QueuedEvents.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QtTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The boxes of the prompts service: a message, a question, an input box that a scan may answer
// when a person asked, and the input boxes only a person answers (a new station's shop name and
// till number).
enum class Kind { Message, Question, Input, ShopName, TillNumber };
enum class Keys {
    Person,              // the answer typed by a person
    ScanOnScreen,        // a scan once the box is on screen, then the person's answer
    ScanSentBefore,      // a scan sent before the box showed, handed over once it is up
    EnterBeforeOnScreen  // Enter sent once the box was shown, before the window system showed it
};
// What comes just before a person's key: nothing, a scan, a scan's characters without its Enter.
enum class Before { Nothing, Scan, ScansCharacters };

// A till window: F5 typed by a person, or the Enter that ends a scan in its box, asks.
class Till : public QWidget {
public:
    Till() : box(new QLineEdit(this)), prompts(this) {
        (new QVBoxLayout(this))->addWidget(box);
        PendingScans::Attach(this, &pending);
        qApp->installEventFilter(this);
    }
    ~Till() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_F5 && key != Qt::Key_Return)
            return false;
        switch (kind) {
            case Kind::Message:
                prompts.message(u"找不到此商品。"_s);
                answer = u"OK"_s;
                break;
            case Kind::Question:
                answer = prompts.question(u"确认删除 ？"_s) ? u"yes"_s : u"no"_s;
                break;
            case Kind::Input:
                answer = prompts.input(u"收银台编号"_s, u"请输入收银台编号："_s);
                break;
            case Kind::ShopName: {
                const KeyboardRules::OnlyAPerson typed;
                answer = prompts.input(u"店铺名称"_s, u"初次使用前，必须先输入您的店铺名称: "_s);
                break;
            }
            case Kind::TillNumber: {
                const KeyboardRules::OnlyAPerson typed;
                answer = prompts.input(
                    u"收银台编号"_s,
                    u"初次使用前，必须先输入当前收银台编号(如01，02等,不收银的电脑请输入00): "_s);
                break;
            }
        }
        ++asked;
        return true;
    }

    QLineEdit* box;
    WidgetPrompts prompts;
    Kind kind = Kind::Message;
    std::optional<QString> answer;
    int asked = 0;
    PendingScans pending;
};

// Hands `key`, as a person types it, to the box's window once the box is shown, ahead of the
// window system's showing it on screen: stamped after the box was shown.
class KeyAtShow : public QObject {
public:
    explicit KeyAtShow(Qt::Key key) : m_key(key) { qApp->installEventFilter(this); }
    ~KeyAtShow() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QDialog*>(watched);
        if (!box || event->type() != QEvent::Show || m_sent)
            return false;
        m_sent = true;
        using namespace window_keys_detail;
        const ulong pressed = Key_Time();
        Queued_Key_Entry()(box->windowHandle(), pressed, QEvent::KeyPress, m_key, Qt::NoModifier, u"\r"_s,
                           false, 1);
        Queued_Key_Entry()(box->windowHandle(), Key_Time_At(pressed + Person_Hold_Ms), QEvent::KeyRelease,
                           m_key, Qt::NoModifier, u"\r"_s, false, 1);
        return false;
    }

private:
    Qt::Key m_key;
    bool m_sent = false;
};

// What a box tells of the scans it left out: a message in its informative text, an input box in
// its prompt.
QString Told_In(QDialog* box) {
    if (auto* input = qobject_cast<QInputDialog*>(box))
        return input->labelText();
    if (auto* message = qobject_cast<QMessageBox*>(box))
        return message->informativeText();
    return {};
}

}  // namespace

class PromptKeysTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Set_Display_Clock_Offset(0); }
    void aBoxTakesOnlyAPersonsLaterKeys_data();
    void aBoxTakesOnlyAPersonsLaterKeys();
    void anInputBoxAPersonOpenedTakesAScan_data();
    void anInputBoxAPersonOpenedTakesAScan();
    void scansLeftOutWaitInTurn_data();
    void scansLeftOutWaitInTurn();
    void aPersonsQuickTapActsOnce_data();
    void aPersonsQuickTapActsOnce();
    void aSlowKeyStaysInTheScan_data();
    void aSlowKeyStaysInTheScan();
};

void PromptKeysTest::aBoxTakesOnlyAPersonsLaterKeys_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<int>("holdMs");    // how long the person holds each key
    QTest::addColumn<int>("clockMs");   // the window system's clock ahead of this computer's
    QTest::addColumn<bool>("scanned");  // a scan opened the box (else a person's F5)
    const QList<std::pair<const char*, Kind>> kinds{{"message", Kind::Message},
                                                    {"question", Kind::Question},
                                                    {"input box", Kind::Input},
                                                    {"shop name box", Kind::ShopName},
                                                    {"till number box", Kind::TillNumber}};
    for (const auto& [name, kind] : kinds) {
        const auto row = [name](const char* what) { return QByteArray(QByteArray(name) + ", " + what); };
        QTest::newRow(row("a person, 60 ms holds").constData()) << kind << Keys::Person << 60 << 0 << false;
        QTest::newRow(row("a person, 200 ms holds").constData()) << kind << Keys::Person << 200 << 0 << false;
        QTest::newRow(row("asked by a scan, a person answers").constData())
            << kind << Keys::Person << 80 << 0 << true;
        QTest::newRow(row("a scan once it is on screen").constData())
            << kind << Keys::ScanOnScreen << 60 << 0 << true;
        QTest::newRow(row("a scan sent before it showed").constData())
            << kind << Keys::ScanSentBefore << 60 << 0 << true;
        QTest::newRow(row("Enter before it is on screen").constData())
            << kind << Keys::EnterBeforeOnScreen << 60 << 0 << false;
        // A display on another computer (ssh -X) keeps a clock of its own.
        QTest::newRow(row("a person, the display's clock 296 ms behind").constData())
            << kind << Keys::Person << 60 << -296 << false;
        QTest::newRow(row("a scan sent before it showed, the display's clock far off").constData())
            << kind << Keys::ScanSentBefore << 60 << 1000000000 << true;
        QTest::newRow(row("a scan, the display's clock 296 ms behind").constData())
            << kind << Keys::ScanOnScreen << 60 << -296 << true;
    }
}

// Whatever came before it, a box is answered by a person's key typed once it is on screen,
// once; a scanner's keys never answer it, and the scan it did not take is told.
void PromptKeysTest::aBoxTakesOnlyAPersonsLaterKeys() {
    using namespace window_keys_detail;
    QFETCH(Kind, kind);
    QFETCH(Keys, keys);
    QFETCH(int, holdMs);
    QFETCH(int, clockMs);
    QFETCH(bool, scanned);
    Set_Display_Clock_Offset(clockMs);
    WindowRegistry registry;
    KeyboardRules rules(registry);
    Till till;
    till.kind = kind;
    till.show();
    QVERIFY(Wait_Until_Active(&till));
    std::optional<KeyAtShow> early;
    if (keys == Keys::EnterBeforeOnScreen)
        early.emplace(Qt::Key_Return);
    const bool input = kind == Kind::Input || kind == Kind::ShopName || kind == Kind::TillNumber;
    const QString person = kind == Kind::Question ? u"y"_s : input ? u"01\n"_s : u"\n"_s;
    const QString expected = kind == Kind::Question ? u"yes"_s : input ? u"01"_s : u"OK"_s;
    // Sent before the box showed: before the key that asks, by the window system's clock.
    const ulong before = Keyboard_Now() - 100;
    QString told;
    const auto ran = Run_On_Modal<QDialog>([&](QDialog* box) {
        if (keys == Keys::ScanOnScreen)
            Scan_At_Focus(u"6901002"_s);
        if (keys == Keys::ScanSentBefore)
            Deliver_Keys_Sent_At(before, u"6901002\n"_s);
        QVERIFY(Run_Queued_Events());
        QVERIFY2(box->isVisible(), "the box was answered before a person saw it");
        if (auto* inputBox = qobject_cast<QInputDialog*>(box))
            QCOMPARE(inputBox->textValue(), QString());
        told = Told_In(box);
        Type_At_Focus(person, holdMs);
        QTRY_VERIFY(!box->isVisible());
    });
    if (scanned)
        Scan_Keys(till.box, u"6901001"_s);
    else
        Tap_Key(till.box, Qt::Key_F5);
    QVERIFY(*ran);
    QCOMPARE(till.asked, 1);
    QCOMPARE(till.answer, std::optional<QString>(expected));
    const bool leftOut = keys == Keys::ScanOnScreen || keys == Keys::ScanSentBefore;
    QCOMPARE(till.pending.codes(), leftOut ? QStringList{u"6901002"_s} : QStringList());
    if (kind == Kind::Message)
        QCOMPARE(told, leftOut ? u"未录入的扫描：6901002"_s : QString());
    // A person's answer is awaited: the box tells the scan it left out.
    if (kind == Kind::ShopName || kind == Kind::TillNumber)
        QCOMPARE(told.endsWith(u"\n未录入的扫描：6901002"_s), leftOut);
}

void PromptKeysTest::anInputBoxAPersonOpenedTakesAScan_data() {
    QTest::addColumn<int>("clockMs");
    QTest::newRow("the display's clock as this computer's") << 0;
    QTest::newRow("the display's clock 296 ms behind") << -296;
}

// An input box that a person's key opened takes a scan as its answer (a barcode asked for),
// but not a scan sent before it showed.
void PromptKeysTest::anInputBoxAPersonOpenedTakesAScan() {
    using namespace window_keys_detail;
    QFETCH(int, clockMs);
    Set_Display_Clock_Offset(clockMs);
    WindowRegistry registry;
    KeyboardRules rules(registry);
    Till till;
    till.kind = Kind::Input;
    till.show();
    QVERIFY(Wait_Until_Active(&till));
    const ulong before = Keyboard_Now() - 100;
    const auto ran = Run_On_Modal<QInputDialog>([&](QInputDialog* box) {
        Deliver_Keys_Sent_At(before, u"6901001\n"_s);
        QVERIFY(Run_Queued_Events());
        QVERIFY(box->isVisible());
        QCOMPARE(box->textValue(), QString());
        Scan_At_Focus(u"6901002"_s);
        QTRY_VERIFY(!box->isVisible());
    });
    Tap_Key(till.box, Qt::Key_F5);
    QVERIFY(*ran);
    QCOMPARE(till.answer, std::optional<QString>(u"6901002"_s));
    QCOMPARE(till.pending.codes(), QStringList{u"6901001"_s});
}

void PromptKeysTest::scansLeftOutWaitInTurn_data() {
    QTest::addColumn<bool>("typedElsewhere");
    QTest::newRow("keys typed in the window") << false;
    QTest::newRow("keys typed in another window") << true;
}

// Two scans and a scan's characters that one box left out join the pending scans of the window
// under it in the order scanned, each once; whatever is typed afterwards, here or in another
// window, none of them is dropped.
void PromptKeysTest::scansLeftOutWaitInTurn() {
    QFETCH(bool, typedElsewhere);
    WindowRegistry registry;
    KeyboardRules rules(registry);
    Till till;
    till.kind = Kind::Message;
    till.show();
    QVERIFY(Wait_Until_Active(&till));
    QString told;
    const auto ran = Run_On_Modal<QMessageBox>([&](QMessageBox* box) {
        Scan_At_Focus(u"6901002"_s);
        Scan_At_Focus(u"6920202888883"_s);
        Scan_At_Focus(u"690"_s, Scan_Timing(), false);
        Type_At_Focus(u"\n"_s, Person_Hold_Ms);
        QTRY_VERIFY(!box->isVisible());
        told = Told_In(box);
    });
    Tap_Key(till.box, Qt::Key_F5);
    QVERIFY(*ran);
    QCOMPARE(till.asked, 1);
    QCOMPARE(told, u"未录入的扫描：6901002、6920202888883、690"_s);
    const QStringList waiting{u"6901002"_s, u"6920202888883"_s, u"690"_s};
    QCOMPARE(till.pending.codes(), waiting);
    if (!typedElsewhere) {
        Type_Keys(till.box, u"6901002"_s, Person_Hold_Ms);
        QCOMPARE(till.box->text(), u"6901002"_s);
    } else {
        QWidget other;
        auto* box = new QLineEdit(&other);
        (new QVBoxLayout(&other))->addWidget(box);
        other.show();
        QVERIFY(Wait_Until_Active(&other));
        Type_Keys(box, u"1"_s, Person_Hold_Ms);
        QCOMPARE(box->text(), u"1"_s);
    }
    QCOMPARE(till.pending.codes(), waiting);
}

void PromptKeysTest::aPersonsQuickTapActsOnce_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<QString>("expected");  // the answer; empty: cancelled
    QTest::addColumn<Before>("before");     // what came just before the tap
    QTest::addColumn<int>("afterMs");       // the tap after the key before it, by the stamps
    struct Tap {
        const char* box;
        Kind kind;
        const char* keyName;
        int key;
        const char* expected;
    };
    const QList<Tap> taps{
        {"message", Kind::Message, "Enter", Qt::Key_Return, "OK"},
        {"message", Kind::Message, "Esc", Qt::Key_Escape, "OK"},
        {"question", Kind::Question, "Y", Qt::Key_Y, "yes"},
        {"question", Kind::Question, "N", Qt::Key_N, "no"},
        {"question", Kind::Question, "Esc", Qt::Key_Escape, "no"},
        {"input box", Kind::Input, "Enter", Qt::Key_Return, "01"},
        {"input box", Kind::Input, "Esc", Qt::Key_Escape, ""},
        {"shop name box", Kind::ShopName, "Enter", Qt::Key_Return, "01"},
        {"shop name box", Kind::ShopName, "Esc", Qt::Key_Escape, ""},
        {"till number box", Kind::TillNumber, "Enter", Qt::Key_Return, "01"},
        {"till number box", Kind::TillNumber, "Esc", Qt::Key_Escape, ""},
    };
    for (const Tap& tap : taps) {
        for (const int hold : {20, 30, 40, 60}) {
            QTest::addRow("%s, %s held %d ms", tap.box, tap.keyName, hold)
                << tap.kind << tap.key << hold << QString::fromLatin1(tap.expected) << Before::Nothing << -1;
        }
        // A scan ends at its Enter: the person's key right after it is the person's. (The input
        // box a person opened takes a scan.)
        if (tap.key == Qt::Key_Return && tap.kind != Kind::Input) {
            for (const int after : {10, 20, 30}) {
                QTest::addRow("%s, %s %d ms after a scan's Enter", tap.box, tap.keyName, after)
                    << tap.kind << tap.key << Person_Hold_Ms << QString::fromLatin1(tap.expected)
                    << Before::Scan << after - Scanner_Hold_Ms;
            }
        }
        // A scan's characters held back when the person's key closes the box: they wait.
        if (tap.kind == Kind::Message || tap.kind == Kind::Question) {
            QTest::addRow("%s, %s 250 ms after a scan's characters", tap.box, tap.keyName)
                << tap.kind << tap.key << Person_Hold_Ms << QString::fromLatin1(tap.expected)
                << Before::ScansCharacters << 250;
        }
    }
}

// A person's key with no other key close before it answers a box once, however short its hold;
// into an input box the person first types the answer, each key held as long. A scan just before
// it changes nothing of that: its code waits for the window under the box, whether it came whole
// or the person's key came before its Enter.
void PromptKeysTest::aPersonsQuickTapActsOnce() {
    QFETCH(Kind, kind);
    QFETCH(int, key);
    QFETCH(int, holdMs);
    QFETCH(QString, expected);
    QFETCH(Before, before);
    QFETCH(int, afterMs);
    WindowRegistry registry;
    KeyboardRules rules(registry);
    Till till;
    till.kind = kind;
    till.show();
    QVERIFY(Wait_Until_Active(&till));
    const bool input = kind == Kind::Input || kind == Kind::ShopName || kind == Kind::TillNumber;
    const auto ran = Run_On_Modal<QDialog>([&](QDialog* box) {
        if (input) {
            Type_At_Focus(u"01"_s, holdMs);
            QCOMPARE(qobject_cast<QInputDialog*>(box)->textValue(), u"01"_s);
        }
        if (before != Before::Nothing)
            Scan_At_Focus(u"6901009"_s, Scan_Timing(), before == Before::Scan);
        Tap_At_Focus(Qt::Key(key), holdMs, afterMs);
        QTRY_VERIFY(!box->isVisible());
    });
    Tap_Key(till.box, Qt::Key_F5);
    QVERIFY(*ran);
    QCOMPARE(till.asked, 1);
    QCOMPARE(till.answer.value_or(QString()), expected);
    QCOMPARE(till.answer.has_value(), !expected.isEmpty());
    QCOMPARE(till.pending.codes(), before == Before::Nothing ? QStringList() : QStringList{u"6901009"_s});
}

void PromptKeysTest::aSlowKeyStaysInTheScan_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("scanned");        // a scan asked (else a person's F5)
    QTest::addColumn<Scan_Timing>("timing");  // of the scan 6901009 and its Enter (7)
    const QList<std::tuple<const char*, Kind, bool>> boxes{
        {"message", Kind::Message, false},
        {"question", Kind::Question, false},
        {"input box asked by a scan", Kind::Input, true},
        {"shop name box", Kind::ShopName, false},
        {"till number box", Kind::TillNumber, false},
    };
    const auto held = [](qsizetype key) { return Scan_Timing{{key, Scanned_Key{4, 50}}}; };
    for (const auto& [name, kind, scanned] : boxes) {
        QTest::addRow("%s, a key in the middle held 50 ms", name) << kind << scanned << held(3);
        QTest::addRow("%s, the Enter held 50 ms", name) << kind << scanned << held(7);
        for (const qsizetype key : {0, 1, 2, 4, 5, 6})
            QTest::addRow("%s, key %lld held 50 ms", name, qint64(key)) << kind << scanned << held(key);
        QTest::addRow("%s, a pause of 50 ms before the Enter", name)
            << kind << scanned << Scan_Timing{{7, Scanned_Key{50, 4}}};
        // "00": the second pressed with the first's release stamp, as X may stamp a scanner's.
        QTest::addRow("%s, a doubled character, one stamp between", name)
            << kind << scanned << Scan_Timing{{5, Scanned_Key{0, 4}}};
        QTest::addRow("%s, a doubled character, 1 ms between", name)
            << kind << scanned << Scan_Timing{{5, Scanned_Key{1, 4}}};
    }
}

// A scanner's key held long (a loaded machine stamps one so now and then), a pause before its
// Enter, a doubled character whose keys share a stamp: the burst is one scan all the same, which
// answers nothing, and the whole code waits for the window under it.
void PromptKeysTest::aSlowKeyStaysInTheScan() {
    QFETCH(Kind, kind);
    QFETCH(bool, scanned);
    QFETCH(Scan_Timing, timing);
    WindowRegistry registry;
    KeyboardRules rules(registry);
    Till till;
    till.kind = kind;
    till.show();
    QVERIFY(Wait_Until_Active(&till));
    const bool input = kind != Kind::Message && kind != Kind::Question;
    QString told;
    const auto ran = Run_On_Modal<QDialog>([&](QDialog* box) {
        Scan_At_Focus(u"6901009"_s, timing);
        QVERIFY(Run_Queued_Events());
        QVERIFY2(box->isVisible(), "the scan answered the box");
        if (auto* inputBox = qobject_cast<QInputDialog*>(box))
            QCOMPARE(inputBox->textValue(), QString());
        told = Told_In(box);
        Type_At_Focus(kind == Kind::Question ? u"y"_s : input ? u"01\n"_s : u"\n"_s, Person_Hold_Ms);
        QTRY_VERIFY(!box->isVisible());
    });
    if (scanned)
        Scan_Keys(till.box, u"6901001"_s);
    else
        Tap_Key(till.box, Qt::Key_F5);
    QVERIFY(*ran);
    QCOMPARE(till.asked, 1);
    QCOMPARE(till.answer.value_or(QString()), kind == Kind::Question ? u"yes"_s : input ? u"01"_s : u"OK"_s);
    QCOMPARE(till.pending.codes(), QStringList{u"6901009"_s});
    QVERIFY2(told.endsWith(u"未录入的扫描：6901009"_s), qPrintable(told));
}

QTEST_MAIN(PromptKeysTest)
#include "prompt_keys_test.moc"
