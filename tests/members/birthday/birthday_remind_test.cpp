/*
 * Drives the birthday dialog against a freshly seeded database and checks which people the target
 * list still holds afterwards. Before each test, init() opens the connection, registers the
 * windows, inserts the staff and opens the employees window; cleanup() then removes the windows
 * ahead of the fixture whose context they were given. A test names its target list through
 * dialog(), sets a date in the controls and presses OK, and listedNames() reads back the employees
 * that remain. The members window is opened only in the test that narrows it, so elsewhere that
 * list is a target without a window.
 */
#include "core/employees/EmployeeWindows.h"
#include "core/employees/Tform_employees.h"
#include "core/lists/TableQuery.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "members/birthday/BirthdayWindows.h"
#include "members/birthday/Tform_birthday_remind.h"
#include "members/calendar/LunarCalendar.h"
#include "members/window/MemberWindows.h"
#include "support/WindowKeys.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The birthday reminder over the employees' list (the members' list uses the same frame).
class BirthdayRemindTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void narrowsTheEmployeesListByExactBirthdays();
    void throughTheOpener();
    void narrowsALongMembersListWhole();
    void captions();
    void dayButtonsAndTheLunarLabel();
    void emptyDateIsRefused();
    void aDateIsEnteredAfterTheEmptyInput();
    void otherTargetsDoNothing();
    void screenshots();

private:
    Tform_birthday_remind* dialog(const QString& target);
    QStringList listedNames();

    // Holds the context and its database. The windows are created with that context, so this must
    // outlive both pointers below.
    std::unique_ptr<ShellFixture> m_f;
    // QPointer becomes null when the widget is destroyed, so a test may delete a window itself and
    // cleanup() can still delete the pointer without a second destruction.
    QPointer<Tform_employees> m_employees;
    QPointer<QWidget> m_dialog;
};

void BirthdayRemindTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = u"admin"_s;
    registerEmployeeWindows(m_f->context);
    registerBirthdayWindows(m_f->context);
    // Seen from 2020-01-25, each row differs in one respect: the solar text, the lunar text of
    // that day, the solar text with a year in front, the following day in either calendar, and no
    // birthday at all.
    const QList<std::pair<QString, QVariant>> staff = {
        {u"solar"_s, u"01-25"_s},    {u"lunar"_s, u"农历 01-01"_s},      {u"withYear"_s, u"1990-01-25"_s},
        {u"otherDay"_s, u"01-26"_s}, {u"lunarOther"_s, u"农历 01-02"_s}, {u"none"_s, QVariant()},
    };
    int id = 100;
    // The ID is raised before use, so the six rows get 101 to 106.
    for (const auto& [code, birthday] : staff)
        m_f->context.db().exec(
            u"INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, XING_MING, SHENG_RI) VALUES (?, ?, ?, ?)"_s,
            {++id, code, code, birthday});
    Openers(m_f->context).Open_Employees_Window();
    // The cast gives null both when no window of that name is open and when it has another type,
    // so the one check below covers both cases.
    m_employees = qobject_cast<Tform_employees*>(m_f->context.windows().find(u"form_employees"_s));
    QVERIFY(m_employees);
}

void BirthdayRemindTest::cleanup() {
    // The order matters: dialog and list window go first, then the fixture. Deleting a null
    // pointer does nothing, so tests that made no dialog need no special case.
    delete m_dialog;
    delete m_employees;
    m_f.reset();
}

// Creates the dialog without showing it and hands it the target list through Edit1, the field the
// opener also fills. Only the latest dialog is remembered for cleanup(); a test that calls this
// twice has to delete the first one itself.
Tform_birthday_remind* BirthdayRemindTest::dialog(const QString& target) {
    auto* d = qobject_cast<Tform_birthday_remind*>(
        m_f->context.windows().create(u"form_birthday_remind"_s, m_f->context));
    m_dialog = d;
    ShellFixture::control<QLineEdit>(d, u"Edit1"_s)->setText(target);
    return d;
}

// Walks the list by moving its current row, so the list is left on its last row. The codes are
// sorted so that comparisons do not depend on the list's own order; an empty list gives an empty
// result.
QStringList BirthdayRemindTest::listedNames() {
    TableQuery& q = m_employees->list();
    QStringList names;
    for (int row = 0; row < q.rowCount(); ++row) {
        q.setCurrentRow(row);
        names << q.currentValue(u"DAI_MA"_s).toString();
    }
    names.sort();
    return names;
}

