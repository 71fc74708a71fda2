/*
 * Keeps the lines of the document being entered and serves them as a table model. addItem and
 * addStoredLine both go through place, which finds or appends the row and counts in the signed
 * quantity; they then fill in the remaining fields and work out the amount. m_mode decides the
 * sign of quantities read in, and setMode applies a new sign to lines already there. Amounts are
 * rounded to two decimals when an item is read in, but are the plain product after setMode or
 * step.
 */
#include "merchandise/purchase/PurchaseLines.h"

namespace {

// The quantity enters as a double and the result is not rounded here; callers that want two
// decimals round it themselves.
Money product(Money price, Money quantity) {
    return price.times(quantity.toDouble());
}

// Indexed directly by Column, so a column added or moved in the enum needs the same change here.
const char16_t* const Titles[] = {u"序号",   u"条码",   u"品名", u"单位",     u"规格",    u"类别",
                                  u"零售价", u"会员价", u"进价", u"进货数量", u"进货金额"};

}  // namespace

PurchaseLines::PurchaseLines(QObject* parent) : LineTable(ColumnCount, parent) {}

Money PurchaseLines::Member_Price(Money retail, Money member) {
    return member.isZero() ? retail : member;
}

void PurchaseLines::setMode(Mode mode) {
    m_mode = mode;
    // The new mode is already stored, so lines read later get its sign. Leaving here also avoids
    // building an index for row -1.
    if (m_lines.isEmpty())
        return;
    for (PurchaseLine& line : m_lines) {
        // Taking abs() first makes the result independent of the old sign: 3 becomes -3 on a
        // return, and choosing return again leaves -3.
        line.SHU_LIANG = mode == Mode::Purchase ? line.SHU_LIANG.abs() : -line.SHU_LIANG.abs();
        line.JIN_E = product(line.JIN_JIA, line.SHU_LIANG);
    }
    emit dataChanged(index(0, 0), index(count() - 1, ColumnCount - 1));
    emit changed();
}

int PurchaseLines::lineFor(const QString& itemId, bool accumulate) const {
    return Line_For(m_lines, m_current, itemId, accumulate);
}

// Finds or appends the item's line and counts the quantity in by the document type.
int PurchaseLines::place(const QString& itemId, bool accumulate, Money quantity, PurchaseLine** line) {
    int row = lineFor(itemId, accumulate);
    const bool merged = row >= 0;
    if (!merged) {
        row = count();
        beginInsertRows(QModelIndex(), row, row);
        m_lines.append(PurchaseLine{});
        endInsertRows();
    }
    // This reference is handed out through line and points into m_lines, so callers must finish
    // with it before rows are added or removed.
    PurchaseLine& l = m_lines[row];
    const Money q = m_mode == Mode::Purchase ? quantity.abs() : -quantity.abs();
    // A merged line keeps its quantity and adds the signed one: on a return, a line at -2 that
    // reads one more unit becomes -3. A new line starts from zero.
    l.SHU_LIANG = (merged ? l.SHU_LIANG : Money()) + q;
    l.ID1 = itemId;
    *line = &l;
    return row;
}

int PurchaseLines::addItem(const ItemRow& item, Money quantity, bool accumulate) {
    PurchaseLine* l = nullptr;
    const int row = place(QString::number(item.ID), accumulate, quantity, &l);
    // A merged line is overwritten as well, so an edited price or note is lost and only the
    // quantity accumulates. Two units at 5.00 plus one read at 5.50 become three at 5.50, amount
    // 16.50.
    l->TIAO_MA = item.TIAO_MA;
    l->PIN_MING = item.PIN_MING;
    l->HUO_HAO = item.HUO_HAO;
    l->LEI_BIE = item.LEI_BIE;
    l->PIN_PAI = item.PIN_PAI;
    l->DAN_WEI = item.DAN_WEI;
    l->GUI_GE = item.GUI_GE;
    l->YAN_SE = item.YAN_SE;
    l->CHI_MA = item.CHI_MA;
    l->CHAN_DI = item.CHAN_DI;
    l->CAI_ZHI = item.CAI_ZHI;
    l->LING_SHOU_JIA = item.LING_SHOU_JIA;
    l->HUI_YUAN_JIA = Member_Price(item.LING_SHOU_JIA, item.HUI_YUAN_JIA);
    l->JIN_JIA = item.JIN_JIA;
    l->JIN_E = product(l->JIN_JIA, l->SHU_LIANG).rounded(2);
    l->BEI_ZHU.clear();
    lineChanged(row);
    return row;
}

