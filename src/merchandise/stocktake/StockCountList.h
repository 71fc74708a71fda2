#pragma once

#include "checkout/dialogs/logic/PickedDocuments.h"
#include "core/base/Dataset.h"
#include "core/base/Money.h"
#include "merchandise/entry/LineTable.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

struct ItemRow;

// One counted item (the line the item picker writes, too): the item's texts and retail price,
// its book stock when it was last read, the counted quantity, their difference (counted - book)
// and the counted amount, the note and the time the line was first read (empty when imported).
using StockCountLine = StockLine;

// The count list of the stock-taking window (MemDataset_Stocks): the grid's model and, through
// Dataset, what the CSV export writes and the import appends to (the table's twenty fields in
// their order, ID never filled). Every change keeps difference = counted - book and is
// followed by `changed` (the totals and the status line listen).
class StockCountList : public LineTable, public Dataset {
    Q_OBJECT
public:
    // The grid's columns, in the field order of the table.
    enum Column {
        No,
        ItemId,
        Barcode,
        Name,
        Unit,
        Spec,
        Category,
        Counted,
        Book,
        Difference,
        Note,
        ColumnCount
    };

    // The longest note the sheet's BEI_ZHU column holds.
    static constexpr int Note_Length = 250;

    explicit StockCountList(QObject* parent = nullptr);

    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const StockCountLine& at(int row) const { return m_lines.at(row); }
    const QVector<StockCountLine>& lines() const { return m_lines; }

    // The line an item is counted on: with accumulation and a current line that holds an item,
    // the current line when it holds this item, else the first line that does; -1 for a new line.
    int lineFor(const QString& itemId, bool accumulate) const;

    // Counts one more of the item, on its line (accumulation) or a new one. The line takes the
    // item's texts, retail price and book stock again and loses its note; a new line takes
    // `now` as its time. The line becomes current; its row.
    int countItem(const ItemRow& item, bool accumulate, const QDateTime& now = QDateTime::currentDateTime());
    // Writes a whole line (row -1 appends it) and makes it current; its row.
    int writeLine(int row, const StockCountLine& line);

    // Appends lines as they are (an import); the caller reprices them.
    void appendLines(QVector<StockCountLine> lines);
    // Hands every line over, leaving the list empty.
    QVector<StockCountLine> takeLines();

    // Counted quantity + delta; the new quantity, or nothing when there is no such row.
    std::optional<Money> step(int row, int delta);
    void setCounted(int row, Money counted);
    // The note, cut to what the sheet's column holds.
    void setNote(int row, const QString& note);
    void remove(int row);
    void clear();
    // The first line whose barcode is exactly the text; -1 when none.
    int findBarcode(const QString& barcode) const;

    // After an import: every line's difference from its quantities, its retail price from
    // `retailPrice(ID1)` and its amount counted x price.
    void reprice(const std::function<Money(const QString& itemId)>& retailPrice);

    struct Totals {
        Money counted, book, difference;
    };
    Totals totals() const;

    // The amount of a counted quantity at a retail price, to cents.
    static Money Line_Amount(Money counted, Money price);

    // Dataset
    int fieldCount() const override;
    FieldDef field(int index) const override;
    int rowCount() const override { return count(); }
    QVariant value(int row, int field) const override;
    QString appendRow(const QVector<QVariant>& values) override;
    void reserveRows(int rows) override;

    // The grid's rows (Dataset's rowCount above is the same number).
    int rowCount(const QModelIndex& parent) const override { return LineTable::rowCount(parent); }

protected:
    int lineCount() const override { return count(); }
    QString cellText(int row, int column) const override;
    QString title(int column) const override;
    int alignment(int column) const override;

private:
    void recount(StockCountLine& line);

    QVector<StockCountLine> m_lines;
};
