#pragma once

class QWidget;

// The order in which Tab visits the controls of a window, for the keys and windows that move
// the focus themselves.
namespace FocusChain {

// The control after (or before) `from` in Tab order that takes the focus by Tab, is shown and
// enabled and lies inside `scope`; nullptr when there is none but `from` itself.
QWidget* Next(QWidget* scope, QWidget* from, bool forward);

// A control a person types into or moves through: an edit, a combo or spin box, a text box
// that is not read-only, or a grid.
bool Is_Input(const QWidget* control);

// The first input or grid of `window` in Tab order that can take the focus now; nullptr when
// it has none.
QWidget* First_Input(QWidget* window);

// Sets the Tab order of `window`'s controls to the order its layouts place them, as they stand
// on the screen: top to bottom in a vertical box, left to right in a horizontal one, row by row
// in a grid, the pages of a tab or stacked widget and the panes of a splitter in turn. Qt's
// default is the order the controls were made in, which differs where a window builds a grid
// before the filters above it.
void Follow_Layout(QWidget* window);

}  // namespace FocusChain
