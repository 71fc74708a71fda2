#pragma once

#include <QString>

// The receipt texts as the window shows them ("\n" line ends) and as they are kept: in a text
// file one line per line, each ended by CR LF; in a text column with CR LF between lines.
namespace SetupText {

QString fromStored(const QString& text);
QString toStored(const QString& text);
// The file's text, its last line end dropped; empty when it cannot be read or is far larger
// than a settings file.
QString fromFile(const QString& path);
// Replaces the file whole (written aside, then renamed); false when it cannot be written.
bool writeFile(const QString& path, const QString& text);

}  // namespace SetupText
