#pragma once

#include "bench/BenchReport.h"
#include "checkout/posting/CheckoutPosting.h"
#include "core/db/Database.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QUuid>
#include <QVector>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// A till beside a benchmark: a connection of its own, in a thread of its own, paying sales of the
// given items one after another (two to four lines, quantity 1, in cash) until it is stopped; the
// moment each posting began and how long it took are kept, on the clock the benchmark gives.
class BenchTill {
public:
    struct Item {
        qint64 id = 0;
        QString barcode, name, supplier;
        double price = 0;
    };
    struct Posting {
        qint64 startNs = 0, ns = 0;
        // The time of each statement the posting ran, by the statement's number (statements()).
        QVector<std::pair<int, qint64>> statements;
    };

    // `sold(rnd)` picks the item of each line.
    BenchTill(const Database& like, const QElapsedTimer& clock,
              std::function<const Item&(QRandomGenerator&)> sold)
        : m_clock(clock),
          m_sold(std::move(sold)),
          m_thread([this, target = like.target()] { run(target); }) {}
    ~BenchTill() { stop(); }
    BenchTill(const BenchTill&) = delete;
    BenchTill& operator=(const BenchTill&) = delete;

    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // The postings so far (all of them once stopped).
    QVector<Posting> postings() const {
        std::lock_guard lock(m_mutex);
        return m_postings;
    }
    // The statements the postings ran, by number.
    QStringList statements() const {
        std::lock_guard lock(m_mutex);
        return m_statements;
    }
    // The engine's number of the till's connection (0 until it is open).
    qint64 attachmentId() const { return m_attachment; }
    QStringList failures() const {
        std::lock_guard lock(m_mutex);
        return m_failures;
    }
    // The times of the postings that were under way at some moment from `fromNs` to `toNs`.
    Timings during(qint64 fromNs, qint64 toNs) const {
        Timings t;
        for (const Posting& p : postings()) {
            if (p.startNs < toNs && p.startNs + p.ns > fromNs)
                t.add(p.ns);
        }
        return t;
    }

private:
    void run(const Database::Target& target) {
        Database db(QStringLiteral("bench-till-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QString error;
        if (!db.openAt(target, &error)) {
            std::lock_guard lock(m_mutex);
            m_failures << error;
            return;
        }
        m_attachment = db.attachmentId();
        QRandomGenerator rnd(17);
        Posting now;
        db.setStatementHook([&](const QString& sql, qint64 ns) {
            std::lock_guard lock(m_mutex);
            qsizetype number = m_statements.indexOf(sql);
            if (number < 0) {
                number = m_statements.size();
                m_statements << sql;
            }
            now.statements.append({int(number), ns});
        });
        while (!m_stop) {
            CheckoutSale sale;
            const int lines = rnd.bounded(2, 5);
            Money total;
            for (int i = 0; i < lines; ++i) {
                const Item& item = m_sold(rnd);
                SaleLine l;
                l.ID1 = QString::number(item.id);
                l.TIAO_MA = item.barcode;
                l.PIN_MING = item.name;
                l.GONG_YING_SHANG = item.supplier;
                l.SHU_LIANG = 1;
                l.YUAN_JIA = l.SHOU_JIA = item.price;
                l.SHI_SHOU_JIN_E = item.price;
                l.ZONG_JIN_E = Money::fromDouble(item.price);
                l.SHI_JIAN = QDateTime::currentDateTime();
                sale.lines << l;
                total += l.ZONG_JIN_E;
            }
            sale.order.total = total;
            sale.order.quantity = Money::fromUnits(lines);
            sale.header.cashier = QStringLiteral("c01");
            sale.header.till = QStringLiteral("T9");
            sale.header.saleDate = QDateTime::currentDateTime();
            CheckoutPayment pay;
            pay.amounts.due = total;
            pay.amounts[Tender::Cash] = total;
            pay.tillId = QStringLiteral("T9");
            pay.userCode = QStringLiteral("c01");
            pay.paymentTime = QDateTime::currentDateTime();
            const qint64 start = m_clock.nsecsElapsed();
            now.statements.clear();
            try {
                PostingMark posting;  // the number drawn by the posting, as the payment window does
                CheckoutPosting::Post_Sale(db, sale, std::nullopt, pay, &posting);
            } catch (const DbError& e) {
                std::lock_guard lock(m_mutex);
                m_failures << e.message();
            } catch (const std::exception& e) {
                std::lock_guard lock(m_mutex);
                m_failures << QString::fromLocal8Bit(e.what());
            }
            std::lock_guard lock(m_mutex);
            now.startNs = start;
            now.ns = m_clock.nsecsElapsed() - start;
            m_postings << now;
        }
    }

    const QElapsedTimer& m_clock;
    std::function<const Item&(QRandomGenerator&)> m_sold;
    std::atomic_bool m_stop{false};
    std::atomic<qint64> m_attachment{0};
    mutable std::mutex m_mutex;
    QVector<Posting> m_postings;
    QStringList m_statements;
    QStringList m_failures;
    std::thread m_thread;  // last: it starts once the rest is made
};
