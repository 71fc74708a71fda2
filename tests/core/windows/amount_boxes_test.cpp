#include "administration/maintenance/windows/MaintenanceWindows.h"
#include "administration/windows/SetupsWindows.h"
#include "checkout/dialogs/windows/SaleDialogWindows.h"
#include "checkout/dialogs/windows/Tform_no_barcode_sales.h"
#include "checkout/payment/PaymentWindows.h"
#include "core/app/KeyboardRules.h"
#include "core/app/PendingScans.h"
#include "core/db/Database.h"
#include "core/employees/EmployeeWindows.h"
#include "core/lists/BatchImportWindow.h"
#include "core/lists/ImportTable.h"
#include "core/lists/RegisterWindow.h"
#include "core/lists/TableQuery.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/NumberBoxes.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "core/windows/WidgetPrompts.h"
#include "members/balances/windows/BalanceWindows.h"
#include "members/balances/windows/MemberPointsPage.h"
#include "members/balances/windows/Tform_point_change.h"
#include "members/birthday/BirthdayWindows.h"
#include "members/cards/CardWindows.h"
#include "members/debts/DebtWindows.h"
#include "members/window/MemberWindows.h"
#include "members/window/Tform_members.h"
#include "merchandise/MerchandiseWindows.h"
#include "merchandise/labels/LabelListModel.h"
#include "merchandise/labels/Tform_barcodes.h"
#include "merchandise/purchase/OrderEntryPage.h"
#include "merchandise/purchase/PurchaseLines.h"
#include "merchandise/purchase/Tform_orders.h"
#include "merchandise/stocktake/StockCountList.h"
#include "merchandise/stocktake/StockCountPage.h"
#include "merchandise/stocktake/Tform_stock_taking.h"
#include "pos_devices/windows/ReceiptWindows.h"
#include "returns/windows/ReturnWindows.h"
#include "sales/windows/SalesWindows.h"
#include "sales/windows/Tform_sales.h"
#include "statistics/daily/windows/DailyWindows.h"
#include "statistics/history/windows/HistoryWindows.h"
#include "statistics/reports/windows/ReportsWindows.h"
#include "support/ModalStep.h"
#include "support/QueuedEvents.h"
#include "support/TestParts.h"
#include "support/WindowKeys.h"
#include "support/WindowWait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <iterator>
#include <optional>

using namespace Qt::StringLiterals;

// Every box of the program that takes money, a rate, a count or points, in one table, and the
// texts a cashier types or pastes into them: the forms shops copy are kept as the number they
// show, to the cent; anything else, and a number the stored columns cannot hold, is refused with
// a message naming the box, nothing kept. The last test finds every number box of every window
// (each registered window is opened, and every box any window shows is seen): a box that is not
// in the table fails it.
class AmountBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cleanupTestCase() { m_f.reset(); }
    void entered_data();
    void entered();
    void numberPromptKeepsScansOut_data();
    void numberPromptKeepsScansOut();
    void everyBoxIsListed();

private:
    // One database and one context for many rows: each row starts from the rows the fresh
    // database held (a row that failed, from a fresh database).
    void resetData();

    std::unique_ptr<ShellFixture> m_f;
    QHash<QString, int> m_freshRows;  // the rows of each table in the fresh database
};

