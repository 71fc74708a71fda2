#pragma once

#include "core/lists/RegisterWindow.h"
#include "members/store/MemberRecord.h"

#include <optional>

class MemberCardPage;
class MemberEditorPage;
class MemberPointsPage;
class MemberRechargePage;

// The members window form_members (会员管理): the register frame over HUI_YUAN_BIAO with the
// member editor, the recharge and points exchange pages, the card change page, the column resets, the list
// printout, card labels, export, file import and the batch import window.
class Tform_members : public RegisterWindow {
    Q_OBJECT
public:
    explicit Tform_members(AppContext& context, QWidget* parent = nullptr);
    ~Tform_members() override;

    static RegisterSpec Spec(bool withOpeningDate);

    MemberEditorPage& editor() { return *TabSheet_TIAN_JIA_HUI_YUAN; }
    MemberCardPage& cardPage() { return *TabSheet_HUI_YUAN_HUAN_KA; }
    MemberRechargePage& rechargePage() { return *TabSheet_CHONG_ZHI_JIAO_FEI; }
    MemberPointsPage& pointsPage() { return *TabSheet_JI_FEN_DUI_HUAN; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SpeedButton_ListClick() override;
    void SpeedButton_AddClick() override;
    void SpeedButton_EditClick() override;
    void TabSheet_AddShow() override;
    void BitBtn_SaveClick(QAbstractButton* pressed) override;
    void BitBtn_CancelClick() override;
    bool editorKey(int key) override;
    bool pageKey(QWidget* page, int key) override;
    void pageShown(QWidget* page) override;

private:
    void FormActivate();
    void connectCommands();
    void addBalancePages();
    void loadPhoto();
    void clearPhoto();
    void SpeedButton_Change_Card_IDClick();
    void Edit_YUAN_KA_HAOChange();
    void BitBtn_Change_CardClick();
    void BitBtn_Cancel_Change_CardClick();
    void resetColumn(const QString& column, const QString& question);
    void SpeedButton_ImportClick();
    void BitBtn_ImportClick();
    void openRecords(const QString& window);
    void sendDisplayZero();

    MemberEditorPage* TabSheet_TIAN_JIA_HUI_YUAN;
    // The editor's record right after it was opened on a member: a save writes what differs.
    std::optional<MemberRecord> m_loaded;
    QMetaObject::Connection m_activation;
    MemberCardPage* TabSheet_HUI_YUAN_HUAN_KA;
    MemberRechargePage* TabSheet_CHONG_ZHI_JIAO_FEI = nullptr;
    MemberPointsPage* TabSheet_JI_FEN_DUI_HUAN = nullptr;
};
