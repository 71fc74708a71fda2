#pragma once

#include "sales/windows/MemberPhotoView.h"

#include <QDialog>

class QLabel;
class QPushButton;
class UserPrompts;

// The member photo viewer form_member_photo (会员照片): the photo of the sale's member,
// closed by Enter, Esc or its button.
class Tform_member_photo : public QDialog, public MemberPhotoView {
    Q_OBJECT
    Q_INTERFACES(MemberPhotoView)
public:
    explicit Tform_member_photo(UserPrompts& prompts, QWidget* parent = nullptr);

    void showPhoto(const QByteArray& jpeg) override;
    // Shows the picture; false when the bytes are no image.
    bool setPhoto(const QByteArray& jpeg);

    QLabel* Image1;
    QPushButton* Button_Close;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    UserPrompts& m_prompts;
};
