// The members window's commands on the listed members: the card change page, the column
// resets, the file import and the batch import window.
#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/ListCommands.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/lists/TableQuery.h"
#include "core/windows/InputHelpers.h"
#include "members/balances/windows/MemberPointsPage.h"
#include "members/balances/windows/MemberRechargePage.h"
#include "members/store/MemberCards.h"
#include "members/store/MemberReset.h"
#include "members/window/MemberCardPage.h"
#include "members/window/Tform_members.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// isVisible() is false while a parent page is hidden, so callers must bring the page to the front
// first; otherwise the focus stays where it was, without an error.
void focusIfPossible(QWidget* w) {
    if (w->isVisible() && w->isEnabled())
        w->setFocus();
}

}  // namespace

void Tform_members::SpeedButton_Change_Card_IDClick() {
    MemberCardPage& c = *TabSheet_HUI_YUAN_HUAN_KA;
    c.clearInputs();
    // With no current row the old card stays empty and is typed by hand.
    if (list().isOpen() && list().currentRow() >= 0)
        c.Edit_YUAN_KA_HAO->setText(list().currentValue(QStringLiteral("KA_HAO")).toString());
    InputHelpers::Hide_Tab_Sheets(this);
    // The page has to be current before the focus is set, or focusIfPossible() would skip its
    // inputs.
    pages()->setCurrentWidget(&c);
    // With the old card filled in from the list, typing starts at the new card.
    focusIfPossible(c.Edit_YUAN_KA_HAO->text().trimmed().isEmpty() ? c.Edit_YUAN_KA_HAO : c.Edit_XIN_KA_HAO);
}

// The line of the member whose card is typed; a blank card leaves it as it is.
void Tform_members::Edit_YUAN_KA_HAOChange() {
    MemberCardPage& c = *TabSheet_HUI_YUAN_HUAN_KA;
    const QString card = c.Edit_YUAN_KA_HAO->text().trimmed();
    if (card.isEmpty())
        return;
    try {
        c.LabelInformation2->setText(MemberCards::Member_Line(context().db(), card));
    } catch (const DbError&) {
        // No message box here, because this runs while the card is being typed; the line is just
        // emptied.
        c.LabelInformation2->clear();
    }
}

// Tells two kinds of failure apart: a database error arrives as an exception and leaves the inputs
// alone, a refusal arrives in the result and leads back to the input concerned.
void Tform_members::BitBtn_Change_CardClick() {
    MemberCardPage& c = *TabSheet_HUI_YUAN_HUAN_KA;
    MemberCards::ChangeResult result;
    try {
        result =
            MemberCards::Change_Card(context().db(), c.Edit_YUAN_KA_HAO->text(), c.Edit_XIN_KA_HAO->text());
    } catch (const DbError& error) {
        context().prompts().message(QStringLiteral("会员换卡失败：") + error.message(),
                                    QStringLiteral("错误"));
        return;
    }
    using R = MemberCards::ChangeResult;
    if (result.refusal != R::None) {
        context().prompts().message(result.message);
        // Picks the input at fault. An unknown old card is cleared and focused, a new card already
        // taken likewise; a blank old card gets the focus without clearing.
        const bool old = result.refusal == R::OldBlank || result.refusal == R::OldUnknown;
        QLineEdit* input = old ? c.Edit_YUAN_KA_HAO : c.Edit_XIN_KA_HAO;
        if (result.refusal == R::OldUnknown || result.refusal == R::NewTaken)
            input->clear();
        focusIfPossible(input);
        return;
    }
    // Passes this window's name along, since its own list is handled below by reading the one
    // changed row.
    Refresh_Open_Lists(context(), objectName());
    // The card is already changed at this point, so an error here is shown but does not stop the
    // return to the list.
    try {
        list().refreshRow(result.id);
    } catch (const DbError& error) {
        context().prompts().message(Shown_Error_Text(error), QStringLiteral("错误"));
    }
    showListPage();
}

void Tform_members::BitBtn_Cancel_Change_CardClick() {
    TabSheet_HUI_YUAN_HUAN_KA->clearInputs();
    showListPage();
}

