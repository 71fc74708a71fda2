/*
 * Fills a StationSettings object group by group, taking each group from a station file or from a
 * one-row database table. load() turns databaseIsLocal into useFiles and hands it to the groups
 * that may use files; stationFile() then decides for each file, and fits() notes oversized ones in
 * m_problems. Some table branches assign only columns that are not NULL, so values already in the
 * object survive there, while the till options and the scale start again from defaults. The
 * database, paths and printer catalogue are held by reference and must outlive the loader.
 */
#include "core/logic/StationSettingsLoader.h"

#include "core/base/IniFile.h"
#include "core/base/StationFile.h"
#include "core/logic/SettingsRow.h"

#include <QFile>

namespace {

QString readWholeText(const QString& path) {
    return QString::fromUtf8(Read_Station_File(path, Station_Files::Settings).bytes);
}

// Fallbacks for keys missing from the drawer file, used for the driver and the port commands
// alike. The table branch does not use them; there a NULL column leaves the slot unchanged.
const QString Default_Command[5] = {QStringLiteral("27"), QStringLiteral("112"), QStringLiteral("0"),
                                    QStringLiteral("60"), QStringLiteral("255")};

}  // namespace

StationSettingsLoader::StationSettingsLoader(Database& db, const StationPaths& paths,
                                             const PrinterCatalog& printers)
    : m_db(db), m_paths(paths), m_printers(printers) {}

bool StationSettingsLoader::stationFile(const QString& relative, bool useFiles) const {
    // The tests stop at the first failure, so a size problem is noted only for a file that exists
    // and would otherwise have been used.
    return useFiles && QFile::exists(fileName(relative)) && fits(relative);
}

bool StationSettingsLoader::fits(const QString& relative) const {
    const QString problem = Station_File_Size_Problem(fileName(relative), Station_Files::Settings);
    // The list is mutable so that this const method can add to it. Nothing empties it between
    // loads, so loading twice with the same oversized file lists that file twice.
    if (!problem.isEmpty())
        m_problems << QStringLiteral("设置文件") + fileName(relative) + QStringLiteral("没有读取：") +
                          problem + QStringLiteral("。");
    return problem.isEmpty();
}

QString StationSettingsLoader::stationCashierId(const QString& def) const {
    // Called for the note it may leave in problems(); its result does not change how the id is
    // read. There is no useFiles test either, because the id belongs to the station even when the
    // database is local.
    fits(QStringLiteral("Privates\\cashier_id.ini"));
    return IniFile(fileName(QStringLiteral("Privates\\cashier_id.ini")))
        .readString(QStringLiteral("Cashier"), QStringLiteral("ID"), def);
}

void StationSettingsLoader::load(StationSettings& s, const QString& currentUserCode,
                                 bool databaseIsLocal) const {
    // The groups below run in sequence without a catch, so a DbError in one leaves the later
    // groups as they were before the call.
    const bool useFiles = !databaseIsLocal;
    s.Cashier_Id = stationCashierId();
    loadCompany(s, useFiles);
    // Set before the read so that a missing row or a NULL gives 0 instead of the mode from an
    // earlier load.
    s.Tax_Mode = 0;
    const SettingsRow tax = SettingsRow::read(m_db, QStringLiteral("SHUI_LV_SHE_ZHI_BIAO"));
    if (tax.has(QStringLiteral("SHUI_LV_MO_SHI")))
        s.Tax_Mode = tax.integer(QStringLiteral("SHUI_LV_MO_SHI"));
    loadReceiptTexts(s, useFiles);
    loadTillOptions(s);
    loadScale(s);
    loadDiscountLimit(s, currentUserCode);
    loadPrinter(s, useFiles);
    loadDrawer(s, useFiles);
    loadDisplay(s, useFiles);
}

