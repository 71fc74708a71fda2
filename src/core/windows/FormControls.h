#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

// Small makers of the controls that the document and list windows lay out by hand, named with
// their component names.
namespace FormControls {

template <class T>
T* Named(T* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A push button that Enter in an input never presses.
inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = Named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

// A read-only total, right-aligned, showing "0.00" until it is filled.
inline QLineEdit* Total_Box(QWidget* parent, const char* name, int maximumWidth) {
    auto* e = Named(new QLineEdit(QStringLiteral("0.00"), parent), name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(maximumWidth);
    return e;
}

}  // namespace FormControls
