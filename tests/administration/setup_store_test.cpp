/*
 * Tests how the settings record is loaded, saved and unified, using a test database, a station
 * folder and a fixed list of printers. A typical test loads a SetupRecord as host or as client,
 * sets values in it by name, saves it and then looks at table columns and files directly. Changes
 * are judged against what the SetupStore object loaded or saved before, so a test keeps one store
 * for the load, the save and the checks that follow. save() returns an empty string on success and
 * otherwise the message that explains the refusal.
 */
#include "administration/settings/SetupStore.h"
#include "core/base/IniFile.h"
#include "support/TestDb.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlRecord>
#include <QtTest>

namespace {

// The tables that tablesText() records and that the empty-table test clears. A settings table left
// out of this list would escape every check that nothing was written.
const QStringList Settings_Tables = {
    QStringLiteral("GONG_SI_XIN_XI_BIAO"),        QStringLiteral("DA_YIN_JI_SHE_ZHI_BIAO"),
    QStringLiteral("QIAN_XIANG_SHE_ZHI_BIAO"),    QStringLiteral("XIAN_SHI_PING_SHE_ZHI_BIAO"),
    QStringLiteral("TIAO_MA_CHENG_SHE_ZHI_BIAO"), QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO"),
    QStringLiteral("SHUI_LV_SHE_ZHI_BIAO"),       QStringLiteral("XIAO_PIAO_SHE_ZHI_BIAO")};

// Writes the text exactly as given, so callers spell out CR LF themselves. The folder is created
// first because QSaveFile does not do it, and the target gets its content only with commit().
void writeFile(const StationPaths& paths, const QString& relative, const QString& text) {
    const QString path = paths.path(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    QVERIFY(f.commit());
}

QString readFile(const StationPaths& paths, const QString& relative) {
    QFile f(paths.path(relative));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
}

}  // namespace

// The settings window's stores: which group is read from and written to which store on the
// database host and on a client, the ini rules, and that a save writes only what changed.
class SetupStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readsFromTheRightStore_data();
    void readsFromTheRightStore();
    void writesToTheRightStore_data();
    void writesToTheRightStore();
    void iniRules_data();
    void iniRules();
    void emptyTablesGiveDefaultsAndGetTheirRow();
    void firstSavedTemplateBecomesTheDefault();
    void unchangedValuesAreNotWritten();
    void anotherStationsSaveIsKept();
    void checksBeforeWriting_data();
    void checksBeforeWriting();
    void pointsRatioIsWrittenAsWholeNumber();
    void unifiedSettingsRewriteTheFilesOnAClient();
    void printerNamesFollowTheLoaderRule_data();
    void printerNamesFollowTheLoaderRule();
    void roundingModeWithoutItsColumn();
    void receiptTextsKeepTheirLines();

private:
    // Every settings row and every station file, as text, to see what a step changed.
    QString tablesText();
    QString filesText();
    // Reads the first row only, as the tests work with one row in each settings table. The names
    // are joined into the SQL text, so pass only constants.
    QVariant column(const QString& table, const QString& name) {
        return m_db->db().scalar(QStringLiteral("SELECT FIRST 1 ") + name + QStringLiteral(" FROM ") + table);
    }
    // Each call makes a new store that knows of no earlier load. A test that saves has to keep the
    // returned object, or the store would have nothing to compare the record with.
    SetupStore store() { return SetupStore(m_db->db(), m_db->paths(), m_printers); }

    std::unique_ptr<TestDb> m_db;
    // Replaces the printers installed on the machine. Fill it before store() is called.
    FixedPrinterCatalog m_printers;
};

void SetupStoreTest::init() {
    m_db = std::make_unique<TestDb>();
    m_printers.printers = {QStringLiteral("Receipt80"), QStringLiteral("Office")};
    // The current printer is the second of the list on purpose: a result of Office then comes from
    // the current printer and not from taking the first entry.
    m_printers.current = QStringLiteral("Office");
}

void SetupStoreTest::cleanup() {
    m_db.reset();
}

// Records the tables as one text, so that two calls can be compared to see whether a step wrote
// anything. NULL is spelled out to tell it from an empty string, and a bar ends each value so that
// text moving between columns shows: "ab" and "" give "ab||", "a" and "b" give "a|b|".
QString SetupStoreTest::tablesText() {
    QString text;
    for (const QString& table : Settings_Tables) {
        for (const QVariantList& row : m_db->db().rows(QStringLiteral("SELECT * FROM ") + table)) {
            text += table + u':';
            for (const QVariant& v : row)
                text += (v.isNull() ? QStringLiteral("NULL") : v.toString()) + u'|';
            text += u'\n';
        }
    }
    return text;
}

// Counterpart of tablesText() for the station's files. The names are part of the text, so a file
// that appears or disappears shows as well as one with new content.
QString SetupStoreTest::filesText() {
    QString text;
    for (const char* folder : {"privates", "settings", "receipts"}) {
        QDirIterator it(m_db->paths().path(QLatin1String(folder)), QDir::Files, QDirIterator::Subdirectories);
        QStringList names;
        while (it.hasNext())
            names << it.next();
        // The iterator promises no order, so without sorting two snapshots of the same files could
        // differ.
        names.sort();
        for (const QString& name : names) {
            QFile f(name);
            f.open(QIODevice::ReadOnly);
            text += name + u'\n' + QString::fromUtf8(f.readAll()) + u'\n';
        }
    }
    return text;
}

