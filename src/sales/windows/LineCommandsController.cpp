/*
 * Connects the sales grid's menu items and the edit button to their actions. Commands from the
 * Line_Commands table run in the engine, while the edit commands build a request from the current
 * line and hand it to the editor dialog. The menu's edit commands pass a lock check and a right
 * check first, the button only the lock check. Deducting count-card uses works on the member's
 * database row instead of the lines and then refreshes the engine's copy and the label.
 */
#include "sales/windows/LineCommandsController.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "sales/engine/MemberLookup.h"
#include "sales/windows/SaleDocument.h"
#include "sales/windows/SaleLinesModel.h"
#include "sales/windows/Tform_sales.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

LineCommandsController::LineCommandsController(Tform_sales& form) : QObject(&form), f(form) {
    for (const LineCommandInfo& info : Line_Commands()) {
        // The lambda runs long after the loop has ended, so it holds its own copy of the command.
        const LineCommand command = info.command;
        connect(f.menuItem(QString::fromLatin1(info.menuItem)), &QAction::triggered, this,
                [this, command] { f.engine().runLineCommand(command); });
    }
    const std::pair<const char*, EditFocus> edits[] = {
        {"MenuItem_Edit_Quantity", EditFocus::Quantity},
        {"MenuItem_Edit_Price", EditFocus::Price},
        {"MenuItem_Edit_Amount", EditFocus::Amount},
        {"MenuItem_Edit_Discount_Rate", EditFocus::DiscountRate},
        {"MenuItem_Edit_Discount", EditFocus::Discount},
        {"MenuItem_Select_Salesman", EditFocus::Salesman},
    };
    for (const auto& [name, focus] : edits) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const EditFocus fc = focus;
        connect(f.menuItem(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, fc] { editLine(fc); });
    }
    connect(f.BitBtn_Edit_Items, &QPushButton::clicked, this,
            &LineCommandsController::BitBtn_Edit_ItemsClick);
    connect(f.menuItem(QStringLiteral("MenuItem_Item_Information")), &QAction::triggered, this,
            &LineCommandsController::MenuItem_Item_InformationClick);
    connect(f.menuItem(QStringLiteral("MenuItem_Reduce_Times")), &QAction::triggered, this,
            &LineCommandsController::MenuItem_Reduce_TimesClick);
}

void LineCommandsController::editLine(EditFocus focus) {
    SaleEngine& engine = f.engine();
    // The salesman command does nothing on a paid sale either.
    if (engine.locked())
        return;
    // An empty right means the command needs none; otherwise a failed check ends the command
    // before the editor opens.
    if (const QString right = Edit_Command_Right(focus); !right.isEmpty() && !engine.checkRight(right))
        return;
    openEditor(focus);
}

// BitBtn_Edit_ItemsClick: the editor on the current line's quantity, without a right check.
void LineCommandsController::BitBtn_Edit_ItemsClick() {
    if (!f.engine().locked())
        openEditor(EditFocus::Quantity);
}

void LineCommandsController::openEditor(EditFocus focus) {
    const SaleLineTable& lines = f.engine().lines();
    if (lines.isEmpty() || lines.current() < 0)
        return;
    // The editor offers the same salesmen, in the same order, as the box of the sales window.
    QStringList salesmen;
    for (int i = 0; i < f.ComboBox_Salesman->count(); ++i)
        salesmen << f.ComboBox_Salesman->itemText(i);
    // The request carries the line's index along with its values, so it describes the line that
    // was current when the command was given.
    const LineEditRequest request = Line_Edit_Request(lines.at(lines.current()), lines.current(), focus,
                                                      LineCommandProfile::sales(), salesmen);
    // The callback uses the local request by reference, so it has to run before openSaleDialog
    // returns.
    f.openSaleDialog(QStringLiteral("form_edit_sales_item"), [&](QWidget* dialog) {
        if (auto* editor = qobject_cast<SaleLineEditor*>(dialog))
            editor->setRequest(request);
    });
}

void LineCommandsController::MenuItem_Item_InformationClick() {
    const SaleLineTable& lines = f.engine().lines();
    if (lines.isEmpty() || lines.current() < 0)
        return;
    f.context().prompts().message(
        SaleLinesModel::detailsText(lines.at(lines.current()), SaleGridProfile::sales()),
        QStringLiteral("商品详情"));
}

// 扣减次数: uses taken off the count card of the member at the sale, in one guarded update.
void LineCommandsController::MenuItem_Reduce_TimesClick() {
    const auto& member = f.engine().member();
    const QString card = f.Edit_Card_Id->text().trimmed();
    // The card box must still show the attached member's card. A number typed there but not yet
    // entered could belong to someone else, and then nothing is deducted.
    if (!member || card.isEmpty() || member->cardNumber.trimmed() != card)
        return;
    UserPrompts& prompts = f.context().prompts();
    MemberLookup lookup(f.context().db());
    const qint64 id = member->row.value(QStringLiteral("ID")).toLongLong();
    // The row is read again because the copy attached to the sale may hold an outdated count.
    const auto row = lookup.byId(id);
    if (!row)
        return;
    const Money left = Member_Money(*row, QStringLiteral("CI_SHU"));
    if (left <= Money()) {
        prompts.message(QStringLiteral("会员可用次数小于等于0，不能扣减。"));
        return;
    }
    const auto answer = prompts.inputNumber(QStringLiteral("次数扣减"), QStringLiteral("请输入扣减次数："),
                                            QStringLiteral("1"));
    if (!answer)
        return;
    bool ok = false;
    const int n = answer->trimmed().toInt(&ok);
    // Only a whole number above zero is accepted: "2.5" does not convert, and a negative number
    // would add uses instead of taking them off.
    if (!ok || n <= 0) {
        prompts.message(QStringLiteral("扣减数数不正确，请重新操作!"));
        return;
    }
    // With 3 uses left, 5 is refused here without touching the database. An allowed number can
    // still come back as TooMany from deductUses, for instance when another till has used the card
    // since the row was read, and gets the same message.
    if (Money::fromUnits(n) > left || lookup.deductUses(id, n) == MemberLookup::Deduction::TooMany) {
        prompts.message(QStringLiteral("扣减次数大于会员可用次数，请重新操作!"));
        return;
    }
    // Reading once more puts the stored count into the engine and the label, rather than one
    // computed here. If the row is gone, both stay as they were.
    if (const auto now = lookup.byId(id)) {
        f.engine().setMemberRow(*now);
        f.Label_Member_Information->setText(Count_Card_Summary(*now));
    }
}