int PurchaseLines::addStoredLine(const PurchaseLine& stored, Money retail, Money member, bool accumulate) {
    PurchaseLine* l = nullptr;
    const int row = place(stored.ID1, accumulate, stored.SHU_LIANG, &l);
    // Set aside because the copy of the whole struct would replace the accumulated quantity:
    // stored lines of 2 and 3 for one item must end as 5, not 3.
    const Money quantity = l->SHU_LIANG;
    *l = stored;
    l->SHU_LIANG = quantity;
    l->LING_SHOU_JIA = retail;
    l->HUI_YUAN_JIA = Member_Price(retail, member);
    l->JIN_E = product(l->JIN_JIA, l->SHU_LIANG).rounded(2);
    lineChanged(row);
    return row;
}

std::optional<Money> PurchaseLines::step(int row, int delta) {
    if (row < 0 || row >= count())
        return std::nullopt;
    PurchaseLine& l = m_lines[row];
    // The delta is added as it is in both modes, so a return line at -3 stepped by 1 goes to -2.
    l.SHU_LIANG += Money::fromUnits(delta);
    l.JIN_E = product(l.JIN_JIA, l.SHU_LIANG);
    lineChanged(row);
    return l.SHU_LIANG;
}

void PurchaseLines::setRetailPrice(int row, Money price) {
    if (row < 0 || row >= count())
        return;
    m_lines[row].LING_SHOU_JIA = price;
    lineChanged(row);
}

void PurchaseLines::setMemberPrice(int row, Money price) {
    if (row < 0 || row >= count())
        return;
    m_lines[row].HUI_YUAN_JIA = price;
    lineChanged(row);
}

void PurchaseLines::applyEdit(int row, Money quantity, Money price, Money amount) {
    if (row < 0 || row >= count())
        return;
    PurchaseLine& l = m_lines[row];
    l.SHU_LIANG = quantity;
    l.JIN_JIA = price;
    // Taken as given, so it may differ from quantity times price until step, setMode or another
    // reading of the item recalculates it.
    l.JIN_E = amount;
    lineChanged(row);
}

void PurchaseLines::remove(int row) {
    if (row < 0 || row >= count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    // Runs after the removal, so count() is the new size: with rows 0 to 2 and row 2 current,
    // removing row 2 makes row 1 current. An empty table gets -1.
    settle(m_lines.isEmpty() ? -1 : qMin(m_current, count() - 1));
}

void PurchaseLines::clear() {
    beginResetModel();
    m_lines.clear();
    endResetModel();
    settle(-1);
}

Money PurchaseLines::totalQuantity() const {
    Money sum;
    for (const PurchaseLine& l : m_lines)
        sum += l.SHU_LIANG;
    return sum;
}

// Adds up the stored amounts, so values confirmed in the line editor count as entered; return
// lines normally lower the sum.
Money PurchaseLines::totalAmount() const {
    Money sum;
    for (const PurchaseLine& l : m_lines)
        sum += l.JIN_E;
    return sum;
}

QString PurchaseLines::cellText(int row, int column) const {
    const PurchaseLine& l = m_lines.at(row);
    switch (column) {
        case Barcode:
            return l.TIAO_MA;
        case Name:
            return l.PIN_MING;
        case Unit:
            return l.DAN_WEI;
        case Spec:
            return l.GUI_GE;
        case Category:
            return l.LEI_BIE;
        case Retail:
            return l.LING_SHOU_JIA.toString(2);
        case Member:
            return l.HUI_YUAN_JIA.toString(2);
        case Cost:
            return l.JIN_JIA.toString(2);
        case Quantity:
            return l.SHU_LIANG.toString(2);
        case Amount:
            return l.JIN_E.toString(2);
        default:
            return {};
    }
}

QString PurchaseLines::title(int column) const {
    return QString::fromUtf16(Titles[column]);
}

// The row number centred, the prices and figures right-aligned (cells and titles).
int PurchaseLines::alignment(int column) const {
    if (column == No)
        return int(Qt::AlignCenter);
    // Relies on the enum order: Retail and every column after it hold figures.
    return int(column >= Retail ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
}
