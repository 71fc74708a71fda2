// The built program on a real X server with a window manager: a cashier logs in, opens and
// closes windows and works a list with the keyboard only, then one sale (a scanner's barcodes,
// the member card, the line editor, hold and recall, End held down, payment in cash), and the
// database then holds exactly that sale. Then a till of several, its server on this computer:
// a scanner's scans meet its messages (an unknown barcode, the server away), which wait for
// the cashier, and the cashier's keys after a question still act.
#include "ServerStation.h"
#include "XSession.h"
#include "core/base/IniFile.h"
#include "support/CutProxy.h"
#include "support/Deadlines.h"
#include "support/ServerDb.h"
#include "support/TestDb.h"
#include "support/TestParts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two items, a member with stored value and a 10 % discount, the shop's name.
void Seed_Shop(Database& db, bool named = true) {
    const QString item = QStringLiteral(
        "INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, HUI_YUAN_JIA, JIN_JIA, "
        "KU_CUN_SHU_LIANG) "
        "VALUES (GEN_ID(S_SHANG_PIN_BIAO_ID, 1), ?, ?, ?, ?, ?, ?)");
    db.exec(item, {QStringLiteral("6901001"), QStringLiteral("矿泉水"), 2.5, 2.0, 1.0, 100});
    db.exec(item, {QStringLiteral("6901002"), QStringLiteral("面包"), 6.0, 5.0, 3.0, 50});
    db.exec(QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, ZHE_KOU_LV, JIN_E) "
                           "VALUES (GEN_ID(S_HUI_YUAN_BIAO_ID, 1), ?, ?, ?, ?)"),
            {QStringLiteral("8800001"), QStringLiteral("张三"), 10, 200});
    if (named)
        db.exec(QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG=?"), {QStringLiteral("测试小店")});
    // The payment window starts with the cash equal to the amount due: a stray End pays.
    db.exec(QStringLiteral("UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET XIAN_JIN_DENG_YING_FU=1"));
}

double Money_At(const QVariantList& row, int i) {
    return qRound(row.at(i).toDouble() * 100) / 100.0;
}

// Waits for the boxes the program shows in turn, each by its title: active on the display and
// said by the program's prompts log ("exposed|title") to be on screen, the n-th time for its
// n-th showing.
class ShownBoxes {
public:
    ShownBoxes(XSession& x, const QString& log) : m_x(x), m_log(log) {}
    bool wait(const QString& title, QString* id = nullptr) {
        if (!m_x.waitActive(u'^' + QRegularExpression::escape(title), XSession::Deadline_Ms, id))
            return false;
        const int n = ++m_shown[title];
        const QString line = QStringLiteral("exposed|") + title;
        return QTest::qWaitFor([&] { return XSession::readText(m_log).count(line) >= n; },
                               XSession::Deadline_Ms);
    }

private:
    XSession& m_x;
    QString m_log;
    QHash<QString, int> m_shown;
};

// What a failed row shows: the screen, where the keys went (a PNG in POS_SCREENSHOTS), and the
// program's whole log; said() is for a check's message (which the test log cuts short): what
// went wrong last, the last scan as the X server stamped it, and the program's log.
class Failure {
public:
    Failure(XSession& x, const QString& log, const QString& shot)
        : m_x(x), m_log(log), m_shot(QDir(qEnvironmentVariable("POS_SCREENSHOTS")).filePath(shot)) {
        QFile::remove(m_shot);
    }
    ~Failure() {
        if (!QTest::currentTestFailed())
            return;
        m_x.screenshot(m_shot);
        qInfo("the program's log:\n%s", qUtf8Printable(XSession::readText(m_log)));
    }
    Failure(const Failure&) = delete;
    Failure& operator=(const Failure&) = delete;
    QString said() const {
        return m_x.lastError() + QStringLiteral("\nthe last scan as the X server stamped it: ") +
               m_x.lastScanStamps() + u'\n' + XSession::readText(m_log);
    }

private:
    XSession& m_x;
    QString m_log;
    QString m_shot;
};

// A row whose scan reached the X server slower than a scanner types (xdotool or the X server
// kept from the processor on a crowded machine) tells nothing of how the program takes a scan:
// it asks to be run again from its start, up to this many times in all.
constexpr int Scan_Attempts = 4;

