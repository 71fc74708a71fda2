#include "core/base/StationPaths.h"

#include <QCoreApplication>
#include <QDir>

StationPaths::StationPaths(QString home) : m_home(QDir::cleanPath(QDir(home).absolutePath())) {}

QString StationPaths::path(const QString& relative) const {
    QString r = relative;
    r.replace(u'\\', u'/');
    while (r.startsWith(u'/'))
        r.remove(0, 1);
    return QDir::cleanPath(m_home + u'/' + r.toLower());
}

QString StationPaths::userFile(const QString& folder, const QString& name) const {
    QString n = name.trimmed();
    for (QChar& c : n) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            c = u'_';
    }
    while (n.startsWith(u'.'))
        n.remove(0, 1);
    if (n.isEmpty())
        return QString();
    return path(folder) + u'/' + n;
}

bool StationPaths::ensureFolder(const QString& folder) const {
    return QDir().mkpath(path(folder));
}

QString StationPaths::defaultHome() {
    return QCoreApplication::applicationDirPath();
}
