#pragma once

#include "members/store/MemberRecord.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The editor page TabSheet_TIAN_JIA_HUI_YUAN of the members window: the inputs of one member
// on Panel_Center (the hidden ones too), the photo, the mode buttons and the save buttons.
// It copies to and from a MemberRecord; the window runs the commands.
class MemberEditorPage : public QWidget {
    Q_OBJECT
public:
    explicit MemberEditorPage(QWidget* parent = nullptr);

    MemberRecord record() const;
    void setRecord(const MemberRecord& record);

    // Add, cancel and the save of a new member: the texts emptied, the amounts "0.00", the
    // birthday "01"-"01", the opening date today, the photo cleared.
    void clearInputs();
    // The five number inputs (two of them hidden), which the save checks first.
    QList<QLineEdit*> amountInputs() const;
    void setAmountsToZero();
    // The design states of a new member: solar birthday, not tax exempt, enabled.
    void setNewMemberFlags();
    // The photo (JPEG): shown scaled; `changed` tells a save whether to write it.
    void setPhoto(const QByteArray& jpeg, bool changed);
    const QByteArray& photo() const { return m_photo; }
    bool photoChanged() const { return m_photoChanged; }
    QSize photoSize() const;
    // The inputs in the order Enter and Down move through them.
    QList<QWidget*> inputOrder() const;

    QWidget* Panel_Center;
    QRadioButton* RadioButton_Tian_Jia;
    QRadioButton* RadioButton_Bian_Ji;
    QLineEdit* Edit_KA_HAO;
    QLineEdit* Edit_MI_MA;
    QLineEdit* Edit_XING_MING;
    QComboBox* ComboBox_XING_BIE;
    QComboBox* ComboBox_YUE;
    QComboBox* ComboBox_RI;
    QCheckBox* CheckBox_NONG_LI;
    QComboBox* ComboBox_LEI_XING;
    QLineEdit* Edit_ZHE_KOU_LV;
    QLineEdit* Edit_JI_FEN_BI;
    QLineEdit* Edit_JI_FEN;
    QLineEdit* Edit_JIN_E;
    QLineEdit* Edit_CI_SHU;
    QLineEdit* Edit_DIAN_HUA;
    QLineEdit* Edit_YOU_XIANG;
    QLineEdit* Edit_DI_ZHI;
    QLineEdit* Edit_BEI_ZHU;
    QDateEdit* DateEdit_KAI_KA_RI_QI;
    QDateEdit* DateEdit_JIE_SHU_RI_QI;
    QLineEdit* Edit_IM_HAO;
    QLineEdit* Edit_YOU_BIAN;
    QComboBox* ComboBox_CHENG_SHI;
    QComboBox* ComboBox_SHENG_FEN;
    QComboBox* ComboBox_GUO_JIA;
    QCheckBox* CheckBox_MIAN_SHUI;
    QCheckBox* CheckBox_Zhuang_Tai;
    QGroupBox* GroupBox1;
    QLabel* Image1;
    QPushButton* SpeedButton_Tian_Jia_Tu_Pian;
    QPushButton* SpeedButton_Tian_Jia_Tu_Pian1;
    QPushButton* BitBtn_Save;
    QPushButton* BitBtn_Save_New;
    QPushButton* BitBtn_Close1;
    QPushButton* BitBtn_Copy_One;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* addEdit(const char* name, const QString& label, int row, int side, const QString& help);
    QComboBox* addCombo(const char* name, const QString& label, int row, int side, const QString& help);
    QLineEdit* hiddenEdit(const char* name);
    QComboBox* hiddenCombo(const char* name);
    void addBirthday(int row);
    void buildPhoto();
    void buildButtons();

    QWidget* m_form;
    QByteArray m_photo;
    bool m_photoChanged = false;
};
