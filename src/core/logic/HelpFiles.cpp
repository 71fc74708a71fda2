/*
 * Gives access to the help texts compiled into the program and copies the missing *.txt files
 * among them to the station.
 */
#include "core/logic/HelpFiles.h"

#include "core/base/ShippedFiles.h"

// The shipped texts live in this library's resources (registered outside any namespace).
static void initHelpResources() {
    Q_INIT_RESOURCE(core_help);
}

namespace HelpFiles {

QString Shipped_Folder() {
    // Resources linked in from a static library must be registered before a ":/" path can find
    // them; repeating this does no harm.
    initHelpResources();
    return QStringLiteral(":/help");
}

QStringList Install_Help_Files(const StationPaths& paths, QString* error) {
    QString failed;
    QString reason;
    const QStringList installed = Install_Missing_Files(paths, Shipped_Folder(), {QStringLiteral("*.txt")},
                                                        QString(), &failed, &reason);
    if (!failed.isEmpty() && error)
        *error = QStringLiteral("无法写入帮助文件") + failed + u'\n' + reason;
    return installed;
}

}  // namespace HelpFiles
