#pragma once

#include "support/WindowKeys.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

// Answers the password dialog form_lock_system (lock screen, drawer password) each time it
// shows, as a cashier would through its window: types `password` and Enter; when the dialog
// is still open afterwards (a wrong password), Esc. Counts the dialogs shown.
class LockAnswerer : public QObject {
public:
    explicit LockAnswerer(QString password) : m_password(std::move(password)) {
        qApp->installEventFilter(this);
    }
    ~LockAnswerer() override { qApp->removeEventFilter(this); }

    int shown = 0;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || dialog->objectName() != u"form_lock_system")
            return false;
        ++shown;
        QTimer::singleShot(0, dialog, [this, dialog] {
            QPointer<QDialog> open = dialog;
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit_Password"));
            Type_Keys(edit, m_password);
            Press_Key(edit, Qt::Key_Return);
            if (open && open->isVisible())
                Press_Key(open->focusWidget() ? open->focusWidget() : open.data(), Qt::Key_Escape);
        });
        return false;
    }

private:
    QString m_password;
};
