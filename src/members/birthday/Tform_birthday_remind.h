#pragma once

#include <QDialog>

class AppContext;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The birthday reminder form_birthday_remind (生日提醒): the user chooses a day (today, tomorrow,
// the day after, or any date); OK narrows the list named in the hidden Edit1 (the members' or
// the employees' list) to the people whose solar or lunar birthday falls on that day.
class Tform_birthday_remind : public QDialog {
    Q_OBJECT
public:
    explicit Tform_birthday_remind(AppContext& context, QWidget* parent = nullptr);

    // The chosen day; a null date while the input is empty.
    QDate chosenDate() const;

    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void DateEdit1Change();
    void BitBtn_OKClick();

private:
    void buildControls();

    AppContext& m_context;
    QLabel* Label1;
    QDateEdit* DateEdit1;
    QLabel* Label2;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QPushButton* BitBtn_OK;
    QPushButton* BitBtn_Cancel;
    QLineEdit* Edit1;
};
