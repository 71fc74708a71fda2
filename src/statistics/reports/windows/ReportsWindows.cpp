/*
 * Registers a factory for the embedded window form_reports, which builds the window from the
 * context it receives and forwards its title changes to the caller.
 */
#include "statistics/reports/windows/ReportsWindows.h"

#include "core/app/AppContext.h"
#include "statistics/reports/windows/Tform_reports.h"

void registerReportWindows(AppContext& context, std::function<void(const QString&)> captionChanged) {
    context.windows().registerWindow(QStringLiteral("form_reports"), WindowRegistry::Kind::Embedded,
                                     [captionChanged](AppContext& ctx) -> QWidget* {
                                         auto* window = new Tform_reports(ctx);
                                         // An empty std::function would throw when called. The
                                         // constructor's own title is set before this connection
                                         // and is not reported.
                                         if (captionChanged)
                                             QObject::connect(window, &QWidget::windowTitleChanged, window,
                                                              captionChanged);
                                         return window;
                                     });
}
