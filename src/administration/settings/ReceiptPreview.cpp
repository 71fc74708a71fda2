/*
 * Builds the text of a sample receipt, so that a template, title and footer can be seen without a
 * real sale. Receipt_Preview_Text makes a scratch folder under the station's temp folder, has
 * Write_Receipt_Sample fill it with made-up receipt files, and passes that folder to
 * Build_Receipt_Text together with the station's real settings. The station's own receipt files
 * are not written to. The scratch folder lasts until the function returns, so the text must be
 * finished by then.
 */
#include "administration/settings/ReceiptPreview.h"

#include "core/base/Formats.h"
#include "core/base/IniFile.h"
#include "core/logic/ProductTexts.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "pos_devices/receipt/ReceiptFormatter.h"

#include <QDir>
#include <QTemporaryDir>

namespace ReceiptPreview {

namespace {

using Pair = std::pair<const char16_t*, QString>;

QString u(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Writes all pairs into one section and reports the result of the single save at the end. The keys
// go into the file exactly as spelled in the tables below.
bool writeSection(const QString& path, const QString& section, const QList<Pair>& values) {
    IniFile ini(path);
    ini.setCacheUpdates(true);
    for (const auto& [key, value] : values)
        ini.writeString(section, QString::fromUtf16(key), value);
    return ini.save();
}

}  // namespace

// Writes the three sample files under the given folder. All three are attempted even when one
// fails, and the result is true when every one was written.
bool Write_Receipt_Sample(const StationPaths& folder, const QDateTime& now) {
    if (!folder.ensureFolder(QStringLiteral("receipts")))
        return false;
    const ReceiptFiles files(folder);
    // Formatted once, so the receipt and the shipping section carry the same day.
    const QString date = now.date().toString(Formats::Short_Date);
    // The amounts fit together: SubTotal 100.00 and Shipping 20.00 make the Total of 120.00, which
    // is also Payable and PayAmount, leaving Change at 0.00. Change one and the others need to
    // follow.
    const bool text = writeSection(files.textPath(), QStringLiteral("Text"),
                                   {{u"Numberic", u(u"001")},
                                    {u"Cashier", u(u"01")},
                                    {u"Date", date},
                                    {u"Time", now.time().toString(Formats::Long_Time)},
                                    {u"SubTotal", u(u"100.00")},
                                    {u"Tax1", u(u"3.00")},
                                    {u"Tax2", u(u"5.00")},
                                    {u"Tax3", u(u"7.00")},
                                    {u"Shipping", u(u"20.00")},
                                    {u"Total", u(u"120.00")},
                                    {u"TotalDiscount", u(u"0.00")},
                                    {u"TotalDiscountRate", u(u"100.00")},
                                    {u"Payable", u(u"120.00")},
                                    {u"Quantity", u(u"5.00")},
                                    {u"Cash", u(u"50.00")},
                                    {u"Credit Card", u(u"20.00")},
                                    {u"Debit Card", u(u"15.00")},
                                    {u"Gift Card", u(u"10.00")},
                                    {u"Check", u(u"10.00")},
                                    {u"Balance", u(u"50.00")},
                                    {u"Paypal", u(u"10.00")},
                                    {u"PayAmount", u(u"120.00")},
                                    {u"Change", u(u"0.00")},
                                    {u"Salesman", u(u"02")},
                                    {u"Member Card Id", u(u"1001")},
                                    {u"Member Name", u(u"张三")},
                                    {u"Current Points", u(u"100.00")},
                                    {u"Total Points", u(u"300.00")},
                                    {u"Card Balance", u(u"10.00")},
                                    {u"Available times", u(u"20.00")},
                                    {u"ReceiptNote", u(u"这是小票备注。")}});
    const bool shipping = writeSection(files.shippingPath(), QStringLiteral("Shipping"),
                                       {{u"Name", u(u"穗禾")},
                                        {u"Address", u(u"人民路100号")},
                                        {u"Address1", u(u"人民路100号")},
                                        {u"Country", u(u"中国")},
                                        {u"State", u(u"北京")},
                                        {u"City", u(u"北京")},
                                        {u"Zip", u(u"100000")},
                                        {u"Phone", u(u"010-12345678")},
                                        {u"Email", ProductTexts::Vendor_Email},
                                        {u"IM", ProductTexts::Vendor_Web_Site},
                                        {u"SendCompany", u(u"邮政EMS")},
                                        {u"SendPo", u(u"EC860153320")},
                                        {u"SendDate", date},
                                        {u"SendAmount", u(u"5.00")}});
    // Fields are parted by exclamation marks, and an empty field still keeps its place. The second
    // times the third gives the fourth: 2.00 by 10.00 is 20.00 in the first line. The fourth
    // fields, 20 + 30 + 25 + 5 + 20, add up to the SubTotal of 100.00 above.
    const bool items = files.writeItemsList({
        u(u"商品示例一! 2.00!10.00!20.00! 2.00!100.0!0.00!个! 100g!!1001!1"),
        u(u"商品示例二! 3.00!10.00!30.00! 3.00!100.0!0.00!包! 200g!!1002!2"),
        u(u"商品示例三! 5.00! 5.00!25.00! 5.00!100.0!0.00!条! 150g!!1003!3"),
        u(u"商品示例四! 5.00! 1.00! 5.00! 5.00!100.0!0.00!瓶!200ml!!1004!4"),
        u(u"商品示例五!10.00! 2.00!20.00!10.00!100.0!0.00!盒!500ml!!1005!5"),
    });
    return text && shipping && items;
}

QString Receipt_Preview_Text(const QString& receiptTemplate, const QString& title, const QString& footer,
                             const StationPaths& station, const StationSettings& settings,
                             const QDateTime& now, QString* error) {
    // A temporary directory is not created when its parent is missing, so the temp folder comes
    // first. If it cannot be made, the failure shows in the isValid test below.
    station.ensureFolder(QStringLiteral("temp"));
    // The XXXXXX is replaced by random characters, so previews do not share a folder. The folder
    // and its files are deleted when scratch goes out of scope.
    QTemporaryDir scratch(station.path(QStringLiteral("temp")) + QStringLiteral("/receipt-preview-XXXXXX"));
    const StationPaths sample(scratch.path());
    // Validity is tested first, so no sample is written when the scratch folder could not be made.
    if (!scratch.isValid() || !Write_Receipt_Sample(sample, now)) {
        // The caller may pass no error pointer; an empty text is then the sign of failure it gets.
        if (error)
            *error = QStringLiteral("无法写入小票预览的临时文件：") +
                     QDir::toNativeSeparators(station.path(QStringLiteral("temp")));
        return QString();
    }
    // The sample folder takes the place of the station's own, while the settings stay the real
    // ones. The returned string does not depend on the files, which are deleted on return.
    return Build_Receipt_Text(receiptTemplate, title, footer, ReceiptStation{sample, settings, now.date()});
}

}  // namespace ReceiptPreview
