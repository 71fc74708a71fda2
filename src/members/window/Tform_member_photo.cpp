/*
 * Shows one member photo in a modal dialog. showPhoto passes the bytes to setPhoto, which decodes
 * them and fills the label, then runs the dialog until it is closed.
 */
#include "members/window/Tform_member_photo.h"

#include "core/base/UserPrompts.h"
#include "core/windows/EditorParts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

Tform_member_photo::Tform_member_photo(UserPrompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_prompts(prompts) {
    setObjectName(QStringLiteral("form_member_photo"));
    setWindowTitle(QStringLiteral("会员照片"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(240, 300);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // Enter is handled in keyPressEvent, so the button does not act as an automatic default.
    Button_Close->setAutoDefault(false);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1, 1);
    layout->addLayout(buttons);
    // The size must be settled before the move below, which uses width and height. A 260 by 360
    // dialog on a 1920 by 1080 screen at 0,0 lands at 830,310.
    adjustSize();
    // Centred across, 50 pixels above the middle.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2 - 50);
    }
}

bool Tform_member_photo::setPhoto(const QByteArray& jpeg) {
    // No format is named, so Qt detects it from the bytes; empty or unreadable bytes give a null
    // image.
    const QImage picture = QImage::fromData(jpeg);
    EditorParts::Show_Photo(Image1, picture);
    return !picture.isNull();
}

void Tform_member_photo::showPhoto(const QByteArray& jpeg) {
    if (!setPhoto(jpeg))
        m_prompts.message(QStringLiteral("会员照片不是有效的图片，不能显示。"));
    // The dialog opens even after the message about a bad picture.
    exec();
}

void Tform_member_photo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
