/*
 * Runs the member part of the sales window: looks up the card box's text, attaches the member
 * found to the SaleEngine and detaches it when the box is emptied. The find button, Enter and a
 * pick from the list lead to findMember, which narrows the text to one row; takeMember then checks
 * the password, attaches the member and asks about rate, price and tax. Goods from a member's
 * receipt bind an unlocked sale to that member, and keepReceiptMember puts its card back. Code
 * that must change the box without starting Edit_Card_IdChange blocks the box's signals first.
 */
#include "sales/windows/MemberBoxController.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/Openers.h"
#include "sales/engine/MemberLookup.h"
#include "sales/windows/MemberPhotoView.h"
#include "sales/windows/PricingController.h"
#include "sales/windows/SaleDocument.h"
#include "sales/windows/Tform_sales.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableView>

namespace {

// A key held for less than this many milliseconds counts as a scanner's, and the member list stays
// closed. The 36 that detach puts into m_keyHold is just above it, so it counts as typed.
constexpr int Typed_Key_Ms = 35;

}  // namespace

MemberBoxController::MemberBoxController(Tform_sales& form) : QObject(&form), f(form) {
    connect(f.ListBox_Members, &QListWidget::itemClicked, this, &MemberBoxController::ListBox_MembersClick);
    f.ListBox_Members->installEventFilter(this);
    f.GroupBox_Member_Info->installEventFilter(this);
    f.Edit_Card_Id->installEventFilter(this);
    connect(f.menuItem(QStringLiteral("MenuItem_Member_Photo")), &QAction::triggered, this,
            &MemberBoxController::MenuItem_Member_PhotoClick);
    connect(&f.engine(), &SaleEngine::changed, this, &MemberBoxController::updateEditButton);
    // Connected before Edit_Card_IdChange because slots run in connection order. When the box is
    // emptied, the button is switched off while the member is still attached; after detach,
    // updateEditButton would find no member and leave the button as it was.
    connect(f.Edit_Card_Id, &QLineEdit::textChanged, this, &MemberBoxController::updateEditButton);
    connect(f.Edit_Card_Id, &QLineEdit::textChanged, this, &MemberBoxController::Edit_Card_IdChange);
    // PopupMenu_Member_Options: the member box's menu while a member is at the sale.
    connect(f.GroupBox_Member_Info, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        f.PopupMenu_Member_Options->popup(f.GroupBox_Member_Info->mapToGlobal(at));
    });
    connect(f.BitBtn_Find_Member, &QPushButton::clicked, this, &MemberBoxController::BitBtn_Find_MemberClick);
    connect(f.BitBtn_Select_Member, &QPushButton::clicked, this,
            &MemberBoxController::BitBtn_Select_MemberClick);
    connect(f.BitBtn_Select_Member_Card2, &QPushButton::clicked, this,
            &MemberBoxController::BitBtn_Select_Member_CardClick);
    connect(f.BitBtn_New_Members, &QPushButton::clicked, this, &MemberBoxController::BitBtn_New_MembersClick);
    connect(f.BitBtn_Edit_Member, &QPushButton::clicked, this, &MemberBoxController::BitBtn_Edit_MemberClick);
    connect(f.BitBtn_Member_Records, &QPushButton::clicked, this,
            &MemberBoxController::BitBtn_Member_RecordsClick);
}

// True only while the box still shows the attached member's card, both sides trimmed. An empty box
// never matches, even for a member without a card number. Callers also rely on it as the check
// that member() can be dereferenced.
bool MemberBoxController::memberMatchesCard() const {
    const auto& member = f.engine().member();
    const QString card = f.Edit_Card_Id->text().trimmed();
    return member && !card.isEmpty() && member->cardNumber.trimmed() == card;
}

void MemberBoxController::updateEditButton() {
    if (f.engine().member())
        f.BitBtn_Edit_Member->setEnabled(memberMatchesCard());
}

void MemberBoxController::BitBtn_Find_MemberClick() {
    findMember(std::nullopt);
}

