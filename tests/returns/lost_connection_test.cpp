// A till whose connection to the Firebird server is cut (a network blip, a restart of the
// server, the answer to a commit lost), worked with the keys through a proxy on loopback: every
// window goes on once the server answers again, the sale on screen is kept and stored once
// however it travels (held and recalled, paid again), and every message starts in Chinese.
#include "TillDriver.h"
#include "checkout/posting/CheckoutPosting.h"
#include "core/app/PendingScans.h"
#include "core/base/IniFile.h"
#include "core/windows/PosApplication.h"
#include "core/windows/WidgetPrompts.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "support/QueuedEvents.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QScopeGuard>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A message as a cashier must read it: a Chinese sentence first, never the driver's text alone.
bool chineseFirst(const QString& message) {
    return !message.isEmpty() && message.front().unicode() >= 0x4E00 && message.front().unicode() <= 0x9FFF;
}

// The driver's own words follow the sentence.
bool tellsTheDriversText(const QString& message) {
    return message.contains(u"connection"_s, Qt::CaseInsensitive) ||
           message.contains(u"network"_s, Qt::CaseInsensitive);
}

// The reason first, all of it Chinese; the driver's own words only after the heading 技术信息：.
bool technicalTextAfterTheReason(const QString& message) {
    const qsizetype at = message.indexOf(u"\n技术信息："_s);
    if (at < 0)
        return false;
    for (const QChar c : message.left(at)) {
        if (c.unicode() < 128 && c.isLetter())
            return false;
    }
    return tellsTheDriversText(message.mid(at));
}

}  // namespace

class LostConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cutsHealOnTheNextAction_data();
    void cutsHealOnTheNextAction();
    void serverAwayKeepsTheSaleUntilItAnswers_data();
    void serverAwayKeepsTheSaleUntilItAnswers();
    void aScanLeftInTheBoxGivesWayToTheNext_data();
    void aScanLeftInTheBoxGivesWayToTheNext();
    void theMessageWaitsForTheCashier_data();
    void theMessageWaitsForTheCashier();
    void theItemListTellsOnlyAPerson_data();
    void theItemListTellsOnlyAPerson();
    void aScanWaitsWhileABoxIsUp_data();
    void aScanWaitsWhileABoxIsUp();
    void unknownOutcomeThenScansTellWhy();
    void unknownOutcomeThenHoldAndRecallStoresOneSale_data();
    void unknownOutcomeThenHoldAndRecallStoresOneSale();
    void clearingASaleOfUnknownOutcomeAsksFirst_data();
    void clearingASaleOfUnknownOutcomeAsksFirst();
    void aSaleChangedAfterAnUnknownOutcomeIsNotTakenForTheStoredOne();
    void aHeldSaleOfUnknownOutcomeIsNotMergedIntoAnother();
    void enterWhileTheServerIsAwayKeepsTheOutcomeUnknown();
    void aNumberHandedOutAgainIsNotTakenForThisSale();

private:
    // End, then `step` in the payment window: by default Enter in the cash input, which copies
    // the due. False when no payment window was shown.
    bool pay(const std::function<void(Tform_payment*)>& step = enterCash);
    static void enterCash(Tform_payment* p) {
        p->Edit_XIAN_JIN_JIN_E->setFocus(Qt::TabFocusReason);
        ReturnsFixture::press(p, Qt::Key_Return);
    }
    // Pays the sale on screen while the answer to its commit is lost and the server does not
    // answer for a while: the cashier is told the outcome is unknown and leaves the payment
    // window with Esc. The server answers again afterwards.
    void payWithOutcomeUnknown();
    int stored(const char* table);
    // The sold quantity stored, and the stock left, of the bottle.
    double soldQuantity();
    double stock();

    std::unique_ptr<ReturnsFixture> m_f;
    std::unique_ptr<TillDriver> m_till;
    std::unique_ptr<CutProxy> m_proxy;
    std::unique_ptr<Database> m_check;
};

// Two bottles of 12.50 on screen, the till on the server through the proxy.
void LostConnectionTest::init() {
    m_f = std::make_unique<ReturnsFixture>();
    m_f->tillOption("XIAN_JIN_DENG_YING_FU", true);
    m_f->ringUp(12.5, 2);
    m_till = std::make_unique<TillDriver>(*m_f);
    m_till->w = m_f->window;
    m_f->moveToServer(&m_proxy, &m_check);
    // Errors no handler catches are shown where the program shows them.
    static_cast<PosApplication*>(qApp)->setPrompts(&m_f->prompts);
}

