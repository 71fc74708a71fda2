/*
 * Reads and writes a station's settings: small INI files, a key text, and the shop name and look
 * columns in the database. Each call goes to its file or table again; no value is kept here
 * between calls. The database settings sit in tables used as a single row, inserted when the table
 * is empty and otherwise updated.
 */
#include "sales/engine/SalesStation.h"

#include "core/base/IniFile.h"
#include "core/base/LegacyCodec.h"
#include "core/base/StationFile.h"

#include <QFile>
#include <QStringDecoder>

QString SalesStation::file(const char* relative) const {
    return m_paths.path(QString::fromLatin1(relative));
}

QString SalesStation::tillId() const {
    return IniFile(file("Privates\\cashier_id.ini"))
        .readString(QStringLiteral("Cashier"), QStringLiteral("ID"));
}

void SalesStation::setTillId(const QString& id) {
    IniFile(file("Privates\\cashier_id.ini"))
        .writeString(QStringLiteral("Cashier"), QStringLiteral("ID"), id);
}

bool SalesStation::keyListShown() const {
    return IniFile(file("Privates\\showkeylist.ini"))
        .readBool(QStringLiteral("set"), QStringLiteral("show"), true);
}

int SalesStation::keyListWidth(int defaultWidth) const {
    return IniFile(file("Privates\\showkeylist.ini"))
        .readInteger(QStringLiteral("set"), QStringLiteral("width"), defaultWidth);
}

void SalesStation::storeKeyList(bool shown, int width) {
    IniFile ini(file("Privates\\showkeylist.ini"));
    ini.writeBool(QStringLiteral("set"), QStringLiteral("show"), shown);
    ini.writeInteger(QStringLiteral("set"), QStringLiteral("width"), width);
}

std::optional<QString> SalesStation::keyText() const {
    const StationFileRead f = Read_Station_File(file("key.txt"), Station_Files::Settings);
    if (!f.ok())
        return std::nullopt;
    // A file the shop edits itself: UTF-8 when it is valid UTF-8, else the legacy code page.
    const QByteArray& bytes = f.bytes;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder works lazily: the conversion runs when its result becomes a QString, so
    // hasError() tells something only after this line.
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? LegacyCodec().decode(bytes) : text;
}

int SalesStation::repriceTaxMode(int shopTaxMode) const {
    const QString path = file("settings\\tax.ini");
    // A missing file means the shop's mode, but a file without the key means 0: with shop mode 2,
    // no file gives 2 and a file without Mode gives 0.
    if (!QFile::exists(path))
        return shopTaxMode;
    return IniFile(path).readInteger(QStringLiteral("Tax"), QStringLiteral("Mode"), 0);
}

bool SalesStation::titleShown() const {
    return IniFile(file("Privates\\panelshow.ini"))
        .readBool(QStringLiteral("set"), QStringLiteral("Panel_Company_Name"), true);
}

void SalesStation::setTitleShown(bool shown) {
    IniFile(file("Privates\\panelshow.ini"))
        .writeBool(QStringLiteral("set"), QStringLiteral("Panel_Company_Name"), shown);
}

void SalesStation::storeShopName(const QString& name) {
    if (!m_db.Database_Is_Local()) {
        IniFile(file("settings\\company.ini"))
            .writeString(QStringLiteral("Company"), QStringLiteral("Name"), name);
        return;
    }
    // The count decides between the two statements, as an UPDATE on an empty table would change
    // nothing; it names no row, so it sets the name on whatever the table holds.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM GONG_SI_XIN_XI_BIAO")).toInt() == 0)
        m_db.exec(QStringLiteral("INSERT INTO GONG_SI_XIN_XI_BIAO (MING_CHENG) VALUES (?)"), {name});
    else
        m_db.exec(QStringLiteral("UPDATE GONG_SI_XIN_XI_BIAO SET MING_CHENG=?"), {name});
}

QVariantMap SalesStation::look(const QString& table) const {
    // An empty table gives an empty map. The table name becomes part of the statement text, so it
    // must be the name of an existing table.
    return m_db.rowMaps(QStringLiteral("SELECT * FROM ") + table, {}, 1).value(0);
}

void SalesStation::storeLook(const QString& table, const QVariantMap& columns) {
    // Without columns neither statement below would be valid SQL.
    if (columns.isEmpty())
        return;
    // Column names come from the window's own list, never from input.
    QStringList names = columns.keys();
    // Values follow the order of `names`, to match the placeholders one by one; they are looked up
    // before the names gain their "=?" below.
    QVariantList values;
    for (const QString& n : names)
        values << columns.value(n);
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt() == 0) {
        m_db.exec(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
            values);
        return;
    }
    for (QString& n : names)
        n += QStringLiteral("=?");
    m_db.exec(QStringLiteral("UPDATE %1 SET %2").arg(table, names.join(u',')), values);
}
