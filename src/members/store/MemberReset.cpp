/*
 * Sets one numeric column to zero for a given set of members. Reset_Columns is both the source of
 * the menu entries and the list of columns Reset_Column accepts, so an entry added there becomes
 * resettable as well. The password functions only read and compare; Reset_Column does not call
 * them, so the caller has to ask for the password and the confirmations first.
 */
#include "members/store/MemberReset.h"

#include "core/db/Database.h"
#include "core/db/Transaction.h"

#include <stdexcept>

namespace MemberReset {

// Built on the first call and kept for the program's life, so the returned reference stays valid.
const QVector<ResetColumn>& Reset_Columns() {
    static const QVector<ResetColumn> columns = [] {
        QVector<ResetColumn> c;
        // The wording in the question is passed apart from the caption, as they can differ: the
        // balance is captioned 账户余额 but asked about as 可用金额.
        auto add = [&c](const char* item, const QString& caption, const char* column, const QString& what,
                        bool shown = true) {
            c.push_back({QString::fromLatin1(item), caption, QString::fromLatin1(column),
                         QStringLiteral("要将当前列表中的会员") + what +
                             QStringLiteral("全部设置为0(不可恢复，需三次确认) ？"),
                         shown});
        };
        add("MenuItem_modify_zhekoulv", QStringLiteral("折扣率"), "ZHE_KOU_LV", QStringLiteral("折扣率"));
        add("MenuItem_modify_jifenbi", QStringLiteral("积分比"), "JI_FEN_BI", QStringLiteral("积分比"));
        add("MenuItem_modify_xiaofeicishu", QStringLiteral("消费次数"), "XIAO_FEI_CI_SHU",
            QStringLiteral("消费次数"));
        add("MenuItem_modify_xiaofeishuliang", QStringLiteral("消费数量"), "XIAO_FEI_SHU_LIANG",
            QStringLiteral("消费数量"));
        add("MenuItem_modify_xiaofeijine", QStringLiteral("消费金额"), "XIAO_FEI_JIN_E",
            QStringLiteral("消费金额"));
        add("MenuItem_modify_dangqianjifen", QStringLiteral("当前积分"), "JI_FEN",
            QStringLiteral("当前积分"));
        add("MenuItem_modify_zhanghuyue", QStringLiteral("账户余额"), "JIN_E", QStringLiteral("可用金额"),
            false);
        add("MenuItem_modify_keyongcishu", QStringLiteral("可用次数"), "CI_SHU", QStringLiteral("可用次数"));
        return c;
    }();
    return columns;
}

// Gives nothing when no employee or several have the code, so callers must handle that case apart
// from a wrong answer.
std::optional<QString> Admin_Password(const Database& db) {
    const QVariantList rows = db.column(QStringLiteral("SELECT MI_MA FROM YUAN_GONG_BIAO WHERE DAI_MA=?"),
                                        {QStringLiteral("admin")});
    if (rows.size() != 1)
        return std::nullopt;
    return rows.first().toString().trimmed().toUpper();
}

// Both sides are normalised here, so stored may come straight from the table or from
// Admin_Password: " ab1" matches "AB1".
bool Password_Matches(const QString& stored, const QString& typed) {
    return typed.trimmed().toUpper() == stored.trimmed().toUpper();
}

int Reset_Column(Database& db, const QString& column, const QVector<qint64>& ids) {
    bool known = false;
    // A column name cannot be bound as a parameter and is joined into the SQL text below, so only
    // names from the list may pass.
    for (const ResetColumn& c : Reset_Columns())
        known = known || c.column == column;
    if (!known)
        throw std::invalid_argument("not a reset column");
    constexpr int Batch = 1000;
    return runPosting(db, [&] {
        int changed = 0;
        // 2,500 ids run as batches of 1000, 1000 and 500 within the one transaction; with no ids
        // no statement runs and the result is 0.
        for (qsizetype start = 0; start < ids.size(); start += Batch) {
            const QVector<qint64> part = ids.mid(start, Batch);
            QVariantList values;
            for (qint64 id : part)
                values << id;
            QSqlQuery q = db.exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET ") + column +
                                      QStringLiteral("=0 WHERE ID IN (") +
                                      QStringLiteral("?,").repeated(part.size()).chopped(1) + u')',
                                  values);
            // Counts rows matched by the UPDATE, so ids of members deleted meanwhile add nothing,
            // while members already at 0 are included.
            changed += q.numRowsAffected();
        }
        return changed;
    });
}

}  // namespace MemberReset
