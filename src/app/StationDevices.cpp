#include "app/StationDevices.h"

#include "core/maintenance/AutoBackup.h"
#include "core/maintenance/FileCopy.h"
#include "pos_devices/devices/CashDrawer.h"
#include "pos_devices/devices/ReceiptPrinter.h"

#include <QCoreApplication>
#include <QDateTime>

#include <functional>
#include <memory>

namespace {

const QString Other_Copy_Waiting_Text = QStringLiteral(
    "另一个程序正在备份数据库，等它完成后再复制本机的数据库……\n点[取消]则不等待，退出时不复制数据库。");

}  // namespace

StationDevices::StationDevices(AppContext& context)
    : m_context(context),
      m_ports(context.paths()),
      m_displayDriver(m_ports),
      m_display(context.settings(), m_displayDriver) {
    m_context.setPrinterCatalog(&m_printers);
    DeviceHooks& hooks = m_context.devices();
    hooks.Open_Cash_Drawer = [this] { CashDrawer(deviceContext()).Open_Cash_Drawer(); };
    hooks.Reprint_Last_Receipt = [this] {
        ReceiptPrinter(deviceContext(), m_context.paths()).Reprint_Last_Receipt();
    };
    hooks.Send_To_Customer_Display = [this](const QString&, const QString& text, int mode, int) {
        return m_display.Send_To_Customer_Display(text, mode);
    };
    hooks.Release_Display = [this] { m_displayDriver.com_rest(); };
    hooks.Exit_Backup = [this] {
        Database& db = m_context.db();
        if (!db.Database_Is_Local())
            return;
        // A connection lost earlier (the server restarted) and not needed since is opened again:
        // the copies are taken through it.
        if (!db.isOpen() && db.lost()) {
            QString error;
            if (!db.reconnect(&error)) {
                qWarning("%s", qPrintable(error));
                m_context.prompts().message(QStringLiteral("退出时没有复制数据库：\n") + error,
                                            QStringLiteral("错误"));
                return;
            }
        }
        if (!db.isOpen())
            return;
        // POS_EXIT_COPY_ROOT points the exit copy elsewhere (tests, or a station whose disks
        // should not receive it).
        const QString root = qEnvironmentVariable("POS_EXIT_COPY_ROOT", Highest_Fixed_Drive());
        // Another program on this computer copying the database (the host's till and another
        // ending at once): the copies wait for it, saying so; the owner may stop waiting, and
        // the program then ends without them.
        bool stopped = false;
        const auto waiting = [this, &stopped] {
            auto shown = std::make_shared<std::function<bool(int)>>();
            return std::function<bool()>([this, &stopped, shown] {
                if (stopped)
                    return false;
                if (!*shown)
                    *shown = m_context.prompts().progress(QStringLiteral("退出"), Other_Copy_Waiting_Text);
                stopped = !(*shown)(-1);
                return !stopped;
            });
        };
        const ExitCopyResult copy =
            Run_Exit_Copy(db, root, QCoreApplication::applicationFilePath(), waiting());
        const ExitCopyResult backup =
            Run_Auto_Backup(db, m_context.paths(), QDateTime::currentDateTime(), waiting());
        db.close();
        if (stopped)
            qWarning(
                "The copies at exit were not made: the owner did not wait for another program's backup.");
        // The owner learns that the data was not copied; the program still ends.
        QStringList errors;
        for (const ExitCopyResult* r : {&copy, &backup}) {
            if (!r->error.isEmpty())
                errors << r->error;
        }
        if (!errors.isEmpty()) {
            qWarning("%s", qPrintable(errors.join(u'\n')));
            m_context.prompts().message(errors.join(u'\n'), QStringLiteral("错误"));
        }
    };
}

DeviceContext StationDevices::deviceContext() {
    return DeviceContext{m_context.settings(), m_printers, m_ports, m_context.prompts()};
}
