/*
 * Compares what a shop database holds after a session with what the journal and the starting shop
 * say it should hold. StoredShop::read() turns the tables into a snapshot of sales by receipt
 * number, with stock and member figures beside them, and the comparisons then work on snapshots
 * without going back to the database. Consistent() sets a snapshot against the starting shop,
 * Matches_Journal() against the receipts and the keys pressed, Backup_Holds() and Same_Sales()
 * against the final snapshot. Differences come back as lines of text, so an empty list means that
 * none was found.
 */
#include "SessionCheck.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A NULL column converts to 0.0 and so counts as a zero amount.
Money money(const QVariant& v) {
    return Money::fromDouble(v.toDouble());
}

QString text(Money m) {
    return m.toString(2);
}

// The lines of a receipt in one order, for comparing.
QList<ToldLine> sorted(QList<ToldLine> lines) {
    // The order uses the same three fields that sameLines() compares, so equal sets of lines end
    // up at equal positions.
    std::sort(lines.begin(), lines.end(), [](const ToldLine& a, const ToldLine& b) {
        return std::tie(a.barcode, a.quantity, a.amount) < std::tie(b.barcode, b.quantity, b.amount);
    });
    return lines;
}

// The lines are sorted before printing, so two receipts with the same lines read alike in a
// message, whatever order they came in.
QString linesText(const QList<ToldLine>& lines) {
    QStringList out;
    for (const ToldLine& l : sorted(lines))
        out << QStringLiteral("%1 x%2 =%3").arg(l.barcode, text(l.quantity), text(l.amount));
    return out.join(QStringLiteral(", "));
}

// The order of the lines does not matter but their split does: two lines of quantity 1 are not the
// same as one line of quantity 2.
bool sameLines(const QList<ToldLine>& a, const QList<ToldLine>& b) {
    if (a.size() != b.size())
        return false;
    const QList<ToldLine> x = sorted(a), y = sorted(b);
    for (qsizetype i = 0; i < x.size(); ++i) {
        if (x[i].barcode != y[i].barcode || x[i].quantity != y[i].quantity || x[i].amount != y[i].amount)
            return false;
    }
    return true;
}

// Adds up the lines by barcode and drops what cancels out: A x2, A x-2 and B x1 leave only B x1.
// An item keyed and taken back thus equals one never keyed.
QMap<QString, Money> quantities(const QList<ToldLine>& lines) {
    QMap<QString, Money> q;
    for (const ToldLine& l : lines)
        q[l.barcode] += l.quantity;
    // erase() already returns the next entry, so the iterator is advanced by hand only past
    // entries that are kept.
    for (auto it = q.begin(); it != q.end();)
        it = it.value().isZero() ? q.erase(it) : std::next(it);
    return q;
}

// Works on its own copy of the map. Zero entries have to go before two maps are compared, because
// a key with quantity zero makes a map differ from one without that key.
QMap<QString, Money> nonZero(QMap<QString, Money> q) {
    for (auto it = q.begin(); it != q.end();)
        it = it.value().isZero() ? q.erase(it) : std::next(it);
    return q;
}

// QMap keeps its keys sorted, so keyed and stored quantities are printed in the same barcode
// order.
QString quantitiesText(const QMap<QString, Money>& q) {
    QStringList out;
    for (auto it = q.cbegin(); it != q.cend(); ++it)
        out << it.key() + u'x' + text(it.value());
    return out.join(u' ');
}

