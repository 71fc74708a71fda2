#pragma once

#include "checkout/dialogs/logic/SaleLineDocument.h"
#include "returns/logic/GridProfiles.h"
#include "sales/engine/ItemEntry.h"
#include "sales/engine/SaleEngine.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class ItemCatalog;

// One line grid of the return window (returned goods, goods taken in exchange) or of the
// held-order window (the preview of a held sale): its own line table over the open sale's
// settings, item facts, member and header, with the grid's checks, commands and totals. The
// sale dialogs (item picker, line editor, salesman picker) write into it as a sale-line
// document, so the grid's checks run at every post.
class LineGrid : public QObject, public SaleLineDocument {
    Q_OBJECT
public:
    LineGrid(Kind kind, SaleEngine& sale, QObject* parent = nullptr);

    // What the grid's window provides: its entry box, the salesman codes it offers for one
    // line, the salesman of item lines (the return grid takes the window's own salesman box,
    // trimmed; unset: the sale's salesman box as it stands) and what follows choosing the
    // salesman of every line.
    struct Window {
        std::function<QString()> entryText;
        std::function<void()> clearEntry;
        std::function<QStringList()> salesmen;
        std::function<QString()> salesman;
        std::function<void(const QString&)> salesmanChosen;
    };
    void setWindow(Window window) { m_window = std::move(window); }

    const GridProfile& profile() const { return m_profile; }
    SaleEngine& sale() { return m_sale; }
    // The price type the grid's checks go by in place of the sale's: the held-order preview
    // checks a held sale's lines with the price type the recall gives the sale.
    void setPriceType(std::optional<int> priceType) { m_priceType = priceType; }

    // SaleLineDocument
    Kind kind() const override { return m_profile.kind; }
    SaleLineTable& lines() override { return m_lines; }
    const StationSettings& settings() const override { return m_sale.settings(); }
    PricingRules rules() const override { return m_sale.rules(); }
    ItemFacts& facts() override { return m_sale.facts(); }
    MemberPoints memberPoints() const override { return m_sale.memberPoints(); }
    SaleHeader header() const override;
    // Lines of these grids take no order discount: the neutral rate.
    Money orderRate() const override;
    const SaleMember* exemptMember() const override { return nullptr; }
    void startNewSaleIfPaid() override {}
    QString entryText() const override;
    void clearEntry() override;
    QStringList salesmen() const override;
    void salesmanChosen(const QString& code) override;

    // The recompute with the sale's rules, facts and member; valid until the next call.
    LineRecompute recompute();

    // A line command on the current line: the command's right first (the sale's right check
    // tells the cashier), then nothing on an empty grid. False when nothing was stored.
    bool runCommand(LineCommand command);

    // Item entry of the entry box's text (trimmed, not empty): an item by scale label, "@-"
    // id, barcode or name, else a gift card by its number.
    EntryOutcome enterText(ItemCatalog& catalog, const QString& text);

    // The total of the lines as the sale takes them: gross - discounts + taxes.
    Money total() const;
    // "共 <quantity> 件  合计 <total> 元 " in Money_Format.
    QString totalsText() const;

    void deleteCurrent();
    void clearLines();

    // Lines read from elsewhere replace the grid's lines, each posted through the checks; the
    // number stored. Lines read from a receipt keep the points their receipt's lines earned; a
    // held order's lines (`held`) come back as they were held, at the prices they were held with.
    int replaceLines(const QVector<SaleLine>& read, bool held = false);

    // Hands every line, in order, to the sale's table (its checks and totals run there), with
    // the sale's member card; the lines it took leave the grid, the ones it refused stay. The
    // number that stayed.
    int handTo(SaleLineTable& sale);

private:
    LineCheck check(const SaleLine& line) const;
    bool enterGiftCard(const GiftCardRow& card);

    const GridProfile& m_profile;
    SaleEngine& m_sale;
    SaleLineTable m_lines;
    PricingRules m_rules;
    Window m_window;
    std::optional<int> m_priceType;
    bool m_makingGift = false;   // 设为赠品 is being posted
    bool m_readingHeld = false;  // a held order's lines are being read
};
