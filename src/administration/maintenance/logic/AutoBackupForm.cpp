/*
 * Supplies the texts of the automatic-backup dialog and turns its input back into stored settings.
 * The count travels as text both ways: it is read raw from the ini file, and only Save parses it
 * into the settings it was handed. Save stops at the first input it refuses.
 */
#include "administration/maintenance/logic/AutoBackupForm.h"

#include "core/base/IniFile.h"
#include "core/base/StationPaths.h"

#include <QDir>
#include <QFileInfo>

namespace AutoBackupForm {

const QStringList& Schedule_Texts() {
    static const QStringList texts = {
        QStringLiteral("每天自动备份"),   QStringLiteral("每周一自动备份"), QStringLiteral("每周二自动备份"),
        QStringLiteral("每周三自动备份"), QStringLiteral("每周四自动备份"), QStringLiteral("每周五自动备份"),
        QStringLiteral("每周六自动备份"), QStringLiteral("每周日自动备份"), QStringLiteral("每月初自动备份"),
        QStringLiteral("每月中自动备份"), QStringLiteral("每月末自动备份"), QStringLiteral("每季初自动备份"),
        QStringLiteral("每季末自动备份"), QStringLiteral("每年初自动备份"), QStringLiteral("每年中自动备份"),
        QStringLiteral("每年末自动备份"),
    };
    return texts;
}

QString Backups_Text(const StationPaths& paths) {
    const QString text = IniFile(paths.path(QStringLiteral("privates\\auto_backup.ini")))
                             .readString(QStringLiteral("Backup"), QStringLiteral("Backups"));
    // Only a blank value becomes 3; other text goes out untrimmed, since Save trims before it
    // parses.
    return text.trimmed().isEmpty() ? QStringLiteral("3") : text;
}

SaveResult Save(const StationPaths& paths, AutoBackupSettings settings, const QString& backupsText) {
    const QString folder = settings.Path.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {Field::Path, Folder_Missing};
    bool whole = false;
    const int count = backupsText.trimmed().toInt(&whole);
    // toInt leaves whole false for an empty text, for 2.5 and for a number too large for int; 0
    // passes.
    if (!whole || count < 0)
        return {Field::Count, Count_Not_Whole};
    settings.Backups = count;
    QString error;
    if (!settings.write(paths, &error))
        return {Field::File, QStringLiteral("自动备份设置没有保存：") + error};
    return {};
}

}  // namespace AutoBackupForm
