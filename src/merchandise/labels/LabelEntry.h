#pragma once

#include "merchandise/labels/LabelList.h"

// The inputs of the label edit page as typed.
struct LabelEntryInput {
    QString barcode;
    QString name;
    QString price;
    QString quantity;
    bool addMode = true;  // the quantity input is shown only when adding
};

// What saving the edit page does: a message and the input to fix, or the row to post
// (quantity times when adding).
struct LabelEntryCheck {
    enum class Input { None, Barcode, Name, Price, Quantity };
    Input focus = Input::None;
    QString message;
    LabelRow row;
    int quantity = 1;
    bool ok() const { return focus == Input::None; }
};

// Checks the edit page's inputs in the order a cashier fixes them; texts are trimmed first.
LabelEntryCheck Check_Label_Entry(const LabelEntryInput& input);
// Saves the checked entry: appends quantity rows when adding, replaces row `current` when
// editing. Returns the position of the last row written.
int Apply_Label_Entry(LabelList& list, const LabelEntryCheck& check, bool addMode, int current);
