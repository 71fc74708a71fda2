/*
 * Moves the delivery data of a sale between the station's ini file, the member table and the
 * summary text. Reading and writing use the same section and key names, so a key renamed on one
 * side must be renamed on the other. The member functions map the address columns in both
 * directions, but the name is only taken from the member and not written back.
 */
#include "checkout/dialogs/logic/ShippingInfo.h"

#include "core/base/Formats.h"
#include "core/base/IniFile.h"
#include "core/db/Database.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("Shipping");

}  // namespace

ShippingInfo ShippingInfo::read(const QString& path) {
    const IniFile ini(path);
    const auto text = [&ini](const char* key) { return ini.readString(Section, QString::fromLatin1(key)); };
    ShippingInfo s;
    s.Name = text("Name");
    s.Address = text("Address");
    s.Country = text("Country");
    s.State = text("State");
    s.City = text("City");
    s.Zip = text("Zip");
    s.Phone = text("Phone");
    s.Email = text("Email");
    s.IM = text("IM");
    s.SendCompany = text("SendCompany");
    s.SendPo = text("SendPo");
    // An empty or unreadable text gives an invalid date, which write() stores as an empty text
    // again.
    s.SendDate = QDate::fromString(text("SendDate").trimmed(), Formats::Short_Date);
    s.SendAmount = text("SendAmount");
    return s;
}

bool ShippingInfo::write(const QString& path, QString* error) const {
    // The result is not looked at here; a folder that could not be made shows up when save()
    // fails.
    QDir().mkpath(QFileInfo(path).absolutePath());
    IniFile ini(path);
    // Set before the first writeString, so the keys gather in memory and reach the disk together
    // in save().
    ini.setCacheUpdates(true);
    const std::pair<const char*, QString> keys[] = {
        {"Name", Name},
        {"Address", Address},
        {"Country", Country},
        {"State", State},
        {"City", City},
        {"Zip", Zip},
        {"Phone", Phone},
        {"Email", Email},
        {"IM", IM},
        {"SendCompany", SendCompany},
        {"SendPo", SendPo},
        {"SendDate", SendDate.toString(Formats::Short_Date)},
        {"SendAmount", SendAmount},
    };
    for (const auto& [key, value] : keys)
        ini.writeString(Section, QString::fromLatin1(key), value);
    if (ini.save())
        return true;
    if (error)
        *error = ini.errorString();
    return false;
}

QString ShippingInfo::summary() const {
    // The two empty parts leave a gap between address and carrier. Blank fields keep their place
    // too, so the summary has nine parts whatever is filled in.
    const QStringList lines{Name,
                            Address,
                            Country + u' ' + State + u' ' + City,
                            Zip,
                            QString(),
                            QString(),
                            QStringLiteral("运送公司：") + SendCompany,
                            QStringLiteral("运送日期：") + SendDate.toString(Formats::Short_Date),
                            QStringLiteral("运送单号：") + SendPo};
    // LF CR between the parts, in that order, as the summary has always been written.
    return lines.join(QStringLiteral("\n\r"));
}

void Update_Member_Address(Database& db, qint64 memberId, const ShippingInfo& s) {
    // The values follow the order of the marks, with the id last. Blank texts are written as well
    // and clear what the member had.
    db.exec(
        QStringLiteral("UPDATE HUI_YUAN_BIAO SET DI_ZHI=?, GUO_JIA=?, SHENG_FEN=?, CHENG_SHI=?, YOU_BIAN=?, "
                       "DIAN_HUA=?, YOU_XIANG=?, IM_HAO=? WHERE ID=?"),
        {s.Address.trimmed(), s.Country.trimmed(), s.State.trimmed(), s.City.trimmed(), s.Zip.trimmed(),
         s.Phone.trimmed(), s.Email.trimmed(), s.IM.trimmed(), memberId});
}

ShippingInfo Shipping_From_Member(const QVariantMap& m) {
    // A column missing from the row gives an empty text; the carrier, date, tracking number and
    // charge stay at their defaults.
    const auto text = [&m](const char* column) { return m.value(QString::fromLatin1(column)).toString(); };
    ShippingInfo s;
    s.Name = text("XING_MING");
    s.Address = text("DI_ZHI");
    s.Country = text("GUO_JIA");
    s.State = text("SHENG_FEN");
    s.City = text("CHENG_SHI");
    s.Zip = text("YOU_BIAN");
    s.Phone = text("DIAN_HUA");
    s.Email = text("YOU_XIANG");
    s.IM = text("IM_HAO");
    return s;
}
