#include "core/windows/EditorParts.h"

#include "core/windows/FormControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace EditorParts {

void Set_Help(QWidget* control, const QString& help) {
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

void Show_Photo(QLabel* image, const QImage& picture) {
    if (picture.isNull())
        image->clear();
    else
        image->setPixmap(
            QPixmap::fromImage(picture.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void Fill_Birthday_Lists(QComboBox* month, QComboBox* day) {
    for (int m = 1; m <= 12; ++m)
        month->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    for (int d = 1; d <= 31; ++d)
        day->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
}

}  // namespace EditorParts
