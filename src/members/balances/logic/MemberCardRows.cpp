/*
 * Looks members up by card and turns what it finds into display lines and query values. One path
 * reads a few columns into Member through Holders, and Holder_Line passes the first of them to a
 * line function. The other reads a whole row with Summary_Row, which then feeds Summary_Line and
 * Holder_Of. Nothing is kept between calls.
 */
#include "members/balances/logic/MemberCardRows.h"

#include "core/base/Formats.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"

#include <algorithm>

namespace MemberCardRows {

QList<Member> Holders(const Database& db, const QString& card) {
    QList<Member> members;
    const QString trimmed = card.trimmed();
    // Returning before the query keeps a blank card from matching members stored with an empty
    // number.
    if (trimmed.isEmpty())
        return members;
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT ID, KA_HAO, XING_MING, JIN_E, CI_SHU, JI_FEN FROM HUI_YUAN_BIAO "
                               "WHERE UPPER(KA_HAO) = UPPER(?)"),
                {trimmed});
    // Values are taken by position, so the SELECT list and this order have to change together.
    for (const QVariantList& r : rows)
        members << Member{r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString(),
                          toMoney(r.value(3)),     toMoney(r.value(4)),   toMoney(r.value(5))};
    // By ID in code: an ORDER BY would walk the primary key of every member.
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.id < b.id; });
    return members;
}

QString Recharge_Line(const Member& m) {
    return QStringLiteral("会员姓名：") + m.name + QStringLiteral("  ") + QStringLiteral("    余额：") +
           m.balance.toString(2) + QStringLiteral("  ") + QStringLiteral("    次数：") + m.uses.toString(2);
}

QString Points_Line(const Member& m) {
    return QStringLiteral("会员姓名：") + m.name + QStringLiteral("  ") + QStringLiteral("   可用积分：") +
           m.points.toString(2);
}

// A plain function pointer: Recharge_Line and Points_Line fit, a lambda with captures does not.
QString Holder_Line(const Database& db, const QString& card, QString (*line)(const Member&)) {
    try {
        const QList<Member> holders = Holders(db, card);
        // With several holders the lowest ID is shown: of IDs 7 and 3, member 3.
        return holders.isEmpty() ? QString() : line(holders.first());
    } catch (const DbError&) {
        return QString();
    }
}

namespace {

QString textValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(Formats::Short_Date);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(Formats::Date_Time);
    return v.toString();
}

}  // namespace

QString Summary_Line(const QVariantMap& row) {
    struct Item {
        const char16_t* caption;
        const char* column;
        bool figure;
    };
    // The order here is the order on screen, and each column must equal the row's key exactly,
    // since the map lookup is case-sensitive.
    static const Item items[] = {
        {u"卡号：", "KA_HAO", false},
        {u"姓名：", "XING_MING", false},
        {u"性别：", "XING_BIE", false},
        {u"生日：", "SHENG_RI", false},
        {u"等级：", "LEI_XING", false},
        {u"消费次数：", "XIAO_FEI_CI_SHU", true},
        {u"消费数量：", "XIAO_FEI_SHU_LIANG", true},
        {u"消费金额：", "XIAO_FEI_JIN_E", true},
        {u"当前积分：", "JI_FEN", true},
        {u"账户余额：", "JIN_E", true},
        {u"可用次数：", "CI_SHU", true},
        {u"开卡日期：", "KAI_KA_RI_QI", false},
    };
    QStringList parts;
    for (const Item& i : items) {
        const QVariant v = row.value(QString::fromLatin1(i.column));
        // The parentheses are needed because + binds tighter than ?:. A NULL text column leaves
        // its caption with nothing after it.
        parts << QString::fromUtf16(i.caption) + (i.figure ? toMoney(v).toString(2) : textValue(v));
    }
    return parts.join(QStringLiteral("  "));
}

QVariantMap Summary_Row(const Database& db, const QString& card) {
    // Two cards that differ only in letter case name no member.
    const QList<QVariantMap> rows = db.rowMaps(
        QStringLiteral("SELECT * FROM HUI_YUAN_BIAO WHERE UPPER(KA_HAO) = UPPER(?)"), {card.trimmed()}, 2);
    // No match and several matches look alike to the caller: both give the empty map that
    // Holder_Of turns into nullopt.
    return rows.size() == 1 ? rows.first() : QVariantMap();
}

std::optional<SaleCard::Holder> Holder_Of(const QVariantMap& row) {
    // Without this test an empty row would yield a holder with ID 0.
    if (row.isEmpty())
        return std::nullopt;
    return SaleCard::Holder{row.value(QStringLiteral("ID")).toLongLong(),
                            SaleCard::Holding_Since(row.value(QStringLiteral("SHI_JIAN")),
                                                    row.value(QStringLiteral("HUAN_KA_SHI_JIAN")))};
}

QDate Search_Date(const QDate& input) {
    // A blank first date opens the range downwards, e.g. 1899-12-30 to 2024-05-31; a blank last
    // date ends it in 1899, before ordinary rows.
    return input.isValid() ? input : QDate(1899, 12, 30);
}

}  // namespace MemberCardRows
