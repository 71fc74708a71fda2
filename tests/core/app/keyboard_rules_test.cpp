#include "core/app/KeyboardRules.h"
#include "core/app/PendingScans.h"
#include "core/app/WindowRegistry.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/NumberBoxes.h"
#include "support/ModalStep.h"
#include "support/QueuedEvents.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Counts the key presses that reach a control.
class KeyCounter : public QObject {
public:
    explicit KeyCounter(QWidget* control) : QObject(control) { control->installEventFilter(this); }
    QList<int> keys;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
};

// A question as a command asks it: a box, and OK as the default button (Enter and Space on it
// answer it).
class Question : public QDialog {
public:
    explicit Question(QWidget* parent) : QDialog(parent), box(new QLineEdit(this)), counter(box) {
        ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setDefault(true);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        box->setFocus();
    }
    QLineEdit* box;
    QPushButton* ok;
    KeyCounter counter;
};

// The main window's client area: one page in front at a time.
class Pages : public QStackedWidget, public EmbeddedHost {
public:
    void embed(QWidget* window) override {
        addWidget(window);
        setCurrentWidget(window);
    }
    void bringToFront(QWidget* window) override { setCurrentWidget(window); }
    QList<QWidget*> pages() const override {
        QList<QWidget*> list;
        for (int i = 0; i < count(); ++i)
            list << widget(i);
        return list;
    }
};

// A window's key preview, built after the rules as every window is: `command` runs for the
// first press of `key` typed into `window`, and the key is used up.
class Preview : public QObject {
public:
    Preview(QWidget* window, int key, std::function<void()> command)
        : m_window(window), m_key(key), m_command(std::move(command)) {
        qApp->installEventFilter(this);
    }
    ~Preview() override { qApp->removeEventFilter(this); }
    QList<int> seen;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::KeyPress || !w || w != QApplication::focusWidget() ||
            (w != m_window && !m_window->isAncestorOf(w)))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        seen << key->key();
        if (key->key() != m_key || m_ran)
            return false;
        m_ran = true;
        m_command();
        return true;
    }

private:
    QWidget* m_window;
    int m_key;
    std::function<void()> m_command;
    bool m_ran = false;
};

// A list window's parts: a box, a date box, a grid with a menu, a push button, a tool button,
// a check box, a choice box.
struct ListWindow {
    QWidget window;
    QLineEdit* box = new QLineEdit(&window);
    QDateEdit* date = new QDateEdit(QDate(2024, 6, 1), &window);
    QTableView* grid = new QTableView(&window);
    QPushButton* button = new QPushButton(QStringLiteral("保存(End)"), &window);
    QToolButton* tool = new QToolButton(&window);
    QCheckBox* check = new QCheckBox(QStringLiteral("启用"), &window);
    QComboBox* combo = new QComboBox(&window);
    QStandardItemModel model{3, 2};

    ListWindow() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{box, date, grid, button, tool, check, combo})
            layout->addWidget(w);
        combo->addItems({QStringLiteral("零售价"), QStringLiteral("会员价"), QStringLiteral("批发价")});
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        tool->setText(QStringLiteral("显示全部(&X)"));
        const QStringList names{QStringLiteral("apple"), QStringLiteral("honey"), QStringLiteral("pear")};
        for (int r = 0; r < 3; ++r) {
            model.setItem(r, 0, new QStandardItem(names.at(r)));
            model.setItem(r, 1, new QStandardItem(QString::number(r)));
        }
        grid->setModel(&model);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        grid->setCurrentIndex(model.index(1, 0));
        window.show();
        Wait_Until_Active(&window);
    }
    QWidget* control(const QString& name) {
        const QHash<QString, QWidget*> controls{{QStringLiteral("box"), box},
                                                {QStringLiteral("date"), date},
                                                {QStringLiteral("grid"), grid},
                                                {QStringLiteral("button"), button},
                                                {QStringLiteral("tool"), tool},
                                                {QStringLiteral("check"), check},
                                                {QStringLiteral("open list"), combo->view()}};
        return controls.value(name);
    }
};

}  // namespace

class KeyboardRulesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_rules = std::make_unique<KeyboardRules>(m_registry); }
    void cleanup() {
        m_rules.reset();
        m_registry.setHost(nullptr);
    }
    void heldKeyNeverActsInTheWindowItOpened_data();
    void heldKeyNeverActsInTheWindowItOpened();
    void heldKeyRepeatsWhereItWentDown();
    void heldKeyNeverActsInTheWindowUnderTheOneItClosed_data();
    void heldKeyNeverActsInTheWindowUnderTheOneItClosed();
    void heldKeyNeverTypesIntoThePageItShowed();
    void keysSentBeforeAQuestionShowedNeverAnswerIt_data();
    void keysSentBeforeAQuestionShowedNeverAnswerIt();
    void altWithALetterTypesNothing_data();
    void altWithALetterTypesNothing();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void tabLeavesGridsAndDateBoxes_data();
    void tabLeavesGridsAndDateBoxes();
    void menuKeyOpensTheGridMenuAtItsRow_data();
    void menuKeyOpensTheGridMenuAtItsRow();
    void aNumberBoxTakesOnlyAPersonsKeys_data();
    void aNumberBoxTakesOnlyAPersonsKeys();

private:
    WindowRegistry m_registry;
    std::unique_ptr<KeyboardRules> m_rules;
};

void KeyboardRulesTest::heldKeyNeverActsInTheWindowItOpened_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("End") << int(Qt::Key_End);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Y") << int(Qt::Key_Y);
}

// The first press opens a question; the keyboard's repeats (most of them unmarked, as X
// reports them) neither answer it nor type into it. A press after the release acts.
void KeyboardRulesTest::heldKeyNeverActsInTheWindowItOpened() {
    QFETCH(int, key);
    ListWindow w;
    int answer = -1;
    QStringList typed;
    QList<int> reached;
    Preview preview(&w.window, key, [&] {
        Question question(&w.window);
        answer = question.exec();
        typed << question.box->text();
        reached = question.counter.keys;
    });
    const auto ran = Run_On_Modal<QDialog>([key](QDialog* dialog) {
        auto* question = dynamic_cast<Question*>(dialog);
        QVERIFY(question);
        QTRY_COMPARE(Keys_Held(), 0);
        QVERIFY(question->isVisible());
        QCOMPARE(question->counter.keys, QList<int>());
        Press_At_Focus(Qt::Key(key));
        QCOMPARE(question->counter.keys, QList<int>{key});
        if (question->isVisible())
            question->reject();
    });
    Hold_Key(w.box, Qt::Key(key), 6);
    QVERIFY(*ran);
    QCOMPARE(reached, QList<int>{key});
    QCOMPARE(typed.value(0).size(), key == Qt::Key_Space || key == Qt::Key_Y ? 1 : 0);
    QCOMPARE(w.box->text(), QString());
    // The window's keys act again on the next press.
    Press_Key(w.box, Qt::Key_A);
    QCOMPARE(w.box->text(), QStringLiteral("a"));
}

// In the window it went down in, a held key repeats as a keyboard repeats it.
void KeyboardRulesTest::heldKeyRepeatsWhereItWentDown() {
    ListWindow w;
    Hold_Key(w.box, Qt::Key_A, 5);
    QCOMPARE(w.box->text(), QStringLiteral("aaaaaa"));
}

void KeyboardRulesTest::heldKeyNeverActsInTheWindowUnderTheOneItClosed_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

