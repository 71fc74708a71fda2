#include "sales/windows/MemberBoxController.h"

#include "core/app/AppContext.h"
#include "sales/windows/Tform_sales.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

MemberBoxController::MemberBoxController(Tform_sales& form) : QObject(&form), f(form) {
    connect(f.ListBox_Members, &QListWidget::itemClicked, this, &MemberBoxController::ListBox_MembersClick);
    f.ListBox_Members->installEventFilter(this);
    f.GroupBox_Member_Info->installEventFilter(this);
    connect(f.menuItem(QStringLiteral("MenuItem_Member_Photo")), &QAction::triggered, this,
            &MemberBoxController::MenuItem_Member_PhotoClick);
    connect(&f.engine(), &SaleEngine::changed, this, &MemberBoxController::updateEditButton);
    connect(f.Edit_Card_Id, &QLineEdit::textChanged, this, &MemberBoxController::updateEditButton);
}

bool MemberBoxController::memberMatchesCard() const {
    const auto& member = f.engine().member();
    const QString card = f.Edit_Card_Id->text().trimmed();
    return member && !card.isEmpty() && member->cardNumber.trimmed() == card;
}

void MemberBoxController::updateEditButton() {
    if (f.engine().member())
        f.BitBtn_Edit_Member->setEnabled(memberMatchesCard());
}

void MemberBoxController::ListBox_MembersClick() {
    QListWidget* list = f.ListBox_Members;
    if (list->currentRow() < 0)
        return;
    if (list->count() == 0) {
        list->hide();
        return;
    }
    const QString entry = list->currentItem()->text();
    if (!entry.isEmpty()) {
        list->hide();
        f.Edit_Card_Id->setText(entry.left(entry.indexOf(u'<')).trimmed());
        f.BitBtn_Find_Member->click();
    }
    list->hide();
}

void MemberBoxController::MenuItem_Member_PhotoClick() {
    if (!memberMatchesCard())
        return;
    if (f.engine().member()->row.value(QStringLiteral("TU_PIAN")).toByteArray().isEmpty()) {
        f.context().prompts().message(QStringLiteral("会员照片为空，不能查看。"));
        return;
    }
    WindowRegistry& registry = f.context().windows();
    if (registry.find(QStringLiteral("form_member_photo")))
        return;
    QPointer<QWidget> w = registry.create(QStringLiteral("form_member_photo"), f.context());
    if (auto* dialog = qobject_cast<QDialog*>(w.data())) {
        dialog->exec();
        if (w)
            w->close();
    }
}

bool MemberBoxController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == f.ListBox_Members && event->type() == QEvent::KeyPress)
        f.ListBox_Members->hide();
    else if (watched == f.GroupBox_Member_Info && event->type() == QEvent::MouseButtonDblClick)
        MenuItem_Member_PhotoClick();
    return false;
}
