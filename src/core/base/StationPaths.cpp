#include "core/base/StationPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

StationPaths::StationPaths(QString home) : m_home(QDir::cleanPath(QDir(home).absolutePath())) {}

QString StationPaths::path(const QString& relative) const {
    QString r = relative;
    r.replace(u'\\', u'/');
    while (r.startsWith(u'/'))
        r.remove(0, 1);
    const QString lowered = QDir::cleanPath(m_home + u'/' + r.toLower());
    // File names compare without case, as on the tills' other systems: an existing file whose
    // name differs only in case (a template copied in by hand) is the one meant.
    const QFileInfo info(lowered);
    if (!info.exists() && info.dir().exists()) {
        const QStringList names =
            info.dir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& name : names) {
            if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
                return info.dir().filePath(name);
        }
    }
    return lowered;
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