// The first press answers a question, which closes; the window under it takes the keyboard
// back, and the keyboard's repeats (as X reports them: a release and a press with one time
// stamp, most unmarked) go to it. They do nothing there: Enter held on a question's OK never
// runs the window's own Enter. A press after the release acts.
void KeyboardRulesTest::heldKeyNeverActsInTheWindowUnderTheOneItClosed() {
    using namespace window_keys_detail;
    QFETCH(int, key);
    QFETCH(int, answer);
    ListWindow w;
    int ran = 0;
    Preview preview(&w.window, key, [&ran] { ++ran; });
    Question question(&w.window);
    question.setModal(true);
    question.show();
    QVERIFY(Wait_Until_Active(&question));
    question.box->setFocus();
    QPointer<QWindow> asked = Window_Of(&question);
    const ulong pressed = Key_Time();
    Send(asked, QEvent::KeyPress, key, Qt::NoModifier, {}, false, pressed);
    QTRY_VERIFY(!question.isVisible());
    QCOMPARE(question.result(), answer);
    QVERIFY(Wait_Until_Active(&w.window));
    w.box->setFocus();
    QPointer<QWindow> under = Window_Of(&w.window);
    for (int i = 0; i < 5; ++i) {
        const ulong time = Key_Time_At(pressed + ulong(X_Repeat_Delay_Ms + i * 30));
        Send(under, QEvent::KeyRelease, key, Qt::NoModifier, {}, i < 2, time);
        Send(under, QEvent::KeyPress, key, Qt::NoModifier, {}, i < 2, time);
    }
    Send(under, QEvent::KeyRelease, key, Qt::NoModifier, {}, false);
    QCOMPARE(preview.seen, QList<int>());
    QCOMPARE(ran, 0);
    Press_Key(w.box, Qt::Key(key));
    QCOMPARE(ran, 1);
}

void KeyboardRulesTest::keysSentBeforeAQuestionShowedNeverAnswerIt_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("laterKeysOnly");
    QTest::addColumn<bool>("sentBefore");
    QTest::newRow("Enter sent before it showed") << u"\n"_s << true << true;
    QTest::newRow("a scanner's barcode and Enter sent before it showed")
        << u"6901234567892\n"_s << true << true;
    QTest::newRow("Esc sent before it showed") << u"\x1b"_s << true << true;
    QTest::newRow("Enter typed by a person once it showed") << u"\n"_s << true << false;
    QTest::newRow("Enter sent before a window that takes every key showed") << u"\n"_s << false << true;
}

// A question that takes only later keys: keys sent before it showed (a scanner's burst that the
// window system hands over once it shows) neither answer it nor type into it; the cashier's
// Enter afterwards does. Other windows take keys typed ahead.
void KeyboardRulesTest::keysSentBeforeAQuestionShowedNeverAnswerIt() {
    using namespace window_keys_detail;
    QFETCH(QString, keys);
    QFETCH(bool, laterKeysOnly);
    QFETCH(bool, sentBefore);
    const bool answersIt = !laterKeysOnly || !sentBefore;
    ListWindow w;
    int answer = -1;
    Preview preview(&w.window, Qt::Key_F5, [&] {
        Question question(&w.window);
        if (laterKeysOnly)
            KeyboardRules::takeOnlyLaterKeys(&question);
        answer = question.exec();
    });
    // Sent just before F5, every key of it.
    const ulong burst = Keyboard_Now() - ulong(2 * keys.size() + 1);
    const auto ran = Run_On_Modal<QDialog>([&](QDialog* dialog) {
        auto* question = dynamic_cast<Question*>(dialog);
        QVERIFY(question);
        if (sentBefore)
            Deliver_Keys_Sent_At(burst, keys);
        else
            Type_At_Focus(keys, Person_Hold_Ms);
        QVERIFY(Run_Queued_Events());
        QCOMPARE(question->isVisible(), !answersIt);
        if (!question->isVisible())
            return;
        QCOMPARE(question->counter.keys, QList<int>());
        Tap_At_Focus(Qt::Key_Return);
        QVERIFY(!question->isVisible());
    });
    Press_Key(w.box, Qt::Key_F5);
    QVERIFY(*ran);
    QCOMPARE(answer, answersIt && keys == u"\x1b"_s ? int(QDialog::Rejected) : int(QDialog::Accepted));
}

