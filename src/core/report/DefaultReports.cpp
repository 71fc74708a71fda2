#include "core/report/DefaultReports.h"

#include "core/base/StationPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The shipped templates live in this library's resources.
static void initCoreReportResources() {
    Q_INIT_RESOURCE(core_report);
}

QStringList defaultReportNames() {
    initCoreReportResources();
    return QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.lrf")}, QDir::Files, QDir::Name);
}

QStringList installDefaultReports(const StationPaths& paths, QString* error) {
    QStringList installed;
    if (!paths.ensureFolder(QStringLiteral("reports"))) {
        if (error)
            *error = QStringLiteral("无法创建文件夹") + paths.path(QStringLiteral("reports"));
        return installed;
    }
    for (const QString& name : defaultReportNames()) {
        const QString target = paths.path(QStringLiteral("reports/") + name);
        if (QFileInfo::exists(target))
            continue;
        QFile source(QStringLiteral(":/reports/") + name);
        QSaveFile out(target);
        if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
            out.write(source.readAll()) < 0 || !out.commit()) {
            if (error)
                *error = QStringLiteral("无法写入报表文件") + target;
            return installed;
        }
        installed << name;
    }
    return installed;
}