void StationSettingsLoader::loadCompany(StationSettings& s, bool useFiles) const {
    const QString file = QStringLiteral("settings\\company.ini");
    // The file replaces the table as a whole: a key missing from it is not filled in from the
    // database.
    if (stationFile(file, useFiles)) {
        const IniFile ini(fileName(file));
        s.Company_Name = ini.readString(QStringLiteral("Company"), QStringLiteral("Name"));
        s.Company_Address = ini.readString(QStringLiteral("Company"), QStringLiteral("Address"));
        s.Company_Phone = ini.readString(QStringLiteral("Company"), QStringLiteral("Phone"));
        return;
    }
    const SettingsRow row = SettingsRow::read(m_db, QStringLiteral("GONG_SI_XIN_XI_BIAO"));
    // A NULL name keeps the name already in the settings, whereas a NULL address or phone clears
    // the old value.
    if (row.has(QStringLiteral("MING_CHENG")))
        s.Company_Name = row.text(QStringLiteral("MING_CHENG"));
    s.Company_Address = row.text(QStringLiteral("DI_ZHI"));
    s.Company_Phone = row.text(QStringLiteral("DIAN_HUA"));
}

void StationSettingsLoader::loadReceiptTexts(StationSettings& s, bool useFiles) const {
    // Read once ahead of the loop because each text chooses its source separately: the title may
    // come from its file while the message comes from this row.
    const SettingsRow row = SettingsRow::read(m_db, QStringLiteral("XIAO_PIAO_SHE_ZHI_BIAO"));
    // Ties each text to its file, its column and the member it fills. The pointers refer into s
    // and are used only during this call.
    const struct {
        QString file;
        QString column;
        QString* target;
    } texts[] = {
        {QStringLiteral("receipts\\receipt_template.txt"), QStringLiteral("XIAO_PIAO_MO_BAN"),
         &s.Receipt_Template},
        {QStringLiteral("receipts\\receipt_title.txt"), QStringLiteral("XIAO_PIAO_BIAO_TI"),
         &s.Receipt_Title},
        {QStringLiteral("receipts\\receipt_message.txt"), QStringLiteral("DI_BU_WEN_BEN"),
         &s.Receipt_Message},
    };
    for (const auto& t : texts)
        *t.target = stationFile(t.file, useFiles) ? readWholeText(fileName(t.file)) : row.text(t.column);
}

void StationSettingsLoader::loadTillOptions(StationSettings& s) const {
    const QString table = QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO");
    const SettingsRow row = SettingsRow::read(m_db, table);
    // A freshly built object supplies the defaults, so a NULL column returns an option to its
    // default instead of keeping the value of an earlier load.
    const StationSettings start;
    s.Discount_Rounding_Mode = 0;
    // has() cannot tell a missing column from a NULL one, so the schema is asked first. Where the
    // column exists, NULL means 0 and the station's cashier.ini is not consulted; only a table
    // without the column falls back to that file.
    if (m_db.Field_Exists(QStringLiteral("MO_LING_LEI_XING"), table)) {
        if (row.has(QStringLiteral("MO_LING_LEI_XING")))
            s.Discount_Rounding_Mode = row.integer(QStringLiteral("MO_LING_LEI_XING"));
    } else {
        fits(QStringLiteral("Privates\\cashier.ini"));
        s.Discount_Rounding_Mode = IniFile(fileName(QStringLiteral("Privates\\cashier.ini")))
                                       .readInteger(QStringLiteral("Cashier"), QStringLiteral("MoLing"), 0);
    }
    // Sets the start value first and lets a column that is not NULL override it. The negation
    // applies to the column only, so startValue must be given in the sense of the target.
    const auto option = [&row](bool& target, bool startValue, const char* column, bool negate = false) {
        target = startValue;
        const QString name = QString::fromLatin1(column);
        if (row.has(name))
            target = negate ? !row.boolean(name) : row.boolean(name);
    };
    option(s.Allow_Negative_Stock, start.Allow_Negative_Stock, "FU_SHU_XIAO_SHOU");
    option(s.Allow_Below_Cost, start.Allow_Below_Cost, "DI_YU_JIN_JIA");
    option(s.Cash_Equals_Payable, start.Cash_Equals_Payable, "XIAN_JIN_DENG_YING_FU");
    option(s.Smart_Hints, start.Smart_Hints, "ZHI_NENG_TI_SHI");
    option(s.Accumulate_Quantity, start.Accumulate_Quantity, "LEI_JI_SHU_LIANG");
    // This column holds the opposite sense: a stored 1 makes Allow_Change_Sale_Date false and a
    // stored 0 makes it true, while NULL leaves the default uninverted.
    option(s.Allow_Change_Sale_Date, start.Allow_Change_Sale_Date, "XIU_GAI_RI_QI", true);
    option(s.Allow_Member_Overdraft, start.Allow_Member_Overdraft, "HUI_YUAN_TOU_ZHI");
    s.Discount_Type = row.has(QStringLiteral("ZHE_KOU_LEI_XING"))
                          ? row.integer(QStringLiteral("ZHE_KOU_LEI_XING"))
                          : start.Discount_Type;
    s.Points_Ratio =
        row.has(QStringLiteral("JI_FEN_BI")) ? row.integer(QStringLiteral("JI_FEN_BI")) : start.Points_Ratio;
    // These two flags are set as a pair and stay opposite. Only a stored 1 selects the member
    // price; NULL, a missing row or another number leaves the sales price with discount in force.
    s.Use_Sales_Price_And_Discount = true;
    s.Use_Member_Price = false;
    if (row.has(QStringLiteral("HUI_YUAN_JIA_GE_LEI_XING")) &&
        row.integer(QStringLiteral("HUI_YUAN_JIA_GE_LEI_XING")) == 1) {
        s.Use_Sales_Price_And_Discount = false;
        s.Use_Member_Price = true;
    }
    option(s.Print_Receipt_On_Checkout, start.Print_Receipt_On_Checkout, "DA_YIN_XIAO_PIAO");
    option(s.Open_Drawer_On_Checkout, start.Open_Drawer_On_Checkout, "DA_KAI_QIAN_XIANG");
    option(s.Keep_Sales_List, start.Keep_Sales_List, "XIAN_SHI_LIE_BIAO");
}

