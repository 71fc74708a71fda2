#include "core/app/SignalCloser.h"
#include "core/maintenance/DatabaseService.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The start that finishes or undoes an interrupted restore takes the database off or on line
// through the engine's services: the first call into the Firebird client in this process, as
// at the program's start. The program's handlers of SIGTERM, SIGINT and SIGHUP stay in place.
class ServiceSignalsTest : public QObject {
    Q_OBJECT
private slots:
    void servicesKeepTheProgramsHandlers() {
        SignalCloser closer;
        QVERIFY(SignalCloser::installed());
        QTemporaryDir dir;
        const QString file = dir.filePath(u"shop.db"_s);
        QVERIFY(QFile::copy(qEnvironmentVariable("POS_TEST_TEMPLATE_DB"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        QString error;
        QVERIFY2(DatabaseService::Bring_Online(QString(), 3050, file, &error), qPrintable(error));
        QVERIFY(SignalCloser::installed());
        QVERIFY2(DatabaseService::Shutdown(QString(), 3050, file, &error), qPrintable(error));
        QVERIFY(SignalCloser::installed());
        QVERIFY2(DatabaseService::Bring_Online(QString(), 3050, file, &error), qPrintable(error));
        QVERIFY(SignalCloser::installed());
    }
};

QTEST_GUILESS_MAIN(ServiceSignalsTest)
#include "service_signals_test.moc"
