#pragma once

#include <QString>

// A list window that the filter picker narrows to one value of a column: the picker lists the
// whole table again, then keeps only the rows whose column holds exactly the picked value.
class ExactFilterTarget {
public:
    virtual ~ExactFilterTarget() = default;
    // The window's show-all command: the whole table again, without a filter.
    virtual void showAll() = 0;
    // Only the rows whose column holds exactly `value` (letter case and blanks count; an empty
    // value also takes NULL). Column names come from the picker's own table, never from input.
    virtual void setExactFilter(const QString& column, const QString& value) = 0;
};
