#pragma once

#include "core/base/Money.h"
#include "sales/engine/LineRecompute.h"
#include "sales/engine/SaleLine.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The line commands of a sale grid's popup menu that change the current line by themselves
// (quantity, participation, tax, gift, return and sale marks), and the request with which the
// edit and salesman commands open the sale-line editor. The return, exchange and held-order
// grids use the same commands; their differences are the data of LineCommandProfile.
enum class LineCommand {
    QuantityAdd,     // 数量　+
    QuantityReduce,  // 数量　-
    DoDiscount,      // 参与打折
    NoDiscount,      // 取消打折
    DoPoint,         // 参与积分
    NoPoint,         // 取消积分
    DoCommission,    // 参与提成
    NoCommission,    // 取消提成
    NoTax,           // 商品免税
    DoTax,           // 取消免税
    SetGift,         // 设为赠品
    CancelGift,      // 取消赠品: runs 商品销售
    ReturnItem,      // 商品退货
    SalesItem,       // 商品销售
};

struct LineCommandInfo {
    LineCommand command;
    const char* menuItem;  // the menu item's component name
    const char* right;     // the right the command checks first; nullptr: none
};
// Every command with its menu item and right.
const QVector<LineCommandInfo>& Line_Commands();
const LineCommandInfo& Line_Command_Info(LineCommand command);

// Which input of the sale-line editor takes the focus.
enum class EditFocus { Quantity, Price, Amount, DiscountRate, Discount, Salesman };

// How the line commands of one grid differ from those of another (the sales grid, the return
// and exchange grids, the held-order preview): the names of its line table for the editor,
// whether the edit commands set the caption, and what some commands do on its lines.
struct LineCommandProfile {
    QString targetName;          // Target_Name of the edit commands
    QString salesmanTargetName;  // Target_Name of the salesman command
    bool editCaption = true;     // the edit commands caption the editor "编辑商品"

    // What 数量　+ adds to the quantity (数量　- the opposite): -1 on the return grid, whose
    // lines count returned goods negatively.
    int quantityStep = 1;
    // 商品退货 checks Q_TUI_HUO_HUAN_HUO (on the grids of the return window, which only that
    // right opens, it checks nothing).
    bool returnChecksRight = true;
    // A selling price rebuilt from the rate (参与打折, 商品销售) is rounded by
    // Discount_Rounding_Mode.
    bool roundRatePrice = false;
    // 设为赠品 keeps the line's commission (else it becomes 0).
    bool giftKeepsCommission = false;
    // 参与提成 and 取消提成 also set the commission (the item's, or 0) and the profit; otherwise
    // they only switch the flag.
    bool commissionRecomputed = false;
    // Whether 参与打折 and 取消打折 take the commission from the item again (else it is kept).
    bool discountOnCommission = true;
    bool discountOffCommission = true;

    // The sales grid: "memdataset_sales" for both, caption set.
    static LineCommandProfile sales();
};

// The right a command checks first on a grid; empty: none.
QString Line_Command_Right(LineCommand command, const LineCommandProfile& profile);

// Changes a line as the command does on a grid: the change and the recompute steps it names.
// No checks and no post. A line noted "免税" keeps its taxes at 0 unless the command empties
// the note first (取消免税, 商品销售); returning or selling keeps a weighed quantity exact. A gift
// (note "赠品") stays a gift at its price 0 through the participation and tax commands.
void Apply_Line_Command(LineCommand command, SaleLine& line, const LineRecompute& rc,
                        const LineCommandProfile& profile);
// The same on the sales grid.
void Apply_Line_Command(LineCommand command, SaleLine& line, const LineRecompute& rc);

// What the sale-line editor is opened with (Tform_edit_sales_item's public fields and
// inputs): the five inputs as fixed-point values shown with Money_Format, the focus flag, the
// target, the list price and the salesman list.
struct LineEditRequest {
    QString targetName;  // Target_Name
    int row = -1;        // the line edited
    QString caption;     // "编辑商品"; empty: the editor keeps its own caption
    EditFocus focus = EditFocus::Quantity;
    Money quantity;              // Edit_Quantity <- SHU_LIANG
    Money price;                 // Edit_Price <- SHOU_JIA
    Money amount;                // Edit_Amount <- SHI_SHOU_JIN_E
    Money discountRate;          // Edit_Discount_Rate <- ZHE_KOU_LV
    Money discount;              // Edit_Discount <- ZHE_KOU_JIN_E
    Money listPrice;             // List_Price <- YUAN_JIA
    bool takesDiscount = false;  // Takes_Discount <- CAN_YU_DA_ZHE
    QStringList salesmen;        // the items of the editor's ComboBox_Salesman
    QString salesman;            // its text: the line's XIAO_SHOU_YUAN
};

// The request of an edit command (focus on one of the five inputs) or of the salesman command
// (EditFocus::Salesman: the target of the salesman command, no caption).
LineEditRequest Line_Edit_Request(const SaleLine& line, int row, EditFocus focus,
                                  const LineCommandProfile& profile, const QStringList& salesmen);
// The right an edit command checks (the salesman command: none).
QString Edit_Command_Right(EditFocus focus);