namespace {

// How the test reaches a box and what keeps its number.
enum class Reach {
    Register,      // the add page of a register window: the column of the row End saves
    SaleOrder,     // an order box of the sales window: the sale's value, Enter leaves the box
    ManualLine,    // the no-barcode sale (F6): the field of the line Enter adds
    PointsPage,    // the members window's points page: the points End spends of 400
    PointsDialog,  // the records window's points dialog: the points Enter spends of 400
    GridCell,      // a money cell of a register's list in edit mode: the column, F2 and Enter
    Elsewhere,     // typed into by the test named in `coveredBy`
};

// What a box does with a blank text, with 0 or with a number below 0.
enum class Empty { Zero, Unchanged, Refused };
// The keys a box lets in: amount keys only (digits, "-" in front, one "." and two decimals), or
// any key.
enum class Keys { Amount, Any };

struct AmountBox {
    const char* window;  // component name
    const char* box;     // object name; a grid cell: the column
    Reach reach;
    const char16_t* refusal;  // a text that is no number, or 15 digits
    Keys keys = Keys::Amount;
    Empty blank = Empty::Zero;           // a blank box
    const char* blankKeeps = "0";        // with Empty::Zero
    const char16_t* blankRefusal = u"";  // with Empty::Refused
    Empty zero = Empty::Zero;            // 0
    const char16_t* zeroRefusal = u"";
    Empty negative = Empty::Zero;  // -5 (Empty::Zero: kept)
    const char16_t* negativeRefusal = u"";
    const char* most = "99999999999999";  // above it: `tooMuch`
    const char16_t* tooMuch = u"";
    const char* column = "";     // Register and GridCell: the stored column
    const char* coveredBy = "";  // Elsewhere: the test that types into it
    bool takesScans = false;     // a box a scan may answer (a receipt's number), or no number kept
};

constexpr char16_t Above_100[] = u"打折比率不能超过100。";
constexpr char16_t Below_Cost[] = u"<无码商品>商品售价低于进价，不能销售!";
constexpr char16_t Too_Large_Total[] = u"请输入正确的合计。";
constexpr char16_t Drawer_Byte[] = u"开钱箱命令必须是0到255的整数。";

// clang-format off
const AmountBox Boxes[] = {
    // The register pages: the forms shops copy kept, a pasted text that is no number refused.
    {.window = "form_items", .box = "Edit_Ling_Shou_Jia", .reach = Reach::Register, .refusal = u"请输入正确的零售价。", .column = "LING_SHOU_JIA"},
    {.window = "form_items", .box = "Edit_Hui_Yuan_Jia", .reach = Reach::Register, .refusal = u"请输入正确的会员价。", .column = "HUI_YUAN_JIA"},
    {.window = "form_items", .box = "Edit_Pi_Fa_Jia", .reach = Reach::Register, .refusal = u"请输入正确的批发价。", .column = "PI_FA_JIA"},
    {.window = "form_items", .box = "Edit_Jin_Jia", .reach = Reach::Register, .refusal = u"请输入正确的进价。", .column = "JIN_JIA"},
    {.window = "form_items", .box = "Edit_Ti_Cheng", .reach = Reach::Register, .refusal = u"请输入正确的销售提成。", .column = "TI_CHENG"},
    {.window = "form_items", .box = "Edit_Ji_Fen", .reach = Reach::Register, .refusal = u"请输入正确的积分。", .column = "JI_FEN"},
    {.window = "form_items", .box = "Edit_Shu_Liang", .reach = Reach::Register, .refusal = u"请输入正确的库存数量。", .column = "KU_CUN_SHU_LIANG"},
    {.window = "form_items", .box = "Edit_Ku_Cun_Xia_Xian", .reach = Reach::Register, .refusal = u"请输入正确的库存下限。", .column = "KU_CUN_XIA_XIAN"},
    {.window = "form_members", .box = "Edit_ZHE_KOU_LV", .reach = Reach::Register, .refusal = u"请输入正确的折扣率。", .column = "ZHE_KOU_LV"},
    {.window = "form_members", .box = "Edit_JI_FEN_BI", .reach = Reach::Register, .refusal = u"请输入正确的积分比例。", .column = "JI_FEN_BI"},
    {.window = "form_members", .box = "Edit_JI_FEN", .reach = Reach::Register, .refusal = u"请输入正确的当前积分。", .column = "JI_FEN"},
    {.window = "form_gift_cards", .box = "Edit_JIN_E", .reach = Reach::Register, .refusal = u"请输入正确的金额。", .column = "JIN_E"},
    {.window = "form_promo_codes", .box = "Edit_TIAO_JIAN", .reach = Reach::Register, .refusal = u"请输入正确的优惠条件。", .column = "TIAO_JIAN"},
    {.window = "form_promo_codes", .box = "Edit_JIN_E", .reach = Reach::Register, .refusal = u"请输入正确的优惠金额。", .column = "JIN_E"},
    {.window = "form_promo_codes", .box = "Edit_ZHE_KOU_LV", .reach = Reach::Register, .refusal = u"请输入正确的折扣率。", .column = "ZHE_KOU_LV"},
    {.window = "form_employees", .box = "Edit_YONG_JIN_LV", .reach = Reach::Register, .refusal = u"请输入正确的销售提成。", .column = "YONG_JIN_LV"},
    // A blank limit is no limit: 100.
    {.window = "form_employees", .box = "Edit_ZHE_KOU_LV", .reach = Reach::Register, .refusal = u"请输入正确的最高折扣率。", .blankKeeps = "100", .column = "ZHE_KOU_LV"},
    // The sales window's order boxes, on a sale of 10.00 and 20.00: a total or shipping of
    // fourteen digits is more than the payment and the stored columns hold; a discount above the
    // sale, a rate above 100, a total below 0 is past the discount limit; a surcharge prices no
    // line above its own price (the rate box keeps the rate, the discount box what the lines carry).
    {.window = "form_sales", .box = "Edit_Total", .reach = Reach::SaleOrder, .refusal = u"请输入正确的合计。", .keys = Keys::Any, .blank = Empty::Unchanged, .negative = Empty::Refused, .negativeRefusal = Above_100, .most = "9999999999999", .tooMuch = Too_Large_Total},
    {.window = "form_sales", .box = "Edit_Point", .reach = Reach::SaleOrder, .refusal = u"请输入正确的积分。", .keys = Keys::Any, .blank = Empty::Unchanged, .zero = Empty::Unchanged},
    {.window = "form_sales", .box = "Edit_Shipping", .reach = Reach::SaleOrder, .refusal = u"请输入正确的运费。", .keys = Keys::Any, .most = "9999999999999", .tooMuch = u"请输入正确的运费。"},
    {.window = "form_sales", .box = "Edit_Discount", .reach = Reach::SaleOrder, .refusal = u"请输入正确的折扣。", .keys = Keys::Any, .negative = Empty::Unchanged, .most = "30", .tooMuch = Above_100},
    {.window = "form_sales", .box = "Edit_Discount_Rate", .reach = Reach::SaleOrder, .refusal = u"请输入正确的折扣率。", .keys = Keys::Any, .most = "100", .tooMuch = Above_100},
    // The no-barcode sale: a line at a price, quantity, cost or commission that is no number is
    // not added; nor is one priced below its cost.
    {.window = "form_no_barcode_sales", .box = "Edit_Price", .reach = Reach::ManualLine, .refusal = u"单价不是有效的数字，请重新输入。", .negative = Empty::Refused, .negativeRefusal = Below_Cost},
    {.window = "form_no_barcode_sales", .box = "Edit_Quantity", .reach = Reach::ManualLine, .refusal = u"数量不是有效的数字，请重新输入。", .keys = Keys::Any},
    {.window = "form_no_barcode_sales", .box = "Edit_Amount", .reach = Reach::ManualLine, .refusal = u"金额不是有效的数字，请重新输入。", .keys = Keys::Any, .negative = Empty::Refused, .negativeRefusal = Below_Cost},
    {.window = "form_no_barcode_sales", .box = "Edit_Cost_Price", .reach = Reach::ManualLine, .refusal = u"进价不是有效的数字，请重新输入。"},
    {.window = "form_no_barcode_sales", .box = "Edit_Ti_Cheng", .reach = Reach::ManualLine, .refusal = u"提成不是有效的数字，请重新输入。"},
    // Points exchange, from a member holding 400 points.
    {.window = "form_members", .box = "Edit_Dui_Huan_Ji_Fen", .reach = Reach::PointsPage, .refusal = u"请输入正确的兑换积分。", .blank = Empty::Refused, .blankRefusal = u"请输入要兑换的积分。", .zero = Empty::Refused, .zeroRefusal = u"请输入兑换数额。", .negative = Empty::Refused, .negativeRefusal = u"请输入兑换数额。", .most = "400", .tooMuch = u"可用积分小于兑换积分，请重新输入兑换积分。"},
    {.window = "form_point_change", .box = "Edit_Dui_Huan_Ji_Fen", .reach = Reach::PointsDialog, .refusal = u"请输入正确的兑换积分。", .blank = Empty::Refused, .blankRefusal = u"请输入要兑换的积分。", .negative = Empty::Refused, .negativeRefusal = u"请输入要兑换的积分。", .most = "400", .tooMuch = u"当前会员可用积分小于要兑换的积分，请重新输入。"},
    // Boxes another test types the same texts into.
    {.window = "form_payment", .box = "Edit_XIAN_JIN_JIN_E", .reach = Reach::Elsewhere, .refusal = u"请输入正确的现金金额。", .coveredBy = "payment_window_test"},
    {.window = "form_payment", .box = "Edit_CHU_ZHI_KA_JIN_E", .reach = Reach::Elsewhere, .refusal = u"请输入正确的会员卡金额。", .coveredBy = "payment_window_test"},
    {.window = "form_payment", .box = "Edit_XIN_YONG_KA_JIN_E", .reach = Reach::Elsewhere, .refusal = u"请输入正确的信用卡金额。", .coveredBy = "payment_window_test"},
    {.window = "form_edit_sales_item", .box = "Edit_Quantity", .reach = Reach::Elsewhere, .refusal = u"数量不是有效的数字，请重新输入。", .coveredBy = "orders_window_test, sale_dialogs_window_test"},
    {.window = "form_edit_sales_item", .box = "Edit_Price", .reach = Reach::Elsewhere, .refusal = u"单价不是有效的数字，请重新输入。", .coveredBy = "orders_window_test, sale_dialogs_window_test"},
    {.window = "form_edit_sales_item", .box = "Edit_Amount", .reach = Reach::Elsewhere, .refusal = u"金额不是有效的数字，请重新输入。", .coveredBy = "orders_window_test, sale_dialogs_window_test"},
    {.window = "form_edit_sales_item", .box = "Edit_Discount_Rate", .reach = Reach::Elsewhere, .refusal = u"折扣率不是有效的数字，请重新输入。", .coveredBy = "orders_window_test, sale_dialogs_window_test"},
    {.window = "form_edit_sales_item", .box = "Edit_Discount", .reach = Reach::Elsewhere, .refusal = u"折扣金额不是有效的数字，请重新输入。", .coveredBy = "orders_window_test, sale_dialogs_window_test"},
    {.window = "form_shipping_information", .box = "Edit_Send_Amount", .reach = Reach::Elsewhere, .refusal = u"请输入正确的运费。", .coveredBy = "sale_dialogs_window_test"},
    {.window = "form_hand_over", .box = "Edit_SHI_JIAO_JIN_E", .reach = Reach::Elsewhere, .refusal = u"实交现金不正确，请输入如 350.00 的金额。", .coveredBy = "hand_over_window_test, hand_over_test"},
    {.window = "form_barcodes", .box = "Edit_Ling_Shou_Jia", .reach = Reach::Elsewhere, .refusal = u"零售价不是有效的数字，请重新输入。", .coveredBy = "label_entry_test, barcodes_window_test"},
    {.window = "form_members", .box = "Edit_Jiao_Fei_Jin_E", .reach = Reach::Elsewhere, .refusal = u"请输入正确的交费金额。", .coveredBy = "balance_pages_test"},
    {.window = "form_members", .box = "Edit_Zeng_Song_Jin_E", .reach = Reach::Elsewhere, .refusal = u"请输入正确的赠送金额。", .coveredBy = "balance_pages_test"},
    {.window = "form_members", .box = "Edit_Ke_Yong_Ci_Shu", .reach = Reach::Elsewhere, .refusal = u"请输入正确的使用次数。", .coveredBy = "balance_pages_test"},
    {.window = "form_members", .box = "Edit_Jiao_Fei_Jin_E1", .reach = Reach::Elsewhere, .refusal = u"请输入正确的交费金额。", .coveredBy = "balance_pages_test"},
    {.window = "form_add_member", .box = "Edit_ZHE_KOU_LV", .reach = Reach::Elsewhere, .refusal = u"请输入正确的折扣。", .coveredBy = "sale_dialogs_window_test"},
    {.window = "form_add_member", .box = "Edit_JI_FEN", .reach = Reach::Elsewhere, .refusal = u"请输入正确的积分。", .coveredBy = "sale_dialogs_window_test"},
    {.window = "form_setups", .box = "Edit_Money", .reach = Reach::Elsewhere, .refusal = u"积分比例必须是整数。", .coveredBy = "setup_store_test"},
    {.window = "form_setups", .box = "Edit_Customer_Display_Test_Text", .reach = Reach::Elsewhere, .refusal = u"", .coveredBy = "setups_device_tests_test (a text for the display, kept nowhere)", .takesScans = true},
    // The counts made with a digits validator: the letters never get in.
    {.window = "form_setups", .box = "Edit_Barcode_Digits", .reach = Reach::Elsewhere, .refusal = u"", .coveredBy = "setup_store_test"},
    {.window = "form_setups", .box = "Edit_Money_Weight_Digits", .reach = Reach::Elsewhere, .refusal = u"", .coveredBy = "setup_store_test"},
    {.window = "form_setups", .box = "Edit_Integer_Digits", .reach = Reach::Elsewhere, .refusal = u"", .coveredBy = "setup_store_test"},
    {.window = "form_setups", .box = "Edit_Decimal_Digits", .reach = Reach::Elsewhere, .refusal = u"", .coveredBy = "setup_store_test"},
    {.window = "form_setups", .box = "Edit_Random_Code_Digits", .reach = Reach::Elsewhere, .refusal = u"", .coveredBy = "setup_store_test"},
    {.window = "form_auto_backup_set", .box = "Edit_Backups", .reach = Reach::Elsewhere, .refusal = u"", .coveredBy = "auto_backup_set_test"},
    {.window = "form_barcodes", .box = "Edit_Da_Yin_Shu_Liang", .reach = Reach::Elsewhere, .refusal = u"打印数量“%1”不是有效的整数，请重新输入。", .coveredBy = "barcodes_window_test, label_entry_test, numberPromptKeepsScansOut"},
    // A receipt's number: the printed receipt's code may be scanned into it.
    {.window = "form_print_receipt", .box = "Edit1", .reach = Reach::Elsewhere, .refusal = u"", .coveredBy = "reprint_window_test", .takesScans = true},
    {.window = "form_taxes", .box = "Edit_SHUI_LV", .reach = Reach::Elsewhere, .refusal = u"请输入正确的税率。", .coveredBy = "tax_rates_test"},
    // Whole numbers typed without a validator: the scale's identification code, the drawer's
    // command bytes and the display's rate.
    {.window = "form_setups", .box = "Edit_Identification_Code", .reach = Reach::Elsewhere, .refusal = u"", .coveredBy = "setup_store_test"},
    {.window = "form_setups", .box = "Edit_Cash_Drawer_Command1", .reach = Reach::Elsewhere, .refusal = Drawer_Byte, .coveredBy = "setups_device_tests_test, device_test_rules_test"},
    {.window = "form_setups", .box = "Edit_Cash_Drawer_Command2", .reach = Reach::Elsewhere, .refusal = Drawer_Byte, .coveredBy = "setups_device_tests_test, device_test_rules_test"},
    {.window = "form_setups", .box = "Edit_Cash_Drawer_Command3", .reach = Reach::Elsewhere, .refusal = Drawer_Byte, .coveredBy = "setups_device_tests_test, device_test_rules_test"},
    {.window = "form_setups", .box = "Edit_Cash_Drawer_Command4", .reach = Reach::Elsewhere, .refusal = Drawer_Byte, .coveredBy = "setups_device_tests_test, device_test_rules_test"},
    {.window = "form_setups", .box = "Edit_Cash_Drawer_Command5", .reach = Reach::Elsewhere, .refusal = Drawer_Byte, .coveredBy = "setups_device_tests_test, device_test_rules_test"},
    {.window = "form_setups", .box = "Edit_Cash_Drawer_Port_Command1", .reach = Reach::Elsewhere, .refusal = Drawer_Byte, .coveredBy = "setups_device_tests_test, device_test_rules_test"},
    {.window = "form_setups", .box = "Edit_Cash_Drawer_Port_Command2", .reach = Reach::Elsewhere, .refusal = Drawer_Byte, .coveredBy = "setups_device_tests_test, device_test_rules_test"},
    {.window = "form_setups", .box = "Edit_Cash_Drawer_Port_Command3", .reach = Reach::Elsewhere, .refusal = Drawer_Byte, .coveredBy = "setups_device_tests_test, device_test_rules_test"},
    {.window = "form_setups", .box = "Edit_Cash_Drawer_Port_Command4", .reach = Reach::Elsewhere, .refusal = Drawer_Byte, .coveredBy = "setups_device_tests_test, device_test_rules_test"},
    {.window = "form_setups", .box = "Edit_Cash_Drawer_Port_Command5", .reach = Reach::Elsewhere, .refusal = Drawer_Byte, .coveredBy = "setups_device_tests_test, device_test_rules_test"},
    {.window = "form_setups", .box = "ComboBox_Customer_Display_Bit_Rate", .reach = Reach::Elsewhere, .refusal = u"波特率必须是整数。", .coveredBy = "setups_device_tests_test"},
    // A till's number.
    {.window = "form_setups", .box = "Edit_Cashier_ID", .reach = Reach::Elsewhere, .refusal = u"", .coveredBy = "setup_store_test"},
    {.window = "form_sales", .box = "Edit_Cashier_ID", .reach = Reach::Elsewhere, .refusal = u"", .coveredBy = "sales_window_test"},
    {.window = "form_hand_over", .box = "ComboBox_Cashier_Id", .reach = Reach::Elsewhere, .refusal = u"", .coveredBy = "hand_over_window_test"},
    // The label list's price cells in the edit mode.
    {.window = "form_barcodes", .box = "LING_SHOU_JIA", .reach = Reach::Elsewhere, .refusal = u"零售价“%1”不是有效的数字，请重新输入。", .coveredBy = "barcodes_window_test"},
    // The money cells of the register lists in edit mode.
    {.window = "form_gift_cards", .box = "JIN_E", .reach = Reach::GridCell, .refusal = u"请输入正确的金额。", .keys = Keys::Any, .column = "JIN_E"},
    {.window = "form_promo_codes", .box = "TIAO_JIAN", .reach = Reach::GridCell, .refusal = u"请输入正确的条件。", .keys = Keys::Any, .column = "TIAO_JIAN"},
    {.window = "form_promo_codes", .box = "JIN_E", .reach = Reach::GridCell, .refusal = u"请输入正确的优惠金额。", .keys = Keys::Any, .column = "JIN_E"},
    {.window = "form_promo_codes", .box = "ZHE_KOU_LV", .reach = Reach::GridCell, .refusal = u"请输入正确的优惠折扣率。", .keys = Keys::Any, .column = "ZHE_KOU_LV"},
};
// clang-format on

// A text as it is pasted, and as a box that lets only amount keys in is left with by typing it.
struct Entered {
    const char* row;
    const char16_t* text;
    const char* pasted;     // the number it reads as; nullptr: no number (or blank)
    const char16_t* typed;  // what typing it into an amount box leaves; nullptr: what it showed
    const char* typedValue;
};

const Entered Texts[] = {
    {"thousands", u"1,000.00", "1000", u"1000.00", "1000"},
    {"yuan sign", u"¥100", "100", u"100", "100"},
    {"yuan", u"100元", "100", u"100", "100"},
    {"full width", u"１２.５", "12.5", u".", nullptr},
    {"exponent", u"1e3", nullptr, u"13", "13"},
    {"letters", u"abc", nullptr, nullptr, nullptr},
    {"Chinese numeral", u"八元", nullptr, nullptr, nullptr},
    {"negative", u"-5", "-5", u"-5", "-5"},
    {"three decimals", u"0.005", "0.005", u"0.00", "0"},
    {"15 digits", u"123456789012345", nullptr, u"123456789012345", nullptr},
    // More than the stored columns hold to the cent (the driver's doubles): no number.
    {"14 digits", u"99999999999999", nullptr, u"99999999999999", nullptr},
    {"empty", u"", nullptr, u"", nullptr},
    // A scanner's burst (a barcode scanned into the box) is the keyboard rules' to keep out.
    {"scanner burst", nullptr, nullptr, u"", nullptr},
};

const AmountBox& boxAt(int i) {
    return Boxes[i];
}

QString name(const char* s) {
    return QString::fromLatin1(s);
}

// What the program did with a text: the number it keeps (nothing: none kept), what it said,
// and whether the box took the focus back.
struct Seen {
    std::optional<Money> kept;
    QStringList messages;
    bool focusBack = false;
    QString shownBefore;  // the box's text before the keys
};

// Ctrl+A and the text typed, or pasted with Ctrl+V, through the window; a blank text deletes.
void enter(QLineEdit* box, const QString& text, bool typed) {
    Press_Key(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        Press_Key(box, Qt::Key_Delete);
    } else if (typed) {
        Type_Keys(box, text, Person_Hold_Ms);
    } else {
        QApplication::clipboard()->setText(text);
        Press_Key(box, Qt::Key_V, Qt::ControlModifier);
    }
}

// A box whose validator lets digits in and no letter (a count).
bool takesOnlyNumbers(const QLineEdit* e) {
    const QValidator* v = e->validator();
    if (!v)
        return false;
    int at = 0;
    QString digit = u"1"_s;
    QString letter = u"a"_s;
    return v->validate(digit, at) != QValidator::Invalid && v->validate(letter, at) == QValidator::Invalid;
}

// A box that shows a whole number and has no validator to keep letters out (a command byte).
bool holdsWholeNumber(const QLineEdit* e) {
    static const QRegularExpression digits(u"^\\d+$"_s);
    return !e->validator() && digits.match(e->text().trimmed()).hasMatch();
}

// The keyboard rules keep a scan out of a key typed into `control`: it, or a control it lies in.
bool keepsScansOut(QWidget* control) {
    for (QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (KeyboardRules::keepsScansOut(w))
            return true;
    }
    return false;
}

// A grid column's field name (a list's column), else its title.
QString columnName(const QAbstractItemModel* m, int column) {
    if (const auto* q = qobject_cast<const TableQuery*>(m))
        return q->field(column).name.toUpper();
    const QVariant field = m->headerData(column, Qt::Horizontal, Qt::UserRole);
    return field.isValid() ? field.toString() : m->headerData(column, Qt::Horizontal).toString();
}

// The cell holds a number: a list's column of numbers, a number, or a text with decimals that
// is one (a price in the money format).
bool holdsNumber(const QAbstractItemModel* m, const QModelIndex& at) {
    if (const auto* q = qobject_cast<const TableQuery*>(m)) {
        const FieldKind kind = q->field(at.column()).kind;
        return kind == FieldKind::Integer || kind == FieldKind::Float || kind == FieldKind::Currency;
    }
    if (const auto* t = qobject_cast<const ImportTable*>(m))
        return at.column() >= 1 && t->columns().at(at.column() - 1).kind == ImportColumn::Number;
    const QVariant v = m->data(at, Qt::EditRole);
    if (v.metaType() == QMetaType::fromType<Money>() || v.metaType() == QMetaType::fromType<int>() ||
        v.metaType() == QMetaType::fromType<qlonglong>() || v.metaType() == QMetaType::fromType<double>())
        return true;
    const QString shown = m->data(at, Qt::DisplayRole).toString();
    return shown.contains(u'.') && Money::parse(shown);
}

// A row in each list of `window` that a person may edit in its cells: a row of a register's
// table, a label, a pasted key.
void giveRows(ShellFixture& f, QWidget* window) {
    if (auto* r = qobject_cast<RegisterWindow*>(window); r && r->list().rowCount() == 0) {
        const QString table = r->spec().table;
        try {
            f.context.db().exec(u"INSERT INTO "_s + table + u" (ID) SELECT COALESCE(MAX(ID), 0) + 1 FROM "_s +
                                table);
            r->list().open();
        } catch (const DbError& e) {
            qWarning("%s: %s", qPrintable(table), qPrintable(e.message()));
        }
    }
    if (auto* labels = qobject_cast<Tform_barcodes*>(window))
        labels->labels().replaceRows({LabelList::makeRow(u"6901"_s, u"可乐"_s, 3)});
    if (auto* import = qobject_cast<BatchImportWindow*>(window)) {
        for (const ImportColumn& c : import->table().columns()) {
            if (c.kind == ImportColumn::Key && !c.word.isEmpty())
                import->table().pasteColumn(c.word, u"1"_s);
        }
    }
}

bool focusIn(QWidget* box) {
    return QTest::qWaitFor([box] { return QApplication::focusWidget() == box; }, 2000);
}

}  // namespace

