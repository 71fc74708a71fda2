#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

class Database;

// The delivery data of the open sale, as the station's shipping file holds them
// (receipts/shipping_information.ini, section Shipping). Texts are kept as typed.
struct ShippingInfo {
    QString Name, Address, Country, State, City, Zip, Phone, Email, IM;
    QString SendCompany, SendPo;  // carrier and tracking number
    QDate SendDate;
    QString SendAmount;  // the charge as typed

    // Reads the file's section; missing keys give empty texts and an invalid date.
    static ShippingInfo read(const QString& path);
    // Writes the section's keys in their order into the file (other sections and keys stay),
    // the whole file at once; the folder is made when missing. False when it cannot be written
    // (`error` says why).
    bool write(const QString& path, QString* error = nullptr) const;
    // The sales window's summary: name, address, "country province city", zip, then carrier,
    // date and tracking number with their captions; the parts separated by LF CR.
    QString summary() const;
};

// The address columns of the member at the sale: address, country, province, city, zip, phone,
// e-mail and instant-messenger number, trimmed; nothing else of the member. Throws DbError.
void Update_Member_Address(Database& db, qint64 memberId, const ShippingInfo& info);

// The same columns of a member row taken into the shipping data (name too).
ShippingInfo Shipping_From_Member(const QVariantMap& member);
