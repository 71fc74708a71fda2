/*
 * Sets up the shared batch import window for items and connects it to the item import. Spec
 * gathers the columns, paste buttons and messages that the base class is constructed with;
 * importRows later hands the base's table and skip option to ItemImport.
 */
#include "merchandise/import/Tform_import_item.h"

#include "core/app/AppContext.h"
#include "merchandise/import/ItemImport.h"

BatchImportSpec Tform_import_item::Spec() {
    BatchImportSpec s;
    s.formName = QStringLiteral("form_import_item");
    s.caption = QStringLiteral("批量导入商品资料");
    s.tableWord = QStringLiteral("shangpinbiao");
    // The table and Import_Rows meet through the field names given there, so a renamed field has
    // to change in both the column list and the insert's arrays.
    s.columns = ItemImport::Import_Columns();
    using B = BatchImportSpec::Button;
    // The last word of each button equals the paste word of a column in Import_Columns, such as
    // "jinjia" for JIN_JIA; the two must stay the same.
    s.buttons = {
        B::Asking("BitBtn_TIAO_MA", QStringLiteral("1.导入条码"), QStringLiteral("条码"), "tiaoma"),
        B::Asking("BitBtn_PIN_MING", QStringLiteral("2.导入品名"), QStringLiteral("品名"), "pinming"),
        B::Asking("BitBtn_LING_SHOU_JIA", QStringLiteral("3.导入零售价"), QStringLiteral("零售价"),
                  "lingshoujia"),
        B::Asking("BitBtn_HUI_YUAN_JIA", QStringLiteral("4.导入会员价"), QStringLiteral("会员价"),
                  "huiyuanjia"),
        B::Asking("BitBtn_PI_FA_JIA", QStringLiteral("5.导入批发价"), QStringLiteral("批发价"), "pifajia"),
        B::Asking("BitBtn_JIN_JIA", QStringLiteral("6.导入进价"), QStringLiteral("进价"), "jinjia"),
        B::Asking("BitBtn_LI_RUN_LV", QStringLiteral("6.导入利润率"), QStringLiteral("利润率"), "lirunlv",
                  false, false),
        B::Asking("BitBtn_KU_CUN_SHU_LIANG", QStringLiteral("7.导入库存数量"), QStringLiteral("库存数量"),
                  "kucunshuliang"),
        B::Asking("BitBtn_KU_CUN_XIA_XIAN", QStringLiteral("8.导入库存下限"), QStringLiteral("库存下限"),
                  "kucunxiaxian", false),
        B::Asking("BitBtn_TI_CHENG", QStringLiteral("9.导入提成"), QStringLiteral("提成"), "ticheng", false),
        B::Asking("BitBtn_JI_FEN", QStringLiteral("10.导入积分比"), QStringLiteral("积分"), "jifen", false),
        B::Asking("BitBtn_GONG_YING_SHANG", QStringLiteral("11.导入供应商"), QStringLiteral("供应商"),
                  "gongyingshang"),
        B::Asking("BitBtn_DAN_WEI", QStringLiteral("12.导入单位/颜色"), QStringLiteral("单位"), "danwei"),
        B::Asking("BitBtn_GUI_GE", QStringLiteral("13.导入规格/尺码"), QStringLiteral("规格"), "guige"),
        B::Asking("BitBtn_LEI_BIE", QStringLiteral("14.导入类别"), QStringLiteral("类别"), "leibie"),
    };
    s.keyFirstMessage = QStringLiteral("请先导入条码。");
    s.emptyMessage = QStringLiteral("要导入的商品资料为空。");
    s.skipCaption = QStringLiteral("不导入已存在的条码");
    s.failure = QStringLiteral("导入商品失败：");
    s.nothingImported = QStringLiteral("没有导入任何商品。");
    s.listWindow = QStringLiteral("form_items");
    s.listPage = QStringLiteral("TabSheet_List");
    return s;
}

// Spec is static because it is called while the base class is still to be constructed.
Tform_import_item::Tform_import_item(AppContext& context, QWidget* parent)
    : BatchImportWindow(context, Spec(), parent) {}

// The time is read once before the import starts, so all rows of a run carry the same stamp. The
// returned text is empty on success; the counts of skipped and unread rows are not passed on.
QString Tform_import_item::importRows() {
    Database& db = context().db();
    return ItemImport::Import_Rows(db, table(), skipExisting(), db.Server_Now()).message;
}
