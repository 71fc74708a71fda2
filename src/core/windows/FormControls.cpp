/*
 * Makes named captions, rows and menu entries for windows laid out in code, with ownership passing
 * to the Qt parent given.
 */
#include "core/windows/FormControls.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>

namespace FormControls {

QLabel* Caption(QWidget* parent, const char* name, const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    // As buddy, the input gets the focus when a mnemonic in the caption is pressed.
    label->setBuddy(buddy);
    return label;
}

void Add_Captioned(QBoxLayout* row, QWidget* parent, std::initializer_list<Captioned> inputs) {
    for (const Captioned& c : inputs) {
        row->addWidget(Caption(parent, c.name, QString::fromUtf16(c.caption), c.input));
        row->addWidget(c.input, c.stretch);
    }
}

QWidget* Totals_Row(QWidget* parent, const char* name, std::initializer_list<Captioned> boxes) {
    auto* panel = Named(new QWidget(parent), name);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch comes before the boxes and takes up the spare width on their left.
    row->addStretch();
    Add_Captioned(row, panel, boxes);
    return panel;
}

QAction* Menu_Item(QMenu* menu, const char* name, const QString& caption, QObject* receiver,
                   const std::function<void()>& command) {
    auto* a = Named(new QAction(caption, menu), name);
    menu->addAction(a);
    // With `receiver` as context the connection ends when it is destroyed, so a command may use it
    // without checking. The menu owns the action.
    QObject::connect(a, &QAction::triggered, receiver, command);
    return a;
}

}  // namespace FormControls
