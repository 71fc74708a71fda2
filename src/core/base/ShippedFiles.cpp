/*
 * Fills gaps in the station folder from the program's resources, file by file in name order. Since
 * files already present are skipped, a run after a failure carries on with those still missing.
 */
#include "core/base/ShippedFiles.h"

#include "core/base/StationPaths.h"
#include "core/base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList Install_Missing_Files(const StationPaths& paths, const QString& resources,
                                  const QStringList& patterns, const QString& folder, QString* failed,
                                  QString* reason) {
    QStringList installed;
    for (const QString& name : QDir(resources).entryList(patterns, QDir::Files, QDir::Name)) {
        // path() also finds a file whose name differs only in letter case, so such a file counts
        // as present.
        const QString target = paths.path(folder.isEmpty() ? name : folder + u'/' + name);
        if (QFileInfo::exists(target))
            continue;
        QFile source(resources + u'/' + name);
        QString why;
        if (!source.open(QIODevice::ReadOnly) || !Write_Whole_File(target, source.readAll(), &why)) {
            if (failed)
                *failed = target;
            // An empty reason means the source did not open and nothing was written, so its own
            // error is given.
            if (reason)
                *reason = why.isEmpty() ? source.errorString() : why;
            return installed;
        }
        installed << name;
    }
    return installed;
}
