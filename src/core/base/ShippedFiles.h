#pragma once

#include <QString>
#include <QStringList>

class StationPaths;

// Files shipped inside the program (its resources) that the program reads from the station
// folder, where the shop may change them. Copies each file of the resource folder `resources`
// whose name matches one of `patterns` and that is missing from the station's `folder` (empty:
// the station folder itself); a file already there is kept. Returns the names copied; on a
// failure stops, with the file that could not be written in `failed` and the reason in `reason`.
QStringList Install_Missing_Files(const StationPaths& paths, const QString& resources,
                                  const QStringList& patterns, const QString& folder, QString* failed,
                                  QString* reason);