namespace {

// The rows of each of `tables`, a few tables a query.
QHash<QString, int> rowCounts(Database& db, const QStringList& tables) {
    QHash<QString, int> rows;
    for (qsizetype first = 0; first < tables.size(); first += 50) {
        QStringList counts;
        for (const QString& t : tables.mid(first, 50))
            counts << u"SELECT '"_s + t + u"', COUNT(*) FROM "_s + t;
        for (const QVariantList& row : db.rows(counts.join(u" UNION ALL "_s)))
            rows.insert(row.at(0).toString().trimmed(), row.at(1).toInt());
    }
    return rows;
}

}  // namespace

void AmountBoxesTest::resetData() {
    Database& db = m_f->context.db();
    const QHash<QString, int> now = rowCounts(db, m_freshRows.keys());
    for (auto it = m_freshRows.cbegin(); it != m_freshRows.cend(); ++it) {
        if (now.value(it.key()) == it.value())
            continue;
        // A table of settings keeps what a window stored in it (as on a station that goes on).
        if (it.value() == 0)
            db.exec(u"DELETE FROM "_s + it.key());
        else if (it.key() == u"YUAN_GONG_BIAO")
            db.exec(u"DELETE FROM YUAN_GONG_BIAO WHERE DAI_MA = 'N7001'"_s);
    }
    m_f->prompts = ScriptedPrompts();
}

