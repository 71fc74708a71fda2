#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The card change page TabSheet_HUI_YUAN_HUAN_KA of the members window: the old card with
// the line of its member, the new card and the change and cancel buttons, on the centred
// Panel_Center3. The window runs the commands.
class MemberCardPage : public QWidget {
    Q_OBJECT
public:
    explicit MemberCardPage(QWidget* parent = nullptr);

    // Empties both card inputs (the group box's inputs).
    void clearInputs();

    QWidget* Panel_Center3;
    QGroupBox* GroupBox_HUI_YUAN_HUAN_KA;
    QLineEdit* Edit_YUAN_KA_HAO;
    QLabel* LabelInformation2;
    QLineEdit* Edit_XIN_KA_HAO;
    QWidget* Panel_HUI_YUAN_HUAN_KA;
    QPushButton* BitBtn_Change_Card;
    QPushButton* BitBtn_Cancel_Change_Card;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
