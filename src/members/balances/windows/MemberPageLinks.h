#pragma once

#include <QString>

class QWidget;

#include <functional>
#include <optional>

// What a service page of the members window needs of the window: the list's current member,
// the way back to the list, and the list reopened on a member after a posting.
struct MemberPageLinks {
    // KA_HAO of the list's current row; nothing when the list is not open.
    std::function<std::optional<QString>()> currentCard;
    // Hides the pages' tabs and shows this page of the window.
    std::function<void(QWidget* page)> showPage;
    // Hides the pages' tabs and shows the list page; `relayout`: the grid's columns laid out
    // again (after a cancel).
    std::function<void(bool relayout)> showList;
    // Reopens the list (its filter kept) on the member with this ID.
    std::function<void(qint64 id)> reopenOn;
};