void StationSettingsLoader::loadScale(StationSettings& s) const {
    // The defaults are written in full before the table is read, so the early return below leaves
    // a complete layout with nothing left over from a previous load.
    const StationSettings start;
    s.Scale_Enabled = start.Scale_Enabled;
    s.Scale_Money_Code_Mode = start.Scale_Money_Code_Mode;
    s.Scale_Weight_Code_Mode = start.Scale_Weight_Code_Mode;
    s.Scale_Identification_Code = start.Scale_Identification_Code;
    s.Scale_Barcode_Digits = start.Scale_Barcode_Digits;
    s.Scale_Money_Weight_Digits = start.Scale_Money_Weight_Digits;
    s.Scale_Integer_Digits = start.Scale_Integer_Digits;
    s.Scale_Decimal_Digits = start.Scale_Decimal_Digits;
    s.Scale_Random_Code_Digits = start.Scale_Random_Code_Digits;
    const SettingsRow row = SettingsRow::read(m_db, QStringLiteral("TIAO_MA_CHENG_SHE_ZHI_BIAO"));
    // This column decides whether the row counts. If it is NULL, the other columns are ignored
    // even when they are filled in.
    if (!row.has(QStringLiteral("QI_YONG")))
        return;
    // From here the columns are taken without has(), so a NULL becomes false, 0 or empty text and
    // not the default set above. A row with QI_YONG filled must therefore carry the whole layout.
    s.Scale_Enabled = row.boolean(QStringLiteral("QI_YONG"));
    s.Scale_Money_Code_Mode = row.boolean(QStringLiteral("JIN_E_MA"));
    s.Scale_Weight_Code_Mode = row.boolean(QStringLiteral("ZHONG_LIANG_MA"));
    s.Scale_Identification_Code = row.text(QStringLiteral("BIAO_SHI_MA"));
    s.Scale_Barcode_Digits = row.integer(QStringLiteral("TIAO_MA_WEI_SHU"));
    s.Scale_Money_Weight_Digits = row.integer(QStringLiteral("JIN_E_ZHONG_LIANG_WEI_SHU"));
    s.Scale_Integer_Digits = row.integer(QStringLiteral("ZHENG_SHU_WEI_SHU"));
    s.Scale_Decimal_Digits = row.integer(QStringLiteral("XIAO_SHU_WEI_SHU"));
    s.Scale_Random_Code_Digits = row.integer(QStringLiteral("SUI_JI_MA_WEI_SHU"));
}

void StationSettingsLoader::loadDiscountLimit(StationSettings& s, const QString& userCode) const {
    // The comparison ignores case, so two codes that differ only in case return two rows. That
    // counts as ambiguous and gives the limit of 100, as does a code that matches nobody.
    const QVariantList rows = m_db.column(
        QStringLiteral("SELECT ZHE_KOU_LV FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?)"), {userCode});
    // A NULL limit means no limit, like a missing or ambiguous employee.
    s.User_Discount_Limit =
        rows.size() == 1 && !rows.first().isNull() ? toMoney(rows.first()) : Money::fromUnits(100);
}