// Runs `attempt` until it ends without asking to be run again (`*again`).
void Until_Scanned(const std::function<void(bool* again)>& attempt) {
    for (int n = 1;; ++n) {
        bool again = false;
        attempt(&again);
        if (QTest::currentTestFailed() || !again)
            return;
        if (n == Scan_Attempts)
            QFAIL("no scan of the row reached the X server at a scanner's pace");
        qInfo("a scan reached the X server slower than a scanner types: the row again");
    }
}

// Scans `code` with keys held `holdMs` and logs the X server's stamps of its keys.
bool Scan(XSession& x, const QString& code, int holdMs) {
    const bool ok = x.scan(code, holdMs);
    qInfo("scan %s (%s): %s", qPrintable(code),
          x.lastScanAtScannersPace() ? "a scanner's pace" : "slower than a scanner",
          qPrintable(x.lastScanStamps()));
    return ok;
}

}  // namespace

class TillOnDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void sale_by_keys_data();
    void sale_by_keys();
    void scans_wait_for_messages();
    void new_station_asks_a_person_data();
    void new_station_asks_a_person();
};

void TillOnDisplayTest::sale_by_keys_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("800x600") << QSize(800, 600);
}

void TillOnDisplayTest::sale_by_keys() {
    SKIP_UNLESS_IN_THIS_PART();
    QFETCH(QSize, screen);
    QElapsedTimer clock;
    clock.start();
    const QString program = qEnvironmentVariable("POS_PROGRAM");
    const QString shots = qEnvironmentVariable("POS_SCREENSHOTS");
    QVERIFY2(QFile::exists(program), "POS_PROGRAM does not name the built program");
    QVERIFY(QDir().mkpath(shots));
    const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    auto shot = [&](const QString& name) {
        return QDir(shots).filePath(name + u'_' + size + QStringLiteral(".png"));
    };
    QFile::remove(shot(QStringLiteral("till_failed")));

    // A fresh station: the database as the first start creates it, with the shop's data.
    TestDb station;
    Seed_Shop(station.db());
    station.db().close();
    QVERIFY(IniFile(station.paths().path(QStringLiteral("privates/cashier_id.ini")))
                .writeString(QStringLiteral("Cashier"), QStringLiteral("ID"), QStringLiteral("01")));
    const QString exitCopy = station.paths().path(QStringLiteral("exit-copy"));
    QVERIFY(QDir().mkpath(exitCopy));

    XSession x;
    QString error;
    QVERIFY2(x.start(screen, &error), qPrintable(error));
    QProcessEnvironment env;
    env.insert(QStringLiteral("POS_EXIT_COPY_ROOT"), exitCopy);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("shoppos.prompts.info=true"));
    const QString log = QDir(shots).filePath(QStringLiteral("program_") + size + QStringLiteral(".log"));
    QVERIFY2(x.startProgram(program, {QStringLiteral("--home"), station.folder()}, log, env, &error),
             qPrintable(error));
    // On a failure the screen shows where the keys went.
    auto failed = qScopeGuard([&] {
        if (QTest::currentTestFailed())
            x.screenshot(shot(QStringLiteral("till_failed")));
    });
    auto step = [&x](bool ok) {
        if (!ok)
            qWarning("%s", qPrintable(x.lastError()));
        return ok;
    };
    // A message, question or input box takes no key sent before it is on screen: keys for it
    // wait until it is active and the program says it shows.
    ShownBoxes boxes(x, log);

    QVERIFY(step(x.waitActive(QStringLiteral("^用户登陆"))));
    QVERIFY(step(x.type(QStringLiteral("946"))));
    QVERIFY(step(x.keys({QStringLiteral("Return")})));
    QString mainWindow;
    QVERIFY(step(x.waitActive(XSession::Main_Window, XSession::Deadline_Ms, &mainWindow)));
    // The maximised main window and its title bar fit the screen, also one of 800 x 600.
    QTRY_VERIFY2(
        x.windowSize(mainWindow).height() < screen.height(),
        qPrintable(
            QStringLiteral("the main window is %1 pixels high").arg(x.windowSize(mainWindow).height())));

    // D opens the daily detail and V the statistics, each closed again by Esc: the window
    // under each takes the keyboard back, so the last Esc asks nothing and PageDown, a key of
    // the main window, opens the password dialog.
    QVERIFY(step(x.keys({QStringLiteral("d"), QStringLiteral("Escape"), QStringLiteral("v"),
                         QStringLiteral("Escape"), QStringLiteral("Next")})));
    QVERIFY(step(x.waitActive(QStringLiteral("^修改密码"))));
    QVERIFY(step(x.keys({QStringLiteral("Escape")})));
    QVERIFY(step(x.waitActiveWindow(mainWindow)));

    // I opens the item list on its grid; Tab leaves it, Shift+Tab comes back, Down moves to the
    // bread, and the menu key opens the grid's menu there: its 删除 asks, and No keeps the item.
    QVERIFY(step(x.keys({QStringLiteral("i"), QStringLiteral("Tab"), QStringLiteral("shift+Tab"),
                         QStringLiteral("Down"), QStringLiteral("Menu"), QStringLiteral("Down"),
                         QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")})));
    QVERIFY(step(boxes.wait(QStringLiteral("确认"))));
    QVERIFY(step(x.keys({QStringLiteral("n")})));
    QVERIFY(step(x.waitActiveWindow(mainWindow)));
    QVERIFY(step(x.screenshot(shot(QStringLiteral("till_items")))));
    QVERIFY(step(x.keys({QStringLiteral("Escape")})));

    // The home panel's S opens the sales window; Alt+H hides the key list and types nothing, so
    // the scanner's first barcode reads. A scanner types each barcode and Enter.
    QVERIFY(step(x.keys({QStringLiteral("s"), QStringLiteral("alt+h")})));
    for (const QString& barcode : {QStringLiteral("6901001"), QStringLiteral("6901002")}) {
        QVERIFY(step(x.type(barcode, 5)));
        QVERIFY(step(x.keys({QStringLiteral("Return")})));
    }
    // F2 moves to the member box; the member's discount applies to the sale.
    QVERIFY(step(x.keys({QStringLiteral("F2")})));
    QVERIFY(step(x.type(QStringLiteral("8800001"))));
    QVERIFY(step(x.keys({QStringLiteral("Return")})));
    QVERIFY(step(boxes.wait(QStringLiteral("确认"))));
    QVERIFY(step(x.keys({QStringLiteral("y")})));
    QVERIFY(step(x.waitActiveWindow(mainWindow)));

    // * in the empty barcode box edits the current line, the bread: two of them. Enter, held
    // down, closes the editor; its repeats then reach the sales window but do nothing there
    // (Enter in the empty box would open the payment window, and F7 would not hold the sale).
    QVERIFY(step(x.keys({QStringLiteral("asterisk")})));
    QVERIFY(step(x.waitActive(QStringLiteral("^编辑商品"))));
    QVERIFY(step(x.type(QStringLiteral("2"))));
    QVERIFY(step(x.holdKey(QStringLiteral("Return"), 1500)));
    QVERIFY(step(x.waitActiveWindow(mainWindow)));

    // F7 holds the sale under a name, F8 recalls it; the member's rate is on the recalled lines
    // and in the rate box, so it is not offered again.
    QVERIFY(step(x.keys({QStringLiteral("F7")})));
    QVERIFY(step(boxes.wait(QStringLiteral("单据名称"))));
    QVERIFY(step(x.type(QStringLiteral("guest1"))));
    QVERIFY(step(x.keys({QStringLiteral("Return")})));
    QVERIFY(step(x.waitActiveWindow(mainWindow)));
    // The window manager may activate the main window before the program has written the file.
    QTRY_VERIFY(QFile::exists(station.paths().path(QStringLiteral("orders/guest1.ord"))));
    QVERIFY(step(x.keys({QStringLiteral("F8")})));
    QVERIFY(step(x.waitActive(QStringLiteral("^取单"))));
    QVERIFY(step(x.keys({QStringLiteral("Return")})));
    QVERIFY(step(x.waitActiveWindow(mainWindow)));
    QVERIFY(step(x.screenshot(shot(QStringLiteral("till_sale")))));

    // End held down opens the payment window, whose cash equals the amount due; the
    // keyboard's repeats of End (pay without a receipt) do nothing there. Then 20.00 in cash,
    // Enter.
    QVERIFY(step(x.holdKey(QStringLiteral("End"), 1500)));
    QVERIFY(step(x.waitActive(QStringLiteral("^结账"))));
    QVERIFY(step(x.screenshot(shot(QStringLiteral("till_held_end")))));
    QVERIFY(step(x.type(QStringLiteral("20"))));
    QVERIFY(step(x.keys({QStringLiteral("Return")})));
    QVERIFY(step(x.waitActiveWindow(mainWindow)));
    QVERIFY(step(x.screenshot(shot(QStringLiteral("till_paid")))));
    QVERIFY2(x.stopProgram(), "the program did not end on SIGTERM");

    // Exactly the sale worked: 1 water at 2.25 and 2 breads at 5.40 (10 % off), 13.05 in all.
    QString openError;
    QVERIFY2(station.db().open(station.db().settings(), &openError), qPrintable(openError));
    const QList<QVariantList> payments = station.db().rows(
        QStringLiteral("SELECT LIU_SHUI_HAO, YING_SHOU_JIN_E, XIAN_JIN_JIN_E, ZHAO_LING_JIN_E, "
                       "HUI_YUAN_KA_HAO, SHOU_YIN_TAI, GONG_SI_MING_CHENG FROM ZHI_FU_BIAO"));
    QCOMPARE(payments.size(), 1);
    const QVariantList& paid = payments.first();
    QCOMPARE(Money_At(paid, 1), 13.05);
    QCOMPARE(Money_At(paid, 2), 20.0);
    QCOMPARE(Money_At(paid, 3), 6.95);
    QCOMPARE(paid.at(4).toString(), QStringLiteral("8800001"));
    QCOMPARE(paid.at(5).toString(), QStringLiteral("01"));
    QCOMPARE(paid.at(6).toString(), QStringLiteral("测试小店"));
    const QList<QVariantList> lines = station.db().rows(
        QStringLiteral("SELECT TIAO_MA, SHU_LIANG, SHOU_JIA, SHI_SHOU_JIN_E, LIU_SHUI_HAO, HUI_YUAN_KA_HAO "
                       "FROM XIAO_SHOU_BIAO ORDER BY TIAO_MA"));
    QCOMPARE(lines.size(), 2);
    const QList<std::tuple<QString, double, double, double>> expected{
        {QStringLiteral("6901001"), 1, 2.25, 2.25}, {QStringLiteral("6901002"), 2, 5.40, 10.80}};
    for (int i = 0; i < 2; ++i) {
        const auto& [barcode, quantity, price, amount] = expected.at(i);
        QCOMPARE(lines.at(i).at(0).toString(), barcode);
        QCOMPARE(Money_At(lines.at(i), 1), quantity);
        QCOMPARE(Money_At(lines.at(i), 2), price);
        QCOMPARE(Money_At(lines.at(i), 3), amount);
        QCOMPARE(lines.at(i).at(4), paid.at(0));
        QCOMPARE(lines.at(i).at(5).toString(), QStringLiteral("8800001"));
    }
    const QList<QVariantList> stock =
        station.db().rows(QStringLiteral("SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO ORDER BY TIAO_MA"));
    QCOMPARE(Money_At(stock.at(0), 0), 99.0);
    QCOMPARE(Money_At(stock.at(1), 0), 48.0);
    QCOMPARE(
        Money_At(station.db().rows(QStringLiteral("SELECT XIAO_FEI_JIN_E FROM HUI_YUAN_BIAO")).first(), 0),
        13.05);
    // The recalled order is gone from the held orders.
    QVERIFY(
        QDir(station.paths().path(QStringLiteral("orders"))).entryList({QStringLiteral("*.ord")}).isEmpty());
    qInfo("the sale on a %s screen took %lld ms", qPrintable(size), clock.elapsed());
}

// A cashier with a barcode scanner (keys held 5 ms, 10 ms apart) at a till whose database is on
// the shop's server (this computer's, through a proxy that can refuse it). A message a scan
// shows waits for the cashier however the scanner goes on: its scans wait in the barcode box
// for the cashier's Enter. Esc asks before ending, the first after the login too, and again
// after N answered it.
void TillOnDisplayTest::scans_wait_for_messages() {
    SKIP_UNLESS_IN_THIS_PART();
    const QString program = qEnvironmentVariable("POS_PROGRAM");
    QVERIFY2(QFile::exists(program), "POS_PROGRAM does not name the built program");
    Until_Scanned([&](bool* again) {
        ServerDb shop;
        // The till copies the database at its end: the server writes beside it.
        shop.giveFolderToServer();
        CutProxy proxy;
        {
            const auto db = shop.connectTill(QStringLiteral("seed"));
            Seed_Shop(*db);
        }
        QTemporaryDir station;
        const QString home = station.path();
        QVERIFY(Make_Server_Station(home, proxy.port(), shop.file()));

        XSession x;
        QString error;
        QVERIFY2(x.start(QSize(1024, 768), &error), qPrintable(error));
        QProcessEnvironment env;
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("shoppos.prompts.info=true"));
        env.insert(QStringLiteral("POS_EXIT_COPY_ROOT"), home);
        const QString log = home + QStringLiteral("/program.log");
        QVERIFY2(x.startProgram(program, {QStringLiteral("--home"), home}, log, env, &error),
                 qPrintable(error));
        auto stop = qScopeGuard([&] { x.stopProgram(10000); });
        const Failure failure(x, log, QStringLiteral("scans_failed.png"));
        const auto said = [&] { return failure.said(); };
        // The lines the program wrote of what it told and asked (not what a box says it left out).
        const auto told = [&log] {
            QStringList lines = XSession::readText(log).split(u'\n');
            lines.removeIf([](const QString& line) {
                return !line.contains(u'|') || line.contains(QStringLiteral("exposed|")) ||
                       line.contains(QStringLiteral("told|"));
            });
            return lines;
        };
        const auto scan = [&x](const QString& barcode) { return Scan(x, barcode, 5); };
        // A message shown: its line is the last the program wrote, and a second later still is.
        const auto waitsForTheCashier = [&](const QString& text) {
            if (!QTest::qWaitFor([&] { return !told().isEmpty() && told().constLast().contains(text); },
                                 XSession::Deadline_Ms))
                return false;
            const QStringList before = told();
            QTest::qWait(1000);
            return told() == before;
        };

        QVERIFY2(x.waitActive(QStringLiteral("^用户登陆")), qPrintable(said()));
        QVERIFY2(x.type(QStringLiteral("946")) && x.keys({QStringLiteral("Return")}), qPrintable(said()));
        QString mainWindow;
        QVERIFY2(x.waitActive(XSession::Main_Window, XSession::Deadline_Ms, &mainWindow), qPrintable(said()));
        // The first Esc after the login asks before ending; N tapped keeps the program.
        QVERIFY2(x.keys({QStringLiteral("Escape")}) && x.waitActive(QStringLiteral("^确认")),
                 qPrintable(said()));
        QVERIFY2(x.holdKey(QStringLiteral("n"), 60) && x.waitActiveWindow(mainWindow), qPrintable(said()));
        QVERIFY2(x.keys({QStringLiteral("s"), QStringLiteral("alt+h")}), qPrintable(said()));

        // An unknown barcode, then the bread scanned while its message is up: the message stays;
        // once the cashier closes it, Enter enters the bread waiting in the sale's pending scans.
        QVERIFY2(scan(QStringLiteral("6909999")), qPrintable(said()));
        // The next scan once the message has the keyboard (keys the window system sends the main
        // window before that never reach the program: it is blocked by the message).
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return told().join(u'\n').contains(QStringLiteral("找不到此商品。")) &&
                                x.activeWindow() != mainWindow;
                     },
                     XSession::Deadline_Ms),
                 qPrintable(said()));
        ShownBoxes boxes(x, log);
        QVERIFY2(boxes.wait(QStringLiteral("易收银")), qPrintable(said()));
        QVERIFY2(scan(QStringLiteral("6901002")), qPrintable(said()));
        if (!x.lastScanAtScannersPace())
            return void(*again = true);
        QVERIFY2(waitsForTheCashier(QStringLiteral("message|易收银|找不到此商品。")), qPrintable(said()));
        QVERIFY2(x.keys({QStringLiteral("Return")}), qPrintable(said()));
        QVERIFY2(x.waitActiveWindow(mainWindow), qPrintable(said()));
        QVERIFY2(x.keys({QStringLiteral("Return")}), qPrintable(said()));

        // The server stops answering: a scan at a scanner's pace is told once, by its Enter, with
        // its code, and the message waits; the cashier closes it, and once the server answers the
        // water scanned again is entered once.
        proxy.setRefusing(true);
        proxy.cutAll();
        QVERIFY2(scan(QStringLiteral("6901001")), qPrintable(said()));
        if (!x.lastScanAtScannersPace())
            return void(*again = true);
        QVERIFY2(waitsForTheCashier(QStringLiteral("message|错误|与数据库服务器的连接中断")),
                 qPrintable(said()));
        QVERIFY2(told().constLast().contains(QStringLiteral("\\n6901001\\n")), qPrintable(said()));
        QVERIFY2(!told().join(u'\n').contains(QStringLiteral("读取商品列表失败")), qPrintable(said()));
        QVERIFY2(x.keys({QStringLiteral("Return")}), qPrintable(said()));
        QVERIFY2(x.waitActiveWindow(mainWindow), qPrintable(said()));
        proxy.setRefusing(false);
        QVERIFY2(scan(QStringLiteral("6901001")), qPrintable(said()));

        // End pays the water and the bread in cash (the cash equals the amount due), Esc closes the
        // sales window; Esc asks before ending, N tapped (60 ms) keeps the program, and the next Esc
        // asks again: Y ends it.
        QVERIFY2(x.keys({QStringLiteral("End")}) && x.waitActive(QStringLiteral("^结账")),
                 qPrintable(said()));
        QVERIFY2(x.keys({QStringLiteral("Return")}) && x.waitActiveWindow(mainWindow), qPrintable(said()));
        QVERIFY2(x.keys({QStringLiteral("Escape"), QStringLiteral("Escape")}), qPrintable(said()));
        QVERIFY2(x.waitActive(QStringLiteral("^确认")), qPrintable(said()));
        QVERIFY2(x.holdKey(QStringLiteral("n"), 60), qPrintable(said()));
        QVERIFY2(x.waitActiveWindow(mainWindow), qPrintable(said()));
        QVERIFY2(x.keys({QStringLiteral("Escape")}), qPrintable(said()));
        QVERIFY2(x.waitActive(QStringLiteral("^确认")), qPrintable(said()));
        QVERIFY2(x.keys({QStringLiteral("y")}), qPrintable(said()));
        QVERIFY2(x.programEnded(XSession::Deadline_Ms),
                 qPrintable(QStringLiteral("the program kept running: ") + said()));
        stop.dismiss();

        // The sale holds the bread and the water, once each, and nothing else.
        const auto db = shop.connectTill(QStringLiteral("check"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ZHI_FU_BIAO")).toInt(), 1);
        QStringList sold;
        for (const QVariantList& line :
             db->rows(QStringLiteral("SELECT TIAO_MA, SHU_LIANG FROM XIAO_SHOU_BIAO ORDER BY TIAO_MA")))
            sold << line.at(0).toString() + u' ' + QString::number(Money_At(line, 1));
        QCOMPARE(sold, (QStringList{QStringLiteral("6901001 1"), QStringLiteral("6901002 1")}));
    });
}

void TillOnDisplayTest::new_station_asks_a_person_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("800x600") << QSize(800, 600);
}