void AmountBoxesTest::init() {
    if (m_f) {
        resetData();
        return;
    }
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = u"admin"_s;
    AppContext& c = m_f->context;
    registerEmployeeWindows(c);
    registerSetupWindows(c);
    registerHistoryWindows(c);
    registerDebtWindows(c);
    registerBirthdayWindows(c);
    registerMaintenanceWindows(c);
    registerReportWindows(c);
    registerCardWindows(c);
    registerMemberWindows(c);
    registerSalesWindows(c);
    registerSaleDialogs(c);
    registerReceiptWindows(c);
    registerCheckoutWindows(c);
    registerDailyWindows(c);
    registerMerchandiseWindows(c);
    registerReturnWindows(c);
    registerBalanceWindows(c);
    QStringList tables;
    for (const QVariant& t : c.db().column(
             u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
             "AND RDB$VIEW_BLR IS NULL"_s))
        tables << t.toString().trimmed();
    m_freshRows = rowCounts(c.db(), tables);
}

void AmountBoxesTest::cleanup() {
    if (QTest::currentTestFailed() && m_f)
        qWarning("messages: %s", qPrintable(m_f->prompts.messages.join(u'|')));
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QApplication::processEvents();
    // A window deletes the dialogs it owns with it.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName().startsWith(u"form_"))
            windows << w;
    }
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
    if (QTest::currentTestFailed())
        m_f.reset();
}

