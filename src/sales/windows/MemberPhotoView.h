#pragma once

#include <QByteArray>
#include <QtPlugin>

// How the sales window hands its member's photo to the photo viewer (form_member_photo,
// registered by the members subsystem at start): the command creates the viewer through the
// WindowRegistry, takes this interface and calls showPhoto, which returns when the viewer
// has closed.
class MemberPhotoView {
public:
    virtual ~MemberPhotoView() = default;
    // Shows the photo (JPEG bytes) modally.
    virtual void showPhoto(const QByteArray& jpeg) = 0;
};
Q_DECLARE_INTERFACE(MemberPhotoView, "shoppos.MemberPhotoView")
