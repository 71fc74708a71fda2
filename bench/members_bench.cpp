// The members list and the member saves on the shared benchmark shop.
//   pos_members_bench [--shop DIR] [--work DIR] [--rounds N] [--items N --members N --days N --lines N]
// Works on its own copy of the shop (taken under the backup lock and upgraded, which makes the
// card indexes), where one member in ten gets a photo once. Measures, each against its budget: the
// list's first rows (as the members window reads them: no photos, 100 at a time), the whole
// list, a locate and a sort in memory, a member save that changes the card (carried into the
// member's sold lines, payments and points exchanges) and a card change.
#include "bench/BenchCopy.h"
#include "bench/BenchReport.h"
#include "bench/ShopGenerator.h"
#include "core/db/Transaction.h"
#include "core/lists/RegisterRules.h"
#include "core/lists/TableQuery.h"
#include "members/store/MemberCards.h"
#include "members/store/MemberList.h"
#include "members/store/MemberStore.h"

#include <QElapsedTimer>

namespace {

// A photo as the editor stores it: a JPEG of about 12 KB (the bytes need not show a picture).
QByteArray photo(int seed) {
    QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    for (int i = 0; bytes.size() < 12000; ++i)
        bytes.append(char((seed * 31 + i * 7) & 0xFF));
    return bytes + QByteArray("\xFF\xD9", 2);
}

// A photo on one member in ten.
void addPhotos(Database& copy, const ShopSize&, BenchReport& report) {
    QElapsedTimer clock;
    clock.start();
    const QVariantList ids = copy.column(QStringLiteral("SELECT ID FROM HUI_YUAN_BIAO WHERE MOD(ID, 10)=3"));
    for (qsizetype start = 0; start < ids.size(); start += 1000) {
        Transaction tx(copy);
        for (qsizetype i = start; i < qMin(start + 1000, ids.size()); ++i)
            copy.exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET TU_PIAN=? WHERE ID=?"),
                      {photo(int(i)), ids.at(i)});
        tx.commit();
    }
    report.note("photos of one member in ten (once)", BenchCopy::Elapsed_Ms(clock));
}

// The members window's list query: its columns and titles, no photos, portions of 100.
void setUpList(TableQuery& q, const Database& db) {
    RegisterRules::Setup_List_Query(q, MemberList::Member_Columns(MemberStore::Has_Opening_Date(db)));
    q.leaveOutColumns({QStringLiteral("TU_PIAN")});
    q.setPortions(100, 100);
}

void measure(Database& db, const ShopSize& size, int rounds, BenchReport& report) {
    BenchReport::out() << "members: "
                       << db.scalar(QStringLiteral("SELECT COUNT(*) FROM HUI_YUAN_BIAO")).toLongLong()
                       << ", with a photo: "
                       << db.scalar(QStringLiteral(
                                        "SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE TU_PIAN IS NOT NULL"))
                              .toLongLong()
                       << '\n';
    TableQuery list(db, QStringLiteral("HUI_YUAN_BIAO"));
    setUpList(list, db);
    BenchCopy::Times first;
    for (int i = 0; i < rounds; ++i)
        first.time([&] { list.open(); });
    report.check("list: first rows", first.wall, 100, &first.cpu);
    BenchCopy::Times whole;
    for (int i = 0; i < qMax(3, rounds / 8); ++i)
        whole.time([&] {
            list.open();
            list.completeRead();
        });
    report.check("list: every member", whole.wall, 1500, &whole.cpu);
    BenchReport::out() << "listed: " << list.rowCount() << '\n';

    BenchCopy::Times locate;
    BenchCopy::Times sort;
    for (int i = 0; i < rounds; ++i) {
        const QString card = ShopData::memberCard((i * 997) % size.members);
        locate.time([&] {
            RegisterRules::Locate(
                list, {QStringLiteral("KA_HAO"), QStringLiteral("XING_MING"), QStringLiteral("DIAN_HUA")},
                card);
        });
        if (list.rowCount() != 1)
            report.fail(QStringLiteral("locate found %1 members for %2").arg(list.rowCount()).arg(card));
        list.clearFilter();
        sort.time([&] {
            list.setSortField(i % 2 ? QStringLiteral("XING_MING") : QStringLiteral("XIAO_FEI_JIN_E"),
                              i % 4 < 2);
        });
    }
    report.check("locate (in memory)", locate.wall, 100, &locate.cpu);
    report.check("sort (in memory)", sort.wall, 100, &sort.cpu);
    list.close();

    // A member with history: the one with the most sold lines among the first thousand.
    const QString card =
        db.scalar(QStringLiteral("SELECT FIRST 1 HUI_YUAN_KA_HAO FROM XIAO_SHOU_BIAO WHERE HUI_YUAN_KA_HAO "
                                 "BETWEEN ? AND ? GROUP BY HUI_YUAN_KA_HAO ORDER BY COUNT(*) DESC"),
                  {ShopData::memberCard(0), ShopData::memberCard(999)})
            .toString();
    const qint64 id =
        db.scalar(QStringLiteral("SELECT ID FROM HUI_YUAN_BIAO WHERE KA_HAO=?"), {card}).toLongLong();
    BenchReport::out() << "member " << card << ": "
                       << db.scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE "
                                                   "UPPER(HUI_YUAN_KA_HAO)=UPPER(?)"),
                                    {card})
                              .toLongLong()
                       << " sold lines\n";
    MemberStore::SaveContext how;
    how.editMode = true;
    how.photoChanged = false;
    how.now = db.Server_Now();
    BenchCopy::Times saves;
    for (int i = 0; i < rounds; ++i) {
        const MemberRecord loaded = *MemberStore::Load_Member(db, id);
        how.loaded = &loaded;
        MemberRecord r = loaded;
        r.KA_HAO = i % 2 ? card : card + QStringLiteral("B");
        r.BEI_ZHU = QStringLiteral("第%1次").arg(i);
        saves.time([&] {
            if (!MemberStore::Save_Member(db, r, how).refused.isEmpty())
                report.fail(QStringLiteral("the member save was refused"));
        });
    }
    report.check("member save, card carried", saves.wall, 100, &saves.cpu);
    BenchCopy::Times changes;
    for (int i = 0; i < rounds; ++i) {
        const QString from = i % 2 ? card + QStringLiteral("C") : card;
        const QString to = i % 2 ? card : card + QStringLiteral("C");
        changes.time([&] {
            if (MemberCards::Change_Card(db, from, to).refusal != MemberCards::ChangeResult::None)
                report.fail(QStringLiteral("the card change was refused"));
        });
    }
    report.check("card change", changes.wall, 100, &changes.cpu);

    // What one carried update costs where no index serves it.
    QElapsedTimer clock;
    clock.start();
    {
        Transaction tx(db);
        db.exec(
            QStringLiteral("UPDATE XIAO_SHOU_BIAO SET HUI_YUAN_KA_HAO=? WHERE UPPER(HUI_YUAN_KA_HAO || '')="
                           "UPPER(?)"),
            {QStringLiteral("x"), QStringLiteral("no such card")});
    }
    report.note("for comparison: one update unindexed", BenchCopy::Elapsed_Ms(clock));
}

}  // namespace

int main(int argc, char* argv[]) {
    return BenchCopy::Run(
        argc, argv,
        {QStringLiteral("-members"), QStringLiteral("members.ini"), QStringLiteral("photos=1/10 v1"),
         addPhotos, measure, 40, QStringLiteral("Repetitions of each step.")});
}
