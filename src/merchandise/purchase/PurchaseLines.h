#pragma once

#include "core/base/Money.h"
#include "merchandise/entry/LineTable.h"
#include "sales/engine/ItemCatalog.h"

#include <QString>
#include <QVector>

#include <optional>

// One line of a purchase or return document as it is entered: the item's texts, its retail,
// member and purchase price, the quantity (negative on a return) and the amount.
struct PurchaseLine {
    QString ID1;  // the item's SHANG_PIN_BIAO.ID
    QString TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, LEI_BIE, HUO_HAO, PIN_PAI, YAN_SE, CHI_MA, CHAN_DI, CAI_ZHI;
    Money LING_SHOU_JIA, HUI_YUAN_JIA, JIN_JIA;
    Money SHU_LIANG, JIN_E;
    QString BEI_ZHU;
};

// The line table of the purchase window (MemDataset_Orders) and the grid's model. It keeps the
// document's rules: every quantity carries the sign of the document type, reading an item again
// adds to its line under accumulation, the amount is quantity x purchase price. Every change
// of lines is followed by `changed` (the totals and the customer display listen).
class PurchaseLines : public LineTable {
    Q_OBJECT
public:
    enum class Mode { Purchase = 0, Return = 1 };
    // The grid's columns, in order.
    enum Column {
        No,
        Barcode,
        Name,
        Unit,
        Spec,
        Category,
        Retail,
        Member,
        Cost,
        Quantity,
        Amount,
        ColumnCount
    };

    explicit PurchaseLines(QObject* parent = nullptr);

    Mode mode() const { return m_mode; }
    // Switches the document type: every line gets the sign of the new type, its amount the
    // unrounded product.
    void setMode(Mode mode);

    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const PurchaseLine& at(int row) const { return m_lines.at(row); }
    const QVector<PurchaseLine>& lines() const { return m_lines; }

    // The line an item goes to: with accumulation the current line when it holds the item,
    // else the first line that does; -1 for a new line (also without accumulation).
    int lineFor(const QString& itemId, bool accumulate) const;

    // Reads an item into the document: `quantity`'s absolute value is added on a purchase and
    // taken off on a return, on the item's line (accumulation) or a new one. The line takes
    // the item's texts and current prices again (the member price is the retail price when
    // the item's is 0); the amount is rounded to cents. The line becomes current; its row.
    int addItem(const ItemRow& item, Money quantity, bool accumulate);
    // A line of a saved document read back: as addItem, but the texts and the purchase price
    // come from the stored line, the retail and member price from the item as it is now.
    int addStoredLine(const PurchaseLine& stored, Money retail, Money member, bool accumulate);

    // Quantity + delta (any document type); the amount is the unrounded product. The new
    // quantity, or nothing when there is no such row.
    std::optional<Money> step(int row, int delta);
    void setRetailPrice(int row, Money price);
    void setMemberPrice(int row, Money price);
    // The line editor's values, stored as confirmed.
    void applyEdit(int row, Money quantity, Money price, Money amount);
    void remove(int row);
    void clear();

    Money totalQuantity() const;
    Money totalAmount() const;

    // The member price a line takes from an item: the retail price when the item's is 0.
    static Money Member_Price(Money retail, Money member);

protected:
    int lineCount() const override { return count(); }
    QString cellText(int row, int column) const override;
    QString title(int column) const override;
    int alignment(int column) const override;

private:
    int place(const QString& itemId, bool accumulate, Money quantity, PurchaseLine** line);

    QVector<PurchaseLine> m_lines;
    Mode m_mode = Mode::Purchase;
};