// The tenders a sale was keyed with, against the amounts stored.
QString tendersProblem(const SaleIntent& intent, const StoredSale& s) {
    // The mixed tenders put exactly one unit into cash, and ThreeTenders one into stored value as
    // well; the card takes the rest.
    const Money one = Money::fromUnits(1);
    const Money zero;
    bool ok = true;
    switch (intent.tenders) {
        case Tenders::CashOver:
            // Cash is stored as it was typed, not as the amount due. The change that belongs to it
            // is checked in Consistent().
            ok = s.cash == intent.cashTyped && s.creditCard == zero && s.storedValue == zero;
            break;
        case Tenders::Card:
            ok = s.cash == zero && s.storedValue == zero && s.creditCard == s.due;
            break;
        case Tenders::CashAndCard:
            // For 25 due this expects 1 in cash and 24 on the card.
            ok = s.cash == one && s.storedValue == zero && s.creditCard == s.due - one;
            break;
        case Tenders::CashStoredAndCard:
            // The intent does not say how much stored value was used, so any amount from zero up
            // is accepted as long as the card covers the rest: 25 due with 10 from stored value
            // needs 14 on the card.
            ok = s.cash == one && !s.storedValue.isNegative() && s.creditCard == s.due - one - s.storedValue;
            break;
        case Tenders::ThreeTenders:
            ok = s.cash == one && s.storedValue == one && s.creditCard == s.due - one - one;
            break;
        case Tenders::RefundCash:
            // A refund keeps the sign of the amount due: with -25 due, the cash must be -25 too.
            ok = s.cash == s.due && s.creditCard == zero && s.storedValue == zero;
            break;
        case Tenders::RefundCard:
            ok = s.cash == zero && s.storedValue == zero && s.creditCard == s.due;
            break;
    }
    if (ok)
        return {};
    return QStringLiteral("keyed as %1 (cash typed %2) but stored cash %3, card %4, stored value %5 for %6")
        .arg(Tenders_Text(intent.tenders), text(intent.cashTyped), text(s.cash), text(s.creditCard),
             text(s.storedValue), text(s.due));
}

// Returns an empty string when the sales agree. The lines are compared only when the payment
// fields match, so a sale yields one message at most. otherTenders and linePoints are left out,
// since a sale built from a receipt in Matches_Journal() does not fill them.
QString saleDifference(const StoredSale& a, const StoredSale& b) {
    if (a.due != b.due || a.cash != b.cash || a.creditCard != b.creditCard ||
        a.storedValue != b.storedValue || a.change != b.change || a.memberCard != b.memberCard ||
        a.till != b.till)
        return QStringLiteral("payment %1 %2 %3 %4 / %5 %6 %7 %8")
            .arg(text(a.due), text(a.cash), text(a.creditCard), a.memberCard, text(b.due), text(b.cash),
                 text(b.creditCard), b.memberCard);
    if (!sameLines(a.lines, b.lines))
        return QStringLiteral("lines %1 / %2").arg(linesText(a.lines), linesText(b.lines));
    return {};
}

