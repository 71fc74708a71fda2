#pragma once

#include "core/db/Database.h"
#include "sales/engine/SaleLine.h"
#include "statistics/daily/logic/DailySearch.h"
#include "statistics/daily/logic/DailyTotals.h"

#include <QRegularExpression>
#include <QStringList>

#include <map>

// What the shop's stored figures must be after the sales a till paid, counted from what the
// screen showed at each payment: every item's stock and sold quantity, the member's stored
// value, points and visits, and the receipts the daily detail lists. Each figure moves once
// per payment and only then.
struct ShopLedger {
    struct Member {
        Money JIN_E, JI_FEN, XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E, XIAO_FEI_CI_SHU;
        bool operator==(const Member&) const = default;
        QString text() const {
            return QStringLiteral("balance %1, points %2, quantity %3, amount %4, visits %5")
                .arg(JIN_E.toPlainString(), JI_FEN.toPlainString(), XIAO_FEI_SHU_LIANG.toPlainString(),
                     XIAO_FEI_JIN_E.toPlainString(), XIAO_FEI_CI_SHU.toPlainString());
        }
    };
    struct Item {
        Money stock, sold;
        bool operator==(const Item&) const = default;
    };

    qint64 memberId = 0;
    Member member;
    std::map<qint64, Item> items;  // by item id
    QList<qint64> receipts;        // the sale receipts stored, in order

    // The figures as they stand now: the start of the count.
    void start(const Database& db, qint64 id) {
        memberId = id;
        member = storedMember(db);
        items = storedItems(db);
    }

    // A sale stored: its lines move stock (a returned line's negative quantity raises it),
    // and the member at the sale, when there is one, is charged the stored value, earns the
    // sale's points and counts the visit.
    void paid(qint64 receipt, const QVector<SaleLine>& lines, bool withMember, Money points, Money quantity,
              Money due, Money storedValue) {
        receipts << receipt;
        for (const SaleLine& l : lines) {
            if (const qint64 id = l.itemId(); id > 0 && items.count(id)) {
                items[id].stock -= Money::fromDouble(l.SHU_LIANG);
                items[id].sold += Money::fromDouble(l.SHU_LIANG);
            }
        }
        if (!withMember)
            return;
        member.JIN_E -= storedValue;
        member.JI_FEN += points;
        member.XIAO_FEI_SHU_LIANG += quantity;
        member.XIAO_FEI_JIN_E += due;
        member.XIAO_FEI_CI_SHU += Money::fromUnits(1);
    }

    // The stored figures that differ from the count; empty when none.
    QString disagrees(const Database& db) const {
        QStringList found;
        const std::map<qint64, Item> stored = storedItems(db);
        for (const auto& [id, item] : items) {
            const Item now = stored.count(id) ? stored.at(id) : Item();
            if (!(now == item))
                found << QStringLiteral("item %1 stock %2 sold %3, expected stock %4 sold %5")
                             .arg(id)
                             .arg(now.stock.toPlainString(), now.sold.toPlainString(),
                                  item.stock.toPlainString(), item.sold.toPlainString());
        }
        if (const Member now = storedMember(db); !(now == member))
            found << QStringLiteral("member stored %1, expected %2").arg(now.text(), member.text());
        return found.join(QStringLiteral("; "));
    }

    // The daily detail of every day lists each stored receipt once, with the amounts its
    // lines add up to.
    QString dailyDetailDisagrees(const Database& db) const {
        DailySearch::Filters all;
        all.min = QDate(2000, 1, 1);
        all.max = QDate(2100, 1, 1);
        const DailyTotals::SearchTotals totals = DailyTotals::Read_Search_Totals(db, DailySearch::Where(all));
        const Money amount =
            toMoney(db.scalar(QStringLiteral("SELECT COALESCE(SUM(SHI_SHOU_JIN_E), 0) FROM XIAO_SHOU_BIAO")));
        if (totals.receipts.count == receipts.size() && totals.receipts.amount == amount &&
            totals.lines.amount == amount)
            return QString();
        return QStringLiteral("the daily detail lists %1 receipts for %2 (%3 and %4 for lines of %5)")
            .arg(totals.receipts.count)
            .arg(receipts.size())
            .arg(totals.receipts.amount.toPlainString(), totals.lines.amount.toPlainString(),
                 amount.toPlainString());
    }