void LostConnectionTest::cleanup() {
    static_cast<PosApplication*>(qApp)->setPrompts(nullptr);
    // A box a failed check left open.
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    m_f->context.db().setCommitHook({});
    m_till.reset();
    delete m_f->window;
    m_f->context.db().close();
    m_check.reset();
    m_f.reset();
    m_proxy.reset();
}

bool LostConnectionTest::pay(const std::function<void(Tform_payment*)>& step) {
    return m_till->onWindow<Tform_payment>(Qt::Key_End, step, false);
}

void LostConnectionTest::payWithOutcomeUnknown() {
    QVERIFY(pay([this](Tform_payment* p) {
        m_f->context.db().setCommitHook([this](Database::CommitStep step) {
            if (step == Database::CommitStep::Before) {
                m_proxy->setRefusing(true);
                m_proxy->loseNextAnswer();
            }
        });
        enterCash(p);
        m_f->context.db().setCommitHook({});
        QCOMPARE(m_f->prompts.messages, QStringList{CheckoutPosting::Outcome_Unknown_Text});
        ReturnsFixture::press(p, Qt::Key_Escape);
    }));
    m_proxy->setRefusing(false);
    QVERIFY(!m_f->context.windows().find(QStringLiteral("form_payment")));
    QCOMPARE(stored("ZHI_FU_BIAO"), 1);  // the server did commit it
    m_f->prompts.messages.clear();
}

int LostConnectionTest::stored(const char* table) {
    return m_check->scalar(u"SELECT COUNT(*) FROM "_s + QLatin1StringView(table)).toInt();
}

double LostConnectionTest::soldQuantity() {
    return m_check->scalar(u"SELECT COALESCE(SUM(SHU_LIANG), 0) FROM XIAO_SHOU_BIAO"_s).toDouble();
}

double LostConnectionTest::stock() {
    return m_check->scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 1"_s).toDouble();
}

enum class Cut {
    IdleBeforeScan,    // the connection cut while the till waits, then a bottle scanned
    ScanAnswerLost,    // the server's answer to the scan's look-up lost
    IdleBeforeEnd,     // cut while idle, then End
    EndAnswerLost,     // the answer to the payment window's first read lost
    IdleBeforeEnter,   // cut while the payment window is open, then Enter
    CommitAnswerLost,  // the answer to the sale's commit lost; the server answers again at once
};

void LostConnectionTest::cutsHealOnTheNextAction_data() {
    QTest::addColumn<Cut>("cut");
    QTest::newRow("cut while idle, then a scan") << Cut::IdleBeforeScan;
    QTest::newRow("answer to a scan lost") << Cut::ScanAnswerLost;
    QTest::newRow("cut while idle, then End") << Cut::IdleBeforeEnd;
    QTest::newRow("answer lost as End opens the payment window") << Cut::EndAnswerLost;
    QTest::newRow("cut while the payment window is open, then Enter") << Cut::IdleBeforeEnter;
    QTest::newRow("answer to the commit lost") << Cut::CommitAnswerLost;
}

// Whatever the cut, the cashier notices nothing: the next action connects again and the sale
// of three bottles is stored once.
void LostConnectionTest::cutsHealOnTheNextAction() {
    QFETCH(Cut, cut);
    if (cut == Cut::IdleBeforeScan)
        m_proxy->cutAll();
    if (cut == Cut::ScanAnswerLost)
        m_proxy->loseNextAnswer();
    m_f->scan(u"6901234567892"_s);
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 3.0);
    if (cut == Cut::IdleBeforeEnd)
        m_proxy->cutAll();
    if (cut == Cut::EndAnswerLost)
        m_proxy->loseNextAnswer();
    QVERIFY(pay([this, cut](Tform_payment* p) {
        if (cut == Cut::IdleBeforeEnter)
            m_proxy->cutAll();
        if (cut == Cut::CommitAnswerLost) {
            m_f->context.db().setCommitHook([this](Database::CommitStep step) {
                if (step == Database::CommitStep::Before)
                    m_proxy->loseNextAnswer();
            });
        }
        enterCash(p);
    }));
    QCOMPARE(m_f->prompts.messages, QStringList());
    QVERIFY(m_proxy->cuts() > 0);
    QVERIFY(!m_f->context.windows().find(QStringLiteral("form_payment")));
    QCOMPARE(stored("ZHI_FU_BIAO"), 1);
    QCOMPARE(stored("XIAO_SHOU_BIAO"), 1);
    QCOMPARE(soldQuantity(), 3.0);
    QCOMPARE(stock(), 97.0);
    QCOMPARE(m_check->scalar(u"SELECT YING_SHOU_JIN_E FROM ZHI_FU_BIAO"_s).toDouble(), 37.5);
    QVERIFY(m_f->window->engine().lines().isEmpty());
}

