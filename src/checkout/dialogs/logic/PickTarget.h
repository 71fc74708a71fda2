#pragma once

#include <QVariantMap>

// The list a picker fills: the document that opened the item picker (sale, return and exchange
// lines, and later purchase, stock-taking and label documents and the item form). The picker
// hands over one full SHANG_PIN_BIAO row at a time (columns by name).
class PickTarget {
public:
    virtual ~PickTarget() = default;
    // Takes one picked item; false when it was refused (the document has said why).
    virtual bool addPickedItem(const QVariantMap& item) = 0;
    // The picking is over: the opener's entry box is emptied and takes the focus.
    virtual void finishPicking() = 0;
    // Several rows may be picked at once (the label list takes one).
    virtual bool takesSeveral() const { return true; }
    // The picker closes after every item, also in a multiple selection (label list, item form).
    virtual bool closesAfterEach() const { return false; }
    // The search compares the barcode exactly instead of looking for the text in every column.
    virtual bool searchesBarcodeOnly() const { return false; }
};