// Brings back the member of a held sale. The first receipt among the lines that still has its
// member wins over the held card: with "1001" held and that member's card now "2002", the box gets
// "2002". A locked sale skips the receipts.
void MemberBoxController::recallMember(const QString& card, bool taxExempt) {
    // Goods of a member's receipt come back with that member, also when its card changed since
    // the sale was held. A sale held with the card of a receipt's member deleted since comes back
    // without a member: whoever holds that number now did not buy the goods.
    const SaleEngine& engine = f.engine();
    std::optional<ReceiptOwner> owner;
    bool buyerGone = false;
    if (!engine.locked()) {
        for (const ReceiptOwner& o : Receipt_Owners(f.context().db(), engine.lines().lines())) {
            if (o.hasMember() && !owner)
                owner = o;
            // A deleted buyer counts only when the held card was that buyer's; a held card of
            // somebody else is still looked up below.
            buyerGone = buyerGone || (o.memberGone() && o.isCard(card));
        }
    }
    if (!owner && buyerGone) {
        dropMember();
        return;
    }
    f.Edit_Card_Id->setText(owner ? owner->card : card);
    findMember(taxExempt);
}

void MemberBoxController::findReceiptMember(const ReceiptOwner& owner) {
    f.Edit_Card_Id->setText(owner.card);
    findMember(std::nullopt, &owner);
}

// Looks up the box's text and takes the member if exactly one row fits. `recalledTaxExempt` is set
// only for a recalled sale and reaches takeMember, where it also suppresses the questions. `read`
// is a receipt whose goods need not be in the lines yet; it goes before the receipt member found
// in the lines. A locked sale closes the list and changes nothing else.
void MemberBoxController::findMember(std::optional<bool> recalledTaxExempt, const ReceiptOwner* read) {
    UserPrompts& prompts = f.context().prompts();
    const QString text = f.Edit_Card_Id->text().trimmed();
    if (text.isEmpty()) {
        prompts.message(QStringLiteral("请输入会员卡号。"));
        f.Edit_Card_Id->setFocus();
        return;
    }
    f.ListBox_Members->hide();
    if (f.engine().locked())
        return;
    // Read before the member is attached, so that takeMember compares the member's rate with the
    // one that stood in the box until then.
    const Money rateBefore = Money::parseOrZero(f.Edit_Discount_Rate->text());
    const std::optional<ReceiptOwner> owner = receiptMember();
    const ReceiptOwner* returned = read ? read : owner ? &*owner : nullptr;
    const MemberLookup lookup(f.context().db());
    // With the receipt member's own card in the box, the row is fetched by the member's id; other
    // text goes through the general search.
    QVector<QVariantMap> found;
    // A member disabled since its receipt was sold is found for its receipt's goods only.
    if (returned && returned->hasMember() && returned->isCard(text)) {
        if (const std::optional<QVariantMap> row = lookup.byId(returned->memberId))
            found << *row;
    } else {
        found = lookup.find(text);
    }
    // While the lines hold a receipt member's goods, only a single hit with that member's card may
    // pass. No hit, several hits or another card put the receipt's member back, so the branches
    // below run only without such goods.
    if (owner &&
        (found.size() != 1 || !owner->isCard(found.first().value(QStringLiteral("KA_HAO")).toString()))) {
        keepReceiptMember(*owner);
        return;
    }
    f.Label_Member_Information->clear();
    if (found.isEmpty()) {
        prompts.message(QStringLiteral("找不到此会员。"));
        // Clearing the box runs Edit_Card_IdChange, so a member already at the sale leaves too,
        // and the price type and order rate go back with it.
        f.Edit_Card_Id->clear();
        f.Edit_Card_Id->setFocus();
        return;
    }
    if (found.size() > 1) {
        openMemberPicker(text, true);
        return;
    }
    // The focus moves on before takeMember, which sends it back to the card box if the password is
    // wrong.
    f.Edit_Barcode->setFocus();
    takeMember(found.first(), rateBefore, recalledTaxExempt);
}

