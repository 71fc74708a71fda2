#include "KillHarness.h"
#include "support/TestParts.h"

using namespace KillHarness;

// Restores and backups killed at every step on a station with its database in the station
// folder, opened by the program's own engine.
class KillHarnessEmbeddedTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_shop = std::make_unique<Shop>(); }

    void restoreKilled_data() { restoreSteps(); }
    void restoreKilled() {
        SKIP_UNLESS_IN_THIS_PART();
        QFETCH(QString, step);
        QFETCH(bool, failAfterFirstRename);
        QFETCH(QString, expected);
        QFETCH(QString, notice);
        KillHarness::restoreKilled(Setup::Embedded, *m_shop, step, failAfterFirstRename, expected, notice);
    }

    void backupKilled_data() { backupSteps(); }
    void backupKilled() {
        SKIP_UNLESS_IN_THIS_PART();
        QFETCH(QString, step);
        QFETCH(bool, replaced);
        QFETCH(QString, notice);
        KillHarness::backupKilled(Setup::Embedded, *m_shop, step, replaced, notice);
    }

private:
    std::unique_ptr<Shop> m_shop;
};

QTEST_GUILESS_MAIN(KillHarnessEmbeddedTest)
#include "kill_harness_embedded_test.moc"
