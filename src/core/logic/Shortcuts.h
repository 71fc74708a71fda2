#pragma once

#include <QString>

// Desktop and autostart entries: freedesktop .desktop files in the user's desktop folder and
// in the autostart folder stand in for shell links.
namespace Shortcuts {

// Folders with a trailing "/"; "/" when the folder is unknown.
QString Desktop_Folder();
QString Startup_Folder();

// One argument of a desktop entry's Exec key, quoted as the freedesktop specification asks.
QString Exec_Quoted(const QString& text);

// Writes a .desktop file that runs `target` with `arguments` in the target's folder.
// False (and a message) when the link name does not end in ".desktop" or cannot be written.
bool Create_Shortcut(const QString& target, const QString& arguments, const QString& linkFile,
                     const QString& description, QString* error = nullptr);

// The desktop entry "启动服务器" that starts this computer's Firebird server.
QString Server_Shortcut_File();
// Creates it when the server is installed here; false when there is nothing to point at.
bool Create_Server_Shortcut();

}  // namespace Shortcuts
