#include "TillDriver.h"

#include "XSession.h"
#include "core/base/IniFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

// The main window's title; a message box has the program's name alone too, a dialog its own
// title followed by the program's name.
const QString Main_Title = QStringLiteral("^易收银$");
const QString Member_Question = QStringLiteral("对当前会员应用");

QString now() {
    return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

TillDriver::TillDriver(TillPlan plan, const SessionShop& shop, SessionJournal& journal,
                       SessionFolders folders, quint32 seed)
    : m_plan(std::move(plan)),
      m_shop(shop),
      m_journal(journal),
      m_folders(std::move(folders)),
      m_random(seed),
      m_size(QStringLiteral("%1x%2").arg(m_plan.screen.width()).arg(m_plan.screen.height())) {}

TillDriver::~TillDriver() = default;

int TillDriver::pick(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(m_random);
}

bool TillDriver::chance(int percent) {
    return pick(100) < percent;
}

// ---- keys, windows, prompts ----

bool TillDriver::keys(const QStringList& names) {
    if (m_x->keys(names))
        return true;
    unexpected(QStringLiteral("keys %1 not sent: %2").arg(names.join(u' '), m_x->lastError()));
    return false;
}

bool TillDriver::typeText(const QString& text, int holdMs) {
    if (m_x->type(text, holdMs))
        return true;
    unexpected(QStringLiteral("\"%1\" not typed: %2").arg(text, m_x->lastError()));
    return false;
}

// A scanner: each key held 5 ms, then Enter.
bool TillDriver::scan(const QString& barcode) {
    return typeText(barcode, 5) && keys({QStringLiteral("Return")});
}

void TillDriver::shot(const QString& kind) {
    if (m_shots.contains(kind))
        return;
    m_shots.insert(kind);
    m_x->screenshot(shotPath(kind));
}

QString TillDriver::shotPath(const QString& kind) const {
    return QDir(m_folders.shots).filePath(QStringLiteral("%1_%2_till%3.png").arg(kind, m_size, m_plan.till));
}

void TillDriver::unexpected(const QString& what) {
    const QString file =
        QDir(m_folders.shots)
            .filePath(QStringLiteral("finding_till%1_%2.png")
                          .arg(m_plan.till, QDateTime::currentDateTime().toString(QStringLiteral("HHmmss"))));
    m_x->screenshot(file);
    m_journal.finding(Finding{m_plan.till, QDateTime::currentDateTime(), what, file});
}

// Reads what the program said since the last look: the member's discount question is answered
// as the sale means to, every other question or message is a finding. A progress window asks
// nothing (a till that waits at its first start while another upgrades the database shows one).
// False after a finding.
bool TillDriver::answerQuestions(const SaleIntent* intent) {
    if (!intent)
        intent = m_current;
    for (const Prompt& p : m_prompts.fresh()) {
        if (p.kind == u"answer" || p.kind == u"closed" || p.kind == u"progress")
            continue;
        if (std::any_of(m_expected.cbegin(), m_expected.cend(),
                        [&](const QString& text) { return p.text.contains(text); }))
            continue;
        if (p.kind == u"question" && p.text.contains(Member_Question)) {
            if (!m_x->waitActive(QStringLiteral("^确认"), 20000)) {
                unexpected(QStringLiteral("the member question is not shown: ") + m_x->lastError());
                return false;
            }
            shot(QStringLiteral("member_question"));
            if (!keys({intent && intent->memberDiscount ? QStringLiteral("y") : QStringLiteral("n")}))
                return false;
            continue;
        }
        unexpected(QStringLiteral("the program said: ") + p.line());
        return false;
    }
    return true;
}

namespace {

// Polls `done` until it holds, answering the program's questions meanwhile.
template <typename Done, typename Prompts>
bool Until(Done done, Prompts prompts, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        if (done())
            return true;
        if (!prompts())
            return false;
        if (deadline.hasExpired())
            return done();
        QThread::msleep(100);
    }
}

}  // namespace

