#pragma once

#include "administration/maintenance/logic/DataInitialiser.h"

#include <QDialog>

class AppContext;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QMenu;
class QProgressBar;
class QPushButton;

// The data initialisation dialog form_initialize (数据初始化): the administrator ticks the
// kinds of data to clear and confirms three times.
class Tform_initialize : public QDialog {
    Q_OBJECT
public:
    explicit Tform_initialize(AppContext& context, QWidget* parent = nullptr);

    QCheckBox* checkBox(DataInitialiser::Kind kind) const { return m_boxes[kind]; }
    // The ticked kinds whose boxes are shown.
    QList<DataInitialiser::Kind> chosenKinds() const;

    void BitBtn_OKClick();
    void MenuItem_Select_All_CheckBoxClick();
    void MenuItem_Cancel_Select_All_CheckboxClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildDateStrip();

    AppContext& m_context;
    QCheckBox* m_boxes[DataInitialiser::Kind_Count] = {};
    QComboBox* ComboBox_Date;
    QDateEdit* DateEdit_Min;
    QDateEdit* DateEdit_Max;
    QProgressBar* ProgressBar1;
    QPushButton* BitBtn_Backup;
    QPushButton* BitBtn_OK;
    QPushButton* BitBtn_Cancel;
    QMenu* PopupMenu_Select_CheckBox;
};