void AmountBoxesTest::entered_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("text");
    QTest::addColumn<bool>("typed");
    int row = 0;
    for (int b = 0; b < int(std::size(Boxes)); ++b) {
        for (int t = 0; t < int(std::size(Texts)); ++t) {
            // A box another test types into, and a scanner's burst (everyBoxIsListed checks that
            // every number box keeps it out), have no row here.
            if (Boxes[b].reach == Reach::Elsewhere || !Texts[t].text)
                continue;
            for (const bool typed : {false, true}) {
                if (Row_In_This_Part(row++))
                    QTest::newRow(qPrintable(name(Boxes[b].window) + u' ' + name(Boxes[b].box) + u' ' +
                                             name(Texts[t].row) + (typed ? u" typed"_s : u" pasted"_s)))
                        << b << t << typed;
            }
        }
    }
}

namespace {

// The sales window with two lines, 10.00 and 20.00, no tax.
Tform_sales* openSale(ShellFixture& f) {
    Database& db = f.context.db();
    db.exec(u"UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG = '测试超市'"_s);
    QDir().mkpath(f.t.paths().path(u"privates"_s));
    IniFile(f.t.paths().path(u"Privates\\cashier_id.ini"_s)).writeString(u"Cashier"_s, u"ID"_s, u"01"_s);
    db.exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, JIN_JIA, KU_CUN_SHU_LIANG, "
        "ZHUANG_TAI) VALUES (1, '6901234567892', '可乐', 10, 0, 100, 1)"_s);
    db.exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, JIN_JIA, KU_CUN_SHU_LIANG, "
        "ZHUANG_TAI) VALUES (2, '6920202888883', '茶', 20, 0, 100, 1)"_s);
    f.context.Load_Station_Settings();
    Openers(f.context).Open_Sales_Window();
    auto* w = qobject_cast<Tform_sales*>(f.context.windows().find(u"form_sales"_s));
    if (!w)
        return nullptr;
    w->resize(1366, 768);
    if (!Wait_Until_Active(w))
        return nullptr;
    for (const QString& barcode : {u"6901234567892"_s, u"6920202888883"_s}) {
        w->Edit_Barcode->setFocus();
        Type_Keys(w->Edit_Barcode, barcode);
        Press_Key(w->Edit_Barcode, Qt::Key_Return);
    }
    return w->engine().lines().count() == 2 ? w : nullptr;
}

Money orderValue(const Tform_sales& w, const QString& box) {
    const OrderValues& o = const_cast<Tform_sales&>(w).engine().order();
    if (box == u"Edit_Total")
        return o.total;
    if (box == u"Edit_Point")
        return o.points;
    if (box == u"Edit_Shipping")
        return o.shipping;
    if (box == u"Edit_Discount")
        return o.discount;
    return o.discountRate;
}

struct RegisterPage {
    const char* form;
    void (Openers::*add)();
    void (Openers::*list)();
    const char* table;
    const char* keyColumn;
    const char* nameInput;
};

const RegisterPage Registers[] = {
    {"form_items", &Openers::Open_Items_Add, &Openers::Open_Items_Window, "SHANG_PIN_BIAO", "TIAO_MA",
     "Edit_Pin_Ming"},
    {"form_members", &Openers::Open_Members_Add, &Openers::Open_Members_Window, "HUI_YUAN_BIAO", "KA_HAO",
     nullptr},
    {"form_gift_cards", &Openers::Open_Gift_Cards_Add, &Openers::Open_Gift_Cards_Window, "LI_PIN_KA_BIAO",
     "KA_HAO", nullptr},
    {"form_promo_codes", &Openers::Open_Promo_Codes_Add, &Openers::Open_Promo_Codes_Window, "YOU_HUI_MA_BIAO",
     "MING_CHENG", nullptr},
    {"form_employees", &Openers::Open_Employees_Add, &Openers::Open_Employees_Window, "YUAN_GONG_BIAO",
     "DAI_MA", nullptr},
};

const RegisterPage* registerOf(const char* form) {
    for (const RegisterPage& p : Registers) {
        if (qstrcmp(p.form, form) == 0)
            return &p;
    }
    return nullptr;
}

// A window opened by its opener, active, sized like a main window's client area.
template <class T>
T* openWindow(ShellFixture& f, void (Openers::*open)(), const QString& form) {
    Openers openers(f.context);
    (openers.*open)();
    auto* w = qobject_cast<T*>(f.context.windows().find(form));
    if (!w)
        return nullptr;
    w->resize(1000, 620);
    return Wait_Until_Active(w) ? w : nullptr;
}

RegisterWindow* openRegister(ShellFixture& f, void (Openers::*open)(), const char* form) {
    return openWindow<RegisterWindow>(f, open, name(form));
}

std::optional<Money> storedIn(ShellFixture& f, const QString& column, const QString& table,
                              const QString& where) {
    const QList<QVariantList> rows =
        f.context.db().rows(u"SELECT "_s + column + u" FROM "_s + table + u" WHERE "_s + where);
    if (rows.isEmpty())
        return std::nullopt;
    return toMoney(rows.first().first());
}

Seen registerBox(ShellFixture& f, const AmountBox& b, const QString& text, bool typed) {
    Seen s;
    const RegisterPage* p = registerOf(b.window);
    if (!p)
        qFatal("no register %s", b.window);
    RegisterWindow* w = openRegister(f, p->add, p->form);
    if (!w)
        qFatal("%s did not open", p->form);
    Type_At_Focus(u"N7001"_s);
    if (p->nameInput)
        Type_Keys(ShellFixture::control<QLineEdit>(w, name(p->nameInput)), u"名称"_s);
    auto* box = ShellFixture::control<QLineEdit>(w, name(b.box));
    s.shownBefore = box->text();
    enter(box, text, typed);
    Press_At_Focus(Qt::Key_End);
    s.messages = f.prompts.messages;
    s.kept = storedIn(f, name(b.column), name(p->table), name(p->keyColumn) + u" = 'N7001'"_s);
    s.focusBack = QApplication::focusWidget() == box;
    return s;
}

Seen saleOrderBox(ShellFixture& f, const AmountBox& b, const QString& text, bool typed, Money* before) {
    Seen s;
    Tform_sales* w = openSale(f);
    if (!w)
        qFatal("the sales window did not open with its lines");
    auto* box = ShellFixture::control<QLineEdit>(w, name(b.box));
    *before = orderValue(*w, name(b.box));
    s.shownBefore = box->text();
    enter(box, text, typed);
    Press_Key(box, Qt::Key_Return);
    s.messages = f.prompts.messages;
    s.focusBack = !s.messages.isEmpty() && focusIn(box);
    s.kept = orderValue(*w, name(b.box));
    // What the box shows once left is what the sale keeps.
    if (!s.focusBack && box->text() != s.kept->toString(2))
        s.messages << u"box shows "_s + box->text();
    return s;
}