void StationSettingsLoader::loadPrinter(StationSettings& s, bool useFiles) const {
    const QString file = QStringLiteral("settings\\printer.ini");
    if (stationFile(file, useFiles)) {
        const IniFile ini(fileName(file));
        const QString sec = QStringLiteral("Printer");
        s.Printer_Enabled = ini.readBool(sec, QStringLiteral("Enable"), false);
        s.Print_By_Driver = ini.readBool(sec, QStringLiteral("PrintByDrive"), true);
        // The name is matched with regard to case here but without it in the table branch. If the
        // key is missing, the catalogue's current printer is looked up instead.
        s.Printer_Name = m_printers.installedOrCurrent(
            ini.readString(sec, QStringLiteral("Name"), m_printers.currentPrinterName()), Qt::CaseSensitive);
        s.Printer_Raw_Mode = ini.readBool(sec, QStringLiteral("RawMode"), false);
        s.Print_By_Port = ini.readBool(sec, QStringLiteral("PrintByPort"), false);
        s.Printer_Port = ini.readString(sec, QStringLiteral("Port"), QStringLiteral("LPT1"));
        return;
    }
    const SettingsRow row = SettingsRow::read(m_db, QStringLiteral("DA_YIN_JI_SHE_ZHI_BIAO"));
    // Here and for the other guarded columns, NULL keeps what s held before the call, so a reload
    // into the same object can retain an earlier value.
    if (row.has(QStringLiteral("QI_YONG")))
        s.Printer_Enabled = row.boolean(QStringLiteral("QI_YONG"));
    if (row.has(QStringLiteral("QU_DONG_DA_YIN")))
        s.Print_By_Driver = row.boolean(QStringLiteral("QU_DONG_DA_YIN"));
    // Not guarded by has(): a NULL name reaches the catalogue as empty text, so the previous
    // printer name is not kept.
    s.Printer_Name =
        m_printers.installedOrCurrent(row.text(QStringLiteral("DA_YIN_JI")), Qt::CaseInsensitive);
    if (row.has(QStringLiteral("RAW_MO_SHI")))
        s.Printer_Raw_Mode = row.boolean(QStringLiteral("RAW_MO_SHI"));
    if (row.has(QStringLiteral("DUAN_KOU_DA_YIN")))
        s.Print_By_Port = row.boolean(QStringLiteral("DUAN_KOU_DA_YIN"));
    if (row.has(QStringLiteral("DUAN_KOU")))
        s.Printer_Port = row.text(QStringLiteral("DUAN_KOU"));
}

