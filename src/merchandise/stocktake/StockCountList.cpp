/*
 * Holds the counted lines and serves them both as cells of the grid and as typed fields for the
 * CSV exchange. Both sides address a value by its position in Fields, which textField and
 * moneyField turn into a member of the line. Edits of a quantity run through recount and then
 * lineChanged, so listeners see finished figures. An import works in bulk instead: rows are
 * appended raw, and reprice has to follow to renew the derived figures and emit `changed`.
 */
#include "merchandise/stocktake/StockCountList.h"

#include "sales/engine/ItemCatalog.h"

namespace {

// The table's fields in their order; the grid shows the visible ones.
struct FieldSpec {
    const char* name;
    const char16_t* label;
    FieldKind kind;
    bool visible;
    int length;
};

// The position of an entry is its field index. Column_Fields, Time_Field and the cases of
// textField and moneyField repeat these positions, so inserting or moving an entry means changing
// them as well.
const FieldSpec Fields[] = {
    {"ID", u"序号", FieldKind::Text, true, 20},
    {"ID1", u"商品编号", FieldKind::Text, true, 20},
    {"TIAO_MA", u"条码", FieldKind::Text, true, 250},
    {"PIN_MING", u"品名", FieldKind::Text, true, 250},
    {"DAN_WEI", u"单位", FieldKind::Text, true, 250},
    {"GUI_GE", u"规格", FieldKind::Text, true, 250},
    {"LEI_BIE", u"类别", FieldKind::Text, true, 250},
    {"PAN_DIAN_SHU_LIANG", u"盘点数量", FieldKind::Float, true, 0},
    {"KU_CUN_SHU_LIANG", u"库存数量", FieldKind::Float, true, 0},
    {"KU_CUN_CHA_E", u"盘存差额", FieldKind::Float, true, 0},
    {"LING_SHOU_JIA", u"零售价", FieldKind::Float, false, 0},
    {"JIN_E", u"金额", FieldKind::Float, false, 0},
    {"HUO_HAO", u"货号", FieldKind::Text, false, 250},
    {"PIN_PAI", u"品牌", FieldKind::Text, false, 250},
    {"YAN_SE", u"颜色", FieldKind::Text, false, 250},
    {"CHI_MA", u"尺码", FieldKind::Text, false, 250},
    {"CHAN_DI", u"产地", FieldKind::Text, false, 250},
    {"CAI_ZHI", u"材质", FieldKind::Text, false, 250},
    {"BEI_ZHU", u"备注", FieldKind::Text, true, StockCountList::Note_Length},
    {"SHI_JIAN", u"时间", FieldKind::DateTime, false, 0},
};
constexpr int Field_Count = int(std::size(Fields));

// The grid's columns as fields of the table.
constexpr int Column_Fields[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 18};

// The text of a line by field index; nullptr for the money fields, the time and ID.
template <class Line>
auto textField(Line& l, int field) -> decltype(&l.ID1) {
    // The return type follows the line passed in: a const line yields a pointer to const for value
    // and cellText, a mutable one a pointer that appendRow can write through.
    switch (field) {
        case 1:
            return &l.ID1;
        case 2:
            return &l.TIAO_MA;
        case 3:
            return &l.PIN_MING;
        case 4:
            return &l.DAN_WEI;
        case 5:
            return &l.GUI_GE;
        case 6:
            return &l.LEI_BIE;
        case 12:
            return &l.HUO_HAO;
        case 13:
            return &l.PIN_PAI;
        case 14:
            return &l.YAN_SE;
        case 15:
            return &l.CHI_MA;
        case 16:
            return &l.CHAN_DI;
        case 17:
            return &l.CAI_ZHI;
        case 18:
            return &l.BEI_ZHU;
        default:
            return nullptr;
    }
}

// Covers fields 7 to 11, none of which textField knows, so callers may try the two functions in
// either order.
template <class Line>
auto moneyField(Line& l, int field) -> decltype(&l.JIN_E) {
    switch (field) {
        case 7:
            return &l.PAN_DIAN_SHU_LIANG;
        case 8:
            return &l.KU_CUN_SHU_LIANG;
        case 9:
            return &l.KU_CUN_CHA_E;
        case 10:
            return &l.LING_SHOU_JIA;
        case 11:
            return &l.JIN_E;
        default:
            return nullptr;
    }
}

// The position of SHI_JIAN in Fields. It needs its own check because neither lookup above returns
// it.
constexpr int Time_Field = 19;

}  // namespace

StockCountList::StockCountList(QObject* parent) : LineTable(ColumnCount, parent) {}

// For example, 1.2 counted at a price of 3.33 is 3.996 and becomes 4.00.
Money StockCountList::Line_Amount(Money counted, Money price) {
    return price.times(counted.toDouble()).rounded(2);
}

