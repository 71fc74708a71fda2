#pragma once

#include "core/base/UserPrompts.h"
#include "core/db/Database.h"
#include "pos_devices/receipt/ReceiptFormatter.h"
#include "pos_devices/stored/StoredReceipt.h"

#include <QString>

#include <functional>
#include <optional>

// Writes a stored receipt into the receipt files (after removing the earlier ones, so no
// value of another receipt survives) and returns it formatted with the station's template,
// title and footer. A title that is only a shop-name placeholder becomes the shop name stored
// with the sale. The receipt must have lines. When a file cannot be written the result is
// empty and `error` says which file.
QString Write_Stored_Receipt_Files(const StoredReceipt& receipt, StoredReceiptVariant variant,
                                   const ReceiptStation& station, QString* error = nullptr);

// Reads a stored receipt and writes its receipt files; nothing when the receipt has no lines.
// The daily detail's single receipt removes the earlier receipt files even then. Database
// errors throw DbError.
std::optional<QString> Build_Stored_Receipt(const Database& db, const ReceiptStation& station, qint32 number,
                                            StoredReceiptVariant variant, QString* error = nullptr);

// The daily detail's "打印小票": rebuilds the receipt of that number and hands it to `print`
// (one copy). Nothing for a blank number; "此小票号不存在." for a number without lines,
// including one too long to be a receipt number; a file that cannot be written is said and
// nothing printed.
void Print_Stored_Receipt(const Database& db, const ReceiptStation& station, const QString& number,
                          UserPrompts& prompts, const std::function<void(const QString& text)>& print);

inline const QString No_Such_Receipt_Text = QStringLiteral("此小票号不存在.");
