#include "KillHarness.h"
#include "support/TestParts.h"

using namespace KillHarness;

// Restores and backups killed at every step on the database host of several tills: the
// database served by the Firebird server on loopback, the folder and file permissions as the
// README's several-tills set-up gives them, the tills run as a user of the firebird group.
// Then the same with a server that may not create files beside the database: restores still
// end whole, and backups fail with their reason, leaving nothing behind.
class KillHarnessServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (getuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("needs root and setpriv to run the tills as a user of the firebird group");
        m_shop = std::make_unique<Shop>();
    }

    void restoreKilled_data() { restoreSteps(); }
    void restoreKilled() {
        SKIP_UNLESS_IN_THIS_PART();
        QFETCH(QString, step);
        QFETCH(bool, failAfterFirstRename);
        QFETCH(QString, expected);
        QFETCH(QString, notice);
        KillHarness::restoreKilled(Setup::ServerReadme, *m_shop, step, failAfterFirstRename, expected,
                                   notice);
    }

    void backupKilled_data() { backupSteps(); }
    void backupKilled() {
        SKIP_UNLESS_IN_THIS_PART();
        QFETCH(QString, step);
        QFETCH(bool, replaced);
        QFETCH(QString, notice);
        KillHarness::backupKilled(Setup::ServerReadme, *m_shop, step, replaced, notice);
    }

    void restoreKilledServerCannotWriteFolder_data() { restoreSteps(); }
    void restoreKilledServerCannotWriteFolder() {
        SKIP_UNLESS_IN_THIS_PART();
        QFETCH(QString, step);
        QFETCH(bool, failAfterFirstRename);
        QFETCH(QString, expected);
        QFETCH(QString, notice);
        KillHarness::restoreKilled(Setup::ServerCannotWriteFolder, *m_shop, step, failAfterFirstRename,
                                   expected, notice);
    }

    void backupServerCannotWriteFolder() {
        SKIP_UNLESS_IN_THIS_PART();
        KillHarness::backupKilled(Setup::ServerCannotWriteFolder, *m_shop, QString(), false, QString());
    }

private:
    std::unique_ptr<Shop> m_shop;
};

QTEST_GUILESS_MAIN(KillHarnessServerTest)
#include "kill_harness_server_test.moc"
