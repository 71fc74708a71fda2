// The input boxes of the till and the back office, each opened by a person's key (or the mouse)
// in its real window, while a scanner sends a code: a box that asks what a person answers (a
// held order's name, a card's password, a note, a debtor's name or phone) stays up and takes the
// person's typing, never the scan; a box that asks for a code (an item's barcode to find, a
// receipt's number) takes the scan as its answer.
#include "PaymentFixture.h"
#include "core/lists/TableQuery.h"
#include "core/windows/WidgetPrompts.h"
#include "merchandise/MerchandiseWindows.h"
#include "merchandise/stocktake/StockCountList.h"
#include "merchandise/stocktake/StockCountPage.h"
#include "merchandise/stocktake/Tform_stock_taking.h"
#include "statistics/daily/DailyFixture.h"
#include "statistics/daily/windows/DailyWindows.h"
#include "statistics/daily/windows/Tform_end_of_day.h"
#include "support/QueuedEvents.h"

#include <QAction>
#include <QDateEdit>
#include <QInputDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

enum class Box {
    HeldOrderName,  // F7 in the sales window
    CardPassword,   // a member with a password, found by the card number typed and Enter
    ReceiptNote,    // Insert in the payment window
    DebtorName,     // F8 in the payment window with part of the due paid
    DebtorPhone,    // ... its second box
    LocateItem,     // F2 in the stock count
    ReceiptNumber,  // the daily detail's 查找小票, chosen with the mouse
};

constexpr char16_t Scanned[] = u"6920202888883";

// The real input boxes, and what each answered.
struct AnsweredBoxes : WidgetPrompts {
    QList<std::pair<QString, std::optional<QString>>> answers;  // prompt, answer

    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& initial,
                                 bool password) override {
        return noted(prompt, WidgetPrompts::input(caption, prompt, initial, password));
    }
    std::optional<QString> inputCode(const QString& caption, const QString& prompt,
                                     const QString& initial) override {
        return noted(prompt, WidgetPrompts::inputCode(caption, prompt, initial));
    }
    std::optional<QString> noted(const QString& prompt, const std::optional<QString>& answer) {
        answers.append({prompt, answer});
        return answer;
    }
    std::optional<QString> answerTo(const QString& prompt) const {
        for (const auto& [asked, answer] : answers) {
            if (asked == prompt)
                return answer;
        }
        return std::nullopt;
    }
};

// Works each input box the command shows, from inside its event loop: the box asking `prompt`
// gets the scan of `code`, then (unless the scan answered it) the person's `typed` and Enter; any
// other box the person's "Li" and Enter, released once the next box is up.
class BoxWorker : public QObject {
public:
    BoxWorker(QString prompt, QString code, QString typed)
        : m_prompt(std::move(prompt)), m_code(std::move(code)), m_typed(std::move(typed)) {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &BoxWorker::look);
        m_timer.start();
    }

    bool asked = false;           // the box asking `prompt` was shown
    bool upAfterTheScan = false;  // ... and still up after the scan
    QString textAfterTheScan;     // ... holding this text

private:
    void look() {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box || m_worked.contains(box))
            return;
        m_worked << box;
        m_timer.stop();
        work(box);
        m_timer.start();
    }
    void work(QInputDialog* shown) {
        QPointer<QInputDialog> box = shown;
        if (!Wait_Until_Active(box))
            qWarning("the input box did not become active");
        using namespace window_keys_detail;
        if (!box->labelText().startsWith(m_prompt)) {
            // The person's answer, its Enter left to the box's own event loop: the box that
            // Enter leads to (the debtor's phone) shows while the key is down, as on a till.
            Press_At_Focus(Qt::Key_A, Qt::ControlModifier);
            Type_At_Focus(u"Li"_s, Person_Hold_Ms);
            m_enterDownAt = Person_Key_Time();
            Queued_Key_Entry()(Focused_Window(), *m_enterDownAt, QEvent::KeyPress, Qt::Key_Return,
                               Qt::NoModifier, u"\r"_s, false, 1);
            return;
        }
        if (m_enterDownAt) {
            Queued_Key_Entry()(Focused_Window(), Key_Time_At(*m_enterDownAt + Person_Hold_Ms),
                               QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, u"\r"_s, false, 1);
            Run_Queued_Events();
        }
        asked = true;
        const QString before = box->textValue();
        Scan_At_Focus(m_code);
        Run_Queued_Events();
        upAfterTheScan = box && box->isVisible();
        if (!upAfterTheScan)
            return;
        textAfterTheScan = box->textValue() == before ? QString() : box->textValue();
        Press_At_Focus(Qt::Key_A, Qt::ControlModifier);
        Type_At_Focus(m_typed + u'\n', Person_Hold_Ms);
        QTRY_VERIFY(!box || !box->isVisible());
    }

    QString m_prompt;
    QString m_code;
    QString m_typed;
    std::optional<ulong> m_enterDownAt;  // a person's Enter pressed, not yet released
    QTimer m_timer;
    QList<QPointer<QInputDialog>> m_worked;
};

}  // namespace

class InputBoxScansTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aBoxTakesAScanOnlyWhenItAsksForACode_data();
    void aBoxTakesAScanOnlyWhenItAsksForACode();

private:
    // Opens the box of `box` by a person's key (or the mouse) in its window; a step the test can
    // check afterwards.
    void open(Box box);
    // A back-office window opened by its opener, active; null when it is not.
    template <class T>
    T* shown(void (Openers::*opener)(), const QString& form) {
        (Openers(m_f->context).*opener)();
        auto* w = qobject_cast<T*>(m_f->context.windows().find(form));
        m_other = w;
        if (w)
            w->resize(1366, 768);
        return w && Wait_Until_Active(w) ? w : nullptr;
    }

    std::unique_ptr<PaymentFixture> m_f;
    AnsweredBoxes m_boxes;
    QPointer<Tform_payment> m_pay;
    QPointer<QWidget> m_other;  // the back-office window the box is asked in
};

void InputBoxScansTest::init() {
    m_f = std::make_unique<PaymentFixture>();
    registerMerchandiseWindows(m_f->context);
    registerDailyWindows(m_f->context);
    m_boxes = AnsweredBoxes();
    m_f->prompts.showInputsIn = &m_boxes;
}

void InputBoxScansTest::cleanup() {
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    m_f->prompts.showInputsIn = nullptr;
    delete m_pay.data();
    delete m_other.data();
    m_f.reset();
}

void InputBoxScansTest::aBoxTakesAScanOnlyWhenItAsksForACode_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("code");   // scanned while the box is up
    QTest::addColumn<bool>("takes");     // the scan answers the box
    QTest::addColumn<QString>("typed");  // else the person's answer
    const QString item = QString::fromUtf16(Scanned);
    QTest::newRow("held order's name")
        << Box::HeldOrderName << u"请输入要挂起的单据名称："_s << item << false << u"A1"_s;
    QTest::newRow("member card's password")
        << Box::CardPassword << u"请输入会员卡密码: "_s << item << false << u"123"_s;
    QTest::newRow("receipt note") << Box::ReceiptNote << u"请输入本单小票备注："_s << item << false
                                  << u"A1"_s;
    QTest::newRow("debtor's name") << Box::DebtorName << u"请输入欠账人姓名(必填)："_s << item << false
                                   << u"Wang"_s;
    QTest::newRow("debtor's phone") << Box::DebtorPhone << u"请输入欠账人电话："_s << item << false
                                    << u"139"_s;
    QTest::newRow("stock count's item to locate")
        << Box::LocateItem << u"请输入要定位的商品条码："_s << item << true << QString();
    QTest::newRow("daily detail's receipt number")
        << Box::ReceiptNumber << u"请输入小票流水号："_s << u"104"_s << true << QString();
}

