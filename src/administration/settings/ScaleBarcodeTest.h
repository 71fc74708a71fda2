#pragma once

#include "sales/engine/ScaleLabel.h"

#include <QString>

// The barcode-scale test of the settings window: checks the layout on screen, asks for a
// label and shows how the layout splits it.
namespace ScaleBarcodeTest {

struct Layout {
    QString identification;  // the leading flag characters, trimmed
    int itemDigits = 0;
    int valueDigits = 0;  // amount or weight
    int integerDigits = 0;
    int decimalDigits = 0;
    int randomDigits = 0;

    // From the texts on screen; a count that is no whole number is 0.
    static Layout fromTexts(const QString& identification, const QString& item, const QString& value,
                            const QString& integer, const QString& decimal, const QString& random);
    int labelLength() const;
    // The sale's weighed-barcode layout with these counts, switched on.
    ScaleLayout scaleLayout() const;
};

// What is wrong with the layout before a label is asked for; empty when it can be tested.
QString Layout_Problem(const Layout& layout);
// The input box's prompt: how many characters, beginning with what.
QString Label_Prompt(const Layout& layout);

struct Answer {
    enum class Kind { Nothing, Problem, Parts } kind = Kind::Nothing;
    QString message;  // the problem, or the six lines of the parts
};
// The typed label checked and split by the sale's weighed-barcode split, so the test shows
// what a scan at the till reads: spaces are dropped; a longer label is read from its start.
Answer Read_Label(const Layout& layout, const QString& typed);

}  // namespace ScaleBarcodeTest
