#pragma once

#include "checkout/dialogs/logic/SaleLineDocument.h"
#include "sales/windows/SaleDocument.h"

class AppContext;
class SaleEngine;

// The open sale of the sales window as a sale-line document (the target "memdataset_sales").
class SaleDocumentLines : public SaleLineDocument {
public:
    explicit SaleDocumentLines(SaleDocument& sale) : m_sale(sale), m_engine(sale.engine()) {}

    SaleDocument& sale() { return m_sale; }

    Kind kind() const override { return Kind::Sale; }
    SaleLineTable& lines() override;
    const StationSettings& settings() const override;
    PricingRules rules() const override;
    ItemFacts& facts() override;
    MemberPoints memberPoints() const override;
    SaleHeader header() const override;
    Money orderRate() const override;
    const SaleMember* exemptMember() const override;
    void startNewSaleIfPaid() override { m_sale.startNewSaleIfPaid(); }
    QString entryText() const override { return m_sale.entryText(); }
    void clearEntry() override { m_sale.clearEntry(); }
    QStringList salesmen() const override { return m_sale.salesmen(); }
    void salesmanChosen(const QString& code) override { m_sale.showSalesman(code); }

    // The member row at the sale: a member is set and the card box holds exactly its card
    // number (trimmed); nullptr otherwise.
    const SaleMember* memberAtSale() const;

private:
    SaleDocument& m_sale;
    SaleEngine& m_engine;
};

// The open sales window as a sale document; nullptr when none is open.
SaleDocument* Open_Sale_Document(AppContext& context);
