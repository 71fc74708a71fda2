#pragma once

#include "core/lists/BatchImportWindow.h"

// The item batch import form_import_item (批量导入商品资料): items pasted column by column,
// then written in one transaction with statements of its own, so it works whether or not the
// items window is open; an open items list is reloaded and shows its list page afterwards.
class Tform_import_item : public BatchImportWindow {
    Q_OBJECT
public:
    explicit Tform_import_item(AppContext& context, QWidget* parent = nullptr);

    static BatchImportSpec Spec();

protected:
    QString importRows() override;
};
