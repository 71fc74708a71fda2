/*
 * Supplies the receipt numbers for browsing a day's sales and a cursor that steps through them.
 * The queries pick the numbers by day, shop and till, with the till of the last receipt read from
 * the station's own ini file. The cursor takes over a list through open() and keeps a row plus two
 * end marks, which decide whether a step moves, stops at an edge or wraps around.
 */
#include "pos_devices/stored/ReprintList.h"

#include "core/base/IniFile.h"

QVector<qint64> Day_Receipt_Numbers(const Database& db, const QDate& day, const QString& shop,
                                    const QString& till) {
    QVector<qint64> numbers;
    const QVariantList rows = db.column(
        QStringLiteral("SELECT LIU_SHUI_HAO FROM XIAO_SHOU_BIAO WHERE RI_QI=? AND GONG_SI_MING_CHENG=? "
                       "AND SHOU_YIN_TAI=? GROUP BY LIU_SHUI_HAO ORDER BY LIU_SHUI_HAO"),
        {day, shop.trimmed(), till.trimmed()});
    for (const QVariant& n : rows)
        numbers << n.toLongLong();
    return numbers;
}

QString Station_Till_Id(const StationPaths& paths) {
    return IniFile(paths.path(QStringLiteral("Privates\\cashier_id.ini")))
        .readString(QStringLiteral("Cashier"), QStringLiteral("ID"));
}

QString Last_Receipt_Number(const Database& db, const StationPaths& paths, const QDate& day,
                            const QString& shop, const QString& cashier) {
    const QVariant highest =
        db.scalar(QStringLiteral("SELECT MAX(LIU_SHUI_HAO) FROM XIAO_SHOU_BIAO WHERE RI_QI=? AND "
                                 "GONG_SI_MING_CHENG=? AND SHOU_YIN_TAI=? AND SHOU_YIN_YUAN=?"),
                  {day, shop.trimmed(), Station_Till_Id(paths).trimmed(), cashier.trimmed()});
    // MAX over no matching rows yields NULL, not an empty result, so this test is what leads to
    // the number kept in the ini file.
    if (!highest.isNull())
        return QString::number(highest.toLongLong());
    return IniFile(paths.path(QStringLiteral("receipts\\last_receipt_id.ini")))
        .readString(QStringLiteral("receipt"), QStringLiteral("id"), QStringLiteral("0"));
}

void ReceiptListCursor::open(QVector<qint64> numbers) {
    m_numbers = std::move(numbers);
    m_row = 0;
    m_bof = true;
    m_eof = m_numbers.isEmpty();
}

// Finding the row the cursor is already on keeps its marks: after open(), locating the first
// number leaves the beginning mark set, and the next up() wraps to the last row.
bool ReceiptListCursor::locate(qint64 number) {
    const qsizetype row = m_numbers.indexOf(number);
    if (row < 0)
        return false;
    moveTo(row);
    return true;
}

void ReceiptListCursor::first() {
    m_row = 0;
    m_bof = true;
    m_eof = m_numbers.isEmpty();
}

void ReceiptListCursor::last() {
    m_row = qMax<qsizetype>(0, m_numbers.size() - 1);
    m_bof = m_numbers.isEmpty();
    m_eof = true;
}

// Wrapping takes two steps: from row 1 of three, up() moves to row 0, the next call only sets the
// mark, and the one after goes to row 2. An empty list has both marks set, so it never reaches
// moveTo().
void ReceiptListCursor::up() {
    if (m_bof) {
        last();
    } else if (m_row == 0) {
        m_bof = true;
    } else {
        moveTo(m_row - 1);
    }
}

void ReceiptListCursor::down() {
    if (m_eof) {
        first();
    } else if (m_row + 1 >= m_numbers.size()) {
        m_eof = true;
    } else {
        moveTo(m_row + 1);
    }
}

void ReceiptListCursor::moveTo(qsizetype row) {
    // Staying on the current row keeps the marks.
    if (row == m_row)
        return;
    m_row = row;
    m_bof = false;
    m_eof = false;
}
