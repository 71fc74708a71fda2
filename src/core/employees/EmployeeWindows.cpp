/*
 * Registers a factory under the name form_employees that builds the employees window on request
 * and keeps an optional caption callback in step with the window's title.
 */
#include "core/employees/EmployeeWindows.h"

#include "core/app/AppContext.h"
#include "core/employees/Tform_employees.h"

void registerEmployeeWindows(AppContext& context, std::function<void(const QString&)> captionChanged) {
    context.windows().registerWindow(QStringLiteral("form_employees"), WindowRegistry::Kind::Embedded,
                                     [captionChanged](AppContext& ctx) -> QWidget* {
                                         auto* window = new Tform_employees(ctx);
                                         if (captionChanged) {
                                             QObject::connect(window, &QWidget::windowTitleChanged, window,
                                                              captionChanged);
                                             // The signal reports later changes only, so the title
                                             // the window already has is handed over once here.
                                             captionChanged(window->windowTitle());
                                         }
                                         return window;
                                     });
}
