/*
 * Checks where each station setting comes from: the shared database tables, a file in the station
 * folder, or a start value. Each test prepares a TestDb, and files where needed, then runs the
 * loader with a fixed printer list and compares one or more settings. The flag passed last to
 * load() decides the precedence: true stands for the host, where the tables win for most settings,
 * and false for a remote station, where a station file wins and the table serves when there is
 * none. Tables and files have to be in place before load() runs.
 */
#include "core/base/LegacyCodec.h"
#include "core/base/PrinterCatalog.h"
#include "core/logic/StationSettingsLoader.h"
#include "support/BigFiles.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtTest>

namespace {

// One setting as text, so a table row can name what it checks.
QString settingText(const StationSettings& s, const QString& name) {
    // The whole table is built on each call. Flags print as 0 or 1, and settings that are decided
    // together share one entry, so a single row can check that they agree, such as "0,1" for the
    // two price flags.
    const QHash<QString, QString> values = {
        {QStringLiteral("Cashier_Id"), s.Cashier_Id},
        {QStringLiteral("Company_Name"), s.Company_Name},
        {QStringLiteral("Company_Address"), s.Company_Address},
        {QStringLiteral("Tax_Mode"), QString::number(s.Tax_Mode)},
        {QStringLiteral("Receipt_Title"), s.Receipt_Title},
        {QStringLiteral("Discount_Rounding_Mode"), QString::number(s.Discount_Rounding_Mode)},
        {QStringLiteral("Allow_Change_Sale_Date"), QString::number(s.Allow_Change_Sale_Date)},
        {QStringLiteral("Allow_Negative_Stock"), QString::number(s.Allow_Negative_Stock)},
        {QStringLiteral("Use_Prices"),
         QStringLiteral("%1,%2").arg(s.Use_Sales_Price_And_Discount).arg(s.Use_Member_Price)},
        {QStringLiteral("Points_Ratio"), QString::number(s.Points_Ratio)},
        {QStringLiteral("Scale"), QStringLiteral("%1,%2,%3")
                                      .arg(s.Scale_Enabled)
                                      .arg(s.Scale_Identification_Code)
                                      .arg(s.Scale_Barcode_Digits)},
        {QStringLiteral("User_Discount_Limit"), s.User_Discount_Limit.toString()},
        {QStringLiteral("Printer_Enabled"), QString::number(s.Printer_Enabled)},
        {QStringLiteral("Printer_Name"), s.Printer_Name},
        {QStringLiteral("Drawer_Printer_Name"), s.Drawer_Printer_Name},
        {QStringLiteral("Drawer_By_Driver"), QString::number(s.Drawer_By_Driver)},
        {QStringLiteral("Drawer_Command1"), s.Drawer_Command[0]},
        {QStringLiteral("Display"),
         s.Display_Port + u',' + s.Display_Bit_Rate + u',' + QString::number(s.Display_Enabled)},
    };
    // A misspelt setting name in a data row stops the program; otherwise it would yield an empty
    // text, which could pass for a row that expects one.
    if (!values.contains(name))
        qFatal("unknown setting %s", qPrintable(name));
    return values.value(name);
}

// A relative path starting "gb18030:" is written in the legacy code page, others in UTF-8.
void writeFile(const StationPaths& paths, const QString& relative, const QString& text) {
    // The prefix is eight characters long and is cut off before the path is resolved, so it never
    // becomes part of the file name.
    const bool legacy = relative.startsWith(QStringLiteral("gb18030:"));
    const QString path = paths.path(legacy ? relative.mid(8) : relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and gives it the real name only on commit(), so without
    // the commit there would be no file to load.
    QSaveFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(legacy ? LegacyCodec().encode(text) : text.toUtf8());
    QVERIFY(f.commit());
}

}  // namespace

class StationSettingsLoaderTest : public QObject {
    Q_OBJECT
private slots:
    void loads_data();
    void loads();
    void keepsTableValueOfPreviousLoadWhenColumnIsNull();
    void oversizedFileCountsAsMissing_data();
    void oversizedFileCountsAsMissing();
};

void StationSettingsLoaderTest::loads_data() {
    // Statements are run in order before the load, so a row can build on the database's initial
    // contents and change just the columns it is about.
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QStringList>("files");  // "relative path|content"
    // True for the computer that holds the database, false for a remote station.
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expected");

    // The file and the table hold different names and addresses, so the value that arrives shows
    // which source was used.
    const QString companyFile =
        QStringLiteral("settings\\company.ini|[Company]\nName=分店\nAddress=站点地址\n");
    const QString shopSql =
        QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG='总店', DI_ZHI='主机地址'");
    QTest::newRow("company from table on the host, file ignored")
        << QStringList{shopSql} << QStringList{companyFile} << true << QString() << "Company_Name"
        << "总店";
    QTest::newRow("company from the station file when remote")
        << QStringList{shopSql} << QStringList{companyFile} << false << QString() << "Company_Name"
        << "分店";
    // The prefix stands before the path and therefore survives the split at the bar. The same text
    // in another encoding must load as the same name.
    QTest::newRow("company from a station file in the legacy code page")
        << QStringList{shopSql} << QStringList{QStringLiteral("gb18030:") + companyFile} << false << QString()
        << "Company_Name"
        << "分店";
    // A missing file is no error on a remote station: the shared table fills in.
    QTest::newRow("remote without file reads the table")
        << QStringList{shopSql} << QStringList{} << false << QString() << "Company_Address"
        << "主机地址";
    // Without any row the address becomes empty.
    QTest::newRow("empty company table: address empty")
        << QStringList{QStringLiteral("DELETE FROM GONG_SI_XIN_XI_BIAO")} << QStringList{} << true
        << QString() << "Company_Address"
        << "";
    QTest::newRow("receipt title from file only when remote")
        << QStringList{} << QStringList{QStringLiteral("receipts\\receipt_title.txt|站点标题")} << false
        << QString() << "Receipt_Title"
        << "站点标题";
    // No statement touches the title, so the expected text is the one the test database already
    // holds. The file has another title and must lose on the host.
    QTest::newRow("receipt title from table on the host")
        << QStringList{} << QStringList{QStringLiteral("receipts\\receipt_title.txt|站点标题")} << true
        << QString() << "Receipt_Title"
        << "[店铺名称]";
    // The exception to the rule for the host: the till id is read from the file even there.
    QTest::newRow("till id always from the station file")
        << QStringList{} << QStringList{QStringLiteral("privates\\cashier_id.ini|[Cashier]\nID=02\n")} << true
        << QString() << "Cashier_Id"
        << "02";
    // NULL counts as 0 here, unlike the till options further down, where NULL leaves the setting
    // as it was.
    QTest::newRow("tax mode NULL gives 0")
        << QStringList{QStringLiteral("UPDATE SHUI_LV_SHE_ZHI_BIAO SET SHUI_LV_MO_SHI=NULL")} << QStringList{}
        << true << QString() << "Tax_Mode"
        << "0";
    QTest::newRow("tax mode from table")
        << QStringList{QStringLiteral("UPDATE SHUI_LV_SHE_ZHI_BIAO SET SHUI_LV_MO_SHI=1")} << QStringList{}
        << true << QString() << "Tax_Mode"
        << "1";
    // Both sources are filled, 3 in the table and 5 in the file, and the host must take 3.
    QTest::newRow("rounding mode from table column")
        << QStringList{QStringLiteral("UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET MO_LING_LEI_XING=3")}
        << QStringList{QStringLiteral("privates\\cashier.ini|[Cashier]\nMoLing=5\n")} << true << QString()
        << "Discount_Rounding_Mode"
        << "3";
    // The column has the opposite sense to the setting: 1 in the table forbids the change and
    // gives 0.
    QTest::newRow("date change refused when XIU_GAI_RI_QI set")
        << QStringList{QStringLiteral("UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET XIU_GAI_RI_QI=1")}
        << QStringList{} << true << QString() << "Allow_Change_Sale_Date"
        << "0";
    // The 1 comes from the StationSettings object itself, since a NULL column does not overwrite
    // it.
    QTest::newRow("NULL till option keeps its start value")
        << QStringList{QStringLiteral("UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET FU_SHU_XIAO_SHOU=NULL")}
        << QStringList{} << true << QString() << "Allow_Negative_Stock"
        << "1";
    // The two price flags exclude each other in these rows: type 1 gives "0,1", member price
    // alone, and type 2 gives "1,0", sales price and discount alone.
    QTest::newRow("member price type 1")
        << QStringList{QStringLiteral("UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET HUI_YUAN_JIA_GE_LEI_XING=1")}
        << QStringList{} << true << QString() << "Use_Prices"
        << "0,1";
    QTest::newRow("member price type 2 keeps sales price")
        << QStringList{QStringLiteral("UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET HUI_YUAN_JIA_GE_LEI_XING=2")}
        << QStringList{} << true << QString() << "Use_Prices"
        << "1,0";
    QTest::newRow("points ratio as integer")
        << QStringList{QStringLiteral("UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET JI_FEN_BI=10")} << QStringList{}
        << true << QString() << "Points_Ratio"
        << "10";
    // The enabling column governs the whole row. While it is NULL, the code 21 and the 7 digits
    // are ignored and the start values 88 and 5 remain.
    QTest::newRow("scale with QI_YONG NULL keeps start values")
        << QStringList{QStringLiteral(
               "UPDATE TIAO_MA_CHENG_SHE_ZHI_BIAO SET QI_YONG=NULL, BIAO_SHI_MA='21', TIAO_MA_WEI_SHU=7")}
        << QStringList{} << true << QString() << "Scale"
        << "0,88,5";
    // Once the scale is enabled the row is taken as a whole, so a NULL digit count becomes 0
    // instead of keeping the start value 5.
    QTest::newRow("scale read whole when QI_YONG set")
        << QStringList{QStringLiteral(
               "UPDATE TIAO_MA_CHENG_SHE_ZHI_BIAO SET QI_YONG=1, BIAO_SHI_MA='21', TIAO_MA_WEI_SHU=NULL")}
        << QStringList{} << true << QString() << "Scale"
        << "1,21,0";
    // The login is matched without regard to case, ADMIN finding admin, and the limit is kept with
    // two decimals.
    QTest::newRow("discount limit of the employee")
        << QStringList{QStringLiteral("UPDATE YUAN_GONG_BIAO SET ZHE_KOU_LV=85 WHERE DAI_MA='admin'")}
        << QStringList{} << true << QStringLiteral("ADMIN") << "User_Discount_Limit"
        << "85.00";
    // Every employee has 85 here, so the 100 can only come from the missing login.
    QTest::newRow("discount limit 100 without a login")
        << QStringList{QStringLiteral("UPDATE YUAN_GONG_BIAO SET ZHE_KOU_LV=85")} << QStringList{} << true
        << QString() << "User_Discount_Limit"
        << "100.00";
    // The added Admin and the existing admin both match the login. With two candidates neither 85
    // nor 50 is used, and the limit is 100 as it is without a login.
    QTest::newRow("discount limit 100 for two rows")
        << QStringList{QStringLiteral("UPDATE YUAN_GONG_BIAO SET ZHE_KOU_LV=85"),
                       QStringLiteral(
                           "INSERT INTO YUAN_GONG_BIAO (ID, DAI_MA, ZHE_KOU_LV) VALUES (99, 'Admin', 50)")}
        << QStringList{} << true << QStringLiteral("admin") << "User_Discount_Limit"
        << "100.00";
    // The name differs from the installed POS-58 only in case, which matters in the row about the
    // printer name. The two rows on Printer_Enabled use just the Enable key.
    const QString printerFile = QStringLiteral("settings\\printer.ini|[Printer]\nEnable=1\nName=pos-58\n");
    QTest::newRow("printer file ignored on the host")
        << QStringList{} << QStringList{printerFile} << true << QString() << "Printer_Enabled"
        << "0";
    QTest::newRow("printer file on a remote station")
        << QStringList{} << QStringList{printerFile} << false << QString() << "Printer_Enabled"
        << "1";
    // A name from the file must match an installed printer exactly; if it does not, the current
    // printer, Office, is used.
    QTest::newRow("file printer name differing in case is not installed")
        << QStringList{} << QStringList{printerFile} << false << QString() << "Printer_Name"
        << "Office";
    QTest::newRow("file printer name installed")
        << QStringList{} << QStringList{QStringLiteral("settings\\printer.ini|[Printer]\nName=POS-58\n")}
        << false << QString() << "Printer_Name"
        << "POS-58";
    // A name from the table is more lenient: pos-58 matches POS-58, and the setting keeps the
    // table's spelling.
    QTest::newRow("table printer name compared without case")
        << QStringList{QStringLiteral("UPDATE DA_YIN_JI_SHE_ZHI_BIAO SET DA_YIN_JI='pos-58'")}
        << QStringList{} << true << QString() << "Printer_Name"
        << "pos-58";
    QTest::newRow("table printer not installed gives the current printer")
        << QStringList{QStringLiteral("UPDATE DA_YIN_JI_SHE_ZHI_BIAO SET DA_YIN_JI='Missing'")}
        << QStringList{} << true << QString() << "Printer_Name"
        << "Office";
    // NULL means yes for this flag, so it must not be read as a plain 0.
    QTest::newRow("drawer by driver NULL gives true")
        << QStringList{QStringLiteral("UPDATE QIAN_XIANG_SHE_ZHI_BIAO SET QU_DONG_DA_KAI=NULL")}
        << QStringList{} << true << QString() << "Drawer_By_Driver"
        << "1";
    // The key has to be spelled as the loader reads it, DriveComand1; a corrected spelling would
    // not be found.
    QTest::newRow("drawer commands from the station file")
        << QStringList{}
        << QStringList{QStringLiteral("settings\\cash_drawer.ini|[CashDrawer]\nDriveComand1=16\n")} << false
        << QString() << "Drawer_Command1"
        << "16";
    // Port and rate have defaults of their own for NULL, while the enabling column is still taken
    // from the same row.
    QTest::newRow("display NULL port and rate give defaults")
        << QStringList{QStringLiteral(
               "UPDATE XIAN_SHI_PING_SHE_ZHI_BIAO SET DUAN_KOU=NULL, BO_TE_LV=NULL, QI_YONG=1")}
        << QStringList{} << true << QString() << "Display"
        << "COM1,2400,1";
    // The file gives no rate, so 2400 is filled in for that key alone while the port and the flag
    // come from the file.
    QTest::newRow("display from the station file")
        << QStringList{}
        << QStringList{QStringLiteral(
               "settings\\customer_display.ini|[CustomerDisplay]\nEnable=1\nPort=COM3\n")}
        << false << QString() << "Display"
        << "COM3,2400,1";
}

void StationSettingsLoaderTest::loads() {
    QFETCH(QStringList, sql);
    QFETCH(QStringList, files);
    QFETCH(bool, local);
    QFETCH(QString, user);
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    TestDb t;
    for (const QString& statement : sql)
        t.db().exec(statement);
    for (const QString& file : files) {
        // Splits at the first bar, so the content may contain further ones.
        const int bar = int(file.indexOf(u'|'));
        writeFile(t.paths(), file.left(bar), file.mid(bar + 1));
    }
    FixedPrinterCatalog printers;
    // Rows about printers depend on these two names, their case, and Office being the current one.
    printers.printers = {QStringLiteral("Office"), QStringLiteral("POS-58")};
    printers.current = QStringLiteral("Office");
    StationSettings s;
    // Starts from a fresh StationSettings, so a value no source supplies shows up as the start
    // value.
    StationSettingsLoader(t.db(), t.paths(), printers).load(s, user, local);
    QCOMPARE(settingText(s, setting), expected);
}

// A NULL column of the company table leaves the name of the previous load.
void StationSettingsLoaderTest::keepsTableValueOfPreviousLoadWhenColumnIsNull() {
    TestDb t;
    FixedPrinterCatalog printers;
    // One settings object goes through both loads; a fresh one for the second load would have no
    // earlier name to keep.
    StationSettings s;
    t.db().exec(QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG='总店'"));
    StationSettingsLoader loader(t.db(), t.paths(), printers);
    loader.load(s, QString(), true);
    // The row stays and only its column becomes NULL, which is a different case from the empty
    // table in the data rows.
    t.db().exec(QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG=NULL"));
    loader.load(s, QString(), true);
    QCOMPARE(s.Company_Name, QStringLiteral("总店"));
    QCOMPARE(s.Printer_Name, QString());  // no printer installed
    // The employee codes are asked of the loader itself and are not part of the settings object.
    QCOMPARE(loader.enabledEmployeeCodes(), QStringList{QStringLiteral("admin")});
}

void StationSettingsLoaderTest::oversizedFileCountsAsMissing_data() {
    // Written with forward slashes, where the other rows use backslashes; StationPaths resolves
    // both.
    QTest::addColumn<QString>("file");
    // The head holds a valid setting that differs from the table's. If the file were read, even
    // just its beginning, the station's value would win and the comparison would fail.
    QTest::addColumn<QByteArray>("head");  // the file's settings; lines of no meaning follow
    QTest::addColumn<QByteArray>("filler");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expected");  // from the shared table
    QTest::newRow("company") << QStringLiteral("settings/company.ini")
                             << QByteArray("[Company]\r\nName=分店\r\n") << QByteArray("; 备注\r\n")
                             << "Company_Name"
                             << "总店";
    QTest::newRow("receipt title") << QStringLiteral("receipts/receipt_title.txt")
                                   << QByteArray("分店小票\r\n") << QByteArray("          \r\n")
                                   << "Receipt_Title"
                                   << "总店小票";
}

// On a till of another computer, a station settings file far larger than any settings file is
// not read: the shared settings serve as if it were missing, and the file is named with its
// size.
void StationSettingsLoaderTest::oversizedFileCountsAsMissing() {
    QFETCH(QString, file);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, filler);
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    TestDb t;
    // Both tables are set for either row, so each row finds its shared value whichever file is
    // oversized.
    t.db().exec(QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG='总店'"));
    t.db().exec(QStringLiteral("UPDATE XIAO_PIAO_SHE_ZHI_BIAO SET XIAO_PIAO_BIAO_TI='总店小票'"));
    const QString path = t.paths().path(file);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // The shift turns 100 into 104857600 bytes, far above the limit of 1 MB that the message
    // names.
    QVERIFY(BigFiles::Write_Big_File(path, head, filler, qint64(100) << 20));
    FixedPrinterCatalog printers;
    StationSettings s;
    const StationSettingsLoader loader(t.db(), t.paths(), printers);
    // Measures how much the peak memory grows during the load. The last argument is false because
    // a remote station is the one that would prefer the file.
    const qint64 growth = BigFiles::Peak_Growth([&] { loader.load(s, QString(), false); });
    // Staying below 16 MB shows that the file of 100 MB was not taken into memory whole and then
    // rejected. A negative growth fails as well.
    QVERIFY2(growth >= 0 && growth < (qint64(16) << 20), qPrintable(QString::number(growth)));
    QCOMPARE(settingText(s, setting), expected);
    // Only the oversized file is reported; the station files that are simply absent add no
    // problem.
    QCOMPARE(loader.problems().size(), 1);
    // The message must give the path exactly as StationPaths resolved it. Only the leading digits
    // of the size are compared, so the rest of its format is left open.
    QVERIFY2(loader.problems().first().startsWith(QStringLiteral("设置文件") + path +
                                                  QStringLiteral("没有读取：大小为10")) &&
                 loader.problems().first().contains(QStringLiteral("超过了设置文件的上限1 MB")),
             qPrintable(loader.problems().first()));
}

// Runs the slots under a QCoreApplication, without a display. The .moc include has to follow
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(StationSettingsLoaderTest)
#include "station_settings_loader_test.moc"
