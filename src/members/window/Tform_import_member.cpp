/*
 * Sets up the batch import of members and writes the collected rows to the database. Spec
 * describes the window to the shared batch import frame: its texts, columns and one button per
 * member field. Once the rows stand in the frame's table, importRows hands them to MemberImport,
 * the same class that supplied the columns, so the layout of the table and the code that reads it
 * stay together.
 */
#include "members/window/Tform_import_member.h"

#include "core/app/AppContext.h"
#include "members/store/MemberImport.h"

BatchImportSpec Tform_import_member::Spec() {
    BatchImportSpec s;
    s.formName = QStringLiteral("form_import_member");
    s.caption = QStringLiteral("批量导入会员资料");
    s.tableWord = QStringLiteral("huiyuanbiao");
    s.columns = MemberImport::Import_Columns();
    using B = BatchImportSpec::Button;
    // Each entry ties a button name to its numbered caption, the word for the field and the
    // field's code, such as "kahao" for the card number.
    s.buttons = {
        B::Asking("BitBtn_KA_HAO", QStringLiteral("1.导入卡号"), QStringLiteral("卡号"), "kahao"),
        B::Asking("BitBtn_KA_HAO1", QStringLiteral("2.导入密码"), QStringLiteral("密码"), "mima", false),
        B::Asking("BitBtn_XING_MING", QStringLiteral("3.导入姓名"), QStringLiteral("姓名"), "xingming"),
        B::Asking("BitBtn_XING_BIE", QStringLiteral("4.导入性别"), QStringLiteral("性别"), "xingbie"),
        B::Asking("BitBtn_SHENG_RI", QStringLiteral("5.导入生日"), QStringLiteral("生日"), "shengri"),
        B::Asking("BitBtn_LEI_XING", QStringLiteral("6.导入类型"), QStringLiteral("类型"), "leixing"),
        B::Asking("BitBtn_ZHE_KOU_LV", QStringLiteral("7.导入折扣率"), QStringLiteral("折扣率"), "zhekoulv"),
        B::Asking("BitBtn_ZHE_KOU_LV1", QStringLiteral("8.导入积分比"), QStringLiteral("积分比"), "jifenbi",
                  false),
        B::Asking("BitBtn_JI_FEN", QStringLiteral("9.导入积分"), QStringLiteral("积分"), "jifen"),
        B::Asking("BitBtn_DIAN_HUA", QStringLiteral("10.导入电话"), QStringLiteral("电话"), "dianhua"),
        B::Asking("BitBtn_YOU_XIANG", QStringLiteral("11.导入邮箱"), QStringLiteral("邮箱"), "youxiang"),
        B::Asking("BitBtn_DI_ZHI", QStringLiteral("12.导入地址"), QStringLiteral("地址"), "dizhi"),
        B::Asking("BitBtn_KAI_KA_RI_QI", QStringLiteral("13.开卡日期"), QStringLiteral("开卡日期"),
                  "kaikariqi"),
    };
    s.keyFirstMessage = QStringLiteral("请先导入卡号。");
    s.emptyMessage = QStringLiteral("要导入的会员资料为空。");
    s.skipCaption = QStringLiteral("不导入已存在的卡号");
    s.failure = QStringLiteral("导入会员失败：");
    s.nothingImported = QStringLiteral("没有导入任何会员。");
    s.listWindow = QStringLiteral("form_members");
    s.listPage = QStringLiteral("TabSheet_HUI_YUAN_LIE_BIAO");
    return s;
}

// Spec is static because it runs before the base object exists; it must not use window state.
Tform_import_member::Tform_import_member(AppContext& context, QWidget* parent)
    : BatchImportWindow(context, Spec(), parent) {}

// The neutral discount rate and the server's time are read once per import and passed in. The
// frame gets back just the message of the result.
QString Tform_import_member::importRows() {
    Database& db = context().db();
    return MemberImport::Import_Rows(db, table(), skipExisting(),
                                     context().settings().Neutral_Discount_Rate(), db.Server_Now())
        .message;
}
