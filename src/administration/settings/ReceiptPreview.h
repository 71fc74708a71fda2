#pragma once

#include "core/base/StationPaths.h"
#include "core/base/StationSettings.h"

#include <QDateTime>
#include <QString>

// The receipt page's preview: the template, title and footer filled with a fixed sample sale.
namespace ReceiptPreview {

// Writes the sample sale into the receipt files under `folder` (receipts/receipt_text.ini,
// shipping_information.ini, items_list.txt), in the form a real sale writes them. False when
// a file cannot be written.
bool Write_Receipt_Sample(const StationPaths& folder, const QDateTime& now);

// The filled preview text, built from a scratch folder inside the station folder that is
// removed afterwards, so no sample value reaches the station's own receipt files. Empty with
// `error` set when the scratch folder cannot be written.
QString Receipt_Preview_Text(const QString& receiptTemplate, const QString& title, const QString& footer,
                             const StationPaths& station, const StationSettings& settings,
                             const QDateTime& now, QString* error = nullptr);

}  // namespace ReceiptPreview
