/*
 * Keeps the receipt folder's file names in one place, writes three of its files and shapes the
 * item lines and money texts. Item lines are built by Receipt_Item_Line and stored by
 * writeItemsList; the formatter finds them again through itemsPath. The transfer files are removed
 * together, while the last receipt and its number stay.
 */
#include "pos_devices/receipt/ReceiptFiles.h"

#include "core/base/IniFile.h"
#include "core/base/TextHelpers.h"
#include "core/base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// A text field of an item line: nothing in it may end the field or the line.
QString itemField(QString text) {
    text.replace(u'!', QChar(0xFF01));
    // Each character turns into one blank, so a CR LF inside a note leaves two.
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

}  // namespace

QString Receipt_Money_Text(Money value) {
    return Pad_Left(value.toString(2), Receipt_Column_Width);
}

Money Receipt_Printed_Discount(Money subtotal, Money tax, Money shipping, Money total) {
    return subtotal.rounded(2) + tax.rounded(2) + shipping.rounded(2) - total.rounded(2);
}

QString Receipt_Item_Line(const ReceiptLine& line, int lineNumber) {
    // The line number at the end is right-aligned to two places: 3 becomes " 3" and 12 stays "12".
    const QStringList fields = {
        itemField(line.PIN_MING),
        Receipt_Money_Text(line.SHOU_JIA),
        Receipt_Money_Text(line.SHU_LIANG),
        Receipt_Money_Text(line.SHI_SHOU_JIN_E),
        Receipt_Money_Text(line.YUAN_JIA),
        Float_To_Text(line.ZHE_KOU_LV),
        Receipt_Money_Text(line.ZHE_KOU_JIN_E),
        itemField(line.DAN_WEI),
        itemField(line.GUI_GE),
        itemField(line.BEI_ZHU),
        itemField(line.TIAO_MA),
        Pad_Left(QString::number(lineNumber).rightJustified(2, u' '), Receipt_Column_Width),
    };
    return fields.join(u'!');
}

ReceiptFiles::ReceiptFiles(const StationPaths& paths) : m_paths(paths) {}

QString ReceiptFiles::textPath() const {
    return m_paths.path(QStringLiteral("receipts\\receipt_text.ini"));
}

QString ReceiptFiles::shippingPath() const {
    return m_paths.path(QStringLiteral("receipts\\shipping_information.ini"));
}

QString ReceiptFiles::itemsPath() const {
    return m_paths.path(QStringLiteral("receipts\\items_list.txt"));
}

QString ReceiptFiles::lastReceiptPath() const {
    return m_paths.path(QStringLiteral("receipts\\last_receipt.txt"));
}

QString ReceiptFiles::lastReceiptIdPath() const {
    return m_paths.path(QStringLiteral("receipts\\last_receipt_id.ini"));
}

bool ReceiptFiles::writeItemsList(const QStringList& itemLines) const {
    QString text;
    for (const QString& line : itemLines)
        text += line + CrLf;
    return writeWhole(itemsPath(), text);
}

bool ReceiptFiles::writeLastReceipt(const QString& text) const {
    return writeWhole(lastReceiptPath(), text + CrLf);
}

bool ReceiptFiles::writeLastReceiptId(qint64 receiptNumber) const {
    IniFile ini(lastReceiptIdPath());
    ini.setCacheUpdates(true);
    ini.writeString(QStringLiteral("receipt"), QStringLiteral("id"), QString::number(receiptNumber));
    return ini.save();
}

void ReceiptFiles::removeTransferFiles() const {
    // Removing a file that is not there returns false; the results are ignored, so a missing file
    // does not stop the others from being removed.
    QFile::remove(itemsPath());
    QFile::remove(shippingPath());
    QFile::remove(textPath());
}

bool ReceiptFiles::writeWhole(const QString& path, const QString& text) const {
    // mkpath also succeeds when the folder already exists, so this fails only if the folder cannot
    // be made.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return Write_Whole_File(path, text.toUtf8());
}