void LostConnectionTest::serverAwayKeepsTheSaleUntilItAnswers_data() {
    QTest::addColumn<bool>("gone");
    QTest::newRow("the server closes every connection") << false;
    QTest::newRow("nothing listens on the server's port") << true;
}

// While the server does not answer, each action says so in Chinese (the driver's words after
// it) and the sale stays on screen; once it answers, the same sale goes on and is paid, at the
// first try.
void LostConnectionTest::serverAwayKeepsTheSaleUntilItAnswers() {
    QFETCH(bool, gone);
    const quint16 port = m_proxy->port();
    if (gone) {
        m_proxy.reset();
    } else {
        m_proxy->setRefusing(true);
        m_proxy->cutAll();
    }
    // The scanner's first digit asks the item list, Enter the item: each says why it fails.
    m_f->scan(u"6901234567892"_s);
    QVERIFY(!m_f->prompts.messages.isEmpty());
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 2.0);
    QCOMPARE(m_f->window->Edit_Barcode->text(), QString());
    // End: no payment window while the server is away, only the reason.
    const qsizetype told = m_f->prompts.messages.size();
    QVERIFY(!pay());
    QCOMPARE(m_f->prompts.messages.size(), told + 1);
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 2.0);
    for (const QString& message : std::as_const(m_f->prompts.messages)) {
        QVERIFY2(chineseFirst(message), qPrintable(message));
        QVERIFY2(tellsTheDriversText(message), qPrintable(message));
    }

    m_f->prompts.messages.clear();
    if (gone) {
        // The server listens again; End right away pays the two bottles on screen.
        m_proxy = std::make_unique<CutProxy>(3050, INADDR_LOOPBACK, port);
        QVERIFY(pay());
        QCOMPARE(m_f->prompts.messages, QStringList());
        QCOMPARE(stored("ZHI_FU_BIAO"), 1);
        QCOMPARE(soldQuantity(), 2.0);
        QCOMPARE(stock(), 98.0);
        return;
    }
    // The server answers: the code scanned again is entered once.
    m_proxy->setRefusing(false);
    m_f->window->Edit_Barcode->setFocus();
    m_f->scan(u"6901234567892"_s);
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 3.0);
    QVERIFY(pay());
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(stored("ZHI_FU_BIAO"), 1);
    QCOMPARE(soldQuantity(), 3.0);
    QCOMPARE(stock(), 97.0);
}

void LostConnectionTest::aScanLeftInTheBoxGivesWayToTheNext_data() {
    QTest::addColumn<bool>("typed");
    QTest::newRow("a scan") << false;
    QTest::newRow("a code typed by a person") << true;
}

// A code whose look-up fails while the server is away leaves the box, named in the message on
// a line of its own: once the server answers, the scanner's next scan of it adds one bottle,
// never two, and another code scanned next loses nothing unseen.
void LostConnectionTest::aScanLeftInTheBoxGivesWayToTheNext() {
    QFETCH(bool, typed);
    m_proxy->setRefusing(true);
    m_proxy->cutAll();
    const QString code = u"6901234567892"_s;
    QLineEdit* box = m_f->window->Edit_Barcode;
    if (typed) {
        box->setFocus();
        Type_Keys(box, code, Person_Hold_Ms);
        Press_Key(box, Qt::Key_Return);
    } else {
        m_f->scan(code);
    }
    QVERIFY(!m_f->prompts.messages.isEmpty());
    const QString told = m_f->prompts.messages.last();
    QVERIFY2(told.startsWith(Database::Connection_Lost_Text) && told.split(u'\n').contains(code),
             qPrintable(told));
    QVERIFY2(technicalTextAfterTheReason(told), qPrintable(told));
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 2.0);
    QCOMPARE(box->text(), QString());

    m_proxy->setRefusing(false);
    m_f->prompts.messages.clear();
    m_f->scan(code);
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(m_f->window->engine().lines().count(), 1);
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 3.0);
    QCOMPARE(m_f->window->Edit_Barcode->text(), QString());
    QVERIFY(pay());
    QCOMPARE(stored("ZHI_FU_BIAO"), 1);
    QCOMPARE(soldQuantity(), 3.0);
}

enum class Burst {
    SentBeforeTheBox,  // the scanner's next scan, sent while the till waited, handed over once the box shows
    HeldEnter,         // the scan's Enter held down: the keyboard repeats it into the box
};

void LostConnectionTest::theMessageWaitsForTheCashier_data() {
    QTest::addColumn<Burst>("burst");
    QTest::newRow("a scan sent before the box showed") << Burst::SentBeforeTheBox;
    QTest::newRow("the scan's Enter held") << Burst::HeldEnter;
}

