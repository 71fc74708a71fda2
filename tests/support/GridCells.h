#pragma once

#include "support/WindowKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

// Types `text` over a cell of a grid that edits in place, by keys through the window: F2 opens
// the cell's editor, the text replaces what it holds, Enter commits it. False when no editor
// opened.
inline bool Type_In_Cell(QTableView* grid, const QModelIndex& cell, const QString& text) {
    grid->setCurrentIndex(cell);
    Press_Key(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor)
        return false;
    editor->selectAll();
    Type_Keys(editor, text);
    Press_Key(editor, Qt::Key_Return);
    return true;
}
