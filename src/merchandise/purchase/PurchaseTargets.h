#pragma once

#include "checkout/dialogs/logic/LineEditTarget.h"
#include "checkout/dialogs/logic/PickTarget.h"
#include "merchandise/purchase/PurchaseLines.h"

#include <QVariantMap>

#include <functional>

// The item of a picked SHANG_PIN_BIAO row (columns by name), as the purchase lines read it.
ItemRow Item_From_Picked_Row(const QVariantMap& row);

// The purchase lines as the item picker's target ("memdataset_orders"): each picked item is
// read in as one unit (minus one on a return) without asking, by the lines' accumulation rule.
class PurchasePickTarget : public PickTarget {
public:
    PurchasePickTarget(PurchaseLines& lines, std::function<bool()> accumulate, std::function<void()> finished)
        : m_lines(lines), m_accumulate(std::move(accumulate)), m_finished(std::move(finished)) {}

    bool addPickedItem(const QVariantMap& item) override;
    void finishPicking() override {
        if (m_finished)
            m_finished();
    }

private:
    PurchaseLines& m_lines;
    std::function<bool()> m_accumulate;
    std::function<void()> m_finished;
};

// The current purchase line in the line editor: quantity, purchase price ("进价(&P)") and
// amount; OK stores the three values as confirmed.
class PurchaseLineEditTarget : public LineEditTarget {
public:
    PurchaseLineEditTarget(PurchaseLines& lines, int row) : m_lines(lines), m_row(row) {}

    std::optional<LineEditStart> start() override;
    bool apply(const LineEditValues& values) override;

private:
    PurchaseLines& m_lines;
    int m_row;
};
