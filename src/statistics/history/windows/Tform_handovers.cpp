/*
 * Extends the history list with starting a hand-over and deleting a record. Button, menu entry and
 * F2 all end in a click on the same button, so there is one path to the dialog. After a hand-over
 * is stored, the dialog calls handOverMade() with the new row's id.
 */
#include "statistics/history/windows/Tform_handovers.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "core/windows/Openers.h"

#include <QMenu>
#include <QPushButton>

const QString Tform_handovers::Admin_Only_Text = QStringLiteral("请以管理员admin身份登陆执行此操作。");

Tform_handovers::Tform_handovers(AppContext& context, QWidget* parent)
    : HistoryListFrame(context, HistoryList::Handovers(), parent) {
    BitBtn_hand_over = addButton(QStringLiteral("BitBtn_hand_over"), QStringLiteral("开始交班(F2)"),
                                 QStringLiteral("点击此按钮，开始收银交班。快捷键：F2。"));
    connect(BitBtn_hand_over, &QPushButton::clicked, this,
            [this] { Openers(this->context()).Open_Hand_Over_Window(); });

    QMenu* menu = popupMenu();
    // On an empty menu value(0) is null, and inserting before null appends.
    QAction* first = menu->actions().value(0);
    auto* handOver = new QAction(QStringLiteral("开始交班"), menu);
    handOver->setObjectName(QStringLiteral("MenuItem_handover"));
    connect(handOver, &QAction::triggered, BitBtn_hand_over, &QPushButton::click);
    menu->insertAction(first, handOver);
    menu->insertSeparator(first);
    menu->addSeparator();
    QAction* remove = menu->addAction(QStringLiteral("删除记录"));
    remove->setObjectName(QStringLiteral("MenuItem_Delete_Record"));
    connect(remove, &QAction::triggered, this, &Tform_handovers::MenuItem_Delete_RecordClick);
}

// Returning false leaves the key unused for the frame.
bool Tform_handovers::extraKey(int key) {
    if (key != Qt::Key_F2)
        return false;
    BitBtn_hand_over->click();
    return true;
}

void Tform_handovers::handOverMade(qint64 id) {
    try {
        // The list must be read again first, since the new row is not among the rows loaded
        // earlier.
        ListCommands::Reopen_Query(list());
        list().locate(QStringLiteral("ID"), id);
    } catch (const DbError& e) {
        context().prompts().message(QStringLiteral("刷新交班记录失败：") + e.message());
    }
}

void Tform_handovers::MenuItem_Delete_RecordClick() {
    // The rights check comes before the confirmation, so other users are never asked to confirm a
    // deletion.
    if (!context().rights().Is_Administrator()) {
        context().prompts().message(Admin_Only_Text);
        return;
    }
    try {
        ListCommands::Delete_With_Confirm(context().prompts(), list());
    } catch (const DbError& e) {
        context().prompts().message(QStringLiteral("删除记录失败：") + e.message());
    }
}
