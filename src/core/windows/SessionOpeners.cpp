// The openers of the login, lock and password dialogs.
#include "core/app/AppContext.h"
#include "core/base/IniFile.h"
#include "core/windows/Openers.h"
#include "core/windows/Tform_lock_system.h"
#include "core/windows/Tform_login.h"
#include "core/windows/Tform_modify_password.h"

#include <QSqlQuery>

void Openers::Relogin() {
    // A login dialog that is already up is left alone, so modal loops do not stack.
    if (m_context.windows().find(QStringLiteral("form_login")))
        return;
    Tform_login login(m_context, true, dialogParent());
    login.exec();
}

void Openers::Lock_System() {
    if (m_context.windows().find(QStringLiteral("form_lock_system")))
        return;
    Tform_lock_system lock(m_context, QStringLiteral("unlock_system"), dialogParent());
    lock.exec();
}

void Openers::Open_Drawer_With_Password() {
    // The password comes first, and the device hook may be unset: then a confirmed password opens
    // nothing.
    if (Confirm_Drawer_Password() && m_context.devices().Open_Cash_Drawer)
        m_context.devices().Open_Cash_Drawer();
}

bool Openers::Confirm_Drawer_Password() {
    // An employee whose row is gone (deleted here or at another till) holds no right: the
    // drawer stays shut for them, whatever password is typed or whether one is asked.
    if (!m_context.rights().Check_Employee(Drawer_Employee_Gone_Text))
        return false;
    const bool byPassword = IniFile(m_context.paths().path(QStringLiteral("Privates\\cashier.ini")))
                                .readBool(QStringLiteral("CashBox"), QStringLiteral("OpenByPassword"), true);
    if (!byPassword)
        return true;
    // A dialog already found under this name counts as a refusal, so no second one is put on top
    // and the drawer stays shut.
    if (m_context.windows().find(QStringLiteral("form_lock_system")))
        return false;
    // The mode string is what sets this use apart from Lock_System, which runs the same class.
    // Closing it any way but by acceptance returns false.
    Tform_lock_system drawer(m_context, QStringLiteral("open_cash_drawer"), dialogParent());
    return drawer.exec() == QDialog::Accepted;
}

void Openers::Open_Modify_Password() {
    // Both sides are upper-cased, so case does not matter. Exactly one row must match: an unknown
    // code gives 0, and codes differing only in case, such as a01 and A01, give 2; both are
    // refused.
    const qsizetype rows =
        m_context.db()
            .column(QStringLiteral("SELECT ID FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?)"),
                    {m_context.session().Current_User_Code})
            .size();
    if (rows != 1) {
        m_context.prompts().message(QStringLiteral("当前员工编号为空或员工不存在，不能修改。"));
        return;
    }
    if (m_context.windows().find(QStringLiteral("form_modify_password")))
        return;
    Tform_modify_password dialog(m_context, dialogParent());
    dialog.exec();
}
