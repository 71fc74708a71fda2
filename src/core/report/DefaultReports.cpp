#include "core/report/DefaultReports.h"

#include "core/base/StationPaths.h"
#include "core/base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        QString reason;
        if (!source.open(QIODevice::ReadOnly) || !Write_Whole_File(target, source.readAll(), &reason)) {
            if (error)
                *error = QStringLiteral("无法写入报表文件") + target + u'\n' + reason;
            return installed;
        }
        installed << name;
    }
    return installed;
}
