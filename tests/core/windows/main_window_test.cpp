#include "ShellFixture.h"
#include "core/base/StepHook.h"
#include "core/db/SalesDaySummary.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/SoldLinesFill.h"
#include "core/logic/HelpFiles.h"
#include "core/logic/ProductTexts.h"
#include "core/windows/Tform_main.h"
#include "support/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <atomic>

namespace {

// Stands in for the sales window that a later subsystem registers.
int registerSalesWindow(AppContext& context, int* created) {
    context.windows().registerWindow(QStringLiteral("form_sales"), WindowRegistry::Kind::Embedded,
                                     [created](AppContext&) {
                                         ++*created;
                                         auto* w = new QWidget;
                                         w->setObjectName(QStringLiteral("form_sales"));
                                         auto* edit = new QLineEdit(w);
                                         edit->setObjectName(QStringLiteral("Edit_Cashier"));
                                         return w;
                                     });
    return 0;
}

void pressKey(QWidget* main, Qt::Key key) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : main;
    Press_Key(target, key);
}

// The day summary's first fill held after one of its steps (the step hook) until the test lets
// it go, or for 20 seconds at most.
struct HeldFill {
    int at = 0;
    std::atomic<int> steps{0};
    QSemaphore reached, go;
};
HeldFill* heldFill = nullptr;

void holdTheFill(const char* step) {
    if (heldFill && QByteArray(step) == "fill:" + SalesDaySummary::Table.toLatin1() &&
        ++heldFill->steps == heldFill->at) {
        heldFill->reached.release();
        heldFill->go.tryAcquire(1, 20000);
    }
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void openerChecksRightBeforeRegistry_data();
    void openerChecksRightBeforeRegistry();
    void missingSubsystemKeepsEntriesDisabled();
    void escAsksBeforeExit();
    void freshStationShowsTheQuickStartGuide();
    void upgradeShowsItsProgressWhileTheWindowAnswers();
    void fitsASmallScreen_data();
    void fitsASmallScreen();
};

void MainWindowTest::openerChecksRightBeforeRegistry_data() {
    QTest::addColumn<QString>("right");  // SQL value of Q_XIAO_SHOU_KAI_DAN
    QTest::addColumn<bool>("registered");
    QTest::addColumn<int>("created");
    QTest::addColumn<QStringList>("messages");
    const QStringList refused{QStringLiteral("对不起，当前用户无权限，请以管理员admin身份登陆操作。")};
    QTest::newRow("refused") << "0" << true << 0 << refused;
    QTest::newRow("refused without a sales window built in") << "0" << false << 0 << refused;
    QTest::newRow("NULL grants") << "NULL" << true << 1 << QStringList();
    QTest::newRow("granted") << "1" << true << 1 << QStringList();
}

void MainWindowTest::openerChecksRightBeforeRegistry() {
    QFETCH(QString, right);
    QFETCH(bool, registered);
    QFETCH(int, created);
    QFETCH(QStringList, messages);
    ShellFixture f;
    f.t.db().exec(QStringLiteral("UPDATE YUAN_GONG_BIAO SET Q_XIAO_SHOU_KAI_DAN=") + right);
    int count = 0;
    if (registered)
        registerSalesWindow(f.context, &count);
    Tform_main main(f.context);
    f.context.session().Current_User_Code = QStringLiteral("admin");
    QVERIFY(main.openAndShow());
    // The home panel's S key opens the sales window through its opener.
    auto* salesButton = main.findChild<QToolButton*>(QStringLiteral("SpeedButton_Sales"));
    QVERIFY(salesButton);
    QCOMPARE(salesButton->isEnabled(), registered);
    main.openers().Open_Sales_Window();
    QCOMPARE(f.prompts.messages, messages);
    QCOMPARE(count, created);
    QWidget* sales = f.context.windows().find(QStringLiteral("FORM_SALES"));
    QCOMPARE(sales != nullptr, created == 1);
    if (sales) {
        // A second call finds the window again; settings reach it.
        main.openers().Open_Sales_Window();
        QCOMPARE(count, 1);
        f.context.Load_Station_Settings();
        QCOMPARE(sales->findChild<QLineEdit*>(QStringLiteral("Edit_Cashier"))->text(),
                 QStringLiteral("admin"));
    }
}

void MainWindowTest::missingSubsystemKeepsEntriesDisabled() {
    ShellFixture f;
    Tform_main main(f.context);
    f.context.session().Current_User_Code = QStringLiteral("admin");
    QVERIFY(main.openAndShow());
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    ShellFixture::screenshot(&main, QStringLiteral("main"));
    QVERIFY(!main.findChild<QToolButton*>(QStringLiteral("SpeedButton_Items"))->isEnabled());
    QVERIFY(main.findChild<QToolButton*>(QStringLiteral("SpeedButton_Helps"))->isEnabled());
    QVERIFY(!main.menuItem(QStringLiteral("MenuItem_ItemList"))->isEnabled());
    QVERIFY(main.menuItem(QStringLiteral("MenuItem_About"))->isEnabled());
    QVERIFY(!main.menuItem(QStringLiteral("MenuItem_Open_Cash_Drawer"))->isEnabled());
    // Opening the help page through the key H shows the quick-start page.
    main.findChild<QToolButton*>(QStringLiteral("SpeedButton_Helps"))->click();
    QCOMPARE(main.menuItem(QStringLiteral("MenuItem_Home_Window"))->text(), QStringLiteral("快速入门"));
    // The reference-list entries carry the list editor's captions.
    for (const auto& [column, caption] : {std::pair{"LEI_BIE", u"类别管理"},
                                          {"XING_BIE", u"性别管理"},
                                          {"CHENG_SHI", u"城市管理"},
                                          {"SHOU_YIN_TAI", u"收银台管理"}})
        QCOMPARE(main.menuItem(QStringLiteral("MenuItem_") + QString::fromLatin1(column))->text(),
                 QString::fromUtf16(caption));
}

