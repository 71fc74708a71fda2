#pragma once

#include <QList>
#include <QString>

class StationPaths;

// The backup and restore windows' files: the default backup folder, the rules a chosen path
// must meet, and the list of backups to restore from.
namespace BackupFiles {

// The station's backups folder.
QString Backup_Folder(const StationPaths& paths);

// A chosen backup path: an absolute path ("/...") whose file name has an extension of at most
// five characters (dot included) and a name besides it, at most 225 characters, none of
// \ / : * ? " < > |, and no doubled "/", ":" or ".".
bool Is_Valid_File_Name(const QString& path);
// False as soon as a "/" follows a "/", a ":" a ":" or a "." a ".".
bool Has_No_Doubled_Separator(const QString& path);

struct Entry {
    QString name;  // as listed: the path below the backups folder, without ".bak"
    QString file;  // the file itself
};

// The .bak files (any case) of the folder and its sub-folders, newest first: by file name
// (the date-time names sort in time order), descending.
QList<Entry> List_Backups(const QString& folder);

}  // namespace BackupFiles
