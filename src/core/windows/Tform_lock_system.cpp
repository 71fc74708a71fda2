/*
 * Asks the current operator for a password, either to release the locked program or to let the
 * cash drawer open; Target_Name decides which, and its letter case does not count. The constructor
 * reads the stored password, BitBtn_OKClick compares the input with it and accepts the dialog, or
 * refuse() keeps it open for another try. Esc, the cancel button and closing all end in reject(),
 * which lets go only in drawer mode.
 */
#include "core/windows/Tform_lock_system.h"

#include "core/app/AppContext.h"
#include "core/windows/InputHelpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <tuple>

Tform_lock_system::Tform_lock_system(AppContext& context, const QString& targetName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Target_Name(targetName), m_context(context) {
    setObjectName(QStringLiteral("form_lock_system"));
    const bool lock = targetName.toLower() == u"unlock_system";
    setWindowTitle(lock ? QStringLiteral("锁定") : QStringLiteral("开钱箱"));
    setFixedSize(350, 145);
    setStyleSheet(QStringLiteral("QDialog#form_lock_system { border: 2px solid #2d6cc0; }"));
    Label1 = new QLabel(
        lock ? QStringLiteral("请输入当前操作员密码解锁：") : QStringLiteral("请输入当前操作员密码开钱箱："),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit_Password = new QLineEdit(this);
    Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
    Edit_Password->setEchoMode(QLineEdit::Password);
    std::tie(BitBtn_OK, BitBtn_Cancel) = InputHelpers::Make_Ok_Cancel_Buttons(this);
    BitBtn_Cancel->setVisible(!lock);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_OK);
    buttons->addWidget(BitBtn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit_Password);
    layout->addLayout(buttons);

    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_lock_system::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::close);

    // UPPER on both sides finds the employee whatever the letter case of the code: a session code
    // "a01" matches a stored "A01".
    for (const QVariant& password : m_context.db().column(
             QStringLiteral("SELECT MI_MA FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?)"),
             {m_context.session().Current_User_Code}))
        m_storedPasswords << password.toString();
}

void Tform_lock_system::BitBtn_OKClick() {
    const QString mode = Target_Name.toLower();
    // With another mode the button does nothing: the dialog is neither accepted nor refused.
    if (mode != u"unlock_system" && mode != u"open_cash_drawer")
        return;
    // The comparison is exact: no trimming, letter case counts.
    const bool passes = m_storedPasswords.size() != 1 || Edit_Password->text() == m_storedPasswords.first();
    if (!passes) {
        refuse();
        return;
    }
    // In drawer mode the opener opens the drawer once the dialog is accepted.
    accept();
}

void Tform_lock_system::refuse() {
    m_context.prompts().message(QStringLiteral("密码错误,请重新输入。"));
    Edit_Password->clear();
    Edit_Password->setFocus();
}

void Tform_lock_system::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        BitBtn_OK->click();
        return;
    }
    // Esc arrives here too, and QDialog turns it into reject().
    QDialog::keyPressEvent(event);
}

// Esc and closing leave only the drawer question; the lock ends with the password.
void Tform_lock_system::reject() {
    // Doing nothing is enough to hold the lock: QDialog's close event calls reject() and is
    // ignored while the dialog is still visible afterwards.
    if (Target_Name.toLower() == u"open_cash_drawer")
        QDialog::reject();
}