    // The member's figures as stored now.
    Member storedMember(const Database& db) const {
        const QList<QVariantList> rows = db.rows(
            QStringLiteral("SELECT JIN_E, JI_FEN, XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E, XIAO_FEI_CI_SHU "
                           "FROM HUI_YUAN_BIAO WHERE ID = ?"),
            {memberId}, 5);
        const QVariantList r = rows.value(0);
        return {toMoney(r.value(0)), toMoney(r.value(1)), toMoney(r.value(2)), toMoney(r.value(3)),
                toMoney(r.value(4))};
    }

private:
    static std::map<qint64, Item> storedItems(const Database& db) {
        std::map<qint64, Item> found;
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT ID, KU_CUN_SHU_LIANG, XIAO_SHOU_SHU_LIANG FROM SHANG_PIN_BIAO"),
                     {}, 3))
            found[r.value(0).toLongLong()] = {toMoney(r.value(1)), toMoney(r.value(2))};
        return found;
    }
};

// A printed receipt read on its face: the amounts that stand after the labels of the shop's
// receipt template. A label the receipt left out (a line removed because its value is 0)
// reads as 0.
class ReceiptFace {
public:
    explicit ReceiptFace(const QString& text) {
        static const QRegularExpression amount(QStringLiteral(
            "(小计|折扣|消费税|运费|合计|应收|现金|信用卡|借记卡|会员卡|礼品卡|支票|支付宝|实收|"
            "找零|欠款|本次积分|总积分|卡余额):(-?[0-9]+(?:\\.[0-9]+)?)"));
        for (auto it = amount.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (!m_values.count(m.captured(1)))
                m_values[m.captured(1)] = Money::parseOrZero(m.captured(2));
        }
    }
    bool has(const QString& label) const { return m_values.count(label) > 0; }
    Money operator[](const QString& label) const { return has(label) ? m_values.at(label) : Money(); }

    // The receipt adds up on its face: the subtotal less the discount, with the tax and the
    // shipping added, is the total; the total is what is due; the tenders add up to what was
    // received, and the change is what was received beyond the due.
    QString problem() const {
        const ReceiptFace& f = *this;
        if (!has(QStringLiteral("小计")) || !has(QStringLiteral("合计")))
            return QStringLiteral("no subtotal or total printed");
        QStringList found;
        const Money total = f[QStringLiteral("小计")] - f[QStringLiteral("折扣")] +
                            f[QStringLiteral("消费税")] + f[QStringLiteral("运费")];
        if (total != f[QStringLiteral("合计")])
            found << QStringLiteral("小计 %1 - 折扣 %2 + 消费税 %3 + 运费 %4 is not 合计 %5")
                         .arg(f[QStringLiteral("小计")].toString(2), f[QStringLiteral("折扣")].toString(2),
                              f[QStringLiteral("消费税")].toString(2), f[QStringLiteral("运费")].toString(2),
                              f[QStringLiteral("合计")].toString(2));
        if (f[QStringLiteral("应收")] != f[QStringLiteral("合计")])
            found << QStringLiteral("应收 %1, 合计 %2")
                         .arg(f[QStringLiteral("应收")].toString(2), f[QStringLiteral("合计")].toString(2));
        Money tenders;
        for (const char* t : {"现金", "信用卡", "借记卡", "会员卡", "礼品卡", "支票", "支付宝"})
            tenders += f[QString::fromUtf8(t)];
        if (tenders != f[QStringLiteral("实收")])
            found << QStringLiteral("the tenders add up to %1, 实收 %2")
                         .arg(tenders.toString(2), f[QStringLiteral("实收")].toString(2));
        if (f[QStringLiteral("欠款")].isZero() &&
            f[QStringLiteral("找零")] != f[QStringLiteral("实收")] - f[QStringLiteral("应收")])
            found << QStringLiteral("找零 %1 for 实收 %2 and 应收 %3")
                         .arg(f[QStringLiteral("找零")].toString(2), f[QStringLiteral("实收")].toString(2),
                              f[QStringLiteral("应收")].toString(2));
        return found.join(QStringLiteral("; "));
    }

private:
    std::map<QString, Money> m_values;
};