bool TillDriver::waitTitle(const QString& pattern, int timeoutMs) {
    const QRegularExpression title(pattern);
    QString seen;
    const bool ok = Until([&] { return title.match(seen = m_x->activeTitle()).hasMatch(); },
                          [&] { return answerQuestions(nullptr); }, timeoutMs);
    if (!ok && !seen.isEmpty())
        unexpected(QStringLiteral("no window \"%1\"; active: \"%2\"").arg(pattern, seen));
    return ok;
}

bool TillDriver::waitMain(int timeoutMs) {
    QString seen;
    const bool ok = Until([&] { return (seen = m_x->activeWindow()) == m_main; },
                          [&] { return answerQuestions(nullptr); }, timeoutMs);
    if (!ok && seen != m_main)
        unexpected(
            QStringLiteral("the main window is not active again; active: \"%1\"").arg(m_x->activeTitle()));
    return ok;
}

// Back to an empty sale on the main window after anything unexpected: message boxes are
// closed with Enter, questions answered No, dialogs cancelled. Then F4 empties the sale and Esc
// closes the sales window (or first empties a box) until the main window asks whether to end
// the program: No, and S opens the sales window again, so the next sale starts as every sale does.
void TillDriver::recover() {
    if (m_x->programEnded()) {
        restart(QStringLiteral("the program is not running"));
        return;
    }
    // A second recovery within a minute: the keys did not bring the screen back the first time
    // (what went wrong is in the findings). The program is started again rather than keyed at
    // blindly, which would press keys meant for the sales window on the home panel.
    const QDateTime started = QDateTime::currentDateTime();
    const bool again = m_lastRecovery.isValid() && m_lastRecovery.secsTo(started) < 60;
    m_lastRecovery = started;
    if (again) {
        restart(QStringLiteral("a second recovery within a minute"));
        return;
    }
    const auto toMain = [this] {
        for (int i = 0; i < 15; ++i) {
            const QString window = m_x->activeWindow();
            if (window == m_main)
                return true;
            const QString title = m_x->activeTitle();
            if (title == u"易收银")
                keys({QStringLiteral("Return")});
            else if (title.startsWith(u"确认"))
                keys({QStringLiteral("n")});
            else
                keys({QStringLiteral("Escape")});
            Until([&] { return m_x->activeWindow() != window; }, [] { return true; }, 5000);
        }
        return m_x->activeWindow() == m_main;
    };
    bool home = false;
    for (int i = 0; i < 6 && !home; ++i) {
        if (!toMain())
            break;
        m_prompts.fresh();
        keys({i == 0 ? QStringLiteral("F4") : QStringLiteral("Escape")});
        if (i == 0)
            continue;
        Until([&] { return m_x->activeWindow() != m_main; }, [] { return true; }, 2000);
        for (const Prompt& p : m_prompts.fresh())
            home = home || (p.kind == u"question" && p.text.contains(QStringLiteral("确认退出收银系统")));
        if (home)
            Until([&] { return m_x->activeTitle().startsWith(u"确认"); }, [] { return true; }, 10000);
    }
    if (!home || !keys({QStringLiteral("n")}) || !waitMain() || !openSales()) {
        restart(QStringLiteral("the screen could not be brought back to the sales window"));
        return;
    }
    m_prompts.fresh();
}

// ---- start, login, restart ----

bool TillDriver::launch() {
    ++m_starts;
    const QString log =
        QDir(m_folders.logs).filePath(QStringLiteral("till%1_run%2.log").arg(m_plan.till).arg(m_starts));
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("shoppos.prompts.info=true"));
    // Every till whose database is on this computer (the host, and here the clients too, at
    // 127.0.0.1) copies it at exit: into the session's folder, not a disk's root.
    const QString exitCopy = QDir(m_folders.exitCopy).filePath(QStringLiteral("till") + m_plan.till);
    QDir().mkpath(exitCopy);
    env.insert(QStringLiteral("POS_EXIT_COPY_ROOT"), exitCopy);
    QString error;
    if (!m_x->startProgram(m_folders.program, {QStringLiteral("--home"), m_plan.home}, log, env, &error)) {
        m_journal.finding(Finding{m_plan.till, QDateTime::currentDateTime(), error, {}});
        return false;
    }
    m_prompts.follow(log);
    return true;
}

