#include "ReturnsFixture.h"
#include "returns/windows/Tform_unhold_order.h"
#include "sales/engine/HeldOrder.h"
#include "support/EarlierHeldFiles.h"
#include "support/QueuedEvents.h"
#include "support/WindowKeys.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// The held-order window (取单) over the sales window's held orders: the list newest first,
// the preview, recall through the sale's hand-back, and the files kept or deleted.
class UnholdWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listedNewestFirstAndPreviewed();
    void recallHoldsTheOpenSaleFirst();
    void memberPriceSaleComesBackWhole();
    void earlierFileOfTwoPriceTypesComesBackWhole();
    void refusedLineStaysAlone();
    void messagesOfOk_data();
    void messagesOfOk();
    void deletingHeldOrders();
    void windowKeysActOnce_data();
    void windowKeysActOnce();
    void quickRepeatsOpenOneWindow();

private:
    // A line of `quantity` x `price` (list price `list`), as held.
    static SaleLine line(const QString& barcode, double quantity, double price, double list = 0,
                         int priceType = 0, bool takesDiscount = true) {
        SaleLine l;
        l.ID1 = barcode.right(1);
        l.TIAO_MA = barcode;
        l.PIN_MING = u"商品"_s + barcode;
        l.SHU_LIANG = quantity;
        l.YUAN_JIA = list > 0 ? list : price;
        l.SHOU_JIA = price;
        l.SHI_SHOU_JIN_E = quantity * price;
        l.ZONG_JIN_E = Money::fromDouble(quantity * l.YUAN_JIA);
        l.ZHE_KOU_JIN_E = Money::fromDouble(quantity * (l.YUAN_JIA - price));
        l.CAN_YU_DA_ZHE = takesDiscount;
        l.JIA_GE_LEI_XING = priceType;
        l.KU_CUN_SHU_LIANG = Money::fromUnits(50);
        l.SHI_JIAN = QDateTime(QDate(2024, 1, 1), QTime());
        return l;
    }
    QString hold(const QString& name, const QVector<SaleLine>& lines) {
        m_f->t.paths().ensureFolder(HeldOrders::Folder);
        const QString path = Held_Order_Path(m_f->t.paths(), name);
        if (!Write_Held_Order(path, lines).isEmpty())
            qFatal("held order not written");
        return path;
    }
    // F8 in the sales window; `step` runs in the held-order window.
    void recallWindow(const std::function<void(Tform_unhold_order*)>& step) {
        int shown = 0;
        m_f->onModal<Tform_unhold_order>(step, &shown);
        Press_Key(m_f->window->Edit_Barcode, Qt::Key_F8);
        QCOMPARE(shown, 1);
    }

    std::unique_ptr<ReturnsFixture> m_f;
};

void UnholdWindowTest::init() {
    m_f = std::make_unique<ReturnsFixture>();
    m_f->setUpStation();
    m_f->open();
}

void UnholdWindowTest::cleanup() {
    delete m_f->window;
    m_f.reset();
}

void UnholdWindowTest::listedNewestFirstAndPreviewed() {
    hold(u"20240101_090000"_s, {line(u"1001"_s, 1, 3)});
    hold(u"20240102_100000"_s, {line(u"1002"_s, 2, 4), line(u"1003"_s, 0.5, 4)});
    hold(u"20240102_093000"_s, {line(u"1004"_s, 1, 5)});
    recallWindow([](Tform_unhold_order* w) {
        QCOMPARE(w->windowTitle(), u"取单"_s);
        QListWidget* list = w->ListBox_Hold_Orders;
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), u"20240102_100000"_s);
        QCOMPARE(list->item(2)->text(), u"20240101_090000"_s);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(w->preview().lines().count(), 2);
        QCOMPARE(w->Label_Information->text(), u"共 2.50 件  合计 10.00 元 "_s);
        QCOMPARE(w->DBGrid_Unhold_Order->model()->columnCount(), 5);
        // Each order becomes the preview as the arrows reach it.
        Press_Key(list, Qt::Key_Down);
        QCOMPARE(w->preview().lines().count(), 1);
        QCOMPARE(w->preview().lines().at(0).TIAO_MA, u"1004"_s);
        Press_Key(list, Qt::Key_Down);
        QCOMPARE(w->preview().lines().at(0).TIAO_MA, u"1001"_s);
        const QString folder = qEnvironmentVariable("POS_SHOTS_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            for (const QSize screen : {QSize(1366, 768), QSize(800, 600)}) {
                w->resize(Held_Order_Window_Size(screen));
                QApplication::processEvents();
                w->grab().save(folder +
                               u"/unhold_window_%1x%2.png"_s.arg(screen.width()).arg(screen.height()));
            }
        }
        ReturnsFixture::press(w, Qt::Key_Escape);
    });
    QCOMPARE(QDir(m_f->t.paths().path(HeldOrders::Folder)).entryList(QDir::Files).size(), 3);
    QVERIFY(m_f->window->engine().lines().isEmpty());
}

