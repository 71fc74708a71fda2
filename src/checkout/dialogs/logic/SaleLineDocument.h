#pragma once

#include "core/base/Money.h"
#include "core/base/StationSettings.h"
#include "sales/engine/LineRecompute.h"
#include "sales/engine/SaleHeader.h"
#include "sales/engine/SaleLineTable.h"

#include <QString>
#include <QStringList>

// A document of sale lines that the sale dialogs write: the open sale of the sales window
// (the target "memdataset_sales"), and the return, exchange and held-order grids when their
// windows provide one. The dialogs change lines only through its table, so the document's own
// checks and totals run at every post.
class SaleLineDocument {
public:
    enum class Kind { Sale, Return, Exchange, HeldOrder };

    virtual ~SaleLineDocument() = default;
    virtual Kind kind() const = 0;
    virtual SaleLineTable& lines() = 0;
    virtual const StationSettings& settings() const = 0;
    // The pricing rules, item facts and the member's points factor of its recomputes.
    virtual PricingRules rules() const = 0;
    virtual ItemFacts& facts() = 0;
    virtual MemberPoints memberPoints() const = 0;
    // What new lines are stamped with; `salesman` as the document's salesman box holds it.
    virtual SaleHeader header() const = 0;
    // The sales window's order discount rate (Edit_Discount_Rate).
    virtual Money orderRate() const = 0;
    // The member whose tax exemption new lines take; nullptr when none applies.
    virtual const SaleMember* exemptMember() const = 0;
    // A paid sale kept on screen is replaced by a new one before lines are added.
    virtual void startNewSaleIfPaid() = 0;
    // The entry box of the document: its text, and emptied with the focus back in it.
    virtual QString entryText() const = 0;
    virtual void clearEntry() = 0;
    // The salesman codes offered for one line, and what follows choosing the salesman of the
    // whole document (the salesman box shows it, or the grid takes the focus).
    virtual QStringList salesmen() const = 0;
    virtual void salesmanChosen(const QString& code) = 0;
};
