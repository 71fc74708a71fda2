#pragma once

#include <QString>

// The product's identity and the fixed texts shared by the main window, the login window,
// the about box and the list windows.
namespace ProductTexts {
inline const QString Product_Name = QStringLiteral("易收银");
inline const QString Hint_Caption = QStringLiteral("信息提示：");
inline const QString Support_Contact = QStringLiteral("400-800-1234");
inline const QString Vendor_Email = QStringLiteral("support@yishouyin.example");
inline const QString Version_Text = QStringLiteral("10.8");
inline const QString Vendor_Web_Site = QStringLiteral("https://www.yishouyin.example");
inline const QString Add_Entry_Text = QStringLiteral("[ 添加 ]");
inline const QString Bottom_Slogan = QStringLiteral("易收银 —— 快捷便利的零售收银软件");

// The status-bar text of the list windows at rest.
inline QString Default_Hint_Text() {
    return Product_Name +
           QStringLiteral("，快捷便利的零售店、批发店、便利店、专卖店、超市、商场、购物中心收银软件。") +
           Vendor_Web_Site + QStringLiteral(" ，客服QQ：") + Support_Contact + QStringLiteral(" 。");
}
}  // namespace ProductTexts
