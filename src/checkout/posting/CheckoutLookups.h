#pragma once

#include "core/base/Money.h"

#include <QString>

#include <optional>

class Database;

// What the payment window looks up while the cashier works in it.
namespace CheckoutLookups {

// A gift card found by its number (exact match, any status).
struct GiftCard {
    qint64 id = 0;
    Money balance;  // JIN_E
};
// Nothing unless exactly one card has the number.
std::optional<GiftCard> Find_Gift_Card(const Database& db, const QString& number);

// The phone and address of a debtor's earlier debt, when the debtor (name compared without
// letter case) has exactly one earlier debt row.
struct EarlierDebt {
    QString phone;
    QString address;
};
std::optional<EarlierDebt> Earlier_Debt(const Database& db, const QString& name);

// The shop names of the pick list (SHU_XING_BIAO.GONG_SI_MING_CHENG), one per line.
QString Shop_Name_List(const Database& db);

// Adds the shop name and the till number to their pick lists when they are missing (a blank
// name or till adds nothing). Runs as one step, again when another till rewrote the row at
// the same moment.
void Register_Shop_And_Till(Database& db, const QString& shopName, const QString& tillId);

}  // namespace CheckoutLookups