// The administrator's password in the login window; a login refused with a message (a finding)
// is tried again, as a cashier would.
bool TillDriver::login() {
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (!waitTitle(QStringLiteral("^用户登陆"), 120000))
            return false;
        shot(QStringLiteral("login"));
        if (!keys({QStringLiteral("F2"), QStringLiteral("ctrl+a")}) || !typeText(QStringLiteral("946")) ||
            !keys({QStringLiteral("Return")}))
            return false;
        if (m_x->waitActive(Main_Title, 120000, &m_main) && answerQuestions(nullptr)) {
            shot(QStringLiteral("home"));
            return true;
        }
        unexpected(QStringLiteral("no main window after the login: ") + m_x->lastError());
        m_prompts.fresh();
        // The message box over the login window.
        if (!m_x->activeTitle().startsWith(u"用户登陆"))
            keys({QStringLiteral("Return")});
    }
    return false;
}

// The home panel's S opens the sales window; its barcode box has the focus.
bool TillDriver::openSales() {
    return keys({QStringLiteral("s")}) && waitMain() && keys({QStringLiteral("F1")});
}

bool TillDriver::start() {
    m_x = std::make_unique<XSession>();
    QString error;
    if (!m_x->start(m_plan.screen, &error)) {
        m_journal.finding(Finding{m_plan.till, QDateTime::currentDateTime(), error, {}});
        return false;
    }
    return launch() && login() && openSales();
}

void TillDriver::restart(const QString& why) {
    m_journal.note(m_plan.till, QStringLiteral("restarted: ") + why);
    m_x->killProgram();
    m_down = !launch() || !login() || !openSales();
    if (m_down)
        m_journal.finding(Finding{
            m_plan.till, QDateTime::currentDateTime(), QStringLiteral("the till does not start again"), {}});
}

// ---- sales ----

bool TillDriver::attachMember(SaleIntent& intent) {
    const ShopMember& m = m_shop.members.at(pick(m_shop.members.size()));
    intent.member = m.card;
    intent.memberSeq = m_journal.nextSeq();
    intent.memberDiscount = chance(60);
    intent.steps += QStringLiteral(" F2 %1%2")
                        .arg(m.card, intent.memberDiscount ? QStringLiteral(" y") : QStringLiteral(" n"));
    if (!keys({QStringLiteral("F2")}) || !typeText(m.card) || !keys({QStringLiteral("Return")}))
        return false;
    // The till asks whether the member's discount applies.
    if (!Until([&] { return m_x->activeTitle().startsWith(u"确认"); }, [] { return true; }, 30000)) {
        unexpected(QStringLiteral("no question after the member card; active: ") + m_x->activeTitle());
        return false;
    }
    return waitMain() && keys({QStringLiteral("F1")});
}

// Scans a few items, sometimes with more of one (+) or a quantity typed in the line editor (*),
// and the member's card. `bound` gets the sale's amount at the retail prices.
bool TillDriver::ringUp(SaleIntent& intent, Money& bound, bool member) {
    if (!keys({QStringLiteral("F1")}))
        return false;
    const bool memberFirst = member && chance(50);
    if (memberFirst && !attachMember(intent))
        return false;
    const int lines = 1 + pick(4);
    for (int i = 0; i < lines; ++i) {
        const ShopItem& item = m_shop.items.at(pick(m_shop.items.size()));
        if (!scan(item.barcode))
            return false;
        intent.quantities[item.barcode] += Money::fromUnits(1);
        intent.steps += u' ' + item.barcode;
        if (chance(15)) {
            if (!keys({QStringLiteral("plus")}))
                return false;
            intent.quantities[item.barcode] += Money::fromUnits(1);
            intent.steps += QStringLiteral(" +");
        } else if (chance(10)) {
            const int quantity = 2 + pick(4);
            if (!keys({QStringLiteral("asterisk")}) || !waitTitle(QStringLiteral("^编辑商品")))
                return false;
            shot(QStringLiteral("line_editor"));
            if (!typeText(QString::number(quantity)) || !keys({QStringLiteral("Return")}) || !waitMain())
                return false;
            intent.quantities[item.barcode] = Money::fromUnits(quantity);
            intent.steps += QStringLiteral(" *%1").arg(quantity);
        }
    }
    if (member && !memberFirst && !attachMember(intent))
        return false;
    for (auto it = intent.quantities.cbegin(); it != intent.quantities.cend(); ++it)
        bound += m_shop.item(it.key())->retail.times(it.value().toDouble());
    return answerQuestions(&intent);
}

