/*
 * Decides what the logged-in employee may do, from database rows read at each check. readRight
 * turns a right column into yes, no or employee gone; Has_Right returns that silently, while
 * Check_Right also shows a message. When the employee's row has vanished, Check_Right and
 * Check_Employee both go through refuseGoneEmployee, which calls the handler for a new login.
 * Administrator status rests on the lowest id, not on a right column.
 */
#include "core/logic/Rights.h"

#include "core/logic/TextLists.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool isRightColumn(const QString& column) {
    // The column name is joined into the SQL, so only "Q_" followed by capitals and underscores
    // passes; a lower-case name or one with a digit makes readRight throw.
    static const QRegularExpression pattern(QStringLiteral("^Q_[A-Z_]+$"));
    return pattern.match(column).hasMatch();
}

}  // namespace

const QString Rights::Refused_Text = QStringLiteral("对不起，当前用户无权限，请以管理员admin身份登陆操作。");
const QString Rights::Not_Admin_Text = QStringLiteral("当前用户无执行此操作的权限，请以管理员身份登陆操作。");
const QString Rights::Wrong_Admin_Password = QStringLiteral("admin密码错误。");
const QString Rights::Employee_Gone_Text = QStringLiteral("当前登陆的员工已不存在，请重新登陆。");

// The three references are kept, so the database, session and prompts must outlive this object.
Rights::Rights(Database& db, const Session& session, UserPrompts& prompts)
    : m_db(db), m_session(session), m_prompts(prompts) {}

Rights::Grant Rights::readRight(const QString& column) {
    if (!isRightColumn(column))
        throw DbError(QStringLiteral("未知的权限：") + column);
    const QVariantList rows =
        m_db.column(QStringLiteral("SELECT ") + column +
                        QStringLiteral(" FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?)"),
                    {m_session.Current_User_Code});
    // No row can mean three things: nobody logged in or an empty table, which both grant the
    // right, or a deleted employee, which does not.
    if (rows.isEmpty())
        return employeeGone() ? Grant::EmployeeGone : Grant::Yes;
    // Two employees whose codes differ only in case: refusing is the safe answer.
    if (rows.size() > 1)
        return Grant::No;
    const QVariant& v = rows.first();
    if (v.isNull())
        return Grant::Yes;
    // Of the values that are not NULL only 1 grants the right; 0 and 2 both refuse.
    return v.toInt() == 1 ? Grant::Yes : Grant::No;
}

bool Rights::employeeGone() {
    const QString& code = m_session.Current_User_Code;
    // The order saves queries: a blank code ends the test at once, and the table is probed for
    // other rows only after the employee's own row was not found.
    return !code.trimmed().isEmpty() &&
           !m_db.scalar(QStringLiteral("SELECT FIRST 1 1 FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?)"),
                        {code})
                .isValid() &&
           m_db.scalar(QStringLiteral("SELECT FIRST 1 1 FROM YUAN_GONG_BIAO")).isValid();
}

void Rights::refuseGoneEmployee(const QString& message) {
    m_prompts.message(message);
    // The handler is optional and runs after the message; without one the refusal still stands.
    if (m_employeeGone)
        m_employeeGone();
}

bool Rights::Check_Right(const QString& column) {
    const Grant grant = readRight(column);
    if (grant == Grant::Yes)
        return true;
    if (grant == Grant::EmployeeGone) {
        refuseGoneEmployee(Employee_Gone_Text);
        return false;
    }
    m_prompts.message(Refused_Text);
    return false;
}

bool Rights::Check_Employee(const QString& message) {
    if (!employeeGone())
        return true;
    refuseGoneEmployee(message);
    return false;
}

bool Rights::Has_Right(const QString& column) {
    return readRight(column) == Grant::Yes;
}

bool Rights::Is_Administrator() {
    if (m_session.Current_User_Code.trimmed().isEmpty())
        return true;
    const QVariant min = m_db.scalar(QStringLiteral("SELECT MIN(ID) FROM YUAN_GONG_BIAO"));
    // MIN over an empty table returns one row holding NULL, so the null test is what recognises a
    // table without employees.
    if (!min.isValid() || min.isNull())
        return true;
    const QVariant id =
        m_db.scalar(QStringLiteral("SELECT ID FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?)"),
                    {m_session.Current_User_Code});
    // An employee whose row is gone is nobody's administrator.
    if (!id.isValid() || id.isNull())
        return false;
    return min.toLongLong() <= 0 || id.toLongLong() == min.toLongLong();
}

bool Rights::Confirm_Admin_Password() {
    // The administrator's password: the row with the lowest id. No other row may read as
    // "admin", but an older database may hold one that does; its password opens nothing.
    const QVariantList stored =
        m_db.column(QStringLiteral("SELECT FIRST 1 MI_MA FROM YUAN_GONG_BIAO ORDER BY ID"));
    // An empty table refuses here before a prompt appears, unlike Is_Administrator, which grants
    // in that case.
    if (stored.size() != 1)
        return false;
    const auto answer =
        m_prompts.input(QStringLiteral("输入密码"), QStringLiteral("请输入admin密码："), QString(), true);
    // A cancelled prompt refuses without a message; the wrong-password text is kept for an answer
    // that was given.
    if (!answer)
        return false;
    if (TextLists::Ascii_Lower_Trimmed(*answer) == TextLists::Ascii_Lower_Trimmed(stored.first().toString()))
        return true;
    m_prompts.message(Wrong_Admin_Password);
    return false;
}

bool Rights::isAdminCode() {
    // The code is compared first, so for other employees no query is run.
    return m_session.Current_User_Code.trimmed() == u"admin" && Is_Administrator();
}
