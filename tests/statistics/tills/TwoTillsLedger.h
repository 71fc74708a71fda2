#pragma once

#include "checkout/tills/TillShop.h"
#include "core/db/Database.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <mutex>
#include <set>
#include <tuple>

// What the test knows the two tills did to the shop, and what the shop must then hold.
//
// The shop: items 1..Items (price 10 + id, stock TillShop::Start_Stock), members 1..Members
// (card M001..., stored value TillShop::Start_Balance, no points) and gift cards 1..Gift_Cards
// (card G001..., TillShop::Start_Balance on each).
namespace TwoTills {

using namespace Qt::StringLiterals;

constexpr int Items = 12;
constexpr int Members = 3;
constexpr int Gift_Cards = 3;

// A column a page or another station set to a value: what the row must hold until it is set
// again. Values are compared as texts (numbers in their shortest form).
struct Set {
    QString table;
    qint64 id = 0;
    QString column;
    QString value;
};

inline QString valueText(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return u"<null>"_s;
    if (v.metaType().id() == QMetaType::Double || v.metaType() == QMetaType::fromType<Money>())
        return toMoney(v).toPlainString();
    return v.toString().trimmed();
}

struct Receipt {
    QVector<int> items;  // items of its lines (returns negative)
    QString till;
    Money due;
    QString token;  // its posting's (PostingMark)
};

struct Ledger {
    std::mutex mutex;
    std::map<qint64, Receipt> receipts;
    std::map<qint64, int> lines;  // receipt -> lines left
    std::set<qint64> deleted;
    // Receipts a sale returned goods against, and those a step is about to delete: neither is
    // chosen for the other (whether a receipt had a member decides what its return moves, and
    // the oracle reads that from the receipt's lines).
    std::set<qint64> returnedFrom, deleting;
    QStringList supplierNames{u"甲"_s, u"乙"_s};  // every name a supplier ever had
    QStringList taxNames{u"增值税"_s, u"消费税"_s};
    int renames = 0;
    // The values each row's columns may hold: one, or two set by the tills at the same time.
    std::map<std::tuple<QString, qint64, QString>, QSet<QString>> allowed;
    QVector<Set> pending[2];      // set by till A (0) and B (1) in the round under way
    std::map<int, Money> stock;   // changes of item pages
    std::map<int, Money> points;  // changes of member pages
    std::map<int, Money> stored;  // recharges less what sales paid from the stored value
    std::map<int, Money> cards;   // changes of gift card pages less what sales paid
    int pagesSaved = 0;

    // Notes a value set by a till's step (on that till's thread).
    void set(int till, Set s) {
        std::lock_guard lock(mutex);
        pending[till] << std::move(s);
    }
    // After a round: A's values, then B's, which came later unless the two ran `together`;
    // then a column both set may hold either value.
    void endRound(bool together) {
        std::lock_guard lock(mutex);
        std::map<std::tuple<QString, qint64, QString>, QSet<QString>> round;
        for (const QVector<Set>& sets : pending) {
            std::map<std::tuple<QString, qint64, QString>, QString> last;
            for (const Set& s : sets)
                last[{s.table, s.id, s.column}] = s.value;
            for (const auto& [key, value] : last) {
                if (together)
                    round[key] << value;
                else
                    round[key] = {value};
            }
        }
        for (const auto& [key, values] : round)
            allowed[key] = values;
        pending[0].clear();
        pending[1].clear();
    }
};

// Sums of the sold lines by item (quantity) and by member card (quantity, amount, points,
// receipts). A line returning goods of a receipt sold without a member (or gone) is no purchase
// of the member on its card: its quantity and amount do not count.
struct Sold {
    std::map<int, Money> quantity;
    struct Member {
        Money quantity, amount, points;
        int receipts = 0;
    };
    std::map<QString, Member> members;

