/*
 * Drives the Tform_initialize dialog by key presses, menu actions and direct ticking, and checks
 * which kinds it would clear. Each test prepares the database and the scripted answers first, then
 * calls open(), which shows the dialog and waits until it is on screen. The results are read from
 * the boxes, from chosenKinds(), and from the questions and messages collected by the fixture's
 * prompts. One test goes through Openers instead, to check who may open the dialog.
 */
#include "administration/maintenance/MaintenanceFixture.h"
#include "administration/maintenance/windows/Tform_initialize.h"
#include "core/windows/Openers.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using Kind = DataInitialiser::Kind;

// The data initialisation dialog: its boxes, the members box taking the hand-over records
// along, boxes that are hidden never clear anything, the select-all menu and OK.
class InitializeWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensWithNothingTicked();
    void nothingTicked();
    void membersTakeTheHandOvers();
    void hiddenHandOverBoxNeverRuns();
    void selectAllTicksTheVisibleBoxes();
    void okClearsAndCloses();
    void escapeCancels();
    void openerOnlyForTheAdministrator();
    void screenshot();

private:
    // Stops with qFatal because QVERIFY returns without a value and so cannot be used in a
    // function that returns a pointer. Activating the window lets the boxes take keyboard focus.
    Tform_initialize* open() {
        m_dialog = new Tform_initialize(m_f->context);
        m_dialog->show();
        if (!QTest::qWaitForWindowExposed(m_dialog))
            qFatal("the dialog does not show");
        m_dialog->activateWindow();
        return m_dialog;
    }

    std::unique_ptr<MaintenanceFixture> m_f;
    // Becomes null by itself if the dialog is deleted elsewhere, so cleanup() cannot delete it
    // twice.
    QPointer<Tform_initialize> m_dialog;
};

void InitializeWindowTest::init() {
    m_f = std::make_unique<MaintenanceFixture>();
}

// The dialog goes first, since it was built on the fixture's context.
void InitializeWindowTest::cleanup() {
    delete m_dialog;
    m_f.reset();
}

void InitializeWindowTest::opensWithNothingTicked() {
    open();
    QCOMPARE(m_dialog->windowTitle(), u"数据初始化"_s);
    QCOMPARE(m_dialog->size(), QSize(412, 398));
    for (int k = 0; k < DataInitialiser::Kind_Count; ++k) {
        QCheckBox* box = m_dialog->checkBox(Kind(k));
        QVERIFY(!box->isChecked());
        // The fixture's database has the tables of all kinds, so no box may be hidden here.
        QVERIFY2(box->isVisible(), qPrintable(box->objectName()));
    }
    // The hidden date strip stands for every date.
    QCOMPARE(MaintenanceFixture::child<QDateEdit>(m_dialog, u"DateEdit_Min"_s)->date(), QDate(1999, 1, 1));
    QCOMPARE(MaintenanceFixture::child<QDateEdit>(m_dialog, u"DateEdit_Max"_s)->date(), QDate(9999, 12, 31));
    QVERIFY(!MaintenanceFixture::child<QWidget>(m_dialog, u"ComboBox_Date"_s)->isVisible());
}

// Return on a box acts as OK. With nothing ticked the user gets a message, no confirmation is
// asked and the dialog stays open.
void InitializeWindowTest::nothingTicked() {
    open();
    Press_Key(m_dialog->checkBox(Kind::Items), Qt::Key_Return);
    QCOMPARE(m_f->prompts.messages, QStringList{u"未选中任何数据。"_s});
    QVERIFY(m_f->prompts.questions.isEmpty());
    QVERIFY(m_dialog->isVisible());
}

// The hand-over box follows the members box in both directions.
void InitializeWindowTest::membersTakeTheHandOvers() {
    open();
    QCheckBox* members = m_dialog->checkBox(Kind::Members);
    members->setFocus();
    Press_Key(members, Qt::Key_Space);
    QVERIFY(m_dialog->checkBox(Kind::Handovers)->isChecked());
    Press_Key(members, Qt::Key_Space);
    QVERIFY(!m_dialog->checkBox(Kind::Handovers)->isChecked());
}

