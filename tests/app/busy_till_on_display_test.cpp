// The built program on a real X server: a scanner and the cashier go on typing after an unknown
// code while the program is stopped (SIGSTOP), or while the window manager has not shown its
// message yet. The keys the X server kept for the sales window reach the program only once that
// message blocks the sales window. None is dropped: the scan among them is named in the message
// and waits for the cashier, End is named and pays nothing, and the sale then holds every code
// once.
#include "XSession.h"
#include "core/base/IniFile.h"
#include "support/Deadlines.h"
#include "support/TestDb.h"

#include <QDir>
#include <QScopeGuard>
#include <QtTest>

#include <csignal>

#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

// The water and the bread, the shop's name, and the cash offered equal to the amount due (a
// stray End pays the sale).
void Seed_Shop(Database& db) {
    const QString item = QStringLiteral(
        "INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, JIN_JIA, KU_CUN_SHU_LIANG) "
        "VALUES (GEN_ID(S_SHANG_PIN_BIAO_ID, 1), ?, ?, ?, ?, ?)");
    db.exec(item, {QStringLiteral("6901001"), QStringLiteral("矿泉水"), 2.5, 1.0, 100});
    db.exec(item, {QStringLiteral("6901002"), QStringLiteral("面包"), 6.0, 3.0, 50});
    db.exec(QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG=?"), {QStringLiteral("测试小店")});
    db.exec(QStringLiteral("UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET XIAN_JIN_DENG_YING_FU=1"));
}

// The log's line for a text the program told, as it writes it.
QString Logged(const QString& kind, const QString& caption, const QString& text) {
    return kind + u'|' + caption + u'|' + QString(text).replace(u'\n', QStringLiteral("\\n"));
}

}  // namespace

// What keeps the keys typed from the program's message.
enum class Hold {
    // The program is stopped after the unknown code's Enter was typed, before it read it: it
    // reads the keys behind it only once it shows the message.
    ProgramStopped,
    // The window manager has not shown the program's message yet: the X server hands the keys to
    // the sales window, which the message already blocks.
    MessageNotShown,
};

class BusyTillOnDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void keysTypedMeanwhileAreKept_data();
    void keysTypedMeanwhileAreKept();
};

void BusyTillOnDisplayTest::keysTypedMeanwhileAreKept_data() {
    QTest::addColumn<Hold>("hold");
    QTest::newRow("the program stopped") << Hold::ProgramStopped;
    QTest::newRow("the message not shown yet") << Hold::MessageNotShown;
}

