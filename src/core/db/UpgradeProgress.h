#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class Database;

// What a schema upgrade is doing and how far it has come: the upgrading till shows it, and
// records it for the tills that wait for it in two generators, which every till reads at once
// (generators are outside transactions): the stage with its percentage, and a beat that the
// upgrading program adds to every second while it lives and holds the upgrade.
struct UpgradeProgress {
    // The stages in the order the upgrade goes through them.
    enum Stage {
        None = 0,
        Structure,    // columns, tables, triggers
        Day_Summary,  // the first fills of the kept summaries of the sold lines and debts
        Item_Lines,
        Item_History,
        Debt_Balances,
        Receipt_Summary,
        Indexes,
        Stage_Count
    };
    Stage stage = None;
    int percent = -1;        // of the stage's work; -1 while unknown
    bool otherTill = false;  // another till's upgrade, which this till waits for

    bool operator==(const UpgradeProgress&) const = default;

    // What the till shows (the percentage in the progress bar): "正在升级数据库，请稍候……" or,
    // waiting, Waiting_Text; then the stage ("第3步（共7步）：正在生成商品销售汇总").
    QString text() const;
    static QString Stage_Text(Stage stage);
    static inline const QString Waiting_Text = QStringLiteral("正在等待其他收银机升级数据库...");

    static inline const QString Progress_Generator = QStringLiteral("S_SHENG_JI_JIN_DU_ID");
    static inline const QString Beat_Generator = QStringLiteral("S_SHENG_JI_XIN_TIAO_ID");
    // The engine's number of the upgrading program's lock connection, by which the waiting
    // tills find that program among the server's connections (Upgrading_Till).
    static inline const QString Holder_Generator = QStringLiteral("S_SHENG_JI_LIAN_JIE_ID");
    // Makes the three generators where missing (another till making them at the same moment is
    // no error). Throws DbError.
    static void Ensure_Generators(Database& db);
    // Records the stage and percentage for the waiting tills (None: no upgrade under way).
    // Throws DbError.
    static void Record(const Database& db, const UpgradeProgress& progress);
    // One beat of the upgrading program. Throws DbError.
    static void Beat(const Database& db);
    // Records `db`'s connection as the upgrading program's. Throws DbError.
    static void Record_Holder(const Database& db);
    // The upgrading program as the server knows its connection, for the shop's staff to find
    // the till: "计算机名till-2，地址192.168.1.12，进程号4321"; empty when that connection
    // cannot be found.
    static QString Upgrading_Till(const Database& db);
    // What the upgrading till recorded: its progress (stage and percentage) as a number that
    // changes with them, and its beat; nothing when they cannot be read.
    struct Recorded {
        qint64 progress = 0;
        qint64 beat = 0;
    };
    static std::optional<Recorded> Read(const Database& db);
    // The stage and percentage of a recorded progress.
    static UpgradeProgress Of(qint64 progress);
};