// 2020-01-25 is the lunar new year: the solar 01-25 and the lunar 01-01 are listed; the
// employees match only the exact forms.
void BirthdayRemindTest::narrowsTheEmployeesListByExactBirthdays() {
    // Six seeded employees plus at least one that the database already holds.
    QVERIFY(listedNames().size() >= 7);
    // The name is in lower case here and in mixed case in other tests: the target is recognised
    // whatever the case.
    Tform_birthday_remind* d = dialog(u"zquery_yuan_gong_biao"_s);
    QPointer<Tform_birthday_remind> alive = d;
    d->show();
    // Choosing RadioButton4 empties the date input, so the date has to be set after the click and
    // not before it.
    ShellFixture::control<QRadioButton>(d, u"RadioButton4"_s)->click();
    ShellFixture::control<QDateEdit>(d, u"DateEdit1"_s)->setDate(QDate(2020, 1, 25));
    ShellFixture::control<QPushButton>(d, u"BitBtn_OK"_s)->click();
    QCOMPARE(d->result(), int(QDialog::Accepted));
    // withYear is missing because the exact rule compares the whole text: "1990-01-25" is not
    // "01-25".
    QCOMPARE(listedNames(), (QStringList{u"lunar"_s, u"solar"_s}));
    QVERIFY(m_f->prompts.messages.isEmpty());
    // Showing all brings every employee back.
    m_employees->findChild<QToolButton*>(u"SpeedButton_All"_s)->click();
    QVERIFY(listedNames().size() >= 7);
}

// Open_Birthday_Remind shows the dialog modally with the target's name.
void BirthdayRemindTest::throughTheOpener() {
    bool seen = false;
    // The opener blocks until the dialog closes, so the checks are queued beforehand and run
    // inside the dialog's own event loop. A failed check in the lambda only leaves the lambda;
    // seen is what tells the test afterwards that the dialog was found.
    QTimer::singleShot(0, this, [&] {
        auto* d = qobject_cast<Tform_birthday_remind*>(QApplication::activeModalWidget());
        QVERIFY(d);
        seen = true;
        QCOMPARE(d->findChild<QLineEdit*>(u"Edit1"_s)->text(), u"ZQuery_YUAN_GONG_BIAO"_s);
        // The solar text is 01-26 and the lunar date falls in the twelfth month, so otherDay is
        // the only seeded match.
        d->findChild<QDateEdit*>(u"DateEdit1"_s)->setDate(QDate(2021, 1, 26));
        d->findChild<QPushButton*>(u"BitBtn_OK"_s)->click();
    });
    Openers(m_f->context).Open_Birthday_Remind(u"ZQuery_YUAN_GONG_BIAO"_s);
    QVERIFY(seen);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(listedNames(), QStringList{u"otherDay"_s});
}

// The members' long list (read in portions of 100) narrowed to a day's birthdays by the
// containing rule: the narrowed list is read whole at once; showing all reads in portions again.
void BirthdayRemindTest::narrowsALongMembersListWhole() {
    Database& db = m_f->context.db();
    db.exec(
        u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 600) DO BEGIN "
        "INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, SHENG_RI) VALUES (:I, 'M' || :I, "
        "CASE MOD(:I, 4) WHEN 0 THEN '01-25' WHEN 1 THEN '农历 01-01' WHEN 2 THEN '1990-01-25' "
        "ELSE '01-26' END); I = I + 1; END END"_s);
    registerMemberWindows(m_f->context);
    Openers(m_f->context).Open_Members_Window();
    QPointer<RegisterWindow> members =
        qobject_cast<RegisterWindow*>(m_f->context.windows().find(u"form_members"_s));
    QVERIFY(members);
    TableQuery& q = members->list();
    // The later portions arrive while the event loop runs, so this has to wait; a plain comparison
    // could see a partly read list.
    QTRY_COMPARE(q.rowCount(), 600);
    Tform_birthday_remind* d = dialog(u"ZQuery_HUI_YUAN_BIAO"_s);
    ShellFixture::control<QDateEdit>(d, u"DateEdit1"_s)->setDate(QDate(2020, 1, 25));
    d->BitBtn_OKClick();
    // Compared without waiting: the narrowed list must be complete by the time the OK handler
    // returns.
    QVERIFY(q.complete());
    QCOMPARE(q.rowCount(), 450);
    for (int row = 0; row < q.rowCount(); ++row) {
        q.setCurrentRow(row);
        QVERIFY(q.currentValue(u"SHENG_RI"_s).toString() != u"01-26"_s);
    }
    // Showing all locates the current member, here the first, in the first portion.
    q.setCurrentRow(0);
    members->findChild<QToolButton*>(u"SpeedButton_All"_s)->click();
    QCOMPARE(q.rowCount(), 100);
    QVERIFY(!q.complete());
    // The remaining portions follow through the event loop, as after the first opening.
    QTRY_COMPARE(q.rowCount(), 600);
    // cleanup() does not know this window, so it is deleted here, before the fixture goes.
    delete members;
}

