#pragma once

#include <QString>
#include <QStringList>

class StationPaths;

// The help texts shipped with the program, read from the station folder: the sales window's
// key list (key.txt) and the home panel's quick-start guide (fguide.txt).
namespace HelpFiles {

// The folder of the shipped texts among the program's resources.
QString Shipped_Folder();
// Copies the texts missing from the station folder; a shop's own edited copy is kept. Returns
// the names copied; a failure gives its reason in `error`.
QStringList Install_Help_Files(const StationPaths& paths, QString* error = nullptr);

}  // namespace HelpFiles
