#pragma once

#include "core/base/Money.h"

#include <QString>

// The station settings that the loader fills from the settings tables and the station's own
// files (company data, tax mode, receipt texts, till options, barcode scale, discount limit,
// printer, cash drawer, customer display). Every window reads them; the values here are the
// start values.
struct StationSettings {
    QString Cashier_Id;

    QString Company_Name;
    QString Company_Address;
    QString Company_Phone;

    int Tax_Mode = 0;

    QString Receipt_Template;
    QString Receipt_Title;
    QString Receipt_Message;

    int Discount_Rounding_Mode = 0;
    bool Allow_Negative_Stock = true;
    bool Allow_Below_Cost = false;
    bool Cash_Equals_Payable = false;
    bool Smart_Hints = true;
    bool Accumulate_Quantity = true;
    bool Allow_Change_Sale_Date = true;
    bool Allow_Member_Overdraft = false;
    int Discount_Type = 0;
    // The rate that gives no discount: 0 where the rate is taken off, 100 where it is the
    // share paid (Discount_Type 1).
    Money Neutral_Discount_Rate() const { return Money::fromUnits(Discount_Type == 1 ? 100 : 0); }
    double Points_Ratio = 1;
    bool Use_Sales_Price_And_Discount = true;
    bool Use_Member_Price = false;
    bool Print_Receipt_On_Checkout = false;
    bool Open_Drawer_On_Checkout = false;
    bool Keep_Sales_List = false;

    bool Scale_Enabled = false;
    bool Scale_Money_Code_Mode = true;
    bool Scale_Weight_Code_Mode = false;
    QString Scale_Identification_Code = QStringLiteral("88");
    int Scale_Barcode_Digits = 5;
    int Scale_Money_Weight_Digits = 5;
    int Scale_Integer_Digits = 3;
    int Scale_Decimal_Digits = 2;
    int Scale_Random_Code_Digits = 1;

    Money User_Discount_Limit = Money::fromUnits(100);

    bool Printer_Enabled = false;
    bool Print_By_Driver = true;
    QString Printer_Name;
    bool Printer_Raw_Mode = false;
    bool Print_By_Port = false;
    QString Printer_Port = QStringLiteral("LPT1");

    bool Drawer_Enabled = false;
    bool Drawer_By_Driver = true;
    QString Drawer_Printer_Name;
    QString Drawer_Command[5] = {QStringLiteral("27"), QStringLiteral("112"), QStringLiteral("0"),
                                 QStringLiteral("60"), QStringLiteral("255")};
    bool Drawer_By_Port = false;
    QString Drawer_Port = QStringLiteral("LPT1");
    QString Drawer_Port_Command[5] = {QStringLiteral("27"), QStringLiteral("112"), QStringLiteral("0"),
                                      QStringLiteral("60"), QStringLiteral("255")};
    bool Drawer_By_Card = false;
    QString Drawer_Card_File;

    bool Display_Enabled = false;
    QString Display_Port = QStringLiteral("COM1");
    QString Display_Bit_Rate = QStringLiteral("2400");
};
