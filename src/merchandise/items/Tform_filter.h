#pragma once

#include "core/windows/KeyPreview.h"

#include <QDialog>

class AppContext;
class ExactFilterTarget;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct FilterKind;

// The filter picker form_filter ("数据过滤"): the values of one column's list for the kind
// written into the hidden Edit1; each value picked narrows the list of the window that the kind
// names (the items window by category, the members window by level) to the rows holding it,
// the first entry shows them all again. OK keeps the filter, Cancel shows all.
class Tform_filter : public QDialog {
    Q_OBJECT
public:
    explicit Tform_filter(AppContext& context, QWidget* parent = nullptr);
    ~Tform_filter() override;

    QLineEdit* Edit1;
    QLabel* Label1;
    QListWidget* ListBox1;
    QPushButton* BitBtn_OK;
    QPushButton* BitBtn_Cancel;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void ListBox1Click();
    void BitBtn_CancelClick();
    ExactFilterTarget* target() const;

    AppContext& m_context;
    const FilterKind* m_kind = nullptr;
    bool m_filling = false;
    int m_applied = -1;  // the entry whose filter is in force
    KeyPreview m_keyPreview;
};
