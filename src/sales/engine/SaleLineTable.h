#pragma once

#include "sales/engine/LineChecks.h"
#include "sales/engine/SaleLine.h"

#include <QObject>
#include <QVector>

#include <functional>

// The in-memory line table of one grid (MemDataset_Sales, and with another check the return,
// exchange and held-order tables): a vector of lines with a current line. Every post (append
// or replace) runs the table's check first and cuts texts to 255 bytes; a refused line is not
// stored - a new line is dropped, a changed line keeps its previous values. After every post
// and every removal `posted` follows, refused or not (the totals recompute of the grid).
//
// Signals for views: rowInserted, rowChanged, rowRemoved, reset and currentChanged.
class SaleLineTable : public QObject {
    Q_OBJECT
public:
    using Check = std::function<LineCheck(const SaleLine&)>;

    explicit SaleLineTable(QObject* parent = nullptr) : QObject(parent) {}

    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const SaleLine& at(int row) const { return m_lines.at(row); }
    const QVector<SaleLine>& lines() const { return m_lines; }

    // The current line: -1 on an empty table.
    int current() const { return m_current; }
    void setCurrent(int row);

    void setCheck(Check check) { m_check = std::move(check); }

    // Appends a line and makes it current; false when the check refused it.
    bool append(SaleLine line);
    // Stores a changed line in place; false when the check refused it (the row keeps its values).
    bool replace(int row, SaleLine line);
    // Stores a line changed only in a text that no check reads (the member's card, the
    // salesman, a date, a note) without the check: such a change cannot make a line fail, and a
    // line stored before (recalled with its held prices) must not lose it to a check of its
    // prices.
    void rewrite(int row, SaleLine line);
    void remove(int row);
    void clear();

    // Posts made while a batch is open send one `posted` when the outermost batch ends
    // (loops that change many lines recompute the totals once).
    class Batch {
    public:
        explicit Batch(SaleLineTable& table) : m_table(table) { ++m_table.m_batch; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SaleLineTable& m_table;
    };

signals:
    void rowInserted(int row);
    void rowChanged(int row);
    void rowRemoved(int row);
    void reset();
    void currentChanged(int row);
    // A line refused by the check, with the check's result (the line as it was to be posted).
    void refused(const LineCheck& check, const SaleLine& line);
    void posted();

private:
    bool passes(const SaleLine& line);
    void afterPost();

    QVector<SaleLine> m_lines;
    int m_current = -1;
    Check m_check;
    int m_batch = 0;
    bool m_postPending = false;
};