// The sale on screen is held under the name the cashier gives before the order comes back;
// the preview's changes travel with the recalled lines, and the recalled file is gone.
void UnholdWindowTest::recallHoldsTheOpenSaleFirst() {
    m_f->addItem(9, u"6901234567892"_s, u"矿泉水"_s, 2);
    m_f->scan(u"6901234567892"_s);
    const QString recalled =
        hold(u"20240102_100000"_s, {line(u"1002"_s, 2, 4, 0, 1), line(u"1003"_s, 1, 5, 0, 1)});
    m_f->prompts.inputAnswers = {u"open1"_s};
    recallWindow([](Tform_unhold_order* w) {
        w->DBGrid_Unhold_Order->setFocus();
        w->preview().lines().setCurrent(0);
        Press_Key(w->DBGrid_Unhold_Order, Qt::Key_Plus, Qt::ShiftModifier);
        QCOMPARE(w->preview().lines().at(0).SHU_LIANG, 3.0);
        ReturnsFixture::press(w, Qt::Key_Return);
    });
    QCOMPARE(m_f->prompts.inputs, QStringList{u"请输入要挂起的单据名称："_s});
    QVERIFY(QFile::exists(Held_Order_Path(m_f->t.paths(), u"open1"_s)));
    QVERIFY(!QFile::exists(recalled));
    const SaleEngine& sale = m_f->window->engine();
    QCOMPARE(sale.lines().count(), 2);
    QCOMPARE(sale.lines().at(0).SHU_LIANG, 3.0);
    QCOMPARE(sale.lines().at(0).SHI_JIAN, sale.header().saleDate);
    QCOMPARE(m_f->window->ComboBox_Price_Type->currentIndex(), 1);
    QCOMPARE(m_f->prompts.messages, QStringList());
}

