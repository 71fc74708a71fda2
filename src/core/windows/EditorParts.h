#pragma once

#include <QSize>
#include <QString>

#include <initializer_list>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QImage;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// Parts the record editors (employees, members, items, the register windows) lay out alike:
// the centred form, the hover hint, the buttons of the save row, the photo group and the
// birthday's month and day lists.
namespace EditorParts {

// The form Panel_Form on the page, and in it Panel_Center with its grid of inputs.
struct Editor_Form {
    QWidget* form;
    QWidget* center;
    QGridLayout* grid;
};
Editor_Form Make_Form(QWidget* page);
// Sizes the form to its contents and centres it on its page.
void Center_Form(QWidget* form);

// The hidden mode buttons RadioButton_Tian_Jia (checked) and RadioButton_Bian_Ji.
struct Mode_Buttons {
    QRadioButton* add;
    QRadioButton* edit;
};
Mode_Buttons Make_Mode_Buttons(QWidget* parent, const QString& addCaption, const QString& editCaption);

// Panel3, the save row: the buttons centred.
QWidget* Make_Save_Row(QWidget* form);
void Center_Buttons(QWidget* row, std::initializer_list<QPushButton*> buttons, bool noMargins);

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
// The group GroupBox1 of a record's picture: the framed picture Image1 centred above the
// buttons SpeedButton_Tian_Jia_Tu_Pian "添加图片..." and SpeedButton_Tian_Jia_Tu_Pian1 "删除图片"
// side by side.
Photo_Box Make_Picture_Box(QWidget* parent, const QString& caption, QSize size);
// The picture scaled into the label, keeping its proportions; a null picture empties it.
void Show_Photo(QLabel* image, const QImage& picture);

// The month list "01" to "12" and the day list "01" to "31".
void Fill_Birthday_Lists(QComboBox* month, QComboBox* day);

}  // namespace EditorParts
