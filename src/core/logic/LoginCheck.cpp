/*
 * Decides whether an employee may log in, lists employee codes and notes the login time.
 * Check_Login loads the enabled employees once and tests in a fixed order, stopping at the first
 * failure: no employees, blank code, unknown code, wrong password. The codes it read are returned
 * with each outcome.
 */
#include "core/logic/LoginCheck.h"

#include "core/db/Transaction.h"

#include <QSqlQuery>

namespace LoginCheck {

Outcome Check_Login(const Database& db, const QString& code, const QString& password) {
    Outcome out;
    QList<std::pair<QString, QString>> rows;
    for (const QVariantList& row :
         db.rows(QStringLiteral("SELECT DAI_MA, MI_MA FROM YUAN_GONG_BIAO WHERE ZHUANG_TAI=1 ORDER BY ID"))) {
        rows.append({row.at(0).toString(), row.at(1).toString()});
        out.enabledCodes << row.at(0).toString();
    }
    if (rows.isEmpty()) {
        out.kind = Outcome::NoEmployees;
        return out;
    }
    const QString wanted = code.trimmed();
    if (wanted.isEmpty()) {
        out.kind = Outcome::BlankCode;
        out.message = QStringLiteral("请选择登陆员工编号(默认员工：admin)。");
        return out;
    }
    // The rows are in id order, so of several codes that match without case the one with the
    // lowest id supplies the password.
    const auto row = std::find_if(rows.cbegin(), rows.cend(), [&](const auto& r) {
        return r.first.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
    });
    if (row == rows.cend()) {
        out.kind = Outcome::UnknownCode;
        out.message = QStringLiteral("员工编号不存在，请重新选择(默认员工：admin)。");
        return out;
    }
    const QString stored = row->second.trimmed();
    QString typed = password.trimmed();
    // Filling in the initial password before the comparison lets an empty input match a stored
    // "946", and it also makes out.password hold "946" instead of an empty text.
    if (typed.isEmpty() && stored == Initial_Password)
        typed = Initial_Password;
    if (stored != typed) {
        out.kind = Outcome::WrongPassword;
        out.message = QStringLiteral("密码错误，请重新输入(初始密码为：946)。");
        return out;
    }
    out.kind = Outcome::Success;
    out.password = typed;
    return out;
}

QStringList All_Employee_Codes(const Database& db) {
    QStringList codes;
    for (const QVariant& code : db.column(QStringLiteral("SELECT DAI_MA FROM YUAN_GONG_BIAO")))
        codes << code.toString();
    return codes;
}

void Record_Login_Time(Database& db, const QString& code, const QString& timeText) {
    if (!db.Field_Exists(QStringLiteral("KAI_SHI_SHI_JIAN"), QStringLiteral("YUAN_GONG_BIAO")))
        return;
    runPosting(db, [&] {
        // The block may run more than once; it sets the same value each time, so a repeat changes
        // nothing further. The time text is cut to 20 characters.
        db.exec(QStringLiteral("UPDATE YUAN_GONG_BIAO SET KAI_SHI_SHI_JIAN=? WHERE ZHUANG_TAI=1 AND "
                               "UPPER(TRIM(DAI_MA))=UPPER(?)"),
                {timeText.left(20), code.trimmed()});
    });
}

}  // namespace LoginCheck
