#pragma once

#include <QByteArray>
#include <QString>

// Writes a file whole or not at all. The bytes go to a temporary file beside the target;
// only when every byte has reached the disk (each write, the flush to the disk and the size
// are checked) is it renamed over the target. On any failure the target keeps its old
// contents and the temporary file is removed. Every writer of station files, exports and
// copies goes through here: a full disk must never leave an empty settings file behind a
// call that reported success.
class WholeFile {
public:
    explicit WholeFile(QString path);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    bool open();
    bool write(const QByteArray& bytes);
    // Flushes, checks the size and renames over the target. False (and the target untouched)
    // when any step failed, including an earlier write.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void cancel();
    qint64 written() const { return m_written; }
    // "磁盘空间不足" when the disk is full, otherwise the system's reason.
    const QString& errorString() const { return m_error; }

private:
    bool fail(int errorNumber);

    QString m_path;
    QString m_temp;
    int m_fd = -1;
    qint64 m_written = 0;
    bool m_failed = false;
    QString m_error;
};

// Writes `bytes` to `path` whole. On failure returns false, leaves the old file and sets
// `error` to the reason.
bool Write_Whole_File(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Makes the creations, renames and removals of files in `folder` durable (the folder's own
// entry list is flushed to the disk). False when the folder cannot be opened or flushed.
bool Sync_Folder(const QString& folder);

inline const QString Disk_Full_Text = QStringLiteral("磁盘空间不足");

// The user's text for a failed file operation: Disk_Full_Text for a full disk or quota,
// otherwise the system's reason.
QString File_Error_Text(int errorNumber);