// The real message box, while the server is away: the keys a scanner or a held key sent before
// it showed neither close it nor reach the sale; the cashier's Enter afterwards closes it. The
// code that failed has left the box; the scan sent meanwhile waits, and once the server answers
// Enter enters it once (without it, the code scanned again is entered once).
void LostConnectionTest::theMessageWaitsForTheCashier() {
    using namespace window_keys_detail;
    QFETCH(Burst, burst);
    WidgetPrompts boxes;
    m_f->prompts.showMessagesIn = &boxes;
    static_cast<PosApplication*>(qApp)->setPrompts(&boxes);
    const auto scripted = qScopeGuard([this] {
        m_f->prompts.showMessagesIn = nullptr;
        static_cast<PosApplication*>(qApp)->setPrompts(&m_f->prompts);
    });
    m_proxy->setRefusing(true);
    m_proxy->cutAll();
    QLineEdit* box = m_f->window->Edit_Barcode;
    box->setFocus();
    Type_Keys(box, u"6901234567892"_s);
    // Every key of the next scan sent before the box showed.
    const QString next = u"6901234567892\n"_s;
    const ulong sentAt = Keyboard_Now() - ulong(2 * next.size() + 1);
    QString told;
    const auto ran = Run_On_Modal<QMessageBox>([&](QMessageBox* message) {
        told = message->text();
        if (burst == Burst::SentBeforeTheBox)
            Deliver_Keys_Sent_At(sentAt, next);
        QTRY_COMPARE(Keys_Held(), 0);
        QVERIFY(Run_Queued_Events());
        QVERIFY(message->isVisible());
        Tap_At_Focus(Qt::Key_Return);
        QTRY_VERIFY(!message->isVisible());
    });
    if (burst == Burst::HeldEnter)
        Hold_Key(box, Qt::Key_Return, 6);
    else
        Press_Key(box, Qt::Key_Return);
    QVERIFY(*ran);
    QVERIFY2(told.startsWith(Database::Connection_Lost_Text), qPrintable(told));
    QCOMPARE(m_f->window->engine().lines().count(), 1);
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 2.0);
    QCOMPARE(box->text(), QString());
    const bool rescanned = burst == Burst::SentBeforeTheBox;
    QCOMPARE(m_f->window->pendingScans().codes(),
             rescanned ? QStringList{u"6901234567892"_s} : QStringList());

    m_proxy->setRefusing(false);
    if (rescanned)
        Press_Key(box, Qt::Key_Return);
    else
        Scan_Keys(box, u"6901234567892"_s);
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 3.0);
    QCOMPARE(m_f->window->pendingScans().codes(), QStringList());
}

void LostConnectionTest::theItemListTellsOnlyAPerson_data() {
    QTest::addColumn<bool>("byHand");
    QTest::newRow("a person types") << true;
    QTest::newRow("a scanner types") << false;
}

// The item list asks the server at the first key typed into the empty box. While the server is
// away a person is told so at once; a scanner's burst is not broken into: its Enter tells why
// the item is not found. Either message, in the real message box, waits for the cashier; the
// person's text left in the box is selected, so that the next scan takes its place once the
// server answers, and the scan whose look-up failed has left the box.
void LostConnectionTest::theItemListTellsOnlyAPerson() {
    QFETCH(bool, byHand);
    WidgetPrompts boxes;
    m_f->prompts.showMessagesIn = &boxes;
    static_cast<PosApplication*>(qApp)->setPrompts(&boxes);
    const auto scripted = qScopeGuard([this] {
        m_f->prompts.showMessagesIn = nullptr;
        static_cast<PosApplication*>(qApp)->setPrompts(&m_f->prompts);
    });
    m_proxy->setRefusing(true);
    m_proxy->cutAll();
    QLineEdit* box = m_f->window->Edit_Barcode;
    box->setFocus();
    const auto ran = Run_On_Modal<QMessageBox>([&](QMessageBox* message) {
        QVERIFY(Run_Queued_Events());
        QVERIFY(message->isVisible());
        Tap_At_Focus(Qt::Key_Return);
        QTRY_VERIFY(!message->isVisible());
    });
    if (byHand)
        Type_Keys(box, u"6"_s, Person_Hold_Ms);
    else
        Scan_Keys(box, u"6901234567892"_s);
    QVERIFY(*ran);
    QCOMPARE(m_f->prompts.messages.size(), 1);
    const QString told = m_f->prompts.messages.at(0);
    QVERIFY2(told.startsWith(byHand ? u"读取商品列表失败："_s + Database::Connection_Lost_Text
                                    : Database::Connection_Lost_Text),
             qPrintable(told));
    QVERIFY2(technicalTextAfterTheReason(told), qPrintable(told));
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 2.0);
    const QString left = byHand ? u"6"_s : QString();
    QCOMPARE(box->text(), left);
    QCOMPARE(box->selectedText(), left);

    m_proxy->setRefusing(false);
    m_f->prompts.messages.clear();
    Scan_Keys(box, u"6901234567892"_s);
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 3.0);
}