// Attaches the member of `row`, then offers its rate, member prices and tax exemption.
// `rateBefore` is the order rate from before the lookup; a set `recalledTaxExempt` replaces the
// exemption read from the row and ends the method before the questions.
void MemberBoxController::takeMember(const QVariantMap& row, Money rateBefore,
                                     std::optional<bool> recalledTaxExempt) {
    AppContext& c = f.context();
    UserPrompts& prompts = c.prompts();
    SaleEngine& engine = f.engine();
    const QString password = row.value(QStringLiteral("MI_MA")).toString().trimmed();
    if (!password.isEmpty()) {
        const auto typed = prompts.input(QStringLiteral("会员卡密码"), QStringLiteral("请输入会员卡密码: "),
                                         QString(), true);
        // A cancelled prompt counts as an empty entry and so fails, since a password is asked for
        // only when the stored one is not empty. Clearing the box then goes through
        // Edit_Card_IdChange: the previous member leaves, or a receipt's member is put back.
        if (typed.value_or(QString()).trimmed() != password) {
            prompts.message(QStringLiteral("会员卡密码错误，请重新刷卡输入！"));
            f.Edit_Card_Id->clear();
            f.Edit_Card_Id->setFocus();
            return;
        }
    }
    SaleMember member = Sale_Member(row);
    if (recalledTaxExempt)
        member.taxExempt = *recalledTaxExempt;
    {
        // The card box takes the card number (a name or phone typed is replaced); the member
        // stays while the text changes.
        const QSignalBlocker block(f.Edit_Card_Id);
        f.Edit_Card_Id->setText(member.cardNumber);
        engine.header().cardNumber = member.cardNumber;
    }
    engine.attachMember(member);
    // Has to follow attachMember, because it reads the stopped state from the engine's member. The
    // blocked signals above are also why the edit button is updated by hand.
    dropPointsOfStoppedMember();
    updateEditButton();
    f.Label_Member_Information->setText(Member_Summary(row));
    f.GroupBox_Member_Info->setContextMenuPolicy(Qt::CustomContextMenu);

    // A recalled sale comes back as held, and the lock items keep the sale as it is: no
    // questions. A disabled member is at the sale only for its receipt's goods: no member
    // prices, rate or exemption are offered to it.
    if (recalledTaxExempt || row.value(QStringLiteral("ZHUANG_TAI")).toInt() != 1 ||
        f.menuItem(QStringLiteral("MenuItem_Lock_Discount_Rate"))->isChecked() ||
        f.menuItem(QStringLiteral("MenuItem_Lock_Price_Type"))->isChecked()) {
        f.Edit_Barcode->setFocus();
        return;
    }
    const StationSettings& s = c.settings();
    const Money rate = Member_Money(row, QStringLiteral("ZHE_KOU_LV"));
    // The rate is offered only if it would change something: a member rate of 90 is asked about
    // when the box showed 100, but not when it already showed 90 or the member's rate is zero.
    if (s.Use_Sales_Price_And_Discount && !rate.isZero() && rate != rateBefore &&
        prompts.question(QStringLiteral("对当前会员应用 ") + rate.toPlainString() +
                         QStringLiteral(" 折扣？")))
        f.pricing().passRate(rate.toString(2));
    if (s.Use_Member_Price && prompts.question(QStringLiteral("应用会员价 ？"))) {
        f.ComboBox_Price_Type->setCurrentIndex(1);
        f.pricing().Reprice_Sale_Lines();
    }
    // isHidden tells whether the tax box itself was hidden, regardless of whether its window is on
    // screen at the moment.
    if (!f.Edit_Tax->isHidden() && row.value(QStringLiteral("MIAN_SHUI")).toInt() == 1 &&
        prompts.question(QStringLiteral("对当前会员免税？")))
        engine.exemptMemberLines();
    f.Edit_Barcode->setFocus();
}

// Takes the member off without touching prices. The signals are blocked because a plain clear
// would run Edit_Card_IdChange, which either puts a receipt's member back or detaches with
// repricing.
void MemberBoxController::dropMember() {
    {
        const QSignalBlocker block(f.Edit_Card_Id);
        f.Edit_Card_Id->clear();
        f.engine().header().cardNumber.clear();
    }
    f.ListBox_Members->hide();
    detach(false);
    updateEditButton();
}

// The card box emptied: the member leaves the sale, with its price type and order rate when
// `reprice` is set.
void MemberBoxController::detach(bool reprice) {
    f.GroupBox_Member_Info->setContextMenuPolicy(Qt::NoContextMenu);
    // Forgets the last key's timing, so that the first character of the next entry is treated as
    // typed and may open the list.
    m_keyHold = 36;
    m_keyDown = 0;
    f.Label_Member_Information->clear();
    SaleEngine& engine = f.engine();
    engine.detachMember();
    // An empty sale has no lines to reprice, so its price type and order rate stay as they are.
    if (!reprice || engine.lines().isEmpty())
        return;
    // A disabled price type or rate box is left alone. The price type goes back first, and the
    // neutral rate is passed only if the order's rate differs from it.
    if (f.ComboBox_Price_Type->isEnabled() && f.ComboBox_Price_Type->currentIndex() != 0) {
        f.ComboBox_Price_Type->setCurrentIndex(0);
        f.pricing().Reprice_Sale_Lines();
    }
    const Money neutral = Money::fromDouble(engine.rules().neutralRate());
    if (f.Edit_Discount_Rate->isEnabled() && engine.order().discountRate != neutral) {
        f.pricing().passRate(neutral.toString(2));
        f.Edit_Card_Id->setFocus();
    }
}