Seen manualLine(ShellFixture& f, const AmountBox& b, const QString& text, bool typed) {
    Seen s;
    Tform_sales* w = openSale(f);
    if (!w)
        qFatal("the sales window did not open with its lines");
    const auto ran = Run_On_Modal<Tform_no_barcode_sales>([&](Tform_no_barcode_sales* d) {
        auto* box = ShellFixture::control<QLineEdit>(d, name(b.box));
        s.shownBefore = box->text();
        enter(box, text, typed);
        Press_Key(box, Qt::Key_Return);
        s.messages = f.prompts.messages;
        if (d->isVisible()) {
            s.focusBack = focusIn(box);
            d->reject();
        }
    });
    w->Edit_Barcode->setFocus();
    Press_Key(w->Edit_Barcode, Qt::Key_F6);
    if (!*ran)
        qFatal("the no-barcode sale did not open");
    if (w->engine().lines().count() == 3) {
        const SaleLine& l = w->engine().lines().at(2);
        const QString box = name(b.box);
        s.kept = box == u"Edit_Quantity"     ? Money::fromDouble(l.SHU_LIANG)
                 : box == u"Edit_Cost_Price" ? l.CHENG_BEN_JIA
                 : box == u"Edit_Ti_Cheng"   ? l.TI_CHENG_JIN_E
                                             : Money::fromDouble(l.YUAN_JIA);
    }
    return s;
}

// A member holding 400 points; what an exchange spent of them (nothing: no exchange).
void addPointsMember(ShellFixture& f) {
    f.context.db().exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, JI_FEN, ZHUANG_TAI) VALUES (1, 'VIP001', '张三', 400, 1)"_s);
}

std::optional<Money> pointsSpent(ShellFixture& f) {
    Database& db = f.context.db();
    if (db.scalar(u"SELECT COUNT(*) FROM JI_FEN_DUI_HUAN_BIAO"_s).toInt() == 0)
        return std::nullopt;
    return Money::fromUnits(400) - toMoney(db.scalar(u"SELECT JI_FEN FROM HUI_YUAN_BIAO WHERE ID = 1"_s));
}

Seen pointsPage(ShellFixture& f, const AmountBox& b, const QString& text, bool typed) {
    Seen s;
    addPointsMember(f);
    Openers(f.context).Open_Members_Window();
    auto* w = qobject_cast<Tform_members*>(f.context.windows().find(u"form_members"_s));
    if (!w)
        qFatal("the members window did not open");
    w->resize(1200, 620);
    if (!Wait_Until_Active(w))
        qFatal("the members window is not active");
    w->list().locate(u"ID"_s, 1);
    w->findChild<QAbstractButton*>(u"SpeedButton_Point_Charge"_s)->click();
    auto* box = ShellFixture::control<QLineEdit>(&w->pointsPage(), name(b.box));
    s.shownBefore = box->text();
    enter(box, text, typed);
    Press_Key(box, Qt::Key_End);
    s.messages = f.prompts.messages;
    s.focusBack = focusIn(box);
    s.kept = pointsSpent(f);
    return s;
}

Seen pointsDialog(ShellFixture& f, const AmountBox& b, const QString& text, bool typed) {
    Seen s;
    addPointsMember(f);
    Tform_point_change d(f.context);
    d.Edit_Dui_Huan_Ka_Hao->setText(u"VIP001"_s);
    d.show();
    if (!Wait_Until_Active(&d))
        qFatal("the points dialog is not active");
    auto* box = ShellFixture::control<QLineEdit>(&d, name(b.box));
    s.shownBefore = box->text();
    enter(box, text, typed);
    Press_Key(d.BitBtn_Point_Change, Qt::Key_Return);
    s.messages = f.prompts.messages;
    s.focusBack = d.isVisible() && focusIn(box);
    s.kept = pointsSpent(f);
    return s;
}

// A gift card G001 of 50.00, or a promo code P001 with condition, amount and rate 50.
Seen gridCell(ShellFixture& f, const AmountBox& b, const QString& text, bool typed, Money* before) {
    Seen s;
    const RegisterPage* p = registerOf(b.window);
    const bool card = qstrcmp(b.window, "form_gift_cards") == 0;
    if (card)
        f.insert(u"LI_PIN_KA_BIAO"_s,
                 {{u"ID"_s, 1}, {u"KA_HAO"_s, u"G001"_s}, {u"JIN_E"_s, 50}, {u"ZHUANG_TAI"_s, 1}});
    else
        f.insert(u"YOU_HUI_MA_BIAO"_s, {{u"ID"_s, 1},
                                        {u"MING_CHENG"_s, u"P001"_s},
                                        {u"TIAO_JIAN"_s, 50},
                                        {u"JIN_E"_s, 50},
                                        {u"ZHE_KOU_LV"_s, 50},
                                        {u"ZHUANG_TAI"_s, 1}});
    *before = Money::fromUnits(50);
    RegisterWindow* w = openRegister(f, p->list, p->form);
    if (!w)
        qFatal("%s did not open", p->form);
    w->menuItem(u"MenuItem_Edit_Mode"_s)->trigger();
    QTableView* grid = w->grid();
    int column = -1;
    for (int i = 0; i < w->list().fieldCount(); ++i) {
        if (w->list().field(i).name.compare(name(b.column), Qt::CaseInsensitive) == 0)
            column = i;
    }
    grid->setCurrentIndex(grid->model()->index(0, column));
    Press_Key(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor || !grid->isAncestorOf(editor))
        qFatal("no cell editor");
    s.shownBefore = editor->text();
    enter(editor, text, typed);
    Press_Key(editor, Qt::Key_Return);
    s.messages = f.prompts.messages;
    s.kept = storedIn(f, name(b.column), name(p->table), u"ID = 1"_s);
    s.focusBack = !s.messages.isEmpty();
    return s;
}

}  // namespace

void AmountBoxesTest::entered() {
    QFETCH(int, box);
    QFETCH(int, text);
    QFETCH(bool, typed);
    const AmountBox& b = boxAt(box);
    const Entered& e = Texts[text];
    const QString given = QString::fromUtf16(e.text);
    Money before;
    Seen seen;
    switch (b.reach) {
        case Reach::Register:
            seen = registerBox(*m_f, b, given, typed);
            break;
        case Reach::SaleOrder:
            seen = saleOrderBox(*m_f, b, given, typed, &before);
            break;
        case Reach::ManualLine:
            seen = manualLine(*m_f, b, given, typed);
            break;
        case Reach::PointsPage:
            seen = pointsPage(*m_f, b, given, typed);
            break;
        case Reach::PointsDialog:
            seen = pointsDialog(*m_f, b, given, typed);
            break;
        case Reach::GridCell:
            seen = gridCell(*m_f, b, given, typed, &before);
            break;
        case Reach::Elsewhere:
            break;
    }

    // What the box holds once typed into: a box that lets only amount keys in drops the others.
    const bool asTyped = typed && b.keys == Keys::Amount;
    const bool keysDropped = asTyped && !e.typed;
    const QString held = !asTyped ? given : keysDropped ? seen.shownBefore : QString::fromUtf16(e.typed);
    const char* readText = asTyped ? e.typedValue : e.pasted;
    const std::optional<Money> read = keysDropped ? Money::parse(held)
                                      : readText  ? Money::parse(QString::fromLatin1(readText))
                                                  : std::nullopt;

    // Nothing kept: a register saves no row, a line is not added, no points are spent; a sale
    // and a list's cell keep their value.
    const std::optional<Money> nothing = b.reach == Reach::SaleOrder || b.reach == Reach::GridCell
                                             ? std::optional<Money>(before)
                                             : std::nullopt;
    std::optional<Money> kept;
    QString refusal;
    const auto by = [&](Empty rule, const char16_t* message, Money value) {
        if (rule == Empty::Refused)
            refusal = QString::fromUtf16(message);
        else
            kept = rule == Empty::Zero ? value : before;
    };
    if (held.trimmed().isEmpty()) {
        by(b.blank, b.blankRefusal, *Money::parse(QString::fromLatin1(b.blankKeeps)));
    } else if (!read) {
        refusal = QString::fromUtf16(b.refusal);
    } else {
        // Kept to the cent, as the box shows it.
        const Money value = read->rounded(2);
        if (value.isNegative())
            by(b.negative, b.negativeRefusal, value);
        else if (value.isZero())
            by(b.zero, b.zeroRefusal, value);
        else if (value > *Money::parse(QString::fromLatin1(b.most)))
            refusal = QString::fromUtf16(b.tooMuch);
        else
            kept = value;
    }
    const auto printed = [](const std::optional<Money>& m) { return m ? m->toPlainString() : u"nothing"_s; };
    if (refusal.isEmpty()) {
        QCOMPARE(seen.messages, QStringList());
        QCOMPARE(printed(seen.kept), printed(kept));
    } else {
        QCOMPARE(seen.messages, QStringList{refusal});
        QCOMPARE(printed(seen.kept), printed(nothing));
        // The box's own refusal puts the focus back in it.
        if (b.reach != Reach::GridCell && refusal != QString::fromUtf16(Below_Cost))
            QVERIFY2(seen.focusBack, "the focus is back in the box");
    }
}

