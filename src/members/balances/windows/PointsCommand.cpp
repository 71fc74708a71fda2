/*
 * Carries the exchange inputs to PointsExchange::Exchange, adding the shop from the settings and
 * the operator from the session, and shows a database error itself.
 */
#include "members/balances/windows/PointsCommand.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"

#include <QDateEdit>
#include <QLineEdit>

std::optional<PointsExchange::Checked> Exchange_Points(AppContext& context,
                                                       const PointsExchange::Rules& rules,
                                                       const QLineEdit* card, const QLineEdit* points,
                                                       const QLineEdit* goods, const QDateEdit* date) {
    PointsExchange::Input input;
    // The texts go in as typed, neither trimmed nor parsed here.
    input.card = card->text();
    input.points = points->text();
    input.goods = goods->text();
    input.date = date->date();
    input.shop = context.settings().Company_Name;
    input.operatorCode = context.session().Current_User_Code;
    try {
        // Only a DbError turns into nullopt; another exception passes on to the caller.
        return PointsExchange::Exchange(context.db(), rules, input);
    } catch (const DbError& e) {
        context.prompts().message(QStringLiteral("积分兑换失败：") + e.message(), QStringLiteral("错误"));
        return std::nullopt;
    }
}
