#pragma once

#include "core/base/StationPaths.h"
#include "core/base/StationSettings.h"

#include <QDate>
#include <QString>

// What the receipt engine reads of the station besides the receipt files.
struct ReceiptStation {
    const StationPaths& paths;
    // Company_Name for the title; the writer also takes the template, title and footer.
    const StationSettings& settings;
    // The station's date for the weekday placeholders (not the sale's date).
    QDate today = QDate::currentDate();
};

// Fills a receipt template from the receipt files of the station (receipt_text.ini,
// shipping_information.ini, items_list.txt): removes the lines of empty values, replaces
// the receipt-wide placeholders in their fixed order and repeats the item block per sold
// line. Returns the receipt text, every line ended by CR LF; empty for a blank template.
QString Build_Receipt_Text(const QString& receiptTemplate, const QString& title, const QString& footer,
                           const ReceiptStation& station);

// The long weekday name of a date in the station's Chinese locale (星期三).
QString Receipt_Weekday_Name(const QDate& date);