namespace {

// Where a scan comes while a number is asked: an input box that asks for one, opened by a
// person's key, or a count box of a window.
enum class Asked {
    PurchaseQuantity,  // the purchase's "请输入进货数量：" after an item typed by hand
    CountedQuantity,   // the stock count's 修改数量 ("*" typed into the empty entry box)
    LabelCount,        // the label list's 打印数量
};

constexpr char16_t Carton[] = u"6920202888883";

// The stock the number prompts work on: 可乐 typed by hand, the carton's code scanned.
void addPromptItems(ShellFixture& f) {
    f.context.db().exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, JIN_JIA, KU_CUN_SHU_LIANG, "
        "ZHUANG_TAI) VALUES (1, '6901234567892', '可乐', 10, 5, 100, 1)"_s);
    f.context.db().exec(
        u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, JIN_JIA, KU_CUN_SHU_LIANG, "
        "ZHUANG_TAI) VALUES (2, ?, '茶', 20, 12, 100, 1)"_s,
        {QString::fromUtf16(Carton)});
}

// What a number box or a number prompt did with a scan: the text the scan put in it (empty:
// none), the box's prompt, the number then kept from the person's keys, and the window's entry
// box.
struct PromptSeen {
    QString held;
    QString label;
    QString kept;
    QLineEdit* entry = nullptr;
};

// The scan comes while the input box is up; then the person types `typed` and Enter (`next`
// runs before, to answer a box that follows).
std::shared_ptr<bool> scanIntoTheBox(PromptSeen& seen, const QString& typed,
                                     const std::function<void()>& next = {}) {
    return Run_On_Modal<QInputDialog>([&seen, typed, next](QInputDialog* shown) {
        QPointer<QInputDialog> box = shown;
        const QString before = box->textValue();
        Scan_At_Focus(QString::fromUtf16(Carton));
        QVERIFY(Run_Queued_Events());
        QVERIFY2(box && box->isVisible(), "the scan answered the box");
        seen.held = box->textValue() == before ? QString() : box->textValue();
        seen.label = box->labelText();
        if (next)
            next();
        Press_At_Focus(Qt::Key_A, Qt::ControlModifier);
        Type_At_Focus(typed + u'\n', Person_Hold_Ms);
        QTRY_VERIFY(!box || !box->isVisible());
    });
}

// 可乐's code typed by hand into the entry box, and Enter.
void typeItem(QLineEdit* entry) {
    Type_Keys(entry, u"6901234567892"_s, Person_Hold_Ms);
    Tap_Key(entry, Qt::Key_Return);
}

PromptSeen purchaseQuantity(ShellFixture& f) {
    PromptSeen seen;
    auto* w = openWindow<Tform_orders>(f, &Openers::Open_Orders_Purchase, u"form_orders"_s);
    if (!w)
        qFatal("the purchase window did not open");
    seen.entry = w->TabSheet_Add->Edit_Enter;
    // The carton left out waits its turn and asks its own quantity once the first is entered.
    std::shared_ptr<bool> cartonAsked;
    const auto ran = scanIntoTheBox(seen, u"2"_s, [&cartonAsked] {
        cartonAsked = Run_On_Modal<QInputDialog>([](QInputDialog* shown) {
            QPointer<QInputDialog> box = shown;
            Type_At_Focus(u"5\n"_s, Person_Hold_Ms);
            QTRY_VERIFY(!box || !box->isVisible());
        });
    });
    typeItem(seen.entry);
    if (!*ran || !cartonAsked || !*cartonAsked)
        qFatal("no quantity was asked");
    const PurchaseLines& lines = w->TabSheet_Add->lines();
    for (const PurchaseLine& l : lines.lines())
        seen.kept += (seen.kept.isEmpty() ? u""_s : u" "_s) + l.SHU_LIANG.toPlainString();
    return seen;
}

PromptSeen countedQuantity(ShellFixture& f) {
    PromptSeen seen;
    auto* w = openWindow<Tform_stock_taking>(f, &Openers::Open_Stock_Taking_Window, u"form_stock_taking"_s);
    if (!w)
        qFatal("the stock count did not open");
    seen.entry = w->TabSheet_Add->Edit_Enter;
    typeItem(seen.entry);
    const auto ran = scanIntoTheBox(seen, u"3"_s);
    Type_Keys(seen.entry, u"*"_s, Person_Hold_Ms);
    if (!*ran)
        qFatal("no counted quantity was asked");
    const StockCountList& lines = w->TabSheet_Add->lines();
    for (int i = 0; i < lines.count(); ++i)
        seen.kept += (seen.kept.isEmpty() ? u""_s : u" "_s) + lines.at(i).PAN_DIAN_SHU_LIANG.toPlainString();
    return seen;
}

PromptSeen labelCount(ShellFixture& f) {
    PromptSeen seen;
    auto* w = openWindow<Tform_barcodes>(f, &Openers::Open_Barcodes_Window, u"form_barcodes"_s);
    if (!w)
        qFatal("the label list did not open");
    w->SpeedButton_Add->click();
    seen.entry = ShellFixture::control<QLineEdit>(w, u"Edit_Tiao_Ma"_s);
    auto* count = ShellFixture::control<QLineEdit>(w, u"Edit_Da_Yin_Shu_Liang"_s);
    const QString before = count->text();
    Scan_Keys(count, QString::fromUtf16(Carton));
    Run_Queued_Events();
    seen.held = count->text() == before ? QString() : count->text();
    seen.kept = QString::number(w->labels().rowCount());
    return seen;
}

}  // namespace

void AmountBoxesTest::numberPromptKeepsScansOut_data() {
    QTest::addColumn<Asked>("asked");
    QTest::addColumn<QString>("prompt");  // the box's own text; empty: a count box of the window
    QTest::addColumn<QString>("kept");    // what the window keeps from the person's keys
    int row = 0;
    const auto add = [&row](const char* name, Asked asked, const QString& prompt, const QString& kept) {
        if (Row_In_This_Part(row++))
            QTest::newRow(name) << asked << prompt << kept;
    };
    add("purchase quantity after a typed item", Asked::PurchaseQuantity, u"请输入进货数量："_s, u"2 5"_s);
    add("stock count's changed quantity", Asked::CountedQuantity, u"请输入商品盘点数量："_s, u"3"_s);
    add("label list's print count", Asked::LabelCount, QString(), u"0"_s);
}

