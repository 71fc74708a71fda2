/*
 * Builds the widgets that record editors share and hands them back in small structs of plain
 * pointers, owned by their Qt parents. An editor makes the form, fills its grid, then calls
 * Center_Form, which needs the contents in place to measure them. The picture groups are only laid
 * out here: loading and clearing are for the caller to connect, with Show_Photo drawing the
 * result.
 */
#include "core/windows/EditorParts.h"

#include "core/windows/FormControls.h"
#include "core/windows/InputHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace EditorParts {

Editor_Form Make_Form(QWidget* page) {
    Editor_Form f;
    f.form = FormControls::Named(new QWidget(page), "Panel_Form");
    f.center = FormControls::Named(new QWidget(f.form), "Panel_Center");
    f.grid = new QGridLayout(f.center);
    f.grid->setContentsMargins(0, 0, 0, 0);
    return f;
}

void Center_Form(QWidget* form) {
    // The size must be settled first, as the centred position depends on it.
    form->adjustSize();
    InputHelpers::Center_In_Parent(form);
}

Mode_Buttons Make_Mode_Buttons(QWidget* parent, const QString& addCaption, const QString& editCaption) {
    const Mode_Buttons m{FormControls::Named(new QRadioButton(addCaption, parent), "RadioButton_Tian_Jia"),
                         FormControls::Named(new QRadioButton(editCaption, parent), "RadioButton_Bian_Ji")};
    // Radio buttons with one parent exclude each other, so checking `edit` unchecks `add`. Hidden,
    // the pair still holds which mode the editor is in.
    m.add->setChecked(true);
    m.add->hide();
    m.edit->hide();
    return m;
}

QWidget* Make_Save_Row(QWidget* form) {
    return FormControls::Named(new QWidget(form), "Panel3");
}

void Center_Buttons(QWidget* row, std::initializer_list<QPushButton*> buttons, bool noMargins) {
    // The row must not have a layout yet, since a widget takes only one. Equal stretches at both
    // ends keep the buttons in the middle, and the layout makes them children of the row.
    auto* layout = new QHBoxLayout(row);
    if (noMargins)
        layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    for (QPushButton* b : buttons)
        layout->addWidget(b);
    layout->addStretch();
}

void Set_Help(QWidget* control, const QString& help) {
    // With an empty hint the property is left as it was, so this cannot clear a hint set earlier.
    if (!help.isEmpty())
        control->setProperty("help", help);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& help) {
    QPushButton* b = FormControls::Button(parent, name, caption);
    Set_Help(b, help);
    return b;
}

Photo_Box Make_Photo_Box(QWidget* parent, const char* loadName, const QString& loadCaption,
                         const char* clearName, const QString& clearCaption) {
    Photo_Box box;
    box.group = FormControls::Named(new QGroupBox(QStringLiteral("照片"), parent), "GroupBox1");
    box.image = FormControls::Named(new QLabel(box.group), "Image1");
    // The fixed size gives Show_Photo its measure: it scales to the label's current size, which
    // must not depend on the layout having run.
    box.image->setFixedSize(120, 150);
    box.image->setAlignment(Qt::AlignCenter);
    box.image->setFrameShape(QFrame::StyledPanel);
    box.load = FormControls::Button(box.group, loadName, loadCaption);
    box.clear = FormControls::Button(box.group, clearName, clearCaption);
    auto* layout = new QVBoxLayout(box.group);
    layout->addWidget(box.image);
    layout->addWidget(box.load);
    layout->addWidget(box.clear);
    return box;
}

Photo_Box Make_Picture_Box(QWidget* parent, const QString& caption, QSize size) {
    Photo_Box box;
    box.group = FormControls::Named(new QGroupBox(caption, parent), "GroupBox1");
    box.image = FormControls::Named(new QLabel(box.group), "Image1");
    box.image->setFixedSize(size);
    box.image->setAlignment(Qt::AlignCenter);
    box.image->setFrameShape(QFrame::StyledPanel);
    box.load = FormControls::Named(new QPushButton(QStringLiteral("添加图片..."), box.group),
                                   "SpeedButton_Tian_Jia_Tu_Pian");
    box.clear = FormControls::Named(new QPushButton(QStringLiteral("删除图片"), box.group),
                                    "SpeedButton_Tian_Jia_Tu_Pian1");
    auto* layout = new QVBoxLayout(box.group);
    layout->addWidget(box.image, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(box.load);
    buttons->addWidget(box.clear);
    // The inner layout is made without a parent; addLayout hands it to the outer one.
    layout->addLayout(buttons);
    return box;
}

void Show_Photo(QLabel* image, const QImage& picture) {
    // Clearing matters when the editor moves to a record with no picture, or the last one would
    // stay. A 600 x 600 picture in a 120 x 150 label becomes 120 x 120.
    if (picture.isNull())
        image->clear();
    else
        image->setPixmap(
            QPixmap::fromImage(picture.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void Fill_Birthday_Lists(QComboBox* month, QComboBox* day) {
    // Entries are appended, so the lists should come in empty. Numbers are padded to two digits: 3
    // becomes "03", at index 2.
    for (int m = 1; m <= 12; ++m)
        month->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    for (int d = 1; d <= 31; ++d)
        day->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
}

}  // namespace EditorParts