// A sale at member prices with an item that takes no part in discounts, held and recalled:
// the held sale's price type is set before its lines are checked, so both lines come back,
// once, and the held file is gone. The member is found again without asking about member
// prices: the lines carry them.
void UnholdWindowTest::memberPriceSaleComesBackWhole() {
    m_f->addItem(2, u"6902"_s, u"可乐"_s, 10);
    m_f->addItem(3, u"6903"_s, u"香烟"_s, 20);
    m_f->t.db().exec(u"UPDATE SHANG_PIN_BIAO SET HUI_YUAN_JIA = LING_SHOU_JIA - 2, CAN_YU_DA_ZHE = 3 - ID"_s);
    m_f->t.db().exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, ZHE_KOU_LV, ZHUANG_TAI) VALUES (1, 'C001', '张三', 0, 1)"_s);
    m_f->context.settings().Use_Member_Price = true;
    m_f->context.settings().Use_Sales_Price_And_Discount = false;
    Tform_sales* w = m_f->window;
    m_f->scan(u"6902"_s);
    m_f->scan(u"6903"_s);
    m_f->prompts.questionAnswers = {true, true};
    w->Edit_Card_Id->setFocus();
    Type_Keys(w->Edit_Card_Id, u"C001"_s);
    Press_Key(w->Edit_Card_Id, Qt::Key_Return);
    QCOMPARE(w->engine().lines().at(1).SHOU_JIA, 18.0);
    m_f->prompts.inputAnswers = {u"会员单"_s};
    Press_Key(w->Edit_Barcode, Qt::Key_F7);
    QVERIFY(w->engine().lines().isEmpty());
    QCOMPARE(w->ComboBox_Price_Type->currentIndex(), 0);
    const QString path = Held_Order_Path(m_f->t.paths(), u"会员单"_s);
    QVERIFY(QFile::exists(path));
    recallWindow([](Tform_unhold_order* d) {
        QCOMPARE(d->preview().lines().count(), 2);
        ReturnsFixture::press(d, Qt::Key_Return);
    });
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(m_f->prompts.questions, QStringList({u"应用会员价 ？"_s}));
    const SaleEngine& sale = w->engine();
    QCOMPARE(sale.lines().count(), 2);
    QCOMPARE(sale.lines().at(0).SHOU_JIA, 8.0);
    QCOMPARE(sale.lines().at(1).SHOU_JIA, 18.0);
    QCOMPARE(w->ComboBox_Price_Type->currentIndex(), 1);
    QCOMPARE(w->Edit_Card_Id->text(), u"C001"_s);
    QVERIFY(!QFile::exists(path));
}

// A held file without the sale's boxes (held by an earlier version): a member sale by salesman XS01 of an
// item taking no discount at its member price, and a line returned against a retail receipt read in last.
// Both lines come back, each at the price type it was sold at, and the salesman with them.
void UnholdWindowTest::earlierFileOfTwoPriceTypesComesBackWhole() {
    SaleLine returned = line(u"1001"_s, -1, 100, 100, 0);
    returned.originReceipt = 40;
    returned.originLine = 7;
    SaleLine member = line(u"1002"_s, 1, 45, 50, 1, false);
    member.XIAO_SHOU_YUAN = returned.XIAO_SHOU_YUAN = u"XS01"_s;
    // The columns the earlier version wrote: the record and the origin of a returned line.
    QVERIFY(Keep_Held_Columns(hold(u"20240102_100000"_s, {member, returned}), 51));
    recallWindow([](Tform_unhold_order* w) {
        QCOMPARE(w->preview().lines().count(), 2);
        ReturnsFixture::press(w, Qt::Key_Return);
    });
    QCOMPARE(m_f->prompts.messages, QStringList());
    Tform_sales* w = m_f->window;
    QCOMPARE(w->engine().lines().count(), 2);
    QCOMPARE(w->ComboBox_Price_Type->currentIndex(), 1);
    QCOMPARE(w->Edit_Total->text(), u"-55.00"_s);
    QCOMPARE(w->engine().lines().at(0).JIA_GE_LEI_XING, 1);
    QCOMPARE(w->engine().lines().at(1).JIA_GE_LEI_XING, 0);
    QCOMPARE(w->engine().lines().at(1).originReceipt, 40);
    QCOMPARE(w->ComboBox_Salesman->currentText(), u"XS01"_s);
}

// A line the checks refuse (below its cost) stays in the held file alone; the others are
// recalled once, and recalling the file again brings none of them back.
void UnholdWindowTest::refusedLineStaysAlone() {
    SaleLine belowCost = line(u"1002"_s, 1, 4);
    belowCost.JIN_JIA = Money::fromUnits(5);
    const QString path = hold(u"20240103_080000"_s, {belowCost, line(u"1003"_s, 1, 8.5, 10)});
    recallWindow([](Tform_unhold_order* w) {
        QCOMPARE(w->preview().lines().count(), 1);
        ReturnsFixture::press(w, Qt::Key_Return);
        QVERIFY(!w->isVisible());
    });
    QCOMPARE(m_f->prompts.messages.size(), 2);
    QCOMPARE(m_f->prompts.messages[0], u"商品售价低于进价，不能销售!"_s);
    QCOMPARE(m_f->prompts.messages[1], u"以下商品没有取出，仍保留在挂单“20240103_080000”中：\n商品1002"_s);
    QCOMPARE(m_f->window->engine().lines().count(), 1);
    QCOMPARE(m_f->window->engine().lines().at(0).TIAO_MA, u"1003"_s);
    HeldOrder kept = Read_Held_Order(path);
    QCOMPARE(kept.lines.size(), 1);
    QCOMPARE(kept.lines.first().TIAO_MA, u"1002"_s);
    // Again: the refused line alone, nothing recalled twice.
    recallWindow([](Tform_unhold_order* w) {
        QVERIFY(w->preview().lines().isEmpty());
        ReturnsFixture::press(w, Qt::Key_Return);
    });
    QCOMPARE(m_f->window->engine().lines().count(), 1);
    kept = Read_Held_Order(path);
    QCOMPARE(kept.lines.size(), 1);
    QCOMPARE(kept.lines.first().TIAO_MA, u"1002"_s);
}

