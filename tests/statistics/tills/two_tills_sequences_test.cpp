// Two tills on one shop database through the Firebird server on loopback, driven from a seed:
// sales (some with a line returned from an older receipt, some with the answer to their
// commit lost on the way), receipts and lines deleted through the daily detail, a supplier and
// a tax renamed, item pages and purchase documents opened at one step and saved at a later
// one, fills (as a first start after an update makes them) and folds of the kept summaries, a
// till's item list read again. Steps of the two tills run
// one after the other or at the same time. After every round: each kept summary equals its
// statement, no row names a renamed supplier or tax, no supplier or tax appeared that nobody
// typed, every payment is one sale and no sale is lost.
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/tills/TillShop.h"
#include "core/db/ItemSaleLines.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/SalesDaySummary.h"
#include "core/db/SoldLinesFill.h"
#include "core/db/Transaction.h"
#include "core/lists/RegisterNames.h"
#include "merchandise/items/ItemStore.h"
#include "merchandise/purchase/PurchasePosting.h"
#include "merchandise/suppliers/SupplierStore.h"
#include "merchandise/taxes/TaxStore.h"
#include "statistics/KeptSummaryChecks.h"
#include "statistics/daily/logic/SaleDeletion.h"
#include "support/CutProxy.h"
#include "support/RunSettings.h"
#include "support/ServerDb.h"
#include "support/TillThread.h"

#include <QRandomGenerator>
#include <QtTest>

#include <map>
#include <mutex>
#include <set>

using namespace Qt::StringLiterals;

namespace {

constexpr int Items = 12;
const QString Fill_Step = u"fill the kept summaries from the lines"_s;

// The shop: items 1..12 (price 10 + id); items 1-6 of supplier 1, 7-12 of supplier 2; every
// item taxed by tax 1, items 7-12 by tax 2 as well.
void openShop(Database& db) {
    TillShop::stockTheShop(db, Items);
    db.exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG, ZHUANG_TAI) VALUES (1, '甲', 1)"_s);
    db.exec(u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG, ZHUANG_TAI) VALUES (2, '乙', 1)"_s);
    db.exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES (1, '增值税', 13, 1)"_s);
    db.exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV, ZHUANG_TAI) VALUES (2, '消费税', 5, 1)"_s);
    db.scalar(
        u"SELECT GEN_ID(S_GONG_YING_SHANG_BIAO_ID, 2), GEN_ID(S_SHUI_LV_BIAO_ID, 2) FROM RDB$DATABASE"_s);
    db.exec(
        u"UPDATE SHANG_PIN_BIAO SET GONG_YING_SHANG = IIF(ID <= 6, '甲', '乙'), SHUI_LV1 = '增值税', "
        "SHUI_LV2 = IIF(ID <= 6, NULL, '消费税')"_s);
}

// What the test knows the tills stored: receipts with their lines, and the names in use.
struct Ledger {
    std::mutex mutex;
    std::map<qint64, QVector<int>> receipts;  // receipt -> items of its lines (returns negative)
    std::map<qint64, int> lines;              // receipt -> lines left
    std::set<qint64> deleted;
    QStringList supplierNames{u"甲"_s, u"乙"_s};  // every name a supplier ever had
    QStringList taxNames{u"增值税"_s, u"消费税"_s};
    int renames = 0;
};

// A till: its connection on a thread of its own, and what it holds from earlier steps.
struct Till {
    QString name;
    std::unique_ptr<TillThread> thread;
    struct ItemView {
        QString supplier, tax1, tax2;
    };
    std::map<int, ItemView> catalog;  // the item list as the till read it last
    std::optional<ItemRecord> itemPage;
    std::optional<std::pair<QString, qint64>> document;  // the supplier shown and its row
};

void readCatalog(Database& db, Till& till) {
    till.catalog.clear();
    for (const QVariantList& r :
         db.rows(u"SELECT ID, GONG_YING_SHANG, SHUI_LV1, SHUI_LV2 FROM SHANG_PIN_BIAO WHERE ID <= ?"_s,
                 {Items}, 4))
        till.catalog[r.at(0).toInt()] = {r.at(1).toString(), r.at(2).toString(), r.at(3).toString()};
}

