#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QAction;
class QBoxLayout;
class QLabel;
class QMenu;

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

// The caption of an input (its buddy); named when a name is given.
QLabel* Caption(QWidget* parent, const char* name, const QString& caption, QWidget* buddy);

// An input with its caption; the stretch is the input's share of the row's spare width.
struct Captioned {
    const char* name;
    const char16_t* caption;
    QWidget* input;
    int stretch = 0;
};

// Adds the captions and their inputs to a row, in order.
void Add_Captioned(QBoxLayout* row, QWidget* parent, std::initializer_list<Captioned> inputs);

// A panel holding a row of captioned totals at its right.
QWidget* Totals_Row(QWidget* parent, const char* name, std::initializer_list<Captioned> boxes);

// A menu entry that runs `command` while `receiver` lives.
QAction* Menu_Item(QMenu* menu, const char* name, const QString& caption, QObject* receiver,
                   const std::function<void()>& command);

}  // namespace FormControls
