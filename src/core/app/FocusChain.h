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

}  // namespace FocusChain
