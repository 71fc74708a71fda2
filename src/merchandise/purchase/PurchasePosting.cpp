/*
 * Saves, reads back and deletes the document rows in JIN_HUO_BIAO and keeps the item stock in
 * SHANG_PIN_BIAO in step with them. Post_Document sums the lines per item, then within one posting
 * settles the supplier name, updates the items and inserts a row per line, flagged with whether
 * its stock was moved. The two deletes read their rows under lock, let giveBack subtract the
 * flagged quantities and then remove the rows. Saves and deletes both update items in ascending id
 * order, which keeps stations from locking the same items in opposite orders.
 */
#include "merchandise/purchase/PurchasePosting.h"

#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/db/Transaction.h"
#include "core/lists/RegisterStore.h"

#include <QSet>

#include <map>
#include <optional>

namespace PurchasePosting {

namespace {

QVariant money(Money m) {
    return QVariant::fromValue(m);
}

// The item update of a save: the stock moved and the ticked prices written, by one statement
// prepared once (nothing when nothing is ticked).
class ItemUpdate {
public:
    ItemUpdate(const Database& db, const Header& h) : m_h(h) {
        // The order of these parts fixes the order of the placeholders, and run() must append its
        // values in the same order. With stock and cost ticked, the values are quantity, purchase
        // price and item id.
        QStringList sets;
        if (h.updateStock)
            sets << QStringLiteral("KU_CUN_SHU_LIANG = COALESCE(KU_CUN_SHU_LIANG, 0) + ?");
        if (h.updateCost)
            sets << QStringLiteral("JIN_JIA = ?");
        if (h.updateRetail)
            sets << QStringLiteral("LING_SHOU_JIA = ?");
        if (h.updateMember)
            sets << QStringLiteral("HUI_YUAN_JIA = ?");
        // With nothing ticked the statement stays empty, because an UPDATE without a SET part is
        // not valid SQL.
        if (!sets.isEmpty())
            m_statement.emplace(db, QStringLiteral("UPDATE SHANG_PIN_BIAO SET ") +
                                        sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ID = ?"));
    }
    // The item's stock by `quantity` and the ticked prices of `line`; true when the item was
    // there to change.
    bool run(qint64 itemId, Money quantity, const PurchaseLine& line) {
        if (!m_statement)
            return false;
        QVariantList values;
        if (m_h.updateStock)
            values << money(quantity);
        if (m_h.updateCost)
            values << money(line.JIN_JIA);
        if (m_h.updateRetail)
            values << money(line.LING_SHOU_JIA);
        if (m_h.updateMember)
            values << money(line.HUI_YUAN_JIA);
        values << itemId;
        // No row changed means that no item has this id; Post_Document then flags the item's lines
        // as not moved.
        return m_statement->run(values) > 0;
    }

private:
    // A reference to the caller's header, which has to outlive this object.
    const Header& m_h;
    std::optional<Statement> m_statement;
};

void registerSupplier(const Database& db, const QString& name) {
    // The stored name is trimmed and upper-cased but the given one only upper-cased, so callers
    // pass it trimmed. A stored " Acme " then matches a typed "ACME" and no second supplier is
    // added.
    if (name.isEmpty() ||
        db.scalar(QStringLiteral("SELECT FIRST 1 1 FROM GONG_YING_SHANG_BIAO WHERE UPPER(TRIM(MING_CHENG)) = "
                                 "UPPER(?)"),
                  {name})
            .isValid())
        return;
    db.exec(QStringLiteral("INSERT INTO GONG_YING_SHANG_BIAO (ID, SHI_JIAN, MING_CHENG) VALUES (?, ?, ?)"),
            {db.Next_Generator_Id(QStringLiteral("GONG_YING_SHANG_BIAO")), db.Server_Now(), name});
}

// Gives back what the stored rows (ID1, SHU_LIANG, KU_CUN_GENG_XIN) added to their items' stock,
// for the rows whose save moved the stock; each item once, in the order of its id.
void giveBack(const Database& db, const QList<QVariantList>& rows) {
    // Summing per id gives one update per item, and the map's ascending order matches the one used
    // when saving.
    std::map<qint64, Money> items;
    for (const QVariantList& r : rows) {
        // A flag of 0 leaves the row out. Rows of 3 flagged 1, 2 flagged 0 and 4 with a NULL flag
        // subtract 7; a return row of -3 puts 3 back into stock.
        const bool moved = r[2].isNull() || r[2].toInt() == 1;
        if (moved && !r[0].isNull() && !r[1].isNull())
            items[r[0].toLongLong()] += toMoney(r[1]);
    }
    if (items.empty())
        return;
    Statement update(
        db, QStringLiteral("UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG = COALESCE(KU_CUN_SHU_LIANG, 0) "
                           "- ? WHERE ID = ?"));
    for (const auto& [id, quantity] : items)
        update.run({money(quantity), id});
}

// "COLUMN = ?" for a value, "COLUMN IS NULL" for none.
void condition(QString& where, QVariantList& values, const char* column, const QVariant& value) {
    where += QStringLiteral(" AND ") + QLatin1String(column);
    // In SQL a comparison with NULL by "=" is never true, so a missing value needs IS NULL. It
    // adds no entry to values, which keeps placeholders and values in step.
    if (value.isNull() || !value.isValid()) {
        where += QStringLiteral(" IS NULL");
    } else {
        where += QStringLiteral(" = ?");
        values << value;
    }
}

}  // namespace

qint64 Post_Document(Database& db, const QVector<PurchaseLine>& lines, const Header& h) {
    // Drawn before the posting starts. Generators stand outside transactions, so a save that fails
    // leaves a gap in the numbers.
    const qint64 number = db.Next_Generator_Id(QStringLiteral("PI_CI"));
    // Each item once, in the order of its id: its lines' quantities summed, the prices of its
    // last line (as writing line by line would leave them). Tills that save at the same time
    // then wait for one another instead of locking each other in a deadlock.
    struct ItemChange {
        Money quantity;
        const PurchaseLine* last = nullptr;
    };
    std::map<qint64, ItemChange> items;
    for (const PurchaseLine& line : lines) {
        bool ok = false;
        const qint64 id = line.ID1.toLongLong(&ok);
        // A line without an item id changes no stock or price, but still gets its document row
        // below, with NULL in ID1.
        if (!ok)
            continue;
        ItemChange& change = items[id];
        change.quantity += line.SHU_LIANG;
        // Points into the caller's lines, which stay unchanged during the call. For two lines of
        // one item, 2 at 5.00 and then 3 at 5.50, the stock moves by 5 and a ticked cost becomes
        // 5.50.
        change.last = &line;
    }
    runPosting(db, [&] {
        QString supplier = h.supplier;
        // Only a name taken from a supplier row is looked up again; a typed or empty name is used
        // as it is.
        if (h.supplierRow != 0 && !supplier.isEmpty()) {
            const std::optional<QString> current = RegisterStore::Current_Key(
                db, QStringLiteral("GONG_YING_SHANG_BIAO"), QStringLiteral("MING_CHENG"), h.supplierRow);
            // Checked ahead of the first write, so a refusal has no stock or price change to undo.
            if (!current)
                throw SupplierGone(supplier);
            supplier = current->trimmed();
        }
        const QDateTime now = db.Server_Now();
        // Collects the items whose update found a row; the inserts below derive the stock flag
        // from it.
        QSet<qint64> present;
        ItemUpdate update(db, h);
        for (const auto& [id, change] : items) {
            if (update.run(id, change.quantity, *change.last))
                present.insert(id);
        }
        // The row id comes from the generator inside the SQL, so the values start with the
        // document number and must follow the column list from PI_CI_RI_QI on.
        Statement insert(
            db,
            QStringLiteral("INSERT INTO JIN_HUO_BIAO (ID, PI_CI_RI_QI, ID1, TIAO_MA, PIN_MING, HUO_HAO, "
                           "LEI_BIE, PIN_PAI, DAN_WEI, GUI_GE, YAN_SE, CHI_MA, CHAN_DI, CAI_ZHI, JIN_JIA, "
                           "SHU_LIANG, JIN_E, GONG_YING_SHANG, LEI_XING, RI_QI, JING_SHOU_REN, BEI_ZHU, "
                           "SHI_JIAN, KU_CUN_GENG_XIN) VALUES (GEN_ID(S_JIN_HUO_BIAO_ID, 1), ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const PurchaseLine& line : lines) {
            // Recorded per row so that a later delete gives back only what this save added; with
            // stock unticked or the item gone, the flag is 0.
            const bool moved = h.updateStock && present.contains(line.ID1.toLongLong());
            insert.run({number,
                        line.ID1.isEmpty() ? QVariant() : QVariant(line.ID1.toLongLong()),
                        line.TIAO_MA,
                        line.PIN_MING,
                        line.HUO_HAO,
                        line.LEI_BIE,
                        line.PIN_PAI,
                        line.DAN_WEI,
                        line.GUI_GE,
                        line.YAN_SE,
                        line.CHI_MA,
                        line.CHAN_DI,
                        line.CAI_ZHI,
                        money(line.JIN_JIA),
                        money(line.SHU_LIANG),
                        money(line.JIN_E),
                        supplier,
                        h.type,
                        h.date,
                        h.handler,
                        line.BEI_ZHU,
                        now,
                        moved ? 1 : 0});
        }
        // A name taken from a supplier row is already registered. A typed one is added inside the
        // same posting, so it is not kept if the save fails.
        if (h.supplierRow == 0)
            registerSupplier(db, supplier);
    });
    return number;
}

StoredDocument Read_Document(const Database& db, const QString& number) {
    StoredDocument doc;
    bool ok = false;
    const qint64 n = number.trimmed().toLongLong(&ok);
    // Text that is no whole number returns the empty document without a query.
    if (!ok)
        return doc;
    // The LEFT JOIN keeps lines whose item has been deleted; an inner join would drop them from
    // the document. The 20 matches the number of selected columns.
    const auto rows =
        db.rows(QStringLiteral(
                    "SELECT J.ID1, J.TIAO_MA, J.PIN_MING, J.HUO_HAO, J.LEI_BIE, J.PIN_PAI, J.DAN_WEI, "
                    "J.GUI_GE, J.YAN_SE, J.CHI_MA, J.CHAN_DI, J.CAI_ZHI, J.JIN_JIA, J.SHU_LIANG, J.BEI_ZHU, "
                    "J.GONG_YING_SHANG, J.JING_SHOU_REN, J.RI_QI, S.LING_SHOU_JIA, S.HUI_YUAN_JIA "
                    "FROM JIN_HUO_BIAO J LEFT JOIN SHANG_PIN_BIAO S ON S.ID = J.ID1 "
                    "WHERE J.PI_CI_RI_QI = ? ORDER BY J.ID"),
                {n}, 20);
    for (const QVariantList& r : rows) {
        StoredDocument::Line l;
        // Walks the columns in SELECT order, so a column added or moved there needs the same
        // change in the reads below.
        int c = 0;
        l.line.ID1 = r[c].isNull() ? QString() : r[c].toString();
        ++c;
        for (QString* text : {&l.line.TIAO_MA, &l.line.PIN_MING, &l.line.HUO_HAO, &l.line.LEI_BIE,
                              &l.line.PIN_PAI, &l.line.DAN_WEI, &l.line.GUI_GE, &l.line.YAN_SE,
                              &l.line.CHI_MA, &l.line.CHAN_DI, &l.line.CAI_ZHI})
            *text = r[c++].toString();
        l.line.JIN_JIA = toMoney(r[c++]);
        l.line.SHU_LIANG = toMoney(r[c++]);
        l.line.BEI_ZHU = r[c++].toString();
        doc.supplier = r[c++].toString();
        doc.handler = r[c++].toString();
        doc.date = r[c++].toDate();
        l.retail = toMoney(r[c++]);
        l.member = toMoney(r[c++]);
        doc.lines << l;
    }
    return doc;
}

int Delete_Document(Database& db, const DocumentKey& key) {
    return runPosting(db, [&] {
        // A condition that is always true, so that each added part can begin with AND.
        QString where = QStringLiteral("1 = 1");
        QVariantList values;
        condition(where, values, "PI_CI_RI_QI", key.number);
        condition(where, values, "GONG_YING_SHANG", key.supplier);
        condition(where, values, "LEI_XING", key.type);
        condition(where, values, "JING_SHOU_REN", key.handler);
        condition(where, values, "RI_QI", key.date);
        // Locked, so that a second till deleting the same document waits and then finds nothing.
        const auto rows =
            db.rows(QStringLiteral("SELECT ID1, SHU_LIANG, KU_CUN_GENG_XIN FROM JIN_HUO_BIAO WHERE ") +
                        where + QStringLiteral(" WITH LOCK"),
                    values, 3);
        // Works from the quantities read under lock above. The DELETE then reuses the same where
        // text and values, so both steps address the same document.
        giveBack(db, rows);
        db.exec(QStringLiteral("DELETE FROM JIN_HUO_BIAO WHERE ") + where, values);
        // Zero when no row matched; in that case no stock was changed either.
        return int(rows.size());
    });
}

bool Delete_Line(Database& db, const QVariant& lineId) {
    return runPosting(db, [&] {
        // The lock keeps quantity and flag unchanged until the row is deleted, so the stock given
        // back is that of the row removed.
        const auto rows =
            db.rows(QStringLiteral("SELECT ID1, SHU_LIANG, KU_CUN_GENG_XIN FROM JIN_HUO_BIAO WHERE "
                                   "ID = ? WITH LOCK"),
                    {lineId}, 3);
        if (rows.isEmpty())
            return false;
        giveBack(db, rows);
        db.exec(QStringLiteral("DELETE FROM JIN_HUO_BIAO WHERE ID = ?"), {lineId});
        return true;
    });
}

}  // namespace PurchasePosting