    explicit Sold(const Database& db) {
        for (const QVariantList& r :
             db.rows(u"SELECT ID1, SUM(SHU_LIANG) FROM XIAO_SHOU_BIAO GROUP BY ID1"_s, {}, 2))
            quantity[r.at(0).toInt()] = toMoney(r.at(1));
        for (const QVariantList& r :
             db.rows(u"SELECT UPPER(TRIM(HUI_YUAN_KA_HAO)), SUM(IIF(P = 1, SHU_LIANG, 0)), "
                     "SUM(IIF(P = 1, SHI_SHOU_JIN_E, 0)), SUM(JI_FEN), COUNT(DISTINCT LIU_SHUI_HAO) FROM "
                     "(SELECT L.*, IIF(L.SHU_LIANG < 0 AND L.YUAN_LIU_SHUI_HAO IS NOT NULL AND NOT EXISTS "
                     "(SELECT 1 FROM XIAO_SHOU_BIAO O WHERE O.LIU_SHUI_HAO = L.YUAN_LIU_SHUI_HAO AND "
                     "O.SHU_LIANG > 0 AND TRIM(O.HUI_YUAN_KA_HAO) <> ''), 0, 1) P FROM XIAO_SHOU_BIAO L) "
                     "WHERE HUI_YUAN_KA_HAO <> '' GROUP BY 1"_s,
                     {}, 5))
            members[r.at(0).toString()] = {toMoney(r.at(1)), toMoney(r.at(2)), toMoney(r.at(3)),
                                           r.at(4).toInt()};
    }
};

inline QString memberCard(int id) {
    return u"M%1"_s.arg(id, 3, 10, QLatin1Char('0'));
}

// What the shop must hold after the steps the ledger knows of; one text per difference.
inline QStringList Differences(const Database& db, Ledger& ledger) {
    std::lock_guard lock(ledger.mutex);
    QStringList out;
    const Sold sold(db);
    // Stock: the start, the purchases, the item pages' changes, less what the stored lines sold.
    std::map<int, Money> bought;
    for (const QVariantList& r : db.rows(
             u"SELECT ID1, SUM(SHU_LIANG) FROM JIN_HUO_BIAO WHERE KU_CUN_GENG_XIN = 1 GROUP BY ID1"_s, {}, 2))
        bought[r.at(0).toInt()] = toMoney(r.at(1));
    for (const QVariantList& r :
         db.rows(u"SELECT ID, KU_CUN_SHU_LIANG, XIAO_SHOU_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID <= ?"_s,
                 {Items}, 3)) {
        const int item = r.at(0).toInt();
        const Money soldNow = sold.quantity.count(item) ? sold.quantity.at(item) : Money();
        const Money want =
            Money::fromUnits(TillShop::Start_Stock) + bought[item] + ledger.stock[item] - soldNow;
        if (toMoney(r.at(1)) != want)
            out << u"item %1 has the stock %2, not %3"_s.arg(item).arg(toMoney(r.at(1)).toPlainString(),
                                                                       want.toPlainString());
        if (toMoney(r.at(2)) != soldNow)
            out << u"item %1 has sold %2, its lines %3"_s.arg(item).arg(toMoney(r.at(2)).toPlainString(),
                                                                        soldNow.toPlainString());
    }
    // Members: points from the pages and the lines, stored value from recharges and payments,
    // purchase totals from the lines.
    for (const QVariantList& r : db.rows(u"SELECT ID, JI_FEN, JIN_E, XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E, "
                                         u"XIAO_FEI_CI_SHU FROM HUI_YUAN_BIAO "
                                         "WHERE ID <= ?"_s,
                                         {Members}, 6)) {
        const int id = r.at(0).toInt();
        const Sold::Member m =
            sold.members.count(memberCard(id)) ? sold.members.at(memberCard(id)) : Sold::Member();
        const std::pair<const char*, std::pair<Money, Money>> values[] = {
            {"points", {toMoney(r.at(1)), ledger.points[id] + m.points}},
            {"stored value",
             {toMoney(r.at(2)), Money::fromUnits(TillShop::Start_Balance) + ledger.stored[id]}},
            {"quantity bought", {toMoney(r.at(3)), m.quantity}},
            {"amount bought", {toMoney(r.at(4)), m.amount}},
            {"visits", {toMoney(r.at(5)), Money::fromUnits(m.receipts)}},
        };
        for (const auto& [what, v] : values) {
            if (v.first != v.second)
                out << u"member %1 has the %2 %3, not %4"_s.arg(id).arg(
                    QLatin1StringView(what), v.first.toPlainString(), v.second.toPlainString());
        }
    }
    for (const QVariantList& r :
         db.rows(u"SELECT ID, JIN_E FROM LI_PIN_KA_BIAO WHERE ID <= ?"_s, {Gift_Cards}, 2)) {
        const int id = r.at(0).toInt();
        const Money want = Money::fromUnits(TillShop::Start_Balance) + ledger.cards[id];
        if (toMoney(r.at(1)) != want)
            out << u"gift card %1 holds %2, not %3"_s.arg(id).arg(toMoney(r.at(1)).toPlainString(),
                                                                  want.toPlainString());
    }
    // Every value a page or another station set is there, unless set again since.
    for (const auto& [key, values] : ledger.allowed) {
        const auto& [table, id, column] = key;
        const QString now =
            valueText(db.scalar(u"SELECT %1 FROM %2 WHERE ID = ?"_s.arg(column, table), {id}));
        if (!values.contains(now))
            out << u"%1 %2 has %3 = %4, not %5"_s.arg(table).arg(id).arg(
                column, now, QStringList(values.cbegin(), values.cend()).join(u" or "_s));
    }
    // Every sale the tills were told is stored is there once, as that till's: its payment row
    // is the one row with its posting's token, under its number; no other sale's payment is
    // under a number a till was told.
    std::map<QString, QVector<std::pair<qint64, QString>>> byToken;  // token -> number, till
    for (
        const QVariantList& r : db.rows(
            u"SELECT LIU_SHUI_HAO, SHOU_YIN_TAI, JIE_ZHANG_BIAO_SHI FROM ZHI_FU_BIAO WHERE YE_WU_LEI_XING = 0"_s,
            {}, 3)) {
        const qint64 number = r.at(0).toLongLong();
        const QString token = r.at(2).toString().trimmed();
        byToken[token] << std::pair{number, r.at(1).toString().trimmed()};
        const auto known = ledger.receipts.find(number);
        if (known != ledger.receipts.end() && token != known->second.token)
            out << u"receipt %1 holds the payment of another sale (token %2, not %3)"_s.arg(number).arg(
                token, known->second.token);
    }
    for (const auto& [number, receipt] : ledger.receipts) {
        if (ledger.lines[number] <= 0)
            continue;  // deleted
        const auto found = byToken.find(receipt.token);
        const QVector<std::pair<qint64, QString>> rows =
            found == byToken.end() ? QVector<std::pair<qint64, QString>>() : found->second;
        if (rows != QVector{std::pair{number, receipt.till}}) {
            QStringList where;
            for (const auto& [n, till] : rows)
                where << u"%1 of till %2"_s.arg(n).arg(till);
            out << u"the sale till %1 was told is stored as receipt %2 is stored %3 times: %4"_s
                       .arg(receipt.till)
                       .arg(number)
                       .arg(rows.size())
                       .arg(where.join(u", "_s));
        }
    }
    return out;
}

}  // namespace TwoTills