SaleLine lineOf(const Till& till, int item, int quantity) {
    const Till::ItemView& v = till.catalog.at(item);
    SaleLine l;
    l.ID1 = QString::number(item);
    l.TIAO_MA = u"69%1"_s.arg(item, 5, 10, QLatin1Char('0'));
    l.PIN_MING = u"商品%1"_s.arg(item);
    l.GONG_YING_SHANG = v.supplier;
    l.Tax_Name1 = v.tax1;
    l.Tax_Name2 = v.tax2;
    l.SHU_LIANG = quantity;
    l.YUAN_JIA = l.SHOU_JIA = 10 + item;
    l.SHI_SHOU_JIN_E = quantity * (10.0 + item);
    l.ZONG_JIN_E = Money::fromDouble(l.SHI_SHOU_JIN_E);
    return l;
}

}  // namespace

class TwoTillsSequencesTest : public QObject {
    Q_OBJECT
private slots:
    void randomRounds_data();
    void randomRounds();

private:
    // The step the seed chose for `till` (of the kinds from `from` to `to` of 100: sales,
    // deletions, renames, the item list, item pages, purchase documents, fills, folds), to run
    // on its thread; a text naming it.
    std::pair<QString, TillThread::Step> chooseStep(Till& till, bool canCut, int from = 0, int to = 100);
    QStringList problems(Database& db);
    // A receipt a till stored (0 when none), drawn by the seed.
    qint64 anyReceipt();

    // Runs till A's fill and till B's step so that they meet: with `bFirst` B's step holds its
    // commit until the fill has begun or waits for it; otherwise B's step begins once the fill
    // holds the lines, and the fill goes on once B's step waits for it or has ended.
    bool meetAFill(Till& a, const TillThread::Step& fill, Till& b, const TillThread::Step& step, bool bFirst,
                   Database& watcher);

    QRandomGenerator m_random;
    Ledger* m_ledger = nullptr;
    CutProxy* m_proxy = nullptr;
    SoldLinesFill::Hooks m_fillHooks;      // for the fill step
    std::function<void()> m_afterEmptied;  // the fill step emptied the summaries
};

bool TwoTillsSequencesTest::meetAFill(Till& a, const TillThread::Step& fill, Till& b,
                                      const TillThread::Step& step, bool bFirst, Database& watcher) {
    Signal atCommit, holds, go;
    const auto waitsOrEnded = [&] {
        return b.thread->idle() ||
               watcher.scalar(
                          u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = ? AND MON$STATE = 1"_s,
                          {b.thread->attachmentId()})
                       .toInt() > 0;
    };
    bool met = true;
    if (bFirst) {
        // (On A's thread, once the summaries are empty: B's step runs up to its commit.)
        m_afterEmptied = [&] {
            b.thread->post([&](Database& db) {
                db.setCommitHook([&](Database::CommitStep s) {
                    if (s == Database::CommitStep::Before && !atCommit.raised()) {
                        atCommit.raise();
                        go.wait();
                    }
                });
                step(db);
                db.setCommitHook({});
            });
            QDeadlineTimer deadline(60000);
            while (!atCommit.wait(20) && !b.thread->idle() && !deadline.hasExpired()) {
            }
            met = !deadline.hasExpired();
        };
        m_fillHooks = {[&] { go.raise(); }, [&] { go.raise(); }};
        a.thread->post(fill);
    } else {
        m_fillHooks = {{}, [&] {
                           b.thread->post(step);
                           holds.raise();
                           go.wait();
                       }};
        a.thread->post(fill);
        met = QTest::qWaitFor([&] { return holds.raised() || a.thread->idle(); }, 60000) &&
              QTest::qWaitFor(waitsOrEnded, 60000);
        go.raise();
    }
    const bool ended = a.thread->wait() && b.thread->wait();
    m_fillHooks = {};
    m_afterEmptied = {};
    if (!holds.raised() && !bFirst)
        b.thread->run(step);  // the fill did not get the lines: B's step on its own
    return met && ended;
}

void TwoTillsSequencesTest::randomRounds_data() {
    QTest::addColumn<int>("seed");
    const int first = Run_Setting("POS_TWO_TILLS_FIRST_SEED", 1);
    const int count = Run_Setting("POS_TWO_TILLS_SEEDS", 3);
    for (int seed = first; seed < first + count; ++seed)
        QTest::addRow("seed %d", seed) << seed;
}