// The member whose receipt goods are in the lines, if there is one. A locked sale reports none, so
// its card box is not bound to a receipt.
std::optional<ReceiptOwner> MemberBoxController::receiptMember() const {
    const SaleEngine& engine = f.engine();
    if (engine.locked())
        return std::nullopt;
    return Receipt_Member(f.context().db(), engine.lines().lines());
}

// Refuses a change of member: tells the cashier, then restores the card in both the box and the
// header. If the receipt's member is attached, its own card number is used, otherwise the one from
// the receipt.
void MemberBoxController::keepReceiptMember(const ReceiptOwner& owner) {
    f.context().prompts().message(owner.keptText());
    f.ListBox_Members->hide();
    SaleEngine& engine = f.engine();
    const bool atSale = engine.member() && owner.isCard(engine.member()->cardNumber);
    {
        const QSignalBlocker block(f.Edit_Card_Id);
        f.Edit_Card_Id->setText(atSale ? engine.member()->cardNumber : owner.card);
        engine.header().cardNumber = f.Edit_Card_Id->text();
    }
    // Must run before detach, since updateEditButton does nothing without a member. Here another
    // member's card no longer equals the box's text, and the button goes off.
    updateEditButton();
    // The member at the sale is not the receipt's (a sale held with another member's card): it
    // leaves, and the receipt's card stands in the box for the cashier to look up (Enter).
    if (!atSale)
        detach(false);
}

// True when the sale may go on: there is no receipt member, or both the box and the attached
// member carry its card. Otherwise the receipt's card is restored, the cashier is told and the
// result is false.
bool MemberBoxController::keepsReceiptMember() {
    const std::optional<ReceiptOwner> owner = receiptMember();
    const auto& member = f.engine().member();
    if (!owner || (owner->isCard(f.Edit_Card_Id->text()) && member && owner->isCard(member->cardNumber)))
        return true;
    keepReceiptMember(*owner);
    return false;
}

// Clears points that returned goods can no longer move because their receipt has no member, then
// drops an attached member who was deleted in the meantime. Does nothing on a locked sale.
void MemberBoxController::dropPointsOfMemberlessReturns() {
    SaleEngine& engine = f.engine();
    if (engine.locked())
        return;
    dropPointsOfStoppedMember();
    // A working copy: the points are changed in it and written back row by row, so the row order
    // must stay the same until the loop below is done.
    QVector<SaleLine> lines = engine.lines().lines();
    const QVector<ReceiptOwner> gone = Drop_Points_Of_Memberless_Returns(f.context().db(), lines);
    if (!gone.isEmpty()) {
        // Only the points change, which no line check reads.
        const SaleLineTable::Batch batch(engine.lines());
        for (int row = 0; row < lines.size(); ++row)
            engine.lines().rewrite(row, lines.at(row));
    }
    // Receipts already reported, so that the second loop does not repeat a message for the same
    // receipt.
    QSet<qint64> told;
    for (const ReceiptOwner& receipt : gone) {
        told.insert(receipt.receipt);
        if (const QString text = receipt.stateText(); !text.isEmpty())
            f.context().prompts().message(text);
    }
    // The member at the sale came for its receipt's goods and was deleted since (at another
    // till too): the sale goes on without it, and the refund moves nobody.
    const auto& member = engine.member();
    if (!member)
        return;
    const qint64 id = member->row.value(QStringLiteral("ID")).toLongLong();
    for (const ReceiptOwner& receipt : Receipt_Owners(f.context().db(), engine.lines().lines())) {
        if (!receipt.memberGone() || receipt.boughtBy != id)
            continue;
        if (!told.contains(receipt.receipt))
            f.context().prompts().message(receipt.stateText());
        dropMember();
        // One match is enough, and `member` must not be used further once dropMember has detached
        // it.
        return;
    }
}

