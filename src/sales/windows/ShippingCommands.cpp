/*
 * Edits, deletes and prints the delivery data of the open sale. The data lives in two places, the
 * ini file and the summary label on the form: editing depends on the label, printing on the file,
 * and deleting clears both in that order. Tform_sales also calls the delete command directly when
 * it starts a new sale.
 */
#include "sales/windows/ShippingCommands.h"

#include "core/app/AppContext.h"
#include "core/base/IniFile.h"
#include "core/report/Report.h"
#include "sales/windows/Tform_sales.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

// The form is the QObject parent and also owns this object through a smart pointer. Deleting it by
// that pointer takes it off the parent's child list, so it is not deleted twice.
ShippingCommands::ShippingCommands(Tform_sales& form) : QObject(&form), f(form) {
    connect(f.menuItem(QStringLiteral("MenuItem_Edit_Shipping_Information")), &QAction::triggered, this,
            &ShippingCommands::MenuItem_Edit_Shipping_InformationClick);
    connect(f.menuItem(QStringLiteral("MenuItem_Delete_Shipping_Information")), &QAction::triggered, this,
            &ShippingCommands::MenuItem_Delete_Shipping_InformationClick);
    connect(f.menuItem(QStringLiteral("MenuItem_Print_Shipping_Information")), &QAction::triggered, this,
            &ShippingCommands::MenuItem_Print_Shipping_InformationClick);
    // PopupMenu_ShippingPopup: printing needs the file.
    connect(f.PopupMenu_Shipping, &QMenu::aboutToShow, this, [this] {
        // Checked at each opening of the menu, since the file can come and go while the window is
        // open.
        f.menuItem(QStringLiteral("MenuItem_Print_Shipping_Information"))
            ->setEnabled(QFile::exists(shippingFile()));
    });
    // The menu button opens the menu at its lower left corner.
    connect(f.BitBtn_Shipping_PopupMenu, &QPushButton::clicked, this, [this] {
        QPushButton* b = f.BitBtn_Shipping_PopupMenu;
        f.PopupMenu_Shipping->popup(b->mapToGlobal(QPoint(0, b->height())));
    });
}

QString ShippingCommands::shippingFile() const {
    return f.context().paths().path(QStringLiteral("receipts\\shipping_information.ini"));
}

void ShippingCommands::MenuItem_Edit_Shipping_InformationClick() {
    if (f.Label_Shipping_Information->text().trimmed().isEmpty())
        return;
    // The callback runs before the dialog is shown, so its title and fields are filled when the
    // cashier first sees it.
    f.openSaleDialog(QStringLiteral("form_shipping_information"), [](QWidget* dialog) {
        dialog->setWindowTitle(QStringLiteral("送货信息"));
        if (auto* shipping = qobject_cast<ShippingDialog*>(dialog))
            shipping->startFromFile();
    });
}

void ShippingCommands::MenuItem_Delete_Shipping_InformationClick() {
    const QString file = shippingFile();
    // A missing file counts as deleted, which is the usual case when a sale without delivery data
    // is cleared. If removal fails, the method stops before the summary is emptied, so the label
    // goes on showing that data is recorded.
    if (QFile::exists(file) && !QFile::remove(file)) {
        f.context().prompts().message(QStringLiteral("送货信息没有删除：文件") + file +
                                      QStringLiteral("无法删除。"));
        return;
    }
    f.setShippingSummary(QString());
    f.Edit_Barcode->setFocus();
}

bool ShippingCommands::prepareDeliveryNote(Report& report) {
    const QString file = shippingFile();
    // The file is tested first, so a missing file returns false without loading the template or
    // showing a message.
    if (!QFile::exists(file) ||
        !report.load(f.context().paths(), QStringLiteral("shipping.lrf"), f.context().prompts()))
        return false;
    const IniFile ini(file);
    // Captures the ini by reference; it is called only while the table below is being built.
    const auto key = [&ini](const char* name) {
        return ini.readString(QStringLiteral("Shipping"), QString::fromLatin1(name));
    };
    // Captions and values are paired with the memo names of the template. The bracketed parts of
    // the print date are passed on as plain text for the report to deal with.
    const std::pair<const char*, QString> memos[] = {
        {"Memo_Title", QStringLiteral("送货单")},
        {"Memo_Consignee", QStringLiteral("收货人：")},
        {"Memo_Address", QStringLiteral("地址：")},
        {"Memo_Country", QStringLiteral("国家：")},
        {"Memo_State", QStringLiteral("省份：")},
        {"Memo_City", QStringLiteral("城市：")},
        {"Memo_Zip", QStringLiteral("邮编：")},
        {"Memo_Phone", QStringLiteral("电话：")},
        {"Memo_Email", QStringLiteral("邮箱：")},
        {"Memo_IM", QStringLiteral("QQ号：")},
        {"Memo_Send_Company", QStringLiteral("运送公司：")},
        {"Memo_Send_Po", QStringLiteral("运送单号：")},
        {"Memo_Send_Date", QStringLiteral("运送日期：")},
        {"Memo_Send_Amount", QStringLiteral("运    费：")},
        {"Memo_Consignee_Value", key("Name")},
        {"Memo_Address_Value", key("Address")},
        {"Memo_Country_Value", key("Country")},
        {"Memo_State_Value", key("State")},
        {"Memo_City_Value", key("City")},
        {"Memo_Zip_Value", key("Zip")},
        {"Memo_Phone_Value", key("Phone")},
        {"Memo_Email_Value", key("Email")},
        {"Memo_IM_Value", key("IM")},
        {"Memo_Send_Company_Value", key("SendCompany")},
        {"Memo_Send_Po_Value", key("SendPo")},
        {"Memo_Send_Date_Value", key("SendDate")},
        {"Memo_Send_Amount_Value", key("SendAmount")},
        {"Memo_Print_Date", QStringLiteral("打印时间: [Date] [Time]")},
    };
    for (const auto& [name, text] : memos)
        report.setMemo(QString::fromLatin1(name), text);
    return true;
}

void ShippingCommands::MenuItem_Print_Shipping_InformationClick() {
    Report report;
    if (prepareDeliveryNote(report))
        report.preview(&f);
}
