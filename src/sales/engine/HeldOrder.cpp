#include "sales/engine/HeldOrder.h"

#include "core/base/CsvExchange.h"
#include "core/base/StationFile.h"
#include "core/base/StationPaths.h"
#include "sales/engine/SaleLineDataset.h"
#include "sales/engine/SaleTotals.h"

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

namespace {

// The columns of a held order's file after the 50 fields: what a line carries beyond the
// record, then the sale's boxes, repeated on every line, then what later files added to a line.
enum Extra {
    Origin_Receipt,  // the receipt a returned line was read from; empty on other lines
    Origin_Line,     // the line of that receipt
    Own_Price,       // the line's own price while the order discount prices it; else empty
    Order_Price,     // the price the order discount gave it
    Sale_Price_Type,
    Sale_Salesman,
    Sale_Rate,
    Sale_Tax_Exempt,
    Sale_Receipt,     // the receipt number drawn for the sale; empty when none
    Sale_Member,      // the member's card; empty when the sale has none
    Sale_Token,       // the token of the sale's posting with that receipt number; empty when none
    Earned_Points,    // on a line read from a receipt: the points its receipt's line earned
    Earned_Quantity,  // for this quantity; both empty on other lines
    Extra_Count
};

const struct {
    const char* name;
    FieldKind kind;
} Extra_Fields[Extra_Count] = {
    {"YUAN_LIU_SHUI_HAO", FieldKind::Integer},
    {"YUAN_XIAO_SHOU_ID", FieldKind::Integer},
    // Texts, so that they can be empty, in the form of the price column (SHOU_JIA), so that a
    // price read back compares with the price it was.
    {"ZI_SHEN_SHOU_JIA", FieldKind::Text},
    {"ZHENG_DAN_SHOU_JIA", FieldKind::Text},
    {"ZHENG_DAN_JIA_GE_LEI_XING", FieldKind::Integer},
    {"ZHENG_DAN_XIAO_SHOU_YUAN", FieldKind::Text},
    {"ZHENG_DAN_ZHE_KOU_LV", FieldKind::Currency},
    {"HUI_YUAN_MIAN_SHUI", FieldKind::Boolean},
    {"LIU_SHUI_HAO", FieldKind::Integer},
    {"ZHENG_DAN_HUI_YUAN_KA_HAO", FieldKind::Text},
    {"JIE_ZHANG_BIAO_SHI", FieldKind::Text},
    // Texts, so that they can be empty; exact to 1/10000.
    {"YUAN_JI_FEN", FieldKind::Text},
    {"YUAN_SHU_LIANG", FieldKind::Text},
};

// The lines of a held order with the columns after the record. Files written before some of
// those columns hold fewer: the missing ones read as empty.
class HeldOrderDataset : public Dataset {
public:
    HeldOrderDataset() = default;
    HeldOrderDataset(const QVector<SaleLine>& lines, const std::optional<HeldSale>& sale)
        : m_record(lines), m_sale(sale) {}

