/*
 * Looks up two windows by name, one after the other, and asks before closing each one it finds.
 */
#include "members/balances/windows/DetailWindows.h"

#include "core/app/AppContext.h"

#include <QWidget>

bool Close_Detail_Windows(AppContext& context, const QString& action) {
    const std::pair<const char*, const char16_t*> windows[] = {
        {"form_end_of_day", u"每日明细"},
        {"form_reports", u"统计查询"},
    };
    for (const auto& [name, caption] : windows) {
        QWidget* w = context.windows().find(QString::fromLatin1(name));
        if (!w)
            continue;
        const QString question = QStringLiteral("必须先关闭[") + QString::fromUtf16(caption) +
                                 QStringLiteral("]窗口才能") + action + QStringLiteral("，要现在关闭吗 ？");
        // A no on the second question returns false with the first window already closed; it is
        // not opened again.
        if (!context.prompts().question(question, QStringLiteral("确认")))
            return false;
        w->close();
    }
    return true;
}
