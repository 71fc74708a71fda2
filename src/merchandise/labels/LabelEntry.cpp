/*
 * Turns the typed text of the label edit page into a row and posts it to a list, in two steps that
 * the caller joins. Check_Label_Entry stops at the first bad input; on success its result holds
 * the finished row and the quantity. Apply_Label_Entry does not look at ok(), so the caller has to
 * hold back a refused check.
 */
#include "merchandise/labels/LabelEntry.h"

#include "core/base/NumberHelpers.h"
#include "core/base/TextHelpers.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

LabelEntryCheck Refuse(LabelEntryCheck::Input input, const QString& message) {
    LabelEntryCheck check;
    check.focus = input;
    check.message = message;
    return check;
}

}  // namespace

LabelEntryCheck Check_Label_Entry(const LabelEntryInput& input) {
    using Input = LabelEntryCheck::Input;
    const QString barcode = Trim_Blanks(input.barcode);
    const QString name = Trim_Blanks(input.name);
    const QString priceText = Trim_Blanks(input.price);
    const QString quantityText = Trim_Blanks(input.quantity);
    if (barcode.isEmpty())
        return Refuse(Input::Barcode, u"请输入条码。"_s);
    if (name.isEmpty())
        return Refuse(Input::Name, u"请输入品名。"_s);
    if (priceText.isEmpty())
        return Refuse(Input::Price, u"请输入零售价。"_s);
    // The forms shops copy ("1,000.00", "¥5", full-width digits), the price to the cent.
    const std::optional<Money> price = Read_Amount_Text(priceText);
    if (!price)
        return Refuse(Input::Price, u"零售价“%1”不是有效的数字，请重新输入。"_s.arg(priceText));
    LabelEntryCheck check;
    if (input.addMode) {
        if (quantityText.isEmpty())
            return Refuse(Input::Quantity, u"请输入打印数量。"_s);
        const std::optional<Money> quantity = Read_Number_Text(quantityText);
        // The quantity has to be whole and fit an int before the cast below: 2.5 leaves a
        // remainder and is refused here, while 0 and -3 pass on to the message about numbers above
        // 0.
        if (!quantity || quantity->raw() % Money::Scale != 0 ||
            quantity->abs() > Money::fromUnits(std::numeric_limits<int>::max()))
            return Refuse(Input::Quantity, u"打印数量“%1”不是有效的整数，请重新输入。"_s.arg(quantityText));
        check.quantity = int(quantity->raw() / Money::Scale);
        if (check.quantity < 1)
            return Refuse(Input::Quantity, u"请输入大于0的数字。"_s);
    }
    check.row = LabelList::makeRow(barcode, name, price->toDouble());
    return check;
}

int Apply_Label_Entry(LabelList& list, const LabelEntryCheck& check, bool addMode, int current) {
    // Editing overwrites three fields in place and keeps the row's id. Without a valid current row
    // the entry is appended instead, once, since a check made without addMode leaves quantity at
    // 1.
    if (!addMode && current >= 0 && current < list.rows.size()) {
        LabelRow& row = list.rows[current];
        row.barcode = check.row.barcode;
        row.name = check.row.name;
        row.price = check.row.price;
        return current;
    }
    for (int i = 0; i < check.quantity; ++i)
        list.rows << check.row;
    return int(list.rows.size()) - 1;
}
