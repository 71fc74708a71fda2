#pragma once

#include "checkout/dialogs/logic/SaleLineDocument.h"
#include "core/base/Money.h"
#include "sales/engine/LineCommands.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the line editor shows of the line it edits.
struct LineEditStart {
    Money quantity, price, amount, rate, discount;  // the five inputs
    Money listPrice;                                // YUAN_JIA (JIN_JIA on a purchase line)
    QString itemId;                                 // ID1: -1 or less locks all but quantity and
                                                    // salesman, -2 the quantity too
    QString salesman;                               // XIAO_SHOU_YUAN
    QStringList salesmen;                           // the codes the salesman box offers
    bool purchase = false;                          // a purchase line: purchase price, no salesman
};

// The inputs of a sales window's edit request (item id and purchase mark left as they are).
void Take_Request(LineEditStart& start, const LineEditRequest& request);

// What the editor writes back: the five inputs' values and the salesman box's text.
struct LineEditValues {
    Money quantity, price, amount, rate, discount;
    QString salesman;
};

// The line the editor works on: the sale's current line, and later the return, exchange,
// held-order and purchase lines.
class LineEditTarget {
public:
    virtual ~LineEditTarget() = default;
    // The line as the editor starts; nothing when the document has no current line.
    virtual std::optional<LineEditStart> start() = 0;
    // Writes the line; false when the document's checks refused it.
    virtual bool apply(const LineEditValues& values) = 0;
};

// The editor's result on a sale line: the stock figure moves by the change of quantity; the
// five values as typed, the gross as discount + net; cost, commission, profit, taxes, and
// points as every other command gives them (the member's factor too); the salesman.
// Quantity, price, amount and discount left as the editor showed them (to the cent) leave the
// line's money exactly as it was.
void Apply_Line_Edit(SaleLine& line, const LineEditValues& values, const LineRecompute& rc);

// A line of a sale-line document.
class SaleLineEditTarget : public LineEditTarget {
public:
    SaleLineEditTarget(SaleLineDocument& document, int row) : m_document(document), m_row(row) {}

    std::optional<LineEditStart> start() override;
    bool apply(const LineEditValues& values) override;

private:
    SaleLineDocument& m_document;
    int m_row;
};