// A number is never a scan: a number box, or an input box that asks for a number, keeps a
// scanner's keys out whoever opened it (here a person's key); the number kept is the person's,
// and the scan joins the window's pending scans: the purchase entry reads it next with its own
// quantity, the stock count keeps it for Enter, the label list (which reads no code) names it.
void AmountBoxesTest::numberPromptKeepsScansOut() {
    if (!QTest::currentDataTag())
        QSKIP("run by another part of this program");
    QFETCH(Asked, asked);
    QFETCH(QString, prompt);
    WidgetPrompts boxes;
    m_f->prompts.showInputsIn = &boxes;
    const auto scripted = qScopeGuard([this] { m_f->prompts.showInputsIn = nullptr; });
    addPromptItems(*m_f);
    PromptSeen seen;
    switch (asked) {
        case Asked::PurchaseQuantity:
            seen = purchaseQuantity(*m_f);
            break;
        case Asked::CountedQuantity:
            seen = countedQuantity(*m_f);
            break;
        case Asked::LabelCount:
            seen = labelCount(*m_f);
            break;
    }
    QVERIFY(!QTest::currentTestFailed());
    const QString scan = QString::fromUtf16(Carton);
    QCOMPARE(seen.held, QString());
    if (!prompt.isEmpty())
        QCOMPARE(seen.label, prompt + u"\n未录入的扫描："_s + scan);
    QTEST(seen.kept, "kept");
    QCOMPARE(seen.entry->text(), QString());
    const PendingScans* pending = PendingScans::Of(seen.entry);
    switch (asked) {
        case Asked::PurchaseQuantity:
            QCOMPARE(m_f->prompts.inputs, QStringList(2, prompt));
            QCOMPARE(pending->codes(), QStringList());
            QCOMPARE(m_f->prompts.messages, QStringList());
            break;
        case Asked::CountedQuantity:
            QCOMPARE(m_f->prompts.inputs, QStringList{prompt});
            QCOMPARE(pending->codes(), QStringList{scan});
            QCOMPARE(m_f->prompts.messages, QStringList());
            break;
        case Asked::LabelCount:
            QVERIFY(!pending);
            QTRY_COMPARE(m_f->prompts.messages, QStringList{PendingScans::Refused_Text({scan})});
            break;
    }
}

// Every number box of every window is in the table: each registered window is opened in turn
// (a register window on its add page too) and each box that takes a number (an amount box, a
// box made as a number box, one that shows a number with decimals to be typed over, or a whole
// number with no validator, also in a choice box one may type into) is looked up; so is each
// dialog the table's runs showed. Every such box keeps a scanner's keys out, and so does each
// grid cell a person may type a number into: each list with a row (one is given) in its edit
// mode, in each column that holds a number.
void AmountBoxesTest::everyBoxIsListed() {
    SKIP_UNLESS_IN_THIS_PART();
    // A station with its till's number, as one that has sold.
    QDir().mkpath(m_f->t.paths().path(u"privates"_s));
    IniFile(m_f->t.paths().path(u"Privates\\cashier_id.ini"_s)).writeString(u"Cashier"_s, u"ID"_s, u"01"_s);
    m_f->context.Load_Station_Settings();
    QSet<QString> listed;
    QSet<QString> takingScans;
    for (const AmountBox& b : Boxes) {
        listed << name(b.window).toLower() + u'/' + name(b.box);
        if (b.takesScans)
            takingScans << name(b.window).toLower() + u'/' + name(b.box);
    }
    QStringList missing;
    QStringList scansIn;
    QStringList noRow;
    QSet<QString> found;
    const auto look = [&](QWidget* window) {
        const QString form = window->objectName().toLower();
        for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
            // A choice box one types into is the box.
            QWidget* box = e;
            if (auto* combo = qobject_cast<QComboBox*>(e->parentWidget()))
                box = combo;
            // A box that shows a number but takes none (the payment's due and change) is no
            // amount box.
            if (box->isHidden() || e->isReadOnly() || box->objectName().isEmpty() ||
                e->parent()->inherits("QAbstractSpinBox"))
                continue;
            const bool number = InputHelpers::Has_Numeric_Key_Filter(e) ||
                                !NumberBoxes::Caption(e).isEmpty() || takesOnlyNumbers(e) ||
                                (e->text().contains(u'.') && Money::parse(e->text())) || holdsWholeNumber(e);
            const QString key = form + u'/' + box->objectName();
            if (number)
                found << key;
            if (number && !listed.contains(key) && !missing.contains(key))
                missing << key;
            // A scanner's burst never becomes an amount: the keyboard rules keep it out.
            if (number && !keepsScansOut(e) && !scansIn.contains(key) && !takingScans.contains(key))
                scansIn << key;
        }
    };
    const auto lookAtCells = [&](QWidget* window) {
        const QString form = window->objectName().toLower();
        giveRows(*m_f, window);
        QAction* editMode = window->findChild<QAction*>(u"MenuItem_Edit_Mode"_s);
        if (editMode && editMode->isEnabled() && !editMode->isChecked())
            editMode->trigger();
        for (QTableView* grid : window->findChildren<QTableView*>()) {
            QAbstractItemModel* m = grid->model();
            if (!m || grid->isHidden() || grid->objectName().isEmpty())
                continue;
            // A list with an edit mode and no row would be passed over unseen.
            if (m->rowCount() == 0 && editMode) {
                noRow << form + u'/' + grid->objectName();
                continue;
            }
            if (grid->editTriggers() == QAbstractItemView::NoEditTriggers)
                continue;
            for (int c = 0; c < m->columnCount(); ++c) {
                const QModelIndex at = m->index(0, c);
                if (!(m->flags(at) & Qt::ItemIsEditable) || !holdsNumber(m, at))
                    continue;
                grid->setCurrentIndex(at);
                const QString key = form + u'/' + columnName(m, c);
                found << key;
                if (!keepsScansOut(grid) && !scansIn.contains(key) && !takingScans.contains(key))
                    scansIn << key;
            }
        }
    };
    for (const QString& windowName : m_f->context.windows().names()) {
        QPointer<QWidget> w = m_f->context.windows().create(windowName, m_f->context);
        if (!w)
            continue;
        w->show();
        QApplication::processEvents();
        look(w);
        if (auto* r = qobject_cast<RegisterWindow*>(w.data())) {
            if (QAbstractButton* add = r->findChild<QAbstractButton*>(u"SpeedButton_Add"_s);
                add && add->isEnabled()) {
                add->click();
                look(w);
            }
        }
        if (w)
            lookAtCells(w);
        if (w)
            w->close();
        delete w.data();
        m_f->prompts.messages.clear();
    }
    // And the table names no box that is not there (a window made by another, the records
    // window's points dialog, is not registered).
    QStringList stale;
    for (const QString& key : listed) {
        if (m_f->context.windows().has(key.section(u'/', 0, 0)) && !found.contains(key))
            stale << key;
    }
    stale.sort();
    QStringList faults;
    for (const auto& [what, boxes] :
         {std::pair{u"not in the table: "_s, missing}, std::pair{u"taking a scanner's keys: "_s, scansIn},
          std::pair{u"a list with no row to look at: "_s, noRow}, std::pair{u"not found: "_s, stale}}) {
        if (!boxes.isEmpty())
            faults << what + boxes.join(u", "_s);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

QTEST_MAIN(AmountBoxesTest)
#include "amount_boxes_test.moc"