void UnholdWindowTest::messagesOfOk_data() {
    // "": none held; "gone": the file removed after listing; "unselected": no entry selected
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closes");
    QTest::newRow("nothing held") << QString() << u"当前没有可取的单。"_s << true;
    QTest::newRow("file gone") << u"gone"_s << u"当前选择的单不存在，请重新选择。"_s << false;
    QTest::newRow("nothing selected") << u"unselected"_s << u"请用上下方向键选择要取的单。"_s << false;
}

void UnholdWindowTest::messagesOfOk() {
    QFETCH(QString, held);
    QFETCH(QString, message);
    QFETCH(bool, closes);
    const QString path = held.isEmpty() ? QString() : hold(held, {line(u"1002"_s, 1, 4)});
    bool visible = true;
    recallWindow([&](Tform_unhold_order* w) {
        if (held == u"gone")
            QFile::remove(path);
        if (held == u"unselected")
            w->ListBox_Hold_Orders->clearSelection();
        ReturnsFixture::press(w, Qt::Key_Return);
        visible = w->isVisible();
        if (held == u"unselected")
            QCOMPARE(QApplication::focusWidget(), w->ListBox_Hold_Orders);
    });
    QCOMPARE(m_f->prompts.messages, QStringList{message});
    QCOMPARE(visible, !closes);
    QVERIFY(m_f->window->engine().lines().isEmpty());
}

void UnholdWindowTest::deletingHeldOrders() {
    const QString a = hold(u"a"_s, {line(u"1001"_s, 1, 3)});
    const QString b = hold(u"b"_s, {line(u"1002"_s, 1, 3)});
    const QString c = hold(u"c"_s, {line(u"1003"_s, 1, 3)});
    m_f->prompts.questionAnswers = {false, true, true};
    recallWindow([&](Tform_unhold_order* w) {
        ReturnsFixture::press(w, Qt::Key_F5);
        QVERIFY(QFile::exists(c));
        // Delete in the list deletes the held order; the next one is previewed.
        Press_Key(w->ListBox_Hold_Orders, Qt::Key_Delete);
        QVERIFY(!QFile::exists(c));
        QCOMPARE(w->ListBox_Hold_Orders->count(), 2);
        QCOMPARE(w->preview().lines().at(0).TIAO_MA, u"1002"_s);
        ReturnsFixture::press(w, Qt::Key_F6);
        QCOMPARE(w->ListBox_Hold_Orders->count(), 0);
        QVERIFY(w->preview().lines().isEmpty());
    });
    QCOMPARE(m_f->prompts.questions, QStringList({u"确认删除 ？"_s, u"确认删除 ？"_s, u"确认全部删除 ？"_s}));
    QVERIFY(!QFile::exists(a));
    QVERIFY(!QFile::exists(b));
}

