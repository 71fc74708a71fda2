/*
 * Checks the text of a backup path and lists the backups under a folder. The path check never
 * looks at the disk; the listing reads the folder tree afresh at each call.
 */
#include "administration/maintenance/logic/BackupFiles.h"

#include "core/base/StationPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace BackupFiles {

QString Backup_Folder(const StationPaths& paths) {
    return paths.path(QStringLiteral("backups"));
}

bool Has_No_Doubled_Separator(const QString& path) {
    for (qsizetype i = 1; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == path.at(i - 1) && (c == u'/' || c == u':' || c == u'.'))
            return false;
    }
    return true;
}

bool Is_Valid_File_Name(const QString& path) {
    const QString fileName = path.mid(path.lastIndexOf(u'/') + 1);
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole path; after a closing
    // slash the name is empty.
    if (fileName == path || fileName.isEmpty())
        return false;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    // For .bak alone the extension equals the name, and .backup has seven characters, so both are
    // refused.
    if (extension.isEmpty() || extension == fileName || extension.size() > 5 || fileName.size() > 225)
        return false;
    if (!path.startsWith(u'/'))
        return false;
    for (const QChar c : QStringLiteral("\\/:*?\"<>|")) {
        if (fileName.contains(c))
            return false;
    }
    return Has_No_Doubled_Separator(path);
}

QList<Entry> List_Backups(const QString& folder) {
    QList<Entry> entries;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.suffix().compare(u"bak", Qt::CaseInsensitive) != 0)
            continue;
        const QString relative = root.relativeFilePath(info.filePath());
        // Drops the four characters of .bak in either case: shop/a.BAK is listed as shop/a.
        entries.append({relative.left(relative.size() - 4), info.filePath()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const QString aName = QFileInfo(a.file).fileName();
        const QString bName = QFileInfo(b.file).fileName();
        // Equal file names in different sub-folders fall back to the listed path, so their order
        // does not depend on the directory walk.
        return aName != bName ? aName > bName : a.name > b.name;
    });
    return entries;
}

}  // namespace BackupFiles
