// Importing big CSV files: a stock count into the stock-taking window's count list and a members
// file into the members table, each in a process of its own under /usr/bin/time -v, which tells
// its peak memory.
//   pos_csv_import_bench [--dir DIR] [--megabytes N] [--shop-lines N]
//   pos_csv_import_bench count|members DATABASE FILE   (one import, started by the benchmark)
// The files are made in --dir (default /var/tmp/pos-csv-import-bench): a count file of
// --megabytes (default 100), one of --shop-lines (default 300,000: a whole big shop counted), and a members
// file of --megabytes, in the layout the program's own export writes. Each import goes to a new database made
// with the program's schema.
#include "bench/BenchReport.h"
#include "core/db/DatabaseCreator.h"
#include "core/lists/ListCommands.h"
#include "core/lists/RegisterRules.h"
#include "core/lists/TableQuery.h"
#include "members/store/MemberList.h"
#include "merchandise/stocktake/StockCountExchange.h"
#include "merchandise/stocktake/StockCountList.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

namespace {

// No server address is set and only the embedded engine is allowed, so the engine runs inside the
// calling process and its memory counts towards the peak measured for an import.
bool openDatabase(Database& db, const QString& file, QString* error) {
    db.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings s;
    s.file = file;
    return db.open(s, error);
}

// Both the import and main's file making set the list up here, so the header and cells written to
// the members file come from the same column set that the import later works with.
void prepareMembers(TableQuery& list) {
    RegisterRules::Setup_List_Query(list, MemberList::Member_Columns(false));
    list.open();
}

// One import: prints "rows N seconds S message M".
int runImport(const QStringList& a) {
    // The caller must pass exactly four arguments: program, mode, database, file. main checks the
    // count and the mode before calling, and at() relies on that.
    Database db(QStringLiteral("import"));
    QString error;
    if (!openDatabase(db, a.at(2), &error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    // Started once the database is open, so connecting is not in the printed seconds. Setting up
    // the members query and the closing COUNT(*) are.
    QElapsedTimer clock;
    clock.start();
    // Stays -1 in the printed line when the import never reports progress.
    int lastPercent = -1;
    const auto progress = [&](int percent) {
        lastPercent = percent;
        return true;
    };
    CsvLoadResult r;
    int rows = 0;
    try {
        // The two cases count rows differently: a stock count is read into a list in memory and
        // counted there, while members are counted in the table itself, which starts out empty
        // because main hands over a fresh copy.
        if (a.at(1) == u"count") {
            StockCountList list;
            r = StockCountExchange::Import_Count_List(list, a.at(3), db, progress);
            rows = list.count();
        } else {
            TableQuery list(db, QStringLiteral("HUI_YUAN_BIAO"));
            prepareMembers(list);
            CsvLoadOptions options;
            options.progress = progress;
            r = ListCommands::Load_Table_CSV(db, list, a.at(3), QStringLiteral("HUI_YUAN_BIAO"),
                                             LegacyCodec(), options);
            rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM HUI_YUAN_BIAO")).toInt();
        }
    } catch (const DbError& e) {
        // The error travels to the parent as the message on the result line. Both branches set
        // rows last, so a failed import prints 0 rows.
        r.message = e.message();
    }
    QTextStream(stdout) << "rows " << rows << " seconds " << double(clock.elapsed()) / 1000 << " progress "
                        << lastPercent << " message " << r.message << '\n';
    return 0;
}

// Lines in the program's export layout until the file holds `bytes`.
bool writeFile(const QString& path, const QString& header, qint64 bytes, qint64 lines,
               const std::function<QString(qint64)>& line) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A default LegacyCodec, the same as the members import is given for reading, so the two must
    // change together.
    const LegacyCodec codec;
    f.write(codec.encode(header + u"\r\n"));
    QString chunk;
    // The length is set by bytes or by lines, with 0 for the other. With bytes, the file's size
    // moves on only when a chunk is written, so the file ends up to about one chunk past the
    // target. With lines = 3, n runs 0, 1, 2 and the last pass writes the rest and leaves.
    for (qint64 n = 0; (bytes > 0 && f.size() < bytes) || n < lines; ++n) {
        chunk += line(n) + u"\r\n";
        // Text is gathered to over 65536 characters before it is encoded and written, which keeps
        // memory small however big the file gets.
        if (chunk.size() > 1 << 16 || (lines > 0 && n + 1 >= lines)) {
            f.write(codec.encode(chunk));
            chunk.clear();
            f.flush();
        }
        if (lines > 0 && n + 1 >= lines)
            break;
    }
    f.write(codec.encode(chunk));
    return true;
}

QString countLine(qint64 n) {
    const qint64 item = 1 + n % 300000;
    return QStringLiteral("\t%1,\t69%2,\t%3牌%4号饮料,\t瓶,\t500ml,\t饮料,%5.00,%6.00,%7.00,\t")
        .arg(item)
        .arg(item, 11, 10, QLatin1Char('0'))
        .arg(QStringLiteral("康师傅"))
        .arg(item)
        .arg(n % 50 + 1)
        .arg(n % 40)
        .arg(n % 50 + 1 - n % 40);
}

// A members line: the list's columns from the card on, as the members window exports them.
QString memberLine(const QStringList& fields, qint64 n) {
    // One cell per field, in the order given, keeps each line level with the header. A field
    // without a rule of its own still gets a cell holding just a tab.
    QStringList cells;
    for (const QString& f : fields) {
        // The running number makes each card different, from 8000000000 up. The birthday's day
        // stays within 1 to 28.
        if (f == u"KA_HAO")
            cells << QStringLiteral("\t8%1").arg(n, 9, 10, QLatin1Char('0'));
        else if (f == u"XING_MING")
            cells << QStringLiteral("\t会员%1").arg(n);
        else if (f == u"XING_BIE")
            cells << QStringLiteral("\t女");
        else if (f == u"SHENG_RI")
            cells << QStringLiteral("\t1980-05-%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0'));
        else if (f == u"DIAN_HUA")
            cells << QStringLiteral("\t139%1").arg(n, 8, 10, QLatin1Char('0'));
        else if (f == u"DI_ZHI")
            cells << QStringLiteral("\t解放路%1号").arg(n % 999);
        else if (f == u"JIN_E" || f == u"JI_FEN" || f == u"XIAO_FEI_JIN_E")
            cells << QStringLiteral("\t%1.0000").arg(n % 1000);
        else if (f == u"SHI_JIAN" || f == u"XIAO_FEI_RI_QI")
            cells << QStringLiteral("\t");
        else
            cells << QStringLiteral("\t");
    }
    return cells.join(u',');
}

struct Run {
    QString output;
    // Peak resident memory in MB, or -1 when the report of time held no such figure.
    double peakMb = 0;
};

// Runs this same program again with three arguments, which main turns into a single import. A
// process of its own is needed because the peak covers a process's whole life: a second import in
// the same process would inherit the first one's peak.
Run measured(const QString& mode, const QString& database, const QString& file) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/time"),
            {QStringLiteral("-v"), QCoreApplication::applicationFilePath(), mode, database, file});
    // Without -1 the wait would end after Qt's default 30 seconds, before a long import is done.
    p.waitForFinished(-1);
    Run r;
    r.output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // time writes its report to standard error, so the import's result line on standard output
    // stays separate.
    const QString err = QString::fromUtf8(p.readAllStandardError());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)")).match(err);
    r.peakMb = m.hasMatch() ? m.captured(1).toDouble() / 1024 : -1;
    // Without a figure, the error text is the only hint at what went wrong, so it joins the
    // printed output.
    if (!m.hasMatch())
        r.output += u' ' + err;
    return r;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Must come before the option parser: it would let these positional arguments pass, and the
    // child would start the whole benchmark again.
    if ((args.value(1) == u"count" || args.value(1) == u"members") && args.size() == 4)
        return runImport(args);
    QCommandLineParser parser;
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Folder of the files."),
                                       QStringLiteral("DIR"),
                                       QStringLiteral("/var/tmp/pos-csv-import-bench"));
    const QCommandLineOption mbOption(QStringLiteral("megabytes"), QStringLiteral("Size of the big files."),
                                      QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption linesOption(QStringLiteral("shop-lines"),
                                         QStringLiteral("Lines of the counted shop's file."),
                                         QStringLiteral("N"), QStringLiteral("300000"));
    parser.addOptions({dirOption, mbOption, linesOption});
    parser.addHelpOption();
    parser.process(app);
    const QDir dir(parser.value(dirOption));
    QDir().mkpath(dir.path());
    // Megabytes to bytes: 100 becomes 104857600.
    const qint64 bytes = parser.value(mbOption).toLongLong() << 20;
    const qint64 shopLines = parser.value(linesOption).toLongLong();
    BenchReport report;
    QString error;

    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    QStringList memberFields;
    {
        // The template with the schema is made once and kept for later runs. The enclosing block
        // ends the connections' lifetime before the file is copied for the imports.
        if (!QFile::exists(empty)) {
            if (!DatabaseCreator::createDatabase(empty, &error)) {
                report.fail(error);
                return report.finish();
            }
            Database db(QStringLiteral("make"));
            if (!openDatabase(db, empty, &error)) {
                report.fail(error);
                return report.finish();
            }
            DatabaseCreator::installSchema(db);
        }
        Database db(QStringLiteral("fields"));
        if (!openDatabase(db, empty, &error)) {
            report.fail(error);
            return report.finish();
        }
        TableQuery list(db, QStringLiteral("HUI_YUAN_BIAO"));
        prepareMembers(list);
        QStringList header;
        // Names and labels are added in pairs, so memberLine's cells match the header. Field 0 and
        // hidden columns are left out of both.
        for (int i = 1; i < list.fieldCount(); ++i) {
            if (list.field(i).visible) {
                memberFields << list.field(i).name;
                header << list.field(i).displayLabel();
            }
        }
        const QString bigMembers = dir.filePath(QStringLiteral("members.csv"));
        // A missing file has size 0, so this one test covers both absent and too small. The file
        // is then rewritten from the start; a larger one from an earlier run is kept as it is.
        if (QFileInfo(bigMembers).size() < bytes)
            writeFile(bigMembers, header.join(u','), bytes, 0,
                      [&](qint64 n) { return memberLine(memberFields, n); });
    }
    const QString countHeader =
        QStringLiteral("商品编号,条码,品名,单位,规格,类别,盘点数量,库存数量,盘存差额,备注");
    const QString bigCount = dir.filePath(QStringLiteral("count-big.csv"));
    if (QFileInfo(bigCount).size() < bytes)
        writeFile(bigCount, countHeader, bytes, 0, countLine);
    // The line count is part of the name, so each --shop-lines value has its own file and its
    // existence is test enough.
    const QString shopCount = dir.filePath(QStringLiteral("count-%1.csv").arg(shopLines));
    if (!QFile::exists(shopCount))
        writeFile(shopCount, countHeader, 0, shopLines, countLine);

    struct Case {
        QString what, mode, file;
    };
    for (const Case& c : {Case{QStringLiteral("stock count, %1 lines").arg(QLocale::c().toString(shopLines)),
                               QStringLiteral("count"), shopCount},
                          Case{QStringLiteral("stock count, big file"), QStringLiteral("count"), bigCount},
                          Case{QStringLiteral("members, big file"), QStringLiteral("members"),
                               dir.filePath(QStringLiteral("members.csv"))}}) {
        const QString database = dir.filePath(QStringLiteral("import.db"));
        // QFile::copy does not overwrite, so a database left by an interrupted run has to go
        // first, or the import would add to its rows.
        QFile::remove(database);
        QFile::copy(empty, database);
        const Run r = measured(c.mode, database, c.file);
        // The child's output is filled in last, so a percent sign with a digit in it is not taken
        // for a placeholder.
        BenchReport::out() << QStringLiteral("%1 (%2 MB): peak memory %3 MB (budget 500 MB); %4\n")
                                  .arg(c.what)
                                  .arg(double(QFileInfo(c.file).size()) / (1 << 20), 0, 'f', 1)
                                  .arg(r.peakMb, 0, 'f', 0)
                                  .arg(r.output);
        // A peak that could not be read (-1) fails the case too. The seconds and the import's
        // message are printed but not judged.
        if (r.peakMb < 0 || r.peakMb > 500)
            report.fail(QStringLiteral("%1 over the memory budget").arg(c.what));
        QFile::remove(database);
    }
    return report.finish();
}