enum class Asks {
    UnknownItem,  // 找不到此商品。
    ShopName,     // a new station's shop name
    TillNumber,   // a new station's till number
    ServerAway,   // the connection message
};

void LostConnectionTest::aScanWaitsWhileABoxIsUp_data() {
    QTest::addColumn<Asks>("asks");
    QTest::addColumn<bool>("byHand");  // the first code typed by a person (else scanned)
    QTest::newRow("an unknown barcode") << Asks::UnknownItem << false;
    QTest::newRow("the shop name box") << Asks::ShopName << false;
    QTest::newRow("the shop name box, asked by a person") << Asks::ShopName << true;
    QTest::newRow("the till number box") << Asks::TillNumber << false;
    QTest::newRow("the till number box, asked by a person") << Asks::TillNumber << true;
    QTest::newRow("the connection message") << Asks::ServerAway << false;
}

// A code scanned or typed asks something (a message or an input box, the real ones); the next
// scan comes while it is up. It never answers the box, which stays until the cashier answers it
// by hand (a new station's shop name and till number too, whoever asked); then that scan waits
// in the sale's pending scans, never in the barcode box, and a person's Enter enters it.
void LostConnectionTest::aScanWaitsWhileABoxIsUp() {
    QFETCH(Asks, asks);
    QFETCH(bool, byHand);
    WidgetPrompts boxes;
    m_f->prompts.showMessagesIn = &boxes;
    m_f->prompts.showInputsIn = &boxes;
    static_cast<PosApplication*>(qApp)->setPrompts(&boxes);
    const auto scripted = qScopeGuard([this] {
        m_f->prompts.showMessagesIn = nullptr;
        m_f->prompts.showInputsIn = nullptr;
        static_cast<PosApplication*>(qApp)->setPrompts(&m_f->prompts);
    });
    const QString bread = u"6901000000024"_s;
    m_check->exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, JIN_JIA, "
        "KU_CUN_SHU_LIANG, ZHUANG_TAI) VALUES (2, ?, '面包', 6, 3, 50, 1)"_s,
        {bread});
    const QString tillFile = m_f->t.paths().path(u"Privates\\cashier_id.ini"_s);
    if (asks == Asks::TillNumber)
        QVERIFY(QFile::remove(tillFile));
    if (asks == Asks::ShopName)
        m_f->window->Panel_Company_Name->setText(QString());
    if (asks == Asks::ServerAway) {
        m_proxy->setRefusing(true);
        m_proxy->cutAll();
    }
    QLineEdit* box = m_f->window->Edit_Barcode;
    box->setFocus();
    QString asked;
    bool waited = false;
    const auto ran = Run_On_Modal<QDialog>([&](QDialog* shown) {
        auto* input = qobject_cast<QInputDialog*>(shown);
        auto* message = qobject_cast<QMessageBox*>(shown);
        asked = input ? input->labelText() : message ? message->text() : QString();
        Scan_At_Focus(bread);
        QVERIFY(Run_Queued_Events());
        waited = shown->isVisible();
        if (input) {
            QCOMPARE(input->textValue(), QString());
            QCOMPARE(input->labelText(), asked + u"\n未录入的扫描："_s + bread);
            Type_At_Focus(u"01\n"_s, Person_Hold_Ms);
        } else {
            Tap_At_Focus(Qt::Key_Return);
        }
        QTRY_VERIFY(!shown->isVisible());
    });
    const QString first = asks == Asks::UnknownItem ? u"6909999999999"_s : u"6901234567892"_s;
    if (byHand) {
        Type_Keys(box, first, Person_Hold_Ms);
        Tap_Key(box, Qt::Key_Return);
    } else {
        Scan_Keys(box, first);
    }
    QVERIFY(*ran);
    QVERIFY2(waited, "a scan answered the box");
    switch (asks) {
        case Asks::UnknownItem:
            QCOMPARE(asked, u"找不到此商品。"_s);
            break;
        case Asks::ShopName:
            QCOMPARE(asked, u"初次使用前，必须先输入您的店铺名称: "_s);
            QCOMPARE(m_f->window->Panel_Company_Name->text(), u"01"_s);
            break;
        case Asks::TillNumber:
            QCOMPARE(asked, u"初次使用前，必须先输入当前收银台编号(如01，02等,不收银的电脑请输入00): "_s);
            QCOMPARE(IniFile(tillFile).readString(u"Cashier"_s, u"ID"_s), u"01"_s);
            break;
        case Asks::ServerAway:
            QVERIFY2(asked.startsWith(Database::Connection_Lost_Text), qPrintable(asked));
            QVERIFY2(technicalTextAfterTheReason(asked), qPrintable(asked));
            m_proxy->setRefusing(false);
            break;
    }
    const bool firstUse = asks == Asks::ShopName || asks == Asks::TillNumber;
    QCOMPARE(m_f->prompts.messages.size(), firstUse ? 0 : 1);
    // The first code: entered once the shop's name and the till number are known, else not at all.
    const SaleLineTable& lines = m_f->window->engine().lines();
    QCOMPARE(lines.at(0).SHU_LIANG, firstUse ? 3.0 : 2.0);
    QCOMPARE(lines.count(), 1);
    QCOMPARE(box->text(), QString());
    QCOMPARE(m_f->window->pendingScans().codes(), QStringList{bread});
    Tap_Key(box, Qt::Key_Return);
    QCOMPARE(lines.count(), 2);
    QCOMPARE(lines.at(1).TIAO_MA, bread);
    QCOMPARE(lines.at(1).SHU_LIANG, 1.0);
    QCOMPARE(box->text(), QString());
    QCOMPARE(m_f->prompts.messages.size(), firstUse ? 0 : 1);
}