// Has to run after a change of quantity, book stock or price and before the change is announced.
// With 8 counted, 10 in the book and a price of 2.50, the difference is -2 and the amount 20.00.
void StockCountList::recount(StockCountLine& line) {
    line.KU_CUN_CHA_E = line.PAN_DIAN_SHU_LIANG - line.KU_CUN_SHU_LIANG;
    line.JIN_E = Line_Amount(line.PAN_DIAN_SHU_LIANG, line.LING_SHOU_JIA);
}

int StockCountList::lineFor(const QString& itemId, bool accumulate) const {
    return Line_For(m_lines, m_current, itemId, accumulate);
}

int StockCountList::countItem(const ItemRow& item, bool accumulate, const QDateTime& now) {
    const QString id = QString::number(item.ID);
    const int row = lineFor(id, accumulate);
    // Works on a copy, so the list shows nothing half-filled; writeLine puts the finished line in
    // place.
    StockCountLine l = row >= 0 ? m_lines.at(row) : StockCountLine();
    l.ID1 = id;
    l.TIAO_MA = item.TIAO_MA;
    l.PIN_MING = item.PIN_MING;
    l.HUO_HAO = item.HUO_HAO;
    l.LEI_BIE = item.LEI_BIE;
    l.PIN_PAI = item.PIN_PAI;
    l.DAN_WEI = item.DAN_WEI;
    l.GUI_GE = item.GUI_GE;
    l.YAN_SE = item.YAN_SE;
    l.CHI_MA = item.CHI_MA;
    l.CHAN_DI = item.CHAN_DI;
    l.CAI_ZHI = item.CAI_ZHI;
    l.LING_SHOU_JIA = item.LING_SHOU_JIA;
    // The book stock is the item's present one even on an existing line, so the difference can
    // move by more than the added unit: 3 counted against 10 is -7, and one more against a stock
    // of 9 is -5.
    l.KU_CUN_SHU_LIANG = item.KU_CUN_SHU_LIANG;
    // An existing line at 3 goes to 4, while a new line starts at 1.
    l.PAN_DIAN_SHU_LIANG = row >= 0 ? l.PAN_DIAN_SHU_LIANG + Money::fromUnits(1) : Money::fromUnits(1);
    if (row < 0)
        l.SHI_JIAN = now;
    l.BEI_ZHU.clear();
    recount(l);
    return writeLine(row, l);
}

int StockCountList::writeLine(int row, const StockCountLine& line) {
    // Any row outside the list appends, not just -1. The line is stored as given, so the caller
    // must have settled its difference and amount.
    if (row < 0 || row >= count()) {
        row = count();
        beginInsertRows(QModelIndex(), row, row);
        m_lines.append(line);
        endInsertRows();
    } else {
        m_lines[row] = line;
    }
    // Comes after endInsertRows, so the row already exists for the views when the change is
    // announced.
    lineChanged(row);
    return row;
}

std::optional<Money> StockCountList::step(int row, int delta) {
    if (row < 0 || row >= count())
        return std::nullopt;
    StockCountLine& l = m_lines[row];
    // There is no lower limit: a quantity of 0 stepped by -1 becomes -1.
    l.PAN_DIAN_SHU_LIANG += Money::fromUnits(delta);
    recount(l);
    lineChanged(row);
    return l.PAN_DIAN_SHU_LIANG;
}

void StockCountList::setCounted(int row, Money counted) {
    if (row < 0 || row >= count())
        return;
    // Only the counted side changes; the book stock and price stay as last read.
    m_lines[row].PAN_DIAN_SHU_LIANG = counted;
    recount(m_lines[row]);
    lineChanged(row);
}

