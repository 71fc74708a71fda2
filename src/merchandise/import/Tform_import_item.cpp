#include "merchandise/import/Tform_import_item.h"

#include "core/app/AppContext.h"
#include "merchandise/import/ItemImport.h"

BatchImportSpec Tform_import_item::Spec() {
    BatchImportSpec s;
    s.formName = QStringLiteral("form_import_item");
    s.caption = QStringLiteral("批量导入商品资料");
    s.tableWord = QStringLiteral("shangpinbiao");
    s.columns = ItemImport::Import_Columns();
    auto button = [](const char* name, const QString& caption, const QString& what, const char* word,
                     bool followsRow = true, bool shown = true) {
        return BatchImportSpec::Button{QString::fromLatin1(name),
                                       caption,
                                       QStringLiteral("请粘贴要导入的") + what + QStringLiteral("列表："),
                                       QString::fromLatin1(word),
                                       followsRow,
                                       shown};
    };
    s.buttons = {
        button("BitBtn_TIAO_MA", QStringLiteral("1.导入条码"), QStringLiteral("条码"), "tiaoma"),
        button("BitBtn_PIN_MING", QStringLiteral("2.导入品名"), QStringLiteral("品名"), "pinming"),
        button("BitBtn_LING_SHOU_JIA", QStringLiteral("3.导入零售价"), QStringLiteral("零售价"),
               "lingshoujia"),
        button("BitBtn_HUI_YUAN_JIA", QStringLiteral("4.导入会员价"), QStringLiteral("会员价"), "huiyuanjia"),
        button("BitBtn_PI_FA_JIA", QStringLiteral("5.导入批发价"), QStringLiteral("批发价"), "pifajia"),
        button("BitBtn_JIN_JIA", QStringLiteral("6.导入进价"), QStringLiteral("进价"), "jinjia"),
        button("BitBtn_LI_RUN_LV", QStringLiteral("6.导入利润率"), QStringLiteral("利润率"), "lirunlv", false,
               false),
        button("BitBtn_KU_CUN_SHU_LIANG", QStringLiteral("7.导入库存数量"), QStringLiteral("库存数量"),
               "kucunshuliang"),
        button("BitBtn_KU_CUN_XIA_XIAN", QStringLiteral("8.导入库存下限"), QStringLiteral("库存下限"),
               "kucunxiaxian", false),
        button("BitBtn_TI_CHENG", QStringLiteral("9.导入提成"), QStringLiteral("提成"), "ticheng", false),
        button("BitBtn_JI_FEN", QStringLiteral("10.导入积分比"), QStringLiteral("积分"), "jifen", false),
        button("BitBtn_GONG_YING_SHANG", QStringLiteral("11.导入供应商"), QStringLiteral("供应商"),
               "gongyingshang"),
        button("BitBtn_DAN_WEI", QStringLiteral("12.导入单位/颜色"), QStringLiteral("单位"), "danwei"),
        button("BitBtn_GUI_GE", QStringLiteral("13.导入规格/尺码"), QStringLiteral("规格"), "guige"),
        button("BitBtn_LEI_BIE", QStringLiteral("14.导入类别"), QStringLiteral("类别"), "leibie"),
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

Tform_import_item::Tform_import_item(AppContext& context, QWidget* parent)
    : BatchImportWindow(context, Spec(), parent) {}

QString Tform_import_item::importRows() {
    Database& db = context().db();
    return ItemImport::Import_Rows(db, table(), skipExisting(), db.Server_Now()).message;
}