// After an unknown outcome the scans and the item list say why they fail while the server is
// away (no empty box), and work again once it answers; paying again finds the sale stored.
void LostConnectionTest::unknownOutcomeThenScansTellWhy() {
    payWithOutcomeUnknown();
    m_proxy->setRefusing(true);
    m_f->scan(u"6901234567892"_s);
    QVERIFY(!m_f->prompts.messages.isEmpty());
    for (const QString& message : std::as_const(m_f->prompts.messages)) {
        QVERIFY2(chineseFirst(message), qPrintable(message));
        QVERIFY2(tellsTheDriversText(message), qPrintable(message));
    }
    m_f->prompts.messages.clear();
    m_f->window->Edit_Barcode->clear();
    SalesFixture::type(m_f->window->Edit_Barcode, u"6901"_s, true);
    QVERIFY(!m_f->prompts.messages.isEmpty());
    const QString list = m_f->prompts.messages.at(0);
    QVERIFY2(list.startsWith(u"读取商品列表失败："_s), qPrintable(list));
    QVERIFY2(chineseFirst(list.mid(u"读取商品列表失败："_s.size())), qPrintable(list));
    QVERIFY2(tellsTheDriversText(list), qPrintable(list));
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 2.0);

    m_proxy->setRefusing(false);
    m_f->prompts.messages.clear();
    m_f->window->Edit_Barcode->clear();
    SalesFixture::type(m_f->window->Edit_Barcode, u"6901"_s, true);
    QCOMPARE(m_f->prompts.messages, QStringList());
    QVERIFY(m_f->window->ListBox_Barcodes->isVisible());
    QCOMPARE(m_f->window->ListBox_Barcodes->count(), 1);
    m_f->window->Edit_Barcode->clear();
    QVERIFY(pay());
    QCOMPARE(m_f->prompts.messages, QStringList());
    QVERIFY(m_f->window->engine().lines().isEmpty());
    QCOMPARE(stored("ZHI_FU_BIAO"), 1);
    QCOMPARE(soldQuantity(), 2.0);
    QCOMPARE(stock(), 98.0);
}

void LostConnectionTest::unknownOutcomeThenHoldAndRecallStoresOneSale_data() {
    QTest::addColumn<bool>("nextCustomerFirst");
    QTest::newRow("held and recalled at once") << false;
    QTest::newRow("the next customer paid in between") << true;
}

// The sale whose outcome is unknown is held (F7) and recalled (F8): its receipt number travels
// with it, so paying it finds it stored and stores nothing more.
void LostConnectionTest::unknownOutcomeThenHoldAndRecallStoresOneSale() {
    QFETCH(bool, nextCustomerFirst);
    payWithOutcomeUnknown();
    const qint64 number = m_check->scalar(u"SELECT LIU_SHUI_HAO FROM ZHI_FU_BIAO"_s).toLongLong();
    m_till->hold(u"h1"_s);
    QVERIFY(m_f->window->engine().lines().isEmpty());
    if (nextCustomerFirst) {
        m_f->scan(u"6901234567892"_s);
        QVERIFY(pay());
        QCOMPARE(stored("ZHI_FU_BIAO"), 2);
    }
    m_till->recall();
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 2.0);
    QVERIFY(pay());
    QCOMPARE(m_f->prompts.messages, QStringList());
    QVERIFY(m_f->window->engine().lines().isEmpty());
    QCOMPARE(m_f->window->Edit_Receipt_Id->text(), QString::number(number));
    QCOMPARE(stored("ZHI_FU_BIAO"), nextCustomerFirst ? 2 : 1);
    QCOMPARE(m_check->scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {number}).toInt(),
             1);
    QCOMPARE(soldQuantity(), nextCustomerFirst ? 3.0 : 2.0);
    QCOMPARE(stock(), nextCustomerFirst ? 97.0 : 98.0);
}