// The member's points and stored value printed on a receipt are those the till read with the
// card, and this sale's. The member's other sales told paid before the card was keyed are in
// them, those paid after this one was not; the others (and those whose outcome the till could
// not tell) may be or not: some of them must make up the figures printed.
QString memberFigures(const PaidSale& sale, const StoredSale& s, const StoredShop& stored,
                      const QMap<qint64, const PaidSale*>& bySale, const SessionShop& shop) {
    // There is nothing to compare for a sale without a member, for a card that is not among the
    // shop's starting members, or when memberSeq is 0.
    const ShopMember* m = s.memberCard.isEmpty() ? nullptr : shop.member(s.memberCard);
    if (!m || sale.intent.memberSeq == 0)
        return {};
    // Takes this sale back out of the printed figures to get what the till read with the card. A
    // receipt printing 130 points and a balance of 40, for a sale that gave 30 points and used 10
    // of stored value, means that 100 points and 50 were read.
    const Money readPoints = sale.told.totalPoints - s.linePoints;
    const Money readBalance = sale.told.cardBalance + s.storedValue;
    // Counting starts from the member's figures at the start of the session; the sales that are
    // certainly included are added in the loop.
    Money points = m->points, balance = m->balance;
    QList<const StoredSale*> maybe;
    for (const StoredSale& other : stored.sales) {
        if (other.memberCard != s.memberCard || other.number == s.number)
            continue;
        const PaidSale* o = bySale.value(other.number);
        // With the card keyed at 20 and this sale's enterSeq at 30, a sale with seq 15 is counted.
        // One with enterSeq 18 and seq 25 goes to the maybes, and one with enterSeq 35 is left
        // out.
        if (o && o->seq < sale.intent.memberSeq) {
            points += other.linePoints;
            balance -= other.storedValue;
        } else if (!o || o->enterSeq < sale.enterSeq) {
            maybe << &other;
        }
    }
    // Each further sale doubles the combinations to try, so 12 sales mean 4096 of them. Beyond
    // that the figures go unchecked and no problem is reported. The limit also keeps the shift
    // below within 32 bits.
    if (maybe.size() > 12)
        return {};
    // Each bit of set stands for one sale in maybe, and set 0 for none of them. With two such
    // sales the sets 0 to 3 are tried.
    for (quint32 set = 0; set < (1u << maybe.size()); ++set) {
        Money p = points, b = balance;
        for (qsizetype i = 0; i < maybe.size(); ++i) {
            if (set & (1u << i)) {
                p += maybe[i]->linePoints;
                b -= maybe[i]->storedValue;
            }
        }
        // Points and balance must both fit the same combination; one that fits is enough.
        if (p == readPoints && b == readBalance)
            return {};
    }
    // The points and balance in the message include the sales counted for certain but none of the
    // maybes, whose number is given at the end.
    return QStringLiteral(
               "the receipt prints %1 points in all and the card balance %2; before this sale the "
               "member had %3 points and held %4, with %5 of the member's sales that may have been "
               "stored meanwhile")
        .arg(text(sale.told.totalPoints), text(sale.told.cardBalance), text(points), text(balance))
        .arg(maybe.size());
}

}  // namespace

