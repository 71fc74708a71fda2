#pragma once

#include "statistics/history/windows/HistoryListFrame.h"

// The hand-over records form_handovers (交班管理): the list frame with a button and a menu
// entry that start a hand-over (F2), and deletion of a record by the administrator.
class Tform_handovers : public HistoryListFrame {
    Q_OBJECT
public:
    explicit Tform_handovers(AppContext& context, QWidget* parent = nullptr);

    static const QString Admin_Only_Text;  // "请以管理员admin身份登陆执行此操作。"

    // A hand-over was written: the list is read again and shows its row when the filters let
    // it through.
    void handOverMade(qint64 id);
    void MenuItem_Delete_RecordClick();

protected:
    bool extraKey(int key) override;

private:
    QPushButton* BitBtn_hand_over;
};
