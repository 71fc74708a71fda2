#pragma once

#include <QString>
#include <QStringList>

#include <optional>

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
};

// The six parts of a label, in the order the test shows them.
struct LabelParts {
    QString identification;
    QString itemCode;
    QString value;
    QString integerPart;
    QString decimalPart;
    QString random;
};

// What is wrong with the layout before a label is asked for; empty when it can be tested.
QString Layout_Problem(const Layout& layout);
// The input box's prompt: how many characters, beginning with what.
QString Label_Prompt(const Layout& layout);

struct Answer {
    enum class Kind { Nothing, Problem, Parts } kind = Kind::Nothing;
    QString message;  // the problem, or the six lines of the parts
};
// The typed label checked and split: spaces are dropped; a longer label is read from its start.
Answer Read_Label(const Layout& layout, const QString& typed);

// The split of a label by the sale's weighed-barcode layout; nothing until that layout is
// available to this subsystem (see ScaleBarcodeTest.cpp).
std::optional<LabelParts> Split_Label(const Layout& layout, const QString& label);

}  // namespace ScaleBarcodeTest