void BirthdayRemindTest::captions() {
    Tform_birthday_remind* d = dialog(u"ZQuery_HUI_YUAN_BIAO"_s);
    QCOMPARE(d->windowTitle(), u"生日提醒"_s);
    QCOMPARE(ShellFixture::control<QLabel>(d, u"Label1"_s)->text(), u"选择日期(&D)："_s);
    const QList<std::pair<QString, QString>> buttons = {
        {u"RadioButton1"_s, u"今天(&T)"_s}, {u"RadioButton2"_s, u"明天(&M)"_s},
        {u"RadioButton3"_s, u"后天(&A)"_s}, {u"RadioButton4"_s, u"指定日期(&S)"_s},
        {u"BitBtn_OK"_s, u"确定"_s},        {u"BitBtn_Cancel"_s, u"取消"_s},
    };
    for (const auto& [name, caption] : buttons)
        QCOMPARE(ShellFixture::control<QAbstractButton>(d, name)->text(), caption);
    QVERIFY(ShellFixture::control<QPushButton>(d, u"BitBtn_OK"_s)->isDefault());
    // Centred on the screen, not over the window that opened it.
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // The distance is the sum of both offsets, so 2 and 2 pixels pass while 3 and 2 fail. This
    // leaves room for rounding of the centres and the frame.
    const QPoint off = d->frameGeometry().center() - d->screen()->availableGeometry().center();
    QVERIFY2(off.manhattanLength() <= 4, qPrintable(u"%1,%2"_s.arg(off.x()).arg(off.y())));
}

void BirthdayRemindTest::dayButtonsAndTheLunarLabel() {
    Tform_birthday_remind* d = dialog(u"ZQuery_YUAN_GONG_BIAO"_s);
    auto* label = ShellFixture::control<QLabel>(d, u"Label2"_s);
    const QDate today = QDate::currentDate();
    QCOMPARE(d->chosenDate(), today);
    QVERIFY(ShellFixture::control<QRadioButton>(d, u"RadioButton1"_s)->isChecked());
    QCOMPARE(label->text(), u"农历："_s + LunarCalendar::Lunar_Date_Name(today));
    // Today is already checked at the start, so its button comes last, when clicking it really
    // changes the date back.
    const QList<std::pair<QString, int>> buttons = {
        {u"RadioButton2"_s, 1}, {u"RadioButton3"_s, 2}, {u"RadioButton1"_s, 0}};
    for (const auto& [button, days] : buttons) {
        ShellFixture::control<QRadioButton>(d, button)->click();
        QCOMPARE(d->chosenDate(), today.addDays(days));
        QCOMPARE(label->text(), u"农历："_s + LunarCalendar::Lunar_Date_Name(today.addDays(days)));
    }
    // A day in a leap month (named as its ordinary month) and one outside the lunar table.
    auto* date = ShellFixture::control<QDateEdit>(d, u"DateEdit1"_s);
    date->setDate(QDate(2020, 5, 23));
    QCOMPARE(label->text(), u"农历：四月初一"_s);
    // The year lies past the lunar table, so the label must be cleared and not keep the text of
    // the previous date.
    date->setDate(QDate(2060, 5, 23));
    QVERIFY(label->text().isEmpty());
}

