#pragma once

#include <QString>

class QComboBox;
class QGroupBox;
class QImage;
class QLabel;
class QPushButton;
class QWidget;

// Parts the person editors (employees, members) lay out alike: the hover hint, the buttons of
// the save row, the photo group and the birthday's month and day lists.
namespace EditorParts {

// The hint the window shows while the control has the focus or the mouse; none for "".
void Set_Help(QWidget* control, const QString& help);

// A button Enter in an input never presses, with its hint.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& help);

// The group GroupBox1 "照片": the framed picture Image1 (120 x 150) above the load and clear
// buttons.
struct Photo_Box {
    QGroupBox* group;
    QLabel* image;
    QPushButton* load;
    QPushButton* clear;
};
Photo_Box Make_Photo_Box(QWidget* parent, const char* loadName, const QString& loadCaption,
                         const char* clearName, const QString& clearCaption);
// The picture scaled into the label, keeping its proportions; a null picture empties it.
void Show_Photo(QLabel* image, const QImage& picture);

// The month list "01" to "12" and the day list "01" to "31".
void Fill_Birthday_Lists(QComboBox* month, QComboBox* day);

}  // namespace EditorParts
