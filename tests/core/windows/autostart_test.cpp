#include "ShellFixture.h"
#include "core/logic/Shortcuts.h"
#include "core/windows/Tform_main.h"

#include <QAction>
#include <QProcess>
#include <QtTest>

// 开机自启 writes an autostart entry that starts the till on the same station folder.
class AutostartTest : public QObject {
    Q_OBJECT
private slots:
    void entryCarriesTheStationFolder() {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        ShellFixture f;
        Tform_main shell(f.context);
        QAction* item = shell.menuItem(QStringLiteral("MenuItem_Startup_Windows"));
        item->trigger();
        QCOMPARE(f.prompts.messages.value(0), QStringLiteral("开机自启软件设置成功。"));
        const QStringList entries = QDir(config.filePath(QStringLiteral("autostart"))).entryList(QDir::Files);
        QCOMPARE(entries.size(), 1);
        QFile file(config.filePath(QStringLiteral("autostart/")) + entries.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QString exec = text.section(QStringLiteral("Exec="), 1).section(u'\n', 0, 0);
        // The Exec line splits into the program, --home with the station folder, -minimized.
        const QStringList args = QProcess::splitCommand(exec);
        QCOMPARE(args.mid(1),
                 (QStringList{QStringLiteral("--home"), f.t.folder(), QStringLiteral("-minimized")}));
    }
};

QTEST_MAIN(AutostartTest)
#include "autostart_test.moc"