std::pair<QString, TillThread::Step> TwoTillsSequencesTest::chooseStep(Till& till, bool canCut, int from,
                                                                       int to) {
    Ledger& ledger = *m_ledger;
    QRandomGenerator& rnd = m_random;
    const int roll = rnd.bounded(from, to);
    // Values the step needs are drawn here, on the test's thread, so that the seed decides them.
    const quint32 seed = rnd.generate();
    if (roll < 32) {
        const bool cut = canCut && rnd.bounded(10) == 0;
        const int daysBack = rnd.bounded(3);
        qint64 returnFrom = 0;
        int returnItem = 0;
        {
            std::lock_guard lock(ledger.mutex);
            if (!ledger.receipts.empty() && rnd.bounded(4) == 0) {
                auto it = ledger.receipts.begin();
                std::advance(it, rnd.bounded(int(ledger.receipts.size())));
                if (!ledger.deleted.count(it->first) && !it->second.isEmpty() && it->second.first() > 0) {
                    returnFrom = it->first;
                    returnItem = it->second.first();
                }
            }
        }
        const QString name = cut ? u"sale, its commit's answer lost"_s
                                 : (returnFrom ? u"sale returning from %1"_s.arg(returnFrom) : u"sale"_s);
        return {name, [this, &till, seed, cut, daysBack, returnFrom, returnItem](Database& db) {
                    QRandomGenerator r(seed);
                    CheckoutSale sale;
                    const int count = r.bounded(1, 4);
                    QVector<int> items;
                    for (int i = 0; i < count; ++i) {
                        const int item = r.bounded(1, Items + 1);
                        sale.lines << lineOf(till, item, r.bounded(1, 4));
                        items << item;
                    }
                    if (returnFrom) {
                        SaleLine back = lineOf(till, returnItem, -1);
                        back.originReceipt = returnFrom;
                        sale.lines << back;
                        items << -returnItem;
                    }
                    const QDateTime when = QDateTime::currentDateTime().addDays(-daysBack);
                    for (SaleLine& l : sale.lines) {
                        l.SHI_JIAN = when;
                        sale.order.total += l.ZONG_JIN_E;
                    }
                    sale.header.cashier = u"admin"_s;
                    sale.header.till = till.name;
                    sale.header.saleDate = when;
                    CheckoutPayment pay;
                    pay.amounts.due = sale.order.total;
                    pay.amounts[Tender::Cash] = sale.order.total;
                    pay.tillId = till.name;
                    pay.userCode = u"admin"_s;
                    pay.paymentTime = when;
                    PostingMark posting;
                    if (cut)
                        db.setCommitHook([this, hooked = false](Database::CommitStep step) mutable {
                            if (step == Database::CommitStep::Before && !hooked) {
                                hooked = true;
                                m_proxy->loseNextAnswer();
                            }
                        });
                    bool refused = false;
                    try {
                        CheckoutPosting::Post_Sale(db, sale, std::nullopt, pay, &posting);
                    } catch (const PostingRefused&) {
                        // Returned already by the other till meanwhile: nothing stored.
                        refused = true;
                    }
                    db.setCommitHook({});
                    const qint64 number = posting.receiptNumber;
                    if (!refused && CheckoutPosting::Sale_Stored(db, posting)) {
                        std::lock_guard lock(m_ledger->mutex);
                        m_ledger->receipts[number] = items;
                        m_ledger->lines[number] = int(items.size());
                    }
                }};
    }
    if (roll < 40) {
        const qint64 receipt = anyReceipt();
        return {u"delete receipt %1"_s.arg(receipt), [this, receipt](Database& db) {
                    if (receipt == 0)
                        return;
                    const SaleDeletion::Result r = SaleDeletion::Delete_Receipt(db, receipt);
                    // Gone: the other till deleted it, or the last of its lines, first.
                    if (!r.deleted && r.message != SaleDeletion::Receipt_Gone_Text)
                        throw DbError(u"receipt %1 not deleted: %2"_s.arg(receipt).arg(r.message));
                    std::lock_guard lock(m_ledger->mutex);
                    m_ledger->deleted.insert(receipt);
                    m_ledger->lines[receipt] = 0;
                }};
    }
    if (roll < 48) {
        const qint64 receipt = anyReceipt();
        return {u"delete a line of %1"_s.arg(receipt), [this, receipt, seed](Database& db) {
                    const QVariantList ids = db.column(
                        u"SELECT ID FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? ORDER BY ID"_s, {receipt});
                    if (ids.isEmpty())
                        return;
                    const SaleDeletion::Result r =
                        SaleDeletion::Delete_Line(db, ids.at(int(seed % quint32(ids.size()))).toLongLong());
                    std::lock_guard lock(m_ledger->mutex);
                    if (r.deleted) {
                        --m_ledger->lines[receipt];
                        if (r.receiptGone)
                            m_ledger->deleted.insert(receipt);
                    }
                }};
    }
    if (roll < 56) {
        const bool tax = rnd.bounded(2) == 0;
        const qint64 id = rnd.bounded(1, 3);
        QString name;
        {
            std::lock_guard lock(ledger.mutex);
            name = (tax ? u"税%1-%2"_s : u"供应商%1-%2"_s).arg(id).arg(++ledger.renames);
            (tax ? ledger.taxNames : ledger.supplierNames) << name;
        }
        return {
            u"rename %1 %2 to %3"_s.arg(tax ? u"tax"_s : u"supplier"_s).arg(id).arg(name),
            [tax, id, name](Database& db) {
                const QDateTime now = QDateTime::currentDateTime();
                const bool saved =
                    tax ? TaxStore::Save_Tax(db, TaxRecord{id, name, QString(), QString()}, now).outcome ==
                              TaxStore::Outcome::Saved
                        : SupplierStore::Save_Supplier(db, RegisterRow{id, name, {}}, now, QString())
                                  .outcome == RegisterStore::Outcome::Saved;
                if (!saved)
                    throw DbError(u"rename refused"_s);
            }};
    }
    if (roll < 62)
        return {u"read the item list again"_s, [&till](Database& db) { readCatalog(db, till); }};
    if (roll < 72) {
        const int item = rnd.bounded(1, Items + 1);
        const bool price = rnd.bounded(2) == 0;
        if (!till.itemPage)
            return {u"open the page of item %1"_s.arg(item), [&till, item](Database& db) {
                        std::optional<ItemRecord> page = ItemRecords::Load_Item(db, item);
                        RegisterNames suppliers(u"GONG_YING_SHANG_BIAO"_s), taxes(u"SHUI_LV_BIAO"_s);
                        suppliers.note(db, page->GONG_YING_SHANG);
                        page->supplierRow = suppliers.rowOf(page->GONG_YING_SHANG);
                        const QString* names[] = {&page->SHUI_LV1, &page->SHUI_LV2, &page->SHUI_LV3};
                        for (size_t i = 0; i < 3; ++i) {
                            taxes.note(db, *names[i]);
                            page->taxRows[i] = taxes.rowOf(*names[i]);
                        }
                        page->loadedStock = page->KU_CUN_SHU_LIANG;
                        till.itemPage = page;
                    }};
        return {u"save the item page opened before%1"_s.arg(price ? u", its price changed"_s : QString()),
                [&till, price](Database& db) {
                    const ItemRecord loaded = *till.itemPage;
                    ItemRecord page = loaded;
                    if (price)
                        page.LING_SHOU_JIA = page.LING_SHOU_JIA.value_or(Money()) + Money::fromUnits(1);
                    till.itemPage.reset();
                    const ItemStore::Result r =
                        ItemStore::Save_Item(db, page, true, true, QDateTime::currentDateTime(), &loaded);
                    if (r.outcome != ItemStore::Outcome::Saved)
                        throw DbError(u"item page not saved: "_s + ItemStore::Message(r));
                }};
    }
    if (roll < 80) {
        const int pick = rnd.bounded(2);
        const int item = rnd.bounded(1, Items + 1);
        if (!till.document)
            return {u"open a purchase document"_s, [&till, pick](Database& db) {
                        RegisterNames suppliers(u"GONG_YING_SHANG_BIAO"_s);
                        const QStringList names = suppliers.read(db);
                        const QString name = names.value(pick % int(names.size()));
                        till.document = std::pair{name, suppliers.rowOf(name)};
                    }};
        return {u"save the purchase document opened before"_s, [&till, item](Database& db) {
                    PurchaseLine line;
                    line.ID1 = QString::number(item);
                    line.TIAO_MA = u"69%1"_s.arg(item, 5, 10, QLatin1Char('0'));
                    line.PIN_MING = u"商品%1"_s.arg(item);
                    line.JIN_JIA = Money::fromUnits(5);
                    line.SHU_LIANG = Money::fromUnits(2);
                    line.JIN_E = Money::fromUnits(10);
                    PurchasePosting::Header h;
                    h.supplier = till.document->first;
                    h.supplierRow = till.document->second;
                    h.type = u"进货单"_s;
                    h.date = QDate::currentDate();
                    h.handler = u"admin"_s;
                    till.document.reset();
                    PurchasePosting::Post_Document(db, {line}, h);
                }};
    }
    if (roll < 90)
        // As the first start after an update fills them, beside the other till's work.
        // The copies and the receipt summary are emptied first, as a first start finds them.
        return {Fill_Step, [this](Database& db) {
                    runPosting(db, [&] {
                        for (const QString& table : {ItemSaleHistory::Table, ItemSaleLines::Table,
                                                     ItemSaleLines::Totals_Table, ReceiptSummary::Table})
                            db.exec(u"DELETE FROM "_s + table);
                    });
                    if (m_afterEmptied)
                        m_afterEmptied();
                    SoldLinesFill::Run(db,
                                       ItemSaleLines::Fill_Statements() + ItemSaleHistory::Fill_Statements() +
                                           ReceiptSummary::Fill_Statements(),
                                       60000, m_fillHooks);
                }};
    return {u"fold the kept summaries"_s, [](Database& db) {
                try {
                    while (SalesDaySummary::Fold_Past_Days(db, 5)) {
                    }
                    ItemSaleLines::Fold_Totals(db);
                } catch (const DbError&) {
                    // The other till folded the same rows first: the next fold takes the rest.
                }
            }};
}

