/*
 * Registers the end-of-day form as an embedded window, with a factory that builds a new instance
 * on each call.
 */
#include "statistics/daily/windows/DailyWindows.h"

#include "core/app/AppContext.h"
#include "statistics/daily/windows/Tform_end_of_day.h"

void registerDailyWindows(AppContext& context) {
    context.windows().registerWindow(QStringLiteral("form_end_of_day"), WindowRegistry::Kind::Embedded,
                                     [](AppContext& ctx) -> QWidget* { return new Tform_end_of_day(ctx); });
}
