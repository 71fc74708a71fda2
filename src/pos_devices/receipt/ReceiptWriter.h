#pragma once

#include "pos_devices/receipt/ReceiptData.h"
#include "pos_devices/receipt/ReceiptFormatter.h"

#include <QString>

// Writes the sale being paid into the receipt files (items_list.txt whole, the keys of
// receipt_text.ini section Text) and returns the receipt formatted with the station's
// template, title and footer. A member recharge writes nothing and returns empty text.
// When a file cannot be written the result is empty and `error` says which file, so no
// receipt is printed from the values of an earlier sale.
QString Write_Receipt_Files(const ReceiptData& data, const ReceiptStation& station, QString* error = nullptr);
