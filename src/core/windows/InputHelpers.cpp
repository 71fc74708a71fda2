/*
 * Gives windows shared behaviour for their input controls, mostly through small event filters and
 * one-time settings on existing widgets. Each filter object is a child of the form or edit it
 * serves, so it needs no cleanup and dies with its owner. The filters run before the control
 * handles the event: the colour and select-all filters only observe, while the amount filter
 * swallows keys it refuses. The remaining functions act once, on the widgets that exist at the
 * time of the call.
 */
#include "core/windows/InputHelpers.h"

#include "core/app/FocusChain.h"
#include "core/app/KeyboardRules.h"
#include "core/logic/TextLists.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// Types other than these four answer false, so a caller that needs to know whether text can be
// typed must ask isTextInput too, as setBackground does.
bool isReadOnly(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->isReadOnly();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return !c->isEditable();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return t->isReadOnly();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->isReadOnly();
    return false;
}

// The next (or previous) control of the form in tab order that takes the focus by Tab.
bool moveFocus(QWidget* form, bool forward) {
    // A form that has never held the focus has no starting point in the tab order, so nothing
    // moves and the caller may use the key otherwise.
    QWidget* start = form->focusWidget();
    QWidget* next = start ? FocusChain::Next(form, start, forward) : nullptr;
    if (!next)
        return false;
    // The Tab reasons make the control behave as if reached by Tab itself; a line edit, for
    // example, selects its text.
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool isTextInput(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QTextEdit*>(w);
}

void setBackground(QWidget* control, const QColor& color) {
    if (isTextInput(control) && isReadOnly(control))
        return;
    // Works on a copy of the control's palette so that its other colours stay. Text inputs paint
    // their background with Base, plain widgets with Window, hence both roles.
    QPalette p = control->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Window, color);
    control->setPalette(p);
}

// Recolours an input as the focus comes and goes. The colours are asked for at each event, so a
// changed application palette shows at the next focus change.
class ColorFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            if (event->type() == QEvent::FocusIn)
                InputHelpers::Set_Enter_Color(w, InputHelpers::Focus_Color());
            else if (event->type() == QEvent::FocusOut)
                InputHelpers::Set_Exit_Color(w, InputHelpers::Normal_Color());
        }
        return false;
    }
};

class SelectAllFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            // The filter sees the release before the edit does, so the selection is queued until
            // the edit has finished with the click. With the edit as context, the call is dropped
            // if the edit is destroyed first.
            if (auto* e = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, e, &QLineEdit::selectAll);
        }
        return false;
    }
};

// Judges each typed character against the text it would change, before the edit inserts it.
class NumericFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys without text, such as Shift alone, and Ctrl or Alt combinations are left to the
        // edit, so shortcuts keep working.
        if (!edit || key->text().isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Editing keys always pass: Delete (which X11 sends as U+007F), Backspace, the arrows,
        // Home and End and the selection keys carry no printable character.
        const QChar c = key->text().at(0);
        if (!c.isPrint() || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)
            return false;
        // selectionStart() is -1 without a selection, so the cursor position stands in. With "2.5"
        // selected in "12.5", the key is judged at start 1, length 3, because it would replace
        // those characters.
        const int selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int selLength = int(edit->selectedText().size());
        // Returning true swallows the key, hence the negation.
        return !TextLists::Numeric_Key_Accepted(edit->text(), selStart, selLength, c);
    }
};

}  // namespace