// The service pages' keys. On the card change page the old card moves on, Enter in the new
// card goes to the change button; Up and Down between the buttons and the inputs.
bool Tform_members::pageKey(QWidget* page, int key) {
    if (page == TabSheet_CHONG_ZHI_JIAO_FEI)
        return TabSheet_CHONG_ZHI_JIAO_FEI->pageKey(key);
    if (page == TabSheet_JI_FEN_DUI_HUAN)
        return TabSheet_JI_FEN_DUI_HUAN->pageKey(key);
    MemberCardPage& c = *TabSheet_HUI_YUAN_HUAN_KA;
    if (page != &c)
        return false;
    QWidget* focus = focusWidget();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The fixed jumps are tested first, as Move_Focus_By_Key() below would otherwise take the same
    // keys.
    if (focus == c.Edit_XIN_KA_HAO && enter) {
        focusIfPossible(c.BitBtn_Change_Card);
        return true;
    }
    if (focus == c.BitBtn_Change_Card && key == Qt::Key_Up) {
        focusIfPossible(c.Edit_XIN_KA_HAO);
        return true;
    }
    if (focus == c.BitBtn_Cancel_Change_Card && key == Qt::Key_Down) {
        focusIfPossible(c.Edit_YUAN_KA_HAO);
        return true;
    }
    if (enter || key == Qt::Key_Up || key == Qt::Key_Down)
        return InputHelpers::Move_Focus_By_Key(&c, key, true);
    return false;
}

// Sets one column of every listed member to 0, behind the administrator's password and three
// questions; the list keeps its filter, order and current member.
void Tform_members::resetColumn(const QString& column, const QString& question) {
    TableQuery& q = list();
    if (!q.isOpen() || q.isEmpty())
        return;
    UserPrompts& prompts = context().prompts();
    // Three outcomes: an error is reported, no stored password ends the command without a message,
    // and a stored one goes on to the comparison.
    std::optional<QString> stored;
    try {
        stored = MemberReset::Admin_Password(context().db());
    } catch (const DbError& error) {
        prompts.message(Shown_Error_Text(error), QStringLiteral("错误"));
        return;
    }
    if (!stored)
        return;
    const auto typed =
        prompts.input(QStringLiteral("输入密码"), QStringLiteral("请输入admin密码："), QString(), true);
    // No value means the input was cancelled; an empty entry is still compared and can be refused
    // as wrong.
    if (!typed)
        return;
    if (!MemberReset::Password_Matches(*stored, *typed)) {
        prompts.message(MemberReset::Wrong_Password);
        return;
    }
    // One "no" in any of the three rounds ends the command before anything is written.
    for (int i = 0; i < 3; ++i) {
        if (!prompts.question(question, QStringLiteral("确认")))
            return;
    }
    QVector<qint64> ids;
    try {
        // The list may hold just the rows read so far. Without completing it, members further down
        // would be missing from ids and keep their old values.
        q.completeRead();
        const int idField = q.fieldIndex(QStringLiteral("ID"));
        for (int row = 0; row < q.rowCount(); ++row)
            ids << q.value(row, idField).toLongLong();
        MemberReset::Reset_Column(context().db(), column, ids);
    } catch (const DbError& error) {
        prompts.message(QStringLiteral("批量置零失败：") + error.message(), QStringLiteral("错误"));
        return;
    }
    // Reached after the database write went through, so the rows are set to zero in memory without
    // reading the list again.
    q.assignListed(column, QVariant::fromValue(Money()));
    prompts.message(MemberReset::Done);
}

void Tform_members::SpeedButton_ImportClick() {
    if (!list().isOpen())
        return;
    const auto file = context().prompts().openFileName(
        QStringLiteral("导入"), QStringLiteral("CSV文件(*.csv)"), QStringLiteral("csv"));
    if (!file)
        return;
    CsvLoadOptions options;
    options.progress =
        context().prompts().progress(QStringLiteral("导入"), QStringLiteral("正在导入会员资料…"));
    const CsvLoadResult result =
        ListCommands::Load_Table_CSV(context().db(), list(), *file, spec().table, LegacyCodec(), options);
    // Lets go of the progress display before the message box opens.
    options.progress = {};
    if (!result.message.isEmpty())
        context().prompts().message(result.message);
}

// The batch import window, once: a second press while it is open does nothing.
void Tform_members::BitBtn_ImportClick() {
    WindowRegistry& registry = context().windows();
    // Asks the registry rather than keeping a pointer, so a closed import window leaves nothing
    // behind here.
    if (registry.find(QStringLiteral("form_import_member")))
        return;
    QWidget* w = registry.create(QStringLiteral("form_import_member"), context());
    if (!w)
        return;
    // Embedded before it is shown, so it does not first appear as a separate window; without a
    // host it is simply shown.
    if (registry.host())
        registry.host()->embed(w);
    w->show();
}