// Where a row has both a file and a table value, the two differ, so the expected text tells which
// store was read. An empty file name or an empty statement means that this step is left out.
void SetupStoreTest::readsFromTheRightStore_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fileText");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("onHost");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    const QString companyFile = QStringLiteral("settings\\company.ini");
    const QString companyIni = QStringLiteral("[Company]\r\nName=File Shop\r\n");
    const QString companySql = QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG = 'Table Shop'");
    // This row and the next prepare the same file and the same table, so only the host flag
    // decides between Table Shop and File Shop.
    QTest::newRow("company on the host: table, file ignored")
        << companyFile << companyIni << companySql << true << "Edit_Company_Name"
        << "Table Shop";
    QTest::newRow("company on a client with its file: file")
        << companyFile << companyIni << companySql << false << "Edit_Company_Name"
        << "File Shop";
    // Without a file of its own a client falls back to the shared table.
    QTest::newRow("company on a client without file: table")
        << QString() << QString() << companySql << false << "Edit_Company_Name"
        << "Table Shop";
    QTest::newRow("display port on a client: file")
        << "settings\\customer_display.ini"
        << "[CustomerDisplay]\r\nPort=COM7\r\n"
        << "UPDATE XIAN_SHI_PING_SHE_ZHI_BIAO SET DUAN_KOU = 'COM4'" << false
        << "ComboBox_Customer_Display_Port"
        << "COM7";
    QTest::newRow("display port NULL in the table: COM1")
        << QString() << QString() << "UPDATE XIAN_SHI_PING_SHE_ZHI_BIAO SET DUAN_KOU = NULL" << true
        << "ComboBox_Customer_Display_Port"
        << "COM1";
    QTest::newRow("scale on a client: its file")
        << "settings\\barcode_scale.ini"
        << "[BarcodeScale]\r\nIdentificationCode=21\r\n"
        << "UPDATE TIAO_MA_CHENG_SHE_ZHI_BIAO SET BIAO_SHI_MA = '99'" << false << "Edit_Identification_Code"
        << "21";
    QTest::newRow("scale on the host: table")
        << "settings\\barcode_scale.ini"
        << "[BarcodeScale]\r\nIdentificationCode=21\r\n"
        << "UPDATE TIAO_MA_CHENG_SHE_ZHI_BIAO SET BIAO_SHI_MA = '99'" << true << "Edit_Identification_Code"
        << "99";
    QTest::newRow("till options on a client: settings\\cashier.ini")
        << "settings\\cashier.ini"
        << "[Cashier]\r\nMoney=5\r\n"
        << "UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET JI_FEN_BI = 3" << false << "Edit_Money"
        << "5";
    // The table's 3 is shown with two decimals as 3.00, whereas the file's 5 in the row above is
    // taken over as the text it is.
    QTest::newRow("points ratio from the table in money format")
        << QString() << QString() << "UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET JI_FEN_BI = 3" << false
        << "Edit_Money"
        << "3.00";
    // Unlike company, scale and receipt title, the tax mode is taken from the file on the host as
    // well.
    QTest::newRow("tax mode: the file also on the host")
        << "settings\\tax.ini"
        << "[Tax]\r\nMode=1\r\n"
        << "UPDATE SHUI_LV_SHE_ZHI_BIAO SET SHUI_LV_MO_SHI = 0" << true << "SHUI_LV_MO_SHI"
        << "1";
    // A 7 in the file ends as 0 although the table holds 1, so a bad file value does not fall back
    // to the table. The same 7 in the table ends as 1 in the next row, so the two sources need
    // rules of their own.
    QTest::newRow("tax mode 7 in the file leaves mode 0")
        << "settings\\tax.ini"
        << "[Tax]\r\nMode=7\r\n"
        << "UPDATE SHUI_LV_SHE_ZHI_BIAO SET SHUI_LV_MO_SHI = 1" << true << "SHUI_LV_MO_SHI"
        << "0";
    QTest::newRow("tax mode 7 in the table: mode 1")
        << QString() << QString() << "UPDATE SHUI_LV_SHE_ZHI_BIAO SET SHUI_LV_MO_SHI = 7" << true
        << "SHUI_LV_MO_SHI"
        << "1";
    // The line break that ends the file is not part of the value: "File Title\r\n" loads as "File
    // Title".
    QTest::newRow("receipt title on a client: its file")
        << "receipts\\receipt_title.txt"
        << "File Title\r\n"
        << "UPDATE XIAO_PIAO_SHE_ZHI_BIAO SET XIAO_PIAO_BIAO_TI = 'Table Title'" << false
        << "Memo_Receipt_Title"
        << "File Title";
    QTest::newRow("receipt title on the host: column")
        << "receipts\\receipt_title.txt"
        << "File Title\r\n"
        << "UPDATE XIAO_PIAO_SHE_ZHI_BIAO SET XIAO_PIAO_BIAO_TI = 'Table Title'" << true
        << "Memo_Receipt_Title"
        << "Table Title";
    // The column's number is not passed on as it is: a stored 3 loads as 1.
    QTest::newRow("member price from the table")
        << QString() << QString() << "UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET HUI_YUAN_JIA_GE_LEI_XING = 3"
        << true << "HUI_YUAN_JIA_GE_LEI_XING"
        << "1";
    // The file spreads this choice over two keys. SalesPriceAndDiscount=0 with MemberPrice=1 gives
    // 1, against the 0 in the table.
    QTest::newRow("member price from the file's two keys")
        << "settings\\cashier.ini"
        << "[Cashier]\r\nSalesPriceAndDiscount=0\r\nMemberPrice=1\r\n"
        << "UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET HUI_YUAN_JIA_GE_LEI_XING = 0" << false
        << "HUI_YUAN_JIA_GE_LEI_XING"
        << "1";
    QTest::newRow("station id from its file on the host too") << "Privates\\cashier_id.ini"
                                                              << "[Cashier]\r\nID=007\r\n"
                                                              << QString() << true << "Edit_Cashier_ID"
                                                              << "007";
}