void BusyTillOnDisplayTest::keysTypedMeanwhileAreKept() {
    QFETCH(Hold, hold);
    const QString program = qEnvironmentVariable("POS_PROGRAM");
    QVERIFY2(QFile::exists(program), "POS_PROGRAM does not name the built program");
    TestDb station;
    Seed_Shop(station.db());
    station.db().close();
    QVERIFY(IniFile(station.paths().path(QStringLiteral("privates/cashier_id.ini")))
                .writeString(QStringLiteral("Cashier"), QStringLiteral("ID"), QStringLiteral("01")));
    const QString exitCopy = station.paths().path(QStringLiteral("exit-copy"));
    QVERIFY(QDir().mkpath(exitCopy));

    XSession x;
    QString error;
    QVERIFY2(x.start(QSize(1024, 768), &error), qPrintable(error));
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("shoppos.prompts.info=true"));
    env.insert(QStringLiteral("POS_EXIT_COPY_ROOT"), exitCopy);
    const QString log = station.paths().path(QStringLiteral("program.log"));
    QVERIFY2(x.startProgram(program, {QStringLiteral("--home"), station.folder()}, log, env, &error),
             qPrintable(error));
    const auto pid = pid_t(x.programId());
    // Never left stopped, whatever fails.
    auto stop = qScopeGuard([&] {
        ::kill(pid, SIGCONT);
        x.pauseWindowManager(false);
        x.stopProgram(10000);
    });
    const auto said = [&]() -> QString { return x.lastError() + u'\n' + XSession::readText(log); };
    const auto logSays = [&log](const QString& line) { return XSession::readText(log).contains(line); };

    QVERIFY2(x.waitActive(QStringLiteral("^用户登陆"), 60000), qPrintable(said()));
    QVERIFY2(x.type(QStringLiteral("946")) && x.keys({QStringLiteral("Return")}), qPrintable(said()));
    QString mainWindow;
    QVERIFY2(x.waitActive(XSession::Main_Window, XSession::Deadline_Ms, &mainWindow), qPrintable(said()));
    QVERIFY2(x.keys({QStringLiteral("s"), QStringLiteral("alt+h")}), qPrintable(said()));
    QVERIFY2(x.scan(QStringLiteral("6901001")), qPrintable(said()));

    const QString message =
        Logged(QStringLiteral("message"), QStringLiteral("易收银"), QStringLiteral("找不到此商品。"));
    if (hold == Hold::ProgramStopped) {
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QVERIFY2(x.scan(QStringLiteral("6909999")), qPrintable(said()));
    } else {
        // The message is the second window of the program's name.
        const qsizetype before = x.windows(XSession::Main_Window).size();
        QVERIFY(x.pauseWindowManager(true));
        QVERIFY2(x.scan(QStringLiteral("6909999")), qPrintable(said()));
        QVERIFY2(QTest::qWaitFor(
                     [&] { return logSays(message) && x.windows(XSession::Main_Window).size() > before; },
                     Wait_Deadline_Ms),
                 qPrintable(said()));
    }
    QVERIFY2(x.scan(QStringLiteral("6901002")) && x.keys({QStringLiteral("End")}), qPrintable(said()));
    QCOMPARE(::kill(pid, SIGCONT), 0);
    QVERIFY(x.pauseWindowManager(false));

    // The message names what it kept and did not run.
    QVERIFY2(QTest::qWaitFor([&] { return logSays(message) && logSays(QStringLiteral("exposed|易收银")); },
                             XSession::Deadline_Ms),
             qPrintable(said()));
    const QString told = Logged(QStringLiteral("told"), QStringLiteral("易收银"),
                                u"未录入的扫描：6901002\n未执行的按键：End"_s);
    QVERIFY2(QTest::qWaitFor([&] { return logSays(told); }, Wait_Deadline_Ms), qPrintable(said()));
    // The message has the keyboard (its title is the main window's).
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QString active = x.activeWindow();
                     return !active.isEmpty() && active != mainWindow;
                 },
                 XSession::Deadline_Ms),
             qPrintable(said()));
    // The cashier closes it; the bread waits in the barcode box for Enter; End then pays.
    QVERIFY2(x.keys({QStringLiteral("Return")}) && x.waitActiveWindow(mainWindow), qPrintable(said()));
    QVERIFY2(x.keys({QStringLiteral("Return")}), qPrintable(said()));
    QVERIFY2(x.keys({QStringLiteral("End")}) && x.waitActive(QStringLiteral("^结账")), qPrintable(said()));
    QVERIFY2(x.keys({QStringLiteral("Return")}) && x.waitActiveWindow(mainWindow), qPrintable(said()));
    QVERIFY2(x.stopProgram(), "the program did not end on SIGTERM");
    stop.dismiss();

    // One payment, the water and the bread once each.
    QString openError;
    QVERIFY2(station.db().open(station.db().settings(), &openError), qPrintable(openError));
    QCOMPARE(station.db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZHI_FU_BIAO")).toInt(), 1);
    QStringList sold;
    for (const QVariantList& line :
         station.db().rows(QStringLiteral("SELECT TIAO_MA, SHU_LIANG FROM XIAO_SHOU_BIAO ORDER BY TIAO_MA")))
        sold << line.at(0).toString() + u' ' + QString::number(line.at(1).toDouble());
    QCOMPARE(sold, (QStringList{QStringLiteral("6901001 1"), QStringLiteral("6901002 1")}));
}

QTEST_GUILESS_MAIN(BusyTillOnDisplayTest)
#include "busy_till_on_display_test.moc"