// An embedded window shown by a key's first press gets none of its repeats.
void KeyboardRulesTest::heldKeyNeverTypesIntoThePageItShowed() {
    Pages pages;
    m_registry.setHost(&pages);
    auto* home = new QWidget;
    auto* homeBox = new QLineEdit(home);
    auto* sales = new QWidget;
    auto* barcode = new QLineEdit(sales);
    pages.embed(home);
    pages.show();
    Wait_Until_Active(&pages);
    homeBox->setFocus();
    Preview preview(home, Qt::Key_S, [&] {
        pages.embed(sales);
        barcode->setFocus();
    });
    Hold_Key(homeBox, Qt::Key_S, 6);
    QCOMPARE(pages.currentWidget(), sales);
    QCOMPARE(barcode->text(), QString());
    QCOMPARE(homeBox->text(), QString());
    Press_At_Focus(Qt::Key_S);
    QCOMPARE(barcode->text(), QStringLiteral("s"));
}

void KeyboardRulesTest::altWithALetterTypesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    QTest::newRow("edit") << "edit" << int(Qt::Key_H);
    QTest::newRow("editable combo box") << "combo" << int(Qt::Key_H);
    QTest::newRow("spin box") << "spin" << int(Qt::Key_5);
    QTest::newRow("text box") << "text" << int(Qt::Key_H);
}

// Alt with a character is a command: the window sees it, no control types it.
void KeyboardRulesTest::altWithALetterTypesNothing() {
    QFETCH(QString, kind);
    QFETCH(int, key);
    ListWindow w;
    QWidget* control = w.box;
    if (kind == u"combo") {
        auto* combo = new QComboBox(&w.window);
        combo->setEditable(true);
        control = combo;
    } else if (kind == u"spin") {
        control = new QSpinBox(&w.window);
    } else if (kind == u"text") {
        control = new QPlainTextEdit(&w.window);
    }
    control->show();
    const auto shown = [control]() -> QString {
        if (auto* text = qobject_cast<QPlainTextEdit*>(control))
            return text->toPlainText();
        if (auto* combo = qobject_cast<QComboBox*>(control))
            return combo->currentText();
        return control->property("text").toString();
    };
    const QString before = shown();
    Preview preview(&w.window, -1, [] {});
    Press_Key(control, Qt::Key(key), Qt::AltModifier);
    QCOMPARE(shown(), before);
    QVERIFY(preview.seen.contains(key));
    // Without Alt the key types.
    Press_Key(control, Qt::Key(key));
    QVERIFY(shown() != before);
}

void KeyboardRulesTest::enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");
    QTest::newRow("push button, Enter") << "button" << int(Qt::Key_Return) << 1;
    QTest::newRow("push button, keypad Enter") << "button" << int(Qt::Key_Enter) << 1;
    QTest::newRow("tool button, Enter") << "tool" << int(Qt::Key_Return) << 1;
    QTest::newRow("push button, Space") << "button" << int(Qt::Key_Space) << 1;
    QTest::newRow("check box, Enter") << "check" << int(Qt::Key_Return) << 0;
}

// Enter presses the focused button once, as Space does; a check box is no button to press.
void KeyboardRulesTest::enterPressesTheFocusedButton() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, clicks);
    ListWindow w;
    auto* button = qobject_cast<QAbstractButton*>(w.control(control));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    Press_Key(button, Qt::Key(key));
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(w.check->isChecked(), false);
}

void KeyboardRulesTest::tabLeavesGridsAndDateBoxes_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("to");
    QTest::newRow("grid, Tab") << "grid" << false << "button";
    QTest::newRow("grid, Shift+Tab") << "grid" << true << "date";
    QTest::newRow("date box, Tab") << "date" << false << "grid";
    QTest::newRow("date box, Shift+Tab") << "date" << true << "box";
    QTest::newRow("open list, Shift+Tab") << "open list" << true << "check";
}

