// A till for the tests of several tills at once: it connects through the Firebird server like
// a till does and posts random sales with the program's own posting code.
//   pos_checkout_tool post|post-older HOST FILE SEED COUNT
// post-older posts as a till of an earlier build does, sharing the database: its posting's
// transaction begins at once, without waiting for its turn at the rows other tills change.
// COUNT 0: until it is killed or its standard input ends (then it ends after the sale it posts),
// printing the count after each sale.
// The shop holds items 1..20 (price 10 + id), members 1..5 (card M001..M005) and gift cards
// 1..3 (card G001..G003). A sale that a guard or a conflict holds back is paid again, as a
// cashier would, with a new receipt number.
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/tills/TillSales.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "support/OpenTestConnection.h"

#include <QCoreApplication>
#include <QTextStream>

#include <atomic>
#include <iostream>
#include <thread>

using namespace TillSales;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6 || (args.at(1) != u"post" && args.at(1) != u"post-older")) {
        QTextStream(stderr) << "usage: pos_checkout_tool post|post-older HOST FILE SEED COUNT\n";
        return 2;
    }
    const bool older = args.at(1) == u"post-older";
    Database db;
    ConnectionSettings s;
    s.ip = args.at(2);
    s.file = args.at(3);
    QString error;
    if (!Open_Test_Connection(db, s, &error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    QRandomGenerator rnd(args.at(4).toUInt());
    const int count = args.at(5).toInt();
    const QString till = QStringLiteral("T") + args.at(4);
    int posted = 0;
    int again = 0;
    QTextStream out(stdout);
    static std::atomic<bool> stop{false};
    if (count == 0) {
        std::thread([] {
            char c;
            while (std::cin.get(c)) {
            }
            stop = true;
        }).detach();
    }
    while (count == 0 ? !stop : posted < count) {
        const CheckoutSale sale = randomSale(rnd);
        for (int attempt = 1;; ++attempt) {
            const CheckoutPayment pay = randomPayment(rnd, sale, till);
            try {
                const qint64 number = CheckoutPosting::Draw_Receipt_Number(db);
                if (older) {
                    // Inside a transaction already begun, the posting takes no turn.
                    runPosting(db, [&] { CheckoutPosting::Post_Sale(db, sale, std::nullopt, pay, number); });
                } else {
                    CheckoutPosting::Post_Sale(db, sale, std::nullopt, pay, number);
                }
                ++posted;
                break;
            } catch (const PostingRefused&) {
                ++again;
            } catch (const DbError& e) {
                if (!e.isUpdateConflict() || attempt >= 50) {
                    QTextStream(stderr) << e.message() << '\n';
                    return 1;
                }
                ++again;
            }
        }
        if (count == 0) {
            out << posted << '\n';
            out.flush();
        }
    }
    out << "posted " << posted << " again " << again << '\n';
    return 0;
}