void MainWindowTest::escAsksBeforeExit() {
    ShellFixture f;
    Tform_main main(f.context);
    f.context.session().Current_User_Code = QStringLiteral("admin");
    QVERIFY(main.openAndShow());
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    f.prompts.questionAnswers << false;
    pressKey(&main, Qt::Key_Escape);
    QCOMPARE(f.prompts.questions, QStringList{QStringLiteral("确认退出收银系统 ？")});
    QVERIFY(main.isVisible());
    f.prompts.questionAnswers << true;
    pressKey(&main, Qt::Key_Escape);
    QCOMPARE(f.prompts.questions.size(), 2);
    QVERIFY(!main.isVisible());
}

// The program copies its quick-start guide into a fresh station folder; the help button shows
// it with the closing line.
void MainWindowTest::freshStationShowsTheQuickStartGuide() {
    ShellFixture f;
    QVERIFY(!QFile::exists(f.t.paths().path(QStringLiteral("fguide.txt"))));
    QVERIFY(HelpFiles::Install_Help_Files(f.t.paths()).contains(QStringLiteral("fguide.txt")));
    Tform_main main(f.context);
    f.context.session().Current_User_Code = QStringLiteral("admin");
    QVERIFY(main.openAndShow());
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    Press_Key(ShellFixture::control<QToolButton>(&main, QStringLiteral("SpeedButton_Helps")), Qt::Key_H);
    auto* memo = ShellFixture::control<QPlainTextEdit>(&main, QStringLiteral("Memo1"));
    QVERIFY(memo->isVisible());
    QFile shipped(HelpFiles::Shipped_Folder() + QStringLiteral("/fguide.txt"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QString guide = QString::fromUtf8(shipped.readAll());
    QVERIFY(guide.startsWith(QStringLiteral("快速入门")));
    QVERIFY(memo->toPlainText().startsWith(guide));
    QVERIFY(memo->toPlainText().endsWith(ProductTexts::Support_Contact + QStringLiteral("。")));
    ShellFixture::screenshot(&main, QStringLiteral("main_quick_start"));
}

// The first showing after an update fills the day summary of the sold lines: meanwhile the
// window's thread goes on handling its events (a timer of it runs while the fill is held after a
// step) and shows what the upgrade does and how far it has come; the station opens once it is
// done.
void MainWindowTest::upgradeShowsItsProgressWhileTheWindowAnswers() {
    ShellFixture f;
    QString error;
    QVERIFY2(f.context.openMainConnection(&error), qPrintable(error));
    Database& db = f.context.db();
    db.exec(QStringLiteral("DROP TRIGGER ") + SalesDaySummary::Trigger);
    db.exec(QStringLiteral("DROP TABLE ") + SalesDaySummary::Table);
    constexpr int Days = 6;
    // A step holds the days of a step's lines of ids: ids half a step apart make two days a step.
    for (int day = 0; day < Days; ++day)
        db.exec(QStringLiteral("INSERT INTO XIAO_SHOU_BIAO (ID, SHU_LIANG, SHI_SHOU_JIN_E, RI_QI) "
                               "VALUES (?, 1, 10, ?)"),
                {(Days - 1 - day) * (SoldLinesFill::Step_Lines / 2) + 1, QDate::currentDate().addDays(-day)});
    // Held after the second of three steps, four days of six done.
    HeldFill hold;
    hold.at = 2;
    heldFill = &hold;
    Set_Step_Hook(holdTheFill);
    const auto unhook = qScopeGuard([&] {
        hold.go.release();
        Set_Step_Hook(nullptr);
        heldFill = nullptr;
    });
    QString shownWhileHeld;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        if (hold.reached.available() == 0 || f.prompts.progressSteps.isEmpty() ||
            f.prompts.progressSteps.last() != 66)
            return;
        shownWhileHeld = f.prompts.progressTexts.last();
        timer.stop();
        hold.go.release();
    });
    timer.start();

    Tform_main main(f.context);
    f.context.session().Current_User_Code = QStringLiteral("admin");
    QVERIFY(main.openAndShow());
    QCOMPARE(shownWhileHeld,
             QStringLiteral("正在升级数据库，请稍候...\n第2步（共7步）：正在生成每日销售汇总"));
    QCOMPARE(f.prompts.progressStoppable.value(0), false);
    QCOMPARE(f.prompts.messages, QStringList());
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM XI_TONG_SHENG_JI_BIAO")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT SUM(HANG_SHU) FROM ") + SalesDaySummary::Table).toInt(), Days);
}

void MainWindowTest::fitsASmallScreen_data() {
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::newRow("large screen") << QSize(1366, 740) << QSize(8, 34) << QSize(800, 600);
    QTest::newRow("800 x 600 with title bar and task bar")
        << QSize(800, 570) << QSize(8, 34) << QSize(792, 536);
    QTest::newRow("no frame") << QSize(800, 600) << QSize(0, 0) << QSize(800, 600);
}

void MainWindowTest::fitsASmallScreen() {
    QFETCH(QSize, available);
    QFETCH(QSize, frame);
    QFETCH(QSize, minimum);
    QCOMPARE(Tform_main::Minimum_Size(available, frame), minimum);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
