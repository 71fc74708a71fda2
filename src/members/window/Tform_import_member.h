#pragma once

#include "core/lists/BatchImportWindow.h"

// The member batch import form_import_member (批量导入会员资料): members pasted column by
// column, then written in one transaction with statements of its own, so the members window
// need not stay open; an open members list is refreshed afterwards.
class Tform_import_member : public BatchImportWindow {
    Q_OBJECT
public:
    explicit Tform_import_member(AppContext& context, QWidget* parent = nullptr);

    static BatchImportSpec Spec();

protected:
    QString importRows() override;
};
