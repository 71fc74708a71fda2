// The members list and the member saves on the shared benchmark shop.
//   pos_members_bench [--shop DIR] [--work DIR] [--rounds N] [--items N --members N --days N --lines N]
// Works on its own copy of the shop (taken under the backup lock), where one member in ten
// gets a photo and the card indexes are made once. Measures, each against its budget: the
// list's first rows (as the members window reads them: no photos, 100 at a time), the whole
// list, a locate and a sort in memory, a member save that changes the card (carried into the
// member's sold lines, payments and points exchanges) and a card change.
#include "bench/BenchReport.h"
#include "bench/ShopGenerator.h"
#include "core/base/IniFile.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "core/lists/RegisterRules.h"
#include "core/lists/TableQuery.h"
#include "core/maintenance/DatabaseCopy.h"
#include "members/store/MemberCards.h"
#include "members/store/MemberList.h"
#include "members/store/MemberStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

const QString Copy_Version = QStringLiteral("photos=1/10 v1");

double elapsedMs(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

bool openFile(Database& db, const QString& file, QString* error) {
    db.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings connection;
    connection.file = file;
    return db.open(connection, error);
}

// A photo as the editor stores it: a JPEG of about 12 KB (the bytes need not show a picture).
QByteArray photo(int seed) {
    QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    for (int i = 0; bytes.size() < 12000; ++i)
        bytes.append(char((seed * 31 + i * 7) & 0xFF));
    return bytes + QByteArray("\xFF\xD9", 2);
}

// The shop's copy in `work`, made when it is missing or of another shop.
bool ensureCopy(const QString& shopFolder, const QString& shopFile, const QString& work, BenchReport& report,
                QString* copyFile, QString* error) {
    QDir().mkpath(work);
    const StationPaths paths(work);
    IniFile marker(paths.path(QStringLiteral("members.ini")));
    const QString of = IniFile(StationPaths(shopFolder).path(QStringLiteral("shop.ini")))
                           .readString(QStringLiteral("Shop"), QStringLiteral("Size")) +
                       u' ' + Copy_Version;
    *copyFile = paths.path(QStringLiteral("data.db"));
    if (marker.readString(QStringLiteral("Copy"), QStringLiteral("Of")) == of && QFile::exists(*copyFile))
        return true;
    marker.deleteKey(QStringLiteral("Copy"), QStringLiteral("Of"));
    QFile::remove(*copyFile);
    BenchReport::out() << "copying the benchmark shop to " << work << '\n';
    BenchReport::out().flush();
    QElapsedTimer clock;
    clock.start();
    {
        Database shop(QStringLiteral("shop"));
        if (!openFile(shop, shopFile, error) || !Copy_Database_File(shop, *copyFile, error))
            return false;
    }
    report.note("copying the shop (once)", elapsedMs(clock));
    Database copy(QStringLiteral("copy"));
    if (!openFile(copy, *copyFile, error))
        return false;
    clock.restart();
    const QVariantList ids = copy.column(QStringLiteral("SELECT ID FROM HUI_YUAN_BIAO WHERE MOD(ID, 10)=3"));
    for (qsizetype start = 0; start < ids.size(); start += 1000) {
        Transaction tx(copy);
        for (qsizetype i = start; i < qMin(start + 1000, ids.size()); ++i)
            copy.exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET TU_PIAN=? WHERE ID=?"),
                      {photo(int(i)), ids.at(i)});
        tx.commit();
    }
    report.note("photos of one member in ten (once)", elapsedMs(clock));
    clock.restart();
    Ensure_Indexes(copy);
    report.note("indexes made (once)", elapsedMs(clock));
    marker.writeString(QStringLiteral("Copy"), QStringLiteral("Of"), of);
    return true;
}

// The members window's list query: its columns and titles, no photos, portions of 100.
void setUpList(TableQuery& q, const Database& db) {
    RegisterRules::Setup_List_Query(q, MemberList::Member_Columns(MemberStore::Has_Opening_Date(db)));
    q.leaveOutColumns({QStringLiteral("TU_PIAN")});
    q.setPortions(100, 100);
}

struct Times {
    Timings wall, cpu;
    template <class Step>
    void time(Step step) {
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuStart = Timings::processCpuNs();
        step();
        wall.add(clock.nsecsElapsed());
        cpu.add(Timings::processCpuNs() - cpuStart);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Repetitions of each step."), QStringLiteral("N"),
                                          QStringLiteral("40"));
    const QCommandLineOption workOption(
        QStringLiteral("work"), QStringLiteral("Folder of this benchmark's copy."), QStringLiteral("DIR"),
        ShopGenerator::defaultFolder() + QStringLiteral("-members"));
    parser.addOptions({roundsOption, workOption});
    ShopSize::addOptions(parser);
    parser.addHelpOption();
    parser.process(app);
    const int rounds = parser.value(roundsOption).toInt();
    const ShopSize size = ShopSize::fromOptions(parser);

    BenchReport report;
    QString shopFile;
    QString copyFile;
    QString error;
    if (!ShopGenerator::ensure(ShopSize::folderFromOptions(parser), size, &shopFile, &error) ||
        !ensureCopy(ShopSize::folderFromOptions(parser), shopFile, parser.value(workOption), report,
                    &copyFile, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    Database db;
    if (!openFile(db, copyFile, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    try {
        BenchReport::out() << "members: "
                           << db.scalar(QStringLiteral("SELECT COUNT(*) FROM HUI_YUAN_BIAO")).toLongLong()
                           << ", with a photo: "
                           << db.scalar(QStringLiteral(
                                            "SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE TU_PIAN IS NOT NULL"))
                                  .toLongLong()
                           << '\n';
        TableQuery list(db, QStringLiteral("HUI_YUAN_BIAO"));
        setUpList(list, db);
        Times first;
        for (int i = 0; i < rounds; ++i)
            first.time([&] { list.open(); });
        report.check("list: first rows", first.wall, 100, &first.cpu);
        Times whole;
        for (int i = 0; i < qMax(3, rounds / 8); ++i)
            whole.time([&] {
                list.open();
                list.completeRead();
            });
        report.check("list: every member", whole.wall, 1500, &whole.cpu);
        BenchReport::out() << "listed: " << list.rowCount() << '\n';

        Times locate;
        Times sort;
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
            db.scalar(
                  QStringLiteral("SELECT FIRST 1 HUI_YUAN_KA_HAO FROM XIAO_SHOU_BIAO WHERE HUI_YUAN_KA_HAO "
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
        Times saves;
        for (int i = 0; i < rounds; ++i) {
            MemberRecord r = *MemberStore::Load_Member(db, id);
            how.pointsShown = r.JI_FEN;
            r.KA_HAO = i % 2 ? card : card + QStringLiteral("B");
            r.BEI_ZHU = QStringLiteral("第%1次").arg(i);
            saves.time([&] {
                if (!MemberStore::Save_Member(db, r, how).refused.isEmpty())
                    report.fail(QStringLiteral("the member save was refused"));
            });
        }
        report.check("member save, card carried", saves.wall, 100, &saves.cpu);
        Times changes;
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
            db.exec(QStringLiteral(
                        "UPDATE XIAO_SHOU_BIAO SET HUI_YUAN_KA_HAO=? WHERE UPPER(HUI_YUAN_KA_HAO || '')="
                        "UPPER(?)"),
                    {QStringLiteral("x"), QStringLiteral("no such card")});
        }
        report.note("for comparison: one update unindexed", elapsedMs(clock));
    } catch (const DbError& e) {
        report.fail(e.message());
    }
    return report.finish();
}
