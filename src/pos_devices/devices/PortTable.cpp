/*
 * Turns port names and display numbers into device paths, with the station file's entries ahead of
 * the built-in numbering. The result is only a path; whether a device exists there is left to the
 * code that opens it.
 */
#include "pos_devices/devices/PortTable.h"

#include "core/base/IniFile.h"

#include <QRegularExpression>

namespace {

const QString Ports_File = QStringLiteral("privates\\ports.ini");
const QString Ports_Section = QStringLiteral("Ports");

QString serialDevice(int number) {
    return number >= 1 ? QStringLiteral("/dev/ttyS%1").arg(number - 1) : QString();
}

}  // namespace

PortTable::PortTable(StationPaths paths) : m_paths(std::move(paths)) {}

QString PortTable::overrideFor(const QString& key) const {
    return IniFile(m_paths.path(Ports_File)).readString(Ports_Section, key).trimmed();
}

QString PortTable::devicePath(const QString& portName) const {
    QString name = portName.trimmed();
    // "LPT1:" and "LPT1" are the same port and share one override key.
    if (name.endsWith(u':'))
        name.chop(1);
    if (name.isEmpty())
        return QString();
    // Looked up before the pattern is tried, so even a name that is neither COM nor LPT can be
    // mapped.
    const QString mapped = overrideFor(name);
    if (!mapped.isEmpty())
        return mapped;
    if (name.startsWith(u'/'))
        return name;
    static const QRegularExpression numbered(QStringLiteral("^(COM|LPT)([0-9]+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = numbered.match(name);
    if (!m.hasMatch())
        return QString();
    // Digits too large for an int convert to 0 and are refused below, as COM0 is.
    const int number = m.captured(2).toInt();
    if (number < 1)
        return QString();
    if (m.captured(1).compare(QStringLiteral("LPT"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("/dev/lp%1").arg(number - 1);
    return serialDevice(number);
}

QString PortTable::displayDevice(int number) const {
    // The bare number goes first, so the display can use another device than COM2 means elsewhere.
    QString mapped = overrideFor(QString::number(number));
    if (mapped.isEmpty())
        mapped = overrideFor(QStringLiteral("COM%1").arg(number));
    return mapped.isEmpty() ? serialDevice(number) : mapped;
}
