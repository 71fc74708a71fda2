// A till for the tests of several tills at once: it connects through the Firebird server like a
// till does and saves random purchase and return documents with the program's posting code.
//   pos_purchase_tool post HOST FILE SEED COUNT
// The shop holds items 1..20. Each document's handler is "P" + SEED; the tool prints the number
// of every document it saved ("saved N"), then "posted COUNT".
#include "core/db/Database.h"
#include "merchandise/purchase/PurchasePosting.h"
#include "support/OpenTestConnection.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

QVector<PurchaseLine> randomLines(QRandomGenerator& rnd, bool isReturn) {
    QVector<PurchaseLine> lines;
    const int count = rnd.bounded(1, 8);
    for (int i = 0; i < count; ++i) {
        const int item = rnd.bounded(1, 21);
        PurchaseLine l;
        l.ID1 = QString::number(item);
        l.TIAO_MA = QStringLiteral("69%1").arg(item, 5, 10, QLatin1Char('0'));
        l.PIN_MING = QStringLiteral("商品%1").arg(item);
        l.JIN_JIA = Money::fromUnits(5 + item);
        l.SHU_LIANG = Money::fromUnits(rnd.bounded(1, 10) * (isReturn ? -1 : 1));
        l.JIN_E = l.JIN_JIA.times(l.SHU_LIANG.toDouble());
        lines << l;
    }
    return lines;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6 || args.at(1) != u"post") {
        QTextStream(stderr) << "usage: pos_purchase_tool post HOST FILE SEED COUNT\n";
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
    QRandomGenerator rnd(args.at(4).toUInt());
    const int count = args.at(5).toInt();
    QTextStream out(stdout);
    for (int posted = 0; posted < count;) {
        const bool isReturn = rnd.bounded(4) == 0;
        PurchasePosting::Header h;
        h.supplier = QStringLiteral("供应商%1").arg(rnd.bounded(1, 4));
        h.type = isReturn ? QStringLiteral("退货单") : QStringLiteral("进货单");
        h.date = QDate::currentDate();
        h.handler = QStringLiteral("P") + args.at(4);
        const QVector<PurchaseLine> lines = randomLines(rnd, isReturn);
        for (int attempt = 1;; ++attempt) {
            try {
                const qint64 number = PurchasePosting::Post_Document(db, lines, h);
                out << "saved " << number << '\n';
                ++posted;
                break;
            } catch (const DbError& e) {
                if (!e.isUpdateConflict() || attempt >= 50) {
                    QTextStream(stderr) << e.message() << '\n';
                    return 1;
                }
            }
        }
    }
    out << "posted " << count << '\n';
    return 0;
}
