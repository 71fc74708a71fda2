/*
 * Spends a member's points in two stages joined by Exchange. Check validates the typed text
 * against the database and yields a Checked with the member's ID and parsed points. Post then
 * repeats the points test inside its transaction, because the balance may have changed in between.
 * The caller's Rules choose the wording and whether zero is accepted, and refusals from either
 * stage come back in the same form.
 */
#include "members/balances/logic/PointsExchange.h"

#include "core/base/NumberHelpers.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "members/balances/logic/MemberCardRows.h"

#include <QSqlQuery>

namespace PointsExchange {

const Rules& Page_Rules() {
    static const Rules r{QStringLiteral("会员卡号不能为空，请输入。"), true,
                         QStringLiteral("请输入兑换数额。"),
                         QStringLiteral("可用积分小于兑换积分，请重新输入兑换积分。"), true};
    return r;
}

const Rules& Dialog_Rules() {
    // Zero passes under these rules, so the third text, Points_Blank, appears here only for
    // negative points.
    static const Rules r{QStringLiteral("请输入要兑换的会员卡号。"), false, Points_Blank,
                         QStringLiteral("当前会员可用积分小于要兑换的积分，请重新输入。"), false};
    return r;
}

namespace {

Checked refused(const QString& message, Field field) {
    // The member ID stays 0, so a refused result must not reach Post.
    Checked c;
    c.refusal = message;
    c.field = field;
    return c;
}

}  // namespace

Checked Check(const Database& db, const Rules& rules, const Input& input) {
    const QString card = input.card.trimmed();
    if (card.isEmpty())
        return refused(rules.cardBlank, Field::Card);
    const QList<MemberCardRows::Member> holders = MemberCardRows::Holders(db, card);
    // A card held by several members is refused like an unknown one, as there is no telling whose
    // points to spend.
    if (holders.size() != 1)
        return refused(Card_Unknown, Field::Card);
    if (input.points.trimmed().isEmpty())
        return refused(Points_Blank, Field::Points);
    const std::optional<Money> read = Read_Amount_Text(input.points);
    if (!read)
        return refused(Bad_Number_Text(QStringLiteral("兑换积分")), Field::Points);
    const Money points = *read;
    // "-5" is refused under both rule sets, "0" only where zeroRefused is set.
    if (points < Money() || (rules.zeroRefused && points.isZero()))
        return refused(rules.pointsRefused, Field::Points);
    // Spending everything is allowed: 100 points held and 100 asked passes and leaves 0.
    if (holders.first().points < points)
        return refused(rules.tooFew, Field::Points);
    Checked c;
    c.memberId = holders.first().id;
    c.card = card;
    c.points = points;
    return c;
}

Posted Post(Database& db, const Checked& checked, const Input& input) {
    const QVariant points = QVariant::fromValue(checked.points);
    return runPosting(db, [&] {
        // Test and subtraction are one statement, so no other spending can slip between them. With
        // 80 points left and 100 asked, no row matches and nothing changes; NULL points count as
        // 0.
        QSqlQuery lowered =
            db.exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET JI_FEN = COALESCE(JI_FEN, 0) - ? "
                                   "WHERE ID = ? AND COALESCE(JI_FEN, 0) >= ?"),
                    {points, checked.memberId, points});
        // Read before clear(), which discards the query's result and its row count.
        const bool done = lowered.numRowsAffected() == 1;
        lowered.clear();
        if (!done) {
            // No updated row can mean too few points or a deleted member; this count tells them
            // apart.
            const bool exists = db.scalar(QStringLiteral("SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE ID = ?"),
                                          {checked.memberId})
                                    .toInt() > 0;
            return exists ? Posted::TooFew : Posted::MemberGone;
        }
        // Without the table the points are still lowered and the result is still Exchanged.
        if (db.Table_Exists(QStringLiteral("JI_FEN_DUI_HUAN_BIAO")))
            db.exec(QStringLiteral(
                        "INSERT INTO JI_FEN_DUI_HUAN_BIAO (ID, DUI_HUAN_RI_QI, KA_HAO, DUI_HUAN_JI_FEN, "
                        "DUI_HUAN_NEI_RONG, GONG_SI_MING_CHENG, CAO_ZUO_REN, SHI_JIAN, HUI_YUAN_ID) VALUES "
                        "(GEN_ID(S_JI_FEN_DUI_HUAN_BIAO_ID, 1), ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP, ?)"),
                    {input.date, checked.card, points, input.goods, input.shop.trimmed(),
                     input.operatorCode.trimmed(), checked.memberId})
                .clear();
        return Posted::Exchanged;
    });
}

Checked Exchange(Database& db, const Rules& rules, const Input& input) {
    Checked c = Check(db, rules, input);
    if (!c.refusal.isEmpty())
        return c;
    // Late failures reuse Check's texts and fields, so the window handles them like any other
    // refusal.
    switch (Post(db, c, input)) {
        case Posted::Exchanged:
            break;
        case Posted::TooFew:
            return refused(rules.tooFew, Field::Points);
        case Posted::MemberGone:
            return refused(Card_Unknown, Field::Card);
    }
    return c;
}

}  // namespace PointsExchange
