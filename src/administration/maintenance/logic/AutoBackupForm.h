#pragma once

#include "core/maintenance/AutoBackup.h"

#include <QString>
#include <QStringList>

class StationPaths;

// The automatic-backup settings dialog as data: what it shows and how OK saves it.
namespace AutoBackupForm {

// The 16 schedule entries in the order of AutoBackupSettings::scheduleFlag.
const QStringList& Schedule_Texts();

// The count box's text as the file holds it, "3" when missing or empty; a value that is not
// a number is shown as it is.
QString Backups_Text(const StationPaths& paths);

enum class Field { None, Path, Count, File };
struct SaveResult {
    Field refused = Field::None;  // the input to correct, or File when the file was not written
    QString message;
};

inline const QString Folder_Missing = QStringLiteral("备份目录不存在。");
inline const QString Count_Not_Whole = QStringLiteral("保留的备份次数必须是整数。");

// Checks the inputs (the folder exists, the count is a whole number from 0), then writes
// every key in one save; on any refusal nothing is written.
SaveResult Save(const StationPaths& paths, AutoBackupSettings settings, const QString& backupsText);

}  // namespace AutoBackupForm