void LostConnectionTest::clearingASaleOfUnknownOutcomeAsksFirst_data() {
    QTest::addColumn<bool>("close");  // the sales window closed (Esc) instead of cleared (F4)
    QTest::addColumn<bool>("clear");
    QTest::newRow("F4, No keeps the sale and its number") << false << false;
    QTest::newRow("F4, Yes clears it") << false << true;
    QTest::newRow("closing the window, No keeps it and the sale") << true << false;
    QTest::newRow("closing the window, Yes closes it") << true << true;
}

// 清空 (F4) on a sale whose outcome is unknown asks first: it may be stored, and ringing it up
// again would charge it twice. Closing the sales window (Esc, as before a log-off or at the end
// of the day) asks the same, and a No keeps the window and the sale.
void LostConnectionTest::clearingASaleOfUnknownOutcomeAsksFirst() {
    QFETCH(bool, close);
    QFETCH(bool, clear);
    payWithOutcomeUnknown();
    m_f->prompts.questionAnswers = {clear};
    if (close) {
        m_till->focusBarcode();
        Press_Key(m_f->window->Edit_Barcode, Qt::Key_Escape);
    } else {
        m_till->newSale();
    }
    QCOMPARE(m_f->prompts.questions.size(), 1);
    QVERIFY2(m_f->prompts.questions.at(0).contains(
                 m_check->scalar(u"SELECT LIU_SHUI_HAO FROM ZHI_FU_BIAO"_s).toString()),
             qPrintable(m_f->prompts.questions.at(0)));
    if (close) {
        QTRY_COMPARE(!m_f->window || !m_f->window->isVisible(), clear);
        if (clear) {
            QCOMPARE(stored("ZHI_FU_BIAO"), 1);
            QCOMPARE(soldQuantity(), 2.0);
            return;
        }
    }
    QCOMPARE(m_f->window->engine().lines().isEmpty(), clear);
    if (!clear) {
        QVERIFY(pay());
        QCOMPARE(m_f->prompts.messages, QStringList());
        QVERIFY(m_f->window->engine().lines().isEmpty());
    }
    QCOMPARE(stored("ZHI_FU_BIAO"), 1);
    QCOMPARE(soldQuantity(), 2.0);
}

// A bottle scanned after the unknown outcome: the sale on screen is no longer the one stored
// under its number. Paying it is refused with what was stored; nothing is stored again or lost
// without a word.
void LostConnectionTest::aSaleChangedAfterAnUnknownOutcomeIsNotTakenForTheStoredOne() {
    payWithOutcomeUnknown();
    const qint64 number = m_check->scalar(u"SELECT LIU_SHUI_HAO FROM ZHI_FU_BIAO"_s).toLongLong();
    m_f->scan(u"6901234567892"_s);
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 3.0);
    QVERIFY(pay([](Tform_payment* p) {
        enterCash(p);
        QVERIFY(p->isVisible());
    }));
    QCOMPARE(m_f->prompts.messages.size(), 1);
    QVERIFY2(m_f->prompts.messages.at(0).contains(QString::number(number)),
             qPrintable(m_f->prompts.messages.at(0)));
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 3.0);
    QCOMPARE(stored("ZHI_FU_BIAO"), 1);
    QCOMPARE(soldQuantity(), 2.0);
    QCOMPARE(stock(), 98.0);
}

// A held sale of unknown outcome and another sale on screen that the cashier does not hold
// first: the two are not merged into one sale under one number (the held one could then be
// stored twice); the held order stays.
void LostConnectionTest::aHeldSaleOfUnknownOutcomeIsNotMergedIntoAnother() {
    payWithOutcomeUnknown();
    m_till->hold(u"h1"_s);
    m_f->scan(u"6901234567892"_s);
    // The held-order window asks for a name to hold the sale on screen; the cashier cancels.
    m_f->prompts.inputAnswers.clear();
    m_till->recall();
    QCOMPARE(m_f->prompts.messages.size(), 1);
    QCOMPARE(m_f->window->engine().lines().count(), 1);
    QCOMPARE(m_f->window->engine().lines().at(0).SHU_LIANG, 1.0);
    QVERIFY(QFile::exists(Held_Order_Path(m_f->t.paths(), u"h1"_s)));
    QVERIFY(pay());
    QCOMPARE(stored("ZHI_FU_BIAO"), 2);
    QCOMPARE(soldQuantity(), 3.0);
}

