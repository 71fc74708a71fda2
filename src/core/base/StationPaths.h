#pragma once

#include <QString>

// The station folder: everything the program keeps beside itself (privates/, settings/,
// receipts/, reports/, orders/, backups/, data.db ...). Folder and file names written
// with backslashes and any case ("Privates\\connection.ini") map to one lower-case path
// under the station folder, so every caller reaches the same file; an existing file whose name
// differs only in case is found too.
class StationPaths {
public:
    explicit StationPaths(QString home);

    const QString& home() const { return m_home; }
    // "Privates\\connection.ini" -> <home>/privates/connection.ini
    QString path(const QString& relative) const;
    // A file named by the user inside one station folder; the name never escapes it:
    // separators and leading dots are replaced. Empty when nothing usable is left.
    QString userFile(const QString& folder, const QString& name) const;
    // Creates a station folder when missing.
    bool ensureFolder(const QString& folder) const;

    // The default station folder: the folder of the executable.
    static QString defaultHome();

private:
    QString m_home;
};