// Sets JI_FEN to zero on the lines of a stopped member, except those marked `earned`. Lines
// already at zero are skipped to spare a rewrite.
void MemberBoxController::dropPointsOfStoppedMember() {
    SaleEngine& engine = f.engine();
    const auto& member = engine.member();
    if (engine.locked() || !member || !member->stopped)
        return;
    SaleLineTable& lines = engine.lines();
    const SaleLineTable::Batch batch(lines);
    for (int row = 0; row < lines.count(); ++row) {
        SaleLine line = lines.at(row);
        if (line.earned || line.JI_FEN.isZero())
            continue;
        line.JI_FEN = Money();
        lines.rewrite(row, line);
    }
}

// Reacts to each unblocked change of the box. Emptying it detaches the member with repricing,
// unless a receipt's member has to stay; other text leaves the attached member in place and only
// refreshes the list.
void MemberBoxController::Edit_Card_IdChange() {
    const QString text = f.Edit_Card_Id->text().trimmed();
    if (text.isEmpty()) {
        if (const std::optional<ReceiptOwner> owner = receiptMember()) {
            keepReceiptMember(*owner);
            return;
        }
        detach(true);
    }
    QListWidget* list = f.ListBox_Members;
    // The text changes while a key is still down, so m_keyHold belongs to the key released before.
    // With a scanner holding keys for 5 ms, the first character may still pass on an older value;
    // the next one sees 5 < 35 and closes the list.
    if (!f.engine().settings().Smart_Hints || text.size() > 20 || m_keyHold < Typed_Key_Ms) {
        list->hide();
        return;
    }
    if (text.isEmpty()) {
        list->hide();
        list->clear();
        return;
    }
    QStringList entries;
    try {
        entries = MemberLookup(f.context().db()).listEntries(text);
    } catch (const DbError& e) {
        f.context().prompts().message(QStringLiteral("读取会员列表失败：") + e.message(),
                                      QStringLiteral("错误"));
        return;
    }
    list->hide();
    if (entries.isEmpty())
        return;
    list->clear();
    list->addItems(entries);
    // A single hit is filled in but not shown, as Enter finds it from the box anyway.
    if (entries.size() > 1) {
        list->raise();
        list->show();
    }
}

bool MemberBoxController::Edit_Card_IdKeyPress(QKeyEvent* event) {
    QListWidget* list = f.ListBox_Members;
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (!list->isHidden() && list->count() > 0) {
            // Without a current row the index is -1: Down gives 0, and Up gives -2, which is
            // limited to 0. At either end the selection stays where it is.
            const int row = list->currentRow() + (key == Qt::Key_Up ? -1 : 1);
            list->setCurrentRow(qBound(0, row, list->count() - 1));
            return true;
        }
        return InputHelpers::Move_Focus_By_Key(&f, key, true);
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter takes the marked entry only while the list is open; otherwise the text itself is
        // looked up. click() has no effect on a disabled button, so disabling the find button also
        // stops Enter.
        if (!list->isHidden() && list->currentRow() >= 0)
            ListBox_MembersClick();
        else
            f.BitBtn_Find_Member->click();
        return true;
    }
    // Space opens the picker only in an empty box, and returning true keeps the blank out of it.
    // Within other text it is typed normally, as names may contain one.
    if (key == Qt::Key_Space && f.Edit_Card_Id->text().trimmed().isEmpty()) {
        openMemberPicker(QString(), false);
        f.pricing().passRate(f.Edit_Discount_Rate->text());
        f.Edit_Card_Id->setFocus();
        return true;
    }
    return false;
}

// With `runSearch` false the picker opens without searching. An empty `search` with `runSearch`
// true still runs one, as a double click on the card box does.
void MemberBoxController::openMemberPicker(const QString& search, bool runSearch) {
    f.ListBox_Members->hide();
    f.openSaleDialog(QStringLiteral("form_select_member"), [&](QWidget* dialog) {
        if (auto* picker = qobject_cast<MemberPicker*>(dialog); picker && runSearch)
            picker->search(search);
    });
}

void MemberBoxController::BitBtn_Select_MemberClick() {
    openMemberPicker(QString(), false);
    if (f.context().settings().Use_Sales_Price_And_Discount && f.Edit_Discount_Rate->isEnabled())
        f.pricing().passRate(f.Edit_Discount_Rate->text());
}