// After an unknown outcome, Enter again while the server still does not answer: the program
// cannot know whether the sale is stored, and says so again (never that nothing was stored).
// Once the server answers, Enter finds the sale stored and stores nothing more.
void LostConnectionTest::enterWhileTheServerIsAwayKeepsTheOutcomeUnknown() {
    QVERIFY(pay([this](Tform_payment* p) {
        m_f->context.db().setCommitHook([this](Database::CommitStep step) {
            if (step == Database::CommitStep::Before) {
                m_proxy->setRefusing(true);
                m_proxy->loseNextAnswer();
            }
        });
        enterCash(p);
        m_f->context.db().setCommitHook({});
        ReturnsFixture::press(p, Qt::Key_Return);
        QCOMPARE(m_f->prompts.messages,
                 QStringList({CheckoutPosting::Outcome_Unknown_Text, CheckoutPosting::Outcome_Unknown_Text}));
        QVERIFY(p->isVisible());
        m_proxy->setRefusing(false);
        ReturnsFixture::press(p, Qt::Key_Return);
    }));
    QCOMPARE(m_f->prompts.messages.size(), 2);
    QVERIFY(!m_f->context.windows().find(QStringLiteral("form_payment")));
    QVERIFY(m_f->window->engine().lines().isEmpty());
    QCOMPARE(stored("ZHI_FU_BIAO"), 1);
    QCOMPARE(soldQuantity(), 2.0);
    QCOMPARE(stock(), 98.0);
}

// The connection is cut as the sale's commit is sent: nothing is stored, and the server, as
// after a crash that lost its generator's step, hands the receipt number the till drew to
// another till, which stores the same basket under it. Paying again stores this till's sale
// once, under another number, which the sales window and the last receipt show.
void LostConnectionTest::aNumberHandedOutAgainIsNotTakenForThisSale() {
    const SaleEngine& engine = m_f->window->engine();
    CheckoutSale other;
    other.lines = engine.lines().lines();
    other.header = engine.header();
    other.order = engine.order();
    QVERIFY(pay([this](Tform_payment* p) {
        m_f->context.db().setCommitHook([this](Database::CommitStep step) {
            if (step == Database::CommitStep::Before) {
                m_proxy->setRefusing(true);
                m_proxy->cutAll();
            }
        });
        enterCash(p);
        m_f->context.db().setCommitHook({});
        QCOMPARE(m_f->prompts.messages, QStringList{CheckoutPosting::Outcome_Unknown_Text});
        ReturnsFixture::press(p, Qt::Key_Escape);
    }));
    m_proxy->setRefusing(false);
    m_f->prompts.messages.clear();
    QCOMPARE(stored("ZHI_FU_BIAO"), 0);
    const qint64 number = m_check->Current_Generator_Id(u"LIU_SHUI_HAO"_s);
    m_check->exec(u"SET GENERATOR S_LIU_SHUI_HAO_ID TO %1"_s.arg(number - 1));
    CheckoutPayment otherPay;
    otherPay.amounts.due = other.order.total;
    otherPay.amounts[Tender::Cash] = other.order.total;
    otherPay.tillId = u"T2"_s;
    otherPay.userCode = u"admin"_s;
    otherPay.paymentTime = QDateTime::currentDateTime();
    CheckoutPosting::Post_Sale(*m_check, other, std::nullopt, otherPay,
                               CheckoutPosting::Draw_Receipt_Number(*m_check));
    QCOMPARE(m_check->scalar(u"SELECT LIU_SHUI_HAO FROM ZHI_FU_BIAO"_s).toLongLong(), number);

    QVERIFY(pay());
    QCOMPARE(m_f->prompts.messages, QStringList());
    QVERIFY(m_f->window->engine().lines().isEmpty());
    QCOMPARE(stored("ZHI_FU_BIAO"), 2);
    QCOMPARE(soldQuantity(), 4.0);
    QCOMPARE(stock(), 96.0);
    const qint64 ours = m_f->window->Edit_Receipt_Id->text().toLongLong();
    QVERIFY(ours != number);
    for (const qint64 receipt : {number, ours})
        QCOMPARE(
            m_check->scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {receipt}).toInt(),
            1);
    QCOMPARE(m_check->scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {ours}).toInt(),
             1);
    // The receipt kept as the last one carries the number stored.
    QCOMPARE(IniFile(ReceiptFiles(m_f->t.paths()).lastReceiptIdPath()).readString(u"receipt"_s, u"id"_s),
             QString::number(ours));
}

// The program's application object, whose event loop shows the errors no handler caught.
int main(int argc, char** argv) {
    PosApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    LostConnectionTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "lost_connection_test.moc"