void BirthdayRemindTest::emptyDateIsRefused() {
    Tform_birthday_remind* d = dialog(u"ZQuery_YUAN_GONG_BIAO"_s);
    d->show();
    ShellFixture::control<QRadioButton>(d, u"RadioButton4"_s)->click();
    QVERIFY(!d->chosenDate().isValid());
    QVERIFY(ShellFixture::control<QLabel>(d, u"Label2"_s)->text().isEmpty());
    // Trimmed because an input that looks empty may still hold blanks.
    QVERIFY(ShellFixture::control<QDateEdit>(d, u"DateEdit1"_s)->text().trimmed().isEmpty());
    ShellFixture::control<QPushButton>(d, u"BitBtn_OK"_s)->click();
    QCOMPARE(m_f->prompts.messages, QStringList{u"请选择日期。"_s});
    QVERIFY(d->isVisible());
    // Rejected is also the result a dialog has before it is closed, so the visibility check above
    // is needed to tell a refusal from a cancel.
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QVERIFY(listedNames().size() >= 7);

    // A date cleared by hand, then Enter: refused the same way.
    auto* date = ShellFixture::control<QDateEdit>(d, u"DateEdit1"_s);
    // Brings today back first, so that the input has a date to clear by hand.
    ShellFixture::control<QRadioButton>(d, u"RadioButton1"_s)->click();
    QCOMPARE(d->chosenDate(), QDate::currentDate());
    date->setFocus();
    Press_Key(date, Qt::Key_A, Qt::ControlModifier);
    Press_Key(date, Qt::Key_Backspace);
    // Return in the date input reaches the dialog's default button, which captions() checks is OK.
    Press_Key(date, Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages, (QStringList{u"请选择日期。"_s, u"请选择日期。"_s}));
    QVERIFY(d->isVisible());
}

// After "指定日期" the user types a date, steps with the arrow keys or opens the calendar: each
// starts from today, not from the empty input's lowest date.
void BirthdayRemindTest::aDateIsEnteredAfterTheEmptyInput() {
    Tform_birthday_remind* d = dialog(u"ZQuery_HUI_YUAN_BIAO"_s);
    d->show();
    auto* specify = ShellFixture::control<QRadioButton>(d, u"RadioButton4"_s);
    auto* date = ShellFixture::control<QDateEdit>(d, u"DateEdit1"_s);
    specify->click();
    Type_Keys(date, u"20240501"_s);
    QCOMPARE(d->chosenDate(), QDate(2024, 5, 1));
    QCOMPARE(ShellFixture::control<QLabel>(d, u"Label2"_s)->text(),
             u"农历："_s + LunarCalendar::Lunar_Date_Name(QDate(2024, 5, 1)));

    const QDate today = QDate::currentDate();
    // Clicking the button that is already checked empties the input again. The first step up then
    // gives today itself, neither tomorrow nor a day near 2024-05-01.
    specify->click();
    Press_Key(date, Qt::Key_Up);
    QCOMPARE(d->chosenDate(), today);

    specify->click();
    // Six pixels from the right edge, halfway down, hits the button that drops the calendar.
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
    QCalendarWidget* calendar = date->calendarWidget();
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->yearShown(), today.year());
    QCOMPARE(calendar->monthShown(), today.month());
    calendar->hide();
    // Opening and hiding the calendar without picking a day must leave the date empty, although
    // the calendar showed today's month.
    QVERIFY(!d->chosenDate().isValid());
}

// A name that is neither list keeps the dialog open; the members' list when the members window
// is not open changes nothing.
void BirthdayRemindTest::otherTargetsDoNothing() {
    Tform_birthday_remind* d = dialog(u"ZQuery_SHANG_PIN_BIAO"_s);
    d->show();
    ShellFixture::control<QPushButton>(d, u"BitBtn_OK"_s)->click();
    QVERIFY(d->isVisible());
    // The second dialog() call replaces the remembered pointer, so the first dialog is deleted
    // here.
    delete d;
    d = dialog(u"ZQuery_HUI_YUAN_BIAO"_s);
    d->show();
    ShellFixture::control<QPushButton>(d, u"BitBtn_OK"_s)->click();
    // A known target is accepted even without its window, and the employees' list must stay
    // unnarrowed.
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QVERIFY(listedNames().size() >= 7);
    QVERIFY(m_f->prompts.messages.isEmpty());
}

void BirthdayRemindTest::screenshots() {
    Tform_birthday_remind* d = dialog(u"ZQuery_HUI_YUAN_BIAO"_s);
    d->show();
    // Lets pending layout and paint events run before the size is checked and the picture taken.
    QCoreApplication::processEvents();
    QVERIFY(d->width() < 800 && d->height() < 600);
    ShellFixture::screenshot(d, u"birthday_remind"_s);
}

QTEST_MAIN(BirthdayRemindTest)
#include "birthday_remind_test.moc"