// Tab leaves a grid or a date box for the next control at once, Shift+Tab for the one before;
// from a choice box's open list, they close the list (the choice unchanged) and leave the box.
void KeyboardRulesTest::tabLeavesGridsAndDateBoxes() {
    QFETCH(QString, from);
    QFETCH(bool, back);
    QFETCH(QString, to);
    ListWindow w;
    w.control(from)->setFocus();
    if (from == u"open list") {
        w.combo->setFocus();
        w.combo->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
    }
    // From its middle part, Tab and Shift+Tab would move inside the date.
    w.date->setCurrentSection(QDateTimeEdit::MonthSection);
    if (from == u"open list")  // the open list holds the focus, as on a display
        Press_At_Focus(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    else
        Press_Key(w.control(from), back ? Qt::Key_Backtab : Qt::Key_Tab,
                  back ? Qt::ShiftModifier : Qt::NoModifier);
    // The window under a closed list is active again a moment later.
    QTRY_COMPARE(QApplication::focusWidget(), w.control(to));
    QCOMPARE(w.grid->currentIndex(), w.model.index(1, 0));
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(w.combo->currentIndex(), 0);
}

void KeyboardRulesTest::menuKeyOpensTheGridMenuAtItsRow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

// The menu key and Shift+F10 open a grid's menu once, at its current row.
void KeyboardRulesTest::menuKeyOpensTheGridMenuAtItsRow() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ListWindow w;
    QSignalSpy menu(w.grid, &QWidget::customContextMenuRequested);
    Press_Key(w.grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(menu.count(), 1);
    const QPoint at = menu.first().first().toPoint();
    const QRect row = w.grid->visualRect(w.model.index(1, 0));
    QVERIFY2(at.y() >= row.top() && at.y() <= row.bottom(),
             qPrintable(QStringLiteral("the menu opens at %1, the row is %2 to %3")
                            .arg(at.y())
                            .arg(row.top())
                            .arg(row.bottom())));
}

void KeyboardRulesTest::aNumberBoxTakesOnlyAPersonsKeys_data() {
    QTest::addColumn<QString>("made");        // how the box was made
    QTest::addColumn<QString>("keys");        // typed by a person, rolled by a fast typist, scanned
    QTest::addColumn<int>("holdMs");          // how long the person holds each key
    QTest::addColumn<Scan_Timing>("timing");  // of the scan's keys, its Enter 13
    QTest::addColumn<QString>("text");        // the box's text afterwards
    QTest::addColumn<int>("enters");          // the Enter presses the window saw
    QTest::addColumn<QString>("leftOut");     // the scan kept for the window under it
    const QString code = u"6901002345672"_s;
    const auto held = [](qsizetype key) { return Scan_Timing{{key, Scanned_Key{4, 50}}}; };
    for (const char* made : {"number box", "amount keys"}) {
        const QString box = QString::fromLatin1(made);
        for (const int hold : {20, 30, 40, 60}) {
            QTest::addRow("%s, a person types, %d ms holds", made, hold)
                << box << u"typed"_s << hold << Scan_Timing() << u"12.5"_s << 1 << QString();
        }
        QTest::addRow("%s, a fast typist's keys roll into each other", made)
            << box << u"rolled"_s << 90 << Scan_Timing() << u"12.5"_s << 1 << QString();
        QTest::addRow("%s, a scan", made)
            << box << u"scanned"_s << 0 << Scan_Timing() << QString() << 0 << code;
        QTest::addRow("%s, a scan, its first key held 50 ms", made)
            << box << u"scanned"_s << 0 << held(0) << QString() << 0 << code;
        QTest::addRow("%s, a scan, a key in the middle held 50 ms", made)
            << box << u"scanned"_s << 0 << held(6) << QString() << 0 << code;
        QTest::addRow("%s, a scan, its last digit held 50 ms", made)
            << box << u"scanned"_s << 0 << held(12) << QString() << 0 << code;
        QTest::addRow("%s, a scan, its Enter held 50 ms", made)
            << box << u"scanned"_s << 0 << held(13) << QString() << 0 << code;
        QTest::addRow("%s, a scan, a pause of 50 ms before its Enter", made)
            << box << u"scanned"_s << 0 << Scan_Timing{{13, Scanned_Key{50, 4}}} << QString() << 0 << code;
        // "00": the second pressed with the first's release stamp, as X may stamp a scanner's.
        QTest::addRow("%s, a scan, a doubled character, one stamp between", made)
            << box << u"scanned"_s << 0 << Scan_Timing{{5, Scanned_Key{0, 4}}} << QString() << 0 << code;
        QTest::addRow("%s, a scan, a doubled character, 1 ms between", made)
            << box << u"scanned"_s << 0 << Scan_Timing{{5, Scanned_Key{1, 4}}} << QString() << 0 << code;
        QTest::addRow("%s, a person's Enter 20 ms after a scan's Enter", made)
            << box << u"scanned, then Enter"_s << 0 << Scan_Timing() << QString() << 1 << code;
    }
    QTest::newRow("a box that takes every key, a scan")
        << u"plain"_s << u"scanned"_s << 0 << Scan_Timing() << code << 1 << QString();
}

// A number box takes a person's keys, however briefly each is held and however close they come
// from press to release, and never a scanner's, however its keys are stamped: a scan leaves it as
// it was and joins the pending scans of the window the box is in. The person's key after a scan
// is the person's.
void KeyboardRulesTest::aNumberBoxTakesOnlyAPersonsKeys() {
    using namespace window_keys_detail;
    QFETCH(QString, made);
    QFETCH(QString, keys);
    QFETCH(int, holdMs);
    QFETCH(Scan_Timing, timing);
    QFETCH(QString, text);
    QFETCH(int, enters);
    QFETCH(QString, leftOut);
    ListWindow w;
    auto* amount = new QLineEdit(&w.window);
    w.window.layout()->addWidget(amount);
    amount->show();
    if (made == u"number box")
        NumberBoxes::Install(amount, u"合计"_s, NumberBoxes::Leave::AsTyped);
    else if (made == u"amount keys")
        InputHelpers::Install_Numeric_Key_Filter(amount);
    QCOMPARE(KeyboardRules::keepsScansOut(amount), made != u"plain");
    PendingScans pending;
    PendingScans::Attach(&w.window, &pending);
    QSignalSpy refused(m_rules.get(), &KeyboardRules::scansRefused);
    Preview preview(&w.window, -1, [] {});
    if (keys == u"typed") {
        Type_Keys(amount, u"12.5"_s, holdMs);
        Tap_Key(amount, Qt::Key_Return, holdMs);
    } else if (keys == u"rolled") {
        // Each key pressed 10 ms after the release of the one before, 100 ms after its press.
        QPointer<QWindow> window = Focus(amount);
        ulong at = Person_Key_Time();
        for (const QChar c : u"12.5\n"_s) {
            const auto [key, typed] = Key_Of(c);
            Send(window, QEvent::KeyPress, key, Qt::NoModifier, typed, false, Key_Time_At(at));
            Send(window, QEvent::KeyRelease, key, Qt::NoModifier, typed, false,
                 Key_Time_At(at + ulong(holdMs)));
            at += ulong(holdMs + 10);
        }
        Wait_Keys_Settled();
    } else {
        Focus(amount);
        Scan_At_Focus(u"6901002345672"_s, timing);
        if (keys == u"scanned, then Enter")
            Tap_At_Focus(Qt::Key_Return, Person_Hold_Ms, 20 - Scanner_Hold_Ms);
    }
    QVERIFY(Run_Queued_Events());
    QCOMPARE(amount->text(), text);
    QCOMPARE(preview.seen.count(Qt::Key_Return), enters);
    QCOMPARE(pending.codes(), leftOut.isEmpty() ? QStringList() : QStringList{leftOut});
    QCOMPARE(refused.count(), 0);
}

QTEST_MAIN(KeyboardRulesTest)
#include "keyboard_rules_test.moc"