void UnholdWindowTest::windowKeysActOnce_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");      // clicked once; empty: none
    QTest::addColumn<QString>("focusAfter");  // empty: not looked at
    const auto row = [](const char* control, int key, const char* button, const char* focusAfter) {
        QTest::newRow(qPrintable(QString::fromLatin1(control) + u' ' + QKeySequence(key).toString()))
            << QString::fromLatin1(control) << key << QString::fromLatin1(button)
            << QString::fromLatin1(focusAfter);
    };
    for (const char* control : {"ListBox_Hold_Orders", "DBGrid_Unhold_Order"}) {
        row(control, Qt::Key_F5, "BitBtn_Delete_Order", "");
        row(control, Qt::Key_F6, "BitBtn_Empty_Order", "");
        row(control, Qt::Key_F7, "BitBtn_Delete_Record", "");
        row(control, Qt::Key_F8, "BitBtn_Empty_Records", "");
        row(control, Qt::Key_F1, "", "ListBox_Hold_Orders");
        row(control, Qt::Key_F2, "", "DBGrid_Unhold_Order");
        row(control, Qt::Key_Return, "BitBtn_OK", "");
        row(control, Qt::Key_Escape, "BitBtn_Cancel", "");
    }
    row("ListBox_Hold_Orders", Qt::Key_Delete, "BitBtn_Delete_Order", "");
    row("DBGrid_Unhold_Order", Qt::Key_Delete, "BitBtn_Delete_Record", "");
    // A focused button takes Enter itself.
    row("BitBtn_Cancel", Qt::Key_Return, "BitBtn_Cancel", "");
    row("BitBtn_Delete_Order", Qt::Key_Return, "BitBtn_Delete_Order", "");
    row("BitBtn_OK", Qt::Key_Down, "", "BitBtn_Cancel");
}

// Each key of the window, pressed once, runs its command once (questions answered No).
void UnholdWindowTest::windowKeysActOnce() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(QString, focusAfter);
    hold(u"a"_s, {line(u"1001"_s, 1, 3)});
    hold(u"b"_s, {line(u"1002"_s, 1, 3)});
    QMap<QString, int> clicks;
    QString focused;
    recallWindow([&](Tform_unhold_order* w) {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            connect(b, &QPushButton::clicked, w, [&clicks, b] { ++clicks[b->objectName()]; });
        auto* target = w->findChild<QWidget*>(control);
        QVERIFY(target);
        Press_Key(target, Qt::Key(key));
        if (QApplication::focusWidget())
            focused = QApplication::focusWidget()->objectName();
    });
    QMap<QString, int> expected;
    if (!button.isEmpty())
        expected.insert(button, 1);
    QCOMPARE(clicks, expected);
    if (!focusAfter.isEmpty())
        QCOMPARE(focused, focusAfter);
    QCOMPARE(m_f->window->Edit_Barcode->text(), QString());
}

// F8 pressed again and again (keys the window system holds for the program while it lists the
// held orders) opens the held-order window once: a repeat comes to the sales window while the
// window is open, and is not a second recall.
void UnholdWindowTest::quickRepeatsOpenOneWindow() {
    hold(u"a"_s, {line(u"1001"_s, 1, 3)});
    hold(u"b"_s, {line(u"1002"_s, 1, 3)});
    QSet<QWidget*> shown;
    qsizetype open = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, &closer, [&] {
        // The cashier closes the window after the keys typed before it: on a busy machine the
        // timer can be due before the window system's keys are delivered.
        auto* w = qobject_cast<Tform_unhold_order*>(QApplication::activeModalWidget());
        if (!w || Window_System_Events_Waiting() > 0)
            return;
        shown.insert(w);
        for (QWidget* top : QApplication::topLevelWidgets())
            open += qobject_cast<Tform_unhold_order*>(top) ? 1 : 0;
        w->close();
    });
    closer.start(10);
    for (int i = 0; i < 3; ++i)
        Queue_Key(m_f->window->Edit_Barcode, Qt::Key_F8);
    Press_Key(m_f->window->Edit_Barcode, Qt::Key_F8);
    QVERIFY(Run_Queued_Events());
    closer.stop();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(open, 1);
    QCOMPARE(m_f->window->Edit_Barcode->text(), QString());
}

QTEST_MAIN(UnholdWindowTest)
#include "unhold_window_test.moc"
