/*
 * Builds freedesktop desktop entries as text and writes them to disk. The server shortcut passes a
 * fixed command to Create_Shortcut, which quotes the program path, assembles the entry, writes it
 * and then marks it executable. The folder functions return paths ending in a slash, so a file
 * name can be appended directly.
 */
#include "core/logic/Shortcuts.h"

#include "core/base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withSlash(QString folder) {
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

const QString Server_Service = QStringLiteral("/lib/systemd/system/firebird3.0.service");

}  // namespace

namespace Shortcuts {

QString Exec_Quoted(const QString& text) {
    QString escaped = text;
    // Backslashes are doubled first; done later, this would also double the ones added before
    // quotes and backticks. The text a"b comes out as "a\"b".
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'`', QStringLiteral("\\`"));
    escaped.replace(u'$', QStringLiteral("\\$"));
    return u'"' + escaped + u'"';
}

QString Desktop_Folder() {
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString Startup_Folder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The empty case is tested before the suffix is added, otherwise an unknown folder would turn
    // into "/autostart/".
    return config.isEmpty() ? QStringLiteral("/") : withSlash(config + QStringLiteral("/autostart"));
}

bool Create_Shortcut(const QString& target, const QString& arguments, const QString& linkFile,
                     const QString& description, QString* error) {
    if (!linkFile.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive)) {
        if (error)
            *error = QStringLiteral("快捷方式文件的扩展名必须是.desktop。");
        return false;
    }
    QDir().mkpath(QFileInfo(linkFile).absolutePath());
    QString exec = Exec_Quoted(target);
    const QString args = arguments.trimmed();
    // Only the target is quoted. The arguments are appended as given, so a caller must quote any
    // that contain spaces.
    if (!args.isEmpty())
        exec += u' ' + args;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") +
                         QFileInfo(linkFile).completeBaseName() + QStringLiteral("\nComment=") + description +
                         QStringLiteral("\nExec=") + exec + QStringLiteral("\nPath=") +
                         QFileInfo(target).absolutePath() + QStringLiteral("\nTerminal=false\n");
    if (!Write_Whole_File(linkFile, text.toUtf8(), error))
        return false;
    QFile::setPermissions(linkFile, QFile::permissions(linkFile) | QFile::ExeOwner);
    return true;
}

QString Server_Shortcut_File() {
    return Desktop_Folder() + QStringLiteral("启动服务器.desktop");
}

bool Create_Server_Shortcut() {
    if (!QFile::exists(Server_Service))
        return false;
    const QString systemctl = QStringLiteral("/usr/bin/pkexec");
    return Create_Shortcut(systemctl, QStringLiteral("systemctl start firebird3.0"), Server_Shortcut_File(),
                           QStringLiteral("Location: /usr/bin"));
}

}  // namespace Shortcuts
