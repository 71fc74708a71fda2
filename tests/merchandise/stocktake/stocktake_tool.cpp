// A till for the tests of several tills at once: it connects through the Firebird server like a
// till does and applies a saved stock-taking sheet with the program's posting code.
//   pos_stocktake_tool apply HOST FILE NUMBER
// It prints "applied" or "already" (the sheet had moved the stock before).
#include "core/db/Database.h"
#include "merchandise/stocktake/StockTakePosting.h"
#include "support/OpenTestConnection.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 || args.at(1) != u"apply") {
        QTextStream(stderr) << "usage: pos_stocktake_tool apply HOST FILE NUMBER\n";
        return 2;
    }
    Database db;
    ConnectionSettings s;
    s.ip = args.at(2);
    s.file = args.at(3);
    QString error;
    if (!Open_Test_Connection(db, s, &error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    try {
        const auto result = StockTakePosting::Apply_Sheet(db, args.at(4).toLongLong());
        QTextStream(stdout) << (result == StockTakePosting::ApplyResult::Applied ? "applied" : "already")
                            << '\n';
    } catch (const DbError& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
