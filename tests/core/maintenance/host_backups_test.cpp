// The database host's till that works through the Firebird server on this computer: its copies
// are fixed up by the embedded engine inside the program, which it uses for nothing else. The
// client library lets go of an engine that no attachment uses a minute after the last one
// ended; every backup must still work after that.
#include "core/base/StationPaths.h"
#include "core/maintenance/AutoBackup.h"
#include "core/maintenance/DatabaseCopy.h"
#include "support/CopyFault.h"
#include "support/ServerDb.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include <firebird/Interface.h>

namespace {

// A timer in the Firebird client library's own timer queue. The library lets go of an unused
// engine from that queue when the engine's release delay (a minute) has passed since its last
// attachment ended; one thread runs the queue in the order the timers are due, so a timer
// started after that attachment ended and due later fires only after the engine was let go
// (or kept).
class ClientTimer final : public Firebird::ITimerImpl<ClientTimer, Firebird::CheckStatusWrapper> {
public:
    static constexpr ISC_UINT64 Engine_Release_Delay_Us = 60'000'000;

    // Starts a timer due `microseconds` from now; the caller holds one reference.
    static ClientTimer* Start(ISC_UINT64 microseconds) {
        auto* timer = new ClientTimer;
        Firebird::IMaster* master = Firebird::fb_get_master_interface();
        Firebird::IStatus* status = master->getStatus();
        Firebird::CheckStatusWrapper wrapper(status);
        master->getTimerControl()->start(&wrapper, timer, microseconds);
        timer->m_started = !(wrapper.getState() & Firebird::IStatus::STATE_ERRORS);
        status->dispose();
        return timer;
    }
    bool started() const { return m_started; }
    bool fired() const { return m_fired; }

    void handler() override { m_fired = true; }
    void addRef() override { ++m_references; }
    int release() override {
        if (--m_references == 0) {
            delete this;
            return 0;
        }
        return 1;
    }

private:
    ClientTimer() = default;
    std::atomic<int> m_references{1};
    std::atomic<bool> m_fired{false};
    bool m_started = false;
};

// The files this process holds open in the embedded engine's lock folder: the engine keeps some
// open from its first use until it is let go.
int engineFilesOpen() {
    const QString lockFolder =
        QDir(qEnvironmentVariable("FIREBIRD_LOCK", QStringLiteral("/tmp/firebird"))).canonicalPath();
    int open = 0;
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System)) {
        if (!lockFolder.isEmpty() && fd.symLinkTarget().startsWith(lockFolder + u'/'))
            ++open;
    }
    return open;
}

}  // namespace

class HostBackupsTest : public QObject {
    Q_OBJECT
private slots:
    void backupsLongAfterTheFirst();
};

// The host set up as the README's several-tills section says (its Ip empty, the server
// answering): a backup from the backup window, then, once the engine's release delay has passed,
// another backup, the exit copy and the automatic backup at exit.
void HostBackupsTest::backupsLongAfterTheFirst() {
    ServerDb shop;
    shop.giveFolderToServer();
    auto db = shop.connectHost();
    QVERIFY(!db->isEmbedded());
    QVERIFY(db->Database_Is_Local());
    QTemporaryDir home;
    QTemporaryDir drive;
    const StationPaths paths(home.path());
    QVERIFY(paths.ensureFolder(QStringLiteral("backups")));
    const QString first = paths.path(QStringLiteral("backups/first.bak"));
    QString error;
    QVERIFY2(Copy_Database_File(*db, first, &error), qPrintable(error));

    // Nothing of this program uses the embedded engine from here on until the next backup.
    ClientTimer* released = ClientTimer::Start(ClientTimer::Engine_Release_Delay_Us + 5'000'000);
    const auto dropTimer = qScopeGuard([released] { released->release(); });
    QVERIFY(released->started());
    QTRY_VERIFY_WITH_TIMEOUT(released->fired(), 5 * 60 * 1000);
    // The engine was kept, not shut down (or unloaded to be loaded again).
    QVERIFY(engineFilesOpen() > 0);

    const QString second = paths.path(QStringLiteral("backups/second.bak"));
    QVERIFY2(Copy_Database_File(*db, second, &error), qPrintable(error));
    const ExitCopyResult exitCopy = Run_Exit_Copy(*db, drive.path(), QStringLiteral("shoppos"));
    QVERIFY2(exitCopy.copied, qPrintable(exitCopy.error));
    const ExitCopyResult autoBackup = Run_Auto_Backup(*db, paths, QDateTime::currentDateTime());
    QVERIFY2(autoBackup.copied, qPrintable(autoBackup.error));
    for (const QString& copy : {first, second, exitCopy.target, autoBackup.target})
        QCOMPARE(Copy_Fault(copy), QString());
}

QTEST_GUILESS_MAIN(HostBackupsTest)
#include "host_backups_test.moc"
