#pragma once

#include "checkout/dialogs/logic/PickTarget.h"
#include "core/base/Money.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

// The merchandise documents that the item picker hands picked items to, besides the sale's
// lines and the purchase lines (PurchasePickTarget): the item page, the label window's inputs
// and the stock count's lines. Each receiving window implements its small interface below and
// opens the picker with the matching PickTarget; the values it receives are computed here.

// The item page's inputs as a picked item fills them: texts, numbers in the money format.
struct PickedItemTexts {
    QString TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, LEI_BIE, GONG_YING_SHANG, PIN_PAI;
    QString JIN_JIA, LING_SHOU_JIA, HUI_YUAN_JIA, KU_CUN_SHU_LIANG, TI_CHENG, JI_FEN, KU_CUN_XIA_XIAN;
    QString SHUI_LV1, SHUI_LV2, SHUI_LV3;  // tax names

    static PickedItemTexts fromRow(const QVariantMap& item);
};

class ItemPageInputs {
public:
    virtual ~ItemPageInputs() = default;
    // Copies the item into the page's inputs; the page's mode does not change.
    virtual void fillPickedItem(const PickedItemTexts& item) = 0;
};

// The item page: one item, found by its exact barcode, copied into the inputs.
class ItemPagePickTarget : public PickTarget {
public:
    explicit ItemPagePickTarget(ItemPageInputs& page) : m_page(page) {}
    bool addPickedItem(const QVariantMap& item) override;
    void finishPicking() override {}
    bool takesSeveral() const override { return false; }
    bool closesAfterEach() const override { return true; }
    bool searchesBarcodeOnly() const override { return true; }

private:
    ItemPageInputs& m_page;
};

// The label window's inputs: barcode, name and retail price in the money format.
struct PickedLabelTexts {
    QString TIAO_MA, PIN_MING, LING_SHOU_JIA;
    static PickedLabelTexts fromRow(const QVariantMap& item);
};

class LabelInputs {
public:
    virtual ~LabelInputs() = default;
    virtual void fillPickedLabel(const PickedLabelTexts& label) = 0;
    // The picking is over: the print quantity is emptied and focused, the incremental list hidden.
    virtual void finishLabelPicking() = 0;
};

class LabelPickTarget : public PickTarget {
public:
    explicit LabelPickTarget(LabelInputs& inputs) : m_inputs(inputs) {}
    bool addPickedItem(const QVariantMap& item) override;
    void finishPicking() override { m_inputs.finishLabelPicking(); }
    bool takesSeveral() const override { return false; }
    bool closesAfterEach() const override { return true; }

private:
    LabelInputs& m_inputs;
};

// A line of the stock count (MemDataset_Stocks) as the picker writes it.
struct StockLine {
    QString ID1;
    QString TIAO_MA, PIN_MING, LEI_BIE, DAN_WEI, GUI_GE, HUO_HAO, PIN_PAI, YAN_SE, CHI_MA, CHAN_DI, CAI_ZHI;
    Money LING_SHOU_JIA, KU_CUN_SHU_LIANG, PAN_DIAN_SHU_LIANG, KU_CUN_CHA_E, JIN_E;
    QDateTime SHI_JIAN;
    QString BEI_ZHU;
};

// The stock count's lines as the picker finds and writes them.
class StockLines {
public:
    virtual ~StockLines() = default;
    virtual int lineCount() const = 0;
    // The current line, -1 when there is none.
    virtual int currentLine() const = 0;
    virtual StockLine line(int index) const = 0;
    // Writes a line (index -1 appends it) through the count's checks; false when refused.
    virtual bool writeLine(int index, const StockLine& line) = 0;
    // The picking is over: the count's entry box is emptied and takes the focus.
    virtual void clearEntry() = 0;
};

namespace PickedDocuments {

// The line that counts the item again: when the current line holds an item, the current line
// if it is this item, else the first line that is; -1 (a new line) otherwise.
int Line_To_Merge(const StockLines& lines, const QString& itemId);

// The count line for one more counted unit: the book quantity is the item's stock now, the
// difference counted − book, the amount counted × retail price to two decimals; a new line
// takes `now` as its time.
StockLine Stock_Line(const QVariantMap& item, const StockLine* merged, const QDateTime& now);

}  // namespace PickedDocuments

// A counted item is counted on its line, whatever the till's accumulate option says.
class StockLinesPickTarget : public PickTarget {
public:
    explicit StockLinesPickTarget(StockLines& lines) : m_lines(lines) {}
    bool addPickedItem(const QVariantMap& item) override;
    void finishPicking() override { m_lines.clearEntry(); }

private:
    StockLines& m_lines;
};