    int fieldCount() const override { return SaleLineFields::Count + Extra_Count; }
    FieldDef field(int index) const override {
        if (index < SaleLineFields::Count)
            return m_record.field(index);
        FieldDef def;
        def.name = QString::fromLatin1(Extra_Fields[index - SaleLineFields::Count].name);
        def.kind = Extra_Fields[index - SaleLineFields::Count].kind;
        return def;
    }
    int rowCount() const override { return m_record.rowCount(); }
    QVariant value(int row, int field) const override {
        if (field < SaleLineFields::Count)
            return m_record.value(row, field);
        const SaleLine& line = m_record.lines().at(row);
        const auto id = [](qint64 v) { return v > 0 ? QVariant(v) : QVariant(); };
        switch (Extra(field - SaleLineFields::Count)) {
            case Origin_Receipt:
                return id(line.originReceipt);
            case Origin_Line:
                return id(line.originLine);
            case Own_Price:
                return line.ownPrice ? QVariant(csvFloatText(*line.ownPrice)) : QVariant();
            case Order_Price:
                return line.ownPrice ? QVariant(csvFloatText(line.orderPrice)) : QVariant();
            case Sale_Price_Type:
                return m_sale ? QVariant(m_sale->priceType) : QVariant();
            case Sale_Salesman:
                return m_sale ? QVariant(m_sale->salesman) : QVariant();
            case Sale_Rate:
                return m_sale ? QVariant::fromValue(m_sale->discountRate) : QVariant();
            case Sale_Tax_Exempt:
                return m_sale ? QVariant(m_sale->taxExempt) : QVariant();
            case Sale_Receipt:
                return m_sale ? id(m_sale->receiptNumber) : QVariant();
            case Sale_Member:
                return m_sale ? QVariant(m_sale->memberCard.value_or(QString())) : QVariant();
            case Sale_Token:
                return m_sale ? QVariant(m_sale->postingToken) : QVariant();
            case Earned_Points:
                return line.earned ? QVariant(line.earned->points.toPlainString()) : QVariant();
            case Earned_Quantity:
                return line.earned ? QVariant(line.earned->quantity.toPlainString()) : QVariant();
            case Extra_Count:
                break;
        }
        return QVariant();
    }
    QString appendRow(const QVector<QVariant>& values) override {
        const QString refused = m_record.appendRow(values.mid(0, SaleLineFields::Count));
        if (!refused.isEmpty())
            return refused;
        SaleLine& line = m_lines.emplace_back(m_record.lines().last());
        const auto at = [&](Extra e) { return values.value(SaleLineFields::Count + e); };
        const auto given = [](const QVariant& v) { return v.isValid() && !v.isNull(); };
        line.originReceipt = qMax<qint64>(0, at(Origin_Receipt).toLongLong());
        line.originLine = qMax<qint64>(0, at(Origin_Line).toLongLong());
        line.noteAsRead();
        bool own = false, order = false;
        const double ownPrice = at(Own_Price).toString().toDouble(&own);
        const double orderPrice = at(Order_Price).toString().toDouble(&order);
        if (own && order) {
            line.ownPrice = ownPrice;
            line.orderPrice = orderPrice;
        }
        const auto earnedPoints = Money::parse(at(Earned_Points).toString());
        const auto earnedQuantity = Money::parse(at(Earned_Quantity).toString());
        if (earnedPoints && earnedQuantity && !earnedQuantity->isZero())
            line.earned = SaleLine::Earned{*earnedPoints, *earnedQuantity};
        if (!m_sale && given(at(Sale_Price_Type))) {
            HeldSale sale;
            sale.priceType = at(Sale_Price_Type).toInt();
            sale.salesman = at(Sale_Salesman).toString();
            sale.discountRate = at(Sale_Rate).value<Money>();
            sale.taxExempt = at(Sale_Tax_Exempt).toBool();
            sale.receiptNumber = qMax<qint64>(0, at(Sale_Receipt).toLongLong());
            if (at(Sale_Member).isValid())
                sale.memberCard = at(Sale_Member).toString();
            sale.postingToken = at(Sale_Token).toString();
            m_sale = sale;
        }
        return QString();
    }

    const QVector<SaleLine>& lines() const { return m_lines; }
    const std::optional<HeldSale>& sale() const { return m_sale; }

private:
    SaleLineDataset m_record;
    QVector<SaleLine> m_lines;  // with what they carry beyond the record
    std::optional<HeldSale> m_sale;
};

}  // namespace

QString Write_Held_Order(const QString& path, const QVector<SaleLine>& lines,
                         const std::optional<HeldSale>& sale) {
    return Save_Dataset_CSV(HeldOrderDataset(lines, sale), path, 1, false);
}

HeldOrder Read_Held_Order(const QString& path) {
    HeldOrderDataset data;
    HeldOrder order;
    if (const QString tooLarge = Station_File_Size_Problem(path, Station_Files::Held_Order);
        !tooLarge.isEmpty()) {
        order.message = QStringLiteral("文件“%1”：").arg(QFileInfo(path).fileName()) + tooLarge +
                        QStringLiteral("，没有读取。");
        return order;
    }
    order.message = Load_Dataset_CSV(data, path, {}, false).message;
    if (order.ok()) {
        order.lines = data.lines();
        order.sale = data.sale();
    }
    return order;
}

HeldSale Held_Sale(const HeldOrder& order) {
    if (order.sale)
        return *order.sale;
    HeldSale sale;
    if (order.lines.isEmpty())
        return sale;
    const SaleLine& last = order.lines.last();
    sale.priceType = last.JIA_GE_LEI_XING;
    for (auto line = order.lines.crbegin(); line != order.lines.crend(); ++line) {
        if (line->originReceipt == 0) {
            sale.priceType = line->JIA_GE_LEI_XING;
            break;
        }
    }
    sale.salesman = last.XIAO_SHOU_YUAN;
    sale.discountRate = Box_Value(Money::fromDouble(last.ZHE_KOU_LV));
    return sale;
}
