/*
 * Declares the settings groups as data: where a group is stored and, for its settings, the ini
 * key, the column and the fallback values. Small builders start from a plain text setting and
 * return changed copies, so they nest; buildGroups() assembles the results, and Setup_Groups()
 * keeps the one list that the record and the store walk. Setting names are keys into a single
 * SetupRecord shared by the groups, so a name used twice would make two settings overwrite each
 * other. Keys, columns and paths are looked up as written here, so changing a string cuts the link
 * to values already stored.
 */
#include "administration/settings/SetupGroups.h"

#include <stdexcept>

namespace Setups {

namespace {

// Lets a u"" literal travel through a function parameter, which QStringLiteral cannot do because
// it needs the literal itself. The text must end in a null character.
QString s(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The base of the other builders. It leaves fileDefault and nullValue invalid, which tells the
// reader to keep the value shown when the store has none. An empty key or column makes the file or
// table reader pass over the setting.
Setting text(const char* name, const char* key, const char* column, const QString& def = QString()) {
    Setting st;
    st.name = QLatin1String(name);
    st.key = QLatin1String(key);
    st.column = QLatin1String(column);
    st.def = def;
    return st;
}

// The text default set by text() is replaced with a bool, so the record holds the type that flag()
// and the comparison of records expect.
Setting flag(const char* name, const char* key, const char* column, bool def) {
    Setting st = text(name, key, column);
    st.kind = Kind::Flag;
    st.def = def;
    return st;
}

// An empty QString passed here is still a valid QVariant: a NULL column then clears the text,
// whereas without this call the text shown would stay.
Setting withNull(Setting st, const QVariant& nullValue) {
    st.nullValue = nullValue;
    return st;
}

// Matters only for a key missing from the ini file. It is separate from `def`, which fills the
// window before anything is loaded, so a setting that should fall back to the same value in both
// cases has to give it twice.
Setting withFileDefault(Setting st, const QVariant& fileDefault) {
    st.fileDefault = fileDefault;
    return st;
}

Setting special(Setting st, Special sp, const QString& label = QString()) {
    st.special = sp;
    st.label = label;
    return st;
}

// The number of buttons sets the valid range, 0 to choices - 1. A combo box passes an empty list
// and gets choices = 0, which would refuse every stored value, so its caller must set choices
// afterwards.
Setting choice(const char* name, const char* key, const char* column, QStringList buttons, int def,
               const QVariant& otherValue) {
    Setting st = text(name, key, column);
    st.kind = Kind::Choice;
    st.def = def;
    st.buttons = std::move(buttons);
    // Counts st.buttons, not the parameter, whose contents were moved away one line earlier.
    st.choices = int(st.buttons.size());
    st.otherValue = otherValue;
    return st;
}

// A memo has no ini key because its file is the text itself, read whole for the ReceiptText
// groups. Trimming is off so that blank lines and leading spaces, which shape a receipt, survive.
// A NULL column empties the memo.
Setting memo(const char* name, const char* column) {
    Setting st = text(name, "", column);
    st.kind = Kind::Memo;
    st.trimmed = false;
    st.nullValue = QString();
    return st;
}

// Built in steps because the order of the list is the key order of the file: driver settings,
// their five command values, port settings, their five, then the card settings.
QVector<Setting> drawerSettings() {
    QVector<Setting> list = {
        flag("CheckBox_Enable_Cash_Drawer", "Enable", "QI_YONG", false),
        withNull(flag("RadioButton_Open_Cash_Drawer_By_Driver", "OpenByDrive", "QU_DONG_DA_KAI", true), true),
        withNull(
            special(text("ComboBox_Cash_Drawer_Printer_Name", "Name", "DA_YIN_JI"), Special::PrinterName),
            QString()),
    };
    // The five command bytes of one way, with the command's defaults.
    const auto commands = [&list](const QString& edit, const QString& key, const QString& column) {
        const char* defaults[5] = {"27", "112", "0", "60", "255"};
        for (int i = 0; i < 5; ++i) {
            // text() takes only C strings, so the setting starts with empty names that are filled
            // in below. For i = 0 the first call makes Edit_Cash_Drawer_Command1, DriveComand1 and
            // COMAND1, with default "27".
            Setting st = text("", "", "", QLatin1String(defaults[i]));
            st.name = edit + QString::number(i + 1);
            st.key = key + QString::number(i + 1);
            st.column = column + QString::number(i + 1);
            list << st;
        }
    };
    commands(QStringLiteral("Edit_Cash_Drawer_Command"), QStringLiteral("DriveComand"),
             QStringLiteral("COMAND"));
    // A Port key missing from the file gives LPT1 again. A NULL column has no such fallback here
    // and leaves the port shown.
    list << flag("RadioButton_Open_Cash_Drawer_By_Port", "OpenByPort", "DUAN_KOU_DA_KAI", false)
         << withFileDefault(text("ComboBox_Cash_Drawer_Port", "Port", "DUAN_KOU", QStringLiteral("LPT1")),
                            QStringLiteral("LPT1"));
    commands(QStringLiteral("Edit_Cash_Drawer_Port_Command"), QStringLiteral("PortComand"),
             QStringLiteral("SCOMAND"));
    list << text("Edit_Card_File", "CardFile", "QIAN_XIANG_KA_WEN_JIAN")
         << flag("RadioButton_Open_Cash_Drawer_By_Card", "OpenByCard", "QIAN_XIANG_KA_DA_KAI", false);
    return list;
}

// The company name must stay the first row, since list.first() below is what turns its trimming
// off. A NULL column empties any of these fields, while a key missing from the file leaves the
// text shown.
QVector<Setting> companySettings() {
    const char* const keys[][3] = {
        {"Edit_Company_Name", "Name", "MING_CHENG"},    {"Edit_Company_Address", "Address", "DI_ZHI"},
        {"Edit_Company_City", "City", "CHENG_SHI"},     {"Edit_Company_State", "State", "SHENG_FEN"},
        {"Edit_Company_Country", "Country", "GUO_JIA"}, {"Edit_Company_Zip", "Zip", "YOU_BIAN"},
        {"Edit_Company_Phone", "Phone", "DIAN_HUA"},    {"Edit_Company_Fax", "Fax", "CHUAN_ZHEN"},
        {"Edit_Company_Email", "Email", "YOU_XIANG"},   {"Edit_Company_Website", "Website", "WANG_ZHI"},
    };
    QVector<Setting> list;
    for (const auto& k : keys)
        list << withNull(text(k[0], k[1], k[2]), QString());
    // The shop name goes to the table as typed, the other nine trimmed.
    list.first().trimmed = false;
    return list;
}

QVector<Setting> scaleSettings() {
    // Digit counts stay text in the record; WholeNumber marks them for an integer column and the
    // label names them in messages. The defaults satisfy the test in Layout_Problem: 3 integer
    // digits + 2 decimal digits = 5 value digits.
    const auto digits = [](const char* name, const char* key, const char* column, const char* def,
                           const char16_t* label) {
        return special(text(name, key, column, QLatin1String(def)), Special::WholeNumber, s(label));
    };
    return {
        flag("CheckBox_Enable_Barcode_Scale", "Enable", "QI_YONG", false),
        flag("RadioButton_Money_Code_Mode", "MoneyCodeMode", "JIN_E_MA", true),
        flag("RadioButton_Weight_Code_Mode", "WeightCodeMode", "ZHONG_LIANG_MA", false),
        text("Edit_Identification_Code", "IdentificationCode", "BIAO_SHI_MA", QStringLiteral("88")),
        digits("Edit_Barcode_Digits", "BarcodeDigits", "TIAO_MA_WEI_SHU", "5", u"商品条码位数"),
        digits("Edit_Money_Weight_Digits", "MoneyWeightDigits", "JIN_E_ZHONG_LIANG_WEI_SHU", "5",
               u"金额/重量码位数"),
        digits("Edit_Integer_Digits", "IntegerDigits", "ZHENG_SHU_WEI_SHU", "3", u"整数位数"),
        digits("Edit_Decimal_Digits", "DecimalDigits", "XIAO_SHU_WEI_SHU", "2", u"小数位数"),
        digits("Edit_Random_Code_Digits", "RandomCodeDigits", "SUI_JI_MA_WEI_SHU", "1", u"随机码位数"),
    };
}

QVector<Setting> tillSettings() {
    // No buttons are passed, so the range is set by hand below. With choices = 2, a stored 0 or 1
    // is taken and a stored 2 becomes otherValue, 0; a NULL column or a missing key gives 0 as
    // well.
    Setting discount = choice("ComboBox_Discount_Type", "DiscountType", "ZHE_KOU_LEI_XING", {}, 0, 0);
    discount.fileDefault = 0;
    discount.nullValue = 0;
    discount.choices = 2;  // the two discount modes of the combo box
    // The ini key is empty because the file keeps one boolean per button instead. A column value
    // other than 0 or 1 gives 1, and a NULL column leaves the selected button alone.
    Setting memberPrice = choice(
        "HUI_YUAN_JIA_GE_LEI_XING", "", "HUI_YUAN_JIA_GE_LEI_XING",
        {QStringLiteral("RadioButton_SalesPriceAndDiscount"), QStringLiteral("RadioButton_MemberPrice")}, 0,
        1);
    // The position in this list is the value of the choice, so it must run parallel to the buttons
    // above: index 0 is SalesPriceAndDiscount, index 1 is MemberPrice.
    memberPrice.buttonKeys = {QStringLiteral("SalesPriceAndDiscount"), QStringLiteral("MemberPrice")};
    // Settings with an empty key exist only in the table, so a client that reads this group from
    // its file keeps what is shown for them. The value given to withNull may differ from the
    // starting value: CheckBox_Accumulate starts off, yet a NULL column switches it on.
    return {
        special(text("Edit_Money", "Money", "JI_FEN_BI", QStringLiteral("1")), Special::PointsRatio,
                s(u"会员积分比")),
        discount,
        withNull(flag("CheckBox_Accumulate", "Accumulate", "LEI_JI_SHU_LIANG", false), true),
        flag("CheckBox_Open_Cash_Drawer", "OpenCashDrawer", "DA_KAI_QIAN_XIANG", false),
        flag("CheckBox_Print_Receipt", "PrintReceipt", "DA_YIN_XIAO_PIAO", false),
        memberPrice,
        flag("CheckBox_ShowSalesList", "", "XIAN_SHI_LIE_BIAO", false),
        withNull(flag("CheckBox_Fu_Shu_Xiao_Shou", "", "FU_SHU_XIAO_SHOU", false), true),
        withNull(flag("CheckBox_DI_YU_JIN_JIA", "", "DI_YU_JIN_JIA", false), false),
        withNull(flag("CheckBox_Xian_Jin_Deng_Ying_Fu", "", "XIAN_JIN_DENG_YING_FU", false), false),
        withNull(flag("CheckBox_Zhi_Neng_Ti_Shi", "", "ZHI_NENG_TI_SHI", false), true),
        withNull(flag("CheckBox_XIU_GAI_RI_QI", "", "XIU_GAI_RI_QI", false), false),
        withNull(flag("CheckBox_HUI_YUAN_TOU_ZHI", "", "HUI_YUAN_TOU_ZHI", false), false),
    };
}

QVector<Group> buildGroups() {
    QStringList rounding;
    // Gives RadioButton_MO_LING0 to RadioButton_MO_LING5, so valid values are 0 to 5 and a column
    // holding 6 falls back to 0.
    for (int i = 0; i < 6; ++i)
        rounding << QStringLiteral("RadioButton_MO_LING%1").arg(i);
    Setting roundingMode = choice("MO_LING_LEI_XING", "MoLing", "MO_LING_LEI_XING", rounding, 0, 0);
    roundingMode.fileDefault = 0;
    // The two fallbacks differ: a key missing from the file gives 0, while a column value outside
    // 0 and 1 gives 1.
    Setting taxMode =
        choice("SHUI_LV_MO_SHI", "Mode", "SHUI_LV_MO_SHI",
               {QStringLiteral("RadioButton_Tax_mode0"), QStringLiteral("RadioButton_Tax_Mode1")}, 0, 1);
    taxMode.fileDefault = 0;

    // Rounding and till share this table, and the three receipt texts share the next one. The
    // store therefore reads such a row once per load and uses it for each group.
    const QString tillTable = QStringLiteral("SHOU_YIN_TAI_SHE_ZHI_BIAO");
    const QString receiptTable = QStringLiteral("XIAO_PIAO_SHE_ZHI_BIAO");
    // Fields are filled by position: name, store, file, section, table, settings. Station groups
    // have no table and their settings no column, as they are read from the file only; receipt
    // groups have no section, because the whole file is the text. A rounding or receipt group must
    // hold a setting, since the store takes settings.first() without testing for an empty list.
    // Two groups use Privates\cashier.ini under different sections, CashBox and Cashier;
    // settings\cashier.ini is a separate file.
    return {
        {QStringLiteral("station_id"),
         Store::Station,
         QStringLiteral("Privates\\cashier_id.ini"),
         QStringLiteral("Cashier"),
         QString(),
         {text("Edit_Cashier_ID", "ID", "")}},
        {QStringLiteral("drawer_password"),
         Store::Station,
         QStringLiteral("Privates\\cashier.ini"),
         QStringLiteral("CashBox"),
         QString(),
         {flag("CheckBox_Open_CashBox_By_Password", "OpenByPassword", "", true)}},
        {QStringLiteral("sales_keys"),
         Store::Station,
         QStringLiteral("Privates\\showkeylist.ini"),
         QStringLiteral("set"),
         QString(),
         {withFileDefault(flag("CheckBox_ShowKeys", "show", "", true), true)}},
        {QStringLiteral("rounding"),
         Store::Rounding,
         QStringLiteral("Privates\\cashier.ini"),
         QStringLiteral("Cashier"),
         tillTable,
         {roundingMode}},
        {QStringLiteral("company"), Store::Shared, QStringLiteral("settings\\company.ini"),
         QStringLiteral("Company"), QStringLiteral("GONG_SI_XIN_XI_BIAO"), companySettings()},
        {QStringLiteral("printer"),
         Store::Shared,
         QStringLiteral("settings\\printer.ini"),
         QStringLiteral("Printer"),
         QStringLiteral("DA_YIN_JI_SHE_ZHI_BIAO"),
         {
             flag("CheckBox_Enable_Printer", "Enable", "QI_YONG", false),
             flag("RadioButton_Print_By_Driver", "PrintByDrive", "QU_DONG_DA_YIN", true),
             withNull(special(text("ComboBox_Printer_Name", "Name", "DA_YIN_JI"), Special::PrinterName),
                      QString()),
             flag("CheckBox_Raw_Mode", "RawMode", "RAW_MO_SHI", false),
             flag("RadioButton_Print_By_Port", "PrintByPort", "DUAN_KOU_DA_YIN", false),
             withFileDefault(text("ComboBox_Printer_Port", "Port", "DUAN_KOU", QStringLiteral("LPT1")),
                             QStringLiteral("LPT1")),
             text("Edit_Print_Test_Text", "Text", "CE_SHI_WEN_BEN", s(u"这是一个打印测试。")),
         }},
        {QStringLiteral("drawer"), Store::Shared, QStringLiteral("settings\\cash_drawer.ini"),
         QStringLiteral("CashDrawer"), QStringLiteral("QIAN_XIANG_SHE_ZHI_BIAO"), drawerSettings()},
        {QStringLiteral("display"),
         Store::Shared,
         QStringLiteral("settings\\customer_display.ini"),
         QStringLiteral("CustomerDisplay"),
         QStringLiteral("XIAN_SHI_PING_SHE_ZHI_BIAO"),
         {
             flag("CheckBox_Enable_Customer_Display", "Enable", "QI_YONG", false),
             withNull(withFileDefault(
                          text("ComboBox_Customer_Display_Port", "Port", "DUAN_KOU", QStringLiteral("COM1")),
                          QStringLiteral("COM1")),
                      QStringLiteral("COM1")),
             withNull(withFileDefault(text("ComboBox_Customer_Display_Bit_Rate", "BitRate", "BO_TE_LV",
                                           QStringLiteral("2400")),
                                      QStringLiteral("2400")),
                      QStringLiteral("2400")),
             text("Edit_Customer_Display_Test_Text", "text", "CE_SHI_WEN_BEN", QStringLiteral("100.00")),
         }},
        {QStringLiteral("scale"), Store::Scale, QStringLiteral("settings\\barcode_scale.ini"),
         QStringLiteral("BarcodeScale"), QStringLiteral("TIAO_MA_CHENG_SHE_ZHI_BIAO"), scaleSettings()},
        {QStringLiteral("till"), Store::TillOptions, QStringLiteral("settings\\cashier.ini"),
         QStringLiteral("Cashier"), tillTable, tillSettings()},
        {QStringLiteral("tax_mode"),
         Store::TaxMode,
         QStringLiteral("settings\\tax.ini"),
         QStringLiteral("Tax"),
         QStringLiteral("SHUI_LV_SHE_ZHI_BIAO"),
         {taxMode}},
        {QStringLiteral("receipt_template"),
         Store::ReceiptText,
         QStringLiteral("receipts\\receipt_template.txt"),
         QString(),
         receiptTable,
         {memo("Memo_Receipt_template", "XIAO_PIAO_MO_BAN")}},
        {QStringLiteral("receipt_title"),
         Store::ReceiptText,
         QStringLiteral("receipts\\receipt_title.txt"),
         QString(),
         receiptTable,
         {memo("Memo_Receipt_Title", "XIAO_PIAO_BIAO_TI")}},
        {QStringLiteral("receipt_message"),
         Store::ReceiptText,
         QStringLiteral("receipts\\receipt_message.txt"),
         QString(),
         receiptTable,
         {memo("Memo_Receipt_Message", "DI_BU_WEN_BEN")}},
    };
}

}  // namespace

// The local static is built on the first call and lives until the program ends, so references and
// pointers to its groups stay valid and can be kept.
const QVector<Group>& Setup_Groups() {
    static const QVector<Group> groups = buildGroups();
    return groups;
}

// Returns a reference into the static list after a search by exact, case-sensitive name. An
// unknown name is a mistake in the calling code, not a user error, hence logic_error.
const Group& Find_Group(const QString& name) {
    for (const Group& g : Setup_Groups()) {
        if (g.name == name)
            return g;
    }
    throw std::logic_error("no settings group " + name.toStdString());
}

}  // namespace Setups
