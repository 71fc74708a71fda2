#pragma once

#include <QObject>

class Report;
class Tform_sales;

// The delivery data of the open sale in the sales window: the shipping menu (编辑, 删除, 打印)
// of the shipping group and of its menu button, over the station's shipping file
// (receipts/shipping_information.ini) and the summary shown in the group.
class ShippingCommands : public QObject {
    Q_OBJECT
public:
    explicit ShippingCommands(Tform_sales& form);

    // The shipping dialog on the delivery data recorded, while a summary is shown.
    void MenuItem_Edit_Shipping_InformationClick();
    // The delivery data removed without a question: file and summary; the charge stays.
    void MenuItem_Delete_Shipping_InformationClick();
    // The delivery note (reports/shipping.lrf) in the preview, while the file exists.
    void MenuItem_Print_Shipping_InformationClick();
    // The delivery note filled from the shipping file; false when there is no file or no
    // template (the cashier was told).
    bool prepareDeliveryNote(Report& report);

private:
    QString shippingFile() const;

    Tform_sales& f;
};
