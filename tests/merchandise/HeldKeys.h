#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// Types text into a control with every key held `holdMs` (the timestamps of the key events),
// as a person (35 ms or more) or a barcode scanner (less) types.
inline void typeHeld(QWidget* control, const QString& text, int holdMs) {
    static ulong clock = 100000;
    for (const QChar c : text) {
        const int key =
            c.isLetterOrNumber() && c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        press.setTimestamp(clock);
        QApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        release.setTimestamp(clock + ulong(holdMs));
        QApplication::sendEvent(control, &release);
        clock += 200;
    }
}