Tenders TillDriver::chooseTenders(const SaleIntent& intent, bool refund) {
    if (refund)
        return chance(50) ? Tenders::RefundCash : Tenders::RefundCard;
    if (!intent.member.isEmpty()) {
        const Tenders withMember[] = {Tenders::CashStoredAndCard, Tenders::ThreeTenders, Tenders::CashOver,
                                      Tenders::CashAndCard};
        return withMember[pick(4)];
    }
    const Tenders plain[] = {Tenders::CashOver, Tenders::CashOver, Tenders::Card, Tenders::CashAndCard};
    return plain[pick(4)];
}

qint64 TillDriver::lastReceiptId() const {
    return IniFile(QDir(m_plan.home).filePath(QStringLiteral("receipts/last_receipt_id.ini")))
        .readString(QStringLiteral("receipt"), QStringLiteral("id"))
        .toLongLong();
}

ToldReceipt TillDriver::readReceipt() const {
    ToldReceipt r;
    const IniFile ini(QDir(m_plan.home).filePath(QStringLiteral("receipts/receipt_text.ini")));
    const QString s = QStringLiteral("Text");
    const auto money = [&](const char* key) {
        return Money::parseOrZero(ini.readString(s, QString::fromLatin1(key)));
    };
    r.number = ini.readString(s, QStringLiteral("Numberic")).toLongLong();
    r.payable = money("Payable");
    r.cash = money("Cash");
    r.creditCard = money("Credit Card");
    r.storedValue = money("Balance");
    r.change = money("Change");
    r.memberCard = ini.readString(s, QStringLiteral("Member Card Id"));
    r.points = money("Current Points");
    r.totalPoints = money("Total Points");
    r.cardBalance = money("Card Balance");
    QFile items(QDir(m_plan.home).filePath(QStringLiteral("receipts/items_list.txt")));
    if (items.open(QIODevice::ReadOnly)) {
        for (const QString& line : QString::fromUtf8(items.readAll()).split(QStringLiteral("\r\n"))) {
            const QStringList f = line.split(u'!');
            if (f.size() < 11)
                continue;
            r.lines << ToldLine{f.at(10).trimmed(), Money::parseOrZero(f.at(2)), Money::parseOrZero(f.at(1)),
                                Money::parseOrZero(f.at(3))};
        }
    }
    return r;
}

// The receipt of the sale just paid: the station's last receipt number changes once the sale
// is stored and its receipt files are written.
std::optional<ToldReceipt> TillDriver::waitReceipt(qint64 before, int timeoutMs) {
    if (!Until([&] { return lastReceiptId() != before; }, [&] { return answerQuestions(nullptr); },
               timeoutMs))
        return std::nullopt;
    ToldReceipt r = readReceipt();
    if (r.number != lastReceiptId()) {
        unexpected(QStringLiteral("the receipt files name receipt %1, the last receipt is %2")
                       .arg(r.number)
                       .arg(lastReceiptId()));
    }
    return r;
}