void SetupStoreTest::readsFromTheRightStore() {
    QFETCH(QString, file);
    QFETCH(QString, fileText);
    QFETCH(QString, sql);
    QFETCH(bool, onHost);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    if (!file.isEmpty())
        writeFile(m_db->paths(), file, fileText);
    if (!sql.isEmpty())
        m_db->db().exec(sql);
    // The file and the table have to be in place by now, because load() decides between them.
    const SetupRecord r = store().load(SetupRecord::defaults(), onHost);
    QCOMPARE(r.value(name).toString(), expected);
}

void SetupStoreTest::writesToTheRightStore_data() {
    QTest::addColumn<bool>("onHost");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("tableValue");  // after the save; "<unchanged>" for as before
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fileText");  // "<none>" when no file is written

    const QString same = QStringLiteral("<unchanged>");
    const QString none = QStringLiteral("<none>");
    // The spaces around the shop name are kept, while the address in the next row loses them.
    // Trimming is decided for each field, so a common trim on save would break this row.
    QTest::newRow("company on the host: table, name as typed")
        << true << "Edit_Company_Name" << QVariant(QStringLiteral(" My Shop ")) << "GONG_SI_XIN_XI_BIAO"
        << "MING_CHENG"
        << " My Shop "
        << "settings\\company.ini" << none;
    QTest::newRow("company address on the host: trimmed")
        << true << "Edit_Company_Address" << QVariant(QStringLiteral(" Road 1 ")) << "GONG_SI_XIN_XI_BIAO"
        << "DI_ZHI"
        << "Road 1"
        << "settings\\company.ini" << none;
    // One changed value writes the whole group, so the file also gets the keys that were not
    // touched, here with empty values.
    QTest::newRow("company on a client: the whole file, table untouched")
        << false << "Edit_Company_Name" << QVariant(QStringLiteral("My Shop")) << "GONG_SI_XIN_XI_BIAO"
        << "MING_CHENG" << same << "settings\\company.ini"
        << "[Company]\r\nName=My "
           "Shop\r\nAddress=\r\nCity=\r\nState=\r\nCountry=\r\nZip=\r\nPhone=\r\nFax=\r\n"
           "Email=\r\nWebsite=\r\n";
    // Only the enable flag is set. The other keys are written with the values that were loaded,
    // such as Office from the fixture's current printer, and flags appear as 1 or 0. The order of
    // the keys counts because the file is compared as one text.
    QTest::newRow("printer on a client: the whole file in key order")
        << false << "CheckBox_Enable_Printer" << QVariant(true) << "DA_YIN_JI_SHE_ZHI_BIAO"
        << "QI_YONG" << same << "settings\\printer.ini"
        << QString::fromUtf8(
               "[Printer]\r\nEnable=1\r\nPrintByDrive=1\r\nName=Office\r\nRawMode=0\r\n"
               "PrintByPort=0\r\nPort=LPT1\r\nText=打印测试 1234567890\r\n");
    // Only the card file is set, and OpenByCard stays 0: entering a path does not switch that
    // option on. The position of CardFile before OpenByCard is part of the comparison.
    QTest::newRow("drawer on a client: card file before OpenByCard")
        << false << "Edit_Card_File" << QVariant(QStringLiteral("/opt/drawer")) << "QIAN_XIANG_SHE_ZHI_BIAO"
        << "QIAN_XIANG_KA_WEN_JIAN" << same << "settings\\cash_drawer.ini"
        << "[CashDrawer]\r\nEnable=0\r\nOpenByDrive=1\r\nName=Office\r\nDriveComand1=27\r\nDriveComand2="
           "112\r\n"
           "DriveComand3=0\r\nDriveComand4=60\r\nDriveComand5=255\r\nOpenByPort=0\r\nPort=LPT1\r\n"
           "PortComand1=27\r\nPortComand2=112\r\nPortComand3=0\r\nPortComand4=60\r\nPortComand5=255\r\n"
           "CardFile=/opt/drawer\r\nOpenByCard=0\r\n";
    QTest::newRow("drawer command on the host: trimmed")
        << true << "Edit_Cash_Drawer_Command2" << QVariant(QStringLiteral(" 7 ")) << "QIAN_XIANG_SHE_ZHI_BIAO"
        << "COMAND2"
        << "7"
        << "settings\\cash_drawer.ini" << none;
    QTest::newRow("display on the host") << true << "ComboBox_Customer_Display_Bit_Rate"
                                         << QVariant(QStringLiteral("9600")) << "XIAN_SHI_PING_SHE_ZHI_BIAO"
                                         << "BO_TE_LV"
                                         << "9600"
                                         << "settings\\customer_display.ini" << none;
    QTest::newRow("scale on the host: table")
        << true << "Edit_Barcode_Digits" << QVariant(QStringLiteral(" 6 ")) << "TIAO_MA_CHENG_SHE_ZHI_BIAO"
        << "TIAO_MA_WEI_SHU"
        << "6"
        << "settings\\barcode_scale.ini" << none;
    // A client reads the scale settings from its file but saves them nowhere, so neither the
    // column nor a file may change.
    QTest::newRow("scale on a client: nowhere")
        << false << "Edit_Barcode_Digits" << QVariant(QStringLiteral("6")) << "TIAO_MA_CHENG_SHE_ZHI_BIAO"
        << "TIAO_MA_WEI_SHU" << same << "settings\\barcode_scale.ini" << none;
    // A client that has settings\cashier.ini reads the till options from it, yet saving goes to
    // the shared table and must not create that file.
    QTest::newRow("till option on a client: table")
        << false << "CheckBox_Xian_Jin_Deng_Ying_Fu" << QVariant(true) << "SHOU_YIN_TAI_SHE_ZHI_BIAO"
        << "XIAN_JIN_DENG_YING_FU"
        << "1"
        << "settings\\cashier.ini" << none;
    QTest::newRow("discount type on a client: table")
        << false << "ComboBox_Discount_Type" << QVariant(1) << "SHOU_YIN_TAI_SHE_ZHI_BIAO"
        << "ZHE_KOU_LEI_XING"
        << "1"
        << "settings\\cashier.ini" << none;
    QTest::newRow("member price on the host")
        << true << "HUI_YUAN_JIA_GE_LEI_XING" << QVariant(1) << "SHOU_YIN_TAI_SHE_ZHI_BIAO"
        << "HUI_YUAN_JIA_GE_LEI_XING"
        << "1"
        << "settings\\cashier.ini" << none;
    // Names the file that takes the rounding mode when the column is missing, as in
    // roundingModeWithoutItsColumn(). While the column exists, that file must stay unwritten.
    QTest::newRow("rounding mode with its column: table only")
        << false << "MO_LING_LEI_XING" << QVariant(4) << "SHOU_YIN_TAI_SHE_ZHI_BIAO"
        << "MO_LING_LEI_XING"
        << "4"
        << "Privates\\cashier.ini" << none;
    QTest::newRow("tax mode on a client: table")
        << false << "SHUI_LV_MO_SHI" << QVariant(1) << "SHUI_LV_SHE_ZHI_BIAO"
        << "SHUI_LV_MO_SHI"
        << "1"
        << "settings\\tax.ini" << none;
    // With no table given, the test compares the text of all settings tables before and after
    // instead of a single column.
    QTest::newRow("station id: its file") << true << "Edit_Cashier_ID" << QVariant(QStringLiteral("A1"))
                                          << QString() << QString() << same << "Privates\\cashier_id.ini"
                                          << "[Cashier]\r\nID=A1\r\n";
    QTest::newRow("drawer password: its file")
        << false << "CheckBox_Open_CashBox_By_Password" << QVariant(false) << QString() << QString() << same
        << "Privates\\cashier.ini"
        << "[CashBox]\r\nOpenByPassword=0\r\n";
    QTest::newRow("sales keys: its file") << true << "CheckBox_ShowKeys" << QVariant(false) << QString()
                                          << QString() << same << "Privates\\showkeylist.ini"
                                          << "[set]\r\nshow=0\r\n";
    // The single LF of the edited text becomes CR LF, and the file also gets a CR LF at its end.
    // The column in the next row gets the same conversion but no final line break.
    QTest::newRow("footer on a client: its file")
        << false << "Memo_Receipt_Message" << QVariant(QStringLiteral("Thanks\nBye"))
        << "XIAO_PIAO_SHE_ZHI_BIAO"
        << "DI_BU_WEN_BEN" << same << "receipts\\receipt_message.txt"
        << "Thanks\r\nBye\r\n";
    QTest::newRow("footer on the host: column with CR LF")
        << true << "Memo_Receipt_Message" << QVariant(QStringLiteral("Thanks\nBye"))
        << "XIAO_PIAO_SHE_ZHI_BIAO"
        << "DI_BU_WEN_BEN"
        << "Thanks\r\nBye"
        << "receipts\\receipt_message.txt" << none;
}

