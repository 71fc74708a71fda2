#pragma once

class QLineEdit;

// The figure boxes of the till (the total, the tenders, the change, the order boxes): a box
// shows its whole amount whatever the window's size. The font the box has when it is installed
// is its largest; while the text is wider than the box, the font is made smaller, and a text
// that does not fit even in the smallest font makes the box wider. A digit is never cut off.
namespace FigureFont {

void Install(QLineEdit* box);

}  // namespace FigureFont
