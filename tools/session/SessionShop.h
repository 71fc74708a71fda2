#pragma once

#include "core/base/Money.h"

#include <QList>
#include <QString>

class Database;

// The shop a session sells in: a few items with plenty of stock and members with stored value,
// as the database holds them before the first sale.
struct ShopItem {
    QString barcode;
    QString name;
    Money retail;
    Money member;
    Money cost;
    Money stock;
};

struct ShopMember {
    QString card;
    QString name;
    Money balance;
    Money points;
};

struct SessionShop {
    QList<ShopItem> items;
    QList<ShopMember> members;
    // The members' discount: the till asks to apply it ("对当前会员应用 10 折扣？").
    static constexpr int Member_Discount = 10;

    static SessionShop standard();
    const ShopItem* item(const QString& barcode) const;
    const ShopMember* member(const QString& card) const;

    // Creates the database file with the schema and this shop's rows; false with the reason.
    bool createDatabase(const QString& file, QString* error) const;
};
