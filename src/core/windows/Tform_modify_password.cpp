/*
 * Builds a dialog with two masked inputs and replaces the stored password of the employee whose
 * code the session holds. The constructor connects OK to the step that checks and saves, and
 * Cancel to reject; the key handler reaches the same step by clicking a button. The employee's row
 * is read again at each OK. A refused attempt leaves the dialog open, and it ends as accepted only
 * after the update has been issued.
 */
#include "core/windows/Tform_modify_password.h"

#include "core/app/AppContext.h"
#include "core/windows/InputHelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <tuple>

Tform_modify_password::Tform_modify_password(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    setObjectName(QStringLiteral("form_modify_password"));
    setWindowTitle(QStringLiteral("修改密码(操作员：") + context.session().Current_User_Code + u')');
    auto* label3 = new QLabel(QStringLiteral("请输入当前操作员的原密码和新密码进行修改："), this);
    label3->setObjectName(QStringLiteral("Label3"));
    Edit_YUAN_MI_MA = new QLineEdit(this);
    Edit_YUAN_MI_MA->setObjectName(QStringLiteral("Edit_YUAN_MI_MA"));
    Edit_XIN_MI_MA = new QLineEdit(this);
    Edit_XIN_MI_MA->setObjectName(QStringLiteral("Edit_XIN_MI_MA"));
    for (QLineEdit* e : {Edit_YUAN_MI_MA, Edit_XIN_MI_MA})
        e->setEchoMode(QLineEdit::Password);
    std::tie(BitBtn_OK, BitBtn_Cancel) = InputHelpers::Make_Ok_Cancel_Buttons(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原密码："), Edit_YUAN_MI_MA);
    form->addRow(QStringLiteral("新密码："), Edit_XIN_MI_MA);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_OK);
    buttons->addWidget(BitBtn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label3);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    InputHelpers::Install_Input_Colors(this);

    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_modify_password::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Enter in the old password moves on to the new one; Enter in the new password saves, and on
// a button clicks that button. Up and Down move between the inputs.
void Tform_modify_password::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Returning here keeps the key from QDialog, whose own handling of Enter could click a button
    // a second time.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); enter && button) {
        button->click();
        return;
    }
    if ((enter && focusWidget() == Edit_YUAN_MI_MA) || key == Qt::Key_Up || key == Qt::Key_Down) {
        InputHelpers::Move_Focus_By_Key(this, key, true);
        return;
    }
    // Enter in the new password arrives here, and QDialog clicks the default button; Escape
    // rejects the dialog.
    QDialog::keyPressEvent(event);
}

void Tform_modify_password::BitBtn_OKClick() {
    Database& db = m_context.db();
    const QString code = m_context.session().Current_User_Code;
    QList<std::pair<qint64, QString>> rows;
    for (const QVariantList& row :
         db.rows(QStringLiteral("SELECT ID, MI_MA FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?)"), {code}))
        rows.append({row.at(0).toLongLong(), row.at(1).toString()});
    // Exactly one row must match. An empty result is refused, and so are codes that differ only in
    // case: with both "a01" and "A01" in the table, either login finds two rows and nothing is
    // changed.
    if (rows.size() != 1) {
        m_context.prompts().message(QStringLiteral("当前用户名为空或用户不存在，不能修改。"));
        return;
    }
    if (Edit_YUAN_MI_MA->text().toLower() != rows.first().second.toLower()) {
        m_context.prompts().message(QStringLiteral("原密码不正确，请重新输入。"));
        Edit_YUAN_MI_MA->clear();
        Edit_YUAN_MI_MA->setFocus();
        return;
    }
    // Updating by the ID read above changes just the row whose old password was compared.
    db.exec(QStringLiteral("UPDATE YUAN_GONG_BIAO SET MI_MA=? WHERE ID=?"),
            {Edit_XIN_MI_MA->text().trimmed(), rows.first().first});
    m_context.prompts().message(QStringLiteral("密码修改成功。"));
    accept();
}
