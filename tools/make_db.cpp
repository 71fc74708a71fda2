// Creates a new shop database file with the whole schema (used by the test setup and benchmarks).
#include "core/db/DatabaseCreator.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

// The exit code is 2 for a wrong number of arguments, 1 when a step fails with its message on
// stderr, and 0 when the schema is in place.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: pos_make_db FILE\n";
        return 2;
    }
    const QString file = args.at(1);
    // An existing file is deleted first, so the schema goes into a new database. A missing file
    // does not stop the run.
    QFile::remove(file);
    QString error;
    if (!DatabaseCreator::createDatabase(file, &error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    // open() reports failure by its return value and the error text, the schema step by throwing
    // DbError; both end in exit code 1.
    try {
        Database db(QStringLiteral("make_db"));
        db.setLocalMode(Database::LocalMode::EmbeddedOnly);
        ConnectionSettings s;
        s.file = file;
        if (!db.open(s, &error)) {
            QTextStream(stderr) << error << '\n';
            return 1;
        }
        DatabaseCreator::installSchema(db);
    } catch (const DbError& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
