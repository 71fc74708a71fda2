#pragma once

#include <QString>
#include <QStringList>

// Width spaces in front of the text, counting the text's length in UTF-8 bytes; the text
// unchanged when the width is 0, the text is empty or at least that long.
QString Pad_Left(const QString& text, int width);
// The text without leading and trailing blanks and control characters (every character up
// to U+0020); other spaces, such as the full-width blank, stay.
QString Trim_Blanks(const QString& text);
QString Trim_Blanks_Right(const QString& text);
// A floating-point number in its shortest decimal form with up to 15 significant digits
// (100, 95.5, 0.3).
QString Float_To_Text(double value);
// The lines of a text separated by CR LF, LF or CR; a line break at the very end starts
// no further line.
QStringList Split_Text_Lines(const QString& text);
// The longest start of the text whose UTF-8 form has at most maxBytes bytes; a character is
// never cut in half (a surrogate pair counts as one character).
QString Cut_To_Utf8_Bytes(const QString& text, int maxBytes);
// `head`, then the first `listed` of `items` one a line, and how many there are when some
// were left out: a message that names what was refused without growing past a screen.
QString Listed_Text(const QString& head, const QStringList& items, int listed = 10);
