// A till's connection lost right at the commit of a sale, through the Firebird server on
// loopback: the till learns what happened from the stored rows and the sale is stored once.
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/tills/TillSales.h"
#include "checkout/tills/TillShop.h"
#include "support/CutProxy.h"
#include "support/ServerDb.h"

#include <QtTest>

using namespace TillShop;

namespace {

int count(Database& db, const char* sql, const QVariantList& values = {}) {
    return db.scalar(QString::fromLatin1(sql), values).toInt();
}

enum class Cut { AttachmentEnded, AnswerLost };

}  // namespace

class PostingOutcomeTest : public QObject {
    Q_OBJECT
private slots:
    void lostAtTheCommit_data();
    void lostAtTheCommit();
    void unreachableServerLeavesTheOutcomeOpen();
};

void PostingOutcomeTest::lostAtTheCommit_data() {
    QTest::addColumn<int>("cut");
    QTest::addColumn<bool>("storedByTheCut");
    // Another connection ends the till's attachment (as an administrator or the server would):
    // the commit fails and the server rolls the sale back.
    QTest::newRow("attachment ended before the commit") << int(Cut::AttachmentEnded) << false;
    // The commit reaches the server and is carried out; its answer never reaches the till.
    QTest::newRow("answer to the commit lost") << int(Cut::AnswerLost) << true;
}

void PostingOutcomeTest::lostAtTheCommit() {
    QFETCH(int, cut);
    QFETCH(bool, storedByTheCut);
    ServerDb shop;
    auto check = shop.connectTill(QStringLiteral("check"));
    stockTheShop(*check);
    CutProxy proxy;
    Database till(QStringLiteral("till"));
    ConnectionSettings s;
    s.ip = QStringLiteral("127.0.0.1");
    s.port = proxy.port();
    s.file = shop.file();
    QString error;
    QVERIFY2(till.open(s, &error), qPrintable(error));
    const qint64 lostAttachment = till.attachmentId();
    QVERIFY(lostAttachment > 0);

    QRandomGenerator rnd(7);
    const CheckoutSale sale = TillSales::randomSale(rnd);
    const CheckoutPayment pay = TillSales::randomPayment(rnd, sale, QStringLiteral("T1"));
    PostingMark posting;
    int commits = 0;
    till.setCommitHook([&](Database::CommitStep step) {
        if (step != Database::CommitStep::Before || commits++ > 0)
            return;
        if (Cut(cut) == Cut::AttachmentEnded)
            check->exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"),
                        {lostAttachment});
        else
            proxy.loseNextAnswer();
    });
    QCOMPARE(int(CheckoutPosting::Post_Sale(till, sale, std::nullopt, pay, &posting)),
             int(CheckoutPosting::SaleStored::Now));
    const qint64 number = posting.receiptNumber;
    // The till went on with a new connection; the lost one is gone from the server.
    QVERIFY(till.attachmentId() != lostAttachment);
    QCOMPARE(
        count(*check, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", {lostAttachment}),
        0);
    // The posting ran again only when the cut had left nothing stored.
    QCOMPARE(commits, storedByTheCut ? 1 : 2);
    if (Cut(cut) == Cut::AnswerLost)
        QCOMPARE(proxy.cuts(), 1);
    QCOMPARE(count(*check, "SELECT COUNT(*) FROM ZHI_FU_BIAO"), 1);
    QCOMPARE(count(*check, "SELECT COUNT(*) FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?", {number}), 1);
    QCOMPARE(count(*check, "SELECT COUNT(*) FROM XIAO_SHOU_BIAO"), int(sale.lines.size()));
    // Paying again (a second Enter) finds the sale and stores nothing more.
    QCOMPARE(int(CheckoutPosting::Post_Sale(till, sale, std::nullopt, pay, &posting)),
             int(CheckoutPosting::SaleStored::Before));
    QCOMPARE(count(*check, "SELECT COUNT(*) FROM ZHI_FU_BIAO"), 1);
    const Money sold =
        toMoney(check->scalar(QStringLiteral("SELECT SUM(XIAO_SHOU_SHU_LIANG) FROM SHANG_PIN_BIAO")));
    QCOMPARE(sold, sale.order.quantity);
}

// The answer to the commit is lost and the server cannot be reached for a while: the till
// says it does not know; paying again once the server is back finds the stored sale.
void PostingOutcomeTest::unreachableServerLeavesTheOutcomeOpen() {
    ServerDb shop;
    auto check = shop.connectTill(QStringLiteral("check"));
    stockTheShop(*check);
    CutProxy proxy;
    Database till(QStringLiteral("till"));
    ConnectionSettings s;
    s.ip = QStringLiteral("127.0.0.1");
    s.port = proxy.port();
    s.file = shop.file();
    QString error;
    QVERIFY2(till.open(s, &error), qPrintable(error));
    QRandomGenerator rnd(11);
    const CheckoutSale sale = TillSales::randomSale(rnd);
    const CheckoutPayment pay = TillSales::randomPayment(rnd, sale, QStringLiteral("T1"));
    PostingMark posting;
    till.setCommitHook([&](Database::CommitStep step) {
        if (step == Database::CommitStep::Before) {
            proxy.setRefusing(true);
            proxy.loseNextAnswer();
        }
    });
    QString unknown;
    try {
        CheckoutPosting::Post_Sale(till, sale, std::nullopt, pay, &posting);
    } catch (const PostingUnknown& e) {
        unknown = e.message();
    }
    QCOMPARE(unknown, CheckoutPosting::Outcome_Unknown_Text);
    QCOMPARE(count(*check, "SELECT COUNT(*) FROM ZHI_FU_BIAO"), 1);

    till.setCommitHook({});
    proxy.setRefusing(false);
    QCOMPARE(CheckoutPosting::Post_Sale(till, sale, std::nullopt, pay, &posting),
             CheckoutPosting::SaleStored::Before);
    QCOMPARE(count(*check, "SELECT COUNT(*) FROM ZHI_FU_BIAO"), 1);
    QCOMPARE(count(*check, "SELECT COUNT(*) FROM XIAO_SHOU_BIAO"), int(sale.lines.size()));
}

QTEST_GUILESS_MAIN(PostingOutcomeTest)
#include "posting_outcome_test.moc"