// End opens the payment window; the tenders are keyed as the sale means to pay, then Enter.
bool TillDriver::pay(SaleIntent& intent, Money bound) {
    if (!keys({QStringLiteral("End")}) || !waitTitle(QStringLiteral("^结账")))
        return false;
    const bool refund = intent.tenders == Tenders::RefundCash || intent.tenders == Tenders::RefundCard;
    shot(refund ? QStringLiteral("payment_refund") : QStringLiteral("payment"));
    const QString one = QStringLiteral("1");
    bool typed = true;
    switch (intent.tenders) {
        case Tenders::CashOver: {
            // Whole money above the amount at retail prices: the due is never more.
            intent.cashTyped = Money::fromUnits(qint64(std::ceil(bound.toDouble())) + pick(30));
            typed = typeText(intent.cashTyped.toPlainString());
            break;
        }
        case Tenders::Card:
            typed = keys({QStringLiteral("F3")});
            break;
        case Tenders::CashAndCard:
            intent.cashTyped = Money::fromUnits(1);
            typed = typeText(one) && keys({QStringLiteral("F3")});
            break;
        case Tenders::CashStoredAndCard:
            intent.cashTyped = Money::fromUnits(1);
            typed = typeText(one) && keys({QStringLiteral("F2"), QStringLiteral("F3")});
            break;
        case Tenders::ThreeTenders:
            intent.cashTyped = Money::fromUnits(1);
            typed = typeText(one) && keys({QStringLiteral("F2")}) && typeText(one) &&
                    keys({QStringLiteral("F3")});
            break;
        case Tenders::RefundCash:
            break;
        case Tenders::RefundCard:
            typed = keys({QStringLiteral("F3")});
            break;
    }
    intent.steps += QStringLiteral(" End ") + Tenders_Text(intent.tenders) + QStringLiteral(" Enter");
    if (!typed || !answerQuestions(&intent))
        return false;
    const qint64 before = lastReceiptId();
    const int seq = m_journal.nextSeq();
    if (!keys({QStringLiteral("Return")}))
        return false;
    const std::optional<ToldReceipt> told = waitReceipt(before, 120000);
    if (!told) {
        // Whatever the program said, the sale may be stored or not.
        m_journal.uncertain(UncertainSale{m_plan.till, seq, QDateTime::currentDateTime(), intent,
                                          QStringLiteral("no receipt after Enter in the payment window")});
        return false;
    }
    m_journal.paid(
        PaidSale{m_plan.till, m_journal.nextSeq(), seq, QDateTime::currentDateTime(), intent, *told});
    ++m_sales;
    return waitMain() && answerQuestions(nullptr);
}

bool TillDriver::plainSale(bool member) {
    SaleIntent intent = SaleIntent();
    const Current current(m_current, &intent);
    Money bound;
    if (!ringUp(intent, bound, member))
        return false;
    intent.tenders = chooseTenders(intent, false);
    return pay(intent, bound);
}

// F7 holds the sale under a name, another customer is served, F8 recalls the held sale and it
// is paid.
bool TillDriver::holdAndRecall() {
    SaleIntent held = SaleIntent();
    const Current current(m_current, &held);
    Money bound;
    if (!ringUp(held, bound, chance(40)))
        return false;
    const QString name = QStringLiteral("till%1_%2").arg(m_plan.till).arg(++m_holds);
    const QString file =
        QDir(m_plan.home).filePath(QStringLiteral("orders/") + name + QStringLiteral(".ord"));
    const Expected asked(m_expected, QStringLiteral("请输入要挂起的单据名称"));
    if (!keys({QStringLiteral("F7")}) || !waitTitle(QStringLiteral("^单据名称")))
        return false;
    shot(QStringLiteral("hold_name"));
    if (!keys({QStringLiteral("ctrl+a")}) || !typeText(name) || !keys({QStringLiteral("Return")}) ||
        !waitMain())
        return false;
    if (!Until([&] { return QFile::exists(file); }, [&] { return answerQuestions(nullptr); }, 30000)) {
        unexpected(QStringLiteral("the held sale is not in ") + file);
        return false;
    }
    held.held = true;
    held.steps += QStringLiteral(" F7 ") + name;
    if (!plainSale(false))
        return false;
    if (!keys({QStringLiteral("F8")}) || !waitTitle(QStringLiteral("^取单")))
        return false;
    shot(QStringLiteral("recall"));
    if (!keys({QStringLiteral("Return")}) || !waitMain())
        return false;
    if (!Until([&] { return !QFile::exists(file); }, [&] { return answerQuestions(&held); }, 30000)) {
        unexpected(QStringLiteral("the recalled sale is still held in ") + file);
        return false;
    }
    held.steps += QStringLiteral(" F8");
    if (!keys({QStringLiteral("F1")}) || !answerQuestions(&held))
        return false;
    held.tenders = chooseTenders(held, false);
    return pay(held, bound);
}

