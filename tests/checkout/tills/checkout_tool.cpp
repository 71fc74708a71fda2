// A till for the tests of several tills at once: it connects through the Firebird server like
// a till does and posts random sales with the program's own posting code.
//   pos_checkout_tool post HOST FILE SEED COUNT   (COUNT 0: until it is killed)
// The shop holds items 1..20 (price 10 + id), members 1..5 (card M001..M005) and gift cards
// 1..3 (card G001..G003). A sale that a guard or a conflict holds back is paid again, as a
// cashier would, with a new receipt number.
#include "checkout/posting/CheckoutPosting.h"
#include "core/db/Database.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

CheckoutSale randomSale(QRandomGenerator& rnd) {
    CheckoutSale sale;
    const int lines = rnd.bounded(1, 7);
    Money total;
    Money quantity;
    for (int i = 0; i < lines; ++i) {
        const int item = rnd.bounded(1, 21);
        int qty = rnd.bounded(1, 4);
        if (rnd.bounded(10) == 0)
            qty = -qty;  // a returned line
        SaleLine l;
        l.ID1 = QString::number(item);
        l.TIAO_MA = QStringLiteral("69%1").arg(item, 5, 10, QLatin1Char('0'));
        l.PIN_MING = QStringLiteral("商品%1").arg(item);
        l.SHU_LIANG = qty;
        l.YUAN_JIA = l.SHOU_JIA = 10 + item;
        l.SHI_SHOU_JIN_E = qty * (10.0 + item);
        l.ZONG_JIN_E = Money::fromDouble(l.SHI_SHOU_JIN_E);
        l.JI_FEN = Money::fromDouble(l.SHI_SHOU_JIN_E);
        l.CAN_YU_JI_FEN = true;
        l.SHI_JIAN = QDateTime::currentDateTime();
        sale.lines << l;
        total += l.ZONG_JIN_E;
        quantity += Money::fromUnits(qty);
    }
    sale.order.total = total;
    sale.order.quantity = quantity;
    sale.order.points = total;
    sale.header.cashier = QStringLiteral("admin");
    sale.header.till = QStringLiteral("T");
    sale.header.saleDate = QDateTime::currentDateTime();
    if (rnd.bounded(10) < 7) {
        const int id = rnd.bounded(1, 6);
        SaleMember m;
        m.cardNumber = QStringLiteral("M%1").arg(id, 3, 10, QLatin1Char('0'));
        m.row = {{QStringLiteral("ID"), id}, {QStringLiteral("KA_HAO"), m.cardNumber}};
        sale.member = m;
        sale.header.cardNumber = m.cardNumber;
    }
    return sale;
}

CheckoutPayment randomPayment(QRandomGenerator& rnd, const CheckoutSale& sale, const QString& till) {
    CheckoutPayment p;
    p.amounts.due = sale.order.total;
    p.memberCardId = sale.header.cardNumber;
    p.tillId = till;
    p.userCode = QStringLiteral("admin");
    p.paymentTime = QDateTime::currentDateTime();
    Money rest = p.amounts.due;
    if (rest > Money() && sale.member && rnd.bounded(10) < 4) {
        p.amounts[Tender::StoredValue] = Money::fromUnits(rnd.bounded(1, 10));
        if (p.amounts[Tender::StoredValue] > rest)
            p.amounts[Tender::StoredValue] = rest;
        p.numbers.CHU_ZHI_KA_HAO = sale.header.cardNumber;
        rest -= p.amounts[Tender::StoredValue];
    }
    if (rest > Money() && rnd.bounded(10) < 2) {
        const int card = rnd.bounded(1, 4);
        p.giftCardId = card;
        p.numbers.LI_PIN_KA_HAO = QStringLiteral("G%1").arg(card, 3, 10, QLatin1Char('0'));
        p.amounts[Tender::GiftCard] = rest > Money::fromUnits(5) ? Money::fromUnits(5) : rest;
        rest -= p.amounts[Tender::GiftCard];
    }
    p.amounts[Tender::Cash] = rest;
    return p;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6 || args.at(1) != u"post") {
        QTextStream(stderr) << "usage: pos_checkout_tool post HOST FILE SEED COUNT\n";
        return 2;
    }
    Database db;
    ConnectionSettings s;
    s.ip = args.at(2);
    s.file = args.at(3);
    QString error;
    if (!db.open(s, &error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    QRandomGenerator rnd(args.at(4).toUInt());
    const int count = args.at(5).toInt();
    const QString till = QStringLiteral("T") + args.at(4);
    int posted = 0;
    int again = 0;
    QTextStream out(stdout);
    while (count == 0 || posted < count) {
        const CheckoutSale sale = randomSale(rnd);
        for (int attempt = 1;; ++attempt) {
            const CheckoutPayment pay = randomPayment(rnd, sale, till);
            try {
                const qint64 number = CheckoutPosting::Draw_Receipt_Number(db);
                CheckoutPosting::Post_Sale(db, sale, std::nullopt, pay, number);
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