void SetupStoreTest::writesToTheRightStore() {
    QFETCH(bool, onHost);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, tableValue);
    QFETCH(QString, file);
    QFETCH(QString, fileText);

    SetupStore s = store();
    SetupRecord r = s.load(SetupRecord::defaults(), onHost);
    // The local column fetched above hides the member function of that name, hence the explicit
    // this. The value is read before the save, as "<unchanged>" rows need it afterwards.
    const QString before = table.isEmpty() ? QString() : this->column(table, column).toString();
    const QString tablesBefore = tablesText();
    r.set(name, value);
    QCOMPARE(s.save(r, onHost), QString());
    if (!table.isEmpty()) {
        const QString after = this->column(table, column).toString();
        QCOMPARE(after, tableValue == QStringLiteral("<unchanged>") ? before : tableValue);
    } else {
        // The value belongs to a file of the station, so none of the shared tables may have
        // changed.
        QCOMPARE(tablesText(), tablesBefore);
    }
    QCOMPARE(readFile(m_db->paths(), file), fileText);
    // Saved once, nothing is left to write.
    QVERIFY(!s.hasChanges(r, onHost));
}

// The rows are loaded as a client, because the host would ignore several of these files. Flags are
// expected as the words true and false, the text form of a boolean QVariant.
void SetupStoreTest::iniRules_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fileText");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    const QString printer = QStringLiteral("settings\\printer.ini");
    // A flag is true only when its value begins with 1, so the word true reads as false and 1yes
    // in the next row reads as true.
    QTest::newRow("true written by hand is false") << printer << "[Printer]\r\nEnable=true\r\n"
                                                   << "CheckBox_Enable_Printer"
                                                   << "false";
    // Section and key are in lower case here, unlike in the other rows, so this also shows that
    // their case does not matter.
    QTest::newRow("a value beginning with 1 is true") << printer << "[printer]\r\nenable=1yes\r\n"
                                                      << "CheckBox_Enable_Printer"
                                                      << "true";
    // An empty value counts as missing: the flag keeps its default of true and does not turn false
    // for want of a leading 1.
    QTest::newRow("an empty value keeps the default") << printer << "[Printer]\r\nPrintByDrive=\r\n"
                                                      << "RadioButton_Print_By_Driver"
                                                      << "true";
    QTest::newRow("a missing port is the list's first entry") << printer << "[Printer]\r\nEnable=1\r\n"
                                                              << "ComboBox_Printer_Port"
                                                              << "LPT1";
    QTest::newRow("an integer that is no number gives the default") << "settings\\cashier.ini"
                                                                    << "[Cashier]\r\nDiscountType=x\r\n"
                                                                    << "ComboBox_Discount_Type"
                                                                    << "0";
    QTest::newRow("an integer in range") << "settings\\cashier.ini"
                                         << "[Cashier]\r\nDiscountType=1\r\n"
                                         << "ComboBox_Discount_Type"
                                         << "1";
    QTest::newRow("a missing sales-keys value is true") << "Privates\\showkeylist.ini"
                                                        << "[set]\r\n"
                                                        << "CheckBox_ShowKeys"
                                                        << "true";
    // One pair of surrounding quotes is taken off when the value is read.
    QTest::newRow("quoted text loses its quotes") << "settings\\company.ini"
                                                  << "[Company]\r\nName=\"Corner Shop\"\r\n"
                                                  << "Edit_Company_Name"
                                                  << "Corner Shop";
}