// F9 opens the return window; the receipt's number and F12 read its lines, Insert hands them to
// the sale, sometimes with a new item for an exchange; the refund is paid back.
bool TillDriver::returnByReceipt() {
    const std::optional<PaidSale> receipt = m_journal.takeReceiptToReturn(m_plan.till, pick(1000));
    if (!receipt)
        return plainSale(false);
    SaleIntent intent = SaleIntent();
    const Current current(m_current, &intent);
    intent.returnOf = receipt->told.number;
    intent.member = receipt->told.memberCard;
    intent.memberDiscount = chance(50);
    for (const ToldLine& l : receipt->told.lines)
        intent.quantities[l.barcode] -= l.quantity;
    intent.steps = QStringLiteral("F9 %1 F12 Insert").arg(receipt->told.number);
    if (!keys({QStringLiteral("F9")}) || !waitTitle(QStringLiteral("^退货换货")))
        return false;
    shot(QStringLiteral("return_window"));
    intent.memberSeq = m_journal.nextSeq();
    if (!typeText(QString::number(receipt->told.number)) || !keys({QStringLiteral("F12")}))
        return false;
    // A receipt with a member brings the member, who may be asked about; Insert then hands the
    // lines over and closes the window.
    if (!intent.member.isEmpty()) {
        if (!Until([&] { return m_x->activeTitle().startsWith(u"确认"); }, [] { return true; }, 30000)) {
            unexpected(QStringLiteral("no member question for the returned receipt; active: ") +
                       m_x->activeTitle());
            return false;
        }
        if (!waitTitle(QStringLiteral("^退货换货")))
            return false;
    }
    shot(QStringLiteral("return_lines"));
    if (!keys({QStringLiteral("Insert")}) || !waitMain() || !answerQuestions(&intent))
        return false;
    Money bound;
    bool exchange = false;
    if (chance(30)) {
        const ShopItem& item = m_shop.items.at(pick(m_shop.items.size()));
        if (!keys({QStringLiteral("F1")}) || !scan(item.barcode))
            return false;
        intent.quantities[item.barcode] += Money::fromUnits(1);
        intent.steps += u' ' + item.barcode;
        exchange = intent.exchange = true;
    }
    intent.tenders = exchange ? Tenders::RefundCard : chooseTenders(intent, true);
    return pay(intent, bound);
}

// ---- the host's backups, the cut connection, the killed till ----

bool TillDriver::backup() {
    // The home panel's B, with the sales window closed (Esc on its empty boxes).
    if (!keys({QStringLiteral("Escape")}) || !waitMain() || !keys({QStringLiteral("b")}) ||
        !waitTitle(QStringLiteral("^数据备份")))
        return false;
    shot(QStringLiteral("backup"));
    const QDir folder(QDir(m_plan.home).filePath(QStringLiteral("backups")));
    const QStringList before = folder.entryList({QStringLiteral("*.bak")}, QDir::Files);
    BackupMade made;
    made.startSeq = m_journal.nextSeq();
    made.started = QDateTime::currentDateTime();
    if (!keys({QStringLiteral("Return")}))
        return false;
    // The copy says how it went in a message box (数据备份成功！ or 数据备份失败！ and why); any
    // other message is a finding of its own, not the backup's outcome.
    QString said;
    bool other = false;
    const bool told = Until([&] { return !said.isEmpty(); },
                            [&] {
                                for (const Prompt& p : m_prompts.fresh()) {
                                    if (p.kind != u"message" || !said.isEmpty())
                                        continue;
                                    if (p.text.startsWith(u"数据备份")) {
                                        said = p.text;
                                    } else {
                                        unexpected(QStringLiteral("the program said: ") + p.line());
                                        other = true;
                                    }
                                }
                                return !other;
                            },
                            600000);
    made.ended = QDateTime::currentDateTime();
    made.endSeq = m_journal.nextSeq();
    made.message = said;
    if (!told) {
        if (!other)
            unexpected(QStringLiteral("the backup says nothing in ten minutes"));
        return false;
    }
    shot(QStringLiteral("backup_done"));
    if (said != u"数据备份成功！")
        unexpected(QStringLiteral("the backup window said: ") + said);
    if (!keys({QStringLiteral("Return")}) || !waitMain())
        return false;
    QStringList added = folder.entryList({QStringLiteral("*.bak")}, QDir::Files);
    for (const QString& name : before)
        added.removeAll(name);
    if (added.size() == 1) {
        made.name = added.first();
        made.file = QDir(m_folders.kept).filePath(made.name);
        QFile::copy(folder.filePath(made.name), made.file);
    } else if (said == u"数据备份成功！") {
        unexpected(QStringLiteral("the backup folder got %1 new files").arg(added.size()));
    }
    m_journal.backup(made);
    m_journal.note(
        m_plan.till,
        QStringLiteral("backup %1: %2 (%3 s)").arg(made.name, said).arg(made.started.secsTo(made.ended)));
    if (!m_autoBackupSet && !autoBackupSettings())
        return false;
    return openSales();
}

