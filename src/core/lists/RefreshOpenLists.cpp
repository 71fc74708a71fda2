/*
 * Holds a table that pairs window object names with the names of the list queries inside them, and
 * reopens those queries in the windows that are open now. It goes through the table in order,
 * passes over the excepted window and those the window registry does not find, then looks each
 * query up among the window's children. A failed reopen is shown to the user and the loop goes on.
 */
#include "core/lists/RefreshOpenLists.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"

#include <QWidget>

#include <utility>

void Refresh_Open_Lists(AppContext& context, const QString& except) {
    // Built once, at the first call. findChild compares names case-sensitively, so each query name
    // must repeat the component's spelling exactly, its capitals included.
    static const std::pair<const char*, QStringList> lists[] = {
        {"form_items", {QStringLiteral("ZQuery_SHANG_PIN_BIAO")}},
        {"form_members", {QStringLiteral("ZQuery_HUI_YUAN_BIAO")}},
        {"form_suppliers", {QStringLiteral("ZQuery_GONG_YING_SHANG_BIAO")}},
        {"form_setups", {QStringLiteral("ZQuery_SHUI_LV_BIAO")}},
        {"form_employees", {QStringLiteral("ZQuery_YUAN_GONG_BIAO")}},
        {"form_gift_cards", {QStringLiteral("ZQuery_LI_PIN_KA_BIAO")}},
        {"form_promo_codes", {QStringLiteral("ZQuery_YOU_HUI_MA_BIAO")}},
        {"form_orders",
         {QStringLiteral("ZQuery_JIN_HUO_BIAO_GROUP"), QStringLiteral("ZQuery_JIN_HUO_BIAO_DETIAL")}},
        {"form_stock_taking",
         {QStringLiteral("ZQuery_PAN_DIAN_BIAO_GROUP"), QStringLiteral("ZQuery_PAN_DIAN_BIAO_DETIAL")}},
        {"form_end_of_day",
         {QStringLiteral("ZQuery_XIAO_SHOU_BIAO_GROUP"), QStringLiteral("ZQUERY_XIAO_SHOU_BIAO_DETIAL"),
          QStringLiteral("ZQUERY_XIAO_SHOU_BIAO_DETIAL1")}},
        {"form_reports",
         {QStringLiteral("ZQuery_Incomes"), QStringLiteral("ZQuery_inventorys"),
          QStringLiteral("ZQuery_Profits"), QStringLiteral("ZQuery_Top_Employees"),
          QStringLiteral("ZQuery_Top_Members"), QStringLiteral("ZQuery_Top_Sale_Items"),
          QStringLiteral("ZQuery_Top_Return_Items")}},
    };
    for (const auto& [window, queries] : lists) {
        // Case is ignored here, so "Form_Items" leaves out form_items as well.
        if (except.compare(QLatin1StringView(window), Qt::CaseInsensitive) == 0)
            continue;
        QWidget* w = context.windows().find(QString::fromLatin1(window));
        if (!w)
            continue;
        for (const QString& name : queries) {
            auto* query = w->findChild<TableQuery*>(name);
            if (!query)
                continue;
            // The try encloses a single query, so an error in the first of a window's lists still
            // lets its other lists and the later windows refresh.
            try {
                ListCommands::Reopen_Query(*query);
            } catch (const DbError& e) {
                context.prompts().message(Shown_Error_Text(e), QStringLiteral("错误"));
            }
        }
    }
}
