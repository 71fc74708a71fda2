/*
 * Registers a factory that builds the settings window under the name form_setups and passes its
 * title changes to an optional callback.
 */
#include "administration/windows/SetupsWindows.h"

#include "administration/windows/Tform_setups.h"
#include "core/app/AppContext.h"

void registerSetupWindows(AppContext& context, std::function<void(const QString&)> captionChanged) {
    context.windows().registerWindow(QStringLiteral("form_setups"), WindowRegistry::Kind::Embedded,
                                     [captionChanged](AppContext& ctx) -> QWidget* {
                                         auto* window = new Tform_setups(ctx);
                                         if (captionChanged) {
                                             QObject::connect(window, &QWidget::windowTitleChanged, window,
                                                              captionChanged);
                                             // The constructor set the title before the connection
                                             // existed, so the first caption is handed over
                                             // directly; later ones arrive by signal.
                                             captionChanged(window->windowTitle());
                                         }
                                         return window;
                                     });
}
