/*
 * Drops typed characters that cannot belong to a rate before the line edit sees them.
 */
#include "merchandise/taxes/TaxRateInput.h"

#include "core/app/KeyboardRules.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

class RateKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without printable text, such as the arrows, and shortcuts such as Ctrl+V go through
        // unchecked.
        if (text.isEmpty() || !text.at(0).isPrint() ||
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        for (const QChar c : text) {
            const bool allowed = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
            // Returning true ends the event here: "a" is swallowed, while "5" reaches the edit.
            if (!allowed)
                return true;
        }
        return false;
    }
};

}  // namespace

void Install_Rate_Key_Filter(QLineEdit* edit) {
    // The edit is the filter's parent and deletes it.
    edit->installEventFilter(new RateKeyFilter(edit));
    // A rate is typed by a person: a scan never becomes one.
    KeyboardRules::keepScansOut(edit);
}
