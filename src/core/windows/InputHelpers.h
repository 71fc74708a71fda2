#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QLineEdit;
class QObject;
class QWidget;

// Shared input helpers of every window: input colours, key navigation, the amount-key
// filter, clearing and enabling a panel's inputs, tab pages switched by code, centring.
namespace InputHelpers {

// The background of the input with the focus (the tooltip colour) and of the others.
QColor Focus_Color();
QColor Normal_Color();

// An edit, combo box or text box takes the colour unless it is read-only (a combo box that
// cannot be typed into counts as read-only); any other control takes it in any case.
void Set_Enter_Color(QWidget* control, const QColor& color);
void Set_Exit_Color(QWidget* control, const QColor& color);
// Gives every input of `form` that can be typed into the focus colour while it has the focus,
// but those in `without`.
void Install_Input_Colors(QWidget* form, const QList<QWidget*>& without = {});

// Enter moves to the next control (not from a push or tool button, which Enter presses) when
// `enterMovesOn`; Up and Down move to the previous and next control (not from a combo box).
// True when the focus moved.
bool Move_Focus_By_Key(QWidget* form, int key, bool enterMovesOn);

// Limits every input of `form` named after a column (Edit_<COLUMN>, or an editable
// ComboBox_<COLUMN>) to that column's length, so that no typed text is longer than the
// database holds. `lengths` by upper-case column name, as Database::Column_Lengths gives them.
void Limit_Input_Lengths(QWidget* form, const QHash<QString, int>& lengths);

// Lets only amount keys into the edit (digits, one ".", "-" at the start, the money format's
// decimals), and no scanner's burst (KeyboardRules::keepScansOut).
void Install_Numeric_Key_Filter(QLineEdit* edit);
// The edit lets only amount keys in (an amount box, typed to the money format's decimals).
bool Has_Numeric_Key_Filter(const QLineEdit* edit);
// Lets only digits into the edit, at most `maxDigits` when above 0 (a count: copies, labels,
// backups, digits), and no scanner's burst (KeyboardRules::keepScansOut).
void Install_Digits_Only(QLineEdit* edit, int maxDigits = 0);
// A click into the edit selects its whole text.
void Select_All_On_Click(QLineEdit* edit);

// Empties the edits, combo boxes and text boxes placed directly on the container.
void Clear_Inputs(QWidget* container);
// Enables or disables the controls placed directly on the container.
void Enable_Controls(QWidget* container, bool enabled);
// Hides the tab headers of the window's tab widget `PageControl1`, so only code switches pages.
void Hide_Tab_Sheets(QWidget* window, const QString& pageControl = QStringLiteral("PageControl1"));
// Centres the control in its parent; at the top-left when it is larger.
void Center_In_Parent(QWidget* control);
// Centres a window on the screen it is on (the primary screen before it is shown), within
// the screen's free area, so that a dialog opened before the main window shows is centred too.
void Center_On_Screen(QWidget* window);

// The OK (Enter, default) and Cancel (Esc) buttons of the small dialogs, named BitBtn_OK and
// BitBtn_Cancel; captioned "确定(Enter)" and "取消(Esc)", or plainly "确定" and "取消" for the
// dialogs whose captions name no key.
enum class KeyCaptions { Shown, Hidden };
std::pair<QPushButton*, QPushButton*> Make_Ok_Cancel_Buttons(QWidget* dialog,
                                                             KeyCaptions keys = KeyCaptions::Shown);
// A row with the two buttons at its right, at the small dialogs' button size.
QHBoxLayout* Ok_Cancel_Row(QPushButton* ok, QPushButton* cancel);

// The status bar StatusBar1 of the list and settings windows: panel 0 (100 wide, centred) and
// panel 1, named StatusBar1_Panel0 and StatusBar1_Panel1.
struct Status_Bar {
    QWidget* bar;
    QLabel* panel0;
    QLabel* panel1;
};
Status_Bar Make_Status_Bar(QWidget* window);

}  // namespace InputHelpers
