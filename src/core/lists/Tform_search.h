#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class TableQuery;
class UserPrompts;

// The search dialog form_search: finds the rows of a list window whose chosen columns contain
// a text, puts the search into the window's own list query, reopens it sorted on its first
// field and closes. The list shows the result until the window's show-all command.
class Tform_search : public QDialog {
    Q_OBJECT
public:
    Tform_search(TableQuery& target, UserPrompts& prompts, QWidget* parent = nullptr);

    // What every list window's search button does: opens the list when closed, offers the
    // titles of its visible fields from `firstField` on, all checked, ascending, and shows
    // the dialog modally.
    static void Open_Search(TableQuery& target, int firstField, UserPrompts& prompts, QWidget* parent);
    // Fills the column list from the target's visible fields (from `firstField` on).
    void addColumns(int firstField);

    QLineEdit* Edit1;
    QListWidget* CheckListBox1;
    QRadioButton* RadioButton_Asc;
    QRadioButton* RadioButton_Desc;
    QComboBox* ComboBox1;
    QPushButton* BitBtn_OK;
    QPushButton* BitBtn_Cancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BitBtn_OKClick();
    void setAllChecked(bool on);

    TableQuery& m_target;
    UserPrompts& m_prompts;
};