qint64 TwoTillsSequencesTest::anyReceipt() {
    std::lock_guard lock(m_ledger->mutex);
    if (m_ledger->receipts.empty())
        return 0;
    auto it = m_ledger->receipts.begin();
    std::advance(it, m_random.bounded(int(m_ledger->receipts.size())));
    return it->first;
}

QStringList TwoTillsSequencesTest::problems(Database& db) {
    QStringList out = KeptSummaryChecks::Differences(db);
    Ledger& ledger = *m_ledger;
    std::lock_guard lock(ledger.mutex);
    // No row names a supplier or tax by a name it no longer has.
    QStringList suppliers;
    for (const QVariant& v : db.column(u"SELECT MING_CHENG FROM GONG_YING_SHANG_BIAO"_s))
        suppliers << v.toString();
    if (suppliers.size() != 2)
        out << u"the suppliers are not the two of the shop: "_s + suppliers.join(u", "_s);
    QStringList taxes;
    for (const QVariant& v : db.column(u"SELECT MING_CHENG FROM SHUI_LV_BIAO"_s))
        taxes << v.toString();
    if (taxes.size() != 2)
        out << u"the taxes are not the two of the shop: "_s + taxes.join(u", "_s);
    for (const QString& old : ledger.supplierNames) {
        if (suppliers.contains(old))
            continue;
        for (const char* table : {"SHANG_PIN_BIAO", "JIN_HUO_BIAO", "XIAO_SHOU_BIAO"}) {
            const int n = db.scalar(u"SELECT COUNT(*) FROM "_s + QLatin1StringView(table) +
                                        u" WHERE UPPER(GONG_YING_SHANG) = UPPER(?)"_s,
                                    {old})
                              .toInt();
            if (n > 0)
                out << u"%1 rows of %2 name the supplier's old name %3"_s.arg(n).arg(QLatin1StringView(table),
                                                                                     old);
        }
    }
    for (const QString& old : ledger.taxNames) {
        if (taxes.contains(old))
            continue;
        const int n = db.scalar(
                            u"SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE UPPER(SHUI_LV1) = UPPER(?) OR "
                            "UPPER(SHUI_LV2) = UPPER(?) OR UPPER(SHUI_LV3) = UPPER(?)"_s,
                            {old, old, old})
                          .toInt();
        if (n > 0)
            out << u"%1 items name the tax's old name %2"_s.arg(n).arg(old);
    }
    // Every payment is one sale, and every sale the tills stored is there.
    std::map<qint64, std::pair<int, int>> stored;  // receipt -> payments, lines
    for (
        const QVariantList& r : db.rows(
            u"SELECT LIU_SHUI_HAO, COUNT(*) FROM ZHI_FU_BIAO WHERE YE_WU_LEI_XING = 0 GROUP BY LIU_SHUI_HAO"_s,
            {}, 2))
        stored[r.at(0).toLongLong()].first = r.at(1).toInt();
    for (const QVariantList& r :
         db.rows(u"SELECT LIU_SHUI_HAO, COUNT(*) FROM XIAO_SHOU_BIAO GROUP BY LIU_SHUI_HAO"_s, {}, 2))
        stored[r.at(0).toLongLong()].second = r.at(1).toInt();
    for (const auto& [receipt, found] : stored) {
        const auto known = ledger.lines.find(receipt);
        const int lines = known == ledger.lines.end() ? -1 : known->second;
        if (lines < 0)
            out << u"receipt %1 is stored (%2 payments, %3 lines) though no till stored it"_s.arg(receipt)
                       .arg(found.first)
                       .arg(found.second);
        else if (found.first != (lines > 0 ? 1 : 0) || found.second != lines)
            out << u"receipt %1 has %2 payments and %3 lines, not %4 lines"_s.arg(receipt)
                       .arg(found.first)
                       .arg(found.second)
                       .arg(lines);
    }
    for (const auto& [receipt, lines] : ledger.lines) {
        if (lines > 0 && !stored.count(receipt))
            out << u"receipt %1 is lost"_s.arg(receipt);
    }
    return out;
}

