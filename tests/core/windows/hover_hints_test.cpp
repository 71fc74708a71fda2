/*
 * Calls HoverHints::Follow directly with hand-made events, so no window is shown and no real mouse
 * is needed. One callback receives the hint text and the other restores the resting text; the
 * tests judge Follow by what these do to a status string or to two counters.
 */
#include "core/windows/HoverHints.h"

#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

// The status-bar hint of the control under the mouse: shown on entering a control that carries
// one, put back on leaving it, only for the window's own controls when a window is given.
class HoverHintsTest : public QObject {
    Q_OBJECT
private slots:
    void enterAndLeave_data();
    void enterAndLeave();
    void otherEventsChangeNothing();
};

void HoverHintsTest::enterAndLeave_data() {
    QTest::addColumn<bool>("hinted");
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("afterEnter");
    QTest::addColumn<QString>("afterLeave");
    QTest::newRow("own control with a hint") << true << true << u"help"_s << u"输入条码"_s << u"rest"_s;
    QTest::newRow("control without a hint") << false << true << u"help"_s << u"rest"_s << u"rest"_s;
    QTest::newRow("another window's control") << true << false << u"help"_s << u"rest"_s << u"rest"_s;
    // The label's hint is stored under "help" in every hinted row, so looking under "hintText"
    // finds none.
    QTest::newRow("hint under another property") << true << true << u"hintText"_s << u"rest"_s << u"rest"_s;
}

void HoverHintsTest::enterAndLeave() {
    QFETCH(bool, hinted);
    QFETCH(bool, own);
    QFETCH(QString, property);
    QFETCH(QString, afterEnter);
    QFETCH(QString, afterLeave);
    QWidget window;
    QWidget other;
    // The parent decides whose control the label is, and also deletes it.
    auto* control = new QLabel(own ? &window : &other);
    if (hinted)
        control->setProperty("help", u"输入条码"_s);
    QString status = u"rest"_s;
    // Kept in a variable because Follow gets a bare pointer into it on both calls.
    const QByteArray name = property.toLatin1();
    const auto follow = [&](const QEvent& e) {
        HoverHints::Follow(
            control, &e, [&](const QString& hint) { status = hint; }, [&] { status = u"rest"_s; }, &window,
            name.constData());
    };
    const QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    follow(enter);
    QCOMPARE(status, afterEnter);
    // A third text tells a restore, which writes "rest", from no call at all, which leaves
    // "shown". Only the first row expects "rest" here.
    status = u"shown"_s;
    const QEvent leave(QEvent::Leave);
    follow(leave);
    QCOMPARE(status, hinted && own && property == u"help" ? afterLeave : u"shown"_s);
}

// Events other than entering and leaving show and restore nothing.
void HoverHintsTest::otherEventsChangeNothing() {
    QLabel control;
    control.setProperty("help", u"提示"_s);
    int shown = 0;
    int restored = 0;
    const QEvent press(QEvent::MouseButtonPress);
    // No window or property name is passed here, so a control of any window counts and the hint is
    // found under "help" by default.
    HoverHints::Follow(
        &control, &press, [&](const QString&) { ++shown; }, [&] { ++restored; });
    QCOMPARE(shown + restored, 0);
    // Entering the same label does show its hint, which proves the zero above came from the event
    // type and not from a missing hint.
    const QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    HoverHints::Follow(
        &control, &enter, [&](const QString&) { ++shown; }, [&] { ++restored; });
    QCOMPARE(shown, 1);
}

QTEST_MAIN(HoverHintsTest)
#include "hover_hints_test.moc"
