#pragma once

#include "core/base/Money.h"
#include "core/db/Database.h"

#include <QString>
#include <QVariant>

// One column of an item by its id, and existence tests for a barcode and a card number.
// The item look-ups give 0 when the connection is closed, no single row matches or the
// column is NULL; a database error reaches the caller.
namespace Lookups {

Money Item_Retail_Price(const Database& db, const QVariant& itemId);
Money Item_Commission(const Database& db, const QVariant& itemId);
Money Item_Points(const Database& db, const QVariant& itemId);

// Letter case ignored, any state of the row; a blank text is never found.
bool Barcode_Exists(const Database& db, const QString& barcode);
bool Member_Card_Exists(const Database& db, const QString& cardNumber);

}  // namespace Lookups
