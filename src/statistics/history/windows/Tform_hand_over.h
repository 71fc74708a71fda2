#pragma once

#include "core/windows/KeyPreview.h"
#include "statistics/history/logic/HandOver.h"

#include <QDialog>

class AppContext;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// The cashier hand-over form_hand_over (收银交班): the expected cash of the shift window, the
// cash handed in and the over/short; OK writes the hand-over row and offers a new login.
class Tform_hand_over : public QDialog {
    Q_OBJECT
public:
    explicit Tform_hand_over(AppContext& context, HandOver::Clock localNow = &QDateTime::currentDateTime,
                             QWidget* parent = nullptr);
    ~Tform_hand_over() override;

    // Works the expected amount out from the inputs, then the over/short; false when the sums
    // could not be read (the message has been shown).
    bool Expected_Hand_In();
    void BitBtn_OKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void fillLists();
    void Edit_SHI_JIAO_JIN_EChange();

    AppContext& m_context;
    HandOver m_handOver;
    QComboBox* ComboBox_Cashier;
    QComboBox* ComboBox_Cashier_Id;
    QComboBox* ComboBox_Company_Name;
    QDateEdit* DateEdit_Work_Date;
    QLineEdit* Edit_Start_Time;
    QLineEdit* Edit_End_Time;
    QLineEdit* Edit_YING_JIAO_JIN_E;
    QLineEdit* Edit_SHI_JIAO_JIN_E;
    QLineEdit* Edit_CHANG_DUAN_KUAN_JIN_E;
    QPushButton* BitBtn_OK;
    QPushButton* BitBtn_Cancel;
    KeyPreview m_keyPreview;
};
