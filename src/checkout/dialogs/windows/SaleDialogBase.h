#pragma once

#include "checkout/dialogs/windows/SaleDocumentLines.h"

#include <QDialog>

#include <functional>
#include <memory>

class AppContext;
class PagedRows;
class QKeyEvent;
class QTableView;

// What the sale dialogs share: the application context, the open sale they work on (handed
// over by the sales window, else the open sales window) and the sizing of the large pickers.
class SaleDialogBase : public QDialog {
    Q_OBJECT
public:
    // The sale; nullptr when no sales window is open.
    SaleDocumentLines* sale() { return m_sale.get(); }

protected:
    SaleDialogBase(AppContext& context, const QString& name, const QString& caption);
    ~SaleDialogBase() override;
    // The dialog's key preview: every key press inside the dialog comes here first, once;
    // true uses it up.
    virtual bool previewKey(QKeyEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs a database step; a failure is shown after the sentence saying what failed.
    bool guarded(const QString& failed, const std::function<void()>& step);
    void takeSale(SaleDocument& sale);
    // Width and height: two thirds and three quarters of the window the dialog works for, at
    // least the design size, within the screen; centred on it.
    void sizeLikePicker(int designWidth, int designHeight);

    // The grid's columns share its width by these fractions; money columns keep room for
    // their numbers (the grid scrolls when the width is too small).
    static void spreadColumns(QTableView* grid, const PagedRows& list, const QVector<double>& fractions);

    AppContext& m_context;
    std::unique_ptr<SaleDocumentLines> m_sale;
};
