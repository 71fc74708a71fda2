#pragma once

#include "checkout/dialogs/windows/SaleDocumentLines.h"
#include "core/windows/KeyPreview.h"

#include <QDialog>

#include <functional>
#include <memory>

class AppContext;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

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

    // Controls of the dialog by their component names: a button that Enter does not press by
    // itself, a one-line input limited to its column's length, and an editable pick list of a
    // SHU_XING_BIAO column whose last entry "[ 添加 ]" opens the reference-list window (a
    // lookup combo: it refills whenever it is entered).
    QPushButton* button(const char* name, const QString& caption);
    QLineEdit* lineEdit(const char* name, int maxLength = 255);
    QComboBox* pickList(const char* name, const QString& column);
    // Each input holds a number in a form shops copy (Read_Number_Text); the first that does not
    // is named in a message (Not_A_Number_Text) and takes the focus with its text selected.
    bool numbersValid(std::initializer_list<std::pair<QLineEdit*, const char16_t*>> inputs);
    // "<name>不是有效的数字，请重新输入。"
    static QString Not_A_Number_Text(const QString& name);
    // Up and Down move between the inputs.
    bool moveFocusKeys(QKeyEvent* event);
    // The keys of the small dialogs: Enter presses `enter`, Esc `escape` (when given), Up and
    // Down move between the inputs.
    bool buttonKeys(QKeyEvent* event, QPushButton* enter, QPushButton* escape);

    AppContext& m_context;
    std::unique_ptr<SaleDocumentLines> m_sale;

private:
    KeyPreview m_keyPreview;
};
