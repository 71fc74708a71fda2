/*
 * Passes the state of a running schema upgrade from the upgrading till to the waiting ones through
 * three generators, and turns it into text for the screen. Ensure_Generators has to come first.
 * The upgrading program then writes with Record, Beat and Record_Holder, while a waiting till
 * fetches the raw numbers with Read, decodes the progress with Of and asks Upgrading_Till whom it
 * is waiting for. The writers throw DbError; those two lookups answer empty instead.
 */
#include "core/db/UpgradeProgress.h"

#include "core/db/Database.h"

#include <QStringList>

namespace {

// A recorded progress: the stage times this, plus the percentage plus one (0: unknown).
constexpr qint64 Stage_Unit = 1000;

// Item_Lines (3) at 42 percent gives 3 * 1000 + 42 + 1 = 3043, and with the percentage unknown
// (-1) it gives 3000. The bound keeps the last three digits within 0 to 101, so a stray percentage
// cannot spill into the stage.
qint64 encoded(const UpgradeProgress& p) {
    return qint64(p.stage) * Stage_Unit + qBound(-1, p.percent, 100) + 1;
}

}  // namespace

QString UpgradeProgress::Stage_Text(Stage stage) {
    switch (stage) {
        case Structure:
            return QStringLiteral("正在升级数据库结构");
        case Day_Summary:
            return QStringLiteral("正在生成每日销售汇总");
        case Item_Lines:
            return QStringLiteral("正在生成商品销售汇总");
        case Item_History:
            return QStringLiteral("正在生成商品销售记录");
        case Debt_Balances:
            return QStringLiteral("正在生成欠款汇总");
        case Receipt_Summary:
            return QStringLiteral("正在生成销售单汇总");
        case Indexes:
            return QStringLiteral("正在创建索引");
        case None:
        case Stage_Count:
            break;
    }
    return QString();
}

QString UpgradeProgress::text() const {
    QString out = otherTill ? Waiting_Text : QStringLiteral("正在升级数据库，请稍候...");
    if (stage > None && stage < Stage_Count)
        out += QStringLiteral("\n第%1步（共%2步）：").arg(int(stage)).arg(int(Stage_Count) - 1) +
               Stage_Text(stage);
    return out;
}

void UpgradeProgress::Ensure_Generators(Database& db) {
    for (const QString& generator : {Progress_Generator, Beat_Generator, Holder_Generator}) {
        if (db.Generator_Exists(generator))
            continue;
        try {
            db.exec(QStringLiteral("CREATE GENERATOR ") + generator);
        } catch (const DbError&) {
            // The failed CREATE is ignored only if the generator exists by now.
            if (!db.Generator_Exists(generator))
                throw;
        }
    }
}

// GEN_ID adds to a generator, so the difference to its present value is added: going from 3043 to
// 3051 adds 8. This relies on one program recording at a time.
void UpgradeProgress::Record(const Database& db, const UpgradeProgress& progress) {
    // (A select's values are worked out as its row is fetched.)
    db.scalar(QStringLiteral("SELECT GEN_ID(%1, %2 - GEN_ID(%1, 0)) FROM RDB$DATABASE")
                  .arg(Progress_Generator)
                  .arg(encoded(progress)));
}

void UpgradeProgress::Beat(const Database& db) {
    db.scalar(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(Beat_Generator));
}

// CURRENT_CONNECTION is the connection that runs this select, so `db` has to be the one holding
// the lock.
void UpgradeProgress::Record_Holder(const Database& db) {
    db.scalar(QStringLiteral("SELECT GEN_ID(%1, CURRENT_CONNECTION - GEN_ID(%1, 0)) FROM RDB$DATABASE")
                  .arg(Holder_Generator));
}

QString UpgradeProgress::Upgrading_Till(const Database& db) {
    try {
        // Every till connects as the same user, so the server shows each the others' connections.
        const QVariantList r =
            db.rows(QStringLiteral("SELECT TRIM(MON$REMOTE_HOST), TRIM(MON$REMOTE_ADDRESS), MON$REMOTE_PID "
                                   "FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = GEN_ID(%1, 0)")
                        .arg(Holder_Generator),
                    {}, 3)
                .value(0);
        // With no matching row `r` is empty, value() gives invalid variants and the joined text
        // stays empty.
        QStringList parts;
        if (const QString host = r.value(0).toString(); !host.isEmpty())
            parts << QStringLiteral("计算机名") + host;
        if (const QString address = r.value(1).toString(); !address.isEmpty())
            parts << QStringLiteral("地址") + address;
        if (const qint64 pid = r.value(2).toLongLong(); pid > 0)
            parts << QStringLiteral("进程号") + QString::number(pid);
        return parts.join(QStringLiteral("，"));
    } catch (const DbError&) {
        return QString();
    }
}

// On a failed read UpgradeLock::wait keeps its last numbers, and its time without a beat runs on.
std::optional<UpgradeProgress::Recorded> UpgradeProgress::Read(const Database& db) {
    try {
        const QVariantList r = db.rows(QStringLiteral("SELECT GEN_ID(%1, 0), GEN_ID(%2, 0) FROM RDB$DATABASE")
                                           .arg(Progress_Generator, Beat_Generator),
                                       {}, 2)
                                   .value(0);
        if (r.size() != 2)
            return std::nullopt;
        return Recorded{r.at(0).toLongLong(), r.at(1).toLongLong()};
    } catch (const DbError&) {
        return std::nullopt;
    }
}

UpgradeProgress UpgradeProgress::Of(qint64 progress) {
    UpgradeProgress p;
    const qint64 stage = progress / Stage_Unit;
    // Numbers from 8000 up name no stage and, like 0 or less, decode to the default.
    if (progress <= 0 || stage >= Stage_Count)
        return p;
    p.stage = Stage(stage);
    p.percent = int(progress % Stage_Unit) - 1;
    return p;
}