namespace InputHelpers {

QColor Focus_Color() {
    return QApplication::palette().color(QPalette::ToolTipBase);
}
QColor Normal_Color() {
    return QApplication::palette().color(QPalette::Base);
}

void Set_Enter_Color(QWidget* control, const QColor& color) {
    setBackground(control, color);
}
void Set_Exit_Color(QWidget* control, const QColor& color) {
    setBackground(control, color);
}

// One filter serves all inputs of the form. The children are collected once, at any depth, so an
// input created later gets no colour unless this is called again.
void Install_Input_Colors(QWidget* form, const QList<QWidget*>& without) {
    auto* filter = new ColorFilter(form);
    const auto inputs = form->findChildren<QWidget*>();
    for (QWidget* w : inputs) {
        // Read-only inputs are watched too: setBackground checks that state at each focus change,
        // so an edit made writable later is coloured.
        if (isTextInput(w) && !without.contains(w))
            w->installEventFilter(filter);
    }
}

bool Move_Focus_By_Key(QWidget* form, int key, bool enterMovesOn) {
    // A hidden or disabled control may still be the form's remembered focus widget; moving on from
    // it would surprise the user, so the key is declined.
    QWidget* active = form->focusWidget();
    if (!active || !active->isVisible() || !active->isEnabled())
        return false;
    // A button that Enter presses; Enter moves on from a check box or a radio button.
    const bool isButton = qobject_cast<QPushButton*>(active) || qobject_cast<QToolButton*>(active);
    // Both the main Return key and the keypad's Enter count. This test comes before the combo box
    // test, so Enter also moves on from a combo box while Up and Down do not.
    if (enterMovesOn && !isButton && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        return moveFocus(form, true);
    }
    // A combo box needs Up and Down to step through its own entries.
    if (qobject_cast<QComboBox*>(form->focusWidget()))
        return false;
    if (key == Qt::Key_Up)
        return moveFocus(form, false);
    if (key == Qt::Key_Down)
        return moveFocus(form, true);
    return false;
}

// With a length of 20 for "NAME", the edit "Edit_Name" is limited to 20: the prefix is cut off and
// the rest raised to upper case for the lookup.
void Limit_Input_Lengths(QWidget* form, const QHash<QString, int>& lengths) {
    auto lengthOf = [&](const QWidget* w, QLatin1StringView prefix) {
        const QString name = w->objectName();
        // Zero stands for both a foreign prefix and an unknown column. The callers below skip it,
        // since a maximum length of 0 would block all typing.
        return name.startsWith(prefix) ? lengths.value(name.mid(prefix.size()).toUpper(), 0) : 0;
    };
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        if (const int n = lengthOf(edit, QLatin1StringView("Edit_")); n > 0)
            edit->setMaxLength(n);
    }
    for (QComboBox* combo : form->findChildren<QComboBox*>()) {
        // Only an editable combo box has a line edit; for others lineEdit() is null.
        if (const int n = lengthOf(combo, QLatin1StringView("ComboBox_")); n > 0 && combo->lineEdit())
            combo->lineEdit()->setMaxLength(n);
    }
}

void Install_Numeric_Key_Filter(QLineEdit* edit) {
    auto* filter = new NumericFilter(edit);
    // Has_Numeric_Key_Filter finds the filter by this name among the edit's direct children, so
    // the two texts must stay equal.
    filter->setObjectName(QStringLiteral("Numeric_Key_Filter"));
    edit->installEventFilter(filter);
    KeyboardRules::keepScansOut(edit);
}

void Install_Digits_Only(QLineEdit* edit, int maxDigits) {
    // A maximum of 3 gives [0-9]{0,3}, while 0 or less gives no limit. The lower bound of 0 keeps
    // an empty edit acceptable.
    const QString digits =
        maxDigits > 0 ? QStringLiteral("[0-9]{0,%1}").arg(maxDigits) : QStringLiteral("[0-9]*");
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(digits), edit));
    KeyboardRules::keepScansOut(edit);
}

bool Has_Numeric_Key_Filter(const QLineEdit* edit) {
    return edit->findChild<QObject*>(QStringLiteral("Numeric_Key_Filter"), Qt::FindDirectChildrenOnly) !=
           nullptr;
}

void Select_All_On_Click(QLineEdit* edit) {
    edit->installEventFilter(new SelectAllFilter(edit));
}