// Payment rows are read before sold lines because they create the sales to which the lines are
// attached. If the database fails on the way, the snapshot keeps what was read so far and gains a
// problem line.
StoredShop StoredShop::read(Database& db) {
    StoredShop s;
    try {
        // Ordering by ID makes the first stored row the one that is kept when a receipt number
        // occurs twice. COALESCE keeps a single NULL tender from turning the whole sum into NULL.
        for (const QVariantList& r : db.rows(QStringLiteral(
                 "SELECT LIU_SHUI_HAO, YE_WU_LEI_XING, TRIM(COALESCE(HUI_YUAN_KA_HAO, '')), XIAN_JIN_JIN_E, "
                 "XIN_YONG_KA_JIN_E, CHU_ZHI_KA_JIN_E, COALESCE(JIE_JI_KA_JIN_E, 0) + "
                 "COALESCE(ZHI_PIAO_JIN_E, 0) "
                 "+ COALESCE(LI_PIN_KA_JIN_E, 0) + COALESCE(DIAN_ZI_ZHANG_HU_JIN_E, 0), YING_SHOU_JIN_E, "
                 "ZHAO_LING_JIN_E, SHOU_YIN_TAI, ID FROM ZHI_FU_BIAO ORDER BY ID"))) {
            const qint64 number = r.at(0).toLongLong();
            // A row of another business type makes no sale. Sold lines under its number are then
            // reported as well, unless a row of type 0 has the same number.
            if (r.at(1).toInt() != 0) {
                s.problems
                    << QStringLiteral("payment row %1 of business type %2").arg(number).arg(r.at(1).toInt());
                continue;
            }
            StoredSale& sale = s.sales[number];
            // A repeated number only raises the count. The amounts of the first row stay, and the
            // doubling is reported once after reading.
            if (++sale.paymentRows > 1)
                continue;
            sale.number = number;
            sale.memberCard = r.at(2).toString();
            sale.cash = money(r.at(3));
            sale.creditCard = money(r.at(4));
            sale.storedValue = money(r.at(5));
            sale.otherTenders = money(r.at(6));
            sale.due = money(r.at(7));
            sale.change = money(r.at(8));
            sale.till = r.at(9).toString();
            sale.rowId = r.at(10).toLongLong();
        }
        for (const QVariantList& r : db.rows(QStringLiteral(
                 "SELECT LIU_SHUI_HAO, TIAO_MA, SHU_LIANG, SHOU_JIA, SHI_SHOU_JIN_E, "
                 "COALESCE(JI_FEN, 0), TRIM(COALESCE(HUI_YUAN_KA_HAO, '')) FROM XIAO_SHOU_BIAO"))) {
            const qint64 number = r.at(0).toLongLong();
            const ToldLine line{r.at(1).toString(), money(r.at(2)), money(r.at(3)), money(r.at(4))};
            // Added before the sale is looked up, so that lines without a payment row still count
            // in the total that Consistent() sets against the stock.
            s.sold[line.barcode] += line.quantity;
            if (!s.sales.contains(number)) {
                s.problems << QStringLiteral("sold line of receipt %1 without its payment row: %2")
                                  .arg(number)
                                  .arg(linesText({line}));
                continue;
            }
            StoredSale& sale = s.sales[number];
            sale.lines << line;
            sale.linePoints += money(r.at(5));
            // Both cards are trimmed and read as empty when NULL, so a NULL on one side and blanks
            // on the other do not count as a difference.
            if (r.at(6).toString() != sale.memberCard)
                s.problems << QStringLiteral("receipt %1: a line names member \"%2\", the payment \"%3\"")
                                  .arg(number)
                                  .arg(r.at(6).toString(), sale.memberCard);
        }
        for (const QVariantList& r : db.rows(QStringLiteral(
                 "SELECT TIAO_MA, KU_CUN_SHU_LIANG, XIAO_SHOU_SHU_LIANG FROM SHANG_PIN_BIAO"))) {
            s.stock[r.at(0).toString()] = money(r.at(1));
            s.itemSold[r.at(0).toString()] = money(r.at(2));
        }
        for (const QVariantList& r : db.rows(QStringLiteral(
                 "SELECT KA_HAO, JIN_E, JI_FEN, XIAO_FEI_JIN_E, XIAO_FEI_CI_SHU FROM HUI_YUAN_BIAO"))) {
            // The values fill Member in the order of its fields, so the SELECT has to keep the
            // order balance, points, spent, visits.
            s.members[r.at(0).toString()] =
                Member{money(r.at(1)), money(r.at(2)), money(r.at(3)), money(r.at(4))};
        }
    } catch (const DbError& e) {
        s.problems << QStringLiteral("the database cannot be read: ") + e.message();
    }
    // Runs after the catch, so doubled receipts are reported even when reading broke off. as_const
    // keeps the loop from detaching the map.
    for (const StoredSale& sale : std::as_const(s.sales)) {
        if (sale.paymentRows > 1)
            s.problems
                << QStringLiteral("receipt %1 has %2 payment rows").arg(sale.number).arg(sale.paymentRows);
    }
    return s;
}

