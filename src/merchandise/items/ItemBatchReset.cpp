/*
 * Sets one number column of SHANG_PIN_BIAO to 0 for a given list of item ids. The command table
 * describes the menu and also limits which column names may enter the SQL text. One UPDATE is
 * prepared with a fixed number of id marks and run again for each group of ids, all inside one
 * runPosting call.
 */
#include "merchandise/items/ItemBatchReset.h"

#include "core/db/Database.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace ItemBatchReset {

namespace {

Command command(const char* menu, const char16_t* caption, const char* column, const char16_t* what,
                bool shown = true) {
    return {QString::fromLatin1(menu), QString::fromUtf16(caption), QString::fromLatin1(column),
            QStringLiteral("要将当前列表中的") + QString::fromUtf16(what) +
                QStringLiteral("全部设置为0(不可恢复，需三次确认) ？"),
            shown};
}

// Ids per statement: one prepared statement updates this many rows at a time.
constexpr int Batch = 200;

}  // namespace

// Built once on the first call, so the returned reference stays valid while the program runs.
const QVector<Command>& Commands() {
    static const QVector<Command> commands = {
        command("MenuItem_Modify_JinJia", u"进价", "JIN_JIA", u"商品进价"),
        command("MenuItem_modify_lingshoujia", u"零售价", "LING_SHOU_JIA", u"商品零售价", false),
        command("MenuItem_modify_huiyuanjia", u"会员价", "HUI_YUAN_JIA", u"商品会员价"),
        command("MenuItem_modify_pifajia", u"批发价", "PI_FA_JIA", u"商品批发价"),
        command("MenuItem_modify_kucunshuliang", u"库存数量", "KU_CUN_SHU_LIANG", u"库存数量"),
        command("MenuItem_modify_xiaoshoushuliang", u"销售数量", "XIAO_SHOU_SHU_LIANG", u"销售数量"),
        command("MenuItem_modify_kucunxiaxian", u"库存下限", "KU_CUN_XIA_XIAN", u"库存下限"),
        command("MenuItem_modify_xiaoshouticheng", u"销售提成", "TI_CHENG", u"销售提成"),
        command("MenuItem_modify_jifenbi", u"积分比", "JI_FEN", u"积分比"),
    };
    return commands;
}

void Reset_Column(Database& db, const QString& column, const QList<qint64>& ids) {
    bool known = false;
    for (const Command& c : Commands())
        known = known || c.column == column;
    // The name is joined into the SQL text, because a column name cannot be a bound value; only a
    // name from the table above gets past this check.
    if (!known)
        throw std::invalid_argument("not a column of the batch reset");
    runPosting(db, [&] {
        QSqlQuery q = db.query();
        // repeated() ends with a comma after the last mark, and chopped(1) removes it before the
        // closing bracket.
        const QString sql = QStringLiteral("UPDATE SHANG_PIN_BIAO SET ") + column +
                            QStringLiteral("=0 WHERE ID IN (") +
                            QStringLiteral("?,").repeated(Batch).chopped(1) + u')';
        if (!q.prepare(sql))
            throw DbError(q.lastError().text(), q.lastError());
        // 450 ids take three runs, from 0, 200 and 400; the third binds indexes 400 to 449 and
        // then index 449 another 150 times, which an IN list tolerates. An empty list runs
        // nothing.
        for (qsizetype from = 0; from < ids.size(); from += Batch) {
            // The last batch repeats its last id to fill the statement.
            for (int i = 0; i < Batch; ++i)
                q.bindValue(i, ids.at(qMin(from + i, ids.size() - 1)));
            if (!q.exec())
                throw DbError(q.lastError().text(), q.lastError());
        }
        q.clear();
    });
}

}  // namespace ItemBatchReset
