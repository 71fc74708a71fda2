/*
 * Each call reads the enabled ways from the station settings and tries printer, port and card in
 * turn. For printer and port, five setting texts become five bytes, which go out as a raw print
 * job or as a write to the port's device. Messages are shown at the step that fails, so
 * Open_Cash_Drawer drops the results of the three openers. These can also be called directly and
 * therefore check their own arguments.
 */
#include "pos_devices/devices/CashDrawer.h"

#include "core/base/StationSettings.h"
#include "core/base/UserPrompts.h"
#include "pos_devices/devices/PortDevice.h"
#include "pos_devices/devices/PortTable.h"
#include "pos_devices/devices/PrinterSelection.h"
#include "pos_devices/devices/RawPrintJob.h"

#include <QFileInfo>
#include <QProcess>

namespace {

const QString Drawer_Error = QStringLiteral("开钱箱错误，请确认设置正确，并重启程序!");

// Blank means nothing but control bytes and spaces: such a command opens no drawer.
bool isBlank(const QByteArray& command) {
    for (const char c : command) {
        // Without the cast a byte such as 250 is -6 where char is signed, and would count as
        // blank.
        if (static_cast<unsigned char>(c) > 32)
            return false;
    }
    // Reached by an empty command and also by five zeros, which Drawer_Command accepts as valid
    // bytes.
    return true;
}

}  // namespace

CashDrawer::CashDrawer(DeviceContext context) : m_context(context) {}

std::optional<QByteArray> CashDrawer::Drawer_Command(const std::array<QString, 5>& values) {
    QByteArray command;
    for (const QString& value : values) {
        bool ok = false;
        // An empty text fails the conversion, so one unfilled value refuses the whole command: "
        // 27 " gives the byte 27, "" and "256" give nothing.
        const qlonglong n = value.trimmed().toLongLong(&ok, 10);
        // Never a wrong byte: a number outside 0 to 255 is refused as a text is.
        if (!ok || n < 0 || n > 255)
            return std::nullopt;
        command.append(char(n));
    }
    return command;
}

std::optional<QByteArray> CashDrawer::commandFromSettings(const QString (&values)[5]) {
    const std::optional<QByteArray> command =
        Drawer_Command({values[0], values[1], values[2], values[3], values[4]});
    if (!command)
        m_context.prompts.message(Drawer_Error);
    return command;
}

void CashDrawer::Open_Cash_Drawer() {
    const StationSettings& s = m_context.settings;
    if (!s.Drawer_Enabled)
        return;
    // The ways are tried in this order, each on its own; an empty printer or port name ends
    // the whole attempt, a command that is no number skips only its own way.
    if (s.Drawer_By_Driver) {
        if (s.Drawer_Printer_Name.isEmpty())
            return;
        if (const auto command = commandFromSettings(s.Drawer_Command))
            Open_Drawer_By_Printer(s.Drawer_Printer_Name, *command);
    }
    if (s.Drawer_By_Port) {
        if (s.Drawer_Port.isEmpty())
            return;
        if (const auto command = commandFromSettings(s.Drawer_Port_Command))
            Open_Drawer_By_Port(s.Drawer_Port, *command);
    }
    if (s.Drawer_By_Card && QFileInfo::exists(s.Drawer_Card_File))
        Open_Drawer_By_Card(s.Drawer_Card_File);
}

bool CashDrawer::Open_Drawer_By_Printer(const QString& printerName, const QByteArray& command) {
    if (isBlank(command)) {
        m_context.prompts.message(QStringLiteral("开钱箱命令不能为空。"));
        return false;
    }
    // The result is the installed spelling of the name. When it is empty, select has already shown
    // the reason, so no second message follows.
    const QString printer = PrinterSelection::select(m_context.printers, m_context.prompts, printerName,
                                                     QStringLiteral("系统未安装任何打印机驱动，请安装。"),
                                                     QStringLiteral("当前打印机驱动未安装，请安装。"));
    if (printer.isEmpty())
        return false;
    // send returns an error text, and an empty one means success.
    if (!RawPrintJob::send(printer, QString(), command).isEmpty()) {
        m_context.prompts.message(Drawer_Error);
        return false;
    }
    return true;
}

bool CashDrawer::Open_Drawer_By_Port(const QString& portName, const QByteArray& command) {
    const QString device = m_context.ports.devicePath(portName);
    // This check lets go of the port again, so the write below takes it anew and can still fail.
    if (!PortDevice::available(device))
        return false;
    if (isBlank(command)) {
        m_context.prompts.message(QStringLiteral("开钱箱命令不能为空。"));
        return false;
    }
    if (!PortDevice::write(device, command)) {
        m_context.prompts.message(Drawer_Error);
        return false;
    }
    return true;
}

bool CashDrawer::Open_Drawer_By_Card(const QString& programPath) {
    if (!QFileInfo::exists(programPath))
        return false;
    return QProcess::startDetached(programPath, QStringList());
}
