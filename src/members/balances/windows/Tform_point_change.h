#pragma once

#include "core/windows/KeyPreview.h"

#include <QDialog>

class AppContext;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The points exchange dialog form_point_change (积分兑换) of the member records window: the
// card's member and points, the points to spend, the goods and the date; the exchange is
// PointsExchange's with the dialog's rules.
class Tform_point_change : public QDialog {
    Q_OBJECT
public:
    explicit Tform_point_change(AppContext& context, QWidget* parent = nullptr);
    ~Tform_point_change() override;

    QGroupBox* GroupBox_JI_FEN_DUI_HUAN;
    QLineEdit* Edit_Dui_Huan_Ka_Hao;
    QLineEdit* Edit_Dui_Huan_Ji_Fen;
    QLineEdit* Edit_Dui_Huan_Nei_Rong;
    QDateEdit* DateEdit1;
    QLabel* LabelInformation1;
    QPushButton* BitBtn_Point_Change;
    QPushButton* BitBtn_Point_Change_Cancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Edit_Dui_Huan_Ka_HaoChange();
    void BitBtn_Point_ChangeClick();
    bool FormKeyDown(int key, QWidget* control);

    AppContext& m_context;
    KeyPreview m_keyPreview;
};