void InputBoxScansTest::open(Box box) {
    // The daily detail brings items of its own.
    if (box != Box::ReceiptNumber)
        m_f->addItem(2, QString::fromUtf16(Scanned), u"茶"_s, 20);
    switch (box) {
        case Box::HeldOrderName:
        case Box::CardPassword:
            m_f->ringUp(10);
            QVERIFY(m_f->window);
            if (box == Box::HeldOrderName) {
                Tap_Key(m_f->window->Edit_Barcode, Qt::Key_F7);
            } else {
                m_f->t.db().exec(
                    u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, MI_MA, XING_MING, ZHUANG_TAI) "
                    "VALUES (1, 'C001', '123', '张三', 1)"_s);
                QLineEdit* card = m_f->window->Edit_Card_Id;
                card->setFocus();
                Type_Keys(card, u"C001"_s, Person_Hold_Ms);
                Tap_Key(card, Qt::Key_Return);
            }
            break;
        case Box::ReceiptNote:
        case Box::DebtorName:
        case Box::DebtorPhone:
            m_f->ringUp(100);
            m_pay = m_f->pay();
            if (box == Box::ReceiptNote) {
                Tap_Key(m_pay->Edit_XIAN_JIN_JIN_E, Qt::Key_Insert);
            } else {
                PaymentFixture::enter(m_pay->Edit_XIAN_JIN_JIN_E, u"60"_s);
                Tap_Key(m_pay->Edit_XIAN_JIN_JIN_E, Qt::Key_F8);
            }
            break;
        case Box::LocateItem: {
            m_f->addItem(1, u"6901234567892"_s, u"可乐"_s);
            auto* w = shown<Tform_stock_taking>(&Openers::Open_Stock_Taking_Window, u"form_stock_taking"_s);
            QVERIFY(w);
            // Two lines counted by hand, the last current.
            QLineEdit* entry = w->TabSheet_Add->Edit_Enter;
            for (const QString& code : {QString::fromUtf16(Scanned), u"6901234567892"_s}) {
                Type_Keys(entry, code, Person_Hold_Ms);
                Tap_Key(entry, Qt::Key_Return);
            }
            QCOMPARE(w->TabSheet_Add->lines().currentRow(), 1);
            Tap_Key(entry, Qt::Key_F2);
            QCOMPARE(w->TabSheet_Add->lines().currentRow(), 0);
            break;
        }
        case Box::ReceiptNumber: {
            DailyFixture::addShop(m_f->context.db());
            m_f->context.db().exec(u"UPDATE SHU_XING_BIAO SET GONG_SI_MING_CHENG=?, SHOU_YIN_TAI=?"_s,
                                   {u"一号店\r\n二号店"_s, u"T1\r\nT2"_s});
            auto* w = shown<Tform_end_of_day>(&Openers::Open_End_Of_Day_Window, u"form_end_of_day"_s);
            QVERIFY(w);
            w->findChild<QDateEdit*>(u"DateEdit_Min"_s)->setDate(DailyFixture::Day);
            w->findChild<QDateEdit*>(u"DateEdit_Max"_s)->setDate(DailyFixture::Day);
            w->findChild<QPushButton*>(u"BitBtn_Search"_s)->click();
            QCOMPARE(w->receipts().currentValue(u"LIU_SHUI_HAO"_s).toInt(), 101);
            // The receipt menu's entry chosen with the mouse.
            auto* grid = w->findChild<QTableView*>(u"DBGrid_XIAO_SHOU_BIAO_GROUP"_s);
            QVERIFY(grid);
            // Through the window, as the window system delivers a click.
            const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, grid->viewport()->mapTo(w, cell));
            w->findChild<QAction*>(u"MenuItem_Find_Receipt"_s)->trigger();
            QCOMPARE(w->receipts().currentValue(u"LIU_SHUI_HAO"_s).toInt(), 104);
            break;
        }
    }
}

// Whoever opened it, a box that asks what a person answers keeps a scanner's code out: it stays
// up, empty of the code, and the person's typing answers it. A box that asks for a code, opened
// by a person, takes the scan as its answer. (Where a code left out goes then is the window's.)
void InputBoxScansTest::aBoxTakesAScanOnlyWhenItAsksForACode() {
    QFETCH(Box, box);
    QFETCH(QString, prompt);
    QFETCH(QString, code);
    QFETCH(bool, takes);
    QFETCH(QString, typed);
    BoxWorker worker(prompt, code, typed);
    open(box);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY2(worker.asked, "the box was not asked");
    if (takes) {
        QVERIFY2(!worker.upAfterTheScan, "the scan did not answer the box");
        QCOMPARE(m_boxes.answerTo(prompt), std::optional<QString>(code));
        return;
    }
    QVERIFY2(worker.upAfterTheScan, "the scan answered the box");
    QCOMPARE(worker.textAfterTheScan, QString());
    QCOMPARE(m_boxes.answerTo(prompt), std::optional<QString>(typed));
}

QTEST_MAIN(InputBoxScansTest)
#include "input_box_scans_test.moc"
