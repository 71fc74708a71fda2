#include "merchandise/stocktake/StockTakePosting.h"

#include "core/db/Database.h"
#include "core/db/Transaction.h"

#include <QSqlError>

#include <map>

namespace StockTakePosting {

namespace {

// The item id of a line; nothing for a line that names no item (an imported line).
std::optional<qint64> itemId(const QString& text) {
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// What a sheet's lines do to the stock: per item, the sum of its counted quantities minus the
// book stock on its last line. An item counted in two places (5 on the shelf, 3 in the
// store-room) thus ends at 8 when nothing was sold since it was read. A line that was never
// read from the database (imported from a file: it has no read time) carries no book stock to
// move from: when it is the item's last line, the base is the item's stock as read inside the
// posting, so the item ends at its count.
class StockMoves {
public:
    void add(const std::optional<qint64>& item, Money counted, Money book, bool readAtEntry) {
        if (!item)
            return;
        Move& m = m_items[*item];
        m.counted += counted;
        m.lastBook = book;
        m.bookRead = readAtEntry;
    }
    // Each item once, in the order of its id, so that tills posting at the same time wait for
    // one another instead of locking each other in a deadlock.
    void post(const Database& db) const {
        for (const auto& [id, m] : m_items) {
            const Money base = m.bookRead ? m.lastBook : currentStock(db, id);
            const Money delta = m.counted - base;
            if (delta.isZero())
                continue;
            db.exec(QStringLiteral(
                        "UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG = COALESCE(KU_CUN_SHU_LIANG, 0) + ? "
                        "WHERE ID = ?"),
                    {moneyValue(delta), id});
        }
    }

private:
    struct Move {
        Money counted, lastBook;
        bool bookRead = true;
    };
    static Money currentStock(const Database& db, qint64 id) {
        return toMoney(
            db.scalar(QStringLiteral("SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = ?"), {id}));
    }
    std::map<qint64, Move> m_items;
};

// "COLUMN = ?" for a value, "COLUMN IS NULL" for none.
void condition(QString& where, QVariantList& values, const char* column, const QVariant& value) {
    where += QStringLiteral(" AND ") + QLatin1String(column);
    if (value.isNull() || !value.isValid()) {
        where += QStringLiteral(" IS NULL");
    } else {
        where += QStringLiteral(" = ?");
        values << value;
    }
}

void insertLines(const Database& db, const QVector<StockCountLine>& lines, qint64 number, const Header& h) {
    // One statement prepared once for every line: a count may hold thousands.
    QSqlQuery q = db.query();
    if (!q.prepare(
            QStringLiteral("INSERT INTO PAN_DIAN_BIAO (ID, DAN_HAO, ID1, TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, "
                           "LEI_BIE, HUO_HAO, PIN_PAI, YAN_SE, CHI_MA, CHAN_DI, CAI_ZHI, KU_CUN_SHU_LIANG, "
                           "PAN_DIAN_SHU_LIANG, KU_CUN_CHA_E, LING_SHOU_JIA, JIN_E, CAO_ZUO_YUAN, BEI_ZHU, "
                           "RI_QI, SHI_JIAN, KU_CUN_GENG_XIN) VALUES (GEN_ID(S_PAN_DIAN_BIAO_ID, 1), ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        throw DbError(q.lastError().text(), q.lastError());
    for (const StockCountLine& l : lines) {
        const std::optional<qint64> item = itemId(l.ID1);
        const QVariantList values{number,
                                  item ? QVariant(*item) : QVariant(),
                                  l.TIAO_MA,
                                  l.PIN_MING,
                                  l.DAN_WEI,
                                  l.GUI_GE,
                                  l.LEI_BIE,
                                  l.HUO_HAO,
                                  l.PIN_PAI,
                                  l.YAN_SE,
                                  l.CHI_MA,
                                  l.CHAN_DI,
                                  l.CAI_ZHI,
                                  moneyValue(l.KU_CUN_SHU_LIANG),
                                  moneyValue(l.PAN_DIAN_SHU_LIANG),
                                  moneyValue(l.KU_CUN_CHA_E),
                                  moneyValue(l.LING_SHOU_JIA),
                                  moneyValue(l.JIN_E),
                                  h.operatorCode,
                                  l.BEI_ZHU,
                                  h.date,
                                  l.SHI_JIAN.isValid() ? QVariant(l.SHI_JIAN) : QVariant(),
                                  h.updateStock ? 1 : 0};
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec() || q.lastError().isValid())
            throw DbError(q.lastError().text(), q.lastError());
    }
}

}  // namespace

qint64 Save_Sheet(Database& db, const QVector<StockCountLine>& lines, const Header& h) {
    if (lines.isEmpty())
        return 0;
    const qint64 number = db.Next_Generator_Id(QStringLiteral("PAN_DIAN_DAN_HAO"));
    StockMoves moves;
    for (const StockCountLine& l : lines)
        moves.add(itemId(l.ID1), l.PAN_DIAN_SHU_LIANG, l.KU_CUN_SHU_LIANG, l.SHI_JIAN.isValid());
    runPosting(db, [&] {
        if (h.updateStock)
            moves.post(db);
        insertLines(db, lines, number, h);
    });
    return number;
}

ApplyResult Apply_Sheet(Database& db, const QVariant& number) {
    return runPosting(db, [&] {
        const auto rows = db.rows(
            QStringLiteral("SELECT ID1, PAN_DIAN_SHU_LIANG, KU_CUN_SHU_LIANG, KU_CUN_GENG_XIN, SHI_JIAN "
                           "FROM PAN_DIAN_BIAO WHERE DAN_HAO = ? ORDER BY ID"),
            {number}, 5);
        if (rows.isEmpty())
            return ApplyResult::NoLines;
        StockMoves moves;
        for (const QVariantList& r : rows) {
            if (!r[3].isNull() && r[3].toInt() == 1)
                return ApplyResult::AlreadyApplied;
            moves.add(r[0].isNull() ? std::nullopt : std::optional<qint64>(r[0].toLongLong()), toMoney(r[1]),
                      toMoney(r[2]), !r[4].isNull());
        }
        // Marked first: a second till applying the same sheet meanwhile waits here, then
        // conflicts, and its retry finds the sheet marked.
        db.exec(QStringLiteral("UPDATE PAN_DIAN_BIAO SET KU_CUN_GENG_XIN = 1 WHERE DAN_HAO = ?"), {number});
        moves.post(db);
        return ApplyResult::Applied;
    });
}

int Delete_Sheet(Database& db, const SheetKey& key) {
    return runPosting(db, [&] {
        QString where = QStringLiteral("1 = 1");
        QVariantList values;
        condition(where, values, "DAN_HAO", key.number);
        condition(where, values, "CAO_ZUO_YUAN", key.operatorCode);
        condition(where, values, "RI_QI", key.date);
        return db.exec(QStringLiteral("DELETE FROM PAN_DIAN_BIAO WHERE ") + where, values).numRowsAffected();
    });
}

}  // namespace StockTakePosting
