#pragma once

#include <QObject>

class Tform_sales;

// The member box of the sales window as far as the list pick, the member photo and the
// edit-member button go. (The member look-up itself, Edit_Card_Id with BitBtn_Find_Member,
// sets the engine's member.)
class MemberBoxController : public QObject {
    Q_OBJECT
public:
    explicit MemberBoxController(Tform_sales& form);

    // ListBox_MembersClick: the picked member's id into the card box, then the look-up.
    void ListBox_MembersClick();
    // MenuItem_Member_PhotoClick.
    void MenuItem_Member_PhotoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A member is at the sale and the card box names that member.
    bool memberMatchesCard() const;
    void updateEditButton();

    Tform_sales& f;
};