void SetupStoreTest::iniRules() {
    QFETCH(QString, file);
    QFETCH(QString, fileText);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    writeFile(m_db->paths(), file, fileText);
    const SetupRecord r = store().load(SetupRecord::defaults(), false);
    QCOMPARE(r.value(name).toString(), expected);
}

void SetupStoreTest::emptyTablesGiveDefaultsAndGetTheirRow() {
    // The tables stay and only their rows go, so load() finds each settings table empty.
    for (const QString& table : Settings_Tables)
        m_db->db().exec(QStringLiteral("DELETE FROM ") + table);
    SetupStore s = store();
    SetupRecord r = s.load(SetupRecord::defaults(), true);
    // Columns read without a NULL test become empty; flags whose window ticks them first stay on.
    QCOMPARE(r.text(QStringLiteral("Edit_Company_Name")), QString());
    // There is no stored name to look up, so the fixture's current printer is taken.
    QCOMPARE(r.text(QStringLiteral("ComboBox_Printer_Name")), QStringLiteral("Office"));
    QCOMPARE(r.flag(QStringLiteral("CheckBox_Accumulate")), true);
    QCOMPARE(r.flag(QStringLiteral("CheckBox_Fu_Shu_Xiao_Shou")), true);
    QCOMPARE(r.flag(QStringLiteral("CheckBox_Zhi_Neng_Ti_Shi")), true);
    QCOMPARE(r.flag(QStringLiteral("CheckBox_XIU_GAI_RI_QI")), false);
    QCOMPARE(r.flag(QStringLiteral("RadioButton_Open_Cash_Drawer_By_Driver")), true);
    QCOMPARE(r.text(QStringLiteral("ComboBox_Customer_Display_Bit_Rate")), QStringLiteral("2400"));
    QCOMPARE(r.text(QStringLiteral("Edit_Identification_Code")), QStringLiteral("88"));
    QCOMPARE(r.choice(QStringLiteral("SHUI_LV_MO_SHI")), 0);

    // One changed value gives the empty table its row with every value shown.
    r.set(QStringLiteral("Edit_Company_City"), QStringLiteral("Hangzhou"));
    // A second group changes in the same save, so the till table gets a row besides the company
    // table, while the untouched printer table must stay empty.
    r.set(QStringLiteral("CheckBox_DI_YU_JIN_JIA"), true);
    QCOMPARE(s.save(r, true), QString());
    QCOMPARE(m_db->db().scalar(QStringLiteral("SELECT COUNT(*) FROM GONG_SI_XIN_XI_BIAO")).toInt(), 1);
    QCOMPARE(column(QStringLiteral("GONG_SI_XIN_XI_BIAO"), QStringLiteral("CHENG_SHI")).toString(),
             QStringLiteral("Hangzhou"));
    // The test set none of the next three columns. They are filled from the loaded record: the
    // flag that was on gives 1, the points ratio 1 and the rounding mode 0.
    QCOMPARE(column(QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO"), QStringLiteral("FU_SHU_XIAO_SHOU")).toInt(),
             1);
    QCOMPARE(column(QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO"), QStringLiteral("JI_FEN_BI")).toInt(), 1);
    QCOMPARE(column(QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO"), QStringLiteral("MO_LING_LEI_XING")).toInt(),
             0);
    // Tables whose values did not change get no row.
    QCOMPARE(m_db->db().scalar(QStringLiteral("SELECT COUNT(*) FROM DA_YIN_JI_SHE_ZHI_BIAO")).toInt(), 0);
    // The next save updates that row instead of adding another.
    r.set(QStringLiteral("Edit_Company_City"), QStringLiteral("Suzhou"));
    QCOMPARE(s.save(r, true), QString());
    // Still one row: the save after the insert has to know that the row now exists.
    QCOMPARE(m_db->db().scalar(QStringLiteral("SELECT COUNT(*) FROM GONG_SI_XIN_XI_BIAO")).toInt(), 1);
}

void SetupStoreTest::firstSavedTemplateBecomesTheDefault() {
    m_db->db().exec(QStringLiteral("DELETE FROM XIAO_PIAO_SHE_ZHI_BIAO"));
    SetupStore s = store();
    SetupRecord r = s.load(SetupRecord::defaults(), true);
    // defaultTemplate() returns an optional that holds nothing while the table has no row.
    QVERIFY(!s.defaultTemplate());
    r.set(QStringLiteral("Memo_Receipt_template"), QStringLiteral("[单号]\n[合计]"));
    QCOMPARE(s.save(r, true), QString());
    // value_or() turns a missing default into an empty string, so the comparison fails with a
    // readable text and does not read an empty optional.
    QCOMPARE(s.defaultTemplate().value_or(QString()), QStringLiteral("[单号]\n[合计]"));
    // A later template leaves the default as it is.
    r.set(QStringLiteral("Memo_Receipt_template"), QStringLiteral("[合计]"));
    QCOMPARE(s.save(r, true), QString());
    QCOMPARE(s.defaultTemplate().value_or(QString()), QStringLiteral("[单号]\n[合计]"));
    // Also when the row exists without a default.
    m_db->db().exec(QStringLiteral("UPDATE XIAO_PIAO_SHE_ZHI_BIAO SET MO_REN_MO_BAN = NULL"));
    r.set(QStringLiteral("Memo_Receipt_template"), QStringLiteral("[件数]"));
    QCOMPARE(s.save(r, true), QString());
    QCOMPARE(s.defaultTemplate().value_or(QString()), QStringLiteral("[件数]"));
    // F3 replaces it; the default-template button only fills an empty one.
    s.storeDefaultTemplate(QStringLiteral("F3"), false);
    QCOMPARE(s.defaultTemplate().value_or(QString()), QStringLiteral("F3"));
    // With true as second argument only a missing default is filled, so F3 stays. After the row is
    // deleted below, the same call stores its text, which means that it also has to create the
    // row.
    s.storeDefaultTemplate(QStringLiteral("button"), true);
    QCOMPARE(s.defaultTemplate().value_or(QString()), QStringLiteral("F3"));
    m_db->db().exec(QStringLiteral("DELETE FROM XIAO_PIAO_SHE_ZHI_BIAO"));
    s.storeDefaultTemplate(QStringLiteral("button"), true);
    QCOMPARE(s.defaultTemplate().value_or(QString()), QStringLiteral("button"));
}

void SetupStoreTest::unchangedValuesAreNotWritten() {
    // A client that has copies of its own and a settings\cashier.ini, opened and left again.
    writeFile(m_db->paths(), QStringLiteral("settings\\company.ini"),
              QStringLiteral("[Company]\r\nName=Mine\r\n"));
    writeFile(m_db->paths(), QStringLiteral("settings\\cashier.ini"),
              QStringLiteral("[Cashier]\r\nAccumulate=0\r\nMoney=9\r\n"));
    // Both snapshots are taken after the files are put down, so that they describe the state that
    // has to survive.
    const QString tables = tablesText();
    const QString files = filesText();
    // Both roles work on the same files and tables. As neither may write anything, the second pass
    // starts from the same state as the first.
    for (const bool onHost : {false, true}) {
        SetupStore s = store();
        const SetupRecord r = s.load(SetupRecord::defaults(), onHost);
        // Mine and Money=9 exist only in the files. A difference between file and table is not a
        // change; only a difference from the loaded record is.
        QVERIFY(!s.hasChanges(r, onHost));
        QCOMPARE(s.save(r, onHost), QString());
        QCOMPARE(tablesText(), tables);
        QCOMPARE(filesText(), files);
    }
}

// The other station's updates fall between the load and the save here, so this record still holds
// the old values when it is written.
void SetupStoreTest::anotherStationsSaveIsKept() {
    SetupStore mine = store();
    SetupRecord r = mine.load(SetupRecord::defaults(), true);
    // Another station saves the till options and the shop name meanwhile.
    m_db->db().exec(
        QStringLiteral("UPDATE SHOU_YIN_TAI_SHE_ZHI_BIAO SET LEI_JI_SHU_LIANG = 0, JI_FEN_BI = 8"));
    m_db->db().exec(QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG = 'Theirs'"));
    // The column of this flag is in the row that the other station has just updated. Writing the
    // whole row from the record would put the old quantity flag and ratio back, so only the
    // changed column may be written: afterwards HUI_YUAN_TOU_ZHI is 1 from here, while
    // LEI_JI_SHU_LIANG 0 and JI_FEN_BI 8 remain from there.
    r.set(QStringLiteral("CheckBox_HUI_YUAN_TOU_ZHI"), true);
    QCOMPARE(mine.save(r, true), QString());
    QCOMPARE(column(QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO"), QStringLiteral("HUI_YUAN_TOU_ZHI")).toInt(),
             1);
    QCOMPARE(column(QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO"), QStringLiteral("LEI_JI_SHU_LIANG")).toInt(),
             0);
    QCOMPARE(column(QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO"), QStringLiteral("JI_FEN_BI")).toInt(), 8);
    QCOMPARE(column(QStringLiteral("GONG_SI_XIN_XI_BIAO"), QStringLiteral("MING_CHENG")).toString(),
             QStringLiteral("Theirs"));
}

// The message is what save() has to return; an empty one means that the save must go through.
void SetupStoreTest::checksBeforeWriting_data() {
    QTest::addColumn<bool>("onHost");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    QTest::newRow("item digits with a fraction") << true << "Edit_Barcode_Digits"
                                                 << "5.5"
                                                 << "商品条码位数必须是整数。";
    QTest::newRow("decimal digits in letters") << true << "Edit_Decimal_Digits"
                                               << "two"
                                               << "小数位数必须是整数。";
    // Blank text is refused for the digit fields, whereas a blank points ratio is accepted, as
    // pointsRatioIsWrittenAsWholeNumber() shows.
    QTest::newRow("empty random digits") << true << "Edit_Random_Code_Digits"
                                         << " "
                                         << "随机码位数必须是整数。";
    // The ratio is edited in money format, so 2.00 passes as a whole number and 1.5 does not. It
    // is checked on a client too, because a client also saves it to the table.
    QTest::newRow("points ratio 1.5") << false << "Edit_Money"
                                      << "1.5"
                                      << "会员积分比必须是整数。";
    QTest::newRow("points ratio in letters") << true << "Edit_Money"
                                             << "abc"
                                             << "会员积分比必须是整数。";
    // Only what will be written is checked. A client does not save the scale settings, so 5.5
    // passes without a message.
    QTest::newRow("scale digits on a client are kept nowhere") << false << "Edit_Barcode_Digits"
                                                               << "5.5"
                                                               << "";
}

void SetupStoreTest::checksBeforeWriting() {
    QFETCH(bool, onHost);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, message);
    SetupStore s = store();
    SetupRecord r = s.load(SetupRecord::defaults(), onHost);
    const QString tables = tablesText();
    const QString files = filesText();
    // Other changes wait for the check too.
    r.set(QStringLiteral("Edit_Company_Name"), QStringLiteral("Changed"));
    r.set(QStringLiteral("CheckBox_DI_YU_JIN_JIA"), true);
    r.set(QStringLiteral("Edit_Cashier_ID"), QStringLiteral("9"));
    r.set(name, value);
    QCOMPARE(s.save(r, onHost), message);
    if (!message.isEmpty()) {
        QCOMPARE(tablesText(), tables);
        QCOMPARE(filesText(), files);
        // A refused save keeps the changes pending, so that the value can be corrected and saved
        // again.
        QVERIFY(s.hasChanges(r, onHost));
    }
}

// The ratio is stored as a whole number but shown and edited with two decimals: 1 loads as 1.00,
// and 2.00 is saved as 2.
void SetupStoreTest::pointsRatioIsWrittenAsWholeNumber() {
    SetupStore s = store();
    SetupRecord r = s.load(SetupRecord::defaults(), true);
    QCOMPARE(r.text(QStringLiteral("Edit_Money")), QStringLiteral("1.00"));
    r.set(QStringLiteral("Edit_Money"), QStringLiteral("2.00"));
    QCOMPARE(s.save(r, true), QString());
    QCOMPARE(column(QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO"), QStringLiteral("JI_FEN_BI")).toInt(), 2);
    // A blank ratio is neither an error nor a zero: the save succeeds and the stored 2 stays.
    r.set(QStringLiteral("Edit_Money"), QStringLiteral("  "));
    QCOMPARE(s.save(r, true), QString());
    QCOMPARE(column(QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO"), QStringLiteral("JI_FEN_BI")).toInt(), 2);
}

void SetupStoreTest::unifiedSettingsRewriteTheFilesOnAClient() {
    // Four files are put down: two copies of shared settings, which unify() has to remove, and two
    // files that it has to leave, the scale settings and the station id.
    writeFile(m_db->paths(), QStringLiteral("settings\\company.ini"),
              QStringLiteral("[Company]\r\nName=Mine\r\n"));
    writeFile(m_db->paths(), QStringLiteral("receipts\\receipt_title.txt"), QStringLiteral("My title\r\n"));
    writeFile(m_db->paths(), QStringLiteral("settings\\barcode_scale.ini"),
              QStringLiteral("[BarcodeScale]\r\nIdentificationCode=21\r\n"));
    writeFile(m_db->paths(), QStringLiteral("Privates\\cashier_id.ini"),
              QStringLiteral("[Cashier]\r\nID=3\r\n"));
    // The table gets a name other than the file's, so that the reload can be seen as a change from
    // Mine to Shop.
    m_db->db().exec(QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG = 'Shop'"));
    SetupStore s = store();
    SetupRecord r = s.load(SetupRecord::defaults(), false);
    QCOMPARE(r.text(QStringLiteral("Edit_Company_Name")), QStringLiteral("Mine"));
    const QString tables = tablesText();

    // Removes the client's own copies and returns a record read from the tables, which has to
    // replace the old one. Saving the old record would write Mine into the files again.
    r = s.unify(r, false);
    QCOMPARE(r.text(QStringLiteral("Edit_Company_Name")), QStringLiteral("Shop"));
    QCOMPARE(r.text(QStringLiteral("Memo_Receipt_Title")), QStringLiteral("[店铺名称]"));
    QVERIFY(!QFile::exists(m_db->paths().path(QStringLiteral("settings\\company.ini"))));
    QVERIFY(!QFile::exists(m_db->paths().path(QStringLiteral("receipts\\receipt_title.txt"))));
    // The scale file is kept although the scale also has a table. A client never writes that file
    // on save, so it could not be restored from here.
    QVERIFY(QFile::exists(m_db->paths().path(QStringLiteral("settings\\barcode_scale.ini"))));
    QVERIFY(QFile::exists(m_db->paths().path(QStringLiteral("Privates\\cashier_id.ini"))));

    // The next save writes the reloaded values into the station's files again, and nothing shared.
    QVERIFY(s.hasChanges(r, false));
    QCOMPARE(s.save(r, false), QString());
    QCOMPARE(IniFile(m_db->paths().path(QStringLiteral("settings\\company.ini")))
                 .readString(QStringLiteral("Company"), QStringLiteral("Name")),
             QStringLiteral("Shop"));
    // Written from the table's title, with the CR LF that ends a receipt text file.
    QCOMPARE(readFile(m_db->paths(), QStringLiteral("receipts\\receipt_title.txt")),
             QString::fromUtf8("[店铺名称]\r\n"));
    // This file was not among the four put down, so the save writes the client's groups even where
    // it had no file before.
    QVERIFY(QFile::exists(m_db->paths().path(QStringLiteral("settings\\customer_display.ini"))));
    QCOMPARE(tablesText(), tables);
    // The save makes the record the new point of comparison, so a second one would have nothing to
    // write.
    QVERIFY(!s.hasChanges(r, false));
}

// The two sources follow different rules. A name from the file has to match an installed printer
// exactly, so receipt80 gives Office. A name from the table matches without regard to case and
// keeps its stored spelling, so receipt80 stays receipt80.
void SetupStoreTest::printerNamesFollowTheLoaderRule_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fileText");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected");

    const QStringList both = {QStringLiteral("Receipt80"), QStringLiteral("Office")};
    const QString file = QStringLiteral("settings\\printer.ini");
    QTest::newRow("file: installed name") << file << "[Printer]\r\nName=Receipt80\r\n"
                                          << "" << both << "Receipt80";
    QTest::newRow("file: other case is not installed") << file << "[Printer]\r\nName=receipt80\r\n"
                                                       << "" << both << "Office";
    QTest::newRow("file: missing name is the current printer") << file << "[Printer]\r\n"
                                                               << "" << both << "Office";
    QTest::newRow("table: other case is installed") << ""
                                                    << ""
                                                    << "receipt80" << both << "receipt80";
    QTest::newRow("table: gone printer is the current printer") << ""
                                                                << ""
                                                                << "Gone" << both << "Office";
    // The fixture's current printer is still Office here, yet the result is empty: with nothing
    // installed, the current printer is not used either.
    QTest::newRow("table: no printer installed") << ""
                                                 << ""
                                                 << "Receipt80" << QStringList() << "";
}

void SetupStoreTest::printerNamesFollowTheLoaderRule() {
    QFETCH(QString, file);
    QFETCH(QString, fileText);
    QFETCH(QString, tableName);
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    // Only the list is replaced. The current printer stays Office from init(), which is the
    // expected answer wherever a name is not found.
    m_printers.printers = installed;
    if (!file.isEmpty())
        writeFile(m_db->paths(), file, fileText);
    // The file rows put an empty name into the table, so their result can only come from the file
    // or from the current printer.
    m_db->db().exec(QStringLiteral("UPDATE DA_YIN_JI_SHE_ZHI_BIAO SET DA_YIN_JI = ?"), {tableName});
    const SetupRecord r = store().load(SetupRecord::defaults(), false);
    QCOMPARE(r.text(QStringLiteral("ComboBox_Printer_Name")), expected);
}

// Without its column in the till table, the rounding mode is read from and saved to
// Privates\cashier.ini, on the host as well.
void SetupStoreTest::roundingModeWithoutItsColumn() {
    m_db->db().exec(QStringLiteral("ALTER TABLE SHOU_YIN_TAI_SHE_ZHI_BIAO DROP MO_LING_LEI_XING"));
    // The file also holds the drawer flag in a section of its own, which shows whether a save
    // leaves its neighbours in place.
    writeFile(m_db->paths(), QStringLiteral("Privates\\cashier.ini"),
              QStringLiteral("[CashBox]\r\nOpenByPassword=0\r\n[Cashier]\r\nMoLing=3\r\n"));
    SetupStore s = store();
    SetupRecord r = s.load(SetupRecord::defaults(), true);
    QCOMPARE(r.choice(QStringLiteral("MO_LING_LEI_XING")), 3);
    QCOMPARE(r.flag(QStringLiteral("CheckBox_Open_CashBox_By_Password")), false);
    r.set(QStringLiteral("MO_LING_LEI_XING"), 5);
    // A till option is changed along with the rounding mode. The table update must then leave out
    // the missing column, since naming it would make the whole statement fail.
    r.set(QStringLiteral("CheckBox_DI_YU_JIN_JIA"), true);
    QCOMPARE(s.save(r, true), QString());
    // The whole text is compared: MoLing goes from 3 to 5, and the other section and the order of
    // the lines stay as they were.
    QCOMPARE(readFile(m_db->paths(), QStringLiteral("Privates\\cashier.ini")),
             QStringLiteral("[CashBox]\r\nOpenByPassword=0\r\n[Cashier]\r\nMoLing=5\r\n"));
    QCOMPARE(column(QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO"), QStringLiteral("DI_YU_JIN_JIA")).toInt(), 1);
}

void SetupStoreTest::receiptTextsKeepTheirLines() {
    for (const bool onHost : {true, false}) {
        SetupStore s = store();
        SetupRecord r = s.load(SetupRecord::defaults(), onHost);
        // Has an empty line, an indented line and a final line break, which trimming the text or
        // skipping empty lines would lose.
        const QString text = QString::fromUtf8("第一行\n\n  缩进行\n");
        r.set(QStringLiteral("Memo_Receipt_template"), text);
        QCOMPARE(s.save(r, onHost), QString());
        // A new store reads the text back from where it was saved, so the comparison does not rest
        // on anything the first store kept in memory.
        const SetupRecord again = store().load(SetupRecord::defaults(), onHost);
        QCOMPARE(again.text(QStringLiteral("Memo_Receipt_template")), text);
    }
}

// The tests use no widgets, so they run with a core application and need no display.
QTEST_GUILESS_MAIN(SetupStoreTest)
#include "setup_store_test.moc"