void TwoTillsSequencesTest::randomRounds() {
    QFETCH(int, seed);
    m_random.seed(quint32(seed));
    const int rounds = Run_Setting("POS_TWO_TILLS_ROUNDS", 25);
    ServerDb shop;
    auto checker = shop.connectTill(u"checker"_s);
    openShop(*checker);
    Ledger ledger;
    m_ledger = &ledger;
    CutProxy proxy;
    m_proxy = &proxy;
    // Till A reaches the server through the proxy, which can lose an answer on the way.
    Till a{u"A"_s,
           std::make_unique<TillThread>([&] {
               auto db = std::make_unique<Database>(u"till A"_s);
               ConnectionSettings s;
               s.ip = u"127.0.0.1"_s;
               s.port = proxy.port();
               s.file = shop.file();
               QString error;
               if (!db->open(s, &error))
                   qFatal("till A cannot connect: %s", qPrintable(error));
               return db;
           }),
           {},
           {},
           {}};
    Till b{u"B"_s, std::make_unique<TillThread>([&] { return shop.connectTill(u"till B"_s); }), {}, {}, {}};
    for (Till* t : {&a, &b})
        QVERIFY(t->thread->run([t](Database& db) { readCatalog(db, *t); }));

    QStringList steps;
    for (int round = 1; round <= rounds; ++round) {
        auto [stepA, runA] = chooseStep(a, true);
        // A fill meets B's step, half the time a deletion: B writes first, or B acts while the
        // fill holds the lines.
        const bool meet = stepA == Fill_Step;
        auto [stepB, runB] =
            meet ? chooseStep(b, false, m_random.bounded(2) ? 32 : 0, 48) : chooseStep(b, false);
        const bool together = m_random.bounded(10) < 4;
        const bool bFirst = m_random.bounded(2) == 0;
        steps << u"%1: A %2 %3 B %4"_s.arg(round).arg(stepA,
                                                      meet
                                                          ? (bFirst ? u"after"_s : u"holding the lines for"_s)
                                                      : together ? u"with"_s
                                                                 : u"then"_s,
                                                      stepB);
        if (meet) {
            QVERIFY(meetAFill(a, runA, b, runB, bFirst, *checker));
        } else {
            a.thread->post(runA);
            if (!together)
                QVERIFY(a.thread->wait());
            b.thread->post(runB);
            QVERIFY(a.thread->wait());
            QVERIFY(b.thread->wait());
        }
        QStringList found = a.thread->takeFailures() + b.thread->takeFailures();
        if (found.isEmpty())
            found = problems(*checker);
        if (!found.isEmpty()) {
            qInfo().noquote() << u"seed %1\nsteps:\n%2"_s.arg(seed).arg(steps.join(u'\n'));
            QFAIL(qPrintable(
                u"seed %1, round %2 (%3): %4"_s.arg(seed).arg(round).arg(steps.last(), found.join(u'\n'))));
        }
    }
    qInfo().noquote() << u"seed %1: %2 receipts, %3 renames, %4 cuts"_s.arg(seed)
                             .arg(ledger.receipts.size())
                             .arg(ledger.renames)
                             .arg(proxy.cuts());
}

QTEST_GUILESS_MAIN(TwoTillsSequencesTest)
#include "two_tills_sequences_test.moc"
