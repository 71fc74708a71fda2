#pragma once

#include "core/base/StationPaths.h"
#include "core/db/Database.h"

#include <QDate>
#include <QString>
#include <QVector>

// The receipt numbers of one day, shop and till, ascending: the receipts the reprint window
// browses, of every cashier. Shop and till compare trimmed.
QVector<qint64> Day_Receipt_Numbers(const Database& db, const QDate& day, const QString& shop,
                                    const QString& till);

// The station's till number: Privates\cashier_id.ini [Cashier] ID, empty when missing.
QString Station_Till_Id(const StationPaths& paths);

// The number the reprint window shows with the last receipt of checkout: the highest receipt
// number of this day, shop, till and cashier; without one, receipts\last_receipt_id.ini
// [receipt] id ("0" when missing).
QString Last_Receipt_Number(const Database& db, const StationPaths& paths, const QDate& day,
                            const QString& shop, const QString& cashier);

// A cursor over the listed receipt numbers that keeps a list's beginning and end marks: a
// move before the first row sets the beginning mark, past the last row the end mark; opening
// and First set the beginning mark, Last the end mark; moving to another row clears both.
class ReceiptListCursor {
public:
    void open(QVector<qint64> numbers);
    bool isEmpty() const { return m_numbers.isEmpty(); }
    // The number of the current row; 0 when the list is empty.
    qint64 current() const { return isEmpty() ? 0 : m_numbers.at(m_row); }

    // Moves to the row of that number; false (and no move) when no row has it.
    bool locate(qint64 number);
    void first();
    void last();
    // The previous row; when the beginning mark is set, the last row.
    void up();
    // The next row; when the end mark is set, the first row.
    void down();

private:
    void moveTo(qsizetype row);

    QVector<qint64> m_numbers;
    qsizetype m_row = 0;
    bool m_bof = true;
    bool m_eof = true;
};
