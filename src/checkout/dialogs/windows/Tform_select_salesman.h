#pragma once

#include "checkout/dialogs/windows/SaleDialogBase.h"
#include "sales/windows/SaleDocument.h"

class QListWidget;
class QPushButton;

// The salesman picker (选择整单销售员): the code chosen becomes the salesman of every line of
// the document (the open sale, later the return lines).
class Tform_select_salesman : public SaleDialogBase, public SaleDialog {
    Q_OBJECT
    Q_INTERFACES(SaleDialog)
public:
    explicit Tform_select_salesman(AppContext& context);

    void setTarget(SaleDocument& sale) override;
    // Another document's lines.
    void setDocument(SaleLineDocument& document) { m_document = &document; }

    void BitBtn_OK1Click();

    QListWidget* ListBox1 = nullptr;
    QPushButton* BitBtn_OK1 = nullptr;
    QPushButton* BitBtn_Cancel = nullptr;

protected:
    bool previewKey(QKeyEvent* event) override;

private:
    SaleLineDocument* m_document = nullptr;
};
