/*
 * Runs one line grid on top of the open sale: the grid owns its lines, while rules, item facts,
 * member and settings come from the sale. Typed items, gift cards, commands and lines read from
 * elsewhere are all posted to m_lines, whose check calls back into check(). The flags for making a
 * gift and for reading a held order reach that check as members, so they must be set before the
 * post and reset after it. handTo finally moves the lines into the sale's own table.
 */
#include "returns/logic/LineGrid.h"

#include "checkout/dialogs/logic/PickedSaleLine.h"
#include "sales/engine/ItemLine.h"
#include "sales/engine/SaleTotals.h"

#include <QScopedValueRollback>

LineGrid::LineGrid(Kind kind, SaleEngine& sale, QObject* parent)
    : QObject(parent), m_profile(Grid_Profile(kind)), m_sale(sale) {
    // The table is both a member and a child object. Members are destroyed before the QObject base
    // deletes its children, and the table leaves the child list by then, so it is not deleted
    // twice.
    m_lines.setParent(this);
    m_lines.setCheck([this](const SaleLine& line) { return check(line); });
}

// The sale's checks, but the negative-stock check only where the grid sells goods.
LineCheck LineGrid::check(const SaleLine& line) const {
    // The rules are put together anew for each line, so a change of settings or price type counts
    // from the next post.
    const StationSettings& s = m_sale.settings();
    LineCheckRules r;
    r.allowNegativeStock = s.Allow_Negative_Stock || !m_profile.stockChecked;
    r.allowBelowCost = s.Allow_Below_Cost;
    r.priceType = m_priceType.value_or(m_sale.header().priceType);
    // In the held-order grid this is true just while a gift command is being posted; the other two
    // grids have it on throughout.
    r.giftsBelowCost = m_profile.giftsCheckedAtPost || m_makingGift;
    r.barcodeInMessage = false;
    r.heldPrices = m_readingHeld;
    return Check_Sale_Line(line, r);
}

SaleHeader LineGrid::header() const {
    SaleHeader h = m_sale.header();
    // Once the window supplies a salesman its answer counts, even an empty one; h is a copy, so
    // the sale's header is not changed.
    if (m_window.salesman)
        h.salesman = m_window.salesman();
    return h;
}

Money LineGrid::orderRate() const {
    return Money::fromDouble(m_sale.rules().neutralRate());
}

QString LineGrid::entryText() const {
    // Any function of the window may be unset; the grid then uses an empty value or does nothing.
    return m_window.entryText ? m_window.entryText() : QString();
}

void LineGrid::clearEntry() {
    if (m_window.clearEntry)
        m_window.clearEntry();
}

QStringList LineGrid::salesmen() const {
    return m_window.salesmen ? m_window.salesmen() : QStringList();
}

void LineGrid::salesmanChosen(const QString& code) {
    if (m_window.salesmanChosen)
        m_window.salesmanChosen(code);
}

LineRecompute LineGrid::recompute() {
    // Kept in a member so that the rules outlive this call; the next call overwrites them.
    m_rules = m_sale.rules();
    return LineRecompute(m_rules, m_sale.facts(), m_sale.memberPoints());
}

bool LineGrid::runCommand(LineCommand command) {
    if (const QString right = Line_Command_Right(command, m_profile.commands);
        !right.isEmpty() && !m_sale.checkRight(right))
        return false;
    const int row = m_lines.current();
    if (row < 0)
        return false;
    // The command works on a copy, so a line the check refuses leaves the row as it was.
    SaleLine line = m_lines.at(row);
    Apply_Line_Command(command, line, recompute(), m_profile.commands);
    // Has to be set before replace(), which runs the check, and is cleared right after so that
    // later posts are not judged as gifts.
    m_makingGift = command == LineCommand::SetGift;
    const bool stored = m_lines.replace(row, line);
    m_makingGift = false;
    return stored;
}

EntryOutcome LineGrid::enterText(ItemCatalog& catalog, const QString& text) {
    const ItemEntryTarget target{
        [this](const ItemRow& item, const ScaleLabel& label) { return Add_Item_Line(*this, item, label); },
        [this](const GiftCardRow& card) { return enterGiftCard(card); }};
    return Enter_Item_Text(ScaleLayout::fromSettings(settings()), catalog, text, target);
}

// A gift card is always a line of its own; on the return grid it counts -1.
bool LineGrid::enterGiftCard(const GiftCardRow& card) {
    const LineRecompute rc = recompute();
    SaleLine line;
    Fill_Gift_Card_Line(line, card, header(), rc);
    if (m_profile.sign < 0) {
        // The amounts are worked out again in order, the net following from the new gross. At a
        // SHOU_JIA of 50, LI_RUN_JIN_E becomes -50.
        line.SHU_LIANG = -1;
        rc.gross(line);
        rc.netFromGross(line);
        line.LI_RUN_JIN_E = Money::fromDouble(line.SHOU_JIA * line.SHU_LIANG);
        rc.points(line);
    }
    return m_lines.append(line);
}

Money LineGrid::total() const {
    // For example, a subtotal of 100 with discounts of 10 and 5 and a tax of 8 gives 93.
    const LineSums s = LineSums::of(m_lines.lines());
    return s.subtotal - s.lineDiscount - s.otherDiscount + s.tax;
}

QString LineGrid::totalsText() const {
    const Money quantity = LineSums::of(m_lines.lines()).quantity;
    return QStringLiteral("共 ") + quantity.toString(2) + QStringLiteral(" 件  合计 ") + total().toString(2) +
           QStringLiteral(" 元 ");
}

void LineGrid::deleteCurrent() {
    m_lines.remove(m_lines.current());
}

void LineGrid::clearLines() {
    if (!m_lines.isEmpty())
        m_lines.clear();
}

int LineGrid::replaceLines(const QVector<SaleLine>& read, bool held) {
    const SaleLineTable::Batch batch(m_lines);
    // Puts the flag back on every way out, so a later post is not checked as a held line.
    const QScopedValueRollback reading(m_readingHeld, held);
    clearLines();
    int stored = 0;
    for (const SaleLine& line : read) {
        // A refused line is dropped and not counted: five lines read with one refused return 4,
        // and the old lines are gone either way.
        if (m_lines.append(line))
            ++stored;
    }
    return stored;
}

int LineGrid::handTo(SaleLineTable& sale) {
    QVector<bool> taken;
    {
        // The lines carry the sale's member, as the sale's own lines do (a line read from a
        // receipt came with the receipt's): a held sale's recall finds its member by them.
        const QString card = m_sale.member() ? m_sale.member()->cardNumber.trimmed() : QString();
        const SaleLineTable::Batch batch(sale);
        // Each line is a copy, so one the sale refuses stays in the grid with the card it had.
        for (SaleLine line : m_lines.lines()) {
            line.HUI_YUAN_KA_HAO = card;
            taken << sale.append(line);
        }
    }
    const SaleLineTable::Batch batch(m_lines);
    // Goes from the last row up, so a removal does not shift the rows still to be looked at. With
    // rows 0 and 2 of three taken, 2 goes first, then 0, and the refused row is left.
    for (int row = int(taken.size()) - 1; row >= 0; --row) {
        if (taken.at(row))
            m_lines.remove(row);
    }
    return m_lines.count();
}
