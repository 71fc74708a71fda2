/*
 * Keeps the entries in one section of an ini file at the journal's path. The file is opened anew
 * for each read or record, so no entry is held in memory between calls.
 */
#include "core/maintenance/StepJournal.h"

#include "core/base/IniFile.h"
#include "core/base/WholeFile.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString Section = QStringLiteral("Journal");
}  // namespace

bool StepJournal::exists() const {
    return QFileInfo::exists(m_path);
}

QString StepJournal::value(const QString& key) const {
    return IniFile(m_path).readString(Section, key);
}

bool StepJournal::record(const QList<QPair<QString, QString>>& entries, QString* error) {
    IniFile ini(m_path);
    ini.setCacheUpdates(true);
    for (const auto& [key, value] : entries)
        ini.writeString(Section, key, value);
    if (ini.save())
        return true;
    if (error)
        *error = ini.path() + QStringLiteral("：") + ini.errorString();
    return false;
}

void StepJournal::remove() {
    // The folder is synced after the removal so that the deletion itself lasts.
    if (QFile::remove(m_path))
        Sync_Folder(QFileInfo(m_path).absolutePath());
}