void InitializeWindowTest::hiddenHandOverBoxNeverRuns() {
    // Dropped before open(), so the dialog finds the table missing when it is built.
    m_f->db().exec(u"DROP TABLE JIAO_BAN_BIAO"_s);
    open();
    QVERIFY(!m_dialog->checkBox(Kind::Handovers)->isVisible());
    m_dialog->checkBox(Kind::Members)->setChecked(true);
    // The hidden box is still ticked along with the members, so chosenKinds() must leave it out by
    // visibility; clearing a missing table would fail.
    QVERIFY(m_dialog->checkBox(Kind::Handovers)->isChecked());
    QCOMPARE(m_dialog->chosenKinds(), QList<Kind>{Kind::Members});
}

void InitializeWindowTest::selectAllTicksTheVisibleBoxes() {
    m_f->db().exec(u"DROP TABLE JIAO_BAN_BIAO"_s);
    open();
    m_dialog->findChild<QAction*>(u"MenuItem_Select_All_CheckBox"_s)->trigger();
    // One less than the number of kinds, for the hidden hand-over box.
    QCOMPARE(m_dialog->chosenKinds().size(), DataInitialiser::Kind_Count - 1);
    m_dialog->findChild<QAction*>(u"MenuItem_Cancel_Select_All_Checkbox"_s)->trigger();
    QVERIFY(m_dialog->chosenKinds().isEmpty());
    // chosenKinds() does not report hidden boxes, so the visible ones are also checked one by one.
    for (int k = 0; k < DataInitialiser::Kind_Count; ++k) {
        if (k != Kind::Handovers)
            QVERIFY(!m_dialog->checkBox(Kind(k))->isChecked());
    }
}

// Follows a whole run, from ticking a box to the deleted row.
void InitializeWindowTest::okClearsAndCloses() {
    m_f->insert(u"LI_PIN_KA_BIAO"_s,
                {{u"ID"_s, 4}, {u"SHI_JIAN"_s, QDateTime(QDate(2024, 1, 2), QTime(9, 0))}});
    open();
    QCheckBox* cards = m_dialog->checkBox(Kind::Gift_Cards);
    cards->setFocus();
    Press_Key(cards, Qt::Key_Space);
    // Three answers are enough: the zeroing questions asked for the sales do not come up for gift
    // cards.
    m_f->prompts.questionAnswers = {true, true, true};
    int accepted = 0;
    // Connected before the key press, because the dialog closes while the key is handled.
    connect(m_dialog, &QDialog::accepted, this, [&] { ++accepted; });
    Press_Key(cards, Qt::Key_Return);
    QCOMPARE(accepted, 1);
    QCOMPARE(m_f->prompts.questions.size(), 3);
    QCOMPARE(m_f->prompts.messages, QStringList{u"数据初始化完毕。"_s});
    QCOMPARE(m_f->count(u"LI_PIN_KA_BIAO"_s), 0);
}

void InitializeWindowTest::escapeCancels() {
    open();
    // With a box ticked, OK would have asked for confirmation; Escape has to leave without a
    // question.
    m_dialog->checkBox(Kind::Items)->setChecked(true);
    Press_Key(m_dialog->checkBox(Kind::Items), Qt::Key_Escape);
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(m_f->prompts.questions.isEmpty());
}

void InitializeWindowTest::openerOnlyForTheAdministrator() {
    // Id 50 places the clerk behind the administrator, whose id is the lowest.
    m_f->insert(u"YUAN_GONG_BIAO"_s, {{u"ID"_s, 50}, {u"DAI_MA"_s, u"clerk"_s}});
    m_f->context.session().Current_User_Code = u"clerk"_s;
    Openers(m_f->context).Open_Initialize_Window();
    QCOMPARE(m_f->prompts.messages, QStringList{u"当前用户无执行此操作的权限，请以管理员身份登陆操作。"_s});
}

void InitializeWindowTest::screenshot() {
    open();
    m_dialog->checkBox(Kind::Sales)->setChecked(true);
    // Lets pending layout and paint events finish before positions are read.
    QCoreApplication::processEvents();
    for (int k = 0; k < DataInitialiser::Kind_Count; ++k) {
        QCheckBox* box = m_dialog->checkBox(Kind(k));
        // A label too long for the fixed window width would push its box past the right edge.
        QVERIFY2(box->geometry().right() < m_dialog->width(), qPrintable(box->objectName()));
    }
    ShellFixture::screenshot(m_dialog, u"initialize"_s);
}

// The dialog needs a QApplication, which this macro creates when the test is built with Qt
// Widgets.
QTEST_MAIN(InitializeWindowTest)
#include "initialize_window_test.moc"
