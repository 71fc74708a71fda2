#pragma once

#include "core/windows/KeyPreview.h"
#include "pos_devices/stored/ReprintList.h"

#include <QDialog>

class AppContext;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "当天小票浏览": today's receipts of this shop and till, each shown rebuilt from the stored
// sale as it prints, and printed again on request. With no receipt today it shows the last
// receipt of checkout. The opener puts a receipt number into Edit1 before showing it.
class Tform_print_receipt : public QDialog {
    Q_OBJECT
public:
    explicit Tform_print_receipt(AppContext& context, QWidget* parent = nullptr);
    ~Tform_print_receipt() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void showLastReceiptWhenNoneToday();
    void showText(QString text);
    void BitBtn_SearchClick();
    void BitBtn_PrintClick();
    // Moves in the list, then shows the receipt of the row it lands on.
    void navigate(void (ReceiptListCursor::*step)());
    bool handleKey(int key);

    AppContext& m_context;
    ReceiptListCursor m_list;
    KeyPreview m_keyPreview;

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* BitBtn_Search;
    QLabel* Label2;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn_First;
    QPushButton* BitBtn_Up;
    QPushButton* BitBtn_Down;
    QPushButton* BitBtn_Last;
    QPushButton* BitBtn_Print;
    QPushButton* BitBtn_Close;
};
