/*
 * Converts receipt texts between LF and CR LF line ends and moves them to and from UTF-8 files.
 */
#include "administration/settings/SetupText.h"

#include "core/base/StationFile.h"
#include "core/base/WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace SetupText {

QString fromStored(const QString& text) {
    QString t = text;
    // CR LF goes first: replacing single CRs first would turn one CR LF into two line ends.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

QString toStored(const QString& text) {
    // Normalising first keeps a CR LF already in the text from becoming CR CR LF.
    QString t = fromStored(text);
    t.replace(u'\n', QStringLiteral("\r\n"));
    return t;
}

QString fromFile(const QString& path) {
    const StationFileRead file = Read_Station_File(path, Station_Files::Settings);
    if (!file.ok())
        return QString();
    QString t = fromStored(QString::fromUtf8(file.bytes));
    // Drops one line end only, the one writeFile adds, so blank lines at the end survive.
    if (t.endsWith(u'\n'))
        t.chop(1);
    return t;
}

bool writeFile(const QString& path, const QString& text) {
    const QString body = text.isEmpty() ? QString() : toStored(text) + QStringLiteral("\r\n");
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return Write_Whole_File(path, body.toUtf8());
}

}  // namespace SetupText