// A new station: the first code, typed by hand, asks for the shop's name and then the till
// number; a scan (8 ms a key) while the first box is up answers neither: the cashier types both,
// the typed code is sold, and the scan waits in the barcode box for Enter. An unknown code's
// message closes on a quick tap of Enter (25 ms).
void TillOnDisplayTest::new_station_asks_a_person() {
    SKIP_UNLESS_IN_THIS_PART();
    QFETCH(QSize, screen);
    const QString program = qEnvironmentVariable("POS_PROGRAM");
    QVERIFY2(QFile::exists(program), "POS_PROGRAM does not name the built program");
    Until_Scanned([&](bool* again) {
        TestDb station;
        Seed_Shop(station.db(), false);
        station.db().close();
        const QString exitCopy = station.paths().path(QStringLiteral("exit-copy"));
        QVERIFY(QDir().mkpath(exitCopy));

        XSession x;
        QString error;
        QVERIFY2(x.start(screen, &error), qPrintable(error));
        QProcessEnvironment env;
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("shoppos.prompts.info=true"));
        env.insert(QStringLiteral("POS_EXIT_COPY_ROOT"), exitCopy);
        const QString log = station.paths().path(QStringLiteral("program.log"));
        QVERIFY2(x.startProgram(program, {QStringLiteral("--home"), station.folder()}, log, env, &error),
                 qPrintable(error));
        auto stop = qScopeGuard([&] { x.stopProgram(10000); });
        const Failure failure(
            x, log, QStringLiteral("new_station_failed_%1x%2.png").arg(screen.width()).arg(screen.height()));
        const auto said = [&] { return failure.said(); };
        // A scanner: the code and Enter, 8 ms a key.
        const auto scan = [&x](const QString& barcode) { return Scan(x, barcode, 4); };

        QVERIFY2(x.waitActive(QStringLiteral("^用户登陆"), 60000), qPrintable(said()));
        QVERIFY2(x.type(QStringLiteral("946")) && x.keys({QStringLiteral("Return")}), qPrintable(said()));
        QString mainWindow;
        QVERIFY2(x.waitActive(XSession::Main_Window, XSession::Deadline_Ms, &mainWindow), qPrintable(said()));
        QVERIFY2(x.keys({QStringLiteral("s"), QStringLiteral("alt+h")}), qPrintable(said()));

        // The water typed by hand asks for the shop's name; the bread scanned meanwhile answers nothing.
        QVERIFY2(x.type(QStringLiteral("6901001")) && x.keys({QStringLiteral("Return")}), qPrintable(said()));
        ShownBoxes boxes(x, log);
        QVERIFY2(boxes.wait(QStringLiteral("店铺名称")), qPrintable(said()));
        QVERIFY2(scan(QStringLiteral("6901002")), qPrintable(said()));
        if (!x.lastScanAtScannersPace())
            return void(*again = true);
        QVERIFY2(x.type(QStringLiteral("shop1")) && x.keys({QStringLiteral("Return")}), qPrintable(said()));
        QString tillBox;
        QVERIFY2(boxes.wait(QStringLiteral("收银台编号"), &tillBox), qPrintable(said()));
        // The program takes the keys in the order sent: the name box's one answer is the name the
        // cashier typed after the scan.
        QStringList answers = XSession::readText(log).split(u'\n');
        answers.removeIf(
            [](const QString& line) { return !line.contains(QStringLiteral("answer|店铺名称|")); });
        QVERIFY2(answers.size() == 1 && answers.first().endsWith(QStringLiteral("answer|店铺名称|shop1")),
                 qPrintable(said()));
        QVERIFY2(x.type(QStringLiteral("07")) && x.keys({QStringLiteral("Return")}), qPrintable(said()));
        QVERIFY2(x.waitActiveWindow(mainWindow), qPrintable(said()));
        // The scan waits in the barcode box: Enter enters it.
        QVERIFY2(x.keys({QStringLiteral("Return")}), qPrintable(said()));

        // An unknown code: its message closes on a quick tap of Enter.
        QVERIFY2(scan(QStringLiteral("6909999")), qPrintable(said()));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return XSession::readText(log).contains(
                                    QStringLiteral("message|易收银|找不到此商品。")) &&
                                x.activeWindow() != mainWindow;
                     },
                     Wait_Deadline_Ms),
                 qPrintable(said()));
        QVERIFY2(boxes.wait(QStringLiteral("易收银")), qPrintable(said()));
        QVERIFY2(x.holdKey(QStringLiteral("Return"), 25), qPrintable(said()));
        QVERIFY2(x.waitActiveWindow(mainWindow), qPrintable(said()));

        // End pays in cash (the cash equals the amount due); the program ends on SIGTERM.
        QVERIFY2(x.keys({QStringLiteral("End")}) && x.waitActive(QStringLiteral("^结账")),
                 qPrintable(said()));
        QVERIFY2(x.keys({QStringLiteral("Return")}) && x.waitActiveWindow(mainWindow), qPrintable(said()));
        QVERIFY2(x.stopProgram(), "the program did not end on SIGTERM");
        stop.dismiss();

        QString openError;
        QVERIFY2(station.db().open(station.db().settings(), &openError), qPrintable(openError));
        QCOMPARE(station.db().scalar(QStringLiteral("SELECT MING_CHENG FROM GONG_SI_XIN_XI_BIAO")).toString(),
                 QStringLiteral("shop1"));
        QCOMPARE(IniFile(station.paths().path(QStringLiteral("privates/cashier_id.ini")))
                     .readString(QStringLiteral("Cashier"), QStringLiteral("ID")),
                 QStringLiteral("07"));
        const QList<QVariantList> lines = station.db().rows(
            QStringLiteral("SELECT TIAO_MA, SHU_LIANG, SHOU_YIN_TAI FROM XIAO_SHOU_BIAO ORDER BY TIAO_MA"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).at(0).toString(), QStringLiteral("6901001"));
        QCOMPARE(Money_At(lines.at(0), 1), 1.0);
        QCOMPARE(lines.at(1).at(0).toString(), QStringLiteral("6901002"));
        QCOMPARE(Money_At(lines.at(1), 1), 1.0);
        QCOMPARE(lines.at(0).at(2).toString(), QStringLiteral("07"));
    });
}

QTEST_GUILESS_MAIN(TillOnDisplayTest)
#include "till_on_display_test.moc"
