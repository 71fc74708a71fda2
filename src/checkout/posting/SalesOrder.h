#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The sales order (销售单) of a sale, printed through reports\sales.lrf: the texts of the
// template's named memos.
struct SalesOrderValues {
    QString companyName;        // Company_Name
    QString companyAddress;     // Company_Address
    QString companyPhone;       // Company_Phone
    QString receiptMessage;     // Receipt_Message: the receipt footer
    qint64 documentNumber = 0;  // the sale's receipt number
    QString saleDate;           // the sales date box as shown
    QString cashier;            // the cashier box
    QString total;              // the total box as shown ("1234.50")
    QString cardBox;            // the card box as typed
    // The name of the member looked up at the till; none when no member is looked up.
    std::optional<QString> memberName;
};

// The memo names and texts, in the order they are set; the three value memos take
// Sales_Order_Value_Format.
QList<QPair<QString, QString>> Sales_Order_Memos(const SalesOrderValues& v);
inline const QStringList Sales_Order_Value_Memos = {QStringLiteral("Memo_SHOU_JIA_VALUE"),
                                                    QStringLiteral("Memo_SHU_LIANG_VALUE"),
                                                    QStringLiteral("Memo_JIN_E_VALUE")};
inline const QString Sales_Order_Value_Format = QStringLiteral("0.00");
