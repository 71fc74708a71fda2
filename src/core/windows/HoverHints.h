#pragma once

#include <QString>

#include <functional>

class QEvent;
class QObject;
class QWidget;

// The hint of the control under the mouse, shown in a window's status bar: the control
// carries its hint in a property ("help" unless told), the window's event filter passes its
// events to Follow.
namespace HoverHints {

// On the mouse entering a control that carries a hint, show(hint); on it leaving, restore().
// With `within`, only that window and its own controls count. Never takes the event.
void Follow(const QObject* watched, const QEvent* event, const std::function<void(const QString&)>& show,
            const std::function<void()>& restore, const QWidget* within = nullptr,
            const char* property = "help");

}  // namespace HoverHints
