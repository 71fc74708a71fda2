#pragma once

#include "checkout/posting/CheckoutSale.h"
#include "pos_devices/receipt/ReceiptData.h"

#include <QString>

class StationPaths;
struct StationSettings;

// The receipt of a stored sale and the station's last-receipt files.
namespace CheckoutReceipt {

// The receipt values of a sale: the sales window's boxes and lines, the payment window's
// amounts and the receipt number the rows were stored under.
ReceiptData Receipt_Data(const CheckoutSale& sale, const CheckoutPayment& payment, qint64 receiptNumber);

// Writes the receipt files of a stored sale (items list and receipt values) and returns the
// formatted receipt; empty with `error` set when a file cannot be written.
QString Write_Sale_Receipt(const ReceiptData& data, const StationPaths& paths,
                           const StationSettings& settings, QString* error);

// Keeps the receipt as the station's last receipt (receipts\last_receipt.txt) and, for a sale,
// its number (receipts\last_receipt_id.ini); then the receipt note, which belongs to one
// checkout, is cleared. False with `error` set when a file cannot be written.
bool Keep_Last_Receipt(const StationPaths& paths, const QString& text, std::optional<qint64> receiptNumber,
                       QString* error);

// The receipt note typed in the payment window (receipts\receipt_text.ini [Text] ReceiptNote).
bool Write_Receipt_Note(const StationPaths& paths, const QString& note);

}  // namespace CheckoutReceipt
