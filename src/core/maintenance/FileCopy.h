#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// File procedures shared by the exit copy, the automatic backup, the backup and restore
// windows and the held-order list.

// The size of a file in bytes, or -1 when it does not exist or cannot be opened.
qint64 File_Size(const QString& path);

// Asks the system to drop the file's pages from its cache (those written to the disk).
void Drop_Cached_Pages(const QString& path);

// Copies a file in steps of about a hundredth, letting the window stay responsive between
// steps and reporting the progress 0..99. The copy is written whole (WholeFile): it replaces
// the target only when it holds every byte of the source, so a failed copy never replaces an
// earlier good one. False, with the reason in `error`, when the source does not exist or
// cannot be read, or the target cannot be written. The copy passes the system's cache by: the
// source is read past it where its file system allows, and the copy's pages leave it once it
// is on the disk. Read or written in steps of megabytes, they would sit there in blocks of up
// to 2 MB, and on a kernel whose file system keeps such blocks (Linux 6.16 on, ext4) every
// later synchronous 16 KB page write into them costs about twice the processor time of one
// into the pages the engine reads itself: a database backed up or restored so would post
// every sale dearer until the system dropped them. A backup file is not read again soon.
bool Copy_File_With_Progress(const QString& source, const QString& target,
                             const std::function<void(int)>& progress, QString* error = nullptr);
bool Copy_File(const QString& source, const QString& target, QString* error = nullptr);

// The last N characters of a text (the whole text when shorter).
QString Right_Chars(const QString& text, int n);

// The names (without folder and extension) of the files in a folder and its sub-folders
// whose extension is `extension` (".bak"; letters in any case), or of every file for ".*".
QStringList List_Files_By_Extension(const QString& folder, const QString& extension);

// A mounted file system as the exit copy considers it.
struct MountPoint {
    QString device;  // "/dev/sda1"
    QString root;    // where it is mounted: "/media/data"
    bool writable = false;
    QString type;                           // "ext4", "tmpfs", "nsfs", "overlay", "nfs" ...
    QString subtree = QStringLiteral("/");  // the part of the file system mounted ("/" unless bound)
    bool removable = false;                 // the block device is removable or on USB
};

// The stand-in for the local fixed drive with the highest letter: the writable mount point,
// sorting last, of a whole local disk file system on a non-removable block device. Memory,
// namespace, overlay and network file systems, loop devices, removable media and folders
// bound elsewhere never count. The home folder when none qualifies.
QString Highest_Fixed_Drive(const QList<MountPoint>& mounts);
QString Highest_Fixed_Drive();
// The mounts of this system (from /proc/self/mountinfo and /sys/class/block).
QList<MountPoint> Mounted_File_Systems();