void MemberBoxController::BitBtn_Select_Member_CardClick() {
    if (f.Edit_Card_Id->isVisible())
        f.Edit_Card_Id->setFocus();
    f.openSaleDialog(QStringLiteral("form_select_member_card"),
                     [](QWidget* dialog) { dialog->setWindowTitle(QStringLiteral("会员刷卡")); });
}

void MemberBoxController::BitBtn_New_MembersClick() {
    f.openSaleDialog(QStringLiteral("form_add_member"), [](QWidget* dialog) {
        dialog->setWindowTitle(QStringLiteral("新增会员"));
        if (auto* editor = qobject_cast<MemberEditor*>(dialog))
            editor->startAdd();
    });
}

void MemberBoxController::BitBtn_Edit_MemberClick() {
    if (!memberMatchesCard())
        return;
    const QVariantMap row = f.engine().member()->row;
    f.openSaleDialog(QStringLiteral("form_add_member"), [&](QWidget* dialog) {
        dialog->setWindowTitle(QStringLiteral("编辑会员"));
        if (auto* editor = qobject_cast<MemberEditor*>(dialog))
            editor->startEdit(row);
    });
}

void MemberBoxController::BitBtn_Member_RecordsClick() {
    const QString card = f.Edit_Card_Id->text().trimmed();
    if (card.isEmpty()) {
        f.context().prompts().message(QStringLiteral("请输入会员卡号。"));
        f.Edit_Card_Id->setFocus();
        return;
    }
    Openers(f.context()).Open_Member_Records(card);
}

void MemberBoxController::ListBox_MembersClick() {
    QListWidget* list = f.ListBox_Members;
    if (list->currentRow() < 0)
        return;
    if (list->count() == 0) {
        list->hide();
        return;
    }
    // Copied before the box changes, because setText can run Edit_Card_IdChange, which clears and
    // refills this list.
    const QString entry = list->currentItem()->text();
    if (!entry.isEmpty()) {
        list->hide();
        // The card is the part before "<": "1001 <abc>" gives "1001". Without a "<", indexOf
        // returns -1 and left(-1) keeps the whole entry.
        f.Edit_Card_Id->setText(entry.left(entry.indexOf(u'<')).trimmed());
        f.BitBtn_Find_Member->click();
    }
    // Closes the list again in case the text change above reopened it and the button did not start
    // a lookup.
    list->hide();
}

void MemberBoxController::MenuItem_Member_PhotoClick() {
    if (!memberMatchesCard())
        return;
    const QByteArray photo = f.engine().member()->row.value(QStringLiteral("TU_PIAN")).toByteArray();
    if (photo.isEmpty()) {
        f.context().prompts().message(QStringLiteral("会员照片为空，不能查看。"));
        return;
    }
    WindowRegistry& registry = f.context().windows();
    // Only one photo window at a time; a second request is ignored while one is registered.
    if (registry.find(QStringLiteral("form_member_photo")))
        return;
    // The QPointer becomes null if the window is deleted during showPhoto, so close() is called
    // only on a window that still exists.
    QPointer<QWidget> w = registry.create(QStringLiteral("form_member_photo"), f.context());
    if (auto* view = qobject_cast<MemberPhotoView*>(w.data()))
        view->showPhoto(photo);
    if (w)
        w->close();
}

// Returns true only for card box events that are used up here. A key pressed in the list closes it
// and is still passed on.
bool MemberBoxController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == f.ListBox_Members && event->type() == QEvent::KeyPress) {
        f.ListBox_Members->hide();
    } else if (watched == f.GroupBox_Member_Info && event->type() == QEvent::MouseButtonDblClick) {
        MenuItem_Member_PhotoClick();
    } else if (watched == f.Edit_Card_Id) {
        switch (event->type()) {
            case QEvent::KeyPress:
                // Stored before the key is handled. Down at 1000 and up at 1080 gives a hold of
                // 80, a typed key; up at 1005 gives 5, a scanner's. Releases from auto-repeat are
                // left out.
                m_keyDown = qint64(static_cast<QKeyEvent*>(event)->timestamp());
                return Edit_Card_IdKeyPress(static_cast<QKeyEvent*>(event));
            case QEvent::KeyRelease:
                if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                    m_keyHold = int(qint64(static_cast<QKeyEvent*>(event)->timestamp()) - m_keyDown);
                return false;
            case QEvent::MouseButtonDblClick:
                openMemberPicker(QString(), true);
                return true;
            default:
                return false;
        }
    }
    return false;
}
