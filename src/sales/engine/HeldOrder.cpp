#include "sales/engine/HeldOrder.h"

#include "core/base/CsvExchange.h"
#include "core/base/StationFile.h"
#include "core/base/StationPaths.h"
#include "sales/engine/SaleLineDataset.h"

#include <QDir>
#include <QFileInfo>

QString Default_Held_Order_Name(const QDateTime& now) {
    return now.toString(QStringLiteral("yyyyMMdd_hhmmss"));
}

QString Held_Order_Name_Problem(const QString& name) {
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    if (name.contains(QStringLiteral("..")) || name.startsWith(u'.'))
        return HeldOrders::Name_Refused;
    for (const QChar c : name) {
        if (c.unicode() < 32 || c.unicode() == 127 || refused.contains(c))
            return HeldOrders::Name_Refused;
    }
    // A file name holds at most 255 bytes: the name, the extension and the ".XXXXXX" of the
    // temporary file the whole-file writer writes first.
    if ((name + HeldOrders::Extension).toUtf8().size() + 7 > 255)
        return HeldOrders::Name_Too_Long;
    return QString();
}

QString Held_Order_Path(const StationPaths& paths, const QString& name) {
    const QDir folder(paths.path(HeldOrders::Folder));
    const QString file = name + HeldOrders::Extension;
    if (!folder.exists(file)) {
        for (const QString& existing : folder.entryList(QDir::Files | QDir::Hidden)) {
            if (existing.compare(file, Qt::CaseInsensitive) == 0)
                return folder.filePath(existing);
        }
    }
    return folder.filePath(file);
}

QString Write_Held_Order(const QString& path, const QVector<SaleLine>& lines) {
    return Save_Dataset_CSV(SaleLineDataset(lines, SaleLineDataset::Columns::WithOrigin), path, 1, false);
}

int Held_Price_Type(const QVector<SaleLine>& lines) {
    return lines.isEmpty() ? 0 : lines.last().JIA_GE_LEI_XING;
}

HeldOrder Read_Held_Order(const QString& path) {
    HeldOrder order;
    if (const QString tooLarge = Station_File_Size_Problem(path, Station_Files::Held_Order);
        !tooLarge.isEmpty()) {
        order.message = QStringLiteral("文件“%1”：").arg(QFileInfo(path).fileName()) + tooLarge +
                        QStringLiteral("，没有读取。");
        return order;
    }
    SaleLineDataset data(SaleLineDataset::Columns::WithOrigin);
    order.message = Load_Dataset_CSV(data, path, {}, false).message;
    if (order.ok())
        order.lines = data.lines();
    return order;
}