void StationSettingsLoader::loadDrawer(StationSettings& s, bool useFiles) const {
    const QString file = QStringLiteral("settings\\cash_drawer.ini");
    if (stationFile(file, useFiles)) {
        const IniFile ini(fileName(file));
        const QString sec = QStringLiteral("CashDrawer");
        s.Drawer_Enabled = ini.readBool(sec, QStringLiteral("Enable"), false);
        s.Drawer_By_Driver = ini.readBool(sec, QStringLiteral("OpenByDrive"), true);
        s.Drawer_Printer_Name = m_printers.installedOrCurrent(
            ini.readString(sec, QStringLiteral("Name"), m_printers.currentPrinterName()), Qt::CaseSensitive);
        for (int i = 0; i < 5; ++i) {
            // Keys count from 1 and slots from 0, so i = 0 reads DriveComand1 and PortComand1 into
            // the first slots. The spelling is part of the file format; with another one, existing
            // files would yield the fallback commands.
            s.Drawer_Command[i] =
                ini.readString(sec, QStringLiteral("DriveComand%1").arg(i + 1), Default_Command[i]);
            s.Drawer_Port_Command[i] =
                ini.readString(sec, QStringLiteral("PortComand%1").arg(i + 1), Default_Command[i]);
        }
        s.Drawer_By_Port = ini.readBool(sec, QStringLiteral("OpenByPort"), false);
        s.Drawer_Port = ini.readString(sec, QStringLiteral("Port"), QStringLiteral("LPT1"));
        s.Drawer_By_Card = ini.readBool(sec, QStringLiteral("OpenByCard"), false);
        s.Drawer_Card_File = ini.readString(sec, QStringLiteral("CardFile"));
        return;
    }
    const SettingsRow row = SettingsRow::read(m_db, QStringLiteral("QIAN_XIANG_SHE_ZHI_BIAO"));
    if (row.has(QStringLiteral("QI_YONG")))
        s.Drawer_Enabled = row.boolean(QStringLiteral("QI_YONG"));
    // Unlike the guarded flags around it, this one becomes true on NULL instead of keeping its
    // former value.
    s.Drawer_By_Driver =
        row.has(QStringLiteral("QU_DONG_DA_KAI")) ? row.boolean(QStringLiteral("QU_DONG_DA_KAI")) : true;
    s.Drawer_Printer_Name =
        m_printers.installedOrCurrent(row.text(QStringLiteral("DA_YIN_JI")), Qt::CaseInsensitive);
    // Each slot is replaced on its own: a NULL in COMAND3 leaves Drawer_Command[2] as it was,
    // while the other slots still take their columns.
    for (int i = 0; i < 5; ++i) {
        const QString driver = QStringLiteral("COMAND%1").arg(i + 1);
        const QString port = QStringLiteral("SCOMAND%1").arg(i + 1);
        if (row.has(driver))
            s.Drawer_Command[i] = row.text(driver);
        if (row.has(port))
            s.Drawer_Port_Command[i] = row.text(port);
    }
    if (row.has(QStringLiteral("DUAN_KOU_DA_KAI")))
        s.Drawer_By_Port = row.boolean(QStringLiteral("DUAN_KOU_DA_KAI"));
    if (row.has(QStringLiteral("DUAN_KOU")))
        s.Drawer_Port = row.text(QStringLiteral("DUAN_KOU"));
    if (row.has(QStringLiteral("QIAN_XIANG_KA_DA_KAI")))
        s.Drawer_By_Card = row.boolean(QStringLiteral("QIAN_XIANG_KA_DA_KAI"));
    if (row.has(QStringLiteral("QIAN_XIANG_KA_WEN_JIAN")))
        s.Drawer_Card_File = row.text(QStringLiteral("QIAN_XIANG_KA_WEN_JIAN"));
}

void StationSettingsLoader::loadDisplay(StationSettings& s, bool useFiles) const {
    const QString file = QStringLiteral("settings\\customer_display.ini");
    if (stationFile(file, useFiles)) {
        const IniFile ini(fileName(file));
        const QString sec = QStringLiteral("CustomerDisplay");
        s.Display_Enabled = ini.readBool(sec, QStringLiteral("Enable"), false);
        s.Display_Port = ini.readString(sec, QStringLiteral("Port"), QStringLiteral("COM1"));
        s.Display_Bit_Rate = ini.readString(sec, QStringLiteral("BitRate"), QStringLiteral("2400"));
        return;
    }
    const SettingsRow row = SettingsRow::read(m_db, QStringLiteral("XIAN_SHI_PING_SHE_ZHI_BIAO"));
    if (row.has(QStringLiteral("QI_YONG")))
        s.Display_Enabled = row.boolean(QStringLiteral("QI_YONG"));
    // The port and bit rate fall back to the same values as in the file branch, whereas the
    // enabled flag above keeps its former value on NULL.
    s.Display_Port =
        row.has(QStringLiteral("DUAN_KOU")) ? row.text(QStringLiteral("DUAN_KOU")) : QStringLiteral("COM1");
    s.Display_Bit_Rate =
        row.has(QStringLiteral("BO_TE_LV")) ? row.text(QStringLiteral("BO_TE_LV")) : QStringLiteral("2400");
}

QStringList StationSettingsLoader::enabledEmployeeCodes() const {
    QStringList codes;
    for (const QVariant& code :
         m_db.column(QStringLiteral("SELECT DAI_MA FROM YUAN_GONG_BIAO WHERE ZHUANG_TAI=1 ORDER BY ID"))) {
        // Trimming serves only the blank test; an accepted code is added as stored, including any
        // outer spaces. A NULL code reads as empty text and is skipped.
        if (!code.toString().trimmed().isEmpty())
            codes << code.toString();
    }
    return codes;
}
