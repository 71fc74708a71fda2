/*
 * Lists the report templates held in the program's resources and copies the missing ones to the
 * station's reports folder. Both functions register the resources first, since the folder
 * :/reports cannot be read before that.
 */
#include "core/report/DefaultReports.h"

#include "core/base/ShippedFiles.h"
#include "core/base/StationPaths.h"

#include <QDir>

// The shipped templates live in this library's resources.
static void initCoreReportResources() {
    // The macro must be used outside any namespace, hence a static function here. Calling it again
    // does no harm.
    Q_INIT_RESOURCE(core_report);
}

QStringList defaultReportNames() {
    initCoreReportResources();
    return QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.lrf")}, QDir::Files, QDir::Name);
}

QStringList installDefaultReports(const StationPaths& paths, QString* error) {
    if (!paths.ensureFolder(QStringLiteral("reports"))) {
        if (error)
            *error = QStringLiteral("无法创建文件夹") + paths.path(QStringLiteral("reports"));
        return {};
    }
    initCoreReportResources();
    QString failed;
    QString reason;
    const QStringList installed =
        Install_Missing_Files(paths, QStringLiteral(":/reports"), {QStringLiteral("*.lrf")},
                              QStringLiteral("reports"), &failed, &reason);
    // A failure is told by `failed`; the list is returned either way.
    if (!failed.isEmpty() && error)
        *error = QStringLiteral("无法写入报表文件") + failed + u'\n' + reason;
    return installed;
}