void StockCountList::setNote(int row, const QString& note) {
    if (row < 0 || row >= count())
        return;
    // The limit counts UTF-16 units. If the 250th unit is the first half of a pair, 249 units are
    // kept.
    QString cut = note.left(Note_Length);
    // A surrogate pair is kept whole.
    if (cut.size() < note.size() && !cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    m_lines[row].BEI_ZHU = cut;
    lineChanged(row);
}

void StockCountList::remove(int row) {
    if (row < 0 || row >= count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    // The line that moved up into the gap is chosen, or the new last line when the end was
    // removed. Of three lines, removing row 2 gives 1; removing the only line gives -1.
    settle(qMin(row, count() - 1));
}

void StockCountList::clear() {
    beginResetModel();
    m_lines.clear();
    endResetModel();
    // Follows the end of the reset, since no row is left that could be current.
    settle(-1);
}

int StockCountList::findBarcode(const QString& barcode) const {
    for (int row = 0; row < count(); ++row) {
        if (m_lines.at(row).TIAO_MA == barcode)
            return row;
    }
    return -1;
}

// Goes over the lines already present as well as the imported ones. Whatever difference, price and
// amount a file brought along is replaced.
void StockCountList::reprice(const std::function<Money(const QString& itemId)>& retailPrice) {
    for (StockCountLine& l : m_lines) {
        l.KU_CUN_CHA_E = l.PAN_DIAN_SHU_LIANG - l.KU_CUN_SHU_LIANG;
        l.LING_SHOU_JIA = retailPrice(l.ID1);
        l.JIN_E = l.LING_SHOU_JIA.times(l.PAN_DIAN_SHU_LIANG.toDouble());
    }
    // One signal covers all cells instead of one for each line. An empty list has no last row to
    // name, hence the check.
    if (!m_lines.isEmpty())
        emit dataChanged(index(0, 0), index(count() - 1, ColumnCount - 1));
    if (m_current < 0)
        setCurrentRow(-1);
    // Emitted by hand because the loop bypasses lineChanged; the totals are thus summed once for
    // the whole import.
    emit changed();
}

StockCountList::Totals StockCountList::totals() const {
    Totals t;
    for (const StockCountLine& l : m_lines) {
        t.counted += l.PAN_DIAN_SHU_LIANG;
        t.book += l.KU_CUN_SHU_LIANG;
        // Adds up the stored differences, so it relies on recount or reprice having run for the
        // lines.
        t.difference += l.KU_CUN_CHA_E;
    }
    return t;
}

int StockCountList::fieldCount() const {
    return Field_Count;
}

FieldDef StockCountList::field(int index) const {
    // The index is not checked; it must lie between 0 and fieldCount() - 1.
    const FieldSpec& s = Fields[index];
    FieldDef d;
    d.name = QString::fromLatin1(s.name);
    d.label = QString::fromUtf16(s.label);
    d.kind = s.kind;
    d.visible = s.visible;
    d.length = s.length;
    return d;
}

QVariant StockCountList::value(int row, int field) const {
    const StockCountLine& l = m_lines.at(row);
    if (const QString* text = textField(l, field))
        return *text;
    // Money leaves as a double, matching the Float kind in Fields.
    if (const Money* money = moneyField(l, field))
        return money->toDouble();
    if (field == Time_Field && l.SHI_JIAN.isValid())
        return l.SHI_JIAN;
    // Reached by ID and by a line without a valid time; both give an empty variant.
    return {};
}

QString StockCountList::appendRow(const QVector<QVariant>& values) {
    StockCountLine l;
    // Values are matched by position in Fields. A short row leaves the remaining members at their
    // defaults, and surplus values are ignored.
    for (int f = 0; f < Field_Count && f < values.size(); ++f) {
        const QVariant& v = values.at(f);
        // A missing value keeps the member's default instead of being converted.
        if (!v.isValid() || v.isNull())
            continue;
        if (QString* text = textField(l, f))
            *text = v.toString();
        else if (Money* money = moneyField(l, f))
            *money = Money::fromDouble(v.toDouble());
        else if (f == Time_Field)
            l.SHI_JIAN = v.toDateTime();
    }
    beginInsertRows(QModelIndex(), count(), count());
    m_lines.append(std::move(l));
    endInsertRows();
    // The empty text reports no refusal. Neither a recount nor `changed` happens here; that is
    // left to the caller's reprice.
    return {};
}

void StockCountList::reserveRows(int rows) {
    // The number given is for additional rows, so the present ones are added to it.
    m_lines.reserve(m_lines.size() + rows);
}

void StockCountList::appendLines(QVector<StockCountLine> lines) {
    if (lines.isEmpty())
        return;
    // The last row is inclusive: with 3 lines present and 2 added, rows 3 to 4 are announced. An
    // empty vector would put the last row before the first, which the early return prevents.
    beginInsertRows(QModelIndex(), count(), count() + int(lines.size()) - 1);
    // An empty list takes the vector over whole, which spares a large import moving its lines one
    // by one.
    if (m_lines.isEmpty())
        m_lines = std::move(lines);
    else
        m_lines.append(std::move(lines));
    endInsertRows();
}

QVector<StockCountLine> StockCountList::takeLines() {
    beginResetModel();
    QVector<StockCountLine> lines = std::move(m_lines);
    // A moved-from vector has no promised content, so it is emptied explicitly before the reset
    // ends.
    m_lines.clear();
    endResetModel();
    settle(-1);
    return lines;
}

QString StockCountList::cellText(int row, int column) const {
    const StockCountLine& l = m_lines.at(row);
    // Shows two decimals whatever the stored precision. Column No maps to field 0, which has no
    // member behind it, so its text is empty here.
    if (const Money* money = moneyField(l, Column_Fields[column]))
        return money->toString(2);
    const QString* text = textField(l, Column_Fields[column]);
    return text ? *text : QString();
}

QString StockCountList::title(int column) const {
    return QString::fromUtf16(Fields[Column_Fields[column]].label);
}

int StockCountList::alignment(int column) const {
    if (column == No || column == Note)
        return int(Qt::AlignCenter);
    // Relies on Counted, Book and Difference standing next to each other in Column.
    if (column >= Counted && column <= Difference)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
}
