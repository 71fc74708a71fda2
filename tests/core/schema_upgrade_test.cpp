#include <QTest>
class SchemaUpgradeTest : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};
QTEST_GUILESS_MAIN(SchemaUpgradeTest)
#include "schema_upgrade_test.moc"
