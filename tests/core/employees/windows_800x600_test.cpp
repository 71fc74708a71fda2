/*
 * Shows the dialogs and the main window on an 800 x 600 screen and fails when one overhangs it or
 * a parent clips a visible button, line edit or combo box. main() describes the screen in a file
 * and names it to the offscreen platform before QApplication exists, because the platform plugin
 * is loaded by that constructor. Around each test function, init() builds a fresh fixture with an
 * open connection and cleanup() drops it. The test functions show a window, wait until it is
 * exposed and pass it to checkUsable().
 */
#include "core/employees/EmployeeWindows.h"
#include "core/employees/Tform_employees.h"
#include "core/lists/Tform_search.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "core/windows/Tform_about.h"
#include "core/windows/Tform_lock_system.h"
#include "core/windows/Tform_login.h"
#include "core/windows/Tform_main.h"
#include "core/windows/Tform_modify_password.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

// Every landed window is usable on the smallest screen the program supports, 800 x 600:
// it fits on the screen and none of its buttons and inputs is cut off. Pictures of them go
// to POS_SCREENSHOT_DIR when it is set.
class Windows800x600Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dialogs();
    void mainWindowAndEmployees();

private:
    // Checks that the window lies on the screen and that every visible control of it lies
    // inside the part of its parents that shows, then saves its picture.
    void checkUsable(QWidget* window, const QString& name);

    // Given to the windows as their context. Those windows are locals of the test functions, so
    // they are gone before cleanup() destroys it.
    std::unique_ptr<ShellFixture> m_f;
};

// Guards the premise of the other tests: on a larger desktop they could pass with room to spare. A
// failure here makes Qt Test skip the test functions.
void Windows800x600Test::initTestCase() {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY2(screen.width() <= 800 && screen.height() <= 600, "the test screen is larger than 800 x 600");
}

void Windows800x600Test::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = QStringLiteral("admin");
    registerEmployeeWindows(m_f->context);
}

void Windows800x600Test::cleanup() {
    m_f.reset();
}

void Windows800x600Test::checkUsable(QWidget* window, const QString& name) {
    // Delivers pending layout and resize events, so that the geometry read below is settled.
    QApplication::processEvents();
    // Taken before the checks, because a failed QVERIFY2 returns at once and would leave no
    // picture of the faulty window.
    ShellFixture::screenshot(window, QStringLiteral("800x600-") + name);
    const QRect screen = window->screen()->availableGeometry();
    // frameGeometry() counts the title bar and borders too. A failure returns from this helper
    // alone, so the caller goes on to its next window.
    QVERIFY2(screen.contains(window->frameGeometry()),
             qPrintable(name + QStringLiteral(" does not fit on the screen")));
    const auto controls = window->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        if (!w->isVisible() || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QComboBox*>(w)))
            continue;
        // The part of the control that its parents show, up to the window.
        QRect shown = w->rect();
        // Walks up the parents, moving the rectangle into each parent's coordinates and clipping
        // it there. A button 80 wide at x = 750 in a parent 800 wide keeps 50 pixels.
        for (QWidget* p = w; p != window && p->parentWidget(); p = p->parentWidget())
            shown = shown.translated(p->pos()).intersected(p->parentWidget()->rect());
        // One pixel may be missing in each direction: of 80 pixels 79 pass and 78 fail.
        QVERIFY2(shown.width() >= w->width() - 1 && shown.height() >= w->height() - 1,
                 qPrintable(name + QStringLiteral(": ") + w->objectName() + QStringLiteral(" is cut off")));
    }
}

void Windows800x600Test::dialogs() {
    Tform_login login(m_f->context, false);
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    checkUsable(&login, QStringLiteral("login"));
    // The dialogs live until the function returns, so each is hidden before the next one is
    // measured.
    login.hide();

    Tform_modify_password password(m_f->context);
    password.show();
    QVERIFY(QTest::qWaitForWindowExposed(&password));
    checkUsable(&password, QStringLiteral("password"));
    password.hide();

    Tform_lock_system lock(m_f->context, QStringLiteral("unlock_system"));
    lock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lock));
    checkUsable(&lock, QStringLiteral("lock"));
    lock.hide();

    Tform_about about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    checkUsable(&about, QStringLiteral("about"));
}

void Windows800x600Test::mainWindowAndEmployees() {
    Tform_main main(m_f->context);
    QVERIFY(main.openAndShow());
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    checkUsable(&main, QStringLiteral("main-home"));

    main.openers().Open_Employees_Window();
    auto* employees =
        qobject_cast<Tform_employees*>(m_f->context.windows().find(QStringLiteral("form_employees")));
    // Null when the window is not found or is of another class; stops before employees is used
    // below.
    QVERIFY(employees);
    checkUsable(&main, QStringLiteral("employees-list"));

    Tform_search search(employees->list(), m_f->prompts, &main);
    search.addColumns(1);
    search.show();
    QVERIFY(QTest::qWaitForWindowExposed(&search));
    checkUsable(&search, QStringLiteral("search"));
    search.hide();

    employees->findChild<QAbstractButton*>(QStringLiteral("SpeedButton_Add"))->click();
    checkUsable(&main, QStringLiteral("employees-editor"));
}

// The offscreen platform's screen, made 800 x 600 before the application starts.
int main(int argc, char** argv) {
    // Must outlive QApplication's start, since the screen file is deleted with it.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 800, "height": 600,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    // Another platform is left as it is, and initTestCase() then judges its real screen.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    Windows800x600Test test;
    return QTest::qExec(&test, argc, argv);
}
#include "windows_800x600_test.moc"
