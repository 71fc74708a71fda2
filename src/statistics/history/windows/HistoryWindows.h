#pragma once

#include "statistics/history/windows/HistoryListFrame.h"

class AppContext;

// The item sales history form_item_records, opened from the item list for one item.
class Tform_item_records : public HistoryListFrame {
public:
    explicit Tform_item_records(AppContext& context, QWidget* parent = nullptr);
};

// The supplier supply history form_supplier_records, opened from the item and supplier lists.
class Tform_supplier_records : public HistoryListFrame {
public:
    explicit Tform_supplier_records(AppContext& context, QWidget* parent = nullptr);
};

// The employee sales history form_employee_records, opened from the employee list.
class Tform_employee_records : public HistoryListFrame {
public:
    explicit Tform_employee_records(AppContext& context, QWidget* parent = nullptr);
};

// Registers the three history windows, the hand-over records window and the hand-over dialog
// with the window registry, so their openers can open them.
void registerHistoryWindows(AppContext& context);