// Once: the automatic backup as the settings dialog offers it (every day, the newest three
// kept), through the menu 数据管理 - 自动备份: Alt and Down open the first menu, Right walks to
// the tenth.
bool TillDriver::autoBackupSettings() {
    m_autoBackupSet = true;
    QStringList walk{QStringLiteral("alt"), QStringLiteral("Down")};
    for (int i = 0; i < 9; ++i)
        walk << QStringLiteral("Right");
    walk << QStringLiteral("Down") << QStringLiteral("Down") << QStringLiteral("Return");
    if (!keys(walk) || !waitTitle(QStringLiteral("^自动备份设置")))
        return false;
    shot(QStringLiteral("auto_backup_settings"));
    // Enter in the path box would move on to the button that opens the folder: Shift+Tab goes
    // back round to OK (past the switch and Cancel), and Enter presses it.
    if (!keys({QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab")}))
        return false;
    shot(QStringLiteral("auto_backup_settings_ok"));
    if (!keys({QStringLiteral("Return")}))
        return false;
    if (!Until([&] { return m_x->activeWindow() == m_main; }, [&] { return answerQuestions(nullptr); },
               10000)) {
        // Still open: what the screen shows (the focus on OK) goes with the finding; Enter once more.
        unexpected(QStringLiteral("Enter on OK did not close the automatic backup settings; active: ") +
                   m_x->activeTitle());
        if (!m_x->activeTitle().startsWith(u"自动备份设置") || !keys({QStringLiteral("Return")}) ||
            !waitMain())
            return false;
    }
    const IniFile ini(QDir(m_plan.home).filePath(QStringLiteral("privates/auto_backup.ini")));
    if (!ini.readBool(QStringLiteral("Backup"), QStringLiteral("Clear"), false) ||
        ini.readInteger(QStringLiteral("Backup"), QStringLiteral("Backups"), 0) != 3) {
        unexpected(QStringLiteral("the automatic backup settings were not written as shown"));
        return false;
    }
    m_journal.note(m_plan.till, QStringLiteral("automatic backup set: every day, the newest 3 kept"));
    return true;
}

// The till's connections to the server are cut (as a switch that lost power) while the till
// stands idle; it then sells on.
void TillDriver::cutConnection() {
    const qint64 pid = m_x->programId();
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-tnpH"), QStringLiteral("state"),
                                    QStringLiteral("established"), QStringLiteral("( dport = :3050 )")});
    ss.waitForFinished(10000);
    QStringList ports;
    const QRegularExpression local(
        QStringLiteral("^\\s*\\d+\\s+\\d+\\s+127\\.0\\.0\\.1:(\\d+)\\s+127\\.0\\.0\\.1:3050\\s"));
    for (const QString& line : QString::fromUtf8(ss.readAllStandardOutput()).split(u'\n')) {
        const QRegularExpressionMatch m = local.match(line);
        if (m.hasMatch() && line.contains(QStringLiteral("pid=%1,").arg(pid)))
            ports << m.captured(1);
    }
    if (ports.isEmpty()) {
        m_journal.note(m_plan.till, QStringLiteral("no connection of the till to cut"));
        return;
    }
    for (const QString& port : ports) {
        // Exactly this connection, by both its ports: other programs use the server too.
        QProcess kill;
        kill.start(QStringLiteral("ss"), {QStringLiteral("-K"), QStringLiteral("-tnH"),
                                          QStringLiteral("state"), QStringLiteral("established"),
                                          QStringLiteral("( sport = :%1 and dport = :3050 )").arg(port)});
        kill.waitForFinished(10000);
    }
    m_journal.note(m_plan.till, QStringLiteral("connection cut while idle (ports %1)").arg(ports.join(u',')));
    // The cashier stands by for a while before the next customer.
    QThread::sleep(20);
}

// The till is switched off in the middle of a sale: with the payment window open, or right
// after Enter in it, while the sale is being stored. It is started again and sells on.
void TillDriver::killMidSale(bool paying) {
    SaleIntent intent = SaleIntent();
    const Current current(m_current, &intent);
    Money bound;
    if (!ringUp(intent, bound, chance(50)))
        return recover();
    if (!keys({QStringLiteral("End")}) || !waitTitle(QStringLiteral("^结账")))
        return recover();
    intent.tenders = Tenders::CashOver;
    intent.cashTyped = Money::fromUnits(qint64(std::ceil(bound.toDouble())) + 1);
    if (paying) {
        if (!typeText(intent.cashTyped.toPlainString()))
            return recover();
        const int seq = m_journal.nextSeq();
        keys({QStringLiteral("Return")});
        m_x->killProgram();
        m_journal.uncertain(UncertainSale{m_plan.till, seq, QDateTime::currentDateTime(), intent,
                                          QStringLiteral("killed right after Enter in the payment window")});
    } else {
        m_x->killProgram();
    }
    m_journal.note(m_plan.till,
                   QStringLiteral("killed %1: %2")
                       .arg(paying ? QStringLiteral("while paying") : QStringLiteral("in the payment window"),
                            intent.steps));
    restart(QStringLiteral("after it was killed"));
}

void TillDriver::sell(const QDateTime& until) {
    const auto due = [](QList<QDateTime>& times) {
        if (times.isEmpty() || times.first() > QDateTime::currentDateTime())
            return false;
        times.removeFirst();
        return true;
    };
    while (QDateTime::currentDateTime() < until) {
        // A till that did not start again (the server away) is not keyed at: sale keys in its
        // login window would type into the server's address. It is started again a while later.
        if (m_down) {
            QThread::sleep(20);
            restart(QStringLiteral("it did not start before"));
            continue;
        }
        if (m_x->programEnded()) {
            unexpected(QStringLiteral("the program ended by itself"));
            restart(QStringLiteral("it had ended"));
        }
        bool ok = true;
        if (m_plan.host && due(m_plan.backups)) {
            ok = backup();
        } else if (due(m_plan.cuts)) {
            cutConnection();
        } else if (due(m_plan.killsOpen)) {
            killMidSale(false);
        } else if (due(m_plan.killsPaying)) {
            killMidSale(true);
        } else {
            const int kind = pick(100);
            ok = kind < 45   ? plainSale(false)
                 : kind < 75 ? plainSale(true)
                 : kind < 88 ? holdAndRecall()
                             : returnByReceipt();
        }
        if (!ok)
            recover();
        QThread::msleep(300 + pick(2000));
    }
}

bool TillDriver::exit() {
    // Esc closes the sales window, Esc again asks to end the program (the question may be
    // written to the log before its window is active).
    const Expected asked(m_expected, QStringLiteral("确认退出收银系统"));
    if (m_down)
        return false;
    if (!keys({QStringLiteral("Escape")}) || !waitMain() || !keys({QStringLiteral("Escape")}) ||
        !waitTitle(QStringLiteral("^确认")))
        return false;
    shot(QStringLiteral("exit_question"));
    m_prompts.fresh();
    if (!keys({QStringLiteral("y")}))
        return false;
    // The host copies the database and makes its automatic backup before it ends.
    const bool ended = Until([&] { return m_x->programEnded(100); },
                             [&] {
                                 for (const Prompt& p : m_prompts.fresh()) {
                                     if (p.kind == u"message") {
                                         unexpected(QStringLiteral("at exit the program said: ") + p.line());
                                         keys({QStringLiteral("Return")});
                                     }
                                 }
                                 return true;
                             },
                             600000);
    if (!ended)
        unexpected(QStringLiteral("the program did not end"));
    m_journal.note(m_plan.till, QStringLiteral("ended at %1 after %2 sales").arg(now()).arg(m_sales));
    return ended;
}
