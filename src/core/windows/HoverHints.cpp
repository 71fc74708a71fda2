/*
 * Takes a window's filtered events one at a time, lets through a mouse enter or leave on a control
 * with a hint, and turns it into one call of the caller's callbacks.
 */
#include "core/windows/HoverHints.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace HoverHints {

void Follow(const QObject* watched, const QEvent* event, const std::function<void(const QString&)>& show,
            const std::function<void()>& restore, const QWidget* within, const char* property) {
    if (event->type() != QEvent::Enter && event->type() != QEvent::Leave)
        return;
    if (within) {
        const auto* w = qobject_cast<const QWidget*>(watched);
        if (!w || (w != within && !within->isAncestorOf(w)))
            return;
    }
    // Leaving a control without the property must not call restore() either; a property set to an
    // empty text still counts as a hint.
    const QVariant hint = watched->property(property);
    if (!hint.isValid())
        return;
    if (event->type() == QEvent::Enter)
        show(hint.toString());
    else
        restore();
}

}  // namespace HoverHints
