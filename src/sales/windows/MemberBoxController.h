#pragma once

#include "core/base/Money.h"
#include "sales/engine/ReceiptOwner.h"

#include <QObject>
#include <QVariantMap>

#include <optional>

class Tform_sales;
class QKeyEvent;

// The member box of the sales window: the member at the till (look-up by card, name or phone
// with the card password and the questions about the member's rate, member prices and tax
// exemption), the member leaving when the card box is emptied, the incremental member list,
// the pickers and the quick member dialog, the member's records and photo.
class MemberBoxController : public QObject {
    Q_OBJECT
public:
    explicit MemberBoxController(Tform_sales& form);

    // BitBtn_Find_MemberClick: the member named by the card box.
    void BitBtn_Find_MemberClick();
    // The member of a recalled held sale, found by its card as the find command finds it (the
    // card password asked), without the questions about the member's rate, member prices and
    // tax exemption: the recalled lines carry their prices, and the exemption comes back as
    // held. A sale returning goods of a member's receipt gets that member, by its card now.
    void recallMember(const QString& card, bool taxExempt);
    // The member of a receipt read for return, found by its card whatever its state (see
    // SaleDocument::findReceiptMember).
    void findReceiptMember(const ReceiptOwner& owner);
    // A recalled sale held without a member: the card box emptied and the member gone, with
    // nothing re-priced (the recalled lines keep their price type and order rate).
    void dropMember();
    // ListBox_MembersClick: the picked member's id into the card box, then the look-up.
    void ListBox_MembersClick();
    // MenuItem_Member_PhotoClick.
    void MenuItem_Member_PhotoClick();
    // A sale that returns goods against a member's receipt carries that member: true when the
    // card box and the member at the sale are that member; otherwise the cashier is told, they
    // are put back, and false.
    bool keepsReceiptMember();
    // The open sale's lines returned against receipts whose member is gone (deleted since the
    // sale, or the receipt's line deleted) take back no points from anybody: their points
    // become 0, and the cashier is told which member each such receipt had.
    // A disabled member at the sale earns nothing (dropPointsOfStoppedMember).
    // A member at the sale that bought such a receipt (deleted meanwhile at any till) leaves the
    // sale, which then moves nobody's figures.
    void dropPointsOfMemberlessReturns();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The member of the member's receipt the open sale returns goods against; none on a sale
    // that returns nothing against a member's receipt, or a paid one.
    std::optional<ReceiptOwner> receiptMember() const;
    // The cashier told why the sale keeps its receipt's member; the card box and the member at
    // the sale put back to it.
    void keepReceiptMember(const ReceiptOwner& owner);
    // A member is at the sale and the card box names that member.
    bool memberMatchesCard() const;
    void updateEditButton();
    // The look-up of the card box; `recalledTaxExempt` is set for a recalled sale's member.
    // The card of the member of a receipt whose goods the sale returns (or of `read`, a
    // receipt being read) finds that member whatever its state.
    void findMember(std::optional<bool> recalledTaxExempt, const ReceiptOwner* read = nullptr);
    // The member found: password, card box, summary, questions (none for a recalled sale's
    // member, nor for a disabled one), the card on the lines; `rateBefore` is the order rate
    // when the look-up began.
    void takeMember(const QVariantMap& row, Money rateBefore, std::optional<bool> recalledTaxExempt);
    // A disabled member at the sale (there for its receipts' goods) earns nothing: the lines but
    // those returned against receipts, which take back what they earned, get no points.
    void dropPointsOfStoppedMember();
    void Edit_Card_IdChange();
    bool Edit_Card_IdKeyPress(QKeyEvent* event);
    void BitBtn_Select_MemberClick();
    void BitBtn_Select_Member_CardClick();
    void BitBtn_New_MembersClick();
    void BitBtn_Edit_MemberClick();
    void BitBtn_Member_RecordsClick();
    // The member picker, its search run with `search` unless it is null.
    void openMemberPicker(const QString& search, bool runSearch);
    // The card box emptied: see Edit_Card_IdChange.
    void detach(bool reprice);

    Tform_sales& f;
    qint64 m_keyDown = 0;
    // How long the last key in the card box was held (ms), by the keyboard's time stamps.
    int m_keyHold = 36;
};