// Inputs inside a nested group box or panel keep their text, because only direct children are
// visited.
void Clear_Inputs(QWidget* container) {
    const auto children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentText(QString());
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            t->clear();
        else if (auto* t2 = qobject_cast<QTextEdit*>(w))
            t2->clear();
    }
}

// The container's own state stays as it is. Controls deeper down follow their parent, and one
// disabled on its own stays disabled when the parent is enabled again.
void Enable_Controls(QWidget* container, bool enabled) {
    const auto children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children)
        w->setEnabled(enabled);
}

void Hide_Tab_Sheets(QWidget* window, const QString& pageControl) {
    if (auto* tabs = window->findChild<QTabWidget*>(pageControl)) {
        tabs->tabBar()->hide();
        // Without its tabs the page control takes no focus: Tab would stop at the hidden tabs
        // and go no further, instead of on to the controls of the page.
        tabs->setFocusPolicy(Qt::NoFocus);
    }
}

void Center_In_Parent(QWidget* control) {
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    // A control 300 wide in a parent 800 wide goes to 250; one 900 wide goes to 0 rather than to a
    // negative position.
    const int left = parent->width() > control->width() ? (parent->width() - control->width()) / 2 : 0;
    const int top = parent->height() > control->height() ? (parent->height() - control->height()) / 2 : 0;
    control->move(left, top);
}

void Center_On_Screen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    // move() places the frame's corner, so the frame's position is used, not the client area's. A
    // frame 1200 wide in an area 1000 wide starting at 0 would begin at -100; it is held at 0,
    // which keeps its left and top edges on the screen.
    window->move(frame.topLeft().x() < area.left() ? area.left() : frame.topLeft().x(),
                 frame.topLeft().y() < area.top() ? area.top() : frame.topLeft().y());
}

// The buttons belong to the dialog but are neither connected nor placed here; the caller connects
// them and can lay them out with Ok_Cancel_Row.
std::pair<QPushButton*, QPushButton*> Make_Ok_Cancel_Buttons(QWidget* dialog, KeyCaptions keys) {
    const bool shown = keys == KeyCaptions::Shown;
    auto* ok = new QPushButton(shown ? QStringLiteral("确定(Enter)") : QStringLiteral("确定"), dialog);
    ok->setObjectName(QStringLiteral("BitBtn_OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(shown ? QStringLiteral("取消(Esc)") : QStringLiteral("取消"), dialog);
    cancel->setObjectName(QStringLiteral("BitBtn_Cancel"));
    // A focused Cancel takes Enter itself, as a focused button does everywhere.
    cancel->setAutoDefault(true);
    return {ok, cancel};
}

// The row has no parent yet: the caller must add it to a layout, which then owns it. The leading
// stretch pushes the buttons to the right.
QHBoxLayout* Ok_Cancel_Row(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : {ok, cancel}) {
        b->setMinimumSize(100, 32);
        row->addWidget(b);
    }
    return row;
}

// The bar is a plain child widget, not a QStatusBar, so the caller has to place it in the window's
// layout. The returned pointers stay owned by the window.
Status_Bar Make_Status_Bar(QWidget* window) {
    auto* bar = new QWidget(window);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    auto* panel0 = new QLabel(bar);
    panel0->setObjectName(QStringLiteral("StatusBar1_Panel0"));
    panel0->setFixedWidth(100);
    panel0->setAlignment(Qt::AlignCenter);
    auto* panel1 = new QLabel(bar);
    panel1->setObjectName(QStringLiteral("StatusBar1_Panel1"));
    // A long line is cut, it never widens the window.
    panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (QLabel* l : {panel0, panel1})
        l->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(panel0);
    // The stretch of 1 gives this panel all the width that the fixed first panel leaves.
    layout->addWidget(panel1, 1);
    return {bar, panel0, panel1};
}

}  // namespace InputHelpers
