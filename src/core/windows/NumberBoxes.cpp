/*
 * Turns a line edit into a box for numbers by storing a caption on it as a dynamic property, then
 * reads, formats and checks its text. Value picks the parser, and the leaving handler,
 * Value_Or_Zero and Check all go through it, so they agree on what counts as a number.
 */
#include "core/windows/NumberBoxes.h"

#include "core/app/KeyboardRules.h"
#include "core/base/NumberHelpers.h"
#include "core/base/UserPrompts.h"
#include "core/windows/InputHelpers.h"

#include <QLineEdit>

namespace {

const char* const Caption_Property = "numberBoxCaption";

}  // namespace

namespace NumberBoxes {

void Name(QLineEdit* edit, const QString& caption) {
    edit->setProperty(Caption_Property, caption);
    // A number box takes a person's keys only: a scan never becomes its number.
    KeyboardRules::keepScansOut(edit);
}

QString Caption(const QLineEdit* box) {
    return box->property(Caption_Property).toString();
}

void Install(QLineEdit* edit, const QString& caption, Leave leave) {
    Name(edit, caption);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    InputHelpers::Install_Numeric_Key_Filter(edit);
    InputHelpers::Select_All_On_Click(edit);
    if (leave == Leave::AsTyped)
        return;
    // Unreadable text matches neither branch and stays for Check to report. setText does not raise
    // editingFinished, so the rewrite cannot run this handler again.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        if (Is_Blank(edit))
            edit->setText(Money().toString(2));
        else if (const std::optional<Money> value = Value(edit))
            edit->setText(value->toString(2));
    });
}

bool Is_Blank(const QLineEdit* box) {
    return box->text().trimmed().isEmpty();
}

std::optional<Money> Value(const QLineEdit* box) {
    // An amount box holds what its keys let be typed: the money format's decimals.
    return InputHelpers::Has_Numeric_Key_Filter(box) ? Read_Amount_Text(box->text())
                                                     : Read_Number_Text(box->text());
}

Money Value_Or_Zero(const QLineEdit* box) {
    return Value(box).value_or(Money());
}

bool Check(UserPrompts& prompts, const QList<QLineEdit*>& boxes) {
    for (QLineEdit* box : boxes) {
        // The first bad box in list order ends the walk, so one call shows at most one message.
        if (Is_Blank(box) || Value(box))
            continue;
        prompts.message(Bad_Number_Text(Caption(box)));
        // A hidden or disabled box gets no focus, but the answer is still false.
        if (box->isVisible() && box->isEnabled()) {
            box->setFocus();
            box->selectAll();
        }
        return false;
    }
    return true;
}

}  // namespace NumberBoxes