namespace SessionCheck {

// `which` names the database at the start of each problem line, so results from several databases
// can be told apart.
QStringList Consistent(const StoredShop& stored, const SessionShop& shop, const QString& which) {
    QStringList p;
    for (const QString& problem : stored.problems)
        p << which + QStringLiteral(": ") + problem;
    for (const ShopItem& item : shop.items) {
        // value() gives zero for a barcode without sold lines. An item missing from the database
        // likewise reads as zero stock, which shows up as a problem unless zero is what is
        // expected.
        const Money sold = stored.sold.value(item.barcode);
        // An item that starts with 50 and has lines of 3 and -1 counts 2 sold, so its stock must
        // be 48.
        if (stored.stock.value(item.barcode) != item.stock - sold)
            p << QStringLiteral("%1: item %2 has stock %3, its lines leave %4")
                     .arg(which, item.barcode, text(stored.stock.value(item.barcode)),
                          text(item.stock - sold));
        if (stored.itemSold.value(item.barcode) != sold)
            p << QStringLiteral("%1: item %2 counts %3 sold, its lines %4")
                     .arg(which, item.barcode, text(stored.itemSold.value(item.barcode)), text(sold));
    }
    for (const ShopMember& m : shop.members) {
        Money storedValue, points, spent, visits;
        for (const StoredSale& s : stored.sales) {
            if (s.memberCard != m.card)
                continue;
            // Stored value used lowers the balance and points raise theirs: a member starting with
            // 100 and 20 points, whose sales use 15 and give 7 points, must end with 85 and 27.
            storedValue += s.storedValue;
            points += s.linePoints;
            spent += s.due;
            // Each receipt is one visit, whatever the sign of its amount. The tally is Money
            // because the stored figure was read as Money.
            visits += Money::fromUnits(1);
        }
        const StoredShop::Member got = stored.members.value(m.card);
        if (got.balance != m.balance - storedValue)
            p << QStringLiteral("%1: member %2 holds %3, the sales leave %4")
                     .arg(which, m.card, text(got.balance), text(m.balance - storedValue));
        if (got.points != m.points + points)
            p << QStringLiteral("%1: member %2 has %3 points, the sold lines give %4")
                     .arg(which, m.card, text(got.points), text(m.points + points));
        // No starting figures are added here, so the check relies on members beginning the session
        // with nothing spent and no visits.
        if (got.spent != spent || got.visits != visits)
            p << QStringLiteral("%1: member %2 spent %3 in %4 visits, the sales say %5 in %6")
                     .arg(which, m.card, text(got.spent), text(got.visits), text(spent), text(visits));
    }
    for (const StoredSale& s : stored.sales) {
        // For a doubled receipt only the first row's amounts are known while the lines of both are
        // gathered, so its sums would mean nothing. read() has already listed it.
        if (s.paymentRows != 1)
            continue;
        Money lines;
        for (const ToldLine& l : s.lines)
            lines += l.amount;
        // A receipt without lines gets this message alone, not a second one about its sum.
        if (s.lines.isEmpty())
            p << QStringLiteral("%1: receipt %2 has no sold lines").arg(which).arg(s.number);
        else if (lines != s.due)
            p << QStringLiteral("%1: receipt %2 is due %3, its lines add up to %4")
                     .arg(which)
                     .arg(s.number)
                     .arg(text(s.due), text(lines));
        // Change is taken off because cash is stored as typed: 25 due, paid with 30 and 5 change,
        // gives 30 - 5 = 25.
        if (s.cash + s.creditCard + s.storedValue + s.otherTenders - s.change != s.due)
            p << QStringLiteral("%1: receipt %2 is due %3, paid %4 with %5 change")
                     .arg(which)
                     .arg(s.number)
                     .arg(text(s.due), text(s.cash + s.creditCard + s.storedValue + s.otherTenders),
                          text(s.change));
    }
    return p;
}

// Goes first from the journal to the database, then from the stored sales that are left back to
// the uncertain ones. `notes` must point to a list, as it is written to without a test.
QStringList Matches_Journal(const StoredShop& stored, const SessionJournal& journal, const SessionShop& shop,
                            QStringList* notes) {
    QStringList p;
    // bySale keeps pointers into this list, so it has to stay alive and unchanged until the
    // function returns.
    const QList<PaidSale> paid = journal.paidSales();
    QMap<qint64, QString> told;  // receipt number -> till
    QMap<qint64, const PaidSale*> bySale;
    for (const PaidSale& sale : paid)
        bySale.insert(sale.told.number, &sale);
    for (const PaidSale& sale : paid) {
        const qint64 n = sale.told.number;
        const QString who = QStringLiteral("receipt %1 (till %2, %3)")
                                .arg(n)
                                .arg(sale.till, sale.seen.toString(QStringLiteral("HH:mm:ss")));
        // Tested before the number is entered below; otherwise every receipt would count as told
        // twice.
        if (told.contains(n))
            p << QStringLiteral("%1: the number was told on till %2 too").arg(who, told.value(n));
        told[n] = sale.till;
        if (!stored.sales.contains(n)) {
            p << who + QStringLiteral(" was told paid and is not stored (keyed:%1)").arg(sale.intent.steps);
            continue;
        }
        const StoredSale& s = stored.sales[n];
        // The receipt is put into the form of a stored sale so that saleDifference() can compare
        // the two. Its card is trimmed because read() trims the stored one.
        StoredSale receipt;
        receipt.due = sale.told.payable;
        receipt.cash = sale.told.cash;
        receipt.creditCard = sale.told.creditCard;
        receipt.storedValue = sale.told.storedValue;
        receipt.change = sale.told.change;
        receipt.memberCard = sale.told.memberCard.trimmed();
        receipt.till = sale.till;
        receipt.lines = sale.told.lines;
        if (const QString d = saleDifference(receipt, s); !d.isEmpty())
            p << who + QStringLiteral(": the receipt and the stored sale differ: ") + d;
        // Zero quantities are dropped on both sides, so an item keyed and then cancelled is not
        // expected in the stored lines.
        if (nonZero(sale.intent.quantities) != quantities(s.lines))
            p << who + QStringLiteral(": keyed %1, stored %2 (keys:%3)")
                           .arg(quantitiesText(nonZero(sale.intent.quantities)),
                                quantitiesText(quantities(s.lines)), sale.intent.steps);
        if (sale.intent.member != s.memberCard)
            p << who + QStringLiteral(": keyed member \"%1\", stored \"%2\"")
                           .arg(sale.intent.member, s.memberCard);
        if (const QString t = tendersProblem(sale.intent, s); !t.isEmpty())
            p << who + QStringLiteral(": ") + t;
        // A receipt returned whole pays back what it took.
        if (sale.intent.returnOf != 0 && !sale.intent.exchange &&
            stored.sales.contains(sale.intent.returnOf) && s.due != -stored.sales[sale.intent.returnOf].due)
            p << who + QStringLiteral(": returns all of receipt %1, which took %2, and pays back %3")
                           .arg(sale.intent.returnOf)
                           .arg(text(stored.sales[sale.intent.returnOf].due), text(-s.due));
        if (const QString m = memberFigures(sale, s, stored, bySale, shop); !m.isEmpty())
            p << who + QStringLiteral(": ") + m;
    }
    // A stored sale no till told paid is one of those whose outcome was not known.
    QList<UncertainSale> uncertain = journal.uncertainSales();
    for (const StoredSale& s : stored.sales) {
        if (told.contains(s.number))
            continue;
        // An uncertain sale has no receipt number to look up, so it is recognised by its till and
        // its net quantities by barcode.
        const auto match = std::find_if(uncertain.begin(), uncertain.end(), [&](const UncertainSale& u) {
            return u.till == s.till && nonZero(u.intent.quantities) == quantities(s.lines);
        });
        if (match == uncertain.end()) {
            p << QStringLiteral("receipt %1 (till %2, %3) is stored but no till was told it was paid")
                     .arg(s.number)
                     .arg(s.till, linesText(s.lines));
            continue;
        }
        *notes << QStringLiteral("till %1, %2: stored whole as receipt %3")
                      .arg(match->till, match->why)
                      .arg(s.number);
        // Each uncertain sale can explain only one stored sale. If a till has two alike and one
        // was stored, the first is noted as stored and the second as not stored.
        uncertain.erase(match);
    }
    // What remains was not found in the database. That is an allowed outcome, so it goes to the
    // notes and not to the problems.
    for (const UncertainSale& u : uncertain)
        *notes << QStringLiteral("till %1, %2: not stored (keyed:%3)").arg(u.till, u.why, u.intent.steps);
    return p;
}

// startSeq and endSeq are on the same count as the sales. For a backup from 40 to 50, a sale with
// seq 39 must be in it and one with enterSeq 51 must not; those in between may be either.
QStringList Backup_Holds(const StoredShop& backup, const StoredShop& final, const SessionJournal& journal,
                         int startSeq, int endSeq, const QString& which) {
    QStringList p;
    for (const PaidSale& sale : journal.paidSales()) {
        if (sale.seq < startSeq && !backup.sales.contains(sale.told.number))
            p << QStringLiteral("%1 lacks receipt %2 (till %3), paid before it began")
                     .arg(which)
                     .arg(sale.told.number)
                     .arg(sale.till);
        // This side tests enterSeq, not seq: a sale with enterSeq 49 and seq 52 may already be in
        // a backup that ended at 50.
        if (sale.enterSeq > endSeq && backup.sales.contains(sale.told.number))
            p << QStringLiteral("%1 holds receipt %2 (till %3), paid after it ended")
                     .arg(which)
                     .arg(sale.told.number)
                     .arg(sale.till);
    }
    for (const StoredSale& s : backup.sales) {
        // Looking up a missing number in a const QMap yields an empty sale, so presence is tested
        // before the two are compared.
        if (!final.sales.contains(s.number)) {
            p << QStringLiteral("%1 holds receipt %2, which the database no longer holds")
                     .arg(which)
                     .arg(s.number);
            continue;
        }
        if (const QString d = saleDifference(s, final.sales[s.number]); !d.isEmpty())
            p << QStringLiteral("%1: receipt %2 differs from the stored one: %3")
                     .arg(which)
                     .arg(s.number)
                     .arg(d);
    }
    return p;
}

// The first loop finds sales the copy lacks, the second those it has in excess or with other
// contents. Only sales are compared; stock and member figures are the business of Consistent().
QStringList Same_Sales(const StoredShop& copy, const StoredShop& final, const QString& which) {
    QStringList p;
    for (const StoredSale& s : final.sales) {
        if (!copy.sales.contains(s.number))
            p << QStringLiteral("%1 lacks receipt %2").arg(which).arg(s.number);
    }
    for (const StoredSale& s : copy.sales) {
        if (!final.sales.contains(s.number))
            p << QStringLiteral("%1 holds receipt %2, which the database does not").arg(which).arg(s.number);
        else if (const QString d = saleDifference(s, final.sales[s.number]); !d.isEmpty())
            p << QStringLiteral("%1: receipt %2 differs: %3").arg(which).arg(s.number).arg(d);
    }
    return p;
}

// Returns true once the copy has been opened. Errors during reading do not change that; they
// appear in the problems of `out`, which is left as it was when copying or opening fails.
bool Read_Copy(const QString& file, const QString& scratch, StoredShop* out, QString* error) {
    QDir().mkpath(scratch);
    const QString copy = QDir(scratch).filePath(QFileInfo(file).fileName() + QStringLiteral(".check"));
    // QFile::copy does not overwrite, so a copy left from an earlier run has to go first.
    QFile::remove(copy);
    if (!QFile::copy(file, copy)) {
        if (error)
            *error = QStringLiteral("cannot copy ") + file;
        return false;
    }
    // The copy may take over read-only permissions from its source, so the owner is given write
    // access before the database is opened.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    bool ok = false;
    {
        // The database object lives only in this block, so it is gone before the copy is deleted.
        // Some platforms refuse to delete a file that is still open.
        Database db(QStringLiteral("check_") + QFileInfo(file).fileName());
        db.setLocalMode(Database::LocalMode::EmbeddedOnly);
        ConnectionSettings s;
        s.file = copy;
        if (db.open(s, error)) {
            *out = StoredShop::read(db);
            db.close();
            ok = true;
        }
    }
    // Reached whether or not the copy could be opened, so neither case leaves it in the scratch
    // directory.
    QFile::remove(copy);
    return ok;
}

}  // namespace SessionCheck
