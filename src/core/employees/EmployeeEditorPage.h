#pragma once

#include "core/employees/EmployeeRecord.h"

#include <QHash>
#include <QImage>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The editor page TabSheet_Add of the employees window: the inputs of one employee on
// Panel_Center, the 33 rights in GroupBox_Quan_Xian, the photo and the save buttons. It copies
// to and from an EmployeeRecord; the window runs the commands.
class EmployeeEditorPage : public QWidget {
    Q_OBJECT
public:
    explicit EmployeeEditorPage(QWidget* parent = nullptr);

    EmployeeRecord record() const;
    void setRecord(const EmployeeRecord& record);

    // Empties the inputs on Panel_Center (the birthday lists too) and clears the photo.
    void clearInputs();
    void setRatesToZero();
    void setAllRights(bool checked);
    void setRightsEnabled(bool enabled);
    bool rightsEnabled() const;
    void setPhoto(const QImage& photo);
    const QImage& photo() const { return m_photo; }
    QCheckBox* rightBox(const QString& column) const { return m_rightBoxes.value(column); }

    QWidget* Panel_Center;
    QRadioButton* RadioButton_Tian_Jia;
    QRadioButton* RadioButton_Bian_Ji;
    QLineEdit* Edit_DAI_MA;
    QLineEdit* Edit_MI_MA;
    QLineEdit* Edit_XING_MING;
    QComboBox* ComboBox_XING_BIE;
    QComboBox* ComboBox_ZHI_WU;
    QLineEdit* Edit_YONG_JIN_LV;
    QLineEdit* Edit_ZHE_KOU_LV;
    QLineEdit* Edit_DIAN_HUA;
    QLineEdit* Edit_YOU_XIANG;
    QLineEdit* Edit_DI_ZHI;
    QComboBox* ComboBox_SHENG_RI_NIAN;
    QComboBox* ComboBox_YUE;
    QComboBox* ComboBox_RI;
    QCheckBox* CheckBox_NONG_LI;
    QComboBox* ComboBox_SHENG_FEN;
    QComboBox* ComboBox_CHENG_SHI;
    QComboBox* ComboBox_GUO_JIA;
    QLineEdit* Edit_YOU_BIAN;
    QLineEdit* Edit_IM_HAO;
    QLineEdit* Edit_BEI_ZHU;
    QCheckBox* CheckBox_Zhuang_Tai;
    QGroupBox* GroupBox_Quan_Xian;
    QGroupBox* GroupBox1;
    QLabel* Image1;
    QPushButton* Button_Load_Photo;
    QPushButton* Button_Clear_Photo;
    QPushButton* BitBtn_Save;
    QPushButton* BitBtn_Save_New;
    QPushButton* BitBtn_Copy_One;
    QPushButton* BitBtn_Cancel;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* addEdit(const QString& name, const QString& label, int row, bool shown = true);
    QComboBox* addCombo(const QString& name, const QString& label, int row, bool shown = true);
    void buildRights();
    void buildPhoto();
    void buildButtons();

    QHash<QString, QCheckBox*> m_rightBoxes;
    QWidget* m_form = nullptr;
    QImage m_photo;
};
